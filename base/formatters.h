// Formatters: each checks and reshapes the text of one edit field, for plain text, phone numbers, numbers,
// sectioned keys, pictures, dates and times.
//
// In this order: the formatter; texts and phone numbers; numbers; sectioned digits; sectioned keys; pictures;
// dates; times.
#pragma once

#include "base/values.h"
#include "platform/sys/text.h"

#include <cstdint>
#include <optional>
#include <vector>

// --- The formatter -----------------------------------------------------------------------------------------
// A formatter checks and reshapes the text of one edit field: while the user types, when a program sets
// it, and when the field or its dialog is left. It works on the caller's text and selection and keeps
// neither. A refusal is an answer, with a beep and a reason in the status bar; it is never an error.

class knioDataFile;
struct xio_fld_def;

// A selection: from `start` up to, not including, `end`. When they are equal it is the caret.
struct Range {
    int32_t start = 0;
    int32_t end = 0;

    friend bool operator==(const Range&, const Range&) = default;
};

class knFormatter {
public:
    // Style bits. Those from 0x40 up belong to the concrete classes.
    static constexpr uint32_t kRequired = 1;
    static constexpr uint32_t kNoBeep = 2;
    static constexpr uint32_t kNoStatus = 4;

    // Any of these flags makes getChars remove punctuation.
    static constexpr uint32_t kWithoutPunctuation = 0x16;

    // The virtual-key codes that smartField acts on. They are also the characters % & ' and (.
    enum Key { kLeftKey = 0x25, kUpKey, kRightKey, kDownKey };

    virtual ~knFormatter() = default;

    virtual void Beep() const = 0;
    virtual void DisplayStatus(const CString& message) const = 0;
    virtual CString LastErrorString() = 0;
    // Whether any of the bits is set.
    virtual bool HasStyle(uint32_t bits) const = 0;

    // Whether the arrow keys select and step the parts of the value; smartField answers true when one did.
    virtual bool HasSmartFields() = 0;
    virtual bool smartField(CString& text, Range& range, int key) = 0;
    // The alignment bits for the edit window's style.
    virtual uint32_t justifiedStyle() = 0;
    // 0 when there is no limit.
    virtual int maxLength() = 0;
    virtual bool IsValidChar(char character) = 0;

    // These keep the range on the same characters, and answer how many commas went or came.
    virtual bool HasCommas() = 0;
    virtual int StripCommas(CString& text, Range& range) const = 0;
    virtual int AddCommas(CString& text, Range& range) const = 0;

    // Brings a text that a program sets into display form; false leaves it as it was.
    virtual bool FormatString(CString& text) = 0;
    // What an empty field shows once it has the focus.
    virtual CString textIfEmpty() = 0;
    // Applies one typed character or backspace, the delete key (a count of 2 that starts with a backspace),
    // or a pasted text; a count of 0 empties the text. Answers 0, with nothing changed, when it refuses.
    virtual int addChars(CString& text, const char* chars, int count, Range& range) = 0;
    // From the shown text to the characters to store.
    virtual bool getChars(CString& text, uint32_t flags) = 0;
    // The last check when the dialog closes.
    virtual bool checkChars(CString& text, Range& range) = 0;

    virtual bool IsValidExitField(CString& text, Range& range) = 0;
    virtual bool IsValidExitDialog(CString& text, Range& range) = 0;
    virtual void ReformatEnterField(CString& text, Range& range) const = 0;
    // Whether the text means "no value".
    virtual bool IsEmpty(const CString& text) const = 0;

protected:
    knFormatter() = default;
    knFormatter(const knFormatter&) = default;
    knFormatter& operator=(const knFormatter&) = default;

    // The steps of addChars.
    virtual bool IsValidWhileEditing(CString& text, Range& range) = 0;
    virtual CString EmptyValue() = 0;
    virtual bool ProcessBackspaceKey(CString& text, Range& range) = 0;
    virtual bool ProcessDeleteKey(CString& text, Range& range) = 0;
    // False when nothing is selected.
    virtual bool DeleteRegion(CString& text, Range& range) = 0;
    virtual bool InsertChar(CString& text, char character, Range& range) = 0;
};

