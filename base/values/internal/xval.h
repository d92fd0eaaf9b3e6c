// The bridge between typed values and the value record.
#pragma once

#include "base/values.h"

#include <cstdint>
#include <memory>

class CString;
class knData;
class knDouble;

class knioXval {
public:
    // The record's long text stays its owner's.
    explicit knioXval(const x_value_def& record) : xval_(record) {}
    explicit knioXval(const knData& value);
    // A copy has a long text of its own when the original has.
    knioXval(const knioXval& other) { *this = other; }
    knioXval& operator=(const knioXval& other);

    // Its `text` lives no longer than this object.
    const x_value_def& GetXval() const { return xval_; }

    // Keeps the first 80 characters.
    void SetAlpha(const CString& text);
    void SetText(const CString& text);
    // Frees a text that SetText made, and leaves any other alone.
    void DeleteText();
    void SetDate(const x_date_type& date) { xval_.date = date; }
    void SetTime(const x_time_type& time) { xval_.time = time; }
    void SetBool(bool yes) { xval_.yes_no = yes; }
    void SetNum(double number) { xval_.num = number; }
    void SetCurrency(double number) { xval_.num = number; }
    void SetChoice(unsigned short choice) { xval_.num = choice; }
    void SetSSNum(uint32_t number) { xval_.num = number; }

    // Each offers one part of the record to the target, which stays as it is when it takes no such value.
    void GetAlpha(knData& target) const;
    void GetText(knData& target) const;
    void GetDate(knData& target) const;
    void GetTime(knData& target) const;
    void GetBool(knData& target) const;
    void GetChoice(knData& target) const;
    void GetNum(knData& target) const;
    void GetSSNum(knData& target) const;
    // Reads the number in units of the target's last decimal place.
    void GetDouble(knDouble& target) const;

private:
    x_value_def xval_{};
    std::unique_ptr<char[]> ownedText_;
};
