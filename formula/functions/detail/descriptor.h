// What a library says about a function before anyone uses it: its name, its number and the data it needs.
#pragma once

#include "formula/definitions.h"
#include "platform/sys/text.h"

#include <cstdint>
#include <vector>

namespace kn::formula {

// A header, record type or item group that a function needs.
struct InfoCategory {
    enum Kind : int32_t { Header = 1, Record = 2, Custom = 3 };

    xf_group_def AsReference() const;
    // By a group of a pick list, of which the file, kind, number, record id and application count.
    bool SatisfiedBy(const xf_group_def& group) const;
    bool operator==(const InfoCategory&) const = default;

    Kind kind;
    bool required;
    CString code;          // of the file; for an item group, of the application
    unsigned short number; // for an item group, 0 is any
    unsigned short recordId;
};

} // namespace kn::formula

class knfFunctionDescriptor {
public:
    knfFunctionDescriptor(const char* name, unsigned short id) : name_(name), id_(id) {}
    virtual ~knfFunctionDescriptor() = default;

    const CString& Name() const { return name_; }
    unsigned short ID() const { return id_; }

    void RequireHeader(const char* fileCode, unsigned short header);
    void RequireRecord(const char* fileCode, unsigned short record, bool required, unsigned short recordId);
    void RequireCustom(const char* application, unsigned short itemGroup);
    const std::vector<kn::formula::InfoCategory>& Categories() const { return categories_; }
    // From 1. A bad position is fatal.
    const kn::formula::InfoCategory& Category(unsigned short position) const;

private:
    CString name_;
    unsigned short id_;
    std::vector<kn::formula::InfoCategory> categories_;
};
