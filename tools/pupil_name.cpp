/*
 * Judges and repairs the names that rows hold, and finds one from the system. The check and the
 * repair share control_length as their test for control characters, so a name that pupil_name_from
 * returns passes pupil_name_valid. No state is kept between calls.
 */
#include "tools/pupil_name.h"

#include "base/shown_text.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

size_t control_length(std::string_view s, size_t i) {
    uint8_t c = uint8_t(s[i]);
    if (c < 0x20 || c == 0x7F) return 1;
    bool c1 =
        c == 0xC2 && i + 1 < s.size() && uint8_t(s[i + 1]) >= 0x80 && uint8_t(s[i + 1]) <= 0x9F;
    return c1 ? 2 : 0;
}

bool pupil_name_valid(std::string_view name, std::string& error) {
    if (name.find_first_not_of(" \t") == std::string_view::npos) {
        error = name.empty() ? "the pupil's name is empty" : "the pupil's name is only blanks";
        return false;
    }
    // Every row holds the name: a long one would make rows too long to read back.
    if (name.size() > pupil_name_limit) {
        error =
            "the pupil's name is too long (at most " + std::to_string(pupil_name_limit) + " bytes)";
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        uint32_t cp = 0;
        size_t n = utf8_sequence(name, i, cp);
        // The file says it holds UTF-8, and a spreadsheet reads it so.
        if (n == 0 && !control_length(name, i)) {
            error = "the pupil's name is not UTF-8 (byte " + std::to_string(i + 1) + ")";
            return false;
        }
        if (control_length(name, i)) {
            error = "the pupil's name may not contain control characters (byte " +
                    std::to_string(i + 1) + ")";
            return false;
        }
        // The loop adds the last step itself: a three-byte character moves i by 2 here and by 1
        // there.
        if (n > 1) i += n - 1;
    }
    return true;
}

std::string pupil_name_from(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        uint32_t cp = 0;
        // Controls are tested first, since a tab is valid UTF-8 yet must become a blank.
        size_t n = control_length(name, i) ? 0 : utf8_sequence(name, i, cp);
        bool blank = n == 0 || name[i] == ' ';
        if (blank) {
            size_t skip = control_length(name, i);
            i += skip ? skip : 1;
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        // Stops before a character that would not fit: at 199 bytes a two-byte one ends the name.
        // A blank is added without this test and may make 201 bytes, but then nothing can follow
        // it and the trim below takes it off.
        if (out.size() + n > pupil_name_limit) break;
        out.append(name.substr(i, n));
        i += n;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out.empty() ? "pupil" : out;
}

std::string login_name() {
    char name[256];
    if (getlogin_r(name, sizeof name) == 0 && name[0] != '\0') return name;
    struct passwd pw, *found = nullptr;
    std::vector<char> buffer(16384);
    // A return of 0 with found still null means the user has no entry, so both are tested.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && found->pw_name[0] != '\0')
        return found->pw_name;
    for (const char* variable : {"LOGNAME", "USER"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "";
}
