// The library's own controls. A dialog binds them to the items of its template with DDX_Control, or makes
// them with Create. Each offers a right-button menu with "&What's This?" when its owner gives context help;
// a derived class adds to that menu in ExtendContextMenu, and what it adds comes back as WM_COMMAND.
//
// knEditCtrl puts every key, focus change and text set from outside through an edit-field formatter,
// which decides what may be typed, how long the text may grow, how it is shown and whether the field may
// be left. A spin buddy turns its clicks into Up and Down keys for the formatter.
#pragma once

#include "base/formatters/formatter.h"
#include "platform/gui/classes/spin_button.h"
#include "platform/gui/classes/wnd.h"
#include "platform/gui/windows/controls.h"
#include "platform/gui/windows/menus.h"

#include <memory>

// The commands of the menus.
inline constexpr UINT ID_EDIT_CUT = 2010;
inline constexpr UINT ID_EDIT_COPY = 2020;
inline constexpr UINT ID_EDIT_PASTE = 2030;
inline constexpr UINT ID_EDIT_UNDO = 2040;
inline constexpr UINT ID_EDIT_CLEAR = 2060;
inline constexpr UINT ID_EDIT_SELECT_ALL = 2070;
inline constexpr UINT ID_WHATS_THIS = 9020;

// Push buttons, radio buttons and check boxes, and lists, with the help menu only.
class knButtonCtrl : public CWnd {
public:
    virtual void ExtendContextMenu(HMENU) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
class knRadioButtonCtrl : public knButtonCtrl {};
class knCheckBoxCtrl : public knButtonCtrl {};

// Inside a dialog it has the help menu; as the list of a combo box it hands the right click to the box.
class knListBoxCtrl : public CWnd {
public:
    virtual void ExtendContextMenu(HMENU) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class knSpinButtonCtrl;

class knEditCtrl : public CWnd {
public:
    knEditCtrl();
    // Takes both; either may be null.
    explicit knEditCtrl(knFormatter* formatter, knSpinButtonCtrl* spin = nullptr);
    ~knEditCtrl() override;

    // With a formatter whose values step, and unless read-only, also makes the spin buddy (id + 1).
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void ExtendContextMenu(HMENU) {}

    void SetFormatter(knFormatter* formatter);
    knFormatter* Formatter() const { return formatter_.get(); }
    knSpinButtonCtrl* SpinButton() const { return spin_.get(); }
    void RemoveSpinButton();
    // Makes this the buddy again; false without a spin buddy.
    bool AttachSpinButton();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnChar(WPARAM character, LPARAM lParam);
    void OnKeyDown(WPARAM key, LPARAM lParam);
    void OnSetFocus(WPARAM wParam);
    void OnKillFocus(HWND gaining);
    LRESULT OnSetText(const char* text);
    void OnContextMenu(HWND clicked, POINT point);
    // Puts the separators where the formatter wants them and the caret after the same digit.
    void Regroup(bool afterDelete, bool separatorDeleted);
    bool PassesExitCheck();
    bool InsideSameDialog(HWND window) const;
    void FollowMove();

    std::unique_ptr<knFormatter> formatter_;
    std::unique_ptr<knSpinButtonCtrl> spin_;
};

class knSpinButtonCtrl : public CSpinButtonCtrl {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    UINT key_ = 0; // the last sent to the buddy
};

// A drop-down list, or with CBS_DROPDOWN an edit part that completes what is typed from the items. The edit
// part gets its own object.
class knComboBoxCtrl : public CWnd {
public:
    knComboBoxCtrl();
    ~knComboBoxCtrl() override;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void ExtendContextMenu(HMENU) {}

    knEditCtrl& EditPart() { return *edit_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    std::string typed_; // the edit part's text as last seen
    bool editAttached_ = false;
    bool listAttached_ = false;
    std::unique_ptr<knEditCtrl> edit_;
    std::unique_ptr<knListBoxCtrl> list_;
};
