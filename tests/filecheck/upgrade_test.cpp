// The upgrade of a data file to a newer dictionary and back, the compact, and what they leave when they
// fail, are refused or are killed.

#include "datafile/internal/hooks.h"
#include "filecheck/detail/status_window.h"
#include "folders/control.h"
#include "platform/sys/detail/faults.h"
#include "recmgr/internal/ixf.h"
#include "tests/filecheck/engine_file.h"
#include "tests/filecheck/upgrade_file.h"
#include "tests/screen/fixture.h"
#include "tests/support/child.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <limits>
#include <set>
#include <vector>

namespace kn::test {
namespace {

using namespace check;
using testing::Contains;
using testing::IsEmpty;

// The record manager's update-in-progress word, which ordinary opens refuse.
constexpr size_t kDamageMarkOffset = 1010;
constexpr std::string_view kDamageMark("\xbd\x33", 2); // 13245

// What a child answers whose run no read failed in.
constexpr int kNotStruck = 10;
// The record manager's pool of blocks, as a program has it, and one so small that a run reads again.
constexpr int kUsualPool = 50;
constexpr int kSmallPool = 3;

// Runs `run` in a child process over the file put back from `image`, once for each read that it makes, with
// that read failing once: with the usual pool of blocks and with one of three, so that the run reads again
// what it would otherwise find in the pool. `outcome` tells, in the child, what the struck run's status
// means; `judge` looks at each, with the pool and the number of the read.
void StrikeEachReadOnce(const std::string& image, const std::function<short()>& run,
                        const std::function<int(short status)>& outcome,
                        const std::function<void(int pool, int n, int outcome)>& judge)
{
    for (const int pool : {kUsualPool, kSmallPool}) {
        SCOPED_TRACE(Format("a pool of %d blocks", pool));
        ASSERT_EQ(ixf_set_num_buffers(pool), recmgr::kOk);
        for (int n = 1;; ++n) {
            PutBack(image);
            const int answer = Child([&] {
                                   const auto [status, struck] =
                                       UnderFault(DiskOperation::Read, n, FaultEffect::FailOnce, run);
                                   return struck ? outcome(status) : kNotStruck;
                               }).Wait();
            if (answer == kNotStruck) {
                EXPECT_GT(n, 1) << "no read was struck";
                break;
            }
            judge(pool, n, answer);
        }
    }
    ASSERT_EQ(ixf_set_num_buffers(kUsualPool), recmgr::kOk);
}

// A user-defined field of the custom-fields record type with a value, and a hidden one, which the custom
// fields keep for a field the user deleted.
void AddUserFields()
{
    DataFile file = DataFile::Open(kPath, Share::Exclusive);
    xio_fld_def field = UserField();
    ASSERT_EQ(xio_add_field(file, &field), Status::Ok);
    CopyText(field.name, "GONE");
    field.hidden = 1;
    ASSERT_EQ(xio_add_field(file, &field), Status::Ok);
    ASSERT_EQ(file.Read(kExtras, {{"XCODE", "C0002"}, {"XBRANCH", "1"}}, kPrimaryKey, kLock), Status::Ok);
    file.Put({{"MYFIELD", "mine"}});
    ASSERT_EQ(xio_rep_record(file, kExtras, nullptr), Status::Ok);
}

class Upgrade : public UpgradeFile {
protected:
    // The next check finds nothing to tell but the file's versions and its own texts.
    static void ExpectACleanCheck()
    {
        Recorder check;
        EXPECT_TRUE(RunCheck(knCkRbldSink(&check, &Recorder::Handle)));
        for (const Seen& seen : check.seen)
            EXPECT_TRUE(seen.kind <= EventKind::Access || seen.kind == EventKind::FreeText ||
                        seen.kind == EventKind::DataVersion)
                << seen;
    }

    // The customers whose terms hold a value.
    static long CustomersWithTerms()
    {
        long terms = 0;
        for (const auto& [key, row] : ModelOf())
            if (key.starts_with("1.") && !row.at("TERMS").starts_with("0|"))
                ++terms;
        return terms;
    }
    // A compact against `dictionary`, which is in effect an upgrade, and an upgrade, each of the file as it
    // stands; `check` reads each one's report.
    void CompactAndUpgrade(const std::string& dictionary,
                           const std::function<void(const std::vector<std::string>&)>& check)
    {
        const std::string filled = Contents(kPath);
        for (const short mode : {RunMode::Compact, RunMode::Reported}) {
            SCOPED_TRACE(Format("mode %d", mode));
            PutBack(filled);
            InstallDictionary("tsk", dictionary);
            recorder.seen.clear();
            ASSERT_EQ(RunUpgrade(mode), Status::Ok) << testing::PrintToString(recorder.seen);
            check(Lines());
        }
    }

    // Compacts and upgrades against the dictionary: each way the file holds what is expected, the report
    // tells each of the lines given, and a check then finds the file clean.
    void ExpectFittedAndTold(const std::string& dictionary, const FileModel& expected,
                             const std::vector<std::string>& told)
    {
        CompactAndUpgrade(dictionary, [&](const std::vector<std::string>& lines) {
            EXPECT_EQ(ModelOf(), expected);
            for (const std::string& line : told)
                EXPECT_THAT(lines, Contains(line));
            ExpectACleanCheck();
        });
    }
};

short KeyNumber(std::string_view name)
{
    const OpenFile file;
    for (short key = 1; key <= file.Definition().keys; ++key) {
        xio_key_def definition{};
        if (knio_get_key_def(file, key, &definition, kFull) == Status::Ok && TextOf(definition.name) == name)
            return key;
    }
    ADD_FAILURE() << "no key " << name;
    return 0;
}

TEST_F(Upgrade, CarriesEverythingBothDictionariesHoldAndReportsIt)
{
    ASSERT_NO_FATAL_FAILURE(AddUserFields());
    const FileModel before = ModelOf();
    const Row keys = KeysOf();
    ASSERT_EQ(keys.at("change"), "off");
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << testing::PrintToString(recorder.seen);
    const FileModel after = ModelOf();
    FileModel expected = Upgraded(before);
    expected.at("2.001").erase("GONE"); // a hidden user-defined field is not carried into a new file
    EXPECT_EQ(after, expected);
    EXPECT_EQ(after.at("1.002").at("(notes)"), "A note\rof two lines");
    EXPECT_EQ(after.at("2.001").at("MYFIELD"), "mine") << "a user-defined field goes along";
    EXPECT_EQ(after.at("file").at("password"), before.at("file").at("password"));
    EXPECT_EQ(KeysOf(), keys) << "the change key stays off";
    EXPECT_THAT(WorkFiles(), IsEmpty());

    EXPECT_EQ(recorder.seen.front(), (Seen{Phase::UpgradeBegins, EventKind::Run, Upper(kPath), ""}));
    EXPECT_EQ(recorder.seen.back(), (Seen{Phase::UpgradeEnds, EventKind::Run, "", ""}));
    const auto lines = Lines();
    EXPECT_THAT(lines, Contains("   Upgrading from version 5.0.10 to version 5.1.2"));
    EXPECT_THAT(lines, Contains("    30 Customer records successfully upgraded"));
    EXPECT_THAT(lines, Contains("     1 Invoice record successfully upgraded"));
    EXPECT_THAT(lines, Contains("     0 Spare records successfully upgraded"))
        << "an empty type is no failure";
}

// A file of more than 4 GB is upgraded where the drive has the room for it.
TEST_F(Upgrade, AFileOfMoreThanFourGigabytesIsUpgradedWhereThereIsRoom)
{
    const uint64_t size = (uint64_t{1} << 32) + recmgr::kBlockSize; // its spare blocks take no room on disk
    uint64_t free = 0;
    ASSERT_TRUE(GetDiskFreeSpace(R"(C:\)", &free));
    if (free < 2 * size)
        GTEST_SKIP() << "the drive has less room than the upgrade takes";
    std::filesystem::resize_file(HostPathOf(kPath), size);
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << testing::PrintToString(recorder.seen);
    EXPECT_EQ(ModelOf().at("file").at("version"), "5.1.2");
}

// A long text that goes into a field of one line, by an upgrade or by a fix into the newer dictionary, keeps
// its words: its line breaks become blanks, which the field holds, and the file then checks clean.
TEST_F(Upgrade, ALongTextGoesIntoAFieldOfOneLineWithItsWords)
{
    // The header's town a long text, as the customers' remarks are, before the upgrade; its company is cut
    // by the newer dictionary.
    InstallDictionary("tsk", Replace(OldDictionary(), "\"Town\"    alpha 12", "\"Town\"    alpha 200 long"));
    DeleteFile(kPath);
    MakeFile();
    InstallDictionary("tsk",
                      Replace(NewDictionary(), "alpha 20 initial=\"Acme Ltd\"", "alpha 3 initial=Acm"));
    {
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"TOWN", "K\xf6ln\rRhein"}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        ASSERT_EQ(file.Read(kCustomer, {{"CODE", "C0003"}, {"BRANCH", "-1"}}, kPrimaryKey, kLock),
                  Status::Ok);
        file.Put({{"REMARKS", "Caf\xe9\rcr\xe8me M\xfcller"}});
        ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
    }
    const std::string filled = Contents(kPath);
    const std::string dictionary = knPath::Dictionaries("tsk").str() + ".dct";
    const auto fix = [&] {
        knCkRbldRun run(sink, xio_request_callback, xio_expand_description, nullptr, {}, nullptr, kPath,
                        dictionary.c_str(), check::kFixMode);
        return run.Run() ? +Status::Ok : +Status::Corrupt;
    };
    // Each says that the company and the other customers' remarks, longer than their fields, were cut.
    const struct {
        const char* what;
        std::function<short()> run;
        const char* cut;
    } runs[] = {
        {"upgrade", [&] { return RunUpgrade(RunMode::Reported); },
         "    29 Customer records: REMARKS value cut to fit '.dct' file"},
        {"fix", fix, "    29 customer records: REMARKS value cut to fit '.dct' file"},
    };
    for (const auto& [what, run, cut] : runs) {
        SCOPED_TRACE(what);
        PutBack(filled);
        recorder.seen.clear();
        ASSERT_EQ(run(), Status::Ok);
        const FileModel after = ModelOf();
        EXPECT_EQ(after.at("1.003").at("REMARKS"), "Caf\xe9 cr\xe8me M\xfcller");
        EXPECT_EQ(after.at("header").at("TOWN"), "K\xf6ln Rhein");
        EXPECT_THAT(Lines(), Contains(cut));
        EXPECT_THAT(Lines(),
                    Contains(testing::HasSubstr("settings header: COMPANY value cut to fit '.dct' file")));
        EXPECT_THAT(Lines(), Not(Contains(testing::HasSubstr("TOWN"))));
        Recorder again;
        EXPECT_TRUE(RunCheck(knCkRbldSink(&again, &Recorder::Handle)));
        for (const Seen& seen : again.seen)
            EXPECT_NE(seen.kind, EventKind::FieldInvalid) << seen;
    }
}

// A number that a narrower field of the new dictionary cannot hold goes in as the nearest that the field
// holds, never as what its bytes would make of it, and the report says which fields took such values.
TEST_F(Upgrade, ANumberTooLargeForANarrowerFieldIsFittedAndTold)
{
    {
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"NEXT", "500"}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        for (const auto& [code, balance] : {std::pair{"C0002", "999900"}, std::pair{"C0005", "-5000000"}}) {
            ASSERT_EQ(file.Read(kCustomer, {{"CODE", code}, {"BRANCH", "1"}}, kPrimaryKey, kLock),
                      Status::Ok);
            file.Put({{"BALANCE", balance}});
            ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
        }
    }
    std::string narrower = Replace(OldDictionary(), "K 5.0.10", "K 5.1.2");
    narrower = Replace(narrower, "numeric 12 decimals=2 signed commas", "numeric 4 decimals=2 signed commas");
    InstallDictionary("tsk", Replace(narrower, "numeric 6 initial=100", "numeric 2 initial=10"));
    const FileModel before = ModelOf();
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << testing::PrintToString(recorder.seen);

