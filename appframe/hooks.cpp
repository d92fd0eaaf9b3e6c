#include "appframe/hooks.h"

namespace kn::framework {
namespace {

FeatureHooks& FeatureTable()
{
    static FeatureHooks hooks;
    return hooks;
}

CompositionHooks& CompositionTable()
{
    static CompositionHooks hooks;
    return hooks;
}

} // namespace

const FeatureHooks& Features()
{
    return FeatureTable();
}

void SetFeatureHooks(const FeatureHooks& hooks)
{
    FeatureTable() = hooks;
}

const CompositionHooks& Composition()
{
    return CompositionTable();
}

void SetCompositionHooks(const CompositionHooks& hooks)
{
    CompositionTable() = hooks;
}

} // namespace kn::framework
