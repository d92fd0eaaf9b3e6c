/*
 * Checks the length of plain text and turns bare phone digits into a punctuated number. Typed
 * characters pass the length limit and the case change before the base formatter inserts them.
 * When the field is left, a phone number is laid out first and then goes through the same length
 * check.
 */
#include "base/formatters.h"

#include "base/country.h"
#include "base/formatters/detail/parts.h"
#include "platform/sys/text.h"

namespace {

bool InNorthAmerica()
{
    constexpr short kCanada = 2;
    x_country_def settings;
    x_get_country_info(&settings);
    return settings.country >= 0 && settings.country <= kCanada;
}

} // namespace

bool knAlphaFormatter::IsValidExitDialog(CString& text, Range& range)
{
    return kncFormatter::IsValidExitDialog(text, range) && CheckLength(text);
}

bool knAlphaFormatter::CheckLength(const CString& text) const
{
    if (text.GetLength() < minimum_)
        return Refuse(kn::Format("There must be at least %d characters.", minimum_));
    if (maximum_ > 0 && text.GetLength() > maximum_)
        return Refuse(kn::Format("There can only be %d characters.", maximum_));
    return true;
}

bool knAlphaFormatter::InsertChar(CString& text, char character, Range& range)
{
    // The selection goes first so that typing over part of a full field is measured by what
    // remains. A refusal loses nothing, since addChars edits a copy.
    DeleteRegion(text, range);
    if (maximum_ > 0 && text.GetLength() >= maximum_)
        return Refuse();
    if (HasStyle(kUpperCase))
        character = kn::ToUpper(character);
    else if (HasStyle(kLowerCase))
        character = kn::ToLower(character);
    return kncFormatter::InsertChar(text, character, range);
}

bool knPhoneFormatter::IsValidExitField(CString& text, Range& range)
{
    CString digits = text;
    kn::RemoveAll(digits, " ");
    // Text with punctuation in it fails this test and stays as typed, as does a number of another
    // length. "555 123 4567" becomes "(555)123-4567", whose 13 characters are what the length
    // check below then counts.
    if (kn::CountOf(digits, kn::kDigits) == digits.GetLength() && InNorthAmerica()) {
        const CString local = digits.Right(7).Left(3) + '-' + digits.Right(4);
        if (digits.GetLength() == 7)
            text = local;
        else if (digits.GetLength() == 10)
            text = '(' + digits.Left(3) + ')' + local;
    }
    return knAlphaFormatter::IsValidExitField(text, range);
}

// Digits cut off to make a number fit would leave another number: one too long is put in whole, to be laid
// out or refused as the field is left.
bool knPhoneFormatter::Paste(CString& text, std::string_view chars, Range& range)
{
    const int kept = text.GetLength() - (range.end - range.start);
    if (maxLength() == 0 || kept + static_cast<int>(chars.size()) <= maxLength())
        return knAlphaFormatter::Paste(text, chars, range);
    PutInWhole(text, chars, range);
    return true;
}
