// Record transfer through the file chooser and the print hub, as a user runs it: the target, the source, the
// headers and the summary against what the run should have done.

#include "recmaint/transfer.h"

#include "appframe/macros/internal/state.h"
#include "base/path.h"
#include "base/preferences.h"
#include "datafile/status.h"
#include "folders/control.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/drawing.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "print/hub.h"
#include "print/hub/detail/hub_state.h"
#include "print/jobs.h"
#include "screen/window.h"
#include "select/ranges.h"
#include "tests/macros/fixture.h"
#include "tests/print/fixture.h"
#include "tests/support/control_file.h"
#include "tests/support/data_file.h"

#include <gmock/gmock.h>

#include <map>
#include <optional>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr short kGroup = 12, kNumber = 5, kTaskId = 12005;
constexpr short kOrder = 1;
constexpr char kSource[] = R"(C:\Books\SOURCE.EXO)";
constexpr char kTarget[] = R"(C:\Books\TARGET.EXO)";
constexpr char kDatedSource[] = R"(C:\Books\SOURCE.EXD)";
constexpr char kDatedTarget[] = R"(C:\Books\TARGET.EXD)";
constexpr char kPlainSource[] = R"(C:\Books\SOURCE.EXN)";
constexpr char kPlainTarget[] = R"(C:\Books\TARGET.EXN)";
constexpr char kRunlessSource[] = R"(C:\Books\SOURCE.EXR)";
constexpr char kRunlessTarget[] = R"(C:\Books\TARGET.EXR)";
// A module whose files keep whole dates with some parts blank.
constexpr char kJournalSource[] = R"(C:\Books\SOURCE.JZ1)";
constexpr char kJournalTarget[] = R"(C:\Books\TARGET.JZ1)";

constexpr char kPlainOrders[] = R"(dictionary EX N 1.2.3 "Plain order"
    record "order" "order code" id=1 notes
      field CODE "Code" alpha 6 key
      field NAME "Name" alpha %d)";

// Orders keep their period as a code in their second header; dated orders as a date in their first, with
// the run number in the second, and have a second record type. Plain orders have no header. Runless orders
// have a period but no run number, a key of one field and a second record type.
void InstallTypes()
{
    PutFile(knPath::Miscellaneous("kn.nam"),
            "exo Order NAMED\nexd Dated NAMED\nexn Plain NAMED\nexr Runless NAMED\njz1 Journal NAMED\n");
    InstallDictionary("exo", R"(dictionary EX O 1.2.3 "Order"
        header "settings"
          field NOTE "Note" alpha 10
        header "period"
          field UPDATE "Updated" yes-no
          field PERCODE "Period" numeric 4 signed
          field LASTRUN "Last run" numeric 6
        record "order" "order code" id=1 notes attachments
          field CODE "Code" alpha 6 key
          field SEQ "Sequence" numeric 3 key
          field NAME "Name" alpha 20
          field RUN "Run" numeric 6
          field GONE "Remove" yes-no)");
    InstallDictionary("exd", R"(dictionary EX D 1.2.3 "Dated order"
        header "period"
          field UPDATE "Updated" yes-no
          field PEDATE "Period end" date
        header "runs"
          field LASTRUN "Last run" numeric 6
        record "order" "order code" id=1
          field CODE "Code" alpha 6 key
          field NAME "Name" alpha 20
        record "line" "line" id=2
          field LINE "Line" alpha 6 key
          field TEXT "Text" alpha 20)");
    InstallDictionary("exn", Format(kPlainOrders, 20));
    InstallDictionary("exr", R"(dictionary EX R 1.2.3 "Runless order"
        header "period"
          field PERCODE "Period" numeric 4
        record "order" "order code" id=1
          field CODE "Code" alpha 6 key
          field NAME "Name" alpha 20
          field RUN "Run" numeric 6
          field SEQ "Sequence" numeric 3
        record "line" "line" id=2
          field LINE "Line" alpha 6 key
          field TEXT "Text" alpha 20)");
    CreateFolders(R"(C:\Books)");
    SetCurrentDirectory(R"(C:\Books)");
    MakeControlFile({.company = "Books Ltd",
                     .folderSetting = 1,
                     .kinds = {"exo", "exd", "exn", "exr", "jz1"},
                     .directory = R"(C:\Books)",
                     .mayBeNamed = true});
}

void PutHeader(const DataFile& file, short header, const Row& values)
{
    ASSERT_EQ(xio_rd_header(file, header, kLock), Status::Ok);
    file.Put(values);
    ASSERT_EQ(xio_wr_header(file, header), Status::Ok);
}

std::string HeaderField(const DataFile& file, short header, const std::string& name)
{
    xio_rd_header(file, header, kNoLock);
    std::string value = file.Get(name);
    xio_free_header(file, header);
    return value;
}

// Each record as its fields, joined by blanks.
std::vector<std::string> Records(const DataFile& file, short recordType,
                                 std::initializer_list<const char*> fields)
{
    std::vector<std::string> records;
    for (short status = xio_rd_first(file, recordType, kPrimaryKey, kNoLock); status == Status::Ok;
         status = xio_rd_next(file, recordType, kPrimaryKey, kNoLock)) {
        std::string& record = records.emplace_back();
        for (const char* field : fields)
            record += (record.empty() ? "" : " ") + file.Get(field);
    }
    return records;
}

// The printout's lines, its words joined by blanks; a page's standard headings come first. Without a path,
// the one printout of the built-in printer.
std::vector<std::string> PrintedLines(std::string path = {})
{
    if (path.empty()) {
        const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
        if (printed.size() != 1)
            return {std::to_string(printed.size()) + " printouts"};
        path = JoinPath(kPrintoutsFolder, printed[0].name);
    }
    std::vector<std::string> lines;
    for (const PdfPage& page : ReadPdf(path)) {
        std::map<int, std::map<double, std::string>> byHeight;
        for (const PdfWord& word : page.words)
            byHeight[static_cast<int>(word.bottom + 0.5)][word.left] = word.text;
        for (const auto& [bottom, words] : byHeight) {
            std::string& line = lines.emplace_back();
            for (const auto& [left, text] : words)
                line += (line.empty() ? "" : " ") + text;
        }
    }
    return lines;
}

// The lines after the last of the page's headings, which names the report's date.
std::vector<std::string> Report(const std::string& path = {})
{
    std::vector<std::string> lines = PrintedLines(path);
    const auto heading = std::ranges::find_if(
        lines, [](const std::string& line) { return line.find("Page") != std::string::npos; });
    if (heading != lines.end())
        lines.erase(lines.begin(), heading + 1);
    return lines;
}

class Transfer : public Printing {
protected:
    Transfer()
    {
        InstallTypes();
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
    }
    ~Transfer() override { _xw_close_all_windows(); }

    // The file dialog that is open.
    static HWND FileDialog()
    {
        for (HWND window : GetChildWindows(nullptr))
            if (IsWindowVisible(window) && GetDlgItem(window, kFileNameEdit))
                return window;
        return nullptr;
    }

    void Choose(std::string name)
    {
        user.Then([=, this] {
            const HWND dialog = FileDialog();
            ASSERT_TRUE(dialog) << "no file dialog for " << name;
            SetWindowText(GetDlgItem(dialog, kFileNameEdit), name);
            user.Click(GetDlgItem(dialog, IDOK));
        });
    }

    // Starts the run on the files; answers the hub's window, 0 when the run has ended already.
    short Start(const char* type, short kind, std::initializer_list<const char*> files,
                const char* removal = "", const char* sequence = "SEQ", short highest = 9)
    {
        for (const char* file : files)
            Choose(file);
        x_transfer(kGroup, kNumber, type, kind, 0, 0, kOrder, removal, sequence, highest);
        user.Settle();
        const short window = xw_active_window();
        return print::hub::StateOf(window) ? window : short{0};
    }

