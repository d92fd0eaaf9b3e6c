// The sections that make up one part of a key, as they are shown: those that the company has defined, in
// order, each with the separator that follows it. The last has none.
#pragma once

#include "base/internal/hooks.h"
#include "base/values.h"
#include "base/values/detail/fixed_text.h"
#include "resources/messages/base.h"

#include <array>
#include <span>

namespace kn {

using KeyText = FixedText<kAlphaLength>;

// The description, type and flags of a part: the company's, or else the field table's.
base::KeySection KeySettings(short kind, short part);

class KeyLayout {
public:
    static constexpr int kMaxSections = 5;

    struct Section {
        int number;
        int width;
        char separator;
    };

    KeyLayout(short kind, short part);

    std::span<const Section> Sections() const { return {sections_.data(), count_}; }
    bool IsAccount() const { return kind_ == kAccountKind; }
    // False for a key of one section, and for an account's prefix level or suffix on its own.
    bool IsFormatted() const;
    bool HasPrefix() const;
    int SuffixWidth() const;

    // The bare width of the sections with these numbers.
    int WidthOf(int first, int last = kMaxSections) const;
    int ShownWidth() const;
    // The most characters of a bare key, also when no section is defined.
    int Capacity() const;

    // Whether the text holds only digits, blanks, this key's separators and the other characters given.
    bool IsNumeric(std::string_view text, std::string_view others = {}) const;
    // Whether separators mark off every section; an account's suffix may be left out.
    bool HasAllSeparators(std::string_view text) const;

    KeyText Mask() const;
    // Every character of the bare key, however wide that makes it.
    KeyText Spread(std::string_view bare) const;
    // As wide as the key or the bare text, whichever is wider, so that it can be written in place.
    KeyText Shown(std::string_view bare) const;
    // Whether Shown leaves out a character of the bare key, which is then longer than the key.
    bool Drops(std::string_view bare) const;
    KeyText Bare(std::string_view shown) const;

private:
    void JoinAccountSections();
    bool IsPrefixPart() const;
    bool IsSeparator(char character) const;
    // A key with letters keeps its blanks where they stand; one of digits is packed.
    bool KeepsBlanks(std::string_view bare) const;
    KeyText WithSeparators(KeyText bare) const;

    short kind_;
    short part_;
    bool sectioned_;
    std::array<Section, kMaxSections> sections_{};
    size_t count_ = 0;
};

} // namespace kn
