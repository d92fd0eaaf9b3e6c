/*
 * Damages a sound file in one known way at a time and tests which problems the check tells, in
 * which phase, and whether the run still reaches its end. The damage goes in at three levels:
 * bytes and tree nodes in the file itself, entries written through the engine, and values put into
 * a record by the record manager. Most cases sit in one table that a single loop runs, each on a
 * fresh file. The later tests make disk reads fail instead, to show that a failed read is told as
 * such and never as damage, and look at how particular problems are worded.
 */
#include "datafile/internal/file_block.h"
#include "datafile/marks.h"
#include "filecheck/rebuild.h"
#include "platform/sys/detail/faults.h"
#include "recmgr/file_format.h"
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
    // The kinds are numbered, and the problems begin at FileCodeWrong; the exclusions take out
    // what is numbered among them but is a heading or an accompanying line. The second text is
    // left empty, so a case compares phase, kind and first text.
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

// Starts from a zeroed value, so that nothing but the text is set.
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
    // The file is opened through the record manager because it knows the record's layout. The
    // assertions here leave this helper alone, so a caller goes on after a failure, which the test
    // still counts.
    xio_open_def open{.share = Share::Exclusive};
    CopyText(open.path, kPath);
    ASSERT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Ok); // past the password
    const short file = open.file;
    // Works out the second key field from the code's last digit, as -1, 0 or 1. C0002 gives 2 % 3
    // - 1 = 1, and both C0003 and C0006 give -1.
    const std::string number = Format("%d", (code[4] - '0') % 3 - 1);
    x_value_def value = Text(code);
    ASSERT_EQ(knio_put_field(file, kCustomer, kFirstCustomerField, &value), Status::Ok);
    value.num = std::stoi(number);
    ASSERT_EQ(knio_put_field(file, kCustomer, kFirstCustomerField + 1, &value), Status::Ok);
    // The two fields set above are the key to read by. The read fills the record's buffer, which
    // the change then works on.
    ASSERT_EQ(knio_rd_record(file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
    knio_file_block* block = nullptr;
    ASSERT_EQ(knio_get_file(file, 1, 0, &block), Status::Ok);
    // The key is built before the change, so the record goes back to its old place even if the
    // change touches a key field. The case that turns C0003 into C9999 depends on this order.
    const std::string key = knio_build_record_key(block, kCustomer);
    change(file);
    const Bytes& record = block->recordBuffers[kCustomer];
    // The bytes are copied out while the file is open, because the buffer belongs to its block.
    const std::string bytes(reinterpret_cast<const char*>(record.data()), record.size());
    // The file was opened exclusively, so it has to be closed before the engine can open it for
    // the write.
    ASSERT_EQ(knio_cls_file(file), Status::Ok);
    // Written straight to the record index, so the alternate-key entries stay as the old values
    // made them.
    EngineFile(kPath).Write(datafile::Definitions::RecordIndex(kCustomer), key, 0, bytes);
}

void Put(short file, const char* name, x_value_def value)
{
    short field = 0;
    ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, name, &field), Status::Ok);
    // The lookup can return Ok without having given a field, and the number would still be 0.
    // Stopping here keeps a misspelt name from changing something else or nothing.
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
    // An expectation and not an assertion, since a fatal assertion cannot be used in a function
    // that returns a value.
    EXPECT_EQ(ixf_first(cb, index, data.data(), static_cast<int>(data.size())), recmgr::kOk);
    // The buffer is made large enough for any entry of these files and then cut to the length that
    // the engine reports.
    data.resize(static_cast<size_t>(cb->length));
    return {cb->KeyText(), cb->number, data};
}

// Index numbers count on from the header index: the tax number's lies kInvoice + 1 past it and the
// tag's two further on. They depend on the order of the record types and keys in the test's
// dictionary.
constexpr int kTaxNumberIndex = datafile::kHeaderIndex + kInvoice + 1;
constexpr int kTagIndex = kTaxNumberIndex + 2;

// Changes the first node of the customers' tree that `wanted` picks, in the file itself.
void ChangeNode(const std::function<bool(NodeAt node)>& wanted,
                const std::function<void(NodeAt node)>& change)
{
    // A picker that matches no node would leave the file sound, and the case would then fail for a
    // reason hard to see.
    if (!ChangeNodeOf(kPath, datafile::Definitions::RecordIndex(kCustomer), wanted, change))
        FAIL() << "no such node";
}

