// Checking a key that a user has typed, with or without its separators.

#include "base/values/detail/key_layout.h"
#include "platform/sys/text.h"

namespace kn {
namespace {

// A default Fault means that nothing is wrong, so the checks end with `return {}` and a caller
// tests the result directly in an `if`.
struct Fault {
    const char* message = nullptr;
    int position = 0; // from 1; 0 when no one character is to blame

    explicit operator bool() const { return message; }
};

// Report recognises this message by its address, not by its text, so the fault must be made from
// this very array and not from an equal literal.
constexpr char kRequiredEntry[] = "Required entry.";
constexpr char kTooFewCharacters[] = "Insufficient characters entered.";

// Check must run before Shown: Scan fills the counts and starts from which WithZeros works. The
// text is only a view, so the caller's buffer must stay unchanged while the object is in use.
class TypedKey {
public:
    // Only trailing blanks are cut, so an index into text_ is still a place in the caller's text.
    // layout_ is declared before numeric_ and is therefore ready when numeric_ is computed from
    // it.
    TypedKey(short kind, short part, std::string_view text)
        : layout_(kind, part), part_(part), text_(TrimRight(text, " ")), numeric_(layout_.IsNumeric(text))
    {}

    Fault Check();
    // Of a key without fault.
    KeyText Shown() const { return layout_.Shown(layout_.Bare(WithZeros())); }

private:
    Fault Scan();
    Fault CheckLength() const;
    Fault CheckSections() const;
    int Minimum() const;
    bool TypedBySection() const;
    KeyText WithZeros() const;

    KeyLayout layout_;
    short part_;
    std::string_view text_;
    bool numeric_;

