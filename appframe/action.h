// A command that is carried out at once and has no state. Derive from it, or let the window that has the
// focus bind its callbacks.
#pragma once

#include "appframe/command.h"
#include "base/functor.h"

class knAction : public knCommand {
public:
    using FlagsType = uint32_t;
    struct Flag {
        enum : FlagsType { DefaultToolItem = 1, VariableID = 2, Common = 4 };
    };

    knAction(const CString& name, unsigned short id, unsigned short bitmapId = 0, FlagsType flags = 0);

    virtual void Invoke();
    // The enabled callback's answer; without one, whether there is anything to invoke.
    bool IsEnabled() const override;

    void SetInvokeCallback(const CBFunctor0& callback) { invoke_ = callback; }
    void SetEnabledCallback(const CBFunctor0wRet<bool>& callback) { enabled_ = callback; }
    void ClearCallbacks();

    bool DefaultToolItem() const override { return flags_ & Flag::DefaultToolItem; }
    bool VariableID() const override { return flags_ & Flag::VariableID; }
    bool Common() const override { return flags_ & Flag::Common; }

private:
    FlagsType flags_;
    CBFunctor0 invoke_;
    CBFunctor0wRet<bool> enabled_;
};
