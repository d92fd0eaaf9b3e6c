// What the file check asks of the composition above the features: the upgrade converts a queue of the
// previous generation into a macro, which is the composition's macro conversions. The composition sets it
// as its library is loaded (composition/framework_hooks.cpp).
#pragma once

#include "filecheck/event.h"

namespace kn::check {

// A kn::macros::QueueResult (composition/macros/queue_conversion.h).
using QueueConversion = short (*)(const char* path, const knCkRbldSink& sink);

void SetQueueConversion(QueueConversion convert);
short ConvertQueue(const char* path, const knCkRbldSink& sink);

} // namespace kn::check
