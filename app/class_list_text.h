// A teacher's class list read for a browser page, by the class list's one reader.
#pragma once

#include <string>

struct ClassListText {
    bool ok = false;      // the list holds names the results take
    std::string names;    // a name a line
    std::string warnings; // what the reader said: names left out, or why there is none
};

ClassListText class_list_text(const std::string& path);
