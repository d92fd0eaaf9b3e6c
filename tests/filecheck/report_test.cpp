/*
 * Sends made-up check and fix events to a report writer and compares what comes out: the printed
 * lines, the answer that lets the engine go on or stops it, and the final outcome. A test builds a
 * knCkRbldEvent, passes it to HandleEvent, then closes the Report to read its lines, or destroys
 * it and reads the PDF back. Events build on one another: a file path, phase or record begun by
 * one governs how later ones are treated, so their order matters. Tests that make Reports of their
 * own first drop the one the fixture opened.
 */
#include "base/path.h"
#include "tests/filecheck/report.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using namespace check;
using testing::Contains;
using testing::Not;

// Holds the field and value that the sent events point to. Events carry their addresses as plain
// integers, so both must stay alive while an event is handled, and a test changes what is printed
// by changing these members before it sends.
class Reporting : public testing::Test {
protected:
    Reporting()
    {
        InstallSystem();
        NameCompany();
        CopyText(field.name, "TERMS");
        CopyText(field.description, "Terms");
        field.type = FieldType::Numeric;
        CopyText(value.alpha, "7");
        // The report is an optional so that it can be opened here, after the system and the
        // company name are set up, and be dropped or replaced by a test.
        report.emplace();
    }

    // Returns the writer's answer to one event. The fixture's field and value go along whatever
    // the kind, so a questionable field with the text "problem 5" is printed as: Field "Terms"
    // with "7":  problem 5.
    int Send(int32_t phase, int32_t kind, const char* text = "", const char* text2 = "")
    {
        knCkRbldEvent event(phase, kind, text, text2, reinterpret_cast<intptr_t>(&field),
                            reinterpret_cast<intptr_t>(&value), 0, 1);
        // The key line reuses the fixture's value, which is why a record shows up in the report as
        // "Code: 7". Counting that text counts the records that were printed.
        if (kind == EventKind::RecordKeys)
            event.AddLine("Code", FieldType::Alpha, value, 0);
        return report->writer->HandleEvent(&event);
    }

    // A record of the current type with that many questionable fields.
    void BadRecord(int problems)
    {
        // The keys begin a new record, and with it a new count of problem lines. Without this
        // event the problems would be added to those of the record before and soon fall under its
        // limit.
        Send(Phase::None, EventKind::RecordKeys);
        for (int problem = 1; problem <= problems; ++problem)
            Send(Phase::Records, EventKind::FieldQuestionable, Format("problem %d", problem).c_str());
    }

    xio_fld_def field{};
    x_value_def value{};
    std::optional<Report> report;
};

TEST_F(Reporting, LimitsTheLinesOfARecordAndOfARecordType)
{
    Send(Phase::CheckBegins, EventKind::Run, R"(C:\BOOKS.TSK)");
    Send(Phase::Records, EventKind::PhaseBegins);
    Send(Phase::Records, EventKind::RecordTypeProblems, "", "customer");
    // Five problem lines is the limit for a record. Of problems 1 to 7 the first five are printed,
    // and 6 and 7 together give a single PLUS MORE line.
    BadRecord(7);
    // Records 2 to 31 bring the type to 31 bad records, one above its limit of 30. The last prints
    // neither its key nor its problem; the one line about the record type takes their place.
    for (int record = 2; record <= 31; ++record)
        BadRecord(1);
    Send(Phase::Records, EventKind::PhaseEnds);
    Send(Phase::CheckEnds, EventKind::Run);
    const auto lines = report->Close();
    const auto count = [&](std::string_view part) {
        return std::ranges::count_if(lines,
                                     [&](const std::string& line) { return line.find(part) != line.npos; });
    };
    EXPECT_THAT(lines, Contains(R"(  ...Potential problems found in Record Type: customer.......)"));
    EXPECT_THAT(lines, Contains(R"(     Field "Terms" with "7":  problem 5.)"));
    EXPECT_THAT(lines, Not(Contains(R"(     Field "Terms" with "7":  problem 6.)")));
    EXPECT_EQ(count("PLUS MORE POTENTIAL FIELD PROBLEMS WITH THIS RECORD."), 1);
    // One comes from the first record and 29 from records 2 to 30. The full stop belongs to the
    // printed line and ends the number.
    EXPECT_EQ(count("problem 1."), 30) << "the 31st record prints nothing";
    EXPECT_EQ(count("Code: 7"), 30);
    EXPECT_EQ(count("PLUS MORE POTENTIAL PROBLEMS WITH THIS RECORD TYPE."), 1);
    EXPECT_THAT(lines, Contains("Record check completed."));
    EXPECT_THAT(lines, Contains("Checking completed."));
    EXPECT_EQ(report->outcome, Outcome::Warnings);
}

