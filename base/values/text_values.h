// The typed values of texts. Their classes differ only in how they travel in the value record.
#pragma once

#include "base/values/data.h"

class knString : public knData {
public:
    knString(const char* text = nullptr) : text_(text) {}
    knString(const CString& text) : text_(text) {}

    const CString& GetVal() const { return text_; }
    // For Eq, which otherwise ignores case. Lt never does.
    void SetCaseSensitive(bool caseSensitive) { caseSensitive_ = caseSensitive; }

    bool IsNull() const override { return text_.IsEmpty(); }
    bool Eq(const knData& other) const override;
    bool Lt(const knData& other) const override;
    CString Format() const override { return text_; }
    using knData::SetVal;
    bool SetVal(const CString& text, const kncFormatter* formatter) override;
    bool SetVal(const knData& other) override;

    // These change the text, and answer it.
    const CString& Capitalize();
    const CString& LowerCase();
    const CString& InitCaps();
    const CString& Pluralize();
    const CString& Abbreviate(short width, short font);
    // Replaces each "<kind>" or "<kind.part>" by the company's description of that key format. Letters
    // before the ">" ask for P the plural, A all capitals, F a first capital, or I initial capitals.
    const CString& ReplaceCustomDescriptions();

private:
    CString text_;
    bool caseSensitive_ = false;
};

// Travels as its first 80 characters.
class knAlpha : public knString {
public:
    using knString::knString, knString::SetVal;

    void ConvertToXval(knioXval& xval) const override;
    knData* Clone() const override { return new knAlpha(*this); }
    void SetVal(const knioXval& xval) override;
};

class knPhone : public knAlpha {
public:
    using knAlpha::knAlpha;

    knData* Clone() const override { return new knPhone(*this); }
};

// Travels whole, as the record's long text.
class knText : public knString {
public:
    using knString::knString, knString::SetVal;

    void ConvertToXval(knioXval& xval) const override;
    knData* Clone() const override { return new knText(*this); }
    void SetVal(const knioXval& xval) override;
};
