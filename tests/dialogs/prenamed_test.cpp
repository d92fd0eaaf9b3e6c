/*
 * Drives xio_ask_file for exb, a type whose files have fixed names, from the first question to the
 * opened files. A test queues what the user will do and then calls the ask, which uses up the
 * queue while its dialogs are showing, so the queue has to follow the order of the questions. The
 * outcome is read from the returned status, the file numbers in the xio_ask_def, the texts of the
 * boxes and the status of the task. What a successful ask has opened, the test closes.
 */
#include "tests/dialogs/fixture.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using testing::ElementsAre;

class PrenamedFiles : public FileChoice {
protected:
    // New files are made from this template, so it has to exist before an ask may create one.
    PrenamedFiles() { MakeFile(knPath::DefaultData("exb.def").str(), "exb"); }

    // Answers the code prompt with the code at that place, from 1.
    void PickCode(int place, const char* photograph = nullptr)
    {
        // The step runs later, when PickCode has returned, hence the captures by copy. Just the
        // pointer of the photograph's name is copied, so the name must outlive the ask, as a
        // literal does.
        user.Then([=, this] {
            if (photograph)
                Photograph(_xw_get_hwnd(xw_active_window()), photograph);
            std::string keys;
            // One {Down} for each place after the first: place 1 gives "{Enter}", place 2 gives
            // "{Down}{Enter}".
            for (int step = 1; step < place; ++step)
                keys += "{Down}";
            user.Type(keys + "{Enter}");
        });
    }

    void TypePassword(const char* password)
    {
        user.Then([=, this] { user.Type(std::string(password) + "{Enter}"); });
    }
};

TEST_F(PrenamedFiles, AFileOfTheChosenCodeIsMadeFromTheTemplateAndReopenedWithItsPassword)
{
    user.AcknowledgeBoxes();
    PickCode(2, "prenamed-code-prompt");
    user.AnswerBox(IDOK);
    xio_ask_def ask = Ask("exb");
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("The EX Closed Batch file was not found. \r\rThe file will be created."));
    ASSERT_NE(ask.file, 0);
    EXPECT_EQ(ask.second_file, 0);
    // The password is set while the new file is still open, so that the next ask has to prompt for
    // it.
    EXPECT_EQ(xio_chg_password(ask.file, "secret"), Status::Ok);
    xio_cls_file(ask.file);
    EXPECT_EQ(xio_file_code(R"(C:\Books\Batches\CLOSED.EXB)"), 0x0002);
    EXPECT_EQ(task->Status(), knTask::Running);

    PickCode(2);
    // Both passwords belong to one ask: the wrong one brings a box, then the prompt is answered
    // again.
    TypePassword("wrong");
    TypePassword("secret");
    ask = Ask("exb");
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    EXPECT_EQ(user.BoxTexts().back(), "Invalid password.");
    EXPECT_NE(xio_file_open(ask.file), 0);
    xio_cls_file(ask.file);
    EXPECT_EQ(task->Status(), knTask::Running);

    // Leaving at the first question gives no file number and turns the task to Cancelled, whereas
    // the two successful asks left it Running.
    user.Then([this] { user.Type("{Esc}"); });
    ask = Ask("exb");
    EXPECT_EQ(xio_ask_file(&ask), Status::Cancelled);
    EXPECT_EQ(ask.file, 0);
    EXPECT_EQ(task->Status(), knTask::Cancelled);
}

TEST_F(PrenamedFiles, ARefusedCreateQuestionCancelsAndAMissingFileWithoutCreateFails)
{
    user.AcknowledgeBoxes();
    user.AnswerBox(IDCANCEL);
    // With the code given there is no code prompt, and the create question is the first thing to
    // answer.
    xio_ask_def ask = Ask("exb", AskFor::OneFile, 0x0001);
    EXPECT_EQ(xio_ask_file(&ask), Status::Cancelled);
    EXPECT_FALSE(FileExists(R"(C:\Books\Batches\OPEN.EXB)"));

    // The first ask was cancelled. A restarted task lets the Unsuccessful below be judged by the
    // second ask alone.
    task->End();
    task->Start();
    ask = Ask("exb", AskFor::OneFile, 0x0001);
    ask.may_create = 0;
    EXPECT_EQ(xio_ask_file(&ask), Status::FileNotFound);
    EXPECT_EQ(user.BoxTexts().back(), "EX Batch file not found.\r\rC:\\BOOKS\\BATCHES\\OPEN.EXB");
    EXPECT_EQ(task->Status(), knTask::Unsuccessful);
}

