// The windows that open over the operators' window of Security Setup.
#pragma once

#include "folders/security/detail/roster_window.h"

#include <functional>

namespace kn::security {

void OpenGroupsWindow(SetupState& setup, std::function<void()> onClosed);

// An operator or a group.
struct Holder {
    CString name;
    bool isGroup = false;
};

struct PermissionsRequest {
    Holder holder;
    bool mayChange = false;
    // Whose options are shown: the holder's own, or those of its groups.
    std::vector<Holder> sources;
    // Saves the holder, which may be new, before its options are stored.
    std::function<bool()> saveHolder;
};

void OpenPermissionsWindow(SetupState& setup, PermissionsRequest request);

} // namespace kn::security
