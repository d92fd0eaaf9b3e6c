/*
 * Runs an application whose windows report to one message function, which notes what it hears in
 * the session and passes back the session's answer. That function gets no session argument, so the
 * constructor leaves a pointer to the newest session in a file-wide variable. Panels are installed
 * only if the screen file is missing, so an existing one is kept.
 */
#include "tests/screen/fixture.h"

#include "platform/gui/classes.h"
#include "screen/detail/window_table.h"

namespace kn::test {

namespace {

Session* current;

short OnMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    const Told told{window, message, a1, a2, a3, a4, a5};
    // Noted before it is answered, so an answer that looks at `told` finds this message last. The
    // answer gets the local copy, which stays valid if further messages make the vector grow.
    current->told.push_back(told);
    return current->answer(told);
}

CStatusBar& StatusBar()
{
    static CStatusBar bar;
    return bar;
}

} // namespace

void InstallPanels()
{
    InstallSystem();
    PutBuiltFile(knPath::Screens("TS.scr"), "tests/screen/TS.scr");
}

Session::Session() : frame(new CMDIFrameWnd)
{
    current = this;
    if (!FileExists(knPath::Screens("TS.scr")))
        InstallPanels();
    frame->LoadFrame(0);
    frameWindow = frame->m_hWnd;
    application.m_pMainWnd = frame;
    StatusBar().Create(*frame);
    MoveWindow(frame->m_hWnd, {0, 0, 780, 560});
    ShowWindow(frame->m_hWnd, SW_SHOW);
    xd_read_date_format();
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
}

Session::~Session()
{
    // The test's answer may refer to objects that have gone by now, such as a Ledger local to the
    // test body, and closing windows can still send messages.
    answer = [](const Told&) { return 1; };
    _xw_close_all_windows();
    // The saved handle is asked, as `frame` points to nothing once its window has ended.
    if (IsWindow(frameWindow))
        DestroyWindow(frameWindow);
}

short Session::Display(const char* panel)
{
    if (!panels)
        panels = xw_open_screen_file("TS");
    return xw_display_panel(panels, "test", panel, 0, OnMessage, nullptr);
}

short Session::Open(xw_wind_def definition)
{
    definition.message_fun = OnMessage;
    return xw_open_window(&definition);
}

std::vector<short> Session::Heard(short window, std::initializer_list<short> among) const
{
    std::vector<short> messages;
    for (const Told& one : told)
        if (one.window == window && std::ranges::count(among, one.message))
            messages.push_back(one.message);
    return messages;
}

void Session::ClickCell(short window, short row, short column)
{
    user.Click(_xw_get_hwnd(window), MiddleOfCell(window, row, column));
}

std::string Session::StatusText() const
{
    return StatusBar().GetPaneText(0);
}

void Session::TypeLettersTheCodePageLacks(std::string then)
{
    const int heard = user.Beeps();
    // The literal is split because \xF3d would be read as one hexadecimal escape.
    user.Type("{U+0141}\xF3"
              "d{U+017A}");
    user.Then([this, heard, then] {
        EXPECT_EQ(StatusText(), "Invalid character");
        EXPECT_EQ(user.Beeps() - heard, 2);
        user.Type(then.c_str());
    });
}

POINT MiddleOfCell(short window, short row, short column)
{
    // Counted in half cells, the middle of cell n is at 2n - 1: row 3, column 8 gives 5 and 15.
    return screen::Checked(window)->HalfCellPoint(2 * row - 1, 2 * column - 1);
}

x_value_def ValueOf(short window, short field)
{
    x_value_def value{};
    xw_get_field(window, field, &value);
    return value;
}

std::string TextOfField(short window, short field)
{
    const x_value_def value = ValueOf(window, field);
    return value.text ? value.text : value.alpha;
}

void PutText(short window, short field, std::string_view text)
{
    std::string whole(text);
    x_value_def value{.text = whole.data()};
    CopyText(value.alpha, text.substr(0, kAlphaLength));
    xw_put_field(window, field, &value);
    xw_wr_fields(window, field, field);
}

} // namespace kn::test
