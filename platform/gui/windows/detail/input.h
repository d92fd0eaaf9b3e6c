// Keys and mouse actions as they wait in the queue. Only when one is fetched is it decided who gets it.
#pragma once

#include "platform/gui/windows.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <variant>

class QKeyEvent;

namespace kn::gui {

struct KeyInput {
    UINT key = 0;
    char character = 0;
    bool down = true;
    KeyState state;
    char32_t lacking = 0; // a character typed that the code page lacks, in place of the key and the character
    bool decimalKey = false; // the numeric pad's
};

struct MouseInput {
    QEvent::Type type = QEvent::MouseMove; // press, release, double click, move or wheel
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons held;
    int wheelNotches = 0; // positive is downward
    KeyState state;
    QPointer<QWidget> topLevel;
    QPoint onScreen;
    bool activated = false; // The windows under it have been.
};

// A function stands for anything else that the user did, and keeps its turn among the keys and clicks.
using Input = std::variant<KeyInput, MouseInput, std::function<void()>>;

void QueueInput(Input input);
// Ahead of all that waits.
void QueueInputFirst(Input input);
void QueueCloseRequest(HWND window);
std::optional<MSG> TakeInput();
// Keeps Qt from going to sleep on something that one of its own handlers has just queued.
void WakeQueue();

// Starts taking input away from Qt, before any widget or shortcut sees it.
void InterceptInput();
// Hands Qt a mouse action after all, for a part that it works by itself.
void ReplayToQt(const MouseInput& input);

// Null for a key that means nothing here.
std::optional<KeyInput> ToKeyInput(const QKeyEvent& event);
// The key that types a character.
KeyInput KeyOfCharacter(char character);
// What a key types, given the modifiers.
char CharacterOfKey(UINT key, char plain, KeyState state);
KeyState ToKeyState(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers ToModifiers(KeyState state);
// Straight to the widget: nothing goes on to its parents.
void SendKeyToWidget(QWidget* widget, const KeyInput& input);

} // namespace kn::gui
