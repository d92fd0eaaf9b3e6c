/*
 * Runs child processes and threads against the system layer and checks what happens to mutexes,
 * mailslots, files and libraries as their users wait, end or are killed. Where order matters,
 * events fix it: a child reaches a state, sets an event that the parent waits for, and then stays
 * there until it is killed or told to go on. A child's findings come back as its exit code, as
 * text in a mailslot or as bytes in a file. The files of named mutexes are state that processes
 * share, so several tests list them after a process has gone.
 */
#include "platform/sys/detail/thread_end.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/mutexes.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <unistd.h>

namespace kn::test {
namespace {

TEST(Mutexes, AKillFreesOneAndTheLastCloseEndsIt)
{
    const Event owned;
    Child owner([&]() -> int {
        // The handle is dropped on purpose: the mutex lives on as long as this process has it
        // open, and nothing but the kill closes it.
        CreateMutex("ONLY/MINE");
        WaitForSingleObject(CreateMutex("KNMAIN"), INFINITE);
        owned.Set();
        WaitForever();
    });
    owned.Wait();

    // The event was set after the owner's wait, so KNMAIN is surely taken here. This handle also
    // keeps KNMAIN alive past the kill, until the close at the end.
    const HANDLE mutex = OpenMutex("KNMAIN");
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    // Opening and closing a second handle must not end the mutex while the owner still has its
    // own. The kill takes away that last one, so the same name cannot be opened afterwards.
    EXPECT_TRUE(CloseHandle(OpenMutex("ONLY/MINE")));
    owner.Kill();
    // The owner does not release the mutex, so its death alone ends this wait. The result is plain
    // WAIT_OBJECT_0, where Windows would report WAIT_ABANDONED.
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(OpenMutex("ONLY/MINE"), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_EQ(OpenMutex("KNMAIN"), INVALID_HANDLE_VALUE);
}

// The names of the mutexes whose files lie in the root.
std::vector<std::string> MutexFiles()
{
    std::vector<std::string> names;
    if (DIR* folder = opendir((HostRoot() + "/run/mutexes").c_str())) {
        // The prefix leaves out "." and ".." and whatever else lies there, so mutexes that these
        // checks should see need a name that begins with KN. A folder that does not exist counts
        // as empty, and since readdir promises no order, the names are sorted for comparison.
        while (const dirent* entry = readdir(folder))
            if (std::string_view(entry->d_name).starts_with("KN"))
                names.emplace_back(entry->d_name);
        closedir(folder);
    }
    std::ranges::sort(names);
    return names;
}

// A process that ends with a mutex open takes its file along, however it ends; a killed one cannot, and the
// next process that makes a mutex takes away what nobody holds.
TEST(Mutexes, LeaveNoFileBehindTheProcessesThatHadThem)
{
    for (const bool byExit : {false, true}) {
        Child ended([byExit]() -> int {
            CreateMutex("KN1.SEM");
            if (byExit)
                std::exit(0);
            ExitProcess(0);
        });
        EXPECT_EQ(ended.Wait(), 0);
        EXPECT_EQ(MutexFiles(), std::vector<std::string>{}) << (byExit ? "exit" : "ExitProcess");
    }

    const Event made;
    Child killed([&]() -> int {
        CreateMutex("KN2.SEM");
        made.Set();
        WaitForever();
    });
    made.Wait();
    // KN3 is made while the child still lives, so making it does not clear KN2 away. After the
    // kill both files lie there, as no process has made a mutex since.
    const HANDLE held = CreateMutex("KN3.SEM");
    killed.Kill();
    EXPECT_EQ(MutexFiles(), (std::vector<std::string>{"KN2.SEM", "KN3.SEM"}));
    Child next([]() -> int {
        CreateMutex("KN4.SEM");
        // Making KN4 clears away KN2 but not KN3, which the parent holds. The child lists the
        // files itself because its own KN4 goes when it ends; afterwards the parent sees KN3
        // alone.
        ExitProcess(MutexFiles() == std::vector<std::string>{"KN3.SEM", "KN4.SEM"} ? 0 : 1);
    });
    EXPECT_EQ(next.Wait(), 0) << "the killed process's file goes, the held one stays";
    EXPECT_EQ(MutexFiles(), std::vector<std::string>{"KN3.SEM"});
    EXPECT_TRUE(CloseHandle(held));
    EXPECT_EQ(MutexFiles(), std::vector<std::string>{});
}

// A process that has taken its files away as it ends may still close a handle on the way out (a static
// object, another thread): by then the name may lead to another process's file, which must stay.
TEST(Mutexes, AnEndingProcessTakesAwayOnlyItsOwnFile)
{
    const Event removed, madeAgain;
    Child ending([&]() -> int {
        const HANDLE mutex = CreateMutex("KN5.SEM");
        // Called directly, this fixes the moment between taking the file away and closing the
        // handle. The parent makes its own KN5.SEM in that gap, and the late close must then leave
        // the new file alone.
        kn::sys::RemoveMutexFiles();
        removed.Set();
        madeAgain.Wait();
        CloseHandle(mutex);
        ExitProcess(0);
    });
    removed.Wait();
    const HANDLE mine = CreateMutex("KN5.SEM");
    madeAgain.Set();
    EXPECT_EQ(ending.Wait(), 0);
    EXPECT_EQ(MutexFiles(), std::vector<std::string>{"KN5.SEM"});
    // The question goes to a third process, which has no handle to the mutex and has to find it by
    // name.
    Child other([]() -> int { return OpenMutex("KN5.SEM") == INVALID_HANDLE_VALUE ? 1 : 0; });
    EXPECT_EQ(other.Wait(), 0) << "another process still finds the held mutex by its name";
    EXPECT_TRUE(CloseHandle(mine));
    EXPECT_EQ(MutexFiles(), std::vector<std::string>{});
}

// A thread may still own a mutex while its process ends: until it is gone, nobody else takes the mutex.
TEST(Mutexes, OneOwnedWhileItsProcessEndsStaysOwned)
{
    const Event ending, tried;
    Child owner([&]() -> int {
        const HANDLE mutex = CreateMutex("KN6.SEM");
        // The latch makes sure that the thread owns the mutex before the files are removed;
        // otherwise the mutex could still be free at that moment and its file could go.
        std::latch taken(1);
        std::thread holder([&] {
            WaitForSingleObject(mutex, INFINITE);
            taken.count_down();
            tried.Wait();
            ReleaseMutex(mutex);
        });
        taken.wait();
        kn::sys::RemoveMutexFiles();
        ending.Set();
        // Joining first means that the thread itself gives the mutex back. Ending the process
        // earlier would free it by death, which other tests cover.
        holder.join();
        ExitProcess(0);
    });
    ending.Wait();
    // This must lead to the mutex that the other process still owns. If its file had been taken
    // away, a new and free mutex would arise here and the wait below would succeed.
    const HANDLE mine = CreateMutex("KN6.SEM");
    EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_TIMEOUT);
    tried.Set();
    EXPECT_EQ(owner.Wait(), 0);
    EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mine));
    EXPECT_TRUE(CloseHandle(mine));
    EXPECT_EQ(MutexFiles(), std::vector<std::string>{});
}

