/*
 * Compares and reshapes texts, and moves them in and out of the value record. The reshaping
 * methods overwrite text_ and return a reference to it, so a later change shows through that
 * reference. ReplaceCustomDescriptions cuts out what stands between angle brackets and passes it
 * to Description, which reads the numbers with TakeNumber and then applies the letters.
 */
#include "base/values.h"

#include "base/text_utilities.h"
#include "base/values/internal/xval.h"
#include "platform/sys/text.h"

#include <optional>

namespace {

// Takes the digits at the start of the text.
std::optional<short> TakeNumber(std::string_view& text)
{
    const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    // No digits gives no value, which Description must tell apart from the number 0.
    if (digits.empty())
        return {};
    text.remove_prefix(digits.size());
    return static_cast<short>(kn::ParseInt(digits));
}

// For what stood between "<" and ">"; empty when that is no token.
CString Description(std::string_view token)
{
    const std::optional<short> kind = TakeNumber(token);
    // Without a dot the part is 0, but a dot needs digits after it: "3" is a token, "3." is not.
    std::optional<short> part = 0;
    if (token.starts_with('.'))
        part = TakeNumber(token = token.substr(1));
    if (!kind || !part || token.find_first_not_of("AFIP") != token.npos)
        return {};

    constexpr int kPluralEnding = 2;
    char text[kn::kKeyDescriptionSize + kPluralEnding];
    xk_description(*kind, *part, text);
    if (token.find('P') != token.npos)
        x_pluralize(text);
    // Of several case letters the last one wins. The plural is made first, so that A capitalizes
    // its ending too, as in "3.1PA".
    const size_t lastCase = token.find_last_of("AFI");
    switch (lastCase == token.npos ? '\0' : token[lastCase]) {
    case 'A': x_capitalize(text); break;
    case 'F': text[0] = kn::ToUpper(text[0]); break;
    case 'I': x_init_caps(text); break;
    }
    return text;
}

} // namespace

bool knString::Eq(const knData& other) const
{
    const auto* like = Like(this, other);
    // This object's flag decides; the other's is not looked at.
    return like && (caseSensitive_ ? text_ == like->text_ : kn::EqualNoCase(text_, like->text_));
}

bool knString::Lt(const knData& other) const
{
    const auto* like = Like(this, other);
    return like && text_ < like->text_;
}

bool knString::SetVal(const CString& text, const kncFormatter*)
{
    text_ = text;
    return true;
}

bool knString::SetVal(const knData& other)
{
    const auto* like = Like(this, other);
    if (like)
        text_ = like->text_;
    return like;
}

const CString& knString::Capitalize()
{
    return text_ = kn::ToUpper(text_);
}

const CString& knString::LowerCase()
{
    return text_ = kn::ToLower(text_);
}

const CString& knString::InitCaps()
{
    x_init_caps(text_.str().data());
    return text_;
}

const CString& knString::Pluralize()
{
    x_pluralize(text_.GetBuffer(text_.GetLength() + 2));
    text_.ReleaseBuffer();
    return text_;
}

const CString& knString::Abbreviate(short width, short font)
{
    return text_ = kn::Abbreviated(text_.str(), width, font);
}

const CString& knString::ReplaceCustomDescriptions()
{
    for (int open = text_.Find('<'); open >= 0;) {
        const int close = text_.Find('>', open);
        if (close < 0)
            break;
        // In "Enter <2P>" open is 6 and close is 9, so Mid(7, 2) gives "2P". What is no token
        // gives an empty description, and so disappears.
        const CString description = Description(text_.Mid(open + 1, close - open - 1));
        text_ = text_.Left(open) + description + text_.Mid(close + 1);
        // Goes on behind the inserted description, so a "<" inside it is left alone.
        open = text_.Find('<', open + description.GetLength());
    }
    return text_;
}

void knAlpha::ConvertToXval(knioXval& xval) const
{
    xval.SetAlpha(GetVal());
}

void knAlpha::SetVal(const knioXval& xval)
{
    xval.GetAlpha(*this);
}

void knText::ConvertToXval(knioXval& xval) const
{
    xval.SetText(GetVal());
}

void knText::SetVal(const knioXval& xval)
{
    xval.GetText(*this);
}
