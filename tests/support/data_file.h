// Data files for tests and benchmarks (link test_data_file). These need InstallSystem, and throw when they
// fail.
#pragma once

#include "datafile/xio.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kn::test {

// The bytes of the dictionary file that the source compiles to.
std::string DictionaryImage(std::string_view source);
// Compiles the source into the dictionaries folder.
void InstallDictionary(std::string_view name, std::string_view source);
// One that kn_add_dictionaries has compiled into "dict" in the build tree.
void InstallBuiltDictionary(std::string_view name);
// Values by field name, as texts: a number in units of its last decimal ("1234"), a yes/no as "1" or "0",
// a choice by its item's number, "1999-12-31" and "23:59:59".
using Row = std::map<std::string, std::string>;

// An open file, which stands for its number and closes itself.
class DataFile {
public:
    // A locale other than 0 orders the text keys by the language instead of by their bytes.
    static DataFile Create(std::string_view path, std::string_view dictionary, short share = Share::Shared,
                           short locale = 0);
    static DataFile Open(std::string_view path, short share = Share::Shared);
    static DataFile OpenDictionary(std::string_view name, bool readOnly = true);

    DataFile(DataFile&& other) noexcept : file_(std::exchange(other.file_, 0)) {}
    DataFile& operator=(DataFile other) noexcept
    {
        std::swap(file_, other.file_);
        return *this;
    }
    ~DataFile() { Close(); }

    operator short() const { return file_; }
    void Close();

    short Field(const std::string& name) const;
    std::string Get(const std::string& name) const;
    void Put(const Row& values) const;
    // Every field of the record in the buffer.
    Row Record(short recordType) const;

    // These begin with the defaults in the buffer, and answer the status.
    short Add(short recordType, const Row& values) const;
    short Read(short recordType, const Row& values, short key = kPrimaryKey, short lock = kNoLock) const;

private:
    DataFile(short status, short file, std::string_view name);

    short file_;
};

// Creates the file with these records of one type, and closes it.
void CreateWith(std::string_view path, std::string_view dictionary, short recordType,
                std::initializer_list<Row> rows);

} // namespace kn::test
