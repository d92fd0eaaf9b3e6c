#include "base/values/detail/key_layout.h"

#include "base/errors.h"
#include "platform/sys/text.h"

namespace kn {
namespace {

// The sections that a part spans, and its width while none of them is defined.
struct Span {
    int first;
    int last;
    int fallbackWidth;
};

// By AccountPart.
constexpr Span kAccountParts[] = {{1, 5, 25}, {1, 1, 10}, {2, 2, 10}, {3, 3, 10}, {4, 4, 10}, {5, 5, 5},
                                  {1, 3, 22}, {4, 5, 10}, {1, 4, 25}, {1, 2, 20}, {1, 3, 22}, {2, 3, 20}};

constexpr short kThreeSectionKind = 16;
constexpr short kFourSectionKind = 18;

Span SpanOf(short kind, short part)
{
    if (kind == kAccountKind) {
        if (part < 0 || part >= std::ssize(kAccountParts))
            Fatal(base::Fault::NoSuchKeyPart);
        return kAccountParts[part];
    }
    const Span whole = kind == kThreeSectionKind  ? Span{1, 3, 10}
                       : kind == kFourSectionKind ? Span{1, 4, 12}
                                                  : Span{1, 4, 0};
    const bool builtIn = whole.fallbackWidth != 0;
    if (builtIn && (part < 0 || part > whole.last))
        Fatal(base::Fault::NoSuchKeyPart);
    return part == 0 ? whole : Span{part, part, whole.fallbackWidth};
}

int SettingsSection(short kind, short part)
{
    if (kind != kAccountKind)
        return xk_multi_section(kind) ? part : 0;
    if (part == AccountPart::WithoutSuffix)
        return 0;
    return part >= AccountPart::Levels1To2 ? SpanOf(kind, part).last : part;
}

} // namespace

base::KeySection KeySettings(short kind, short part)
{
    const base::KeySection section = base::CompanySection(kind, SettingsSection(kind, part));
    return section.description[0] ? section : base::DefaultSection(kind);
}

KeyLayout::KeyLayout(short kind, short part) : kind_(kind), part_(part), sectioned_(xk_multi_section(kind))
{
    if (!sectioned_) {
        if (const int width = KeySettings(kind, 0).width; width > 0)
            sections_[count_++] = {0, width, '\0'};
        return;
    }
    const Span span = SpanOf(kind, part);
    for (int number = span.first; number <= span.last; ++number)
        if (const base::KeySection section = base::CompanySection(kind, number); section.width > 0)
            sections_[count_++] = {number, section.width, section.separator};
    if (IsAccount())
        JoinAccountSections();
    if (count_ > 0)
        sections_[count_ - 1].separator = '\0';
}

// The first level's separator also stands before the base, and a point before the suffix.
void KeyLayout::JoinAccountSections()
{
    for (size_t i = 1; i < count_; ++i) {
        if (sections_[i].number == AccountPart::Base)
            sections_[i - 1].separator = sections_[0].separator;
        if (sections_[i].number == AccountPart::Suffix)
            sections_[i - 1].separator = '.';
    }
}

bool KeyLayout::IsFormatted() const
{
    const bool alone =
        (part_ >= AccountPart::Level1 && part_ <= AccountPart::Level3) || part_ == AccountPart::Suffix;
    return sectioned_ && !(IsAccount() && alone);
}

bool KeyLayout::IsPrefixPart() const
{
    return IsAccount() && SpanOf(kind_, part_).last <= AccountPart::Level3;
}

bool KeyLayout::HasPrefix() const
{
    return IsAccount() && WidthOf(AccountPart::Level1, AccountPart::Level3) > 0;
}

int KeyLayout::SuffixWidth() const
{
    return IsAccount() ? WidthOf(AccountPart::Suffix) : 0;
}

int KeyLayout::WidthOf(int first, int last) const
{
    int width = 0;
    for (const Section& section : Sections())
        if (section.number >= first && section.number <= last)
            width += section.width;
    return width;
}

int KeyLayout::ShownWidth() const
{
    if (IsAccount() && WidthOf(0, AccountPart::Base) == 0) {
        const Span span = SpanOf(kind_, part_);
        const bool spansBase = span.first <= AccountPart::Base && span.last >= AccountPart::Base;
        if (spansBase && !xk_prefixed(kind_))
            return kAccountParts[AccountPart::Base].fallbackWidth +
                   (base::CompanySection(kind_, AccountPart::Base).separator != '\0');
    }
    int width = 0;
    for (const Section& section : Sections())
        width += section.width + (section.separator != '\0');
    return width == 0 && part_ == 0 ? KeySettings(kind_, 0).width : width;
}

int KeyLayout::Capacity() const
{
    if (count_ > 0)
        return WidthOf(0);
    const int fallback = SpanOf(kind_, part_).fallbackWidth;
    return fallback != 0 ? fallback : KeySettings(kind_, 0).width;
}

bool KeyLayout::IsSeparator(char character) const
{
    return std::ranges::any_of(Sections(), [&](const Section& s) { return s.separator == character; });
}

bool KeyLayout::IsNumeric(std::string_view text, std::string_view others) const
{
    return std::ranges::all_of(text, [&](char c) {
        return IsDigit(c) || c == ' ' || IsSeparator(c) || others.find(c) != others.npos;
    });
}

bool KeyLayout::HasAllSeparators(std::string_view text) const
{
    text = Trim(text, " ");
    const size_t marked = count_ - (SuffixWidth() > 0);
    for (size_t next = 1; next < marked; ++next) {
        const size_t found = text.find(sections_[next - 1].separator);
        if (found == text.npos)
            return false;
        text.remove_prefix(found + 1);
    }
    return true;
}

KeyText KeyLayout::Mask() const
{
    constexpr int kMostPlaces = 15;
    int places = sectioned_ && !IsAccount() ? kMostPlaces : kAlphaLength;
    KeyText mask;
    for (const Section& section : Sections()) {
        mask.Append('x', std::min(section.width, places));
        places -= section.width;
        if (section.separator && places > 0)
            mask.Append(section.separator);
    }
    if (count_ == 0 && part_ == 0)
        mask.Append('x', ShownWidth());
    return mask;
}

// Sections fill from the right, so only the first can be short, or too long.
KeyText KeyLayout::WithSeparators(KeyText bare) const
{
    int position = bare.Length();
    for (size_t next = count_; next > 1; --next) {
        position -= sections_[next - 1].width;
        if (const char separator = sections_[next - 2].separator; separator && position > 0)
            bare.Insert(position, separator);
    }
    return bare;
}

bool KeyLayout::KeepsBlanks(std::string_view bare) const
{
    return !IsNumeric(bare, ".") && !IsPrefixPart();
}

KeyText KeyLayout::Spread(std::string_view bare) const
{
    if (!IsFormatted())
        return bare;
    if (KeepsBlanks(bare))
        return WithSeparators(bare);
    KeyText packed;
    for (const char c : bare)
        if (c != ' ' && c != '.' && !IsSeparator(c))
            packed.Append(c);
    return WithSeparators(packed);
}

KeyText KeyLayout::Shown(std::string_view bare) const
{
    KeyText shown = Spread(bare);
    if (!IsFormatted())
        return shown;
    const int width = std::max(ShownWidth(), static_cast<int>(bare.size()));
    if (KeepsBlanks(bare)) {
        shown.Cut(width);
        return shown;
    }
    return shown.View().substr(std::max(shown.Length() - width, 0));
}

bool KeyLayout::Drops(std::string_view bare) const
{
    if (!IsFormatted())
        return false;
    const KeyText whole = Spread(bare);
    const int width = std::max(ShownWidth(), static_cast<int>(bare.size()));
    if (whole.Length() <= width)
        return false;
    // A key with letters loses its end, where blanks that pad it may be all that goes.
    return !KeepsBlanks(bare) || whole.View().substr(width).find_first_not_of(' ') != std::string_view::npos;
}

KeyText KeyLayout::Bare(std::string_view shown) const
{
    if (!IsFormatted() || shown.empty())
        return shown;
    KeyText text = Trim(shown, " ");
    if (text.Length() > 0) {
        const size_t point = text.View().find('.');
        const int decimals =
            point == std::string_view::npos ? 0 : text.Length() - static_cast<int>(point) - 1;
        text.Append('0', SuffixWidth() - decimals);
    }

    if (IsNumeric(text, ".")) {
        constexpr int kMostDigits = 29;
        KeyText digits;
        for (const char c : text.View())
            if (IsDigit(c))
                digits.Append(c);
        digits.Cut(kMostDigits);
        return digits;
    }
    for (const Section& section : Sections())
        if (const size_t found = text.View().find(section.separator); found != std::string_view::npos)
            text.Erase(static_cast<int>(found));
    return text;
}

} // namespace kn

short xk_multi_section(short kind)
{
    return kind == kn::kAccountKind || kind == kn::kThreeSectionKind || kind == kn::kFourSectionKind ||
           kn::base::IsSectionedField(kind);
}
