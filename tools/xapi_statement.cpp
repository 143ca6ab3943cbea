/*
 * Turns one result row into the JSON text of an xAPI statement and gives it an id worked out from
 * the row itself. The id is a hash of the row's fields and the site, so the same row gets the same
 * id in any run, which is what lets a sender skip it. xapi_statement joins the pupil, the verb,
 * the object, the result and the context. The addresses in it build on each other: unit_id names
 * the lesson or article, parent_id the activity within it and object_id the paragraph.
 */
#include "tools/xapi_statement.h"

#include "base/sha1.h"
#include "base/shown_text.h"
#include "tools/results_by_rule.h"
#include "tools/results_csv.h"

namespace {

// The namespace of the statements' name-based ids, made once for Quillby at random.
constexpr uint8_t id_namespace[16] = {0x5b, 0x1c, 0x7e, 0x3a, 0x94, 0x0d, 0x4f, 0x62,
                                      0xa8, 0x3e, 0x11, 0xc9, 0x27, 0x6b, 0xd0, 0x45};

// The verb or type name is put straight after these, so both must end in a slash.
constexpr char adl_verbs[] = "http://adlnet.gov/expapi/verbs/";
constexpr char adl_activities[] = "http://adlnet.gov/expapi/activities/";

// Reads 16 bytes and sets hyphens before bytes 4, 6, 8 and 10, which gives groups of 8, 4, 4, 4
// and 12 digits.
std::string uuid_text(const uint8_t* b) {
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex_byte(b[i]);
    }
    return out;
}

std::string number(int n) {
    return std::to_string(n);
}

bool reviewed(const ResultRow& row) {
    return row.activity == Activity::review || row.activity == Activity::placement;
}

// The rows whose score is reported. Learn and corrections are left out, and this one split also
// decides the verb and the completion.
bool scored(const ResultRow& row) {
    return row.activity == Activity::practice || row.activity == Activity::apply || reviewed(row);
}

bool lesson(const ResultRow& row) {
    return row.activity == Activity::learn || row.activity == Activity::practice;
}

// Where the lesson or article itself is, and the activity of the row under it.
std::string unit_id(const ResultRow& row, const XapiSite& site) {
    // Review and the check are of every lesson: each is a unit of its own.
    if (reviewed(row))
        return site.home + "quillby/" + (row.activity == Activity::review ? "review" : "placement");
    // Review and placement have to be dealt with before this line, as lesson() is false for them
    // and they would land under "articles/".
    return site.home + "quillby/" + (lesson(row) ? "lessons/" : "articles/") + number(row.number);
}

// The activity that the row belongs to. Corrections belong to the article's "/apply", although
// object_id gives them an address of their own.
std::string parent_id(const ResultRow& row, const XapiSite& site) {
    std::string unit = unit_id(row, site);
    switch (row.activity) {
    case Activity::learn: return unit + "/learn";
    case Activity::practice: return unit + "/practice";
    case Activity::apply:
    case Activity::corrections: return unit + "/apply";
    case Activity::review:
    case Activity::placement: return unit;
    }
    // Reached only for a value that is none of the cases above.
    return unit;
}

// Paragraph 3 of lesson 12's practice gets ".../lessons/12/practice/3". Learn, apply, and a review
// or placement row with paragraph 0 have no part below them, so their object is the same as their
// parent.
std::string object_id(const ResultRow& row, const XapiSite& site) {
    if (row.activity == Activity::practice || (reviewed(row) && row.paragraph > 0))
        return parent_id(row, site) + "/" + number(row.paragraph);
    if (row.activity == Activity::corrections) return unit_id(row, site) + "/corrections";
    return parent_id(row, site);
}