// The tree check, stopped by the operator at once.
const check::ProgressFns kTreeCheckStopped{
    .examining = [](ixf_control_block* cb, int32_t, intptr_t) { knCkRbldAbortProgress(cb, -501); }};

// One row of the table. `problems` is the full list in the order told, so one problem more or less
// fails the case. `progress` is empty unless a case has to interfere with the run.
struct Case {
    const char* name;
    std::function<void()> damage;
    std::vector<Seen> problems;
    bool completes = true; // the run goes on to its end
    check::ProgressFns progress = {};
};

TEST_F(Damage, IsReportedByKindAndPhase)
{
    const std::vector<Case> cases = {
        {"a flipped byte in a branch's child",
         [] {
             // Level 1 is the level just above the leaves, whose entries lead to them.
             ChangeNode([](NodeAt node) { return node.Level() == 1; },
                        [](NodeAt branch) {
                            // The first entry starts 18 bytes into the node. Its first byte is a
                            // length that does not count itself, and the child's block number
                            // fills the last four bytes. With a length of 10 the entry takes
                            // offsets 18 to 28 and the child 25 to 28. The cast to unsigned keeps
                            // lengths above 127 from turning negative.
                            const size_t entry = branch.at + 18;
                            const size_t child =
                                entry + static_cast<unsigned char>(branch.image[entry]) + 1 - 4;
                            // One byte is enough, as the blocks of so small a file have numbers
                            // below 256. The child now names the node it hangs from, which has
                            // level 1 where the check expects 0.
                            branch.image[child] = static_cast<char>(branch.Block()); // its own parent
                        });
         },
         {{Phase::InitialData, 16, "bad tree level pointer", ""}},
         false},
        // Only a walk that the stopped tree check let through can meet a chain of leaves cut short.
        {"a last entry that is not the walk's last",
         [] {
             // Picks a leaf that has a successor and overwrites its link, four bytes at offset 4,
             // with the value for no block. The walk then ends there although the tree holds more.
             // The tree check is stopped in this case because it would tell the break first.
             ChangeNode(
                 [](NodeAt node) {
                     return node.Level() == 0 && node.Next() != recmgr::kNoBlock && node.EndsRecords();
                 },
                 [](NodeAt leaf) { leaf.image.replace(leaf.at + 4, 4, "\xff\xff\xff\xff"); });
         },
         {{Phase::Records, 53, "", ""}},
         false,
         kTreeCheckStopped},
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
             // The control record is cut short, and kind 34 tells a record that is there but
             // wrong. The next case deletes a record altogether and gets kind 33.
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
             // The key's field number is a two-byte word at offset 51, low byte first. The length
             // 2 is given so that its zero high byte is written too.
             EngineFile file(kPath);
             file.PutSection(datafile::kKeySection,
                             Replaced(file.Section(datafile::kKeySection), 51, {"\1\0", 2}));
         },
         {{Phase::Dictionary, 34, "Key Record", ""}},
         false},
        {"a stray item list",
         [] {
             // Two well-formed items, "A" and "B", each with its NUL, in a section that belongs to
             // no field with a list. What is wrong is that the list is there at all.
             EngineFile(kPath).PutSection(1900, {"A\0B\0", 4});
         },
         {{Phase::Dictionary, 34, "Alpha Field Record(s)", ""}},
         false},
        {"two names alike in seven characters",
         [] {
             // The name is kept twice, in the packed section at offset 24 and in the full one at
             // 52. Both are changed, so the copies still agree and the clash with the other
             // field's seven characters is the one problem left.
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
             // The list belongs to the field eleven after the customer's first, which is field 5 +
             // 11 = 16.
             const int32_t size = datafile::ItemSection(kFirstCustomerField + 11);
             std::string items = file.Section(size);
             // An empty list has no last byte to change, so the case stops here if the field has
             // none.
             ASSERT_FALSE(items.empty());
             // The last item loses the NUL that ends it while the section keeps its size, so the
             // count of items is what no longer agrees.
             items.back() = 'x';
             file.PutSection(size, items);
         },
         {{Phase::Dictionary, 34, "Alpha Field Record(s)", ""}},
         false},
        {"a header one byte short",
         [] {
             EngineFile file(kPath);
             // The run goes on after this one: kind 38 is the heading for the record and kind 40
             // the problem under it.
             file.Write(datafile::kHeaderIndex, "0", 1, file.Read(datafile::kHeaderIndex, "0", 1).substr(1));
         },
         {{Phase::Headers, 38, "", ""}, {Phase::Headers, 40, "", ""}}},
        {"a record under number 5",
         [] {
             EngineFile file(kPath);
             const int index = datafile::Definitions::RecordIndex(kInvoice);
             ixf_control_block* cb = file.Block();
             // No buffer is given, as the call is needed just to reach the first entry, whose key
             // the control block then holds.
             ASSERT_EQ(ixf_first(cb, index, nullptr, 0), recmgr::kOk);
             const std::string key = cb->KeyText();
             // The data is read before the entry is deleted and goes back under the same key, so
             // the number is all that changes. The alternate-key phase tells a problem too,
             // because the record is no longer where its entry leads.
             const std::string data = file.Read(index, key, 0);
             file.Delete(index, key, 0);
             file.Write(index, key, 5, data);
         },
         {{Phase::Records, 46, "5", ""}, {Phase::AlternateKeys, 61, "", ""}}},
        {"a bad value of each field type",
         [] {
             // One bad value for each of nine fields, and nine problems in the same order, so a
             // bad field does not keep the later ones from being checked. The month 13, the hour
             // 25 and a checkbox of 2 are out of range. The number 2e9 still fits in 32 bits but
             // has ten digits where a social security number has nine.
             ChangeCustomer("C0002", [](short file) {
                 Put(file, "NAME", Text("Bad\x01name"));
                 Put(file, "TERMS", {.num = 150});
                 Put(file, "ACTIVE", {.yes_no = 2});
                 Put(file, "SINCE", {.date = {13, 1, 1999}});
                 Put(file, "OPENS", {.time = {25, 0, 0, 0}});
                 Put(file, "PHONE", Text("555\x7f"));
                 Put(file, "SSN", {.num = 2e9});
                 Put(file, "SIZE", {.num = 3});
                 Put(file, "REGION", {.num = 5});
             });
         },
         {{Phase::Records, 41, "Unprintable characters found", ""},
          {Phase::Records, 41, "Number too big", ""}, // past its two digits, which its byte holds
          {Phase::Records, 41, "Checkbox field not valid", ""},
          {Phase::Records, 41, "Date invalid", ""},
          {Phase::Records, 41, "Time invalid", ""},
          {Phase::Records, 41, "Unprintable characters found", ""},
          {Phase::Records, 41, "Social security number invalid", ""},
          {Phase::Records, 41, "Radio/List/Combo field out of range", ""},
          {Phase::Records, 41, "Radio/List/Combo field out of range", ""},
          // The entries of the keys made of the changed fields still lead to the record.
          {Phase::AlternateKeys, 61, "", ""},
          {Phase::AlternateKeys, 61, "", ""},
          {Phase::AlternateKeys, 61, "", ""}}},
        {"a questionable value",
         [] {
             xio_open_def open{.share = Share::Exclusive};
             CopyText(open.path, kPath);
             ASSERT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Ok);
             // This value goes in by the record manager's own way: writes are started, the header
             // is read with a lock, changed and written, and writes are ended before the file
             // closes. A negative number is accepted there, so the check is what warns of it.
             ASSERT_EQ(knio_start_writes(open.file), Status::Ok);
             ASSERT_EQ(knio_rd_header(open.file, 1, kLock), Status::Ok);
             short next = 0;
             ASSERT_EQ(knio_num(open.file, OwnerKind::Header, 1, "NEXT", &next), Status::Ok);
             x_value_def value{.num = -5};
             ASSERT_EQ(knio_put_field(open.file, 0, next, &value), Status::Ok);
             ASSERT_EQ(knio_wr_header(open.file, 1), Status::Ok);
             ASSERT_EQ(knio_end_writes(open.file), Status::Ok);
             ASSERT_EQ(knio_cls_file(open.file), Status::Ok);
         },
         // The heading goes out on the problem's own event, which carries its text already.
         {{Phase::Headers, 38, "Warning, negative value may be an error", ""},
          {Phase::Headers, 42, "Warning, negative value may be an error", ""}}},
        {"a key its fields do not make",
         [] { ChangeCustomer("C0003", [](short file) { Put(file, "CODE", Text("C9999")); }); },
         {{Phase::Records, 49, "", ""}}},
        {"an alternate-key entry removed",
         [] {
             // The record itself stays. The record phase looks for its entry and misses it, while
             // the alternate-key phase walks the entries that are left and finds them right.
             EngineFile file(kPath);
             const Entry entry = FirstEntry(file, kTaxNumberIndex);
             file.Delete(kTaxNumberIndex, entry.key, entry.number);
         },
         {{Phase::Records, 50, "tax number", ""}}},
        {"an alternate-key entry added",
         [] { EngineFile(kPath).Write(kTaxNumberIndex, "999999999", 0, "C7777   0"); },
         {{Phase::AlternateKeys, 61, "", ""}}},
        // Entries that lead to a record whose fields do not make them: a find by them gives another record.
        {"an alternate-key entry that leads to another record",
         [] {
             // The entry of 100000005 is given the data of 100000006, so both lead to one record.
             // The record with 100000005 can no longer be found by its number, which is kind 50,
             // and the changed entry does not fit the record it leads to, which is kind 61.
             EngineFile file(kPath);
             file.Write(kTaxNumberIndex, "100000005", 0, file.Read(kTaxNumberIndex, "100000006", 0));
         },
         {{Phase::Records, 50, "tax number", ""}, {Phase::AlternateKeys, 61, "", ""}}},
        {"an alternate-key entry of a value no record has that leads to a record",
         [] {
             // Here the record keeps its own entry beside the added one, so the record phase has
             // nothing to tell and the problem shows up in the walk of the entries alone.
             EngineFile file(kPath);
             file.Write(kTaxNumberIndex, "999999999", 0, file.Read(kTaxNumberIndex, "100000006", 0));
         },
         {{Phase::AlternateKeys, 61, "", ""}}},
        // The record's old entry still leads to it.
        {"two records of one value of a unique key",
         [] { ChangeCustomer("C0006", [](short file) { Put(file, "SSN", {.num = 100000005}); }); },
         {{Phase::Records, 50, "tax number", ""}, {Phase::AlternateKeys, 61, "", ""}}},
        {"a numbered alternate-key entry under another value",
         [] {
             EngineFile file(kPath);
             // The changed entry is written beside the original, which is not deleted. The record
             // can still be found by its own value, and just the extra entry is told.
             Entry entry = FirstEntry(file, kTagIndex);
             entry.key[0] = 'X';
             file.Write(kTagIndex, entry.key, entry.number, entry.data);
         },
         {{Phase::AlternateKeys, 61, "", ""}}},
        // Its record holds another number: a find by the value gives the record twice.
        {"a numbered alternate-key entry of its record's value under another number",
         [] {
             EngineFile file(kPath);
             const Entry entry = FirstEntry(file, kTagIndex);
             file.Write(kTagIndex, entry.key, entry.number + 99999, entry.data);
         },
         {{Phase::AlternateKeys, 61, "", ""}}},
        {"an orphan note",
         [] { EngineFile(kPath).Write(datafile::kAttachmentIndex, "C7777   0", kCustomer, "lost"); },
         {{Phase::Notes, 64, "", ""}}},
        {"a note with a control byte",
         [] {
             EngineFile file(kPath);
             // One byte inside the note's text becomes a control byte. The key and number stay, so
             // the note still belongs to its record and the byte is the one problem.
             const Entry note = FirstEntry(file, datafile::kAttachmentIndex);
             file.Write(datafile::kAttachmentIndex, note.key, note.number, Replaced(note.data, 1, "\x02"));
         },
         {{Phase::Notes, 66, "", ""}}},
    };
    for (const Case& c : cases) {
        // Each case starts from a file made anew, since the damage of one would show up in the
        // next.
        MakeFile();
        c.damage();
        recorder.seen.clear();
        Report report;
        recorder.next = report.Sink();
        // The result tells whether the run got to its end, not whether it found problems: several
        // damaged files give true.
        EXPECT_EQ(RunCheck(sink, kPath, "", c.progress), c.completes) << c.name;
        report.Close();
        EXPECT_EQ(Problems(recorder), c.problems) << c.name;
        // Whether the run was broken off or went through, the last event is the beginning of a
        // phase, as at the end of a sound run, where Closing begins once more.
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
    // Two records, the first with an empty NAME, which is the whole of its primary key. The second
    // shows that the warning is given for the blank one alone.
    CreateWith(kKeys, "TSB", 1, {{{"NAME", ""}, {"TEXT", "blank"}}, {{"NAME", "named"}, {"TEXT", "fine"}}});
    Report report;
    recorder.next = report.Sink();
    RunCheck(sink, kKeys);
    recorder.next = {};
    const auto lines = report.Close();
    EXPECT_EQ(Problems(recorder), (std::vector<Seen>{{Phase::Records, 52, "", ""}}));
    EXPECT_THAT(lines, testing::Contains("     Warning, a blank primary key is often an error..."));
    EXPECT_THAT(lines, testing::Contains("Record check completed."));
    // A warning by itself gives its own outcome, apart from Errors, though the phase still ends
    // without "successfully".
    EXPECT_EQ(report.outcome, check::Outcome::Warnings);
}

