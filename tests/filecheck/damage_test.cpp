#include "datafile/file_block.h"
#include "datafile/marks.h"
#include "tests/filecheck/engine_file.h"
#include "tests/filecheck/report.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using namespace check;
using datafile::kDictionaryIndex;

class Damage : public CheckFile {
protected:
    Damage() { NameCompany(); }
};

// The problems of a run, without the run's frame, headings and key lists.
std::vector<Seen> Problems(const Recorder& recorder)
{
    std::vector<Seen> problems;
    for (const Seen& seen : recorder.seen)
        if (seen.kind >= EventKind::FileCodeWrong && seen.kind != EventKind::RecordTypeProblems &&
            seen.kind != EventKind::RecordKeys && seen.kind != EventKind::CannotExpandAgain &&
            seen.kind != EventKind::DataVersion && seen.kind != EventKind::RejectedNote &&
            seen.kind != EventKind::RejectedAttachment)
            problems.push_back({seen.phase, seen.kind, seen.text, ""});
    return problems;
}

// Field numbers of tsk.dict.
constexpr short kFirstCustomerField = 5;

x_value_def Text(const char* text)
{
    x_value_def value{};
    CopyText(value.alpha, text);
    return value;
}

// Puts values into a customer's record as the record manager holds it, past everything that keeps the
// record's keys in step with its fields.
void ChangeCustomer(const char* code, const std::function<void(short file)>& change)
{
    xio_open_def open{.share = Share::Exclusive};
    CopyText(open.path, kPath);
    ASSERT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Ok); // past the password
    const short file = open.file;
    const std::string number = Format("%d", (code[4] - '0') % 3 - 1);
    x_value_def value = Text(code);
    ASSERT_EQ(knio_put_field(file, kCustomer, kFirstCustomerField, &value), Status::Ok);
    value.num = std::stoi(number);
    ASSERT_EQ(knio_put_field(file, kCustomer, kFirstCustomerField + 1, &value), Status::Ok);
    ASSERT_EQ(knio_rd_record(file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
    knio_file_block* block = nullptr;
    ASSERT_EQ(knio_get_file(file, 1, 0, &block), Status::Ok);
    const std::string key = knio_build_record_key(block, kCustomer);
    change(file);
    const Bytes& record = block->recordBuffers[kCustomer];
    const std::string bytes(reinterpret_cast<const char*>(record.data()), record.size());
    ASSERT_EQ(knio_cls_file(file), Status::Ok);
    EngineFile(kPath).Write(datafile::Definitions::RecordIndex(kCustomer), key, 0, bytes);
}

void Put(short file, const char* name, x_value_def value)
{
    short field = 0;
    ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, name, &field), Status::Ok);
    ASSERT_NE(field, 0) << name;
    ASSERT_EQ(knio_put_field(file, kCustomer, field, &value), Status::Ok) << name;
}

// The first entry of an index, as key, number and data.
struct Entry {
    std::string key;
    int32_t number;
    std::string data;
};

Entry FirstEntry(EngineFile& file, int index)
{
    ixf_control_block* cb = file.Block();
    std::string data(16384, '\0');
    EXPECT_EQ(ixf_first(cb, index, data.data(), static_cast<int>(data.size())), recmgr::kOk);
    data.resize(static_cast<size_t>(cb->length));
    return {cb->KeyText(), cb->number, data};
}

constexpr int kTaxNumberIndex = datafile::kHeaderIndex + kInvoice + 1;

struct Case {
    const char* name;
    std::function<void()> damage;
    std::vector<Seen> problems;
    bool completes = true; // the run goes on to its end
};

