// Command lines that arrive as one text, such as those that a process server passes on. The program's own
// arguments arrive split already, and are taken as they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// Blanks separate the arguments; a tab does not. A double or single quote takes everything up to the next
// quote of its kind, or to the end, as one argument, which may be empty, and the next argument may follow
// the closing quote at once. A quote inside an unquoted argument is an ordinary character.
std::vector<std::string> SplitCommandLine(std::string_view line);

// The argument in the form that SplitCommandLine gives back whole: in double quotes, or in single ones for a
// text that holds a double quote. A text that holds both stands as it is, unless it has a blank or begins
// with a quote: then no such line can carry it, and there is none.
std::optional<std::string> QuotedArgument(std::string_view argument);

} // namespace kn
