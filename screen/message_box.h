// Everything that the system tells or asks the user. A background process logs the text instead.
#pragma once

namespace kn {

// A kind from 1 to 100 is that message of the window's panel.
struct MessageKind {
    enum : short {
        Information = 101,
        Warning = 102,
        Error = 103,
        YesNo = 104,
        OkCancel = 105,
        RetryCancel = 106,
        YesNoCancel = 107,
        NoYes = 108,       // No is the default
        NoYesCancel = 109, // No is the default
        Fatal = 110,       // paints nothing else first
        StatusLine = 111,
    };
};

struct Answer {
    enum : short { None = 0, Yes = 1, No = 2, Ok = 3, Cancel = 4, Retry = 5 };
};

// A warning over the active window, under the application's name.
void ShowWarning(const char* text);

} // namespace kn

// A carriage return breaks the line, and "%n" or "%n.m" stands for the description of a key format. In a
// panel's message a lone "%" stands for the text. Window 0 is the active one. Answers a kn::Answer.
short xw_message_box(short window, short kind, const char* text, const char* caption);
// Under the application's name.
short xw_wr_message(short window, short kind, const char* text);

void xw_beep();

// The wait cursor, with a text in the status bar. Nothing in the background or on a worker thread.
void xw_start_wait(const char* text);
void xw_stop_wait();
