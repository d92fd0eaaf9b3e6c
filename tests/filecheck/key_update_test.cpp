#include "filecheck/detail/key_update.h"
#include "filecheck/detail/status_window.h"
#include "filecheck/detail/upgrade_run.h"
#include "folders/control.h"
#include "platform/sys/detail/faults.h"
#include "tests/filecheck/upgrade_file.h"
#include "tests/screen/fixture.h"
#include "tests/support/child.h"
#include "tests/support/photograph.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/resource.h>

namespace kn::test {
namespace {

using check::KeyUpdate;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kIncomplete[] = "   Key update didn't complete. Use KN Main-upgrade files to update this file";

// The checks' file, with a key on the record type that stays empty, and the tag key unique and inactive:
// its tags collide, so it cannot be activated.
std::string KeyDictionary()
{
    std::string text = OldDictionary() + "  key \"spare note\" SPNOTE duplicates inactive\n";
    return Replace(text, "key \"tag\" TAG duplicates skip-blank", "key \"tag\" TAG skip-blank inactive");
}

short KeyNumber(short file, std::string_view name)
{
    xio_file_def definition{};
    xio_get_def(file, &definition);
    for (short key = 1; key <= definition.keys; ++key) {
        xio_key_def def{};
        if (knio_get_key_def(file, key, &def, 1) == Status::Ok && EqualNoCase(TextOf(def.name), name))
            return key;
    }
    ADD_FAILURE() << "no key " << name;
    return 0;
}

bool Active(short file, short key)
{
    xio_key_def def{};
    EXPECT_EQ(knio_get_key_def(file, key, &def, 0), Status::Ok);
    return def.inactive == 0;
}

// Byte for byte the same but for the record manager's count of closes at the start of the file, which each
// close of the caller's handle moves on.
bool SameButCloses(std::string a, std::string b)
{
    if (a.size() < 4 || a.size() != b.size())
        return false;
    a.replace(0, 4, 4, '\0');
    b.replace(0, 4, 4, '\0');
    return a == b;
}

short OpenShared()
{
    xio_open_def open{.share = Share::Shared};
    CopyText(open.path, kPath);
    CopyText(open.password, "SESAME");
    EXPECT_EQ(xio_open_file(&open), Status::Ok);
    return open.file;
}

bool ActiveIn(const char* path, short key)
{
    xio_open_def open{.read_only = 1};
    CopyText(open.path, path);
    CopyText(open.password, "SESAME");
    if (xio_open_file(&open) != Status::Ok)
        return false;
    const bool active = Active(open.file, key);
    xio_cls_file(open.file);
    return active;
}

class KeyFile : public DictionaryFile {
protected:
    KeyFile() : DictionaryFile(KeyDictionary())
    {
        file = OpenShared();
        change = KeyNumber(file, "change");
        tag = KeyNumber(file, "tag");
        phone = KeyNumber(file, "phone");
        age = KeyNumber(file, "age");
        spare = KeyNumber(file, "spare note");
    }
    ~KeyFile() override
    {
        if (file != 0)
            xio_cls_file(file);
    }

