#include "platform/sys/text.h"

#include <ostream>

namespace {

int Position(size_t found)
{
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

size_t Count(int count)
{
    return static_cast<size_t>(std::max(count, 0));
}

} // namespace

CString::CString(const char* text, int length) : text_(text ? text : "", text ? Count(length) : 0) {}

CString::CString(char character, int repeat) : text_(Count(repeat), character) {}

size_t CString::Clamp(int index) const
{
    return std::min(Count(index), text_.size());
}

void CString::SetAt(int index, char character)
{
    if (Holds(index))
        text_[Clamp(index)] = character;
}

CString CString::Right(int count) const
{
    return text_.substr(text_.size() - Clamp(count));
}

CString CString::Mid(int first, int count) const
{
    return text_.substr(Clamp(first), Count(count));
}

int CString::Find(char character, int start) const
{
    return Position(text_.find(character, Count(start)));
}

int CString::Find(std::string_view text, int start) const
{
    return Position(text_.find(text, Count(start)));
}

int CString::FindOneOf(std::string_view characters) const
{
    return Position(text_.find_first_of(characters));
}

int CString::ReverseFind(char character) const
{
    return Position(text_.rfind(character));
}

int CString::CompareNoCase(std::string_view other) const
{
    return kn::CompareNoCase(text_, other);
}

void CString::Insert(int index, std::string_view text)
{
    text_.insert(Clamp(index), text);
}

void CString::Delete(int index, int count)
{
    text_.erase(Clamp(index), Count(count));
}

void CString::MakeUpper()
{
    text_ = kn::ToUpper(text_);
}

void CString::MakeLower()
{
    text_ = kn::ToLower(text_);
}

void CString::TrimLeft()
{
    text_ = kn::TrimLeft(text_);
}

void CString::TrimRight()
{
    text_.resize(kn::TrimRight(text_).size());
}

void CString::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    text_ = kn::FormatV(format, arguments);
    va_end(arguments);
}

char* CString::GetBuffer(int length)
{
    text_.resize(std::max(text_.size(), Count(length)));
    return text_.data();
}

void CString::ReleaseBuffer(int length)
{
    text_.resize(length < 0 ? kn::TextOf(text_).size() : Clamp(length));
}

std::ostream& operator<<(std::ostream& stream, const CString& text)
{
    return stream << text.str();
}
