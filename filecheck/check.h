// The check of a data file against its dictionary: the run, step by step, and its phases (the initial check,
// the dictionary, the headers, the records, keys and notes).
//
// In this order: the run; the initial check; the dictionary; the headers; records, keys and notes.
#pragma once

#include "datafile/definitions.h"
#include "datafile/dictionary.h"
#include "filecheck/report.h"
#include "platform/sys/text.h"
#include "platform/sys/types.h"
#include "recmgr/progress.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// --- The run -----------------------------------------------------------------------------------------------
// One check or fix of one data file against its dictionary, step by step, every step told to the run's
// sink as events (filecheck/report.h). docs/file-check.md lists the phases and what a check leaves behind.

struct knio_file_block;
struct knio_fld_entry;

namespace kn::check {

// Rewrites a description in place, expanding its placeholders (xio_expand_description).
using DescriptionFn = short (*)(char* text, short size, short keepCase, short initialCapitals);
// Tests a value of a field with a sectioned key format; true accepts it. Otherwise `code` is 1 (not
// alphanumeric) or 2 (wrong length, from `minimum` to `maximum`), and a corrected value may be filled.
using KeyFormatFn = bool (*)(short keyFormat, short part, const x_value_def* value, x_value_def* corrected,
                             uint8_t flag, short* minimum, short* maximum, short* code);
// Whether a file's code is right; false with the proper code, or -1 when none can be told. With `change`
// the code in the file is changed too.
using FileCodeFn = bool (*)(const char* path, short file, short code, bool change, short* proper);

// Given to the record manager's long passes.
struct ProgressFns {
    ixf_progress_fn examining = nullptr;
    ixf_progress_fn recreating = nullptr;
    ixf_progress_fn checkingLengths = nullptr;
};

// The run's mode: anything else checks.
inline constexpr int32_t kFixMode = 2;

// Sends the event to the sink, which answers 0 when it has nobody to ask.
int Send(const knCkRbldSink& sink, knCkRbldEvent& event);
// Sends an event of the kind with the text, which the event drops again once the sink has answered; the
// second form sets the percent as well.
int Tell(const knCkRbldSink& sink, knCkRbldEvent& event, int32_t kind, std::string text);
int Tell(const knCkRbldSink& sink, knCkRbldEvent& event, int32_t kind, std::string text, short percent);

// The frame of a phase: its begin, the progress at 0 when it has a title, the walk, its end and the progress
// at 100. An answer of 1 passes the phase at once; false stops the run.
bool RunPhase(const knCkRbldSink& sink, knCkRbldEvent& event, const char* progressTitle,
              const std::function<int()>& walk);

// Whether the module's file-name flag belongs to the path: "JZ" as its third- and second-last characters.
bool HasFileNameFlag(const char* path);

} // namespace kn::check

// What a field check takes from the field's definition.
class knFieldCheckOptions {
public:
    void Clear() { *this = {}; }
    void Set(short dateStyle, short nonBlank, short upperCaseOnly, short noZero, short monthYear,
             short elapsed);
    void FillFrom(const xio_fld_def& field);

    short DateStyle() const { return dateStyle_; }
    short NonBlank() const { return nonBlank_; }
    short UpperCaseOnly() const { return upperCaseOnly_; }
    short NoZero() const { return noZero_; }
    short MonthYear() const { return monthYear_; }
    short Elapsed() const { return elapsed_; }
    void SetDateStyle(short value) { dateStyle_ = value; }
    void SetNonBlank(short value) { nonBlank_ = value; }
    void SetUpperCaseOnly(short value) { upperCaseOnly_ = value; }
    void SetNoZero(short value) { noZero_ = value; }
    void SetMonthYear(short value) { monthYear_ = value; }
    void SetElapsed(short value) { elapsed_ = value; }

private:
    short dateStyle_ = 0;
    short nonBlank_ = 0;
    short upperCaseOnly_ = 0;
    short noZero_ = 0;
    short monthYear_ = 0;
    short elapsed_ = 0;
};

// With fewer new decimals the number is floored, with more it is multiplied.
double ScaleDecimals(short oldDecimals, short newDecimals, double number);

// A data file opened exclusively through the data layer, in a write bracket, for the check's phases.
class knCkRbldFile {
public:
    knCkRbldFile(const knCkRbldSink& sink, kn::check::DescriptionFn describe,
                 kn::check::KeyFormatFn keyFormat, bool fileNameFlag);
    knCkRbldFile(const knCkRbldFile&) = delete;
    knCkRbldFile& operator=(const knCkRbldFile&) = delete;
    ~knCkRbldFile();

