// A step as it lies in a macro file: its record followed by its data blocks.
#pragma once

#include "appframe/macros/internal/state.h"

namespace kn::macros {

inline constexpr short kNeedsChange = 101; // a step status

// The length that the record's counts give.
uint64_t LengthByCounts(const xm_step_def& step);
// Counts within the format's limits that give the stored length.
bool Consistent(const xm_step_def& step);
// Ends every text of the record inside its field.
void EndTexts(xm_step_def& step);

// The data that follows a consistent record, which must be as long as the record says.
StepData DecodeData(const xm_step_def& step, ByteView data);
Bytes EncodeStep(const xm_step_def& step, const StepData& data);

} // namespace kn::macros
