// A drag from another program, over a real X server: files come as DOS paths, and a folder refuses the drag,
// on a plain target and on the attachment icon of a window.

#include "datafile/access.h"
#include "dialogs/attachments_dialog.h"
#include "dialogs/drop_target.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/drag_drop.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "screen/drawing.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/datafile/master_file.h"
#include "tests/support/application.h"
#include "tests/support/desktop.h"
#include "tests/support/drag_source.h"
#include "tests/support/root.h"
#include "tests/windows/fixture.h"

#include <fstream>
#include <unistd.h>

namespace kn::test {
namespace {

// The middle of a control, in the client area of its top-level window, as xdotool's --window counts.
std::string WhereIs(HWND control, POINT inside)
{
    const POINT point = ScreenToClient(GetTopLevelWindow(control), ClientToScreen(control, inside));
    return std::to_string(point.x) + " " + std::to_string(point.y);
}

// Top-level windows of the tests stand clear of the drag source, which sits at the desktop's upper left.
void MoveClear(HWND window)
{
    const RECT place = GetWindowRect(window);
    MoveWindow(window, {400, 200, 400 + place.right - place.left, 200 + place.bottom - place.top});
}

TEST(DropFromAnotherProgram, BringsDosPathsAndAFolderRefusesIt)
{
    std::ofstream(HostPathOf(R"(C:\quote.txt)")) << "x";
    CreateDirectory(R"(C:\folder)");
    const std::string noted = HostPathOf(R"(C:\noted.txt)");
    const Desktop desktop;
    Child target([&] {
        const HWND window = Plain("Drop Here", kPopup, nullptr, {500, 100, 900, 400});
        knDropTarget drop;
        drop.AcceptDrop(knDropTarget::FilesFormat);
        MessageLoop loop;
        int drops = 0;
        drop.SetOnDropCB({[&](knDropTarget* dropped, unsigned long, POINT) {
            std::ofstream(noted, std::ios::app) << dropped->DropFileName(0).str() << "\n";
            if (++drops == 1)
                loop.End();
            return int{DROPEFFECT_COPY};
        }});
        drop.Register(window);
        while (const auto message = loop.Next())
            DispatchMessage(*message);
        return drops == 1 ? 0 : 1;
    });
    const std::string window = desktop.AwaitActive("Drop Here");

    // Refused all the way, the folder's drag ends with no action.
    DragSource folder({HostPathOf(R"(C:\folder)")});
    folder.DragTo(desktop, window, "120 100", DragSource::Drop::Refused);
    EXPECT_EQ(folder.Result(), "0");

    DragSource file({HostPathOf(R"(C:\quote.txt)")});
    file.DragTo(desktop, window, "120 100", DragSource::Drop::Taken);
    // A target that took nothing waits for its drop still.
    ASSERT_NE(file.Result(), "0");
    EXPECT_EQ(desktop.AwaitEnd(target), 0);
    std::ifstream written(noted);
    std::string first;
    std::getline(written, first);
    EXPECT_EQ(first, R"(C:\quote.txt)");
}

constexpr unsigned short kNoteIcon = 15004;

class DropOnAttachments : public MasterFile {
protected:
    DropOnAttachments()
    {
        file.Add(kInvoice, {{"INVOICE", "7"}, {"STATE", "1"}});
        std::ofstream(HostPathOf(R"(C:\order.txt)")) << "x";
        CreateDirectory(R"(C:\folder)");
    }

    std::vector<std::string> StoredLinks() const
    {
        file.Read(kInvoice, {{"INVOICE", "7"}});
        knioAttachments stored(file, kInvoice);
        stored.Fetch();
        std::vector<std::string> links;
        for (int link = 1; link <= stored.FileLinks().NumLinks(); ++link)
            links.push_back(stored.FileLinks().LinkName(link).str());
        return links;
    }

    static constexpr int kLeft = 2;

    // The attachments of invoice 7 in their dialog, as a program shows them: 0 when they were confirmed and
    // written, kLeft when the dialog was left without.
    static int ShowTheInvoicesAttachments()
    {
        Application application;
        DataFile books = DataFile::Open(kPath);
        books.Read(kInvoice, {{"INVOICE", "7"}});
        knAttachmentsDlg dialog(short{0}, books, kInvoice, "Invoice");
        if (!dialog.Accepted())
            return kLeft;
        return dialog.Status() == knioStatus::Ok ? 0 : 1;
    }