// A field's problem is told under its description as the run's description callback makes it.
TEST_F(Damage, AFieldIsToldByItsDescriptionAsTheCallbackMakesIt)
{
    InstallDictionary("tsb", R"(dictionary TS B 5.0.10 "Keys"
        record "note" "note name"
          field NAME "Name" alpha 20 key
          field TEXT "Text" alpha 10 required)");
    constexpr char kKeys[] = R"(C:\keys.tsb)";
    CreateWith(kKeys, "TSB", 1, {{{"NAME", "bell"}, {"TEXT", "ring\x07"}}});
    // Changes the description in place and answers 1 for a change or 0 to leave the text as it is.
    // Only the field described as "Text" is renamed.
    const auto describe = [](char* text, short size, short, short) -> short {
        if (std::string_view(text) != "Text")
            return 0;
        // The size does not count the NUL, so the buffer is taken as one byte longer.
        CopyText(std::span(text, size + 1), "Remark");
        return 1;
    };
    Report report;
    // The run takes the report's sink directly, as this test reads the lines and not the events.
    // The byte 07 in the value cannot be printed and appears in the line as #error#.
    knCkRbldRun(report.Sink(), xio_request_callback, describe, nullptr, {}, nullptr, kKeys, "", 1).Run();
    const auto lines = report.Close();
    EXPECT_THAT(lines,
                testing::Contains(
                    "     Field \"Remark\" with \"ring#error#\" invalid:  Unprintable characters found."));
}

