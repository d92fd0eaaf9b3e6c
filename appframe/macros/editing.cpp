// Adding, inserting, replacing and deleting the steps of a working macro. Steps lie one after another,
// so a change of length moves every step after it; the bytes past the last step are not part of the
// macro, and the file never shrinks.

#include "appframe/macros.h"

#include "appframe/macros/internal/file_access.h"
#include "appframe/macros/internal/state.h"

using kn::macros::CurrentState;
using kn::macros::State;

namespace {

constexpr int32_t kFirstStep = sizeof(xm_header_def);

int32_t EndOf(const State& state, const int32_t* offsets, int index)
{
    return index < 0 ? kFirstStep : offsets[index] + static_cast<int32_t>(state.steps[index].length);
}

short Count(const State& state)
{
    return static_cast<short>(state.steps.size());
}

} // namespace

short xm_append_step(short file, int32_t* offsets)
{
    State& state = CurrentState();
    if (Count(state) >= kn::macros::kMaxSteps)
        return 0;
    xm_compute_step_length();
    const short index = Count(state);
    offsets[index] = EndOf(state, offsets, index - 1);
    // The count first: the header that goes out with the step must hold it.
    state.header.num_steps = static_cast<short>(index + 1);
    state.steps.push_back(state.step);
    xm_write_step(file, offsets, index);
    return 1;
}

short xm_insert_step(short file, int32_t* offsets, short index)
{
    State& state = CurrentState();
    if (Count(state) >= kn::macros::kMaxSteps)
        return 0;
    if (index >= Count(state))
        return xm_append_step(file, offsets);
    xm_compute_step_length();
    const auto length = static_cast<int32_t>(state.step.length);
    // Room first, so that a full disk shows before anything moves.
    kn::macros::WriteZeros(file, EndOf(state, offsets, Count(state) - 1), length);
    for (short moved = static_cast<short>(Count(state) - 1); moved >= index; --moved) {
        xm_move_step(file, offsets, moved, length);
        offsets[moved + 1] = offsets[moved];
    }
    state.steps.insert(state.steps.begin() + index, state.step);
    offsets[index] = EndOf(state, offsets, index - 1);
    state.header.num_steps = Count(state);
    xm_write_step(file, offsets, index);
    return 1;
}

void xm_replace_step(short file, int32_t* offsets, short index)
{
    State& state = CurrentState();
    xm_compute_step_length();
    const auto distance =
        static_cast<int32_t>(state.step.length) - static_cast<int32_t>(state.steps[index].length);
    const short last = static_cast<short>(Count(state) - 1);
    if (distance > 0)
        for (short moved = last; moved > index; --moved)
            xm_move_step(file, offsets, moved, distance);
    else if (distance < 0)
        for (short moved = static_cast<short>(index + 1); moved <= last; ++moved)
            xm_move_step(file, offsets, moved, distance);
    state.steps[index] = state.step;
    xm_write_step(file, offsets, index);
}

void xm_delete_step(short file, int32_t* offsets, short index)
{
    State& state = CurrentState();
    const auto distance = -static_cast<int32_t>(state.steps[index].length);
    for (short moved = static_cast<short>(index + 1); moved < Count(state); ++moved) {
        xm_move_step(file, offsets, moved, distance);
        offsets[moved - 1] = offsets[moved];
    }
    state.steps.erase(state.steps.begin() + index);
    state.header.num_steps = Count(state);
    xm_write_header(file);
}
