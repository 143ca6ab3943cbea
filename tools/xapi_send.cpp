/*
 * Reads result rows, posts them to a record store in batches and remembers by id what the store
 * confirmed, so that a later run skips it. xapi_endpoint and xapi_key check the settings
 * beforehand; Sender relies on an endpoint that ends in "/". xapi_send_results hands each row to
 * Sender::row, which drops known ids and fills a batch. flush posts the batch and judge reads the
 * answer: the ids go to the list on disk, or the rows go to Unsent. finish has to come last, since
 * it sends the batch that is not yet full and gives the exit code.
 */
#include "tools/xapi_send.h"

#include "base/ascii.h"
#include "base/sha1.h"
#include "base/shown_text.h"
#include "tools/http.h"
#include "tools/results_rows.h"
#include "tools/xapi_statement.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

// Statements a request: a store takes a batch of this many well within its limits.
constexpr size_t batch_size = 100;
// The most of an answer read: a store's answer to a batch is its ids, a few KiB.
constexpr size_t answer_limit = 1 << 20;

bool starts_with_https(const std::string& url) {
    const char scheme[] = "https://";
    if (url.size() < sizeof scheme - 1) return false;
    for (size_t i = 0; i + 1 < sizeof scheme; ++i)
        if (ascii_to_lower(url[i]) != scheme[i]) return false;
    return true;
}

// "https://host:port/" of an endpoint.
std::string origin_of(const std::string& endpoint) {
    size_t slash = endpoint.find('/', 8);
    return endpoint.substr(0, slash) + "/";
}

// The rows that did not go, by file, as lines and runs of lines.
class Unsent {
  public:
    void add(const std::string& file, long line) {
        // Only the last file is looked at, so rows have to come file by file for a file to be
        // named once.
        if (files.empty() || files.back().name != file) files.push_back({file, {}});
        auto& runs = files.back().runs;
        if (!runs.empty() && runs.back().second + 1 == line)
            runs.back().second = line;
        else
            runs.emplace_back(line, line);
        ++count;
    }
    long size() const { return count; }
    std::string text() const {
        std::string out;
        for (const File& f : files) {
            out +=
                (out.empty() ? "" : "; ") + terminal_safe(f.name) +
                (f.runs.size() == 1 && f.runs[0].first == f.runs[0].second ? " line " : " lines ");
            for (size_t i = 0; i < f.runs.size(); ++i) {
                out += (i ? ", " : "") + std::to_string(f.runs[i].first);
                if (f.runs[i].second != f.runs[i].first)
                    out += "-" + std::to_string(f.runs[i].second);
            }
        }
        return out;
    }

  private:
    struct File {
        std::string name;
        std::vector<std::pair<long, long>> runs;
    };
    std::vector<File> files;
    long count = 0;
};

// What is needed of a row once its statement is in the request: the place to name if it fails, and
// the id to match with the answer and to keep.
struct Pending {
    std::string file;
    long line;
    std::string id;
};

// The ids in a store's answer to a batch: a JSON array of strings; false for anything else.
bool answer_ids(std::string_view body, std::vector<std::string>& ids) {
    auto blank = [&] {
        while (!body.empty() && std::strchr(" \t\r\n", body.front())) body.remove_prefix(1);
    };
    blank();
    if (body.empty() || body.front() != '[') return false;
    body.remove_prefix(1);
    blank();
    // An empty array gives no ids; judge then finds fewer than it sent, as a batch that is posted
    // holds at least one.
    if (!body.empty() && body.front() == ']') return true;
    for (;;) {
        if (body.empty() || body.front() != '"') return false;
        size_t end = body.find('"', 1);
        if (end == std::string_view::npos) return false;
        std::string_view id = body.substr(1, end - 1);
        // The ids sent are hex digits and hyphens, which need no escape, so an id with a backslash
        // is not one of them and no unescaping is done here.
        if (id.find('\\') != std::string_view::npos) return false;
        ids.emplace_back(id);
        body.remove_prefix(end + 1);
        blank();
        if (body.empty()) return false;
        if (body.front() == ']') break;
        if (body.front() != ',') return false;
        body.remove_prefix(1);
        blank();
    }
    body.remove_prefix(1);
    blank();
    // Text after the closing bracket makes the whole answer invalid, even though `ids` has been
    // filled by then.
    return body.empty();
}

