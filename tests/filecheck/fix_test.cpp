// The fix of a data file: what it keeps, what it lists, and that the original is never lost on the way.

#include "base/path.h"
#include "datafile/internal/file_block.h"
#include "datafile/marks.h"
#include "filecheck/check.h"
#include "filecheck/rebuild.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "recmgr/internal/ixf.h"
#include "tests/filecheck/engine_file.h"
#include "tests/filecheck/fix_file.h"
#include "tests/filecheck/report.h"
#include "tests/support/child.h"
#include "tests/support/pdf.h"

#include <cmath>
#include <filesystem>
#include <gmock/gmock.h>
#include <limits>
#include <optional>
#include <sstream>

namespace kn::test {
namespace {

using namespace check;

// A second customer whose key text is broken: its key from its fields is the first one's, and the fix keeps
// it in the rejects file.
void AddACustomerWithTheFirstsFields()
{
    EngineFile file(kPath);
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    ASSERT_EQ(ixf_first(file.Block(), index, nullptr, 0), recmgr::kOk);
    const std::string key = file.Block()->cursors[index].KeyText();
    file.Write(index, key.substr(0, 5) + "\x7f", 0, file.Read(index, key, 0));
}

// A customer kept in one segment whose key copy reads another's code: the record-length pass moves one of the
// two into the rejects file, and the rejects phase puts it back under the key that its fields make.
void ACustomerInOneSegmentReadsAnothersCode()
{
    {
        const OpenFile file(kPath, Opened::ForWrites);
        short remarks = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "REMARKS", &remarks), Status::Ok);
        ASSERT_EQ(knio_start_writes(file), Status::Ok);
        ASSERT_EQ(knio_rd_by_key_text(file, kCustomer, "C0005 1001", kLock), Status::Ok);
        x_value_def value{.text = const_cast<char*>("short")};
        ASSERT_EQ(knio_put_field(file, kCustomer, remarks, &value), Status::Ok);
        ASSERT_EQ(knio_rep_record(file, kCustomer, nullptr), Status::Ok);
        ASSERT_EQ(knio_end_writes(file), Status::Ok);
    }
    std::string image = Contents(kPath);
    const std::string entry = std::string("\x03\x80\0\0\0\0C0005 1001\0", 17);
    for (size_t block = recmgr::kBlockSize; block + recmgr::kBlockSize <= image.size();
         block += recmgr::kBlockSize) {
        const size_t at = image.find(entry, block);
        if (image[block + 12] == 0 && image[block + 13] == 0 && at < block + recmgr::kBlockSize) {
            image[at + 6 + 4] = '2';
            PutFile(kPath, image);
            return;
        }
    }
    FAIL() << "no leaf entry of C0005";
}

// C0002's note, whose key copy reads C0008's key: order cannot tell it from C0002's links beside it, and both
// keys have owners, so the salvage sets both aside into the rejects file.
void ANoteReadsAnotherCustomersKey()
{
    std::string image = Contents(kPath);
    const std::string entry = std::string("\x34\x80\x01\0\0\0C0002 1001\0", 17);
    const size_t at = image.find(entry, recmgr::kBlockSize);
    ASSERT_NE(at, std::string::npos);
    image[at + 6 + 4] = '8';
    PutFile(kPath, image);
}

// A file whose fix sends records into the rejects file and back, and keeps some there.
void SendRecordsToTheRejectsAndBack()
{
    ASSERT_NO_FATAL_FAILURE(AddACustomerWithTheFirstsFields());
    ASSERT_NO_FATAL_FAILURE(ACustomerInOneSegmentReadsAnothersCode());
    ASSERT_NO_FATAL_FAILURE(ANoteReadsAnotherCustomersKey());
}

// A batch of adds and changes in the commit mode `mode`: copies of C0004 under codes of their own, then
// customers with longer remarks.
void WriteABatch(int mode)
{
    const OpenFile file(kPath, Opened::ForWrites);
    knio_file_block* block = nullptr;
    ASSERT_EQ(knio_get_file(file, 1, 0, &block), Status::Ok);
    ASSERT_EQ(ixf_set_commit_mode(block->engine.get(), mode), recmgr::kOk);
    short code = 0, ssn = 0, name = 0, remarks = 0;
    for (const auto& [field, number] :
         {std::pair{"CODE", &code}, {"SSN", &ssn}, {"NAME", &name}, {"REMARKS", &remarks}})
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kCustomer, field, number), Status::Ok);
    ASSERT_EQ(knio_start_writes(file), Status::Ok);
    for (int number = 31; number <= 36; ++number) {
        ASSERT_EQ(knio_rd_by_key_text(file, kCustomer, "C0004 1000", kNoLock), Status::Ok);
        x_value_def value{.num = 200000000.0 + number};
        CopyText(value.alpha, Format("C%04d", number).c_str());
        ASSERT_EQ(knio_put_field(file, kCustomer, code, &value), Status::Ok);
        ASSERT_EQ(knio_put_field(file, kCustomer, ssn, &value), Status::Ok);
        ASSERT_EQ(knio_wr_record(file, kCustomer, nullptr), Status::Ok) << number;
    }
    std::string longer(900, 'x');
    for (int number = 2; number <= 5; number += 3) {
        ASSERT_EQ(knio_rd_by_key_text(file, kCustomer, Format("C%04d 1001", number).c_str(), kLock),
                  Status::Ok);
        x_value_def value{.text = longer.data()};
        CopyText(value.alpha, "Changed");
        ASSERT_EQ(knio_put_field(file, kCustomer, name, &value), Status::Ok);
        ASSERT_EQ(knio_put_field(file, kCustomer, remarks, &value), Status::Ok);
        ASSERT_EQ(knio_rep_record(file, kCustomer, nullptr), Status::Ok);
    }
    ASSERT_EQ(knio_end_writes(file), Status::Ok);
}

TEST_F(Fix, AnUndamagedFileKeepsEveryRecordNoteLinkAndSetting)
{
    SetLocale(kGerman);
    const Model before = Snapshot();
    ASSERT_EQ(before.at("password"), Snapshot().at("password"));
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(Ends(), 1);
    ASSERT_GT(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[1], (Seen{Phase::None, EventKind::FixVersions, "5.0.10", "5.0.10"}));
    // Every phase ends, but that of the rejects, which has none to examine.
    for (int32_t phase = Phase::InitialDataRebuild; phase <= Phase::RecordRebuild; ++phase)
        EXPECT_EQ(std::ranges::any_of(recorder.seen,
                                      [&](const Seen& seen) {
                                          return seen.phase == phase && seen.kind == EventKind::PhaseEnds;
                                      }),
                  phase != Phase::Rejects)
            << phase;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(recorder.Find(EventKind::FreeText), nullptr);
    ExpectClean();
    EXPECT_THAT(WorkFiles(), testing::IsEmpty());
}

TEST_F(Fix, ADeactivatedKeyAndChangedCodeSurvive)
{
    short deactivated = 0;
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_rd_first(file, kInvoice, kPrimaryKey, kLock), Status::Ok);
        ASSERT_EQ(knio_del_record(file, kInvoice), Status::Ok);
        xio_file_def definition{};
        knio_get_def(file, &definition);
        for (short key = 1; key <= definition.keys && !deactivated; ++key) {
            xio_key_def def{};
            if (knio_get_key_def(file, key, &def, 0) == Status::Ok && def.record_type == kInvoice &&
                !def.inactive)
                deactivated = key;
        }
        ASSERT_NE(deactivated, 0);
        ASSERT_EQ(knio_deactivate_key(file, deactivated), Status::Ok);
        ASSERT_EQ(knio_chg_file_code(file, 5), Status::Ok);
    }
    const Model before = Snapshot();
    ASSERT_EQ(before.at(Format("key %d", deactivated)), "1");
    const std::string original = Contents(kPath);
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(Snapshot(), before);

    // A write that fails once while the new file takes the settings fails the fix; it never makes a file
    // whose keys are switched otherwise, whatever the keys after it answer.
    int from = 0, to = 0;
    {
        PutFile(kPath, original);
        const ScopedFault counter(DiskOperation::Write, std::numeric_limits<int>::max());
        recorder.answer = [&](const knCkRbldEvent& event) {
            if (event.Phase() == Phase::NewFile && event.Kind() == EventKind::PhaseBegins)
                from = counter.Count();
            if (event.Phase() == Phase::NewFile && event.Kind() == EventKind::PhaseEnds)
                to = counter.Count();
            return 0;
        };
        ASSERT_TRUE(RunFix());
        recorder.answer = [](const knCkRbldEvent&) { return 0; };
    }
    ASSERT_LT(from, to);
    for (int n = from + 1; n <= to; ++n) {
        PutFile(kPath, original);
        const auto [fixed, struck] =
            UnderFault(DiskOperation::Write, n, FaultEffect::FailOnce, [&] { return RunFix(); });
        EXPECT_TRUE(struck) << n;
        if (fixed)
            EXPECT_EQ(Snapshot(), before) << n;
        else
            EXPECT_TRUE(Contents(kPath) == original) << n;
    }
}

