#include "appframe/macros.h"
#include "appframe/macros/internal/state.h"
#include "base/path.h"
#include "composition/macros.h"
#include "dialogs/detail/merge_files.h"
#include "folders/security.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "tests/dialogs/fixture.h"
#include "tests/frame/fixture.h"

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kWorking = R"(C:\Work.mac)";
constexpr const char* kPassword = "lock8";

std::string PathOf(short file)
{
    xio_open_def open{};
    knio_get_open_def(file, &open);
    return ToUpper(open.path);
}

// Copies one journal into another and reads three together, noting what it was given.
class CopyTask : public knTask {
public:
    explicit CopyTask(std::vector<std::string>& opened)
        : knTask("Copy", Flag::AllowMacro, kPost), opened_(opened)
    {}

    void Start() override
    {
        knTask::Start();
        xio_ask_def ask{.task = kPost,
                        .mode = AskFor::SourceAndDestination,
                        .file_code = 1,
                        .may_create = 1,
                        .file_id = 1};
        CopyText(ask.file_kind, "exj");
        if (xio_ask_file(&ask) == Status::Ok) {
            opened_.push_back(PathOf(ask.second_file) + " > " + PathOf(ask.file));
            xio_cls_file(ask.file);
            xio_cls_file(ask.second_file);
        }
        const knafmAskFile merged(kPost, "exj", 0x0001);
        std::string members;
        for (short member = 1; member <= merged.FileCount(); ++member) {
            members += (member > 1 ? " " : "") + ToUpper(kn::FileNameOf(merged.FileInfo(member).FileName()));
            xio_cls_file(merged.FileInfo(member).FileNum());
        }
        opened_.push_back(members);
        End();
    }

private:
    std::vector<std::string>& opened_;
};

class RecordedFiles : public WindowTest {
protected:
    RecordedFiles()
    {
        InstallSystem();
        InstallFileTypes();
        OprFile().Create();
        (new knAppFrame(600, 400))->LoadFrame(kMenuId);
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        user.AcknowledgeBoxes();
        macro.macro_file = -1;
        macro.screen_file = xw_open_screen_file("KN");
        CopyText(macro.working_path, kWorking);
        macro.working_file = xm_create_file(kWorking);
        MakeFile(R"(C:\Books\SOURCE.EXJ)", "exj", 0x0001, kPassword);
        for (const char* member : {R"(C:\Books\M1.EXJ)", R"(C:\Books\M2.EXJ)", R"(C:\Books\M3.EXJ)"})
            MakeFile(member, "exj", 0x0001);
    }
    ~RecordedFiles() override
    {
        xw_cls_screen_file(macro.screen_file);
        _xw_close_all_windows();
        DestroyWindow(application.m_pMainWnd->m_hWnd);
    }

    void Choose(std::string name)
    {
        user.Then([=, this] {
            HWND dialog = nullptr;
            for (HWND window : GetChildWindows(nullptr))
                if (IsWindowVisible(window) && GetDlgItem(window, kFileNameEdit))
                    dialog = window;
            ASSERT_TRUE(dialog) << name;
            SetWindowText(GetDlgItem(dialog, kFileNameEdit), name);
            user.Click(GetDlgItem(dialog, IDOK));
        });
    }

    void Type(std::string keys)
    {
        user.Then([=, this] { user.Type(keys); });
    }

    // The source with its password, the destination, created, and the members of the merged set.
    void ChooseFiles(const char* destination, const char* members)
    {
        user.AnswerBox(IDNO);  // the source's name at run time
        user.AnswerBox(IDYES); // create the destination
        user.AnswerBox(IDNO);  // its name at run time
        Choose(R"(C:\Books\source.exj)");
        Type(std::string(kPassword) + "{Enter}");
        Choose(destination);
        Choose(members);
        Type("{Enter}"); // the macro goes on after the step
    }

    std::vector<std::string> Entries()
    {
        xm_read_steps(macro.working_file, macro.offsets);
        xm_read_step(macro.working_file, macro.offsets, 0);
        std::vector<std::string> entries;
        for (const xm_file_def& file : macros::CurrentState().data.files)
            entries.push_back(Format("%s%s %d%s", file.folder, file.name, file.companion,
                                     file.merged_member ? " merged" : ""));
        xm_free_step_data();
        return entries;
    }

    Application application{{.test = true}};
    xm_window_def macro{};
    std::vector<std::string> opened;
};

