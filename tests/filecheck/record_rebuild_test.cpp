// The records of a fixed file: each one that could be saved is there as it was, and each one that could not
// is listed and kept, as stored, in the rejects file that the report names.

#include "datafile/internal/file_block.h"
#include "platform/sys/detail/faults.h"
#include "recmgr/internal/ixf.h"
#include "tests/filecheck/engine_file.h"
#include "tests/filecheck/fix_file.h"
#include "tests/filecheck/report.h"
#include "tests/support/pdf.h"

#include <cmath>
#include <cstring>
#include <gmock/gmock.h>
#include <optional>
#include <set>

namespace kn::test {
namespace {

using namespace check;
using datafile::Definitions;

constexpr size_t kNodeHead = 18;

int16_t Word(const std::string& image, size_t at)
{
    int16_t word = 0;
    std::memcpy(&word, image.data() + at, sizeof word);
    return word;
}

// The stored key text of a record of the type, by the beginning of its key.
std::string StoredKey(short type, std::string_view begins)
{
    EngineFile file(kPath);
    const int index = Definitions::RecordIndex(type);
    for (int result = ixf_first(file.Block(), index, nullptr, 0); result >= 0;
         result = ixf_next(file.Block(), index, nullptr, 0)) {
        const std::string key = file.Block()->cursors[index].KeyText();
        if (key.starts_with(begins))
            return key;
    }
    ADD_FAILURE() << "no record " << begins;
    return {};
}

// The offset in the file of each entry of the node blocks at that level (-1 for any), with its index and
// segment byte.
struct NodeEntry {
    size_t offset;
    size_t size;
    int index;
    int segment;
    int level;
};

std::vector<NodeEntry> NodeEntries(const std::string& image)
{
    std::vector<NodeEntry> entries;
    for (size_t block = recmgr::kBlockSize; block + recmgr::kBlockSize <= image.size();
         block += recmgr::kBlockSize) {
        const int level = Word(image, block + 12);
        const int count = Word(image, block + 14);
        size_t at = block + kNodeHead;
        for (int entry = 0; level >= 0 && entry < count && at < block + recmgr::kBlockSize; ++entry) {
            const size_t size = static_cast<unsigned char>(image[at]) + 1;
            entries.push_back({at, size, static_cast<unsigned char>(image[at + 1]),
                               static_cast<unsigned char>(image[at + 2]), level});
            at += size;
        }
    }
    return entries;
}

// Takes the mark off the last segment of a stored record, as a write cut short by a crash can leave it.
void BreakSegmentChain(short type, const std::string& key)
{
    std::string image = Contents(kPath);
    for (const NodeEntry& entry : NodeEntries(image)) {
        const std::string_view bytes(image.data() + entry.offset, entry.size);
        if (entry.level == 0 && entry.index == Definitions::RecordIndex(type) && entry.segment > 0x80 &&
            bytes.substr(7, key.size() + 1).find(key) != std::string_view::npos) {
            image[entry.offset + 2] = static_cast<char>(entry.segment & 0x7f);
            PutFile(kPath, image);
            return;
        }
    }
    ADD_FAILURE() << "no last segment of " << key;
}

// The entries of the record indexes of a rejects file, as type and key.
std::set<std::pair<short, std::string>> RejectedRecords(const std::string& path)
{
    std::set<std::pair<short, std::string>> records;
    ixf_control_block cb{};
    EXPECT_EQ(ixf_open_unchecked(&cb, path.c_str(), recmgr::kExclusive, recmgr::kReadAccess), recmgr::kOk);
    for (short type = kCustomer; type <= kInvoice; ++type) {
        const int index = Definitions::RecordIndex(type);
        for (int result = ixf_first(&cb, index, nullptr, 0); result >= 0;
             result = ixf_next(&cb, index, nullptr, 0))
            records.insert({type, cb.cursors[index].KeyText()});
    }
    knio_close_engine(&cb);
    return records;
}

// A customer as the record manager stores it, changed as `change` does with its stored bytes.
void ChangeStored(const std::string& key, const std::function<void(std::string&, int32_t&)>& change)
{
    EngineFile file(kPath);
    const int index = Definitions::RecordIndex(kCustomer);
    std::string data = file.Read(index, key, 0);
    ASSERT_FALSE(data.empty()) << key;
    int32_t number = 0;
    change(data, number);
    file.Delete(index, key, 0);
    file.Write(index, key, number, data);
}

// Gives the customer notes of that text.
void GiveNotes(const char* code, const char* text)
{
    const OpenFile file(kPath, Opened::ForWrites);
    ASSERT_EQ(knio_start_writes(file), Status::Ok);
    short field = 0;
    ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "CODE", &field), Status::Ok);
    x_value_def value{};
    const auto onCode = [&] {
        return knio_get_field(file, kCustomer, field, &value) == Status::Ok &&
               std::strcmp(value.alpha, code) == 0;
    };
    for (short status = knio_rd_first(file, kCustomer, kPrimaryKey, kLock);
         status == Status::Ok && !onCode();)
        status = knio_rd_next(file, kCustomer, kPrimaryKey, kLock);
    ASSERT_STREQ(value.alpha, code);
    PutNotes(file, kCustomer, text);
    ASSERT_EQ(knio_end_writes(file), Status::Ok);
}

