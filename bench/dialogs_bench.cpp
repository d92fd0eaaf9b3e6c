// The dialogs' file dialog against listing a folder, and their own controls against the platform doing
// the least it can.

#include "base/path.h"
#include "bench/measure.h"
#include "dialogs/controls.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tests/support/root.h"

#include <chrono>
#include <random>
#include <string>

using namespace kn;
using namespace kn::bench;

namespace {

// The file dialog on a folder of 5,000 files, until it is drawn, against listing the folder.

constexpr const char* kFolder = R"(C:\Big)";
constexpr int kFiles = 5000;

void MakeFolder()
{
    CreateFolders(kFolder);
    for (int number = 0; number < kFiles; ++number) {
        // Counting from 100000 keeps the number six digits wide, so the names run from F100000.EXJ
        // to F104999.EXJ.
        const std::string name = std::string(kFolder) + "\\F" + std::to_string(100000 + number) + ".EXJ";
        // Each handle is closed as soon as its file exists, so the loop never holds 5,000 of them.
        // CREATE_NEW makes no file where the name is already taken, so the folder has to start out
        // without these names.
        CloseHandle(CreateFile(name, GENERIC_WRITE, 0, CREATE_NEW));
    }
}

// From the call until the dialog is drawn and waits for the user.
double UntilDrawn(gui::TestDriver& user)
{
    OPENFILENAME request{
        .filters = {{"Journals (*.exj)", "*.exj"}}, .initialFolder = kFolder, .title = "Big"};
    std::chrono::steady_clock::time_point drawn;
    // Queued before the call, because GetOpenFileName does not return until the dialog is closed.
    // The time is taken first and Cancel is clicked after it, so finding the button and closing
    // the dialog stay out of the figure.
    user.Then([&] {
        drawn = std::chrono::steady_clock::now();
        user.Click(GetDlgItem(gui::TestDriver::Find("Big"), IDCANCEL));
    });
    const auto start = std::chrono::steady_clock::now();
    // Cancel makes the call answer false. A true answer would mean that a file was chosen and the
    // run went another way than planned.
    Require(!GetOpenFileName(request));
    return std::chrono::duration<double>(drawn - start).count();
}

// Counts the entries through x_dir. The count has to reach kFiles but may pass it, so entries
// besides the files made do not fail the run.
double Listing()
{
    return Seconds([] {
        char name[256];
        int count = 0;
        if (x_dir_open((std::string(kFolder) + "\\*.*").c_str()))
            while (x_dir_next(name))
                ++count;
        x_dir_close();
        Require(count >= kFiles);
    });
}

// The list control: 1,000 items added one by one, each sorted into place, against the same rows added
// unsorted and sorted once.

constexpr int kItems = 1000;

std::vector<std::vector<CString>> ItemTexts()
{
    // The fixed seed gives the same names on each start of one build, so runs can be compared.
    std::mt19937 random(7);
    std::vector<std::vector<CString>> texts;
    for (int item = 0; item < kItems; ++item) {
        // Adds 0 to 25 to the first letter: a remainder of 25 turns 'a' into 'z'. The mixed case
        // gives the caseless comparison something to do.
        const auto letter = [&](char first) { return static_cast<char>(first + random() % 26); };
        const std::string name = Format("%c%c%c report %u.txt", letter('a'), letter('A'), letter('a'),
                                        static_cast<unsigned>(random() % 100000));
        // One text for each column, in the order Name, Type, Modified, Location. The plain sort
        // reads index 0, so the name must stay first.
        texts.push_back({name, "Text Document", "01/02/26 3:04 PM", "C:\\DATA\\NOTES"});
    }
    return texts;
}

// Both sides get their view here, with the same style and size, so that the ratio compares the
// filling and not two different windows.
HWND MakeListView(HWND parent)
{
    return CreateWindow({.className = WC_LISTVIEW,
                         .style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                         .rect = {0, 0, 600, 400},
                         .parent = parent,
                         .id = 1015});
}

double FillListControl(gui::TestDriver& user, HWND parent, const std::vector<std::vector<CString>>& texts)
{
    knListCtrl list;
    list.Attach(MakeListView(parent));
    using C = knListColumn;
    // SetColumns is given the address of this vector, so it is a local that lives through the
    // filling and not a temporary.
    const std::vector<knListColumn> columns{
        C("Name", 100, C::AlignLeft, C::Ascending), C("Type", 150, C::AlignLeft, C::Ascending),
        C("Modified", 120, C::AlignLeft, C::Ascending), C("Location", 200, C::AlignLeft, C::Ascending)};
    list.SetColumns(&columns);
    // Creating the view and its columns is left out of the time. Settling is inside it, so work
    // that the adding puts off is counted too.
    const double seconds = Seconds([&] {
        for (const auto& item : texts)
            list.AddItem(knListItem(nullptr, item, nullptr));
        user.Settle();
    });
    Require(list.NumItems() == kItems);
    return seconds;
}

// The least a list view needs: rows whose texts it asks for, and one sort.
struct Plain {
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NOTIFY) {
            // The cast may come before the code is known, since a notification's structure begins
            // with its NMHDR. The members after it are read for LVN_GETDISPINFO alone.
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
            // The item's lParam is the address of its row and iSubItem picks the text: 2 gives the
            // Modified text. The pointer handed back leads into the row itself, so the rows must
            // outlive the view.
            if (info->hdr.code == LVN_GETDISPINFO)
                info->pszText =
                    (*reinterpret_cast<const std::vector<CString>*>(info->lParam))[info->iSubItem].c_str();
            return 0;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
};

double FillUnsortedAndSortOnce(gui::TestDriver& user, HWND parent,
                               const std::vector<std::vector<CString>>& texts)
{
    const HWND view = MakeListView(parent);
    // The column count, read before each insertion, is the next free index: 0, 1, 2, then 3.
    for (const char* heading : {"Name", "Type", "Modified", "Location"})
        ListView_InsertColumn(view, ListView_GetColumnCount(view), {LVCFMT_LEFT, 120, heading});
    const double seconds = Seconds([&] {
        // The loop variable is a reference, so the address stored with the item is that of the row
        // in texts. With a copy it would dangle after each turn.
        for (const auto& item : texts)
            ListView_InsertItem(view, ListView_GetItemCount(view),
                                {-1, reinterpret_cast<intptr_t>(&item), 0});
        // The comparison is given the two items' lParam values, here row addresses, and so
        // compares names without asking the view for any text.
        ListView_SortItems(
            view,
            [](intptr_t first, intptr_t second, intptr_t) {
                return CompareNoCase((*reinterpret_cast<const std::vector<CString>*>(first))[0],
                                     (*reinterpret_cast<const std::vector<CString>*>(second))[0]);
            },
            0);
        user.Settle();
    });
    // Destroyed after the clock has stopped, so that views do not pile up in the parent from run
    // to run.
    DestroyWindow(view);
    return seconds;
}

void ListFill()
{
    gui::TestDriver user;
    RegisterClass({.name = "bench", .procedure = Plain::Procedure, .background = COLOR_BTNFACE});
    const HWND parent = CreateWindow({.className = "bench",
                                      .text = "Bench",
                                      .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                      .rect = {0, 0, 640, 480}});
    // The control answers its own text requests, which reach it through its parent's object.
    CWnd owner;
    owner.Create({.text = "Bench", .style = WS_POPUP | WS_CAPTION | WS_VISIBLE, .rect = {0, 0, 640, 480}});
    const auto texts = ItemTexts();
    Figure(
        "dialogs.list_fill", 3.0, [&] { return FillListControl(user, owner.m_hWnd, texts); },
        [&] { return FillUnsortedAndSortOnce(user, parent, texts); });
    DestroyWindow(parent);
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    MakeFolder();
    {
        // The block ends this driver before ListFill makes its own.
        gui::TestDriver user;
        Figure(
            "dialogs.folder", 3.0, [&] { return UntilDrawn(user); }, [] { return Listing(); });
    }
    ListFill();
}
