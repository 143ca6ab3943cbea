// How many of the slips a teacher makes in a lesson or an article the checker catches: a table
// of slips, each a small folder (mostly the model lesson with one line changed), caught when a
// finding at the slip's line says what to change; and beside it right texts, close to the
// slips, that must give no finding at all. Both shares are printed.
#include "tests/checker_support.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Where line `number` of `text` begins.
size_t line_start(const std::string& text, int number) {
    size_t at = 0;
    for (int i = 1; i < number; ++i) at = text.find('\n', at) + 1;
    return at;
}

// The number has to agree with the number in the file's name, since the checker reports a heading
// that carries another lesson's number. lesson() and in_lesson() pass the same n to both.
std::string heading(int n) {
    return "Lesson " + std::to_string(n) + ": A lesson";
}

// Lesson n: the model lesson with its heading for n and `paragraph` as its one practice
// paragraph, from line 11.
std::string lesson(int n, const std::string& paragraph) {
    std::string text = replace_line(model_lesson, 1, heading(n));
    return text.substr(0, line_start(text, 11)) + paragraph + "\n\nEnd\n";
}

// The lesson number matters as much as the text, because the checker's findings can depend on the
// lesson's rule: the table has a lesson 4 paragraph reported for having no day in it.
Files in_lesson(int n, const std::string& paragraph) {
    return {{"LEARN." + std::to_string(n), lesson(n, paragraph)}};
}

// The model lesson (lesson 1) with line `number` replaced by `lines`.
Files changed(int number, const std::string& lines) {
    return {{"LEARN.1", replace_line(model_lesson, number, lines)}};
}

// An article beside the model lesson.
Files article(const std::string& text) {
    // The article comes last in the list: RightTextGivesNoFinding takes the last file's text as
    // the one to show when a check fails.
    return {{"LEARN.1", model_lesson}, {"APPLY.1", text}};
}

