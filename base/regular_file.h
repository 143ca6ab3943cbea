// Files that must be regular ones: the lessons and articles, the results file and every output
// a run writes. Each is opened without waiting and judged on the file opened, so that a named
// pipe, a device or a folder is refused with a reason instead of holding the program (a pipe
// that nobody opens at its other end) or never ending (/dev/zero), and nothing swapped in
// after a look at the name is used.
#pragma once

#include <cstdio>
#include <string>

enum class FileUse {
    read,
    append, // made when it is not there
};

// The descriptor of the regular file at `path`, open for `use`; -1 otherwise, with `why`
// (when given) saying what the path is instead: "No such file or directory", "Permission
// denied", "a named pipe, not a file"... Reads never wait: one that would fails.
int regular_file_open(const char* path, FileUse use, const char** why = nullptr);
// The same for reading, as a stream; null with `why` as above.
std::FILE* regular_file_read(const char* path, const char** why = nullptr);
// An output: the regular file at `path` made, or emptied when it is there, as a stream to
// write; null with `why` as above.
std::FILE* regular_file_write(const char* path, const char** why = nullptr);
// Why `path`, where something is, is not a file to write ("a named pipe, not a file"), or null
// when it is a regular file or nothing is there: the look a run takes at its outputs before it
// starts, so that one it could only write at its end is refused at once.
const char* regular_file_refusal(const std::string& path);
// True when nothing has the name, not even a link that leads nowhere.
bool file_missing(const char* path);
