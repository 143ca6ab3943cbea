// The rule of every capital: over the shipped lessons and articles (a table kept in a file,
// accepted with the command a failure prints), and the cases where two rules meet.
#include "tests/support.h"

#include "lessons/capital_rules.h"
#include "lessons/store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds a block from text with '\n' between lines. Two newlines in a row keep an empty line, so
// "Snow\n\nIn the snow" gives three lines with the middle one empty, while a newline at the very
// end adds no line. Lines past block_capacity are dropped without a word.
TextBlock block_of(const std::string& text) {
    TextBlock b{};
    size_t start = 0;
    while (start < text.size() && b.line_count < block_capacity) {
        size_t end = text.find('\n', start);
        // The last line has no newline after it, so it runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A line longer than line_capacity is cut there; strncpy fills the rest of a shorter one
        // with zeros, which the loops below rely on to find its end.
        std::strncpy(b.lines[b.line_count++], line.c_str(), line_capacity);
        // Steps over the newline. For "Hi.\nLove" start goes 0, 4, 9; 9 is past the size of 8,
        // which ends the loop.
        start = end + 1;
    }
    return b;
}

// Classifies a block and hands back a copy of the map. The static map is written again by the next
// call, but a caller's copy does not change with it.
CapitalMap map_of(const TextBlock& b, int lesson, TextKind kind) {
    static CapitalMap map;
    capital_rules_classify(b, lesson, kind, map);
    return map;
}

// The cell of the n-th occurrence of a word (from 1) as a whole word.
bool find_word(const TextBlock& b, const std::string& word, int16_t& line, int16_t& col,
               int nth = 1) {
    // Lines are searched in order and the count in nth runs on from one line to the next. The
    // search is case-sensitive, which lets the tests look for "summer" and "Aunt" alike.
    for (int16_t i = 0; i < b.line_count; ++i) {
        std::string l = b.lines[i];
        // Goes on one character after the last hit, so a hit inside a longer word does not hide a
        // whole word later in the line.
        for (size_t at = l.find(word); at != std::string::npos; at = l.find(word, at + 1)) {
            // Anything but a letter bounds a word, an apostrophe and a digit too: "Sam" would be
            // found in "Sam's". The cast keeps a negative char out of isalpha, which is undefined
            // for it.
            bool starts = at == 0 || !std::isalpha(uint8_t(l[at - 1]));
            size_t end = at + word.size();
            bool ends = end >= l.size() || !std::isalpha(uint8_t(l[end]));
            if (starts && ends && --nth == 0) {
                line = i;
                col = int16_t(at);
                return true;
            }
        }
    }
    // Here line and col are left unwritten, so callers must check the result before they use them
    // as indexes.
    return false;
}

// Each capital of a block as "LINE:COL Word rule".
std::string listing(const TextBlock& b, int lesson, TextKind kind) {
    // Gives one output line per capital, not per word: a word with two capitals appears twice, at
    // two columns. Lines and columns count from 0, so the Monday of "On Monday we swim." is listed
    // at 0:3.
    CapitalMap map = map_of(b, lesson, kind);
    std::string out;
    for (int16_t i = 0; i < b.line_count; ++i) {
        const char* l = b.lines[i];
        for (int16_t c = 0; l[c]; ++c) {
            // What counts as a capital here is what the map gives a rule, not the case of the
            // letter; the test of the shipped paragraphs checks that the two agree.
            if (map.rule[i][c] == CapitalRule::none) continue;
            // Widens the cell to its word. The start moves back over letters alone, while the end
            // also passes apostrophes, so "Mother's" is printed whole from its M.
            int16_t s = c, e = c;
            while (s > 0 && std::isalpha(uint8_t(l[s - 1]))) --s;
            while (std::isalpha(uint8_t(l[e])) || l[e] == '\'') ++e;
            out += std::to_string(i) + ":" + std::to_string(c) + " " + std::string(l + s, l + e) +
                   " " + capital_rule_key(map.rule[i][c]) + "\n";
        }
    }
    return out;
}

