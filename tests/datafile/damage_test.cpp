#include "base/path.h"
#include "datafile/access.h"
#include "datafile/internal/file_block.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/paths.h"
#include "recmgr/internal/ixf.h"
#include "tests/datafile/master_file.h"
#include "tests/support/child.h"

#include <functional>
#include <gmock/gmock.h>
#include <random>

namespace kn::test {
namespace {

class Damage : public MasterFile {
protected:
    // The file as it stands, closed, once this many customers are added: what each damage is made from.
    std::string SoundWith(int customers)
    {
        AddCustomers(customers);
        file.Close();
        return Contents(kPath);
    }

    // Writes the sound file back cut by one more block each time, from the spare blocks at the end up to the
    // first cut that no longer opens (which must answer damage), and hands each cut, open and between
    // xio_start_writes and xio_end_writes, to `work`. The status `work` ends on is one of `allowed`.
    void OnEachCut(const std::string& sound, const std::function<short()>& work,
                   std::initializer_list<short> allowed)
    {
        for (size_t cut = 1024; cut < sound.size(); cut += 1024) {
            PutFile(kPath, sound.substr(0, sound.size() - cut));
            short status = TryOpen();
            if (status != Status::Ok) {
                EXPECT_EQ(status, Status::Corrupt) << cut / 1024 << " blocks cut";
                return;
            }
            file = DataFile::Open(kPath);
            xio_start_writes(file);
            status = work();
            xio_end_writes(file);
            file.Close();
            EXPECT_THAT(status, testing::AnyOfArray(std::vector<short>(allowed)))
                << cut / 1024 << " blocks cut";
        }
    }
};

TEST_F(Damage, AWriterKilledAtAnyWriteLeavesAFileThatOpensAsBeforeOrAfter)
{
    constexpr int kCommitted = 40;
    const std::string sound = SoundWith(kCommitted);
    for (int write = 1;; ++write) {
        PutFile(kPath, sound);
        if (!AddsKilledAt(write))
            break;
        ASSERT_EQ(TryOpen(), Status::Ok) << write;
        CheckAndReopen();
        const auto codes = Scan(kCustomer, kPrimaryKey, "CODE");
        const auto added = std::ranges::count_if(codes, [](auto& code) { return code > "C0100"; });
        EXPECT_EQ(codes.size() - added, size_t{kCommitted}) << write;
        EXPECT_TRUE(added == 0 || added == 40) << write << ": " << added;
        EXPECT_THAT(Scan(kCustomer, kByAge, "CODE"), testing::UnorderedElementsAreArray(codes)) << write;
        file.Close();
    }
    EXPECT_TRUE(FindFiles(R"(C:\0*)").empty());
}

// A rebuild run on the file that the writer left, before anything opened it, rebuilds it as an open would
// have found it: with all of the update or none, never with some of its customers.
TEST_F(Damage, ARebuildAfterAWriterWasKilledKeepsAllOfItsUpdateOrNone)
{
    constexpr int kCommitted = 40;
    const std::string sound = SoundWith(kCommitted);
    int halfWritten = 0;
    for (int write = 1;; ++write) {
        PutFile(kPath, sound);
        if (!AddsKilledAt(write))
            break;
        halfWritten += Contents(kPath) != sound;
        EXPECT_EQ(Rebuild(), Status::Ok) << write;
        file = DataFile::Open(kPath);
        const auto codes = Scan(kCustomer, kPrimaryKey, "CODE");
        const auto added = std::ranges::count_if(codes, [](auto& code) { return code > "C0100"; });
        EXPECT_EQ(codes.size() - added, size_t{kCommitted}) << write;
        EXPECT_TRUE(added == 0 || added == 40) << write << ": " << added;
        file.Close();
    }
    EXPECT_GT(halfWritten, 0);
    EXPECT_TRUE(FindFiles(R"(C:\0*)").empty());
}

// Notes and long texts take several segments, which may lie in two leaves.
TEST_F(Damage, NotesAndLongTextsStayWholeWhenTheirWriterIsKilled)
{
    constexpr int kCustomers = 2;
    const auto text = [](int version, size_t length) {
        std::string text;
        while (text.size() < length)
            text += Format("v%d-%zu ", version, text.size());
        return text.substr(0, length);
    };
    const auto write = [&](const DataFile& own, int number, int version) {
        EXPECT_EQ(own.Read(kCustomer, Customer(number), kPrimaryKey, kLock), Status::Ok);
        own.Put({{"REMARKS", text(version, 600)}});
        EXPECT_EQ(knio_rep_record(own, kCustomer, nullptr), Status::Ok);
        EXPECT_EQ(xio_rd_notes(own, kCustomer, kLock), Status::Ok);
        xio_put_notes(own, text(version, 3000).c_str());
        return xio_wr_notes(own, kCustomer);
    };
    AddCustomers(kCustomers);
    for (int number = 1; number <= kCustomers; ++number)
        ASSERT_EQ(write(file, number, 0), Status::Ok);
    file.Close();
    const std::string sound = Contents(kPath);
    // Every write of the first notes, and then a sample.
    for (int kill = 1;; kill += kill < 40 ? 1 : 7) {
        PutFile(kPath, sound);
        Child writer([&] {
            const DataFile own = DataFile::Open(kPath);
            const ScopedFault fault(DiskOperation::Write, kill, FaultEffect::Kill);
            for (int number = 1; number <= kCustomers; ++number)
                write(own, number, 1);
            return 0;
        });
        if (writer.Wait() == 0)
            break;
        ASSERT_EQ(TryOpen(), Status::Ok) << kill;
        CheckAndReopen();
        for (int number = 1; number <= kCustomers; ++number) {
            ASSERT_EQ(file.Read(kCustomer, Customer(number)), Status::Ok);
            const std::string remarks = file.Get("REMARKS");
            EXPECT_TRUE(remarks == text(0, 600) || remarks == text(1, 600)) << kill << ": " << number;
            ASSERT_EQ(xio_rd_notes(file, kCustomer, kNoLock), Status::Ok);
            const std::string note(TextOrEmpty(xio_notes_buffer(file)));
            EXPECT_TRUE(note == text(0, 3000) || note == text(1, 3000)) << kill << ": " << number;
        }
        file.Close();
    }
}

TEST_F(Damage, AChangeThatMeetsAFullDiskIsReportedAndCostsNoOtherRecord)
{
    using Change = short (*)(short);
    const Change changes[] = {[](short own) { return knio_wr_record(own, kExtras, nullptr); },
                              [](short own) { return knio_rep_record(own, kCustomer, nullptr); },
                              [](short own) { return knio_del_record(own, kCustomer); }};
    const std::string sound = SoundWith(20);
    for (const short share : {Share::Shared, Share::Exclusive})
        for (const Change& change : changes)
            for (int write = 1, struck = true; struck; ++write) {
                SCOPED_TRACE(Format("share %d, change %td, write %d", share, &change - changes, write));
                PutFile(kPath, sound);
                file = DataFile::Open(kPath, share);
                file.Read(kCustomer, Customer(20), kPrimaryKey, kLock);
                file.Put({{"SSN", "77"}, {"REMARKS", std::string(600, 'r')}});
                {
                    const ScopedFault full(DiskOperation::Write, write);
                    const short status = change(file);
                    struck = full.Struck();
                    EXPECT_EQ(status, struck ? Status::NoRoom : Status::Ok);
                }
                knio_cls_file(file);
                file.Close();
                if (TryOpen() != Status::Ok) {
                    ASSERT_EQ(Rebuild(), Status::Ok);
                }
                CheckAndReopen();
                EXPECT_GE(Scan(kCustomer, kByTaxNumber, "CODE").size(), 19u);
                file.Close();
            }
}

// A replace that a key refuses, or that finds an old entry missing, puts back the old record and the entries
// that went. Where putting them back fails too, that failure is the answer: the refusal tells the caller that
// the file is as it was, and is told only then.
TEST_F(Damage, AReplaceThatCannotPutTheOldRecordBackAnswersThatFailure)
{
    // Every customer by every key, each as its code, tax number, phone and length of remarks.
    const auto book = [&] {
        std::vector<std::string> read;
        for (short key = kPrimaryKey; key <= kByPhone; ++key) {
            short status = knio_rd_first(file, kCustomer, key, kNoLock);
            for (; status == Status::Ok; status = knio_rd_next(file, kCustomer, key, kNoLock))
                read.push_back(Format("%d: %s %s %s %zu", key, file.Get("CODE").c_str(),
                                      file.Get("SSN").c_str(), file.Get("PHONE").c_str(),
                                      file.Get("REMARKS").size()));
            read.push_back(Format("%d: status %d", key, status));
        }
        return read;
    };
    AddCustomers(20);
    ASSERT_EQ(file.Read(kCustomer, Customer(20), kPrimaryKey, kLock), Status::Ok);
    file.Put({{"PHONE", "555"}, {"REMARKS", std::string(600, 'r')}});
    ASSERT_EQ(knio_rep_record(file, kCustomer, nullptr), Status::Ok);
    const std::vector<std::string> sound = book();
    file.Close();
    const std::string soundImage = Contents(kPath);
    // Customer 20's entry under the phone key, which a replace deletes after the one under the tax number.
    file = DataFile::Open(kPath);
    knio_file_block* block = nullptr;
    knio_get_file(file, 1, 0, &block);
    ixf_control_block* cb = block->engine.get();
    const int byPhone = block->KeyIndex(kByPhone);
    char owner[16] = {};
    for (int found = ixf_first(cb, byPhone, owner, sizeof owner - 1); found == recmgr::kOk;
         found = ixf_next(cb, byPhone, owner, sizeof owner - 1))
        if (std::string_view(owner).starts_with("C0020")) {
            ASSERT_EQ(ixf_delete(cb, byPhone, cb->key, cb->number), recmgr::kOk);
            break;
        }
    const std::vector<std::string> withoutEntry = book();
    ASSERT_EQ(withoutEntry.size(), sound.size() - 1);
    file.Close();
    const std::string withoutEntryImage = Contents(kPath);

    // Each stored record is longer than its replacement.
    const struct {
        const char* what;
        const std::string& image;
        const std::vector<std::string>& before;
        Row values;
        short refused;
        short failedKey;
    } changes[] = {
        {"a tax number taken",
         soundImage,
         sound,
         {{"SSN", "5"}, {"PHONE", "911"}, {"REMARKS", ""}},
         Status::DuplicateKey,
         kByTaxNumber},
        {"an entry missing",
         withoutEntryImage,
         withoutEntry,
         {{"SSN", "21"}, {"PHONE", "911"}, {"REMARKS", ""}},
         Status::KeyNotDeleted,
         kPrimaryKey},
    };
    for (const auto& [what, image, before, values, refused, failedKey] : changes)
        for (const int pool : {50, 0})
            for (const short share : {Share::Shared, Share::Exclusive})
                for (const FaultEffect effect : {FaultEffect::FailOnce, FaultEffect::FailFromOn})
                    for (int write = 1, struck = true; struck; ++write) {
                        SCOPED_TRACE(Format("%s: pool %d, share %d, effect %d, write %d", what, pool, share,
                                            static_cast<int>(effect), write));
                        ASSERT_EQ(ixf_set_num_buffers(pool), recmgr::kOk);
                        PutFile(kPath, image);
                        file = DataFile::Open(kPath, share);
                        ASSERT_EQ(file.Read(kCustomer, Customer(20), kPrimaryKey, kLock), Status::Ok);
                        file.Put(values);
                        short failed = -1;
                        short status;
                        {
                            const ScopedFault full(DiskOperation::Write, write, effect);
                            status = knio_rep_record(file, kCustomer, &failed);
                            struck = full.Struck();
                        }
                        ASSERT_NE(status, Status::Ok);
                        if (!struck) {
                            ASSERT_EQ(status, refused);
                        }
                        if (status == refused) {
                            EXPECT_EQ(failed, failedKey);
                            ASSERT_EQ(book(), before);
                        }
                        knio_cls_file(file);
                        file.Close();
                    }
}

constexpr char kItems[] = R"(C:\items.tsk)";
constexpr short kItem = 1;

// The dictionary of a small file of items with notes, keyed by their code, with further fields and keys.
void InstallItems(std::string_view more)
{
    InstallDictionary("tsk", std::string(R"(dictionary TS K 1.0.0 "Items"
record "item" "item code" id=1 notes
  field CODE  "Code"  alpha 6 key
)")
                                 .append(more));
}

// A change that fails partway, at a key that refuses it or at any write on the way, leaves the record under
// every key as the caller was told: as it was after a failure, as asked after success. The unique keys come
// after one with duplicates, so that a refusal comes after entries were written.
TEST_F(Damage, AChangeThatFailsPartwayLeavesEveryKeyAsTold)
{
    InstallItems(R"(  field GROUP "Group" alpha 4
  field LABEL "Label" alpha 8
  field BIN   "Bin"   alpha 8
  key "group" GROUP duplicates
  key "label" LABEL
  key "bin" BIN
)");
    constexpr short kLastKey = 3;
    const auto item = [](int number, const char* label, const char* bin) {
        return Row{{"CODE", Format("I%04d", number)},
                   {"GROUP", Format("G%d", number % 3)},
                   {"LABEL", label},
                   {"BIN", bin}};
    };
    const auto numbered = [&](int number) {
        return item(number, Format("L%d", number).c_str(), Format("B%d", number).c_str());
    };
    file.Close();
    {
        const DataFile items = DataFile::Create(kItems, "TSK");
        for (int number = 1; number <= 20; ++number) {
            ASSERT_EQ(items.Add(kItem, numbered(number)), Status::Ok);
            ASSERT_EQ(xio_rd_notes(items, kItem, kLock), Status::Ok);
            xio_put_notes(items, Format("Notes of %d", number).c_str());
            ASSERT_EQ(xio_wr_notes(items, kItem), Status::Ok);
        }
    }
    const std::string image = Contents(kItems);
    // Every item by every key, and the notes of each.
    const auto book = [&](const DataFile& items) {
        std::vector<std::string> read;
        for (short key = kPrimaryKey; key <= kLastKey; ++key) {
            short status = knio_rd_first(items, kItem, key, kNoLock);
            for (; status == Status::Ok; status = knio_rd_next(items, kItem, key, kNoLock)) {
                read.push_back(Format("%d: %s %s %s %s", key, items.Get("CODE").c_str(),
                                      items.Get("GROUP").c_str(), items.Get("LABEL").c_str(),
                                      items.Get("BIN").c_str()));
            }
            read.push_back(Format("%d: status %d", key, status));
        }
        // Also those filed under the key of an item that is not there, which one added with it would get.
        for (int number = 1; number <= 21; ++number) {
            const char* notes = nullptr;
            const short found = items.Read(kItem, numbered(number));
            if (knio_rd_notes(items, kItem, kNoLock) == Status::Ok && knio_notes_buffer(items, &notes) == 0)
                read.push_back(Format("%d (%d): ", number, found) + std::string(TextOrEmpty(notes)));
        }
        return read;
    };
    enum Kind { kAdd, kReplace, kDelete, kNotes };
    const struct {
        const char* what;
        Kind kind;
        Row values;
        short refused;
        short failedKey;
    } changes[] = {
        {"an add", kAdd, item(21, "L21", "B21"), Status::Ok, kPrimaryKey},
        {"an add to a bin taken", kAdd, item(21, "L21", "B5"), Status::DuplicateKey, 3},
        {"a replace of two keys", kReplace, item(20, "L99", "B99"), Status::Ok, kPrimaryKey},
        {"a replace to a bin taken", kReplace, item(20, "L99", "B5"), Status::DuplicateKey, 3},
        {"a replace to a label taken", kReplace, item(20, "L5", "B99"), Status::DuplicateKey, 2},
        {"a delete", kDelete, numbered(20), Status::Ok, -1},
        {"notes of several segments", kNotes, numbered(20), Status::Ok, -1},
        {"notes emptied", kNotes, numbered(19), Status::Ok, -1},
    };
    // Each change once on the file as it was, and then again failing at each write of it.
    for (const auto& [what, kind, values, refused, failedKey] : changes)
        for (const short share : {Share::Shared, Share::Exclusive}) {
            std::vector<std::string> before, after;
            // A pool of none writes each block as it changes; one of 50 writes them at the end.
            for (const auto& [pool, operation, effect] :
                 {std::tuple{0, DiskOperation::Write, FaultEffect::FailOnce},
                  {0, DiskOperation::Write, FaultEffect::FailHalfway},
                  {0, DiskOperation::Write, FaultEffect::FailFromOn},
                  {50, DiskOperation::Write, FaultEffect::FailOnce},
                  {0, DiskOperation::Read, FaultEffect::FailOnce}})
                for (int write = 0, struck = true; struck; ++write) {
                    SCOPED_TRACE(Format("%s: share %d, pool %d, operation %d, effect %d, n %d", what, share,
                                        pool, static_cast<int>(operation), static_cast<int>(effect), write));
                    ASSERT_EQ(ixf_set_num_buffers(pool), recmgr::kOk);
                    PutFile(kItems, image);
                    DataFile items = DataFile::Open(kItems, share);
                    if (before.empty())
                        before = book(items);
                    if (kind != kAdd) {
                        ASSERT_EQ(items.Read(kItem, values, kPrimaryKey, kLock), Status::Ok);
                    }
                    items.Put(values);
                    if (kind == kNotes) {
                        ASSERT_EQ(xio_rd_notes(items, kItem, kLock), Status::Ok);
                        xio_put_notes(items, values == numbered(20) ? std::string(1500, 'n').c_str() : "");
                    }
                    short failed = -1;
                    short status;
                    {
                        std::optional<ScopedFault> fault;
                        if (write > 0)
                            fault.emplace(operation, write, effect,
                                          operation == DiskOperation::Read ? ERROR_IO_DEVICE
                                                                           : ERROR_DISK_FULL);
                        status = kind == kDelete    ? knio_del_record(items, kItem)
                                 : kind == kNotes   ? knio_wr_notes(items, kItem)
                                 : kind == kReplace ? knio_rep_record(items, kItem, &failed)
                                                    : knio_wr_record(items, kItem, &failed);
                        struck = fault && fault->Struck();
                        if (write == 0) {
                            struck = true;
                            ASSERT_EQ(status, refused);
                            EXPECT_EQ(failed, failedKey);
                        }
                    }
                    const std::vector<std::string> seen = book(items);
                    if (write == 0) {
                        after = seen;
                    } else if (status == Status::Ok) {
                        EXPECT_EQ(seen, after);
                    } else if (operation == DiskOperation::Write) {
                        // Told as what the disk did, not as a fault of the program that ends it. (A read
                        // error ends it.)
                        EXPECT_LT(status, Status::HeaderMissing);
                        if (effect != FaultEffect::FailFromOn) {
                            EXPECT_EQ(seen, before) << "status " << status;
                        }
                    }
                    knio_cls_file(items);
                    items.Close();
                    if (write == 0)
                        continue;
                    if (knio_check_file(kItems, nullptr, nullptr, 0) != Status::Ok) {
                        ASSERT_NE(status, Status::Ok);
                        ASSERT_EQ(knio_rebuild_file(kItems, nullptr, nullptr, 0), Status::Ok);
                    }
                    items = DataFile::Open(kItems, share);
                    const std::vector<std::string> kept = book(items);
                    if (status == Status::Ok) {
                        EXPECT_EQ(kept, after);
                    } else if (operation == DiskOperation::Write) {
                        EXPECT_TRUE(kept == before || kept == after) << "status " << status;
                    }
                }
        }
}

// A delete refused on the way, by a full disk at any write, leaves the record held by the user who had it,
// who may still change it (rather than be told that it is not held, which ends the program); another user
// cannot take it meanwhile. A disk that stays full may leave no room for the lock: the change is then told
// as in use, and the program goes on.
TEST_F(Damage, ADeleteThatFailsLeavesTheRecordHeld)
{
    InstallItems(R"(  field LABEL "Label" alpha 8
  key "label" LABEL
)");
    const Row held{{"CODE", "I2"}};
    file.Close();
    {
        const DataFile items = DataFile::Create(kItems, "TSK");
        for (const char* code : {"I1", "I2", "I3"}) {
            ASSERT_EQ(items.Add(kItem, {{"CODE", code}, {"LABEL", code}}), Status::Ok);
            ASSERT_EQ(xio_rd_notes(items, kItem, kLock), Status::Ok);
            xio_put_notes(items, code);
            ASSERT_EQ(xio_wr_notes(items, kItem), Status::Ok);
        }
    }
    const std::string image = Contents(kItems);
    int refused = 0;
    for (const FaultEffect effect : {FaultEffect::FailOnce, FaultEffect::FailFromOn})
        for (int write = 1, struck = true; struck; ++write) {
            SCOPED_TRACE(Format("effect %d, write %d", static_cast<int>(effect), write));
            ASSERT_EQ(ixf_set_num_buffers(0), recmgr::kOk);
            PutFile(kItems, image);
            const DataFile items = DataFile::Open(kItems, Share::Shared);
            ASSERT_EQ(items.Read(kItem, held, kPrimaryKey, kLock), Status::Ok);
            short status;
            {
                const ScopedFault fault(DiskOperation::Write, write, effect);
                status = knio_del_record(items, kItem);
                struck = fault.Struck();
            }
            if (status != Status::Ok) {
                ++refused;
                short failedKey = kPrimaryKey;
                EXPECT_LT(knio_rep_record(items, kItem, &failedKey), Status::HeaderMissing)
                    << "status " << status;
                if (effect == FaultEffect::FailOnce) {
                    const DataFile other = DataFile::Open(kItems, Share::Shared);
                    EXPECT_EQ(other.Read(kItem, held, kPrimaryKey, kLock), Status::InUse)
                        << "status " << status;
                }
            }
        }
    EXPECT_GT(refused, 0);
}

TEST_F(Damage, TheCheckFindsWrongEntriesAndTheRebuildMendsThem)
{
    using Harm = void (*)(ixf_control_block*, int records, int key);
    const std::pair<Harm, size_t> cases[] = {
        {[](auto* cb, int, int key) { ixf_delete(cb, key, "000000002", 0); }, 3},
        {[](auto* cb, int, int key) { ixf_add(cb, key, "000000009", 0, "NOBODY", 7); }, 3},
        {[](auto* cb, int, int key) { ixf_replace(cb, key, "000000002", 0, "C0001 1000", 11); }, 3},
        {[](auto* cb, int records, int) {
             char record[100];
             ixf_first(cb, records, record, sizeof record);
             ixf_add(cb, records, "C0001 1000", 7, record, cb->length);
             ixf_delete(cb, records, "C0001 1000", 0);
         },
         3},
        {[](auto* cb, int records, int) { ixf_replace(cb, records, "C0002 1000", 0, "\x09", 1); }, 2},
    };
    AddCustomers(3);
    for (auto [harm, left] : cases) {
        knio_file_block* block = nullptr;
        knio_get_file(file, 1, 0, &block);
        harm(block->engine.get(), block->RecordIndex(kCustomer), block->KeyIndex(kByTaxNumber));
        file.Close();
        EXPECT_EQ(Check(), Status::Corrupt);
        EXPECT_EQ(TryOpen(), Status::Corrupt);
        EXPECT_EQ(Rebuild(), Status::Ok);
        CheckAndReopen();
        EXPECT_EQ(Scan(kCustomer, kPrimaryKey, "CODE").size(), left);
        EXPECT_EQ(Scan(kCustomer, kByTaxNumber, "CODE"), Scan(kCustomer, kPrimaryKey, "CODE"));
    }
}

// Notes and links are filed under their record's key, which their own bytes do not tell. When one byte of
// that key's copy makes them read as another record's, the rebuild gives them to nobody and says that data
// were lost: the other one keeps exactly its own.
TEST_F(Damage, NotesWhoseKeyCopyReadsAnothersGoToNoOtherRecord)
{
    constexpr int kCustomers = 6;
    AddCustomers(kCustomers);
    for (const int number : {1, 2, 3, 4, 5}) {
        ASSERT_EQ(file.Read(kCustomer, Customer(number)), Status::Ok);
        if (number == 2) {
            ASSERT_EQ(xio_rd_file_links(file, kCustomer, kLock), Status::Ok);
            xio_put_file_links(file, "C:\\C0002.txt");
            ASSERT_EQ(xio_wr_file_links(file, kCustomer), Status::Ok);
        } else {
            ASSERT_EQ(xio_rd_notes(file, kCustomer, kLock), Status::Ok);
            xio_put_notes(file, Format("Notes of C%04d", number).c_str());
            ASSERT_EQ(xio_wr_notes(file, kCustomer), Status::Ok);
        }
    }
    file.Close();
    const std::string sound = Contents(kPath);
    const auto notesAndLinks = [&] {
        std::vector<std::string> texts;
        for (int number = 1; number <= kCustomers; ++number) {
            EXPECT_EQ(file.Read(kCustomer, Customer(number)), Status::Ok);
            std::string text;
            if (xio_rd_notes(file, kCustomer, kNoLock) == Status::Ok)
                text = TextOrEmpty(xio_notes_buffer(file));
            if (xio_rd_file_links(file, kCustomer, kNoLock) == Status::Ok)
                text += "|" + std::string(TextOrEmpty(xio_file_links_buffer(file)));
            texts.push_back(text == "|" ? "" : text);
        }
        file.Close();
        return texts;
    };
    // C0002's links read as C0006's, who has none; C0001's notes as C0003's, who has notes of its own.
    for (const auto& [damaged, reads, lost] : {std::tuple{"C0002", '6', 1}, {"C0001", '3', 0}}) {
        SCOPED_TRACE(damaged);
        std::string image = sound;
        size_t at = 0;
        while ((at = image.find(damaged, at + 1)) != std::string::npos &&
               image[at - 6] != datafile::kAttachmentIndex) {
        }
        ASSERT_NE(at, std::string::npos);
        image[at + 4] = reads;
        PutFile(kPath, image);
        // The file is rebuilt, and the answer says that something was lost.
        EXPECT_EQ(Rebuild(), Status::RebuildFailed);
        CheckAndReopen();
        std::vector<std::string> expected = {"Notes of C0001", "|C:\\C0002.txt", "Notes of C0003",
                                             "Notes of C0004", "Notes of C0005", ""};
        expected[size_t(lost)].clear();
        EXPECT_EQ(notesAndLinks(), expected);
    }
}

// The room asked for is the whole length of the file, also past 4 GB.
TEST_F(Damage, ARebuildOfAFileLongerThanTheRoomLeftIsRefused)
{
    file.Close();
    uint64_t free = 0;
    ASSERT_TRUE(GetDiskFreeSpace(R"(C:\)", &free));
    constexpr int64_t kBlock = 4096;
    const auto size = static_cast<int64_t>(((free >> 32) + 1) << 32) + kBlock; // holes, on disk in no block
    {
        const File sparse(kPath, kReadWrite, kShareNone, CREATE_ALWAYS);
        ASSERT_TRUE(sparse && SetFileSize(sparse.Handle(), size));
    }
    EXPECT_EQ(knio_rebuild_file(kPath, nullptr, nullptr, 0), Status::NoRoom);
    File left(kPath, GENERIC_READ, kShareAll);
    EXPECT_EQ(left.Size(), size);
}

TEST_F(Damage, ARebuildThatFailsLeavesTheFileAsItWas)
{
    AddCustomers(3);
    EXPECT_EQ(Rebuild(), Status::InUse);
    file.Close();
    PutFile(R"(C:\00000001)", "not ours");
    const std::string before = Contents(kPath);
    for (int write = 1;; ++write) {
        const ScopedFault full(DiskOperation::Write, write, FaultEffect::FailFromOn);
        if (Rebuild() == Status::Ok)
            break;
        ASSERT_TRUE(Contents(kPath) == before) << write;
        ASSERT_EQ(FindFiles(R"(C:\0*)").size(), 1u) << write;
    }
    EXPECT_EQ(Check(), Status::Ok);
    PutFile(kPath, "no data file at all");
    EXPECT_NE(Rebuild(), Status::Ok);
    EXPECT_EQ(Contents(kPath), "no data file at all");
}

// A file that only its owner may read, in a folder whose umask lets the group read: the work files that a
// rebuild fills with its records are no more readable than it, wherever a kill leaves them.
TEST_F(Damage, ARebuildsWorkFilesAreNoMoreReadableThanTheFile)
{
    AddCustomers(3);
    file.Close();
    const std::string before = Contents(kPath);
    const ScopedUmask groupReads(0007);
    for (int write = 1, outcome = Child::kKilled; outcome == Child::kKilled; ++write) {
        PutFile(kPath, before);
        ASSERT_EQ(chmod(HostPathOf(kPath).c_str(), 0600), 0);
        outcome = Child([&] {
                      const ScopedFault kill(DiskOperation::Write, write, FaultEffect::Kill);
                      return Rebuild() == Status::Ok ? 0 : 1;
                  }).Wait();
        ASSERT_TRUE(outcome == 0 || outcome == Child::kKilled) << write;
        EXPECT_EQ(ModeOf(kPath), 0600) << write;
        for (const FolderEntry& left : FindFiles(R"(C:\0*)")) {
            EXPECT_EQ(ModeOf(std::string(R"(C:\)") + left.name), 0600) << left.name << ", " << write;
            DeleteFile(std::string(R"(C:\)") + left.name);
        }
    }
}

TEST_F(Damage, AReadErrorDuringARebuildCostsNoRecord)
{
    AddCustomers(30);
    file.Close();
    ASSERT_EQ(ixf_set_num_buffers(4), recmgr::kOk);
    const std::string before = Contents(kPath);
    bool struck = true;
    for (int read = 1; struck; read += 1 + read / 16) {
        PutFile(kPath, before);
        const ScopedFault fault(DiskOperation::Read, read, FaultEffect::FailOnce, ERROR_IO_DEVICE);
        const short status = Rebuild();
        struck = fault.Struck();
        if (struck)
            ASSERT_TRUE(status != Status::Ok && Contents(kPath) == before) << read << ": " << status;
        else
            ASSERT_EQ(status, Status::Ok);
    }
}

// The knio_ calls answer where the xio_ calls would end the program, so one process can go through many
// files.
void UseEverything(short file)
{
    xio_file_def definition;
    knio_get_def(file, &definition);
    x_value_def value{};
    for (short number = 1; number <= definition.fields; ++number) {
        xio_fld_def field;
        char description[kItemTextSize];
        knio_get_fld_def(file, number, &field, kFull);
        knio_get_item_alpha(file, number, field.items, nullptr, description);
    }
    knio_rd_header(file, 1, kNoLock);
    for (short type = 1; type <= definition.record_types; ++type) {
        for (short key = 0; key <= definition.keys; ++key) {
            // A damaged chain of leaves must not make a scan go round for ever.
            int steps = 0;
            for (short status = knio_rd_first(file, type, key, kNoLock); status == Status::Ok;
                 status = knio_rd_next(file, type, key, kNoLock))
                ASSERT_LT(++steps, 10'000);
        }
        for (short number = 1; number <= definition.fields; ++number)
            if (knio_get_field(file, 0, number, &value) == Status::Ok)
                knio_put_field(file, 0, number, &value);
        knio_rd_notes(file, type, kNoLock);
        knio_del_record(file, type);
        knio_init_record(file, type);
        knio_wr_record(file, type, nullptr);
    }
    xio_fld_def added{.name = "NEW",
                      .description = "New",
                      .type = FieldType::Date,
                      .owner_kind = OwnerKind::Record,
                      .owner = kExtras,
                      .display_length = 8};
    knio_add_field(file, &added);
    knio_cls_file(file);
}

// Hits the bytes that are in use, since most of both kinds of file is zeros.
std::string Corrupted(std::string bytes, unsigned seed)
{
    std::mt19937 random(seed);
    for (int hits = 1 + random() % 4; hits > 0;) {
        const size_t place = random() % (bytes.size() - 1);
        if (bytes[place] != 0) {
            bytes[place + random() % 2] ^= static_cast<char>(random() % 2 ? 1 << random() % 8 : random());
            --hits;
        }
    }
    return seed % 16 == 0 ? bytes.substr(0, random() % bytes.size()) : bytes;
}

TEST_F(Damage, CorruptedDataFilesGiveAStatus)
{
    const std::string sound = SoundWith(30);
    int found = 0;
    for (unsigned seed = 1; seed <= 80; ++seed) {
        SCOPED_TRACE(seed);
        PutFile(kPath, Corrupted(sound, seed));
        xio_open_def open{.path = R"(C:\books.tsm)", .share = static_cast<short>(seed % 2)};
        if (knio_open_file(&open, 0, 0, nullptr, nullptr) == Status::Ok)
            UseEverything(open.file);
        if (knio_check_file(kPath, nullptr, nullptr, 0) == Status::Corrupt) {
            ++found;
            if (knio_rebuild_file(kPath, nullptr, nullptr, 0) == Status::Ok) {
                EXPECT_EQ(knio_check_file(kPath, nullptr, nullptr, 0), Status::Ok);
            }
        }
    }
    EXPECT_GT(found, 20);
}

TEST_F(Damage, CorruptedDictionariesGiveAStatus)
{
    const std::string sound = Contents(knPath::Dictionaries("tsm.dct"));
    int refused = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        PutFile(R"(C:\bad.dct)", Corrupted(sound, seed));
        xio_create_def create{.path = R"(C:\bad.tsm)", .share = Share::Exclusive};
        if (knio_create_file(&create, R"(C:\bad.dct)", 0, 0, nullptr, nullptr) == Status::Ok) {
            UseEverything(create.file);
            DeleteFile(create.path);
        } else {
            EXPECT_FALSE(FileExists(create.path));
            ++refused;
        }
        xio_open_dict_def open{.path = R"(C:\bad.dct)"};
        if (knio_open_dictionary(&open) == Status::Ok)
            UseEverything(open.file);
    }
    EXPECT_GT(refused, 30);
}

// A file cut short, as by an interrupted copy, opens; the first record past the cut answers damage, not
// the end of the file, and the check finds it.
TEST_F(Damage, AFileCutShortAnswersDamageAtTheFirstRecordPastTheCut)
{
    constexpr int kCustomers = 120;
    const std::string sound = SoundWith(kCustomers);
    PutFile(kPath, sound.substr(0, sound.size() / 2));
    file = DataFile::Open(kPath);
    short status = xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock);
    int read = 0;
    for (; status == Status::Ok; status = xio_rd_next(file, kCustomer, kPrimaryKey, kNoLock))
        ++read;
    EXPECT_EQ(status, Status::Corrupt);
    EXPECT_LT(read, kCustomers);
    EXPECT_EQ(file.Read(kCustomer, Customer(kCustomers)), Status::Corrupt);
    {
        knioDataFileReference data{file};
        knioCursor cursor{data, kCustomer};
        int fetched = 0;
        knioStatus::Status fetch = cursor.FetchFirst();
        for (; fetch == knioStatus::Ok; fetch = cursor.FetchNext())
            ++fetched;
        EXPECT_EQ(fetch, knioStatus::Corrupt) << "a cursor's walk is not taken for the whole file either";
        EXPECT_EQ(fetched, read);
    }
    file.Close();
    EXPECT_EQ(Check(), Status::Corrupt);
}

// A record whose stored form is damaged answers damage where a listing reaches it, not a record made up of
// what lies beyond the stored form, whether the step unpacks it from the pool (shared) or from its own copy.
TEST_F(Damage, AListingAnswersDamageAtARecordWhoseStoredFormRunsPastItself)
{
    constexpr int kCustomers = 200;
    constexpr int kDamaged = 150;
    const std::string sound = SoundWith(kCustomers);
    // The stored form of a customer starts with the count of its code's five bytes, then a count of zeros.
    const std::string packedCode = "\x05" + Format("C%04d", kDamaged);
    const size_t at = sound.find(packedCode);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(sound.find(packedCode, at + 1), std::string::npos);
    // More bytes than are stored, more zeros than the record holds.
    for (const size_t place : {at, at + packedCode.size()}) {
        for (const short share : {Share::Shared, Share::Exclusive}) {
            SCOPED_TRACE(testing::Message() << "byte " << place - at << ", share " << share);
            std::string damaged = sound;
            damaged[place] = '\xff';
            PutFile(kPath, damaged);
            file = DataFile::Open(kPath, share);
            int read = 0;
            short status = xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock);
            for (; status == Status::Ok; status = xio_rd_next(file, kCustomer, kPrimaryKey, kNoLock))
                EXPECT_EQ(file.Get("CODE"), Format("C%04d", ++read));
            EXPECT_EQ(status, Status::Corrupt);
            EXPECT_EQ(read, kDamaged - 1);
            file.Close();
        }
    }
}

