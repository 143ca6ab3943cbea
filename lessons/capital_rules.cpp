#include "lessons/capital_rules.h"

#include "base/ascii.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <string_view>
#include <vector>

namespace {

// A table of words (small letters, no blanks) kept as one text, each word followed by a blank,
// rather than as a table of pointers to the words, which compresses poorly.
template <std::size_t Size> struct WordList { char text[Size]; };

// Each Size counts the literal's closing NUL, and the blank takes that place, so the sum is the
// exact length: "mr" and "mrs" give 3 + 4 = 7 characters, "mr mrs ". The blank after the last word
// matters, because in_text relies on it to stop.
template <std::size_t... Sizes> consteval auto word_list(const char (&... words)[Sizes]) {
    WordList<(Sizes + ... + 0)> list{};
    std::size_t at = 0;
    auto add = [&](const char* word, std::size_t size) {
        for (std::size_t k = 0; k + 1 < size; ++k) list.text[at++] = word[k];
        list.text[at++] = ' ';
    };
    (add(words, Sizes), ...);
    return list;
}

template <std::size_t Size> constexpr std::string_view view(const WordList<Size>& list) {
    return std::string_view(list.text, Size);
}

// Compares whole words, so "mar" is not found inside "march". A text that is not empty must end
// with a blank: without one, find gives npos, end + 1 wraps round to 0, and the search for an
// absent word would start again from the front without end.
bool in_text(std::string_view text, std::string_view w) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (text.substr(at, end - at) == w) return true;
        at = end + 1;
    }
    return false;
}

template <std::size_t Size> bool in(const WordList<Size>& list, std::string_view w) {
    return in_text(view(list), w);
}

// ---- the tables

constexpr auto days =
    word_list("sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday");
constexpr auto months = word_list("january", "february", "march", "april", "june", "july", "august",
                                  "october", "september", "november", "december");