// Joins the listings of a folder's lessons and articles into one text, to be compared with the
// table byte for byte. Any change to the headings or the order here therefore changes every table.
std::string shipped_listing(const std::string& folder) {
    lessons_set_dir(source_path(folder));
    std::string out;
    for (int16_t n = 1; n <= lesson_count; ++n) {
        // EXPECT and not ASSERT, since a fatal assertion can stand only in a function that returns
        // void. lesson_read gives back the number it was asked for when it succeeds, and the
        // paragraphs are then in the global lesson.
        EXPECT_EQ(lesson_read(n), n);
        for (int16_t j = 0; j < lesson.practice_count; ++j) {
            out += "LEARN." + std::to_string(n) + " paragraph " + std::to_string(j + 1) + "\n";
            out += listing(lesson.practice[j], n, TextKind::paragraph);
        }
    }
    // Stops at the first article that does not load, so a folder may hold fewer than
    // article_count; an article after a gap in the numbers would not be listed.
    for (int16_t n = 1; n <= article_count && article_load(n) == n; ++n) {
        out += "APPLY." + std::to_string(n) + "\n";
        // Lesson numbers start at 1, so 0 gives an article no lesson whose own rule could come
        // first.
        out += listing(article_text, 0, TextKind::article);
    }
    // Pairs with lessons_set_dir above: the folder is state of the store, shared with whatever
    // runs next in this process.
    lessons_reset();
    return out;
}

// Each word with a capital, in order, with the rule of its first capital.
std::vector<std::pair<std::string, CapitalRule>> capital_words(const TextBlock& b, int lesson,
                                                               TextKind kind) {
    // Unlike listing, this gives one entry for a word however many capitals it has, and leaves out
    // words without any. The entries stand in reading order, which the comparison with the
    // teacher's list depends on.
    CapitalMap map = map_of(b, lesson, kind);
    std::vector<std::pair<std::string, CapitalRule>> out;
    for (int16_t i = 0; i < b.line_count; ++i) {
        const std::string l = b.lines[i];
        for (size_t c = 0; c < l.size();) {
            // A word starts at a letter, so an apostrophe or quotation mark in front of it is
            // passed over; one after the first letter belongs to the word.
            if (!std::isalpha(uint8_t(l[c]))) {
                ++c;
                continue;
            }
            size_t e = c;
            while (e < l.size() && (std::isalpha(uint8_t(l[e])) || l[e] == '\'')) ++e;
            // The search covers the whole word, not just its first letter, so a capital further in
            // still brings the word into the list. The break keeps it to one entry.
            for (size_t k = c; k < e; ++k) {
                if (map.rule[i][k] == CapitalRule::none) continue;
                out.emplace_back(l.substr(c, e - c), map.rule[i][k]);
                break;
            }
            // Goes on behind the word. Since c stood on a letter, e is at least c + 1 and the loop
            // moves forward.
            c = e;
        }
    }
    return out;
}

// A passage of teacher_sentences.txt: its text and the rule a teacher gives each capital.
struct TeacherPassage {
    // Whose own rule comes first when two apply; read from the passage's heading.
    int lesson = 0;
    TextKind kind = TextKind::paragraph;
    std::string text;
    // One entry for each word with a capital, in the order of the text, repeated words included,
    // since the test pairs entries with capital_words by position.
    std::vector<std::pair<std::string, std::string>> expected; // word, rule keys "a|b"
};

// Reads passages of this shape: a heading "== LESSON KIND", the lines of the text, a line "--",
// then one line per capitalized word with the word, a blank and its rule keys. in_text tells which
// of the two parts a line belongs to.
std::vector<TeacherPassage> teacher_passages() {
    std::vector<TeacherPassage> out;
    std::istringstream in(read_text(fixture_path("capital_rules/teacher_sentences.txt")));
    std::string line;
    bool in_text = false;
    while (std::getline(in, line)) {
        // rfind with position 0 can match only at the start of the line, so this asks whether the
        // line begins with "== ".
        if (line.rfind("== ", 0) == 0) {
            TeacherPassage p;
            std::istringstream head(line.substr(3));
            std::string kind;
            head >> p.lesson >> kind;
            // Any kind other than "article" is read as a paragraph, a misspelt one too.
            p.kind = kind == "article" ? TextKind::article : TextKind::paragraph;
            out.push_back(p);
            in_text = true;
        } else if (out.empty() || line.rfind("#", 0) == 0) {
            // Skips what stands before the first heading, where out.back() would have no passage
            // to refer to, and comment lines. As this comes before the test for in_text, a line of
            // a passage's text cannot begin with "#".
            continue;
        } else if (line == "--") {
            in_text = false;
        } else if (in_text) {
            // Puts the newline between lines, so the text does not end in one. A blank line inside
            // the text survives as an empty line, which separates parts of a letter or a poem;
            // blank lines ahead of the first text line leave nothing.
            out.back().text += (out.back().text.empty() ? "" : "\n") + line;
        } else if (!line.empty()) {
            // The first blank ends the word; all after it is the list of keys, which one_of splits
            // at "|".
            size_t blank = line.find(' ');
            out.back().expected.emplace_back(line.substr(0, blank), line.substr(blank + 1));
        }
    }
    return out;
}