    FileModel expected = before;
    expected["file"]["version"] = "5.1.2";
    for (auto& [key, row] : expected) {
        if (row.contains("BALANCE")) {
            std::string& balance = row["BALANCE"];
            const long number = std::stol(balance.substr(0, balance.find('|')));
            balance = std::to_string(std::clamp(number, -9999L, 9999L)) + balance.substr(balance.find('|'));
        }
    }
    std::string& next = expected["header"]["NEXT"];
    next = "99" + next.substr(next.find('|'));
    EXPECT_EQ(ModelOf(), expected);
    const auto lines = Lines();
    EXPECT_THAT(lines, Contains("       settings header: NEXT value cut to fit '.dct' file"));
    EXPECT_THAT(lines, Contains("     2 Customer records: BALANCE value cut to fit '.dct' file"));
    EXPECT_THAT(lines, Contains("    30 Customer records successfully upgraded"));
}

// The values of a field that the dictionary no longer has go with it, and the report says whose: for a
// compact against a newer dictionary, which is in effect an upgrade, as for an upgrade.
TEST_F(Upgrade, TheValuesOfAFieldTheDictionaryDroppedAreTold)
{
    const long terms = CustomersWithTerms();
    ASSERT_GT(terms, 1);
    const std::string newer =
        Replace(NewDictionary(), "  field TOWN    \"Town\"    alpha 12 initial=Leeds\n", "");
    CompactAndUpgrade(newer, [&](const std::vector<std::string>& lines) {
        EXPECT_FALSE(ModelOf().at("1.001").contains("TERMS"));
        EXPECT_THAT(lines, Contains("       settings header: TOWN not in '.dct' file, value dropped"));
        EXPECT_THAT(
            lines, Contains(Format("%6ld Customer records: TERMS not in '.dct' file, value dropped", terms)));
        EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("Invoice records: TERMS"))));
    });
}

// A dictionary that keeps its data version and record length but gives a field more decimals: the values
// are rescaled as between versions, not taken as they lie, and nothing is told as cut.
TEST_F(Upgrade, MoreDecimalsUnderTheSameVersionKeepTheValues)
{
    FileModel expected = ModelOf();
    for (auto& [key, row] : expected)
        if (row.contains("BALANCE")) {
            std::string& balance = row["BALANCE"];
            const long number = std::stol(balance.substr(0, balance.find('|')));
            balance = std::to_string(number * 10) + balance.substr(balance.find('|'));
        }
    CompactAndUpgrade(Replace(OldDictionary(), "decimals=2 signed commas", "decimals=3 signed commas"),
                      [&](const std::vector<std::string>& lines) {
                          EXPECT_EQ(ModelOf(), expected);
                          EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("value cut"))));
                      });
}

// A field renamed in its place under the same data version keeps its values, and the report tells none of
// them dropped.
TEST_F(Upgrade, AFieldRenamedInItsPlaceUnderTheSameVersionKeepsItsValues)
{
    FileModel expected = ModelOf();
    for (auto& [key, row] : expected)
        if (const auto name = row.extract("NAME"))
            row["TITLE"] = name.mapped();
    ASSERT_NE(expected.at("1.001").at("TITLE"), expected.at("1.002").at("TITLE"));
    CompactAndUpgrade(Replace(OldDictionary(), "field NAME    \"Name\"", "field TITLE   \"Name\""),
                      [&](const std::vector<std::string>& lines) {
                          EXPECT_EQ(ModelOf(), expected);
                          EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("not in '.dct' file"))));
                      });
}

