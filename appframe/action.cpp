#include "appframe/command.h"

knAction::knAction(const CString& name, unsigned short id, unsigned short bitmapId, FlagsType flags)
    : knCommand(name, id, bitmapId, {}, flags & Flag::VariableID, flags & Flag::Common), flags_(flags)
{}

void knAction::Invoke()
{
    // Through a copy: a callback that moves the focus replaces itself while it runs.
    if (const CBFunctor0 callback = invoke_)
        callback();
}

bool knAction::IsEnabled() const
{
    return enabled_.IsSet() ? enabled_() : invoke_.IsSet();
}

void knAction::ClearCallbacks()
{
    invoke_ = {};
    enabled_ = {};
}
