// The open windows by number, the order in which they lie over each other, and which is active.
#pragma once

#include "screen/detail/window.h"

#include <array>
#include <mutex>

namespace kn::screen {

inline constexpr short kMainWindow = 1;
inline constexpr short kMostWindows = 100;

// Not a kn::HandleTable: other threads find windows by number while the primary thread changes it, the
// windows are shared with their handlers, and a bad number has a fatal message for each way it is wrong.
class WindowTable {
public:
    // Gives it the lowest free number, and puts it on top; a hidden one at the bottom.
    void Add(const WindowRef& window);
    void Remove(const Window& window);
    void MoveToTop(const Window& window);
    void MoveToBottom(const Window& window);

    // Null when there is none. By number it may be asked from any thread.
    WindowRef Find(int number) const;
    // By its own handle, or its button bar's.
    WindowRef Find(HWND handle) const;
    WindowRef GroupOf(const Window& window) const { return Find(window.GroupNumber()); }
    WindowRef ActiveMemberOf(const Window& window) const { return Find(GroupOf(window)->activeMember); }

    // From the bottom up. These are copies, so that a loop over them may open and close windows.
    std::vector<WindowRef> Stack() const { return stack_; }
    std::vector<WindowRef> RelatedTo(const Window& parent) const;
    WindowRef TopOtherThan(const Window* window) const;
    bool IsEmpty() const;

    WindowRef Active() const { return active_; }
    void SetActive(WindowRef window) { active_ = std::move(window); }
    bool IsActive(const Window& window) const { return active_.get() == &window; }
    bool InActiveGroup(const Window& window) const
    {
        return active_ && active_->GroupNumber() == window.GroupNumber();
    }

private:
    mutable std::mutex mutex_; // for the slots
    std::array<WindowRef, kMostWindows> slots_;
    std::vector<WindowRef> stack_;
    WindowRef active_;
};

WindowTable& Windows();

enum class Threads { PrimaryOnly, Any };
// A wrong number, process or thread is fatal.
void CheckCaller(Threads threads = Threads::PrimaryOnly);
WindowRef Checked(short number, Threads threads = Threads::PrimaryOnly);

// A checked window, for an operation that changes what is seen: in test mode the screen follows at once.
class Changing {
public:
    explicit Changing(short number) : window_(Checked(number)) {}
    Changing(const Changing&) = delete;
    ~Changing();

    Window* operator->() const { return window_.get(); }
    Window& operator*() const { return *window_; }
    const WindowRef& Ref() const { return window_; }

private:
    WindowRef window_;
};

} // namespace kn::screen
