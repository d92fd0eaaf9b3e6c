/*
 * Checks the task file kn.tsk, a short header followed by one record for each background task,
 * which several processes share. Tests write its bytes themselves and read them back through
 * xt_opn_file, xt_read_record and xt_cls_file, in that order. An opener has the file to itself
 * until it closes it, so a missing close would hold up the next one. Child processes and events
 * bring about the collisions between openers, and Watch catches the endings of programs that meet
 * a damaged file.
 */
#include "appframe/task_manager.h"
#include "base/path.h"
#include "platform/sys/files.h"
#include "platform/sys/mutexes.h"
#include "tests/background/task_manager.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>
#include <thread>

using namespace kn;
using namespace kn::test;

namespace {

const std::string kTaskFile = R"(C:\Windows\kn.tsk)";

// The length is given because the version is filled up with zeros to six bytes; without it the
// text would end after "5.0".
std::string Header()
{
    return {"5.0\0\0\0", 6};
}

// The record as it lies in memory, with the members that are not named here zero.
std::string RecordBytes(DWORD process, std::string_view application)
{
    xt_task_def record{.process_id = process};
    CopyText(record.application, application);
    return {reinterpret_cast<const char*>(&record), sizeof record};
}

std::vector<DWORD> RecordedProcesses()
{
    std::vector<DWORD> processes;
    // Opening also makes the file when there is none, so even this reading helper can change the
    // disk.
    EXPECT_NE(xt_opn_file(), INVALID_HANDLE_VALUE);
    for (xt_task_def record; xt_read_record(&record);)
        processes.push_back(record.process_id);
    xt_cls_file();
    return processes;
}

struct TaskFile : testing::Test {
    TaskFile() { InstallSystem(); }
};

TEST_F(TaskFile, IsMadeWhenMissingAndMadeAfreshWhenOfAnotherVersion)
{
    EXPECT_THAT(RecordedProcesses(), testing::IsEmpty());
    EXPECT_EQ(Contents(kTaskFile), Header());

    // A file of another version is not converted: its record for process 7 is gone afterwards.
    PutFile(kTaskFile, std::string("4.0\0\0\0", 6) + RecordBytes(7, "EX"));
    EXPECT_THAT(RecordedProcesses(), testing::IsEmpty());
    EXPECT_EQ(Contents(kTaskFile), Header());

    // The version counts up to its zero, so other bytes in the padding do not make the file a
    // foreign one and the record stays.
    PutFile(kTaskFile, std::string("5.0\0\xCC\xCC", 6) + RecordBytes(7, "EX"));
    EXPECT_THAT(RecordedProcesses(), testing::ElementsAre(7)) << "the same version, padded otherwise";
}

TEST_F(TaskFile, BlanksTheRecordReadLast)
{
    PutFile(kTaskFile, Header() + RecordBytes(7, "EX") + RecordBytes(8, "GL") + RecordBytes(9, "EX"));
    ASSERT_NE(xt_opn_file(), INVALID_HANDLE_VALUE);
    xt_task_def record;
    ASSERT_TRUE(xt_read_record(&record));
    ASSERT_TRUE(xt_read_record(&record));
    EXPECT_EQ(record.process_id, 8u);
    xt_end_task(0, true, 0);
    xt_cls_file();
    // The blanked record keeps its place with process number 0, and the ones after it do not move
    // up.
    EXPECT_THAT(RecordedProcesses(), testing::ElementsAre(7, 0, 9));
}

TEST_F(TaskFile, KnowsWhichBackgroundProcessesLive)
{
    PutFile(kTaskFile, Header() + RecordBytes(0, "EX") + RecordBytes(4242, "GL") + RecordBytes(5353, "EX"));
    EXPECT_EQ(xt_tasks_active(""), 0) << "no process has its mutex";

    const HANDLE alive = CreateMutex("KN4242.SEM");
    EXPECT_EQ(xt_process_active(4242), 1);
    EXPECT_EQ(xt_process_active(5353), 0);
    // GL has a process with a mutex. EX has a blank record and a process without one, and AP has
    // no record, so both answer 0.
    for (auto [abbreviation, active] : {std::pair{"", 1}, {"GL", 1}, {"EX", 0}, {"AP", 0}})
        EXPECT_EQ(xt_tasks_active(abbreviation), active) << abbreviation;
    CloseHandle(alive);
    EXPECT_EQ(xt_tasks_active("GL"), 0);
}

TEST_F(TaskFile, AnOpenerWaitsWhileAnotherHasIt)
{
    // Makes the file, so that the child has one to open.
    RecordedProcesses();
    const Event holding, release;
    Child holder([&] {
        const File file(kTaskFile, kReadWrite, kShareNone);
        holding.Set();
        release.Wait();
        return file ? 0 : 1;
    });
    // Only when the child holds the file may the opener start; otherwise it could be through
    // before there was anything to wait for.
    holding.Wait();
    std::thread opener([] { EXPECT_THAT(RecordedProcesses(), testing::IsEmpty()); });
    release.Set();
    opener.join();
    EXPECT_EQ(holder.Wait(), 0);
}

TEST_F(TaskFile, IsNeverFoundWithoutItsHeaderByThoseWhoOpenItAtOnce)
{
    // Each opener takes the file away again, so that the next one finds none and makes it anew.
    const Event go;
    std::vector<Child> openers;
    for (int i = 0; i < 6; ++i)
        openers.emplace_back([&] {
            go.Wait();
            for (int round = 0; round < 150; ++round) {
                // The file is deleted while still open and goes with the close that follows, so
                // six openers with 150 rounds each keep meeting the moment at which it is missing
                // or new.
                if (!DeleteOpenFile(xt_opn_file()))
                    return 1;
                xt_cls_file();
            }
            return 0;
        });
    for (size_t i = 0; i < openers.size(); ++i)
        go.Set();
    for (Child& opener : openers)
        EXPECT_EQ(opener.Wait(), 0);
}

TEST_F(TaskFile, ADamagedOneEndsTheProgramWithItsMessage)
{
    // Three bytes are less than the header of six.
    PutFile(kTaskFile, "5.0");
    Outcome outcome = Watch([] { xt_opn_file(); });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.shown, testing::HasSubstr("(kn.tsk) is cut short"));