constexpr auto month_short =
    word_list("jan", "feb", "mar", "apr", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec");
// Words that put "May" beside a date.
constexpr auto date_words = word_list("in", "on", "of", "by", "until", "since", "early", "late",
                                      "last", "next", "this", "from", "till");
constexpr auto holidays =
    word_list("halloween", "thanksgiving", "hanukkah", "chanukah", "diwali", "christmas", "easter",
              "ramadan", "kwanzaa", "passover", "eid", "juneteenth", "vaisakhi", "holi");
// Titles before a name; the family words among them are names of their own when no name
// follows (Aunt said), as the other family words are (Mom, Gran).
constexpr auto person_titles = word_list(
    "mr", "mrs", "ms", "dr", "miss", "aunt", "uncle", "auntie", "aunty", "captain", "judge",
    "mayor", "governor", "president", "senator", "principal", "coach", "officer", "doctor", "queen",
    "king", "prince", "princess", "professor", "nurse", "sir", "lady", "lord", "dame", "chief",
    "sheriff", "general", "sergeant", "rabbi", "imam", "pastor", "reverend");
constexpr auto family_words = word_list(
    "mom", "dad", "grandma", "grandpa", "mother", "father", "grandmother", "grandfather", "granny",
    "nana", "papa", "mama", "mommy", "daddy", "grandad", "granddad", "mum", "mummy", "nan", "nanna",
    "gran", "grandpop", "gramps", "grampa", "grammy", "aunt", "uncle", "auntie", "aunty");
constexpr auto sacred = word_list(
    "god", "allah", "bible", "quran", "koran", "torah", "jesus", "buddha", "islam", "judaism",
    "buddhism", "hinduism", "christianity", "sikhism", "christian", "christians", "muslim",
    "muslims", "jew", "jews", "jewish", "hindu", "hindus", "sikh", "sikhs", "ganesha", "zeus",
    "guru", "granth", "sahib", "vishnu", "shiva", "krishna", "buddhist", "buddhists", "vedas");
// Languages; the ones that are also what a people or a thing from a place is called (French
// bread, she is French) are told apart by the words around them.
constexpr auto languages = word_list(
    "english", "spanish", "french", "chinese", "japanese", "italian", "german", "swedish", "irish",
    "korean", "portuguese", "vietnamese", "russian", "greek", "dutch", "polish", "thai", "turkish",
    "norwegian", "danish", "finnish", "welsh", "somali", "filipino", "ukrainian", "hungarian",
    "czech", "romanian", "indonesian", "nepali", "icelandic", "arabic", "hindi", "swahili", "latin",
    "yoruba", "tagalog", "urdu", "bengali", "hebrew", "punjabi", "tamil", "mandarin", "cantonese",
    "farsi", "zulu", "igbo", "hausa", "amharic", "gaelic", "cherokee", "navajo", "creole");
constexpr auto only_languages =
    word_list("arabic", "hindi", "swahili", "latin", "yoruba", "tagalog", "urdu", "bengali",
              "hebrew", "punjabi", "tamil", "mandarin", "cantonese", "farsi", "igbo", "hausa",
              "amharic", "gaelic", "creole");
// Words made from a place's name that name no language.
constexpr auto nationals =
    word_list("mexican", "canadian", "kenyan", "american", "egyptian", "brazilian", "australian",
              "nigerian", "indian", "african", "european", "asian", "peruvian", "cuban", "haitian",
              "jamaican", "ghanaian", "ethiopian", "argentine", "argentinian", "colombian",
              "chilean", "pakistani", "israeli", "iranian", "iraqi", "moroccan", "tanzanian",
              "ugandan", "british", "scottish", "texan", "belgian", "austrian", "swiss", "english",
              "caribbean", "arctic", "hawaiian", "alaskan");
// The words around a language or a people's word: "speaks Greek", "she is Greek", "her first
// language is Greek", "she is Greek and", "Greek salad".
constexpr auto language_verbs =
    word_list("speak", "speaks", "spoke", "speaking", "learn", "learns", "learning", "study",
              "studies", "know", "knows", "teach", "teaches", "say", "in");
constexpr auto copulas = word_list("is", "are", "was", "were", "am");
constexpr auto language_nouns = word_list("language", "subject", "class", "lesson");
constexpr auto clause_goes_on = word_list("and", "too", "now");
// Words after a language that still mean the language: Spanish class, French words.
constexpr auto language_things =
    word_list("class", "classes", "lesson", "lessons", "word", "words", "letters", "homework",
              "test", "alphabet", "dictionary", "speaker", "speakers", "teacher");
constexpr auto countries = word_list(
    "australia", "china", "mexico", "usa", "italy", "spain", "brazil", "egypt", "kenya", "peru",
    "japan", "france", "canada", "india", "nigeria", "germany", "england", "ireland", "korea",
    "russia", "greece", "sweden", "america", "uk", "britain", "scotland", "wales", "vietnam",
    "thailand", "chile", "cuba", "haiti", "jamaica", "norway", "poland", "portugal", "ghana",
    "ethiopia", "argentina", "colombia", "pakistan", "israel", "philippines", "indonesia",
    "somalia", "iceland", "denmark", "finland", "switzerland", "austria", "turkey", "iran", "iraq",
    "morocco", "tanzania", "uganda", "nepal", "bangladesh", "ukraine", "netherlands", "belgium",
    "lebanon", "syria", "jordan", "senegal");
constexpr auto continents =
    word_list("asia", "africa", "europe", "antarctica", "oceania", "australasia");
constexpr auto states = word_list(
    "alabama", "alaska", "arizona", "arkansas", "california", "colorado", "connecticut", "delaware",
    "florida", "georgia", "hawaii", "idaho", "illinois", "indiana", "iowa", "kansas", "kentucky",
    "louisiana", "maine", "maryland", "massachusetts", "michigan", "minnesota", "mississippi",
    "missouri", "montana", "nebraska", "nevada", "ohio", "oklahoma", "oregon", "pennsylvania",
    "tennessee", "texas", "utah", "vermont", "virginia", "washington", "wisconsin", "wyoming");
constexpr auto regions = word_list("midwest", "southwest", "northwest", "southeast", "northeast",
                                   "west", "east", "north", "south", "midlands");
constexpr auto directions =
    word_list("north", "south", "east", "west", "northern", "southern", "eastern", "western",
              "northeast", "northwest", "southeast", "southwest");
constexpr auto seasons = word_list("spring", "summer", "fall", "autumn", "winter");
constexpr auto day_words =
    word_list("today", "tomorrow", "yesterday", "week", "weekend", "weekday", "tonight");
constexpr auto title_small = word_list("a", "an", "the", "and", "at", "for", "in", "of", "on", "to",
                                       "but", "or", "nor", "by", "up", "as", "with", "from");
// Words that start a sentence more often than a name does.
constexpr auto function_words = word_list(
    "the", "a", "an", "in", "on", "at", "for", "of", "to", "and", "but", "or", "so", "by", "with",
    "from", "when", "then", "if", "as", "my", "our", "your", "his", "her", "their", "its", "this",
    "that", "these", "those", "we", "you", "he", "she", "they", "it", "there", "here", "what",
    "which", "who", "many", "some", "every", "each", "all", "no", "one", "two", "visit", "see",
    "look", "last", "next", "after", "before", "near", "past", "today");
// Small words that follow a name without being a thing it names: "Ben is", "Zingo at".
constexpr auto not_things = word_list(
    "is", "are", "was", "were", "am", "be", "has", "have", "had", "do", "does", "did", "can",
    "will", "would", "could", "should", "may", "must", "and", "or", "but", "so", "too", "very",
    "well", "now", "then", "also", "every", "each", "all", "after", "before", "at", "in", "on",
    "to", "for", "with", "from", "of", "by", "as", "that", "the", "a", "an", "my", "our", "his",
    "her", "their", "together", "again", "here", "there", "not", "fluently", "really", "best",
    "near", "who", "which", "where", "when", "that", "like", "about", "into", "over");
constexpr auto determiners = word_list("a", "an", "the", "my", "our", "your", "his", "her", "their",
                                       "its", "this", "that", "one", "some");

// The words that end a name and say its kind (Main Street, Garden Club), and the words that
// say what a name names beside it (Rex, my dog; a team called the Owls), by kind.
constexpr auto street_words = word_list("street", "st", "avenue", "ave", "road", "rd", "drive",
                                        "lane", "ln", "boulevard", "blvd", "court", "way", "place",
                                        "parkway", "highway", "close", "crescent", "terrace");
constexpr auto street_nouns =
    word_list("street", "road", "avenue", "lane", "drive", "boulevard", "highway");
constexpr auto city_words = word_list("city", "town", "village", "state", "county");
constexpr auto country_words = word_list("country", "nation", "kingdom", "republic");
constexpr auto ocean_words = word_list("ocean", "sea");
constexpr auto building_words =
    word_list("library", "hospital", "museum", "school", "elementary", "building", "mall", "hotel",
              "house", "center", "centre", "tower", "stadium", "church", "temple", "mosque",
              "synagogue", "station", "airport", "zoo", "theater", "theatre", "hall", "palace",
              "castle", "bridge", "academy", "cinema", "gym", "aquarium", "arena");
constexpr auto group_words =
    word_list("club", "team", "scouts", "cross", "nations", "society", "league", "association",
              "shelter", "council", "choir", "orchestra", "foundation", "group", "band", "charity",
              "bank", "troop", "guides", "brownies", "cubs");
constexpr auto mountain_words =
    word_list("mountain", "mountains", "mount", "mt", "peak", "volcano", "alps");
constexpr auto river_words = word_list("river", "stream");
constexpr auto lake_words = word_list("lake", "pond", "loch");
constexpr auto island_words = word_list("island", "islands", "isle");
constexpr auto landform_words =
    word_list("hill", "hills", "canyon", "falls", "valley", "forest", "bay", "creek", "cave",
              "caves", "glacier", "reef", "park", "woods", "beach", "coast");
constexpr auto holiday_words = word_list("day", "eve", "night", "holiday", "festival");
constexpr auto pet_words = word_list(
    "pet", "dog", "cat", "puppy", "kitten", "fish", "goldfish", "hamster", "pony", "horse", "bird",
    "parrot", "bunny", "rabbit", "turtle", "tortoise", "lizard", "snake", "frog", "mouse", "gerbil",
    "budgie", "canary", "duck", "hen", "goat", "lamb", "pig", "dogs", "cats", "puppies", "kittens");
constexpr auto person_words =
    word_list("friend", "sister", "brother", "cousin", "pal", "son", "daughter", "baby", "neighbor",
              "neighbour", "classmate", "buddy", "girl", "boy", "teacher", "counselor", "helper",
              "twin", "niece", "nephew", "man", "woman", "kid", "child");
constexpr auto pronoun_i_forms = word_list("i", "i'm", "i'll", "i've", "i'd");
// "joined the Owls", "plays for the Owls", "a member of the Owls"
constexpr auto join_verbs = word_list("joined", "join", "joins");
constexpr auto play_verbs = word_list("play", "plays", "played", "playing", "member", "members");
// "the book Socks", "my favourite book Socks"
constexpr auto before_a_work =
    word_list("a", "an", "the", "my", "our", "your", "his", "her", "their", "favorite", "favourite",
              "new", "this", "that", "old");
constexpr auto work_words = word_list("book", "story", "poem", "song", "movie", "film", "play",
                                      "show", "tale", "album", "magazine", "rhyme");
constexpr auto brand_words = word_list("brand", "company", "maker");
// Kinds of things a shop sells, one or more of them (cracker, crackers): a capital before one
// is its brand (Zingo lemonade).
constexpr auto products = word_list(
    "cereal", "sneaker", "shoe", "boot", "cracker", "cookie", "biscuit", "chip", "crisp", "bar",
    "juice", "soda", "lemonade", "milk", "bread", "toothpaste", "floss", "soap", "shampoo",
    "marker", "crayon", "pencil", "pen", "paint", "glue", "tape", "block", "toy", "bike",
    "skateboard", "scooter", "kite", "ball", "doll", "game", "ice", "yogurt", "yoghurt", "cheese",
    "butter", "jam", "pasta", "noodle", "soup", "pizza", "candy", "sweet", "gum", "snack",
    "granola", "corn", "oat", "rice", "tea", "cocoa", "water", "jean", "sock", "backpack",
    "lunchbox", "phone", "tablet", "computer", "headphone", "camera", "bandage", "tissue",
    "sunscreen", "food", "treat", "sauce", "ketchup", "chocolate", "muffin", "waffle", "nugget",
    "peanut", "popcorn", "pretzel", "fruit", "raisin", "jelly", "cola", "mint", "trainer", "welly",
    "car", "train", "puzzle", "squash", "brick");
// Verbs after a person's name, and the words that bring in a title in quotation marks.
constexpr auto person_verbs =
    word_list("said", "says", "asked", "asks", "told", "laughed", "smiled", "cried", "shouted",
              "yelled", "waved", "called", "whispered", "answered", "thinks", "thought", "wants",
              "wanted", "likes", "liked", "loves", "loved");
constexpr auto title_verbs =
    word_list("sang", "sing", "sings", "singing", "read", "reads", "watched", "watch", "watching",
              "heard", "hear", "played", "recited", "wrote", "learned", "learnt", "titled");
constexpr auto travel_verbs =
    word_list("flew", "fly", "flies", "drove", "drive", "drives", "moved", "move", "moves", "went",
              "go", "goes", "traveled", "travelled", "sailed", "trip", "came", "comes", "walked",
              "rode", "hiked", "way", "back", "home", "away");

struct KindList {
    std::string_view words;
    CapitalRule rule;
};
// A name's last word of kind gives its kind to the words before it.
constexpr KindList name_ends[] = {
    {view(holiday_words), CapitalRule::holiday},    {view(street_words), CapitalRule::street},
    {view(ocean_words), CapitalRule::ocean},        {view(building_words), CapitalRule::building},
    {view(group_words), CapitalRule::organization}, {view(mountain_words), CapitalRule::mountain},
    {view(river_words), CapitalRule::river},        {view(lake_words), CapitalRule::lake},
    {view(island_words), CapitalRule::island},      {{"desert "}, CapitalRule::desert},
    {view(landform_words), CapitalRule::landform},  {{"city "}, CapitalRule::city_state},
};
// The words beside a name that say its kind.
constexpr KindList kind_nouns[] = {
    {view(street_nouns), CapitalRule::street},      {view(city_words), CapitalRule::city_state},
    {view(country_words), CapitalRule::country},    {{"continent "}, CapitalRule::continent},
    {view(ocean_words), CapitalRule::ocean},        {view(building_words), CapitalRule::building},
    {view(group_words), CapitalRule::organization}, {view(mountain_words), CapitalRule::mountain},
    {view(river_words), CapitalRule::river},        {view(lake_words), CapitalRule::lake},
    {view(island_words), CapitalRule::island},      {{"desert "}, CapitalRule::desert},
    {view(landform_words), CapitalRule::landform},  {view(pet_words), CapitalRule::pet},
    {view(person_words), CapitalRule::person},      {view(brand_words), CapitalRule::brand},
    {{"language "}, CapitalRule::language},         {{"holiday festival "}, CapitalRule::holiday},
    {{"religion faith "}, CapitalRule::sacred},     {{"region "}, CapitalRule::region},
};

CapitalRule kind_in(const KindList* lists, size_t n, std::string_view w) {
    for (size_t k = 0; k < n; ++k)
        if (in_text(lists[k].words, w)) return lists[k].rule;
    return CapitalRule::none;
}
CapitalRule name_end_kind(std::string_view w) {
    return kind_in(name_ends, std::size(name_ends), w);
}
CapitalRule kind_noun(std::string_view w) {
    return kind_in(kind_nouns, std::size(kind_nouns), w);
}

// Names of more than one word whose words name no kind alone.
struct Phrase {
    // Nine letters and the closing NUL, just enough for "hampshire". A phrase may fill all four
    // places, since mark_phrases also stops at the end of the array.
    char words[4][10]; // an empty word after the last
    CapitalRule rule;
};
constexpr Phrase phrases[] = {
    {{"fourth", "of", "july"}, CapitalRule::holiday},
    {{"lunar", "new", "year"}, CapitalRule::holiday},
    {{"new", "year"}, CapitalRule::holiday},
    {{"bonfire", "night"}, CapitalRule::holiday},
    {{"united", "states"}, CapitalRule::country},
    {{"united", "kingdom"}, CapitalRule::country},
    {{"south", "america"}, CapitalRule::continent},
    {{"north", "america"}, CapitalRule::continent},
    {{"central", "america"}, CapitalRule::continent},
    {{"south", "africa"}, CapitalRule::country},
    {{"new", "zealand"}, CapitalRule::country},
    {{"northern", "ireland"}, CapitalRule::country},
    {{"new", "york"}, CapitalRule::city_state},
    {{"new", "jersey"}, CapitalRule::city_state},
    {{"new", "mexico"}, CapitalRule::city_state},
    {{"new", "hampshire"}, CapitalRule::city_state},
    {{"north", "carolina"}, CapitalRule::city_state},
    {{"south", "carolina"}, CapitalRule::city_state},
    {{"north", "dakota"}, CapitalRule::city_state},
    {{"south", "dakota"}, CapitalRule::city_state},
    {{"west", "virginia"}, CapitalRule::city_state},
    {{"rhode", "island"}, CapitalRule::city_state},
    {{"guru", "granth", "sahib"}, CapitalRule::sacred},
};

// Short forms whose period ends no sentence, and the ones that join a name to what follows.
constexpr auto short_forms =
    word_list("mr", "mrs", "ms", "dr", "st", "ave", "rd", "mt", "jr", "sr", "jan", "feb", "mar",
              "apr", "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec", "blvd", "ln");
// Narrower than short_forms: after "Dr." the run goes on into the name, while after "Ave." or
// "Oct." a following capital starts a run of its own.
constexpr auto joining_short_forms = word_list("mr", "mrs", "ms", "dr", "mt", "st");

// The lessons about a kind of name: there a capital nothing else explains is that kind.
constexpr int name_lessons[] = {3, 6, 7, 8, 9, 10, 12, 16, 17, 18, 19, 20};

// ---- the text as one string

struct Word {
    int begin, end;        // in the flat text
    std::string_view low;  // in small letters, in the text's small copy
    std::string_view base; // without a closing 's
    bool cap;              // its first letter is a capital
    // The row in the text block, which is also the index into Text::lines; find_letter's line
    // numbers are compared with it directly.
    int line;
};

struct Text {
    std::string s;
    std::string low;                // s in small letters, which the words' views point into
    std::vector<int16_t> line, col; // of each character of s; col -1 for a line end
    std::vector<std::string> lines; // without their closing blanks
    std::vector<Word> words;
};

void flatten(const TextBlock& block, Text& t) {
    for (int i = 0; i < block.line_count && i < block_capacity; ++i) {
        // The length is bounded, so a line without a closing NUL is not read past line_capacity +
        // 1 characters. Dropping the closing blanks lets later tests take back() as the last
        // visible character, such as the comma of a greeting.
        std::string line(block.lines[i], strnlen(block.lines[i], line_capacity + 1));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        t.lines.push_back(line);
        for (size_t c = 0; c < line.size(); ++c) {
            t.s += line[c];
            t.line.push_back(int16_t(i));
            t.col.push_back(int16_t(c));
        }
        // The line end keeps the last word of one line apart from the first of the next, and an
        // empty line shows up as two in a row, which only_blanks and sentence_start count. Its col
        // of -1 never reaches the map, because only letters are written there.
        t.s += '\n';
        t.line.push_back(int16_t(i));
        t.col.push_back(-1);
    }
}

void find_words(Text& t) {
    const std::string& s = t.s;
    t.low = s;
    for (char& c : t.low) c = ascii_to_lower(c);
    for (size_t i = 0; i < s.size();) {
        if (!ascii_is_letter(s[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && (ascii_is_letter(s[j]) || (s[j] == '\'' && j + 1 < s.size() &&
                                                          ascii_is_letter(s[j + 1]) && j > i)))
            ++j;
        Word w{int(i), int(j), {}, {}, ascii_is_upper(s[i]), t.line[i]};
        w.low = std::string_view(t.low).substr(i, j - i);
        w.base = w.low;
        if (w.base.size() > 2 && w.base.substr(w.base.size() - 2) == "'s") w.base.remove_suffix(2);
        t.words.push_back(w);
        i = j;
    }
}

// ---- what the text shows about each word

// The part of a letter a word belongs to.
enum class LetterPart : uint8_t { none, greeting, closing, signature };

struct Facts {
    const Text& t;
    int lesson;
    TextKind kind;
    bool poem = false;
    int greeting = -1;                  // the line of "Dear ...,"
    int after_signature = -1;           // the line after the name signed
    std::vector<CapitalRule> kind_of{}; // from the tables and the runs
    struct Cues {
        bool title = false, title_small_word = false;
        CapitalRule name = CapitalRule::none; // a person or a pet, from the words around it
        LetterPart letter = LetterPart::none;
    };
    std::vector<Cues> cue{}; // for each word

    std::string_view gap_before(size_t i) const {
        int from = i == 0 ? 0 : t.words[i - 1].end;
        return std::string_view(t.s).substr(size_t(from), size_t(t.words[i].begin - from));
    }
    const Word& w(size_t i) const { return t.words[i]; }
    size_t size() const { return t.words.size(); }
    bool first_on_line(size_t i) const { return i == 0 || w(i - 1).line != w(i).line; }
    // The word before i in small letters, empty at the start.
    std::string_view low_before(size_t i, size_t back = 1) const {
        return i >= back ? std::string_view(w(i - back).low) : std::string_view();
    }
};

// One line end is allowed, so a name may wrap onto the next line, while an empty line gives two
// and breaks it. An empty gap passes as well, which callers use for the rest after a comma or
// period.
bool only_blanks(std::string_view gap) {
    return gap.find_first_not_of(" \n") == std::string_view::npos &&
           std::count(gap.begin(), gap.end(), '\n') <= 1;
}

bool possessive(const Word& w) {
    return w.base.size() < w.low.size();
}

bool initial(const Word& w) {
    return w.low.size() == 1 && w.cap;
}

// Whether words i - 1 and i belong to one name: only blanks between them, or the period of a
// title or an initial (Mr. Brown, T. J. Ruiz).
bool joined(const Facts& f, size_t i) {
    if (i == 0) return false;
    std::string_view gap = f.gap_before(i);
    if (only_blanks(gap)) return true;
    const Word& before = f.w(i - 1);
    // More than the period alone is required, so letters written tight, as in "U.S.", are not
    // joined.
    return gap.size() > 1 && gap[0] == '.' && only_blanks(gap.substr(1)) &&
           (in(joining_short_forms, before.low) || initial(before));
}

// Tells whether the gap before word i closes a sentence. It takes the last of the marks . ! ? and
// accepts only blanks, line ends, quotation marks, apostrophes and closing brackets after it, so
// `stop." Then` passes and `stop, then` does not.
bool sentence_end_in(const Facts& f, size_t i) {
    std::string_view gap = f.gap_before(i);
    size_t end = gap.find_last_of(".!?");
    if (end == std::string_view::npos) return false;
    if (gap.substr(end + 1).find_first_not_of(" \n\"')") != std::string_view::npos) return false;
    if (gap[end] != '.') return true;
    // An ellipsis is taken as a pause, so "Well... Then" does not make "Then" a sentence start.
    if (end >= 2 && gap.substr(end - 2, 3) == "...") return false;
    // With another mark between the word and the period, the period cannot belong to a short form.
    // Only one that touches the word, as in "Mr." or "J.", needs the checks below.
    if (end > 0 || i == 0) return true;
    const Word& before = f.w(i - 1);
    return !in(short_forms, before.low) && !initial(before);
}

bool sentence_start(const Facts& f, size_t i) {
    if (i == 0 || sentence_end_in(f, i)) return true;
    if (!f.first_on_line(i)) return false;
    std::string_view gap = f.gap_before(i);
    if (std::count(gap.begin(), gap.end(), '\n') > 1) return true; // after an empty line
    int line = f.w(i).line;
    return line == f.greeting + 1 || line == f.after_signature;
}

// The nearest visible character before the word must be a quotation mark, and an opening one.
// Marks are counted from the start of the text up to and including it: an odd count opens, an even
// one closes. A mark without its partner therefore turns round the meaning of those after it.
bool quotation_start(const Facts& f, size_t i) {
    std::string_view gap = f.gap_before(i);
    size_t q = gap.find_last_not_of(" \n");
    if (q == std::string_view::npos || gap[q] != '"') return false;
    // The mark's place in the whole text. In `said, "Go` the gap is 3 characters and q is 2, so it
    // stands 3 - 2 = 1 before the word.
    size_t at = size_t(f.w(i).begin) - (gap.size() - q);
    return std::count(f.t.s.begin(), f.t.s.begin() + long(at) + 1, '"') % 2 == 1;
}

std::string_view trimmed(std::string_view v) {
    size_t first = v.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : v.substr(first);
}

// The words of line `line`, from word `from`: [from, end).
size_t line_end_word(const Facts& f, size_t from) {
    size_t e = from;
    while (e < f.size() && f.w(e).line == f.w(from).line) ++e;
    return e;
}

size_t first_word_of_line(const Facts& f, int line) {
    size_t i = 0;
    while (i < f.size() && f.w(i).line < line) ++i;
    return i < f.size() && f.w(i).line == line ? i : f.size();
}

// A name signed: one to three words, each with a capital, and nothing else on the line.
bool signature_line(std::string_view l) {
    l = trimmed(l);
    int words = 0;
    bool in_word = false;
    for (char c : l) {
        if (ascii_is_letter(c)) {
            if (!in_word && !ascii_is_upper(c)) return false;
            words += !in_word;
            in_word = true;
        } else {
            in_word = c == '\'' && in_word;
            if (c != ' ' && c != '.' && c != '\'' && c != '-') return false;
        }
    }
    return words >= 1 && words <= 3;
}

// A closing: a line of at most four words that starts with a capital and ends with a comma,
// after a line that ends a sentence; the name signed follows on the same line or the next.
// Returns the word index where the signature starts, or 0 when line `line` is none.
size_t closing_at(const Facts& f, int line, size_t& signature_end) {
    const std::vector<std::string>& lines = f.t.lines;
    std::string_view l = trimmed(lines[size_t(line)]);
    if (l.empty() || !ascii_is_upper(l[0]) || l.find_first_of(".!?\"") != std::string_view::npos)
        return 0;
    std::string_view before = trimmed(lines[size_t(line) - 1]);
    if (!before.empty() && before.find_last_of(".!?\"") != before.size() - 1 &&
        line - 1 != f.greeting)
        return 0;
    size_t comma = l.find(',');
    if (comma == std::string_view::npos) return 0;
    size_t from = first_word_of_line(f, line), end = line_end_word(f, from);
    size_t words = size_t(std::count(l.begin(), l.begin() + long(comma), ' ')) + 1;
    if (words > 4) return 0;
    if (comma + 1 < l.size()) {
        // "Love, Mia" on one line
        if (!signature_line(l.substr(comma + 1))) return 0;
        size_t sign = from + words;
        signature_end = end;
        return sign < end ? sign : 0;
    }
    size_t next = size_t(line) + 1;
    if (next >= lines.size() || !signature_line(lines[next])) return 0;
    size_t sign = end;
    signature_end = line_end_word(f, sign);
    return sign < f.size() ? sign : 0;
}

// A letter: a greeting "Dear ...," and after it a closing with the name signed.
void find_letter(Facts& f) {
    const auto& lines = f.t.lines;
    int greeting = -1;
    for (size_t i = 0; i < lines.size() && greeting < 0; ++i) {
        std::string_view l = trimmed(lines[i]);
        size_t comma = l.find(',');
        if (l.substr(0, 5) == "Dear " && comma != std::string_view::npos &&
            std::count(l.begin(), l.begin() + long(comma), ' ') <= 4)
            greeting = int(i);
    }
    if (greeting < 0) return;
    f.greeting = greeting;
    size_t from = first_word_of_line(f, greeting);
    for (size_t k = from; k < f.size() && f.w(k).line == greeting; ++k) {
        f.cue[k].letter = LetterPart::greeting;
        if (f.t.s[size_t(f.w(k).end)] == ',') break;
    }
    for (int line = greeting + 1; line < int(lines.size()); ++line) {
        size_t signature_end = 0;
        size_t sign = closing_at(f, line, signature_end);
        if (sign == 0) continue;
        f.cue[first_word_of_line(f, line)].letter = LetterPart::closing;
        for (size_t k = sign; k < signature_end; ++k) f.cue[k].letter = LetterPart::signature;
        f.after_signature = f.w(sign).line + 1;
        return;
    }
}

bool starts_capital(const std::string& line) {
    std::string_view l = trimmed(line);
    while (!l.empty() && l[0] == '"') l.remove_prefix(1);
    return !l.empty() && ascii_is_upper(l[0]);
}

// Lesson 14 is poems; an article is one when every line after its title starts with a
// capital, some of them in the middle of a sentence.
void find_poem(Facts& f) {
    if (f.lesson == 14) {
        f.poem = true;
        return;
    }
    if (f.kind != TextKind::article) return;
    int lines = 0;
    for (size_t i = 1; i < f.t.lines.size(); ++i) {
        if (trimmed(f.t.lines[i]).empty()) continue;
        if (!starts_capital(f.t.lines[i])) return;
        ++lines;
    }
    bool mid_sentence = false;
    for (size_t i = 0; i < f.size(); ++i)
        if (f.first_on_line(i) && f.w(i).line > 0 && !sentence_start(f, i)) mid_sentence = true;
    f.poem = lines >= 4 && mid_sentence;
}

// The sentence around word i mentions a word of `list`.
bool sentence_mentions(const Facts& f, size_t i, std::string_view word) {
    size_t a = i;
    while (a > 0 && !sentence_start(f, a)) --a;
    for (size_t k = a; k < f.size() && (k == a || !sentence_start(f, k)); ++k)
        if (f.w(k).base == word ||
            (f.w(k).low.size() == word.size() + 1 && f.w(k).low.substr(0, word.size()) == word &&
             f.w(k).low.back() == 's'))
            return true;
    return false;
}

// Whether word i is the next word after i - 1 with only blanks between.
bool next_to(const Facts& f, size_t i) {
    return i < f.size() && i > 0 && only_blanks(f.gap_before(i));
}

// A language, or what a people or a thing from a place is called: "speaks Greek", but "Greek
// salad" and "she is Greek".
CapitalRule language_or_people(const Facts& f, size_t i) {
    const Word& w = f.w(i);
    if (in(only_languages, w.low)) return CapitalRule::language;
    bool also_language = in(languages, w.low);
    if (!also_language) return CapitalRule::nationality;
    if (in(language_verbs, f.low_before(i))) return CapitalRule::language;
    if (next_to(f, i + 1) && !f.w(i + 1).cap && !in(not_things, f.w(i + 1).low) &&
        !in(language_things, f.w(i + 1).low) && !in(languages, f.w(i + 1).low))
        return CapitalRule::nationality;
    // "she is Greek." but "Her first language is Greek."
    bool ends = i + 1 >= f.size() || !only_blanks(f.gap_before(i + 1)) ||
                in(clause_goes_on, f.w(i + 1).low);
    if (in(copulas, f.low_before(i)) && ends && !in(language_nouns, f.low_before(i, 2)) &&
        !in(language_nouns, f.low_before(i, 3)))
        return CapitalRule::nationality;
    return CapitalRule::language;
}

CapitalRule single_word_kind(const Facts& f, size_t i) {
    const Word& w = f.w(i);
    const std::string_view b = w.base;
    bool period = w.end < int(f.t.s.size()) && f.t.s[size_t(w.end)] == '.';
    if (in(days, b)) return CapitalRule::day;
    if (in(months, b) || (period && in(month_short, b))) return CapitalRule::month;
    if (b == "may") {
        bool date_before =
            i > 0 && (in(date_words, f.w(i - 1).low) ||
                      (f.w(i).begin >= 2 && ascii_is_digit(f.t.s[size_t(w.begin) - 2])));
        size_t next = size_t(w.end);
        while (next < f.t.s.size() && f.t.s[next] == ' ') ++next;
        bool number_after = next < f.t.s.size() && ascii_is_digit(f.t.s[next]);
        if (date_before || number_after) return CapitalRule::month;
    }
    if (in(holidays, b)) return CapitalRule::holiday;
    if (in(person_titles, b) || in(family_words, b)) {
        bool name_after = i + 1 < f.size() && f.w(i + 1).cap && joined(f, i + 1) &&
                          !in(family_words, f.w(i + 1).base);
        return !name_after && in(family_words, b) ? CapitalRule::family_name
                                                  : CapitalRule::person_title;
    }
    if (in(sacred, b)) return CapitalRule::sacred;
    if (in(languages, b) || in(nationals, b)) return language_or_people(f, i);
    if (b == "australia" && sentence_mentions(f, i, "continent")) return CapitalRule::continent;
    if (in(countries, b)) return CapitalRule::country;
    if (in(continents, b)) return CapitalRule::continent;
    if (in(states, b)) return CapitalRule::city_state;
    // "the South", "out West"; at the start of a sentence, a direction
    if (in(regions, b) && (f.low_before(i) == "the" || !sentence_start(f, i)))
        return CapitalRule::region;
    return CapitalRule::none;
}

// Phrases may hold small words (Fourth of July); their words are taken wherever they stand.
void mark_phrases(Facts& f) {
    // Runs before mark_runs, which leaves words that already have a kind alone: "July" in "Fourth
    // of July" stays a holiday and does not become a month. The first and last words must be
    // capitals; a small word inside, such as "of", gets no kind.
    for (size_t i = 0; i < f.size(); ++i) {
        if (!f.w(i).cap) continue;
        for (const Phrase& p : phrases) {
            size_t n = 0;
            while (n < std::size(p.words) && p.words[n][0] != '\0') ++n;
            if (i + n > f.size()) continue;
            bool match = true;
            for (size_t k = 0; k < n && match; ++k)
                match =
                    f.w(i + k).base == p.words[k] && (k == 0 || only_blanks(f.gap_before(i + k)));
            if (!match || !f.w(i + n - 1).cap) continue;
            for (size_t k = 0; k < n; ++k)
                if (f.w(i + k).cap) f.kind_of[i + k] = p.rule;
        }
    }
}

// Tells whether the run ending at word `last` is followed by a comma and a capitalised state or
// country, as in "Austin, Texas". The answer comes from the tables, not from kind_of, which
// mark_runs has not yet filled for the words ahead.
bool followed_by_place(const Facts& f, size_t last) {
    if (last + 1 >= f.size()) return false;
    std::string_view gap = f.gap_before(last + 1);
    if (gap.empty() || gap[0] != ',' || !only_blanks(gap.substr(1))) return false;
    CapitalRule next = single_word_kind(f, last + 1);
    return f.w(last + 1).cap && (next == CapitalRule::city_state || next == CapitalRule::country);
}

// The kind a noun phrase after word `from` names: "a big island", "the longest river": the
// small words after a determiner, up to the next punctuation or small word that is not part
// of it, the last one its noun.
CapitalRule phrase_kind(const Facts& f, size_t from) {
    if (from >= f.size() || !in(determiners, f.w(from).low)) return CapitalRule::none;
    CapitalRule kind = CapitalRule::none;
    for (size_t k = from + 1; k < f.size() && k <= from + 4 && next_to(f, k); ++k) {
        if (f.w(k).cap || in(not_things, f.w(k).low)) break;
        kind = kind_noun(f.w(k).low);
    }
    return kind;
}

// The kind that the words after a name give it: "Rex, my dog", "the Nile is the longest
// river".
CapitalRule kind_after(const Facts& f, size_t last) {
    size_t i = last + 1;
    if (i >= f.size()) return CapitalRule::none;
    std::string_view gap = f.gap_before(i);
    if (gap[0] == ',' && only_blanks(gap.substr(1))) return phrase_kind(f, i);
    if (only_blanks(gap) && in(copulas, f.w(i).low)) return phrase_kind(f, i + 1);
    return CapitalRule::none;
}

// Whether the gap before word i is blanks or a comma and blanks; `comma` says which.
bool blank_or_comma(const Facts& f, size_t i, bool& comma) {
    std::string_view gap = f.gap_before(i);
    comma = !gap.empty() && gap[0] == ',' && only_blanks(gap.substr(1));
    return comma || only_blanks(gap);
}

// The kind the words before "called" or "named" give the name after it: "a shelter called
// Happy Tails", "a dog named Max"; a person's name when none does.
CapitalRule kind_before_called(const Facts& f, size_t k) {
    for (size_t back = 1; back <= 4 && back <= k; ++back) {
        const Word& w = f.w(k - back);
        if (w.cap || in(work_words, w.low)) return CapitalRule::none; // a title's cue
        CapitalRule kind = kind_noun(w.low);
        if (kind != CapitalRule::none) return kind;
    }
    return CapitalRule::person;
}

// The kind that the words before the name of words a to b give it: "a team called the Owls",
// "our soccer team, the Owls", "plays for the Owls", "our cat Pepper"; a place after "in":
// "the zoo in Dallas".
CapitalRule kind_before(const Facts& f, size_t a, size_t b) {
    bool comma = false;
    if (a == 0 || !blank_or_comma(f, a, comma)) return CapitalRule::none;
    size_t k = a - 1;
    bool after_the = f.w(k).low == "the" && k > 0;
    if (after_the) {
        if (!blank_or_comma(f, k, comma)) return CapitalRule::none;
        bool joins = in(join_verbs, f.low_before(k));
        bool plays = (f.low_before(k) == "for" || f.low_before(k) == "of") &&
                     in(play_verbs, f.low_before(k, 2));
        if (!comma && (joins || plays)) return CapitalRule::organization;
        --k;
    }
    if ((f.w(k).low == "called" || f.w(k).low == "named") && !comma)
        return kind_before_called(f, k);
    CapitalRule kind = kind_noun(f.w(k).low);
    if (kind == CapitalRule::pet || kind == CapitalRule::person) return kind; // our cat Pepper
    if (comma) return kind;
    if (after_the || possessive(f.w(b))) return CapitalRule::none; // in Sam's room
    size_t next = size_t(f.w(b).end);
    while (next < f.t.s.size() && f.t.s[next] == ' ') ++next;
    if (next < f.t.s.size() && ascii_is_digit(f.t.s[next])) return CapitalRule::none; // in Room 4
    if (f.w(k).low == "in" || f.w(k).low == "near" ||
        ((f.w(k).low == "to" || f.w(k).low == "from") && in(travel_verbs, f.low_before(k))))
        return CapitalRule::city_state;
    return CapitalRule::none;
}

// A capitalised name before a kind of thing a shop sells, not at a sentence's start, is its
// brand: "Zingo lemonade", "Polarino ice cream".
bool brand_before_product(const Facts& f, size_t a, size_t b) {
    if (sentence_start(f, a) || b + 1 >= f.size() || !next_to(f, b + 1)) return false;
    if (possessive(f.w(b))) return false; // Sam's bike
    std::string_view kind = f.w(b + 1).low;
    if (kind.size() > 3 && kind.back() == 's') kind.remove_suffix(1);
    return !f.w(b + 1).cap && (in(products, kind) || in(products, f.w(b + 1).low));
}

// Marks the words a to b as names of a person or a pet.
void mark_names(Facts& f, size_t a, size_t b, CapitalRule kind) {
    for (size_t k = a; k <= b; ++k)
        if (f.kind_of[k] == CapitalRule::none) f.cue[k].name = kind;
}

// A run of capitalised words, words a to b, that nothing in it names: its kind from the words
// around it.
void mark_run_by_context(Facts& f, size_t a, size_t b) {
    CapitalRule kind = kind_after(f, b);
    if (kind == CapitalRule::none) kind = kind_before(f, a, b);
    if (kind == CapitalRule::none && brand_before_product(f, a, b)) kind = CapitalRule::brand;
    bool and_i =
        b + 2 < f.size() && next_to(f, b + 1) && f.w(b + 1).low == "and" && f.w(b + 2).low == "i";
    if (kind == CapitalRule::none &&
        (and_i || (b + 1 < f.size() && next_to(f, b + 1) && in(person_verbs, f.w(b + 1).low))))
        kind = CapitalRule::person;
    // "named Bubbles and Flash": the name after "and" is of the same kind
    if (kind == CapitalRule::none && a >= 2 && f.w(a - 1).low == "and" && next_to(f, a) &&
        f.cue[a - 2].name != CapitalRule::none)
        kind = f.cue[a - 2].name;
    if (kind == CapitalRule::none) return;
    if (kind == CapitalRule::person || kind == CapitalRule::pet) {
        mark_names(f, a, b, kind);
        return;
    }
    for (size_t k = a; k <= b; ++k)
        if (f.kind_of[k] == CapitalRule::none) f.kind_of[k] = kind;
}

// A run of capitalised words, words a to b: the kind of its last word of kind, else Mount or
// Lake in front; a person's name after a title; a city before ", Ohio"; else its context.
void mark_run(Facts& f, size_t a, size_t b) {
    // A word that starts sentences leads a name without being part of it (Then Ms. Park).
    size_t first = a + (a != b && in(function_words, f.w(a).low));
    // A phrase at the end is its own name; after a title a person's (Ms. Park).
    CapitalRule kind = f.kind_of[b] == CapitalRule::none && !in(person_titles, f.w(first).base)
                           ? name_end_kind(f.w(b).base)
                           : CapitalRule::none;
    bool one_word = a == b;
    // A word of kind in front: Mount Hood, Lake Tahoe, Loch Ness, the River Thames.
    if (kind == CapitalRule::none && !one_word) {
        const std::string_view front = f.w(first).base;
        if (front == "mount" || front == "mt") kind = CapitalRule::mountain;
        if (front == "lake" || front == "loch") kind = CapitalRule::lake;
        if (front == "river") kind = CapitalRule::river;
    }
    if (kind == CapitalRule::none && followed_by_place(f, b) &&
        single_word_kind(f, b) == CapitalRule::none)
        kind = CapitalRule::city_state;
    // A word of kind alone (Lake, School) is only a name when it is more than a start.
    if (one_word && kind != CapitalRule::city_state) kind = CapitalRule::none;
    bool after_title = false, unexplained = true;
    for (size_t i = a; i <= b; ++i) {
        bool lead = i < first;
        if (f.kind_of[i] != CapitalRule::none) {
            unexplained = false;
            continue;
        }
        if (kind != CapitalRule::none && !lead) {
            f.kind_of[i] = kind;
            unexplained = false;
            continue;
        }
        CapitalRule single = single_word_kind(f, i);
        if (single == CapitalRule::person_title) {
            f.kind_of[i] = single;
            after_title = true;
        } else if (after_title && single == CapitalRule::none) {
            f.cue[i].name = CapitalRule::person;
        } else {
            f.kind_of[i] = single;
        }
        if (single != CapitalRule::none) unexplained = false;
    }
    // "That is our team": a word that starts sentences names nothing by what follows it
    bool only_a_start = first == b && in(function_words, f.w(b).low);
    if (unexplained && !after_title && first <= b && !only_a_start)
        mark_run_by_context(f, first, b);
}

void mark_runs(Facts& f) {
    for (size_t i = 0; i < f.size();) {
        if (!f.w(i).cap) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < f.size() && f.w(j + 1).cap && joined(f, j + 1)) ++j;
        mark_run(f, i, j);
        i = j + 1;
    }
    // A name the text showed to be a person's or a pet's is one wherever it comes again ("Ben
    // and I", then "I read Ben a book").
    for (size_t i = 0; i < f.size(); ++i) {
        if (!f.w(i).cap || f.kind_of[i] != CapitalRule::none || f.cue[i].name != CapitalRule::none)
            continue;
        for (size_t k = 0; k < f.size(); ++k)
            if (f.cue[k].name != CapitalRule::none && f.w(k).base == f.w(i).base)
                f.cue[i].name = f.cue[k].name;
    }
}

// The words a title runs over, from its first capital: capitals and small words, up to the
// first punctuation, ending on a capital.
void mark_title_run(Facts& f, size_t a) {
    // b is the last capital seen, so small words trailing after the title are not marked: in "The
    // Fox in the Box by" the title ends at Box, and "by" stays outside.
    size_t b = a;
    for (size_t i = a + 1; i < f.size(); ++i) {
        std::string_view gap = f.gap_before(i);
        if (!only_blanks(gap)) break;
        if (!f.w(i).cap && !in(title_small, f.w(i).low)) break;
        if (f.w(i).cap) b = i;
    }
    for (size_t i = a; i <= b; ++i) {
        if (f.w(i).cap)
            f.cue[i].title = true;
        else
            f.cue[i].title_small_word = true;
    }
}

// A quotation from word i that is written as a title: two capitals or more, every other word
// one of the small words of a title, and no one saying it ("Happy Birthday!" we shouted).
bool quotes_a_title(const Facts& f, size_t i) {
    int capitals = 0;
    size_t k = i;
    for (; k < f.size(); ++k) {
        if (k > i && f.gap_before(k).find('"') != std::string_view::npos) break;
        if (!f.w(k).cap && !in(title_small, f.w(k).low)) return false;
        capitals += f.w(k).cap;
    }
    if (capitals < 2) return false;
    for (size_t after = k; after < f.size() && after < k + 2; ++after)
        if (in(person_verbs, f.w(after).low)) return false;
    return true;
}

// A title after its cue: "the book Socks", "a song called", "we sang "Rain"", or a quotation
// written as a title that no comma or colon brings in.
bool opens_title(const Facts& f, size_t i) {
    std::string_view gap = f.gap_before(i);
    if (gap.find_first_not_of(" \n\"") != std::string_view::npos) return false;
    bool quoted = gap.find('"') != std::string_view::npos && quotation_start(f, i);
    if (i == 0) return quoted && quotes_a_title(f, i);
    const std::string_view before = f.w(i - 1).low;
    if (quoted && (in(title_verbs, before) || in(work_words, before))) return true;
    // "the book Socks", not "we play" at the end of a line
    if (in(work_words, before)) return i >= 2 && in(before_a_work, f.w(i - 2).low);
    auto work_within = [&](size_t from, size_t n) {
        for (size_t k = 1; k <= n && k <= from; ++k)
            if (in(work_words, f.w(from - k).low)) return true;
        return false;
    };
    if (before == "called" || before == "named" || before == "titled") return work_within(i - 1, 3);
    if (before == "is" || before == "was") return work_within(i - 1, 1);
    return quoted && quotes_a_title(f, i);
}

bool opens_name(const Facts& f, size_t i) {
    if (i == 0 || !f.w(i).cap) return false;
    std::string_view gap = f.gap_before(i);
    if (!only_blanks(gap) && !(gap[0] == ',' && only_blanks(gap.substr(1)))) return false;
    CapitalRule kind = kind_noun(f.w(i - 1).low);
    return kind == CapitalRule::person || kind == CapitalRule::pet || f.w(i - 1).low == "named";
}

void mark_cues(Facts& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        if (!f.w(i).cap || f.cue[i].title) continue;
        if (opens_title(f, i)) mark_title_run(f, i);
    }
    // The title line of an article, and in the lesson on titles the small words between the
    // capitals of a name (the Bill of Rights).
    for (size_t i = 0; i < f.size(); ++i) {
        const Word& w = f.w(i);
        if (f.kind == TextKind::article && w.line == 0 && !w.cap && in(title_small, w.low))
            f.cue[i].title_small_word = true;
        if (f.lesson == 12 && !w.cap && in(title_small, w.low) && i > 0 && i + 1 < f.size() &&
            f.w(i - 1).cap && f.w(i + 1).cap && only_blanks(f.gap_before(i)) &&
            only_blanks(f.gap_before(i + 1)))
            f.cue[i].title_small_word = true;
    }
}

// A name after "my friend", "our cat", "named", before the runs are given their kinds.
void mark_name_cues(Facts& f) {
    for (size_t i = 0; i < f.size(); ++i) {
        if (!opens_name(f, i)) continue;
        CapitalRule kind = kind_before(f, i, i);
        if (kind != CapitalRule::pet) kind = CapitalRule::person;
        for (size_t k = i; k < f.size() && f.w(k).cap && (k == i || joined(f, k)); ++k)
            f.cue[k].name = kind;
    }
}

bool pronoun_i(const Word& w) {
    return in(pronoun_i_forms, w.low) && w.cap;
}

// The rules that apply to capital word i, in the order of precedence.
// At most one of each kind of reason.
struct Candidates {
    CapitalRule rule[9];
    int count = 0;
    void push_back(CapitalRule r) { rule[count++] = r; }
};

Candidates candidates(const Facts& f, size_t i) {
    Candidates c;
    const Word& w = f.w(i);
    if (pronoun_i(w)) c.push_back(CapitalRule::pronoun_i);
    if (f.cue[i].title) c.push_back(CapitalRule::title);
    // A name the words around it show (Rex, my dog) is not the sentence's kind of name.
    if (f.kind_of[i] != CapitalRule::none) c.push_back(f.kind_of[i]);
    switch (f.cue[i].letter) {
    case LetterPart::greeting: c.push_back(CapitalRule::letter); break;
    case LetterPart::closing: c.push_back(CapitalRule::closing); break;
    case LetterPart::signature: c.push_back(CapitalRule::signature); break;
    case LetterPart::none: break;
    }
    if (quotation_start(f, i)) c.push_back(CapitalRule::quotation);
    bool title_line = f.kind == TextKind::article && w.line == 0;
    if (f.poem && f.first_on_line(i) && !title_line) c.push_back(CapitalRule::poem_line);
    if (title_line) c.push_back(CapitalRule::title);
    if (sentence_start(f, i)) c.push_back(CapitalRule::sentence_start);
    if (f.cue[i].name != CapitalRule::none) c.push_back(f.cue[i].name);
    return c;
}

bool name_lesson(int lesson) {
    return std::find(std::begin(name_lessons), std::end(name_lessons), lesson) !=
           std::end(name_lessons);
}

CapitalRule choose(const Facts& f, size_t i) {
    const Candidates c = candidates(f, i);
    for (int k = 0; k < c.count; ++k)
        if (f.lesson != 0 && capital_rule_lesson(c.rule[k]) == f.lesson) return c.rule[k];
    if (c.count) return c.rule[0];
    return name_lesson(f.lesson) ? CapitalRule(f.lesson) : CapitalRule::name;
}

// The first match wins, so a title's small words are told as such before anything else. Family
// words and titles are compared without 's, the others in full.
SmallReason small_word_reason(const Facts& f, size_t i) {
    const Word& w = f.w(i);
    if (f.cue[i].title_small_word) return SmallReason::title_small_word;
    if (in(seasons, w.low)) return SmallReason::season;
    if (in(day_words, w.low)) return SmallReason::day_word;
    if (in(directions, w.low)) return SmallReason::direction;
    if (in(family_words, w.base) || in(person_titles, w.base)) return SmallReason::family_word;
    return SmallReason::not_a_name;
}

} // namespace

