// A list whose rows carry check boxes. It is an owner-drawn list box (LBS_OWNERDRAWFIXED), bound with
// Attach, that draws its own rows; its rows are added and removed through it, so that their checks stay
// with them.
#pragma once

#include "platform/gui/classes.h"
#include "platform/gui/windows.h"

#include <vector>

class CCheckListBox : public CWnd {
public:
    // BS_CHECKBOX: only the program checks; BS_AUTOCHECKBOX: also a click on a box, or Space.
    void SetCheckStyle(UINT style) { style_ = style; }

    // The new row's index.
    int AddString(std::string_view text);
    void ResetContent();
    int GetCount() const;
    // BST_UNCHECKED or BST_CHECKED; unchecked for a row that is not there.
    int GetCheck(int index) const;
    void SetCheck(int index, int check);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Toggle(int index);
    void DrawRow(const DRAWITEMSTRUCT& row) const;

    UINT style_ = BS_CHECKBOX;
    std::vector<int> checks_;
};
