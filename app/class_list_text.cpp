/*
 * Runs the class list reader with its warnings going to memory instead of a terminal, and returns
 * names and warnings as text.
 */
#include "app/class_list_text.h"

#include "tools/class_list.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

ClassListText class_list_text(const std::string& path) {
    ClassListText out;
    char* text = nullptr;
    size_t size = 0;
    std::FILE* warn = open_memstream(&text, &size);
    if (!warn) {
        out.warnings = "the class list could not be read";
        return out;
    }
    std::vector<ClassName> names;
    out.ok = class_list_read(path, names, warn);
    // The buffer's address and size are sure to be up to date only after the close, and the buffer
    // is then ours to free.
    std::fclose(warn);
    out.warnings = text ? std::string(text, size) : std::string();
    std::free(text);
    for (const ClassName& n : names) out.names += n.name + "\n";
    return out;
}
