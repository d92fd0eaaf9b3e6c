// Edits a time as "h:mm" or "h:mm:ss" on a 24-hour clock. An elapsed time may have any two-digit hour.
#pragma once

#include "base/formatters/picture_formatter.h"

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
