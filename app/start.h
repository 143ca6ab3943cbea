// The activity and lesson a run starts in, as a link to a lesson names them: learn:N,
// practice:N or apply:N on the command line, ?learn=N and the others in the page's address;
// review, or placement for the check of every rule (?review, ?placement).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct StartIn {
    int16_t choice = 0; // the main menu's code: 2 Learn, 3 Practice, 4 Apply, 6 review, 8 the
                        // check of every rule; 0 for none
    int16_t number = 0; // the lesson or article, from 1; 0 for review and the check
};

// Reads the activity's name and the number; false with a one-line message when either is
// wrong or the lesson or article is not in `lessons_dir`.
bool start_parse(std::string_view activity, std::string_view number, const std::string& lessons_dir,
                 StartIn& start, std::string& error);
// Whether `name` is an activity a run can start in: learn, practice, apply, review or
// placement; and whether it is one of the last two, which take no number.
bool start_activity_named(std::string_view name);
bool start_takes_no_number(std::string_view name);
// "learn:N" as --start takes it.
bool start_parse_option(std::string_view value, const std::string& lessons_dir, StartIn& start,
                        std::string& error);