// The JSON string that starts at `at` (its opening quote), unescaped; `end` past its close.
// A \u escape outside the basic plane's characters becomes the replacement character.
bool json_text_at(std::string_view s, size_t at, std::string& text, size_t& end) {
    text.clear();
    for (size_t i = at + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            end = i + 1;
            return true;
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (++i >= s.size()) return false;
        const char* plain = std::strchr("\"\\/bfnrt", s[i]);
        if (plain && s[i] != 'u') {
            // The two strings run in step: 'n' is at index 5 of the first, and index 5 of the
            // second is the newline.
            text += "\"\\/\b\f\n\r\t"[plain - "\"\\/bfnrt"];
            continue;
        }
        // All four hex digits must lie within the text, the last of them at i + 4.
        if (s[i] != 'u' || i + 4 >= s.size()) return false;
        uint32_t cp = 0;
        for (size_t k = 1; k <= 4; ++k) {
            char h = ascii_to_lower(s[i + k]);
            if (!ascii_is_digit(h) && (h < 'a' || h > 'f')) return false;
            cp = cp * 16 + uint32_t(h <= '9' ? h - '0' : h - 'a' + 10);
        }
        i += 4;
        // Surrogate halves are not joined: a character written as a pair of escapes comes out as
        // two replacement characters.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
        if (cp < 0x80) {
            text += char(cp);
        } else if (cp < 0x800) {
            // From here the code point is written as UTF-8: E9 becomes the two bytes C3 A9, and
            // 20AC the three bytes E2 82 AC.
            text += char(0xC0 | cp >> 6);
            text += char(0x80 | (cp & 0x3F));
        } else {
            text += char(0xE0 | cp >> 12);
            text += char(0x80 | (cp >> 6 & 0x3F));
            text += char(0x80 | (cp & 0x3F));
        }
    }
    // The text ended before a closing quote; `text` may hold what was read up to there, and `end`
    // is not set.
    return false;
}

// What a store said with a refusal: its "message" where it gives one, else the start of it.
std::string refusal_text(const std::string& body) {
    std::string text = body;
    // The key is found by a plain search, not by parsing the answer, so the first "message" counts
    // at whatever depth it stands. If its value cannot be read as a string, the start of the raw
    // answer is used.
    size_t key = body.find("\"message\"");
    if (key != std::string::npos) {
        size_t open = body.find('"', body.find(':', key) + 1);
        std::string message;
        size_t end = 0;
        if (open != std::string::npos && json_text_at(body, open, message, end)) text = message;
    }
    if (text.size() > 200) text = text.substr(0, 200) + "...";
    // The text comes from the store and is bound for the terminal, so it goes through
    // terminal_safe. The ": " is part of the result, so that an empty answer adds nothing to the
    // caller's sentence.
    return text.empty() ? "" : ": " + terminal_safe(text);
}

std::string status_text(long status) {
    switch (status) {
    case 400: return "400 Bad Request";
    case 401: return "401 Unauthorized";
    case 403: return "403 Forbidden";
    case 404: return "404 Not Found";
    case 409: return "409 Conflict";
    case 413: return "413 Payload Too Large";
    default: return std::to_string(status);
    }
}

// The list of the ids sent to a store, kept in the user's state folder (one file a store).
std::string sent_list_path(const XapiSend& send) {
    if (!send.sent_list.empty()) return send.sent_list;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string dir = state && *state ? std::string(state)
                      : home && *home ? std::string(home) + "/.local/state"
                                      : std::string();
    // With neither variable set there is no place for a list; the empty path makes Sender work
    // without one, so nothing is remembered for the next run.
    if (dir.empty()) return "";
    dir += "/quillby";
    // Made as `mkdir -p` does, for this user alone.
    for (size_t at = 1; at != std::string::npos; at = dir.find('/', at + 1))
        mkdir(dir.substr(0, at).c_str(), 0700);
    // The loop stops at the last slash, so the last folder is made here. Results of mkdir are not
    // looked at: a folder that exists is the usual case, and a real failure shows when the list is
    // opened.
    mkdir(dir.c_str(), 0700);
    // The name comes from the endpoint's exact text, so the same store under another spelling of
    // its address starts a new list.
    return dir + "/xapi-sent-" + sha1_hex(send.endpoint, 8) + ".txt";
}