    // The folder is dragged first and refused, then the file, which is taken.
    void DragTheFolderThenTheFile(const Desktop& desktop, const std::string& window, const std::string& at)
    {
        DragSource folder({HostPathOf(R"(C:\folder)")});
        folder.DragTo(desktop, window, at, DragSource::Drop::Refused);
        EXPECT_EQ(folder.Result(), "0");
        DragSource file({HostPathOf(R"(C:\order.txt)")});
        file.DragTo(desktop, window, at, DragSource::Drop::Taken);
        ASSERT_NE(file.Result(), "0");
    }
};

TEST_F(DropOnAttachments, AWindowsIconLinksAFileFromAnotherProgram)
{
    const Desktop desktop;
    const ProgramLines where;
    Child program([&] {
        DataFile books = DataFile::Open(kPath);
        books.Read(kInvoice, {{"INVOICE", "7"}});
        xw_wind_def definition{.rows = 10, .columns = 40, .popup = 1, .title = "Invoice"};
        const short window = xw_open_window(&definition);
        const short icon = xw_draw_icon(window, 4, 20, kNoteIcon, 0, 0);
        xw_refresh();
        xw_icon_place_def place{};
        if (!_xw_get_icon_place(window, icon, &place))
            return 2;
        const HWND handle = _xw_get_hwnd(window);
        MoveClear(GetTopLevelWindow(handle));
        knAttachmentsDropTarget target;
        target.SetDropRecord(books, kInvoice);
        MessageLoop loop;
        int notified = 0;
        target.SetDropNotifyCB({[&](knAttachmentsDropTarget*) { ++notified, loop.End(); }});
        if (target.RegisterIcon(window, icon) != 1)
            return 3;
        where.Tell(WhereIs(handle, {place.column * _xw_cell_width() / 2, place.row * _xw_row_height() / 2}));
        where.Tell(GetWindowText(GetTopLevelWindow(handle)));
        while (const auto message = loop.Next())
            DispatchMessage(*message);
        xw_cls_window(window);
        return notified == 1 ? 0 : 1;
    });
    const std::string at = where.Hear();
    // A program that was dropped nothing waits for its drop still.
    ASSERT_NO_FATAL_FAILURE(DragTheFolderThenTheFile(desktop, desktop.AwaitActive(where.Hear()), at));
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
    EXPECT_THAT(StoredLinks(), ElementsAre(R"(C:\order.txt)"));
}

// The links page of the attachments dialog takes the file on its list, and OK writes it. The user turns to
// the page and drops on the list.
TEST_F(DropOnAttachments, TheDialogsListLinksAFileFromAnotherProgram)
{
    const Desktop desktop;
    Child program(ShowTheInvoicesAttachments);
    const std::string sheet = desktop.AwaitActive("Invoice Attachments");
    desktop.Xdotool({"windowmove", "--sync", sheet, "400", "200"});
    desktop.Press({"ctrl+Tab"});
    // Below the tabs, the list fills the page's upper left.
    DragTheFolderThenTheFile(desktop, sheet, "120 100");
    // On the links page Alt+O is Open: OK is reached from the notes.
    desktop.AwaitActive("Invoice Attachments");
    desktop.Press({"ctrl+Tab", "alt+o"});
    EXPECT_EQ(desktop.AwaitEnd(program), 0);
    EXPECT_THAT(StoredLinks(), ElementsAre(R"(C:\order.txt)"));
}

// On the links page Alt+O is Open, as often as it is pressed, though OK has the same letter; Esc leaves.
TEST_F(DropOnAttachments, AltOOnTheLinksPageOpensTheLinkedFile)
{
    file.Read(kInvoice, {{"INVOICE", "7"}});
    knioAttachments stored(file, kInvoice);
    stored.Fetch();
    stored.FileLinks().Append(R"(C:\gone.txt)");
    ASSERT_EQ(stored.Write(), knioStatus::Ok);
    const Desktop desktop;
    Child program(ShowTheInvoicesAttachments);
    desktop.AwaitActive("Invoice Attachments");
    desktop.Press({"ctrl+Tab"});
    for (int time = 1; time <= 2; ++time) {
        desktop.Press({"alt+o"});
        desktop.AwaitActive("Example", Desktop::Match::Whole); // "File not found."
        desktop.Press({"Return"});
        desktop.AwaitActive("Invoice Attachments");
    }
    desktop.Press({"Escape"});
    EXPECT_EQ(desktop.AwaitEnd(program), kLeft);
}

} // namespace
} // namespace kn::test
