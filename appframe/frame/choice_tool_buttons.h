// The two kinds of split tool button. Choices that the operator may not use are left out.
#pragma once

#include "appframe/frame/split_tool_button.h"
#include "platform/gui/classes/menu.h"
#include "platform/gui/windows/controls.h"

// Drops down a list, with copies of the five latest choices at its top. A choice made with Enter is not
// remembered.
class knListToolButton : public knSplitToolButton {
public:
    BOOL Create(UINT bitmapId, DWORD style, const RECT& rect, CWnd* parent, UINT id, const CString& name,
                int capacity = 5) override;
    // To be filled with the captions, and the command ids as their item data.
    HWND ListBox() const { return list_.m_hWnd; }
    // How many copies lie at the top.
    int MRUCount() const { return copies_; }

    void DisplayDropDown() override;
    CString CommandIDToString(UINT id) const override;
    UINT CommandStringToID(const CString& caption) const override;

private:
    // The list and the popup that carries it hand their messages to the button.
    class Part : public CWnd {
    public:
        explicit Part(knListToolButton& button) : button_(button) {}

    private:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        knListToolButton& button_;
    };

    UINT IdAt(int index) const { return static_cast<UINT>(List_GetItemData(ListBox(), index)); }
    // Below the copies; -1 when there is none.
    int IndexOf(UINT id) const;
    RECT DropDownPlace() const;
    void DrawItem(const DRAWITEMSTRUCT& row) const;
    void Choose(bool remember);

    Part popup_{*this};
    Part list_{*this};
    int copies_ = 0;
};

// Drops down a menu, in which the latest choice is bold.
class knMenuToolButton : public knSplitToolButton {
public:
    ~knMenuToolButton() override { DestroyMenu(menu_.m_hMenu); }

    BOOL Create(UINT bitmapId, DWORD style, const RECT& rect, CWnd* parent, UINT id, const CString& name,
                int capacity = 1) override
    {
        return knSplitToolButton::Create(bitmapId, style, rect, parent, id, name, capacity);
    }
    // To be filled.
    CMenu Menu() const { return menu_; }

    void DisplayDropDown() override;
    CString CommandIDToString(UINT id) const override;
    UINT CommandStringToID(const CString& caption) const override;

private:
    CMenu menu_ = CreateMenu();
};
