// The report of a run: a line for the run's begin and end, one for each phase's end, and the problems of a
// phase under its heading. The header and record checks can find thousands of problems, so their lines are
// limited per record and per record type.
#include "filecheck/report.h"

#include "appframe/application.h"
#include "base/dates.h"
#include "base/internal/library_function.h"
#include "base/internal/moment.h"
#include "base/log.h"
#include "base/path.h"
#include "base/version.h"
#include "base/version_text.h"
#include "datafile/definitions.h"
#include "datafile/status.h"
#include "filecheck/detail/ascii_case.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "print/fields.h"
#include "print/fonts.h"
#include "print/report.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace kn;
using namespace kn::check;
using namespace kn::print;

namespace {

// Characters, not print units. Print cuts its text to this length and Around fits its literals
// within it, while the real width on paper is measured apart against printWidth_.
constexpr size_t kLineWidth = 133;
// The print position of problem lines. Problem sets it on field_ after a heading, PhaseEnds after
// its line and VersionsLine after the versions. It then stays in force because Print puts back
// whatever position it found.
constexpr uint16_t kProblemIndent = 150;
// A height, used both as the size of a vertical skip and as the least room that Skip and RunBegins
// accept.
constexpr short kSkip = 100;
// Type sizes in points: the body, the title, the list of values and the tables and text lines.
constexpr short kBodySize = 10;
constexpr short kTitlePoints = 12;
// The page's title is centred right of the middle, by this part of the print width.
constexpr int kTitleShiftDivisor = 40;
constexpr short kValueListSize = 9;
constexpr short kTableSize = 8;
// The cells across a line of a table of values, a label or a value in each.
constexpr int kTableColumns = 6;
// The most characters of a part of a line: the company, the progress text and the title that leads it,
// a type's name, the number of a low-level error, a label and a value in a list.
constexpr size_t kCompanyWidth = 33;
constexpr size_t kProgressWidth = 50;
constexpr size_t kProgressTitleWidth = 20;
constexpr size_t kTypeNameWidth = 83;
constexpr size_t kErrorNumberWidth = 32;
constexpr size_t kLabelWidth = 35;
constexpr size_t kListedValueWidth = 93;
// The old file code, so that the new one still fits on its line.
constexpr size_t kOldFileCodeWidth = 123;
// A field's problem longer than this goes on two lines.
constexpr size_t kFieldProblemWidth = 92;
// A list item as long as this is too long for any line.
constexpr size_t kLongestListItem = 128;
// A line of the message file: the number, then the text.
constexpr size_t kMessageNumberWidth = 5;
constexpr size_t kMessageTextWidth = 49;
// A value with unprintable characters: how far it is searched, and how much is kept before each mark.
constexpr size_t kMarkSearchWidth = 81;
constexpr size_t kMarkedValueWidth = 71;
constexpr short kMostFieldProblems = 5;
constexpr short kMostTypeProblems = 30;

std::string Cut(std::string_view text, size_t most)
{
    // A text shorter than the limit comes back whole. The position 0 is within even an empty text,
    // so substr cannot throw here.
    return std::string(text.substr(0, most));
}

// The lines that a text takes, each of at most `most` characters and as long as `fits` allows. A line ends at
// the last blank that fits, which goes, or after the last folder's "\" that fits, whichever comes later, or
// else where the room ends.
template <typename Fits>
std::vector<std::string> Lines(std::string_view text, size_t most, Fits fits)
{
    // Each pass takes one line off the front of the text and removes at least one character, so
    // the loop ends. An empty text gives one empty line. With room for 7 characters, "ab cd\ef"
    // gives "ab cd\" and "ef", while "ab\cd ef" gives "ab\cd" and "ef".
    std::vector<std::string> lines;
    for (;;) {
        // The width shrinks by one character until the caller's test accepts it, but stops at 1. A
        // page too narrow for a single character therefore still makes progress instead of looping
        // on an empty piece.
        size_t width = std::min(most, text.size());
        while (width > 1 && !fits(text.substr(0, width)))
            --width;
        if (width == text.size())
            break;
        const std::string_view head = text.substr(0, width);
        // The leading blanks are an indent and no place to break, or the first line would hold
        // nothing but blanks. For a head that is all blanks, the indent is the whole head and the
        // line ends where the room ends.
        const size_t indent = std::min(head.find_first_not_of(' '), head.size());
        const size_t blank = head.rfind(' ');
        const size_t folder = head.rfind('\\');
        size_t end = width;
        size_t next = width;
        if (blank != std::string_view::npos && blank > indent &&
            (folder == std::string_view::npos || blank > folder))
            next = (end = blank) + 1;
        else if (folder != std::string_view::npos && folder >= indent)
            end = next = folder + 1;
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(next);
    }
    lines.emplace_back(text);
    return lines;
}

// The literals around a text from an event, which gives way so that the whole line fits.
std::string Around(std::string_view before, std::string_view text, std::string_view after,
                   size_t most = kLineWidth)
{
    // The test comes before the subtraction because sizes are unsigned and would wrap round. For
    // the missing alternate key, the literals take 26 and 2 characters, which leaves 105 of the
    // 133 for the key's name, and the closing ")." survives the cut in Print.
    const size_t room = most > before.size() + after.size() ? most - before.size() - after.size() : 0;
    return std::string(before) + Cut(text, room) + std::string(after);
}

// Where a problem's line takes the event's text from.
enum class From : uint8_t { Nothing, Text, Text2 };
// The answer after the lines: go on, stop the run, or stop it if a fix is to follow.
enum class Reply : uint8_t { GoOn, Stop, Fix };

// A line of a problem: the event's text between two literals. No literal before: no line.
struct ProblemLine {
    // A null pointer means that the line is absent, as for the second line of most table entries.
    // An empty string is a real line that starts with the event's text.
    const char* before = nullptr;
    From from = From::Nothing;
    const char* after = "";
};

// It lies outside the values of Outcome, so an entry can print its line and leave the run's
// outcome as it stands.
constexpr int32_t kNoOutcome = -1;

// A problem that is told in one or two lines of fixed wording.
struct ProblemText {
    // The outcome and the reply are set separately. An entry may record Errors and still stop the
    // run at once, as IndexDamage does, or record Errors and stop only when a fix is to follow, as
    // HeaderMissing does.
    int32_t kind;
    int32_t outcome;
    ProblemLine first;
    ProblemLine second;
    Reply reply;
};

// ProblemLines looks here before its switch, so a kind listed in the table does not reach a case
// of the same kind there. A new kind with fixed wording needs only an entry, while one that prints
// values or depends on the flag needs a case in the switch.
constexpr ProblemText kProblemTexts[] = {
    {EventKind::FileCodeWrong,
     Outcome::Errors,
     {"...File code of ", From::Text, " is wrong."},
     {},
     Reply::GoOn},
    {EventKind::FileCodeDoubtful,
     Outcome::Warnings,
     {"...Warning, file code of ", From::Text,
      " is probably wrong, Wendmarrow support may need to change it."},
     {},
     Reply::GoOn},
    {EventKind::NotADataFile,
     Outcome::Stopped,
     {"...This file is not recognized as a Wendmarrow file, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::InUse,
     Outcome::Stopped,
     {"...File is in use or read only, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::WriteProtected,
     Outcome::Stopped,
     {"...File is write protected, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::NoDevice, Outcome::Stopped, {"...Device not found, processing terminated."}, {}, Reply::Stop},
    {EventKind::IoError,
     Outcome::Stopped,
     {"...IO error opening, creating, or reading file, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::IndexDamage,
     Outcome::Errors,
     {"...This file has a ", From::Text, ", processing terminated."},
     {},
     Reply::Stop},
    {EventKind::CannotWrite, Outcome::Warnings, {"...Unable to write to file."}, {}, Reply::GoOn},
    {EventKind::InternalError,
     Outcome::Stopped,
     {"...Internal processing error, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::NoDiskSpace,
     Outcome::Stopped,
     {"...Not enough disk space available, processing terminated."},
     {"   ", From::Text, " bytes required."},
     Reply::Stop},
    {EventKind::CannotDeleteWorkFiles,
     Outcome::Stopped,
     {"...Unable to delete temporary files, processing terminated."},
     {"   Make sure you have delete permission and try again."},
     Reply::Stop},
    {EventKind::InitialRebuildFailed,
     Outcome::Errors,
     {"...Initial data rebuild failed to fix corrupt data."},
     {"   File cannot be fixed."},
     Reply::Stop},
    {EventKind::CorruptDataRemoved,
     Outcome::Warnings,
     {"...Corrupt data was removed during the initial data rebuild."},
     {"   There is a small chance records may have been lost."},
     Reply::GoOn},
    {EventKind::IncompleteRecordsRemoved,
     Outcome::Warnings,
     {"...Initial record check removed incomplete records."},
     {},
     Reply::GoOn},
    {EventKind::RecordCheckFailed,
     Outcome::Errors,
     {"...Initial record check failed, processing terminated."},
     {"   Records may have been lost."},
     Reply::Stop},
    {EventKind::RejectsUnopened,
     Outcome::Warnings,
     {"Errors occured trying to print rejected records:"},
     {"   unable to open rejected records file ", From::Text, "."},
     Reply::GoOn},
    {EventKind::DuplicatesDeleted,
     Outcome::Warnings,
     {"...The following ", From::Text, " were deleted (duplicates with low level problems)."},
     {},
     Reply::GoOn},
    {EventKind::OldFormat,
     Outcome::Stopped,
     {"...Unable to proceed further with this version 1.X file, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::DictionaryMissing,
     Outcome::Errors,
     {"...The data dictionary information is missing data (", From::Text, ")."},
     {},
     Reply::Stop},
    {EventKind::DictionaryCorrupt,
     Outcome::Errors,
     {"...The data dictionary information is corrupt (", From::Text, ")."},
     {},
     Reply::Stop},
    {EventKind::DictionaryRecordRecreated,
     Outcome::Warnings,
     {"...Attempting to recreate corrupt or missing dictionary record ", From::Text, "."},
     {},
     Reply::GoOn},
    {EventKind::DictionaryRebuilt, kNoOutcome, {"...", From::Text, "."}, {}, Reply::GoOn},
    {EventKind::DictionaryMismatch,
     Outcome::Stopped,
     {"...The Dictionary file, ", From::Text, ".DCT is corrupt."},
     {"   Please replace the dictionary file and try again."},
     Reply::Stop},
    {EventKind::HeaderMissing, Outcome::Errors, {"   Header record missing."}, {}, Reply::Fix},
    {EventKind::HeaderWrongSize, Outcome::Errors, {"   Header record wrong size."}, {}, Reply::Fix},
    {EventKind::HeaderReplaced,
     Outcome::Warnings,
     {"   Header missing or wrong size: replacing with default from the '.DCT' file."},
     {},
     Reply::GoOn},
    {EventKind::AltKeyMissing,
     Outcome::Errors,
     {"   Alternate key missing (", From::Text, ")."},
     {},
     Reply::Fix},
    {EventKind::UserRecordWithoutData,
     Outcome::Errors,
     {"   User defined record information has no corresponding data."},
     {},
     Reply::Fix},
    {EventKind::BlankPrimaryKey,
     Outcome::Warnings,
     {"   Warning, a blank primary key is often an error..."},
     {},
     Reply::GoOn},
    {EventKind::LastRecordWrong,
     Outcome::Errors,
     {"   The last record found is not really the last record, this file needs to be fixed!"},
     {},
     Reply::Stop},
    {EventKind::RecordDeleted, Outcome::Warnings, {"   Record deleted. ", From::Text, "."}, {}, Reply::GoOn},
    {EventKind::AltKeyCorrupt,
     Outcome::Errors,
     {"   Corruption in alternate key \"", From::Text2, "\"."},
     {},
     Reply::Fix},
    {EventKind::NoteKeyCorrupt,
     Outcome::Errors,
     {"   This note or attachment has a corrupt key and is not attached to a record: "},
     {},
     Reply::Fix},
    {EventKind::NoteTypeCorrupt,
     Outcome::Errors,
     {"   This note or attachment has corrupt record number and is not attached to a record: "},
     {},
     Reply::Fix},
    {EventKind::NoteUnattached,
     Outcome::Errors,
     {"   This note is not attached to a record: "},
     {},
     Reply::Fix},
    {EventKind::AttachmentUnattached,
     Outcome::Errors,
     {"   This attachment is not attached to a record: "},
     {},
     Reply::Fix},
    {EventKind::NoteUnprintable,
     Outcome::Errors,
     {"   This note contains unprintable characters: "},
     {},
     Reply::Fix},
    {EventKind::AttachmentUnprintable,
     Outcome::Errors,
     {"   This attachment contains unprintable characters: "},
     {},
     Reply::Fix},
    {EventKind::NoteCut,
     Outcome::Warnings,
     {"   This note contains unprintable characters and was terminated at first error:"},
     {},
     Reply::GoOn},
    {EventKind::AttachmentDeleted,
     Outcome::Warnings,
     {"   This attachment contains unprintable characters and was deleted:"},
     {},
     Reply::GoOn},
    {EventKind::CannotCreate,
     Outcome::Stopped,
     {"...Unable to create new file, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::OutOfDiskSpace,
     Outcome::Stopped,
     {"...Out of disk space, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::InvalidKey, Outcome::Stopped, {"...Invalid key, processing terminated."}, {}, Reply::Stop},
    {EventKind::TooCorrupt,
     Outcome::Stopped,
     {"...Data too corrupt to continue, processing terminated."},
     {},
     Reply::Stop},
    {EventKind::FreeText, kNoOutcome, {"", From::Text}, {}, Reply::GoOn},
};

// The result points into the constant table and needs no release. Null tells the caller that the
// kind is handled by the switch.
const ProblemText* PlainProblem(int32_t kind)
{
    for (const ProblemText& text : kProblemTexts)
        if (text.kind == kind)
            return &text;
    return nullptr;
}

// A version of five characters, such as 5.0.9, compares as 5.0.09.
std::string Comparable(std::string version)
{
    // The results are compared only for equality, to tell whether a file and its dictionary have
    // the same version: 5.0.9 and 5.0.09 count as one, and so do 5.0.9B and 5.0.9b. They do not
    // serve to tell which of two versions is later.
    if (version.size() == 5)
        version.insert(4, "0");
    return Upper(version);
}

// The dotted parts of a version text when each begins with its number, as in 5.0.9b, else 0.
size_t NumberedParts(std::string_view version)
{
    // One part that does not begin with a digit rejects the whole text. So 5.0.9b gives 3, while
    // "Unknown", an empty text and 5..9 give 0.
    const std::vector<std::string_view> parts = Split(version, '.');
    const auto numbered = [](std::string_view part) { return !part.empty() && IsDigit(part.front()); };
    return std::ranges::all_of(parts, numbered) ? parts.size() : 0;
}

// A file's version is held against the least one only when it has the same form, so that a file whose
// version is unknown ("Unknown") or written in fewer parts is still fixed.
bool OfTheSameForm(std::string_view version, std::string_view least)
{
    // The test against 0 matters because two texts without numbers would otherwise match each
    // other. A file marked 5.0 has two parts and is not held against a least version of 5.0.9,
    // which has three.
    const size_t parts = NumberedParts(version);
    return parts != 0 && parts == NumberedParts(least);
}

} // namespace

// The result is a string literal, so it is not null, stays valid for the whole run and must not be
// freed. A caller can print it without testing the status first.
const char* kn::check::OpenFailureLine(short status)
{
    switch (status) {
    case Status::DriveNotAvailable: return "      Drive not found";
    case Status::FileNotFound: return "      File not found";
    case Status::InUse: return "      File in use or read only";
    case Status::WrongPassword: return "      File is password protected";
    case Status::Corrupt: return "      File may be corrupt. Use Vavo Vedavu to check this file.";
    case Status::Incompatible: return "      File is incompatible. Run Upgrade Files from KN-MAIN.";
    case Status::NoAccess: return "      You don't have the necessary access privileges";
    default: return " ";
    }
}

knCkRbldEventHandler::knCkRbldEventHandler(short job, short reportType) : job_(job)
{
    // The order counts: the font must have its size before its number is taken, and the field is
    // built with that number. The handler owns the font, the two lines and the field until its
    // destructor, which is why copying is deleted.
    font_ = xpf_fs_construct(xpf_font_default(job));
    font_->height = font_->width_size = kBodySize;
    fontNumber_ = xpf_fs_font_num(font_);
    body_ = xpf_pl_construct();
    header_ = xpf_pl_construct();
    field_ = xpf_fd_construct("", fontNumber_, 0, 0, 0, 0);
    // The company is provisional. RunBegins replaces it before the first line of a run, so this
    // one heads a page only if something is printed before a run begins, or nothing is printed at
    // all.
    headerCompany_ = Cut(CompanyName(), kCompanyWidth);
    title_ = reportType == ReportType::Upgrade     ? "Upgrade File Summary"
             : reportType == ReportType::KeyUpdate ? "Update Key Summary"
                                                   : "Vavo Vedavu";
    // The page is zeroed first, so the width is a definite value even if the call leaves it
    // untouched. The later tests of fit and the columns of the tables rest on this width.
    xp_print_def page{};
    xp_get_def(job, &page);
    printWidth_ = page.printable_width;
}

// The heading has to come before the releases, since it uses the font, the field and the header
// line. The print job belongs to the caller and is not closed here.
knCkRbldEventHandler::~knCkRbldEventHandler()
{
    // A report that printed nothing still has its heading.
    if (headerDue_)
        PrintPageHeader();
    xpf_fs_destruct(font_);
    xpf_fd_destruct(field_);
    xpf_pl_destruct(body_);
    xpf_pl_destruct(header_);
}

void knCkRbldEventHandler::SetOutcome(int32_t outcome)
{
    // Only a warning is held back, and only when something other than Clean stands already. Other
    // values overwrite what is there. The low-level error case relies on that when it sets Stopped
    // and then OutOfMemory, and a caller can set Clean again before the next file.
    if (outcome != Outcome::Warnings || outcome_ == Outcome::Clean)
        outcome_ = outcome;
}

void knCkRbldEventHandler::PrintText(const char* text)
{
    // The text goes through HandleEvent like a run's own events, so a stop request suppresses it
    // and the limits on lines apply. The phase None keeps Problem from printing a heading over it,
    // and the answer is dropped.
    knCkRbldEvent event(Phase::None, EventKind::FreeText, std::string(TextOrEmpty(text)), {}, 0, 0, 0, 1);
    HandleEvent(&event);
}

void knCkRbldEventHandler::SetSize(short points)
{
    // The size is changed on a copy, so font_ keeps the body size. The new font stays on field_
    // until the next call, so a method that picks a smaller size must set kBodySize again on every
    // way out.
    xp_font_spec spec = *font_;
    spec.height = spec.width_size = points;
    xpf_fd_set_font(field_, xpf_fs_font_num(&spec));
}

void knCkRbldEventHandler::Skip(bool always)
{
    // The heading comes first, or the space would be left above it. Unless forced, the skip is
    // dropped when no more than kSkip is left on the page. The library's answer becomes the new
    // room.
    if (headerDue_)
        PrintPageHeader();
    if (always || roomLeft_ > kSkip)
        roomLeft_ = xpf_ptr_vertical_skip(job_, kSkip);
}

// Prints what the body line holds, unless the limits of the header and record checks withhold it.
void knCkRbldEventHandler::PrintLine()
{
    // With the limits on, a record's first 5 field problems and a type's first 30 records get
    // through. Two things pass beyond that: a line under Stopped or OutOfMemory, and, while the
    // outcome is Errors, one line if none has been printed under it since the phase began. Five
    // warnings on a record therefore cannot hide an error that comes sixth.
    const bool printed = !limitLines_ || !counting_ || outcome_ > Outcome::Errors ||
                         (outcome_ == Outcome::Errors && !errorShown_) ||
                         (recordProblems_ <= kMostFieldProblems && typeProblems_ <= kMostTypeProblems);
    if (printed) {
        // The outcome stays Errors for the rest of the check, as a warning does not replace it.
        // Without this mark, the test above would let every later line through and the limits
        // would have no effect.
        if (outcome_ == Outcome::Errors)
            errorShown_ = true;
        if (headerDue_)
            PrintPageHeader();
        // The line moves whole to a new page when its height exceeds the room left. The heading is
        // printed straight from header_ and sets roomLeft_ for the new page, so this does not call
        // itself.
        if (roomLeft_ < xpf_pl_line_height(body_, job_)) {
            xpf_ptr_new_page(job_);
            PrintPageHeader();
        }
        roomLeft_ = xpf_ptr_line_print(job_, body_);
    }
    // A withheld line is cleared as well, or its fields would turn up in the next line that is
    // printed.
    xpf_pl_clear(body_);
}

void knCkRbldEventHandler::Print(std::string_view text, uint16_t position)
{
    // The view need not end in a null, so the cut copy also supplies the C string that the field
    // takes. The caller's position is put back before the line goes out, so a line printed at 0
    // does not lose the indent of the problems that follow.
    const std::string cut = Cut(text, kLineWidth);
    const uint16_t kept = xpf_fd_get_position(field_);
    xpf_fd_set_text(field_, cut.c_str());
    xpf_fd_set_position(field_, position);
    xpf_pl_insert_field(body_, field_);
    xpf_fd_set_position(field_, kept);
    PrintLine();
}

// A line that holds a value the user may have to type in again goes on over as many lines as the page needs.
void knCkRbldEventHandler::PrintWithinPage(std::string_view text, uint16_t position)
{
    // The test measures with the font that field_ has at that moment, so the size must be set
    // before the call. The position counts towards the width, and each further line starts at that
    // same position.
    const auto fits = [&](std::string_view piece) {
        xpf_fd_set_text(field_, std::string(piece).c_str());
        return xpf_ptr_print_width(job_, field_) + position <= printWidth_;
    };
    for (const std::string& each : Lines(text, kLineWidth, fits))
        Print(each, position);
}

void knCkRbldEventHandler::PrintAt0(std::string_view text)
{
    Print(text, 0);
}

void knCkRbldEventHandler::PrintPageHeader()
{
    // Cleared before anything else because the Skip at the end prints a heading when one is still
    // due, which would call this method without end.
    headerDue_ = false;
    // A heading can be called for while another method is building a line with the same field. So
    // its position is saved here and restored at the end, together with the left-hand format.
    const uint16_t kept = xpf_fd_get_position(field_);
    SetSize(kTitlePoints);
    // One field serves all three parts of the heading: the company at the left edge, the title
    // centred on its position and the date and page ending at the right edge.
    const auto add = [&](const std::string& text, uint16_t position, short format) {
        xpf_fd_set_text(field_, text.c_str());
        xpf_fd_set_position(field_, position);
        xpf_fd_set_format(field_, format, 0);
        xpf_pl_insert_field(header_, field_);
    };
    add(headerCompany_, 0, FieldFormat::Left);
    add(title_, static_cast<uint16_t>(printWidth_ / 2 + printWidth_ / kTitleShiftDivisor),
        FieldFormat::Centred);
    const Moment now = Now();
    char date[40] = {};
    xd_alpha_date(&now.date, date, 0, 0, DateStyle::Current, false);
    char time[40] = {};
    xd_alpha_time(&now.time, time, 1);
    // A blank right after the five characters of the hours and minutes is taken out, so a time
    // such as "09:30 pm" would read "09:30pm". A shorter text, or one with another character
    // there, stays as it is.
    std::string clock(TextOf(time));
    if (clock.size() > 5 && clock[5] == ' ')
        clock.erase(5, 1);
    // The page number is raised before it is printed, so the first heading says 1. It counts
    // headings printed here, not pages known to the print job.
    add(Format("%s %s %s %d", date, clock.c_str(), "Page", ++page_), static_cast<uint16_t>(printWidth_),
        FieldFormat::Right);
    roomLeft_ = xpf_ptr_line_print(job_, header_);
    xpf_pl_clear(header_);
    SetSize(kBodySize);
    // This leaves space under the heading and updates roomLeft_ once more, so the caller can test
    // the next line against the true room.
    Skip(true);
    xpf_fd_set_position(field_, kept);
    xpf_fd_set_format(field_, FieldFormat::Left, 0);
}

int knCkRbldEventHandler::HandleEvent(knCkRbldEvent* event)
{
    // A stop request is answered before the event is looked at. Nothing is printed and the outcome
    // stays as it was.
    if (TerminateRequested())
        return Answer::Stop;
    line_.clear();
    switch (event->Kind()) {
    case EventKind::Run:
        // Runs are numbered in pairs from 1 to 8, so 5 begins a compact and 6 ends it. A Run event
        // with a phase outside that range is ignored, which keeps the index into the opening words
        // in RunBegins valid.
        if (event->Phase() >= Phase::CheckBegins && event->Phase() <= Phase::UpgradeEnds)
            return event->Phase() % 2 ? RunBegins(*event) : RunEnds(*event);
        return Answer::GoOn;
    case EventKind::PhaseBegins: return PhaseBegins(*event);
    case EventKind::PhaseEnds: return PhaseEnds(*event);
    case EventKind::Progress: return Progress(*event);
    // Access and version refusals are printed here and not through Problem, so they get no phase
    // heading and do not count as problems of the phase.
    case EventKind::Access: {
        char id[kSecurityIdSize] = {};
        CopyText(id, event->Text());
        xs_decrypt(id); // the control record holds it scrambled
        if (xs_access_allowed(id))
            return Answer::GoOn;
        SetOutcome(Outcome::Stopped);
        Print("...You lack security clearance for this file, processing terminated.",
              xpf_fd_get_position(field_));
        return Answer::Stop;
    }
    case EventKind::DataVersion: {
        const std::string version = event->Text();
        // Only a single leading digit followed by a dot is refused: 3.2 stops the run, while 4.0
        // and 10.2 go on. A text of fewer than two characters says nothing about the version and
        // passes too.
        if (version.size() >= 2 && version[0] >= '1' && version[0] <= '3' && version[1] == '.') {
            SetOutcome(Outcome::Stopped);
            Print("...This version of Vavo Vedavu doesn't work on pre-4.x files, processing terminated.",
                  xpf_fd_get_position(field_));
            return Answer::Stop;
        }
        return Answer::GoOn;
    }
    default: return Problem(*event);
    }
}

int knCkRbldEventHandler::RunBegins(const knCkRbldEvent& event)
{
    // The odd phases 1, 3, 5 and 7 become the indexes 0 to 3 in the order of the Phase values. The
    // text for a fix stands alone; the other three are followed by the file and the company.
    static constexpr const char* kBegins[] = {"Checking ", "Fixing file... ", "Compacting ", "Upgrading "};
    fileName_ = Upper(event.Text());
    std::string line = kBegins[(event.Phase() - 1) / 2];
    if (event.Phase() != Phase::FixBegins)
        line += fileName_ + " of " + CompanyName() + ".";
    // The line above uses the whole path in capitals. From here on only the last part is kept,
    // with a capital first letter: C:\DATA\ORDERS.CUS becomes Orders.cus. Progress shows this
    // name, and FileType and LibraryCode take the file's type from its end, so they depend on a
    // run having begun.
    const size_t slash = fileName_.rfind('\\');
    fileName_ = Lower(slash == std::string::npos ? fileName_ : fileName_.substr(slash + 1));
    if (!fileName_.empty())
        fileName_[0] = AsciiUpper(fileName_[0]);
    company_ = Cut(CompanyName(), kCompanyWidth);
    // A run over several folders reports each company's files on pages headed with that company's name.
    headerCompany_ = company_;
    PrintWrapped(line);
    // This page is turned outside PrintLine, so the heading has to be printed by hand. It also
    // sets the room for the lines that follow.
    if (xpf_ptr_vertical_pos(job_) <= kSkip) {
        xpf_ptr_new_page(job_);
        PrintPageHeader();
    }
    Skip(true);
    return Answer::GoOn;
}

// Each piece as long as the page allows, and no longer than the one before.
void knCkRbldEventHandler::PrintWrapped(const std::string& text)
{
    // Pieces break at any character, unlike in PrintWithinPage. If 90 characters of a
    // 200-character line fit, the pieces take at most 90, 90 and 20. The length stops at 1, so the
    // loop moves on even on a page too narrow for one character, and an empty text prints no line.
    size_t most = kLineWidth;
    for (size_t start = 0; start < text.size();) {
        size_t length = std::min(most, text.size() - start);
        for (; length > 1; --length) {
            xpf_fd_set_text(field_, text.substr(start, length).c_str());
            if (xpf_ptr_print_width(job_, field_) <= printWidth_)
                break;
        }
        PrintAt0(text.substr(start, length));
        start += length;
        most = length;
    }
}

int knCkRbldEventHandler::RunEnds(const knCkRbldEvent& event)
{
    // A run stopped inside the header or record check has not ended it: its end line is no problem line.
    counting_ = false;
    // A compact follows only a check that found nothing worse than warnings. After errors or a
    // stop, the request for it stands but has no effect.
    const bool compactFollows =
        compactAfterCheck_ && (outcome_ == Outcome::Clean || outcome_ == Outcome::Warnings);
    std::string line;
    switch (event.Phase()) {
    case Phase::CheckEnds:
        if (!compactAfterCheck_ && outcome_ != Outcome::Errors)
            line = "Checking completed.";
        else if (compactFollows)
            line = "   Checking completed, starting compact.";
        else if (outcome_ == Outcome::Errors)
            line = fixAfterCheck_ ? "CHECKING FOUND ERRORS."
                                  : "CHECKING FOUND ERRORS. USE VAVO VEDAVU TO FIX THIS FILE.";
        break;
    case Phase::FixEnds: line = "Fixing file completed."; break;
    case Phase::CompactEnds: line = "   Compacting completed."; break;
    // Only UpgradeEnds gets here, as HandleEvent passes on even phases up to 8 and the other three
    // have their own cases.
    default: line = "   Upgrade completed successfully."; break;
    }
    if (!line.empty())
        PrintAt0(line);
    // The blank line closes the file's part of the report. It is left out when a compact follows,
    // so that the compact's lines join those of the check.
    if (!compactFollows)
        PrintAt0("");
    // The end of a run is answered with Stop whatever was found. How the run went is read from the
    // outcome.
    return Answer::Stop;
}

int knCkRbldEventHandler::PhaseBegins(const knCkRbldEvent& event)
{
    // The limits work only between the begin and the end of these two phases. Clearing errorShown_
    // lets an error through once in each of them, even if the check before had already shown one.
    if (event.Phase() == Phase::Headers || event.Phase() == Phase::Records) {
        recordProblems_ = typeProblems_ = 0;
        counting_ = true;
        errorShown_ = false;
    }
    // Cleared for every phase, so that its first problem prints a heading again and its end line
    // can say whether it passed without any.
    phaseProblems_ = 0;
    return Answer::GoOn;
}

int knCkRbldEventHandler::PhaseEnds(const knCkRbldEvent& event)
{
    // The check phases say "successfully" only if Problem was not called since the phase began.
    // The rebuild lines use fixed words and do not depend on the count.
    const char* done = phaseProblems_ == 0 ? " successfully" : "";
    std::string line;
    switch (event.Phase()) {
    case Phase::InitialData: line = Format("Initial data check completed%s.", done); break;
    case Phase::Dictionary: line = Format("Dictionary check completed%s.", done); break;
    case Phase::Headers: line = Format("Header check completed%s.", done); break;
    case Phase::Records: line = Format("Record check completed%s.", done); break;
    case Phase::AlternateKeys: line = Format("Alternate key check completed%s.", done); break;
    case Phase::Notes: line = Format("Note and attachment check completed%s.", done); break;
    case Phase::FileCode:
    case Phase::NewFile: break;
    case Phase::InitialDataRebuild: line = "Initial data rebuild completed successfully."; break;
    case Phase::RecordLengthRebuild:
        line = "Initial data record length rebuild completed successfully.";
        break;
    case Phase::DictionaryRebuild: line = "Dictionary rebuild completed successfully."; break;
    case Phase::Rejects: line = "Examining rejects file completed successfully."; break;
    case Phase::HeaderRebuild: line = "Header rebuild completed successfully."; break;
    case Phase::RecordRebuild: line = "Record rebuild completed successfully."; break;
    default: line = "Unhandled End Phase Event."; break;
    }
    // The last record has no later record to close it, so what was withheld for it is told here.
    // The count is set to 0 before the line goes out, because PrintLine would hold back the very
    // line that tells of the others. After a header check, the count of the type is cleared
    // without a line.
    if (event.Phase() == Phase::Headers || event.Phase() == Phase::Records) {
        if (std::exchange(recordProblems_, 0) > kMostFieldProblems)
            Print("   PLUS MORE POTENTIAL FIELD PROBLEMS WITH THIS RECORD.", xpf_fd_get_position(field_));
        if (std::exchange(typeProblems_, 0) > kMostTypeProblems && event.Phase() == Phase::Records)
            Print("PLUS MORE POTENTIAL PROBLEMS WITH THIS RECORD TYPE.", xpf_fd_get_position(field_));
        counting_ = errorShown_ = false;
    }
    // With a compact to follow, the end lines of the phases are left out, and the report keeps
    // only the problems and the lines of the run.
    if (compactAfterCheck_)
        line.clear();
    if (!line.empty()) {
        PrintAt0(line);
        xpf_fd_set_position(field_, kProblemIndent);
    }
    return Answer::GoOn;
}

int knCkRbldEventHandler::Progress(const knCkRbldEvent& event)
{
    // Nothing goes on the report; the text is for the task display. A title of 20 characters and a
    // file name of 12 take 38 of the 50 with their separators, so 12 are left for the company.
    std::string title = Cut(event.Text(), kProgressTitleWidth);
    if (!title.empty())
        title[0] = AsciiUpper(title[0]);
    const std::string text =
        Cut(Format("%s - %s - %s", title.c_str(), fileName_.c_str(), company_.c_str()), kProgressWidth);
    x_update_task(event.Percent(), text.c_str());
    return Answer::GoOn;
}

int knCkRbldEventHandler::Problem(knCkRbldEvent& event)
{
    // Indexed by the phase less InitialData, so the order must follow the Phase values from 9 to
    // 24: Records, 13, takes the fifth entry. The null holds the place of Rejects, which prints no
    // heading, and keeps the later entries in line.
    static constexpr const char* kHeadings[] = {"inital data check:",
                                                "dictionary check:",
                                                "opening file:",
                                                "header checking:",
                                                "field checking:",
                                                "alternate key checking:",
                                                "note and attachment checking:",
                                                "closing file:",
                                                "file code checking:",
                                                "inital data rebuild:",
                                                "initial record length rebuild:",
                                                "dictionary rebuild:",
                                                nullptr,
                                                "new file creation:",
                                                "header rebuild:",
                                                "record rebuild:"};
    const int32_t phase = event.Phase();
    // Only the first problem of a phase gets a heading, so a phase without problems shows just its
    // end line. A phase that has no text in the table gives a blank line instead.
    if (phaseProblems_ == 0 && phase != Phase::None && phase != Phase::Rejects) {
        std::string heading;
        if (phase >= Phase::InitialData && phase <= Phase::RecordRebuild &&
            kHeadings[phase - Phase::InitialData])
            heading =
                std::string("Potential problems discovered during ") + kHeadings[phase - Phase::InitialData];
        PrintAt0(heading);
        xpf_fd_set_position(field_, kProblemIndent);
    }
    ++phaseProblems_;
    return ProblemLines(event);
}

int knCkRbldEventHandler::Stopped() const
{
    // The plus turns the enumerator into the plain int that a sink answers.
    return TerminateRequested() ? +Answer::Stop : +Answer::GoOn;
}

int knCkRbldEventHandler::FixAnswer() const
{
    // When a fix is to follow, the first error that calls for one ends the check. Otherwise the
    // check goes on and lists the further errors too.
    return fixAfterCheck_ ? +Answer::Stop : +Answer::GoOn;
}

// The record's close, before the lines of the next record or record type.
void knCkRbldEventHandler::CloseRecord(int32_t kind)
{
    if (!limitLines_ || !counting_)
        return;
    const uint16_t position = xpf_fd_get_position(field_);
    // The count is cleared before the line is printed, or PrintLine would withhold it. After 8
    // field problems, 5 have been shown and this line stands for the other 3. It stays hidden
    // itself when the type is already past its 30 records.
    if (std::exchange(recordProblems_, 0) > kMostFieldProblems)
        Print("   PLUS MORE POTENTIAL FIELD PROBLEMS WITH THIS RECORD.", position);
    if (kind == EventKind::HeaderProblems) {
        typeProblems_ = 0;
    } else if (kind == EventKind::RecordTypeProblems) {
        if (std::exchange(typeProblems_, 0) > kMostTypeProblems)
            Print("PLUS MORE POTENTIAL PROBLEMS WITH THIS RECORD TYPE.", position);
    } else {
        // Each record that lists its keys adds one here, so typeProblems_ counts records with
        // problems in the current type, not single problems. A new header record or record type
        // sets it back to 0.
        ++typeProblems_;
    }
}

int knCkRbldEventHandler::ProblemLines(knCkRbldEvent& event)
{
    const std::string t = event.Text(), t2 = event.Text2();
    // Read once, before any line is printed, so that all lines of the event share the indent that
    // the heading or the phase left on the field.
    const uint16_t at = xpf_fd_get_position(field_);
    const auto line = [&](std::string_view text) { Print(text, at); };
    // A line of its own may name a file that the user must find: it goes on over as many lines as it needs.
    if (event.Kind() == EventKind::FreeText) {
        PrintWithinPage(t, at);
        return Answer::GoOn;
    }
    if (const ProblemText* text = PlainProblem(event.Kind())) {
        // The outcome must be set before the lines are printed. PrintLine reads it to decide, and
        // an error past the limits would be withheld if it were recorded afterwards.
        if (text->outcome != kNoOutcome)
            SetOutcome(text->outcome);
        for (const ProblemLine& each : {text->first, text->second})
            if (each.before)
                line(Around(each.before,
                            each.from == From::Text    ? t
                            : each.from == From::Text2 ? t2
                                                       : "",
                            each.after));
        return text->reply == Reply::Stop  ? +Answer::Stop
               : text->reply == Reply::Fix ? FixAnswer()
                                           : +Answer::GoOn;
    }
    // What the flag says depends on the kind. For BadIdentifier, CannotExpand and KeyNotComposed,
    // it makes a warning of an error and lets the run go on. For CorruptKey, it says that the
    // key's fields come with the event and are to be printed.
    const bool flag = event.Flag() != 0;
    switch (event.Kind()) {
    case EventKind::Versions: return VersionsLine(event);
    case EventKind::FixVersions: return MinimumVersionTest(event);
    case EventKind::FileCodeChanged:
        SetOutcome(Outcome::Warnings);
        // The words and the old code take at most 123 characters, so 10 of the line's 133 are
        // left: a new code of up to 9 characters and the full stop. Print cuts a longer one.
        line(Around("...File code of ", t, " was changed to ", kOldFileCodeWidth) + Cut(t2, kLineWidth) +
             ".");
        return 0;
    case EventKind::NotFound:
        SetOutcome(Outcome::Stopped);
        line(event.Phase() == Phase::NewFile
                 ? "...Unable to locate data file or '.dct' file, processing terminated."
                 : "...Unable to locate file, processing terminated.");
        return Answer::Stop;
    // The rejected records are listed without touching the outcome. PrintValueTable answers false
    // when a stop was requested while it ran, and Stopped asks once more after the last line.
    case EventKind::RejectedFields:
        line("...The fields are:");
        if (!PrintValueTable(event))
            return Answer::Stop;
        Skip();
        return Stopped();
    case EventKind::RejectedNote:
        line("...notes are:");
        PrintTextLines(event);
        return 0;
    case EventKind::RejectedAttachment:
        line("...attachment is:");
        PrintTextLines(event);
        return 0;
    case EventKind::RejectedRecordType:
        line("......Record type is " + Cut(t2, kTypeNameWidth) + ". The keys are:");
        return PrintValueTable(event) ? Stopped() : +Answer::Stop;
    case EventKind::RejectedHeaderType:
        line("......Header type is " + Cut(t2, kTypeNameWidth) + ", The fields are:");
        if (!PrintValueTable(event))
            return Answer::Stop;
        Skip();
        return Stopped();
    case EventKind::HeaderProblems:
        // The record before is closed first, so that its note of withheld problems stands above
        // the heading of the new one.
        CloseRecord(EventKind::HeaderProblems);
        SetOutcome(Outcome::Warnings);
        line(Around("...Potential problems found in Header Record: ", t2, "."));
        return 0;
    case EventKind::FieldInvalid:
        SetOutcome(Outcome::Errors);
        FieldLine(event);
        return FixAnswer();
    case EventKind::FieldQuestionable:
        SetOutcome(Outcome::Warnings);
        FieldLine(event);
        return 0;
    case EventKind::FieldDefaulted:
    case EventKind::ValueReplaced: {
        SetOutcome(Outcome::Warnings);
        // The event carries pointers in its numbers. If either is null, no line is printed, but
        // the outcome is still a warning.
        const auto* definition = reinterpret_cast<const xio_fld_def*>(event.Number1());
        auto* replacement = reinterpret_cast<x_value_def*>(event.Number3());
        if (definition && replacement) {
            // FormatValue writes its text into the value it is given, so it works on a copy. The
            // original belongs to the sender and must stay unchanged.
            x_value_def shown = *replacement;
            FormatValue(definition->type, shown);
            PrintWithinPage(Format(event.Kind() == EventKind::FieldDefaulted
                                       ? "      Replaced with default value of \"%s\"."
                                       : "      Replaced with \"%s\".",
                                   shown.alpha),
                            at);
        }
        return 0;
    }
    case EventKind::RecordTypeProblems:
        CloseRecord(EventKind::RecordTypeProblems);
        SetOutcome(Outcome::Warnings);
        Skip();
        line(Around("...Potential problems found in Record Type: ", t2, "......."));
        return 0;
    case EventKind::BadIdentifier:
        SetOutcome(flag ? Outcome::Warnings : Outcome::Errors);
        line(flag ? std::string("   Corrupt record identifier number changed to zero.")
                  : Around("   Invalid record identifier number '", t, "'."));
        return flag ? 0 : FixAnswer();
    case EventKind::CorruptKey:
        SetOutcome(Outcome::Errors);
        if (!flag) {
            line("   Corrupt key & corrupt fields that compose key.");
            return FixAnswer();
        }
        line("   Corrupt Key doesn't match key fields...");
        // The fields of the key are printed even when a fix is to follow, since the answer comes
        // only after the table. A stop request takes precedence over that answer.
        if (!PrintValueTable(event) || Stopped())
            return Answer::Stop;
        return FixAnswer();
    case EventKind::CannotExpandAgain:
        SetOutcome(Outcome::Warnings);
        Skip();
        return PrintValueList(event) ? Stopped() : +Answer::Stop;
    case EventKind::CannotExpand:
        SetOutcome(flag ? Outcome::Warnings : Outcome::Errors);
        line(flag ? "   Decompressing record failed, some fields may be in error."
                  : "   Decompressing record failed.");
        return flag ? 0 : FixAnswer();
    case EventKind::KeyNotComposed:
        SetOutcome(flag ? Outcome::Warnings : Outcome::Errors);
        line(flag ? "   Warning, Fields did not compose to old key. Key Fields may have errors. They are..."
                  : "   Fields do not compose to key. Key fields are...");
        if (!PrintValueTable(event))
            return Answer::Stop;
        if (flag)
            return Stopped();
        return Stopped() || fixAfterCheck_ ? +Answer::Stop : +Answer::GoOn;
    case EventKind::KeyRecreated:
        SetOutcome(Outcome::Warnings);
        line("   Recreating corrupt key from key fields...");
        return PrintValueTable(event) ? Stopped() : +Answer::Stop;
    case EventKind::WarningKept:
    case EventKind::ValueKept: {
        SetOutcome(Outcome::Warnings);
        // The text is printed as the sender left it, without the field's definition or type. A
        // null value shows as empty quotes.
        const auto* value = reinterpret_cast<const x_value_def*>(event.Number2());
        const char* text = value ? value->alpha : "";
        PrintWithinPage(Format(event.Kind() == EventKind::WarningKept
                                   ? "      Non critical warning. Value remains at \"%s\"."
                                   : "      Value remains at \"%s\".",
                               text),
                        at);
        return 0;
    }
    case EventKind::RecordKeys:
        CloseRecord(EventKind::RecordKeys);
        SetOutcome(Outcome::Warnings);
        // CloseRecord has already counted this record, so the lists of the first 30 records are
        // printed and the 31st is left out. The test is needed besides the one in PrintLine,
        // because Skip moves down the page even when the lines after it are withheld.
        if (!limitLines_ || !counting_ || typeProblems_ <= kMostTypeProblems) {
            Skip();
            if (!PrintValueList(event))
                return Answer::Stop;
        }
        return Stopped();
    case EventKind::LowLevel: {
        SetOutcome(Outcome::Stopped);
        // The number is compared as text after the cut. The second outcome overwrites the first,
        // so this one error ends as OutOfMemory and other low-level errors as Stopped.
        const std::string number = Cut(t, kErrorNumberWidth);
        if (number == "3802")
            SetOutcome(Outcome::OutOfMemory);
        line(Around("...Low level error (", LowLevelMessage(number), "), processing terminated."));
        return Answer::Stop;
    }
    default: line("...Unhandled event #2."); return 0;
    }
}

void knCkRbldEventHandler::FieldLine(const knCkRbldEvent& event)
{
    // Counted before the line is printed, so the sixth problem of a record brings the count to 6
    // and is withheld. Outside the header and record checks, or with the limits off, nothing is
    // counted.
    if (limitLines_ && counting_)
        ++recordProblems_;
    const auto* definition = reinterpret_cast<const xio_fld_def*>(event.Number1());
    const auto* value = reinterpret_cast<const x_value_def*>(event.Number2());
    // A copy, because the value is formatted in place and the sender keeps the original. Without a
    // definition the type is unknown, so the text is shown as it came and the label stays empty.
    x_value_def shown = value ? *value : x_value_def{};
    std::string label;
    if (definition) {
        FormatValue(definition->type, shown);
        // The description comes before the name, which serves only when the description is empty.
        label = TextOf(definition->description);
        if (label.empty())
            label = TextOf(definition->name);
    }
    const std::string begin =
        Format(event.Kind() == EventKind::FieldInvalid ? "   Field \"%s\" with \"%s\" invalid:  "
                                                       : "   Field \"%s\" with \"%s\":  ",
               label.c_str(), shown.alpha);
    const uint16_t at = xpf_fd_get_position(field_);
    const std::string text = event.Text();
    // A beginning of 50 characters with a text of 42 stays on one line, as 92 is still allowed.
    // With 60 and 40, the text goes on a second line, indented by six blanks. The beginning may
    // take several lines itself, since it quotes the field's value.
    if (begin.size() + text.size() > kFieldProblemWidth) {
        PrintWithinPage(begin, at);
        Print(Around("      ", text, "."), at);
    } else {
        Print(Around(begin, text, "."), at);
    }
}

std::string knCkRbldEventHandler::FileType() const
{
    // The type is the last three characters of the name, so Orders.cus gives CUS. A name shorter
    // than three gives an empty type, which MinimumVersionTest refuses and LibraryCode turns into
    // an empty code.
    return fileName_.size() >= 3 ? Upper(fileName_.substr(fileName_.size() - 3)) : std::string();
}

// A library is named only by letters and digits of the file's own type: the name comes from the file.
std::string knCkRbldEventHandler::LibraryCode() const
{
    // The first two characters of the type must both be capitals or digits. CUS gives CU; a file
    // named a.b has the type A.B, whose first two characters include a dot, so the result is empty
    // and VersionsLine asks no library.
    const std::string code = FileType().substr(0, 2);
    const bool sound = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                       });
    return sound ? code : std::string();
}

int knCkRbldEventHandler::VersionsLine(const knCkRbldEvent& event)
{
    std::string line = Cut("Versions: File " + event.Text(), kLineWidth);
    const auto append = [&](const std::string& piece) {
        // The room is what is left of 133 characters. Taking the smaller of the two sizes keeps
        // the subtraction from wrapping round, and once the line is full, further pieces add
        // nothing.
        line += Cut(piece, kLineWidth - std::min(line.size(), kLineWidth));
    };
    append(", " + FileType());
    append(".DCT " + event.Text2());
    if (const std::string code = LibraryCode(); !code.empty()) {
        const CString library = (code + "common").c_str();
        // Both functions are optional here: if one is not found in the library, its part of the
        // line is left out and the run goes on. MinimumVersionTest is stricter and stops the run
        // when it needs the second one and cannot get it.
        if (kndllFunction2<char*, char*> version(library, "x_dll_version"); version) {
            char description[128] = {}, number[64] = {};
            version(description, number);
            // The last character is set to null, so the text read from the buffer has at most 63
            // characters. The other calls to library functions do the same.
            number[sizeof number - 1] = '\0';
            append(Format(", %s DLL ", code.c_str()) + number);
        }
        if (kndllFunction1<char*> minimum(library, "x_min_data_version"); minimum) {
            char number[64] = {};
            minimum(number);
            number[sizeof number - 1] = '\0';
            append(Format(", %s Min Data ", code.c_str()) + number);
        }
    }
    append(std::string(", KN DLL ") + kLibraryVersion);
    PrintAt0(line);
    xpf_fd_set_position(field_, kProblemIndent);
    return Answer::GoOn;
}

int knCkRbldEventHandler::MinimumVersionTest(const knCkRbldEvent& event)
{
    const uint16_t at = xpf_fd_get_position(field_);
    const std::string type = Lower(FileType());
    x_kn_nam_info entry{};
    // A file may be fixed only if its type is listed. One that needs no library passes without a
    // version test; for the rest, the library must supply the least version that it can handle.
    if (type.empty() || xa_get_kn_nam(1, &entry, type.c_str()) < 1) {
        Print("...File type is not listed in kn.nam file, processing terminated.", at);
        SetOutcome(Outcome::Stopped);
        return Answer::Stop;
    }
    if (!entry.dll_req)
        return Answer::GoOn;
    const std::string code = LibraryCode();
    kndllFunction1<char*> minimum((code + "common").c_str(), "x_min_data_version");
    if (code.empty() || !minimum) {
        Print(Around("...Unable to load min data version from required DLL ", Upper(code + "common"),
                     ".DLL, processing terminated."),
              at);
        SetOutcome(Outcome::Stopped);
        return Answer::Stop;
    }
    char number[64] = {};
    minimum(number);
    number[sizeof number - 1] = '\0';
    // Each part of a version counts as a number, so that 5.10.0 comes after 5.9.0. The file's version is
    // held as it came: the common form that tells it from the dictionary's would read 10.10 as 10.100.
    const std::string file = event.Text();
    // A file whose version equals its dictionary's is not too old, whatever the library says. If
    // they differ, the forms must match before the numbers are compared: a file of 5.9.0 with a
    // 5.10.0 dictionary is refused when the least version is 5.10.0, while a file of 5.9 is let
    // through.
    if (Comparable(file) != Comparable(event.Text2()) && OfTheSameForm(file, number) &&
        knVersion(CString(number)).Gt(knVersion(CString(file)))) {
        Print("...File is too old to fix with your current software.", at);
        Print(Around("...Load an earlier version of the software (", event.Text(), ") to fix this file."),
              at);
        Print("...Processing terminated.", at);
        SetOutcome(Outcome::Stopped);
        return Answer::Stop;
    }
    return Answer::GoOn;
}

// Read by whole lines, so that a long one stays one message.
std::string knCkRbldEventHandler::LowLevelMessage(const std::string& number) const
{
    const int wanted = std::atoi(number.c_str());
    // This text stands if the message file cannot be read or has no line for the number.
    std::string message = Format("error %hd", static_cast<short>(wanted));
    if (const auto contents = ReadWholeFile(knPath::Miscellaneous("kn.err").c_str())) {
        std::string_view rest = *contents;
        while (!rest.empty()) {
            // The last line may lack its line end; it is then taken as far as the text goes, and
            // the rest becomes empty, which ends the loop.
            const size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            // The length is tested first because taking the text from position 5 of a shorter line
            // would throw. A line of exactly 5 characters has an empty message. For number 12, a
            // line "  12 Disk full" matches and gives "Disk full".
            if (line.size() < kMessageNumberWidth ||
                std::atoi(std::string(line.substr(0, kMessageNumberWidth)).c_str()) != wanted)
                continue;
            std::string text(line.substr(kMessageNumberWidth, kMessageTextWidth));
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
                text.pop_back();
            // This looks for the two characters backslash and r as written in the file, not for a
            // carriage return, and puts a blank in their place.
            for (size_t at = text.find("\\r"); at != std::string::npos; at = text.find("\\r", at))
                text.replace(at, 2, " ");
            message = text;
            break;
        }
    }
    // The message goes into the middle of a sentence in the report, hence the small letters. The
    // same text goes to the log, so calling this has an effect beyond its result.
    message = Lower(message);
    x_log(0, message.c_str());
    return message;
}

// A rejected record is typed in again from this table, so no label or value is cut to its cell: one that is
// wider takes as many cells as it needs, and a value that does not fit on a line beside its label goes on
// lines of its own under it.
bool knCkRbldEventHandler::PrintValueTable(knCkRbldEvent& event)
{
    const uint16_t kept = xpf_fd_get_position(field_);
    // At least 1, because the number of cells is found by dividing by it and a width under 6 would
    // give 0.
    const int column = std::max(printWidth_ / kTableColumns, 1);
    SetSize(kTableSize);
    std::string label;
    short type = 0;
    x_value_def value{};
    uint8_t mark = 0;
    int next = 0; // the first free cell of the line
    bool stopped = false;
    const auto width = [&](const std::string& text) {
        xpf_fd_set_text(field_, text.c_str());
        return static_cast<int>(xpf_ptr_print_width(job_, field_));
    };
    // The cells a text takes, with a blank after it so that it does not run into the next.
    const auto cells = [&](const std::string& text) {
        // Rounded up: with cells of 100 units, a text of 130 takes (130 + 99) / 100 = 2. An empty
        // label or value still takes one cell, so the pairs stay in their columns.
        return std::max(1, (width(text + " ") + column - 1) / column);
    };
    const auto place = [&](const std::string& text, int cell) {
        xpf_fd_set_text(field_, text.c_str());
        xpf_fd_set_position(field_, static_cast<uint16_t>(cell * column));
        xpf_pl_insert_field(body_, field_);
    };
    const auto endLine = [&] {
        if (next > 0)
            PrintLine();
        next = 0;
    };
    while (event.NextLine(label, type, value, mark)) {
        if ((stopped = TerminateRequested()))
            break;
        FormatValue(type, value);
        const std::string shown(TextOf(value.alpha));
        const int labelCells = cells(label);
        const int valueCells = cells(shown);
        // A label of 2 cells and a value of 5 need 7 of the 6 there are. The line begun so far is
        // printed first to keep the order, then the label, then the value under it. After that,
        // next is 0 and the next pair starts a fresh line.
        if (labelCells + valueCells > kTableColumns) {
            endLine();
            place(label, 0);
            PrintLine();
            if ((stopped = TerminateRequested()))
                break;
            PrintWithinPage(shown, 0);
            continue;
        }
        // A label and its value are not parted. With 4 cells taken, a pair of 1 and 2 would end at
        // 7, so it starts the next line.
        if (next + labelCells + valueCells > kTableColumns)
            endLine();
        place(label, next);
        if ((stopped = TerminateRequested()))
            break;
        place(shown, next + labelCells);
        next += labelCells + valueCells;
    }
    if (stopped) {
        // A line left half built by a stop is thrown away. If it stayed in body_, its cells would
        // be printed with the next line of the report.
        xpf_pl_clear(body_);
    } else if (!xpf_pl_is_empty(body_)) {
        PrintLine();
    }
    // The size, position and format go back for both ways out of the loop, as the caller prints on
    // with the same field.
    SetSize(kBodySize);
    xpf_fd_set_position(field_, kept);
    xpf_fd_set_format(field_, FieldFormat::Left, 0);
    line_.clear();
    return !stopped;
}

bool knCkRbldEventHandler::PrintValueList(knCkRbldEvent& event)
{
    SetSize(kValueListSize);
    const uint16_t at = xpf_fd_get_position(field_);
    std::string label, line;
    short type = 0;
    x_value_def value{};
    uint8_t mark = 0;
    const auto fits = [&](const std::string& text) {
        // The measured width includes the position, so the indent counts. The length is tested
        // first, so a joined line of 128 characters or more is turned down without measuring it.
        if (text.size() >= kLongestListItem)
            return false;
        xpf_fd_set_text(field_, text.c_str());
        return xpf_ptr_print_width(job_, field_) + at <= printWidth_;
    };
    const auto flush = [&] {
        if (!line.empty())
            Print(line, at);
        line.clear();
    };
    while (event.NextLine(label, type, value, mark)) {
        // Lines with a mark above 1 are taken off the event but not shown.
        if (mark > 1)
            continue;
        FormatValue(type, value);
        std::string shown(TextOf(value.alpha));
        // Leading blanks are dropped. A value of nothing but blanks has no first other character,
        // and the smaller of the two sizes then erases it all.
        shown.erase(0, std::min(shown.find_first_not_of(' '), shown.size()));
        const std::string item =
            Format("%s: ", Cut(label, kLabelWidth).c_str()) + Cut(shown, kListedValueWidth);
        const std::string joined = line.empty() ? item : line + ", " + item;
        // Items are joined with commas while they fit, and one is not split between lines. An item
        // too wide for the page still gets a line of its own; with at most 35 characters of label,
        // 2 between and 93 of value, it has 130 and passes the cut in Print.
        if (!line.empty() && !fits(joined)) {
            flush();
            line = item;
        } else {
            line = joined;
        }
        // On a stop, the items joined so far are dropped and the body size is set again before
        // leaving.
        if (TerminateRequested()) {
            SetSize(kBodySize);
            return false;
        }
    }
    flush();
    SetSize(kBodySize);
    line_.clear();
    return true;
}

void knCkRbldEventHandler::PrintTextLines(knCkRbldEvent& event)
{
    const uint16_t kept = xpf_fd_get_position(field_);
    SetSize(kTableSize);
    std::string text;
    short number = 0;
    x_value_def value{};
    uint8_t mark = 0;
    while (event.NextLine(text, number, value, mark)) {
        // Only the text of each line is used. A character that cannot be printed becomes a blank
        // instead of vanishing, so the ones after it keep their columns.
        text = Cut(text, kLineWidth);
        for (char& c : text)
            if (!IsPrintable(c))
                c = ' ';
        PrintAt0(text);
    }
    SetSize(kBodySize);
    Skip(true);
    xpf_fd_set_position(field_, kept);
    xpf_fd_set_format(field_, FieldFormat::Left, 0);
    line_.clear();
}

void knCkRbldEventHandler::FormatValue(short type, x_value_def& value) const
{
    // The text is built aside and copied into alpha only after the typed members have been read.
    // The value is overwritten, so the caller passes a copy or one it no longer needs.
    char text[kAlphaLength + 2] = {};
    switch (type) {
    case FieldType::YesNo:
        CopyText(text, value.yes_no == 0   ? std::string("Not checked")
                       : value.yes_no == 1 ? std::string("Checked")
                                           : Format("Checked with %d", value.yes_no));
        break;
    case FieldType::Date: {
        const x_date_type& date = value.date;
        // A date of all zeros and one with a month go to the library. A month of 0 beside a day or
        // a year is written out as plain numbers instead, so the wrong date can be seen: day 5 of
        // 1998 shows as " 0-05-1998".
        if (date.month != 0 || (date.day == 0 && date.year == 0))
            xd_alpha_date(&date, text, 0, 1, DateStyle::Current, false);
        else
            CopyText(text, Format("%2hd-%02hd-%04hd", date.month, date.day, date.year));
        break;
    }
    case FieldType::Time: xd_alpha_time(&value.time, text, 0); break;
    case FieldType::SocialSecurity: {
        const double number = value.num;
        std::string digits;
        // Numbers outside this range are shown as 17 nines, which keeps the text short whatever a
        // damaged field holds. A value that is not a number fails both comparisons and ends there
        // too.
        const bool inRange = number > -1e17 && number < 1e17;
        if (number == 0)
            break;
        // A whole number is filled up to nine digits, then the dashes go in from the left: 1234567
        // becomes 001234567, 001-234567 and 001-23-4567. One with a fraction is shown without
        // dashes, and 0 leaves the text empty.
        if (std::floor(number) == number) {
            digits = inRange ? Format("%.0f", number) : "99999999999999999";
            if (digits.size() < 9)
                digits.insert(0, 9 - digits.size(), '0');
            digits.insert(3, "-");
            digits.insert(6, "-");
        } else {
            digits = inRange ? Format("%f", number) : "99999999999999999";
        }
        CopyText(text, digits);
        break;
    }
    // For other types, alpha already holds the text, so nothing is converted and only the marks
    // are added.
    default: return MarkUnprintable(value.alpha);
    }
    std::memcpy(value.alpha, text, sizeof text);
    MarkUnprintable(value.alpha);
}

void knCkRbldEventHandler::MarkUnprintable(char* buffer)
{
    // The length is bounded, so a value without a closing null is not read past its buffer.
    std::string text(buffer, strnlen(buffer, kAlphaLength + 1));
    for (size_t i = 0; i < text.size() && i < kMarkSearchWidth; ++i) {
        if (IsPrintable(text[i]))
            continue;
        // The bad character gives way to the mark, so "AB", a control character and "CD" become
        // "AB#error#CD". The loop then walks over the mark, whose characters are all printable. A
        // text can grow to 71 and 7 characters, 78 in all, before the next mark cuts it back.
        text.erase(i, 1);
        if (text.size() > kMarkedValueWidth)
            text.resize(kMarkedValueWidth);
        // After the cut, the place of the bad character may lie beyond the end of the text, where
        // insert would throw. The shortened text then stands without a further mark.
        if (i >= kMarkedValueWidth)
            break;
        text.insert(i, "#error#");
    }
    CopyText(std::span(buffer, kAlphaLength + 2), text);
}
