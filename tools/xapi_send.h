// The class's rows sent to a learning record store as xAPI statements, each row once: what was
// sent is kept in a list of the store's, and the store keeps each statement id once besides.
#pragma once

#include <cstdio>
#include <string>

struct XapiSend {
    std::string endpoint; // the store's xAPI address, https://, ending in "/"
    std::string key;      // "key:secret", for basic authentication
    std::string ca_file;  // the authorities to trust, or empty for the system's
    std::string home;     // the school's site, ending in "/"; empty for the store's own origin
    long timeout_seconds = 30;
    std::string sent_list; // the list of ids sent; empty for the one in the user's state folder
};

// The store's address as it is used (https, ending in "/"), or false with why it is not one.
bool xapi_endpoint(const std::string& url, std::string& endpoint, std::string& error);
// The key from the file (its first line), or else from $QUILLBY_XAPI_KEY; false with why.
bool xapi_key(const std::string& key_file, std::string& key, std::string& error);
// Sends every row of the results file or class folder not sent before. Says what went on
// `out` and what did not, by file and line, on `warn`. Returns 0 when every row went, 1 when
// some did not, 2 when the results could not be read.
int xapi_send_results(const std::string& path, const XapiSend& send, std::FILE* out,
                      std::FILE* warn);
