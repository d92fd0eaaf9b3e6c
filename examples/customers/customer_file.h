// The customer file of the current company folder. It is made from the dictionary on first use.
#pragma once

#include <string>

namespace ex {

inline constexpr short kCustomer = 1; // the record type
inline constexpr char kCustomerFileName[] = "EXCUST.DAT";
inline constexpr char kCustomerDictionary[] = "excust";

class CustomerFile {
public:
    // The user has been told when it cannot be opened.
    CustomerFile();
    CustomerFile(const CustomerFile&) = delete;
    CustomerFile& operator=(const CustomerFile&) = delete;
    ~CustomerFile();

    explicit operator bool() const { return file_ != 0; }
    operator short() const { return file_; }

    short Field(const char* name) const;
    std::string Text(const char* name) const;
    // In units of the last decimal.
    double Number(const char* name) const;

private:
    short file_ = 0;
};

} // namespace ex
