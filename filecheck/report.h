// What a file-maintenance run tells: the event of every check, fix, compact, upgrade and key update, and the
// report writer that prints them.
//
// In this order: events; the report writer.
#pragma once

#include "base/functor.h"
#include "base/values.h"

#include <cstdint>
#include <deque>
#include <string>

// --- Events ------------------------------------------------------------------------------------------------
// The event of every check, fix, compact, upgrade and key-update run: what happened, in which phase, with
// the texts and values that tell of it. A run hands each event by pointer to its sink, which answers
// whether the run goes on (docs/file-check.md).

namespace kn::check {

// What a sink answers.
struct Answer {
    enum : int {
        GoOn = 0,
        LeavePhase = 1, // honoured by the phase objects; the phase counts as passed
        Stop = 2,
    };
};

// Runs (odd: begins, even: ends, with EventKind::Run) and the steps of a run.
struct Phase {
    enum : int32_t {
        None = 0, // the driver's entry tests
        CheckBegins = 1,
        CheckEnds = 2,
        FixBegins = 3,
        FixEnds = 4,
        CompactBegins = 5,
        CompactEnds = 6,
        UpgradeBegins = 7,
        UpgradeEnds = 8,
        InitialData = 9,
        Dictionary = 10,
        Opening = 11,
        Headers = 12,
        Records = 13,
        AlternateKeys = 14,
        Notes = 15,
        Closing = 16,
        FileCode = 17,
        InitialDataRebuild = 18,
        RecordLengthRebuild = 19,
        DictionaryRebuild = 20,
        Rejects = 21,
        NewFile = 22,
        HeaderRebuild = 23,
        RecordRebuild = 24,
    };
};

struct EventKind {
    enum : int32_t {
        Run = 0,
        PhaseBegins = 1,
        PhaseEnds = 2,
        Progress = 3,
        Versions = 4,
        FixVersions = 5,
        Access = 6,
        FileCodeWrong = 7,
        FileCodeDoubtful = 8,
        FileCodeChanged = 9,
        NotADataFile = 10,
        InUse = 11,
        WriteProtected = 12,
        NoDevice = 13,
        NotFound = 14,
        IoError = 15,
        IndexDamage = 16,
        CannotWrite = 17,
        InternalError = 18,
        NoDiskSpace = 19,
        CannotDeleteWorkFiles = 20,
        InitialRebuildFailed = 21,
        CorruptDataRemoved = 22,
        IncompleteRecordsRemoved = 23,
        RecordCheckFailed = 24,
        RejectsUnopened = 25,
        DuplicatesDeleted = 26,
        RejectedFields = 27,
        RejectedNote = 28,
        RejectedAttachment = 29,
        RejectedRecordType = 30,
        RejectedHeaderType = 31,
        OldFormat = 32,
        DictionaryMissing = 33,
        DictionaryCorrupt = 34,
        DictionaryRecordRecreated = 35,
        DictionaryRebuilt = 36,
        DictionaryMismatch = 37,
        HeaderProblems = 38,
        HeaderMissing = 39,
        HeaderWrongSize = 40,
        FieldInvalid = 41,
        FieldQuestionable = 42,
        HeaderReplaced = 43,
        FieldDefaulted = 44,
        RecordTypeProblems = 45,
        BadIdentifier = 46,
        CorruptKey = 47,
        CannotExpand = 48,
        KeyNotComposed = 49,
        AltKeyMissing = 50,
        UserRecordWithoutData = 51,
        BlankPrimaryKey = 52,
        LastRecordWrong = 53,
        RecordDeleted = 54,
        KeyRecreated = 55,
        WarningKept = 56,
        ValueReplaced = 57,
        ValueKept = 58,
        RecordKeys = 59,
        CannotExpandAgain = 60, // the keys of a note's owner
        AltKeyCorrupt = 61,
        NoteKeyCorrupt = 62,
        NoteTypeCorrupt = 63,
        NoteUnattached = 64,
        AttachmentUnattached = 65,
        NoteUnprintable = 66,
        AttachmentUnprintable = 67,
        NoteCut = 68,
        AttachmentDeleted = 69,
        LowLevel = 70,
        CannotCreate = 71,
        OutOfDiskSpace = 72,
        InvalidKey = 73,
        TooCorrupt = 74,
        FreeText = 75,
        DataVersion = 76,
    };
};

} // namespace kn::check

// One line that a sink prints after the event's own: a field's label, type, value and mark.
struct knCkRbldLine {
    std::string text;
    short number = 0;
    x_value_def value{};
    uint8_t flag = 0;
};

class knCkRbldEvent {
public:
    knCkRbldEvent(int32_t phase = 0, int32_t kind = 0, std::string text = {}, std::string text2 = {},
                  intptr_t number1 = 0, intptr_t number2 = 0, intptr_t number3 = 0, uint8_t flag = 0);
    virtual ~knCkRbldEvent();

    int32_t Phase() const { return phase_; }
    void SetPhase(int32_t phase) { phase_ = phase; }
    int32_t Kind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    std::string Text() const { return text_; }
    std::string Text2() const { return text2_; }
    void SetText(std::string text) { text_ = std::move(text); }
    void SetText2(std::string text) { text2_ = std::move(text); }
    // In a field problem: the xio_fld_def, the x_value_def and the replacement x_value_def, which the
    // sender keeps alive while the sink handles the event.
    intptr_t Number1() const { return number1_; }
    intptr_t Number2() const { return number2_; }
    intptr_t Number3() const { return number3_; }
    void SetNumber1(intptr_t number) { number1_ = number; }
    void SetNumber2(intptr_t number) { number2_ = number; }
    void SetNumber3(intptr_t number) { number3_ = number; }
    uint8_t Flag() const { return flag_; }
    void SetFlag(uint8_t flag) { flag_ = flag; }
    short Percent() const { return percent_; }
    void SetPercent(short percent) { percent_ = percent; }