    // Each answers 0, or the sink's answer to the problem it reported.
    int Open(const char* path, xio_request_fn request, knCkRbldEvent& event);
    // With `like`, the new file has the permissions of the file there, whose records it is to hold.
    int Create(const char* path, xio_request_fn request, const char* dictionary, const char* typeCode,
               knCkRbldEvent& event, const char* like = nullptr);
    int Close(knCkRbldEvent& event);
    // Takes the definitions of a file that its owner opened, and closes, for the field check alone.
    short Borrow(short file);

    short FileNumber() const { return file_; }
    short LastStatus() const { return status_; }
    knio_file_block* FileBlock() const { return block_; }
    const char* Path() const { return path_; }
    bool FileNameFlag() const { return fileNameFlag_; }
    const knCkRbldSink& Sink() const { return sink_; }

    // Sets the event's kind and text to the value's last problem; the event's flag tells whether a
    // correction is known. `corrected` and `needsReplacement` may be null.
    bool ValidateField(short field, x_value_def& value, const knFieldCheckOptions& options,
                       knCkRbldEvent& event, x_value_def* corrected, short* needsReplacement);
    bool IsOutsideKeys(short field) const;
    static short DaysInMonth(short month, short year);
    // The value's report text, in place in its text.
    void ValueText(const xio_fld_def& definition, x_value_def& value, short field) const;
    // A description through the run's callback, or the name when it is empty.
    std::string Label(const char* description, const char* name, short size) const;
    std::string Describe(const char* description, short size) const;
    kn::check::DescriptionFn Describer() const { return describe_; }

    // How many entries of each unique alternate key the record check found leading back to the record whose
    // fields make them. When a key's index holds no more entries than that, none of them leads astray.
    void ClearOwnEntries() { ownEntries_.clear(); }
    void CountOwnEntry(short key)
    {
        if (ownEntries_.size() <= static_cast<size_t>(key))
            ownEntries_.resize(key + 1);
        ++ownEntries_[key];
    }
    int32_t OwnEntries(short key) const
    {
        return static_cast<size_t>(key) < ownEntries_.size() ? ownEntries_[key] : 0;
    }

private:
    bool ValidateText(const knio_fld_entry& field, x_value_def& value, const knFieldCheckOptions& options,
                      knCkRbldEvent& event, x_value_def* corrected, short& replace);
    bool ValidateNumber(short number, const knio_fld_entry& field, x_value_def& value,
                        const knFieldCheckOptions& options, knCkRbldEvent& event, x_value_def* corrected,
                        short& replace);
    bool ValidateDate(const knio_fld_entry& field, x_value_def& value, const knFieldCheckOptions& options,
                      knCkRbldEvent& event, x_value_def* corrected, short& replace);

    const knCkRbldSink sink_;
    const kn::check::DescriptionFn describe_;
    const kn::check::KeyFormatFn keyFormat_;
    const bool fileNameFlag_;
    short file_ = 0;
    short status_ = 0;
    knio_file_block* block_ = nullptr;
    const char* path_ = nullptr;
    std::vector<int32_t> ownEntries_;
};

// Turns a data-layer status into a problem event, sends it and answers the sink's answer.
int ReportStatus(short status, knCkRbldEvent& event, const knCkRbldSink& sink);

class knCkRbldRun {
public:
    knCkRbldRun(const knCkRbldSink& sink, xio_request_fn request, kn::check::DescriptionFn describe,
                kn::check::KeyFormatFn keyFormat, const kn::check::ProgressFns& progress,
                kn::check::FileCodeFn fileCode, const char* path, const char* dictionary, int32_t mode);
    knCkRbldRun(const knCkRbldRun&) = delete;
    knCkRbldRun& operator=(const knCkRbldRun&) = delete;
    // Closes a file that a failed step left open, which sends one more phase-16 begin.
    ~knCkRbldRun();

    // True when the run went through to its successful end.
    bool Run();

private:
    bool IsFix() const { return mode_ == kn::check::kFixMode; }
    bool SendEnd();
    bool CheckVersions();
    bool PassEntryTests();
    bool RunChecks();
    bool OpenStep();
    bool FileCodeStep();
    bool CloseStep();

    knCkRbldSink sink_;
    xio_request_fn request_;
    kn::check::DescriptionFn describe_;
    kn::check::KeyFormatFn keyFormat_;
    kn::check::ProgressFns progress_;
    kn::check::FileCodeFn fileCode_;
    char path_[261] = {};
    char dictionary_[261] = {};
    int32_t mode_;
    std::unique_ptr<knCkRbldFile> file_;
};