// The damage that the record rebuild mends or lists, one customer at a time.
void DeleteCustomer(const char* code)
{
    const std::string key = StoredKey(kCustomer, code);
    EngineFile(kPath).Delete(Definitions::RecordIndex(kCustomer), key, 0);
}

void RenumberCustomer(const char* code)
{
    ChangeStored(StoredKey(kCustomer, code), [](std::string&, int32_t& number) { number = 5; });
}

// A control byte in the record's code, which its key text still holds as it was.
void BreakCode(const char* code)
{
    ChangeStored(StoredKey(kCustomer, code), [&](std::string& data, int32_t&) {
        const size_t at = data.find(code);
        ASSERT_NE(at, std::string::npos);
        data[at + 1] = '\x01';
    });
}

// The customer again under its code and a control byte: the key made from its fields is the first one's.
void CopyUnderBrokenKey(const char* code)
{
    const std::string key = StoredKey(kCustomer, code);
    EngineFile file(kPath);
    const int index = Definitions::RecordIndex(kCustomer);
    file.Write(index, std::string(code) + "\x7f", 0, file.Read(index, key, 0));
}

// The customer stored again under the same key text with another number: its repaired key is the first
// one's.
void CopyUnderNumber(const char* code, int32_t number)
{
    const std::string key = StoredKey(kCustomer, code);
    EngineFile file(kPath);
    const int index = Definitions::RecordIndex(kCustomer);
    file.Write(index, key, number, file.Read(index, key, 0));
}

// Hundreds of customers, for the customer index to have branch levels.
void AddCustomers(int count)
{
    const OpenFile file(kPath, Opened::ForWrites);
    ASSERT_EQ(knio_start_writes(file), Status::Ok);
    ASSERT_EQ(knio_rd_first(file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
    for (int number = 100; number < 100 + count; ++number) {
        x_value_def value{};
        CopyText(value.alpha, Format("D%04d", number));
        ASSERT_EQ(knio_put_field(file, kCustomer, 5, &value), Status::Ok);
        short ssn = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "SSN", &ssn), Status::Ok);
        value.num = 200000000 + number;
        ASSERT_EQ(knio_put_field(file, kCustomer, ssn, &value), Status::Ok);
        short failed = 0;
        ASSERT_EQ(knio_wr_record(file, kCustomer, &failed), Status::Ok) << number;
    }
    ASSERT_EQ(knio_end_writes(file), Status::Ok);
}

void AddExtras(const char* code, const char* branch)
{
    const OpenFile file(kPath, Opened::ForWrites);
    ASSERT_EQ(knio_start_writes(file), Status::Ok);
    for (const auto& [name, text] : {std::pair{"XCODE", code}, {"XBRANCH", branch}, {"XTEXT", "orphan"}}) {
        short field = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kExtras, name, &field), Status::Ok);
        x_value_def value{};
        CopyText(value.alpha, text);
        value.num = std::atof(text);
        ASSERT_EQ(knio_put_field(file, kExtras, field, &value), Status::Ok);
    }
    short failed = 0;
    ASSERT_EQ(knio_wr_record(file, kExtras, &failed), Status::Ok);
    ASSERT_EQ(knio_end_writes(file), Status::Ok);
}

