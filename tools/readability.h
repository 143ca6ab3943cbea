// How hard a text is to read, by the Flesch-Kincaid grade: the school grade whose pupils read
// it, from the length of its sentences and of its words. A lesson's rule is read by a child.
//
// Written in this header alone: the checker that uses it is built for the browser too, from
// its own list of sources.
#pragma once

#include "base/ascii.h"

#include <algorithm>
#include <string_view>

struct ReadingLevel {
    int sentences = 0;
    int words = 0;
    int syllables = 0;
    int longest = 0; // words in the longest sentence; a list after a colon counted on its own
    int longest_sentence = 0; // the same with its list: what a child reads in one go
    double grade = 0;         // 0.39 x words per sentence + 11.8 x syllables per word - 15.59
};

namespace readability_detail {

// A "y" is a vowel except at the start of a word (yes, you).
inline bool is_vowel(std::string_view word, size_t i) {
    char c = ascii_to_lower(word[i]);
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || (c == 'y' && i > 0);
}

// Titles whose period goes on with a name: Mr. Park, Dr. Shah.
inline bool is_title_form(std::string_view word) {
    return word == "Mr" || word == "Mrs" || word == "Ms" || word == "Dr";
}

} // namespace readability_detail

// The syllables of one word, counted as its groups of vowels less a silent final e (make,
// state; but not the e of little or free), and at least one.
inline int readability_syllables(std::string_view word) {
    using namespace readability_detail;
    int groups = 0;
    for (size_t i = 0; i < word.size(); ++i)
        if (is_vowel(word, i) && (i == 0 || !is_vowel(word, i - 1))) ++groups;
    size_t n = word.size();
    bool final_e = n >= 2 && ascii_to_lower(word[n - 1]) == 'e' && !is_vowel(word, n - 2);
    bool consonant_le = n >= 3 && ascii_to_lower(word[n - 2]) == 'l' && !is_vowel(word, n - 3);
    if (final_e && !consonant_le && groups > 1) --groups;
    return std::max(groups, 1);
}

// Measures a text of words and sentences: a word is a run of letters (I'm and don't are one
// word), a sentence ends at . ! or ? before a blank or the end, closing quotes between; the
// period of an initial (T. J. Ruiz) or a title (Mrs. Lee) ends none.
inline ReadingLevel readability_measure(std::string_view text) {
    using namespace readability_detail;
    ReadingLevel level;
    int in_sentence = 0, in_part = 0; // words so far
    std::string_view last_word;
    size_t last_word_end = std::string_view::npos;
    auto end_part = [&] {
        level.longest = std::max(level.longest, in_part);
        in_part = 0;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (ascii_is_letter(c)) {
            size_t start = i;
            while (i + 1 < text.size() &&
                   (ascii_is_letter(text[i + 1]) ||
                    (text[i + 1] == '\'' && i + 2 < text.size() && ascii_is_letter(text[i + 2]))))
                ++i;
            last_word = text.substr(start, i + 1 - start);
            last_word_end = i + 1;
            ++level.words;
            level.syllables += readability_syllables(last_word);
            ++in_sentence;
            ++in_part;
        } else if (c == ':') {
            end_part();
        } else if (c == '.' || c == '!' || c == '?') {
            size_t j = i + 1;
            while (j < text.size() && (text[j] == '"' || text[j] == '\'' || text[j] == ')')) ++j;
            if (j < text.size() && text[j] != ' ' && text[j] != '\n') continue;
            bool after_word = last_word_end == i;
            bool initial =
                last_word.size() == 1 && ascii_is_upper(last_word[0]) && last_word[0] != 'I';
            if (c == '.' && after_word && (initial || is_title_form(last_word))) continue;
            if (in_sentence > 0) ++level.sentences;
            level.longest_sentence = std::max(level.longest_sentence, in_sentence);
            in_sentence = 0;
            end_part();
        }
    }
    if (in_sentence > 0) ++level.sentences;
    level.longest_sentence = std::max(level.longest_sentence, in_sentence);
    end_part();
    if (level.words > 0)
        level.grade =
            0.39 * level.words / level.sentences + 11.8 * level.syllables / level.words - 15.59;
    return level;
}
