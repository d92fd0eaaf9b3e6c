/*
 * Checks geometry, input routing, scroll bars, MDI documents and menus through the driver's clicks
 * and keys. Input is mostly queued first and takes effect when the test settles or runs a loop, so
 * the expectations follow that step. Handlers added to the windows note what they are told, and
 * the order of the notes is part of what is checked. Tests of documents and menus share a frame
 * and a main loop that translates shortcuts before it dispatches.
 */
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/frames.h"
#include "platform/sys/text.h"
#include "tests/windows/fixture.h"

using Windows = WindowTest;

TEST_F(Windows, GeometryIsExactAtOnceAndShowingChangesNothing)
{
    const HWND frame = CreateFrameWindow({.text = "Frame", .style = WS_VSCROLL, .rect = {0, 0, 700, 500}});
    const SIZE area = GetClientRect(GetMdiClient(frame)).Size();
    // Holds before the frame has been shown: the MDI area already fills the frame's client area.
    EXPECT_EQ(area, GetClientRect(frame).Size());
    ShowWindow(frame, SW_SHOW);

    const std::pair<DWORD, HWND> cases[] = {
        {WS_POPUP | WS_CAPTION, frame},
        {WS_POPUP | WS_BORDER | WS_HSCROLL, frame},
        {WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VSCROLL, GetMdiClient(frame)},
        {WS_CHILD | WS_BORDER, Plain("Parent")}};
    for (const auto& [style, parent] : cases) {
        const RECT sides = GetFrameSizes(style);
        // Adds the sides that the style needs to a client area of 200 by 100, so that exactly this
        // area must be left inside them.
        const RECT place{30, 40, 30 + sides.left + 200 + sides.right, 40 + sides.top + 100 + sides.bottom};
        const HWND window = Plain("Cells", style, parent, place);
        EXPECT_EQ(GetClientRect(window), (RECT{0, 0, 200, 100})) << std::hex << style;
        // Added after the window was created, so it catches only a size message that showing the
        // window causes.
        On(window, WM_SIZE, [&](WPARAM, LPARAM) { ADD_FAILURE() << "sized: " << std::hex << style; });
        ShowWindow(window, SW_SHOWNA);
        user.Settle();
        EXPECT_EQ(GetWindowPlace(window), place) << std::hex << style;
        EXPECT_EQ(ClientToScreen(window, {}), GetWindowRect(window).Offset(sides.left, sides.top).TopLeft());
        DestroyWindow(window);
    }
    EXPECT_EQ(GetClientRect(GetMdiClient(frame)).Size(), area);
}

TEST_F(Windows, ADisabledOwnerLosesInputWhileItsPopupLives)
{
    const HWND owner = Plain("Owner");
    const HWND field = Add(owner, WC_EDIT);
    const HWND button = Add(owner, WC_BUTTON, "Go");
    // The owner must never hear from its button, as the only click on it comes while the owner is
    // disabled.
    On(owner, WM_COMMAND, [&](WPARAM, LPARAM from) { EXPECT_NE(reinterpret_cast<HWND>(from), button); });
    SetFocus(field);
    EnableWindow(owner, false);
    const HWND popup = Plain("Popup", kPopup & ~WS_VISIBLE, owner, {300, 300, 600, 500});
    const HWND inner = Add(popup, WC_EDIT);
    // The popup takes the focus while still hidden, and is then shown without being activated.
    SetFocus(inner);
    ShowWindow(popup, SW_SHOWNA);

    user.Click(button);
    user.ClickCloseBox(owner);
    Do("in");
    EXPECT_EQ(GetWindowText(inner), "in");
    // One beep for the click on the button and one for the click on the close box, both refused by
    // the disabled owner.
    EXPECT_EQ(user.Beeps(), 2);

    // The owner is enabled before its popup closes, so that it can take the focus back: "out" must
    // land in the field that had the focus at first.
    EnableWindow(owner, true);
    user.ClickCloseBox(popup);
    Do("out");
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(GetWindowText(field), "out");
}

TEST_F(Windows, TheMousePassesGroupBoxesAndFollowsTheCapture)
{
    const HWND window = Plain("Mouse");
    const HWND child = Plain("", WS_CHILD | WS_VISIBLE, window, {100, 100, 200, 200});
    // Covers the window's point 20,30 and the whole child, yet must take no click from either.
    Add(window, WC_BUTTON, "Group", BS_GROUPBOX, 0, {0, 0, 300, 250});
    for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
        for (const HWND each : {window, child})
            On(each, message, [=, this](WPARAM, LPARAM at) {
                // The capture taken on the press brings the release to the same window, wherever
                // the pointer is by then. The child lies at 100,100, so a release at 50,60 of the
                // window reaches it as -50,-40.
                message == WM_LBUTTONDOWN ? SetCapture(each) : ReleaseCapture();
                notes.push_back(kn::Format("%s %d,%d", each == child ? "child" : "window", UnpackPoint(at).x,
                                           UnpackPoint(at).y));
            });
    user.Click(window, POINT{20, 30});
    user.Drag(window, {110, 110}, {50, 60});
    user.Settle();
    EXPECT_THAT(notes, ElementsAre("window 20,30", "window 20,30", "child 10,10", "child -50,-40"));
}

