// A teacher's class list: the pupils' names, one a line in a plain text file, or the "name"
// (or "pupil") column of a CSV file whose first line names its columns, as a spreadsheet or a
// school's system exports it (a first line that is one of those words alone is such a header
// too). Names compare without regard to case.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct ClassName {
    std::string name;
    long line; // where it stands in the file
};

// Reads the list: blank lines and, in a plain list, lines that begin with '#' say nothing;
// each name is trimmed of blanks. A name that the results file would refuse, or that is on the
// list already, is left out with a warning on `warn` naming its line. False, said on `warn`,
// when the file cannot be read or holds no name.
bool class_list_read(const std::string& path, std::vector<ClassName>& names, std::FILE* warn);
// Two names as the class list compares them: the same letters, whatever their case.
bool class_names_match(std::string_view a, std::string_view b);
// A name folded for that comparison.
std::string class_name_folded(std::string_view name);
