// Choosing the member files of a merged set of one type (datafile/kniom.h), opened read-only for the
// application: for a type with fixed names one file per code of the mask, else the files that the user picks
// in the dialog, and while a macro is played the files that its step recorded. Either all members are open
// or none; the application merges them with xio_merge_files (`already_open`) and closes them.
#pragma once

#include "platform/sys/text.h"

#include <memory>

class knafmFileInfo {
public:
    knafmFileInfo(const CString& path, short file) : path_(path), file_(file) {}
    virtual ~knafmFileInfo() = default;

    const CString& FileName() const { return path_; }
    short FileNum() const { return file_; }

private:
    CString path_;
    short file_;
};

struct knafmData;

// Runs the whole choice in its constructor. The members stay open when it is destroyed.
class knafmAskFile {
public:
    knafmAskFile(short task, const CString& typeName, short mask);
    virtual ~knafmAskFile();

    short FileCount() const;
    // From 1; any other number ends the program.
    const knafmFileInfo& FileInfo(short index) const;
    // 0 when the members are open, 13 when the user cancelled, else that of the member that failed.
    short Status() const;

private:
    std::unique_ptr<knafmData> data_;
};