// Compares whole keys between the bars, not parts of them: "person-title" in the list does not
// admit the rule "person".
bool one_of(const std::string& keys, CapitalRule rule) {
    std::istringstream in(keys);
    std::string key;
    while (std::getline(in, key, '|'))
        if (key == capital_rule_key(rule)) return true;
    return false;
}

// Sentences written for this test and never tuned on: the share of capitals that get the
// rule a teacher gives, printed, and at least 9 in 10.
TEST(CapitalRules, TeachersSentencesGetTheTeachersRule) {
    // The counts run over all passages together, so a passage with many capitals weighs more than
    // a short one.
    int right = 0, all = 0;
    for (const TeacherPassage& p : teacher_passages()) {
        SCOPED_TRACE(p.text);
        const auto got = capital_words(block_of(p.text), p.lesson, p.kind);
        // The loop below indexes both lists with k, so their lengths must agree first. A mismatch
        // means the fixture and the text have parted, and it ends the test before the share is
        // printed.
        ASSERT_EQ(got.size(), p.expected.size()) << "the fixture lists another set of words";
        for (size_t k = 0; k < got.size(); ++k) {
            ASSERT_EQ(got[k].first, p.expected[k].first);
            ++all;
            // A rule that differs from the teacher's is printed and lowers the share; by itself it
            // does not fail the test.
            if (one_of(p.expected[k].second, got[k].second))
                ++right;
            else
                std::printf("  %s: %s, a teacher says %s\n", got[k].first.c_str(),
                            capital_rule_key(got[k].second), p.expected[k].second.c_str());
        }
    }
    std::printf("teacher's sentences: %d of %d capitals get the teacher's rule (%.1f%%)\n", right,
                all, 100.0 * right / all);
    // The share in whole numbers, without rounding: of 100 capitals 90 right pass with 900 against
    // 900, while 89 give 890 and fail. The percentage printed above is rounded and decides
    // nothing.
    EXPECT_GE(10 * right, 9 * all);
}

// A difference is reported with a non-fatal failure, so the remaining folders are compared in the
// same run and each leaves its own file to look at.
TEST(CapitalRules, EveryShippedCapitalHasTheRuleInTheTable) {
    for (const std::string folder : shipped_lesson_folders) {
        // shipped.txt for LESSONS, shipped-uk.txt for LESSONS-UK
        std::string table = "capital_rules/shipped";
        // Takes what follows "LESSONS" in the folder's name, in small letters: nothing for
        // LESSONS, "-uk" for LESSONS-UK. A folder in the list must therefore begin with those
        // seven characters.
        for (char c : folder.substr(std::string("LESSONS").size())) table += char(std::tolower(c));
        const std::string expected_path = fixture_path(table + ".txt");
        const std::string actual = shipped_listing(folder);
        if (read_text(expected_path) != actual) {
            const std::string actual_path = fixture_path(table + ".actual.txt");
            // Written beside the table and only on a difference, so that the two commands in the
            // message work as printed. The table itself is not touched; accepting the new rules is
            // left to a person.
            write_text(actual_path, actual);
            ADD_FAILURE() << folder << ": the rules differ from the table; see them: diff "
                          << expected_path << " " << actual_path << "\naccept them: mv "
                          << actual_path << " " << expected_path;
        }
    }
}

// What the table does not show at a glance: no capital of a shipped lesson is left to "a
// name", and every paragraph exercises its lesson's own rule.
TEST(CapitalRules, ShippedParagraphsUseTheirLessonsRule) {
    for (const char* folder : shipped_lesson_folders) {
        lessons_set_dir(source_path(folder));
        for (int16_t n = 1; n <= lesson_count; ++n) {
            // Fatal here, because the checks below read the global lesson and would otherwise
            // judge paragraphs that are not those of lesson n.
            ASSERT_EQ(lesson_read(n), n);
            for (int16_t j = 0; j < lesson.practice_count; ++j) {
                SCOPED_TRACE(std::string(folder) + " lesson " + std::to_string(n) + " paragraph " +
                             std::to_string(j + 1));
                const TextBlock& p = lesson.practice[j];
                CapitalMap map = map_of(p, n, TextKind::paragraph);
                int own = 0;
                for (int16_t i = 0; i < p.line_count; ++i) {
                    for (int16_t c = 0; p.lines[i][c]; ++c) {
                        bool capital = std::isupper(uint8_t(p.lines[i][c]));
                        // Checks both directions at once: a capital without a rule fails, and so
                        // does a rule on a small letter, a blank or a mark.
                        EXPECT_EQ(capital, map.rule[i][c] != CapitalRule::none) << i << ":" << c;
                        EXPECT_NE(map.rule[i][c], CapitalRule::name) << p.lines[i];
                        // Adds 1 where the rule belongs to this lesson. A lesson can have more
                        // than one rule, so lessons are compared and not rules. A rule without a
                        // lesson gives 0, which n, starting at 1, does not equal.
                        own += capital_rule_lesson(map.rule[i][c]) == n;
                    }
                }
                EXPECT_GT(own, 0);
            }
        }
    }
    lessons_reset();
}