    struct Typed {
        int start;
        int characters;
    };
    std::array<Typed, KeyLayout::kMaxSections> typed_{};
    // Also the index in typed_ of the section being scanned.
    size_t separators_ = 0;
    int characters_ = 0;
    int decimals_ = 0;
};

Fault TypedKey::Check()
{
    // Scan comes first because all later checks read its counts.
    if (const Fault fault = Scan())
        return fault;
    // A text of separators alone gets through Scan and ends here.
    if (characters_ == 0)
        return {kRequiredEntry};
    if (decimals_ > layout_.SuffixWidth())
        return {"Too many digits after decimal point."};
    if (layout_.IsAccount() && !layout_.HasPrefix() && TrimLeft(text_).starts_with('.'))
        return {"Zero entry not allowed."};
    if (const Fault fault = CheckLength())
        return fault;
    return CheckSections();
}

Fault TypedKey::Scan()
{
    const auto sections = layout_.Sections();
    // In a key that is not numeric an inner blank is a character like any other; in a numeric one
    // it is skipped.
    const bool blanksCount = !numeric_;
    bool afterPoint = false;
    // Leading blanks are skipped, but i still counts from the start of the text, so i + 1 is the
    // place that the user sees.
    for (int i = static_cast<int>(text_.size() - TrimLeft(text_, " ").size()); i < std::ssize(text_); ++i) {
        const char c = text_[i];
        if (IsCodePageAlnum(c) || (c == ' ' && blanksCount)) {
            ++characters_;
            // What follows the point counts as decimals and belongs to no entry of typed_.
            ++(afterPoint ? decimals_ : typed_[separators_].characters);
        } else if (c == '.' && layout_.SuffixWidth() > 0) {
            if (afterPoint)
                return {"Only one decimal point allowed.", i + 1};
            afterPoint = true;
        } else if (separators_ < sections.size() && c == sections[separators_].separator) {
            typed_[++separators_].start = i + 1;
        } else if (c != ' ') {
            return {"Invalid character.", i + 1};
        }
    }
    return {};
}

// The first section may be short, unless it stands for a later section of the whole account.
int TypedKey::Minimum() const
{
    if (layout_.Sections().empty())
        return 1;
    const bool full =
        layout_.IsAccount() && (part_ == AccountPart::Base || part_ == AccountPart::BaseAndSuffix ||
                                part_ == AccountPart::Levels2To3);
    // With a capacity of 7 and a first section of 2, six characters are enough, as the first
    // section needs just one. For the parts named above, all 7 are needed.
    return layout_.Capacity() - (full ? 0 : layout_.Sections().front().width - 1);
}

Fault TypedKey::CheckLength() const
{
    // Missing decimals count as typed: with a suffix of 2, "123.4" has the length 4 + 2 - 1 = 5,
    // and so has "123". Check has already refused more decimals than the suffix holds.
    const int length = characters_ + layout_.SuffixWidth() - decimals_;
    if (length > layout_.Capacity()) {
        if (!layout_.HasPrefix())
            return {"Too many characters entered."};
        return {layout_.SuffixWidth() > 0 ? "Too many digits before decimal point."
                                          : "Too many digits entered."};
    }
    if (length < Minimum()) {
        const bool digits = layout_.IsAccount() ? layout_.HasPrefix() : numeric_;
        return {digits ? "Insufficient digits entered." : kTooFewCharacters};
    }
    return {};
}

// Otherwise the characters fall into their sections by count alone, from the right.
bool TypedKey::TypedBySection() const
{
    return separators_ > 0 && (!layout_.IsAccount() || layout_.HasAllSeparators(text_));
}

Fault TypedKey::CheckSections() const
{
    if (!TypedBySection())
        return {};
    const auto sections = layout_.Sections();
    // A key can have the right total and still fail here: with widths of 2, 3 and 2, "123-45-67"
    // has seven characters, but three in its first section.
    for (size_t i = 0; i <= separators_; ++i)
        if (typed_[i].characters > sections[i].width)
            return {numeric_ ? "Too many digits entered in section."
                             : "Too many characters entered in section."};
    // Only a key of digits can be filled up with zeros.
    for (size_t i = 1; i <= separators_; ++i)
        if (!numeric_ && typed_[i].characters < sections[i].width)
            return {kTooFewCharacters};
    return {};
}

// A short section after a separator is filled up, or it would take digits from the one before.
KeyText TypedKey::WithZeros() const
{
    KeyText text = text_;
    // Going from the last section to the first keeps the earlier starts valid while the text
    // grows. With widths of 2, 3 and 2, "12-45-67" becomes "12-045-67". CheckSections has made
    // sure that no section is longer than its width, so the count is not negative.
    if (TypedBySection())
        for (size_t i = separators_; i > 0; --i)
            text.Insert(std::min(typed_[i].start, text.Length()), '0',
                        layout_.Sections()[i].width - typed_[i].characters);
    return text;
}

void Report(short kind, short part, const char* message)
{
    if (message == kRequiredEntry)
        return base::ShowWarning(message);
    char description[kKeyDescriptionSize];
    xk_description(kind, part, description);
    base::ShowWarning(Format("Incorrect %s format.\r%s\rCorrect format is %s.\rReenter %s.", description,
                             message, KeyLayout(kind, part).Mask().Data(), description)
                          .c_str());
}

} // namespace
} // namespace kn

short xk_valid(short kind, short part, const char*, short* error_position, x_value_def* value)
{
    const std::string_view text = kn::TextOf(value->alpha);
    *error_position = 1;
    // An empty text and a kind without a format are accepted as they stand, with the position left
    // at 1.
    if (text.empty() || !kn::KeyLayout(kind, part).IsFormatted())
        return true;

    kn::TypedKey key(kind, part, text);
    const kn::Fault fault = key.Check();
    if (!fault) {
        // Shown has returned a text of its own by the time CopyText overwrites alpha, which the
        // key still views.
        kn::CopyText(value->alpha, key.Shown());
        return true;
    }
    // A fault with no position of its own is placed just after the text for a right-justified key,
    // at 4 for "123", and otherwise at 1.
    if (fault.position > 0)
        *error_position = static_cast<short>(fault.position);
    else if (xk_right_justify(kind, part))
        *error_position = static_cast<short>(text.size() + 1);
    kn::Report(kind, part, fault.message);
    return false;
}