// --- The initial check -------------------------------------------------------------------------------------
// Phase 9: the file opened directly in the record manager, its format told, and every index tree walked.
// A file found damaged is marked, so that ordinary opens refuse it until it has been rebuilt.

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

// --- The dictionary ----------------------------------------------------------------------------------------
// Phase 10: the dictionary that a data file carries in its first index, record by record, tested for
// presence, exact size and consistency before anything uses it. Only the first problem is told; the part
// that was damaged stays readable for the rebuild.

class knDictCkRbld {
public:
    // What CheckRecords found damaged.
    enum DamagedPart : int32_t { NoneOrEntries = 0, ControlPart = 1, ShortFields = 2, ItemLists = 3 };

    // `dataPath` is the file that the report and the type code speak of, when `path` is its work copy.
    // `fileNameFlag` is the run's (The run, above): the field check of the records that a dictionary
    // file is tried on speaks as the run's does. `request` is the application's, by which the keys of
    // those records are made as they were stored.
    knDictCkRbld(const knCkRbldSink& sink, const char* path, const char* dataPath = nullptr,
                 bool fileNameFlag = false, xio_request_fn request = nullptr);
    knDictCkRbld(const knDictCkRbld&) = delete;
    knDictCkRbld& operator=(const knDictCkRbld&) = delete;
    virtual ~knDictCkRbld();

    // False stops the run.
    bool Check();
    int Open();
    // False leaves the problem's kind and text in the event.
    bool CheckRecords(ixf_control_block* cb);
    int Close();
    // Phase 20 of a fix, on the work copy (filecheck/fix_run.cpp).
    bool Rebuild(const char* dictionary);
    int Recover(const char* dictionary);
    bool RecreateControlRecord(const char* dictionary);
    bool RebuildShortFieldRecords();
    bool RebuildItemLists(bool& userListReplaced);
    bool RebuildFromDictFile(const char* dictionary);

    int32_t DamagedPart() const { return damaged_; }
    // Whether the repair gave the copy the dictionary file's head without the file's own code, security id
    // and password, which its old control record no longer held.
    bool HeadFromDictionaryFile() const { return headFromDictionaryFile_; }
    // As the last CheckRecords decoded it.
    const kn::datafile::ControlRecord& Control() const { return control_; }
    knCkRbldEvent& Event() { return event_; }

private:
    struct Walk;

    bool Fail(int32_t kind, const char* text, int32_t part = NoneOrEntries);
    // Reads an entry of the dictionary index of exactly that length; false when there is none.
    bool Read(int32_t sequence, kn::Bytes& bytes, size_t length, bool& exact);
    bool CheckControl(kn::ByteView bytes);
    bool CheckHeaders(kn::ByteView bytes);
    bool CheckRecordTypes(kn::ByteView bytes);
    bool CheckKeys(kn::ByteView bytes);
    bool CheckEntries(int32_t sequence, int count, size_t size, const char* name,
                      bool (knDictCkRbld::*rules)(kn::ByteView));
    bool CheckFields();
    bool CheckField(Walk& walk, int number, kn::ByteView packed);
    bool FieldRulesHold(Walk& walk, int number, const knio_fld_entry& field, kn::ByteView full);
    bool OwnerFilled(const Walk& walk) const;
    bool CheckItemList(Walk& walk, int number, const knio_fld_entry& field);
    bool IsKeyField(int recordType, int number) const;
    int32_t StoredLength(int32_t sequence);
    void Attempt(const char* how);
    void Outcome(bool recovered);
    void Say(const std::string& text);
    bool MatchesDictionaryFile(const knDictCkRbld& made, const char* dictionary);
    bool StoredRecordsFit(short file, knio_file_block& block, bool ownFieldsBeyond);

    ixf_control_block* cb_ = nullptr;
    std::unique_ptr<ixf_control_block> ownBlock_;
    const char* path_;
    const char* dataPath_;
    const bool fileNameFlag_;
    const xio_request_fn request_;
    knCkRbldEvent event_{0, 0, {}, {}, 0, 0, 0, 1};
    int result_ = 0;
    kn::datafile::ControlRecord control_{};
    std::vector<knio_head_entry> headers_;
    std::vector<knio_rec_entry> records_;
    std::vector<knio_key_entry> keys_;
    std::vector<std::array<char, 8>> names_;
    int32_t damaged_ = NoneOrEntries;
    int32_t expectedItems_ = 0;
    bool closeFailed_ = false;
    bool headFromDictionaryFile_ = false;
    knCkRbldSink sink_;
};

