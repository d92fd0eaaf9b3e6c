/*
 * Compiles formulas against a real Formula Entry panel and checks what the user is shown and what
 * the owner is asked. The panel's message function stands for the owner: it records each formula
 * offered and answers with the accepts flag, which the tests switch between compiles.
 */
#include "platform/gui/classes.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "screen/layer.h"
#include "screen/panels.h"
#include "screen/window.h"
#include "tests/formula/fixture.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

// The Formula Entry panel in a frame, with a real user in place of the listener.
struct EntryWindow : FormulaTest {
    // The order matters: the frame must be the application's main window before the screen layer
    // starts, and the base window opens before the panel. The panel carries this object as its
    // data, where OnMessage finds it.
    EntryWindow()
    {
        frame->LoadFrame(0);
        application.m_pMainWnd = frame;
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        window = xw_display_panel(xw_open_screen_file("KN"), "FORM", "ENTRY", 0, OnMessage, this);
        user.AcknowledgeBoxes();
    }

    // The layer's windows go before the frame that contains them.
    ~EntryWindow() override
    {
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
    }

    static short OnMessage(short window, short message, short, short, short fresh, short old, short)
    {
        if (message != kFormulaCompiled)
            return 1;
        auto& test = *static_cast<EntryWindow*>(xw_get_data(window));
        // Old is 0 when the entry has no formula yet, which is recorded as "none".
        test.offered.push_back(Result(fresh) + " for " + (old != 0 ? Result(old) : "none"));
        return test.accepts;
    }

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame = new CMDIFrameWnd;
    formula::ScopedListener noListener{nullptr};
    short window = 0;
    bool accepts = true;
    std::vector<std::string> offered;
};

TEST_F(EntryWindow, MistakesAreShownInThePanelsWords)
{
    for (const auto& [source, message] :
         {std::pair("1 2", "Unexpected number."), {"(1", "A closing parenthesis is missing."}}) {
        xf_entry_state entry = Typed(source);
        entry.entry_window = entry.owner_window = window;
        EXPECT_EQ(Compile(entry), 0);
        ASSERT_FALSE(user.Boxes().empty());
        EXPECT_EQ(user.Boxes().back().text, message);
    }
    EXPECT_TRUE(offered.empty());
}

TEST_F(EntryWindow, TheOwnerAcceptsOrRefusesWhatWasCompiled)
{
    xf_entry_state entry = Typed("1");
    entry.entry_window = entry.owner_window = window;
    const short formula = Compile(entry);

    CopyText(entry.text, "2");
    // A refusal leaves the earlier formula working under its number; acceptance puts the new
    // content under that same number. The refused offer is recorded too, so "2 for 1" appears
    // twice.
    accepts = false;
    EXPECT_EQ(Compile(entry), 0);
    EXPECT_EQ(entry.error_position, 1);
    EXPECT_EQ(Result(formula), "1");

    accepts = true;
    EXPECT_EQ(Compile(entry), formula);
    EXPECT_EQ(Result(formula), "2");
    EXPECT_THAT(offered, testing::ElementsAre("1 for none", "2 for 1", "2 for 1"));
    EXPECT_TRUE(user.Boxes().empty());
}

} // namespace
} // namespace kn::test
