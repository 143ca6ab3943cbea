// The one table of options against everything that lists them or reads them: --help, the
// manual page, the README's list, the parser and the checks of what goes together.
#include "tests/support.h"

#include "app/options.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace {

// "--volume N", "-h, --help": an option as --help and the README name it.
std::string names_of(const OptionRow& option) {
    std::string names = option.details.alias ? std::string(option.details.alias) + ", " : "";
    names += option.name;
    if (option.value) names += std::string(" ") + option.value;
    return names;
}

// The help lines of a row as one line.
std::string help_of(const OptionRow& option) {
    std::string help = option.help;
    for (char& c : help)
        if (c == '\n') c = ' ';
    return help;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The options of the manual page's OPTIONS section: for each entry (the line after .TP), its
// names and its value as written, the font changes and escapes taken out.
std::map<std::string, std::string> manual_options(const std::string& page) {
    std::map<std::string, std::string> found;
    std::vector<std::string> lines = lines_of(page);
    bool in_options = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].rfind(".SH", 0) == 0) in_options = lines[i] == ".SH OPTIONS";
        if (!in_options || lines[i] != ".TP") continue;
        std::string entry = lines[i + 1];
        entry = entry.substr(entry.find(' ') + 1); // after .B, .BI, .BR
        std::string plain;
        for (size_t k = 0; k < entry.size(); ++k) {
            if (entry.compare(k, 2, "\\f") == 0) {
                k += 2; // \fI, \fR, \fB
            } else if (entry.compare(k, 2, "\\-") == 0) {
                plain += '-';
                ++k;
            } else if (entry[k] != '"') {
                plain += entry[k];
            }
        }
        // "-h ,  --help" and "--volume  n": the names first, then the value.
        std::istringstream words(plain);
        std::string word, names, value;
        while (words >> word) {
            if (word == ",") continue;
            if (word[0] == '-' && value.empty())
                names += (names.empty() ? "" : ", ") + word;
            else
                value += (value.empty() ? "" : " ") + word;
        }
        found[names] = value;
    }
    return found;
}

// The rows of the README's table under "### Every option": "`--volume N`" and its help.
std::vector<std::pair<std::string, std::string>> readme_options(const std::string& readme) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> lines = lines_of(readme);
    size_t i = 0;
    while (i < lines.size() && lines[i] != "### Every option") ++i;
    while (i < lines.size() && lines[i].rfind("| `", 0) != 0) ++i;
    for (; i < lines.size() && lines[i].rfind("| ", 0) == 0; ++i) {
        std::string row = lines[i];
        for (size_t at; (at = row.find("\\|")) != std::string::npos;) row.replace(at, 2, "\x01");
        size_t bar = row.find(" | ", 2);
        std::string names = row.substr(2, bar - 2), help = row.substr(bar + 3);
        if (help.size() >= 2) help.erase(help.size() - 2); // " |"
        std::string plain;
        for (char c : names)
            if (c != '`') plain += c == '\x01' ? '|' : c;
        rows.emplace_back(plain, help);
    }
    return rows;
}

bool parse(std::vector<std::string> args, Options& o, std::string& error) {
    args.insert(args.begin(), "quillby");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parse_options(int(argv.size()), argv.data(), o, error);
}

// A value that the row takes.
std::vector<std::string> value_for(const OptionRow& option) {
    switch (option.slot.kind) {
    case OptionSlot::Kind::number: return {std::to_string(option.slot.low)};
    case OptionSlot::Kind::words: return {"lesson", "1"};
    case OptionSlot::Kind::text:
    case OptionSlot::Kind::maybe_text: return {"x"};
    default: return {};
    }
}

} // namespace

TEST(OptionTable, HelpListsEveryOptionOnceUnderItsHeading) {
    const RunResult r = run_plain({"--help"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 100u) << line;
    for (const OptionRow& option : option_table()) {
        SCOPED_TRACE(option.name);
        const std::string names = "  " + names_of(option);
        size_t found = 0, at = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind(names + " ", 0) != 0 && lines[i] != names) continue;
            ++found;
            at = i;
        }
        ASSERT_EQ(found, 1u) << r.out;
        // The help on the same line, or on the next when the names fill the column.
        std::string help = lines[at].size() > names.size() ? lines[at].substr(22) : "";
        for (size_t i = at + 1; i < lines.size() && lines[i].rfind(std::string(22, ' '), 0) == 0;
             ++i)
            help += (help.empty() ? "" : " ") + lines[i].substr(22);
        EXPECT_EQ(help, help_of(option));
    }
    // The headings in their order, and each option under its own.
    const char* headings[] = {
        "Display:", "Accessibility:", "Teachers:", "Scripted runs and tests:"};
    size_t last = 0;
    for (const char* heading : headings) {
        size_t at = r.out.find(std::string("\n") + heading + "\n");
        ASSERT_NE(at, std::string::npos) << heading;
        EXPECT_GT(at, last) << heading;
        last = at;
    }
    EXPECT_LT(r.out.find("\n  --terminal"), r.out.find("\nAccessibility:"));
    EXPECT_GT(r.out.find("\n  --speech-log"), r.out.find("\nScripted runs and tests:"));
}

