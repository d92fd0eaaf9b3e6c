#include "filecheck/check_task.h"
#include "filecheck/upgrade.h"
#include "platform/gui/windows/message_box.h"
#include "platform/gui/windows/test_driver.h"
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

    user.AnswerBox(IDNO);
    EXPECT_EQ(x_upgrade_file(0, R"(C:\lost\nothing.tsk)", kn::UpgradeMode::AskForBackup), Status::Cancelled);
    EXPECT_EQ(user.BoxTexts().back(), "Do you have a current backup of your data file?");
    DataFile::Create(R"(C:\plain.tsk)", "TSK").Close();
    EXPECT_EQ(x_upgrade_file(0, R"(C:\plain.tsk)", kn::UpgradeMode::Silent), Status::Ok)
        << "a current file needs nothing";
    EXPECT_EQ(user.BoxTexts().size(), 2u);
}

TEST_F(EntryPoints, UpdatesNoDictionaryBeforeTheInstallerStarts)
{
    EXPECT_EQ(xinst_update_dict(), 0);
    xinst_terminate();
}

} // namespace
} // namespace kn::test