    static void PutRange(short window, const char* from, const char* to)
    {
        const short ranges = print::hub::StateOf(window)->args.range_set;
        ASSERT_NE(ranges, 0);
        xr_range_def range{.level = 1};
        x_value_def value{};
        const short code = xr_get_level_field(ranges, 0);
        CopyText(value.alpha, from);
        xr_put_field(ranges, range.from, code, &value);
        CopyText(value.alpha, to);
        xr_put_field(ranges, range.to, code, &value);
        ASSERT_EQ(xr_put_range(ranges, &range), 1);
    }

    std::vector<std::string> MessagesSince(size_t count)
    {
        const std::vector<std::string> shown = Messages();
        return {shown.begin() + static_cast<long>(std::min(count, shown.size())), shown.end()};
    }

    void Press(short window, short button)
    {
        xw_send_message(window, InputEvent::Button, 0, 0, button);
        user.Settle();
    }

    // The whole plain source into the plain target, started at once.
    void TransferThePlainOrders()
    {
        const short hub = Start("exn", TransferKind::Transfer, {kPlainSource, kPlainTarget}, "", "");
        ASSERT_NE(hub, 0);
        Press(hub, print::hub::HubButton::Start);
    }

    // The plain orders' target made by one dictionary and their source by another, holding this one order,
    // and the order transferred.
    void TransferOneOrder(const std::string& targetDictionary, const std::string& sourceDictionary,
                          const Row& order)
    {
        InstallDictionary("exn", targetDictionary);
        DataFile::Create(kPlainTarget, "exn");
        InstallDictionary("exn", sourceDictionary);
        ASSERT_EQ(DataFile::Create(kPlainSource, "exn").Add(kOrder, order), Status::Ok);
        TransferThePlainOrders();
    }

    Task* task = new Task("Transfer Orders", 0, kTaskId);
};

// Two ranges that do not begin at the source's first record; in them a record that another process holds, a
// duplicate that a higher sequence solves and one that it cannot. The rest moves with its notes and links,
// stamped with the run, and the run is kept in the header that holds it.
TEST_F(Transfer, MovesTheRangesRecordByRecordWithNotesAndLinks)
{
    {
        const DataFile source = DataFile::Create(kSource, "exo");
        for (const char* code : {"AAA", "BBB", "BBC", "CCC", "DDD", "EEE", "EEF", "FFF", "GGG"})
            ASSERT_EQ(source.Add(kOrder, {{"CODE", code}, {"NAME", std::string("Name ") + code}}),
                      Status::Ok);
        ASSERT_EQ(source.Read(kOrder, {{"CODE", "BBB"}}), Status::Ok);
        ASSERT_EQ(xio_rd_notes(source, kOrder, kLock), Status::Ok);
        xio_put_notes(source, "Call first\r");
        ASSERT_EQ(xio_wr_notes(source, kOrder), Status::Ok);
        ASSERT_EQ(xio_rd_file_links(source, kOrder, kLock), Status::Ok);
        xio_put_file_links(source, R"(C:\Books\letter.txt)");
        ASSERT_EQ(xio_wr_file_links(source, kOrder), Status::Ok);
        PutHeader(source, 2, {{"PERCODE", "3"}});

        const DataFile target = DataFile::Create(kTarget, "exo");
        PutHeader(target, 2, {{"PERCODE", "3"}, {"LASTRUN", "6"}});
        // EEF takes sequence 4, which is there; FFF takes 5, and every sequence up to the highest is there.
        ASSERT_EQ(target.Add(kOrder, {{"CODE", "EEF"}, {"SEQ", "4"}, {"NAME", "Older"}}), Status::Ok);
        for (int sequence = 5; sequence <= 9; ++sequence)
            ASSERT_EQ(target.Add(kOrder, {{"CODE", "FFF"}, {"SEQ", std::to_string(sequence)}}), Status::Ok);
    }
    const Event locked, done;
    Child holder([&] {
        const DataFile other = DataFile::Open(kSource);
        if (other.Read(kOrder, {{"CODE", "EEE"}}, kPrimaryKey, kLock) != Status::Ok)
            return 1;
        locked.Set();
        done.Wait();
        return 0;
    });
    locked.Wait();

    const short hub = Start("exo", TransferKind::Transfer, {kSource, kTarget});
    ASSERT_NE(hub, 0);
    PutRange(hub, "BBB", "CCC");
    PutRange(hub, "EEE", "FFF");
    Press(hub, print::hub::HubButton::Start);
    done.Set();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(task->Status(), knTask::Idle);

    EXPECT_THAT(Report(),
                ElementsAre("Order in use:", "Code EEE", "Sequence 0", "** Order not transferred **",
                            "Duplicate order:", "Code FFF", "Sequence 9", "** Order not transferred **",
                            "4 orders have been transferred from",
                            "C:\\BOOKS\\SOURCE.EXO to "
                            "C:\\BOOKS\\TARGET.EXO"));
    EXPECT_THAT(Messages(), IsEmpty());
    const DataFile target = DataFile::Open(kTarget);
    EXPECT_THAT(Records(target, kOrder, {"CODE", "SEQ", "RUN", "NAME"}),
                ElementsAre("BBB 1 7 Name BBB", "BBC 2 7 Name BBC", "CCC 3 7 Name CCC", "EEF 4 0 Older",
                            "EEF 5 7 Name EEF", "FFF 5 0 ", "FFF 6 0 ", "FFF 7 0 ", "FFF 8 0 ", "FFF 9 0 "));
    EXPECT_EQ(HeaderField(target, 2, "LASTRUN"), "7");
    EXPECT_EQ(HeaderField(target, 2, "PERCODE"), "3");
    ASSERT_EQ(target.Read(kOrder, {{"CODE", "BBB"}, {"SEQ", "1"}}), Status::Ok);
    ASSERT_EQ(xio_rd_notes(target, kOrder, kNoLock), Status::Ok);
    EXPECT_STREQ(xio_notes_buffer(target), "Call first\r");
    ASSERT_EQ(xio_rd_file_links(target, kOrder, kNoLock), Status::Ok);
    char link[kMinLinkBufferSize + 1] = {};
    ASSERT_EQ(xio_get_file_links(target, sizeof link, link), Status::Ok);
    EXPECT_STREQ(link, R"(C:\Books\letter.txt)");

    const DataFile source = DataFile::Open(kSource);
    EXPECT_THAT(Records(source, kOrder, {"CODE"}), ElementsAre("AAA", "DDD", "EEE", "FFF", "GGG"));
    ASSERT_EQ(source.Read(kOrder, {{"CODE", "BBB"}}), Status::NotFound);
    EXPECT_EQ(xio_find_notes(source, kOrder), Status::NotFound) << "the source's copy went with its record";
}

