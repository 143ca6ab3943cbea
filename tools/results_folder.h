// A class folder: each pupil's rows in a file of their own, made by the pupil's own run so that
// the teacher's group may read it and no other pupil may, and read back whole by the report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether the results path names a folder (a class folder) rather than a file.
bool results_is_folder(const std::string& path);
// The pupil's file in a class folder: the name in lower case, each ASCII letter and digit kept
// and every other byte as "_" and two hex digits ("Ann B" is "ann_20b.csv"), so that no name
// reaches outside the folder, starts with a dot or differs only in case (which a network share
// may not tell apart). A name too long for a file keeps its first part and a hash of the whole.
std::string results_folder_file_name(std::string_view pupil);
// Opens the pupil's file for reading and appending, creating it (-rw-r-----, whatever the
// umask) when it is not there. What another user planted under the name (a link, a pipe, a
// file of theirs) is refused, never followed: -1 then, and `error` says what was found.
int results_folder_open(const std::string& dir, std::string_view pupil, std::string& error);
// The results files of a class folder, in name order: the names ending in ".csv" that are
// regular files, and in `others` those that are not (a link or a pipe that someone planted).
// False when the folder cannot be read (`error` says why).
bool results_folder_files(const std::string& dir, std::vector<std::string>& names,
                          std::vector<std::string>& others, std::string& error);
