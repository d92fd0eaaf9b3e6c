/*
 * Runs the upgrade and check entry points up to their backup question, and checks how they report
 * a refusal. A scripted user holds the answer to the message box, so each test queues IDNO before
 * the call that will ask. The remaining tests cover the installer calls made before any start and
 * the constructors of the key change record.
 */
#include "filecheck/check_task.h"
#include "filecheck/upgrade.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "tests/filecheck/check_file.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using EntryPoints = CheckFile;

TEST_F(EntryPoints, DecliningTheBackupQuestionCancelsBeforeAnythingOpens)
{
    Application application;
    gui::TestDriver user;
    MakeFile();
    user.AnswerBox(IDNO);
    knVavoVedavuTask task;
    task.Start(); // the maintenance hub, which is not there yet, would end the test
    EXPECT_EQ(task.Status(), knTask::Idle);
    EXPECT_THAT(user.BoxTexts(), testing::ElementsAre("Do you have a current backup of your data files?"));
    EXPECT_FALSE(task.IsEnabled()) << "the command waits for the maintenance run";

    // This test creates no file at this path, so Cancelled rather than an open error shows that
    // the question comes first.
    user.AnswerBox(IDNO);
    EXPECT_EQ(x_upgrade_file(0, R"(C:\lost\nothing.tsk)", kn::UpgradeMode::AskForBackup), Status::Cancelled);
    EXPECT_EQ(user.BoxTexts().back(), "Do you have a current backup of your data file?");
    DataFile::Create(R"(C:\plain.tsk)", "TSK").Close();
    EXPECT_EQ(x_upgrade_file(0, R"(C:\plain.tsk)", kn::UpgradeMode::Silent), Status::Ok)
        << "a current file needs nothing";
    // Two boxes came from the two refusals above, so the silent call added none.
    EXPECT_EQ(user.BoxTexts().size(), 2u);
}

TEST_F(EntryPoints, UpdatesNoDictionaryBeforeTheInstallerStarts)
{
    // Both calls must also return normally when nothing was started.
    EXPECT_EQ(xinst_update_dict(), 0);
    xinst_terminate();
}

// Ends as the caller's task, so that what the end made of it can be seen.
class Watched : public Task {
public:
    Watched() : Task("Upgrade", 0, 7300) {}
    void End(StatusType status) override
    {
        // Kept before the base class runs, because Status() reads Idle once the task has ended.
        ended = status;
        Task::End(status);
    }
    StatusType ended = Idle;
};

TEST_F(EntryPoints, DecliningTheBackupQuestionCancelsTheCallersUpgrade)
{
    Application application;
    gui::TestDriver user;
    Watched task;
    task.Start();
    user.AnswerBox(IDNO);
    _upgrade_files(task);
    EXPECT_EQ(task.ended, knTask::Cancelled);
    EXPECT_EQ(task.Status(), knTask::Idle);
}

TEST_F(EntryPoints, BuildKeyChanges)
{
    // A type keeps three characters, so "TSKX" becomes "TSK", and a null type becomes an empty
    // string.
    short file = 7;
    const xio_key_chg_def ofFile(&file, 2, 1), ofType("TSKX", 5, 3, 0), none;
    EXPECT_EQ(ofFile.file, &file);
    EXPECT_EQ(std::string(ofFile.type), "");
    EXPECT_EQ(std::tuple(ofFile.fileCodes, ofFile.key, ofFile.activate), std::tuple(0, 2, 1));
    EXPECT_EQ(ofType.file, nullptr);
    EXPECT_EQ(std::string(ofType.type), "TSK");
    EXPECT_EQ(std::tuple(ofType.fileCodes, ofType.key, ofType.activate), std::tuple(5, 3, 0));
    EXPECT_EQ(std::string(xio_key_chg_def(nullptr, 0, 0, 0).type), "");
    EXPECT_EQ(std::tuple(none.file, none.fileCodes, none.key, none.activate), std::tuple(nullptr, 0, 0, 0));
}

} // namespace
} // namespace kn::test
