// The fix of a damaged data file. The original stays untouched under its name: the salvage goes into a work
// copy, the later phases repair that copy and fill a new file from the application's dictionary with it,
// and only a fix that went through puts the new file in the original's place, in one step that a crash
// cannot split. docs/file-check.md tells the phases and what a failed, stopped or killed fix leaves.
#pragma once

#include "filecheck/check.h"
#include "platform/sys/files.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class knRecordCkRbld;
struct ixf_cursor;
struct knio_rec_entry;

namespace kn::check {

// How the phases of a fix read a step's answer; each is true when the phase ends here, with `result` its
// outcome. The phases that repair the work copy pass on 1 and fail on 2.
bool RepairEnded(int answer, bool& result);
// The phases that fill the new file go on only on 0: 1 stops as 2 does, since a partial copy must never
// replace the original.
bool CopyEnded(int answer, bool& result);
// Once such a phase has filled the new file, its end and the progress that follows it (0 when it sends
// none) are answered as any phase's: true when the answer to either is 2. A 1 to its end skips the progress.
bool FilledPhaseStops(int endAnswer, const std::function<int()>& progress);
// A phase opens with its begin and its progress at 0 under `name`: true when `ended`, how the phase reads an
// answer, ends it at either.
bool OpeningEnded(const knCkRbldSink& sink, knCkRbldEvent& event, const char* name,
                  bool (*ended)(int answer, bool& result), bool& result);
// Reports the status and stops the fix whatever the sink answers: what follows needs the step done.
int StopAfter(short status, knCkRbldEvent& event, const knCkRbldSink& sink);

} // namespace kn::check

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
    // The dictionary repair gave the copy the dictionary file's head without the file's own settings: a
    // rejected control record gives them back.
    bool headFromDictionaryFile_ = false;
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
    // Both files are closed whatever happens. Failed removes the new file and answers true. Succeeded puts
    // it in the data file's place: `original` is our own handle of the data file, which the new file takes
    // over, so that nobody can open the name in between. True when the new file holds the data file's name,
    // also when only the flush of its folder failed, which is told.
    bool Finish(knCkRbldFile& oldFile, knCkRbldFile& newFile, Mode mode,
                HANDLE original = INVALID_HANDLE_VALUE);

    short CopyKeyActivation(const xio_file_def& oldDef, const xio_file_def& newDef, short oldFile,
                            short newFile);
    short CopyUserFields(short oldFile, short newFile);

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
// links. A silent pass repairs and writes each record; when it found anything, a reporting pass repeats the
// checks so that the report tells each finding and the value put in its place. What cannot be written is
// listed with all its fields.
class knRecordRbld {
public:
    // Records that are dropped go, as stored, with their notes and links, into the rejects file at
    // `rejectsPath`, which is made when there is none yet.
    knRecordRbld(const knCkRbldSink& sink, kn::check::DescriptionFn describe, knCkRbldFile& oldFile,
                 knCkRbldFile& newFile, std::string& rejectsPath);
    ~knRecordRbld();