    short Update(std::vector<xio_key_chg_def> changes, bool window = false)
    {
        KeyUpdate update(sink, 0, window);
        return update.Run(changes);
    }
    // Closes the fixture's file, and names the codes of the files of its type: 1 books, 2 history.
    void NameTheFileCodes()
    {
        xio_cls_file(std::exchange(file, 0));
        PutFile(knPath::Miscellaneous("kn.nam"), "tsk Check books history\n");
    }
    // The files of the type lie in `folder`, under any name where `mayBeNamed` is set.
    static void Locate(const char* folder, short mayBeNamed)
    {
        xc_file_def location{.kind = "TSK", .may_be_named = mayBeNamed};
        CopyText(location.directory, folder);
        xc_put_file_control_def(&location);
    }
    short file = 0;
    short change = 0, tag = 0, phone = 0, age = 0, spare = 0;
};

// The invoice's change key goes on: the file is copied, the invoices written back, and the caller's file
// reopened, with a record found by the new key; so does a unique key of the customers, after going off.
// Everything a user keeps is still there.
TEST_F(KeyFile, ActivatingAKeyOfAnOpenFileKeepsEverythingAndFindsByIt)
{
    xio_cls_file(std::exchange(file, 0));
    const FileModel before = ModelOf();
    file = OpenShared();
    short caller = file;
    ASSERT_EQ(Update({{&caller, change, 1}}), Status::Ok);
    file = caller;
    ASSERT_NE(caller, 0) << "reopened";
    EXPECT_TRUE(Active(caller, change));
    EXPECT_EQ(xio_rd_first(caller, kInvoice, change, kNoLock), Status::Ok);
    EXPECT_EQ(xc_alt_key_active("TSK", change), 1);
    EXPECT_THAT(Lines(),
                ElementsAre(R"(Updating keys for C:\BOOKS.TSK)", "     1 change key successfully activated",
                            "   Keys updated successfully", " "));

    // A unique key, off and on again, finds by its own value.
    const short taxNumber = KeyNumber(caller, "tax number");
    ASSERT_EQ(Update({{&caller, taxNumber, 0}}), Status::Ok);
    file = caller;
    EXPECT_FALSE(Active(caller, taxNumber));
    ASSERT_EQ(Update({{&caller, taxNumber, 1}}), Status::Ok);
    file = caller;
    xio_cls_file(std::exchange(file, 0));
    {
        const DataFile books = DataFile::Open(kPath);
        EXPECT_EQ(books.Read(kCustomer, {{"SSN", "100000007"}}, taxNumber), Status::Ok);
        EXPECT_EQ(books.Get("CODE"), "C0007");
    }
    EXPECT_EQ(ModelOf(), before);
    EXPECT_THAT(WorkFiles(), IsEmpty());
}

// The caller opened its file by a name relative to the company folder, and another company, with a file of
// that name, has been chosen since: the caller's file is the one updated and given back.
TEST_F(KeyFile, AFileOpenedByARelativeNameIsTheOneUpdatedWhenTheFolderChanged)
{
    constexpr char kOther[] = R"(C:\beta\books.tsk)";
    xio_cls_file(std::exchange(file, 0));
    PutFile(kOther, original);
    ASSERT_TRUE(SetCurrentDirectory(R"(C:\)"));
    xio_open_def open{.share = Share::Shared};
    CopyText(open.path, "books.tsk");
    CopyText(open.password, "SESAME");
    ASSERT_EQ(xio_open_file(&open), Status::Ok);
    short caller = file = open.file;
    ASSERT_TRUE(SetCurrentDirectory(R"(C:\beta)"));

    ASSERT_EQ(Update({{&caller, change, 1}}), Status::Ok);
    file = caller;
    ASSERT_NE(caller, 0) << "reopened";
    EXPECT_TRUE(Active(caller, change));
    EXPECT_EQ(xio_rd_first(caller, kInvoice, change, kNoLock), Status::Ok);
    EXPECT_TRUE(ActiveIn(kPath, change));
    EXPECT_TRUE(Contents(kOther) == original);
    EXPECT_THAT(WorkFiles(R"(C:\beta\)"), IsEmpty());
}

// The whole path of a file opened by a short name in a deep folder can be longer than a name that an open
// takes: the file is updated and given back all the same.
TEST_F(KeyFile, AFileOpenedByAShortNameInADeepFolderIsUpdatedAndGivenBack)
{
    // Folders of ten characters and one of five: the whole path has 257, its work files 256.
    constexpr int kDepth = 24;
    xio_cls_file(std::exchange(file, 0));
    std::string folder = "C:";
    for (int level = 0; level <= kDepth; ++level) {
        folder += level < kDepth ? R"(\FOLDER)" + std::to_string(100 + level) : std::string(R"(\LAST)");
        ASSERT_TRUE(CreateDirectory(folder)) << folder;
    }
    const std::string deep = folder + R"(\books.tsk)";
    ASSERT_GE(deep.size(), sizeof(xio_open_def{}.path));
    PutFile(deep.c_str(), Contents(kPath));
    ASSERT_TRUE(SetCurrentDirectory(folder));
    xio_open_def open{.share = Share::Shared};
    CopyText(open.path, "books.tsk");
    CopyText(open.password, "SESAME");
    ASSERT_EQ(xio_open_file(&open), Status::Ok);
    short caller = file = open.file;

    ASSERT_EQ(Update({{&caller, change, 1}}), Status::Ok) << testing::PrintToString(Lines());
    file = caller;
    ASSERT_NE(caller, 0) << "reopened";
    EXPECT_TRUE(Active(caller, change));
    EXPECT_THAT(WorkFiles(folder + "\\"), IsEmpty());
}

// While it lives, no file of this process grows past `bytes`: a write beyond fails instead of filling the
// drive.
class WritesCapped {
public:
    explicit WritesCapped(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit capped{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~WritesCapped()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    WritesCapped(const WritesCapped&) = delete;
    WritesCapped& operator=(const WritesCapped&) = delete;

private:
    rlimit old_{};
    void (*signal_)(int) = std::signal(SIGXFSZ, SIG_IGN);
};

// A file longer than the room left on its drive, also by more than 4 GB, keeps its keys as they were. A
// check that let the update start would copy the file until the drive is full: the copy is stopped early.
TEST_F(KeyFile, AFileLongerThanTheRoomLeftIsNotUpdated)
{
    xio_cls_file(std::exchange(file, 0));
    uint64_t free = 0;
    ASSERT_TRUE(GetDiskFreeSpace(R"(C:\)", &free));
    // Past the room by its spare blocks, which take none on disk, and short of it in the low 32 bits.
    const uint64_t size = (((free >> 32) + 1) << 32) + recmgr::kBlockSize;
    std::filesystem::resize_file(HostPathOf(kPath), size);
    short caller = OpenShared();
    {
        constexpr rlim_t kCopyStopsAt = rlim_t{64} << 20;
        const WritesCapped capped(kCopyStopsAt);
        EXPECT_EQ(Update({{&caller, change, 1}}), Status::NoRoom);
    }
    file = caller;
    EXPECT_THAT(Lines(),
                Contains("   Not enough disk space, " + check::WithCommas(static_cast<int64_t>(size)) +
                         " bytes required. Keys not updated"));
    EXPECT_EQ(std::filesystem::file_size(HostPathOf(kPath)), size);
}

// Two keys of the customers at once, and one of them back: each change has its line with the count of the
// records moved; a key of the empty record type is switched in place.
TEST_F(KeyFile, TwoKeysOfATypeAtOnceAndAnEmptyTypeInPlace)
{
    short caller = file;
    ASSERT_EQ(Update({{&caller, phone, 0}, {&caller, age, 0}, {&caller, spare, 1}}), Status::Ok);
    file = caller;
    EXPECT_FALSE(Active(caller, phone));
    EXPECT_FALSE(Active(caller, age));
    EXPECT_TRUE(Active(caller, spare));
    EXPECT_EQ(xio_rd_first(caller, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
    EXPECT_THAT(Lines(),
                ElementsAre(R"(Updating keys for C:\BOOKS.TSK)", "    30 phone keys successfully deactivated",
                            "    30 age keys successfully deactivated", "   Keys updated successfully", " "));
    recorder.seen.clear();
    // Already as wished, or switched in place: no copy.
    ASSERT_EQ(Update({{&caller, phone, 0}, {&caller, spare, 0}}), Status::Ok);
    file = caller;
    EXPECT_FALSE(Active(caller, spare));
    EXPECT_THAT(Lines(),
                ElementsAre(R"(Updating keys for C:\BOOKS.TSK)", "   Keys updated successfully", " "));
    ASSERT_EQ(Update({{&caller, phone, 1}}), Status::Ok);
    file = caller;
    EXPECT_EQ(xio_rd_first(caller, kCustomer, phone, kNoLock), Status::Ok);
    EXPECT_THAT(WorkFiles(), IsEmpty());
}

// What stops an update leaves the data file as it was, with no work file, and says so.
TEST_F(KeyFile, WhatFailsLeavesTheFileByteIdentical)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        short key;
        short result;
        std::vector<std::string> lines;
        std::optional<DiskOperation> failingFirst; // the first of these operations in the update fails
    };
    File held;
    const std::vector<Case> cases = {
        {"duplicates on a unique key",
         [] {},
         tag,
         Status::DuplicateKey,
         {"   Unable to complete key creation. Keys not updated."}},
        {"held by another",
         [&] { held = File(kPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE); },
         tag,
         Status::InUse,
         {"   File in use, keys not updated"}},
        // The caller's close is the update's first write: what it failed to write is not copied over. The
        // result is the data layer's status of a file that it could not close.
        {"the caller's close fails",
         [] {},
         change,
         Status::FileNotFound,
         {"   Unable to close file, keys not updated"},
         DiskOperation::Write},
        {"the swap fails",
         [] {},
         change,
         Status::InUse,
         {"     1 change key successfully activated", "   Unable to remove original file, keys not updated"},
         DiskOperation::Rename},
    };
    for (const Case& c : cases) {
        recorder.seen.clear();
        xio_cls_file(std::exchange(file, 0));
        PutFile(kPath, original);
        file = OpenShared();
        c.before();
        short caller = file;
        {
            std::optional<ScopedFault> fault;
            if (c.failingFirst)
                fault.emplace(*c.failingFirst, 1);
            EXPECT_EQ(Update({{&caller, c.key, 1}}), c.result) << c.name;
        }
        file = caller;
        held = File();
        std::vector<std::string> lines = {R"(Updating keys for C:\BOOKS.TSK)"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        lines.insert(lines.end(),
                     {"   Key update didn't complete. Use KN Main-upgrade files to update this file", " "});
        EXPECT_EQ(Lines(), lines) << c.name;
        EXPECT_NE(file, 0) << c.name << ": the caller's file is reopened";
        xio_cls_file(std::exchange(file, 0));
        EXPECT_TRUE(SameButCloses(Contents(kPath), original)) << c.name;
        EXPECT_THAT(WorkFiles(), IsEmpty()) << c.name;
        file = OpenShared();
    }
}

// Changes by type: a type without a catalogue entry and a change that names nothing are reported, and
// the others are still made.
TEST_F(KeyFile, ChangesThatNameNoFileAreReportedAndTheRestMade)
{
    short caller = file;
    EXPECT_EQ(Update({{"zzz", 0, 1, 1}, xio_key_chg_def(), {&caller, change, 1}}), Status::FileNotFound);
    file = caller;
    EXPECT_TRUE(Active(caller, change));
    EXPECT_THAT(Lines(), testing::IsSupersetOf(
                             {"   No entry for zzz in KN.NAM. Keys for this file type won't be updated",
                              "   No file number of file type found. At least one key will not be updated",
                              "   Keys updated successfully"}));
}

// Changes by type reach the files where the company keeps the type. Of a type whose files have fixed names,
// the file-code names chosen; of one whose files may be named, every file of its folder, once for each key
// whatever file codes it holds.
TEST_F(KeyFile, ChangesByTypeReachTheFilesOfTheTypesFolder)
{
    NameTheFileCodes();
    const auto switched = [&](const std::string& path) { return !ActiveIn(path.c_str(), phone); };

    // The file codes of the file are 1 and 2: books and history.
    const std::string history = R"(C:\history.tsk)";
    PutFile(history, original);
    Locate(R"(C:\)", 0);
    ASSERT_EQ(Update({{"tsk", 2, phone, 0}}), Status::Ok);
    EXPECT_FALSE(switched(kPath));
    EXPECT_TRUE(switched(history));
    EXPECT_THAT(Lines(), ElementsAre(R"(Updating keys for C:\HISTORY.TSK)",
                                     "    30 phone keys successfully deactivated",
                                     "   Keys updated successfully", " "));

    recorder.seen.clear();
    const std::string folder = "C:\\D\xFC"
                               "rer GmbH",
                      named = folder + "\\Zo\xEB 2024.tsk";
    ASSERT_TRUE(CreateFolders(folder));
    PutFile(named, original);
    Locate(folder.c_str(), 1);
    ASSERT_EQ(Update({{"tsk", 0, phone, 0}}), Status::Ok);
    EXPECT_TRUE(switched(named));
    EXPECT_THAT(Lines(), ElementsAre("Updating keys for " + ToUpper(named),
                                     "    30 phone keys successfully deactivated",
                                     "   Keys updated successfully", " "));
    EXPECT_EQ(xc_alt_key_active("TSK", phone), 0);
    EXPECT_THAT(WorkFiles(folder + "\\"), IsEmpty());
}

// Changes by type come in the caller's order: a key of the customers after one of the invoices is counted
// with the customers' records, not with the invoices emptied last.
TEST_F(KeyFile, AChangeByTypeCountsTheRecordsOfItsOwnRecordType)
{
    NameTheFileCodes();
    Locate(R"(C:\)", 0);
    PutFile(R"(C:\history.tsk)", original);
    ASSERT_EQ(Update({{"tsk", 2, phone, 0}, {"tsk", 2, change, 1}, {"tsk", 2, age, 0}}), Status::Ok);
    EXPECT_THAT(Lines(),
                ElementsAre(R"(Updating keys for C:\HISTORY.TSK)",
                            "    30 phone keys successfully deactivated",
                            "     1 change key successfully activated",
                            "    30 age keys successfully deactivated", "   Keys updated successfully", " "));
}

// The request's last word on a key is what the file and the company's table of keys end with: off and on
// again of a key that is on leaves it on, and a key named twice is switched, and told, once.
TEST_F(KeyFile, TheLastWordOnAKeyIsWhatTheFileEndsWith)
{
    short caller = file;
    ASSERT_EQ(Update({{&caller, phone, 0}, {&caller, phone, 1}}), Status::Ok);
    file = caller;
    EXPECT_TRUE(Active(caller, phone));
    EXPECT_EQ(xc_alt_key_active("TSK", phone), 1);
    EXPECT_THAT(Lines(),
                ElementsAre(R"(Updating keys for C:\BOOKS.TSK)", "   Keys updated successfully", " "));
    recorder.seen.clear();
    ASSERT_EQ(Update({{&caller, age, 0}, {&caller, age, 0}}), Status::Ok);
    file = caller;
    EXPECT_FALSE(Active(caller, age));
    EXPECT_EQ(xc_alt_key_active("TSK", age), 0);
    EXPECT_THAT(Lines(),
                ElementsAre(R"(Updating keys for C:\BOOKS.TSK)", "    30 age keys successfully deactivated",
                            "   Keys updated successfully", " "));
    EXPECT_THAT(WorkFiles(), IsEmpty());
}

// A file whose file codes two changes by type name gets the later word of the request on a key, as the
// company's table of keys does, whichever file code each change names.
TEST_F(KeyFile, AFileOfTwoCodesEndsWithTheLastWordOnAKeyOfEitherCode)
{
    NameTheFileCodes();
    Locate(R"(C:\)", 1);
    struct Case {
        std::vector<xio_key_chg_def> changes;
        bool active;
    };
    for (const Case& c : {Case{{{"tsk", 2, phone, 0}, {"tsk", 1, phone, 1}}, true},
                          Case{{{"tsk", 1, phone, 0}, {"tsk", 1, phone, 1}, {"tsk", 2, phone, 0}}, false}}) {
        ASSERT_EQ(Update(c.changes), Status::Ok);
        EXPECT_EQ(xc_alt_key_active("TSK", phone), c.active ? 1 : 0);
        EXPECT_EQ(ActiveIn(kPath, phone), c.active) << c.changes.size();
    }
}

// Killed or out of room at any write, flush or rename, the data file's name holds the old file or the
// updated one, whole; only a kill leaves its work file behind.
TEST_F(KeyFile, KilledOrFullAnywhereLeavesTheOldOrTheNewFile)
{
    xio_cls_file(std::exchange(file, 0));
    const FileModel before = ModelOf();
    for (const DiskOperation operation :
         {DiskOperation::Write, DiskOperation::Flush, DiskOperation::Rename}) {
        for (const FaultEffect effect : {FaultEffect::Kill, FaultEffect::FailOnce}) {
            for (int n = 1;; ++n) {
                PutFile(kPath, original);
                for (const std::string& left : WorkFiles())
                    DeleteFile(left);
                const int result = Child([&] {
                                       short caller = OpenShared();
                                       const ScopedFault fault(operation, n, effect);
                                       const short status = Update({{&caller, change, 1}});
                                       if (!fault.Struck())
                                           return 0;
                                       // Some faults are survived: the file must then be the updated one.
                                       return status == Status::Ok ? 2 : 3;
                                   }).Wait();
                if (result == 0)
                    break;
                ASSERT_TRUE(effect == FaultEffect::Kill ? result == Child::kKilled : result != Child::kKilled)
                    << int(operation) << " " << n;
                EXPECT_EQ(ModelOf(), before) << int(operation) << " " << n;
                if (result == 3) {
                    EXPECT_TRUE(SameButCloses(Contents(kPath), original)) << int(operation) << " " << n;
                } else if (result == 2) {
                    EXPECT_TRUE(ActiveIn(kPath, change)) << int(operation) << " " << n;
                }
                if (effect == FaultEffect::FailOnce) {
                    EXPECT_THAT(WorkFiles(), IsEmpty()) << int(operation) << " " << n;
                }
            }
        }
    }
}

// A file that only its owner may read, in a folder whose umask lets the group read: the copy of its records
// that the update works on is no more readable than the file, wherever a kill leaves it, and the updated file
// keeps the file's permissions.
TEST_F(KeyFile, TheCopyItWorksOnIsNoMoreReadableThanTheFile)
{
    xio_cls_file(std::exchange(file, 0));
    const ScopedUmask groupReads(0007);
    for (int n = 1;; ++n) {
        PutFile(kPath, original);
        DeleteWorkFiles();
        ASSERT_EQ(chmod(HostPathOf(kPath).c_str(), 0600), 0);
        const int result = Child([&] {
                               short caller = OpenShared();
                               const ScopedFault kill(DiskOperation::Write, n, FaultEffect::Kill);
                               return Update({{&caller, change, 1}}) == Status::Ok && !kill.Struck() ? 0 : 1;
                           }).Wait();
        ASSERT_TRUE(result == 0 || result == Child::kKilled) << n;
        for (const std::string& name : LeftBehind()) {
            const auto mode =
                std::filesystem::status(std::filesystem::path(HostPathOf(R"(C:\)")) / name).permissions();
            EXPECT_EQ(mode & std::filesystem::perms(077), std::filesystem::perms::none)
                << name << ", killed at write " << n;
        }
        EXPECT_EQ(ModeOf(kPath), 0600) << n;
        ASSERT_FALSE(HasFailure()) << "killed at write " << n;
        if (result == 0)
            break;
    }
    EXPECT_TRUE(ActiveIn(kPath, change));
}

// A read that fails anywhere, in the copy, the emptying (its deletes too), the refill with its notes and
// links, or the swap, ends the update with the file as it was; an update that went through lost nothing.
TEST_F(KeyFile, AFailedReadAnywhereEndsTheUpdateWithTheFileAsItWas)
{
    // The first customer gets a note too: the first of the refill's reads of notes that goes to the disk is
    // then for a note that would be lost.
    {
        const DataFile books = DataFile::Open(kPath);
        xio_start_writes(books);
        ASSERT_EQ(xio_rd_first(books, kCustomer, kPrimaryKey, kLock), Status::Ok);
        xio_rd_notes(books, kCustomer, kLock); // none yet
        xio_put_notes(books, "The first customer's note");
        ASSERT_EQ(xio_wr_notes(books, kCustomer), Status::Ok);
        ASSERT_EQ(xio_end_writes(books), Status::Ok);
    }
    xio_cls_file(std::exchange(file, 0));
    const std::string original = Contents(kPath);
    const FileModel before = ModelOf();
    std::set<std::string> failures;
    for (int n = 1;; ++n) {
        recorder.seen.clear();
        PutFile(kPath, original);
        short caller = OpenShared();
        short result = 0;
        bool struck = false;
        {
            const ScopedFault fault(DiskOperation::Read, n);
            // The customers hold the note and the links.
            result = Update({{&caller, phone, 0}});
            struck = fault.Struck();
        }
        if (caller != 0)
            xio_cls_file(caller);
        if (!struck)
            break;
        EXPECT_EQ(ModelOf(), before) << n;
        EXPECT_THAT(WorkFiles(), IsEmpty()) << n;
        const std::vector<std::string> lines = Lines();
        if (result == Status::Ok) {
            EXPECT_FALSE(ActiveIn(kPath, phone)) << n;
            continue;
        }
        EXPECT_TRUE(SameButCloses(Contents(kPath), original)) << n;
        EXPECT_NE(caller, 0) << n << ": the caller's file is reopened";
        ASSERT_GE(lines.size(), 4u) << n;
        EXPECT_EQ(lines.end()[-2], kIncomplete) << n;
        failures.insert(lines.end()[-3]);
    }
    EXPECT_THAT(failures,
                testing::IsSupersetOf({"   I/O error copying file, keys not updated",
                                       "   Unable to prepare file for key activation. Keys not updated.",
                                       "   Unable to complete key creation. Keys not updated."}));
}

// From the caller's close to the swap the file is ours alone: a writer in another process is turned away
// while the update runs, and what the update leaves is the file it copied, with the new key.
TEST_F(KeyFile, AWriterInAnotherProcessIsKeptOutUntilTheSwap)
{
    xio_cls_file(std::exchange(file, 0));
    const FileModel before = ModelOf();
    const Event held;
    Child writer([&] {
        held.Wait();
        xio_open_def open{.share = Share::Shared};
        CopyText(open.path, kPath);
        CopyText(open.password, "SESAME");
        if (const short status = xio_open_file(&open); status != Status::Ok)
            return int{status};
        xio_cls_file(open.file);
        const DataFile opened = DataFile::Open(kPath);
        const short added = opened.Add(kCustomer, {{"CODE", "C9999"}, {"BRANCH", "1"}, {"NAME", "Late"}});
        return added == Status::Ok ? 100 : 101;
    });
    int turnedAway = -1;
    recorder.answer = [&](const knCkRbldEvent& event) {
        // The copy is made and written back, and the swap is still to come.
        if (event.Text().ends_with("successfully activated")) {
            held.Set();
            turnedAway = writer.Wait();
        }
        return 0;
    };
    short caller = OpenShared();
    EXPECT_EQ(Update({{&caller, change, 1}}), Status::Ok);
    file = caller;
    EXPECT_EQ(turnedAway, Status::InUse);
    EXPECT_TRUE(Active(caller, change));
    xio_cls_file(std::exchange(file, 0));
    EXPECT_EQ(ModelOf(), before);
}

class KeyFileWithWindow : public KeyFile, public Session {};

// The operator stops the update in its progress window after the first of two record types: by Cancel or
// by Yes to the close question, the file stays as it was; No goes on to the end.
TEST_F(KeyFileWithWindow, StoppedInTheProgressWindowAfterOneRecordTypeKeepsTheFile)
{
    struct Case {
        const char* name;
        std::function<void(short window)> stop;
        short result;
    };
    const auto closeAnswered = [&](int answer) {
        return [this, answer](short window) {
            user.AnswerBox(answer);
            xw_send_message(window, InputEvent::Close);
        };
    };
    const std::vector<Case> cases = {
        {"Cancel",
         [](short window) { xw_send_message(window, InputEvent::Button, 0, 0, check::kStatusCancelButton); },
         Status::Cancelled},
        {"close, Yes", closeAnswered(IDYES), Status::Cancelled},
        {"close, No", closeAnswered(IDNO), Status::Ok},
    };
    for (const Case& c : cases) {
        recorder.seen.clear();
        xio_cls_file(std::exchange(file, 0));
        PutFile(kPath, original);
        file = OpenShared();
        recorder.answer = [&](const knCkRbldEvent& event) {
            if (event.Text().ends_with("successfully deactivated")) {
                const short window = check::StatusWindow::Current()->Number();
                Photograph(_xw_get_hwnd(window), "key_update_progress");
                c.stop(window);
            }
            return 0;
        };
        short caller = file;
        EXPECT_EQ(Update({{&caller, change, 1}, {&caller, phone, 0}}, true), c.result) << c.name;
        file = caller;
        ASSERT_NE(file, 0) << c.name;
        EXPECT_EQ(Active(file, change), c.result == Status::Ok) << c.name;
        EXPECT_EQ(Active(file, phone), c.result != Status::Ok) << c.name;
        const std::vector<std::string> lines = Lines();
        EXPECT_EQ(lines[1], "    30 phone keys successfully deactivated") << c.name;
        EXPECT_EQ(lines.end()[-2], c.result == Status::Ok ? "   Keys updated successfully" : kIncomplete)
            << c.name;
        if (c.result != Status::Ok) {
            xio_cls_file(std::exchange(file, 0));
            EXPECT_TRUE(SameButCloses(Contents(kPath), original)) << c.name;
            file = OpenShared();
        }
        EXPECT_THAT(WorkFiles(), IsEmpty()) << c.name;
    }
}

// The progress window shows the copy; Cancel in it ends the update with the file as it was.
TEST_F(KeyFileWithWindow, CancelDuringTheCopyKeepsTheFile)
{
    // A message waiting for another window is handled as soon as the progress window handles the queue:
    // then its Cancel is pressed.
    constexpr short kPress = 5000;
    const short other = Display("ask");
    std::string shown;
    answer = [&](const Told& told) {
        if (told.message == kPress)
            if (check::StatusWindow* window = check::StatusWindow::Current()) {
                shown = window->Data().path;
                xw_send_message(window->Number(), InputEvent::Button, 0, 13, check::kStatusCancelButton);
            }
        return 1;
    };
    xw_post_message(other, kPress);
    short caller = file;
    const short result = Update({{&caller, change, 1}}, true);
    file = caller;
    EXPECT_EQ(result, Status::Cancelled);
    EXPECT_EQ(shown, R"(C:\BOOKS.TSK)");
    EXPECT_THAT(Lines(), ElementsAre(R"(Updating keys for C:\BOOKS.TSK)", kIncomplete, " "));
    EXPECT_NE(file, 0);
    xio_cls_file(std::exchange(file, 0));
    EXPECT_TRUE(SameButCloses(Contents(kPath), original));
    EXPECT_THAT(WorkFiles(), IsEmpty());
}

} // namespace
} // namespace kn::test

namespace kn::test {
namespace {

// Through the print hub: closed without a start the update answers 13 and changes nothing; started, it
// switches the key and reopens the caller's file.
TEST_F(KeyFileWithWindow, ThroughThePrintHub)
{
    short caller = file;
    std::vector<xio_key_chg_def> changes = {{&caller, change, 1}};
    user.Then([&] { user.Click(gui::TestDriver::Find("Cancel")); });
    EXPECT_EQ(xio_update_keys(changes), Status::Cancelled);
    EXPECT_FALSE(Active(caller, change));

    user.Then([&] { user.Click(gui::TestDriver::Find("Start")); });
    EXPECT_EQ(xio_update_keys(changes), Status::Ok);
    file = caller;
    ASSERT_NE(caller, 0);
    EXPECT_TRUE(Active(caller, change));
}

} // namespace
} // namespace kn::test
