/*
 * Splits a line into words and quoted texts, converts them to code page 1252 and hands them out
 * piece by piece. The constructor fills two lists, and the reading methods remove what they
 * return, so the lists hold what is still unread. Flags and options are found wherever they stand,
 * while Word and the methods built on it take the front; a flag or option that may stand ahead of
 * a positional word therefore has to be read first. Finish comes last and refuses whatever is
 * left.
 */
#include "tools/screen_compiler/statement.h"

#include "platform/sys/text.h"
#include "tools/source_text.h"

#include <algorithm>
#include <charconv>

namespace kn::screen::compiler {

namespace {

// The list must not be empty; the callers check that first, to refuse with a message of their own.
std::string TakeFirst(std::vector<std::string>& list)
{
    std::string first = std::move(list.front());
    list.erase(list.begin());
    return first;
}

} // namespace

std::string FromSource(const Origin& origin, std::string_view text)
{
    std::optional<std::string> converted = FromSourceText(text);
    if (!converted)
        throw Mistake(origin, std::string(kNotInCodePage));
    return std::move(*converted);
}

// The line is UTF-8: its words and texts are converted as they are taken, so that a comment may hold
// anything.
Statement::Statement(Origin origin, std::string_view line) : origin_(std::move(origin))
{
    // A # starts a comment only where a word or text could start: a#b is one word.
    for (line = Trim(line); !line.empty() && line[0] != '#'; line = TrimLeft(line)) {
        size_t end = 1;
        if (line[0] == '"') {
            std::string& text = texts_.emplace_back();
            for (; end < line.size() && line[end] != '"'; ++end) {
                // A backslash takes the next character as it is, except that \r gives a carriage
                // return. If the line ends in a backslash, end runs past it; the min keeps the
                // read inside the line, and the check below refuses the text.
                const bool escaped = line[end] == '\\' && ++end < line.size();
                text += escaped && line[end] == 'r' ? '\r' : line[std::min(end, line.size() - 1)];
            }
            if (end++ >= line.size())
                Refuse("a text is not closed");
            text = FromSource(origin_, text);
        } else {
            end = std::min(line.find_first_of(kWhiteSpace), line.size());
            words_.emplace_back(FromSource(origin_, line.substr(0, end)));
        }
        line.remove_prefix(end);
    }
}

std::string Statement::Word(const char* what)
{
    if (words_.empty())
        Refuse(Format("%s is missing", what));
    return TakeFirst(words_);
}

short Statement::Number(const char* what, int least, int most)
{
    return ToNumber(Word(what), what, least, most);
}

short Statement::OneOf(const char* what, Choices choices)
{
    return ToChoice(Word(what), what, choices);
}

short Statement::HalfCell(const char* what)
{
    const std::string word = Word(what);
    const bool onEdge = word.ends_with(".5");
    // Middles come out odd and edges even: "3" gives 2 * 3 - 1 = 5, and "3.5" gives 2 * 3 = 6.
    // Only an edge may have the number 0, so "0.5" gives 0 while "0" is refused.
    return 2 * ToNumber(word.substr(0, word.size() - (onEdge ? 2 : 0)), what, onEdge ? 0 : 1, 1000) - !onEdge;
}

std::string Statement::Text(const char* what, size_t longest)
{
    if (texts_.empty())
        Refuse(Format("%s is missing; it stands in double quotes", what));
    return *OptionalText(longest);
}

std::optional<std::string> Statement::OptionalText(size_t longest)
{
    if (texts_.empty())
        return std::nullopt;
    // The text is already in code page 1252, so its bytes are its characters.
    if (texts_.front().size() > longest)
        Refuse(Format("\"%s\" is longer than %zu characters", texts_.front().c_str(), longest));
    return TakeFirst(texts_);
}

bool Statement::Flag(const char* name)
{
    // Removes every occurrence, so a repeated flag counts once.
    return std::erase(words_, name) != 0;
}

short Statement::Flags(Choices flags)
{
    short bits = 0;
    for (const Choice& flag : flags)
        bits |= Flag(flag.name) ? flag.value : 0;
    return bits;
}

std::optional<std::string> Statement::Option(const char* name)
{
    const std::string prefix = std::string(name) + '=';
    const auto found =
        std::ranges::find_if(words_, [&](const std::string& word) { return word.starts_with(prefix); });
    if (found == words_.end())
        return std::nullopt;
    std::string value = found->substr(prefix.size());
    // Only the first match is taken; a second option of the same name stays behind for Finish to
    // refuse.
    words_.erase(found);
    return value;
}

short Statement::Option(const char* name, int least, int most, int fallback)
{
    const auto value = Option(name);
    return value ? ToNumber(*value, name, least, most) : fallback;
}

short Statement::Option(const char* name, Choices choices)
{
    const auto value = Option(name);
    // An absent option gives 0, which the caller cannot tell from a choice whose value is 0.
    return value ? ToChoice(*value, name, choices) : 0;
}

void Statement::Finish() const
{
    if (!words_.empty() || !texts_.empty())
        Refuse("\"" + (words_.empty() ? texts_ : words_).front() + "\" does not belong here");
}

short Statement::ToNumber(const std::string& word, const char* what, int least, int most) const
{
    int number = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    // The whole word must be a number: in "12x" parsing stops at the x, not at the terminating
    // zero. An empty word or one too large for an int sets the error.
    if (error != std::errc{} || *end != '\0' || number < least || number > most)
        Refuse(Format("%s must be a number from %d to %d, not \"%s\"", what, least, most, word.c_str()));
    return static_cast<short>(number);
}

short Statement::ToChoice(const std::string& word, const char* what, Choices choices) const
{
    std::string names;
    for (const Choice& choice : choices) {
        if (word == choice.name)
            return static_cast<short>(choice.value);
        // The names are gathered on the way, so that the refusal can list all of them once none
        // has matched.
        names += (names.empty() ? "" : ", ") + std::string(choice.name);
    }
    Refuse(Format("%s must be one of %s, not \"%s\"", what, names.c_str(), word.c_str()));
}

} // namespace kn::screen::compiler
