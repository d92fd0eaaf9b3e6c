// What a file or type picker keeps with its window: the record that tells xl_cls_window which kind of state
// to free. A record lookup keeps its own table, which xl_cls_window asks once the pickers have not claimed
// the window.
#pragma once

#include <memory>

namespace kn::select {

struct PickWindowKind {
    enum : short { Files = 1, Types = 2 };
};

class PickWindowState {
public:
    virtual ~PickWindowState() = default;
};

struct PickWindowData {
    short kind;
    std::unique_ptr<PickWindowState> state;
};

// Null for a window that holds no such record.
PickWindowData* PickDataOf(short window);
// Closes the window and frees the picker's state; false when the window is no picker's.
bool ClosePickWindow(short window);

} // namespace kn::select
