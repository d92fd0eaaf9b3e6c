/*
 * Checks how file questions are answered from the entries recorded in a macro step instead of by
 * the user. The fixture opens a background step and a test fills it through Record; the status set
 * with _xm_set_status or the run mode then decides whether an ask plays the entries silently or
 * offers them for change. The entries live in macros::CurrentState(), which the code under test
 * also writes to, so Entries reads them back afterwards. A test must record its files before it
 * sets the status and asks.
 */
#include "appframe/macros/internal/state.h"
#include "base/preferences.h"
#include "dialogs/detail/file_methods.h"
#include "tests/dialogs/fixture.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using testing::ElementsAre;

// The number ties an entry to an ask: the tests record the first file under 7 and set file_id to
// the same 7. The second file of a pair has number 0 and directly follows the first.
xm_file_def Entry(const char* folder, const char* name, short number, short companion = 0,
                  const char* password = "")
{
    xm_file_def entry{.file_code = 0x0001, .access_flag = 1, .file_number = number, .companion = companion};
    CopyText(entry.type, "exb");
    CopyText(entry.folder, folder);
    CopyText(entry.name, name);
    CopyText(entry.password, password);
    return entry;
}

class StepFiles : public FileChoice {
protected:
    StepFiles()
    {
        user.AcknowledgeBoxes();
        xm_open_background_step();
        MakeFile(R"(C:\Books\Batches\OPEN.EXB)", "exb", 0x0001, "pw");
    }
    // The status goes back to NoMacro before the step is closed, so that a test which played or
    // changed the step does not close it in that mode.
    ~StepFiles() override
    {
        _xm_set_status(knApplication::NoMacro);
        xm_close_background_step();
    }

    // Positions count from 1 while the state's list counts from 0: the first entry is put at
    // position 1 and is found as files[0].
    static void Record(const std::vector<xm_file_def>& entries)
    {
        short position = 0;
        for (const xm_file_def& entry : entries)
            xm_put_file(0, ++position, &entry);
    }

    static std::vector<std::string> Entries()
    {
        std::vector<std::string> entries;
        // An entry without a password ends in the space before it, as in "C:\Copy\open ", and the
        // expected texts have to keep that space.
        for (const xm_file_def& file : macros::CurrentState().data.files)
            entries.push_back(Format("%s%s %s", file.folder, file.name, file.password));
        return entries;
    }
};

TEST_F(StepFiles, APlayedStepAsksNothingAndMakesWhatIsMissing)
{
    Record({Entry(R"(C:\Books\Batches\)", "open", 7, 1, "pw"), Entry(R"(C:\Copy\)", "open", 0)});
    // From here the recorded entries answer. No keys are queued, so a prompt would have nobody to
    // answer it.
    _xm_set_status(knApplication::RunningMacro);
    xio_ask_def ask = Ask("exb", AskFor::SourceAndDestination, 0x0001, 0x0001);
    ask.file_id = 7;
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    EXPECT_TRUE(FileExists(R"(C:\Copy\OPEN.EXB)"));
    xio_cls_file(ask.file);
    xio_cls_file(ask.second_file);

    // A password that no longer fits is no question, but a failure of the task.
    macros::CurrentState().data.files[0].password[1] = 'x';
    // The first ask has already taken these entries. Emptying the record of that lets the second
    // one start again from the same pair.
    macros::CurrentState().handedOut = {};
    ask = Ask("exb", AskFor::SourceAndDestination, 0x0001, 0x0001);
    ask.file_id = 7;
    EXPECT_EQ(xio_ask_file(&ask), Status::WrongPassword);
    EXPECT_EQ(task->Status(), knTask::Unsuccessful);
    EXPECT_TRUE(user.Boxes().empty());
}