    // One that cannot be opened at all is a file error, and no reason to wait for it.
    PutFile(kTaskFile, Header());
    // Read-only makes opening for writing fail with access denied, which must be told from a file
    // that another opener merely has in use.
    ASSERT_TRUE(SetFileAttributes(kTaskFile, FILE_ATTRIBUTE_READONLY));
    outcome = Watch([] { xt_opn_file(); });
    EXPECT_EQ(outcome.exitCode, 1) << "access denied";
    EXPECT_THAT(outcome.shown, testing::HasSubstr(kTaskFile));

    // The attribute is cleared first, because a read-only file cannot be deleted, and the folder
    // can take the name only once the file is gone.
    ASSERT_TRUE(SetFileAttributes(kTaskFile, 0) && DeleteFile(kTaskFile) && CreateDirectory(kTaskFile));
    outcome = Watch([] { xt_opn_file(); });
    EXPECT_EQ(outcome.exitCode, 1) << "a folder";
    EXPECT_THAT(outcome.shown, testing::HasSubstr(kTaskFile));
}

TEST_F(TaskFile, ADamagedOneEndsABackgroundTaskWithoutAReportOfItsEnd)
{
    PutFile(kTaskFile, "5.0");
    const FakeTaskManager manager;
    const Outcome outcome = Watch([] {
        Application application({.background = true});
        (new Task("Customer list", knTask::Flag::AllowMacro, 1200))->Start();
        // The program ends inside this call, with its task still running.
        xt_opn_file();
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(manager.Next()->Type(), taskfile::MessageType::TaskStarting);
    EXPECT_EQ(manager.Next()->Type(), taskfile::MessageType::TaskStarted);
    EXPECT_TRUE(manager.Quiet()) << "no end while the damage is reported";
}

} // namespace