// The entries that differ, briefly.
std::string Differences(const Model& actual, const Model& expected)
{
    std::string out;
    for (const auto& [key, row] : expected)
        if (!actual.contains(key))
            out += "missing " + key + "\n";
        else if (actual.at(key) != row)
            out += "changed " + key + ": " + actual.at(key).substr(0, 300) + "\n";
    for (const auto& [key, row] : actual)
        if (!expected.contains(key))
            out += "extra " + key + "\n";
    return out;
}

class RecordRebuild : public Fix {};

// Damage a fix mends record by record: after each, the recheck is clean, every record that could be saved
// is there as it was, the others are listed with their fields and kept in the rejects file that the report
// names, and every setting survives.
TEST_F(RecordRebuild, SavesEveryRecordItCanAndKeepsTheRest)
{
    struct Case {
        const char* name;
        std::function<void()> prepare; // before the model is taken
        std::function<void()> damage;
        std::vector<std::string> lost = {};                    // the rows that hold these go
        std::set<std::pair<short, std::string>> rejected = {}; // by key prefix
        int listed = 0;                                        // by the record rebuild, with their fields
        Seen told = {};                                        // an event the fix sends
    };
    const std::vector<Case> cases = {
        {.name = "a broken segment chain",
         .damage = [] { BreakSegmentChain(kCustomer, StoredKey(kCustomer, "C0005")); },
         .lost = {"C0005"},
         .rejected = {{kCustomer, "C0005"}},
         .told = {Phase::Rejects, EventKind::RejectedRecordType, "", ""}},
        {.name = "a user-defined record without its parent",
         .prepare = [] { AddExtras("C0010", "0"); },
         .damage = [] { DeleteCustomer("C0010"); },
         .lost = {"C0010"},
         .rejected = {{kExtras, "C0010"}},
         .listed = 1,
         .told = {Phase::RecordRebuild, EventKind::RecordDeleted,
                  "Unable to find parent record of this user defined record", ""}},
        {.name = "a record under number 5",
         .damage = [] { RenumberCustomer("C0007"); },
         .told = {Phase::RecordRebuild, EventKind::BadIdentifier, "", ""}},
        {.name = "a key field damaged in the record",
         .damage = [] { BreakCode("C0008"); },
         .told = {Phase::RecordRebuild, EventKind::ValueReplaced, "", ""}},
        {.name = "a key field damaged in the record and in its key",
         .damage =
             [] {
                 BreakCode("C0009");
                 const std::string key = StoredKey(kCustomer, "C0009");
                 EngineFile file(kPath);
                 const int index = Definitions::RecordIndex(kCustomer);
                 const auto data = file.Read(index, key, 0);
                 file.Delete(index, key, 0);
                 file.Write(index, "C0009\x7f", 0, data);
             },
         .lost = {"C0009"},
         .rejected = {{kCustomer, "C0009\x7f"}},
         .listed = 1,
         .told = {Phase::RecordRebuild, EventKind::RecordDeleted, "Key and key field are both bad", ""}},
        {.name = "two records whose repaired keys collide",
         .damage = [] { CopyUnderBrokenKey("C0004"); },
         .rejected = {{kCustomer, "C0004\x7f"}},
         .listed = 1,
         .told = {Phase::RecordRebuild, EventKind::RecordDeleted, "Duplicate primary key", ""}},
        {.name = "a flipped byte in a branch",
         .prepare = [] { AddCustomers(400); },
         .damage =
             [] {
                 std::string image = Contents(kPath);
                 const std::vector<NodeEntry> entries = NodeEntries(image);
                 const auto branch = std::ranges::find_if(entries, [](const NodeEntry& entry) {
                     return entry.level > 0 && entry.index == Definitions::RecordIndex(kCustomer);
                 });
                 ASSERT_NE(branch, entries.end());
                 image[branch->offset + branch->size - 2] ^= 0x40; // its child
                 PutFile(kPath, image);
             }},
    };
    const std::string made = Contents(kPath);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PutBack(made);
        if (test.prepare)
            test.prepare();
        const Model before = Snapshot();
        test.damage();
        ASSERT_TRUE(CheckFindsProblems());
        recorder.seen.clear();
        ASSERT_TRUE(RunFix()) << Dump();
        EXPECT_EQ(Ends(), 1);
        if (test.told.kind != 0) {
            EXPECT_TRUE(std::ranges::any_of(recorder.seen, [&](const Seen& seen) {
                return seen.phase == test.told.phase && seen.kind == test.told.kind &&
                       (test.told.text.empty() || seen.text == test.told.text);
            })) << Dump();
        }
        ExpectClean();

        // Every record that could be saved, and every setting, as it was.
        Model expected;
        for (const auto& [key, row] : before)
            if (std::ranges::none_of(test.lost, [&](const std::string& code) {
                    return row.find("CODE=" + code) != std::string::npos;
                }))
                expected[key] = row;
        EXPECT_EQ(Differences(Snapshot(), expected), "");

        // The rest listed with its fields, and kept where the report says.
        const std::vector<std::string> left = WorkFiles();
        if (test.rejected.empty()) {
            EXPECT_THAT(left, testing::IsEmpty());
            continue;
        }
        if (left.size() != 1) {
            ADD_FAILURE() << left.size() << " work files left\n" << Dump();
            continue;
        }
        EXPECT_NE(Dump().find(left[0]), std::string::npos) << Dump();
        const auto kept = RejectedRecords(left[0]);
        EXPECT_EQ(kept.size(), test.rejected.size());
        for (const auto& [type, begins] : test.rejected)
            EXPECT_TRUE(std::ranges::any_of(kept, [&](const auto& record) {
                return record.first == type && record.second.starts_with(begins);
            })) << begins;
        EXPECT_EQ(std::ranges::count_if(recorder.seen,
                                        [](const Seen& seen) {
                                            return seen.phase == Phase::RecordRebuild &&
                                                   seen.kind == EventKind::RejectedFields;
                                        }),
                  test.listed);
    }
}