TEST_F(Damage, IsReportedByKindAndPhase)
{
    const std::vector<Case> cases = {
        {"a root in the header",
         [] { Flip(kPath, 315, 3); },
         {{Phase::InitialData, 16, "bad root", ""}},
         false},
        {"the header's check word",
         [] { Flip(kPath, 52, 1); },
         {{Phase::InitialData, 16, "corrupte header", ""}},
         false},
        {"a leaf's entry count",
         [] { Flip(kPath, 2 * 1024 + 1023, 1); },
         {{Phase::InitialData, 16, "bad node count", ""}},
         false},
        {"a cut file",
         [] { PutFile(kPath, Contents(kPath).substr(0, 20000)); },
         {{Phase::InitialData, 16, "bad root", ""}},
         false},
        {"a control record of 103 bytes",
         [] {
             EngineFile file(kPath);
             file.PutSection(0, file.Section(0).substr(0, 103));
         },
         {{Phase::Dictionary, 34, "File Record", ""}},
         false},
        {"a lost key record",
         [] { EngineFile(kPath).Delete(kDictionaryIndex, "", datafile::kKeySection); },
         {{Phase::Dictionary, 33, "Key Record", ""}},
         false},
        {"a key naming another type's field",
         [] {
             EngineFile file(kPath);
             file.PutSection(datafile::kKeySection,
                             Replaced(file.Section(datafile::kKeySection), 51, {"\1\0", 2}));
         },
         {{Phase::Dictionary, 34, "Key Record", ""}},
         false},
        {"a stray item list",
         [] {
             EngineFile(kPath).PutSection(1900, {"A\0B\0", 4});
         },
         {{Phase::Dictionary, 34, "Alpha Field Record(s)", ""}},
         false},
        {"two names alike in seven characters",
         [] {
             EngineFile file(kPath);
             file.PutSection(datafile::kFirstPackedSection,
                             Replaced(file.Section(datafile::kFirstPackedSection), 24, "COMPANY"));
             file.PutSection(datafile::kFirstFullSection,
                             Replaced(file.Section(datafile::kFirstFullSection), 52, "COMPANY"));
         },
         {{Phase::Dictionary, 34, "Long Field Record(s)", ""}},
         false},
        {"an item list one NUL short",
         [] {
             EngineFile file(kPath);
             const int32_t size = datafile::ItemSection(kFirstCustomerField + 11);
             std::string items = file.Section(size);
             ASSERT_FALSE(items.empty());
             items.back() = 'x';
             file.PutSection(size, items);
         },
         {{Phase::Dictionary, 34, "Alpha Field Record(s)", ""}},
         false},
        {"a header one byte short",
         [] {
             EngineFile file(kPath);
             file.Write(datafile::kHeaderIndex, "0", 1, file.Read(datafile::kHeaderIndex, "0", 1).substr(1));
         },
         {{Phase::Headers, 38, "", ""}, {Phase::Headers, 40, "", ""}}},
        {"a record under number 5",
         [] {
             EngineFile file(kPath);
             const int index = datafile::Definitions::RecordIndex(kInvoice);
             ixf_control_block* cb = file.Block();
             ASSERT_EQ(ixf_first(cb, index, nullptr, 0), recmgr::kOk);
             const std::string key = cb->KeyText();
             const std::string data = file.Read(index, key, 0);
             file.Delete(index, key, 0);
             file.Write(index, key, 5, data);
         },
         {{Phase::Records, 46, "5", ""}, {Phase::AlternateKeys, 61, "", ""}}},
        {"a bad value of each field type",
         [] {
             ChangeCustomer("C0002", [](short file) {
                 Put(file, "NAME", Text("Bad\x01name"));
                 Put(file, "TERMS", {.num = -5});
                 Put(file, "ACTIVE", {.yes_no = 2});
                 Put(file, "SINCE", {.date = {13, 1, 1999}});
                 Put(file, "OPENS", {.time = {25, 0, 0, 0}});
                 Put(file, "PHONE", Text("555\x7f"));
                 Put(file, "SSN", {.num = 2e9});
                 Put(file, "SIZE", {.num = 3});
             });
         },
         {{Phase::Records, 41, "Unprintable characters found", ""},
          {Phase::Records, 41, "Number too big", ""}, // -5 wraps in an unsigned field
          {Phase::Records, 41, "Checkbox field not valid", ""},
          {Phase::Records, 41, "Date invalid", ""},
          {Phase::Records, 41, "Time invalid", ""},
          {Phase::Records, 41, "Unprintable characters found", ""},
          {Phase::Records, 41, "Social security number invalid", ""},
          {Phase::Records, 41, "Radio/List/Combo field out of range", ""}}},
        {"a key its fields do not make",
         [] { ChangeCustomer("C0003", [](short file) { Put(file, "CODE", Text("C9999")); }); },
         {{Phase::Records, 49, "", ""}}},
        {"an alternate-key entry removed",
         [] {
             EngineFile file(kPath);
             const Entry entry = FirstEntry(file, kTaxNumberIndex);
             file.Delete(kTaxNumberIndex, entry.key, entry.number);
         },
         {{Phase::Records, 50, "tax number", ""}}},
        {"an alternate-key entry added",
         [] { EngineFile(kPath).Write(kTaxNumberIndex, "999999999", 0, "C7777   0"); },
         {{Phase::AlternateKeys, 61, "", ""}}},
        {"an orphan note",
         [] { EngineFile(kPath).Write(datafile::kAttachmentIndex, "C7777   0", kCustomer, "lost"); },
         {{Phase::Notes, 64, "", ""}}},
        {"a note with a control byte",
         [] {
             EngineFile file(kPath);
             const Entry note = FirstEntry(file, datafile::kAttachmentIndex);
             file.Write(datafile::kAttachmentIndex, note.key, note.number, Replaced(note.data, 1, "\x02"));
         },
         {{Phase::Notes, 66, "", ""}}},
    };
    for (const Case& c : cases) {
        MakeFile();
        c.damage();
        recorder.seen.clear();
        Report report;
        recorder.next = report.Sink();
        EXPECT_EQ(RunCheck(sink), c.completes) << c.name;
        report.Close();
        EXPECT_EQ(Problems(recorder), c.problems) << c.name;
        EXPECT_EQ(recorder.Kinds().back(), EventKind::PhaseBegins) << c.name;
        DeleteFile(kPath);
    }
}

TEST_F(Damage, ABlankPrimaryKeyIsOnlyAWarning)
{
    InstallDictionary("tsb", R"(dictionary TS B 5.0.10 "Keys"
        record "note" "note name"
          field NAME "Name" alpha 20 key
          field TEXT "Text" alpha 10)");
    constexpr char kKeys[] = R"(C:\keys.tsb)";
    {
        DataFile file = DataFile::Create(kKeys, "TSB");
        ASSERT_EQ(file.Add(1, {{"NAME", ""}, {"TEXT", "blank"}}), Status::Ok);
        ASSERT_EQ(file.Add(1, {{"NAME", "named"}, {"TEXT", "fine"}}), Status::Ok);
    }
    Report report;
    recorder.next = report.Sink();
    RunCheck(sink, kKeys);
    recorder.next = {};
    const auto lines = report.Close();
    EXPECT_EQ(Problems(recorder), (std::vector<Seen>{{Phase::Records, 52, "", ""}}));
    EXPECT_THAT(lines, testing::Contains("     Warning, a blank primary key is often an error..."));
    EXPECT_THAT(lines, testing::Contains("Record check completed."));
    EXPECT_EQ(report.outcome, check::Outcome::Warnings);
}

} // namespace
} // namespace kn::test