// Collects rows into batches and keeps the tally of one run. Call row() for each row, then
// finish() once; the destructor closes the list but sends nothing.
class Sender {
  public:
    Sender(const XapiSend& settings, std::FILE* warnings) : send(settings), warn(warnings) {
        site.home = send.home.empty() ? origin_of(send.endpoint) : send.home;
        list_path = sent_list_path(send);
        if (!list_path.empty()) load_sent();
    }
    ~Sender() {
        if (list_fd >= 0) close(list_fd);
    }
    // The object owns list_fd, and a copy would close the same descriptor a second time.
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    void row(const std::string& file, long line, const ResultRow& r) {
        std::string id = xapi_statement_id(r, site);
        // The id is noted before the row is sent, so that the same row met twice in one run goes
        // once; the second is counted among those sent before. not_sent takes the id out again.
        if (!sent.insert(id).second) {
            ++before;
            return;
        }
        // After a failure that would meet the next batch too, rows are just listed as not sent,
        // without another request.
        if (stopped) {
            unsent.add(file, line);
            return;
        }
        // The first statement opens the JSON array and later ones follow a comma; flush adds the
        // closing bracket. The id is used here before the next line moves it away.
        body += (batch.empty() ? "[" : ",") + xapi_statement(r, site, id);
        batch.push_back({file, line, std::move(id)});
        if (batch.size() == batch_size) flush();
    }

    void flush() {
        if (batch.empty()) return;
        body += "]";
        HttpRequest request;
        request.url = send.endpoint + "statements";
        request.headers = {"Content-Type: application/json", "Accept: application/json",
                           "X-Experience-API-Version: 1.0.3", "Expect:"};
        request.body = std::move(body);
        request.user_password = send.key;
        request.ca_file = send.ca_file;
        request.timeout_seconds = send.timeout_seconds;
        request.answer_limit = answer_limit;
        // judge reads `batch`, so it has to run before the batch is cleared. `body` was moved from
        // above and is cleared to be surely empty for the next one.
        judge(http_request(request));
        body.clear();
        batch.clear();
    }

    int finish(std::FILE* out) {
        flush();
        std::fprintf(out, "Sent %ld row%s as statements to %s", went, went == 1 ? "" : "s",
                     terminal_safe(send.endpoint).c_str());
        if (before) std::fprintf(out, "; %ld sent before", before);
        std::fprintf(out, "\n");
        // Rows sent before do not count against the run: the result is 1 only when some row is in
        // `unsent`.
        if (unsent.size() == 0) return 0;
        std::fprintf(warn, "quillby: %ld row%s did not go: %s\n", unsent.size(),
                     unsent.size() == 1 ? "" : "s", unsent.text().c_str());
        return 1;
    }

  private:
    void load_sent() {
        std::string error;
        bool missing = false;
        for_each_line(
            list_path, [&](long, std::string_view line) { sent.emplace(line); }, error, &missing);
        // Opened to append, so that ids of earlier runs stay. A new file is readable by this user
        // alone, and O_NOFOLLOW makes the open fail if the list's name is a symbolic link.
        list_fd =
            open(list_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (list_fd < 0)
            std::fprintf(warn,
                         "quillby: warning: cannot keep the list of rows sent in %s: %s; every "
                         "row is sent again next time (the store keeps each once)\n",
                         list_path.c_str(), std::strerror(errno));
    }

    // Adds the batch's ids to the list, one a line as load_sent reads them. A full batch is 100
    // lines of 37 bytes, 3700 in all, in one write; a short write counts as a failure.
    void keep_sent() {
        if (list_fd < 0) return;
        std::string lines;
        for (const Pending& p : batch) lines += p.id + "\n";
        if (write(list_fd, lines.data(), lines.size()) != ssize_t(lines.size())) {
            std::fprintf(warn,
                         "quillby: warning: cannot add to the list of rows sent in %s: %s; the "
                         "rows from here on are sent again next time (the store keeps each once)\n",
                         list_path.c_str(), std::strerror(errno));
            // With the descriptor closed and set to -1, later batches return at the top, and the
            // warning comes once.
            close(list_fd);
            list_fd = -1;
        }
    }

    // Reports the batch by its first row, so it must not be empty; flush sees to that. `stop` is
    // for failures that sending another batch would not get past.
    void not_sent(const std::string& why, bool stop) {
        std::fprintf(warn, "quillby: %s (%zu row%s from %s line %ld)\n", why.c_str(), batch.size(),
                     batch.size() == 1 ? "" : "s", terminal_safe(batch.front().file).c_str(),
                     batch.front().line);
        for (const Pending& p : batch) {
            unsent.add(p.file, p.line);
            // Forgotten again, so that the same row met later in this run is not taken for one
            // that was sent.
            sent.erase(p.id);
        }
        if (stop) stopped = true;
    }

    // Decides what became of the batch from the store's answer. The special cases come before the
    // general test for 200, and each of them leaves through not_sent, so the lines at the end run
    // for a confirmed batch alone.
    void judge(const HttpAnswer& a) {
        const std::string store = "the store at " + terminal_safe(send.endpoint);
        if (a.status == 0) return not_sent(store + " did not answer: " + a.error, true);
        if (a.status == 401 || a.status == 403)
            return not_sent(store + " refused the key (" + status_text(a.status) + ")" +
                                refusal_text(a.body),
                            true);
        if (a.status == 409)
            return not_sent(store + " holds statements of the same ids with other content (" +
                                status_text(a.status) + ")",
                            false);
        if (a.status >= 500)
            return not_sent(
                store + " failed (" + status_text(a.status) + ")" + refusal_text(a.body), true);
        // Whether to go on depends on the status: a 400 or 413 may be due to this batch, so the
        // next is tried, while a redirect such as 302 would meet every batch and stops the run.
        if (a.status != 200)
            return not_sent(store + " refused the statements (" + status_text(a.status) + ")" +
                                refusal_text(a.body),
                            a.status < 400);
        std::vector<std::string> ids;
        // The sizes are compared first, which keeps batch[i] in range below. The ids must also
        // come in the order in which they were sent.
        bool same = answer_ids(a.body, ids) && ids.size() == batch.size();
        for (size_t i = 0; same && i < ids.size(); ++i) same = ids[i] == batch[i].id;
        if (!same)
            return not_sent(store + " answered with something other than the statements' ids; "
                                    "they may or may not be kept there, and are sent again next "
                                    "time (the store keeps each id once)",
                            true);
        // Rows are counted and their ids written to disk only after the store has confirmed them;
        // a run cut off earlier sends them again.
        went += long(batch.size());
        keep_sent();
    }

    // A reference: the settings must outlive the Sender.
    const XapiSend& send;
    std::FILE* warn;
    XapiSite site;
    std::string list_path;
    int list_fd = -1;
    // The ids read from the list, and those of rows taken up in this run.
    std::unordered_set<std::string> sent;
    // `batch` and `body` go in step: the statements in `body` are those of the rows in `batch`, in
    // the same order.
    std::vector<Pending> batch;
    std::string body;
    Unsent unsent;
    long went = 0, before = 0;
    bool stopped = false;
};

} // namespace

