// One check or fix of one data file against its dictionary, step by step, every step told to the run's
// sink as events (filecheck/event.h). docs/file-check.md lists the phases and what a check leaves behind.
#pragma once

#include "datafile/definitions.h"
#include "filecheck/event.h"
#include "recmgr/progress.h"

#include <memory>
#include <string>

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
    int Create(const char* path, xio_request_fn request, const char* dictionary, const char* typeCode,
               knCkRbldEvent& event);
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
