#include "dialogs/internal/file_dialogs.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "tests/dialogs/fixture.h"

#include <cstdio>
#include <gmock/gmock.h>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class NamedFiles : public FileChoice {
protected:
    NamedFiles()
    {
        user.AcknowledgeBoxes();
        MakeFile(R"(C:\Books\CURRENT.EXJ)", "exj", 0x0001);
        MakeFile(R"(C:\Books\HISTORY.EXJ)", "exj", 0x0002);
        CreateFolders(R"(C:\Elsewhere)");
        MakeFile(R"(C:\Elsewhere\AWAY.EXJ)", "exj", 0x0001);
    }

    static std::string OpenPath(short file)
    {
        xio_open_def open{};
        knio_get_open_def(file, &open);
        return ToUpper(open.path);
    }
};

TEST_F(NamedFiles, AWrongChoiceKeepsTheDialogOpenWithItsReason)
{
    Choose(R"(C:\Books\notes.txt)");
    Choose(R"(C:\Books\history)");
    Choose(R"(C:\Books\missing)");
    user.Then([this] {
        EXPECT_EQ(GetWindowText(Dialog()), "Post -  File Selection");
        Photograph(Dialog(), "named-dialog");
    });
    Choose(R"(C:\Books\current)");
    xio_ask_def ask = Ask("exj", AskFor::OneFile, 0x0001);
    ask.may_create = 0;
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("Bad file extension",
                            "C:\\Books\\history.exj\r\rThe type of the Journal file selected is History.\r\r"
                            "The Journal file type required is Current.",
                            "C:\\Books\\missing.exj\r\rFile not found."));
    EXPECT_EQ(OpenPath(ask.file), R"(C:\BOOKS\CURRENT.EXJ)");
    xio_cls_file(ask.file);
    EXPECT_EQ(knafNames().Lookup("exj", 0x0001), "current");
}

// A request for one destination alone gets the file that was chosen, and no file stays open beside it.
TEST_F(NamedFiles, ARequestForADestinationAloneGetsTheChosenFile)
{
    for (const short mode : {short{0}, short{3}}) {
        Choose(R"(C:\Books\current)");
        xio_ask_def ask = Ask("exj", mode, 0x0001);
        ASSERT_EQ(xio_ask_file(&ask), Status::Ok) << mode;
        ASSERT_NE(ask.file, 0) << mode;
        EXPECT_EQ(OpenPath(ask.file), R"(C:\BOOKS\CURRENT.EXJ)") << mode;
        EXPECT_EQ(ask.second_file, 0) << mode;
        xio_cls_file(ask.file);
        for (short file = 1; file <= 50; ++file)
            EXPECT_FALSE(xio_file_open(file)) << mode << " " << file;
    }
}

TEST_F(NamedFiles, TheRequiredCodesAreListedWithOr)
{
    MakeFile(R"(C:\Books\OTHER.EXJ)", "exj", 0x0004);
    Choose(R"(C:\Books\other.exj)");
    CancelDialog();
    xio_ask_def ask = Ask("exj", AskFor::OneFile, 0x0003);
    ask.may_create = 0;
    EXPECT_EQ(xio_ask_file(&ask), Status::Cancelled);
    EXPECT_THAT(user.BoxTexts().at(0), HasSubstr("selected is unknown.\r\rThe Journal file type required is "
                                                 "Current or History."));
}

TEST_F(NamedFiles, AnotherFolderIsAskedAboutAndRefusedForASource)
{
    user.AnswerBox(IDNO);
    Choose(R"(C:\Elsewhere\away.exj)");
    user.AnswerBox(IDYES);
    Choose(R"(C:\Elsewhere\away.exj)");
    xio_ask_def ask = Ask("exj", AskFor::OneFile, 0x0001);
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    const std::string question = "Warning!\r\rThe data directory for this file type is C:\\BOOKS\r\r"
                                 "The data directory selected was C:\\ELSEWHERE\r\rContinue?";
    EXPECT_THAT(user.BoxTexts(), ElementsAre(question, question));
    EXPECT_EQ(OpenPath(ask.file), R"(C:\ELSEWHERE\AWAY.EXJ)");
    xio_cls_file(ask.file);

    // A source must lie in the data folder; the destination must be another file.
    Choose(R"(C:\Elsewhere\away.exj)");
    user.Then([this] {
        EXPECT_EQ(GetWindowText(GetDlgItem(Dialog(), kFileNameLabel)), "Source File Name:");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(Dialog(), kFolderList)));
    });
    Choose(R"(C:\Books\current.exj)");
    Choose(R"(C:\books\CURRENT.exj)");
    user.Then([this] {
        EXPECT_EQ(GetWindowText(GetDlgItem(Dialog(), kFileNameLabel)), "Destination File Name:");
        EXPECT_EQ(GetWindowText(Dialog()), "Post - Destination File Selection");
        Photograph(Dialog(), "named-destination");
    });
    user.AnswerBox(IDYES);
    Choose(R"(C:\Books\copy.exj)");
    ask = Ask("exj", AskFor::SourceAndDestination, 0x0001);
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    std::vector<std::string> boxes = user.BoxTexts();
    boxes.erase(boxes.begin(), boxes.begin() + 2);
    EXPECT_THAT(boxes, ElementsAre("Source file directory must be C:\\BOOKS\\.",
                                   "Destination file must be different from source file.",
                                   "C:\\Books\\copy.exj\r\rFile not found.  Okay to create?"));
    EXPECT_EQ(OpenPath(ask.second_file), R"(C:\BOOKS\CURRENT.EXJ)");
    EXPECT_EQ(OpenPath(ask.file), R"(C:\BOOKS\COPY.EXJ)");
    xio_cls_file(ask.file);
    xio_cls_file(ask.second_file);
    // The destination takes the source's code.
    EXPECT_EQ(xio_file_code(R"(C:\Books\COPY.EXJ)"), 0x0001);
}