    bool Rebuild();
    // Each answers 0 or the answer that ended it.
    int RebuildAll();
    int CheckKeyFields(short type, const knio_rec_entry& newEntry, const knio_rec_entry& oldEntry, bool& drop,
                       bool& sound, bool report);
    // The key field at `place` of the new record type decoded from the old record's key text, when the old
    // record's own field agrees with `value`.
    bool TakeFieldFromKey(short type, const knio_rec_entry& newEntry, const knio_rec_entry& oldEntry,
                          int place, x_value_def& value);
    int CheckDataFields(short type, const knio_rec_entry& newEntry, bool& sound, bool report);
    int CheckParentRecord(short type, const knio_rec_entry& newEntry, short parent, bool& drop);
    int WriteRecord(short type, bool& drop);
    int RepairKey(short type, const knio_rec_entry& oldEntry, const knio_rec_entry& newEntry);
    int CopyNotes(short type, bool report);
    int CopyFileLinks(short type, bool report);
    int ReportDropped(short type);
    // Sends the event under the record type's and the record's headings; with a field, its value and the
    // replacement, when there is one.
    int ReportProblem(short type, short field, const xio_fld_def* definition, const x_value_def* value,
                      const x_value_def* replacement);

private:
    int RebuildType(short type);
    int RebuildRecord(short type, const knio_rec_entry& oldEntry, const knio_rec_entry& newEntry,
                      short parent, bool& drop);
    int CopyAttachment(short type, int32_t number, bool report);
    // The key field at `place`, whose `value` passed, from the key text of a record that could not be
    // expanded.
    int RestoreKeyField(short type, const knio_rec_entry& newEntry, const knio_rec_entry& oldEntry, int place,
                        x_value_def value, bool report);
    // Where each field of the old record type goes in the new one, as the record move takes it.
    void MapFields(const knio_rec_entry& oldEntry, const knio_rec_entry& newEntry);
    // A field that the records of the type are found by, and that the new file lacks, stops the fix.
    int CheckKeysCarried(short type, const knio_rec_entry& oldEntry, const std::string& name);
    // The fields of the current record whose value the move lost or cut.
    void NoteLosses(short type);
    int ReportLosses(const std::string& name);
    // Drops the current record when another is stored under the key that it goes under.
    int CheckKeyFree(short type, bool& drop);
    // 1 when the old file's index of a unique key files a value of the current record under another owner,
    // 0 when none does, or the failure of a read.
    int ValueOfAnother(short type, const std::string& made) const;
    void Drop(bool& drop, const char* reason);
    // The rejects file, made or opened again when first needed.
    int OpenRejects();
    // The current record of the old file, as stored, into the rejects file.
    int KeepDropped(short type);
    // The current note or list of links of the old file, which no record took, likewise.
    int KeepAttachment(int32_t number);
    // Tells by key each record that the old file's alternate keys still name, but that neither it, the new
    // file nor the rejects file holds.
    int ReportNamedButLost();
    // An entry of an alternate key of the old file: its key, value and number.
    struct KeyValue {
        short key;
        std::string text;
        int32_t number;
    };
    using KeyValues = std::multimap<std::pair<short, std::string>, KeyValue>;
    // Whether each of the alternate-key entries that name the record is that of a saved one.
    bool NamedOnlyByOthers(const KeyValues& values, const std::pair<short, std::string>& record) const;
    // Whether the old file's record of that type and key makes the entry: its value, and its number when the
    // key has duplicates.
    bool MadeBy(const std::pair<short, std::string>& record, const KeyValue& value) const;
    // The record's key fields, as the report shows them, decoded from its key text.
    std::string KeyFieldsText(short type, const std::string& key) const;

    knCkRbldFile& old_;
    knCkRbldFile& new_;
    std::string& rejectsPath_;
    std::unique_ptr<ixf_control_block> rejects_;
    // The checkers of both files, while the records are walked.
    knRecordCkRbld* oldChecker_ = nullptr;
    knRecordCkRbld* newChecker_ = nullptr;
    knCkRbldEvent event_{kn::check::Phase::RecordRebuild, 0, {}, {}, 0, 0, 0, 1};
    short status_ = 0;
    // The current record: whether it is sound, could be expanded and has a sound key text; whether its notes
    // were cut or its links dropped; and why it is dropped.
    bool recordSound_ = true;
    bool decompressed_ = true;
    bool keySound_ = true;
    bool notesCut_ = false;
    bool linksDropped_ = false;
    std::string dropReason_;
    // Whether a key field of the current record was taken from its key text; the key, as the old file lays
    // keys out, that its notes and links are filed under.
    bool keyTaken_ = false;
    std::string ownerKey_;
    // While the records are walked in key order, one whose unique value the old file gives another record is
    // put off to the end of its type (`putOff_`), so that of two that collide, the damaged one is the one
    // left out; where each was put off.
    bool walking_ = false;
    bool putOff_ = false;
    std::vector<ixf_cursor> later_;
    // An old field, its place in the new record type (0: none), and the saved records whose value it dropped
    // or cut; and those of the current record.
    struct Carry {
        short oldField = 0;
        short newField = 0;
        long dropped = 0;
        long cut = 0;
    };
    std::vector<Carry> carries_;
    bool sameLayout_ = false; // every old field has a new one of the same kind: nothing can be lost
    std::vector<size_t> lost_;
    // The notes and links of the old file, by owner key and number, that went with a record: into the new
    // file (whole, cut or dropped, as told) or into the rejects file.
    std::set<std::pair<std::string, int32_t>> carried_;
    // The saved records that the new file keeps under another key than the old file does, by type and new
    // key: the old key. Only those whose key copy was damaged.
    std::map<std::pair<short, std::string>, std::string> rekeyed_;
    bool typeHeadingSent_ = false;
    bool recordHeadingSent_ = false;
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
