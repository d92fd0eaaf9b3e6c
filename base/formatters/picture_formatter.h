// Checks an entry against a picture such as "99:99": a digit for each "9", and one of , . : elsewhere.
#pragma once

#include "base/formatters/formatter.h"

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
