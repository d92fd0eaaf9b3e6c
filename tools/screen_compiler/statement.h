// One line of a panel source: words and quoted texts in order, and options in any order.
#pragma once

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kn::screen::compiler {

// "file:line"
using Origin = std::string;

struct Mistake : std::runtime_error {
    Mistake(const Origin& origin, const std::string& reason) : runtime_error(origin + ": " + reason) {}
};

// A piece of the UTF-8 source in code page 1252, where it is stored. A character that the code page lacks
// would come out as "?", so it is a mistake.
std::string FromSource(const Origin& origin, std::string_view text);

struct Choice {
    const char* name;
    int value;
};
using Choices = std::initializer_list<Choice>;

// Each call takes what it reads out of the line, so that Finish can object to the rest.
class Statement {
public:
    Statement(Origin origin, std::string_view line);

    const Origin& Where() const { return origin_; }
    [[noreturn]] void Refuse(const std::string& reason) const { throw Mistake(origin_, reason); }

    std::string Word(const char* what);
    short Number(const char* what, int least, int most);
    short OneOf(const char* what, Choices choices);
    // A row or column as a half cell: 3 is the middle of the third, and 3.5 its far edge.
    short HalfCell(const char* what);
    std::string Text(const char* what, size_t longest);
    std::optional<std::string> OptionalText(size_t longest);

    bool Flag(const char* name);
    // The bits of those that are there.
    short Flags(Choices flags);
    std::optional<std::string> Option(const char* name);
    short Option(const char* name, int least, int most, int fallback = 0);
    short Option(const char* name, Choices choices);

    void Finish() const;

private:
    short ToNumber(const std::string& word, const char* what, int least, int most) const;
    short ToChoice(const std::string& word, const char* what, Choices choices) const;

    Origin origin_;
    std::vector<std::string> words_;
    std::vector<std::string> texts_;
};

} // namespace kn::screen::compiler
