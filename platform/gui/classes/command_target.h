// Commands travel by id from window to window, and last to the application, until one takes them. The
// question whether a menu item, tool button or status pane is enabled takes the same road.
#pragma once

#include "platform/sys/types.h"

#include <functional>
#include <map>
#include <string_view>

// The class library's own commands.
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_HELP_FINDER = 0xE143;
inline constexpr UINT ID_CONTEXT_HELP = 0xE145;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT ID_DEFAULT_HELP = 0xE147;

// The item that asks.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL enabled) = 0;
    // Only status panes listen.
    virtual void SetText(std::string_view) {}

    UINT m_nID = 0;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Carries out a command or, given an item, updates that. False when the id is not taken here.
    virtual BOOL OnCmdMsg(UINT id, CCmdUI* item);
    // Whether the command's item is enabled: not when nobody takes it, and as it was when nobody says.
    bool IsCommandEnabled(UINT id, bool before);

    // A command that has a handler and no updater is enabled. A handler may delete its target.
    void HandleCommand(UINT id, std::function<void()> handler) { handlers_[id] = std::move(handler); }
    void HandleUpdate(UINT id, std::function<void(CCmdUI*)> updater) { updaters_[id] = std::move(updater); }

private:
    std::map<UINT, std::function<void()>> handlers_;
    std::map<UINT, std::function<void(CCmdUI*)>> updaters_;
};
