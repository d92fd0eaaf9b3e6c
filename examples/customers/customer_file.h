// The customer file of the current company folder, "Standard" of the type "exc", which set-up makes.
#pragma once

#include <string>

namespace ex {

inline constexpr short kCustomer = 1; // the record type
inline constexpr char kCustomerFileType[] = "exc";
inline constexpr char kCustomerFileName[] = "STANDARD.EXC";

// Makes the customer file in the current folder unless it is there, and answers whether it is there then. The
// user has been told when it cannot be made.
bool MakeCustomerFile();

class CustomerFile {
public:
    // The file in the current folder. The user has been told when it cannot be opened.
    CustomerFile();
    // The file as the task's file choice gives it. A background process logs why it cannot be had.
    explicit CustomerFile(short task);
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