// Plain editing of any text, right-aligned: the behaviour that the concrete formatters start from.
class kncFormatter : public knFormatter {
public:
    explicit kncFormatter(uint32_t style = 0) : style_(style) {}

    // The formatter that fits a field, for the caller to delete. Null for yes/no and choice fields, and
    // for an unknown name. By name, only the short definition is read: no commas, capitals or width.
    static kncFormatter* AllocateFormatter(const xio_fld_def& field);
    static kncFormatter* AllocateFormatter(short file, CString fieldName);
    static kncFormatter* AllocateFormatter(const knioDataFile& file, CString fieldName);

    void Beep() const override;
    void DisplayStatus(const CString& message) const override;
    CString LastErrorString() override { return lastMessage_; }
    bool HasStyle(uint32_t bits) const override { return style_ & bits; }
    bool HasSmartFields() override { return false; }
    bool smartField(CString&, Range&, int) override { return false; }
    uint32_t justifiedStyle() override;
    int maxLength() override { return 0; }
    bool IsValidChar(char) override { return true; }
    bool HasCommas() override { return false; }
    int StripCommas(CString&, Range&) const override { return 0; }
    int AddCommas(CString&, Range&) const override { return 0; }
    bool FormatString(CString& text) override;
    CString textIfEmpty() override { return {}; }
    int addChars(CString& text, const char* chars, int count, Range& range) override;
    bool getChars(CString&, uint32_t) override { return true; }
    bool checkChars(CString& text, Range& range) override { return IsValidExitDialog(text, range); }
    bool IsValidExitField(CString&, Range&) override { return true; }
    bool IsValidExitDialog(CString& text, Range& range) override;
    void ReformatEnterField(CString&, Range&) const override {}
    bool IsEmpty(const CString& text) const override { return text.IsEmpty(); }

protected:
    static constexpr char kBackspace = '\b';

    bool IsValidWhileEditing(CString&, Range&) override { return true; }
    CString EmptyValue() override { return {}; }
    bool ProcessBackspaceKey(CString& text, Range& range) override;
    bool ProcessDeleteKey(CString& text, Range& range) override;
    bool DeleteRegion(CString& text, Range& range) override;
    bool InsertChar(CString& text, char character, Range& range) override;

    // Puts a pasted text in, before it is checked as on leaving the field. Skips what cannot be typed.
    // False refuses the whole text.
    virtual bool Paste(CString& text, std::string_view chars, Range& range);
    // Puts the characters in place of the selection as they came, the caret after them: for a text that,
    // skipped in part, would be another value.
    static void PutInWhole(CString& text, std::string_view chars, Range& range);

    // These beep, give the reason if there is one, and answer false.
    bool Refuse() const;
    bool Refuse(const CString& reason) const;
    bool RefuseCharacter(char character) const;

    // While one lives, the formatter neither beeps nor shows its reasons.
    class Quiet {
    public:
        explicit Quiet(const kncFormatter& formatter) : style_(formatter.style_)
        {
            style_ |= kNoBeep | kNoStatus;
        }
        Quiet(const Quiet&) = delete;
        ~Quiet() { style_ = before_; }

    private:
        uint32_t& style_;
        const uint32_t before_ = style_;
    };

    void ForgetMessage() { lastMessage_.Empty(); }

private:
    bool Edit(CString& text, std::string_view chars, Range& range);

    mutable uint32_t style_;
    mutable CString lastMessage_;
};

// --- Texts and phone numbers -------------------------------------------------------------------------------
// The formatters of plain text and of phone numbers.