// A target of an older version whose fields are narrower and numbered otherwise takes a number that it cannot
// hold as the nearest that the field holds, never as what its bytes would make of it; a text, the last of a
// number's decimals or a value of another kind that its field cannot hold is lost as well, and so is one of a
// field that it does not have. The report names the record and each such field.
TEST_F(Transfer, AValueThatTheTargetsFieldCannotHoldIsFittedAndReported)
{
    const auto plainOrders = [](const char* version, const char* header, const char* amount, const char* name,
                                const char* when, const char* extra) {
        InstallDictionary("exn", Format(R"(dictionary EX N %s "Plain order" %s
            record "order" "order code" id=1
              field CODE "Code" alpha 6 key
              field AMOUNT "Amount" numeric %s signed
              field NAME "Name" %s
              field WHEN "When" %s%s)",
                                        version, header, amount, name, when, extra));
    };
    // The target's fields have other numbers.
    plainOrders("1.2.3", "\n header \"settings\"\n field NOTE \"Note\" alpha 10", "4 decimals=2", "alpha 8",
                "alpha 10", "");
    DataFile::Create(kPlainTarget, "exn");
    plainOrders("1.2.3", "", "8 decimals=3", "alpha 20", "date", "\n field EXTRA \"Extra\" alpha 10");
    struct Order {
        const char* code;
        const char* amount;
        const char* name;
        const char* when;
    };
    {
        const DataFile source = DataFile::Create(kPlainSource, "exn");
        for (const auto& [code, amount, name, when] :
             {Order{"A1", "12500", "  M\xFCller", ""}, Order{"B2", "9999000", "", ""},
              Order{"C3", "-50000000", "", "1899-12-31"}, Order{"D4", "-12345", "Zo\xEB Lindqvist", ""}})
            ASSERT_EQ(
                source.Add(kOrder, {{"CODE", code}, {"AMOUNT", amount}, {"NAME", name}, {"WHEN", when}}),
                Status::Ok);
        ASSERT_EQ(source.Read(kOrder, {{"CODE", "A1"}}, kPrimaryKey, kLock), Status::Ok);
        source.Put({{"EXTRA", "Call first"}});
        ASSERT_EQ(xio_rep_record(source, kOrder, nullptr), Status::Ok);
    }
    TransferThePlainOrders();

    const DataFile target = DataFile::Open(kPlainTarget);
    EXPECT_THAT(Records(target, kOrder, {"CODE", "AMOUNT", "NAME"}),
                ElementsAre("A1 1250   M\xFCller", "B2 9999 ", "C3 -9999 ", "D4 -1235 Zo\xEB Lind"));
    EXPECT_THAT(Report(), ElementsAre("Transferred order:", "Code A1", "** EXTRA value dropped **",
                                      "Transferred order:", "Code B2", "** AMOUNT value cut to fit **",
                                      "Transferred order:", "Code C3", "** AMOUNT value cut to fit **",
                                      "** WHEN value cut to fit **", "Transferred order:", "Code D4",
                                      "** AMOUNT value cut to fit **", "** NAME value cut to fit **",
                                      "All orders have been transferred from",
                                      "C:\\BOOKS\\SOURCE.EXN to C:\\BOOKS\\TARGET.EXN",
                                      "C:\\BOOKS\\SOURCE.EXN has been deleted."));
}

// A value that the target's field takes in its bytes but does not hold is brought to what it holds and told:
// a date going into a field of month and year leaves its day, one going into a field of month and day its
// year, a number past the field's fewer places becomes the largest it holds, and a choice whose item the
// target's list lacks takes the field's initial item. Kept as they came, the file check calls them invalid.
TEST_F(Transfer, AValueTheTargetsFieldTakesButDoesNotHoldIsFittedAndReported)
{
    const auto orders = [](const char* when, const char* due, const char* amount, const char* items) {
        return Format(R"(dictionary EX N 1.2.3 "Plain order"
            record "order" "order code" id=1
              field CODE "Code" alpha 6 key
              field WHEN "When" %s
              field DUE "Due" %s
              field AMOUNT "Amount" numeric %s signed
              field KIND "Kind" radio initial=1
                item A Annual%s)",
                      when, due, amount, items);
    };
    TransferOneOrder(orders("date month-year", "date month-day", "6 decimals=2", ""),
                     orders("date", "date", "8 decimals=2", "\n                item Q Quarterly"),
                     {{"CODE", "A1"},
                      {"WHEN", "2024-01-31"},
                      {"DUE", "2024-02-28"},
                      {"AMOUNT", "12345678"},
                      {"KIND", "2"}});

    const DataFile target = DataFile::Open(kPlainTarget);
    ASSERT_EQ(target.Read(kOrder, {{"CODE", "A1"}}), Status::Ok);
    x_value_def value{};
    xio_get_field(target, 0, target.Field("WHEN"), &value);
    EXPECT_EQ(value.date.day, 0) << "the day a field of month and year does not hold";
    EXPECT_EQ(value.date.month, 1);
    xio_get_field(target, 0, target.Field("DUE"), &value);
    EXPECT_EQ(value.date.year, 0) << "the year a field of month and day does not hold";
    EXPECT_EQ(value.date.day, 28);
    xio_get_field(target, 0, target.Field("AMOUNT"), &value);
    EXPECT_EQ(value.num, 999999);
    xio_get_field(target, 0, target.Field("KIND"), &value);
    EXPECT_EQ(value.num, 1);
    EXPECT_THAT(Report(),
                testing::IsSupersetOf({"** WHEN value cut to fit **", "** DUE value cut to fit **",
                                       "** AMOUNT value cut to fit **", "** KIND value cut to fit **"}));
}

// A value of a form that the target's field does not take goes as a fix would put it, and is told: a date of
// month and year going into a whole date takes the month's first day, one of month and day going into month
// and year is emptied, as is an elapsed time past 23 hours going into a time of day, and a negative number
// going into an unsigned field of a key without duplicates takes the digits that its key files it by, where
// outside such a key it stays as it is.
TEST_F(Transfer, AValueOfAFormTheTargetsFieldDoesNotTakeGoesAsAFixPutsItAndIsReported)
{
    const auto orders = [](const char* sign, const char* when, const char* due, const char* at) {
        return Format(R"(dictionary EX N 1.2.3 "Plain order"
            record "order" "order code" id=1
              field CODE "Code" alpha 6 key
              field NUMBER "Number" numeric 3 %s key
              field WHEN "When" date %s
              field DUE "Due" date %s
              field AT "At" time %s
              field REF "Reference" numeric 3 %s
              field PLAIN "Plain" numeric 3 %s
              key "reference" REF)",
                      sign, when, due, at, sign, sign);
    };
    TransferOneOrder(orders("", "", "month-year", ""), orders("signed", "month-year", "month-day", "elapsed"),
                     {{"CODE", "A1"},
                      {"NUMBER", "-7"},
                      {"WHEN", "2024-05-00"},
                      {"DUE", "0-02-28"},
                      {"AT", "30:15:00"},
                      {"REF", "-5"},
                      {"PLAIN", "-4"}});

    const DataFile target = DataFile::Open(kPlainTarget);
    ASSERT_EQ(target.Read(kOrder, {{"CODE", "A1"}, {"NUMBER", "7"}}), Status::Ok);
    x_value_def value{};
    for (const auto& [number, held] : {std::pair{"NUMBER", 7}, {"REF", 5}, {"PLAIN", -4}}) {
        xio_get_field(target, 0, target.Field(number), &value);
        EXPECT_EQ(value.num, held) << number;
    }
    for (const auto& [date, held] :
         {std::pair{"WHEN", x_date_type{.month = 5, .day = 1, .year = 2024}}, {"DUE", x_date_type{}}}) {
        xio_get_field(target, 0, target.Field(date), &value);
        EXPECT_EQ(value.date, held) << date;
    }
    xio_get_field(target, 0, target.Field("AT"), &value);
    EXPECT_EQ(value.time, x_time_type{});
    EXPECT_THAT(Report(), testing::IsSupersetOf({"** NUMBER value cut to fit **",
                                                 "** WHEN value cut to fit **", "** DUE value cut to fit **",
                                                 "** AT value cut to fit **", "** REF value cut to fit **"}));
    EXPECT_THAT(Report(), testing::Not(testing::Contains("** PLAIN value cut to fit **")));
}

