// A person's name is stored as "last;first" or "last;first;title".

#include "base/values.h"
#include "platform/sys/text.h"

namespace kn {
namespace {

// "John Q." becomes "John", while "J. Quincy" and "Chas. Edward" stay: the letter before the point is an
// initial only after a blank.
std::string_view WithoutInitial(std::string_view first)
{
    const size_t point = first.find('.');
    if (point == first.npos || point < 2 || first[point - 2] != ' ')
        return first;
    return TrimRight(first.substr(0, point - 2), " ");
}

std::string Rewritten(std::string_view name, short form)
{
    const size_t split = name.find(';');
    if (split == name.npos || split + 1 == name.size())
        return std::string(form == NameForm::First || form == NameForm::Last ? "" : name);

    const std::string last(name.substr(0, split));
    const std::string_view rest = name.substr(split + 1);
    const size_t second = rest.find(';');
    const std::string first(TrimLeft(rest.substr(0, second), " "));
    const std::string title(second == rest.npos ? "" : TrimLeft(rest.substr(second + 1), " "));

    std::string text(name);
    switch (form) {
    case NameForm::First: return std::string(WithoutInitial(first));
    case NameForm::Last: return last;
    case NameForm::Full: return first + ' ' + last + (title.empty() ? "" : ' ' + title);
    case NameForm::WithCommas: std::ranges::replace(text, ';', ',');
    }
    return text;
}

} // namespace
} // namespace kn

void xe_edit_name(char* name, short form)
{
    std::strcpy(name, kn::Rewritten(kn::TrimLeft(name, " "), form).c_str());
}
