// Edits digits in sections of fixed widths with a separator between them, such as 999-99-9999.
// An empty digit position shows as two spaces, which in a proportional font are as wide as one digit.
#pragma once

#include "base/formatters/formatter.h"

#include <vector>

class knSectionedFormatter : public kncFormatter {
public:
    enum SectAlign : int32_t { Left, Centre, Right };

    explicit knSectionedFormatter(uint32_t style = 0) : kncFormatter(style) {}
    // A copy starts without a last message.
    knSectionedFormatter(const knSectionedFormatter& other) : knSectionedFormatter() { *this = other; }
    knSectionedFormatter& operator=(const knSectionedFormatter& other);

    // These also build the blank template of the field. A zero-filled section is always aligned right.
    // AddSection answers the new section's index.
    short AddSection(CString& blank, short width, SectAlign alignment, bool zeroFill);
    void SetSeparator(CString& blank, char separator);

    int maxLength() override;
    bool getChars(CString& text, uint32_t flags) override;
    // Deals the digits out to the sections, which they must fill exactly.
    bool IsValidExitField(CString& text, Range& range) override;
    bool IsValidExitDialog(CString& text, Range& range) override;
    bool IsEmpty(const CString& text) const override;

    virtual bool IsSectionValid(short /*section*/, CString&, Range&) { return true; }
    // Aligns a section's digits.
    virtual void ReformatSection(CString& text, short section) const;

protected:
    CString EmptyValue() override { return Pattern(' ', kBlankWidth); }
    bool ProcessBackspaceKey(CString& text, Range& range) override;
    bool ProcessDeleteKey(CString& text, Range& range) override;
    bool DeleteRegion(CString& text, Range& range) override;
    bool InsertChar(CString& text, char character, Range& range) override;

    static constexpr int kBlankWidth = 2;

    char Separator() const { return separator_; }
    void StripSpaces(CString& text) const;
    void StripSeparators(CString& text) const;
    // A separator belongs to the section before it.
    short SectionNum(const CString& text, int position) const;
    // Unlike a selection, this range ends on its last character.
    Range SectionPos(const CString& text, short section) const;
    // These three answer -1 for an empty section.
    int FirstChar(const CString& text, short section) const;
    int LastChar(const CString& text, short section) const;
    short SectionValue(const CString& text, short section) const;
    bool IsSectionFull(const CString& text, short section) const;
    bool IsSectionEmpty(const CString& text, short section) const { return FirstChar(text, section) < 0; }
    // 0 when there is no such section.
    short SectionWidth(short section) const;

private:
    struct Section {
        short width;
        SectAlign alignment;
        bool zeroFill;
    };

    CString Pattern(char place, int repeat) const;
    void RemoveDigit(CString& text, int position) const;

    char separator_ = '-';
    std::vector<Section> sections_;
};