// Whatever the dictionary changes, each record keeps exactly what the move carries, and the report tells a
// field's values dropped or cut exactly where the move left them behind or cut them, and nothing else: for a
// compact against the dictionary, which is in effect an upgrade, as for an upgrade.
TEST_F(Upgrade, TheReportTellsWhatTheMoveLeftOfEachField)
{
    const std::string old = OldDictionary();
    const auto dropped = [](FileModel model, std::string_view type, const char* from, const char* to,
                            const std::string& value) {
        for (auto& [key, row] : model)
            if (key.starts_with(type) && row.erase(from) > 0)
                row[to] = value;
        return model;
    };
    const std::string filled = Contents(kPath);
    const FileModel before = ModelOf();
    const std::string emptyText;
    const std::string zero = "0|0|0-0-0|0:0";
    const auto renamed = [](FileModel model, const char* from, const char* to) {
        for (auto& [key, row] : model)
            if (auto value = row.extract(from)) {
                value.key() = to;
                row.insert(std::move(value));
            }
        return model;
    };
    const struct {
        const char* what;
        std::string dictionary;
        std::function<FileModel(FileModel)> after;
        std::vector<std::string> told; // the lines of what was dropped or cut
    } cases[] = {
        {"the same version and layout", old, [](FileModel model) { return model; }, {}},
        {"two fields renamed into each other's names, their places alike",
         Replace(Replace(old, "field NAME    \"Name\"    alpha 30", "field TAG     \"Name\"    alpha 30"),
                 "field TAG     \"Tag\"     alpha 4", "field NAME    \"Tag\"     alpha 4"),
         [](FileModel model) {
             for (auto& [key, row] : model)
                 if (key.starts_with("1."))
                     row["NAME"] = row["NAME"].substr(0, 4);
             return model;
         },
         {"    30 Customer records: NAME value cut to fit '.dct' file"}},
        {"a field of an alternate key renamed in its place",
         Replace(Replace(old, "field SSN     \"Tax number\"", "field TAXNO   \"Tax number\""),
                 "key \"tax number\" SSN", "key \"tax number\" TAXNO"),
         [&](FileModel model) { return renamed(std::move(model), "SSN", "TAXNO"); },
         {}},
        {"a primary key field renamed under another version",
         Replace(Replace(old, "field CODE    \"Code\"", "field CUSTNO  \"Code\""), "K 5.0.10", "K 5.1.2"),
         [&](FileModel model) {
             model["file"]["version"] = "5.1.2";
             return renamed(std::move(model), "CODE", "CUSTNO");
         },
         {}},
        {"a field renamed and another changed",
         Replace(Replace(old, "field NAME    \"Name\"", "field TITLE   \"Name\""), "decimals=2 signed commas",
                 "decimals=3 signed commas"),
         [&](FileModel model) {
             for (auto& [key, row] : model)
                 if (key.starts_with("1.")) {
                     std::string& balance = row["BALANCE"];
                     balance = std::to_string(std::stol(balance.substr(0, balance.find('|'))) * 10) +
                               balance.substr(balance.find('|'));
                 }
             return dropped(std::move(model), "1.", "NAME", "TITLE", emptyText);
         },
         {"    30 Customer records: NAME not in '.dct' file, value dropped"}},
        {"a field renamed under another version",
         Replace(Replace(old, "field NAME    \"Name\"", "field TITLE   \"Name\""), "K 5.0.10", "K 5.1.2"),
         [&](FileModel model) {
             model["file"]["version"] = "5.1.2";
             return dropped(std::move(model), "1.", "NAME", "TITLE", emptyText);
         },
         {"    30 Customer records: NAME not in '.dct' file, value dropped"}},
        {"a field renamed in a type of custom fields",
         Replace(old, "field XTEXT \"Text\"", "field YTEXT \"Text\""),
         [&](FileModel model) { return dropped(std::move(model), "2.", "XTEXT", "YTEXT", emptyText); },
         {"     1 Extras record: XTEXT not in '.dct' file, value dropped"}},
        {"a field of the header renamed",
         Replace(old, "field TOWN    \"Town\"", "field CITY    \"Town\""),
         [&](FileModel model) { return dropped(std::move(model), "header", "TOWN", "CITY", "Leeds"); },
         {"       settings header: TOWN not in '.dct' file, value dropped"}},
        {"a field of another kind under the same name",
         Replace(old, "field TAG     \"Tag\"     alpha 4", "field TAG     \"Tag\"     numeric 4"),
         [&](FileModel model) { return dropped(std::move(model), "1.", "TAG", "TAG", zero); },
         {"    15 Customer records: TAG value cut to fit '.dct' file"}},
        {"a field of the header of another kind under the same name",
         Replace(old, "field CLOSED  \"Closed\"  yes-no initial=1", "field CLOSED  \"Closed\"  numeric 1"),
         [&](FileModel model) { return dropped(std::move(model), "header", "CLOSED", "CLOSED", zero); },
         {"       settings header: CLOSED value cut to fit '.dct' file"}},
    };
    for (const auto& [what, dictionary, after, told] : cases) {
        SCOPED_TRACE(what);
        const FileModel expected = after(before);
        PutBack(filled);
        CompactAndUpgrade(dictionary, [&](const std::vector<std::string>& lines) {
            EXPECT_EQ(ModelOf(), expected);
            std::vector<std::string> losses;
            for (const std::string& line : lines)
                if (line.find("'.dct' file") != std::string::npos)
                    losses.push_back(line);
            EXPECT_EQ(losses, told);
        });
    }
}

// A date going into a field of month and year, or of month and day, keeps the parts that the field holds, and
// the report tells it: a part left behind makes the next check call the date invalid and a fix empty it.
TEST_F(Upgrade, ADateGoingIntoAFieldOfFewerPartsKeepsWhatTheFieldHoldsAndIsTold)
{
    const std::string dated =
        Replace(OldDictionary(), "  field CLOSED ", "  field OPENED  \"Opened\"  date\n  field CLOSED ");
    InstallDictionary("tsk", dated);
    ASSERT_EQ(RunUpgrade(RunMode::Compact), Status::Ok);
    {
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"OPENED", "2024-01-31"}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
    }
    const std::string filled = Contents(kPath);
    const FileModel before = ModelOf();
    const struct {
        const char* style;
        const char* since; // as the model shows them
        const char* opened;
    } cases[] = {{"month-year", "0|0|1999-2-0|0:0", "0|0|2024-1-0|0:0"},
                 {"month-day", "0|0|0-2-28|0:0", "0|0|0-1-31|0:0"}};
    for (const auto& [style, since, opened] : cases) {
        SCOPED_TRACE(style);
        PutBack(filled);
        FileModel expected = before;
        for (auto& [key, row] : expected)
            if (key.starts_with("1."))
                row["SINCE"] = since;
        expected["header"]["OPENED"] = opened;
        const std::string parts = std::string("date ") + style;
        ExpectFittedAndTold(Replace(Replace(dated, "\"Since\"   date", "\"Since\"   " + parts),
                                    "\"Opened\"  date", "\"Opened\"  " + parts),
                            expected,
                            {"       settings header: OPENED value cut to fit '.dct' file",
                             "    30 Customer records: SINCE value cut to fit '.dct' file"});
    }
}

// A number past the digits of a field of fewer places, though its bytes would hold it, is brought to the
// nearest that the field holds and told: kept as it was, the next check calls it too big and a fix empties
// it.
TEST_F(Upgrade, ANumberPastTheDigitsOfAFieldOfFewerPlacesIsFittedAndTold)
{
    {
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"NEXT", "1234"}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        for (const auto& [code, balance] : {std::pair{"C0002", "12345678"}, {"C0005", "-1000000"}}) {
            ASSERT_EQ(file.Read(kCustomer, {{"CODE", code}, {"BRANCH", "1"}}, kPrimaryKey, kLock),
                      Status::Ok);
            file.Put({{"BALANCE", balance}});
            ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
        }
    }
    FileModel expected = ModelOf();
    expected["header"]["NEXT"] = "999|0|0-0-0|0:0";
    expected["1.002"]["BALANCE"] = "999999|0|0-0-0|0:0";
    expected["1.005"]["BALANCE"] = "-999999|0|0-0-0|0:0";
    ExpectFittedAndTold(Replace(Replace(OldDictionary(), "numeric 12 decimals=2", "numeric 6 decimals=2"),
                                "\"Next number\" numeric 6", "\"Next number\" numeric 3"),
                        expected,
                        {"       settings header: NEXT value cut to fit '.dct' file",
                         "     2 Customer records: BALANCE value cut to fit '.dct' file"});
}

// A choice whose item the dictionary took away goes to the field's initial item, as a fix would put it, and
// is told: kept as it was, the next check calls it out of range.
TEST_F(Upgrade, AChoiceWhoseItemWentTakesTheInitialItemAndIsTold)
{
    const std::string chosen = Replace(OldDictionary(), "  field CLOSED ",
                                       "  field KIND    \"Kind\"    radio initial=1\n    item A Annual\n    "
                                       "item Q Quarterly\n  field CLOSED ");
    InstallDictionary("tsk", chosen);
    ASSERT_EQ(RunUpgrade(RunMode::Compact), Status::Ok);
    {
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
        file.Put({{"KIND", "2"}});
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
    }
    FileModel expected = ModelOf();
    for (auto& [key, row] : expected)
        if (key.starts_with("1."))
            row["SIZE"] = "1|0|0-0-0|0:0";
    expected["header"]["KIND"] = "1|0|0-0-0|0:0";
    ExpectFittedAndTold(Replace(Replace(chosen, "    item L Large\n", ""), "    item Q Quarterly\n", ""),
                        expected,
                        {"       settings header: KIND value cut to fit '.dct' file",
                         "    30 Customer records: SIZE value cut to fit '.dct' file"});
}

