// What the file check asks of the composition above the features: the upgrade converts a queue of the
// previous generation into a macro, which is the composition's macro conversions. The composition sets it
// as its library is loaded (composition/framework_hooks.cpp). Until then a queue stays as it is, and its
// upgrade answers that it is incompatible (filecheck/hooks.cpp).
#pragma once

#include "filecheck/report.h"

namespace kn::check {

struct CompositionHooks {
    // xm_convert_queue (composition/macros.h): a kn::macros::QueueResult.
    short (*convertQueue)(const char* path, const knCkRbldSink& sink) = nullptr;
};

extern CompositionHooks compositionHooks;

} // namespace kn::check