TEST_F(Reporting, PrintsTheFirstErrorBeyondTheLimitsAndStopsAtItForAFix)
{
    // Told before the first event, because it changes the answers: in a fix an invalid field is
    // answered with Stop.
    report->writer->SetFix(true);
    Send(Phase::CheckBegins, EventKind::Run, R"(C:\BOOKS.TSK)");
    Send(Phase::Records, EventKind::PhaseBegins);
    Send(Phase::Records, EventKind::RecordTypeProblems, "", "customer");
    // Six questionable fields use up the five lines of the record, so a further questionable one
    // would not be printed. The first invalid field is printed all the same, which leaves the
    // reason for the stop in the report. The second is answered with Stop too, but adds no line.
    BadRecord(6);
    EXPECT_EQ(Send(Phase::Records, EventKind::FieldInvalid, "Number too big"), Answer::Stop);
    EXPECT_EQ(Send(Phase::Records, EventKind::FieldInvalid, "Zero value not allowed"), Answer::Stop);
    Send(Phase::CheckEnds, EventKind::Run);
    const auto lines = report->Close();
    EXPECT_THAT(lines, Contains(R"(     Field "Terms" with "7" invalid:  Number too big.)"));
    EXPECT_THAT(lines, Not(Contains(R"(     Field "Terms" with "7" invalid:  Zero value not allowed.)")));
    EXPECT_THAT(lines, Contains("CHECKING FOUND ERRORS."));
}

TEST_F(Reporting, AnswersAndWordsEachKind)
{
    report.reset();
    struct Case {
        int32_t kind;
        const char* text;
        int answer;
        const char* line;
        int32_t outcome;
    };
    for (const Case& c : {
             // Naming the type of the first element lets the compiler deduce a list of Case; the
             // elements after it can then be bare braces. The unknown kind 99 is answered with 0
             // and leaves the outcome Clean, while a low level error for lack of memory has an
             // outcome apart from Stopped.
             Case{EventKind::FileCodeWrong, "3", 0, "...File code of 3 is wrong.", Outcome::Errors},
             {EventKind::InUse, "", 2, "...File is in use or read only, processing terminated.",
              Outcome::Stopped},
             {EventKind::WriteProtected, "", 2, "...File is write protected, processing terminated.",
              Outcome::Stopped},
             {EventKind::DictionaryCorrupt, "Key Record", 2,
              "...The data dictionary information is corrupt (Key Record).", Outcome::Errors},
             {EventKind::LowLevel, "3802", 2,
              "...Low level error (there is not enough memory), processing terminated.",
              Outcome::OutOfMemory},
             {99, "", 0, "...Unhandled event #2.", Outcome::Clean},
         }) {
        // A new Report for each kind, so that an outcome or a heading from one case cannot show up
        // in the next.
        Report fresh;
        knCkRbldEvent event(Phase::Dictionary, c.kind, c.text, "", 0, 0, 0, 1);
        EXPECT_EQ(fresh.writer->HandleEvent(&event), c.answer) << c.kind;
        const auto lines = fresh.Close();
        // The writer indents these lines by two spaces. Contains compares whole lines, so the
        // indent must be part of the expected text.
        EXPECT_THAT(lines, Contains(std::string("  ") + c.line)) << c.kind;
        EXPECT_EQ(fresh.outcome, c.outcome) << c.kind;
    }
}

