// The browser build's files in the WebAssembly's memory (file_store.cpp), which the C library's
// file calls reach, with the built-in lessons in them from the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct BuiltInFile {
    const char* name; // in the lessons folder
    const uint8_t* bytes;
    size_t size;
};

// Generated from LESSONS/ at build time (embed_lessons.cmake).
extern const std::span<const BuiltInFile> built_in_lessons;
