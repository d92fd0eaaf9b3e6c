// The fix of a damaged data file. The original stays untouched under its name: the salvage goes into a work
// copy, the later phases repair that copy and fill a new file from the application's dictionary with it,
// and only a fix that went through puts the new file in the original's place, in one step that a crash
// cannot split. docs/file-check.md tells the phases and what a failed, stopped or killed fix leaves.
#pragma once

#include "filecheck/check_run.h"
#include "platform/sys/files.h"

#include <memory>
#include <string>

class knFileRbld {
public:
    knFileRbld(const knCkRbldSink& sink, xio_request_fn request, kn::check::DescriptionFn describe,
               kn::check::KeyFormatFn keyFormat, const char* path, const char* dictionary, bool fileNameFlag,
               const kn::check::ProgressFns& progress, kn::check::FileCodeFn fileCode);

    // True when the data file was replaced by the rebuilt file.
    bool Run();
    bool CheckFileCode();

private:
    const char* path_;
    const char* dictionary_;
    knCkRbldFile old_;
    knCkRbldFile new_;
    knCkRbldEvent event_{0, 0, {}, {}, 0, 0, 0, 1};
    xio_request_fn request_;
    kn::check::DescriptionFn describe_;
    kn::check::ProgressFns progress_;
    kn::check::FileCodeFn fileCode_;
    knCkRbldSink sink_;
};

// Phase 22, and the end of the fix: the new file from the dictionary, with what the user set up in the old.
class knNewFileRbld {
public:
    enum Mode { Succeeded = 0, Failed = 1 };

    knNewFileRbld(const knCkRbldSink& sink, xio_request_fn request, const char* path, const char* dictionary);
    knNewFileRbld(const knNewFileRbld&) = delete;
    knNewFileRbld& operator=(const knNewFileRbld&) = delete;
    // Removes a new file that did not take the data file's place.
    ~knNewFileRbld();

    // `copy` is the repaired work copy, which the old work file opens.
    bool Create(knCkRbldFile& oldFile, knCkRbldFile& newFile, const char* copy);
    int CreateNewFile(knCkRbldFile& newFile);
    int CarrySettings(knCkRbldFile& oldFile, knCkRbldFile& newFile, const char* copy);
    int CheckNewDictionary(knCkRbldFile& newFile);
    // Both files are closed whatever happens. `original` is our own handle of the data file, which the new
    // file takes over, so that nobody can open the name in between.
    bool Finish(knCkRbldFile& oldFile, knCkRbldFile& newFile, Mode mode,
                HANDLE original = INVALID_HANDLE_VALUE);

    short CopyKeyActivation(const xio_file_def& oldDef, const xio_file_def& newDef, short oldFile,
                            short newFile);
    short CopyUserFields(short oldFile, short newFile);
    short CopyItemList(short oldFile, short newFile, short oldField, short newField);
    bool UpdateFieldDef(short newFile, short newField, xio_fld_def& definition);

    knCkRbldEvent& Event() { return event_; }

private:
    int Remove(knCkRbldFile& newFile);

    const char* path_;
    const char* dictionary_;
    std::string newPath_;
    knCkRbldEvent event_{0, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    xio_request_fn request_;
    knCkRbldSink sink_;
};

// Phase 24: every record of the repaired copy moved field by field into the new file, with its notes and
// links; what cannot be written is listed with all its fields.
class knRecordRbld {
public:
    // Records that are dropped go, as stored, with their notes and links, into the rejects file at
    // `rejectsPath`, which is made when there is none yet.
    knRecordRbld(const knCkRbldSink& sink, kn::check::DescriptionFn describe, knCkRbldFile& oldFile,
                 knCkRbldFile& newFile, std::string& rejectsPath);
    ~knRecordRbld();

    bool Rebuild();
    int RebuildAll();
    int RebuildType(short type, const xio_rec_def& oldType);
    int WriteRecord(short type, bool& drop);
    int CopyNotes(short type);
    int CopyFileLinks(short type);
    int ReportDropped(short type);
    int ReportProblem(short type, const char* reason);

private:
    short ParentType(short type) const;
    // The current record of the old file, as stored, into the rejects file.
    int KeepDropped(short type);

    knCkRbldFile& old_;
    knCkRbldFile& new_;
    std::string& rejectsPath_;
    std::unique_ptr<ixf_control_block> rejects_;
    knCkRbldEvent event_{kn::check::Phase::RecordRebuild, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    bool typeHeadingSent_ = false;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};

// The first free work name of eight digits in the folder of `path`, into `out` (261 characters); false when
// none is free. Nothing is created.
bool knCkRbldTempName(const char* path, char* out);
// 0 sound, 7 in use, 13 stopped, 14 damaged (and then marked so).
short knCkRbldVerifyFile(const char* path, ixf_progress_fn progress);
// Ordinary opens refuse the file until a fix replaces it.
void knCkRbldMarkDamaged(const char* path);
short knCkRbldProgressPercent(ixf_control_block* cb, int32_t count);
void knCkRbldProgressFileName(ixf_control_block* cb, char* out);
void knCkRbldAbortProgress(ixf_control_block* cb, short code);