TEST_F(Windows, ScrollBarsReportAndMoveOnlyWhenSet)
{
    const HWND window = Plain("Scroll", kPopup | WS_VSCROLL);
    const RECT client = GetClientRect(window);
    std::vector<int> codes;
    int position = 0;
    On(window, WM_VSCROLL, [&](WPARAM request, LPARAM) {
        // The low word is the kind of request, the high word the thumb's position; the largest one
        // seen shows how far the drag came.
        codes.push_back(LOWORD(request));
        position = std::max<int>(position, HIWORD(request));
    });
    // 8 pixels to the right of the client area, which is on the vertical scroll bar.
    const int x = client.right + 8;
    user.Click(window, POINT{x, client.bottom - 5});
    user.Click(window, POINT{x, client.bottom - 40});
    // Nothing has answered the two requests before, so the thumb is still at the top, where the
    // drag picks it up. Pulling it to the lower end must report the full range.
    user.Drag(window, {x, 25}, {x, client.bottom - 5});
    user.TurnWheel(window, -1);
    user.Settle();
    EXPECT_THAT(codes,
                ElementsAre(SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL, SB_THUMBTRACK,
                            SB_THUMBPOSITION, SB_ENDSCROLL, SB_LINEUP, SB_LINEUP, SB_LINEUP, SB_ENDSCROLL));
    EXPECT_EQ(position, kScrollRange);
    // The bar only reports: no handler sets a position, so it stays at 0 even after the drag.
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);
}

// A frame with its MDI area, made anew for each test. The frame is declared first because the area
// is taken from it.
class Frames : public WindowTest {
protected:
    // Creates a document hidden, adds the note of its activation and only then shows it, so that
    // the first activation is noted too.
    HWND Document(const char* title, RECT rect)
    {
        const HWND document =
            Plain(title, WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, area, rect);
        On(document, WM_MDIACTIVATE, [=, this](WPARAM, LPARAM to) {
            // The message also goes to the document that loses activation; comparing the window
            // named in it leaves one note for each change.
            if (reinterpret_cast<HWND>(to) == document)
                notes.push_back(title);
        });
        ShowWindow(document, SW_SHOW);
        return document;
    }

    // The application's own loop, until the input is used up.
    void RunMainLoop(std::string_view keys)
    {
        static constexpr ACCEL kTable[] = {{.key = 'S', .command = 1040, .control = true}};
        user.Type(keys);
        user.Then(PostQuitMessage);
        // Shortcuts of the MDI area come first, then those of the table. A key that either one
        // takes is not dispatched, so the focused control never sees it.
        while (const auto message = GetMessage())
            if (!TranslateMDISysAccel(area, *message) && !TranslateAccelerator(frame, kTable, *message)) {
                TranslateMessage(*message);
                DispatchMessage(*message);
            }
    }

    HWND frame = CreateFrameWindow({.text = "Frame", .style = WS_VISIBLE, .rect = {0, 0, 700, 500}});
    HWND area = GetMdiClient(frame);
};

TEST_F(Frames, DocumentsActivateBeforeTheClickAndKeepTheirFocus)
{
    const HWND first = Document("first", {0, 0, 300, 200});
    const HWND field = Add(first, WC_EDIT);
    SetFocus(field);
    const HWND second = Document("second", {320, 0, 620, 200});
    const HWND third = Document("third", {0, 220, 300, 420});
    On(first, WM_LBUTTONDOWN, [&](WPARAM, LPARAM) { notes.push_back("click"); });
    // Drops the notes made when the documents were shown.
    Noted();

    user.Click(first);
    // The click activates the first document before it arrives there. Ctrl+Tab then goes to the
    // third, the second and back to the first, Ctrl+Shift+Tab returns to the second, and Ctrl+F4
    // closes that, which leaves the first. The letters a and b both reach the field, as the
    // document gets its focus back each time.
    RunMainLoop("a{Ctrl+Tab}{Ctrl+Tab}{Ctrl+Tab}b{Ctrl+Shift+Tab}{Ctrl+F4}");
    EXPECT_THAT(Noted(), ElementsAre("first", "click", "third", "second", "first", "second", "first"));
    EXPECT_EQ(GetWindowText(field), "ab");
    EXPECT_FALSE(IsWindow(second));

    const RECT client = GetClientRect(third);
    SIZE sized;
    On(third, WM_SIZE, [&](WPARAM, LPARAM size) { sized = {LOWORD(size), HIWORD(size)}; });
    SetMinimumClientSize(third, {250, 50});
    // Pulls the right border to x 100, but the minimum stops the client area at a width of 250;
    // its height stays as it was.
    user.Drag(third, {client.right + 2, 80}, {100, 80});
    // A y of -12 is above the client area, on the title bar. The drag by 30,-10 moves the document
    // from 0,220 to 30,210.
    user.Drag(third, {100, -12}, {130, -22});
    user.Settle();
    EXPECT_EQ(MdiGetActive(area), third);
    EXPECT_EQ(sized, (SIZE{250, client.bottom}));
    EXPECT_EQ(GetWindowPlace(third).TopLeft(), (POINT{30, 210}));

    ShowWindow(third, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(third));
    EXPECT_GT(sized.cx, 600);
    ShowWindow(third, SW_SHOWNORMAL);
    EXPECT_EQ(sized, (SIZE{250, client.bottom}));
}