// The name for people to read, such as "Lesson 12 (Practice, paragraph 3 of 8): " and the title.
// Review and placement are named without number or title.
std::string object_name(const ResultRow& row) {
    if (reviewed(row))
        return std::string(row.activity == Activity::review ? "Review" : "Placement check") +
               (row.paragraph > 0
                    ? ", paragraph " + number(row.paragraph) + " of " + number(row.paragraphs)
                    : "");
    std::string unit = (lesson(row) ? "Lesson " : "Article ") + number(row.number);
    std::string what;
    switch (row.activity) {
    case Activity::learn: what = " (Learn)"; break;
    case Activity::practice:
        what = " (Practice, paragraph " + number(row.paragraph) + " of " + number(row.paragraphs) +
               ")";
        break;
    case Activity::apply: what = " (Apply)"; break;
    case Activity::corrections: what = " (Corrections)"; break;
    case Activity::review:
    case Activity::placement: break;
    }
    return unit + what + (row.title.empty() ? "" : ": " + std::string(row.title));
}

// {"day":2,"sentence-start":1}, or empty when nothing was counted.
template <typename Key> std::string counts(const int16_t* values, int n, Key key) {
    // Starts at 1, so values[0] is not reported, and counts of zero or less are left out. The
    // opening brace is written with the first entry, which is why nothing counted gives an empty
    // text and not "{}".
    std::string out;
    for (int r = 1; r < n; ++r) {
        if (values[r] <= 0) continue;
        out += out.empty() ? "{" : ",";
        out += json_string(key(r)) + ":" + number(values[r]);
    }
    return out.empty() ? out : out + "}";
}

std::string result(const ResultRow& row, const XapiSite& site) {
    const std::string ext = site.home + "quillby/xapi/";
    std::string out = "{";
    if (scored(row)) {
        // Two decimals are exact for a whole percentage.
        char scaled[16];
        // Whole-number arithmetic keeps the point a point in any locale: 85 gives "0.85" and 5
        // gives "0.05". A full score is written as "1".
        std::snprintf(scaled, sizeof scaled, "%d.%02d", row.score / 100, row.score % 100);
        out += "\"score\":{\"scaled\":" + std::string(row.score == 100 ? "1" : scaled) +
               ",\"raw\":" + number(row.score) + ",\"min\":0,\"max\":100},";
        // A score box is right or not; Learn and the correction pass have no such answer.
        out += std::string("\"success\":") + (row.score == 100 ? "true" : "false") + ",";
    }
    // Learn and the correction pass are finished when they are noted; a paragraph or an
    // article once it is right.
    bool complete = !scored(row) || row.score == 100;
    out += std::string("\"completion\":") + (complete ? "true" : "false");
    out += ",\"extensions\":{" + json_string(ext + "counts") + ":{";
    const char* labels[] = {"right", "wrong", "missed"};
    const int values[] = {row.right, row.wrong, row.missed};
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        // A negative count is left out, while a zero is written, so "none" and "not counted" stay
        // apart.
        if (values[i] < 0) continue;
        out += (first ? "" : ",") + json_string(labels[i]) + ":" + number(values[i]);
        first = false;
    }
    out += "}";
    std::string missed = counts(row.by_rule.missed, capital_rule_count,
                                [](int r) { return capital_rule_key(CapitalRule(r)); });
    std::string made = counts(row.by_rule.wrong, capital_reason_count,
                              [](int r) { return capital_reason_key(SmallReason(r)); });
    if (!missed.empty()) out += "," + json_string(ext + "rules-missed") + ":" + missed;
    if (!made.empty()) out += "," + json_string(ext + "small-letters-made-capital") + ":" + made;
    // Closes the extensions and then the result.
    return out + "}}";
}

