// Edits a sectioned key by its key format, which tells the user in a message box what is wrong.
#pragma once

#include "base/formatters/formatter.h"

class knAccountFormatter : public kncFormatter {
public:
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
    bool Paste(CString& text, std::string_view chars, Range& range) override;

private:
    short kind_;
    short part_;
};