// A record whose stored bytes cannot be expanded has lost its fields, but not its key: its key text gives its
// key fields back, and it keeps its notes under its own key, while the report says that its fields may be in
// error. It never becomes a record of empty key fields.
TEST_F(RecordRebuild, ARecordThatCannotBeExpandedKeepsItsKeyAndNotes)
{
    ASSERT_NO_FATAL_FAILURE(GiveNotes("C0005", "Notes of five"));
    Model before = Snapshot();
    ChangeStored(StoredKey(kCustomer, "C0005"), [](std::string& data, int32_t&) {
        data = "\xff" + data.substr(1, 10); // a run of more bytes than are stored
    });
    ASSERT_TRUE(CheckFindsProblems());
    ASSERT_TRUE(RunFix()) << Dump();
    Model after = Snapshot();
    const std::string key = "1 CODE=C0005|0.0000|0|0-0-0;BRANCH=|1.0000";
    ASSERT_TRUE(before.contains(key));
    ASSERT_TRUE(after.contains(key)) << Differences(after, before);
    EXPECT_THAT(after.at(key), testing::HasSubstr(" notes:Notes of five")) << after.at(key);
    before.erase(key);
    after.erase(key);
    EXPECT_EQ(Differences(after, before), "");
    for (const int32_t kind : {EventKind::CannotExpand, EventKind::ValueReplaced})
        EXPECT_TRUE(std::ranges::any_of(
            recorder.seen,
            [&](const Seen& seen) { return seen.phase == Phase::RecordRebuild && seen.kind == kind; }))
            << kind << Dump();
}