// The walks read the file as they go: a read that fails is no end of the records, keys or notes.
TEST_F(Damage, AReadErrorInAWalkFailsItsPhase)
{
    MakeFile();
    ixf_set_plain_reads(true);
    for (const int32_t phase : {Phase::Records, Phase::AlternateKeys, Phase::Notes}) {
        std::optional<ScopedFault> fault;
        recorder.seen.clear();
        // The answer function serves as a hook: it sets off the fault when the phase under test
        // begins and answers 0, so the earlier phases read undisturbed. From then on every read
        // fails.
        recorder.answer = [&](const knCkRbldEvent& event) {
            if (event.Phase() == phase && event.Kind() == EventKind::PhaseBegins)
                fault.emplace(DiskOperation::Read, 1, FaultEffect::FailFromOn, ERROR_IO_DEVICE);
            return 0;
        };
        EXPECT_FALSE(RunCheck(sink)) << phase;
        // Without a fault that has struck, the expectations on the phase would prove nothing. This
        // has to be asked before the fault is taken away, and it is taken away so that the next
        // round can read the file.
        EXPECT_TRUE(fault && fault->Struck()) << phase;
        fault.reset();
        EXPECT_THAT(recorder.seen, testing::Contains(Seen{phase, EventKind::LowLevel, "10041", ""})) << phase;
        // A phase that took the failed read for the end of its data would finish in the usual way,
        // so the missing end is the point of the test.
        EXPECT_THAT(recorder.seen, testing::Not(testing::Contains(Seen{phase, EventKind::PhaseEnds, "", ""})))
            << phase;
    }
    // The setting holds beyond this test, so it is put back for those that follow.
    ixf_set_plain_reads(false);
}

