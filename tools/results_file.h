// The results file: rows appended whole and flushed to the disk, by any number of pupils at
// once, each under a lock that is waited for a few seconds at most.
#pragma once

#include "lessons/mastery.h"
#include "lessons/results.h"
#include "lessons/review_recent.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Opens the file for appending, creating it when it is not there, and installs the keeper of
// results; a path that names a folder is a class folder, and the rows go into the pupil's own
// file there (tools/results_folder.h). False, with a one-line message, when it cannot be
// opened or is not a regular file that holds results.
bool results_file_open(const std::string& path, const std::string& pupil, std::string& error);
// Sets the pickers' marks and the pupil's mastery from the rows this pupil already has in the
// file opened.
void results_file_load_marks();
// The marks the rows of this pupil give, as the start-up reads them: only the lines that hold
// the name are looked at. With `stop`, the reading ends early once it is set.
std::vector<std::pair<Activity, int16_t>>
results_file_marks(const std::string& path, const std::string& pupil,
                   const std::atomic<bool>* stop = nullptr);
// The same, and the pupil's mastery of each rule as the rows give it.
struct PupilRows {
    std::vector<std::pair<Activity, int16_t>> marks;
    Mastery mastery;
    std::vector<ReviewStart> review_starts;
};
PupilRows results_file_pupil(const std::string& path, const std::string& pupil,
                             const std::atomic<bool>* stop = nullptr);
// Appends one row as the keeper does; false when it could not be written whole.
bool results_file_append(const ResultRecord& record);
// Closes the file; reports rows that could not be written to `err`, and returns 1 then.
int results_file_close(std::FILE* err);

// What may stop a wait for the lock: called between two tries, it throws to end the run (a
// host that was asked to stop).
void results_file_on_wait(std::function<void()> check);
// How long a lock held elsewhere is waited for before the row is appended without it.
void results_file_set_lock_wait(int milliseconds);
// The flush to the disk, fsync unless replaced (a test counts the calls).
using ResultsSync = int (*)(int fd);
void results_file_set_sync(ResultsSync sync);
