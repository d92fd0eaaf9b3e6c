#include "filecheck/hooks.h"

namespace kn::check {
namespace {

QueueConversion& Conversion()
{
    static QueueConversion convert = nullptr;
    return convert;
}

} // namespace

void SetQueueConversion(QueueConversion convert)
{
    Conversion() = convert;
}

short ConvertQueue(const char* path, const knCkRbldSink& sink)
{
    return Conversion()(path, sink);
}

} // namespace kn::check