std::string without_line(const std::string& text, int number) {
    size_t at = line_start(text, number);
    // The line removed must have a line end. Without one, the failed find plus 1 wraps to 0 and
    // the whole text would be added again.
    return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

// Joins with line ends between the lines and none after the last, so the result can take the place
// of a single line or be a paragraph for lesson(). Where it ends a file, as in the article that is
// too long, the caller adds the last line end.
std::string many_lines(const std::string& line, int n) {
    std::string text;
    // The line end goes before each line but the first: three of "a" give "a\na\na".
    for (int i = 0; i < n; ++i) text += (i ? "\n" : "") + line;
    return text;
}

// The findings about `file` at `line`, one a line.
std::string findings_at(const std::string& report, const std::string& file, int line) {
    std::string found, start = file + ":" + std::to_string(line) + ": ";
    for (size_t at = 0; at < report.size();) {
        size_t end = report.find('\n', at);
        // When the last line has no line end, `end` is npos and the length is huge; substr cuts it
        // at the end of the report. The step below then sets `at` to the report's size, which ends
        // the loop.
        std::string l = report.substr(at, end - at);
        // rfind with position 0 looks at the start of the line only, so a finding that names the
        // file further on isn't taken.
        if (l.rfind(start, 0) == 0) found += l + "\n";
        at = end == std::string::npos ? report.size() : end + 1;
    }
    return found;
}

// Every finding about `file`.
std::string findings_about(const std::string& report, const std::string& file) {
    // Unlike findings_at(), this takes findings at whatever line, so a false alarm counts even
    // where nobody expected one.
    std::string found;
    for (size_t at = 0; at < report.size();) {
        size_t end = report.find('\n', at);
        std::string l = report.substr(at, end - at);
        // A line that starts with the file's name but holds neither ": warning: " nor ": error: "
        // is left out, so a plain line about the file doesn't count as a finding. The colon after
        // the name keeps LEARN.1 from taking in LEARN.12.
        if (l.rfind(file + ":", 0) == 0 && (l.find(": warning: ") != std::string::npos ||
                                            l.find(": error: ") != std::string::npos))
            found += l + "\n";
        at = end == std::string::npos ? report.size() : end + 1;
    }
    return found;
}

std::string report_on(const Files& files) {
    // The files must all be written before check_dir() runs, since some findings depend on the
    // folder as a whole, such as an article numbered 11 beside a lesson and a first article.
    std::string dir = temp_dir();
    for (const auto& [name, text] : files) write_text(dir + "/" + name, text);
    return check_dir(dir).text;
}

struct Slip {
    const char* label;
    Files files;
    std::string file; // the file the finding is about
    int line;         // and its line
    const char* says; // a part of the finding that says what to change
};

// 45 letters pass the screen's 40 columns by themselves. The slips put a capital in front where
// the line needs one, which makes 46, so that the width is what the line gets wrong.
const std::string wide(45, 'a');
std::string letter_of(const char* greeting, const char* closing, const char* name) {
    return std::string(greeting) + "\nThank you for the kite.\n" + closing + "\n" + name;
}

// The line numbers rest on the model lesson's layout: heading at 1, rule from 2, "Examples" at 5,
// an example at 8, "Practice" at 10, paragraphs from 11 and 14, an empty line at 15 and "End" at
// 16. If the model lesson gains or loses a line, the numbers here, in changed() and in lesson()
// must move with it.
std::vector<Slip> slips() {
    return {
        // The slips that teachers make most, in text and in the file's form.
        {"a capital inside a word", in_lesson(1, "THe cat naps."), "LEARN.1", 11,
         "is it a slip for \"The\"?"},
        {"a sentence that starts small", in_lesson(1, "The cat naps. it is warm."), "LEARN.1", 11,
         "a pupil who writes \"It\" is marked wrong"},
        {"a paragraph that starts small", in_lesson(1, "the cat naps."), "LEARN.1", 11,
         "a pupil who writes \"The\" is marked wrong"},
        {"a small i", in_lesson(2, "Sam and i play."), "LEARN.2", 11,
         "the word I is always a capital"},
        {"a small i'm", in_lesson(2, "Then i'm home, I think."), "LEARN.2", 11,
         "the word I is always a capital"},
        {"a small name after a title", in_lesson(15, "We met Mr. brown."), "LEARN.15", 11,
         "the name after a title starts with a capital"},
        {"a quotation that starts small", in_lesson(13, "Jo said, \"we can go.\""), "LEARN.13", 11,
         "a pupil who writes \"We\" is marked wrong"},
        {"a poem's line that starts small", in_lesson(14, "The sun is up,\nthe birds all sing."),
         "LEARN.14", 12, "a pupil who writes \"The\" is marked wrong"},
        {"a capital on a word that stays small", in_lesson(1, "We went to The zoo."), "LEARN.1", 11,
         "a pupil who leaves \"the\" small is marked wrong"},
        {"a season with a capital", in_lesson(5, "In June we swim in the Summer."), "LEARN.5", 11,
         "a pupil who leaves \"summer\" small is marked wrong"},
        {"a short form before a small sentence", in_lesson(7, "We live on Elm St. it is quiet."),
         "LEARN.7", 11, "a comma after the short form keeps the sentence going"},
        {"a period inside the quotation", in_lesson(13, "\"Stop.\" said Jo."), "LEARN.13", 11,
         "a pupil who writes \"Said\" is marked wrong"},
        {"an example group without a tilde", changed(8, "We play ball."), "LEARN.1", 8,
         "Learn shows no capital of it in red"},
        {"a tilde before a small letter", changed(8, "~We ~play ball."), "LEARN.1", 8,
         "a tilde before \"p\", which is not a capital letter"},
        {"a tilde at the end of a line", changed(8, "~We play ball.~"), "LEARN.1", 8,
         "a tilde at the end of a line marks nothing"},
        {"a practice line too wide", changed(12, "I" + wide), "LEARN.1", 12,
         "at most 40 fit the screen"},
        {"a rule line too wide", changed(2, "B" + wide), "LEARN.1", 2, "at most 40 fit the screen"},
        {"\"Practice\" with a blank after it", changed(10, "Practice "), "LEARN.1", 10,
         "the examples end only at a line of exactly \"Practice\""},
        {"\"Practice\" written small", changed(10, "practice"), "LEARN.1", 10,
         "is not \"Practice\""},
        {"\"End\" with a blank after it", changed(16, "End "), "LEARN.1", 16,
         "the lesson ends only at a line of exactly \"End\""},
        {"a line of blanks that should be empty", changed(15, "  "), "LEARN.1", 15,
         "this line holds only blanks"},
        {"no empty line before \"End\"", changed(15, "Birds fly."), "LEARN.1", 14,
         "has no empty line before \"End\""},
        {"a curly apostrophe", changed(12, "It\xE2\x80\x99s warm."), "LEARN.1", 12,
         "type ' instead"},
        {"a long dash", changed(12, "It is warm \xE2\x80\x94 and wet."), "LEARN.1", 12,
         "type - instead"},
        {"a byte-order mark",
         {{"LEARN.1", "\xEF\xBB\xBF" + std::string(model_lesson)}},
         "LEARN.1",
         1,
         "byte-order mark"},
        {"a paragraph without a capital", changed(14, "birds sing."), "LEARN.1", 14,
         "this paragraph has no capital letter to find"},
        {"a paragraph written twice", changed(14, "The cat naps.\nIt is warm."), "LEARN.1", 14,
         "repeats an earlier one"},
        {"a heading with another lesson's number", changed(1, "Lesson 2: Sentences"), "LEARN.1", 1,
         "write \"Lesson 1:\""},
        {"a caption too long", changed(1, "Lesson 1: " + wide), "LEARN.1", 1,
         "the picker's top row shows 40"},
        {"examples past the choice line", changed(8, many_lines("~We.", 12)), "LEARN.1", 8,
         "they must end above the choice line"},
        {"a paragraph of nine lines", changed(14, many_lines("Birds sing.", 9)), "LEARN.1", 14,
         "at most 8 fit the practice rows"},
        {"an article's title too long",
         article("The Longest Title That Anyone Wrote\n\nIt is here.\n"), "APPLY.1", 1,
         "at most 33 fit the picker"},
        {"an article too long", article("A Title\n" + many_lines("It is here.", 23) + "\n"),
         "APPLY.1", 23, "at most 22 fit above the prompt"},
        {"an article's line too wide", article("A Title\n\nI" + wide + "\n"), "APPLY.1", 3,
         "at most 40 fit the screen"},
        {"a file name in small letters",
         {{"learn.1", model_lesson}},
         "learn.1",
         0,
         "rename it LEARN.1"},
        {"a file name with an editor's ending",
         {{"LEARN.1.txt", model_lesson}},
         "LEARN.1.txt",
         0,
         "rename it LEARN.1"},
        {"a tab", changed(12, "It is\twarm."), "LEARN.1", 12, "type blanks instead"},
        {"no line end at the end",
         {{"LEARN.1", std::string(model_lesson).substr(0, std::string(model_lesson).size() - 1)}},
         "LEARN.1",
         16,
         "the last line has no line end"},

        // A word the rules know is a capital, written small.
        {"a day written small", in_lesson(4, "We swim on tuesday."), "LEARN.4", 11,
         "write \"Tuesday\""},
        {"days written small", in_lesson(4, "We swim on Monday and on fridays."), "LEARN.4", 11,
         "write \"Fridays\""},
        {"the month march written small", in_lesson(5, "We fly a kite in march."), "LEARN.5", 11,
         "write \"March\""},
        {"the month may written small", in_lesson(5, "It is warm in June and in may."), "LEARN.5",
         11, "write \"May\""},
        {"a month's short form written small", in_lesson(5, "School ends on jun. 9."), "LEARN.5",
         11, "write \"Jun.\""},
        {"Mother's day", in_lesson(6, "We hug Mom on Mother's day."), "LEARN.6", 11,
         "write \"Mother's Day\""},
        {"a holiday written small", in_lesson(6, "We eat corn on thanksgiving."), "LEARN.6", 11,
         "write \"Thanksgiving\""},
        {"Main street", in_lesson(7, "The bakery is on Main street."), "LEARN.7", 11,
         "write \"Main Street\""},
        {"a street's short form written small", in_lesson(7, "We live on Oak rd., by the park."),
         "LEARN.7", 11, "write \"Oak Rd.\""},
        {"a state written small", in_lesson(8, "My aunt lives in ohio."), "LEARN.8", 11,
         "write \"Ohio\""},
        {"a city's state written small", in_lesson(8, "We flew to Austin, texas."), "LEARN.8", 11,
         "write \"Texas\""},
        {"a country written small", in_lesson(9, "They flew to mexico."), "LEARN.9", 11,
         "write \"Mexico\""},
        {"Pacific ocean", in_lesson(9, "We sailed on the Pacific ocean."), "LEARN.9", 11,
         "write \"Pacific Ocean\""},
        {"a building's name with a small last word",
         in_lesson(10, "We read at the Carver library."), "LEARN.10", 11,
         "write \"Carver Library\""},
        {"a club's name with a small last word", in_lesson(16, "She joined the Hilltop club."),
         "LEARN.16", 11, "write \"Hilltop Club\""},
        {"a river's name with a small last word", in_lesson(17, "We fished in the Hudson river."),
         "LEARN.17", 11, "write \"Hudson River\""},
        {"a mountain's name written small", in_lesson(17, "We climbed Mount everest."), "LEARN.17",
         11, "write \"Mount Everest\""},
        {"a lake's name written small", in_lesson(17, "We swam in Lake tahoe."), "LEARN.17", 11,
         "write \"Lake Tahoe\""},
        {"a language written small", in_lesson(20, "We speak spanish at home."), "LEARN.20", 11,
         "write \"Spanish\""},
        {"a nationality written small", in_lesson(20, "We ate at a mexican cafe."), "LEARN.20", 11,
         "write \"Mexican\""},
        {"a holy book written small", in_lesson(19, "Christians read the bible."), "LEARN.19", 11,
         "write \"Bible\""},
        {"a title's short form written small", in_lesson(15, "We met mrs. Lee."), "LEARN.15", 11,
         "write \"Mrs.\""},
        {"a title before a name written small", in_lesson(15, "We saw aunt Jen."), "LEARN.15", 11,
         "write \"Aunt\""},

        // A capital where the rules keep the word small.
        {"a family word after my", in_lesson(15, "Mom picked my Grandma's apples."), "LEARN.15", 11,
         "write \"grandma's\""},
        {"a title after the", in_lesson(15, "Dad met the Mayor at the fair."), "LEARN.15", 11,
         "write \"mayor\""},
        {"a family word after my at a sentence start", in_lesson(15, "My Dad met Mayor Ortiz."),
         "LEARN.15", 11, "write \"dad\""},
        {"a direction between small words", in_lesson(8, "We flew West from Ohio."), "LEARN.8", 11,
         "write \"west\""},
        {"a small word of a title with a capital",
         in_lesson(12, "We saw a movie called Bears In the Snow."), "LEARN.12", 11, "write \"in\""},
        {"a capital after the comma of a split quotation",
         in_lesson(13, "\"Come,\" said Jo, \"And see the pond.\""), "LEARN.13", 11,
         "write \"and\""},
        {"a second capital in a letter's closing",
         in_lesson(11, letter_of("Dear Ben,", "Your Friend,", "Owen")), "LEARN.11", 13,
         "write \"friend\""},

        // Titles, letters and names the text shows.
        {"an article's title with a small word", article("My pet fish\n\nI have a fish.\n"),
         "APPLY.1", 1, "write \"Pet\""},
        {"an article's title with a capital small word",
         article("Our Trip To the Zoo\n\nWe saw lions.\n"), "APPLY.1", 1, "write \"to\""},
        {"a title after its cue left small",
         in_lesson(12, "Tess read a book called the cat and\nthe red hat."), "LEARN.12", 11,
         "The Cat and the Red Hat"},
        {"a small name after named", in_lesson(3, "I have a dog named max."), "LEARN.3", 11,
         "write \"Max\""},
        {"a state's river with a small last word", in_lesson(17, "We swam in the Ohio river."),
         "LEARN.17", 11, "write \"Ohio River\""},
        {"a small word of a holiday's name", in_lesson(6, "We ate on the Fourth of july."),
         "LEARN.6", 11, "write \"July\""},
        {"a city of two words written small", in_lesson(8, "We flew to new york."), "LEARN.8", 11,
         "write \"New York\""},
        {"a state of two words written small", in_lesson(8, "My aunt lives in north carolina."),
         "LEARN.8", 11, "write \"North Carolina\""},
        {"a word for a place alone with a capital",
         in_lesson(10, "We went to the Zoo by Carver\nLibrary."), "LEARN.10", 11, "write \"zoo\""},
        {"an article's title in capitals", article("MY PET FISH\n\nI have a fish.\n"), "APPLY.1", 1,
         "write it with a capital at the start of each word"},
        {"a small name signed", in_lesson(11, letter_of("Dear Ben,", "Your friend,", "owen")),
         "LEARN.11", 14, "write \"Owen\""},
        {"a small name in a greeting",
         in_lesson(11, letter_of("Dear ben,", "Your friend,", "Owen")), "LEARN.11", 11,
         "write \"Ben\""},

        // The lesson's form: its heading, its rule, its examples, its paragraphs.
        {"a heading without its colon",
         {{"LEARN.8", replace_line(lesson(8, "We live in Ohio."), 1, "Lesson 8 Names of cities")}},
         "LEARN.8",
         1,
         "write \"Lesson 8: Names of cities\""},
        {"a heading with a dash for its colon",
         {{"LEARN.8",
           replace_line(lesson(8, "We live in Ohio."), 1, "Lesson 8 - Names of cities")}},
         "LEARN.8",
         1,
         "write \"Lesson 8: Names of cities\""},
        {"a paragraph without a capital of the lesson's rule", in_lesson(4, "We swim. It is fun."),
         "LEARN.4", 11, "day"},
        {"a small i in the rule", changed(2, "Begin each sentence i write"), "LEARN.1", 2,
         "the word I is always a capital"},
        {"no \"Examples\" line",
         {{"LEARN.1", without_line(model_lesson, 5)}},
         "LEARN.1",
         5,
         "put a line \"Examples\" above it"},
        {"\"Practice\" right after the rule",
         {{"LEARN.1", "Lesson 1: Sentences\nBegin every sentence.\n\nPractice\nThe cat naps.\n\n"
                      "End\n"}},
         "LEARN.1",
         4,
         "put a line \"Examples\" above it"},

        // The folder and the characters.
        {"an article numbered 11",
         {{"LEARN.1", model_lesson},
          {"APPLY.1", "A Title\n\nIt is here.\n"},
          {"APPLY.11", "A Title\n\nIt is here.\n"}},
         "APPLY.11",
         0,
         "never shown"},
        {"a lesson numbered 21",
         {{"LEARN.1", model_lesson}, {"LEARN.21", model_lesson}},
         "LEARN.21",
         0,
         "never shown"},
        {"an accented letter", changed(12, "Zo\xC3\xAB is warm."), "LEARN.1", 12,
         "\"\xC3\xAB\" is not a letter the program can show: write \"e\""},
        {"an accented letter in the Windows code page", changed(12, "It is caf\xE9 time."),
         "LEARN.1", 12, "write \"e\""},
        {"a sign that is not plain", changed(12, "It is 5\xC2\xB0 out."), "LEARN.1", 12,
         "\"\xC2\xB0\" is not a character the program can show"},
    };
}

// Text a teacher writes rightly, close to the slips above: no finding.
struct Right {
    // The text being judged must be the last file, after any files that only fill the folder.
    Files files;
    // Only findings about this file count as false alarms.
    std::string file;
};

// Many of these use a word from a slip in a place where it is right: "march" is a slip in "We fly
// a kite in march." but right in "We march in the band on Monday." A rule made stricter to catch
// one more slip shows here if it also hits good text.
std::vector<Right> right_texts() {
    // Builds the file name from the same n that in_lesson() uses. If the two differed,
    // findings_about() would look for a file that isn't in the report and the text would pass
    // unchecked.
    auto in = [](int n, const std::string& paragraph) {
        return Right{in_lesson(n, paragraph), "LEARN." + std::to_string(n)};
    };
    std::vector<Right> r = {
        in(4, "We march in the band on Monday."),
        in(4, "We swim on Sunday, and on weekdays\nwe work."),
        in(5, "We may fly a kite in May."),
        in(5, "This may be fun in June."),
        in(5, "In March, the band will march."),
        in(5, "Next May, we will go on a trip."),
        in(6, "On Mother's Day we let Mom rest."),
        in(6, "Mom's day was long, so we had fun\non Labor Day."),
        in(7, "A Spanish band played on Main Street."),
        in(7, "Our street is quiet, but Oak Street\nis busy."),
        in(8, "We drove south to Texas."),
        in(8, "We love the West, and we live in Ohio."),
        in(8, "My aunt lives in West Virginia."),
        in(8, "We drove from Dallas to Austin, two\ncities in Texas."),
        in(9, "We ate turkey in Kenya."),
        in(9, "We sailed the Pacific Ocean to China."),
        in(10, "We read at the library and at Carver\nLibrary."),
        in(11, letter_of("Dear Ben,", "Your friend,", "Owen")),
        in(11, "Dear Grandma,\nI miss you.\nLove always,\nEmma"),
        in(12, "We read a book called Friends to\nCount On."),
        in(12, "A poem called \"Rain on the Roof\" is\nfun."),
        in(13, "\"Come,\" said Mom, \"and see the pond.\""),
        in(13, "\"Come,\" said Mom, \"I can see it.\""),
        in(13, "\"Come,\" said Mom. \"We can go.\""),
        in(13, "\"Stop!\" said Dad."),
        in(3, "She named her dog Max."),
        in(3, "They called out to Ben."),
        in(3, "We called Ben on the phone."),
        in(1, "We went to school. It was fun."),
        in(2, "Then I'm going home, and I can play."),
        in(14, "The sun comes up,\nThe birds all sing."),
        in(15, "I told my mom that Mom is kind."),
        in(15, "The mayor met Mayor Ortiz."),
        in(15, "Dad and Grandpa read about President\nLincoln."),
        in(16, "The Red Cross helps, and our club is\nsmall."),
        in(17, "We swam in the lake by Lake Tahoe."),
        in(19, "The god Zeus is in a myth."),
        in(20, "We speak French at home."),
        // Words of kind after a name that are plain nouns, and names the rules cannot tell.
        in(16, "The Hilltop Hawks team won, and the\nRed Cross came."),
        in(10, "We saw Ben's school and the Oak\nStreet school by Carver Library."),
        in(7, "A Chicago street is long, but Main\nStreet is longer."),
        in(17, "We fished in the Ohio River."),
        // Names after "named" and "called" that are not there, and greetings to no one.
        in(3, "She was named best player, and Max\nnamed three dogs."),
        in(12, "The book is called the best, and we\nread Max Has an Idea."),
        in(11, "Dear friend,\nI miss you.\nLove,\nMom and me"),
        // A capital after the words between two quotations that are not a split one.
        in(13, "\"Hi,\" said Dad, and Mom said, \"We\ncan go.\""),
        // Directions that are parts of the country, and words for people before a name.
        in(8, "They live out West, near the South\nand West Virginia."),
        in(15, "My Aunt Jen met the Queen, and Mom\nmet the principal, Mrs. Lee."),
        // Small words together that are no name, and a place's word with its name.
        in(8, "We drove a new road in a quiet part\nof Ohio, and it was a new year."),
        in(10, "We went to the zoo and to the Carver\nLibrary, and we saw the White House."),
        in(17, "The lake by Lake Tahoe is the Lake\nTahoe beach."),
        in(16, "The Red Cross met the Scouts."),
    };
    // The articles are added apart, because the lambda makes lessons only. Their titles begin with
    // two blanks, unlike the titles among the slips, so an indented title must give no finding
    // either.
    r.push_back({article("  My Pet Fish\n\nI have a fish named Bubbles.\n"), "APPLY.1"});
    r.push_back({article("  Our Trip to the Zoo\n\nWe saw lions at the zoo.\n"), "APPLY.1"});
    return r;
}

} // namespace