// A user-defined field of the custom-fields record type, and a changed description, go into the new file.
TEST_F(Fix, CarriesUserDefinedFieldsAndChangedDescriptions)
{
    {
        const OpenFile file(kPath, Opened::ForWrites);
        xio_fld_def field = UserField();
        ASSERT_EQ(knio_add_field(file, &field), Status::Ok);
        short company = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Header, 1, "COMPANY", &company), Status::Ok);
        xio_fld_def header{};
        ASSERT_EQ(knio_get_fld_def(file, company, &header, 1), Status::Ok);
        CopyText(header.description, "Firm");
        ASSERT_EQ(knio_chg_field_def(file, company, &header), Status::Ok);
    }
    const Model before = Snapshot();
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(Snapshot(), before);
    xio_open_def open{.read_only = 1, .share = Share::Exclusive};
    CopyText(open.path, kPath);
    ASSERT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Ok);
    short number = 0;
    EXPECT_EQ(knio_num(open.file, OwnerKind::Record, kExtras, "MYFIELD", &number), Status::Ok);
    EXPECT_NE(number, 0);
    short company = 0;
    ASSERT_EQ(knio_num(open.file, OwnerKind::Header, 1, "COMPANY", &company), Status::Ok);
    xio_fld_def header{};
    ASSERT_EQ(knio_get_fld_def(open.file, company, &header, 1), Status::Ok);
    EXPECT_STREQ(header.description, "Firm");
    knio_cls_file(open.file);
}

// A user-defined choice field goes into the new file with its item list; one that the user deleted does not.
TEST_F(Fix, CarriesAUserDefinedListButNotADeletedField)
{
    const std::vector<std::pair<std::string, std::string>> items = {
        {"A", "Alpha"}, {"B", "Beta"}, {"C", "Gamma"}};
    {
        const OpenFile file(kPath, Opened::ForWrites);
        xio_fld_def list = UserField();
        CopyText(list.name, "MYLIST");
        list.type = FieldType::Combo;
        list.length = 0;
        ASSERT_EQ(knio_add_field(file, &list), Status::Ok);
        short number = 0;
        ASSERT_EQ(knio_num(file, OwnerKind::Record, kExtras, "MYLIST", &number), Status::Ok);
        for (const auto& [code, text] : items)
            ASSERT_EQ(knio_add_item_alpha(file, number, code.c_str(), text.c_str()), Status::Ok);
        xio_fld_def gone = UserField();
        CopyText(gone.name, "GONE");
        gone.hidden = 1;
        ASSERT_EQ(knio_add_field(file, &gone), Status::Ok);
    }
    ASSERT_TRUE(RunFix()) << Dump();
    const OpenFile file;
    short number = 0;
    ASSERT_EQ(knio_num(file, OwnerKind::Record, kExtras, "MYLIST", &number), Status::Ok);
    ASSERT_NE(number, 0);
    for (short item = 1; item <= short(items.size()); ++item) {
        char code[kItemCodeSize + 1] = {};
        char text[kItemTextSize + 1] = {};
        ASSERT_EQ(knio_get_item_alpha(file, number, item, code, text), Status::Ok) << item;
        EXPECT_EQ(std::pair(std::string(code), std::string(text)), items[item - 1]);
    }
    short gone = 0;
    knio_num(file, OwnerKind::Record, kExtras, "GONE", &gone);
    EXPECT_EQ(gone, 0);
}

// A user-defined field that the dictionary file has too takes the file's definition and items where it is the
// same field; one of another length stays as the dictionary file has it. A list keeps the items beyond the
// file's.
TEST_F(Fix, AUserDefinedFieldTheDictionaryFileHasTooTakesTheFilesDefinition)
{
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_NO_FATAL_FAILURE(AddUserField(file, "SAME", "Mine", 8));
        ASSERT_NO_FATAL_FAILURE(AddUserField(file, "WIDER", "Mine", 12));
        ASSERT_NO_FATAL_FAILURE(AddUserField(file, "LIST", "Mine", 0, {"A", "b", "c", "d", "e"}));
    }
    {
        const DataFile dictionary = DataFile::OpenDictionary("tsk", false);
        ASSERT_NO_FATAL_FAILURE(AddUserField(dictionary, "SAME", "Theirs", 8));
        ASSERT_NO_FATAL_FAILURE(AddUserField(dictionary, "WIDER", "Theirs", 8));
        ASSERT_NO_FATAL_FAILURE(
            AddUserField(dictionary, "LIST", "Theirs", 0, {"A", "B", "C", "D", "E", "F", "G"}));
    }
    const auto expectCarried = [] {
        const OpenFile file;
        EXPECT_THAT(UserFieldOf(file, "SAME"), testing::ElementsAre("Mine 8"));
        EXPECT_THAT(UserFieldOf(file, "WIDER"), testing::ElementsAre("Theirs 8"));
        EXPECT_THAT(UserFieldOf(file, "LIST"),
                    testing::ElementsAre("Mine 0", "1 A", "2 b", "3 c", "4 d", "5 e", "6 F", "7 G"));
    };
    const std::string original = Contents(kPath);
    // A write or a read that fails once while the new file is made fails the fix, with the file as it was; or
    // the fix has carried all of it. With a pool of three blocks, the new file's dictionary is read again.
    const struct {
        DiskOperation operation;
        int pool;
        DWORD error;
    } sweeps[] = {{DiskOperation::Write, 50, ERROR_DISK_FULL}, {DiskOperation::Read, 3, ERROR_CRC}};
    for (const auto& [operation, pool, error] : sweeps) {
        SCOPED_TRACE(operation == DiskOperation::Write ? "write" : "read");
        ASSERT_EQ(ixf_set_num_buffers(pool), recmgr::kOk);
        PutBack(original);
        int first = 0, last = 0;
        {
            const ScopedFault counter(operation, std::numeric_limits<int>::max());
            recorder.answer = [&](const knCkRbldEvent& event) {
                if (event.Phase() == Phase::NewFile && event.Kind() == EventKind::PhaseBegins)
                    first = counter.Count() + 1;
                else if (event.Phase() == Phase::NewFile && event.Kind() == EventKind::PhaseEnds)
                    last = counter.Count();
                return 0;
            };
            ASSERT_TRUE(RunFix()) << Dump();
            recorder.answer = [](const knCkRbldEvent&) { return 0; };
        }
        expectCarried();
        ASSERT_LT(first, last);
        for (int n = first; n <= last; ++n) {
            SCOPED_TRACE(n);
            PutBack(original);
            const auto [fixed, struck] = UnderFault(
                operation, n, FaultEffect::FailOnce, [&] { return RunFix(); }, error);
            ASSERT_TRUE(struck);
            if (fixed)
                expectCarried();
            else
                ASSERT_TRUE(Contents(kPath) == original);
        }
    }
    ASSERT_EQ(ixf_set_num_buffers(50), recmgr::kOk);
}

// A file cut short loses what was in its lost blocks, and nothing else.
TEST_F(Fix, ACutFileKeepsWhatCouldBeRead)
{
    const Model before = Snapshot();
    const std::string image = Contents(kPath);
    PutFile(kPath, image.substr(0, image.size() * 3 / 4));
    ASSERT_TRUE(RunFix());
    ExpectClean();
    const Model after = Snapshot();
    for (const auto& [key, row] : after) {
        if (key.size() > 2 && key[0] >= '1' && key[0] <= '9' && key[1] == ' ') {
            EXPECT_EQ(before.count(key), 1u) << key;
        }
    }
    EXPECT_EQ(after.at("password"), before.at("password"));
    EXPECT_EQ(after.at("security"), before.at("security"));
}