// A read that fails once anywhere in the walks of a sound file is told as the failure it is: never as damage
// of a record, such as a user-defined record without its parent.
TEST_F(Damage, AReadThatFailsOnceInAWalkIsNoDamage)
{
    MakeFile();
    // Each block is read from the disk again whenever it is needed.
    ixf_set_plain_reads(true);
    // So few buffers keep little of the file in memory, which brings the walks back to the disk
    // and gives many places for a read to fail.
    ASSERT_EQ(ixf_set_num_buffers(3), recmgr::kOk);
    // Fails the first read, then the second and so on, one in each run. If the walks made 40
    // reads, runs 1 to 40 would be struck and run 41 would not, which ends the loop.
    for (int read = 1, struck = true; struck; ++read) {
        SCOPED_TRACE(read);
        std::optional<ScopedFault> fault;
        recorder.seen.clear();
        recorder.answer = [&](const knCkRbldEvent& event) {
            // The count of reads starts with the record phase and goes on through the rest of the
            // run, so one fault covers the later walks as well.
            if (event.Phase() == Phase::Records && event.Kind() == EventKind::PhaseBegins)
                fault.emplace(DiskOperation::Read, read, FaultEffect::FailOnce, ERROR_IO_DEVICE);
            return 0;
        };
        RunCheck(sink);
        // The fault is not there if the record phase never began, and asking it below would then
        // be undefined.
        ASSERT_TRUE(fault);
        struck = fault->Struck();
        fault.reset();
        const std::vector<Seen> problems = Problems(recorder);
        // One problem at most, and it has to be the failed read. None is accepted too, but any
        // other kind would be a read error mistaken for damage.
        ASSERT_LE(problems.size(), 1u);
        if (!problems.empty()) {
            ASSERT_EQ(problems[0].kind, EventKind::LowLevel);
            ASSERT_EQ(problems[0].text, "10041");
        }
    }
    ixf_set_plain_reads(false);
    ASSERT_EQ(ixf_set_num_buffers(50), recmgr::kOk);
}

