// One upgrade or compact of a data file. The old file is opened alone and read only; a new file is made
// from the application's dictionary under a work name beside it, filled header by header and record by
// record, and takes the old file's name only once everything is in it and both files are closed. Until
// then the old file is untouched, and whatever goes wrong removes the new one.
#pragma once

#include "base/internal/library_function.h"
#include "base/version.h"
#include "datafile/definitions.h"
#include "datafile/internal/held_values.h"
#include "filecheck/upgrade.h"
#include "platform/sys/types.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kn::check {

class StatusWindow;

// A module that took over the files of a retired one, and what moving a file from one to the other needs.
// The new file is made of the successor's dictionary and stored under its extension.
struct ModuleMove {
    std::string_view retired; // the module codes, in capitals
    std::string_view successor;
    // Whether the successor takes over this file of the retired module.
    bool (*takesOver)(const std::string& path, const std::string& type);
    // The successor's files lie where the retired one's did: the move gives its type the same location.
    // Where it is false, the file choice has already done so.
    bool sharesLocation;
    // The file-type letter whose files are built with the alternate keys that the company switched on for
    // their type: the old file's keys become the company's settings for the successor's type. 0 for none.
    char keySettingsType;
    // The retired module's files that move are from before version 4, which the successor's dictionary
    // takes as they are: they never had a version 4 of their own to go through first.
    bool beforeVersionFour;
};

class UpgradeRun {
public:
    UpgradeRun(const knCkRbldSink& sink, const char* path, short mode, short task);
    UpgradeRun(const UpgradeRun&) = delete;
    UpgradeRun& operator=(const UpgradeRun&) = delete;
    // Closes the old file and removes a new one that did not take its place.
    ~UpgradeRun();

    short Run();

    // The steps, in the order of a run; each answers a kn::Status.
    short Precheck();
    short OpenOld();
    short CreateNew();
    void CopyKeyActivation();
    short BindLibrary();
    short AskBackwards();
    short Headers();
    void ReportKeyChanges();
    short Records();
    short FinalCall();
    short Replace();

    // The converters of retired kinds of files.
    short ConvertQueue();
    short LibraryFile();

    bool Cancelled() const;
    bool Reporting() const;
    bool HasWindow() const;

private:
    short RecordType(short type, int& counted, int& ordinal);
    short CopyRecord(short type);
    // The fields of the record type that may not hold the old file's values they take: text fields that hold
    // less, fields of another kind, numbers with fewer decimals or places, and dates of
    // fewer parts.
    short FindNarrowedFields(short type);
    // Brings each such field of the record just moved to what the new field holds: a number past its digits
    // to the nearest, a date without the part that the field has none of.
    short FitToNewFields(short type);
    // Notes in cut each such field of the record just moved that did not take its old value whole.
    short NoteCutValues(short type);
    // Counts in fitted once each field of the header or record just carried that did not take its value
    // whole, however many ways it was found.
    void CountCut();
    short TellDroppedTypes();
    // The fields of a header or record type of the old file that the new one has none of their name for.
    short FindDroppedFields(short kind, short owner);
    // Counts in dropped_ each such field of the record or header just read that held a value.
    short NoteDroppedValues(short type);
    short CheckWalkEnd(short type, int count, short saved);
    short CallLibrary(short stage, short number);
    short RefuseShorterDictionary();
    // Fails, with the move not made, when the control file cannot keep the successor's folder.
    short ShareLocation();
    // The move's part once the old file is open; fails, with the move not made, when the control file
    // cannot keep the old file's keys for the successor's type.
    short MoveModule();
    // Fails when the control file cannot be opened for update or written; the copy then drops the change.
    short ChangeControlFile(const std::function<void()>& change);
    short MoveRecordByName(short type);
    // Stores a converted value; a number that the new field cannot hold is fitted, and its field noted in
    // cut.
    short PutConverted(short field, x_value_def& value, const xio_fld_def& to);
    short CloseOld();
    short RemoveNew();
    knUpgradeDllCall MakeCall();

    void Line(const std::string& text) const;
    void BlankLine() const;
    void Send(int32_t phase, int32_t kind, std::string text = {}) const;
    // A step failed: the compact's end, or a blank line under the upgrade's report.
    void FailureEnd();
    void Progress(const std::string& text, short percent, bool restart) const;

    knCkRbldSink sink_;
    std::string path_; // in capitals
    std::string type_; // the last three characters, in capitals
    short mode_;
    short task_;
    short oldFile_ = 0;
    short newFile_ = 0;
    xio_file_def oldDef_{};
    xio_file_def newDef_{};
    std::string newPath_;              // the work file, while it is ours to remove
    std::string target_;               // the name the new file takes: the old one's, or the new module's
    const ModuleMove* move_ = nullptr; // the file moves to the module that took over its own
    kndllFunction1wRet<knUpgradeDllCall*, short> library_;
    std::unique_ptr<knUpgradeDllCall> call_;
    bool ended_ = false;           // the run's closing line or event is sent
    std::map<short, long> fitted_; // by field of the new file: how many of its values had to be fitted or cut
    std::set<short> cut_;          // the fields of the header or record being carried that lost a value
    struct Narrowed {
        short oldField;
        short newField;
        xio_fld_def from;
        xio_fld_def to;
        // A date that goes into a field of other parts leaves behind those the field lacks.
        datafile::DateParts dates;
        bool keyed = false; // the new field is one of a key without duplicates
    };
    std::vector<Narrowed> narrowed_; // of the record type being carried
    struct Dropped {
        short oldField;
        xio_fld_def from;
        long values; // how many records or headers held one
    };
    std::vector<Dropped> dropped_; // of the header or record type being carried
};

// While it lives, the running application opens files of any data version; the version it had comes back.
class AnyDataVersion {
public:
    explicit AnyDataVersion(bool lower = true);
    AnyDataVersion(const AnyDataVersion&) = delete;
    AnyDataVersion& operator=(const AnyDataVersion&) = delete;
    ~AnyDataVersion();

private:
    knVersion kept_;
    bool lowered_ = false;
};

// The record manager's handle of an open data file, which holds it: a swap through it lets nobody open the
// name in between. INVALID_HANDLE_VALUE when the file is not open.
HANDLE EngineHandle(short file);
// The whole path by which the record manager holds an open data file. The path that the file reports is
// the name as given, which may be relative to a folder that is no longer the current one. Empty when the
// file is not open.
std::string EnginePath(short file);
// The type of a data file: the last three characters of its name, in capitals; empty for a shorter path.
std::string FileType(std::string_view path);
// A library name of the first two letters of a type and "COMMON"; empty unless they are letters or digits.
std::string LibraryName(std::string_view type);
// 5.0.9 as 5.0.09, so that versions compare as texts.
std::string PaddedVersion(std::string_view version);
// Numbers with commas between thousands: 2200001 as 2,200,001.
std::string WithCommas(int64_t number);

} // namespace kn::check
