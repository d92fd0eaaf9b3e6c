// Moves values between a dialog's controls and its variables. DoDataExchange lists the pairs once, for both
// directions.
#pragma once

#include "platform/gui/windows/messages.h"
#include "platform/sys/cstring.h"

class CWnd;

class CDataExchange {
public:
    // What Fail throws. UpdateData catches it.
    struct Failure {};

    CDataExchange(HWND dialog, bool save) : m_bSaveAndValidate(save), dialog_(dialog) {}

    HWND PrepareCtrl(int id);
    // Shows the message, goes to the control prepared last and ends the exchange.
    [[noreturn]] void Fail(std::string_view message) const;

    const bool m_bSaveAndValidate;

private:
    HWND dialog_;
    HWND last_ = nullptr;
};

// BST_UNCHECKED, BST_CHECKED or, for a three-state box, BST_INDETERMINATE.
void DDX_Check(CDataExchange* exchange, int id, int& checked);
// Binds the object to the control the first time, in either direction.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, CString& text);
// These fail on a text that is no number of the kind.
void DDX_Text(CDataExchange* exchange, int id, double& number);
void DDX_Text(CDataExchange* exchange, int id, int32_t& number);
void DDX_Text(CDataExchange* exchange, int id, short& number);
// The id is that of the group's first button. With an index outside the group none is checked, which is -1.
void DDX_Radio(CDataExchange* exchange, int id, int& index);
void DDX_LBIndex(CDataExchange* exchange, int id, int& index);
// Selects the item with that text, or else the first that begins with it.
void DDX_LBString(CDataExchange* exchange, int id, CString& text);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
void DDX_CBString(CDataExchange* exchange, int id, CString& text);