// Most texts here stand in the table for one capital that two rules could claim; some come twice
// with another lesson or kind to show what tips the choice. "Monday is fun." gives the day in
// lesson 0 and the sentence start in lesson 1.
TEST(CapitalRules, WhereTwoRulesApplyTheDocumentedOneWins) {
    const struct {
        // A '\n' starts a new line of the block. It matters to letters and poems, whose rules go
        // by where a line begins or ends.
        const char* text;
        // 0 stands for no lesson, so that no rule gets the preference a lesson gives its own.
        int lesson;
        TextKind kind;
        const char* word;
        // Which whole-word occurrence to look at, counted from 1 over all lines.
        int nth;
        CapitalRule rule;
    } cases[] = {
        // a word's table before its position; the lesson's own rule before both
        {"Monday is fun.", 0, TextKind::paragraph, "Monday", 1, CapitalRule::day},
        {"Monday is fun.", 1, TextKind::paragraph, "Monday", 1, CapitalRule::sentence_start},
        {"I like it.", 0, TextKind::paragraph, "I", 1, CapitalRule::pronoun_i},
        {"I like it.", 1, TextKind::paragraph, "I", 1, CapitalRule::sentence_start},
        {"On Monday we swim.", 4, TextKind::paragraph, "On", 1, CapitalRule::sentence_start},
        // May is a month only beside a date
        {"We met in May.", 0, TextKind::paragraph, "May", 1, CapitalRule::month},
        {"Jo asked, \"May we go?\"", 0, TextKind::paragraph, "May", 1, CapitalRule::quotation},
        {"It was May 9.", 0, TextKind::paragraph, "May", 1, CapitalRule::month},
        // a run of capitals takes the kind of its last word, or of Mount or Lake in front
        {"We drove down Lake Drive.", 0, TextKind::paragraph, "Lake", 1, CapitalRule::street},
        {"We swam in Lake Tahoe.", 0, TextKind::paragraph, "Tahoe", 1, CapitalRule::lake},
        {"We saw Salt Lake City.", 0, TextKind::paragraph, "Lake", 1, CapitalRule::city_state},
        {"The Colorado River is long.", 0, TextKind::paragraph, "Colorado", 1, CapitalRule::river},
        {"The Colorado River is long.", 0, TextKind::paragraph, "The", 1,
         CapitalRule::sentence_start},
        {"We love Mother's Day.", 0, TextKind::paragraph, "Mother's", 1, CapitalRule::holiday},
        {"We watch the Fourth of July.", 0, TextKind::paragraph, "July", 1, CapitalRule::holiday},
        {"We flew to Reno, Nevada.", 0, TextKind::paragraph, "Reno", 1, CapitalRule::city_state},
        {"Flags for Japan, France.", 0, TextKind::paragraph, "Japan", 1, CapitalRule::country},
        // a title after its cue, before the tables
        {"I read a book named The Day My Dog Sang.", 0, TextKind::paragraph, "Day", 1,
         CapitalRule::title},
        {"We run and play\nBecause it is fun.", 0, TextKind::paragraph, "Because", 1,
         CapitalRule::name},
        // after a title a person's name; the period of Dr. ends no sentence
        {"Dr. Shah came.", 0, TextKind::paragraph, "Shah", 1, CapitalRule::person},
        {"Dr. Shah came.", 0, TextKind::paragraph, "Dr", 1, CapitalRule::person_title},
        {"My dog named Scout runs.", 0, TextKind::paragraph, "Scout", 1, CapitalRule::pet},
        // a letter: the table before the greeting, the greeting before a name after a title
        {"Dear Aunt Lucy,\nHi there.\nLove,\nSam", 0, TextKind::article, "Aunt", 1,
         CapitalRule::person_title},
        {"Dear Aunt Lucy,\nHi there.\nLove,\nSam", 0, TextKind::article, "Lucy", 1,
         CapitalRule::letter},
        {"Dear Aunt Lucy,\nHi there.\nLove,\nSam", 11, TextKind::paragraph, "Aunt", 1,
         CapitalRule::letter},
        {"Dear Aunt Lucy,\nHi there.\nLove,\nSam", 0, TextKind::article, "Hi", 1,
         CapitalRule::sentence_start},
        {"Dear Aunt Lucy,\nHi there.\nLove,\nSam", 0, TextKind::article, "Love", 1,
         CapitalRule::closing},
        {"Dear Aunt Lucy,\nHi there.\nLove,\nSam", 0, TextKind::article, "Sam", 1,
         CapitalRule::signature},
        // a poem's line starts, in the lesson on poems and in an article where every line has one
        {"In January snow\nCovers the street.", 14, TextKind::paragraph, "Covers", 1,
         CapitalRule::poem_line},
        {"In January snow\nCovers the street.", 0, TextKind::paragraph, "Covers", 1,
         CapitalRule::name},
        {"The sun is up,\nI pull on my boots.", 14, TextKind::paragraph, "I", 1,
         CapitalRule::poem_line},
        {"Snow\n\nIn the snow\nWe play all day,\nAnd then\nWe go home.", 0, TextKind::article,
         "And", 1, CapitalRule::poem_line},
        {"Snow\n\nIn the snow\nWe play all day,\nAnd then\nWe go home.", 0, TextKind::article,
         "Snow", 1, CapitalRule::title},
        // a capital nothing explains: the kind of a lesson about names, else "a name"
        {"We saw Zingo.", 18, TextKind::paragraph, "Zingo", 1, CapitalRule::brand},
        {"We saw Zingo.", 4, TextKind::paragraph, "Zingo", 1, CapitalRule::name},
        {"We saw Zingo.", 0, TextKind::paragraph, "Zingo", 1, CapitalRule::name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.word + " in lesson " +
                     std::to_string(c.lesson));
        TextBlock b = block_of(c.text);
        int16_t line, col;
        // Fatal, because line and col have no value when the word is not in the text. A typing
        // error in a row thus shows as itself and not as a wrong rule.
        ASSERT_TRUE(find_word(b, c.word, line, col, c.nth));
        // Looks at the cell of the word's first letter. Keys are compared instead of enum values
        // so that a failure prints names, and the std::string on one side makes it a comparison of
        // text, not of pointers.
        EXPECT_EQ(capital_rule_key(map_of(b, c.lesson, c.kind).rule[line][col]),
                  std::string(capital_rule_key(c.rule)));
    }
}

