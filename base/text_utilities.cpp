/*
 * Edits C strings and CStrings for their callers. The char* functions that can change a length
 * write their result through Put, which also sets the ending zero. Their positions and counts go
 * through Within, which turns a negative one into 0 and one past the end into the end. No function
 * knows the size of a buffer.
 */
#include "base/text_utilities.h"

#include "platform/sys/text.h"

using namespace kn;

namespace {

constexpr size_t kNowhere = std::string_view::npos;

// The text may lie in the buffer.
void Put(char* buffer, std::string_view text)
{
    // An empty view may hold a null pointer, which memmove must not be given.
    if (!text.empty())
        std::memmove(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
}

size_t Within(std::string_view text, int position)
{
    return std::min<size_t>(std::max(position, 0), text.size());
}

// Endings are matched in lower case only, and the first match decides: "boxes" stays, "bus" gives
// "buses", "company" gives "companies" and "foreman" gives "foremen".
std::string Plural(std::string word)
{
    // Gives '?' before the start of the word, so short words need no length checks and an empty
    // one stays empty.
    const auto fromEnd = [&](size_t n) { return n <= word.size() ? word[word.size() - n] : '?'; };
    const auto isOneOf = [](char c, std::string_view set) { return set.find(c) != kNowhere; };
    const char last = fromEnd(1);
    const char before = fromEnd(2);

    if (last == 's')
        return isOneOf(before, "ec") ? word : word + "es";
    if (isOneOf(last, "xz") || (last == 'h' && isOneOf(before, "cs")))
        return word + "es";
    if (last == 'y' && IsAlpha(before) && !isOneOf(before, "aeiou") && fromEnd(3) != ' ')
        return word.replace(word.size() - 1, 1, "ies");
    if (word.ends_with("man"))
        return word.replace(word.size() - 2, 1, "e");
    return last == '?' ? word : word + "s";
}

size_t BlankNearMiddle(std::string_view heading)
{
    const auto isBlank = [&](size_t at) { return at < heading.size() && heading[at] == ' '; };
    const size_t middle = heading.size() / 2;
    const bool odd = heading.size() % 2 != 0;
    // With 11 characters the positions are tried in the order 6, 5, 7, 4, 8; with 10 it is 5, 6,
    // 4, 7.
    if (odd && isBlank(middle + 1))
        return middle + 1;
    for (size_t left = middle, right = middle + (odd ? 2 : 1);; --left, ++right) {
        if (isBlank(left))
            return left;
        if (isBlank(right))
            return right;
        // By now the right side has reached the end of the heading.
        if (left <= 1)
            return kNowhere;
    }
}

} // namespace

void x_capitalize(char* text)
{
    for (; *text; ++text)
        *text = ToUpper(*text);
}

void x_lower_case(char* text)
{
    for (; *text; ++text)
        *text = ToLower(*text);
}

void x_init_caps(char* text)
{
    // Starting with a blank makes the first character count as the start of a word. Other letters
    // keep their case.
    for (char before = ' '; *text; before = *text++)
        if (before == ' ')
            *text = ToUpper(*text);
}

std::string kn::InitialCapitals(std::string text)
{
    x_init_caps(text.data());
    return text;
}

void x_pluralize(char* word)
{
    Put(word, Plural(word));
}

void x_strins(const char* insertion, char* text, short position)
{
    Put(text, std::string(text).insert(Within(text, position), insertion));
}

void x_strdel(char* text, short position, short count)
{
    char* const from = text + Within(text, position);
    // Moves the tail down over the gap: "abcdef" with position 1 and count 2 becomes "adef".
    Put(from, from + Within(from, count));
}

short x_strpos(const char* wanted, const char* text)
{
    // strstr would find an empty text at 0.
    const char* found = *wanted ? std::strstr(text, wanted) : nullptr;
    return found ? static_cast<short>(found - text) : short{-1};
}

short x_strpart(const char* text, short start, short width, char* line)
{
    const char* const rest = text + Within(text, start);
    if (!*rest) {
        *line = '\0';
        return -1;
    }
    size_t end = std::min(std::strcspn(rest, "\r"), Within(rest, width));
    size_t next = end;
    if (rest[end] == '\r') {
        // A blank exactly at the width counts, so a word that just fits stays whole. "red green
        // blue" gives "red" and 4 at width 8, but "red green" and 10 at width 9. Without a blank
        // the word is cut at the width.
        ++next;
    } else if (const size_t blank = std::string_view(rest).rfind(' ', end); rest[end] && blank != kNowhere) {
        end = blank;
        next = blank + std::strspn(rest + blank, " ");
    }
    Put(line, TrimRight({rest, end}, " "));
    return static_cast<short>(rest + next - text);
}

void x_get_headings(const char* heading, short split, char* first, char* second)
{
    const std::string text = heading;
    const size_t at = split > 0 ? Within(text, split - 1) : split == 0 ? BlankNearMiddle(text) : kNowhere;
    Put(first, at == kNowhere ? "" : text.substr(0, at));
    // The character at the split is dropped: "Order Date" split at 6 gives "Order" and "Date". The
    // limit keeps substr from throwing when the split lies at the end.
    Put(second, at == kNowhere ? text : text.substr(std::min(at + 1, text.size())));
}

short x_cstring_delete(CString& text, short position, short count)
{
    text.Delete(position, count == 0 ? text.GetLength() : count);
    return 0;
}

int x_cstring_find_last_of(const CString& text, const char* set)
{
    const size_t at = text.str().find_last_of(TextOrEmpty(set));
    return at == kNowhere ? -1 : static_cast<int>(at);
}

void x_cstring_trim(CString& text, short side, char character)
{
    // A side outside the three values leaves the text as it is.
    if (side == TrimSide::Start || side == TrimSide::Both)
        text = TrimLeft(text, {&character, 1});
    if (side == TrimSide::End || side == TrimSide::Both)
        text = TrimRight(text, {&character, 1});
}
