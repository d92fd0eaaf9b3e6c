// Menus are plain lists. Qt's menus are filled from them each time that they open.

#include "platform/gui/windows.h"

#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/frame_window.h"
#include "platform/gui/windows/detail/look.h"
#include "platform/gui/windows/detail/mnemonics.h"
#include "platform/gui/windows/detail/pump.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <unordered_map>

namespace kn::gui {
namespace {

// The submenu handles in the items name other entries of the same table. Only SetMenu writes the
// back link to the frame, so a submenu has none.
struct Menu {
    std::vector<MenuItem> items;
    HWND frame = nullptr; // of which it is the bar

    // The signed size matters: the -1 that AppendMenu passes is then below zero and not a huge
    // index.
    bool Has(int position) const { return position >= 0 && position < std::ssize(items); }
};

// The table is allocated once and never freed, so a call made while static objects are torn down
// still finds it.
std::unordered_map<HMENU, Menu>& Menus()
{
    static auto& menus = *new std::unordered_map<HMENU, Menu>;
    return menus;
}

// Null for a null or stale handle. The pointer outlives changes to other entries, since an
// unordered_map does not move its elements; it ends when this menu is destroyed.
Menu* FindMenu(HMENU handle)
{
    const auto found = Menus().find(handle);
    return found == Menus().end() ? nullptr : &found->second;
}

// Handlers keep it by value. TrackPopupMenu leaves the window null, and the messages then go
// nowhere.
struct MenuListener {
    HWND window = nullptr; // gets WM_INITMENUPOPUP and WM_MENUSELECT
    std::function<void(UINT)> chosen;
};

// Fill and this call each other, but no deeper than one level at a time: a submenu is only
// connected here, and filled when it opens.
void Attach(QMenu* popup, HMENU handle, const MenuListener& listener);

// Replaces the actions of a popup or a bar.
void Fill(QWidget* widget, HMENU handle, const MenuListener& listener)
{
    // The loop runs over a copy of the list, so removing is allowed. Deletion waits, because a
    // signal of an old action may still be running. A submenu's popup owns its action, so there
    // the popup is what goes.
    for (QAction* action : widget->actions()) {
        widget->removeAction(action);
        (action->menu() ? static_cast<QObject*>(action->menu()) : action)->deleteLater();
    }
    // Each item gets exactly one action, separators too, so an action's index equals its menu
    // position. OpenBarMenu relies on that.
    for (int position = 0; position < GetMenuItemCount(handle); ++position) {
        const MenuItem item = GetMenuItem(handle, position);
        QAction* action = nullptr;
        if (item.submenu) {
            auto* popup = new QMenu(widget);
            Attach(popup, item.submenu, listener);
            action = popup->menuAction();
        } else {
            action = new QAction(widget);
            // The item is captured by value: the action reports this id even if the list changes
            // while it is shown.
            QObject::connect(action, &QAction::triggered, [=] { listener.chosen(item.id); });
        }
        QObject::connect(action, &QAction::hovered,
                         [=] { PostMessage(listener.window, WM_MENUSELECT, item.id); });
        action->setText(ToQString(item.text));
        action->setSeparator(item.IsSeparator());
        action->setEnabled(item.enabled);
        // An item without a tick is not checkable, so a click cannot give it one.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
        widget->addAction(action);
        if (auto* popup = qobject_cast<QMenu*>(widget); popup && item.isDefault)
            popup->setDefaultAction(action);
    }
}

// Return chooses it at once, and the status line tells of it.
void HighlightFirstItem(QMenu* popup)
{
    // When the first usable item opens a submenu, nothing is highlighted; a later command is not
    // taken instead.
    const QList<QAction*> actions = popup->actions();
    const auto first =
        std::ranges::find_if(actions, [](const QAction* a) { return a->isEnabled() && !a->isSeparator(); });
    if (first != actions.end() && !(*first)->menu())
        popup->setActiveAction(*first);
}

void Attach(QMenu* popup, HMENU handle, const MenuListener& listener)
{
    // The order matters: the window may change the items while it handles the message, and Fill
    // then reads the result.
    QObject::connect(popup, &QMenu::aboutToShow, [=] {
        const InsideQt inside;
        SendMessage(listener.window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle));
        Fill(popup, handle, listener);
        // However it was opened: Qt leaves a menu of the bar that a click opened without one.
        if (qobject_cast<QMenuBar*>(popup->parentWidget()))
            HighlightFirstItem(popup);
    });
    // Posted like the hover messages, so the 0 arrives after any of them still in the queue.
    QObject::connect(popup, &QMenu::aboutToHide, [=] {
        PostMessage(listener.window, WM_MENUSELECT, 0);
        MirrorFocusSoon();
    });
}

// Run after every change to a menu. One that is no frame's bar passes a null handle and stops at
// the first test.
void ShowBar(HWND handle)
{
    const auto frame = FindWindowOf<FrameWindow>(handle);
    if (!frame)
        return;
    QMenuBar* bar = frame->MainWindow().menuBar();
    bar->setNativeMenuBar(false);
    Fill(bar, frame->menu, {handle, [handle](UINT id) { PostMessage(handle, WM_COMMAND, id); }});
    // An empty bar is hidden so that it takes no room, and the layout has to work out its sizes
    // again.
    bar->setVisible(GetMenuItemCount(frame->menu) > 0);
    frame->outer->layout()->invalidate();
}

} // namespace