// The words around a name say its kind, and no more than they say: each row with a look-alike
// where the cue is missing.
TEST(CapitalRules, TheWordsAroundANameTellItsKind) {
    // These rows have no lesson and no kind of their own: all are judged as paragraphs in lesson
    // 0, the letters among them too, so the wording alone decides. A row added here cannot show a
    // lesson's preference; that belongs in the table of the test above.
    const struct {
        const char* text;
        const char* word;
        // Needed where a name comes twice with different rules: the first Kim of the longer letter
        // signs it, the second begins the sentence after it.
        int nth;
        CapitalRule rule;
    } cases[] = {
        // a family word is a title before a name, else a name of its own
        {"Then Aunt Jen came.", "Aunt", 1, CapitalRule::person_title},
        {"Then Aunt came.", "Aunt", 1, CapitalRule::family_name},
        {"Mom and Dad came.", "Dad", 1, CapitalRule::family_name},
        {"I saw Grandma Rose.", "Grandma", 1, CapitalRule::person_title},
        {"I saw Grandma Rose.", "Rose", 1, CapitalRule::person},
        {"We visit Nan and Gran.", "Gran", 1, CapitalRule::family_name},
        {"Ms. Park came.", "Park", 1, CapitalRule::person},
        {"Mr Patel came.", "Patel", 1, CapitalRule::person},
        // a pet's name or a person's, by the word before it
        {"Our cat Pepper naps.", "Pepper", 1, CapitalRule::pet},
        {"My sister Ella naps.", "Ella", 1, CapitalRule::person},
        {"A girl named Rosa ran.", "Rosa", 1, CapitalRule::person},
        {"Two fish named Bubbles and Flash swim.", "Flash", 1, CapitalRule::pet},
        {"I saw Rex, my old dog.", "Rex", 1, CapitalRule::pet},
        {"Then Jake and I ran.", "Jake", 1, CapitalRule::person},
        {"Then Ava laughed.", "Ava", 1, CapitalRule::person},
        // a name the text showed to be a person's, wherever it comes again
        {"Ben and I ran. I read Ben a book.", "Ben", 2, CapitalRule::person},
        {"I read Ben a book.", "Ben", 1, CapitalRule::name},
        // a language, or a word made from a place's name
        {"She speaks Greek.", "Greek", 1, CapitalRule::language},
        {"We ate Greek salad.", "Greek", 1, CapitalRule::nationality},
        {"Yuki is Japanese.", "Japanese", 1, CapitalRule::nationality},
        {"Japanese is hard.", "Japanese", 1, CapitalRule::language},
        {"We have Spanish class.", "Spanish", 1, CapitalRule::language},
        {"Her first language is Greek.", "Greek", 1, CapitalRule::language},
        {"The Kenyan flag is green.", "Kenyan", 1, CapitalRule::nationality},
        {"We read Hindi.", "Hindi", 1, CapitalRule::language},
        // continents, oceans and parts of the country are not countries or states
        {"Peru is in South America.", "South", 1, CapitalRule::continent},
        {"Kangaroos live in Australia.", "Australia", 1, CapitalRule::country},
        {"Of the continents, Australia is small.", "Australia", 1, CapitalRule::continent},
        {"We swam in the Red Sea.", "Red", 1, CapitalRule::ocean},
        {"We love the South.", "South", 1, CapitalRule::region},
        {"South of here is a lake.", "South", 1, CapitalRule::sentence_start},
        {"We climbed Mount Bell.", "Bell", 1, CapitalRule::mountain},
        {"The Nile is a long river.", "Nile", 1, CapitalRule::river},
        // a brand before the kind of thing it is, in the middle of a sentence
        {"We ate Zingo lemonade.", "Zingo", 1, CapitalRule::brand},
        {"We saw Zingo at the zoo.", "Zingo", 1, CapitalRule::name},
        {"Zingo lemonade is good.", "Zingo", 1, CapitalRule::sentence_start},
        {"In July, We watch it.", "We", 1, CapitalRule::name},
        // a place after "in", a group by what it does
        {"The zoo in Dallas is big.", "Dallas", 1, CapitalRule::city_state},
        {"We sat in Room 4.", "Room", 1, CapitalRule::name},
        {"We sat in Sam's room.", "Sam's", 1, CapitalRule::name},
        {"She plays for the Owls.", "Owls", 1, CapitalRule::organization},
        {"Our team, the Owls, won.", "Owls", 1, CapitalRule::organization},
        {"Go! That is our team.", "That", 1, CapitalRule::sentence_start},
        {"It is a shelter called Happy Tails.", "Tails", 1, CapitalRule::organization},
        // a title in quotation marks, and what someone says
        {"We sang \"Happy Birthday\" today.", "Birthday", 1, CapitalRule::title},
        {"We read \"The Big Race.\"", "Big", 1, CapitalRule::title},
        {"Jo said, \"Happy Birthday!\"", "Happy", 1, CapitalRule::quotation},
        {"\"Happy Birthday!\" we shouted.", "Birthday", 1, CapitalRule::name},
        {"Kim said \"That is Bo.\"", "That", 1, CapitalRule::quotation},
        // a letter's closing and the name signed, and the text after them
        {"Dear Sam,\nHi.\nWith love,\nMia", "With", 1, CapitalRule::closing},
        {"Dear Sam,\nHi.\nWith love,\nMia", "Mia", 1, CapitalRule::signature},
        {"Dear Sam,\nI miss you.\nLove, Mia", "Love", 1, CapitalRule::closing},
        {"Dear Sam,\nI miss you.\nLove, Mia", "Mia", 1, CapitalRule::signature},
        {"Dear Sam,\nCome today.\nYour pal,\nKim\n\nKim ran to see Mom, Dad,\nand Ben.", "Kim", 2,
         CapitalRule::sentence_start},
        {"Dear Sam,\nCome today.\nYour pal,\nKim\n\nKim ran to see Mom, Dad,\nand Ben.", "Your", 1,
         CapitalRule::closing},
        {"Dear Sam,\nWe ran to the park,\nThe zoo, and home.", "The", 1, CapitalRule::name},
        {"Dear Sam,\nCome today.\nYour pal,\nKim\nWe left.", "We", 1, CapitalRule::sentence_start},
        // a date written day first
        {"It was on 5 May.", "May", 1, CapitalRule::month},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.word);
        TextBlock b = block_of(c.text);
        int16_t line, col;
        ASSERT_TRUE(find_word(b, c.word, line, col, c.nth));
        EXPECT_EQ(capital_rule_key(map_of(b, 0, TextKind::paragraph).rule[line][col]),
                  std::string(capital_rule_key(c.rule)));
    }
}

