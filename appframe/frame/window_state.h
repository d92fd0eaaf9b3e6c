// Keeps a window's place between runs, in a preference of the user: "left,top,width,height,maximized".
#pragma once

#include "platform/gui/classes/wnd.h"
#include "platform/sys/cstring.h"

namespace kn {

// The room on the screen for a window that is not maximised.
SIZE MaximizedInterior();

} // namespace kn

class knPersistWindowState {
public:
    // Moves the window to the stored place, if that lies on the screen.
    knPersistWindowState(CWnd* window, const CString& key);
    knPersistWindowState(const knPersistWindowState&) = delete;
    knPersistWindowState& operator=(const knPersistWindowState&) = delete;
    // Saves, if the window is still there.
    virtual ~knPersistWindowState();

    bool Maximized() const { return state_.maximized; }
    // Writes only a change.
    void SaveState();

private:
    struct State {
        RECT place; // when it is neither minimised nor maximised
        bool maximized = false;

        bool operator==(const State&) const = default;
    };

    State GetState() const;
    std::optional<State> Stored() const;

    CWnd* window_;
    CString key_;
    State state_;
};
