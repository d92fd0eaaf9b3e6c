// The sink of every file-maintenance run: it prints the run's report on a print job, keeps the run's worst
// outcome, and answers each event with 0 or 2. The report's whole wording is here.
#pragma once

#include "filecheck/event.h"

#include <string>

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