// Tests the map's other grid, small, which gives for a small letter the reason it stays small, as
// rule does for a capital.
TEST(CapitalRules, SmallWordsHaveTheirReason) {
    const struct {
        const char* text;
        // The lesson can change the reason as well: the "of" in "Bill of Rights" is a small word
        // of a title in lesson 12, but in lesson 0 just a word that is not a name.
        int lesson;
        const char* word;
        SmallReason reason;
    } cases[] = {
        {"In summer we go south to see my mom.", 0, "summer", SmallReason::season},
        {"In summer we go south to see my mom.", 0, "south", SmallReason::direction},
        {"In summer we go south to see my mom.", 0, "mom", SmallReason::family_word},
        {"In summer we go south to see my mom.", 0, "go", SmallReason::not_a_name},
        {"We rest on the weekend.", 0, "weekend", SmallReason::day_word},
        {"We read the Bill of Rights.", 12, "of", SmallReason::title_small_word},
        {"We read the Bill of Rights.", 0, "of", SmallReason::not_a_name},
        {"I read a book called The Cat and the Hat.", 0, "and", SmallReason::title_small_word},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.word);
        TextBlock b = block_of(c.text);
        int16_t line, col;
        ASSERT_TRUE(find_word(b, c.word, line, col));
        // Reads the word's first cell, the one a pupil would wrongly make a capital.
        EXPECT_EQ(capital_reason_key(map_of(b, c.lesson, TextKind::paragraph).small[line][col]),
                  std::string(capital_reason_key(c.reason)));
    }
}