// Damage as disks and programs do it: a fix either mends it, keeping every record that could be read and
// every setting, or stops with the original untouched.
TEST_F(Fix, MendsDamagedFilesOrKeepsThemAsTheyWere)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool fixed;
        bool keepsAll;             // no record was in the damaged part
        bool settingsLost = false; // they were only in the lost control record
    };
    const std::vector<Case> cases = {
        {"a root in the header", [] { Flip(kPath, 315, 3); }, true, true},
        {"the header's check word", [] { Flip(kPath, 52, 1); }, true, true},
        {"a leaf's entry count", [] { Flip(kPath, 2 * 1024 + 1023, 1); }, true, false},
        {"a cut file", [] { PutFile(kPath, Contents(kPath).substr(0, 20000)); }, true, false},
        {"a header one byte short",
         [] {
             EngineFile file(kPath);
             file.Write(datafile::kHeaderIndex, "0", 1, file.Read(datafile::kHeaderIndex, "0", 1).substr(1));
         },
         true, false},
        {"a lost control record",
         [] { EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", datafile::kControlSection); }, true,
         true, true},
        {"a control record with impossible counts",
         [] {
             EngineFile file(kPath);
             std::string control = file.Section(datafile::kControlSection);
             control[42] = char(99); // headers
             file.PutSection(datafile::kControlSection, control);
         },
         true, true},
        {"lost short field records",
         [] { EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", datafile::kFirstPackedSection); },
         true, true},
        {"a missing item list",
         [] { EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", datafile::ItemSection(16)); }, true,
         true},
        {"a stray item list", [] { EngineFile(kPath).PutSection(1500, std::string("X\0Y\0", 4)); }, true,
         true},
        {"a short field record one entry short",
         [] {
             EngineFile file(kPath);
             file.PutSection(datafile::kFirstPackedSection,
                             file.Section(datafile::kFirstPackedSection).substr(datafile::kPackedFieldSize));
         },
         true, true},
        {"a lost key record",
         [] { EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", datafile::kKeySection); }, true, true},
    };
    const std::string sound = Contents(kPath);
    const Model before = Snapshot();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        PutFile(kPath, sound);
        test.damage();
        const std::string damaged = Contents(kPath);
        recorder.seen.clear();
        const bool fixed = RunFix();
        EXPECT_EQ(Ends(), 1);
        ASSERT_EQ(fixed, test.fixed) << Dump();
        if (!fixed) {
            EXPECT_TRUE(Contents(kPath) == damaged);
            EXPECT_THAT(WorkFiles(), testing::IsEmpty());
            continue;
        }
        ExpectClean();
        Model after = Snapshot();
        for (const char* setting : {"code", "password", "security"}) {
            if (test.settingsLost)
                after.at(setting) = before.at(setting);
            EXPECT_EQ(after.at(setting), before.at(setting)) << setting;
        }
        size_t records = 0;
        for (const auto& [key, row] : after) {
            if (key.size() > 2 && key[0] >= '1' && key[0] <= '9' && key[1] == ' ') {
                ++records;
                ASSERT_EQ(before.count(key), 1u) << key;
                EXPECT_EQ(row, before.at(key));
            }
        }
        if (test.keepsAll) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_GT(records, 0u);
        }
        // Whatever could not be saved is kept in the rejects file, which the report names.
        for (const std::string& left : WorkFiles())
            EXPECT_NE(Dump().find(left), std::string::npos) << left;
        DeleteWorkFiles();
    }
}

// Stores the number in the field of the record of that key text (the type's first record when it is
// empty), as a program may, and answers what the field holds there afterwards.
double StoredNumber(short type, const char* key, const char* name, const double* number = nullptr)
{
    const OpenFile file(kPath, number ? Opened::ForWrites : Opened::ReadOnly);
    short field = 0;
    EXPECT_EQ(knio_num(file, OwnerKind::Record, type, name, &field), Status::Ok) << name;
    if (number) {
        EXPECT_EQ(knio_start_writes(file), Status::Ok);
    }
    const short lock = number ? kLock : kNoLock;
    EXPECT_EQ(*key ? knio_rd_by_key_text(file, type, key, lock)
                   : knio_rd_first(file, type, kPrimaryKey, lock),
              Status::Ok)
        << key;
    x_value_def value{.num = number ? *number : 0};
    if (number) {
        EXPECT_EQ(knio_put_field(file, type, field, &value), Status::Ok);
        EXPECT_EQ(knio_rep_record(file, type, nullptr), Status::Ok);
        EXPECT_EQ(knio_end_writes(file), Status::Ok);
    }
    EXPECT_EQ(knio_get_field(file, type, field, &value), Status::Ok);
    return value.num;
}

double PutNumber(short type, const char* key, const char* name, double number)
{
    return StoredNumber(type, key, name, &number);
}

// An invoice's state out of range, in a field with no initial item: the fix puts the first item, which the
// next check passes, rather than telling a replacement that leaves the file as invalid as before.
TEST_F(Fix, AChoiceOutOfRangeWithoutAnInitialItemTakesItsFirst)
{
    PutNumber(kInvoice, "", "STATE", 88);
    ASSERT_TRUE(CheckFindsProblems());
    ASSERT_TRUE(RunFix()) << Dump();
    ExpectClean();
    EXPECT_EQ(StoredNumber(kInvoice, "", "STATE"), 1);
}

// A number field of ten digits or more keeps a fraction of its last place: the check calls it an error,
// and the fix rounds it half away from zero and names the value that it stored, a zero without a sign.
TEST_F(Fix, AFractionOfTheLastPlaceIsAnErrorThatTheFixRoundsAndNames)
{
    struct Case {
        double stored;
        const char* shown;
        double fixed;
        const char* replaced;
    };
    const std::string sound = Contents(kPath);
    for (const auto [stored, shown, fixed, replaced] : {Case{10050.5, "100.50500000", 10051, "100.51"},
                                                        {116076.75, "1,160.76750000", 116077, "1,160.77"},
                                                        {-2.5, "-0.02500000", -3, "-0.03"},
                                                        {-0.25, "-0.00250000", 0, "0.00"}}) {
        SCOPED_TRACE(shown);
        PutBack(sound);
        ASSERT_EQ(PutNumber(kCustomer, "C0005 1001", "BALANCE", stored), stored);
        const std::string invalid = Format("Field \"Balance\" with \"%s\" invalid:", shown);
        const auto has = [](const std::vector<std::string>& lines, const std::string& text) {
            return std::ranges::any_of(lines,
                                       [&](const std::string& line) { return line.find(text) != line.npos; });
        };
        {
            Report report;
            ASSERT_TRUE(RunCheck(report.Sink()));
            const std::vector<std::string> lines = report.Close();
            EXPECT_EQ(report.outcome, Outcome::Errors);
            EXPECT_TRUE(has(lines, invalid)) << testing::PrintToString(lines);
            EXPECT_TRUE(has(lines, "Too many decimal fraction digits found"))
                << testing::PrintToString(lines);
        }
        {
            Report report;
            ASSERT_TRUE(RunFix(report)) << Dump();
            const std::vector<std::string> lines = report.Close();
            EXPECT_TRUE(has(lines, invalid)) << testing::PrintToString(lines);
            EXPECT_TRUE(has(lines, Format("Replaced with \"%s\".", replaced)))
                << testing::PrintToString(lines);
        }
        const double now = StoredNumber(kCustomer, "C0005 1001", "BALANCE");
        EXPECT_EQ(now, fixed);
        EXPECT_FALSE(std::signbit(now) && now == 0);
        ExpectClean();
    }
}

// The salvage: a file of which nothing could be read is not put in place (kind 21); one with a leaf that
// cannot be read loses only that leaf's entries and goes on with a warning (kind 22).
TEST_F(Fix, ASalvageThatKeptNothingOrLostALeaf)
{
    const std::string sound = Contents(kPath);
    const Model before = Snapshot();
    PutFile(kPath,
            sound.substr(0, recmgr::kBlockSize) + std::string(sound.size() - recmgr::kBlockSize, '\0'));
    const std::string blank = Contents(kPath);
    EXPECT_FALSE(RunFix());
    EXPECT_EQ(std::ranges::count(recorder.seen,
                                 Seen{Phase::InitialDataRebuild, EventKind::InitialRebuildFailed, {}, {}}),
              1)
        << Dump();
    EXPECT_EQ(Ends(), 1);
    EXPECT_TRUE(Contents(kPath) == blank);
    EXPECT_THAT(WorkFiles(), testing::IsEmpty());

    // The last block is a leaf of records: its entry count beyond what a block can hold.
    std::string image = sound;
    const size_t last = image.size() - recmgr::kBlockSize;
    image[last + 14] = char(0x7f);
    image[last + 15] = char(0x7f);
    PutFile(kPath, image);
    recorder.seen.clear();
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(std::ranges::count(recorder.seen,
                                 Seen{Phase::InitialDataRebuild, EventKind::CorruptDataRemoved, {}, {}}),
              1)
        << Dump();
    ExpectClean();
    for (const auto& [key, row] : Snapshot())
        EXPECT_EQ(row, before.at(key)) << key;
}

// A file of the old format that the salvage is told to leave is left closed, as it was.
TEST_F(Fix, AnOldFormatFileLeftAloneIsLeftClosed)
{
    {
        EngineFile file(kPath);
        std::string control = file.Section(datafile::kControlSection);
        std::memcpy(control.data(), "1.0\0", 4);
        file.PutSection(datafile::kControlSection, control);
    }
    const std::string old = Contents(kPath);
    recorder.answer = [](const knCkRbldEvent& event) {
        return event.Phase() == Phase::InitialDataRebuild && event.Kind() == EventKind::OldFormat ? 2 : 0;
    };
    EXPECT_FALSE(RunFix());
    recorder.answer = [](const knCkRbldEvent&) { return 0; };
    EXPECT_EQ(
        std::ranges::count(recorder.seen, Seen{Phase::InitialDataRebuild, EventKind::OldFormat, {}, {}}), 1)
        << Dump();
    EXPECT_EQ(Ends(), 1);
    EXPECT_TRUE(Contents(kPath) == old);
    EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    const File own(kPath, GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_TRUE(bool(own));
}

// Notes end before their first control byte; a list of links with one goes whole, and a list without keeps
// every link.
TEST_F(Fix, CutsNotesAndDropsLinksWithControlBytes)
{
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_start_writes(file), Status::Ok);
        ASSERT_EQ(knio_rd_first(file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
        PutNotes(file, kCustomer, "Kept\rtoo\x01lost");
        PutLinks(file, kCustomer, {"C:\\a.txt\x02"});
        ASSERT_EQ(knio_rd_next(file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
        PutLinks(file, kCustomer, {"C:\\one.txt", "C:\\two.txt", "C:\\three.txt"});
        ASSERT_EQ(knio_end_writes(file), Status::Ok);
    }
    Model before = Snapshot();
    ASSERT_TRUE(RunFix()) << Dump();
    for (const int32_t kind : {EventKind::NoteCut, EventKind::AttachmentDeleted})
        EXPECT_EQ(std::ranges::count_if(recorder.seen,
                                        [&](const Seen& seen) {
                                            return seen.phase == Phase::RecordRebuild && seen.kind == kind;
                                        }),
                  1)
            << kind << "\n"
            << Dump();
    ExpectClean();
    EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    const Model after = Snapshot();
    const auto first =
        std::ranges::find_if(before, [](const auto& entry) { return entry.first.starts_with("1 "); });
    ASSERT_NE(first, before.end());
    const std::string cut = first->first;
    const std::string second = std::next(first)->first;
    ASSERT_TRUE(after.contains(cut));
    EXPECT_NE(after.at(cut).find(" notes:Kept\rtoo"), std::string::npos) << after.at(cut);
    EXPECT_EQ(after.at(cut).find("lost"), std::string::npos);
    EXPECT_EQ(after.at(cut).find("links:"), std::string::npos);
    // Everything else as it was, the second customer's three links too.
    EXPECT_NE(before.at(second).find("links:C:\\one.txt|C:\\two.txt|C:\\three.txt|"), std::string::npos);
    Model rest = after;
    rest.erase(cut);
    before.erase(cut);
    EXPECT_EQ(rest, before);
}

// The printed report of a fix: each phase, the records that were cut or dropped, and the end.
TEST_F(Fix, PrintsItsReport)
{
    NameCompany();
    {
        EngineFile file(kPath);
        file.Write(datafile::kHeaderIndex, "0", 1, file.Read(datafile::kHeaderIndex, "0", 1).substr(1));
    }
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_start_writes(file), Status::Ok);
        ASSERT_EQ(knio_rd_first(file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
        PutNotes(file, kCustomer, "Kept\x01lost");
        ASSERT_EQ(knio_end_writes(file), Status::Ok);
    }
    {
        Report report(print::Destination::DeviceFile, kReportPdf);
        ASSERT_TRUE(RunFix(report)) << Dump();
    }
    const std::string text = PdfReportWords();
    for (const char* words : {"Fixing file completed.", "examined/saved", "customer"})
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    KeepPdfReport();
}

// Records that the new dictionary will not take are listed with their fields and kept, as stored, with their
// notes and links, in the rejects file that the report names.
TEST_F(Fix, KeepsTheRecordsThatCollideInTheRejectsFile)
{
    InstallBuiltDictionary("tskunique");
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_start_writes(file), Status::Ok);
        x_value_def code{};
        CopyText(code.alpha, "C0004");
        ASSERT_EQ(knio_put_field(file, kCustomer, 5, &code), Status::Ok);
        x_value_def branch{.num = 0};
        ASSERT_EQ(knio_put_field(file, kCustomer, 6, &branch), Status::Ok);
        ASSERT_EQ(knio_rd_record(file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
        PutNotes(file, kCustomer, "Dropped but kept");
        ASSERT_EQ(knio_end_writes(file), Status::Ok);
    }
    ASSERT_TRUE(RunFix(DictionaryFile("tskunique").c_str())) << Dump();
    // Fifteen customers share the tag "T": the first is saved.
    const auto drops = std::ranges::count_if(recorder.seen, [](const Seen& seen) {
        return seen.kind == EventKind::RecordDeleted && seen.text.starts_with("Duplicate alternate key");
    });
    EXPECT_EQ(drops, 14) << Dump();
    EXPECT_EQ(std::ranges::count_if(recorder.seen,
                                    [](const Seen& seen) { return seen.kind == EventKind::RejectedFields; }),
              14);
    const std::vector<std::string> left = WorkFiles();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(Dump().find(left[0]), std::string::npos);
    ixf_control_block cb{};
    ASSERT_EQ(ixf_open_unchecked(&cb, left[0].c_str(), recmgr::kExclusive, recmgr::kReadAccess), recmgr::kOk);
    int kept = 0;
    char buffer[4096];
    const int index = datafile::Definitions::RecordIndex(kCustomer);
    for (int result = ixf_first(&cb, index, buffer, sizeof buffer); result >= 0;
         result = ixf_next(&cb, index, buffer, sizeof buffer))
        ++kept;
    EXPECT_EQ(kept, 14);
    knio_close_engine(&cb);
    // C0004, the second with tag "T", is one of them, with its note.
    ASSERT_EQ(ixf_open_unchecked(&cb, left[0].c_str(), recmgr::kExclusive, recmgr::kReadAccess), recmgr::kOk);
    EXPECT_EQ(ixf_find(&cb, datafile::kAttachmentIndex, "C0004 1000", kCustomer, buffer, sizeof buffer), 0);
    knio_close_engine(&cb);
}

// Lost dictionary records are made again, and the report tells each attempt; the short field records come
// back as the data layer wrote them.
TEST_F(Fix, RemakesALostControlRecordOrLostShortFieldRecords)
{
    const std::string sound = Contents(kPath);
    const std::string packed = EngineFile(kPath).Section(datafile::kFirstPackedSection);
    const std::string list = EngineFile(kPath).Section(datafile::ItemSection(16));
    for (const auto& [section, attempt] :
         {std::pair{datafile::kControlSection, "from .DCT file definition"},
          std::pair{datafile::kFirstPackedSection, "internally"},
          std::pair{datafile::ItemSection(16), "by adding radio/list/combo items"}}) {
        SCOPED_TRACE(attempt);
        PutFile(kPath, sound);
        EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", section);
        recorder.seen.clear();
        ASSERT_TRUE(RunFix()) << Dump();
        const auto seen = [&](int32_t kind, const char* text) {
            return std::ranges::count(recorder.seen, Seen{Phase::DictionaryRebuild, kind, text, {}});
        };
        EXPECT_EQ(seen(EventKind::DictionaryRecordRecreated, attempt), 1) << Dump();
        EXPECT_EQ(seen(EventKind::DictionaryRebuilt, "Dictionary Successfully Recovered"), 1);
        EXPECT_EQ(seen(EventKind::DictionaryRebuilt, "Attempt failed"), 0);
        ExpectClean();
        if (section != datafile::ItemSection(16)) {
            EXPECT_TRUE(EngineFile(kPath).Section(datafile::kFirstPackedSection) == packed);
            continue;
        }
        // The copy's list was numbered anew; the rebuilt file takes the application's own.
        EXPECT_EQ(EngineFile(kPath).Section(section), list);
    }
}

// Item lists that belong to no choice field go, wherever they lie, and nothing else does.
TEST_F(Fix, DropsStrayItemLists)
{
    const std::string region = EngineFile(kPath).Section(datafile::ItemSection(17));
    {
        EngineFile file(kPath);
        file.PutSection(datafile::ItemSection(16) + 500, std::string("X\0Y\0", 4));
        file.PutSection(datafile::ItemSection(2), std::string("X\0Y\0", 4));
    }
    ASSERT_TRUE(RunFix()) << Dump();
    EXPECT_EQ(std::ranges::count(recorder.seen, Seen{Phase::DictionaryRebuild,
                                                     EventKind::DictionaryRebuilt,
                                                     "Dictionary Successfully Recovered",
                                                     {}}),
              1)
        << Dump();
    ExpectClean();
    EngineFile file(kPath);
    char buffer[8];
    for (const int32_t gone : {datafile::ItemSection(16) + 500, datafile::ItemSection(2)})
        EXPECT_NE(ixf_find(file.Block(), datafile::kDictionaryIndex, "", gone, buffer, sizeof buffer),
                  recmgr::kOk);
    EXPECT_EQ(file.Section(datafile::ItemSection(17)), region);
}

// A choice field whose item list is lost gets one of numbered items, of the length that its definition then
// records; when the field is a user's own, a further line says that its item names may need typing again.
TEST_F(Fix, ALostItemListIsNumberedAnew)
{
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_NO_FATAL_FAILURE(AddUserField(file, "MYLIST", "My list", 0, {"Alpha", "Beta", "Gamma"}));
    }
    short user = 0;
    ASSERT_EQ(knio_num(OpenFile(), OwnerKind::Record, kExtras, "MYLIST", &user), Status::Ok);
    const std::string sound = Contents(kPath);
    constexpr const char* kRetype =
        "   But user defined drop-down list box item names may need to be re-entered";
    for (const auto& [field, retype] : {std::pair{short{16}, false}, std::pair{user, true}}) {
        SCOPED_TRACE(field);
        PutBack(sound);
        short items = 0;
        {
            xio_fld_def definition{};
            ASSERT_EQ(knio_get_fld_def(OpenFile(), field, &definition, 1), Status::Ok);
            items = definition.items;
        }
        ASSERT_GT(items, 0);
        EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", datafile::ItemSection(field));
        recorder.seen.clear();
        {
            knDictCkRbld dictionary(sink, kPath);
            ASSERT_TRUE(dictionary.Rebuild(DictionaryFile("tsk").c_str())) << Dump();
        }
        const auto told = [&](const char* text) {
            return std::ranges::count(recorder.seen,
                                      Seen{Phase::DictionaryRebuild, EventKind::DictionaryRebuilt, text, {}});
        };
        EXPECT_EQ(told("Dictionary Successfully Recovered"), 1) << Dump();
        EXPECT_EQ(told(kRetype), retype ? 1 : 0) << Dump();
        std::string numbered;
        for (int item = 1; item <= items; ++item)
            numbered += Format("%03d", item) + '\0' + Format("Item %03d", item) + '\0';
        EXPECT_EQ(EngineFile(kPath).Section(datafile::ItemSection(field)), numbered);
        // The file reads them by the length that both forms of the definition now give.
        const OpenFile file;
        for (short item = 1; item <= items; ++item) {
            char code[kItemCodeSize + 1] = {};
            char text[kItemTextSize + 1] = {};
            ASSERT_EQ(knio_get_item_alpha(file, field, item, code, text), Status::Ok) << item;
            EXPECT_EQ(std::string(code) + " " + text, Format("%03d Item %03d", item, item));
        }
    }
}

// Nothing is changed before the dictionary file is known to be usable: a fix that cannot remake the control
// record stops with the original as it was.
TEST_F(Fix, AControlRecordThatCannotBeRemadeKeepsTheOriginal)
{
    InstallBuiltDictionary("customers");
    EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", datafile::kControlSection);
    const std::string damaged = Contents(kPath);
    for (const std::string& dictionary : {DictionaryFile("missing"), DictionaryFile("customers")}) {
        SCOPED_TRACE(dictionary);
        recorder.seen.clear();
        EXPECT_FALSE(RunFix(dictionary.c_str()));
        EXPECT_EQ(Ends(), 1);
        EXPECT_EQ(std::ranges::count(recorder.seen, Seen{Phase::DictionaryRebuild,
                                                         EventKind::DictionaryRebuilt,
                                                         "Dictionary Successfully Recovered",
                                                         {}}),
                  0)
            << Dump();
        EXPECT_TRUE(Contents(kPath) == damaged);
        EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    }
}

// A lost control record is not made from a dictionary file whose head names another type, such as one
// with a damaged application code or file-type letter: the file would become another application's. The
// report tells the difference, and the fix stops with the original as it was.
TEST_F(Fix, ALostControlRecordIsNotTakenFromADictionaryFileOfAnotherType)
{
    const std::string dictionary = Contents(DictionaryFile("tsk"));
    EngineFile(kPath).Delete(datafile::kDictionaryIndex, "", datafile::kControlSection);
    const std::string damaged = Contents(kPath);
    // The head's application code lies at 6, its file-type letter at 20.
    for (const auto& [at, other] : {std::pair{size_t{6}, 'X'}, std::pair{size_t{20}, 'Q'}}) {
        SCOPED_TRACE(at);
        std::string head = dictionary;
        head[at] = other;
        PutFile(DictionaryFile("tsk"), head);
        PutBack(damaged);
        recorder.seen.clear();
        EXPECT_FALSE(RunFix()) << Dump();
        EXPECT_EQ(Ends(), 1);
        EXPECT_TRUE(Contents(kPath) == damaged);
        EXPECT_THAT(WorkFiles(), testing::IsEmpty());
        EXPECT_EQ(std::ranges::count(recorder.seen, Seen{Phase::DictionaryRebuild,
                                                         EventKind::DictionaryRebuilt,
                                                         "Recovery cannot be made unless extensions match",
                                                         {}}),
                  1)
            << Dump();
    }
}

// The original keeps its damage mark too: only the rebuilt file's taking its place ends it.
TEST_F(Fix, ADictionaryOfAnotherApplicationStopsTheFixAndKeepsTheOriginal)
{
    InstallBuiltDictionary("customers");
    knCkRbldMarkDamaged(kPath);
    const std::string original = Contents(kPath);
    EXPECT_FALSE(RunFix(DictionaryFile("customers").c_str()));
    EXPECT_TRUE(Contents(kPath) == original) << Dump();
    EXPECT_EQ(Ends(), 1);
    EXPECT_THAT(WorkFiles(), testing::IsEmpty());
    xio_open_def open{.share = Share::Shared};
    CopyText(open.path, kPath);
    EXPECT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Corrupt);
}

// A program killed in a batch of adds and changes, in the commit mode it chose, left the file with the
// images of what it had begun to overwrite. A fix run next takes the file as an open would, as it was before
// the batch or after it, and keeps every record, note and setting of that: nothing of the batch half done,
// and no work file left beside the fixed file.
TEST_F(Fix, AFixAfterAWriterKilledInABatchKeepsNoHalfOfIt)
{
    const std::string original = Contents(kPath);
    const Model before = Snapshot();
    for (const int mode : {recmgr::kCommitDeferred, recmgr::kCommitBlocks, recmgr::kCommitGuarded}) {
        SCOPED_TRACE(Format("mode %d", mode));
        PutBack(original);
        WriteABatch(mode);
        const Model after = Snapshot();
        ASSERT_NE(after, before);
        int halfWritten = 0;
        ASSERT_NO_FATAL_FAILURE(KillAtEach(
            DiskOperation::Write, original, [&] { WriteABatch(mode); },
            [&](int n) {
                SCOPED_TRACE(Format("killed at write %d", n));
                halfWritten += Contents(kPath) != original;
                recorder.seen.clear();
                ASSERT_TRUE(RunFix()) << Dump();
                const Model now = Snapshot();
                EXPECT_TRUE(now == before || now == after) << Dump();
                EXPECT_THAT(LeftBehind(), testing::IsEmpty()) << Dump();
                ExpectClean();
            }));
        EXPECT_GT(halfWritten, 0);
    }
}

// Killed at any write, flush or rename, a fix leaves the original or the fixed file under the name, and the
// fixed one holds every record, those that went into the rejects file and back included, with the records
// that it could not keep whole in its rejects file. The next fix removes the killed one's other work files.
TEST_F(Fix, AFixKilledAnywhereLeavesTheOriginalOrTheFixedFile)
{
    ASSERT_NO_FATAL_FAILURE(AddACustomerWithTheFirstsFields());
    ASSERT_NO_FATAL_FAILURE(ACustomerInOneSegmentReadsAnothersCode());
    const std::string original = Contents(kPath);
    ASSERT_TRUE(RunFix()) << Dump();
    const Model fixedModel = Snapshot();
    ASSERT_EQ(LeftBehind().size(), 1u);
    // A fix in the same folder takes the same work names.
    const std::string rejects = LeftBehind()[0];
    const auto rejected = EntriesOf(rejects.c_str());
    int killedWhenFixed = 0;
    for (const DiskOperation operation :
         {DiskOperation::Write, DiskOperation::Flush, DiskOperation::Rename}) {
        ASSERT_NO_FATAL_FAILURE(KillAtEach(
            operation, original, [&] { RunFix(); },
            [&](int n) {
                SCOPED_TRACE(Format("operation %d at %d", int(operation), n));
                const bool fixed = Contents(kPath) != original;
                if (fixed) {
                    ++killedWhenFixed;
                    ExpectClean();
                    EXPECT_EQ(Snapshot(), fixedModel);
                    EXPECT_EQ(EntriesOf(rejects.c_str()), rejected);
                }
                // A later fix removes what the killed run left, but the rejects of the file that it put in
                // the original's place; it keeps its own.
                ASSERT_TRUE(RunFix());
                EXPECT_EQ(LeftBehind(), std::vector<std::string>{rejects});
                EXPECT_EQ(EntriesOf(rejects.c_str()), rejected);
            }));
    }
    // The flush of the folder after the replacement.
    EXPECT_GT(killedWhenFixed, 0);
}

// A file that only its owner may read, in a folder whose umask lets the group read: the fixed file, its
// rejects file and every work file that holds its records are no more readable than it, wherever a kill
// leaves them.
TEST_F(Fix, ItsFilesAreNoMoreReadableThanTheOriginal)
{
    ASSERT_NO_FATAL_FAILURE(AddACustomerWithTheFirstsFields());
    ASSERT_NO_FATAL_FAILURE(ACustomerInOneSegmentReadsAnothersCode());
    const std::string original = Contents(kPath);
    const ScopedUmask groupReads(0007);
    for (const DiskOperation operation : {DiskOperation::Write, DiskOperation::Rename})
        ASSERT_NO_FATAL_FAILURE(KillAtEach(
            operation, original,
            [&] {
                OwnersAlone(kPath);
                RunFix();
            },
            [&](int n) {
                EXPECT_EQ(OpenToOthers(), std::vector<std::string>()) << int(operation) << " " << n;
            }));
    PutBack(original);
    OwnersAlone(kPath);
    ASSERT_TRUE(RunFix());
    ASSERT_EQ(LeftBehind().size(), 1u) << "the rejects";
    EXPECT_EQ(OpenToOthers(), std::vector<std::string>());
}

// Another program that writes to the original after the salvage read it, before the fix holds it alone, does
// not lose its change: the fix fails and leaves the original with it.
TEST_F(Fix, AChangeWrittenDuringTheFixIsNotLost)
{
    bool written = false;
    recorder.answer = [&](const knCkRbldEvent& event) {
        if (event.Phase() != Phase::RecordLengthRebuild || event.Kind() != EventKind::PhaseBegins)
            return 0;
        const OpenFile file(kPath, Opened::ForWrites);
        short name = 0;
        EXPECT_EQ(knio_num(file, OwnerKind::Record, kCustomer, "NAME", &name), Status::Ok);
        EXPECT_EQ(knio_start_writes(file), Status::Ok);
        EXPECT_EQ(knio_rd_by_key_text(file, kCustomer, "C0005 1001", kLock), Status::Ok);
        x_value_def value{};
        CopyText(value.alpha, "Changed meanwhile");
        EXPECT_EQ(knio_put_field(file, kCustomer, name, &value), Status::Ok);
        EXPECT_EQ(knio_rep_record(file, kCustomer, nullptr), Status::Ok);
        EXPECT_EQ(knio_end_writes(file), Status::Ok);
        written = true;
        return 0;
    };
    const std::vector<std::string> listing = FolderListing();
    const bool fixed = RunFix();
    ASSERT_TRUE(written);
    EXPECT_FALSE(fixed);
    EXPECT_TRUE(recorder.Has(EventKind::InUse)) << Dump();
    EXPECT_NE(testing::PrintToString(Snapshot()).find("Changed meanwhile"), std::string::npos);
    EXPECT_EQ(FolderListing(), listing);
    EXPECT_EQ(Ends(), 1);
}

// A full disk from any write on fails the fix and leaves the original as it was, and no work file.
TEST_F(Fix, AFullDiskFromAnyWriteOnKeepsTheOriginal)
{
    const std::string original = Contents(kPath);
    const Model before = Snapshot();
    for (int n = 1;; ++n) {
        recorder.seen.clear();
        const auto [fixed, struck] =
            UnderFault(DiskOperation::Write, n, FaultEffect::FailFromOn, [&] { return RunFix(); });
        if (!struck) {
            EXPECT_TRUE(fixed);
            break;
        }
        EXPECT_THAT(WorkFiles(), testing::IsEmpty()) << n;
        EXPECT_EQ(Ends(), 1) << n;
        if (fixed) {
            // Only a write to the discarded copy can fail after the new file is whole.
            EXPECT_EQ(Snapshot(), before) << n;
            PutFile(kPath, original);
            continue;
        }
        EXPECT_TRUE(recorder.Has(EventKind::NoDiskSpace) || recorder.Has(EventKind::OutOfDiskSpace))
            << n << Dump();
        EXPECT_TRUE(Contents(kPath) == original) << n;
    }
}

// A flush or a rename that fails, the replacement's too, fails the fix and tells it, with the original as it
// was and no work file; or the data file's name holds the fixed file, and the rejects file is kept and named.
TEST_F(Fix, AFailedFlushOrRenameKeepsTheOriginal)
{
    ASSERT_NO_FATAL_FAILURE(AddACustomerWithTheFirstsFields());
    const std::string original = Contents(kPath);
    ASSERT_TRUE(RunFix()) << Dump();
    const Model fixedModel = Snapshot();
    DeleteWorkFiles();
    for (const DiskOperation operation : {DiskOperation::Flush, DiskOperation::Rename}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(Format("%d %d", int(operation), n));
            PutFile(kPath, original);
            recorder.seen.clear();
            const auto [fixed, struck] = UnderFault(
                operation, n, FaultEffect::FailOnce, [&] { return RunFix(); }, ERROR_ACCESS_DENIED);
            EXPECT_EQ(Ends(), 1);
            const std::vector<std::string> left = WorkFiles();
            if (fixed) {
                EXPECT_EQ(Snapshot(), fixedModel);
                ASSERT_EQ(left.size(), 1u) << Dump();
                EXPECT_NE(Dump().find(left[0]), std::string::npos);
                DeleteFile(left[0]);
                if (!struck)
                    break;
                continue;
            }
            EXPECT_TRUE(struck);
            EXPECT_THAT(left, testing::IsEmpty());
            EXPECT_FALSE(std::ranges::all_of(recorder.seen, IsClean)) << Dump();
            EXPECT_TRUE(Contents(kPath) == original);
        }
    }
}

// How many operations of the kind a fault-free fix makes in each of its phases, after the last one (under
// 0: the final replacement), and in all (under -1).
std::map<int32_t, int> OperationsByPhase(Recorder& recorder, DiskOperation operation,
                                         const std::function<bool()>& run)
{
    std::map<int32_t, int> counts;
    int phaseBegan = 0;
    std::optional<int> lastEnded;
    const ScopedFault counter(operation, std::numeric_limits<int>::max());
    recorder.answer = [&](const knCkRbldEvent& event) {
        if (event.Kind() == EventKind::PhaseBegins)
            phaseBegan = counter.Count();
        else if (event.Kind() == EventKind::PhaseEnds)
            counts[event.Phase()] = counter.Count() - phaseBegan;
        if (event.Phase() == Phase::RecordRebuild && event.Kind() == EventKind::PhaseEnds)
            lastEnded = counter.Count();
        else if (event.Phase() == Phase::FixEnds)
            counts[0] = counter.Count() - lastEnded.value_or(counter.Count());
        return 0;
    };
    EXPECT_TRUE(run());
    recorder.answer = [](const knCkRbldEvent&) { return 0; };
    counts[-1] = counter.Count();
    return counts;
}

// A write, flush or rename that fails anywhere in a fix, once, from then on or half way: afterwards the
// folder holds exactly the files that it held, hidden ones and rollback files included, with the original as
// it was; or the fixed file, which checks clean, with every record that the fix keeps without the fault, and
// the rejects file that it names, holding what it holds without the fault. A record goes into the rejects
// file and back on the way: a fix that succeeds never leaves it only there. Every operation of a fault-free
// fix is struck in each mode, from the salvage to the final replacement.
TEST_F(Fix, AFailingDiskAnywhereLeavesTheFolderAsItWasOrFixed)
{
    ASSERT_NO_FATAL_FAILURE(SendRecordsToTheRejectsAndBack());
    const std::string original = Contents(kPath);
    const std::vector<std::string> before = FolderListing();
    ASSERT_TRUE(RunFix()) << Dump();
    const Model fixedModel = Snapshot();
    ASSERT_EQ(LeftBehind().size(), 1u);
    const auto rejected = EntriesOf(LeftBehind()[0].c_str());
    ASSERT_THAT(rejected, testing::Not(testing::IsEmpty()));
    ASSERT_TRUE(rejected.contains("52 C0008 1001 1") && rejected.contains("52 C0002 1001 50"))
        << testing::PrintToString(rejected);
    // The points that a fault-free fix passes: writes in the salvage, the record-length pass, the return of
    // rejected records, the new file and its records, and every kind in the replacement.
    std::map<DiskOperation, int> points;
    for (const DiskOperation operation :
         {DiskOperation::Write, DiskOperation::Flush, DiskOperation::Rename}) {
        PutBack(original);
        std::map<int32_t, int> phases = OperationsByPhase(recorder, operation, [&] { return RunFix(); });
        EXPECT_GT(phases[0], 0) << int(operation);
        points[operation] = phases[-1];
        if (operation != DiskOperation::Write)
            continue;
        for (const int32_t phase : {Phase::InitialDataRebuild, Phase::RecordLengthRebuild, Phase::Rejects,
                                    Phase::NewFile, Phase::RecordRebuild})
            EXPECT_GT(phases[phase], 0) << phase;
    }
    const struct {
        DiskOperation operation;
        FaultEffect effect;
    } faults[] = {
        {DiskOperation::Write, FaultEffect::FailOnce},    {DiskOperation::Write, FaultEffect::FailFromOn},
        {DiskOperation::Write, FaultEffect::FailHalfway}, {DiskOperation::Flush, FaultEffect::FailOnce},
        {DiskOperation::Flush, FaultEffect::FailFromOn},  {DiskOperation::Rename, FaultEffect::FailOnce},
        {DiskOperation::Rename, FaultEffect::FailFromOn}};
    for (const auto& [operation, effect] : faults) {
        const auto [struck, failed] = StrikeEach(operation, effect, ERROR_DISK_FULL, original, before, [&] {
            const std::vector<std::string> left = LeftBehind();
            ASSERT_EQ(Snapshot(), fixedModel) << Dump();
            ExpectClean();
            ASSERT_EQ(left.size(), 1u) << testing::PrintToString(FolderListing());
            std::vector<std::string> expected = before;
            expected.insert(std::ranges::upper_bound(expected, left[0]), left[0]);
            ASSERT_EQ(FolderListing(), expected);
            EXPECT_NE(Dump().find(left[0]), std::string::npos);
            ASSERT_EQ(EntriesOf(left[0].c_str()), rejected);
        });
        ASSERT_FALSE(HasFailure());
        // A sweep that ends short of the fault-free count: the events of the fix that made fewer operations.
        EXPECT_EQ(struck, points[operation]) << int(operation) << " " << int(effect) << "\n" << Dump();
        EXPECT_GT(failed, 0) << int(operation) << " " << int(effect);
    }
}

// What an ordinary open of the file answers.
short OpenStatus()
{
    xio_initialize();
    xio_open_def open{.share = Share::Exclusive};
    CopyText(open.path, kPath);
    const short status = xio_open_file(&open);
    if (status == Status::Ok)
        xio_cls_file(open.file);
    return status;
}

// Whatever byte of the dictionary file's head is changed, the fix fails with its problem told and the folder
// as it was, or gives a file that opens in the running application as the original did, with its password or
// without one.
TEST_F(Fix, AChangedByteInTheDictionaryHeadFailsTheFixOrOpensAsBefore)
{
    const BooksApplication application;
    const std::string dictionary = Contents(DictionaryFile("tsk"));
    constexpr size_t kControlRecordSize = 104;
    for (const char* password : {"", "SESAME"}) {
        SCOPED_TRACE(password);
        {
            const OpenFile file(kPath, Opened::ForWrites);
            ASSERT_EQ(knio_chg_password(file, password), Status::Ok);
        }
        const Model before = Snapshot();
        const std::string original = Contents(kPath);
        const short opens = OpenStatus();
        const std::vector<std::string> listing = FolderListing();
        int fixed = 0;
        for (size_t at = 0; at < kControlRecordSize; ++at) {
            SCOPED_TRACE(at);
            PutBack(original);
            PutFile(DictionaryFile("tsk"),
                    Replaced(dictionary, at, std::string(1, static_cast<char>(dictionary[at] ^ 0x5a))));
            recorder.seen.clear();
            if (RunFix()) {
                ++fixed;
                EXPECT_EQ(OpenStatus(), opens) << Dump();
                EXPECT_EQ(Snapshot(), before);
            } else {
                EXPECT_FALSE(std::ranges::all_of(recorder.seen, IsClean)) << Dump();
                ASSERT_TRUE(Contents(kPath) == original);
            }
            ASSERT_EQ(FolderListing(), listing);
        }
        PutFile(DictionaryFile("tsk"), dictionary);
        EXPECT_GT(fixed, 0);
    }
}

// The new file is made from the dictionary file, but it opens exactly as the original did, in the running
// application, whatever the dictionary file's head holds in place of the original's password, security id,
// file code or data version; or the fix stops with the original as it was.
TEST_F(Fix, ARebuiltFileOpensAsTheOriginalDid)
{
    const BooksApplication application;
    {
        const OpenFile file(kPath, Opened::ForWrites);
        ASSERT_EQ(knio_chg_password(file, ""), Status::Ok);
    }
    ASSERT_NO_THROW(DataFile::Open(kPath, Share::Exclusive));
    const Model before = Snapshot();
    const std::string original = Contents(kPath);
    const std::string dictionary = Contents(DictionaryFile("tsk"));
    // Offsets in the control record at the head of the dictionary file.
    const struct {
        const char* what;
        size_t at;
        std::string_view bytes;
        bool fixes;
    } cases[] = {
        {"a password", 79, "\x9d\x3c", true},
        {"another security id", 58, "SALES", true},
        {"another file code", 54, "\x07", true},
        {"a version later than the application's", 10, "6", false},
    };
    for (const auto& [what, at, bytes, fixes] : cases) {
        SCOPED_TRACE(what);
        PutBack(original);
        PutFile(DictionaryFile("tsk"), Replaced(dictionary, at, bytes));
        recorder.seen.clear();
        const bool fixed = RunFix();
        EXPECT_EQ(fixed, fixes) << Dump();
        if (fixed) {
            EXPECT_EQ(Snapshot(), before);
            EXPECT_NO_THROW(DataFile::Open(kPath, Share::Exclusive)) << Dump();
        } else {
            EXPECT_TRUE(Contents(kPath) == original);
            EXPECT_THAT(LeftBehind(), testing::IsEmpty());
            EXPECT_TRUE(recorder.Has(EventKind::DictionaryMismatch)) << Dump();
        }
    }
}

// A file that needs more room beside it than the drive has, 1.2 times its size, is not salvaged: kind 19 with
// the room wanted in thousands of bytes, and the folder as it was. The file grows without taking room.
TEST_F(Fix, AFileWithoutRoomBesideItIsNotSalvaged)
{
    uint64_t free = 0;
    ASSERT_TRUE(GetDiskFreeSpace(R"(C:\)", &free));
    const uint64_t size = (free / recmgr::kBlockSize + 1) * recmgr::kBlockSize;
    std::filesystem::resize_file(HostPathOf(kPath), size);
    const std::vector<std::string> listing = FolderListing();
    EXPECT_FALSE(RunFix());
    const Seen* told = recorder.Find(EventKind::NoDiskSpace);
    ASSERT_NE(told, nullptr) << Dump();
    std::string wanted = std::to_string(static_cast<long>(static_cast<double>(size) * 1.2 / 1000 + 1));
    wanted.insert(wanted.size() - 3, ",");
    if (wanted.size() > 7)
        wanted.insert(wanted.size() - 7, ",");
    EXPECT_EQ(told->text, wanted);
    EXPECT_EQ(std::filesystem::file_size(HostPathOf(kPath)), size);
    EXPECT_EQ(FolderListing(), listing);
}

// A read that fails from any point on fails the fix, with the folder as it was.
TEST_F(Fix, ReadErrorsKeepTheOriginal)
{
    const std::string original = Contents(kPath);
    const std::vector<std::string> listing = FolderListing();
    for (int n = 1;; ++n) {
        const auto [fixed, struck] = UnderFault(
            DiskOperation::Read, n, FaultEffect::FailFromOn, [&] { return RunFix(); }, ERROR_CRC);
        if (!struck)
            break;
        EXPECT_FALSE(fixed) << n;
        EXPECT_TRUE(Contents(kPath) == original) << n;
        EXPECT_EQ(FolderListing(), listing) << n;
        PutFile(kPath, original);
    }
}

// One read that fails anywhere in a fix of a file whose records go into the rejects and back, from the
// salvage to the final replacement: the fix fails with the folder as it was, or gives what it gives without
// the fault, with no record left only in the rejects. A failed read is never taken for a record, a header, an
// owner or a type that is not there. Every read of a fault-free fix is struck, those before the new file
// among them; with a pool of three blocks, the fix reads again what it would otherwise find in the pool.
TEST_F(Fix, AReadThatFailsOnceAnywhereLosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(SendRecordsToTheRejectsAndBack());
    const std::string original = Contents(kPath);
    const std::vector<std::string> before = FolderListing();
    constexpr int kUsualPool = 50;
    for (const int pool : {kUsualPool, 3}) {
        SCOPED_TRACE(pool);
        ASSERT_EQ(ixf_set_num_buffers(pool), recmgr::kOk);
        PutBack(original);
        int beforeNewFile = 0;
        int reads = 0;
        {
            const ScopedFault counter(DiskOperation::Read, std::numeric_limits<int>::max());
            recorder.answer = [&](const knCkRbldEvent& event) {
                if (event.Phase() == Phase::NewFile && event.Kind() == EventKind::PhaseBegins)
                    beforeNewFile = counter.Count();
                return 0;
            };
            ASSERT_TRUE(RunFix()) << Dump();
            recorder.answer = [](const knCkRbldEvent&) { return 0; };
            reads = counter.Count();
        }
        ASSERT_GT(beforeNewFile, 0);
        ASSERT_GT(reads, beforeNewFile);
        const Model fixedModel = Snapshot();
        ASSERT_EQ(LeftBehind().size(), 1u);
        const auto rejected = EntriesOf(LeftBehind()[0].c_str());
        ASSERT_TRUE(rejected.contains("52 C0008 1001 1")) << testing::PrintToString(rejected);
        const auto [struck, failed] =
            StrikeEach(DiskOperation::Read, FaultEffect::FailOnce, ERROR_CRC, original, before, [&] {
                ASSERT_EQ(Snapshot(), fixedModel) << Dump();
                ASSERT_EQ(LeftBehind().size(), 1u);
                ASSERT_EQ(EntriesOf(LeftBehind()[0].c_str()), rejected) << Dump();
            });
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(struck, reads);
        EXPECT_GT(failed, 0);
    }
    ASSERT_EQ(ixf_set_num_buffers(kUsualPool), recmgr::kOk);
}

// An answer of 1 or 2 to any event, progress included: one end, no file left open or behind, and the original
// replaced only whole.
TEST_F(Fix, ASinkAnsweringOneOrTwoAtAnyEvent)
{
    const std::string original = Contents(kPath);
    const Model before = Snapshot();
    const std::vector<std::string> listing = FolderListing();
    // Every event, progress too.
    size_t events = 0;
    recorder.answer = [&](const knCkRbldEvent&) { return ++events, 0; };
    ASSERT_TRUE(RunFix());
    for (const int answer : {1, 2}) {
        for (size_t at = 0; at < events; ++at) {
            PutFile(kPath, original);
            recorder.seen.clear();
            size_t count = 0;
            recorder.answer = [&](const knCkRbldEvent&) { return count++ == at ? answer : 0; };
            const bool fixed = RunFix();
            recorder.answer = [](const knCkRbldEvent&) { return 0; };
            EXPECT_EQ(Ends(), 1) << answer << " at " << at;
            EXPECT_EQ(FolderListing(), listing) << answer << " at " << at;
            if (Contents(kPath) != original) {
                EXPECT_TRUE(fixed) << answer << " at " << at;
                EXPECT_EQ(Snapshot(), before) << answer << " at " << at;
            } else {
                EXPECT_FALSE(fixed) << answer << " at " << at;
            }
            // Nothing holds the file.
            const File own(kPath, GENERIC_READ | GENERIC_WRITE, 0);
            EXPECT_TRUE(bool(own)) << answer << " at " << at;
        }
    }
}

// Once a phase that fills the new file has filled it, an answer of 1 to its end, or to the progress after it,
// passes the phase, as it does any other; only before then would it leave a copy that lacks something.
TEST_F(Fix, AnAnswerOfOneToTheEndOfAFillingPhasePassesIt)
{
    const Model before = Snapshot();
    const std::string original = Contents(kPath);
    for (const int32_t phase : {Phase::NewFile, Phase::HeaderRebuild, Phase::RecordRebuild}) {
        for (const bool atProgress : {false, true}) {
            if (atProgress && phase == Phase::RecordRebuild)
                continue; // its end is its last event
            SCOPED_TRACE(Format("phase %d, %s", phase, atProgress ? "progress after its end" : "its end"));
            PutFile(kPath, original);
            recorder.seen.clear();
            bool ended = false;
            recorder.answer = [&](const knCkRbldEvent& event) {
                if (event.Phase() != phase)
                    return 0;
                if (event.Kind() == EventKind::PhaseEnds)
                    ended = true;
                return ended && event.Kind() == (atProgress ? EventKind::Progress : EventKind::PhaseEnds) ? 1
                                                                                                          : 0;
            };
            const bool fixed = RunFix();
            recorder.answer = [](const knCkRbldEvent&) { return 0; };
            EXPECT_TRUE(fixed) << Dump();
            EXPECT_EQ(Snapshot(), before);
            EXPECT_EQ(Ends(), 1);
        }
    }
}

// The new file's code, offered to the application: a doubtful one is told (kind 8), a better one is put in by
// the application and told (kind 9); a stop answer to either leaves the original.
TEST_F(Fix, TellsADoubtfulOrChangedFileCode)
{
    static short proper = -1;
    const auto check = [](const char*, short file, short, bool change, short* out) {
        if (proper != -1 && change)
            knio_chg_file_code(file, proper);
        *out = proper;
        return false;
    };
    const std::string original = Contents(kPath);
    for (const auto& [better, answer] : {std::pair{-1, 0}, {4, 0}, {4, 2}}) {
        SCOPED_TRACE(Format("%d %d", better, answer));
        proper = short(better);
        PutFile(kPath, original);
        recorder.seen.clear();
        recorder.answer = [&](const knCkRbldEvent& event) {
            return event.Kind() == EventKind::FileCodeDoubtful || event.Kind() == EventKind::FileCodeChanged
                       ? answer
                       : 0;
        };
        knCkRbldRun run(sink, xio_request_callback, xio_expand_description, nullptr, {}, check, kPath,
                        DictionaryFile("tsk").c_str(), check::kFixMode);
        const bool fixed = run.Run();
        recorder.answer = [](const knCkRbldEvent&) { return 0; };
        const Seen told = better == -1 ? Seen{Phase::None, EventKind::FileCodeDoubtful, "3", ""}
                                       : Seen{Phase::None, EventKind::FileCodeChanged, "3", "4"};
        EXPECT_EQ(std::ranges::count(recorder.seen, told), 1) << Dump();
        EXPECT_EQ(Ends(), 1);
        if (answer != 0) {
            EXPECT_FALSE(fixed);
            EXPECT_TRUE(Contents(kPath) == original);
            EXPECT_THAT(WorkFiles(), testing::IsEmpty());
            continue;
        }
        ASSERT_TRUE(fixed) << Dump();
        EXPECT_EQ(Snapshot().at("code"), better == -1 ? "3" : "4");
    }
}

// What the progress of a raw pass shows: the share of the file's blocks passed, and the file's name.
TEST_F(Fix, ProgressOfARawPass)
{
    PutFile(R"(C:\empty)", "");
    const File empty(R"(C:\empty)", GENERIC_READ, 0);
    ixf_control_block cb{};
    cb.handle = empty.Handle();
    EXPECT_EQ(knCkRbldProgressPercent(&cb, 5), 0);

    ASSERT_EQ(ixf_open_unchecked(&cb, kPath, recmgr::kExclusive, recmgr::kReadAccess), recmgr::kOk);
    const int32_t blocks = int32_t(Contents(kPath).size() / 1024);
    EXPECT_EQ(knCkRbldProgressPercent(&cb, 0), 0);
    EXPECT_EQ(knCkRbldProgressPercent(&cb, blocks / 2), 50);
    EXPECT_EQ(knCkRbldProgressPercent(&cb, blocks * 3), 100);
    char name[MAX_PATH] = {};
    knCkRbldProgressFileName(&cb, name);
    EXPECT_STREQ(name, kPath);
    knio_close_engine(&cb);
}

// The operator's stop in the salvage or in the record-length pass fails the fix with the folder as it was:
// neither the salvaged copy nor the rejects file stays behind.
TEST_F(Fix, AStopInARawPassLeavesTheFolderAsItWas)
{
    const ixf_progress_fn stop = [](ixf_control_block* cb, int32_t, intptr_t) {
        knCkRbldAbortProgress(cb, -501);
    };
    ASSERT_NO_FATAL_FAILURE(ACustomerInOneSegmentReadsAnothersCode());
    const std::string damaged = Contents(kPath);
    const std::vector<std::string> listing = FolderListing();
    for (const auto& [pass, progress] :
         {std::pair{Phase::InitialDataRebuild, check::ProgressFns{.recreating = stop}},
          std::pair{Phase::RecordLengthRebuild, check::ProgressFns{.checkingLengths = stop}}}) {
        SCOPED_TRACE(pass);
        PutBack(damaged);
        recorder.seen.clear();
        knCkRbldRun run(sink, xio_request_callback, xio_expand_description, nullptr, progress, nullptr, kPath,
                        DictionaryFile("tsk").c_str(), check::kFixMode);
        EXPECT_FALSE(run.Run());
        EXPECT_EQ(Ends(), 1);
        EXPECT_TRUE(Contents(kPath) == damaged);
        EXPECT_EQ(FolderListing(), listing) << Dump();
        EXPECT_FALSE(std::ranges::any_of(recorder.seen, [](const Seen& seen) {
            return seen.phase == Phase::DictionaryRebuild;
        })) << Dump();
    }
}

// The examination of a file whose writer was killed in a batch finds it as an open would, as it was before
// the batch or after it: it neither calls the file damaged nor marks it so.
TEST_F(Fix, AnExaminationAfterAWriterKilledInABatchFindsTheFileSound)
{
    const std::string original = Contents(kPath);
    const Model before = Snapshot();
    WriteABatch(recmgr::kCommitBlocks);
    const Model after = Snapshot();
    int halfWritten = 0;
    ASSERT_NO_FATAL_FAILURE(KillAtEach(
        DiskOperation::Write, original, [] { WriteABatch(recmgr::kCommitBlocks); },
        [&](int n) {
            SCOPED_TRACE(Format("killed at write %d", n));
            halfWritten += Contents(kPath) != original;
            EXPECT_EQ(knCkRbldVerifyFile(kPath, nullptr), Status::Ok);
            const Model now = Snapshot();
            EXPECT_TRUE(now == before || now == after);
        }));
    EXPECT_GT(halfWritten, 0);
}

TEST_F(Fix, VerifyAndMarkDamaged)
{
    {
        xio_open_def held{.share = Share::Shared};
        CopyText(held.path, kPath);
        ASSERT_EQ(knio_open_file(&held, 0, 0, nullptr, nullptr), Status::Ok);
        EXPECT_EQ(knCkRbldVerifyFile(kPath, nullptr), Status::InUse);
        knio_cls_file(held.file);
    }
    EXPECT_EQ(knCkRbldVerifyFile(kPath, nullptr), Status::Ok);
    const auto stop = [](ixf_control_block* cb, int32_t, intptr_t) { knCkRbldAbortProgress(cb, -501); };
    EXPECT_EQ(knCkRbldVerifyFile(kPath, stop), Status::Cancelled);

    knCkRbldMarkDamaged(kPath);
    xio_open_def open{.share = Share::Shared};
    CopyText(open.path, kPath);
    EXPECT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Corrupt);
    EXPECT_TRUE(RunFix());
    EXPECT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Ok);
    knio_cls_file(open.file);

    // A damaged file is marked by the test itself.
    Flip(kPath, 315, 3);
    EXPECT_EQ(knCkRbldVerifyFile(kPath, nullptr), Status::Corrupt);
    EXPECT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::Corrupt);

    char name[261] = {};
    ASSERT_TRUE(knCkRbldTempName(kPath, name));
    EXPECT_STREQ(name, R"(C:\00000001)");
    // A work name beside a file that bears the first of them; beside a bare name, in the current folder.
    ASSERT_TRUE(CreateDirectory(R"(C:\work)"));
    PutFile(R"(C:\work\00000001)", "");
    ASSERT_TRUE(SetCurrentDirectory(R"(C:\work)"));
    for (const auto& [path, free] :
         {std::pair{R"(C:\work\00000001)", R"(C:\work\00000002)"},
          std::pair{"books.tsk", R"(C:\work\00000002)"}, std::pair{R"(\books.tsk)", R"(C:\00000001)"}}) {
        ASSERT_TRUE(knCkRbldTempName(path, name)) << path;
        EXPECT_STREQ(name, free) << path;
    }
}

} // namespace
} // namespace kn::test