bool xapi_endpoint(const std::string& url, std::string& endpoint, std::string& error) {
    if (!starts_with_https(url)) {
        error = "the record store's address must begin with https://, so that its key is not "
                "sent in clear text";
        return false;
    }
    size_t authority_end = url.find_first_of("/?#", 8);
    if (url.substr(0, authority_end).find('@') != std::string::npos) {
        error = "the record store's key may not be in its address: set QUILLBY_XAPI_KEY or give "
                "--xapi-key-file";
        return false;
    }
    // The cast to an unsigned byte matters where char is signed: bytes above 7F would be negative
    // there and be taken for control characters.
    for (char c : url)
        if (uint8_t(c) <= 0x20 || c == 0x7F || c == '?' || c == '#') {
            error = "the record store's address holds a blank, a control character, a query or "
                    "a fragment";
            return false;
        }
    endpoint = url.back() == '/' ? url : url + "/";
    return true;
}

bool xapi_key(const std::string& key_file, std::string& key, std::string& error) {
    if (!key_file.empty()) {
        std::string why;
        if (!for_each_line(
                key_file,
                [&](long number, std::string_view line) {
                    // Later lines of the file are passed over. A key file, when given, wins over
                    // the environment variable.
                    if (number == 1) key.assign(line);
                },
                why)) {
            error = "cannot read the record store's key from " + key_file + ": " + why;
            return false;
        }
    } else if (const char* env = std::getenv("QUILLBY_XAPI_KEY")) {
        key = env;
    } else {
        error = "the record store's key: set QUILLBY_XAPI_KEY to KEY:SECRET, or give "
                "--xapi-key-file FILE";
        return false;
    }
    while (!key.empty() && (key.back() == ' ' || key.back() == '\r')) key.pop_back();
    // A file's line has no line break, but the variable's value may hold one. An empty key is
    // refused here too, as it has no colon.
    if (key.find(':') == std::string::npos || key.find_first_of("\n\t") != std::string::npos) {
        error = "the record store's key must be KEY:SECRET, as the store gives it";
        return false;
    }
    return true;
}

int xapi_send_results(const std::string& path, const XapiSend& send, std::FILE* out,
                      std::FILE* warn) {
    std::string why;
    if (!http_available(why)) {
        std::fprintf(warn, "quillby: cannot send to the record store: %s\n", why.c_str());
        return 2;
    }
    Sender sender(send, warn);
    RowsRead read;
    if (!for_each_result(
            path,
            [&](const std::string& file, long line, const ResultRow& row) {
                sender.row(file, line, row);
            },
            read, warn))
        return 2;
    return sender.finish(out);
}