// The dictionary check does not measure a record type's key; the record check does, before it reads a record.
TEST_F(Damage, AKeyTooLongForItsTextIsReported)
{
    InstallDictionary("tsq", R"(dictionary TS Q 5.0.10 "Long keys"
        record "entry" "entry name"
          field FIRST  "First"  alpha 60 key
          field SECOND "Second" alpha 50
          field THIRD  "Third"  alpha 5)");
    constexpr char kLong[] = R"(C:\long.tsq)";
    // The record is written while the key is still the one field of 60 characters. The file's own
    // dictionary is changed afterwards.
    CreateWith(kLong, "TSQ", 1, {{{"FIRST", "one"}, {"SECOND", "two"}, {"THIRD", "3"}}});
    {
        // The second field joins the key: 110 characters, in every word that the dictionary check tests.
        EngineFile file(kLong);
        std::string type = file.Section(datafile::kRecordSection);
        // Copies a 16-bit word into the section's bytes at any offset, without asking for
        // alignment.
        const auto put = [&](size_t at, int16_t word) { std::memcpy(type.data() + at, &word, sizeof word); };
        // The four words have to agree with one another and with the fields, or the dictionary
        // check would stop the run first. The 110 is the sum of the two lengths, 60 + 50.
        put(82, 2);
        put(84, 1);
        put(88, 110);
        put(90, 5);
        file.PutSection(datafile::kRecordSection, type);
        std::string full = file.Section(datafile::kFirstFullSection);
        // The second field's description starts one full field size into the section, right after
        // the first.
        const size_t second = datafile::kFullFieldSize;
        uint32_t word = 0;
        std::memcpy(&word, full.data() + second + 34, sizeof word);
        // Sets one bit and leaves the others of the word as they were.
        word |= 1u << 19;
        std::memcpy(full.data() + second + 34, &word, sizeof word);
        file.PutSection(datafile::kFirstFullSection, full);
        // The packed description is made from the changed full one, so the two forms of the field
        // agree.
        const Bytes packed = datafile::EncodePackedField(datafile::DecodeFullField(
            ByteView(reinterpret_cast<const uint8_t*>(full.data()) + second, datafile::kFullFieldSize)));
        file.PutSection(datafile::kFirstPackedSection,
                        Replaced(file.Section(datafile::kFirstPackedSection), datafile::kPackedFieldSize,
                                 {reinterpret_cast<const char*>(packed.data()), packed.size()}));
    }
    Report report;
    recorder.next = report.Sink();
    // The run breaks off, in contrast to the damaged records above that let it go on.
    EXPECT_FALSE(RunCheck(sink, kLong));
    recorder.next = {};
    const auto lines = report.Close();
    EXPECT_EQ(Problems(recorder), (std::vector<Seen>{{Phase::Records, EventKind::LowLevel, "2616", ""}}));
    // Shows that the changed dictionary did pass its own check and that the key was refused later,
    // in the record phase.
    EXPECT_THAT(lines, testing::Contains("Dictionary check completed successfully."));
    EXPECT_THAT(lines, testing::Contains("  ...Low level error (the control record of a data file cannot be "
                                         "read.), processing terminated."));
}

} // namespace
} // namespace kn::test
