/*
 * Finds the help context of a point and answers with it, shows its help, or offers it in a context
 * menu beside the edit actions. ContextAt goes down from a window to the child under the point,
 * and ContextIn joins the topic found there with that of the window's group. ContextAt takes its
 * point in the client coordinates of the handle, so screen points are converted before each such
 * call.
 */
#include "screen/detail/help.h"

#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"

namespace kn::screen {

namespace {

constexpr int kFirstButtonTopic = 10000;
// Comes back from the same menu as the EditAction numbers, so it must differ from them.
constexpr UINT kWhatsThis = 9020;

DWORD ContextIn(const Window& window, int topic)
{
    const short windowTopic = Windows().GroupOf(window)->def.help_id;
    // Both topics are needed, or there is no help: topic 12 in a window with topic 300 gives 300 *
    // 65536 + 12 = 19660812.
    return windowTopic && topic ? MAKELONG(topic, windowTopic) : 0;
}

DWORD ContextAt(HWND handle, POINT point)
{
    if (const WindowRef window = Windows().Find(handle)) {
        const POINT onScreen = ClientToScreen(handle, point);
        // A child without a context does not end the search: the next one under the point is
        // tried, and after them the window's own topic, which counts only for a related window.
        for (const HWND child : GetChildWindows(handle))
            if (IsWindowVisible(child) && GetWindowRect(child).Contains(onScreen))
                if (const DWORD context = ContextAt(child, ScreenToClient(child, onScreen)))
                    return context;
        return window->def.related ? ContextIn(*window, window->def.help_id) : 0;
    }
    const WindowRef window = Windows().Find(GetParent(handle));
    if (!window)
        return 0;
    if (const FieldRef field = window->fields.Find(Field::NumberOfControl(GetDlgCtrlID(handle))))
        return ContextIn(*window, field->Def().help_id);
    return ButtonIdOf(handle) ? ContextIn(*window, kFirstButtonTopic + ButtonIdOf(handle)) : 0;
}

void AddEditActions(HMENU menu)
{
    struct Entry {
        EditAction action;
        const char* text;
        bool endsGroup = false;
    };
    for (const auto& [action, text, endsGroup] : {Entry{EditAction::Undo, "&Undo"},
                                                  {EditAction::Redo, "&Redo", true},
                                                  {EditAction::Cut, "Cu&t"},
                                                  {EditAction::Copy, "&Copy"},
                                                  {EditAction::Paste, "&Paste", true}}) {
        // No answer means that the action does not apply, and it is left out. An answer of false
        // still adds the entry, but disabled.
        const auto enabled = IsActionEnabled(action);
        if (enabled)
            AppendMenu(menu, {.id = static_cast<UINT>(action), .text = text, .enabled = *enabled});
        if (enabled && endsGroup)
            AppendMenu(menu, {});
    }
}

void ShowContextMenu(HWND handle, POINT onScreen)
{
    const DWORD context = ContextAt(handle, ScreenToClient(handle, onScreen));
    const HMENU menu = CreateMenu();
    if (GetClassName(handle) == WC_EDIT)
        AddEditActions(menu);
    if (context)
        AppendMenu(menu, {kWhatsThis, "&What's This?"});
    // An empty menu is not opened. It counts as 0, like a menu closed without a choice.
    const UINT chosen = GetMenuItemCount(menu) > 0 ? TrackPopupMenu(menu, onScreen, handle) : 0;
    DestroyMenu(menu);

    if (chosen == kWhatsThis)
        ShowHelp(context, HELP_CONTEXTPOPUP);
    else if (chosen != 0)
        InvokeAction(static_cast<EditAction>(chosen));
    AfterEvent();
}

} // namespace

std::optional<LRESULT> HandleHelp(const MSG& message)
{
    switch (message.message) {
    case WM_HELPHITTEST: return ContextAt(message.hwnd, UnpackPoint(message.lParam));
    case WM_HELP:
        ShowHelp(ContextAt(message.hwnd,
                           ScreenToClient(message.hwnd,
                                          reinterpret_cast<const HELPINFO*>(message.lParam)->MousePos)),
                 HELP_CONTEXTPOPUP);
        return 0;
    case WM_CONTEXTMENU: ShowContextMenu(message.hwnd, UnpackPoint(message.lParam)); return 0;
    default: return std::nullopt;
    }
}

} // namespace kn::screen
