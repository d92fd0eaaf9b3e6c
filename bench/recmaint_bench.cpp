// Opening the maintenance program over a file costs little more than showing its panels: the file choice,
// the descriptions, the page count and the tabs are the program's own part.

#include "bench/measure.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "platform/gui/classes/frame.h"
#include "platform/gui/windows/test_driver.h"
#include "platform/sys/text.h"
#include "recmaint/setup.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "screen/read.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

using namespace kn;
using namespace kn::bench;

namespace {

constexpr short kTask = 3010;

void MakeCompany()
{
    test::PutFile(knPath::Miscellaneous("kn.nam"), "tsr Members Standard PRENAMED\n");
    test::PutFile(knPath::Miscellaneous("kn.fld"), " 40    member code     A    6  6   U\r\n");
    x_load_knfield_table();
    test::PutBuiltFile(knPath::Screens("TR.scr"), "tests/recmaint/TR.scr");
    test::InstallDictionary("tsr", R"(dictionary TS R 1.2.3 "Members"
        record "member" "member code" id=1 notes attachments
          field CODE    "Code"    alpha 6 key capitals format=40
          field NAME    "Name"    alpha 30
          field CITY    "City"    alpha 20
          field BALANCE "Balance" numeric 8 decimals=2 signed
          key "name" NAME duplicates)");
    CreateFolders(R"(C:\Books)");
    SetCurrentDirectory(R"(C:\Books)");
    test::MakeControlFile("tsr", R"(C:\Books\)");
    xio_initialize();
    test::DataFile::Create(R"(C:\Books\STANDARD.TSR)", "tsr").Close();
}

// Until the key window takes keys.
double OpenProgram(gui::TestDriver& user, short screens)
{
    x_setup_def setup{
        .task_id = kTask, .file_type = "tsr", .record_type = 1, .page_count = 1, .screen_file = screens};
    const double seconds = Seconds([&] {
        x_setup_file(&setup);
        user.Settle();
    });
    if (xw_active_field(xw_active_window()) != 1)
        std::abort();
    user.Type("{Alt+S}");
    user.Settle();
    return seconds;
}

// The same panels, shown as the program shows them.
double ShowPanels(gui::TestDriver& user, short screens)
{
    short frame = 0, key = 0, page = 0;
    const double seconds = Seconds([&] {
        frame = xw_display_panel(screens, "SR", "R1", kTask, nullptr, nullptr);
        key = xw_display_panel(screens, "SR", "K1", kTask, nullptr, nullptr);
        xw_wind_def below{.rows = 5,
                          .columns = 44,
                          .relative_window = key,
                          .vertical_placement = Placement::After,
                          .related = 1,
                          .parent = frame,
                          .tall_rows = 1,
                          .owner = kTask};
        page = xw_open_window(&below);
        xw_display_panel(screens, "SR", "D011", kTask, nullptr, nullptr);
        xw_set_active_window(key);
        xw_set_active_field(key, 1);
        xw_refresh();
        user.Settle();
    });
    for (const short window : {page, key, frame})
        xw_cls_window(window);
    user.Settle();
    return seconds;
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    gui::TestDriver user;
    test::Application application;
    auto* frame = new CMDIFrameWnd;
    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    ShowWindow(frame->m_hWnd, SW_SHOW);
    MakeCompany();
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    const short screens = xw_open_screen_file("TR");
    Figure(
        "recmaint.open", 3.0, [&] { return OpenProgram(user, screens); },
        [&] { return ShowPanels(user, screens); }, 7);
    xw_cls_screen_file(screens);
    _xw_close_all_windows();
    xio_terminate();
    DestroyWindow(frame->m_hWnd);
}
