// Compiles the text of a dictionary. docs/dictionary-language.md describes the language.
#pragma once

#include "datafile/dictionary.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace kn::dctc {

struct SourceError : std::runtime_error {
    SourceError(int line, const std::string& reason) : std::runtime_error(reason), line(line) {}

    int line;
};

// The first word of each statement, in the order of the reference page.
std::vector<std::string_view> Statements();

// The source is UTF-8. Throws a SourceError for its first mistake.
datafile::Dictionary Compile(std::string_view source);

} // namespace kn::dctc