// On paper too a line longer than the page goes on where the page ends, so that the whole name of the file
// it gives can be read.
TEST_F(Reporting, ALongLineGoesOnWithinThePage)
{
    report.reset();
    const std::string line = "Records, notes or links that could not be saved are kept in "
                             R"(C:\Users\Accounting\Documents\Books of the year\)" +
                             std::string(60, 'x') + R"(\Closing\00000001)";
    {
        // The report lives in a block of its own because the PDF is read right after it: the
        // destructor has to finish the file before ReadPdf opens it.
        Report pdf(print::Destination::DeviceFile, kReportPdf);
        knCkRbldEvent event(Phase::None, EventKind::FreeText, line, "", 0, 0, 0, 1);
        pdf.writer->HandleEvent(&event);
    }
    const std::vector<PdfPage> pages = ReadPdf(kReportPdf);
    ASSERT_EQ(pages.size(), 1u);
    std::string words;
    for (const PdfWord& word : pages[0].words) {
        EXPECT_LE(word.right, pages[0].width) << word.text;
        // The words are joined without a space, since the line may be broken inside the file name,
        // where a space would split it. The expected text loses its own spaces below, so that both
        // sides are compared in the same form.
        words += word.text;
    }
    std::string unbroken = line;
    std::erase(unbroken, ' ');
    EXPECT_NE(words.find(unbroken), std::string::npos) << words;
}

// A rejected record's listing is what the user types it in again from: a value or a description longer than a
// cell of the table takes the cells it needs, within the page, in the text file and in a PDF alike.
TEST_F(Reporting, ListsARejectedRecordsValuesWhole)
{
    report.reset();
    struct Field {
        const char* label;
        const char* value;
    };
    // The accented letters are single bytes written as hex escapes. The literal has to be closed
    // after \xdf because the "e" that follows is a hex digit too and would be read as part of the
    // escape. The fields mix short and long labels with short and long values, so that either
    // column can overflow its cell.
    const std::vector<Field> fields = {
        {"Code", "C0001"},
        {"Name", "M\xfc"
                 "ller Handels GmbH & Co. KG K\xf6ln"},
        {"Balance", "-1,234,567,890,123.45"},
        {"Telephone of the accounts", "0221 555 0199"},
        {"Remarks", "Pays by the 15th of every second month, reminders to the Rheinstra\xdf"
                    "e office only"},
        {"Terms", "30"},
        // Values that leave a long label less room than it needs beside them on a line.
        {"Description of the goods", "Oak shelving, twelve boards, brass brackets and screws"},
        {"Description of the repair", "Hinges of the warehouse gate replaced and the lock oiled twice"},
    };
    const auto send = [&](Report& to) {
        knCkRbldEvent event(Phase::Rejects, EventKind::RejectedFields, "", "", 0, 0, 0, 0);
        for (const Field& each : fields) {
            x_value_def value{};
            CopyText(value.alpha, each.value);
            // Even the balance and the terms are sent as Alpha, so the listing has to show the
            // characters exactly as given, with no number formatting in between.
            event.AddLine(each.label, FieldType::Alpha, value, 0);
        }
        to.writer->HandleEvent(&event);
    };
    std::string text;
    {
        Report file;
        send(file);
        // The line ends are kept, so a label or value that the text file broke over two lines
        // would not be found below. Only the PDF may wrap them.
        for (const std::string& line : file.Close())
            text += line + "\n";
    }
    {
        Report pdf(print::Destination::DeviceFile, kReportPdf);
        send(pdf);
    }
    std::string words;
    for (const PdfPage& page : ReadPdf(kReportPdf))
        for (const PdfWord& word : page.words) {
            EXPECT_LE(word.right, page.width) << word.text;
            words += word.text + " ";
        }
    for (const Field& each : fields)
        for (const std::string& shown : {std::string(each.label), std::string(each.value)}) {
            EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
            // Puts one space after each word, just as the words of the PDF were collected. A value
            // may therefore wrap between words or run on to another page, but a word cut in two,
            // or text of another cell between its words, makes the search fail.
            std::string spaced;
            std::istringstream in(shown);
            for (std::string word; in >> word;)
                spaced += word + " ";
            EXPECT_NE(words.find(spaced), std::string::npos) << shown << "\n" << words;
        }
}