TEST(Mutexes, AreRecursiveAndOwnedByAThreadUntilItEnds)
{
    for (const MutexScope scope : {MutexScope::Machine, MutexScope::Process}) {
        // Both handles lead to one mutex, and ownership belongs to the thread, not to the handle.
        // Two takes, one through each, need two releases: after the first, another thread still
        // times out and may not release it either.
        const HANDLE mutex = CreateMutex("KNIO", scope), again = OpenMutex("KNIO", scope);
        ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
        ASSERT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(mutex));
        std::thread([&] {
            EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
            EXPECT_FALSE(ReleaseMutex(mutex));
        }).join();
        EXPECT_TRUE(ReleaseMutex(mutex));

        // The thread ends without releasing, and join returns only once it is gone, so the wait
        // with limit 0 shows that its end freed the mutex.
        std::thread([&] { WaitForSingleObject(mutex, INFINITE); }).join();
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(mutex));

        // Also when it only ever took the mutex through a looked-up handle.
        std::thread([&] {
            const ResolvedMutex resolved(mutex);
            // It is taken twice and not given back, so the end of the thread has to undo the whole
            // depth and not just one level.
            EXPECT_TRUE(resolved.Wait(INFINITE) == WAIT_OBJECT_0 && resolved.Wait(0) == WAIT_OBJECT_0);
        }).join();
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    }
}

