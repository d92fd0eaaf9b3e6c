// What the window layer asks of the layers above it: one interface for each of them, which that layer sets
// with a setter below. The layer calls the free functions at the end, which ask the hooks that are set now.
//
// Each answer of an interface's own is the one of a process without an application object or a frame,
// and without a company folder. The upper layers set theirs while their library is loaded, from a
// registration at namespace scope in their screen_hooks.cpp (appframe, folders): so every program that
// links kncore has them before main, with or without an application object, and a program that links the
// window layer alone gets these answers. Set them before other threads start; a hook object is never
// destroyed.
#pragma once

#include "platform/gui/windows.h"

#include <functional>
#include <optional>
#include <string>

namespace kn::screen {

enum class EditAction : unsigned short { Cut = 2010, Copy = 2020, Paste = 2030, Undo = 2040, Redo = 2050 };

// The application and its frame (appframe).
class ApplicationHooks {
public:
    virtual std::string ApplicationName() const { return {}; }
    virtual bool InTestMode() const { return false; }
    virtual bool IsOvertyping() const { return false; }
    virtual void SetOvertyping(bool /*overtype*/) const {}

    // Null until there is one.
    virtual HWND FrameWindow() const { return {}; }
    // Gives a document window its wrapper of the class library, which ends with the window. Without a
    // frame the window goes without.
    virtual void AdoptDocumentWindow(HWND /*document*/) const {}
    // At once, since the caller may be about to work for long. Without a frame there is no status bar.
    virtual void ShowStatusText(std::string_view /*text*/) const {}
    // Empty when the module is not loaded or has no such string.
    virtual std::string ModuleString(std::string_view module, uint32_t id) const;
    virtual void ShowHelp(DWORD context, UINT command) const;

    // These do nothing, and answer false or none, when the application lacks the action.
    virtual void BindAction(EditAction /*action*/, std::function<void()> /*invoke*/,
                            std::function<bool()> /*enabled*/) const
    {}
    virtual void UnbindAction(EditAction /*action*/) const {}
    virtual bool InvokeAction(EditAction /*action*/) const { return false; }
    virtual std::optional<bool> IsActionEnabled(EditAction /*action*/) const { return std::nullopt; }

protected:
    ~ApplicationHooks() = default;
};

// The company's custom lists (folders). Without a company folder the box stays empty.
class CompanyHooks {
public:
    // Fills a combination box from a custom list, "default,first item,...", and shows its default.
    virtual void FillCustomListCombo(short /*window*/, short /*field*/, const char* /*list*/) const {}

protected:
    ~CompanyHooks() = default;
};

// Null sets the answers of the interface's own back.
void SetApplicationHooks(const ApplicationHooks* hooks);
void SetCompanyHooks(const CompanyHooks* hooks);

// What the layer calls: each asks the hook that is set now.

std::string ApplicationName();
bool InTestMode();
bool IsOvertyping();
void SetOvertyping(bool overtype);
HWND FrameWindow();
void AdoptDocumentWindow(HWND document);
void ShowStatusText(std::string_view text);
std::string ModuleString(std::string_view module, uint32_t id);
void ShowHelp(DWORD context, UINT command);
void BindAction(EditAction action, std::function<void()> invoke, std::function<bool()> enabled);
void UnbindAction(EditAction action);
bool InvokeAction(EditAction action);
std::optional<bool> IsActionEnabled(EditAction action);

void FillCustomListCombo(short window, short field, const char* list);

} // namespace kn::screen