// A field's problem, the value kept and the value put in its place name a long value whole, on as many lines
// as the page needs.
TEST_F(Reporting, PrintsALongValueOfAFieldWithinThePage)
{
    report.reset();
    CopyText(field.description, "Remarks of the account");
    field.type = FieldType::Alpha;
    const std::string remarks =
        "Pays by the 15th of every second month, reminders to the Rheinstrasse office only";
    CopyText(value.alpha, remarks);
    for (const int32_t kind :
         {EventKind::FieldInvalid, EventKind::FieldQuestionable, EventKind::ValueReplaced,
          EventKind::FieldDefaulted, EventKind::ValueKept, EventKind::WarningKept}) {
        {
            Report pdf(print::Destination::DeviceFile, kReportPdf);
            // The same value is passed both as the field's value and as the one that replaces it,
            // so a kind that prints either or both has the long text to show.
            knCkRbldEvent event(Phase::RecordRebuild, kind, "Must be capital letters", "",
                                reinterpret_cast<intptr_t>(&field), reinterpret_cast<intptr_t>(&value),
                                reinterpret_cast<intptr_t>(&value), 1);
            pdf.writer->HandleEvent(&event);
        }
        std::string words;
        for (const PdfPage& page : ReadPdf(kReportPdf))
            for (const PdfWord& word : page.words) {
                EXPECT_LE(word.right, page.width) << kind << ": " << word.text;
                words += word.text + " ";
            }
        // The quotation marks are searched for together with the value. They must stay attached to
        // its first and last word, so a line break between a mark and its word would fail here.
        EXPECT_NE(words.find("\"" + remarks + "\""), std::string::npos) << kind << ": " << words;
    }
}

// What a fix sends, as the report prints it under the phase's heading; the lines of a fix's own kind 75 come
// without one.
TEST_F(Reporting, PrintsWhatAFixTells)
{
    report.reset();
    struct Case {
        int32_t phase;
        int32_t kind;
        const char* text;
        const char* text2;
        int answer;
        int32_t outcome;
        std::vector<std::string> lines; // the heading and the kind's lines
    };
    const std::string rebuild = "Potential problems discovered during record rebuild:";
    // A line longer than the page may name a file that the user must find: it goes on at a word's or a
    // folder's end.
    const std::string kept = "Records, notes or links that could not be saved are kept in ",
                      folder = "C:\\Users\\Accounting\\Documents\\Books " + std::string(70, 'x') + "\\",
                      keptIn = kept + folder + "00000001";
    // In the long case the first line takes the 60 characters of the sentence and the 20 of
    // "C:\Users\Accounting\", 80 in all; "Documents\" would make it 90 and moves down. The next
    // break falls at the space after "Books", and that space is dropped. The seventy x's then stay
    // in one piece with the file name behind them.
    for (const Case& c : std::initializer_list<Case>{
             {Phase::RecordRebuild,
              EventKind::FileCodeChanged,
              "3",
              "4",
              0,
              Outcome::Warnings,
              {rebuild, "  ...File code of 3 was changed to 4."}},
             {Phase::NewFile,
              EventKind::NoDiskSpace,
              "20480",
              "",
              2,
              Outcome::Stopped,
              {"Potential problems discovered during new file creation:",
               "  ...Not enough disk space available, processing terminated.", "     20480 bytes required."}},
             {Phase::NewFile,
              EventKind::NotFound,
              "",
              "",
              2,
              Outcome::Stopped,
              {"Potential problems discovered during new file creation:",
               "  ...Unable to locate data file or '.dct' file, processing terminated."}},
             {Phase::InitialDataRebuild,
              EventKind::InitialRebuildFailed,
              "",
              "",
              2,
              Outcome::Errors,
              {"Potential problems discovered during inital data rebuild:",
               "  ...Initial data rebuild failed to fix corrupt data.", "     File cannot be fixed."}},
             {Phase::Rejects,
              EventKind::RejectsUnopened,
              R"(C:\00000001)",
              "",
              0,
              Outcome::Warnings,
              {"Errors occured trying to print rejected records:",
               R"(   unable to open rejected records file C:\00000001.)"}},
             {Phase::RecordRebuild,
              EventKind::DictionaryRebuilt,
              "Attempt failed",
              "",
              0,
              Outcome::Clean,
              {rebuild, "  ...Attempt failed."}},
             {Phase::RecordRebuild,
              EventKind::RecordDeleted,
              "Duplicate primary key",
              "",
              0,
              Outcome::Warnings,
              {rebuild, "     Record deleted. Duplicate primary key."}},
             {Phase::RecordRebuild,
              EventKind::NoteUnattached,
              "",
              "",
              0,
              Outcome::Errors,
              {rebuild, "     This note is not attached to a record:"}},
             {Phase::None,
              EventKind::FreeText,
              "    30 customer records: NAME value cut to fit '.dct' file",
              "",
              0,
              Outcome::Clean,
              {"    30 customer records: NAME value cut to fit '.dct' file"}},
             {Phase::None,
              EventKind::FreeText,
              keptIn.c_str(),
              "",
              0,
              Outcome::Clean,
              {kept + R"(C:\Users\Accounting\)", R"(Documents\Books)",
               std::string(70, 'x') + R"(\00000001)"}},
             // The owner's keys of a note, which a record type without key fields has none of.
             {Phase::None, EventKind::CannotExpandAgain, "", "", 0, Outcome::Warnings, {}},
         }) {
        Report fresh;
        knCkRbldEvent event(c.phase, c.kind, c.text, c.text2, 0, 0, 0, 0);
        EXPECT_EQ(fresh.writer->HandleEvent(&event), c.answer) << c.kind;
        std::vector<std::string> lines = fresh.Close();
        // Blank lines are dropped so that the cases need not list them. The first line left is the
        // report's own opening line and is skipped; the rest must match exactly, so a line too
        // many fails as well as a missing one.
        std::erase(lines, "");
        ASSERT_FALSE(lines.empty()) << c.kind;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines) << c.kind;
        EXPECT_EQ(fresh.outcome, c.outcome) << c.kind;
    }
}