// A value of a form that the new field does not take goes as a fix would put it, and is told: a month and
// year going into a whole date take the month's first day, a date going into a field of other parts that
// would lack a year or a month it needs is emptied, as is an elapsed time past 23 hours going into a time of
// day, and a negative number going into an unsigned key field takes the digits that its key files it by. Kept
// as they came, the next check calls them invalid.
TEST_F(Upgrade, AValueOfAFormTheNewFieldDoesNotTakeGoesAsAFixPutsItAndIsTold)
{
    const std::string old = OldDictionary();
    const auto since = [&](const std::string& form) {
        return Replace(old, "\"Since\"   date", "\"Since\"   date " + form);
    };
    const std::string elapsed = Replace(old, "\"Opens\"   time", "\"Opens\"   time elapsed");
    // The custom fields' branch goes as the customer's, whose key it names.
    const std::string unsignedBranch = Replace(Replace(old, "numeric 3 signed key", "numeric 3 key"),
                                               "numeric 3 signed key", "numeric 3 key");
    // Of two digits, a branch is kept in a byte of no sign.
    const std::string signedTwo = Replace(Replace(old, "numeric 3 signed key", "numeric 2 signed key"),
                                          "numeric 3 signed key", "numeric 2 signed key");
    const std::string unsignedTwo = Replace(Replace(old, "numeric 3 signed key", "numeric 2 key"),
                                            "numeric 3 signed key", "numeric 2 key");
    const std::string monthYear = "0|0|1999-2-0|0:0", monthDay = "0|0|0-2-28|0:0", none = "0|0|0-0-0|0:0";
    const struct {
        const char* name;
        std::string from, to;
        Row fourth; // C0004's values in the old file
        const char* field;
        std::string was, now; // as the model shows them
        const char* told;
    } cases[] = {
        {"month and year into a whole date",
         since("month-year"),
         old,
         {},
         "SINCE",
         monthYear,
         "0|0|1999-2-1|0:0",
         "    30 Customer records: SINCE value cut to fit '.dct' file"},
        {"month and day into a whole date",
         since("month-day"),
         old,
         {},
         "SINCE",
         monthDay,
         none,
         "    30 Customer records: SINCE value cut to fit '.dct' file"},
        {"month and day into month and year",
         since("month-day"),
         since("month-year"),
         {},
         "SINCE",
         monthDay,
         none,
         "    30 Customer records: SINCE value cut to fit '.dct' file"},
        {"month and year into month and day",
         since("month-year"),
         since("month-day"),
         {},
         "SINCE",
         monthYear,
         none,
         "    30 Customer records: SINCE value cut to fit '.dct' file"},
        {"an elapsed time into a time of day",
         elapsed,
         old,
         {{"OPENS", "30:15:00"}},
         "OPENS",
         "0|0|0-0-0|30:15",
         none,
         "     1 Customer record: OPENS value cut to fit '.dct' file"},
        {"a negative number into an unsigned key field",
         old,
         unsignedBranch,
         {},
         "BRANCH",
         "-1|0|0-0-0|0:0",
         "1|0|0-0-0|0:0",
         "    10 Customer records: BRANCH value cut to fit '.dct' file"},
        {"a negative number into an unsigned key field of two digits",
         signedTwo,
         unsignedTwo,
         {},
         "BRANCH",
         "-1|0|0-0-0|0:0",
         "1|0|0-0-0|0:0",
         "    10 Customer records: BRANCH value cut to fit '.dct' file"},
    };
    for (const auto& [name, from, to, fourth, field, was, now, told] : cases) {
        SCOPED_TRACE(name);
        PutBack(original);
        InstallDictionary("tsk", from);
        ASSERT_EQ(RunUpgrade(RunMode::Compact), Status::Ok);
        if (!fourth.empty()) {
            DataFile file = DataFile::Open(kPath, Share::Exclusive);
            ASSERT_EQ(file.Read(kCustomer, {{"CODE", "C0004"}, {"BRANCH", "0"}}, kPrimaryKey, kLock),
                      Status::Ok);
            file.Put(fourth);
            ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
        }
        FileModel expected = ModelOf();
        for (auto& [key, row] : expected)
            if (key.starts_with("1.") && row[field] == was)
                row[field] = now;
        ExpectFittedAndTold(to, expected, {told});
    }
}

// The records of a type that the dictionary no longer has go with it, and the report says how many.
TEST_F(Upgrade, TheRecordsOfATypeTheDictionaryDroppedAreTold)
{
    {
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        for (const char* spare : {"7", "8"})
            ASSERT_EQ(file.Add(kSpare, {{"SPARE", spare}}), Status::Ok);
    }
    std::string withoutSpare = NewDictionary();
    withoutSpare.resize(withoutSpare.find("\nrecord \"spare\""));
    InstallDictionary("tsk", withoutSpare);
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << testing::PrintToString(recorder.seen);
    EXPECT_THAT(Lines(), Contains("     2 Spare records not in '.dct' file, dropped"));
    EXPECT_THAT(Lines(), Contains("    30 Customer records successfully upgraded"));
}

// A field that the dictionary keeps under its name but of another kind cannot take the old values: the
// report says whose went, as a fix does, and counts each record once, though its number is also too large
// for the new kind.
TEST_F(Upgrade, TheValuesOfAFieldOfAnotherKindAreTold)
{
    const long terms = CustomersWithTerms();
    ASSERT_GT(terms, 1);
    std::string other =
        Replace(NewDictionary(), "\"Town\"    alpha 12 initial=Leeds", "\"Town\"    numeric 4");
    other = Replace(other, "  field EMAIL", "  field TERMS \"Terms\" yes-no\n  field EMAIL");
    other = Replace(other, "numeric 12 decimals=3 signed commas", "combo");
    other = Replace(other, "PHONE BALANCE duplicates", "PHONE duplicates");
    CompactAndUpgrade(other, [&](const std::vector<std::string>& lines) {
        EXPECT_THAT(lines, Contains("       settings header: TOWN value cut to fit '.dct' file"));
        EXPECT_THAT(lines,
                    Contains(Format("%6ld Customer records: TERMS value cut to fit '.dct' file", terms)));
        EXPECT_THAT(lines, Contains("    30 Customer records: BALANCE value cut to fit '.dct' file"));
        EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("TERMS not in '.dct' file"))));
    });
}

// Fewer decimals floor a number, a negative one down to the next, and drop the digits that went: the report
// says whose, in a header as in the records, and tells neither a blank number nor one whose dropped digits
// were zeros.
TEST_F(Upgrade, ANumberThatLosesDecimalsIsTold)
{
    InstallDictionary("tsk",
                      Replace(OldDictionary(), "numeric 6 initial=100", "numeric 6 decimals=2 initial=100"));
    ASSERT_TRUE(DeleteFile(kPath));
    MakeFile();
    // Balances of none, -0.93 and -0.90 by turns, in hundredths.
    const std::string balances[] = {"0", "-93", "-90"};
    {
        const DataFile file = DataFile::Open(kPath, Share::Exclusive);
        for (int number = 1; number <= 30; ++number) {
            ASSERT_EQ(
                file.Read(kCustomer,
                          {{"CODE", Format("C%04d", number)}, {"BRANCH", std::to_string(number % 3 - 1)}},
                          kPrimaryKey, kLock),
                Status::Ok);
            file.Put({{"BALANCE", balances[number % 3]}});
            ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
        }
    }
    const std::string filled = Contents(kPath);
    const auto number = [](const std::string& text) { return text.substr(0, text.find('|')); };
    const struct {
        const char* decimals;
        const char* next; // in hundredths
        const char* nextAfter;
        bool nextTold;
        long balancesTold;
        std::vector<std::string> balancesAfter; // by the same turns
    } cases[] = {
        {"decimals=0", "77", "0", true, 20, {"0", "-1", "-1"}},
        {"decimals=1", "700", "70", false, 10, {"0", "-10", "-9"}},
    };
    for (const auto& [decimals, next, nextAfter, nextTold, balancesTold, balancesAfter] : cases) {
        SCOPED_TRACE(decimals);
        PutBack(filled);
        {
            const DataFile file = DataFile::Open(kPath, Share::Exclusive);
            ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
            file.Put({{"NEXT", next}});
            ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
        }
        std::string dictionary = Replace(NewDictionary(), "decimals=3 signed", Format("%s signed", decimals));
        dictionary =
            Replace(dictionary, "numeric 6 initial=100", Format("numeric 6 %s initial=100", decimals));
        CompactAndUpgrade(dictionary, [&](const std::vector<std::string>& lines) {
            const auto nextCut = Contains("       settings header: NEXT value cut to fit '.dct' file");
            if (nextTold)
                EXPECT_THAT(lines, nextCut);
            else
                EXPECT_THAT(lines, testing::Not(nextCut));
            EXPECT_THAT(lines, Contains(Format("%6ld Customer records: BALANCE value cut to fit '.dct' file",
                                               balancesTold)));
            FileModel model = ModelOf();
            EXPECT_EQ(number(model["header"]["NEXT"]), nextAfter);
            for (int customer = 1; customer <= 30; ++customer)
                EXPECT_EQ(number(model[Format("1.%03d", customer)]["BALANCE"]), balancesAfter[customer % 3])
                    << customer;
        });
    }
}

