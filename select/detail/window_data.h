// What a pick window keeps with its window: the record that tells xl_cls_window which kind of state to
// free, for file pickers and record lookups alike.
#pragma once

#include <memory>

namespace kn::select {

struct PickWindowKind {
    enum : short { Files = 1, Types = 2, RecordLookup = 3 };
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

} // namespace kn::select
