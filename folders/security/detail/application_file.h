// "XX.sec" in the security folder: the options that operators and groups have in one application. A file
// without entries is not kept, so a missing one grants nothing.
#pragma once

#include "folders/security.h"

class SecFile : public SecurityFile {
public:
    enum Mode : short {
        Update = 1,       // the only writer, of a file that exists
        Read = 2,         // also 6
        SharedUpdate = 5, // beside other such writers
    };

    ~SecFile() override { Close(); }

    // The application has one to three characters. Under another name of the security folder, it is a file
    // to put in the place of the application's once it is whole.
    bool Open(const CString& application, short mode, std::string_view name = {});
    void Close();

    // By the entry's name.
    bool ReadOperatorOptions(OperatorOptions& entry) { return ReadEntry(&SecFileIndex::operators, entry); }
    bool WriteOperatorOptions(const OperatorOptions& entry)
    {
        return WriteEntry(&SecFileIndex::operators, entry);
    }
    bool DeleteOperatorOptions(const CString& name) { return DeleteEntry(&SecFileIndex::operators, name); }

    bool ReadGroupOptions(GroupOptions& entry) { return ReadEntry(&SecFileIndex::groups, entry); }
    bool WriteGroupOptions(const GroupOptions& entry) { return WriteEntry(&SecFileIndex::groups, entry); }
    bool DeleteGroupOptions(const CString& name) { return DeleteEntry(&SecFileIndex::groups, name); }

private:
    std::optional<SecFileIndex> Decode(kn::ByteView file) const override;
    void WriteHeader(kn::ByteWriter& file, const SecFileIndex& index) const override;

    std::string application_;
};

// The applications that have a security file, as they were when it was made.
class SecNamesIterator {
public:
    SecNamesIterator();

    bool Valid() const { return next_ < applications_.size(); }
    void Next() { ++next_; }
    // In capitals.
    const CString& Abbr() const { return applications_.at(next_); }

private:
    std::vector<CString> applications_;
    size_t next_ = 0;
};