// Left-aligned text between two lengths, of which 0 sets no limit.
class knAlphaFormatter : public kncFormatter {
public:
    static constexpr uint32_t kUpperCase = 0x40;
    static constexpr uint32_t kLowerCase = 0x80;

    explicit knAlphaFormatter(short maximum = 0, short minimum = 0, uint32_t style = 0)
        : kncFormatter(style), maximum_(maximum), minimum_(minimum)
    {}

    uint32_t justifiedStyle() override { return 0; }
    int maxLength() override { return maximum_; }
    bool IsValidExitField(CString& text, Range&) override { return CheckLength(text); }
    bool IsValidExitDialog(CString& text, Range& range) override;

protected:
    bool InsertChar(CString& text, char character, Range& range) override;

private:
    bool CheckLength(const CString& text) const;

    short maximum_;
    short minimum_;
};

// In North America, seven digits become 123-4567 and ten become (123)456-7890 when the field is left.
class knPhoneFormatter : public knAlphaFormatter {
public:
    explicit knPhoneFormatter(short maximum = 13, uint32_t style = 0) : knAlphaFormatter(maximum, 0, style) {}

    bool IsValidExitField(CString& text, Range& range) override;

protected:
    bool Paste(CString& text, std::string_view chars, Range& range) override;
};

// --- Numbers -----------------------------------------------------------------------------------------------
// Edits a number with fixed counts of digits and decimals, commas, and optional limits. A negative one
// has a minus in front or behind, or stands in parentheses.

class knNumFormatter : public kncFormatter {
public:
    static constexpr uint32_t kNoCommas = 0x40;
    static constexpr uint32_t kShowZero = 0x80;
    static constexpr uint32_t kAllDecimals = 0x100;

    enum LowerLimitType : int32_t { Greater, GreaterOrEqual };
    enum UpperLimitType : int32_t { Less, LessOrEqual };

    // The digits are those before the point.
    knNumFormatter(short digits, short decimals, uint32_t style = 0)
        : kncFormatter(style), digits_(digits), decimals_(decimals)
    {}

    double Value(const CString& text) const;
    CString FormatValue(double value) const;
    // As the styles kShowZero and kAllDecimals ask.
    void AddZeros(CString& text) const;

    // These give the field's text the sign that the limits demand. An upper limit that is not above the
    // lower one is ignored.
    void SetLowerLimit(CString& text, double limit, LowerLimitType type);
    void SetUpperLimit(CString& text, double limit, UpperLimitType type);
    void ClearLowerLimit(CString& text);
    void ClearUpperLimit(CString& text);

    int maxLength() override;
    bool IsValidChar(char character) override;
    bool HasCommas() override { return true; }
    int StripCommas(CString& text, Range& range) const override;
    int AddCommas(CString& text, Range& range) const override;
    CString textIfEmpty() override { return ZeroDecimals(); }
    bool getChars(CString& text, uint32_t flags) override;
    bool IsValidExitField(CString& text, Range& range) override;
    bool IsValidExitDialog(CString& text, Range& range) override;
    void ReformatEnterField(CString& text, Range& range) const override;
    bool IsEmpty(const CString& text) const override;

protected:
    bool IsValidWhileEditing(CString& text, Range& range) override;
    bool ProcessBackspaceKey(CString& text, Range& range) override;
    bool ProcessDeleteKey(CString& text, Range& range) override;
    bool InsertChar(CString& text, char character, Range& range) override;
    bool Paste(CString& text, std::string_view chars, Range& range) override;

private:
    struct Limit {
        double value;
        bool inclusive;
    };

    CString ZeroDecimals() const;
    bool NeverNegative() const { return lower_ && lower_->value >= 0; }
    bool AlwaysNegative() const { return upper_ && upper_->value <= 0; }
    void LimitsChanged(CString& text) const;

    bool ApplyChar(CString& text, char character, Range& range);
    bool PasteChar(CString& text, char character, Range& range);
    bool CheckDigitsAtCaret(const CString& text, int caret) const;
    bool CheckLimits(double value, bool lower, bool upper) const;
    bool CheckSigns(const CString& text) const;
    bool CheckCharacters(const CString& number) const;
    bool FitDigits(CString& number) const;