// --- The headers -------------------------------------------------------------------------------------------
// Phase 12: every header record of the opened file read as stored and each of its fields validated.

class knHeaderCkRbld {
public:
    knHeaderCkRbld(const knCkRbldSink& sink, kn::check::DescriptionFn describe, knCkRbldFile& file);

    // False stops the run.
    bool Check();
    int CheckAll();
    // `index` counts from 0.
    int CheckHeader(short index, bool& sound, bool report);
    int Report(short header, short field, short& count, const xio_fld_def* definition, x_value_def* value);
    // A status, also for a read that fails; a header that is missing or of another size clears `sound` and
    // leaves its kind in the event.
    short LoadHeader(short index, short size, bool& sound);
    void FreeHeader(short index);
    // Phase 23 of a fix: the headers of the new file filled by field name (filecheck/header_rebuild.cpp).
    bool Rebuild(knCkRbldFile& newFile);
    int RebuildAll();
    int RebuildHeader(short index);
    // Kind 44: the new file keeps its default for the field.
    int ReportReplaced(short field, const xio_fld_def& definition, x_value_def& value);

    knCkRbldEvent& Event() { return event_; }

private:
    // A field of the old header whose value the new one could not hold: it had no field for it, or `cut` it.
    struct Loss {
        std::string field;
        bool cut;
    };

    int RebuildFields(short index);
    int ReportLosses(short header, const std::vector<Loss>& losses);

    knCkRbldEvent event_{0, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    knCkRbldFile& file_;
    knCkRbldFile* newFile_ = nullptr;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};

// --- Records, keys and notes -------------------------------------------------------------------------------
// Phases 13 to 15 on the opened file: every record of every record type, every entry of every alternate
// key, and every note and list of file links, each read directly in the record manager.

struct knio_file_block;
struct knio_rec_entry;

namespace kn::check {

// The parent of a user-defined record type: the nearest type below it, else the nearest from the last type
// down, that is not user-defined and whose key fields have the same sectioned formats and parts. 0 for a type
// that is not user-defined or when no type qualifies.
short UserDefinedParent(const knio_file_block& block, short type, const knio_rec_entry& entry);

// A search of the record manager that found nothing answers kNotFound; one that could not look, a failure of
// its own, which tells nothing of the entry looked for.
bool ReadFailed(int result);

} // namespace kn::check

class knRecordCkRbld {
public:
    knRecordCkRbld(const knCkRbldSink& sink, xio_request_fn request, kn::check::DescriptionFn describe,
                   knCkRbldFile& file);

    // False stops the run.
    bool Check();

    // The checks of the current record. Each clears `sound` on a problem, reports it when `report` is set,
    // and answers the sink's answer or 0.
    int ReadRecord(short type, const knio_rec_entry& entry, bool& sound, bool report);
    // After a read whose fields do not make its key: whether the record expands from its bytes as stored
    // taken from one place on, inside its key text or at the first zero after it, and so makes the key
    // before that place (the key's end mark was changed, or a byte of the key was changed into it). Only a
    // place that no other matches is taken; the record buffer then holds that record, else it is as it was,
    // and the answer tells whether two places matched.
    enum class KeyEnd { NotFound, Found, TwoPlaces };
    // Reads the current record again whole where the read stopped short of its stored bytes; answers the
    // record manager's result.
    int ReadWhole(short type);
    KeyEnd ReadPastKeyEnd(short type, const knio_rec_entry& entry);
    int CheckKeyText(short type, const knio_rec_entry& entry, bool& sound, bool report);
    int CheckParent(short type, short parent, bool& sound, bool report);
    int CheckIdentifier(short type, bool& sound, bool report);
    int CheckKeyFields(short type, const knio_rec_entry& entry, bool& sound, bool report);
    int CheckKeyCompose(short type, const knio_rec_entry& entry, bool& sound, bool report);
    int CheckDataFields(short type, const knio_rec_entry& entry, bool& sound, bool report);
    int CheckAltKeys(short type, bool& sound, bool report);

