// The small windows in which the file-access layer asks for a password or a file code.
#pragma once

#include "platform/sys/text.h"

#include <vector>

class knafFileInfo;
struct x_value_def;

// A window with OK and Cancel and a message, over the task's windows. Closed when destroyed.
class knafPromptWindow {
public:
    knafPromptWindow(short task, const CString& title, const CString& subtitle, const CString& message,
                     short rows, short columns, short helpId);
    knafPromptWindow(const knafPromptWindow&) = delete;
    knafPromptWindow& operator=(const knafPromptWindow&) = delete;
    virtual ~knafPromptWindow();

    // True on OK, with field 1 in the value; false on Cancel. Where no window can be seen, as on a command
    // line without a display, nobody could answer: the question is told as a message and goes unanswered.
    virtual bool Ask(x_value_def& value);

    short Window() const { return window_; }

private:
    short window_ = 0;
    CString question_;
};

// The password, shown as stars; at most 8 characters.
class knafPasswordPrompt {
public:
    knafPasswordPrompt(short task, const CString& title, const CString& subtitle);

    bool Ask(x_value_def& value) { return window_.Ask(value); }

private:
    knafPromptWindow window_;
};

// One of the file codes that the mask allows, in code order.
class knafFileCodePrompt {
public:
    knafFileCodePrompt(short task, const CString& subtitle, const CString& title, const CString& message,
                       const knafFileInfo& type, short mask);

    // True on OK, with the mask of the chosen code as the value's number.
    bool Ask(x_value_def& value);

private:
    knafPromptWindow window_;
    std::vector<short> masks_;
};
