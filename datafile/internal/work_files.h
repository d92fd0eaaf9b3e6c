// Work files beside a data file: names of eight digits without extension in the data file's own folder, so
// that a fix, an upgrade or a rebuild never needs room on another drive and never meets a data file's name.
#pragma once

#include "platform/sys/errors.h"
#include "platform/sys/files.h"

#include <map>
#include <string>
#include <string_view>

namespace kn::datafile {

inline constexpr long kLastWorkNumber = 99999999;

// The first name from `number` on that does not exist yet, with `number` left at it; empty when none is free.
// Nothing is created: a creator makes the file create-new and, when another got there first, tries again
// from the next number.
std::string FreeWorkName(std::string_view beside, long& number);

// The work files of a run on a data file, listed beside it for as long as the run lasts, so that what a
// killed run left goes with the next run on that file. The run holds a lock on the list: a list without it
// is a killed run's. While one lives on a thread, NoteWorkFileName there adds to it.
class WorkFileList {
public:
    explicit WorkFileList(std::string_view dataPath);
    WorkFileList(const WorkFileList&) = delete;
    WorkFileList& operator=(const WorkFileList&) = delete;
    // Removes the list: the work files that the run kept, such as a rejects file that the report names, stay.
    ~WorkFileList();

    void Add(char what, const std::string& line);
    // The name that the run makes its next work file under; the file made new on the thread, which is
    // listed with its identity when it is made under that name; a listed file that the run deleted, whose
    // name, free again, is no longer the run's.
    void Making(const std::string& path);
    void Made(std::string_view path, HANDLE file);
    void Deleted(std::string_view path);
    // Whether a line could not be written, and the error then, which the run fails with as with any write.
    bool Failed() const { return failed_; }
    DWORD Error() const { return error_; }

private:
    std::string dataPath_;
    HANDLE list_ = INVALID_HANDLE_VALUE;
    bool failed_ = false;
    DWORD error_ = 0;
    WorkFileList* outer_ = nullptr;
    FileObserver observer_ = nullptr;
    std::string making_;
    std::map<std::string, std::string> made_; // the name as listed, by its full path
};

// A work file about to be made create-new under `path`, for the list of the run on this thread, if there is
// one. The file is listed with its identity the moment it is made, before anything is written to it.
void NoteWorkFileName(const std::string& path);
// A work file that goes with the file that the run puts in the data file's place: a killed run's stays once
// that file has the data file's name.
void KeepWorkFile(const std::string& path);

// Deletes what a killed run on the data file left: the work files of its list that are not in use, each with
// its rollback file, and the list. A file under a listed name that has not the identity the run made it with
// is another's and stays; under a name listed without an identity, only an empty file goes, as the run may
// have made it and holds nothing. Nothing while the run that holds the list lives. The caller holds the data
// file alone, open on `data`.
void RemoveLeftWorkFiles(std::string_view dataPath, HANDLE data);

// Whether the drive (its letter) has more than `bytes` free, or that cannot be told. Unlike x_disk_space_ok
// it takes the length of a file of 4 GB and more whole.
bool DriveHasRoom(char drive, uint64_t bytes);

} // namespace kn::datafile
