// Where the LESSONS folder is: the working directory first, then beside the program, then the
// data folder of the prefix the program sits in, then the one it was configured for.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct LessonsLookup {
    std::string dir;                // the folder to use (LESSONS when none was found)
    std::vector<std::string> tried; // every folder looked at, in order
    bool found = false;
    bool empty = false;     // found, but holding no lesson or article the program reads
    std::string unreadable; // found, but its files cannot be looked at: why ("Permission denied")
};

// `named` is --lessons DIR, which is the only folder tried when given; a plain name that is no
// folder here (LESSONS-UK, the lessons in British usage that come with the program) is looked
// for where LESSONS is.
LessonsLookup find_lessons(const std::optional<std::string>& named);

// The folders the program looks in for the folder `name` (LESSONS when no --lessons is given),
// in order, without repeats.
std::vector<std::string> lessons_candidates(const std::string& executable,
                                            const std::string& name = "LESSONS");

// The English a folder's lessons are written in, as its file LANGUAGE says on its first line
// ("en-GB" for LESSONS-UK): the voice that reads them aloud. "en-US" when it says nothing
// usable.
std::string lessons_language(const std::string& dir);

// "no lessons folder found (looked for A, B or C)", for the terminal before the screen starts.
std::string lessons_missing_message(const LessonsLookup& lookup);
// "DIR holds no lesson or article (...)", for a folder found without one, or "cannot read the
// lessons folder DIR: Permission denied" for one that cannot be looked into.
std::string lessons_empty_message(const LessonsLookup& lookup);