// A number key field whose stored bytes hold no number, while its key text still holds the number: the key
// gives it back, and the record stays where it was.
TEST_F(RecordRebuild, ANumberKeyThatHoldsNoNumberComesBackFromItsKey)
{
    InstallDictionary("tsb", R"(dictionary TS B 5.0.10 "Counts"
        record "count" "count number"
          field NUMBER "Number" numeric 12 key
          field TEXT "Text" alpha 10)");
    constexpr char kCounts[] = R"(C:\counts.tsb)";
    CreateWith(kCounts, "TSB", 1, {{{"NUMBER", "123456789012"}, {"TEXT", "kept"}}});
    const Model before = Snapshot(kCounts);
    {
        EngineFile file(kCounts);
        const int index = Definitions::RecordIndex(1);
        ASSERT_GE(ixf_first(file.Block(), index, nullptr, 0), 0);
        const std::string key = file.Block()->cursors[index].KeyText();
        std::string data = file.Read(index, key, 0);
        const double number = 123456789012;
        const size_t at = data.find(std::string_view(reinterpret_cast<const char*>(&number), sizeof number));
        ASSERT_NE(at, std::string::npos);
        const double none = std::nan("");
        std::memcpy(data.data() + at, &none, sizeof none);
        file.Delete(index, key, 0);
        file.Write(index, key, 0, data);
    }
    ASSERT_TRUE(knCkRbldRun(sink, xio_request_callback, xio_expand_description, nullptr, {}, nullptr, kCounts,
                            DictionaryFile("tsb").c_str(), check::kFixMode)
                    .Run())
        << Dump();
    EXPECT_EQ(Differences(Snapshot(kCounts), before), "") << Dump();
    EXPECT_TRUE(std::ranges::any_of(recorder.seen, [](const Seen& seen) {
        return seen.phase == Phase::RecordRebuild && seen.kind == EventKind::ValueReplaced;
    })) << Dump();
    EXPECT_THAT(WorkFiles(), testing::IsEmpty());
}

// The report tells, under each record's keys, what the fix found and did: the record written under number 0,
// the key field taken back from the key, and each record dropped, with its reason and its fields.
TEST_F(RecordRebuild, ReportsWhatItMendedAndDropped)
{
    NameCompany();
    AddExtras("C0010", "0");
    DeleteCustomer("C0010");
    RenumberCustomer("C0007");
    BreakCode("C0008");
    CopyUnderBrokenKey("C0004");
    Report report;
    ASSERT_TRUE(RunFix(report)) << Dump();
    const std::vector<std::string> lines = report.Close();
    auto line = lines.begin();
    for (const char* expected : {"Potential problems discovered during record rebuild:",
                                 "...Potential problems found in Record Type: customer",
                                 "Code: C0004",
                                 "Record deleted. Duplicate primary key.",
                                 "...The fields are:",
                                 "Customer 4",
                                 "Code: C0007 , Branch: 0",
                                 "Corrupt record identifier number changed to zero.",
                                 "Code: C0008 , Branch: 1",
                                 "Fields did not compose to old key.",
                                 "Field \"Code\" with",
                                 "Replaced with \"C0008\".",
                                 "29 customer records examined/saved",
                                 "...Potential problems found in Record Type: extras",
                                 "Code: C0010 , Branch: 0",
                                 "Record deleted. Unable to find parent record of this user defined record.",
                                 "...The fields are:",
                                 "orphan",
                                 "1 extras record examined/saved",
                                 "Record rebuild completed successfully.",
                                 "Records, notes or links that could not be saved are kept in"}) {
        line = std::find_if(line, lines.end(), [&](const std::string& text) {
            return text.find(expected) != std::string::npos;
        });
        ASSERT_NE(line, lines.end()) << expected << "\n" << testing::PrintToString(lines);
    }
}

// Records stored under one key text with other numbers all collide with the first: each is dropped and
// kept, as stored, in the rejects file, and the fix goes through.
TEST_F(RecordRebuild, KeepsEveryRecordThatCollidesUnderOneKey)
{
    const Model before = Snapshot();
    CopyUnderNumber("C0004", 5);
    CopyUnderNumber("C0004", 6);
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(
        std::ranges::count(recorder.seen,
                           Seen{Phase::RecordRebuild, EventKind::RecordDeleted, "Duplicate primary key", {}}),
        2)
        << Dump();
    EXPECT_EQ(Differences(Snapshot(), before), "");
    const std::vector<std::string> left = WorkFiles();
    ASSERT_EQ(left.size(), 1u);
    ixf_control_block cb{};
    ASSERT_EQ(ixf_open_unchecked(&cb, left[0].c_str(), recmgr::kExclusive, recmgr::kReadAccess), recmgr::kOk);
    const int index = Definitions::RecordIndex(kCustomer);
    std::set<int32_t> numbers;
    for (int result = ixf_first(&cb, index, nullptr, 0); result >= 0;
         result = ixf_next(&cb, index, nullptr, 0))
        numbers.insert(cb.number);
    knio_close_engine(&cb);
    EXPECT_EQ(numbers, (std::set<int32_t>{5, 6}));
}

