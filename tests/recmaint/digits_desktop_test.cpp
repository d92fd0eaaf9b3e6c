#include "base/path.h"
#include "datafile/xio.h"
#include "folders/field_table.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "recmaint/setup.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "tests/recmaint/fixture.h"
#include "tests/support/application.h"
#include "tests/support/control_file.h"
#include "tests/support/data_file.h"
#include "tests/support/desktop.h"
#include "tests/support/frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace kn::test {
namespace {

// The members file with a record type of numbers of every size and texts, shown in page fields wider than
// they are.
void InstallSizes()
{
    PutFile(knPath::Miscellaneous("kn.nam"), "tsr Members Standard PRENAMED\n");
    PutFile(knPath::Miscellaneous("kn.fld"), " 40    member code     A    6  6   U\r\n");
    PutBuiltFile(knPath::Screens("TR.scr"), "tests/recmaint/TR.scr");
    InstallDictionary("tsr", std::string(kMembersDictionary) + kLockerRecord + kSizesRecord);
    CreateFolders(R"(C:\Books)");
    SetCurrentDirectory(R"(C:\Books)");
    MakeControlFile("tsr", R"(C:\Books\)", "Books Ltd");
    xio_initialize();
    const DataFile file = DataFile::Create(kMembersFile, "tsr");
    file.Add(kSizes, {{"ZCODE", "S1"}, {"ZNAME", "Sizes"}});
    xio_terminate();
}

// Ends the program with the maintenance program.
class SizesTask final : public Task {
public:
    explicit SizesTask(HWND frame) : Task("Sizes", 0, kMembersTask), frame_(frame) {}
    void End(StatusType status) override
    {
        Task::End(status);
        PostMessage(frame_, WM_CLOSE);
    }

private:
    HWND frame_;
};

int RunTheProgram()
{
    Application application;
    CMDIFrameWnd* const frame = OpenFrame(application, 900, 600);
    x_load_knfield_table();
    xio_initialize();
    const short screens = xw_open_screen_file("TR");
    new SizesTask(frame->m_hWnd);
    x_setup_def definition = MembersSetup(kSizes, screens, "Sizes");
    x_setup_file(&definition);
    application.Run();
    xw_cls_screen_file(screens);
    xio_terminate();
    return 0;
}

// Waits until the frame, by its id, is the active window or, with `over`, until a box of its program is.
void AwaitFrame(const Desktop& desktop, const std::string& frame, bool over = false)
{
    using namespace std::chrono_literals;
    for (const auto end = std::chrono::steady_clock::now() + 1min; std::chrono::steady_clock::now() < end;) {
        try {
            if ((desktop.Xdotool({"getactivewindow"}) == frame) != over)
                return;
        } catch (const std::runtime_error&) {
            // None is active for a moment, between two windows.
        }
        std::this_thread::sleep_for(20ms);
    }
    ShootActiveWindow("not-awaited");
    throw std::runtime_error(over ? "no box came over the frame" : "the frame did not come back");
}

// Typed by the keys: a number at the digits of the record's field is saved, one past them is refused aloud
// and never stored, however much wider the page field is; a text stops at the record field's length.
TEST(NumbersOnARealDesktop, TakeNoMoreDigitsThanTheRecordsFieldHolds)
{
    InstallSystem();
    InstallSizes();
    const Desktop desktop;
    Child program(RunTheProgram);
    const std::string frame = desktop.AwaitActive("Example", Desktop::Match::Whole);
    struct Case {
        int place; // on the page
        const char* field;
        std::string typed;
        bool saved;
    };
    const Case cases[] = {{1, "ONE", "99", true},
                          {1, "ONE", "100", false},
                          {2, "TWO", "9999", true},
                          {2, "TWO", "10000", false},
                          {3, "FOUR", "9999999.99", true},
                          {3, "FOUR", "99999999.99", false},
                          {4, "EIGHT", "999999999999", true},
                          {4, "EIGHT", "1000000000000", false}};
    // A text, short or long, takes no more characters than the record's field holds: the keys typed past
    // them are not taken, and the Backspace after them takes off the last character that the file keeps.
    desktop.Press({"ctrl+a"});
    desktop.Type("s1");
    desktop.Press({"Return", "Return", "Return", "Return", "Return", "Return"});
    desktop.Type("Müller-Lüdenscheidt&Co");
    desktop.Press({"BackSpace", "Return"});
    desktop.Type(std::string(82, 'n'));
    desktop.Press({"BackSpace", "F2"});
    for (const Case& entry : cases) {
        desktop.Press({"ctrl+a"});
        desktop.Type("s1");
        desktop.Press({"Return", "Return"});
        for (int place = 1; place < entry.place; ++place)
            desktop.Press({"Return"});
        desktop.Press({"ctrl+a"});
        desktop.Type(entry.typed);
        desktop.Press({"F2"});
        if (entry.saved)
            continue;
        AwaitFrame(desktop, frame, true); // what is wrong
        ShootActiveWindow(std::string("refused-") + entry.field);
        desktop.Press({"Return"});
        AwaitFrame(desktop, frame);
        desktop.Press({"Escape"});
        AwaitFrame(desktop, frame, true); // Cancel changes?
        desktop.Press({"alt+y"});
        AwaitFrame(desktop, frame);
    }
    desktop.Press({"alt+s"}); // Close
    ASSERT_EQ(desktop.AwaitEnd(program), 0);

    xio_initialize();
    const DataFile file = DataFile::Open(kMembersFile);
    ASSERT_EQ(file.Read(kSizes, {{"ZCODE", "S1"}}), Status::Ok);
    EXPECT_EQ(file.Get("FIRM"), "M\xFCller-L\xFC"
                                "denscheidt");
    EXPECT_EQ(file.Get("ZNOTE"), std::string(79, 'n'));
    EXPECT_EQ(file.Get("ONE"), "99");
    EXPECT_EQ(file.Get("TWO"), "9999");
    EXPECT_EQ(file.Get("FOUR"), "999999999");
    EXPECT_EQ(file.Get("EIGHT"), "999999999999");
    xio_terminate();
}

} // namespace
} // namespace kn::test
