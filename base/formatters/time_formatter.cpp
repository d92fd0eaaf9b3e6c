#include "base/formatters.h"

#include "base/formatters/detail/parts.h"
#include "platform/sys/text.h"

namespace {

constexpr short kShortLength = 5;
constexpr short kLongLength = 8;
constexpr char kColon = ':';

// Positions in a text with a two-digit hour.
constexpr int kMinutesAt = 3;
constexpr int kSecondsAt = 6;

constexpr char kBadHour[] = "Bad hour.";
constexpr char kBadMinute[] = "Bad minute.";
constexpr char kBadSecond[] = "Bad second.";

void Step(CString& text, Range& range, int key)
{
    constexpr int kLargestElapsedHour = 99;
    const bool hour = range.start == 0;
    const int last = hour ? 23 : 59;
    int number = kn::ParseInt(kn::Selected(text, range));
    if (key == knFormatter::kUpKey)
        number = number == last || number == kLargestElapsedHour ? 0 : number + 1;
    else
        number = number == 0 ? last : number - 1;
    kn::Replace(text, range, kn::Format(hour ? "%d" : "%02d", number));
}

// Brings the digits between two positions up to two; false when there are none or too many.
bool Pad(CString& text, int start, int end)
{
    if (end - start == 1)
        text.Insert(start, '0');
    return end - start == 1 || end - start == 2;
}

} // namespace

knTimeFormatter::knTimeFormatter(short length, short elapsedTime, short required)
    : length_(length == kShortLength ? kShortLength : kLongLength), elapsedTime_(elapsedTime),
      required_(required), picture_(getMask(), required ? kNoBeep : kNoBeep | kNoStatus)
{}

bool knTimeFormatter::HasSeconds() const
{
    return length_ == kLongLength;
}

bool knTimeFormatter::Format(const CString& text) const
{
    const int length = text.GetLength();
    return (length == length_ || length == length_ - 1) &&
           kn::HasLayout(text, kColon, {length - 6, length - 3});
}

bool knTimeFormatter::smartField(CString& text, Range& range, int key)
{
    if (!kn::IsArrowKey(key) || !Format(text))
        return false;
    range = kn::SnappedToPart(text, kColon, range);
    if (key == kLeftKey || key == kRightKey) {
        range = kn::NeighbourPart(text, kColon, range, key);
        return true;
    }
    if (range == kn::Whole(text))
        range.start = range.end - 2;
    if (kn::Selected(text, range).Find(kColon) >= 0)
        Refuse(kn::CannotStep(key));
    else
        Step(text, range, key);
    return true;
}

bool knTimeFormatter::IsValidChar(char character)
{
    return kn::IsDigit(character) || character == kColon || character == kBackspace || character == '\t' ||
           Refuse("Time fields can only have inputs 0-9, or :");
}

int knTimeFormatter::addChars(CString& text, const char* chars, int count, Range& range)
{
    const auto fits = [](char c) { return kn::IsDigit(c) || c == kColon || static_cast<uint8_t>(c) <= ' '; };
    return std::ranges::all_of(CString(chars, count).str(), fits) &&
           picture_.addChars(text, chars, count, range);
}

bool knTimeFormatter::checkChars(CString& text, Range& range)
{
    CString digits = text;
    picture_.getChars(digits, kWithoutPunctuation);
    if (required_ && digits.IsEmpty())
        return Refuse("This field cannot be empty.");
    if (text.GetLength() < length_ - 1)
        return text.IsEmpty();

    if (text.GetLength() < length_)
        text.Insert(0, '0');
    if (!CheckLimits(text, range) || !picture_.checkChars(text, range))
        return false;
    if (text[0] == '0')
        text.Delete(0);
    return true;
}

bool knTimeFormatter::CheckLimits(const CString& text, Range& range) const
{
    const auto refuse = [&](int position, const char* reason) {
        range.start = position;
        return Refuse(reason);
    };
    if (!elapsedTime_ && text[0] > '2')
        return refuse(0, kBadHour);
    if (!elapsedTime_ && text[0] == '2' && text[1] > '3')
        return refuse(1, kBadHour);
    if (text[kMinutesAt] > '5')
        return refuse(kMinutesAt, kBadMinute);
    if (HasSeconds() && text[kSecondsAt] > '5')
        return refuse(kSecondsAt, kBadSecond);
    return true;
}

bool knTimeFormatter::IsValidExitField(CString& text, Range& range)
{
    if (text.IsEmpty())
        return checkChars(text, range);
    if (text.Find(kColon) < 0 && !InsertColons(text))
        return Refuse("Missing separators.");
    const int hourDigits = text.Find(kColon);
    if (hourDigits != 1 && hourDigits != 2)
        return Refuse(kBadHour);
    if (!PadLastParts(text))
        return false;

    CString padded = CString('0', 2 - hourDigits) + text;
    if (hourDigits == 2 && text[0] == '0')
        text.Delete(0);
    Range all = kn::Whole(padded);
    return checkChars(padded, all);
}

bool knTimeFormatter::InsertColons(CString& text) const
{
    if (text.GetLength() != (HasSeconds() ? 6 : 4))
        return false;
    text.Insert(kMinutesAt - 1, kColon);
    if (HasSeconds())
        text.Insert(kSecondsAt - 1, kColon);
    return true;
}

bool knTimeFormatter::PadLastParts(CString& text) const
{
    const int minutes = text.Find(kColon) + 1;
    if (!HasSeconds())
        return Pad(text, minutes, text.GetLength()) || Refuse(kBadMinute);

    const int seconds = text.Find(kColon, minutes) + 1;
    if (seconds == 0)
        return Refuse(minutes == text.GetLength() ? kBadSecond : "Missing seconds.");
    if (!Pad(text, seconds, text.GetLength()))
        return Refuse(kBadSecond);
    return Pad(text, minutes, seconds - 1) || Refuse(kBadMinute);
}