// With a mnemonic of 0 it takes the first enabled item that has a submenu, else the first enabled
// item with that letter. A plain command on the bar is triggered at once. False when nothing fits.
bool OpenBarMenu(FrameWindow& frame, char mnemonic)
{
    for (int position = 0; position < GetMenuItemCount(frame.menu); ++position) {
        const MenuItem item = GetMenuItem(frame.menu, position);
        if (!item.enabled || !(mnemonic ? HasMnemonic(item.text, mnemonic) : item.submenu != nullptr))
            continue;
        QMenuBar* bar = frame.MainWindow().menuBar();
        QAction* action = bar->actions().at(position);
        if (action->menu()) {
            bar->setActiveAction(action);
        } else {
            action->trigger();
        }
        return true;
    }
    return false;
}

} // namespace kn::gui

using namespace kn::gui;

HMENU CreateMenu()
{
    // It only counts up, so the first handle is 0x10001 and a stale one never names a newer menu.
    static uintptr_t lastHandle = 0x10000;
    const auto handle = reinterpret_cast<HMENU>(++lastHandle);
    Menus()[handle];
    return handle;
}

void DestroyMenu(HMENU handle)
{
    // Taken out of the table before anything else, so the calls below no longer find this menu,
    // while its items stay readable in the extracted node.
    const auto removed = Menus().extract(handle);
    if (!removed)
        return;
    for (const MenuItem& item : removed.mapped().items)
        DestroyMenu(item.submenu);
    // A frame that still shows this menu is left with none, not with a dead handle.
    if (GetMenu(removed.mapped().frame) == handle)
        SetMenu(removed.mapped().frame, nullptr);
}

int GetMenuItemCount(HMENU handle)
{
    const Menu* menu = FindMenu(handle);
    return menu ? static_cast<int>(menu->items.size()) : 0;
}

// A copy: changing it has no effect until it is given to SetMenuItem.
MenuItem GetMenuItem(HMENU handle, int position)
{
    const Menu* menu = FindMenu(handle);
    return menu && menu->Has(position) ? menu->items[position] : MenuItem{};
}

void SetMenuItem(HMENU handle, int position, const MenuItem& item)
{
    Menu* menu = FindMenu(handle);
    if (!menu || !menu->Has(position))
        return;
    const MenuItem old = std::exchange(menu->items[position], item);
    // An item that was fetched, changed and set again keeps its submenu; only one that is replaced
    // is destroyed.
    if (old.submenu != item.submenu)
        DestroyMenu(old.submenu);
    ShowBar(menu->frame);
}

