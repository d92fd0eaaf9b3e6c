// One transfer or removal, from the task's start until the print hub ends it. The run owns its files and
// lives behind the hub's user data; the hub's end function deletes it.
#pragma once

#include "base/dates.h"
#include "datafile/definitions.h"
#include "datafile/internal/held_values.h"
#include "print/hub.h"
#include "print/jobs.h"

#include <cstdint>
#include <string>
#include <vector>

class knTask;

namespace kn::recmaint {

// The accounting period that a data file's headers keep: a code, or a date where there is no code.
struct Period {
    int32_t code = 0;
    x_date_type date{};
    bool updated = false;

    // A code below zero is a period all the same: only 0 means none.
    bool IsSet() const { return code != 0 || date.month != 0; }
};

// The header fields that carry the period, by their names.
struct PeriodFields {
    short update = 0; // "UPDATE"
    short period = 0; // "PERCODE", or "PEDATE"
    bool byDate = false;
};

// A primary-key field, as the duplicate report prints it, from the source or from the target, whose
// dictionary may number it otherwise and give it other decimals.
struct KeyField {
    struct Form {
        short field = 0;
        short type = 0;
        short decimals = 0;
    };
    std::string description;
    Form source;
    Form target;
};

// A field of the target that takes the values of a field of the source by its name, though it may not hold
// them whole: a shorter text, fewer decimals, or a field of another kind.
struct NarrowerField {
    short target;
    short source;
    xio_fld_def from;
    xio_fld_def to;
};

// A field of the target whose bytes take what a field of the source holds, though the field itself may not
// hold it: a date with other parts than it has, a number past its places, a choice whose item its list lacks,
// a time past the hours of a time of day, a negative number in an unsigned key field.
struct HeldField {
    short target;
    short source;
    xio_fld_def from;
    xio_fld_def to;
    datafile::DateParts lost;
    bool keyed; // the target's field is one of a key without duplicates
};

class TransferRun {
public:
    TransferRun(knTask& task, short kind, short recordType, const char* removalField,
                const char* sequenceField, short highestSequence);
    TransferRun(const TransferRun&) = delete;
    TransferRun& operator=(const TransferRun&) = delete;

    // Chooses and checks the files and hands the run to the hub. Ends the task and deletes the run when
    // it cannot go on.
    static void Start(TransferRun* run, const char* fileType, short fileCode, short secondFileCode);

private:
    bool IsTransfer() const { return kind_ == 2; }
    bool ChooseFiles(const char* fileType, short fileCode, short secondFileCode);
    bool Confirmed();
    bool PeriodsAgree();
    void HandToHub();

    static short Print(xh_print_args* args);
    static void End(intptr_t user);

    // The print function's work.
    void Run(const xh_print_args& args);
    void PrepareReport();
    // Moves or removes the records of one range; false when the run has to stop.
    bool Pass(const xh_print_args& args);
    // The record in the source's buffer, which meets the conditions, is locked and read again.
    enum class Outcome { Moved, Kept, Stop };
    Outcome MoveRecord(const xh_print_args& args);
    // The record in hand, its notes and its links, into the target.
    Outcome CopyToTarget();
    Outcome WriteToTarget();
    Outcome MoveAttachments();
    // Deletes the copy of the record in hand from the target again.
    void TakeBack();
    // After a failure on the way into the target: the copy taken back, the failure told or counted.
    Outcome GiveUp(short status);
    bool Takes(const xh_print_args& args) const;
    // Whether the record in the source's buffer goes: a removal keeps one whose removal field says no.
    bool Marked() const;
    void Summarize(short job);
    void WriteTargetHeaders();
    bool SourceIsEmpty(bool& typeIsEmpty) const;