// A disk that fills while dropped records are kept fails the fix and tells it, with the original as it was
// and no work file.
TEST_F(RecordRebuild, ADiskThatFillsWhileDroppedRecordsAreKept)
{
    CopyUnderBrokenKey("C0004");
    const std::string damaged = Contents(kPath);
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        PutFile(kPath, damaged);
        recorder.seen.clear();
        std::optional<ScopedFault> full;
        recorder.answer = [&](const knCkRbldEvent& event) {
            if (event.Kind() == EventKind::RecordDeleted && !full)
                full.emplace(DiskOperation::Write, n, FaultEffect::FailFromOn);
            return 0;
        };
        const bool fixed = RunFix();
        recorder.answer = [](const knCkRbldEvent&) { return 0; };
        ASSERT_TRUE(full.has_value());
        const bool struck = full->Struck();
        full.reset();
        if (!struck) {
            EXPECT_TRUE(fixed);
            break;
        }
        EXPECT_EQ(Ends(), 1);
        if (fixed) {
            // Only a write to the discarded copy failed.
            DeleteWorkFiles();
            continue;
        }
        EXPECT_TRUE(recorder.Has(EventKind::NoDiskSpace) || recorder.Has(EventKind::OutOfDiskSpace))
            << Dump();
        EXPECT_TRUE(Contents(kPath) == damaged);
        EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    }
}

// The printed report of a fix, looked at: each phase, the rejected record with its keys, each dropped record
// with its reason and fields, the notes that went under no record with their text, where the records are
// kept, and the end.
TEST_F(RecordRebuild, PrintsTheRejectedAndDroppedRecords)
{
    NameCompany();
    AddExtras("C0010", "0");
    GiveNotes("C0010", "Call before delivery\rand ask for Ann");
    DeleteCustomer("C0010");
    CopyUnderBrokenKey("C0004");
    BreakSegmentChain(kCustomer, StoredKey(kCustomer, "C0005"));
    {
        Report report(print::Destination::DeviceFile, kReportPdf);
        ASSERT_TRUE(RunFix(report)) << Dump();
    }
    KeepPdfReport();
    const std::vector<PdfPage> pages = ReadPdf(kReportPdf);
    ASSERT_FALSE(pages.empty());
    std::string text;
    for (const PdfPage& page : pages) {
        // No page is empty below its header.
        ASSERT_FALSE(page.words.empty());
        const double header = std::ranges::min(page.words, {}, &PdfWord::top).bottom;
        EXPECT_TRUE(std::ranges::any_of(page.words, [&](const PdfWord& word) { return word.top >= header; }))
            << "page " << &page - pages.data() + 1;
        for (const PdfWord& word : page.words)
            text += word.text + " ";
    }
    const std::vector<std::string> left = WorkFiles();
    ASSERT_EQ(left.size(), 1u);
    size_t at = 0;
    for (const std::string& words :
         std::vector<std::string>{"Initial data rebuild completed successfully.",
                                  "rebuild completed successfully.",
                                  "Dictionary rebuild completed successfully.",
                                  "...The following Records were deleted",
                                  "The keys are:",
                                  "C0005",
                                  "Examining rejects file completed successfully.",
                                  "Header rebuild completed successfully.",
                                  "Record deleted. Duplicate primary key.",
                                  "...The fields are:",
                                  "Customer 4",
                                  "Record deleted. Unable to find parent record of this user defined record.",
                                  "Potential problems found in Record Type: notes for customer",
                                  "Code: C0010",
                                  "This note is not attached to a record:",
                                  "...notes are:",
                                  "Call before delivery",
                                  "and ask for Ann",
                                  "Record rebuild completed successfully.",
                                  "Records, notes or links that could not be saved are kept in " + left[0],
                                  "Fixing file completed."}) {
        at = text.find(words, at);
        ASSERT_NE(at, std::string::npos) << words << "\n" << text;
    }
    // The value tables' last column.
    EXPECT_NE(text.find("orphan"), std::string::npos);
}

