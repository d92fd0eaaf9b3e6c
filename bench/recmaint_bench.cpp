// Opening the maintenance program over a file costs little more than showing its panels: the file choice,
// the descriptions, the page count and the tabs are the program's own part. A transfer of 20,000 records with
// notes, from the file choice until its task has ended, costs little more than the same reads, locks, moves,
// writes and deletes made straight through the data-file API.
//
// Both sides write as a caller of the data-file API does by default: every change is on the disk before the
// call returns, some two dozen flushes for each record moved. On a disk that waits for each flush, 20,000
// records take minutes a side, and the figure would measure the disk; so the installation lies in memory
// (/dev/shm) where there is one, the same for both sides.

#include "bench/measure.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "platform/gui/classes.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "print/hub/detail/hub_state.h"
#include "recmaint/setup.h"
#include "recmaint/transfer.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "tests/support/application.h"
#include "tests/support/control_file.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace kn;
using namespace kn::bench;

namespace opening {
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
    Require(xw_active_field(xw_active_window()) == 1);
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

void Run(gui::TestDriver& user)
{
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
}

} // namespace opening

namespace transfer {
namespace {

constexpr short kTransferTask = 12005;
constexpr short kOrder = 1;
constexpr int kRecords = 20'000;
constexpr char kSource[] = R"(C:\Books\SOURCE.EXO)";
constexpr char kTarget[] = R"(C:\Books\TARGET.EXO)";

void MakeCompany()
{
    test::PutFile(knPath::Miscellaneous("kn.nam"), "exo Order NAMED\n");
    test::InstallDictionary("exo", R"(dictionary EX O 1.2.3 "Order"
        header "period"
          field LASTRUN "Last run" numeric 6
        record "order" "order code" id=1 notes
          field CODE "Code" alpha 8 key
          field SEQ  "Sequence" numeric 5 key
          field NAME "Name" alpha 30
          field RUN  "Run" numeric 6
          field AMOUNT "Amount" numeric 10 decimals=2 signed)");
    CreateFolders(R"(C:\Books)");
    SetCurrentDirectory(R"(C:\Books)");
    xc_init_control_file();
    xc_file_def location{.may_be_named = 1};
    CopyText(location.kind, "exo");
    CopyText(location.directory, R"(C:\Books)");
    xc_put_file_control_def(&location);
    const short control = xc_create_control_file(ControlFileMode::Write);
    xc_wr_control_file(control);
    xc_cls_control_file(control);
    xio_initialize();
}

constexpr char kMadeSource[] = R"(C:\Books\MADE.EXO)";
constexpr char kMadeTarget[] = R"(C:\Books\MADEEMPT.EXO)";

// Once; each run takes copies.
void MakeFiles()
{
    const test::DataFile source = test::DataFile::Create(kMadeSource, "exo");
    xio_start_writes(source);
    for (int order = 1; order <= kRecords; ++order) {
        source.Add(kOrder, {{"CODE", Format("%06d", order)},
                            {"NAME", "Northern Timber and Hardware"},
                            {"AMOUNT", std::to_string(order * 1237 % 1'000'000)}});
        xio_rd_notes(source, kOrder, kLock);
        xio_put_notes(source, Format("Order %d: deliver before noon\r", order).c_str());
        xio_wr_notes(source, kOrder);
    }
    xio_end_writes(source);
    const test::DataFile target = test::DataFile::Create(kMadeTarget, "exo");
    xio_rd_header(target, 1, kLock);
    target.Put({{"LASTRUN", "6"}});
    xio_wr_header(target, 1);
}

void CopyFiles()
{
    for (auto [from, to] : {std::pair{kMadeSource, kSource}, {kMadeTarget, kTarget}})
        std::filesystem::copy_file(HostPathOf(from), HostPathOf(to),
                                   std::filesystem::copy_options::overwrite_existing);
}

void Choose(gui::TestDriver& user, const char* name)
{
    user.Then([&user, name] {
        for (HWND window : GetChildWindows(nullptr))
            if (IsWindowVisible(window) && GetDlgItem(window, kFileNameEdit)) {
                SetWindowText(GetDlgItem(window, kFileNameEdit), name);
                user.Click(GetDlgItem(window, IDOK));
                return;
            }
    });
}

double Transfer(gui::TestDriver& user)
{
    CopyFiles();
    const double seconds = Seconds([&] {
        Choose(user, kSource);
        Choose(user, kTarget);
        x_transfer(12, 5, "exo", TransferKind::Transfer, 0, 0, kOrder, "", "SEQ", 99);
        user.Settle();
        xw_send_message(xw_active_window(), InputEvent::Button, 0, 0, print::hub::HubButton::Start);
        user.Settle();
    });
    // An emptied source is deleted: anything else was not the whole transfer.
    if (FileExists(kSource)) {
        std::fprintf(stderr, "recmaint.transfer: the records were not all moved\n");
        std::exit(1);
    }
    return seconds;
}

// Every record with its note, as the transfer moves it: locked and read again, copied, written, its notes
// and links carried over, deleted.
double Direct()
{
    CopyFiles();
    return Seconds([] {
        const test::DataFile source = test::DataFile::Open(kSource);
        const test::DataFile target = test::DataFile::Open(kTarget);
        const short run = source.Field("RUN"), sequence = source.Field("SEQ");
        int moved = 0;
        for (short status = xio_rd_first(source, kOrder, kPrimaryKey, kNoLock); status == Status::Ok;
             status = xio_rd_next(source, kOrder, kPrimaryKey, kNoLock)) {
            if (xio_rd_record(source, kOrder, kPrimaryKey, kLock) != Status::Ok)
                continue;
            xio_move_record(source, kOrder, target, kOrder);
            x_value_def value{.num = 7};
            xio_put_field(target, 0, run, &value);
            value.num = ++moved;
            xio_put_field(target, 0, sequence, &value);
            if (xio_wr_record(target, kOrder, nullptr) != Status::Ok)
                continue;
            xio_move_notes(source, target, kOrder);
            xio_move_file_links(source, target, kOrder);
            xio_del_record(source, kOrder);
        }
        xio_rd_header(target, 1, kLock);
        target.Put({{"LASTRUN", "7"}});
        xio_wr_header(target, 1);
        Keep(moved);
    });
}

} // namespace

void Run(gui::TestDriver& user)
{
    user.AcknowledgeBoxes();
    MakeCompany();
    new test::Task("Transfer Orders", 0, kTransferTask); // the application's, as its commands are
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    MakeFiles();
    Figure(
        "recmaint.transfer", 2.0, [&] { return Transfer(user); }, Direct, 3);
    _xw_close_all_windows();
    xio_terminate();
}

} // namespace transfer

int main()
{
    if (std::filesystem::is_directory("/dev/shm"))
        setenv("TMPDIR", "/dev/shm", 1);
    const test::ScopedRoot root;
    test::InstallSystem();
    gui::TestDriver user;
    test::Application application;
    auto* frame = new CMDIFrameWnd;
    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    ShowWindow(frame->m_hWnd, SW_SHOW);
    opening::Run(user);
    transfer::Run(user);
    DestroyWindow(frame->m_hWnd);
}