// A password that no longer fits is no question there, but the task's failure.
TEST_F(StepFiles, ABackgroundProcessOpensWithTheRecordedPasswordAndLogsNoPassword)
{
    Record({Entry(R"(C:\Books\Batches\)", "open", 7, 1, "pw"), Entry(R"(C:\Copy\)", "open", 0)});
    // Extended logging is on before the children run, because the last check is about what they
    // leave in the log.
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    for (const char* password : {"pw", "px"}) {
        // The password is in the state before the child starts, so "pw" fits the file there and
        // "px" does not.
        CopyText(macros::CurrentState().data.files[0].password, password);
        const int status =
            Child([&] {
                application.SetRunModes({.background = true});
                xio_ask_def ask = Ask("exb", AskFor::SourceAndDestination, 0x0001, 0x0001);
                ask.file_id = 7;
                const short answer = xio_ask_file(&ask);
                // The child's answer travels as its exit code, which is how WrongPassword reaches
                // the comparison in the parent.
                return answer == Status::Ok && xio_file_open(ask.file) && xio_file_open(ask.second_file)
                           ? 0
                           : answer;
            }).Wait();
        EXPECT_EQ(status, password[1] == 'x' ? Status::WrongPassword : Status::Ok) << password;
    }
    for (const char* password : {"pw", "px"})
        EXPECT_THAT(Log(), testing::Not(testing::HasSubstr(password)));
    EXPECT_TRUE(user.Boxes().empty());
}

TEST_F(StepFiles, AChangedPairOffersTheNamesAndFoldersThatItRecorded)
{
    CreateFolders(R"(C:\Copy)");
    MakeFile(R"(C:\Copy\OPEN.EXB)", "exb", 0x0001);
    Record({Entry(R"(C:\Books\Batches\)", "open", 7, 1), Entry(R"(C:\Copy\)", "open", 0)});
    _xm_set_status(knApplication::ChangingStep);
    // The first entry was recorded without a password, so the user is asked for it. The comparison
    // at the end finds "pw" in that entry.
    user.Then([this] { user.Type("pw{Enter}"); });
    user.AnswerBox(IDNO); // the name at run time
    user.Then([this] {
        EXPECT_EQ(GetWindowText(GetDlgItem(Dialog(), kFileNameEdit)), "open");
        EXPECT_THAT(GetWindowText(GetDlgItem(Dialog(), kFolderList)), testing::HasSubstr("Copy"));
        user.Click(GetDlgItem(Dialog(), IDOK));
    });
    xio_ask_def ask = Ask("exb", AskFor::SourceAndDestination, 0x0001, 0x0001);
    ask.file_id = 7;
    {
        // The object has a block of its own, so the entries are compared after it is gone.
        knafGetFiles files(ask);
        ASSERT_EQ(files.Methods().Execute(), Status::Ok);
        xio_cls_file(files.Methods().SourceFileNum());
        xio_cls_file(files.Methods().DestFileNum());
    }
    EXPECT_THAT(Entries(), ElementsAre(R"(C:\BOOKS\BATCHES\open pw)", R"(C:\Copy\open )"));
}

TEST_F(StepFiles, AConvertedStepOfUpgradeFilesOpensOldFilesAndGetsItsPasswordAgain)
{
    xm_step_def step{};
    // The step is read, changed and put back, which leaves its other fields as they were.
    xm_get_step(0, &step);
    CopyText(step.task_name, "Upgrade Files");
    xm_put_step(0, &step);
    Record({Entry(R"(C:\Books\Batches\)", "open", 7, 1), Entry(R"(C:\Copy\)", "open", 0)});
    // The minimum is raised above the version of the files. The call has to open them all the same
    // and leave the minimum at 2.0.
    application.SetMinDataVersion(knVersion("2.0"));
    user.Then([this] { user.Type("pw{Enter}"); });
    user.AnswerBox(IDOK); // create the second
    // Copies, because the call rewrites the recorded entries: the first gains its password and its
    // folder in capitals.
    const xm_file_def first = macros::CurrentState().data.files[0],
                      second = macros::CurrentState().data.files[1];
    EXPECT_EQ(xio_validate_file(&first, &second, 2, "EX", "Upgrade Files"), 1);
    EXPECT_EQ(application.MinDataVersion(), knVersion("2.0"));
    EXPECT_THAT(Entries(), ElementsAre(R"(C:\BOOKS\BATCHES\open pw)", R"(C:\COPY\open )"));
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("The EX Open Batch file was not found. \r\rThe file will be created."));
    // Nothing is left open.
    application.SetMinDataVersion(knVersion("1.0"));
    // An exclusive open fails while anybody holds the file, so Ok shows that the validation closed
    // it. The minimum had to come down first for this ordinary open.
    xio_open_def open{.password = "pw", .share = Share::Exclusive};
    CopyText(open.path, R"(C:\Books\Batches\OPEN.EXB)");
    EXPECT_EQ(xio_open_file(&open), Status::Ok);
    xio_cls_file(open.file);
}

} // namespace
} // namespace kn::test
