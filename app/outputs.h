// What a run writes and what it reads, in one list each, for the one check made before
// anything starts: no output is written over a file the run reads or over another output, and
// each is a file, never a folder, a named pipe or a device.
#pragma once

#include "app/options.h"

#include <string>
#include <vector>

struct NamedFile {
    std::string what; // the option of an output ("--dump"); an input as a message names it
    std::string path;
    bool folder = false; // an input that is a folder of files the run reads (a class folder)
};

// The outputs the options name: every option of the table that names one.
std::vector<NamedFile> run_outputs(const Options& o);
// The files the run reads: those the options name (a class folder as a folder) and, when
// `lessons_dir` is given, the lessons and articles there.
std::vector<NamedFile> run_inputs(const Options& o, const std::string& lessons_dir);
// False with a one-line message when an output would be written over an input or another
// output, or names what is there but is no file. `lessons_dir` is the lessons folder the
// run or the worksheet reads, empty for none.
bool outputs_safe(const Options& o, const std::string& lessons_dir, std::string& error);
