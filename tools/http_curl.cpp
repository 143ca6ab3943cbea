// The native build's HTTPS: libcurl looked up by name at the first request (the browser build
// has no such library and leaves this file out).
#include "tools/http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>

namespace {

// The pointers take their types from curl.h, so the header is needed to build but nothing links
// against the library. They stay null until open_curl has filled them.
struct CurlLibrary {
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_reset) reset = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    CURL* handle = nullptr; // one for every request, so that a connection is used again
    bool tried = false;
    std::string why;
};
// Shared by every request. libcurl does not let two threads use one handle at once, so requests
// must follow one another.
CurlLibrary curl;

template <typename F> bool look_up(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

bool open_curl() {
    // The first attempt decides for the whole run: a failure is not tried again and `why` keeps
    // its reason. The handle is set last, so a handle that is not null means every function was
    // found.
    if (curl.tried) return curl.handle != nullptr;
    curl.tried = true;
    // RTLD_NOW makes a library with unresolved symbols fail here and not in the middle of a
    // request. It is never closed, as the pointers stay in use.
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        curl.why = "libcurl is not installed (Debian's libcurl4)";
        return false;
    }
    if (!look_up(library, "curl_easy_init", curl.init) ||
        !look_up(library, "curl_easy_setopt", curl.setopt) ||
        !look_up(library, "curl_easy_perform", curl.perform) ||
        !look_up(library, "curl_easy_getinfo", curl.getinfo) ||
        !look_up(library, "curl_easy_reset", curl.reset) ||
        !look_up(library, "curl_easy_strerror", curl.strerror) ||
        !look_up(library, "curl_slist_append", curl.slist_append) ||
        !look_up(library, "curl_slist_free_all", curl.slist_free_all)) {
        curl.why = "libcurl is too old";
        return false;
    }
    curl.handle = curl.init();
    if (!curl.handle) curl.why = "libcurl could not start";
    return curl.handle != nullptr;
}

struct Collected {
    std::string* body;
    size_t limit;
    bool over = false;
};

// Whatever the store sends is kept up to the limit; past it the exchange is ended, so that an
// answer without end cannot fill the memory.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Collected*>(user);
    size_t n = size * count;
    // An answer of exactly the limit is still kept. Returning fewer bytes than were handed over
    // makes libcurl stop with a write error, and `over` tells http_request the true cause.
    if (c->body->size() + n > c->limit) {
        c->over = true;
        return 0;
    }
    c->body->append(data, n);
    return n;
}

struct Headers {
    curl_slist* list = nullptr;
    Headers() = default;
    Headers(const Headers&) = delete;
    Headers& operator=(const Headers&) = delete;
    ~Headers() {
        if (list) curl.slist_free_all(list);
    }
};

} // namespace

bool http_available(std::string& why) {
    bool ok = open_curl();
    why = curl.why;
    return ok;
}

HttpAnswer http_request(const HttpRequest& r) {
    HttpAnswer answer;
    if (!open_curl()) {
        answer.error = curl.why;
        return answer;
    }
    CURL* h = curl.handle;
    // Clears the options of the request before, some of which are set below only under a condition
    // and would otherwise carry over, such as a password. Open connections survive a reset.
    curl.reset(h);
    // libcurl keeps only a pointer to this list, so it has to live until perform returns; the
    // destructor frees it on every way out.
    Headers headers;
    for (const std::string& line : r.headers) {
        // A failed append returns null and leaves the old list as it was, so the head is replaced
        // only on success.
        curl_slist* more = curl.slist_append(headers.list, line.c_str());
        if (more) headers.list = more;
    }
    Collected collected{&answer.body, r.answer_limit};
    // setopt is variadic and converts nothing: numbers must be passed as long, or as curl_off_t
    // for the _LARGE options.
    curl.setopt(h, CURLOPT_URL, r.url.c_str());
    // Only HTTPS, and no redirect: the key must not go in clear text or to another server.
    curl.setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl.setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl.setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.setopt(h, CURLOPT_CUSTOMREQUEST, r.method);
    if (std::string(r.method) != "GET") {
        // The body is not copied, so `r` must outlive the call. With the size given, it may hold
        // zero bytes.
        curl.setopt(h, CURLOPT_POSTFIELDS, r.body.data());
        curl.setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
    }
    curl.setopt(h, CURLOPT_HTTPHEADER, headers.list);
    if (!r.user_password.empty()) {
        curl.setopt(h, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl.setopt(h, CURLOPT_USERPWD, r.user_password.c_str());
    }
    if (!r.ca_file.empty()) curl.setopt(h, CURLOPT_CAINFO, r.ca_file.c_str());
    curl.setopt(h, CURLOPT_TIMEOUT, r.timeout_seconds);
    curl.setopt(h, CURLOPT_CONNECTTIMEOUT, std::min(r.timeout_seconds, 10L));
    // Refuses an answer whose announced length is too great before reading it; collect catches one
    // that announces none.
    curl.setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.answer_limit));
    curl.setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl.setopt(h, CURLOPT_WRITEDATA, &collected);
    CURLcode done = curl.perform(h);
    // Tested before the general error, which would only report a failed write. Every failure
    // empties the body, so a caller never sees half an answer.
    if (collected.over || done == CURLE_FILESIZE_EXCEEDED) {
        answer.error = "its answer was longer than " + std::to_string(r.answer_limit / 1024) +
                       " KiB, and was not read further";
        answer.body.clear();
        return answer;
    }
    if (done == CURLE_OPERATION_TIMEDOUT) {
        answer.error = "no whole answer within " + std::to_string(r.timeout_seconds) + " s";
        answer.body.clear();
        return answer;
    }
    if (done != CURLE_OK) {
        answer.error = curl.strerror(done);
        answer.body.clear();
        return answer;
    }
    // Reached only after a whole exchange: a 404 is an answer with its status and an empty
    // `error`.
    curl.getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}