void capital_rules_classify(const TextBlock& text, int lesson_number, TextKind kind,
                            CapitalMap& out) {
    std::memset(&out, 0, sizeof out);
    Text t;
    flatten(text, t);
    find_words(t);
    Facts f{t, lesson_number, kind};
    size_t n = t.words.size();
    f.kind_of.assign(n, CapitalRule::none);
    f.cue.assign(n, {});
    find_letter(f);
    find_poem(f);
    mark_phrases(f);
    mark_name_cues(f);
    mark_runs(f);
    mark_cues(f);
    for (size_t i = 0; i < n; ++i) {
        const Word& w = t.words[i];
        bool any_capital =
            std::any_of(t.s.begin() + w.begin, t.s.begin() + w.end, ascii_is_upper<char>);
        CapitalRule rule = any_capital ? choose(f, i) : CapitalRule::none;
        SmallReason first_small = small_word_reason(f, i);
        for (int k = w.begin; k < w.end; ++k) {
            int16_t line = t.line[size_t(k)], col = t.col[size_t(k)];
            if (ascii_is_upper(t.s[size_t(k)]))
                out.rule[line][col] = rule;
            else if (ascii_is_lower(t.s[size_t(k)]))
                out.small[line][col] = k == w.begin ? first_small : SmallReason::not_a_name;
        }
    }
}