// A key field that the dictionary renamed takes the old one at its place when both keys have as many fields:
// its values go along, none told dropped, and those that lose digits to fewer decimals are told.
TEST_F(Upgrade, ARenamedKeyFieldTakesTheOldOneAtItsPlace)
{
    InstallDictionary("tsk", Replace(OldDictionary(), "\"Branch\"  numeric 3 signed key",
                                     "\"Branch\"  numeric 3 decimals=1 signed key"));
    ASSERT_TRUE(DeleteFile(kPath));
    MakeFile();
    std::string renamed = Replace(NewDictionary(), "field CODE    \"Code\"", "field KCODE   \"Code\"");
    renamed = Replace(renamed, "field BRANCH  \"Branch\"", "field KBRANCH \"Branch\"");
    CompactAndUpgrade(renamed, [](const std::vector<std::string>& lines) {
        EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("CODE not in '.dct' file"))));
        EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("BRANCH not in '.dct' file"))));
        EXPECT_THAT(lines, Contains("    20 Customer records: KBRANCH value cut to fit '.dct' file"));
        const FileModel model = ModelOf();
        for (int number = 1; number <= 30; ++number) {
            const Row& customer = model.at(Format("1.%03d", number));
            EXPECT_EQ(customer.at("KCODE"), Format("C%04d", number));
            // Tenths of -1, 0 and 1 by turns, floored to whole numbers.
            EXPECT_EQ(customer.at("KBRANCH").substr(0, customer.at("KBRANCH").find('|')),
                      number % 3 == 0 ? "-1" : "0");
        }
    });
}

// A number that goes into a field of another kind that keeps numbers, whole, lost nothing: no line tells it.
TEST_F(Upgrade, ANumberKeptWholeByAFieldOfAnotherKindIsNotTold)
{
    InstallDictionary(
        "tsk", Replace(NewDictionary(), "  field EMAIL", "  field TERMS \"Terms\" ssn\n  field EMAIL"));
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << testing::PrintToString(recorder.seen);
    const auto lines = Lines();
    EXPECT_THAT(lines, Not(Contains(testing::HasSubstr("TERMS value cut"))));
    EXPECT_THAT(lines, Contains("    30 Customer records successfully upgraded"));
}

// A user-defined field that the new dictionary has too stays as the dictionary has it, list and all; one it
// lacks goes along with its list, and so does a standard field's changed description.
TEST_F(Upgrade, AUserDefinedFieldTheDictionaryHasTooStaysAsItHasIt)
{
    const auto company = [](short file) {
        short number = 0;
        EXPECT_EQ(knio_num(file, OwnerKind::Header, 1, "COMPANY", &number), Status::Ok);
        return number;
    };
    const auto description = [&](short file) {
        xio_fld_def field{};
        EXPECT_EQ(knio_get_fld_def(file, company(file), &field, kFull), Status::Ok);
        return std::string(field.description);
    };
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_NO_FATAL_FAILURE(AddUserField(file, "SAME", "Mine", 8));
        ASSERT_NO_FATAL_FAILURE(AddUserField(file, "LIST", "Mine", 0, {"A", "b", "c"}));
        ASSERT_NO_FATAL_FAILURE(AddUserField(file, "MINE", "Mine", 0, {"x", "y"}));
        xio_fld_def header{};
        ASSERT_EQ(knio_get_fld_def(file, company(file), &header, kFull), Status::Ok);
        CopyText(header.description, "Firm");
        ASSERT_EQ(knio_chg_field_def(file, company(file), &header), Status::Ok);
    }
    {
        const DataFile dictionary = DataFile::OpenDictionary("tsk", false);
        ASSERT_NO_FATAL_FAILURE(AddUserField(dictionary, "SAME", "Theirs", 8));
        ASSERT_NO_FATAL_FAILURE(AddUserField(dictionary, "LIST", "Theirs", 0, {"A", "B"}));
    }
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << testing::PrintToString(recorder.seen);
    const OpenFile file;
    EXPECT_THAT(UserFieldOf(file, "SAME"), testing::ElementsAre("Theirs 8"));
    EXPECT_THAT(UserFieldOf(file, "LIST"), testing::ElementsAre("Theirs 0", "1 A", "2 B"));
    EXPECT_THAT(UserFieldOf(file, "MINE"), testing::ElementsAre("Mine 0", "1 x", "2 y"));
    EXPECT_EQ(description(file), "Firm");
}

class UpgradeWithWindow : public UpgradeFile, public Session {};

TEST_F(UpgradeWithWindow, GoingBackAsksFirstAndNoKeepsTheFile)
{
    ASSERT_NO_FATAL_FAILURE(AddUserFields());
    FileModel before = ModelOf();
    before.at("2.001").erase("GONE");
    const Row keys = KeysOf();
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok);
    const std::string upgraded = Contents(kPath);
    InstallDictionary("tsk", OldDictionary());

    knStatusWindowData data;
    CopyText(data.path, kPath);
    {
        StatusWindow window(data, 0);
        constexpr const char* kQuestion =
            "Are you sure you want to BACKWARDS UPGRADE\rfrom version 5.1.2 to version 5.0.10.";
        for (const short mode : {RunMode::Window, RunMode::InstallWindow}) {
            user.AnswerBox(IDNO);
            EXPECT_EQ(RunUpgrade(mode), Status::Incompatible) << mode;
            EXPECT_EQ(user.BoxTexts().back(), kQuestion) << mode;
            EXPECT_TRUE(Contents(kPath) == upgraded) << mode << ": the file is as it was";
            EXPECT_THAT(WorkFiles(), IsEmpty()) << mode;
        }
        EXPECT_EQ(user.BoxTexts().size(), 2u);
        EXPECT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << "no question without a window";
    }
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok); // to 5.0.10 again, from the same version

    InstallDictionary("tsk", NewDictionary());
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok);
    InstallDictionary("tsk", OldDictionary());
    // The company now keeps the change key: the file going back gets it, and the report says so.
    xc_activate_alt_key("TSK", KeyNumber("change"));
    recorder.seen.clear();
    StatusWindow window(data, 0);
    user.AnswerBox(IDYES);
    ASSERT_EQ(RunUpgrade(RunMode::Window), Status::Ok) << testing::PrintToString(recorder.seen);
    FileModel back = before;
    for (auto& [key, row] : back)
        if (key.starts_with("1."))
            row["REMARKS"] = row["REMARKS"].substr(0, 30); // what the short field could not hold
    EXPECT_EQ(ModelOf(), back);
    Row keysBack = keys;
    keysBack["change"] = "on";
    EXPECT_EQ(KeysOf(), keysBack);
    EXPECT_EQ(ModelOf().at("2.001").at("MYFIELD"), "mine");
    EXPECT_THAT(Lines(), testing::IsSupersetOf({"   Upgrading from version 5.1.2 to version 5.0.10",
                                                "       The change key was activated",
                                                "    30 Customer records successfully upgraded",
                                                "     1 Extras record successfully upgraded",
                                                "     0 Spare records successfully upgraded"}));
    EXPECT_EQ(recorder.seen.back(), (Seen{Phase::UpgradeEnds, EventKind::Run, "", ""}));
    EXPECT_EQ(data.percent, 100);
}

TEST_F(Upgrade, AnotherRunsWorkFilesAreLeftAlone)
{
    PutFile(R"(C:\00000001)", "theirs");
    PutFile(R"(C:\00000002)", "theirs too");
    ASSERT_EQ(RunUpgrade(RunMode::Silent), Status::Ok);
    EXPECT_EQ(Contents(R"(C:\00000001)"), "theirs");
    EXPECT_EQ(Contents(R"(C:\00000002)"), "theirs too");
    EXPECT_EQ(WorkFiles().size(), 2u);
}

// The new file is made beside the data file, whatever folder the company keeps the type's files in.
TEST_F(Upgrade, TheNewFileLiesBesideTheDataFile)
{
    constexpr const char* kElsewhere = R"(C:\DATA\books.tsk)";
    ASSERT_TRUE(CreateDirectory(R"(C:\DATA)"));
    PutFile(kElsewhere, original);
    std::vector<std::string> beside, inRoot;
    recorder.answer = [&](const knCkRbldEvent& event) {
        if (event.Text().starts_with("   Upgrading from")) {
            beside = WorkFiles(R"(C:\DATA\)");
            inRoot = WorkFiles();
        }
        return 0;
    };
    ASSERT_EQ(RunUpgrade(RunMode::Reported, kElsewhere), Status::Ok);
    EXPECT_EQ(beside.size(), 1u);
    EXPECT_THAT(inRoot, IsEmpty());
    EXPECT_EQ(ModelOf(kElsewhere).at("file").at("version"), "5.1.2");
    EXPECT_THAT(WorkFiles(R"(C:\DATA\)"), IsEmpty());
}