// Each type's value in a field line, with what cannot be printed marked.
TEST_F(Reporting, FormatsTheValueOfEachType)
{
    struct Case {
        short type;
        x_value_def value;
        const char* shown;
    };
    x_value_def unprintable{};
    // The literal is closed after \x01 because "c" and "d" are hex digits and would otherwise be
    // taken into the escape. Only the control character is replaced by #error#; the letters around
    // it stay.
    CopyText(unprintable.alpha, "ab\x01"
                                "cd");
    // A month of 0 is padded to two places with a space. The social security number 12345 is
    // filled up to nine digits, 000012345, and grouped as 000-01-2345, while 0 prints as nothing.
    // The oversized 1e18 comes out as seventeen nines, with those beyond the fifth all in the last
    // group.
    for (const Case& c : std::initializer_list<Case>{
             {FieldType::YesNo, {.yes_no = 0}, "Not checked"},
             {FieldType::YesNo, {.yes_no = 1}, "Checked"},
             {FieldType::YesNo, {.yes_no = 2}, "Checked with 2"},
             {FieldType::Date, {.date = {0, 15, 1997}}, " 0-15-1997"},
             {FieldType::SocialSecurity, {.num = 0}, ""},
             {FieldType::SocialSecurity, {.num = 12345}, "000-01-2345"},
             {FieldType::SocialSecurity, {.num = 1e18}, "999-99-999999999999"},
             {FieldType::Alpha, unprintable, "ab#error#cd"},
         }) {
        field.type = c.type;
        value = c.value;
        Send(Phase::Records, EventKind::FieldQuestionable, "odd");
        EXPECT_THAT(report->Close(), Contains(Format(R"(     Field "Terms" with "%s":  odd.)", c.shown)))
            << c.shown;
        // Close has ended the report of this case, so the next one needs a new one. emplace
        // destroys the old report before it makes the new.
        report.emplace();
    }
}