// Files whose check takes a whole date with a blank day take a date of month and year as it is.
TEST_F(Transfer, AMonthAndYearGoesWholeIntoAFileThatKeepsDatesPartlyBlank)
{
    const auto journal = [](const char* when) {
        InstallDictionary("jz1", Format(R"(dictionary JZ 1 1.2.3 "Journal"
            record "entry" "entry code" id=1
              field CODE "Code" alpha 6 key
              field WHEN "When" date %s)",
                                        when));
    };
    journal("");
    DataFile::Create(kJournalTarget, "jz1");
    journal("month-year");
    ASSERT_EQ(DataFile::Create(kJournalSource, "jz1").Add(kOrder, {{"CODE", "A1"}, {"WHEN", "2024-05-00"}}),
              Status::Ok);
    const short hub = Start("jz1", TransferKind::Transfer, {kJournalSource, kJournalTarget}, "", "");
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);

    const DataFile target = DataFile::Open(kJournalTarget);
    ASSERT_EQ(target.Read(kOrder, {{"CODE", "A1"}}), Status::Ok);
    x_value_def value{};
    xio_get_field(target, 0, target.Field("WHEN"), &value);
    EXPECT_EQ(value.date, (x_date_type{.month = 5, .day = 0, .year = 2024}));
    EXPECT_THAT(Report(), testing::Not(testing::Contains("** WHEN value cut to fit **")));
}

// A record keyed by a date is named in the report with the year it holds: a duplicate of 2099 or of 1949 must
// not read as the same day of 1999 or of 2049, which two digits would tell.
TEST_F(Transfer, ADateKeyIsReportedWithAYearThatTwoDigitsWouldNotTell)
{
    InstallDictionary("jz1", R"(dictionary JZ 1 1.2.3 "Journal"
        record "entry" "entry date" id=1
          field WHEN "When" date key
          field NAME "Name" alpha 6)");
    const DataFile target = DataFile::Create(kJournalTarget, "jz1");
    const DataFile source = DataFile::Create(kJournalSource, "jz1");
    for (const char* when : {"1949-06-30", "1999-12-31", "2099-12-31"}) {
        ASSERT_EQ(target.Add(kOrder, {{"WHEN", when}}), Status::Ok);
        ASSERT_EQ(source.Add(kOrder, {{"WHEN", when}}), Status::Ok);
    }
    const short hub = Start("jz1", TransferKind::Transfer, {kJournalSource, kJournalTarget}, "", "");
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);

    EXPECT_THAT(Report(), ElementsAre("Duplicate entry:", "When 1949-06-30", "** Entry not transferred **",
                                      "Duplicate entry:", "When 99-12-31", "** Entry not transferred **",
                                      "Duplicate entry:", "When 2099-12-31", "** Entry not transferred **"));
}

// A time of half a second that a target of another kind of field cannot hold is lost, and told of as any
// other.
TEST_F(Transfer, ATimeOfHundredthsAloneThatTheTargetCannotHoldIsReported)
{
    const auto orders = [](const char* when) {
        InstallDictionary("exn", Format(R"(dictionary EX N 1.2.3 "Plain order"
            record "order" "order code" id=1
              field CODE "Code" alpha 6 key
              field WHEN "When" %s)",
                                        when));
    };
    orders("alpha 10");
    DataFile::Create(kPlainTarget, "exn");
    orders("time");
    {
        const DataFile source = DataFile::Create(kPlainSource, "exn");
        xio_init_record(source, kOrder);
        source.Put({{"CODE", "A1"}});
        const x_value_def half{.time = {.hundredths = 50}};
        xio_put_field(source, 0, source.Field("WHEN"), &half);
        ASSERT_EQ(xio_wr_record(source, kOrder, nullptr), Status::Ok);
    }
    TransferThePlainOrders();
    EXPECT_THAT(Report(), testing::Contains("** WHEN value cut to fit **"));
}

// The key's fields go by their place where the target names them otherwise, and one that the target has no
// place for is lost: both are told of as any other field.
struct KeyCase {
    const char* name;
    const char* target;
    const char* source;
    Row record;
    std::vector<std::string> told; // after "Transferred order:", the target's key first
};

class TransferKeys : public Transfer, public testing::WithParamInterface<KeyCase> {};

TEST_P(TransferKeys, AKeyFieldCarriedByItsPlaceOrLostIsReported)
{
    const KeyCase& keys = GetParam();
    const auto orders = [](const char* fields) {
        return Format(R"(dictionary EX N 1.2.3 "Plain order"
            record "order" "order code" id=1
              %s
              field NAME "Name" alpha 20)",
                      fields);
    };
    TransferOneOrder(orders(keys.target), orders(keys.source), keys.record);

    std::vector<std::string> report{"Transferred order:"};
    report.insert(report.end(), keys.told.begin(), keys.told.end());
    report.insert(report.end(),
                  {"All orders have been transferred from", "C:\\BOOKS\\SOURCE.EXN to C:\\BOOKS\\TARGET.EXN",
                   "C:\\BOOKS\\SOURCE.EXN has been deleted."});
    EXPECT_THAT(Report(), testing::ElementsAreArray(report));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TransferKeys,
    testing::Values(KeyCase{"NamedOtherwise",
                            R"(field ORDNO "Code" alpha 4 key)",
                            R"(field CODE "Code" alpha 6 key)",
                            {{"CODE", "ABCDEF"}},
                            {"Code ABCD", "** ORDNO value cut to fit **"}},
                    KeyCase{"WithoutPlace",
                            R"(field CODE "Code" alpha 6 key)",
                            "field CODE \"Code\" alpha 6 key\n field LINE \"Line\" numeric 3 key",
                            {{"CODE", "A1"}, {"LINE", "7"}},
                            {"Code A1", "Line", "** LINE value dropped **"}}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A record's sequence number is drawn as it is stamped: one that stays in the source as a duplicate keeps its
// number from the records after it.
TEST_F(Transfer, ARecordThatCannotGoLeavesAGapInTheSequence)
{
    {
        const DataFile source = DataFile::Create(kSource, "exo");
        for (const char* code : {"A1", "B2", "C3"})
            ASSERT_EQ(source.Add(kOrder, {{"CODE", code}}), Status::Ok);
        const DataFile target = DataFile::Create(kTarget, "exo");
        PutHeader(target, 2, {{"LASTRUN", "6"}});
        for (int sequence = 2; sequence <= 9; ++sequence)
            ASSERT_EQ(target.Add(kOrder, {{"CODE", "B2"}, {"SEQ", std::to_string(sequence)}}), Status::Ok);
    }
    const short hub = Start("exo", TransferKind::Transfer, {kSource, kTarget});
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);

    const DataFile target = DataFile::Open(kTarget);
    EXPECT_THAT(Records(target, kOrder, {"CODE", "SEQ", "RUN"}),
                ElementsAre("A1 1 7", "B2 2 0", "B2 3 0", "B2 4 0", "B2 5 0", "B2 6 0", "B2 7 0", "B2 8 0",
                            "B2 9 0", "C3 3 7"));
    const DataFile source = DataFile::Open(kSource);
    EXPECT_THAT(Records(source, kOrder, {"CODE"}), ElementsAre("B2"));
}

// The run's sequence goes no further than its field's digits: the record that would pass them, and those
// after it, stay in the source, and the summary says why.
TEST_F(Transfer, ARunStopsWhereItsSequenceWouldPassItsFieldsDigits)
{
    InstallDictionary("exo", R"(dictionary EX O 1.2.3 "Order"
        header "period"
          field LASTRUN "Last run" numeric 6
        record "order" "order code" id=1
          field CODE "Code" alpha 6 key
          field SEQ "Sequence" numeric 1
          field RUN "Run" numeric 6)");
    std::vector<std::string> codes;
    {
        const DataFile source = DataFile::Create(kSource, "exo");
        for (int number = 1; number <= 11; ++number)
            ASSERT_EQ(source.Add(kOrder, {{"CODE", codes.emplace_back(Format("K%02d", number))}}),
                      Status::Ok);
        const DataFile target = DataFile::Create(kTarget, "exo");
        PutHeader(target, 1, {{"LASTRUN", "6"}});
    }
    const short hub = Start("exo", TransferKind::Transfer, {kSource, kTarget}, "", "");
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);

    const DataFile target = DataFile::Open(kTarget);
    std::vector<std::string> moved;
    for (int sequence = 1; sequence <= 9; ++sequence)
        moved.push_back(Format("K%02d %d 7", sequence, sequence));
    EXPECT_THAT(Records(target, kOrder, {"CODE", "SEQ", "RUN"}), testing::ElementsAreArray(moved));
    EXPECT_EQ(HeaderField(target, 1, "LASTRUN"), "7");
    const DataFile source = DataFile::Open(kSource);
    EXPECT_THAT(Records(source, kOrder, {"CODE"}), ElementsAre("K10", "K11"));
    EXPECT_THAT(Report(), ElementsAre("9 orders have been transferred from",
                                      "C:\\BOOKS\\SOURCE.EXO to C:\\BOOKS\\TARGET.EXO",
                                      "*** The run's sequence numbers are used up ***",
                                      "*** Some orders have not been transferred yet ***"));
}