// Deleting the last record of a leaf takes the leaf out of the tree, which reads its neighbour. Past the cut,
// that is damage, whatever the system last failed at. Each cut, from the spare blocks at the end up to the
// first leaf, is walked in key order, reading and deleting.
TEST_F(Damage, ADeleteThatMeetsTheCutAnswersDamageRatherThanAStaleError)
{
    constexpr int kRecords = 120;
    const auto extra = [](int number) { return Row{{"XCODE", Format("B%05d", number)}}; };
    for (int number = 1; number <= kRecords; ++number)
        ASSERT_EQ(file.Add(kExtras, extra(number)), Status::Ok);
    file.Close();
    const std::string sound = Contents(kPath);
    int deletesThatMetIt = 0;
    OnEachCut(sound,
              [&] {
                  short status = file.Read(kExtras, extra(1), kPrimaryKey, kLock);
                  for (int number = 2; status == Status::Ok; ++number) {
                      EXPECT_EQ(TryOpen("", R"(C:\MISSING.TSM)"), Status::FileNotFound);
                      if ((status = xio_del_record(file, kExtras)) != Status::Ok)
                          ++deletesThatMetIt;
                      else if (number <= kRecords)
                          status = file.Read(kExtras, extra(number), kPrimaryKey, kLock);
                      else
                          break;
                  }
                  return status;
              },
              {Status::Ok, Status::Corrupt});
    EXPECT_GT(deletesThatMetIt, 0);
}

