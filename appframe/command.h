// Commands: whatever a user can choose from a menu or a tool bar, and the actions, which are carried out at
// once.
//
// In this order: commands; actions.
#pragma once

#include "base/functor.h"
#include "platform/gui/geometry.h"
#include "platform/sys/text.h"

// --- Commands ----------------------------------------------------------------------------------------------
// Whatever a user can choose from a menu or a tool bar: an action or a task. Make a command with `new`;
// it enters the application's command map, and the application deletes it at the end.

class CToolBar;

class knCommand {
public:
    // Unless the id is variable, the description is the first line of the string resource of that id.
    knCommand(const CString& name, unsigned short id, unsigned short bitmapId = 0,
              const CString& bitmapText = {}, bool variableId = false, bool common = false);
    // A copy is not entered in the map, but like any command it takes its id out of it when it dies.
    knCommand(const knCommand&) = default;
    knCommand& operator=(const knCommand&) = default;
    virtual ~knCommand();

    unsigned short ID() const { return id_; }
    virtual CString Name() const { return name_; }
    virtual void SetName(const CString& name) { name_ = name; }
    // The status bar's prompt.
    const CString& Description() const { return description_; }
    void SetDescription(const CString& text) { description_ = text; }

    virtual bool IsEnabled() const = 0;
    virtual bool SecurityAccessAllowed() const { return true; }
    // Whether the id stands for a family of commands that are told apart by name.
    virtual bool VariableID() const = 0;
    // Whether all applications share it.
    virtual bool Common() const = 0;

    virtual bool DefaultToolItem() const = 0;
    unsigned short BitmapID() const { return bitmapId_ != 0 ? bitmapId_ : id_; }
    void SetBitmapID(unsigned short id) { bitmapId_ = id; }
    // The caption under the tool button's picture.
    const CString& BitmapText() const { return bitmapText_; }
    void SetBitmapText(const CString& text) { bitmapText_ = text; }
    // 0 by 0 when the bitmap is missing.
    virtual SIZE ToolItemSize(DWORD style);
    virtual void SetToolItemInfo(CToolBar* toolBar, short index, short image);
    virtual void DeleteToolItem() {}

private:
    CString name_;
    unsigned short id_;
    unsigned short bitmapId_;
    CString bitmapText_;
    CString description_;
};

// --- Actions -----------------------------------------------------------------------------------------------
// A command that is carried out at once and has no state. Derive from it, or let the window that has the
// focus bind its callbacks.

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
