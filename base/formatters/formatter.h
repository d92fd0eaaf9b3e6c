// A formatter checks and reshapes the text of one edit field: while the user types, when a program sets
// it, and when the field or its dialog is left. It works on the caller's text and selection and keeps
// neither. A refusal is an answer, with a beep and a reason in the status bar; it is never an error.
#pragma once

#include "platform/sys/cstring.h"

#include <cstdint>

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
