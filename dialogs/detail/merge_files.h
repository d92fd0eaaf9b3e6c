// The member files of a merged set of one type, opened read-only for the application: for a type with
// fixed names one file per code of the mask, else the files that the user picks in the dialog, and while
// a macro is played the files that its step recorded. Either all members are open or none.
#pragma once

#include "dialogs/detail/file_checks.h"
#include "dialogs/internal/file_info.h"

#include <memory>
#include <vector>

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

// Opens each name as it is confirmed, after its file code is checked.
class MergeFilesOKBtnHandler : public knafUserDefinedError {
public:
    MergeFilesOKBtnHandler(knafmData& data, knafFileAccess& file);
    short Handle(knfdlgDialog& dialog, const CString& path) override;

private:
    knafmData& data_;
};