TEST_F(PrenamedFiles, ASecondFileOfAnotherCodeIsTheFixedFileOfThatCode)
{
    MakeFile(R"(C:\Books\Batches\OPEN.EXB)", "exb", 0x0001);
    MakeFile(R"(C:\Books\Batches\CLOSED.EXB)", "exb", 0x0002);
    xio_ask_def ask = Ask("exb", AskFor::SourceAndDestination, 0x0001, 0x0002);
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    EXPECT_EQ(xio_file_code(R"(C:\Books\Batches\OPEN.EXB)"), 1);
    xio_file_def destination{}, source{};
    xio_get_def(ask.file, &destination);
    xio_get_def(ask.second_file, &source);
    // The first code given, 0x0001, is the source and comes back in second_file; file holds the
    // destination, 0x0002.
    EXPECT_EQ(destination.file_code, 0x0002);
    EXPECT_EQ(source.file_code, 0x0001);
    xio_cls_file(ask.file);
    xio_cls_file(ask.second_file);
}

TEST_F(PrenamedFiles, ASecondFileOfTheSameCodeIsChosenInAnotherFolderUnderTheSameName)
{
    user.AcknowledgeBoxes();
    MakeFile(R"(C:\Books\Batches\OPEN.EXB)", "exb", 0x0001);
    CreateFolders(R"(C:\Copy)");
    MakeFile(R"(C:\Copy\OPEN.EXB)", "exb", 0x0001, "pw");
    // The same file, by its name and by another way there, then another name, then the right one, whose
    // password is asked for after the dialog.
    Choose(R"(C:\Books\Batches\open.exb)");
    Choose(R"(C:\Books\Batches\..\Batches\open.exb)");
    Choose(R"(C:\Copy\other.exb)");
    // Runs after the three refused choices and before the right one: the dialog is still up and
    // shows the required name again.
    user.Then([this] {
        EXPECT_EQ(GetWindowText(GetDlgItem(Dialog(), kFileNameEdit)), "open");
        Photograph(Dialog(), "prenamed-destination");
    });
    Choose(R"(C:\Copy\open.exb)");
    user.Then([this] { user.Type("pw{Enter}"); });
    xio_ask_def ask = Ask("exb", AskFor::SourceAndDestination, 0x0001, 0x0001);
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Destination directory must be different from source directory.",
                                             "Destination directory must be different from source directory.",
                                             "Destination file name must be OPEN."));
    xio_open_def destination{};
    knio_get_open_def(ask.file, &destination);
    EXPECT_TRUE(EqualNoCase(destination.path, R"(C:\COPY\OPEN.EXB)")) << destination.path;
    xio_cls_file(ask.file);
    xio_cls_file(ask.second_file);
}

TEST_F(PrenamedFiles, ASecondFileRefusedAtTheCreateQuestionClosesTheFirst)
{
    MakeFile(R"(C:\Books\Batches\OPEN.EXB)", "exb", 0x0001);
    // The first file exists and the second does not, so this answer refuses the second while the
    // first is already open.
    user.AnswerBox(IDCANCEL);
    xio_ask_def ask = Ask("exb", AskFor::SourceAndDestination, 0x0001, 0x0002);
    EXPECT_EQ(xio_ask_file(&ask), Status::Cancelled);
    EXPECT_EQ(task->Status(), knTask::Cancelled);
    // Nobody holds the first file any longer.
    const DataFile again = DataFile::Open(R"(C:\Books\Batches\OPEN.EXB)", Share::Exclusive);
}

} // namespace
} // namespace kn::test
