// A modal dialog, made from the template of its number.
#pragma once

#include "platform/gui/classes/data_exchange.h"
#include "platform/gui/classes/dialog_template.h"
#include "platform/gui/classes/wnd.h"
#include "platform/gui/windows/message_box.h"

class CDialog : public CWnd {
public:
    // Without an owner it lies over the active window.
    explicit CDialog(UINT templateId, CWnd* owner = nullptr);

    // Answers what EndDialog was given, or -1 when the dialog could not be made.
    int DoModal();
    void EndDialog(int result) { result_ = result; }
    // Saves the controls into the variables, or loads them. False when a value was refused.
    BOOL UpdateData(BOOL save = TRUE);

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    // Loads the controls. Answer false after setting the focus; else the first tab stop gets it.
    virtual BOOL OnInitDialog();
    // Saves the controls and, if they are right, ends with IDOK.
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // As Cancel.
    void OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // None when there is no such resource.
    virtual std::optional<DialogTemplate> Template() const;
    // The window with its controls, hidden and not yet initialised.
    bool CreateFromTemplate(DWORD style, DWORD exStyle, HWND parent);

private:
    UINT templateId_;
    CWnd* owner_;
    std::optional<int> result_;
};
