// One line of a dictionary's source: words, "quoted texts", and options that are `name` or `name=value`.
// The line is UTF-8: its words are converted as they are taken, so that a comment may hold anything.
#pragma once

#include "tools/dctc/compiler.h"
#include "tools/source_text.h"

#include <deque>
#include <optional>

namespace kn::dctc {

class Statement {
public:
    Statement(int line, std::string_view text) : line_(line)
    {
        for (text = TrimLeft(text); !text.empty() && text[0] != '#'; text = TrimLeft(text)) {
            std::string& word = words_.emplace_back();
            bool quoted = false;
            for (; !text.empty() && (quoted || !IsSpace(text[0])); text.remove_prefix(1)) {
                if (text[0] == '"')
                    quoted = !quoted;
                else
                    word += text[0];
            }
            Require(!quoted, "a closing quote is missing");
            std::optional<std::string> converted = FromSourceText(word);
            Require(converted.has_value(), std::string(kNotInCodePage));
            word = std::move(*converted);
        }
    }

    int Line() const { return line_; }
    bool Empty() const { return words_.empty(); }

    void Require(bool condition, const std::string& reason) const
    {
        if (!condition)
            throw SourceError(line_, reason);
    }

    // The next word, which must fit a field of that size with its ending zero.
    std::string Next(const std::string& what, size_t size = std::string::npos)
    {
        Require(!Empty() && !words_.front().empty(), what + " is missing");
        const std::string word = words_.front();
        words_.pop_front();
        Require(word.size() < size, Format("%s is longer than %zu characters", what.c_str(), size - 1));
        return word;
    }
    void NextInto(const std::string& what, std::span<char> field)
    {
        CopyText(field, Next(what, field.size()));
    }

    short Number(const std::string& what, std::string_view digits, int highest) const
    {
        Require(!digits.empty() && std::ranges::all_of(digits, IsDigit) && ParseInt(digits) <= highest,
                Format("%s must be a number from 0 to %d", what.c_str(), highest));
        return static_cast<short>(ParseInt(digits));
    }

    // Takes the option out of the line. One without a value has the value "1".
    std::optional<std::string> TakeOption(const std::string& name)
    {
        const auto word =
            std::ranges::find_if(words_, [&](auto& w) { return w == name || w.starts_with(name + "="); });
        if (word == words_.end())
            return {};
        const std::string value = *word == name ? "1" : word->substr(name.size() + 1);
        words_.erase(word);
        return value;
    }
    void Option(const std::string& name, short& member, int highest = 1)
    {
        if (const auto value = TakeOption(name))
            member = Number(name, *value, highest);
    }

    void End() const { Require(Empty(), Empty() ? "" : '"' + words_.front() + "\" has no meaning here"); }

private:
    int line_;
    std::deque<std::string> words_;
};

} // namespace kn::dctc
