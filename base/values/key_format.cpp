// Questions about a key format, and a key's way between its forms.

#include "base/values.h"

#include "base/errors.h"
#include "base/values/detail/key_layout.h"
#include "base/values/internal/stored_key.h"
#include "platform/sys/text.h"

using kn::AccountPart;
using kn::kAccountKind;
using kn::KeyLayout;
using kn::KeySettings;

namespace {

constexpr short kLastSection = 4;

bool IsPresent(short kind, short section)
{
    return kn::base::CompanySection(kind, section).width > 0;
}

// A section counts as followed only if it has both a width and a separator after it.
bool IsFollowed(short kind, short section)
{
    const kn::base::KeySection definition = kn::base::CompanySection(kind, section);
    return definition.width > 0 && definition.separator;
}

// The parts of an account that are called the same in every company.
const char* FixedDescription(short part)
{
    switch (part) {
    case AccountPart::Base: return "Base";
    case AccountPart::Suffix: return "Suffix";
    case AccountPart::FullPrefix: return "Full Prefix";
    case AccountPart::BaseAndSuffix:
        return IsPresent(kAccountKind, AccountPart::Suffix) ? "Base and Suffix" : "Base";
    default: return nullptr;
    }
}

// Decides whether xk_get_section also sets `num`. The base, the full prefix, and base with suffix
// give a number only when the account has prefix levels; the account without its suffix never
// does; the remaining parts always do.
bool GivesNumber(short accountPart)
{
    if (accountPart == AccountPart::Base || accountPart == AccountPart::FullPrefix ||
        accountPart == AccountPart::BaseAndSuffix)
        return xk_prefixed(kAccountKind);
    return accountPart != AccountPart::WithoutSuffix;
}

// The flags end at Levels1To3 (10), so Levels2To3 (11) falls into the default case and is fatal.
void FlagAccountParts(short part, short* flags)
{
    using enum decltype(AccountPart::Whole);
    // One section's presence decides for a whole group of parts.
    const auto flag = [&](short section, std::initializer_list<short> parts) {
        for (const short flagged : parts)
            flags[flagged] = IsPresent(kAccountKind, section);
    };
    // For an account with two prefix levels and a base, the whole key flags Whole, Levels1To2,
    // FullPrefix, Levels1To3 and Base, but not Level3.
    switch (part) {
    case Whole:
    case WithoutSuffix:
        flags[Whole] = true;
        flag(Level1, {Levels1To2, FullPrefix});
        flag(Level2, {Levels1To3});
        flag(Level3, {Level3});
        return flag(Base, {Base});
    case FullPrefix: return flag(Level3, {Level1, Levels1To2, Levels1To3});
    case BaseAndSuffix: return flag(Base, {Base, Suffix});
    case Levels1To2: return flag(Level3, {Level1, Levels1To2});
    case Levels1To3: return flag(Base, {Level1, Levels1To2, Levels1To3});
    default:
        if (part < 0 || part >= kn::kKeyPartFlags)
            kn::Fatal(kn::base::Fault::NoSuchKeyPart);
        return flag(part, {part});
    }
}

void ListAccountLevels(short part, short* levels)
{
    constexpr short kLevels[] = {AccountPart::Level1, AccountPart::Levels1To2, AccountPart::Levels1To3,
                                 AccountPart::Base};
    const bool whole = part == AccountPart::Whole || part == AccountPart::WithoutSuffix;
    // The last comparison serves as a count: 1 for Levels1To2 and 0 for any other part, which then
    // gets no levels. For a full prefix of two levels, section 2 is present and section 3 is not,
    // so only Level1 is listed.
    const int count = whole ? kn::kKeyTotalLevels
                      : part == AccountPart::FullPrefix || part == AccountPart::Levels1To3
                          ? 2
                          : part == AccountPart::Levels1To2;
    // Within a prefix, a level gets totals only when there is another below it.
    for (int level = 0; level < count; ++level)
        if (IsPresent(kAccountKind, whole ? level + 1 : level + 2))
            levels[level] = kLevels[level];
}

} // namespace

// An account counts the prefix levels it has; another kind counts the sections with a separator
// after them, so a key shown as "12-345-67" gives 2. A kind without sections gives 0.
short xk_num_sections(short kind)
{
    short count = 0;
    if (kind == kAccountKind)
        for (short level = AccountPart::Level1; level <= AccountPart::Level3; ++level)
            count += IsPresent(kind, level);
    else if (xk_multi_section(kind))
        for (short section = 1; section <= kLastSection; ++section)
            count += IsFollowed(kind, section);
    return count;
}

short xk_prefixed(short kind)
{
    return xk_num_sections(kind) > 0;
}

short xk_width(short kind, short part)
{
    return static_cast<short>(KeyLayout(kind, part).ShownWidth());
}

char* xk_description(short kind, short part, char* description)
{
    const bool account = kind == kAccountKind;
    const bool joinsSections = account && part >= AccountPart::WithoutSuffix;
    // The whole key and the joined parts are no single section of the company's, so their
    // description comes from KeySettings.
    const kn::base::KeySection section =
        part == 0 || joinsSections ? KeySettings(kind, part) : kn::base::CompanySection(kind, part);
    const char* fixed = account ? FixedDescription(part) : nullptr;
    // The caller's buffer must have room for kKeyDescriptionSize characters, ending zero included.
    kn::FixedText<kn::kKeyDescriptionSize - 1>(fixed ? fixed : kn::TextOf(section.description))
        .CopyTo(description);
    return description;
}

char xk_punctuation(short kind, short part)
{
    return xk_multi_section(kind) ? KeySettings(kind, part).separator : '\0';
}

short xk_right_justify(short kind, short part)
{
    return KeySettings(kind, part).rightJustify;
}

