// A results row as an xAPI 1.0.3 statement, for a learning record store: the pupil as an
// account of the school's site, the verb from ADL's vocabulary, the lesson or article as an
// activity with an address under the site, the score and the rules missed as the result.
#pragma once

#include "tools/results_read.h"

#include <string>

// The site's address, ending in "/": the home page of the pupils' accounts, and the start of
// every activity's and extension's address ("SITE/quillby/lessons/4/practice/2").
struct XapiSite {
    std::string home;
};

// A name-based UUID (version 5, SHA-1) of the row's every field and the site: the same row
// sent twice has the same id, so that a store keeps it once.
std::string xapi_statement_id(const ResultRow& row, const XapiSite& site);
// The statement as JSON, with that id.
std::string xapi_statement(const ResultRow& row, const XapiSite& site, const std::string& id);
// A text as a JSON string, quoted; bytes that are not UTF-8 become the replacement character.
std::string json_string(std::string_view text);