// A duplicate is solved by raising the sequence field no further than its digits, though the highest
// sequence given allows more: the record stays in the source as a duplicate.
TEST_F(Transfer, ADuplicateIsRaisedNoFurtherThanItsFieldsDigits)
{
    InstallDictionary("exo", R"(dictionary EX O 1.2.3 "Order"
        record "order" "order code" id=1
          field CODE "Code" alpha 6 key
          field SEQ "Sequence" numeric 1 key
          field NAME "Name" alpha 20)");
    {
        const DataFile source = DataFile::Create(kSource, "exo");
        ASSERT_EQ(source.Add(kOrder, {{"CODE", "A1"}, {"SEQ", "8"}}), Status::Ok);
        const DataFile target = DataFile::Create(kTarget, "exo");
        for (const char* sequence : {"8", "9"})
            ASSERT_EQ(target.Add(kOrder, {{"CODE", "A1"}, {"SEQ", sequence}}), Status::Ok);
    }
    const short hub = Start("exo", TransferKind::Transfer, {kSource, kTarget}, "", "SEQ", 99);
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);

    const DataFile target = DataFile::Open(kTarget);
    EXPECT_THAT(Records(target, kOrder, {"CODE", "SEQ"}), ElementsAre("A1 8", "A1 9"));
    const DataFile source = DataFile::Open(kSource);
    EXPECT_THAT(Records(source, kOrder, {"CODE", "SEQ"}), ElementsAre("A1 8"));
}

// Moving every record of a file whose other record type is empty as well deletes the file. A target without
// a period takes the source's, and the header that keeps it is written as well as the run's.
TEST_F(Transfer, AnEmptiedSourceIsDeletedAndTheTargetTakesItsPeriod)
{
    {
        const DataFile source = DataFile::Create(kDatedSource, "exd");
        for (const char* code : {"A1", "B2"})
            ASSERT_EQ(source.Add(kOrder, {{"CODE", code}}), Status::Ok);
        PutHeader(source, 1, {{"UPDATE", "1"}, {"PEDATE", "1998-12-31"}});
        const DataFile target = DataFile::Create(kDatedTarget, "exd");
        PutHeader(target, 2, {{"LASTRUN", "41"}});
    }
    const short hub = Start("exd", TransferKind::Transfer, {kDatedSource, kDatedTarget});
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);

    EXPECT_FALSE(FileExists(kDatedSource));
    const DataFile target = DataFile::Open(kDatedTarget);
    EXPECT_THAT(Records(target, kOrder, {"CODE"}), ElementsAre("A1", "B2"));
    EXPECT_EQ(HeaderField(target, 1, "PEDATE"), "1998-12-31");
    EXPECT_EQ(HeaderField(target, 1, "UPDATE"), "1");
    EXPECT_EQ(HeaderField(target, 2, "LASTRUN"), "42");
    EXPECT_THAT(Report(), ElementsAre("All orders have been transferred from",
                                      "C:\\BOOKS\\SOURCE.EXD to C:\\BOOKS\\TARGET.EXD",
                                      "C:\\BOOKS\\SOURCE.EXD has been deleted."));
}

// A source cut short, as by an interrupted copy, still opens: the run moves what it can, tells of the
// damage that stops it, and keeps the source with the records it did not move, none of them doubled.
TEST_F(Transfer, ASourceCutShortIsReportedAndKeptWithWhatWasNotMoved)
{
    constexpr int kOrders = 300;
    {
        const DataFile source = DataFile::Create(kDatedSource, "exd");
        for (int number = 1; number <= kOrders; ++number)
            ASSERT_EQ(source.Add(kOrder, {{"CODE", Format("O%04d", number)}}), Status::Ok);
        PutHeader(source, 1, {{"PEDATE", "1998-12-31"}});
        const DataFile target = DataFile::Create(kDatedTarget, "exd");
        PutHeader(target, 1, {{"PEDATE", "1998-12-31"}});
    }
    const std::string whole = Contents(kDatedSource);
    PutFile(kDatedSource, whole.substr(0, whole.size() / 2));
    const size_t shown = Messages().size();
    const short hub = Start("exd", TransferKind::Transfer, {kDatedSource, kDatedTarget});
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);

    EXPECT_THAT(MessagesSince(shown), ElementsAre("Corrupt data.\r"
                                                  R"(C:\Books\SOURCE.EXD)"));
    ASSERT_TRUE(FileExists(kDatedSource));
    const std::vector<std::string> moved = Records(DataFile::Open(kDatedTarget), kOrder, {"CODE"});
    EXPECT_LT(moved.size(), size_t{kOrders});
    const DataFile source = DataFile::Open(kDatedSource);
    for (const std::string& code : moved)
        EXPECT_NE(source.Read(kOrder, {{"CODE", code}}), Status::Ok) << code << " is in both files";
    EXPECT_THAT(Report(),
                testing::Contains(std::to_string(moved.size()) + " orders have been transferred from"));
}

// A key of one field gives the ranges the field after it as their second field. A target without a run
// number stamps no run, and a source whose other record type still holds records is kept, though the
// summary says that all of the moved kind went.
TEST_F(Transfer, ASourceWithOtherRecordsStaysAndATargetWithoutARunStampsNone)
{
    constexpr short kLine = 2;
    {
        const DataFile source = DataFile::Create(kRunlessSource, "exr");
        for (const char* code : {"A1", "B2"})
            ASSERT_EQ(source.Add(kOrder, {{"CODE", code}, {"RUN", "3"}, {"SEQ", "4"}}), Status::Ok);
        ASSERT_EQ(source.Add(kLine, {{"LINE", "L1"}}), Status::Ok);
        PutHeader(source, 1, {{"PERCODE", "7"}});
        DataFile::Create(kRunlessTarget, "exr");
    }
    const short hub = Start("exr", TransferKind::Transfer, {kRunlessSource, kRunlessTarget});
    ASSERT_NE(hub, 0);
    const short ranges = print::hub::StateOf(hub)->args.range_set;
    const short source = xr_get_file_num(ranges);
    ASSERT_EQ(xr_num_levels(ranges), 2);
    EXPECT_EQ(xr_get_level_field(ranges, 0), xio_num(source, OwnerKind::Record, kOrder, "CODE"));
    EXPECT_EQ(xr_get_level_field(ranges, 1), xio_num(source, OwnerKind::Record, kOrder, "NAME"));
    Press(hub, print::hub::HubButton::Start);

    EXPECT_THAT(Report(), ElementsAre("All orders have been transferred from",
                                      "C:\\BOOKS\\SOURCE.EXR to C:\\BOOKS\\TARGET.EXR"));
    const DataFile target = DataFile::Open(kRunlessTarget);
    EXPECT_THAT(Records(target, kOrder, {"CODE", "RUN", "SEQ"}), ElementsAre("A1 3 4", "B2 3 4"));
    EXPECT_EQ(HeaderField(target, 1, "PERCODE"), "7");
    const DataFile kept = DataFile::Open(kRunlessSource);
    EXPECT_THAT(Records(kept, kOrder, {"CODE"}), IsEmpty());
    EXPECT_THAT(Records(kept, kLine, {"LINE"}), ElementsAre("L1"));
}

