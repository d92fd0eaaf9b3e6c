// The dialog's handler of the merge-file choice.
#pragma once

#include "dialogs/detail/file_checks.h"
#include "dialogs/internal/file_info.h"
#include "dialogs/merge_files.h"

#include <vector>

// Opens each name as it is confirmed, after its file code is checked.
class MergeFilesOKBtnHandler : public knafUserDefinedError {
public:
    MergeFilesOKBtnHandler(knafmData& data, knafFileAccess& file);
    short Handle(knfdlgDialog& dialog, const CString& path) override;

private:
    knafmData& data_;
};