// Every slip of the table is caught with a message that says what to change; the share is
// printed, with the share found at its line at all.
TEST(CheckCatch, TheSlipsATeacherMakesAreCaughtWithWhatToChange) {
    const std::vector<Slip> table = slips();
    // `found` counts slips with some finding at their line, `caught` those whose finding also has
    // the expected words. The words are searched for only in the findings at that line, so
    // `caught` can't pass `found`, and the right advice given at another line counts for neither.
    int found = 0, caught = 0;
    for (const Slip& s : table) {
        SCOPED_TRACE(s.label);
        std::string report = report_on(s.files);
        std::string at = findings_at(report, s.file, s.line);
        found += !at.empty();
        bool says = at.find(s.says) != std::string::npos;
        caught += says;
        // EXPECT lets the loop go on after a failure, so the shares printed below cover the whole
        // table. The full report goes with the message, since the finding may be there at another
        // line or in other words.
        EXPECT_TRUE(says) << "expected at " << s.file << ":" << s.line << ": " << s.says << "\n"
                          << report;
    }
    std::printf("checker: %d of %zu slips found at their line, %d (%.1f%%) caught with what to "
                "change\n",
                found, table.size(), caught, 100.0 * caught / double(table.size()));
    // Guards against a table that has lost its slips: a short one could still show 100%, and an
    // empty one would run no check at all.
    EXPECT_GE(table.size(), 45u);
}

// Right text gives no finding: no false alarm.
TEST(CheckCatch, RightTextGivesNoFinding) {
    const std::vector<Right> table = right_texts();
    int alarms = 0;
    for (const Right& r : table) {
        // For a lesson this is its one file; for an article it is APPLY.1, not the model lesson
        // beside it.
        std::string text = r.files.back().second;
        SCOPED_TRACE(text);
        std::string found = findings_about(report_on(r.files), r.file);
        // Counts texts, not findings: a text with three findings adds one.
        alarms += !found.empty();
        // Comparing with the empty string, rather than asking whether it is empty, puts the
        // unwanted findings themselves in the failure message.
        EXPECT_EQ(found, "");
    }
    // Printed even when a check above has failed, since EXPECT doesn't leave the test.
    std::printf("checker: %d false alarms on %zu right texts\n", alarms, table.size());
}
