// Phase 9: the file opened directly in the record manager, its format told, and every index tree walked.
// A file found damaged is marked, so that ordinary opens refuse it until it has been rebuilt.
#pragma once

#include "filecheck/check_run.h"
#include "platform/sys/bytes.h"
#include "platform/sys/types.h"

#include <string>
#include <vector>

struct ixf_untold_entry;

class knFileCkRbld {
public:
    knFileCkRbld(const knCkRbldSink& sink, const char* path, const kn::check::ProgressFns& progress);
    knFileCkRbld(const knFileCkRbld&) = delete;
    knFileCkRbld& operator=(const knFileCkRbld&) = delete;
    ~knFileCkRbld();

    // False stops the run.
    bool Check();
    // Each answers 0, or the sink's answer to the problem it reported.
    int Open();
    int CheckTrees();
    int Close();

    ixf_control_block* ControlBlock() const { return cb_.get(); }
    knCkRbldEvent& Event() { return event_; }

    // The fix's first phases (filecheck/initial_rebuild.cpp). The original is only read: the salvage goes
    // into a work copy, which the later phases work on, and which goes when the object ends.
    bool RebuildStructure();
    // Read only: the fix never writes to the original.
    int OpenForSalvage();
    bool RebuildInitialData();
    int CheckWorkSpace();
    int RecreateFile();
    bool RebuildRecordLengths();
    int SeparateIncompleteRecords();
    // Phase 21 (filecheck/rejected_records.cpp): rejected records go back into the copy where their keys
    // are free; the rest are listed with their fields and stay in the rejects file. `headFromDictionaryFile`
    // says that the dictionary repair left the copy the dictionary file's head without the file's settings.
    bool HandleRejects(kn::check::DescriptionFn describe, bool headFromDictionaryFile = false);
    bool RestoreFileCode();
    bool ReportRejectedHeaders();
    bool RestoreRejectedRecords();
    // The key fields of the rejects file's current entry of `index`, as kind 30; false when the sink
    // answered 2.
    bool ReportRejectedKey(short recordType, int index);
    bool ReportRejectedNotes();
    // The value's text as the listing of a rejected record shows it.
    void FormatValue(const xio_fld_def& definition, x_value_def& value, short field) const;
    // The original as the salvage read it (`ChangeStamp`); empty when it could not be told.
    const std::string& SalvagedStamp() const { return salvagedStamp_; }
    const char* CopyPath() const { return copyPath_.c_str(); }
    const std::string& RejectsPath() const { return rejectsPath_; }
    std::string& Rejects() { return rejectsPath_; }
    // A fix that succeeded keeps the rejected records in their work file.
    void KeepRejects() { keepRejects_ = true; }

private:
    int SendKind(int32_t kind);
    int ExamineRejects();
    // Lists every field of `owner` whose place lies within `length` bytes of its buffer.
    void AddFieldLines(short ownerKind, short owner, size_t length);
    // Lists a note line by line, a list of links link by link.
    void AddNoteLines(const std::string& note);
    void AddLinkLines(std::string_view links);
    bool LeftInRejects(bool& left);
    int PutBack(short type, const std::string& key, int32_t number, const kn::Bytes& record,
                kn::Bytes& other);
    std::string MadeKey(short type, const kn::Bytes& record);
    int ValueOfAnother(short type, const std::string& key, const kn::Bytes& record);
    int HeldUnder(int index, const std::string& key, int32_t& number);
    // Lists the rejects file's current record of the type, with its fields when it was read whole.
    bool ListRejectedRecord(short type, int index, const kn::Bytes* stored);
    bool Room(kn::Bytes& buffer, short length);
    // Reports a failed read or write of the record manager; false.
    bool EngineFailed(int result);
    // Opens the file alone in the record manager, for update or only to read, and tells an old format.
    int OpenAs(int access);
    // Notes and links that the salvage could not tell from another record's join the rejects file, to be
    // listed there.
    static void SetAside(const ixf_untold_entry* entry, intptr_t self);
    int KeepSetAside();

    // A note or list of links as the salvage left it out, under the key it was filed under.
    struct Attachment {
        int32_t number;
        std::string key;
        std::string text;
    };

    std::unique_ptr<ixf_control_block> cb_;
    const char* path_;
    knCkRbldEvent event_{0, 0, {}, {}, 0, 0, 0, 1};
    int result_ = 0;
    kn::check::ProgressFns progress_;
    knCkRbldSink sink_;
    std::string salvagedStamp_;
    std::string copyPath_;
    std::string rejectsPath_;
    std::vector<Attachment> setAside_;
    bool keepRejects_ = false;
    bool headFromDictionaryFile_ = false;
    bool engineFailed_ = false;
    // While phase 21 works.
    std::unique_ptr<ixf_control_block> rejectsCb_;
    knCkRbldFile* copy_ = nullptr;
};

namespace kn::check {

// The problem kind of a failed open, by the record manager's result and the system's last error.
int32_t OpenFailureKind(int result);
// The damage name of a tree check's code.
const char* DamageName(int32_t code);
// What tells whether anybody wrote to an open record-manager file: its size and the change count that every
// update raises. Empty when it cannot be read.
std::string ChangeStamp(HANDLE file);
// Closes a file opened in the record manager, with the fallback when the close fails, and frees the block.
void CloseAndFree(std::unique_ptr<ixf_control_block>& cb);
// Files a note or list of links in the rejects file under its key and number. Where one is filed there
// already, whole or with a broken chain, the text goes after what can be read of that one, so that the
// listing shows both. Answers the record manager's result.
int KeepAttachmentInRejects(ixf_control_block* rejects, const std::string& key, int32_t number,
                            std::string_view text);
// 1 when the entries of a unique key of the file lead the value that the type's record buffer holds to a
// record stored under another key than `own` and `made` (a sign that the value was changed); 0 when none
// does, or when no entry is there for it; or the failure of a read.
int ValueOfAnother(const knio_file_block& block, ixf_control_block* cb, short type, std::string_view own,
                   std::string_view made);

} // namespace kn::check
