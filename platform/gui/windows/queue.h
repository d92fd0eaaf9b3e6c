// The message queue, and the loops that pump it.
//
// Messages come one at a time, in this order: those posted, the end of the loop, input, timers. A key goes
// to the window that has the focus when it is fetched, so type-ahead survives the end of a loop. Windows
// are painted while a loop waits, and a waiting loop uses no processor time.
#pragma once

#include "platform/gui/windows/keys.h"
#include "platform/gui/windows/messages.h"

#include <functional>
#include <optional>

struct MSG {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    char character = 0; // what a key-down types
};

// Calls the window's procedure.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// From any thread. A message whose window is gone by its turn is dropped.
void PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// From any thread: runs the function on the windows' thread, in its turn among the posted messages.
void PostCall(std::function<void()> call);

// Posts the character of a key-down. It arrives whatever the procedure does with the key-down.
void TranslateMessage(const MSG& message);
LRESULT DispatchMessage(const MSG& message);

// Loops nest, and each has an end flag of its own: ending an outer loop lets the inner ones run on.
class MessageLoop {
public:
    // Given a window, the loop also ends when that is destroyed.
    explicit MessageLoop(HWND window = nullptr);
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;
    ~MessageLoop();

    // Waits for a message. None once the loop has ended and the posted messages are through.
    std::optional<MSG> Next();
    // Translates and dispatches until the end.
    void Run();

    // Only sets the flag: the caller runs on, and may end it again.
    void End() { ended_ = true; }
    bool Ended() const;

    // The innermost; null when there is none.
    static MessageLoop* Current();

private:
    HWND window_;
    MessageLoop* outer_;
    bool ended_ = false;
};

// The next message, without waiting. Once the current loop has ended, input stays in the queue.
std::optional<MSG> PeekMessage();

// The application's main loop, which only PostQuitMessage ends.
std::optional<MSG> GetMessage();
void PostQuitMessage();

// Every loop calls the function before it waits. An empty one ends that.
void SetIdleCall(std::function<void()> call);

// Sends WM_TIMER; ticks that nobody fetched count as one. The same id again starts it anew.
void SetTimer(HWND window, UINT id, UINT milliseconds);
void KillTimer(HWND window, UINT id);
// A timer without a window. KillTimer takes its id with a null window.
UINT SetThreadTimer(UINT milliseconds, std::function<void()> tick);