TEST_F(Upgrade, CompactKeepsEverythingAndRefusesAShorterDictionary)
{
    InstallDictionary("tsk", OldDictionary());
    const Row asMade = KeysOf();
    {
        // The invoice's keys switched the other way from the dictionary's, which a type without records
        // allows: the compact keeps the file's.
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_rd_first(file, kInvoice, kPrimaryKey, kLock), Status::Ok);
        ASSERT_EQ(knio_del_record(file, kInvoice), Status::Ok);
        for (short key = 1; key <= file.Definition().keys; ++key) {
            xio_key_def definition{};
            ASSERT_EQ(knio_get_key_def(file, key, &definition, kBrief), Status::Ok);
            definition.inactive ? knio_activate_key(file, key) : knio_deactivate_key(file, key);
        }
    }
    const FileModel before = ModelOf();
    const Row keys = KeysOf();
    ASSERT_NE(keys, asMade);
    ASSERT_EQ(RunUpgrade(RunMode::Compact), Status::Ok) << testing::PrintToString(recorder.seen);
    EXPECT_EQ(ModelOf(), before);
    EXPECT_EQ(KeysOf(), keys);
    EXPECT_THAT(Lines(), Contains("    30 Customer records successfully compacted"));
    EXPECT_EQ(recorder.seen.back(), (Seen{Phase::CompactEnds, EventKind::Run, "", ""}));
    EXPECT_EQ(std::ranges::count(recorder.Kinds(), EventKind::Run), 1) << "the caller sent the begin";

    // The dictionary without the last record type, whose records a compact would drop.
    {
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        ASSERT_EQ(file.Add(kSpare, {{"SPARE", "7"}}), Status::Ok);
    }
    const std::string filled = Contents(kPath);
    std::string withoutSpare = OldDictionary();
    withoutSpare.resize(withoutSpare.find("\nrecord \"spare\""));
    const std::string dictionary = OldDictionary();
    const size_t header = dictionary.find("header \"settings\"");
    const std::string withoutHeader =
        dictionary.substr(0, header) + dictionary.substr(dictionary.find("record \"customer\""));
    for (const auto& [shorter, lost] :
         {std::pair{withoutSpare, "record types"}, std::pair{withoutHeader, "headers"}}) {
        InstallDictionary("tsk", shorter);
        recorder.seen.clear();
        EXPECT_EQ(RunUpgrade(RunMode::Compact), Status::Incompatible) << lost;
        EXPECT_THAT(Lines(), Contains(Format("   Critical error occured. File has more %s than defined in "
                                             "'.dct' file.",
                                             lost)));
        EXPECT_TRUE(Contents(kPath) == filled) << lost;
        EXPECT_THAT(WorkFiles(), IsEmpty()) << lost;
        EXPECT_EQ(std::ranges::count(recorder.Kinds(), EventKind::Run), 1) << lost;
    }

    // A read that fails once anywhere never has the type taken for empty: the compact is refused or fails,
    // with the file as it was. A failed read of the dictionary ends the program, which changes nothing. With
    // a pool of three blocks, the run reads again what it would otherwise find in the pool.
    InstallDictionary("tsk", withoutSpare);
    enum Outcome { kCompacted = kNotStruck + 1, kFailed };
    StrikeEachReadOnce(
        filled, [&] { return RunUpgrade(RunMode::Compact); },
        [](short status) { return status == Status::Ok ? kCompacted : kFailed; },
        [&](int, int n, int outcome) {
            EXPECT_NE(outcome, kCompacted) << n;
            EXPECT_TRUE(Contents(kPath) == filled) << n;
            EXPECT_THAT(WorkFiles(), IsEmpty()) << n;
        });
}

// A compact against a dictionary that put a key before others keeps each key on or off as the file had it,
// by its name: a key the file did not have is as the dictionary makes it. A key renamed in its place keeps
// its state too.
TEST_F(Upgrade, ACompactKeepsEachKeyOnOrOffByItsName)
{
    InstallDictionary("tsk", OldDictionary());
    const short switched[] = {KeyNumber("state"), KeyNumber("change")};
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_rd_first(file, kInvoice, kPrimaryKey, kLock), Status::Ok);
        ASSERT_EQ(knio_del_record(file, kInvoice), Status::Ok);
        for (const short key : switched) {
            xio_key_def definition{};
            ASSERT_EQ(knio_get_key_def(file, key, &definition, kBrief), Status::Ok);
            definition.inactive ? knio_activate_key(file, key) : knio_deactivate_key(file, key);
        }
    }
    const Row keys = KeysOf();
    ASSERT_EQ(keys.at("state"), "off");
    ASSERT_EQ(keys.at("change"), "on");
    const std::string image = Contents(kPath);
    const char* const renaming[] = {"key \"change\" CHANGED duplicates inactive",
                                    "key \"last change\" CHANGED duplicates inactive"};
    const char* const customerKeyAdded[] = {
        "  key \"phone\" PHONE BALANCE duplicates\n",
        "  key \"phone\" PHONE BALANCE duplicates\n  key \"name\" NAME duplicates\n"};
    const struct {
        std::vector<std::array<const char*, 2>> edits; // what the dictionary replaces, and with what
        const char* renamed; // the file's name of a key that the dictionary names otherwise
        Row changed;
    } cases[] = {
        {{{"  key \"state\" STATE duplicates\n",
           "  key \"both\" STATE CHANGED duplicates\n  key \"state\" STATE duplicates\n"}},
         "",
         {{"both", "on"}}},
        {{{renaming[0], renaming[1]}}, "change", {{"last change", "on"}}},
        // A key more of another record type moves the renamed key's number in the file, not its place among
        // the keys of its own record type.
        {{{customerKeyAdded[0], customerKeyAdded[1]}, {renaming[0], renaming[1]}},
         "change",
         {{"name", "on"}, {"last change", "on"}}},
    };
    for (const auto& c : cases) {
        PutFile(kPath, image);
        std::string dictionary = OldDictionary();
        for (const auto& [from, to] : c.edits)
            dictionary = Replace(dictionary, from, to);
        InstallDictionary("tsk", dictionary);
        ASSERT_EQ(RunUpgrade(RunMode::Compact), Status::Ok) << testing::PrintToString(recorder.seen);
        Row expected = keys;
        expected.erase(c.renamed);
        for (const auto& [name, state] : c.changed)
            expected[name] = state;
        EXPECT_EQ(KeysOf(), expected) << dictionary;
    }
}

// A walk by the primary key that stops short of its type's last record, in a file whose chain of leaves was
// cut, fails as damage. The compact examines no trees, and so meets it.
TEST_F(Upgrade, AWalkThatStopsShortOfTheLastRecordIsDamage)
{
    InstallDictionary("tsk", OldDictionary());
    ASSERT_TRUE(ChangeNodeOf(
        kPath, datafile::Definitions::RecordIndex(kCustomer),
        [](NodeAt node) {
            return node.Level() == 0 && node.Next() != recmgr::kNoBlock && node.EndsRecords();
        },
        [](NodeAt leaf) { leaf.image.replace(leaf.at + 4, 4, "\xff\xff\xff\xff"); }));
    const std::string cut = Contents(kPath);
    EXPECT_EQ(RunUpgrade(RunMode::Compact), Status::Corrupt);
    const std::vector<std::string> lines = Lines();
    EXPECT_THAT(lines, Contains(testing::MatchesRegex(
                           "   Compact failed after [0-9]+ Customer records\\. No changes made to file\\.")));
    EXPECT_THAT(lines, Contains("   ERROR -- File may be corrupt - use Vavo Vedavu."));
    EXPECT_TRUE(Contents(kPath) == cut);
    EXPECT_THAT(WorkFiles(), IsEmpty());
}

// The dictionary of that source, whose head holds a password, a security id and a file code of its own.
void InstallWithSettings(const std::string& source)
{
    InstallDictionary("tsk", source);
    const auto stored = [](std::string text) {
        datafile::Scramble(text.data());
        return text + '\0';
    };
    // Offsets in the control record at the head of the dictionary file.
    std::string head = Replaced(Contents(DictionaryFile("tsk")), 54, "\x07");
    head = Replaced(head, 58, stored("SALES"));
    PutFile(DictionaryFile("tsk"), Replaced(head, 79, stored("SECRET")));
}

// What an ordinary open of the file answers to a clerk of the payroll group who gives no password.
short OpenStatus()
{
    xs_oper_def clerk{.groups = {"PAYROLL"}};
    CopyText(clerk.id, "BOB");
    xs_set_oper_def(&clerk);
    xio_open_def open{.share = Share::Exclusive};
    CopyText(open.path, kPath);
    const short status = xio_open_file(&open);
    if (status == Status::Ok)
        xio_cls_file(open.file);
    xs_oper_def administrator{.level = AccessLevel::Unrestricted, .groups = {"PAYROLL"}};
    CopyText(administrator.id, "ADMIN");
    xs_set_oper_def(&administrator);
    return status;
}

