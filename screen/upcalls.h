// What the window layer asks of the folders above it, each of which defines its share in a
// screen_upcalls.cpp. All of it works without an application object or a frame.
#pragma once

#include "platform/gui/windows/messages.h"

#include <functional>
#include <optional>
#include <string>

namespace kn::screen {

// The application (appframe)

std::string ApplicationName();
bool InTestMode();
bool IsOvertyping();
void SetOvertyping(bool overtype);

// Null until there is one.
HWND FrameWindow();
// Gives a document window its wrapper of the class library, which ends with the window.
void AdoptDocumentWindow(HWND document);
// At once, since the caller may be about to work for long.
void ShowStatusText(std::string_view text);
// Empty when the module is not loaded or has no such string.
std::string ModuleString(std::string_view module, uint32_t id);
void ShowHelp(DWORD context, UINT command);

enum class EditAction : unsigned short { Cut = 2010, Copy = 2020, Paste = 2030, Undo = 2040, Redo = 2050 };

// These do nothing, and answer false or none, when the application lacks the action.
void BindAction(EditAction action, std::function<void()> invoke, std::function<bool()> enabled);
void UnbindAction(EditAction action);
bool InvokeAction(EditAction action);
std::optional<bool> IsActionEnabled(EditAction action);

// The company's custom lists (folders)

// Fills a combination box from a custom list, "default,first item,...", and shows its default.
void FillCustomListCombo(short window, short field, const char* list);

} // namespace kn::screen