std::string context(const ResultRow& row, const XapiSite& site) {
    const std::string ext = site.home + "quillby/xapi/";
    std::string out = "{\"platform\":\"Quillby\",\"language\":\"en\",\"contextActivities\":{";
    std::string parent = parent_id(row, site);
    // An activity is not named as its own parent: the entry is left out for Learn, apply and whole
    // reviews. The grouping is always there.
    if (parent != object_id(row, site))
        out += "\"parent\":[{\"objectType\":\"Activity\",\"id\":" + json_string(parent) + "}],";
    out += "\"grouping\":[{\"objectType\":\"Activity\",\"id\":" + json_string(unit_id(row, site)) +
           "}]}";
    // The number of the try is given only when the row has one above zero.
    if (row.attempt > 0)
        out += ",\"extensions\":{" + json_string(ext + "try") + ":" + number(row.attempt) + "}";
    return out + "}";
}

} // namespace

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t n = utf8_sequence(text, i, cp);
        // A byte that starts no valid sequence becomes one replacement character, and the loop
        // moves on by that byte alone, so what follows it is kept.
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += char(cp);
        } else if (cp < 0x20) {
            out += "\\u00" + hex_byte(uint8_t(cp));
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out + "\"";
}

std::string xapi_statement_id(const ResultRow& row, const XapiSite& site) {
    // Every field as the file has it, each on a line of its own, and the site.
    std::string name(reinterpret_cast<const char*>(id_namespace), sizeof id_namespace);
    // The line break after each field keeps neighbours apart: number 1 with paragraph 23 does not
    // hash like number 12 with paragraph 3. A change to the order or form of these fields gives
    // every row a new id, and rows already sent would go again as new statements.
    for (std::string_view field :
         {row.time, row.pupil, std::string_view(activity_name(row.activity)), row.title})
        name.append(field).append("\n");
    for (int n : {row.number, row.paragraph, row.paragraphs, row.attempt, row.score, row.right,
                  row.wrong, row.missed})
        name += number(n) + "\n";
    name += by_rule_field(&row.by_rule) + "\n";
    // A row of before the in_text field keeps the id it was sent under.
    if (!rule_counts_empty(row.in_text)) name += in_text_field(&row.in_text) + "\n";
    // The same row sent for another school site gets another id.
    name += site.home;
    auto digest = sha1(name);
    // Six bits are overwritten and the rest of the hash stays: a byte 6 of A7 becomes 57, and a
    // byte 8 of F3 becomes B3. Of the 20 bytes of SHA-1 the first 16 are used.
    digest[6] = uint8_t((digest[6] & 0x0F) | 0x50); // version 5
    digest[8] = uint8_t((digest[8] & 0x3F) | 0x80); // the variant of RFC 4122
    return uuid_text(digest.data());
}

// `id` is put in without escaping, so it must be as xapi_statement_id gives it. A change to the
// text written here leaves the ids as they are, and a store that holds the older text may then
// answer 409 when the row is sent again.
std::string xapi_statement(const ResultRow& row, const XapiSite& site, const std::string& id) {
    // The pupil is known to the store by the site and this name together; the same text also
    // serves as the name shown.
    const std::string pupil = json_string(row.pupil);
    const bool finished = !scored(row);
    const char* verb = finished ? "completed" : "scored";
    std::string type = row.activity == Activity::learn || row.activity == Activity::corrections
                           ? "lesson"
                           : "assessment";
    return "{\"id\":\"" + id + "\",\"actor\":{\"objectType\":\"Agent\",\"name\":" + pupil +
           ",\"account\":{\"homePage\":" + json_string(site.home) + ",\"name\":" + pupil +
           "}},\"verb\":{\"id\":\"" + adl_verbs + verb + "\",\"display\":{\"en-US\":\"" + verb +
           "\"}},\"object\":{\"objectType\":\"Activity\",\"id\":" +
           json_string(object_id(row, site)) +
           ",\"definition\":{\"name\":{\"en-US\":" + json_string(object_name(row)) +
           "},\"type\":\"" + adl_activities + type + "\"}},\"result\":" + result(row, site) +
           ",\"context\":" + context(row, site) + ",\"timestamp\":" + json_string(row.time) + "}";
}