// The new file is made from the dictionary file, but it opens exactly as the old one did: with the old one's
// password or none, its security id or none, and its file code, whatever the dictionary file's head holds.
// It orders its keys as the old one did, by a locale or by their bytes.
TEST_F(Upgrade, TheNewFileOpensAsTheOldOneDid)
{
    struct Case {
        const char* password;
        const char* security;
        short locale;
    };
    for (const short mode : {RunMode::Reported, RunMode::Compact})
        for (const auto& [password, security, locale] :
             {Case{"", "PAYROLL", 0}, Case{"", "", kGerman}, Case{"SESAME", "", 0},
              Case{"SESAME", "PAYROLL", kGerman}}) {
            SCOPED_TRACE(Format("mode %d, password '%s', security id '%s', locale %d", mode, password,
                                security, locale));
            PutFile(kPath, original);
            if (locale != 0)
                SetLocale(locale);
            {
                const OpenFile file(kPath, Opened::ForWrites);
                ASSERT_EQ(xio_chg_password(file, password), Status::Ok);
                ASSERT_EQ(xio_chg_security_id(file, security), Status::Ok);
            }
            const Row settings = ModelOf().at("file");
            const short opens = OpenStatus();
            InstallWithSettings(mode == RunMode::Compact ? OldDictionary() : NewDictionary());
            recorder.seen.clear();
            ASSERT_EQ(RunUpgrade(mode), Status::Ok) << testing::PrintToString(recorder.seen);
            Row carried = ModelOf().at("file");
            carried["version"] = settings.at("version");
            EXPECT_EQ(carried, settings);
            EXPECT_EQ(OpenStatus(), opens);
        }
}

TEST_F(Upgrade, RefusalsLeaveTheFileAndNoWorkFile)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        short mode;
        short status;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"no dictionary", [] { DeleteFile(knPath::Dictionaries("tsk.dct")); }, RunMode::Reported,
         Status::FileNotFound, "   Unable to find the tsk.dct file, you should re-install TS."},
        {"held by another", nullptr, RunMode::Reported, Status::InUse,
         "   File in use or read only -- unable to continue"},
        {"silent", [] { DeleteFile(knPath::Dictionaries("tsk.dct")); }, RunMode::Silent, Status::FileNotFound,
         nullptr},
    };
    for (const Case& test : cases) {
        PutFile(kPath, original);
        InstallDictionary("tsk", NewDictionary());
        recorder.seen.clear();
        if (test.arrange)
            test.arrange();
        std::optional<DataFile> holder;
        if (!test.arrange)
            holder.emplace(DataFile::Open(kPath, Share::Shared));
        const std::string unchanged = Contents(kPath); // as the holder has it
        EXPECT_EQ(RunUpgrade(test.mode), test.status) << test.what;
        EXPECT_TRUE(Contents(kPath) == unchanged) << test.what;
        holder.reset();
        if (test.line) {
            EXPECT_THAT(Lines(), Contains(test.line)) << test.what;
        } else {
            EXPECT_THAT(recorder.seen, IsEmpty()) << test.what;
        }
        EXPECT_THAT(WorkFiles(), IsEmpty()) << test.what;
    }
}

// A dictionary file that no new file can be made of: the report says what to do about it; in the foreground
// a box tells the operator first, and the run counts as stopped. The file stays as it was.
TEST_F(UpgradeWithWindow, ADictionaryFileThatMakesNoNewFileIsTold)
{
    const BooksApplication application; // of 5.0.10: a dictionary of 5.1.2 is not of its version
    struct Case {
        bool missing;
        short mode;
        short status;
        const char* box;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {false,
         RunMode::Reported,
         Status::Incompatible,
         nullptr,
         {"   Unable to find a compatible tsk.dct file, you should re-install TS so the tsk.dct file can be "
          "updated.",
          "   Processing terminated.", " "}},
        {true,
         RunMode::Reported,
         Status::FileNotFound,
         nullptr,
         {"   Unable to find the tsk.dct file, you should re-install TS.", "   Processing terminated.", " "}},
        {false,
         RunMode::Window,
         Status::Cancelled,
         "Upgrade halted because your .dct file is incompatible. Replace your .dct file with the same "
         "version "
         "as your application and try again.",
         {"   Unable to create new file, processing terminated.", " "}},
        {true,
         RunMode::Window,
         Status::Cancelled,
         "Upgrade halted because your .dct file is missing. Reload your .dct file and try again.",
         {"   Unable to create new file, processing terminated.", " "}},
    };
    for (const auto& [missing, mode, status, box, lines] : cases) {
        SCOPED_TRACE(Format("mode %d, %s", mode, missing ? "missing" : "incompatible"));
        InstallDictionary("tsk", NewDictionary());
        if (missing)
            DeleteFile(knPath::Dictionaries("tsk.dct"));
        recorder.seen.clear();
        const size_t boxes = user.BoxTexts().size();
        if (box)
            user.AnswerBox(IDOK);
        EXPECT_EQ(RunUpgrade(mode), status);
        EXPECT_EQ(user.BoxTexts().size(), boxes + (box ? 1 : 0));
        if (box && user.BoxTexts().size() > boxes) {
            EXPECT_EQ(user.BoxTexts().back(), box);
        }
        const std::vector<std::string> told = Lines();
        ASSERT_GE(told.size(), lines.size());
        EXPECT_EQ(std::vector(told.end() - std::ssize(lines), told.end()), lines);
        EXPECT_TRUE(Contents(kPath) == original);
        EXPECT_THAT(WorkFiles(), IsEmpty());
    }
}

// A file from before version 4 is refused, with or without a report; it stays as it was.
TEST_F(Upgrade, AFileBeforeVersionFourIsRefused)
{
    InstallDictionary("tsk", Replace(OldDictionary(), "K 5.0.10", "K 3.2.1"));
    DeleteFile(kPath);
    MakeFile();
    const std::string old = Contents(kPath);
    InstallDictionary("tsk", NewDictionary());
    for (const short mode : {RunMode::Silent, RunMode::Reported}) {
        recorder.seen.clear();
        EXPECT_EQ(RunUpgrade(mode), Status::Incompatible) << mode;
        EXPECT_TRUE(Contents(kPath) == old) << mode;
        EXPECT_THAT(WorkFiles(), IsEmpty()) << mode;
    }
    EXPECT_THAT(Lines(), testing::ElementsAre(
                             "   Unable to open file:",
                             "      You must upgrade to 4.x before upgrading to the current version", " "));
}

// In the progress window the operator is told instead, and the run counts as stopped.
TEST_F(UpgradeWithWindow, AFileBeforeVersionFourIsToldInTheWindow)
{
    // An application of version 4 or later: one below 4 reads its own old files.
    knApplication current("Example", "EX", knVersion("5.0.10"), knVersion(""));
    ASSERT_EQ(KNGetApplication(), &current);
    InstallDictionary("tsk", Replace(OldDictionary(), "K 5.0.10", "K 3.2.1"));
    DeleteFile(kPath);
    MakeFile();
    const std::string old = Contents(kPath);
    InstallDictionary("tsk", NewDictionary());
    knStatusWindowData data;
    CopyText(data.path, kPath);
    StatusWindow window(data, 0);
    user.AnswerBox(IDOK);
    EXPECT_EQ(RunUpgrade(RunMode::Window), Status::Cancelled);
    EXPECT_THAT(user.BoxTexts(),
                testing::ElementsAre("You must upgrade to 4.x before upgrading to the current version."));
    EXPECT_TRUE(Contents(kPath) == old);
    EXPECT_THAT(WorkFiles(), IsEmpty());
    EXPECT_THAT(Lines(), testing::IsSupersetOf({"   Unable to open file:",
                                                "      You must upgrade to 4.x before upgrading to the "
                                                "current version"}));
}

// An old queue file goes to the macro layer's conversion; a silent run hears nothing of what it reports.
TEST_F(Upgrade, AQueueFileIsConvertedAlsoSilently)
{
    constexpr const char* kQueue = R"(C:\ABC.QUE)";
    const std::string damaged(20, 'q'); // no whole header: the conversion reports and refuses it
    for (const short mode : {RunMode::Silent, RunMode::Reported}) {
        PutFile(kQueue, damaged);
        recorder.seen.clear();
        EXPECT_EQ(RunUpgrade(mode, kQueue), Status::Corrupt) << mode;
        EXPECT_EQ(Contents(kQueue), damaged) << mode;
        if (mode == RunMode::Silent)
            EXPECT_THAT(recorder.seen, IsEmpty());
        else
            EXPECT_THAT(Lines(), Contains("   Queue file header missing."));
    }
    EXPECT_THAT(WorkFiles(), IsEmpty());
}

// The upgrade and the compact, at each kind of disk operation.
std::vector<std::pair<short, DiskOperation>> Runs()
{
    std::vector<std::pair<short, DiskOperation>> runs;
    for (const short mode : {RunMode::Silent, RunMode::Compact})
        for (const DiskOperation operation :
             {DiskOperation::Write, DiskOperation::Flush, DiskOperation::Rename})
            runs.emplace_back(mode, operation);
    return runs;
}