    short KeyLength(const knio_rec_entry& entry);
    short LoadFieldChecks(const knio_rec_entry& entry);
    const knFieldCheckOptions& FieldOptions(int place) const { return fieldOptions_[place]; }
    // Answers the sink's answer to a failed definition read, or 0.
    int FindParentType(short type, const knio_rec_entry& entry, short& parent);
    int FirstRecord(short type, const knio_rec_entry& entry);
    int NextRecord(short type, const knio_rec_entry& entry);
    // Reads again the record that the type's index stands on.
    int CurrentRecord(short type, const knio_rec_entry& entry);
    int CheckLastRecord(short type, bool someRead);
    int Report(short type, short field, const xio_fld_def* definition, x_value_def* value);
    bool KeyFieldAt(short field, size_t position) const;
    const std::string& KeyText() const { return keyText_; }
    // The key that the fields in the record buffer make, laid out as the key texts of this file.
    std::string MadeKey(short type) const;
    void SetKeyText(std::string text) { keyText_ = std::move(text); }
    knCkRbldFile& File() { return file_; }
    knCkRbldEvent& Event() { return event_; }
    // A line per key field: from the record's buffer, or decoded from the stored key text ("UNKNOWN" where
    // it is too short for the field).
    void AddKeyLines(knCkRbldEvent& event, short type, bool fromRecord);

private:
    int CheckAll();
    int CheckType(short type);
    int CheckFields(short type, const knio_rec_entry& entry, int first, int count, bool& sound, bool report);
    enum class Move { First, Next, Current };
    int ReadEntry(short type, Move move, int32_t room);
    int ReportStatusHere(short status);
    int Sent() { return kn::check::Send(sink_, event_); }

    knCkRbldFile& file_;
    knCkRbldEvent event_{kn::check::Phase::Records, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    short keyLength_ = 0;
    std::string keyText_;
    int32_t storedLength_ = 0;
    int32_t readLength_ = 0;
    int32_t identifier_ = 0;
    std::vector<knFieldCheckOptions> fieldOptions_;
    short problemRecords_ = 0;
    short recordProblems_ = 0;
    xio_request_fn request_;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};

class knAltKeyCk {
public:
    knAltKeyCk(const knCkRbldSink& sink, kn::check::DescriptionFn describe, knCkRbldFile& file);
    bool Check();

private:
    // An answer of no sink: an entry leads astray.
    static constexpr int kAstray = -1;

    int CheckAll();
    int CheckKey(short key);
    int WalkKey(short key, const knio_key_entry& entry, const knio_rec_entry& type, const std::string& title,
                bool ownersOnly, int32_t& entries);

    knCkRbldFile& file_;
    knCkRbldEvent event_{kn::check::Phase::AlternateKeys, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};

class knNoteCkRbld {
public:
    knNoteCkRbld(const knCkRbldSink& sink, kn::check::DescriptionFn describe, knCkRbldFile& file);
    bool Check();

    // A problem of a note (numbers up to 49) or of a list of links, with the owner's keys and the text.
    int Report(int32_t number, const std::string& ownerKey, const std::string& text);
    int ReportUnprintable(int32_t number, const std::string& ownerKey, const std::string& text);
    // The same for one attached to no record: of a record type that the file lacks, under a key too long for
    // an owner, or under one that no record has.
    int ReportUnattached(int32_t number, const std::string& ownerKey, const std::string& text);
    // Tells, as attached to no record, each note and list of links of the file that `carried` does not
    // hold: what a rebuild put under no record. `keep` is given each first, while the walk stands on it.
    // Answers the first answer that is not 0, or 0.
    int ReportNotCarried(const std::function<bool(int32_t number, const std::string& ownerKey)>& carried,
                         const std::function<int(int32_t number)>& keep);
    // The phase that its reports go out in.
    void SetPhase(int32_t phase) { event_.SetPhase(phase); }

private:
    int CheckAll();
    // Calls `each` with every entry of the notes index that holds a text, or `withEmpty` every entry, and
    // sends progress under `title` when there is one. Ends with the first answer of `each` that is not 0.
    using EntryFn = std::function<int(int32_t number, const std::string& ownerKey, const std::string& text)>;
    int Walk(const EntryFn& each, const char* title, bool withEmpty = false);
    // The problem of an entry whose key or record type cannot name an owner; 0 when they can.
    int32_t OwnerProblem(int32_t number, const std::string& ownerKey) const;
    std::string WholeText(int32_t number, const std::string& ownerKey, const std::string& text) const;
    int ReportOwnerKey(short type, const std::string& ownerKey);

    knCkRbldFile& file_;
    knCkRbldEvent event_{kn::check::Phase::Notes, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};

// Phases 12 and 13, one after the other.
class knHeaderFieldCheck {
public:
    knHeaderFieldCheck(const knCkRbldSink& sink, xio_request_fn request, kn::check::DescriptionFn describe,
                       knCkRbldFile& file);
    bool Run();

private:
    knCkRbldFile& file_;
    knCkRbldEvent event_;
    xio_request_fn request_;
    kn::check::DescriptionFn describe_;
    knCkRbldSink sink_;
};
