#include "tools/check_internal.h"

#include "base/excerpt.h"

#include <algorithm>

namespace {

// Names that carry a capital inside: McDonald, MacArthur, LeBron, DeShawn, VanDyke.
constexpr std::string_view name_prefixes[] = {"Mc", "Mac", "De",  "Di", "Du",
                                              "La", "Le",  "Van", "Von"};

// Articles, joining words, pronouns and the common nouns of the lessons' "stays small" rules.
// In a name or a title the word after them has a capital too (The White House, Elm Street),
// so the checker looks at them only before a small word.
constexpr std::string_view small_words[] = {
    "The",    "An",       "And",       "But",  "Or",       "Of",     "To",     "In",     "On",
    "At",     "For",      "With",      "From", "By",       "Into",   "Is",     "Are",    "Was",
    "Were",   "It",       "He",        "She",  "We",       "They",   "You",    "My",     "Our",
    "Your",   "His",      "Her",       "Its",  "Their",    "This",   "That",   "These",  "Those",
    "Today",  "Tomorrow", "Yesterday", "Week", "Weekend",  "Spring", "Summer", "Winter", "Street",
    "Road",   "Avenue",   "River",     "Lake", "Mountain", "Ocean",  "City",   "State",  "Country",
    "School", "Library",  "Club",      "Team", "Church",   "Temple"};

// Words that begin a sentence of their own: after a noun they start a new one (we live on
// Elm St. it is quiet), where "and", "is" or "near" go on with the same (Elm St. and Oak Ave.).
constexpr std::string_view clause_words[] = {"it",    "we",   "he", "she", "they",  "you",
                                             "there", "this", "my", "our", "their", "his"};

template <typename List> bool listed(const List& list, std::string_view word) {
    // std::find, not std::ranges::find: the browser build's library has no ranges algorithms.
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// Whether a word of letters only has a capital where none belongs: inside it, when it is not
// all capitals (TV), nor capitals with a plural s (TVs), nor a name of the kind above.
bool misplaced_capital(std::string_view w) {
    auto inside = std::find_if(w.begin() + 1, w.end(), ascii_is_upper<char>);
    if (inside == w.end()) return false;
    if (std::all_of(w.begin(), w.end(), ascii_is_upper<char>)) return false;
    if (w.size() >= 3 && w.back() == 's' &&
        std::all_of(w.begin(), w.end() - 1, ascii_is_upper<char>))
        return false;
    for (std::string_view prefix : name_prefixes) {
        std::string_view rest = w.substr(std::min(prefix.size(), w.size()));
        if (w.substr(0, prefix.size()) == prefix && rest.size() > 1 && ascii_is_upper(rest[0]) &&
            std::none_of(rest.begin() + 1, rest.end(), ascii_is_upper<char>))
            return false;
    }
    return true;
}

} // namespace

std::vector<std::pair<size_t, size_t>> check_word_capitals(const std::string& text, int line,
                                                           Report& report) {
    std::vector<std::pair<size_t, size_t>> found;
    for (size_t i = 0; i < text.size();) {
        if (!ascii_is_letter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && ascii_is_letter(text[end])) ++end;
        std::string_view word(text.data() + i, end - i);
        if (misplaced_capital(word)) {
            std::string meant(word);
            for (size_t c = 1; c < meant.size(); ++c) meant[c] = ascii_to_lower(meant[c]);
            report.warning(line, excerpt(word) +
                                     " has a capital inside the word: is it a slip "
                                     "for " +
                                     excerpt(meant) + "?");
            found.emplace_back(i, end);
        }
        i = end;
    }
    return found;
}

bool check_stays_small(std::string_view word) {
    return listed(small_words, word);
}

bool check_starts_clause(std::string_view word) {
    return listed(clause_words, word);
}
