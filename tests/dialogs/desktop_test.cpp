#include "tests/dialogs/fixture.h"
#include "tests/support/desktop.h"

namespace kn::test {
namespace {

// The user types into the dialog with real keys, is told about a wrong name, and confirms a right one.
TEST(FileDialogOnARealDesktop, TakesTheNameTypedAndTellsWhatIsWrong)
{
    InstallSystem();
    InstallFileTypes();
    MakeFile(R"(C:\Books\CURRENT.EXJ)", "exj", 0x0001);
    const Desktop desktop;
    Child program([] {
        Application application;
        Task* task = new Task("Post", 0, kPost);
        task->Start();
        xio_ask_def ask{.task = kPost, .mode = AskFor::OneFile, .file_code = 1};
        CopyText(ask.file_kind, "exj");
        EXPECT_EQ(xio_ask_file(&ask), Status::Ok);
        xio_open_def open{};
        knio_get_open_def(ask.file, &open);
        EXPECT_TRUE(EqualNoCase(open.path, R"(C:\Books\current.exj)")) << open.path;
        xio_cls_file(ask.file);
        task->End();
        return testing::Test::HasFailure();
    });
    desktop.AwaitActive("Post -  File Selection");
    desktop.Type(R"(C:\Books\notes.txt)");
    desktop.Press({"Return"});
    // Titled as every box of the program is.
    desktop.AwaitActive("Example", Desktop::Match::Whole);
    desktop.Press({"Return"});
    desktop.AwaitActive("Post -  File Selection");
    desktop.Press({"End", "shift+Home"});
    desktop.Type(R"(C:\Books\current)");
    desktop.Press({"Return"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
}

} // namespace
} // namespace kn::test
