// An application with a frame, and commands that note when they run.
#pragma once

#include "appframe/command.h"
#include "appframe/frame.h"
#include "base/preferences.h"
#include "platform/gui/resources.h"
#include "tests/support/application.h"
#include "tests/windows/fixture.h"

namespace kn::test {

inline constexpr UINT kMenuId = 1;
inline constexpr unsigned short kBitmapId = 15009; // any that exists

// "a(b - c)": texts without "&", "-" for a separator, a popup's items in brackets.
inline std::string Outline(CMenu menu)
{
    std::string outline;
    for (MenuItem& item : menu.Items()) {
        std::erase(item.text, '&');
        // The separator is compared after the ampersands are gone. A menu of "&File" holding
        // "Print", a separator and "Exit" gives "File(Print - Exit)".
        outline += (outline.empty() ? "" : " ") + (item.IsSeparator() ? "-" : item.text);
        if (item.submenu)
            outline += "(" + Outline(item.submenu) + ")";
    }
    return outline;
}

// A command whose right to run is switched by the test through allowed, which is read anew at each
// query.
struct Action : knAction {
    using knAction::knAction;
    bool SecurityAccessAllowed() const override { return allowed; }

    bool allowed = true;
};

class FrameTest : public WindowTest {
protected:
    FrameTest() { InstallSystem(); }
    ~FrameTest() override
    {
        // A test may have closed the frame already. Otherwise it goes here, while application
        // still exists: members are destroyed after this body.
        if (application.m_pMainWnd)
            DestroyWindow(application.m_pMainWnd->m_hWnd);
    }

    knAppFrame& Open(SIZE size = {600, 400})
    {
        (new knAppFrame(size.cx, size.cy))->LoadFrame(kMenuId);
        ShowWindow(Frame().m_hWnd, application.m_nCmdShow);
        user.Settle();
        return Frame();
    }

    // Valid only between Open and Close, since the main window's pointer is dereferenced without a
    // check.
    knAppFrame& Frame() { return *application.MainWindow(); }
    void Close()
    {
        user.ClickCloseBox(Frame().m_hWnd);
        user.Settle();
    }

    Action* AddAction(const char* name, unsigned short id, knAction::FlagsType flags = 0)
    {
        auto* const action = new Action(name, id, kBitmapId, flags);
        // The callback keeps the pointer, not the text, so name must outlive the action; the tests
        // pass literals.
        action->SetInvokeCallback([this, name] { notes.push_back(name); });
        return action;
    }

    static void Prefer(const char* key, const char* text)
    {
        xpref_put_string(PrefStore::User, "Example", key, text);
    }

    Application application;
};

} // namespace kn::test
