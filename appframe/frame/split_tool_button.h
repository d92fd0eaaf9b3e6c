// A tool button for a family of commands: its left half repeats the last choice, and its arrow drops down
// all of them. The last choices are kept in the application's profile.
//
// The command that owns it makes it in SetToolItemInfo, over free room of the bar and with its own id, and
// deletes it in DeleteToolItem.
#pragma once

#include "platform/gui/classes/wnd.h"
#include "platform/sys/cstring.h"

class knSplitToolButton : public CWnd {
public:
    static constexpr int kRepeatId = 100;
    static constexpr int kArrowId = 101;
    static constexpr SIZE DefaultSize() { return {36, 22}; }

    knSplitToolButton();

    // The name is the noun for a choice, such as "report". An empty rectangle gets the default size.
    virtual BOOL Create(UINT bitmapId, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        const CString& name, int capacity);

    virtual void DisplayDropDown() = 0;
    // Empty and 0 for what is no choice.
    virtual CString CommandIDToString(UINT id) const = 0;
    virtual UINT CommandStringToID(const CString& caption) const = 0;

    // The latest first. They are read at the first call, by when the choices must be there.
    const std::vector<UINT>& LoadMRU();
    // Remembers the choice and sends it to the main window.
    void InvokeCommand(UINT id);
    CString ToolTipText(int half);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static bool IsForbidden(UINT id);
    static void Send(UINT id);
    void SayThereIsNoChoice() const;
    // On the screen.
    POINT DropDownCorner() const;

private:
    class Half : public CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    void Repeat();
    void SaveMRU() const;
    CString OwnerName() const;
    CString CapitalName() const;
    CString ProfileKey(int position) const;

    Half repeat_;
    Half arrow_;
    CString name_;
    int capacity_ = 0;
    bool loaded_ = false;
    std::vector<UINT> remembered_;
};