// The application's library, which lies beside the programs, tells its own version and the oldest data
// version that it fixes, for the file types whose catalogue entry asks for it.
TEST_F(Reporting, TestsTheDataVersionAFixNeeds)
{
    report.reset();
    const std::string catalogue = knPath::Miscellaneous("kn.nam").str();
    struct Case {
        const char* path;
        const char* types; // the catalogue, or none
        const char* fileVersion;
        const char* dictionaryVersion;
        int answer;
        std::vector<std::string> lines; // after the begin line
    };
    const std::vector<std::string> none;
    // A listed type with DLL_REQ is refused when the file is older than the library's least data
    // version and also older than the dictionary. For tbk the least version is 5.0.10: a file of
    // 5.0.9 is refused beside a dictionary of 5.0.10 but goes on beside one of 5.0.9, and a file
    // of exactly 5.0.10 goes on. An unlisted type and a library that cannot be loaded stop the fix
    // too. The library's name starts with the first two letters of the extension: qqk asks for
    // QQCOMMON.DLL.
    for (const Case& c : {
             Case{R"(C:\books.tbk)",
                  nullptr,
                  "5.0.9",
                  "5.0.10",
                  2,
                  {"...File type is not listed in kn.nam file, processing terminated."}},
             {R"(C:\books.tbk)", "tbk Books\n", "5.0.9", "5.0.10", 0, none},
             {R"(C:\books.qqk)",
              "qqk Books DLL_REQ\n",
              "5.0.9",
              "5.0.10",
              2,
              {"...Unable to load min data version from required DLL QQCOMMON.DLL, processing terminated."}},
             {R"(C:\books.tbk)",
              "tbk Books DLL_REQ\n",
              "5.0.9",
              "5.0.10",
              2,
              {"...File is too old to fix with your current software.",
               "...Load an earlier version of the software (5.0.9) to fix this file.",
               "...Processing terminated."}},
             {R"(C:\books.tbk)", "tbk Books DLL_REQ\n", "5.0.9", "5.0.9", 0,
              none}, // the dictionary is as old
             {R"(C:\books.tbk)", "tbk Books DLL_REQ\n", "5.0.10", "5.0.11", 0, none},
             // each part of a version counts as a number: 10.0.0 is newer than 5.0.10
             {R"(C:\books.tbk)", "tbk Books DLL_REQ\n", "10.0.0", "10.0.1", 0, none},
             {R"(C:\books.tbk)", "tbk Books DLL_REQ\n", "5.0.10", "5.1.0", 0, none},
             {R"(C:\books.tbk)",
              "tbk Books DLL_REQ\n",
              "4.10.10",
              "5.0.10",
              2,
              {"...File is too old to fix with your current software.",
               "...Load an earlier version of the software (4.10.10) to fix this file.",
               "...Processing terminated."}},
             // a part is read by the number it begins with
             {R"(C:\books.tbk)",
              "tbk Books DLL_REQ\n",
              "4.9.9b",
              "5.0.10",
              2,
              {"...File is too old to fix with your current software.",
               "...Load an earlier version of the software (4.9.9b) to fix this file.",
               "...Processing terminated."}},
             // a file whose version cannot be read, or of a version of fewer parts, is still fixed
             {R"(C:\books.tbk)", "tbk Books DLL_REQ\n", "Unknown", "5.0.10", 0, none},
             {R"(C:\books.tbk)", "tbk Books DLL_REQ\n", "", "5.0.10", 0, none},
             {R"(C:\books.tbk)", "tbk Books DLL_REQ\n", "5.0", "5.0.10", 0, none},
         }) {
        // Clears what the case before left, since the case without types must find no catalogue at
        // all.
        DeleteFile(catalogue);
        if (c.types)
            PutFile(catalogue, c.types);
        const std::string name =
            Format("%s %s %s/%s", c.path, c.types ? c.types : "-", c.fileVersion, c.dictionaryVersion);
        Report fresh;
        // The begin event has to come first: the versions event carries no path, and the file
        // type, which decides on the catalogue entry and the library, is known only from this one.
        knCkRbldEvent begin(Phase::FixBegins, EventKind::Run, c.path, "", 0, 0, 0, 1);
        fresh.writer->HandleEvent(&begin);
        knCkRbldEvent versions(Phase::None, EventKind::FixVersions, c.fileVersion, c.dictionaryVersion, 0, 0,
                               0, 1);
        EXPECT_EQ(fresh.writer->HandleEvent(&versions), c.answer) << name;
        std::vector<std::string> lines = fresh.Close();
        std::erase(lines, "");
        ASSERT_FALSE(lines.empty()) << name;
        // Two lines are skipped here, the report's opening line and the begin line. An accepted
        // version must add nothing after them.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.lines) << name;
        EXPECT_EQ(fresh.outcome, c.answer == 2 ? Outcome::Stopped : Outcome::Clean) << name;
    }
    // A least version of fewer parts is held part by part too, and a version of five characters keeps its
    // value: 10.10 is older than 10.20.
    PutBuiltFile(knPath::System("tscommon.so"), "bin/upgradestub.so");
    PutFile(catalogue, "tsk Books DLL_REQ\n");
    struct Least {
        const char *fileVersion, *least;
        int answer;
    };
    // Parts are compared as numbers: 5.9 is older than 5.10 because 9 is less than 10, though as a
    // decimal it would be the greater. A file version with another number of parts than the least
    // one is not refused, so 5.0.9 against 5.1 goes on, while 4 against 5, with one part each,
    // stops.
    for (const auto& [fileVersion, least, answer] : {Least{"10.10", "10.20", 2},
                                                     {"10.20", "10.20", 0},
                                                     {"5.9", "5.10", 2},
                                                     {"5.0", "5.1", 2},
                                                     {"5.0.9", "5.1", 0},
                                                     {"4", "5", 2}}) {
        // Tells the test library put in place as tscommon.so which least version to report. It is
        // set before the events are sent, so that the answer to them follows this case's version.
        setenv("KN_TEST_LIBRARY", Format("least=%s", least).c_str(), 1);
        Report fresh;
        knCkRbldEvent begin(Phase::FixBegins, EventKind::Run, R"(C:\books.tsk)", "", 0, 0, 0, 1);
        fresh.writer->HandleEvent(&begin);
        // The dictionary's 99.0 is above all the file versions listed here, so the least version
        // alone decides.
        knCkRbldEvent versions(Phase::None, EventKind::FixVersions, fileVersion, "99.0", 0, 0, 0, 1);
        EXPECT_EQ(fresh.writer->HandleEvent(&versions), answer) << fileVersion << " against " << least;
    }
    // The environment belongs to the whole process, so the setting would otherwise reach tests
    // that run later.
    unsetenv("KN_TEST_LIBRARY");

    Report fresh;
    knCkRbldEvent begin(Phase::CheckBegins, EventKind::Run, R"(C:\books.tbk)", "", 0, 0, 0, 1);
    fresh.writer->HandleEvent(&begin);
    // A check prints the versions on one line and goes on. The names in that line come from the
    // path: the extension tbk gives TBK.DCT, and its first two letters give the TB of the library.
    knCkRbldEvent versions(Phase::None, EventKind::Versions, "5.0.10", "5.0.11", 0, 0, 0, 1);
    EXPECT_EQ(fresh.writer->HandleEvent(&versions), Answer::GoOn);
    EXPECT_THAT(
        fresh.Close(),
        Contains("Versions: File 5.0.10, TBK.DCT 5.0.11, TB DLL 5.1.2, TB Min Data 5.0.10, KN DLL 5.0.10"));
}