TEST_F(RecordedFiles, AreRecordedChangedAndPlayedWithoutAPromptOrAPasswordInTheClear)
{
    auto* task = new CopyTask(opened);
    xm_open_step_panel(&macro, composition::macros::StepButton::Add);
    ChooseFiles(R"(C:\Books\copy.exj)", R"("m1.exj" "m2.exj" "m3.exj")");
    task->Start();
    EXPECT_THAT(opened, ElementsAre(R"(C:\BOOKS\SOURCE.EXJ > C:\BOOKS\COPY.EXJ)", "M1.EXJ M2.EXJ M3.EXJ"));
    EXPECT_THAT(Entries(),
                ElementsAre(R"(C:\Books\source 1)", R"(C:\Books\copy 0)", R"(c:\books\m3 2 merged)",
                            R"(c:\books\m2 1 merged)", R"(c:\books\m1 0 merged)"));

    // Each changed entry takes the place of the one it was read from.
    macro.selected = 1;
    ChooseFiles(R"(C:\Books\copy2.exj)", R"("m3.exj" "m1.exj" "m2.exj")");
    xm_change_step(&macro);
    EXPECT_THAT(Entries(),
                ElementsAre(R"(C:\Books\source 1)", R"(C:\Books\copy2 0)", R"(c:\books\m2 2 merged)",
                            R"(c:\books\m1 1 merged)", R"(c:\books\m3 0 merged)"));

    // Before the macro runs, its files are checked and the password given again, once.
    Type(std::string(kPassword) + "{Enter}");
    opened.clear();
    const size_t boxes = user.Boxes().size();
    xm_set_macro_name(kWorking);
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    EXPECT_THAT(opened, ElementsAre(R"(C:\BOOKS\SOURCE.EXJ > C:\BOOKS\COPY2.EXJ)", "M2.EXJ M1.EXJ M3.EXJ"));
    EXPECT_EQ(user.Boxes().size(), boxes);

    xm_close_file(macro.working_file);
    macro.working_file = 0;
    EXPECT_THAT(Contents(kWorking), Not(HasSubstr(kPassword)));
    EXPECT_THAT(Log(), Not(HasSubstr(kPassword)));
}

// A file chosen twice is recorded and played as one member, also from a step that names it twice.
TEST_F(RecordedFiles, AMemberChosenTwiceIsPlayedOnce)
{
    auto* task = new CopyTask(opened);
    xm_open_step_panel(&macro, composition::macros::StepButton::Add);
    ChooseFiles(R"(C:\Books\copy.exj)", R"("m1.exj" "m2.exj" "m1.exj" "m3.exj")");
    task->Start();
    EXPECT_THAT(opened, ElementsAre(R"(C:\BOOKS\SOURCE.EXJ > C:\BOOKS\COPY.EXJ)", "M1.EXJ M2.EXJ M3.EXJ"));
    EXPECT_THAT(Entries(),
                ElementsAre(R"(C:\Books\source 1)", R"(C:\Books\copy 0)", R"(c:\books\m3 2 merged)",
                            R"(c:\books\m2 1 merged)", R"(c:\books\m1 0 merged)"));

    // The same step naming m3 in the place of m2.
    xm_read_steps(macro.working_file, macro.offsets);
    xm_read_step(macro.working_file, macro.offsets, 0);
    CopyText(macros::CurrentState().data.files[3].name, "m3");
    xm_write_step(macro.working_file, macro.offsets, 0);
    xm_free_step_data();

    Type(std::string(kPassword) + "{Enter}");
    opened.clear();
    xm_set_macro_name(kWorking);
    ASSERT_EQ(xm_process_macro(&macro, 0), 1);
    EXPECT_THAT(opened, ElementsAre(R"(C:\BOOKS\SOURCE.EXJ > C:\BOOKS\COPY.EXJ)", "M3.EXJ M1.EXJ"));
}

// The members of a merged set are checked one by one: none of them is taken for a pair that may be made.
TEST_F(RecordedFiles, AMissingMemberFailsTheCheckAndIsNotMade)
{
    auto* task = new CopyTask(opened);
    xm_open_step_panel(&macro, composition::macros::StepButton::Add);
    ChooseFiles(R"(C:\Books\copy.exj)", R"("m1.exj" "m2.exj" "m3.exj")");
    task->Start();
    ASSERT_TRUE(DeleteFile(R"(C:\Books\M1.EXJ)"));

    Type(std::string(kPassword) + "{Enter}");
    user.AnswerBox(IDOK); // what the check asks or tells of the missing member
    const size_t boxes = user.Boxes().size();
    opened.clear();
    xm_set_macro_name(kWorking);
    EXPECT_EQ(xm_process_macro(&macro, 0), 0);
    EXPECT_FALSE(FileExists(R"(C:\Books\M1.EXJ)"));
    EXPECT_TRUE(opened.empty());
    std::vector<std::string> texts = user.BoxTexts();
    texts.erase(texts.begin(), texts.begin() + static_cast<long>(boxes));
    EXPECT_THAT(texts, ElementsAre(HasSubstr("file not found.\r\rC:\\BOOKS\\M1.EXJ")));
}

} // namespace
} // namespace kn::test
