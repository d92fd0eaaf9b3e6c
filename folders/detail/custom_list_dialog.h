// "Custom List Setup": the values of a custom list in a list box, the default in a drop-down list, and an
// editor that lies over the line being added or changed.
#pragma once

#include "appframe/dialogs.h"
#include "folders/custom_list.h"

namespace kn::select {

class CustomListDialog;

// The in-place editor's edit control. It takes Enter, Esc, Tab, Up and Down for itself, before the dialog
// could, and tells the dialog when it loses the focus.
class ListItemEdit : public CWnd {
public:
    explicit ListItemEdit(CustomListDialog& dialog) : dialog_(dialog) {}
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CustomListDialog& dialog_;
};

class CustomListDialog : public knDialog {
public:
    static constexpr UINT kTemplate = 9624;

    CustomListDialog(const char* caption, short width, cListContainer& list, const char* application,
                     short kind, const clEditParam& parameters);

    // For the editor.
    void EndEditing(bool restore);
    void OnEditorLostFocus();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HWND List() const { return GetDlgItem(102); }
    HWND Default() const { return GetDlgItem(108); }
    cListContainer Current() const;
    void SetButtons();
    bool Required(const CString& value, const char* refusal);
    void Error(const std::string& text, UINT icon = MB_ICONERROR) const;
    void SelectDefault(const CString& value);
    void Insert(int position, const CString& value);
    void Remove(int position);

    void OnAdd();
    void OnDelete();
    void OnChange();
    void OnMove(int step);
    void EditInPlace(int position, const CString& text);

    short width_;
    xcl_validate_hook validate_ = nullptr;
    CString caption_;
    cListContainer& callerList_;
    cListContainer working_;
    CString editText_;
    int editPosition_ = -1;
    bool changingDefault_ = false;
    bool editing_ = false;
    bool checking_ = false;
    std::string title_;
    CWnd editorFrame_;
    ListItemEdit edit_;
    knBitmapButton moveUp_;
    knBitmapButton moveDown_;
    clEditParam parameters_;
};

} // namespace kn::select

// The hooks of the application's library, or null.
void* CustomListHook(const char* application, const std::string& name);