TEST(Mutexes, ExcludeThreadsAndProcessesThatComeAndGo)
{
    PutFile("count", std::string(4, '\0'));
    const auto count = [] {
        const File file("count", kReadWrite, kShareAll);
        for (int round = 0; round < 250; ++round) {
            // Making and closing the mutex in each round lets the last close of one thread meet
            // the creation by another. If the two ended up with different mutexes, both could read
            // the same value and one increment would be lost.
            const HANDLE mutex = CreateMutex("counter");
            WaitForSingleObject(mutex, INFINITE);
            int32_t value = 0;
            // The && makes the read finish before ++value is worked out for the write.
            EXPECT_TRUE(file.ReadAt(0, &value, 4) && file.WriteAt(0, &++value, 4));
            ReleaseMutex(mutex);
            CloseHandle(mutex);
        }
    };
    std::vector<Child> children;
    for (int child = 0; child < 3; ++child) {
        children.emplace_back([&] {
            // The destructors of the two jthreads join them, so the child does not end before both
            // have counted.
            const std::jthread first(count), second(count);
            return 0;
        });
    }
    for (Child& child : children)
        child.Wait();
    // 3 children with 2 threads of 250 rounds each make 1500; a lost update would leave less.
    EXPECT_EQ(Load<int32_t>(Contents("count").data()), 1500);
}