// An add reads the leaf it goes into, the nodes a split climbs through and the blocks of the free chain that
// a delete left. Past the cut each of them is damage, of the tree or of the chain, whatever the system last
// failed at. Each cut, from the spare blocks at the end up to the first leaf, is added into until an add
// fails.
TEST_F(Damage, AnAddThatMeetsTheCutAnswersDamageRatherThanAStaleError)
{
    constexpr int kRecords = 240;
    const auto extra = [](int number) { return Row{{"XCODE", Format("B%05d", number)}}; };
    for (int number = 1; number <= kRecords; ++number)
        ASSERT_EQ(file.Add(kExtras, extra(number)), Status::Ok);
    // Emptied leaves go to the free chain, which the adds take from before the file grows.
    for (int number = kRecords / 2 + 1; number <= kRecords; ++number) {
        ASSERT_EQ(file.Read(kExtras, extra(number), kPrimaryKey, kLock), Status::Ok);
        ASSERT_EQ(xio_del_record(file, kExtras), Status::Ok);
    }
    file.Close();
    const std::string sound = Contents(kPath);
    int addsThatMetIt = 0;
    OnEachCut(sound,
              [&] {
                  short status = Status::Ok;
                  for (int number = kRecords / 2 + 1; status == Status::Ok && number <= kRecords; ++number) {
                      EXPECT_EQ(TryOpen("", R"(C:\MISSING.TSM)"), Status::FileNotFound);
                      status = file.Add(kExtras, extra(number));
                  }
                  addsThatMetIt += status != Status::Ok;
                  return status;
              },
              {Status::Ok, Status::Corrupt, Status::IoError});
    EXPECT_GT(addsThatMetIt, 0);
}

// Longer records split leaves, which takes new blocks at the end. Written past the cut, they would leave a
// hole where the lost blocks were, read as empty nodes: the records there would be answered as not found.
TEST_F(Damage, ARecordGrownInAFileCutShortLosesNoOtherToNotFound)
{
    constexpr int kCustomers = 120;
    const std::string sound = SoundWith(kCustomers);
    int changesThatMetIt = 0;
    OnEachCut(sound,
              [&] {
                  short status = Status::Ok;
                  for (int number = 1; status == Status::Ok && number <= kCustomers; ++number) {
                      if ((status = file.Read(kCustomer, Customer(number), kPrimaryKey, kLock)) != Status::Ok)
                          break;
                      file.Put({{"REMARKS", std::string(600, 'r')}});
                      changesThatMetIt += (status = knio_rep_record(file, kCustomer, nullptr)) != Status::Ok;
                  }
                  return status;
              },
              {Status::Ok, Status::Corrupt});
    EXPECT_GT(changesThatMetIt, 0);
}

} // namespace
} // namespace kn::test
