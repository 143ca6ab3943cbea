// For the fuzz targets of the lesson files: each input becomes LEARN.1 and APPLY.1 in a folder
// of the target's own under the system's temporary directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>

// Writes the input as both files and gives the folder, made on the first call.
inline const std::string& fuzz_write_lesson_files(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        namespace fs = std::filesystem;
        std::random_device seed;
        for (;;) {
            fs::path p = fs::temp_directory_path() / ("quillby-fuzz-" + std::to_string(seed()));
            if (fs::create_directory(p)) return p.string();
        }
    }();
    for (const char* name : {"/LEARN.1", "/APPLY.1"}) {
        std::FILE* f = std::fopen((dir + name).c_str(), "wb");
        if (!f) std::abort();
        if (size) std::fwrite(data, 1, size, f); // an empty input may come with no buffer
        std::fclose(f);
    }
    return dir;
}
