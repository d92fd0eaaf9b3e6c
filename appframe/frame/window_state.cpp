#include "appframe/frame.h"

#include "appframe/frame/internal/split_list.h"
#include "base/preferences.h"
#include "platform/gui/classes.h"
#include "platform/sys/text.h"

#include <cstdlib>

namespace {

constexpr short kLongestText = 31;

// Enough of its caption shows for the user to get hold of it.
bool FitsScreen(int64_t left, int64_t top, int64_t width, int64_t height)
{
    const int roomX = GetSystemMetrics(SM_CXMAXIMIZED), roomY = GetSystemMetrics(SM_CYMAXIMIZED);
    const int frameX = GetSystemMetrics(SM_CXFRAME), frameY = GetSystemMetrics(SM_CYFRAME);
    const int icon = GetSystemMetrics(SM_CXSMICON);
    return width > 0 && width <= roomX && height > 0 && height <= roomY &&
           left <= roomX - 3 * frameX - icon && left + width >= frameX + icon &&
           top <= roomY - 3 * frameY - GetSystemMetrics(SM_CYCAPTION) && top >= -frameY;
}

} // namespace

SIZE kn::MaximizedInterior()
{
    return {GetSystemMetrics(SM_CXMAXIMIZED) - 2 * GetSystemMetrics(SM_CXFRAME),
            GetSystemMetrics(SM_CYMAXIMIZED) - 2 * GetSystemMetrics(SM_CYFRAME) + 1};
}

knPersistWindowState::knPersistWindowState(CWnd* window, const CString& key) : window_(window), key_(key)
{
    const std::optional<State> stored = Stored();
    if (stored)
        MoveWindow(window_->m_hWnd, stored->place);
    state_ = stored.value_or(GetState());
}

knPersistWindowState::~knPersistWindowState()
{
    if (window_->m_hWnd)
        SaveState();
}

std::optional<knPersistWindowState::State> knPersistWindowState::Stored() const
{
    enum { Left, Top, Width, Height, IsMaximized, Count };
    const std::vector<CString> items = kn::PreferenceList(key_, kLongestText);
    const auto number = [&](int index) { return std::atoi(items[index]); };
    if (items.size() != Count || !FitsScreen(number(Left), number(Top), number(Width), number(Height)))
        return {};
    return State{RECT{0, 0, number(Width), number(Height)}.Offset(number(Left), number(Top)),
                 number(IsMaximized) == 1};
}

knPersistWindowState::State knPersistWindowState::GetState() const
{
    return {GetNormalPlace(window_->m_hWnd), IsZoomed(window_->m_hWnd)};
}

void knPersistWindowState::SaveState()
{
    if (state_.place.IsEmpty() || GetState() == state_)
        return;
    state_ = GetState();
    const RECT& place = state_.place;
    const std::string text =
        kn::Format("%d,%d,%d,%d,%d", place.left, place.top, place.Width(), place.Height(), state_.maximized);
    xpref_put_string(kn::PrefStore::User, AfxGetApp()->m_pszAppName, key_, text.c_str());
}