short xk_capitals(short kind, short part)
{
    return KeySettings(kind, part).capitals;
}

short xk_type(short kind, short part)
{
    return KeySettings(kind, part).type;
}

void xk_mask(short kind, short part, char* mask)
{
    KeyLayout(kind, part).Mask().CopyTo(mask);
}

void xk_format_field(short kind, short part, char* text)
{
    if (const KeyLayout layout(kind, part); layout.IsFormatted())
        layout.Shown(text).CopyTo(text);
}

void kn::FormatStoredKey(short kind, short part, char* text)
{
    // Differs from xk_format_field only in the Drops test, which leaves the text untouched when
    // the layout would lose characters of it.
    if (const KeyLayout layout(kind, part); layout.IsFormatted() && !layout.Drops(text))
        layout.Shown(text).CopyTo(text);
}

void xk_unformat_field(short kind, short part, char* text)
{
    const KeyLayout layout(kind, part);
    if (!layout.IsFormatted())
        return;
    // The caller promises room for the text and for the part's width, so the larger of the two is
    // the limit: a text of 5 with a shown width of 9 may grow to 9.
    kn::KeyText bare = layout.Bare(text);
    // The zeros of a suffix must not lead beyond the caller's buffer.
    bare.Cut(std::max(layout.ShownWidth(), static_cast<int>(std::strlen(text))));
    bare.CopyTo(text);
}

void xk_get_section(short kind, short from_part, short to_part, x_value_def* value)
{
    // The value already is what was asked for, or there is nothing to cut out of it.
    if (from_part == to_part || to_part == 0 || !xk_multi_section(kind))
        return;
    const std::string_view key = kn::TextOf(value->alpha);
    if (key.empty()) {
        value->num = 0;
        return;
    }
    const bool account = kind == kAccountKind;
    if (account && (to_part < 0 || to_part > AccountPart::Levels2To3))
        kn::Fatal(kn::base::Fault::NoSuchAccountSection);

    const KeyLayout held(kind, from_part);
    const KeyLayout wanted(kind, to_part);
    std::string_view text;
    if (!wanted.Sections().empty()) {
        // Places are counted from the right end, because the first section may have been stored
        // short. If WidthOf(2) is 5 and WidthOf(3) is 2, section 2 of "1234567" starts at 2 and
        // ends before 5, giving "345"; "234567" gives the same. A key shorter than that width
        // starts at 0.
        const auto startOf = [&](int section) {
            return std::max<int>(std::ssize(key) - held.WidthOf(section), 0);
        };
        // The full prefix takes everything from the beginning, however short its first level is.
        const int start =
            account && to_part == AccountPart::FullPrefix ? 0 : startOf(wanted.Sections().front().number);
        text = key.substr(start, startOf(wanted.Sections().back().number + 1) - start);
    }
    // Only the leading run of digits and blanks is read: "12A3" gives 12. A part that ends in a
    // blank leaves num as it was. This must come before the copy below, since text is a view into
    // alpha.
    if (account && GivesNumber(to_part) && !text.ends_with(' '))
        value->num = kn::ParseDouble(text.substr(0, text.find_first_not_of(" 0123456789")));
    kn::CopyText(value->alpha, text);
}

void xk_build_key(short kind, const char* first, const char* second, const char* third, const char* fourth,
                  const char* fifth, char* key)
{
    if (!xk_multi_section(kind))
        kn::Fatal(kn::base::Fault::KeyHasNoSections);
    const KeyLayout layout(kind, 0);
    // Section numbers start at 1 and index this array less one. The fifth text is dropped for a
    // kind other than the account.
    const char* const texts[] = {first, second, third, fourth, layout.IsAccount() ? fifth : nullptr};

    kn::KeyText built;
    // Without sections the texts are simply joined, with no padding or separators.
    if (layout.Sections().empty())
        for (const char* text : texts)
            built.Append(kn::TextOrEmpty(text));
    for (const KeyLayout::Section& section : layout.Sections()) {
        const std::string_view text = kn::TextOrEmpty(texts[section.number - 1]);
        // Short texts are filled up on the left, with zeros if they are numeric and something
        // stands before them, otherwise with blanks. With widths of 2, 3 and 2 and dashes, "1",
        // "45" and "67" become " 1-045-67".
        const bool zeros = layout.IsNumeric(text) && built.Length() > 0;
        built.Append(zeros ? '0' : ' ', section.width - static_cast<int>(text.size()));
        built.Append(text);
        if (section.separator)
            built.Append(section.separator);
    }
    built.CopyTo(key);
}

void xk_valid_sections(short kind, short part, short flags[kn::kKeyPartFlags])
{
    std::fill_n(flags, kn::kKeyPartFlags, 0);
    if (kind == kAccountKind)
        return FlagAccountParts(part, flags);
    if (!xk_multi_section(kind))
        return;
    // For the whole key each section present is flagged; for a single section, only that section
    // itself.
    for (short section = 1; section <= kLastSection; ++section)
        flags[section] = (part == 0 || part == section) && IsPresent(kind, section);
    if (part == 0) {
        // A first section with none after it is the whole key.
        flags[1] = flags[1] && (flags[2] || flags[3] || flags[4]);
        flags[0] = true;
    }
}

void xk_valid_total_levels(short kind, short part, short levels[kn::kKeyTotalLevels])
{
    std::fill_n(levels, kn::kKeyTotalLevels, 0);
    if (kind == kAccountKind)
        ListAccountLevels(part, levels);
    else if (part == 0 && xk_multi_section(kind))
        for (short section = 1; section < kLastSection; ++section)
            levels[section - 1] = IsFollowed(kind, section) ? section : 0;
}
