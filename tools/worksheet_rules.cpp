/*
 * Turns the capitals that capitals_with_rules finds in each part into wrapped lines of text under
 * a heading.
 */
#include "tools/worksheet_rules.h"

#include "tools/check_capitals.h"

std::vector<std::string> rules_key(const std::vector<std::vector<std::string>>& parts,
                                   int lesson_number, TextKind kind, RulesKeyForm form) {
    std::vector<std::string> out = {"Capitals by rule", ""};
    for (size_t b = 0; b < parts.size(); ++b) {
        // " 1. " and "10. " both take four columns, as wide as the indent of a wrapped line.
        std::string line = parts.size() > 1 ? (b + 1 < 10 ? " " : "") + std::to_string(b + 1) + ". "
                                            : std::string("    ");
        bool first = true;
        for (const NamedCapital& c : capitals_with_rules(parts[b], lesson_number, kind)) {
            if (form.without_title && c.line == 0) continue;
            std::string item = c.word + ": " + capital_rule_words(c.rule);
            // Without the test of `first`, an item wider than the page would push out a line with
            // nothing on it.
            if (form.width && !first && line.size() + 2 + item.size() > form.width) {
                out.push_back(line + ";");
                line = "    ";
                first = true;
            }
            line += (first ? "" : "; ") + item;
            first = false;
        }
        // Pushed even when no capital was listed, so the part still shows its number.
        out.push_back(line);
    }
    return out;
}
