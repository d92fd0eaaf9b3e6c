#include "screen/detail/window_table.h"

#include "base/internal/hooks.h"
#include "screen/internal/hooks.h"

namespace kn::screen {

void WindowTable::Add(const WindowRef& window)
{
    const auto slot = std::ranges::find(slots_, nullptr);
    Require(slot != slots_.end(), Fault::TooManyWindows);
    window->def.window = static_cast<short>(slot - slots_.begin() + 1);
    stack_.insert(window->def.hidden ? stack_.begin() : stack_.end(), window);
    const std::lock_guard lock(mutex_);
    *slot = window;
}

void WindowTable::Remove(const Window& window)
{
    std::erase(stack_, window.shared_from_this());
    if (IsActive(window))
        active_ = nullptr;
    const std::lock_guard lock(mutex_);
    slots_[window.Number() - 1] = nullptr;
}

void WindowTable::MoveToTop(const Window& window)
{
    std::ranges::stable_partition(stack_, [&](const WindowRef& other) { return other.get() != &window; });
}

void WindowTable::MoveToBottom(const Window& window)
{
    std::ranges::stable_partition(stack_, [&](const WindowRef& other) { return other.get() == &window; });
}

WindowRef WindowTable::Find(int number) const
{
    const std::lock_guard lock(mutex_);
    return number >= 1 && number <= kMostWindows ? slots_[number - 1] : nullptr;
}

WindowRef WindowTable::Find(HWND handle) const
{
    const auto found = std::ranges::find_if(stack_, [&](const WindowRef& window) {
        return window->hwnd == handle || window->bar.hwnd == handle;
    });
    return handle && found != stack_.end() ? *found : nullptr;
}

std::vector<WindowRef> WindowTable::RelatedTo(const Window& parent) const
{
    std::vector<WindowRef> related;
    for (const WindowRef& window : stack_)
        if (window->def.related && window->def.parent == parent.Number())
            related.push_back(window);
    return related;
}

WindowRef WindowTable::TopOtherThan(const Window* window) const
{
    const auto found = std::find_if(stack_.rbegin(), stack_.rend(),
                                    [&](const WindowRef& other) { return other.get() != window; });
    return found == stack_.rend() ? nullptr : *found;
}

bool WindowTable::IsEmpty() const
{
    const std::lock_guard lock(mutex_);
    return std::ranges::count(slots_, nullptr) == kMostWindows;
}

WindowTable& Windows()
{
    // Never destroyed: the platform's windows may be gone by then.
    static WindowTable& table = *new WindowTable;
    return table;
}

void CheckCaller(Threads threads)
{
    Require(!base::InBackground(), Fault::InBackground);
    Require(threads == Threads::Any || base::OnPrimaryThread(), Fault::NotPrimaryThread);
}

WindowRef Checked(short number, Threads threads)
{
    CheckCaller(threads);
    if (WindowRef window = Windows().Find(number))
        return window;
    Require(!Windows().IsEmpty(), Fault::NoWindowOpen);
    Fail(number >= 1 && number <= kMostWindows ? Fault::WindowNotOpen : Fault::BadWindowNumber);
}

Changing::~Changing()
{
    if (InTestMode())
        xw_refresh();
}

} // namespace kn::screen