    short digits_;
    short decimals_;
    std::optional<Limit> lower_;
    std::optional<Limit> upper_;
};

// --- Sectioned digits --------------------------------------------------------------------------------------
// Edits digits in sections of fixed widths with a separator between them, such as 999-99-9999.
// An empty digit position shows as two spaces, which in a proportional font are as wide as one digit.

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

// --- Sectioned keys ----------------------------------------------------------------------------------------
// Edits a sectioned key by its key format, which tells the user in a message box what is wrong.

class knAccountFormatter : public kncFormatter {
public:
    // Letters typed or set become capitals, as the key's sections hold them.
    static constexpr uint32_t kCapitals = 0x40;

    // The kind and the part of the key format.
    using Account = int32_t;
    using Section = int32_t;

    knAccountFormatter(Account account, Section section, uint32_t style = 0)
        : kncFormatter(style), kind_(static_cast<short>(account)), part_(static_cast<short>(section))
    {}

    int maxLength() override;
    bool getChars(CString& text, uint32_t flags) override;
    bool IsValidExitField(CString& text, Range& range) override;

    CString StripPunctuation(const CString& text) const;

protected:
    bool InsertChar(CString& text, char character, Range& range) override;
    bool Paste(CString& text, std::string_view chars, Range& range) override;

private:
    short kind_;
    short part_;
};

// --- Pictures ----------------------------------------------------------------------------------------------
// Checks an entry against a picture such as "99:99": a digit for each "9", and one of , . : elsewhere.

class knPictFormatter : public kncFormatter {
public:
    explicit knPictFormatter(const char* picture, uint32_t style = 0) : kncFormatter(style), picture_(picture)
    {}

    // Looks at the selected characters only.
    bool checkChars(CString& text, Range& range) override;
    int addChars(CString& text, const char* chars, int count, Range& range) override;
    bool getChars(CString& text, uint32_t flags) override;

private:
    CString picture_;
};

// --- Dates -------------------------------------------------------------------------------------------------
// The formatters of dates, in the date style that is current when they are made. A date is typed freely,
// with or without separators; leaving the field brings it into display form (1-05-1999), in which the
// arrow keys select and step its sections. Two-digit years lie between 1950 and 2049.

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
    bool Paste(CString& text, std::string_view chars, Range& range) override;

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

// --- Times -------------------------------------------------------------------------------------------------
// Edits a time as "h:mm" or "h:mm:ss" on a 24-hour clock. An elapsed time may have any two-digit hour.

class knTimeFormatter : public kncFormatter {
public:
    // A length other than 5 is taken as 8, and has seconds.
    explicit knTimeFormatter(short length = 8, short elapsedTime = false, short required = false);

    short DefaultLength() const { return length_; }
    short ElapsedTime() const { return elapsedTime_; }
    short Required() const { return required_; }
    CString getMask() const { return HasSeconds() ? "99:99:99" : "99:99"; }
    // Whether the text is in display form.
    virtual bool Format(const CString& text) const;

    bool HasSmartFields() override { return true; }
    bool smartField(CString& text, Range& range, int key) override;
    int maxLength() override { return length_; }
    bool IsValidChar(char character) override;
    int addChars(CString& text, const char* chars, int count, Range& range) override;
    // The stored form keeps its colons.
    bool getChars(CString&, uint32_t) override { return true; }
    bool checkChars(CString& text, Range& range) override;
    bool IsValidExitField(CString& text, Range& range) override;

private:
    bool HasSeconds() const;
    bool InsertColons(CString& text) const;
    bool PadLastParts(CString& text) const;
    bool CheckLimits(const CString& text, Range& range) const;

    short length_;
    short elapsedTime_;
    short required_;
    knPictFormatter picture_;
};