// Whichever write fails, the run stops there and every record is in one file alone, with its note; a full
// disk says so in the summary. When the disk stays full, the copy of the record in hand cannot be taken back
// from the target, and the user hears of it. (A header that cannot be written ends the program, so these
// files have none.)
TEST_F(Transfer, AFailedWriteLosesAndDoublesNoRecord)
{
    const std::vector<std::string> codes = {"AAA", "BBB", "CCC"};
    int filledUp = 0, doubled = 0;
    for (const FaultEffect effect : {FaultEffect::FailOnce, FaultEffect::FailFromOn}) {
        // A disk that stays full fails alike at neighbouring writes: every few of them do.
        const int step = effect == FaultEffect::FailOnce ? 1 : 3;
        for (int write = 1, struck = true; struck; write += step) {
            SCOPED_TRACE((effect == FaultEffect::FailOnce ? "once, write " : "from write ") +
                         std::to_string(write));
            DeleteFile(kPlainSource);
            DeleteFile(kPlainTarget);
            for (const auto& printout : FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")))
                DeleteFile(JoinPath(kPrintoutsFolder, printout.name));
            // The target's names are shorter, so that the report names each record that went.
            InstallDictionary("exn", Format(kPlainOrders, 4));
            DataFile::Create(kPlainTarget, "exn");
            InstallDictionary("exn", Format(kPlainOrders, 20));
            {
                const DataFile source = DataFile::Create(kPlainSource, "exn");
                for (const std::string& code : codes) {
                    ASSERT_EQ(source.Add(kOrder, {{"CODE", code}, {"NAME", "Named " + code}}), Status::Ok);
                    ASSERT_EQ(xio_rd_notes(source, kOrder, kLock), Status::Ok);
                    xio_put_notes(source, ("About " + code + "\r").c_str());
                    ASSERT_EQ(xio_wr_notes(source, kOrder), Status::Ok);
                }
            }
            const short hub = Start("exn", TransferKind::Transfer, {kPlainSource, kPlainTarget});
            ASSERT_NE(hub, 0);
            const size_t boxes = user.BoxTexts().size();
            {
                const ScopedFault full(DiskOperation::Write, write, effect);
                Press(hub, print::hub::HubButton::Start);
                struck = full.Struck();
            }
            EXPECT_EQ(task->Status(), knTask::Idle);
            const std::vector<std::string> shown = MessagesSince(boxes);

            std::map<std::string, std::vector<std::string>> found; // the files of each record
            for (const char* path : {kPlainSource, kPlainTarget}) {
                if (!FileExists(path))
                    continue;
                const DataFile file = DataFile::Open(path);
                for (const std::string& code : Records(file, kOrder, {"CODE"})) {
                    found[code].push_back(path);
                    ASSERT_EQ(file.Read(kOrder, {{"CODE", code}}), Status::Ok);
                    if (found[code].size() == 1) {
                        ASSERT_EQ(xio_rd_notes(file, kOrder, kNoLock), Status::Ok) << code << " in " << path;
                        EXPECT_STREQ(xio_notes_buffer(file), ("About " + code + "\r").c_str());
                    }
                }
            }
            ASSERT_EQ(found.size(), codes.size());
            for (const auto& [code, files] : found) {
                if (files.size() == 1)
                    continue;
                ++doubled;
                EXPECT_EQ(effect, FaultEffect::FailFromOn) << code;
                EXPECT_THAT(shown, testing::Contains(testing::EndsWith("\rC:\\Books\\TARGET.EXN")))
                    << code << " is in both files";
            }

            std::vector<std::string> reported, moved;
            std::vector<std::string> report = Report();
            for (auto line = report.begin(); line != report.end(); ++line)
                if (*line == "Transferred order:" && line + 1 != report.end())
                    reported.push_back(line[1].substr(std::strlen("Code ")));
            for (const auto& [code, files] : found)
                if (files == std::vector<std::string>{kPlainTarget})
                    moved.push_back(code);
            // A disk that stays full keeps the printout from being written.
            if (!report.empty() && !report[0].ends_with(" printouts")) {
                EXPECT_EQ(reported, moved);
            }

            if (effect == FaultEffect::FailOnce && struck) {
                std::erase_if(report, [](const std::string& line) {
                    return line == "Transferred order:" || line.starts_with("Code ") ||
                           line.starts_with("** ");
                });
                if (std::ranges::find(report, "*** Disk filled up during transfer ***") == report.end())
                    continue;
                ++filledUp;
                EXPECT_THAT(report,
                            ElementsAre(std::to_string(moved.size()) + " orders have been transferred from",
                                        "C:\\BOOKS\\SOURCE.EXN to C:\\BOOKS\\TARGET.EXN",
                                        "*** Disk filled up during transfer ***",
                                        "*** Some orders have not been transferred yet ***"));
                EXPECT_THAT(shown, ElementsAre(testing::StartsWith("No room on disk.")));
            }
        }
    }
    EXPECT_GT(filledUp, 0);
    EXPECT_GT(doubled, 0);
}

// A run killed at any write leaves each record whole, with its note and its link, in the source or the
// target, and in both only between the target's taking it and the source's letting it go: never a copy in
// the target without what went with it.
TEST_F(Transfer, ARunKilledAtAnyWriteLeavesEachRecordWholeInOneFile)
{
    const std::vector<std::string> codes = {"AAA", "BBB"};
    const auto note = [](const std::string& code) { return "About " + code + "\r"; };
    const auto link = [](const std::string& code) { return R"(C:\Books\)" + code + ".txt"; };
    int kills = 0;
    for (int write = 1;; ++write) {
        SCOPED_TRACE("killed at write " + std::to_string(write));
        for (const char* path : {kSource, kTarget})
            DeleteFile(path);
        {
            const DataFile source = DataFile::Create(kSource, "exo");
            for (const std::string& code : codes) {
                ASSERT_EQ(source.Add(kOrder, {{"CODE", code}, {"NAME", "Named " + code}}), Status::Ok);
                ASSERT_EQ(xio_rd_notes(source, kOrder, kLock), Status::Ok);
                xio_put_notes(source, note(code).c_str());
                ASSERT_EQ(xio_wr_notes(source, kOrder), Status::Ok);
                ASSERT_EQ(xio_rd_file_links(source, kOrder, kLock), Status::Ok);
                xio_put_file_links(source, link(code).c_str());
                ASSERT_EQ(xio_wr_file_links(source, kOrder), Status::Ok);
            }
            DataFile::Create(kTarget, "exo");
        }
        Child run([&] {
            const short hub = Start("exo", TransferKind::Transfer, {kSource, kTarget});
            if (hub == 0)
                return 2;
            const ScopedFault kill(DiskOperation::Write, write, FaultEffect::Kill);
            Press(hub, print::hub::HubButton::Start);
            return kill.Struck() ? 3 : 0;
        });
        const int ended = run.Wait();
        if (ended == 0)
            break;
        ASSERT_EQ(ended, Child::kKilled);
        ++kills;

        std::map<std::string, int> copies;
        for (const char* path : {kSource, kTarget}) {
            if (!FileExists(path))
                continue; // an emptied source, deleted
            const DataFile file = DataFile::Open(path);
            for (short status = xio_rd_first(file, kOrder, kPrimaryKey, kNoLock); status == Status::Ok;
                 status = xio_rd_next(file, kOrder, kPrimaryKey, kNoLock)) {
                const std::string code = file.Get("CODE");
                ++copies[code];
                EXPECT_EQ(file.Get("NAME"), "Named " + code) << code << " in " << path;
                EXPECT_EQ(xio_rd_notes(file, kOrder, kNoLock), Status::Ok) << code << " in " << path;
                EXPECT_EQ(TextOrEmpty(xio_notes_buffer(file)), note(code)) << code << " in " << path;
                char stored[kMinLinkBufferSize + 1] = {};
                EXPECT_EQ(xio_rd_file_links(file, kOrder, kNoLock), Status::Ok) << code << " in " << path;
                EXPECT_EQ(xio_get_file_links(file, sizeof stored, stored), Status::Ok)
                    << code << " in " << path;
                EXPECT_EQ(stored, link(code)) << code << " in " << path;
            }
        }
        EXPECT_EQ(copies.size(), codes.size());
        EXPECT_LE(std::ranges::count_if(copies, [](const auto& copy) { return copy.second > 1; }), 1);
    }
    EXPECT_GT(kills, 0);
}

// Dates are compared as dates: the last of December is not the seventh of January; a code below zero is a
// period like any other. Files that are both updated may differ; otherwise the run is refused before
// anything is chosen, and its files are closed.
TEST_F(Transfer, PeriodsOfFilesNotBothUpdatedMustBeEqual)
{
    struct Case {
        const char* source;
        const char* target;
        const char* updated; // source, target
        bool refused;
    };
    for (const Case& c : {Case{"1998-12-31", "1999-01-07", "00", true},
                          {"1998-12-31", "1999-01-07", "10", true},
                          {"1998-12-31", "1999-01-07", "11", false},
                          {"1999-01-07", "1999-01-07", "00", false},
                          {"3", "-2", "00", true},
                          {"3", "-2", "11", false},
                          {"-2", "-2", "00", false}}) {
        SCOPED_TRACE(std::string(c.source) + " " + c.target + " " + c.updated);
        const bool dated = std::string_view(c.source).find('-', 1) != std::string_view::npos;
        const char* sourcePath = dated ? kDatedSource : kSource;
        const char* targetPath = dated ? kDatedTarget : kTarget;
        const short header = dated ? 1 : 2;
        const char* period = dated ? "PEDATE" : "PERCODE";
        {
            const DataFile source = DataFile::Create(sourcePath, dated ? "exd" : "exo");
            PutHeader(source, header, {{"UPDATE", {c.updated[0]}}, {period, c.source}});
            const DataFile target = DataFile::Create(targetPath, dated ? "exd" : "exo");
            PutHeader(target, header, {{"UPDATE", {c.updated[1]}}, {period, c.target}});
        }
        const size_t boxes = user.BoxTexts().size();
        const short hub = Start(dated ? "exd" : "exo", TransferKind::Transfer, {sourcePath, targetPath});
        EXPECT_EQ(hub == 0, c.refused);
        if (hub)
            Press(hub, print::hub::HubButton::Cancel);
        EXPECT_EQ(task->Status(), knTask::Idle);
        const std::vector<std::string> shown = user.BoxTexts();
        EXPECT_EQ(std::vector(shown.begin() + static_cast<long>(boxes), shown.end()),
                  c.refused ? std::vector<std::string>{"Unupdated files must be in the same period."}
                            : std::vector<std::string>{});
        {
            const DataFile target = DataFile::Open(targetPath);
            EXPECT_EQ(HeaderField(target, header, period), c.target);
        }
        // Closed: a file that another handle holds cannot be deleted.
        EXPECT_TRUE(DeleteFile(sourcePath));
        EXPECT_TRUE(DeleteFile(targetPath));
    }
}

// A removal, which is any kind but a transfer, asks for one file and a confirmation, and keeps the records
// whose field says no, and those that another user holds, which the report names.
TEST_F(Transfer, ARemovalKeepsTheRecordsItsFieldKeeps)
{
    {
        const DataFile source = DataFile::Create(kSource, "exo");
        for (auto [code, gone] : {std::pair{"AAA", "1"}, {"BBB", "0"}, {"CCC", "1"}, {"DDD", "1"}})
            ASSERT_EQ(source.Add(kOrder, {{"CODE", code}, {"GONE", gone}}), Status::Ok);
    }
    const Event locked, done;
    // The one that its field keeps is not told of.
    Child holder([&] {
        const DataFile other = DataFile::Open(kSource), kept = DataFile::Open(kSource);
        if (other.Read(kOrder, {{"CODE", "CCC"}}, kPrimaryKey, kLock) != Status::Ok ||
            kept.Read(kOrder, {{"CODE", "BBB"}}, kPrimaryKey, kLock) != Status::Ok)
            return 1;
        locked.Set();
        done.Wait();
        return 0;
    });
    locked.Wait();
    user.AnswerBox(IDOK);
    const short hub = Start("exo", 0, {kSource}, "GONE");
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);
    done.Set();
    EXPECT_EQ(holder.Wait(), 0);

    EXPECT_THAT(user.BoxTexts(), ElementsAre("This program removes Orders permanently!"));
    const DataFile source = DataFile::Open(kSource);
    EXPECT_THAT(Records(source, kOrder, {"CODE"}), ElementsAre("BBB", "CCC"));
    EXPECT_THAT(Report(), ElementsAre("Order in use:", "Code CCC", "Sequence 0", "** Order not removed **",
                                      "2 orders have been removed from C:\\BOOKS\\SOURCE.EXO"));

    // Cancelled, it changes nothing.
    user.AnswerBox(IDCANCEL);
    EXPECT_EQ(Start("exo", 0, {kSource}, "GONE"), 0);
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_THAT(Records(source, kOrder, {"CODE"}), ElementsAre("BBB", "CCC"));
}