TEST_F(Reporting, LooksUpLowLevelErrorsByWholeLines)
{
    report.reset();
    // An entry is a line that starts with the number, filled up to five digits, with the message
    // right behind it. The doubled backslash puts the two characters \r into the file, not a
    // carriage return; they are printed as a space. The long first line must be passed over as a
    // whole for 02604 to be found at the start of the next.
    PutFile(R"(C:\Program Files\Wendmarrow\misc\kn.err)",
            "02602A name that goes on and on and on well beyond forty-nine characters\\rof text\n"
            "02604Disk\\rfull\n");
    // The message is cut to 49 characters, which ends the first one at "beyond for", and its first
    // letter becomes small because it stands inside a sentence. A number without an entry is shown
    // as "error" and the number.
    for (const auto& [number, message] :
         {std::pair{"2602", "a name that goes on and on and on well beyond for"},
          {"2604", "disk full"},
          {"2606", "error 2606"}}) {
        Report fresh;
        knCkRbldEvent event(Phase::Opening, EventKind::LowLevel, number, "", 0, 0, 0, 1);
        fresh.writer->HandleEvent(&event);
        EXPECT_THAT(fresh.Close(),
                    Contains(Format("  ...Low level error (%s), processing terminated.", message)))
            << number;
    }
}

} // namespace
} // namespace kn::test
