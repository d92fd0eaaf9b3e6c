// The formatters of dates, in the date style that is current when they are made. A date is typed freely,
// with or without separators; leaving the field brings it into display form (1-05-1999), in which the
// arrow keys select and step its sections. Two-digit years lie between 1950 and 2049.
#pragma once

#include "base/formatters/sectioned_formatter.h"
#include "base/values/date_value.h"

// All that the three kinds of date have in common: they differ only in their layout.
class knDateFormatter : public knSectionedFormatter {
public:
    enum SectionType { Month, Day, Year };

    // Checks quietly. The empty date for an empty or invalid text.
    knDate Value(const CString& text) const;
    // Plain numbers, which FormatString brings into display form.
    CString FormatValue(const x_date_type& date) const;

    SectionType sectionType(short section) const { return layout_->sections.at(section); }
    CString SectionTypeStr(short section) const;

    bool HasSmartFields() override { return true; }
    bool smartField(CString& text, Range& range, int key) override;
    bool IsValidChar(char character) override;
    bool IsValidExitField(CString& text, Range& range) override { return ReformatAndValidate(text, range); }
    bool IsValidExitDialog(CString& text, Range& range) override;
    bool IsEmpty(const CString& text) const override { return text.IsEmpty(); }
    void ReformatSection(CString& text, short section) const override;

    // Checks month and day, and selects the one that is wrong. A text that lacks sections passes.
    virtual bool IsDateValid(const CString& text, Range& range) const;
    virtual bool ReformatAndValidate(CString& text, Range& range) const;
    // Whether the text is in display form.
    virtual bool Format(const CString& text) const;

protected:
    struct Layout {
        std::vector<SectionType> sections;
        // The ways to type it without separators: the digits of each section.
        std::vector<std::vector<int>> splits;
        const char* splitsMessage;
    };

    // The layout must outlive the formatter.
    knDateFormatter(uint32_t style, const Layout& layout);

    bool IsValidWhileEditing(CString& text, Range& range) override;
    CString EmptyValue() override { return {}; }
    bool ProcessBackspaceKey(CString& text, Range& range) override;
    bool ProcessDeleteKey(CString& text, Range& range) override;
    bool DeleteRegion(CString& text, Range& range) override;
    bool InsertChar(CString& text, char character, Range& range) override;

private:
    short Sections() const { return static_cast<short>(layout_->sections.size()); }
    bool IsFullDate() const { return Sections() == 3; }
    // -1 when the layout has none.
    short SectionOf(SectionType type) const;
    // 0 when the layout has none.
    short Number(const CString& text, SectionType type) const;

    bool MayType(const CString& text, char character) const;
    void Step(CString& text, Range& range, int key) const;
    bool SplitDigits(CString& text, Range& range) const;
    bool CheckSeparators(CString& text, Range& range) const;
    bool PadSections(CString& text, Range& range) const;

    const Layout* layout_;
};

class knFullDateFormatter : public knDateFormatter {
public:
    explicit knFullDateFormatter(uint32_t style = 0) : knDateFormatter(style, CurrentLayout()) {}

private:
    static const Layout& CurrentLayout();
};

class knMonthYearFormatter : public knDateFormatter {
public:
    explicit knMonthYearFormatter(uint32_t style = 0) : knDateFormatter(style, CurrentLayout()) {}

    knDateMonthYear Value(const CString& text) const { return {text, *this}; }

private:
    static const Layout& CurrentLayout();
};

// Its dates have the year 0, in which February has 29 days.
class knMonthDayFormatter : public knDateFormatter {
public:
    explicit knMonthDayFormatter(uint32_t style = 0) : knDateFormatter(style, CurrentLayout()) {}

private:
    static const Layout& CurrentLayout();
};