// Starts at 1 since value 0 is none. Going up to the counts takes in new rules and reasons without
// a change here, so a new one with too long a text or a key that does not read back fails at once.
TEST(CapitalRules, ReasonsFitTheMessageRowAndKeysReadBack) {
    for (int r = 1; r < capital_rule_count; ++r) {
        CapitalRule rule = CapitalRule(r);
        SCOPED_TRACE(capital_rule_key(rule));
        // 40 is the number of columns on the screen; a longer text would not fit its one row.
        EXPECT_LE(capital_rule_reason(rule).size(), 40u) << capital_rule_reason(rule);
        // Starts as none, which is not among the rules tried, so a lookup that reports success
        // without writing its result is caught by the comparison below.
        CapitalRule back = CapitalRule::none;
        EXPECT_TRUE(capital_rule_from_key(capital_rule_key(rule), back));
        EXPECT_EQ(back, rule);
    }
    for (int r = 1; r < capital_reason_count; ++r) {
        SmallReason reason = SmallReason(r);
        SCOPED_TRACE(capital_reason_key(reason));
        EXPECT_LE(capital_reason_text(reason).size(), 40u) << capital_reason_text(reason);
        SmallReason back = SmallReason::none;
        EXPECT_TRUE(capital_reason_from_key(capital_reason_key(reason), back));
        EXPECT_EQ(back, reason);
    }
    CapitalRule unknown;
    // A key that belongs to no rule must be refused, not turned into some rule.
    EXPECT_FALSE(capital_rule_from_key("weekday", unknown));
    // A results file written before the rules were told apart holds these: each reads back as
    // the rule of that name, lessons 1 to 20 in order, then "name".
    const char* const kept[] = {
        "sentence-start", "i",          "person",       "day",          "month",    "holiday",
        "street",         "city-state", "country",      "building",     "letter",   "title",
        "quotation",      "poem-line",  "person-title", "organization", "landform", "brand",
        "sacred",         "language",   "name"};
    // The place in kept fixes the enum value: "day" at index 3 must be rule 4 and belong to lesson
    // 4, and "name" at index 20 must be rule 21 with no lesson, hence 0. New rules can go only
    // after these 21; moving one or renaming its key breaks files already written.
    for (int r = 0; r < int(std::size(kept)); ++r) {
        CapitalRule rule = CapitalRule::none;
        EXPECT_TRUE(capital_rule_from_key(kept[r], rule)) << kept[r];
        EXPECT_EQ(int(rule), r + 1) << kept[r];
        EXPECT_EQ(capital_rule_lesson(rule), r < 20 ? r + 1 : 0) << kept[r];
    }
    EXPECT_EQ(capital_rule_reason(CapitalRule::day), "Lesson 4: Days of the week get capitals.");
    EXPECT_EQ(capital_reason_text(SmallReason::season), "Lesson 5: Seasons stay small.");
}

