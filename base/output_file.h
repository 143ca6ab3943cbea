// Writing a whole output file, checked to the end: a full disk or a closed file is an error
// with its reason, never a file left empty without a word. Only a regular file is written
// (base/regular_file.h): a named pipe or a device is refused, never waited on.
#pragma once

#include <string>
#include <string_view>

// Writes `bytes` to `path` (created or emptied), flushes and closes it. False with the reason
// in `error` when any step fails or `path` is not a regular file.
bool write_output_file(const std::string& path, std::string_view bytes, std::string& error);