TEST(OptionTable, TheManualPageHasAnEntryForEachOptionAndNoOther) {
    const std::map<std::string, std::string> manual =
        manual_options(read_text(source_path("data/quillby.6")));
    std::set<std::string> listed;
    for (const OptionRow& option : option_table()) {
        std::string names = option.details.alias
                                ? std::string(option.details.alias) + ", " + option.name
                                : option.name;
        listed.insert(names);
        auto it = manual.find(names);
        if (it == manual.end()) {
            ADD_FAILURE() << "data/quillby.6 has no entry under OPTIONS for " << names;
            continue;
        }
        // The value as the manual writes it: in italics, in small letters.
        EXPECT_EQ(it->second, option.value ? lowered(option.value) : "") << names;
    }
    for (const auto& [names, value] : manual)
        EXPECT_TRUE(listed.count(names))
            << "data/quillby.6 has an entry for " << names << ", which is no option";
}

TEST(OptionTable, TheReadmeListsEachOptionWithItsHelp) {
    const auto rows = readme_options(read_text(source_path("README.md")));
    std::vector<std::pair<std::string, std::string>> expected;
    for (const OptionRow& option : option_table())
        expected.emplace_back(names_of(option), help_of(option));
    // Row by row, so that a failure says which line to write.
    for (size_t i = 0; i < std::max(rows.size(), expected.size()); ++i) {
        if (i < rows.size() && i < expected.size() && rows[i] == expected[i]) continue;
        ADD_FAILURE() << "README.md's table under \"### Every option\", row " << i + 1 << ": "
                      << (i < rows.size() ? "has " + rows[i].first + " | " + rows[i].second
                                          : std::string("has no row"))
                      << "\n  where the table of options has "
                      << (i < expected.size() ? expected[i].first + " | " + expected[i].second
                                              : std::string("none"));
        break;
    }
}

// Each row leads to a field of its own: given alone (with what it needs), it is the one
// option given.
TEST(OptionTable, EachRowSetsItsOwnField) {
    for (const OptionRow& option : option_table()) {
        SCOPED_TRACE(option.name);
        std::vector<std::string> args = {option.name};
        for (const std::string& v : value_for(option)) args.push_back(v);
        // What it needs, and what that needs in turn: the first of each.
        std::set<std::string> needed;
        for (const OptionRow* s = &option; s->details.needs;) {
            std::string first = s->details.needs;
            first = first.substr(0, first.find(' '));
            s = option_named(first);
            ASSERT_NE(s, nullptr) << first;
            needed.insert(s->name);
            args.push_back(s->name);
            for (const std::string& v : value_for(*s)) args.push_back(v);
        }
        Options o;
        std::string error;
        ASSERT_TRUE(parse(args, o, error)) << error;
        for (const OptionRow& other : option_table()) {
            bool expected = &other == &option || needed.count(other.name);
            EXPECT_EQ(option_given(other, o), expected) << other.name;
        }
    }
}

TEST(OptionTable, RowsAreWhole) {
    std::set<std::string> names, pages;
    for (const OptionRow& option : option_table()) {
        SCOPED_TRACE(option.name);
        EXPECT_EQ(std::string(option.name).rfind("--", 0), 0u);
        EXPECT_TRUE(names.insert(option.name).second) << "named twice";
        if (option.details.alias) {
            EXPECT_TRUE(names.insert(option.details.alias).second) << "named twice";
        }
        EXPECT_NE(std::string(option.help), "");
        bool takes_value = option.slot.kind != OptionSlot::Kind::flag &&
                           option.slot.kind != OptionSlot::Kind::host;
        EXPECT_EQ(option.value != nullptr, takes_value);
        // A file to check is a path the option holds; an input is named in messages.
        if (option.details.file != OptionFile::none) {
            EXPECT_NE(option.slot.text, nullptr);
        }
        EXPECT_EQ(option.details.what != nullptr, option.details.file == OptionFile::input);
        if (option.details.page) {
            EXPECT_TRUE(pages.insert(option.details.page).second) << "page parameter used twice";
            EXPECT_TRUE(option.slot.kind == OptionSlot::Kind::flag ||
                        option.slot.kind == OptionSlot::Kind::number)
                << "the page takes switches and numbers";
        }
    }
}
