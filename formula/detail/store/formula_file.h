// A formula file: a header, the directory, and then the bodies back to back. It is small, so it is read
// whole and changed in memory. Share modes alone keep users apart: whoever changes it has it to themselves.
// A failure sets the last formula status.
//
// The file is rewritten in place, since the open handle is what keeps others out. Meanwhile a journal
// beside it holds the new contents. One that is found later counts instead of the file, which may be torn.
#pragma once

#include "formula/detail/store/stored_formula.h"
#include "platform/sys/files.h"

namespace kn::formula {

// The code that a formula's name begins with; empty for a formula of the public file.
std::string_view ApplicationOfName(std::string_view name);

class FormulaFile {
public:
    // Gives a new file its header, and checks that of an old one. Opening to write mends a torn file.
    static File Open(std::string_view application, DWORD access, DWORD share, DWORD disposition);
    static std::optional<FormulaFile> Read(const File& file);
    // Keeps the file open only while it reads.
    static std::optional<FormulaFile> Read(std::string_view application);

    std::string Application() const;
    // Those that are not damaged.
    std::vector<Entry> Entries() const;
    bool Holds(std::string_view name) const { return Find(name).has_value(); }
    // Null when it is not there, or damaged.
    NewFormula Load(std::string_view name) const;

    // Asks before it replaces what someone else has saved meanwhile.
    StoreResult Store(const File& file, Formula& formula);
    bool Delete(const File& file, std::string_view name);

private:
    explicit FormulaFile(Bytes image) : image_(std::move(image)) {}

    int Count() const;
    void SetCount(int count);
    Entry EntryAt(int index) const;
    void SetEntry(int index, const Entry& entry);
    bool IsValid(int index) const;
    std::optional<int> Find(std::string_view name) const;
    std::optional<ByteView> BodyAt(const Entry& entry) const;

    // Replaces a range of bytes, and moves the bodies after it along.
    void Splice(size_t offset, size_t length, ByteView bytes);
    bool Write(const File& file) const;

    Bytes image_;
};

} // namespace kn::formula
