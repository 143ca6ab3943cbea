// HTTPS requests for the teachers' tools, through libcurl, which is loaded at the first
// request: a run that sends nothing (the program, --version, the other tools) starts without it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct HttpRequest {
    const char* method = "POST"; // POST, PUT or GET
    std::string url;             // https:// only: the key goes with every request
    std::vector<std::string> headers;
    std::string body;
    std::string user_password; // basic authentication, "key:secret"
    std::string ca_file;       // the authorities to trust; empty for the system's own
    long timeout_seconds = 30; // the whole exchange, connecting included
    size_t answer_limit = 1 << 20;
};

struct HttpAnswer {
    long status = 0; // the HTTP status; 0 when no whole answer came
    std::string body;
    std::string error; // why no whole answer came: the store down, the time up, too long
};

HttpAnswer http_request(const HttpRequest& request);
// Whether libcurl can be loaded; `why` says what is missing when it cannot.
bool http_available(std::string& why);
