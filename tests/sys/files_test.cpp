/*
 * Tests the platform's file calls on real files in the test's root: share modes, byte locks,
 * views, replacements, moves, copies, permissions and the trash. Where a rule must hold between
 * processes, a Child takes the file and Events or a pipe fix the order of steps, and a kill shows
 * what outlives a process. ScopedFault makes a chosen disk operation fail, kill the process or be
 * skipped, so that each point of a replacement can be tried. Results are mostly checked from the
 * host's side, through Contents and the host's file status, independently of the calls under test.
 */
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/file_view.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kn::test {
namespace {

namespace fs = std::filesystem;

// What a handle asks for itself and what it lets other handles have at the same time.
struct Mode {
    DWORD access, share;

    // Looks one way only: whether this handle's share covers what the other wants. An access that
    // is not asked for needs no share.
    bool Tolerates(Mode other) const
    {
        return (!(other.access & GENERIC_READ) || (share & FILE_SHARE_READ)) &&
               (!(other.access & GENERIC_WRITE) || (share & FILE_SHARE_WRITE));
    }
};

std::vector<Mode> AllModes()
{
    std::vector<Mode> modes;
    // The shares are bit flags, so counting up from none to all passes through their combinations.
    for (const DWORD access : {GENERIC_READ, GENERIC_WRITE, kReadWrite})
        for (DWORD share = kShareNone; share <= kShareAll; ++share)
            modes.push_back({access, share});
    return modes;
}

void ExpectOpensBeside(Mode held)
{
    for (const Mode mode : AllModes()) {
        // Both must agree. A reader that shares reading tolerates a second reader, but if the
        // second shares nothing it does not tolerate the first, and the open is refused.
        const bool allowed = held.Tolerates(mode) && mode.Tolerates(held);
        // Cleared first, because a successful open is expected to leave the last error as it was.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(bool(File("data", mode.access, mode.share)), allowed)
            << std::hex << held.access << '/' << held.share << " then " << mode.access << '/' << mode.share;
        EXPECT_EQ(GetLastError(), allowed ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION);
    }
}

TEST(ShareModes, HoldBetweenHandlesAndProcessesAndEndWithAKill)
{
    PutFile("data", "");
    // Each mode is held twice, by another process and then by this one, and the rules must come
    // out the same.
    for (const Mode held : AllModes()) {
        const Event opened;
        Child holder([&]() -> int {
            const File file("data", held.access, held.share);
            opened.Set();
            // Keeps the handle open until the kill, so that its destructor never gets to release
            // anything.
            WaitForever();
        });
        opened.Wait();
        ExpectOpensBeside(held);
        holder.Kill();

        // Succeeds only if the kill has released the share modes of the child: with a share of
        // none, for example, a leftover would refuse this open.
        const File own("data", held.access, held.share);
        ASSERT_TRUE(own);
        ExpectOpensBeside(held);
    }
}

TEST(ShareModes, AnOpenFileIsNeitherEmptiedNorTakenAway)
{
    PutFile("data", "books");
    PutFile("other", "x");
    const File file("data", GENERIC_READ, FILE_SHARE_READ);

    // Each of these would empty, remove or replace the open file. Sharing for reading alone must
    // stop them all, and a different spelling of the name must not get round it.
    const std::function<bool()> attempts[] = {
        [] { return bool(File("DATA", kReadWrite, kShareAll, CREATE_ALWAYS)); },
        [] { return DeleteFile("data"); },
        [] { return RecycleFile("data"); },
        [] { return MoveFile("data", "moved"); },
        [] { return ReplaceFile("data", "other"); },
        [] { return CopyFile("other", "data", false); },
        [] { return WriteWholeFile("data", ""); },
    };
    for (const auto& attempt : attempts) {
        EXPECT_FALSE(attempt()) << &attempt - attempts;
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << &attempt - attempts;
    }
    // The handle was opened for reading only, so this is refused for its access and not for
    // sharing.
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Contents("data"), "books");
    // Still just the two files: no refused attempt has left a draft or a moved copy behind.
    EXPECT_EQ(FindFiles("*").size(), 2u);
}

// The one handle that holds a file hands it over to its replacement, and nobody can open it in between.
TEST(ShareModes, TheOnlyHolderReplacesItsFile)
{
    PutFile("data", "books");
    PutFile("other", "new books");
    {
        File own("data", GENERIC_READ, 0);
        ASSERT_TRUE(own);
        {
            const File other("data", GENERIC_READ, FILE_SHARE_READ);
            EXPECT_FALSE(other); // the holder takes no share
        }
        EXPECT_TRUE(ReplaceOpenFile(own.Handle(), "other"));
        char byte = 0;
        // Reading starts at the old contents, "books"; the replacement, "new books", would have
        // given an n.
        EXPECT_TRUE(own.Read(&byte, 1)); // the handle stands for the replaced file
        EXPECT_EQ(byte, 'b');
    }
    EXPECT_EQ(Contents("data"), "new books");
    // The replacement was moved into place, so its own name is gone.
    EXPECT_EQ(FindFiles("*").size(), 1u);

    // Refused while another handle has it open, and on the file itself.
    PutFile("other", "x");
    File own("data", GENERIC_READ, FILE_SHARE_READ);
    {
        const File second("data", GENERIC_READ, FILE_SHARE_READ);
        EXPECT_FALSE(ReplaceOpenFile(own.Handle(), "other"));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    }
    EXPECT_FALSE(ReplaceOpenFile(own.Handle(), "data"));
    EXPECT_EQ(Contents("data"), "new books");
}

// Three processes keep creating and deleting one file, each in its own spelling.
// A side file holds what its file holds: it is made with its permissions, whatever the umask.
TEST(SideFiles, AreMadeWithTheirFilesPermissions)
{
    // This umask would cut 0640 down to 0600, so the wider modes below can only come from setting
    // the permissions explicitly.
    const ScopedUmask narrow(077);
    PutFile("data", "secret");
    for (const fs::perms permissions : {fs::perms(0600), fs::perms(0640), fs::perms(0660), fs::perms(0644)}) {
        fs::permissions(HostPathOf("data"), permissions);
        const HANDLE side = CreateSideFile("data", "\xE2\x88\xB6side", kReadWrite, CREATE_NEW);
        ASSERT_NE(side, INVALID_HANDLE_VALUE);
        CloseHandle(side);
        // On the host, the side file's path is the file's path with the side name directly behind
        // it.
        EXPECT_EQ(fs::status(HostPathOf("data") + "\xE2\x88\xB6side").permissions(), permissions);
        EXPECT_TRUE(DeleteSideFile("data", "\xE2\x88\xB6side"));
    }
}

// A file made to take another's place, or to hold what it holds, is no more readable than that one, whatever
// the umask.
TEST(FilesMadeLikeAnother, HaveItsPermissions)
{
    // With nothing masked, a mode narrower than the default must come from the model, the opposite
    // case to the side files above.
    const ScopedUmask everyone(0);
    PutFile("books", "secret");
    for (const fs::perms permissions : {fs::perms(0600), fs::perms(0640), fs::perms(0660)}) {
        fs::permissions(HostPathOf("books"), permissions);
        File made(CreateFileLike("books.new", "BOOKS", kReadWrite, kShareNone, CREATE_NEW));
        ASSERT_TRUE(made);
        EXPECT_EQ(fs::status(HostPathOf("books.new")).permissions(), permissions);
        // Gives up the handle, which shares nothing and would otherwise stand in the way of the
        // delete.
        made = File();
        EXPECT_TRUE(DeleteFile("books.new"));
    }
    // Without it, the audience's.
    EXPECT_TRUE(
        File(CreateFileLike("other", "missing", kReadWrite, kShareNone, CREATE_NEW, Audience::Group)));
    EXPECT_EQ(fs::status(HostPathOf("other")).permissions(), fs::perms(0660));
}

// Three processes open or create one file, check it and delete it, each under its own spelling. An
// opener could find the file just before another deletes it, and would then hold one that no
// longer has a name. The open has to notice this, since the exclusive share promises its holder
// that the file stays.
TEST(ShareModes, AnOpenerNeverGetsAFileThatHasGone)
{
    constexpr int kRounds = 300;
    std::vector<Child> workers;
    for (const char* name : {"data", "DATA", "Data"}) {
        workers.emplace_back([=] {
            // The delete is the loop's step, so it also runs after a refused open. Only successful
            // opens count towards the rounds.
            for (int done = 0; done < kRounds; DeleteFile(name)) {
                const File file(name, kReadWrite, kShareNone, OPEN_ALWAYS);
                if (!file)
                    continue;
                // While the file is held it must exist under its name, and the three spellings
                // must have made one file, not several.
                if (!FileExists(name) || FindFiles("d*").size() != 1)
                    return 1;
                ++done;
            }
            return 0;
        });
    }
    for (Child& worker : workers)
        EXPECT_EQ(worker.Wait(), 0);
}

// The first lock covers bytes 720 to 830: 720 + 111 = 831 is the first byte outside it. That is
// why the second handle is refused 830 but gets 831.
void ExpectLocksExclude()
{
    const File first("data", GENERIC_READ, kShareAll), second("data", GENERIC_READ, kShareAll);
    EXPECT_TRUE(LockFile(first.Handle(), 720, 111));
    // Locks exclude each other even on the same handle.
    EXPECT_FALSE(LockFile(first.Handle(), 721, 1));
    EXPECT_FALSE(LockFile(second.Handle(), 830, 1));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_TRUE(LockFile(second.Handle(), 831, 1));
    // The question is whether another handle's lock is in the way, so the holder itself gets no
    // for the same byte.
    EXPECT_TRUE(IsFileLocked(second.Handle(), 720, 1));
    EXPECT_FALSE(IsFileLocked(first.Handle(), 720, 1));
    // A lock is released only by the exact range it was taken with; part of it is refused.
    EXPECT_FALSE(UnlockFile(first.Handle(), 720, 1));
    EXPECT_TRUE(UnlockFile(first.Handle(), 720, 111));
    EXPECT_TRUE(LockFile(second.Handle(), 830, 1));
}

// The file is empty throughout, so the locks lie past its end. The second half repeats the checks
// on a read-only file, as a user who may not write it.
TEST(ByteLocks, BelongToTheHandleEvenWhenTheFileMayNotBeWritten)
{
    PutFile("data", "");
    ExpectLocksExclude();

    ASSERT_TRUE(SetFileAttributes("data", FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(File("data", kReadWrite, kShareAll));
    EXPECT_FALSE(DeleteFile("data"));
    // The root was made for its owner alone, and the other user below has to be able to enter it.
    fs::permissions(HostRoot(), fs::perms(0755));
    Child stranger([] {
        constexpr uid_t kNobody = 65534;
        // Permission bits do not bind the superuser, so the child steps down first. Run by an
        // ordinary user, it stays as it is.
        if (geteuid() == 0 && seteuid(kNobody) != 0)
            return true;
        ExpectLocksExclude();
        // A failed expectation in the child is not counted in the parent, so it travels in the
        // exit code.
        return testing::Test::HasFailure();
    });
    EXPECT_EQ(stranger.Wait(), 0);
}

TEST(ByteLocks, AWaiterGetsTheLockOfAKilledHolder)
{
    PutFile("data", "");
    const Event locked, refused;
    Child holder([&]() -> int {
        const File file("data", GENERIC_READ, kShareAll);
        LockFile(file.Handle(), 0, 1);
        locked.Set();
        WaitForever();
    });
    locked.Wait();
    // The first try does not wait and must fail, which proves that the lock was held. Only after
    // it is the holder killed, so the second, waiting call can succeed only because the kill
    // released the lock.
    Child waiter([&] {
        const File file("data", GENERIC_READ, kShareAll);
        const bool tooEarly = LockFile(file.Handle(), 0, 1);
        refused.Set();
        return tooEarly || !LockFileWait(file.Handle(), 0, 1);
    });
    refused.Wait();
    holder.Kill();
    EXPECT_EQ(waiter.Wait(), 0);
}

TEST(Files, ReadWriteAppendAndStaleHandles)
{
    File file("data", kReadWrite, kShareAll, CREATE_NEW);
    // The positioned write leaves the file position alone: abcd becomes aXcd, and e still lands at
    // offset 4. The append from another handle then adds f at the end.
    EXPECT_TRUE(file.Write(AsBytes("abcd")) && file.WriteAt(1, AsBytes("X")) && file.Write(AsBytes("e")));
    EXPECT_TRUE(File("data", GENERIC_WRITE, kShareAll).Append(AsBytes("f")));
    EXPECT_EQ(AsText(*file.ReadAll()), "aXcdef");
    char buffer[4];
    // Four bytes from offset 3 would end at 7, past the six that exist. A read that cannot be
    // filled fails as a whole.
    EXPECT_FALSE(file.ReadAt(3, buffer, sizeof buffer));
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);

    const HANDLE stale = file.Handle();
    EXPECT_TRUE(file.Close());
    // Opens with no share, which needs the close to have released the first handle. It also gives
    // the stale handle a live file that it must not reach.
    const File next("data", kReadWrite, kShareNone);
    // Both calls must fail. The error checked next is that of the close, which runs after the
    // write has been refused.
    EXPECT_FALSE(WriteFile(stale, "x", 1) || CloseHandle(stale));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// What another handle writes shows at once; what it adds, once the view follows; and what it cuts off is
// refused, never a fault of the process.
TEST(Files, AViewFollowsTheFileAndNeverReadsPastItsEnd)
{
    const File file("data", kReadWrite, kShareAll, CREATE_NEW);
    ASSERT_TRUE(file.Write(AsBytes("abcd")));
    const auto view = FileView::Open(file.Handle());
    ASSERT_TRUE(view);
    const File other("data", kReadWrite, kShareAll);
    // Four bytes from offset 1 make the file aXYZW, five bytes long, while the view still knows
    // four. Reading bytes 2 to 4 is therefore refused until it follows.
    ASSERT_TRUE(other.WriteAt(1, AsBytes("XYZW")));
    char read[5] = {};
    EXPECT_TRUE(view->Read(0, read, 4));
    EXPECT_STREQ(read, "aXYZ");
    EXPECT_FALSE(view->Read(2, read, 3));
    ASSERT_TRUE(view->Follow());
    EXPECT_TRUE(view->Read(2, read, 3));
    EXPECT_EQ(std::string_view(read, 3), "YZW");

    const std::string many(100'000, 'L');
    // The sizes shrink, grow over many memory pages, drop to nothing and grow again, so that
    // following works in both directions and from empty.
    for (const size_t length : {size_t{2}, many.size(), size_t{0}, size_t{3}}) {
        ASSERT_TRUE(SetFileSize(other.Handle(), 0) && other.WriteAt(0, AsBytes(many.substr(0, length))));
        ASSERT_TRUE(view->Follow());
        EXPECT_EQ(view->Size(), static_cast<int64_t>(length));
        // Starts at the last byte and asks for one more than there is. For an empty file the
        // offset is -1, which must be refused as well.
        EXPECT_FALSE(view->Read(static_cast<int64_t>(length) - 1, read, 2)) << length;
        EXPECT_EQ(view->Read(0, read, 1), length > 0) << length;
    }
    // One read fails by the fault, and the next succeeds: the failure must not spoil the view.
    const ScopedFault fault(DiskOperation::Read, 1);
    EXPECT_FALSE(view->Read(0, read, 1));
    EXPECT_TRUE(view->Read(0, read, 1));
}

// The share modes of a process that dies go with it, even while another process holds on to its view: a
// child that it forked does, and so, for a moment, does anyone who reads its memory, as process listings do.
TEST(Files, ADeadOpenersViewKeepsNoShareModes)
{
    File made("data", kReadWrite, kShareAll, CREATE_NEW);
    ASSERT_TRUE(made.Write(AsBytes("abcd")) && made.Close());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    test::Child opener([&] {
        const File file("data", kReadWrite, kShareNone);
        const auto view = FileView::Open(file.Handle());
        if (!file || !view)
            return 1;
        if (fork() == 0) {
            // The forked process inherits the descriptors and the mapping. Closing all but the
            // pipe leaves it with the view alone, which is the case under test.
            for (int descriptor = 3; descriptor < 1024; ++descriptor)
                if (descriptor != ready[1])
                    close(descriptor);
            const pid_t self = getpid();
            // Sent after the closing, so the parent knows that the view is all that is left, and
            // whom to kill in the end.
            if (write(ready[1], &self, sizeof self) == sizeof self)
                test::WaitForever();
            _exit(1);
        }
        test::WaitForever();
    });
    // With this end still open here, the read below would block for good if the opener failed
    // before it could fork.
    close(ready[1]);
    pid_t keeper = 0;
    const bool kept = read(ready[0], &keeper, sizeof keeper) == sizeof keeper;
    close(ready[0]);
    ASSERT_TRUE(kept);
    opener.Kill();
    // Tried while the keeper is still alive with its view, since its end could free the share
    // modes and hide a failure.
    const bool opened = bool(File("data", kReadWrite, kShareNone));
    kill(keeper, SIGKILL);
    EXPECT_TRUE(opened);
}

TEST(Files, AReplacementThatFailsOrDiesLeavesOneWholeFile)
{
    const std::function<bool()> replacements[] = {
        [] { return WriteWholeFile("data", "new contents"); },
        [] { return CopyFile("source", "data", false); },
        [] { return ReplaceFile("data", "source"); },
    };
    for (const auto& replace : replacements) {
        for (const auto operation : {DiskOperation::Write, DiskOperation::Flush, DiskOperation::Rename}) {
            for (const auto effect : {FaultEffect::FailHalfway, FaultEffect::Kill}) {
                enum Outcome { Done, Reported, Misreported };
                int outcome = Reported;
                // Strikes the first, second and further operations of the kind in turn, from fresh
                // files each time. Once n exceeds the number the replacement performs, nothing is
                // struck, it reports success and the loop ends.
                for (int n = 1; outcome != Done; ++n) {
                    PutFile("data", "old");
                    PutFile("source", "new contents");
                    outcome = Child([&] {
                                  const ScopedFault fault(operation, n, effect);
                                  const bool done = replace();
                                  // Success and a struck fault exclude each other: success despite
                                  // a fault, or failure without one, is a wrong report.
                                  return done == fault.Struck() ? Misreported : done ? Done : Reported;
                              }).Wait();
                    ASSERT_NE(outcome, Misreported);
                    // After success the contents must be new. After a failure or a kill they may
                    // be either, since the fault can strike after the rename, but never a mixture
                    // or nothing.
                    EXPECT_TRUE(Contents("data") == "new contents" ||
                                (outcome != Done && Contents("data") == "old"));
                }
            }
        }
    }
}

// Flushes that a test has skipped answer success, and count.
TEST(Files, SkippedFlushesSucceed)
{
    PutFile("data", "old");
    PutFile("source", "new contents");
    const ScopedFault skip(DiskOperation::Flush, 1, FaultEffect::Skip);
    EXPECT_TRUE(ReplaceFile("data", "source"));
    EXPECT_EQ(Contents("data"), "new contents");
    EXPECT_GE(skip.Count(), 2) << "the file's flush and its folder's";
}

// A move that writes through answers once its new name is on the disk: a flush of its folder that fails is
// told, though the file has moved. A move across folders flushes both.
TEST(Files, AMoveThatWritesThroughHasFlushedItsFolders)
{
    ASSERT_TRUE(CreateDirectory("books"));
    PutFile("a", "first");
    // The cases form a chain: each leaves the file where the next one starts, from a to b, then to
    // books\b and books\c. The number is how many folders the move touches.
    for (const auto& [from, to, flushes] :
         {std::tuple{"a", "b", 1}, {"b", R"(books\b)", 2}, {R"(books\b)", R"(books\c)", 1}}) {
        // Fails each expected flush in turn. With two folders, both the first and the second must
        // be reported.
        for (int failing = 1; failing <= flushes; ++failing) {
            const ScopedFault fault(DiskOperation::Flush, failing);
            EXPECT_FALSE(MoveFileEx(from, to, MOVEFILE_WRITE_THROUGH)) << to << " " << failing;
            EXPECT_TRUE(fault.Struck()) << to << " " << failing;
            EXPECT_EQ(Contents(to), "first") << to;
            // Moved back, so that the next round starts from the same place.
            ASSERT_TRUE(MoveFile(to, from));
        }
        const ScopedFault skip(DiskOperation::Flush, 1, FaultEffect::Skip);
        EXPECT_TRUE(MoveFileEx(from, to, MOVEFILE_WRITE_THROUGH)) << to;
        // An exact count, so a needless flush shows as well as a missing one.
        EXPECT_EQ(skip.Count(), flushes) << to;
    }
}

TEST(Files, MovesNeverOverwriteAndCrossFileSystems)
{
    // Usually a memory file system apart from the temporary folder, where a plain rename cannot
    // reach. The link makes it drive M.
    std::string elsewhere = "/dev/shm/kncore-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(elsewhere.data()));
    fs::create_directory_symlink(elsewhere, fs::path(HostRoot()) / "drives/m");
    PutFile("a", "first");
    PutFile("b", "second");
    fs::permissions(HostPathOf("b"), fs::perms(0660));

    // The target is b in another spelling, so it counts as existing.
    EXPECT_FALSE(MoveFile("a", "B"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFile("a", R"(M:\a)"));
    EXPECT_FALSE(FileExists("a"));
    EXPECT_TRUE(ReplaceFile("b", R"(M:\A)"));
    EXPECT_EQ(Contents("b"), "first");
    // The replacement took over the contents, but the replaced file's permissions stay.
    EXPECT_EQ(fs::status(HostPathOf("b")).permissions(), fs::perms(0660));
    // Only an empty folder can be removed this way, so this also shows that nothing was left on
    // the other file system.
    EXPECT_TRUE(fs::remove(elsewhere));
}

// Steps of macros, passwords of data files: a copy must not show them to others while it is written, nor
// afterwards.
TEST(Files, ACopyNeverLetsOthersReadMoreThanItsSource)
{
    // A file made without care would get 0644 under this umask, which others can read.
    const mode_t before = umask(022);
    fs::create_directory(HostPathOf("books"));
    // Four megabytes, so that a copy lasts long enough for the watcher to look in the middle of
    // it.
    PutFile("source", std::string(4 << 20, 's'));
    fs::permissions(HostPathOf("source"), fs::perms(0660));
    std::atomic<bool> copying = true;
    std::atomic<int> readableByOthers = 0, looks = 0;
    std::thread watcher([&] {
        const std::string folder = HostPathOf("books");
        while (copying)
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                // A draft may vanish between the listing and the look; it is then left out of the
                // verdict.
                std::error_code gone;
                const fs::perms mode = entry.symlink_status(gone).permissions();
                readableByOthers += !gone && (mode & fs::perms::others_all) != fs::perms::none;
                ++looks;
            }
    });
    // Even rounds make a new name, such as "copy 0", and odd ones write over the same "copy", so
    // both ways are watched.
    for (int copy = 0; copy < 40; ++copy)
        ASSERT_TRUE(CopyFile("source", copy % 2 ? R"(books\copy)" : Format(R"(books\copy %d)", copy), false));
    copying = false;
    watcher.join();
    EXPECT_EQ(readableByOthers, 0) << "in " << looks << " looks at the folder";

    struct Case {
        fs::perms source, target, copy; // none: a new name
    };
    // A new name gets the source's permissions, and the owner may also write: 0444 becomes 0644.
    // Over an existing file only what both grant remains: 0640 over 0666 gives 0640, and 0664 over
    // 0600 gives 0600.
    for (const auto [source, target, copy] : {Case{fs::perms(0640), fs::perms::none, fs::perms(0640)},
                                              {fs::perms(0600), fs::perms::none, fs::perms(0600)},
                                              {fs::perms(0444), fs::perms::none, fs::perms(0644)},
                                              {fs::perms(0640), fs::perms(0666), fs::perms(0640)},
                                              {fs::perms(0664), fs::perms(0600), fs::perms(0600)}}) {
        fs::permissions(HostPathOf("source"), source);
        DeleteFile("copy");
        if (target != fs::perms::none) {
            PutFile("copy", "old");
            fs::permissions(HostPathOf("copy"), target);
        }
        ASSERT_TRUE(CopyFile("source", "copy", false));
        EXPECT_EQ(fs::status(HostPathOf("copy")).permissions(), copy)
            << std::oct << static_cast<int>(source) << " over " << static_cast<int>(target);
    }
    umask(before);
}

// What an earlier run left under the name, readable by everyone, is no more readable than the model once the
// secret is written into it, whichever way it is written.
TEST(FilesMadeLikeAnother, NarrowWhatWasLeftUnderTheirName)
{
    const ScopedUmask everyone(0);
    PutFile("books", "secret");
    fs::permissions(HostPathOf("books"), fs::perms(0600));
    const std::string side = HostPathOf("books") + "\xE2\x88\xB6side";
    const struct {
        const char* way;
        std::string left;
        std::function<bool()> write;
    } ways[] = {
        {"replacing", HostPathOf("books.new"),
         [] {
             return bool(File(CreateFileLike("books.new", "books", kReadWrite, kShareNone, CREATE_ALWAYS)));
         }},
        {"opening", HostPathOf("books.new"),
         [] {
             return bool(File(CreateFileLike("books.new", "books", kReadWrite, kShareNone, OPEN_ALWAYS)));
         }},
        {"a draft", HostPathOf("books.new"), [] { return WriteWholeFile("books.new", "secret", "books"); }},
        {"beside it", side,
         [] {
             const HANDLE made = CreateSideFile("books", "\xE2\x88\xB6side", kReadWrite, OPEN_ALWAYS);
             return made != INVALID_HANDLE_VALUE && CloseHandle(made);
         }},
    };
    for (const auto& [way, left, write] : ways) {
        // Written past the calls under test and opened to everyone, so 0600 afterwards can only
        // come from the call.
        std::ofstream(left) << "left over";
        fs::permissions(left, fs::perms(0666));
        ASSERT_TRUE(write()) << way;
        EXPECT_EQ(fs::status(left).permissions(), fs::perms(0600)) << way;
        fs::remove(left);
    }
}

// A file that the owner and the members of another group may read; false where the owner may not give it
// that group.
constexpr gid_t kOtherGroup = 65534;

bool PutFileOfAnotherGroup(const char* name, const char* content)
{
    PutFile(name, content);
    // The user id -1 leaves the owner unchanged.
    if (chown(HostPathOf(name).c_str(), static_cast<uid_t>(-1), kOtherGroup) != 0)
        return false;
    fs::permissions(HostPathOf(name), fs::perms(0640));
    return true;
}

// Its group is the model's, where the owner may give it that.
TEST(FilesMadeLikeAnother, HaveItsGroup)
{
    if (!PutFileOfAnotherGroup("books", "secret"))
        GTEST_SKIP() << "only root may give a file a group that it is not in";
    ASSERT_TRUE(File(CreateFileLike("books.new", "books", kReadWrite, kShareNone, CREATE_NEW)));
    struct stat made;
    ASSERT_EQ(stat(HostPathOf("books.new").c_str(), &made), 0);
    EXPECT_EQ(made.st_gid, kOtherGroup);
    EXPECT_EQ(made.st_mode & ACCESSPERMS, 0640u);
}

// The members of another group are others to the source.
TEST(Files, ACopyGivesAGroupOtherThanItsSourcesNoMoreThanOthers)
{
    if (!PutFileOfAnotherGroup("source", "steps"))
        GTEST_SKIP() << "only root may give a file a group that it is not in";
    PutFile("old", "old");
    fs::permissions(HostPathOf("old"), fs::perms(0660));
    // One target is a new name and one already exists with a wider mode, since a copy may settle
    // the group differently for each.
    for (const char* target : {"new", "old"}) {
        ASSERT_TRUE(CopyFile("source", target, false)) << target;
        struct stat copy;
        ASSERT_EQ(stat(HostPathOf(target).c_str(), &copy), 0);
        const mode_t group = copy.st_mode & S_IRWXG;
        // If the copy has the source's group, that group keeps its read permission from 0640. With
        // any other group, its members had no access to the source and must get none.
        EXPECT_TRUE(copy.st_gid == kOtherGroup ? group == S_IRGRP : group == 0)
            << target << ": group " << copy.st_gid << " has " << std::oct << group;
        EXPECT_EQ(copy.st_mode & S_IRWXO, 0u) << target;
    }
}

TEST(Files, RecycledOnesLieInTheTrashUnderDistinctNames)
{
    // Two files are recycled under one name, and the second must not displace the first: it goes
    // in with .2 added.
    for (const char* contents : {"one", "two"}) {
        PutFile("old report", contents);
        EXPECT_TRUE(RecycleFile("OLD REPORT"));
    }
    EXPECT_FALSE(FileExists("old report"));
    // The trash lies outside the drives, so a link makes it reachable by a DOS path.
    fs::create_directory_symlink(fs::path(getenv("XDG_DATA_HOME")) / "Trash", HostPathOf("trash"));
    EXPECT_EQ(Contents(R"(trash\files\old report)") + Contents(R"(trash\files\old report.2)"), "onetwo");
    // The record gives the original place in the file's own spelling, not the one passed in, with
    // the space written as %20.
    EXPECT_NE(Contents(R"(trash\info\old report.2.trashinfo)").find("/drives/c/old%20report\n"),
              std::string::npos);
}

} // namespace
} // namespace kn::test