// Only a complete copy replaces the original: an answer of 1 to the copy's progress stops the fix as 2 does.
TEST_F(RecordRebuild, AnAnswerToItsProgressStopsTheFix)
{
    const std::string original = Contents(kPath);
    for (const int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        recorder.seen.clear();
        recorder.answer = [&](const knCkRbldEvent& event) {
            return event.Phase() == Phase::RecordRebuild && event.Kind() == EventKind::Progress ? answer : 0;
        };
        EXPECT_FALSE(RunFix());
        EXPECT_EQ(Ends(), 1);
        EXPECT_TRUE(Contents(kPath) == original);
        EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    }
}

// A dictionary file with fewer record types takes a file only when it holds no record of the others.
TEST_F(RecordRebuild, ADictionaryWithoutATypeTheFileUsesStopsTheFix)
{
    InstallBuiltDictionary("tsknarrow");
    const std::string dictionary = DictionaryFile("tsknarrow");
    const std::string original = Contents(kPath);
    EXPECT_FALSE(RunFix(dictionary.c_str()));
    EXPECT_EQ(Ends(), 1);
    EXPECT_TRUE(std::ranges::any_of(recorder.seen, [](const Seen& seen) {
        return seen.phase == Phase::RecordRebuild && seen.kind == EventKind::DictionaryRebuilt &&
               seen.text == "Critical error occured. File has more record types than defined in '.dct' file.";
    })) << Dump();
    EXPECT_TRUE(Contents(kPath) == original);
    EXPECT_THAT(WorkFiles(), testing::IsEmpty());

    // A read that fails while the fix looks for records of that type does not let them go untold.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        PutFile(kPath, original);
        std::optional<ScopedFault> fault;
        recorder.answer = [&](const knCkRbldEvent& event) {
            if (event.Phase() == Phase::RecordRebuild && event.Kind() == EventKind::PhaseBegins)
                fault.emplace(DiskOperation::Read, n, FaultEffect::FailOnce, ERROR_CRC);
            return 0;
        };
        EXPECT_FALSE(RunFix(dictionary.c_str())) << Dump();
        recorder.answer = [](const knCkRbldEvent&) { return 0; };
        ASSERT_TRUE(fault.has_value() && fault->Struck());
        fault.reset();
        EXPECT_TRUE(Contents(kPath) == original);
        EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    }

    // Without its invoice the file goes into it whole.
    {
        EngineFile file(kPath);
        const int index = Definitions::RecordIndex(kInvoice);
        ASSERT_EQ(ixf_first(file.Block(), index, nullptr, 0), recmgr::kOk);
        const std::string key = file.Block()->cursors[index].KeyText();
        file.Delete(index, key, 0);
    }
    Model before = Snapshot();
    recorder.seen.clear();
    ASSERT_TRUE(RunFix(dictionary.c_str())) << Dump();
    const Model after = Snapshot();
    // The invoices' two keys are gone with them.
    before.erase("key 5");
    before.erase("key 6");
    EXPECT_EQ(Differences(after, before), "");
}

// A read that fails while the records are copied is no end of them: the fix fails and the original stays,
// or the read is tried again and every record is there.
TEST_F(RecordRebuild, AReadErrorDuringTheCopyIsNoEnd)
{
    const std::string original = Contents(kPath);
    const Model before = Snapshot();
    int n = 1;
    for (;; n += 3) {
        SCOPED_TRACE(n);
        PutFile(kPath, original);
        recorder.seen.clear();
        std::optional<ScopedFault> fault;
        recorder.answer = [&](const knCkRbldEvent& event) {
            if (event.Phase() == Phase::RecordRebuild && event.Kind() == EventKind::PhaseBegins)
                fault.emplace(DiskOperation::Read, n, FaultEffect::FailOnce, ERROR_CRC);
            return 0;
        };
        const bool fixed = RunFix();
        ASSERT_TRUE(fault.has_value());
        const bool struck = fault->Struck();
        fault.reset();
        if (!struck)
            break;
        EXPECT_EQ(Ends(), 1);
        EXPECT_THAT(WorkFiles(), testing::IsEmpty());
        if (fixed)
            EXPECT_EQ(Differences(Snapshot(), before), "");
        else
            EXPECT_TRUE(Contents(kPath) == original);
    }
    EXPECT_GT(n, 10) << "the copy hardly read from the disk";
}

} // namespace
} // namespace kn::test