TEST(Mutexes, ExcludeThreadsThatTakeThemNestedOrOnlyIfFreeOrWithinALimit)
{
    const HANDLE mutex = CreateMutex("", MutexScope::Process);
    int count = 0; // guarded by the mutex alone
    // Some take the mutex through the handle, some through the handle looked up once, whose free take and
    // last give do not go through the lock that waiters sleep on.
    enum Way { ByHandle, Resolved };
    // A limit of INFINITE sleeps until the mutex is free, 0 only tries, and 1 gives up after a
    // millisecond and tries again. An ASSERT that fails leaves only this lambda and so ends one
    // thread; the total then falls short too.
    const auto add = [&](DWORD limit, Way way) {
        const ResolvedMutex resolved(mutex);
        const auto take = [&](DWORD milliseconds) {
            return way == ByHandle ? WaitForSingleObject(mutex, milliseconds) : resolved.Wait(milliseconds);
        };
        for (int round = 0; round < 20'000; ++round) {
            // Waits that time out must not swallow the wake-up of a thread that waits without limit.
            while (take(limit) != WAIT_OBJECT_0) {
                ASSERT_NE(limit, INFINITE);
                if (limit == 0)
                    std::this_thread::yield();
            }
            // The second take goes the other way, so both ways must share one owner and one depth,
            // which is 2 here and falls back to 0 with the two releases.
            ASSERT_EQ(way == ByHandle ? resolved.Wait(0) : WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
            ++count;
            // Each gives it back the other way first, so that its own way frees it.
            ASSERT_TRUE(way == ByHandle ? resolved.Release() : ReleaseMutex(mutex));
            ASSERT_TRUE(way == ByHandle ? ReleaseMutex(mutex) : resolved.Release());
        }
    };
    {
        const std::jthread first(add, INFINITE, ByHandle), second(add, INFINITE, Resolved),
            third(add, INFINITE, Resolved), fourth(add, 0, ByHandle), fifth(add, 0, Resolved),
            sixth(add, 1, ByHandle), seventh(add, 1, Resolved);
    }
    // The block above has joined its threads, so count can be read without the mutex: 7 threads of
    // 20,000 rounds make 140,000.
    EXPECT_EQ(count, 140'000);

    // Where nobody gives the mutex back through the handle, a sleeper still wakes. The holder lets the other
    // thread run, so that it finds the mutex taken and sleeps.
    std::latch started(2);
    const auto alternate = [&] {
        const ResolvedMutex resolved(mutex);
        started.arrive_and_wait();
        for (int round = 0; round < 2'000; ++round) {
            ASSERT_EQ(resolved.Wait(INFINITE), WAIT_OBJECT_0);
            ++count;
            std::this_thread::yield();
            ASSERT_TRUE(resolved.Release());
        }
    };
    {
        const std::jthread first(alternate), second(alternate);
    }
    // 2 threads of 2,000 rounds add 4,000 to the 140,000. Nobody owns the mutex now, so the
    // release that follows has to fail.
    EXPECT_EQ(count, 144'000);
    EXPECT_FALSE(ReleaseMutex(mutex));

    // A handle used a moment ago is no use once it is closed; the mutex looked up through it still is.
    const ResolvedMutex kept(mutex);
    EXPECT_TRUE(CloseHandle(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_FALSE(ResolvedMutex(mutex));
    EXPECT_EQ(kept.Wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(kept.Release());
}

TEST(Mutexes, AWaitThatAnotherProcessOutlastsLeavesTheMutexToTheNextThread)
{
    const Event owned, release;
    Child owner([&]() -> int {
        const HANDLE mutex = CreateMutex("shared");
        WaitForSingleObject(mutex, INFINITE);
        owned.Set();
        release.Wait();
        ReleaseMutex(mutex);
        // The owner stays alive after its release, so that the mutex passes on because it was
        // given back and not because its process died.
        WaitForever();
    });
    owned.Wait();

    const HANDLE mutex = OpenMutex("shared");
    // Both waits time out in this thread, one at once and one after sleeping. Neither may leave a
    // claim behind, or the thread started below would wait without end.
    for (const DWORD limit : {DWORD{0}, DWORD{20}})
        EXPECT_EQ(WaitForSingleObject(mutex, limit), WAIT_TIMEOUT);
    release.Set();
    std::thread([&] {
        EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(mutex));
    }).join();
    // This thread has not got the mutex in any of its waits, so it has nothing to release.
    EXPECT_FALSE(ReleaseMutex(mutex));
}

TEST(Threads, OneCanEndInsideCodeThatMayNotThrow)
{
    Child process([] {
        const HANDLE mutex = CreateMutex("", MutexScope::Process);
        // An exception that left this noexcept lambda would call std::terminate, so ExitThread
        // must end the thread without one getting out. The child process confines such an end and
        // shows it as an exit code other than 0; a mutex that stayed owned would give 1.
        std::thread([&]() noexcept {
            WaitForSingleObject(mutex, INFINITE);
            ExitThread();
        }).join();
        return WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0;
    });
    EXPECT_EQ(process.Wait(), 0);
}

TEST(Mailslots, CarryWholeMessagesToTheirOneReader)
{
    constexpr std::string_view kName = R"(\\.\mailslot\Tasks)";
    EXPECT_FALSE(WriteMailslot(kName, "nobody reads"));
    const HANDLE mailslot = CreateMailslot(kName);
    // A mailslot has one reader, so the name cannot be made again while the first handle is open.
    // Writers find it in any case, messages arrive whole and in order, and after the close a write
    // fails as it did before the mailslot existed.
    EXPECT_EQ(CreateMailslot(kName), INVALID_HANDLE_VALUE);
    const std::string binary("a\0b", 3);
    EXPECT_TRUE(WriteMailslot(R"(\\.\MAILSLOT\tasks)", binary) && WriteMailslot(kName, "next"));
    EXPECT_EQ(ReadMailslot(mailslot, INFINITE), binary);
    EXPECT_EQ(ReadMailslot(mailslot, 0), "next");
    EXPECT_EQ(ReadMailslot(mailslot, 0), std::nullopt);
    CloseHandle(mailslot);
    EXPECT_FALSE(WriteMailslot(kName, "gone"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Processes, AChildGetsItsArgumentsInputAndFoldersButNoHandle)
{
    AddDrive('D');
    // "D:" comes last, so D: is the current drive while C: remembers My Books. The child reports
    // both folders, which shows that it takes over more than the current one.
    ASSERT_TRUE(CreateFolders(R"(C:\My Books)") && SetCurrentDirectory(R"(C:\My Books)") &&
                SetCurrentDirectory("D:"));
    const HANDLE reports = CreateMailslot(R"(\\.\mailslot\report)"), gate = CreateMutex("gate");
    // The gate is taken before the child starts, so that the exit code can be asked for while the
    // child still runs; releasing it lets the child end with 7.
    WaitForSingleObject(gate, INFINITE);
    // Opened without sharing, so a copy of this handle in the child would still block the deletion
    // after the parent has closed its own.
    File held("held", kReadWrite, kShareNone, CREATE_NEW);

    // The arguments include one with a blank, an empty one and one full of shell signs; they must
    // arrive unchanged. The input is split into two literals because \xE9 followed by "c" would be
    // read as one longer hex escape. Only its first line comes back in the report.
    const HANDLE child = CreateProcess({"SYSPROBE.EXE",
                                        {"two words", "", "$(x); '\xE9"},
                                        "s\xE9"
                                        "cret\r\nmore",
                                        true});
    ASSERT_NE(child, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadMailslot(reports, 60'000), "<sysprobe.exe><two words><><$(x); '\xE9> s\xE9"
                                             "cret D:\\ C:\\My Books");
    held.Close();
    EXPECT_TRUE(DeleteFile("held"));
    EXPECT_EQ(GetExitCodeProcess(child), std::nullopt);
    ReleaseMutex(gate);
    EXPECT_EQ(WaitForSingleObject(child, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(GetExitCodeProcess(child), 7);

    // Programs of the host cannot be started, neither by name nor by climbing out of the root with
    // "..".
    for (const char* program : {"sh", "/bin/sh", R"(..\..\..\..\bin\sh)", ""})
        EXPECT_EQ(CreateProcess({program}), INVALID_HANDLE_VALUE) << program;
}

TEST(Processes, OutliveAReaderThatHasGone)
{
    // By default SIGPIPE kills a process that writes to a pipe without a reader. The exit code 0
    // shows that the write returned EPIPE instead; a child keeps a fatal signal away from the
    // tests.
    Child writer([] {
        int ends[2];
        if (pipe(ends) != 0)
            return 2;
        close(ends[0]);
        return write(ends[1], "x", 1) < 0 && errno == EPIPE ? 0 : 1;
    });
    EXPECT_EQ(writer.Wait(), 0);
}

TEST(Libraries, AreFoundInFixedFoldersAndShowTheirOwnExportsOnly)
{
    EXPECT_EQ(GetModuleHandle("SYSMODULE.DLL"), nullptr);
    const HMODULE module = LoadLibrary("SYSMODULE.DLL");
    const auto function = reinterpret_cast<DWORD (*)()>(GetProcAddress(module, "module_process_id"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), GetCurrentProcessId());
    // A plain dlsym on the library's handle would also search the libraries it depends on and find
    // getpid there, so this lookup has to be narrower.
    EXPECT_EQ(GetProcAddress(module, "getpid"), nullptr);
    EXPECT_EQ(GetModuleHandle("sysmodule"), module);
    EXPECT_EQ(ModuleOf(reinterpret_cast<void*>(function)), module);
    EXPECT_EQ(GetModuleFileName(module), "SYSMODULE.DLL");

    // The library lies in the current folder first, where it must not be found, and loads only
    // once that folder is named as the module folder. EXFORM.DLL leads to libexform.so, yet the
    // module reports the DOS name.
    PutBuiltFile(R"(C:\System\libexform.so)", "bin/sysmodule.so");
    ASSERT_TRUE(SetCurrentDirectory("System"));
    EXPECT_EQ(LoadLibrary("EXFORM.DLL"), nullptr);
    SetModuleFolder(R"(C:\System)");
    EXPECT_EQ(GetModuleFileName(LoadLibrary("EXFORM.DLL")), R"(C:\System\EXFORM.DLL)");
}

} // namespace
} // namespace kn::test