    bool AddLine(const char* text, short number, const x_value_def& value, uint8_t flag);
    // Takes the first line off the list; false, leaving the arguments alone, when there is none.
    bool NextLine(std::string& text, short& number, x_value_def& value, uint8_t& flag);
    void ClearLines();
    void Reset();

private:
    int32_t phase_;
    int32_t kind_;
    std::string text_;
    std::string text2_;
    intptr_t number1_;
    intptr_t number2_;
    intptr_t number3_;
    uint8_t flag_;
    std::deque<knCkRbldLine> lines_;
    short percent_ = 0;
};

// Where a run sends its events; the answer is a kn::check::Answer.
using knCkRbldSink = CBFunctor1wRet<knCkRbldEvent*, int>;

// --- The report writer -------------------------------------------------------------------------------------
// The sink of every file-maintenance run: it prints the run's report on a print job, keeps the run's worst
// outcome, and answers each event with 0 or 2. The report's whole wording is here.

struct xp_field_desc;
struct xp_font_spec;
struct xp_print_line;

namespace kn::check {

struct ReportType {
    enum : short { Maintenance = 0, Upgrade = 1, KeyUpdate = 2 };
};

// The worst that a run has found.
struct Outcome {
    enum : int32_t { Clean = 0, Warnings = 1, Errors = 2, Stopped = 3, OutOfMemory = 4 };
};

// The reason line under a file that the upgrade or the key update could not open; a blank for any other
// status.
const char* OpenFailureLine(short status);

} // namespace kn::check

class knCkRbldEventHandler {
public:
    knCkRbldEventHandler(short job, short reportType);
    knCkRbldEventHandler(const knCkRbldEventHandler&) = delete;
    knCkRbldEventHandler& operator=(const knCkRbldEventHandler&) = delete;
    virtual ~knCkRbldEventHandler();

    int HandleEvent(knCkRbldEvent* event);
    // A line of its own, for the application libraries that add to an upgrade's report.
    void PrintText(const char* text);

    bool Compact() const { return compactAfterCheck_; }
    void SetCompact(bool on) { compactAfterCheck_ = on; }
    bool Fix() const { return fixAfterCheck_; }
    void SetFix(bool on) { fixAfterCheck_ = on; }
    int32_t Outcome() const { return outcome_; }
    // A warning never hides an error.
    void SetOutcome(int32_t outcome);
    bool LimitLines() const { return limitLines_; }
    void SetLimitLines(bool on) { limitLines_ = on; }
    short RecordProblems() const { return recordProblems_; }
    void SetRecordProblems(short count) { recordProblems_ = count; }
    short TypeProblems() const { return typeProblems_; }
    void SetTypeProblems(short count) { typeProblems_ = count; }
    bool Counting() const { return counting_; }
    void SetCounting(bool on) { counting_ = on; }
    bool ErrorShown() const { return errorShown_; }
    void SetErrorShown(bool on) { errorShown_ = on; }

private:
    int RunBegins(const knCkRbldEvent& event);
    int RunEnds(const knCkRbldEvent& event);
    int PhaseBegins(const knCkRbldEvent& event);
    int PhaseEnds(const knCkRbldEvent& event);
    int Progress(const knCkRbldEvent& event);
    int Problem(knCkRbldEvent& event);
    int ProblemLines(knCkRbldEvent& event);
    int VersionsLine(const knCkRbldEvent& event);
    int MinimumVersionTest(const knCkRbldEvent& event);
    void FieldLine(const knCkRbldEvent& event);
    void CloseRecord(int32_t kind);
    std::string LowLevelMessage(const std::string& number) const;
    // Answers 2 after a stop request, for the lines of a key list.
    int Stopped() const;
    int FixAnswer() const;

    void PrintLine();
    void Print(std::string_view text, uint16_t position);
    void PrintWithinPage(std::string_view text, uint16_t position);
    void PrintAt0(std::string_view text);
    void PrintPageHeader();
    void PrintWrapped(const std::string& text);
    void Skip(bool always = false);
    void SetSize(short points);
    bool PrintValueTable(knCkRbldEvent& event);
    bool PrintValueList(knCkRbldEvent& event);
    void PrintTextLines(knCkRbldEvent& event);
    void FormatValue(short type, x_value_def& value) const;
    static void MarkUnprintable(char* text);

    std::string FileType() const;
    std::string LibraryCode() const;

    bool compactAfterCheck_ = false;
    bool fixAfterCheck_ = false;
    int32_t outcome_ = 0;
    bool limitLines_ = false;
    short recordProblems_ = 0;
    short typeProblems_ = 0;
    bool counting_ = false;
    bool errorShown_ = false;
    short job_;
    short phaseProblems_ = 0;
    xp_print_line* body_ = nullptr;
    xp_print_line* header_ = nullptr;
    xp_field_desc* field_ = nullptr;
    xp_font_spec* font_ = nullptr;
    short fontNumber_ = 0;
    std::string line_;
    int32_t roomLeft_ = 1000;
    short page_ = 0;
    // The first page is headed once its first line comes, with the company of the run that prints it.
    bool headerDue_ = true;
    std::string headerCompany_;
    std::string title_;
    short printWidth_ = 0;
    std::string company_;
    std::string fileName_;
};