TEST_F(Frames, DocumentsAreCascadedTiledAndMinimised)
{
    const HWND first = Document("first", {90, 90, 390, 290}), second = Document("second", {50, 50, 350, 250});
    MdiCascade(area);
    EXPECT_EQ(GetWindowPlace(first), (RECT{0, 0, 300, 200}));
    // The second document lies one caption lower, so that the first one's title stays visible.
    EXPECT_EQ(GetWindowPlace(second).top, GetFrameSizes(WS_CAPTION).top);

    MdiTile(area);
    user.Settle();
    const RECT room = GetClientRect(area), one = GetWindowPlace(first), other = GetWindowPlace(second);
    // Allows 2 pixels for rounding when the width is divided.
    EXPECT_NEAR(one.Width() + other.Width(), room.right, 2);
    EXPECT_TRUE(one.right <= other.left || other.right <= one.left);

    ShowWindow(second, SW_MINIMIZE);
    MdiArrangeIcons(area);
    user.Settle();
    EXPECT_TRUE(IsIconic(second));
    EXPECT_EQ(GetWindowPlace(second).bottom, room.bottom);
    ShowWindow(second, SW_SHOWNORMAL);
    // Restoring must bring back the tiled place, not the one from before tiling.
    EXPECT_EQ(GetWindowPlace(second), other);
}

TEST_F(Frames, MenusAreUpdatedAsTheyOpenAndShortcutsNeedTheMainLoop)
{
    const HMENU file = CreateMenu();
    // The empty item is a separator, which the driver lists as a dash.
    for (const MenuItem& item : {MenuItem{1020, "&Open"}, {1040, "&Save\tCtrl+S"}, {}, {1999, "E&xit"}})
        AppendMenu(file, item);
    SetMenu(frame, CreateMenu());
    AppendMenu(GetMenu(frame), {.text = "&File", .submenu = file});
    const HWND field = Add(Document("document", {0, 0, 300, 200}), WC_EDIT);
    SetFocus(field);
    std::vector<WPARAM> commands;
    On(frame, WM_COMMAND, [&](WPARAM id, LPARAM) { commands.push_back(id); });
    // Disables Open just as the menu opens; the brackets in the list below show that the change
    // was in time to be seen.
    On(frame, WM_INITMENUPOPUP, [&](WPARAM, LPARAM) {
        const MenuPlace open = *FindMenuCommand(GetMenu(frame), 1020);
        SetMenuItem(open.menu, open.position, {.id = 1020, .text = "&Open", .enabled = false});
    });

    // Ctrl+s brings no command here, since only the main loop translates shortcuts. Alt+f needs no
    // such help and opens the menu.
    Do("{Ctrl+s}{Alt+f}");
    EXPECT_THAT(user.OpenMenu(), ElementsAre("[Open]", "Save\tCtrl+S", "-", "Exit"));
    // Escape closes the menu, Alt+f and x choose Exit, and F10 with Enter takes Save, the first
    // item that is enabled. The letters in between must reach the field once the menu is closed.
    RunMainLoop("{Esc}a{Alt+f}xb{F10}{Enter}{Ctrl+s}c");
    EXPECT_THAT(commands, ElementsAre(1999, 1040, 1040));
    EXPECT_EQ(GetWindowText(field), "abc");

    // The first menu takes x and returns Exit's number; Escape closes the second, which returns 0.
    // The choice is only returned: the frame gets no further command.
    user.Type("x{Esc}d");
    EXPECT_EQ(TrackPopupMenu(file, {50, 50}, frame), 1999u);
    EXPECT_EQ(TrackPopupMenu(file, {50, 50}, frame), 0u);
    EXPECT_EQ(commands.size(), 3u);

    // While the frame is disabled behind a popup, neither its shortcut nor its menu may answer.
    EnableWindow(frame, false);
    Plain("Popup", kPopup, frame);
    RunMainLoop("{Ctrl+s}{Alt+f}");
    EXPECT_EQ(commands.size(), 3u);
    EXPECT_THAT(user.OpenMenu(), IsEmpty());
}