// A removal field that the file does not have removes every record chosen; a file emptied so is deleted,
// unless another program holds it: then the summary and a message say that it is still there.
TEST_F(Transfer, ARemovalThatEmptiesItsFileDeletesIt)
{
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "free");
        for (const auto& printout : FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")))
            DeleteFile(JoinPath(kPrintoutsFolder, printout.name));
        {
            const DataFile source = DataFile::Create(kSource, "exo");
            for (auto [code, gone] : {std::pair{"AAA", "1"}, {"BBB", "0"}})
                ASSERT_EQ(source.Add(kOrder, {{"CODE", code}, {"GONE", gone}}), Status::Ok);
        }
        const Event opened, done;
        std::optional<Child> holder;
        if (held) {
            holder.emplace([&] {
                const DataFile other = DataFile::Open(kSource);
                opened.Set();
                done.Wait();
                return 0;
            });
            opened.Wait();
        }
        const size_t boxes = user.BoxTexts().size();
        user.AnswerBox(IDOK);
        const short hub = Start("exo", 0, {kSource}, "KEEP");
        ASSERT_NE(hub, 0);
        Press(hub, print::hub::HubButton::Start);
        std::vector<std::string> expected = {"This program removes Orders permanently!"};
        if (held)
            expected.emplace_back("File in use.");
        EXPECT_EQ(MessagesSince(boxes), expected);
        EXPECT_THAT(Report(), ElementsAre("All orders have been removed from C:\\BOOKS\\SOURCE.EXO",
                                          held ? "C:\\BOOKS\\SOURCE.EXO could not be deleted."
                                               : "C:\\BOOKS\\SOURCE.EXO has been deleted."));
        EXPECT_EQ(task->Status(), knTask::Idle);
        if (holder) {
            done.Set();
            EXPECT_EQ(holder->Wait(), 0);
            const DataFile source = DataFile::Open(kSource);
            EXPECT_THAT(Records(source, kOrder, {"CODE"}), IsEmpty());
        }
        EXPECT_EQ(DeleteFile(kSource), held);
    }
}