TEST_F(NamedFiles, AnOldFileIsUpgradedOnlyWhereThatIsAllowed)
{
    application.SetMinDataVersion(knVersion("2.0"));
    // While a step is recorded there is no upgrade: the file is refused with its reason.
    _xm_set_status(knApplication::RecordingStep);
    user.AnswerBox(IDNO); // the run-time question
    Choose(R"(C:\Books\current.exj)");
    CancelDialog();
    xio_ask_def ask = Ask("exj", AskFor::OneFile, 0x0001);
    EXPECT_EQ(xio_ask_file(&ask), Status::Cancelled);
    _xm_set_status(knApplication::NoMacro);
    EXPECT_THAT(
        user.BoxTexts(),
        ElementsAre("C:\\Books\\current.exj\r\rChange name at run time?",
                    "EX Journal file is incompatible.\r\rRun Upgrade Files from KN-Main to use this file."
                    "\r\rC:\\Books\\current.exj"));

    // Otherwise the question comes at once, and the upgrade once the dialog is closed.
    user.AnswerBox(IDCANCEL);
    Choose(R"(C:\Books\current.exj)");
    user.Then([this] { Photograph(Dialog(), "named-old-file"); });
    user.AnswerBox(IDOK);
    user.AnswerBox(IDYES); // a backup is there
    Choose(R"(C:\Books\current.exj)");
    user.Then([this] { user.Click(gui::TestDriver::Find("Start")); }); // the upgrade's report
    ask = Ask("exj", AskFor::OneFile, 0x0001);
    EXPECT_EQ(xio_ask_file(&ask), Status::Incompatible);
    std::vector<std::string> boxes = user.BoxTexts();
    boxes.erase(boxes.begin(), boxes.begin() + 2);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_THAT(boxes[0], HasSubstr("EX Journal file is incompatible.\r\rThe file will be upgraded now."));
    EXPECT_EQ(boxes[1], boxes[0]);
    EXPECT_EQ(boxes[2], "Do you have a current backup of your data file?");
    EXPECT_THAT(boxes[3], HasSubstr("Run Upgrade Files from KN-Main"));
}

TEST_F(NamedFiles, AnOperatorWhoMayNotUpgradeIsToldWhyTheFileCannotBeUsed)
{
    OprFile operators;
    operators.Create();
    SecurityOperator clerk("CLERK");
    clerk.SetPassword("cl");
    clerk.SetLevel(AccessLevel::ByOwnOptions);
    ASSERT_TRUE(operators.Open(OprFile::Update, true) && operators.WriteOperator(clerk));
    operators.Close();
    PutFile(R"(C:\password)", "cl\n");
    ASSERT_TRUE(std::freopen(HostPathOf(R"(C:\password)").c_str(), "r", stdin));
    std::vector<const char*> arguments{"EX.exe", "chain", "step", "CLERK"};
    ASSERT_TRUE(xs_ask_operator(static_cast<short>(arguments.size()), const_cast<char**>(arguments.data())));

    application.SetMinDataVersion(knVersion("2.0"));
    Choose(R"(C:\Books\current.exj)");
    user.Then([this] { Photograph(Dialog(), "named-old-file-refused"); });
    CancelDialog();
    xio_ask_def ask = Ask("exj", AskFor::OneFile, 0x0001);
    EXPECT_EQ(xio_ask_file(&ask), Status::Cancelled);
    EXPECT_THAT(
        user.BoxTexts(),
        ElementsAre("EX Journal file is incompatible.\r\rThe current security settings prohibit this file "
                    "from being upgraded automatically.  Contact your system administrator to have the file "
                    "upgraded or to have your security permissions changed to include Upgrade Files from "
                    "KN-Main.\r\rC:\\Books\\current.exj"));
}

