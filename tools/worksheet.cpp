#include "tools/worksheet.h"

#include "tools/worksheet_rules.h"

#include "base/ascii.h"
#include "base/excerpt.h"
#include "base/number.h"
#include "base/output_file.h"
#include "base/shown_text.h"
#include "lessons/lesson_file.h"
#include "lessons/picker.h"
#include "lessons/store.h"
#include "platform/pc.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// What a worksheet holds, whether it is printed or made a web page.
struct Sheet {
    std::string heading;           // "Lesson 4: The days of the week", "Article 2"
    std::string title;             // the web page's: a lesson's heading, an article's title
    std::vector<std::string> rule; // a lesson's rule as written
    bool numbered = false;         // a lesson's paragraphs are numbered; an article is one text
    std::vector<std::vector<std::string>> parts;
    int lesson = 0; // a lesson's number, whose own rule the key's rules prefer
};

std::vector<std::string> sheet_rules(const Sheet& sheet) {
    return rules_key(sheet.parts, sheet.lesson,
                     sheet.numbered ? TextKind::paragraph : TextKind::article);
}

const char instructions[] = "Put in the capital letters. Write each line again on the line "
                            "under it.";
// A writing line as wide as a line of text on the screen.
const std::string writing_line(40, '_');

// Why a file that is there cannot be read, or null when it can.
const char* unreadable(const std::string& path) {
    const char* why = nullptr;
    FileText text;
    if (!lesson_file_read(path, text, &why)) return why ? why : std::strerror(EIO);
    // A file that opens but fails part way (a kernel file, a failing disk) is said as the
    // checker says it, not as a lesson with nothing in it.
    return text.read_error ? "read error" : nullptr;
}

std::string lowered(std::string s) {
    for (char& c : s) c = ascii_to_lower(c);
    return s;
}

// A lesson's bytes that are not printable ASCII (an escape sequence that would retitle or
// clear the terminal, say) are printed as the checker names them, \x1B.
std::string shown(const std::string& s) {
    std::string out;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        char piece[5] = {c, '\0'};
        if (u < 0x20 || u > 0x7E) std::snprintf(piece, sizeof piece, "\\x%02X", u);
        out += piece;
    }
    return out;
}

// A stored line without the blanks the loader may have filled it with.
std::vector<std::string> lines_of(const TextBlock& block) {
    std::vector<std::string> lines;
    for (int i = 0; i < block.line_count; ++i) {
        std::string s = block.lines[i];
        s.erase(s.find_last_not_of(' ') + 1);
        lines.push_back(s);
    }
    return lines;
}

Sheet lesson_sheet(int n) {
    lesson_captions_load();
    Sheet sheet;
    sheet.heading = "Lesson " + std::to_string(n) + ": " + lesson_caption_trimmed(int16_t(n - 1));
    sheet.title = sheet.heading;
    sheet.rule = lines_of(lesson.rule);
    sheet.numbered = true;
    sheet.lesson = n;
    for (int p = 0; p < lesson.practice_count; ++p)
        sheet.parts.push_back(lines_of(lesson.practice[p]));
    return sheet;
}

Sheet article_sheet(int n) {
    Sheet sheet;
    sheet.heading = "Article " + std::to_string(n);
    sheet.parts.push_back(lines_of(article_text));
    const std::string& first = sheet.parts.front().front();
    size_t start = first.find_first_not_of(' ');
    sheet.title = start == std::string::npos ? sheet.heading : first.substr(start);
    return sheet;
}

// ---- as text

void print_parts(const Sheet& sheet, bool pupil, std::FILE* out) {
    for (size_t p = 0; p < sheet.parts.size(); ++p) {
        const std::vector<std::string>& lines = sheet.parts[p];
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].empty()) {
                std::fputs("\n", out);
                continue;
            }
            if (sheet.numbered && i == 0)
                std::fprintf(out, "%2d. ", int(p + 1));
            else
                std::fputs("    ", out);
            std::fprintf(out, "%s\n", shown(pupil ? lowered(lines[i]) : lines[i]).c_str());
            if (pupil) std::fprintf(out, "    %s\n", writing_line.c_str());
        }
        std::fputs("\n", out);
    }
}