// While a step is recorded the run only collects its choices; played in the background, it asks nothing and
// removes what the step's range and the field choose.
TEST_F(Transfer, ARecordedRemovalRemovesNothingUntilItIsPlayedInTheBackground)
{
    {
        const DataFile source = DataFile::Create(kSource, "exo");
        for (auto [code, gone] : {std::pair{"AAA", "1"}, {"BBB", "1"}, {"CCC", "0"}, {"DDD", "1"}})
            ASSERT_EQ(source.Add(kOrder, {{"CODE", code}, {"GONE", gone}}), Status::Ok);
    }
    NewStep("Transfer Orders", kTaskId);
    _xm_set_status(knApplication::RecordingStep);
    user.AnswerBox(IDNO); // the name stays as recorded
    user.AnswerBox(IDOK);
    const short hub = Start("exo", 0, {kSource}, "GONE");
    ASSERT_NE(hub, 0);
    PutRange(hub, "BBB", "DDD");
    const short ranges = print::hub::StateOf(hub)->args.range_set;
    xr_range_def range{};
    xr_reset_ranges(ranges);
    ASSERT_EQ(xr_get_range(ranges, &range), 1);
    // The end of the recording hands the step to the Macros window, which this test has not: it is kept here.
    const macros::State recorded = macros::CurrentState();
    Press(hub, print::hub::HubButton::Start);
    EXPECT_EQ(task->Status(), knTask::Idle);
    {
        const DataFile source = DataFile::Open(kSource);
        EXPECT_THAT(Records(source, kOrder, {"CODE"}), ElementsAre("AAA", "BBB", "CCC", "DDD"));
    }
    EXPECT_THAT(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")), IsEmpty());

    // As a background process reads the step: from its first entries.
    macros::CurrentState() = recorded;
    macros::CurrentState().currentFile = 0;
    macros::CurrentState().handedOut = {};
    _xm_set_status(knApplication::NoMacro);
    xm_put_range(kTaskId, &range, 0);
    xm_print_def printer{.kind = Destination::DeviceFile};
    CopyText(printer.file_name, kPdf);
    xm_put_printer(kTaskId, 1, &printer);
    application.SetRunModes({.background = true});
    const size_t boxes = user.BoxTexts().size();
    x_transfer(kGroup, kNumber, "exo", 0, 0, 0, kOrder, "GONE", "", 0);
    user.Settle();
    EXPECT_EQ(task->Status(), knTask::Idle);
    EXPECT_THAT(MessagesSince(boxes), IsEmpty());
    const DataFile source = DataFile::Open(kSource);
    EXPECT_THAT(Records(source, kOrder, {"CODE"}), ElementsAre("AAA", "CCC"));
    EXPECT_THAT(Report(kPdf), ElementsAre("2 orders have been removed from C:\\BOOKS\\SOURCE.EXO"));
}

// The log tells each run's start and how it ended, when extended logging is on.
TEST_F(Transfer, TheLogTellsHowEachRunEnded)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    {
        const DataFile source = DataFile::Create(kDatedSource, "exd");
        PutHeader(source, 1, {{"PEDATE", "1999-01-07"}});
        const DataFile target = DataFile::Create(kDatedTarget, "exd");
        PutHeader(target, 1, {{"PEDATE", "1998-12-31"}});
    }
    user.Then([&] { user.Click(GetDlgItem(FileDialog(), IDCANCEL)); });
    x_transfer(kGroup, kNumber, "exd", TransferKind::Transfer, 0, 0, kOrder, "", "", 0);
    user.Settle();
    EXPECT_EQ(Start("exd", TransferKind::Transfer, {kDatedSource, kDatedTarget}), 0) << "periods differ";
    {
        const DataFile target = DataFile::Open(kDatedTarget);
        PutHeader(target, 1, {{"PEDATE", "1999-01-07"}});
    }
    const short hub = Start("exd", TransferKind::Transfer, {kDatedSource, kDatedTarget});
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);

    const std::string log = Log();
    std::vector<std::string> outcomes;
    for (const std::string_view line : Split(log, '\n'))
        if (line.find("Transfer Orders") != std::string_view::npos ||
            line.find("12005") != std::string_view::npos)
            outcomes.emplace_back(line.substr(line.rfind(' ') + 1));
    EXPECT_THAT(outcomes, ElementsAre("Start", "Cancelled", "Start", "Cancelled", "Start", "End"));
}

// The preview prints on a worker of its own: what the run has to say reaches the user on the primary thread.
TEST_F(Transfer, APreviewThatFindsNothingSaysSoOnThePrimaryThread)
{
    {
        const DataFile source = DataFile::Create(kSource, "exo");
        ASSERT_EQ(source.Add(kOrder, {{"CODE", "AAA"}}), Status::Ok);
        DataFile::Create(kTarget, "exo");
    }
    const short hub = Start("exo", TransferKind::Transfer, {kSource, kTarget});
    ASSERT_NE(hub, 0);
    PutRange(hub, "XXX", "YYY");
    print::hub::HubState* state = print::hub::StateOf(hub);
    xw_send_message(hub, InputEvent::Button, 0, 0, print::hub::HubButton::Preview);
    ASSERT_TRUE(state->previewRunning);
    xp_job_def* const previewed = xp_lock_job(state->args.jobs[0], 0);
    xp_unlock_job(previewed, 0);
    xp_end_preview_job(previewed);
    EXPECT_THAT(Messages(), ElementsAre("No orders to transfer."));
    EXPECT_EQ(task->Status(), knTask::Idle);
    const DataFile source = DataFile::Open(kSource);
    EXPECT_THAT(Records(source, kOrder, {"CODE"}), ElementsAre("AAA"));
}

// A record raised to a free sequence takes its note and links to its new key; the record already at the old
// key keeps its own, and a record moved without a note shows none.
TEST_F(Transfer, ARaisedRecordTakesItsNoteToItsNewKey)
{
    const auto putNotes = [](const DataFile& file, const char* text) {
        ASSERT_EQ(xio_rd_notes(file, kOrder, kLock), Status::Ok);
        xio_put_notes(file, text);
        ASSERT_EQ(xio_wr_notes(file, kOrder), Status::Ok);
    };
    {
        const DataFile source = DataFile::Create(kSource, "exo");
        ASSERT_EQ(source.Add(kOrder, {{"CODE", "AAA"}, {"NAME", "New"}}), Status::Ok);
        putNotes(source, "New note\r");
        ASSERT_EQ(source.Add(kOrder, {{"CODE", "BBB"}, {"NAME", "Bare"}}), Status::Ok);
        const DataFile target = DataFile::Create(kTarget, "exo");
        PutHeader(target, 2, {{"LASTRUN", "6"}});
        ASSERT_EQ(target.Add(kOrder, {{"CODE", "AAA"}, {"SEQ", "1"}, {"NAME", "Older"}}), Status::Ok);
        putNotes(target, "Older note\r");
    }
    const short hub = Start("exo", TransferKind::Transfer, {kSource, kTarget});
    ASSERT_NE(hub, 0);
    Press(hub, print::hub::HubButton::Start);
    const DataFile target = DataFile::Open(kTarget);
    EXPECT_THAT(Records(target, kOrder, {"CODE", "SEQ", "NAME"}),
                ElementsAre("AAA 1 Older", "AAA 2 New", "BBB 2 Bare"));
    const auto notesOf = [&](const char* code, const char* sequence) {
        EXPECT_EQ(target.Read(kOrder, {{"CODE", code}, {"SEQ", sequence}}), Status::Ok);
        return xio_rd_notes(target, kOrder, kNoLock) == Status::Ok ? std::string(xio_notes_buffer(target))
                                                                   : std::string("none");
    };
    EXPECT_EQ(notesOf("AAA", "1"), "Older note\r");
    EXPECT_EQ(notesOf("AAA", "2"), "New note\r");
    EXPECT_EQ(notesOf("BBB", "2"), "none");
}

} // namespace
} // namespace kn::test
