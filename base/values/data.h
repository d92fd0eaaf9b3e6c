// Typed values: field values as objects that compare, copy, print and convert themselves.
#pragma once

#include "platform/sys/cstring.h"

#include <iosfwd>

class kncFormatter;
class knioXval;

class knData {
public:
    virtual ~knData() = default;

    virtual void ConvertToXval(knioXval& xval) const = 0;
    virtual bool IsNull() const = 0;
    // Both are false when the other value is of a class that this one cannot be compared with.
    virtual bool Eq(const knData& other) const = 0;
    virtual bool Lt(const knData& other) const = 0;
    // The caller deletes the copy.
    virtual knData* Clone() const = 0;
    // Writes Format(), unless the class says otherwise.
    virtual std::ostream& Print(std::ostream& stream) const { return stream << Format(); }
    virtual CString Format() const = 0;

    // The formatter may be null.
    virtual bool SetVal(const CString& text, const kncFormatter* formatter) = 0;
    virtual void SetVal(const knioXval& xval) = 0;
    // False, and nothing changes, when the other value is of a class that this one does not take.
    virtual bool SetVal(const knData& other) = 0;

protected:
    knData() = default;
    knData(const knData&) = default;
    knData& operator=(const knData&) = default;

    // The other value as the class of `self`, or null.
    template <class Value>
    static const Value* Like(const Value* /*self*/, const knData& other)
    {
        return dynamic_cast<const Value*>(&other);
    }
};