    // Report lines of "%s %s%s%s".
    void PrintLine(short job, const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d, bool centred, short advance = 2);
    void PrintDuplicate(short job);
    // A record that another user holds, which stays in the source.
    void PrintInUse(short job);
    // A record written with values that its fields in the target could not hold whole: numbers brought to the
    // nearest, texts cut, decimals or values of another kind lost; and values of fields that it does not
    // have.
    void PrintFitted(short job);
    void PrintKey(short job, short file);
    // The record type's description with its first letter in capitals.
    std::string Capitalized() const;
    // On whichever thread the print function runs, the user hears it on the primary thread.
    void Warn(const std::string& text) const;
    void ReportStatus(short file, short status) const;
    // The header that holds a field of the target.
    short HeaderOf(short field) const;
    // The highest number that a numeric field of the target holds within its digits.
    double HighestOf(short field) const;

    knTask& task_;
    short taskId_;
    short kind_;
    short recordType_;
    std::string removalName_;
    std::string sequenceName_;
    short highestSequence_;

    short source_ = 0;
    short target_ = 0;
    bool sourceOpen_ = false;
    bool sourceDeleted_ = false;
    short sourceRecordTypes_ = 0;
    std::string sourceName_;
    std::string targetName_;
    std::string fileDescription_;

    bool failed_ = false; // refused before the hub for a failure, not by the user
    PeriodFields sourcePeriod_;
    bool periodChecked_ = false;
    Period targetPeriod_;

    int32_t runNumber_ = 0;
    int32_t sequence_ = 0;
    int32_t count_ = 0;
    bool diskFull_ = false;
    bool sequenceSpent_ = false; // the next sequence number would pass the digits of "SEQ"
    short job_ = 0;
    std::string plural_;      // of the record type's description
    std::string description_; // the record type's, for the duplicate report
    std::vector<KeyField> keyFields_;
    std::vector<NarrowerField> narrower_;
    std::vector<HeldField> held_;
    std::vector<short> fitted_; // of the record in hand, that its target holds otherwise
    std::vector<short> withoutPlace_;
    std::vector<short> left_; // of the record in hand, whose values the target has no field for
    short removalField_ = 0;
    short sequenceField_ = 0;
    short runField_ = 0;
    short seqField_ = 0;
    double highestSeq_ = 0;
    short lastRunField_ = 0;
    bool lastRunHeld_ = false;

    xp_setup_def destination_{};
    xh_hub_def hub_{};
};

// The fields of a record type of the target that may not hold what the source's fields of their names hold.
std::vector<NarrowerField> NarrowerFields(short source, short target, short recordType);
// Those that lost something of the value of the record that was moved last, in field order.
std::vector<short> FieldsCutInMove(short source, short target, const std::vector<NarrowerField>& fields);
// The fields of a record type of the target that may not hold what the source's fields give them.
std::vector<HeldField> FieldsThatMayNotHold(short source, short target, short recordType);
// Brings each of those fields of the record just moved into the target's buffer to what the field holds;
// the fields it changed, in field order.
std::vector<short> FitToTargetFields(short source, short target, const std::vector<HeldField>& fields);
// The fields of a record type of the source that no field of the target takes, by its name or its place.
std::vector<short> FieldsWithoutPlace(short source, short target, short recordType);
// Those that hold a value in the record in the source's buffer.
std::vector<short> FieldsLeftInMove(short source, const std::vector<short>& fields);

// The last word in the plural.
std::string Plural(std::string text);

// The period fields of a file: fields of a header, looked up by name. One of a record type counts as none.
short HeaderField(short file, const char* name);
// The source's choose between a code and a date; the target's follow the source's.
PeriodFields FindPeriodFields(short file, const PeriodFields* like = nullptr);
// Reads the headers that hold the period's fields; a file without them has no period. Answers the status of
// a header that could not be read.
short ReadPeriod(short file, const PeriodFields& fields, Period& period);
// Whether the source's period may go into the target; the target may take it over.
bool TakePeriod(const Period& source, Period& target);

} // namespace kn::recmaint