bool InsertMenu(HMENU handle, int position, const MenuItem& item)
{
    Menu* menu = FindMenu(handle);
    if (!menu)
        return false;
    // With three items, position 1 inserts before the second, while 3 and -1 both append. A
    // submenu in the item now belongs to this menu.
    menu->items.insert(menu->Has(position) ? menu->items.begin() + position : menu->items.end(), item);
    ShowBar(menu->frame);
    return true;
}

bool AppendMenu(HMENU handle, const MenuItem& item)
{
    return InsertMenu(handle, -1, item);
}

// Later items move down by one, so a loop that deletes several should run from the end.
bool DeleteMenu(HMENU handle, int position)
{
    Menu* menu = FindMenu(handle);
    if (!menu || !menu->Has(position))
        return false;
    DestroyMenu(menu->items[position].submenu);
    menu->items.erase(menu->items.begin() + position);
    ShowBar(menu->frame);
    return true;
}

std::optional<MenuPlace> FindMenuCommand(HMENU handle, UINT id)
{
    for (int position = 0; position < GetMenuItemCount(handle); ++position) {
        const MenuItem item = GetMenuItem(handle, position);
        // A null submenu counts no items, which ends the recursion.
        if (const std::optional<MenuPlace> inner = FindMenuCommand(item.submenu, id))
            return inner;
        // A submenu's own id is not matched, nor a separator's, whose id is 0 by default.
        if (!item.submenu && !item.IsSeparator() && item.id == id)
            return MenuPlace{handle, position};
    }
    return {};
}

void SetMenu(HWND handle, HMENU newMenu)
{
    const auto frame = FindWindowOf<FrameWindow>(handle);
    if (!frame)
        return;
    // The old menu is only unlinked, not destroyed, so it is the caller's again. Unlinking comes
    // first, so that setting the same menu twice leaves it linked.
    if (Menu* old = FindMenu(std::exchange(frame->menu, newMenu)))
        old->frame = nullptr;
    if (Menu* menu = FindMenu(newMenu))
        menu->frame = handle;
    ShowBar(handle);
}

HMENU GetMenu(HWND handle)
{
    const auto frame = FindWindowOf<FrameWindow>(handle);
    return frame ? frame->menu : nullptr;
}

UINT TrackPopupMenu(HMENU handle, POINT point, HWND owner)
{
    StartWindowing();
    if (GetMenuItemCount(handle) == 0)
        return 0;
    ReleaseCapture();
    const WindowPtr window = FindWindow(owner);
    QMenu popup(window ? window->TopLevel().outer : nullptr);
    // Stays 0 when the menu is dismissed, so a command with id 0 could not be told from that.
    UINT choice = 0;
    MessageLoop loop(owner);
    Attach(&popup, handle, {nullptr, [&](UINT id) { choice = id; }});
    // Qt hides the menu before it tells the choice; the loop looks at its end only after both.
    QObject::connect(&popup, &QMenu::aboutToHide, [&] { loop.End(); });
    popup.popup(ToQPoint(point));
    if (popup.isVisible())
        loop.Run();
    // The popup is declared before the choice and the loop, so it outlives them. It must be hidden
    // by now, as its handlers refer to both.
    popup.hide();
    return choice;
}

bool TranslateAccelerator(HWND window, std::span<const ACCEL> table, const MSG& message)
{
    if ((message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) || !IsWindowEnabled(window))
        return false;
    const KeyState held = GetKeyState();
    // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S. Of two
    // equal entries the first wins.
    const auto found = std::ranges::find_if(table, [&](const ACCEL& entry) {
        return entry.key == message.wParam && entry.control == held.control && entry.shift == held.shift &&
               entry.alt == held.alt;
    });
    if (found == table.end())
        return false;
    SendMessage(window, WM_COMMAND, found->command);
    return true;
}
