// Context help for a window. A help id has the window's topic, its major id, in the high word, and a
// control's id or 0 in the low word.
#pragma once

#include "platform/gui/classes/wnd.h"
#include "platform/gui/windows/message_box.h"

class knHelp {
public:
    // With a major id of 0, the number of the owner's template serves.
    knHelp(CWnd* owner, unsigned short majorId) : owner_(owner), majorId_(majorId) {}
    knHelp(const knHelp&) = delete;
    knHelp& operator=(const knHelp&) = delete;
    virtual ~knHelp();

    void SetMajorHelpID(unsigned short id) { majorId_ = id; }

    // In the owner, with the id IDHELP.
    void CreateHelpButton(POINT corner);
    void CreateHelpButton(const RECT& place);
    HWND Button() const { return button_; }

    // Shows the window's topic.
    void OnHelp();
    // Shows a pop-up on a control.
    void OnHelpInfo(const HELPINFO* request);
    // The help id of the control at a point of the owner, or 0.
    DWORD OnHelpHitTest(WPARAM, LPARAM point) const;

private:
    unsigned short MajorId() const;
    DWORD Compose(int controlId) const;

    CWnd* owner_;
    HWND button_ = nullptr;
    unsigned short majorId_;
    bool helpOpened_ = false;
};

// A kind of window, with a help handler that gets its Help button, F1 and "What's This?".
template <class Window>
class knWithHelp : public Window {
public:
    template <class... Arguments>
    explicit knWithHelp(const Arguments&... arguments) : Window(arguments...)
    {
        // A property sheet hands its button to the active page.
        if constexpr (!requires(Window sheet) { sheet.GetActivePage(); })
            this->HandleCommand(IDHELP, [this] { help_.OnHelp(); });
    }

    knHelp& HelpHandler() { return help_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HELP) {
            help_.OnHelpInfo(reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        }
        if (message == WM_HELPHITTEST && lParam != 0)
            return help_.OnHelpHitTest(wParam, lParam);
        return Window::WindowProc(message, wParam, lParam);
    }

private:
    knHelp help_{this, 0};
};