TEST(CapitalRules, TheTallyCountsMissesByRuleAndTheMessageFits) {
    // Holds five capitals under four rules: On, Monday and Friday, I, and Dad. The small "spring"
    // is there to be wrongly made a capital.
    const TextBlock answer = block_of("On Monday and Friday, I saw Dad in spring.");
    const struct {
        const char* edited;
        // Goes to the message alone, not to the tally, so it changes which rule is named first and
        // not how a miss is classed.
        int lesson; // whose rules come first
        // The message names as many rules as fit and sums up the rest. "Missed: 1 word I, 4 more"
        // has exactly 24 characters; with a width of 23 even one named rule is too long, and it
        // becomes "Missed: 5 more".
        int width;
        const char* message;
    } cases[] = {
        {"on monday and friday, I saw Dad in spring.", 0, 40, "Missed: 2 days, 1 sentence start"},
        {"on monday and friday, i saw dad in Spring.", 0, 40,
         "Missed: 2 days, 1 sentence start, 2 more"},
        {"On Monday and Friday, I saw Dad in Spring.", 0, 40, "Missed: none; 1 to make small"},
        {"on Monday and Friday, I saw Dad in spring.", 0, 40, "Missed: 1 sentence start"},
        // the rule being practised is never the one left out
        {"on monday and friday, i saw dad in spring.", 15, 40,
         "Missed: 1 name like Mom, 2 days, 2 more"},
        {"on monday and friday, i saw dad in spring.", 2, 40, "Missed: 1 word I, 2 days, 2 more"},
        {"on monday and friday, i saw dad in spring.", 2, 24, "Missed: 1 word I, 4 more"},
        {"on monday and friday, i saw dad in spring.", 2, 23, "Missed: 5 more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited + std::string(" in lesson ") + std::to_string(c.lesson));
        RuleTally t = capital_tally(block_of(c.edited), answer, 0, TextKind::paragraph);
        std::string m = capital_tally_message(t, c.width, c.lesson);
        EXPECT_LE(m.size(), size_t(c.width));
        EXPECT_EQ(m, c.message);
    }
    // Checks the counters behind the message. Misses are indexed by CapitalRule and letters
    // wrongly made big by SmallReason, two separate enums, so an index of one must not be used in
    // the other's array.
    RuleTally t = capital_tally(block_of("on monday and friday, i saw dad in Spring."), answer, 0,
                                TextKind::paragraph);
    EXPECT_EQ(t.missed[int(CapitalRule::day)], 2);
    EXPECT_EQ(t.missed[int(CapitalRule::pronoun_i)], 1);
    EXPECT_EQ(t.missed[int(CapitalRule::family_name)], 1);
    EXPECT_EQ(t.wrong[int(SmallReason::season)], 1);
    // A text compared with itself must leave no count in either array, although it is full of
    // capitals.
    EXPECT_TRUE(capital_tally_empty(capital_tally(answer, answer, 0, TextKind::paragraph)));
}

TEST(CapitalRules, ACellsReasonIsGivenOnlyWhereItIsWrong) {
    const TextBlock answer = block_of("On Monday we swim in summer.");
    // Has one mistake of each sort: the M of Monday made small at column 3 and the s of summer
    // made big at column 21.
    const TextBlock edited = block_of("On monday we swim in Summer.");
    const struct {
        // Columns count from 0. At 0 and 10, the O of "On" and the w of "we", both texts hold the
        // same letter, so there is nothing to explain.
        int16_t column;
        const char* reason;
    } cases[] = {
        {3, "Lesson 4: Days of the week get capitals."},
        {21, "Lesson 5: Seasons stay small."},
        {0, ""},  // right
        {10, ""}, // right
    };
    // Both texts are passed in full because the reason comes from the answer's words, while the
    // edited text tells whether the cell is wrong at all. The 0 before the column is the line.
    for (const auto& c : cases)
        EXPECT_EQ(capital_cell_reason(edited, answer, 0, TextKind::paragraph, 0, c.column),
                  c.reason)
            << c.column;
}

} // namespace

// The report counts the small letters made capital as it counts the capitals missed: in words
// a teacher reads ("6 words not names", never "6 not a names").
TEST(CapitalRules, SmallLettersMadeCapitalAreCountedInPlainWords) {
    // The singular and the plural are both spelled out, since the change is not just an added s:
    // "1 small word in a title" becomes "4 small words in titles".
    const struct {
        SmallReason reason;
        int count;
        const char* said;
    } cases[] = {
        {SmallReason::season, 1, "1 season"},
        {SmallReason::season, 3, "3 seasons"},
        {SmallReason::direction, 2, "2 directions"},
        {SmallReason::title_small_word, 1, "1 small word in a title"},
        {SmallReason::title_small_word, 4, "4 small words in titles"},
        {SmallReason::family_word, 1, "1 word like mom after my"},
        {SmallReason::family_word, 2, "2 words like mom after my"},
        {SmallReason::day_word, 5, "5 words like today"},
        {SmallReason::not_a_name, 1, "1 word not a name"},
        {SmallReason::not_a_name, 6, "6 words not names"},
    };
    // The label does not contain the number; the caller puts it in front, and the count is passed
    // to choose between singular and plural.
    for (const auto& c : cases)
        EXPECT_EQ(std::to_string(c.count) + " " + capital_reason_label(c.reason, c.count), c.said);
}
