/*
 * Stores sorted runs end to end in a temporary file and reads them back entry by entry.
 */
#include "formula/detail/run_file.h"

#include "base/errors.h"
#include "base/path.h"
#include "resources/messages/formula.h"

namespace kn::formula {

RunFile::~RunFile()
{
    if (!file_)
        return;
    // Closed first, since a file opened without sharing cannot be deleted while its handle is
    // open.
    file_ = {};
    DeleteFile(path_);
}

void RunFile::Append(std::string_view entries)
{
    if (!file_) {
        path_ = TempName();
        // It holds the keys of the records sorted: nobody else may read it.
        file_ = File(path_, kReadWrite, kShareNone, CREATE_NEW, Audience::Owner);
    }
    const int64_t start = runs_.empty() ? 0 : runs_.back().end;
    if (!file_ || !file_.WriteAt(start, entries.data(), entries.size()))
        Fatal(Fault::SortFile);
    // After a first run of 300 bytes, a second of 200 covers 300 to 500.
    runs_.push_back({start, start + std::ssize(entries)});
}

void RunFile::Take(Run& run, std::string& entry) const
{
    if (!file_.ReadAt(run.start, entry.data(), entry.size()))
        Fatal(Fault::SortFile);
    run.start += std::ssize(entry);
}

} // namespace kn::formula