TEST_F(NamedFiles, AFileThatCannotBeReadStillExists)
{
    // Held by another handle that shares nothing, it is there all the same.
    const HANDLE held = CreateFile(R"(C:\Books\CURRENT.EXJ)", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    user.AnswerBox(IDNO);
    user.Then([this] {
        SetWindowText(GetDlgItem(Dialog("Save"), kFileNameEdit), R"(C:\Books\current.exj)");
        user.Click(GetDlgItem(Dialog("Save"), IDOK));
    });
    user.Then([this] { user.Click(GetDlgItem(Dialog("Save"), IDCANCEL)); });
    const knfdlgChooseNewEventMgr events;
    const knfdlgFileChooseNew dialog("Save", "exj", "", "", kBooks, events);
    EXPECT_EQ(dialog.Status(), knfdlgStatus::Cancelled);
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Overwrite existing file?"));
    CloseHandle(held);
}

// A destination named by another way to the same file is the source all the same: a copy onto it would lose
// it.
TEST_F(NamedFiles, ADestinationThatLeadsBackToTheSourceIsRefused)
{
    for (const char* same : {R"(C:\Books\Batches\..\current.exj)", R"(C:\Books\.\CURRENT.EXJ)"}) {
        const size_t shown = user.BoxTexts().size();
        Choose(R"(C:\Books\current.exj)");
        Choose(same);
        user.AnswerBox(IDYES);
        Choose(R"(C:\Books\copy.exj)");
        xio_ask_def ask = Ask("exj", AskFor::SourceAndDestination, 0x0001);
        ASSERT_EQ(xio_ask_file(&ask), Status::Ok) << same;
        const std::vector<std::string> boxes = user.BoxTexts();
        EXPECT_THAT(std::vector(boxes.begin() + static_cast<std::ptrdiff_t>(shown), boxes.end()),
                    ElementsAre("Destination file must be different from source file.",
                                "C:\\Books\\copy.exj\r\rFile not found.  Okay to create?"))
            << same;
        EXPECT_EQ(OpenPath(ask.second_file), R"(C:\BOOKS\CURRENT.EXJ)") << same;
        EXPECT_EQ(OpenPath(ask.file), R"(C:\BOOKS\COPY.EXJ)") << same;
        xio_cls_file(ask.file);
        xio_cls_file(ask.second_file);
        DeleteFile(R"(C:\Books\COPY.EXJ)");
    }
}

// A path beyond what a data file's name holds is refused, not cut: cut, it names another file, which the task
// would be given in place of the one chosen.
TEST_F(NamedFiles, ADestinationTooLongIsRefusedWhereItWasMadeUnderAShorterName)
{
    const std::string folder = std::string(kBooks) + "\\" + std::string(200, 'L');
    CreateFolders(folder);
    const std::string chosen = folder + "\\" + std::string(50, 'n') + ".exj";
    Choose(R"(C:\Books\current.exj)");
    user.AnswerBox(IDYES);
    Choose(chosen);
    user.AnswerBox(IDYES);
    Choose(R"(C:\Books\copy.exj)");
    xio_ask_def ask = Ask("exj", AskFor::SourceAndDestination, 0x0001);
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    EXPECT_THAT(user.BoxTexts(), ElementsAre(chosen + "\r\rFile not found.  Okay to create?",
                                             chosen + "\r\rFile path is too long.",
                                             "C:\\Books\\copy.exj\r\rFile not found.  Okay to create?"));
    EXPECT_EQ(OpenPath(ask.file), R"(C:\BOOKS\COPY.EXJ)");
    xio_cls_file(ask.file);
    xio_cls_file(ask.second_file);
    EXPECT_FALSE(FileExists(chosen.substr(0, 255)));
}

// A file of another type under the type's extension is refused, in the dialog and by a played step, and never
// offered an upgrade: the task would read a Customer file as its journal.
TEST_F(NamedFiles, AFileOfAnotherTypeUnderTheNameOfThisOneIsRefused)
{
    MakeFile(R"(C:\Books\CUST.EXJ)", "exc");
    Choose(R"(C:\Books\cust.exj)");
    Choose(R"(C:\Books\current.exj)");
    xio_ask_def ask = Ask("exj", AskFor::OneFile, 0);
    ask.may_create = 0;
    ASSERT_EQ(xio_ask_file(&ask), Status::Ok);
    EXPECT_THAT(user.BoxTexts(), ElementsAre("EX Journal file is incompatible.\r\rC:\\Books\\cust.exj"));
    EXPECT_EQ(OpenPath(ask.file), R"(C:\BOOKS\CURRENT.EXJ)");
    xio_cls_file(ask.file);

    knafFileAccess played;
    played.TypeName = "exj";
    played.SetPath(kBooks, "cust", "exj");
    EXPECT_EQ(played.OpenOrUpgrade(kPost, knafFileInfo("exj")), Status::Incompatible);
    EXPECT_EQ(played.FileNumber, 0);
    EXPECT_EQ(user.BoxTexts().size(), 1u);
}

} // namespace
} // namespace kn::test