// Killed at any write, flush or rename, an upgrade or a compact leaves a whole file under the name: the old
// one, or the upgraded one.
TEST_F(Upgrade, KilledAnywhereLeavesTheOldOrTheNewFile)
{
    const FileModel before = ModelOf();
    for (const auto& [mode, operation] : Runs()) {
        InstallDictionary("tsk", mode == RunMode::Compact ? OldDictionary() : NewDictionary());
        const FileModel upgraded = mode == RunMode::Compact ? before : Upgraded(before);
        ASSERT_NO_FATAL_FAILURE(KillAtEach(
            operation, original, [&] { RunUpgrade(mode); },
            [&](int n) {
                const FileModel now = ModelOf();
                EXPECT_TRUE(now == before || now == upgraded) << mode << " " << int(operation) << " " << n;
            }));
    }
}

// A file that only its owner may read, in a folder whose umask lets the group read: the new file that an
// upgrade or a compact fills with its records is no more readable than it, wherever a kill leaves it, and
// neither is the file under its name once the run is over.
TEST_F(Upgrade, TheNewFileIsNoMoreReadableThanTheOldOne)
{
    const ScopedUmask groupReads(0007);
    for (const short mode : {RunMode::Silent, RunMode::Compact}) {
        InstallDictionary("tsk", mode == RunMode::Compact ? OldDictionary() : NewDictionary());
        for (const DiskOperation operation : {DiskOperation::Write, DiskOperation::Rename})
            ASSERT_NO_FATAL_FAILURE(KillAtEach(
                operation, original,
                [&] {
                    OwnersAlone(kPath);
                    RunUpgrade(mode);
                },
                [&](int n) {
                    EXPECT_THAT(OpenToOthers(), IsEmpty()) << mode << " " << int(operation) << " " << n;
                }));
        PutBack(original);
        OwnersAlone(kPath);
        ASSERT_EQ(RunUpgrade(mode), Status::Ok);
        EXPECT_THAT(OpenToOthers(), IsEmpty()) << mode;
    }
}

// A write, flush or rename that fails anywhere, once, from then on or half way, fails the upgrade and keeps
// the old file, and leaves the folder with exactly the files that it held, hidden ones and rollback files
// included; or the run went through and the file is upgraded. Every operation of a fault-free run is struck
// in each mode.
TEST_F(Upgrade, AFullDiskAnywhereKeepsTheOldFile)
{
    const FileModel before = ModelOf();
    const std::vector<std::string> listing = FolderListing();
    for (const auto& [mode, operation] : Runs()) {
        InstallDictionary("tsk", mode == RunMode::Compact ? OldDictionary() : NewDictionary());
        const FileModel upgraded = mode == RunMode::Compact ? before : Upgraded(before);
        PutBack(original);
        int points = 0;
        {
            const ScopedFault counter(operation, std::numeric_limits<int>::max());
            EXPECT_EQ(RunUpgrade(mode), Status::Ok);
            points = counter.Count();
        }
        EXPECT_GT(points, 0) << mode << " " << int(operation);
        for (const FaultEffect effect :
             {FaultEffect::FailOnce, FaultEffect::FailFromOn, FaultEffect::FailHalfway}) {
            // Only a write can be half done.
            if (effect == FaultEffect::FailHalfway && operation != DiskOperation::Write)
                continue;
            int struck = 0;
            int failed = 0;
            for (int n = 1;; ++n) {
                const std::string where =
                    Format("mode %d operation %d effect %d at %d", mode, int(operation), int(effect), n);
                PutBack(original);
                recorder.seen.clear();
                const auto [status, reached] =
                    UnderFault(operation, n, effect, [&] { return RunUpgrade(mode); });
                if (!reached) {
                    EXPECT_EQ(status, Status::Ok);
                    break;
                }
                struck = n;
                ASSERT_EQ(FolderListing(), listing) << where;
                const FileModel now = ModelOf();
                if (status == Status::Ok) {
                    EXPECT_EQ(now, upgraded) << where;
                } else {
                    ++failed;
                    EXPECT_TRUE(Contents(kPath) == original) << where << " status " << status;
                }
                for (const std::string& line : Lines())
                    EXPECT_FALSE(line.ends_with(" file .")) << "the report names the work file: " << line;
            }
            EXPECT_EQ(struck, points) << mode << " " << int(operation) << " " << int(effect);
            EXPECT_GT(failed, 0) << mode << " " << int(operation) << " " << int(effect);
        }
    }
}

// A read that fails anywhere, of a definition, a header, a record, its notes or links, fails the run with
// the old file as it was; a run that went through lost nothing. A failed read of the dictionary ends the
// program, as a critical error of the data layer does, and a file whose examination failed is marked
// damaged: neither changes what the file holds. With a pool of three blocks, the run reads again what it
// would otherwise find in the pool.
TEST_F(Upgrade, AFailedReadAnywhereKeepsTheOldFile)
{
    ASSERT_NO_FATAL_FAILURE(AddUserFields());
    const std::string filled = Contents(kPath);
    // Marked, and with the record manager's count of closes at the start of the file moved on.
    const auto marked = [&](std::string image) {
        return image.size() == filled.size() &&
               image.substr(4) == Replaced(filled, kDamageMarkOffset, kDamageMark).substr(4);
    };
    FileModel upgraded = Upgraded(ModelOf());
    upgraded.at("2.001").erase("GONE");
    // Apart from the exit of a program that the data layer ended. Only the examination takes a failed read
    // for damage: a walk that could not read its type's last record failed, and does not call the file
    // corrupt.
    enum Outcome { kUpgraded = kNotStruck + 1, kFailed, kFailedAsDamaged, kEndedAsDone, kWalkToldDamage };
    std::map<int, std::set<int>> seen;
    StrikeEachReadOnce(
        filled, [&] { return RunUpgrade(RunMode::Reported); },
        [&](short status) {
            if (status == Status::Ok)
                return kUpgraded;
            if (recorder.seen.back().phase == Phase::UpgradeEnds)
                return kEndedAsDone;
            if (std::ranges::count(Lines(), "   ERROR -- File may be corrupt - use Vavo Vedavu.") > 0)
                return kWalkToldDamage;
            return status == Status::Corrupt ? kFailedAsDamaged : kFailed;
        },
        [&](int pool, int n, int outcome) {
            seen[pool].insert(outcome);
            EXPECT_NE(outcome, kEndedAsDone) << n;
            EXPECT_NE(outcome, kWalkToldDamage) << n;
            if (outcome == kUpgraded) {
                EXPECT_TRUE(ModelOf() == upgraded) << n;
                EXPECT_THAT(WorkFiles(), IsEmpty()) << n;
                return;
            }
            if (outcome == kFailed || outcome == kFailedAsDamaged) {
                EXPECT_THAT(WorkFiles(), IsEmpty()) << n;
            }
            const std::string now = Contents(kPath);
            EXPECT_TRUE(now == filled || (outcome == kFailedAsDamaged && marked(now)))
                << n << " outcome " << outcome;
        });
    for (const int pool : {kUsualPool, kSmallPool})
        EXPECT_TRUE(seen[pool].contains(kFailed)) << "a pool of " << pool << " blocks";
}

} // namespace
} // namespace kn::test

namespace kn::test {
namespace {

TEST_F(UpgradeWithWindow, CancelInTheWindowKeepsTheFile)
{
    PutBuiltFile(knPath::System("tscommon.so"), "bin/upgradestub.so");
    setenv("KN_TEST_LIBRARY", "version=5.1.2 cancel", 1);
    knStatusWindowData data;
    CopyText(data.path, kPath);
    StatusWindow window(data, 0);
    EXPECT_EQ(RunUpgrade(RunMode::Window), Status::Cancelled);
    unsetenv("KN_TEST_LIBRARY");
    EXPECT_EQ(data.cancel, 1);
    EXPECT_TRUE(Contents(kPath) == original);
    EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    EXPECT_EQ(recorder.seen.back().text, " ") << "a blank line in place of the end";
}

TEST_F(UpgradeWithWindow, OneFileThroughThePrintHub)
{
    user.AnswerBox(IDYES); // a current backup
    user.Then([&] { user.Click(gui::TestDriver::Find("Cancel")); });
    EXPECT_EQ(x_upgrade_file(0, kPath, kn::UpgradeMode::AskForBackup), Status::Cancelled)
        << "closed unstarted";
    EXPECT_TRUE(Contents(kPath) == original);

    user.AnswerBox(IDYES);
    user.Then([&] { user.Click(gui::TestDriver::Find("Start")); });
    EXPECT_EQ(x_upgrade_file(0, kPath, kn::UpgradeMode::AskForBackup), Status::Ok);
    EXPECT_EQ(ModelOf().at("file").at("version"), "5.1.2");
}

} // namespace
} // namespace kn::test