void print_text(const Sheet& sheet, std::FILE* out) {
    std::fprintf(out, "%s\n\nName: ______________________________   Date: ______________\n\n",
                 shown(sheet.heading).c_str());
    for (const std::string& line : sheet.rule) std::fprintf(out, "%s\n", shown(line).c_str());
    if (!sheet.rule.empty()) std::fputs("\n", out);
    std::fprintf(out, "%s\n\n", instructions);
    print_parts(sheet, true, out);
    // The key on a page of its own, so the pupil's page can be handed out without it.
    std::fprintf(out, "\fAnswer key: %s\n\n", shown(sheet.heading).c_str());
    print_parts(sheet, false, out);
    for (const std::string& line : sheet_rules(sheet)) std::fprintf(out, "%s\n", line.c_str());
}

// ---- as a web page

// Markup escaped; a byte that is not printable ASCII shown as the printed sheet shows it, so
// that no control character or turn of direction reaches the page.
std::string escaped(std::string_view text) {
    return html_escaped(shown(std::string(text)));
}

// The page is made to print on A4 and US Letter alike: the pupil's text begins on the first
// sheet, below the heading, the name and the rule, and fills each sheet. A line of text is
// never parted from its writing line by a page break, nor a paragraph's first two lines or its
// last two, nor a poem at all. The key begins a sheet of its own, in two columns.
//
// The writing lines are ruled for the hand of the pupils a lesson is for. Lessons 1 to 11 are
// read by children of 6 to 8, who write in the primary ruling of their school books: a top
// line, a dashed midline that the small letters reach, and a baseline 11.5 mm below the top;
// the later lessons and the articles get one line 11 mm below the text. (The lines of 8 mm
// that a page of 13 points gave were too small for a child's hand.)
const char page_style[] = R"(<style>
@page { margin: 9mm 14mm; }
body { font-family: sans-serif; font-size: 12pt; margin: 0; }
h1 { font-size: 17pt; margin: 0 0 3mm; }
.who { margin: 0 0 4mm; }
.who span { display: inline-block; width: 62mm; border-bottom: 1px solid #000; margin-right: 6mm; }
.rule { margin: 0 0 3mm; padding: 2mm 3mm; border: 1px solid #888; }
.rule p { margin: 0; }
.do { margin: 0 0 4mm; font-weight: bold; }
.text { font-family: monospace; font-size: 13pt; line-height: 1.1; white-space: pre; margin: 0; }
.line { break-inside: avoid; page-break-inside: avoid; margin: 0 0 1.2mm; }
.write { position: relative; height: 11mm; margin-top: 1mm; border-bottom: 1.2pt solid #000; }
.primary .write { height: 11.5mm; border-top: 0.6pt solid #888; }
.primary .write::after { content: ""; position: absolute; left: 0; right: 0; top: 50%;
  border-top: 0.8pt dashed #888; }
.gap { height: 5mm; }
ol { margin: 0; padding-left: 7mm; }
li { margin: 0 0 2.5mm; }
li > .line:first-child, .part > .line:first-child { break-after: avoid; page-break-after: avoid; }
li > .line:last-child, .part > .line:last-child { break-before: avoid; page-break-before: avoid; }
.poems li { break-inside: avoid; page-break-inside: avoid; }
.key { break-before: page; page-break-before: always; }
.key h2 { font-size: 14pt; margin: 0 0 3mm; }
.answers { column-count: 2; column-gap: 8mm; margin: 0 0 4mm; }
.answers .text { font-size: 10pt; }
.answers li { margin: 0 0 2mm; }
.key h3 { font-size: 11pt; margin: 0 0 2mm; }
.rules { column-count: 2; column-gap: 8mm; font-size: 8.5pt; }
.rules p { margin: 0 0 1.5mm; }
@media screen { body { margin: 2em; } .key { border-top: 2px dashed #888; margin-top: 3em; } }
</style>
)";

// The lessons whose pupils write in the primary ruling.
constexpr int last_primary_lesson = 11;
// The lesson whose paragraphs are poems.
constexpr int poem_lesson = 14;

// A line of text; for the pupil, lowered, with the line to write it again under it.
std::string html_line(const std::string& line, bool pupil) {
    std::string text = "<p class=\"text\">" + escaped(pupil ? lowered(line) : line) + "</p>";
    return pupil ? "<div class=\"line\">" + text + "<div class=\"write\"></div></div>" : text;
}

// The lines of a part; an empty line keeps a gap on the page.
std::string html_lines(const std::vector<std::string>& lines, size_t first, bool pupil) {
    std::string page;
    for (size_t i = first; i < lines.size(); ++i)
        page += lines[i].empty() ? "<div class=\"gap\"></div>" : html_line(lines[i], pupil);
    return page;
}

// A lesson's paragraphs, numbered; an article's text below its title, which heads the page.
std::string html_parts(const Sheet& sheet, bool pupil) {
    if (!sheet.numbered) {
        const std::vector<std::string>& lines = sheet.parts.front();
        size_t first = 1;
        while (first < lines.size() && lines[first].empty()) ++first;
        return "<div class=\"part\">" + html_lines(lines, first, pupil) + "</div>\n";
    }
    std::string page = sheet.lesson == poem_lesson ? "<ol class=\"poems\">\n" : "<ol>\n";
    for (const std::vector<std::string>& lines : sheet.parts)
        page += "<li>" + html_lines(lines, 0, pupil) + "</li>\n";
    return page + "</ol>\n";
}

std::string html_page(const Sheet& sheet) {
    std::string heading = escaped(sheet.title);
    bool primary = sheet.lesson >= 1 && sheet.lesson <= last_primary_lesson;
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>" +
                       heading + "</title>\n" + page_style + "</head>\n<body class=\"" +
                       (primary ? "primary" : "ruled") + "\">\n";
    page += "<section>\n<h1>" + heading + "</h1>\n";
    page += "<p class=\"who\">Name: <span></span> Date: <span></span></p>\n";
    if (!sheet.rule.empty()) {
        std::string rule;
        for (const std::string& line : sheet.rule) rule += (rule.empty() ? "" : " ") + line;
        page += "<div class=\"rule\"><p>" + escaped(rule) + "</p></div>\n";
    }
    page += "<p class=\"do\">" + std::string(instructions) + "</p>\n" + html_parts(sheet, true) +
            "</section>\n";
    page += "<section class=\"key\">\n<h2>Answer key: " + heading + "</h2>\n" +
            "<div class=\"answers\">" + html_parts(sheet, false) + "</div>\n";
    std::vector<std::string> rules =
        rules_key(sheet.parts, sheet.lesson,
                  sheet.numbered ? TextKind::paragraph : TextKind::article, {0, !sheet.numbered});
    page += "<h3>" + escaped(rules.front()) + "</h3>\n<div class=\"rules\">";
    for (size_t i = 2; i < rules.size(); ++i) page += "<p>" + escaped(rules[i]) + "</p>";
    page += "</div>\n</section>\n</body>\n</html>\n";
    return page;
}

} // namespace

int print_worksheet(const std::string& dir, const std::string& kind, const std::string& number,
                    const std::optional<std::string>& html_path, std::FILE* out, std::FILE* err) {
    bool is_lesson = kind == "lesson";
    if (!is_lesson && kind != "article") {
        std::fprintf(err, "quillby: --worksheet takes \"lesson N\" or \"article N\", not %s\n",
                     excerpt(kind).c_str());
        return 2;
    }
    int n = 0;
    std::string path = dir + (is_lesson ? "/LEARN." : "/APPLY.") + number;
    if (!parse_bounded(number, 1, is_lesson ? lesson_count : article_count, n) ||
        dos_file_missing(path.c_str())) {
        std::fprintf(err,
                     "quillby: there is no %s %s in %s (lessons are 1 to 20, articles 1 to 10)\n",
                     kind.c_str(), excerpt(number).c_str(), dir.c_str());
        return 2;
    }
    if (const char* why = unreadable(path)) {
        std::fprintf(err, "quillby: cannot read %s: %s\n", path.c_str(), why);
        return 2;
    }
    lessons_set_dir(dir);
    bool loaded = is_lesson ? lesson_read(int16_t(n)) != 0 : article_load(int16_t(n)) != 0;
    if (!loaded) {
        std::fprintf(err, "quillby: cannot read %s\n", path.c_str());
        return 2;
    }
    if (is_lesson ? lesson.practice_count == 0 : article_text.line_count == 0) {
        std::fprintf(err, "quillby: %s has %s to print; see quillby --check\n", path.c_str(),
                     is_lesson ? "no practice paragraph" : "no lines");
        return 2;
    }
    Sheet sheet = is_lesson ? lesson_sheet(n) : article_sheet(n);
    if (!html_path) {
        print_text(sheet, out);
        return 0;
    }
    std::string error;
    if (!write_output_file(*html_path, html_page(sheet), error)) {
        std::fprintf(err, "quillby: cannot write %s: %s\n", html_path->c_str(), error.c_str());
        return 1;
    }
    return 0;
}
