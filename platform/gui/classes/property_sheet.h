// A dialog of tabbed pages over OK, Cancel and Help. A page gets its window when it is first shown, and is
// saved whenever it is left.
#pragma once

#include "platform/gui/classes/dialog.h"

// Its template's caption is the text of its tab.
class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId) : CDialog(templateId) {}

    virtual void OnSetActive() {}
    // False keeps the page in front.
    virtual BOOL OnKillActive() { return UpdateData(); }
    // The sheet was accepted.
    virtual BOOL OnApply() { return TRUE; }

private:
    friend class CPropertySheet;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(const CString& caption, CWnd* owner = nullptr, int firstPage = 0);

    // Before DoModal.
    void SetTitle(const CString& caption) { caption_ = caption; }
    // Before DoModal. The page is not owned.
    void AddPage(CPropertyPage* page) { pages_.push_back(page); }
    const std::vector<CPropertyPage*>& Pages() const { return pages_; }
    // Null without pages.
    CPropertyPage* GetActivePage() const;
    // False when the active page refuses to be left.
    bool SetActivePage(int index);

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    // Leaves the active page and applies all that were shown.
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::optional<DialogTemplate> Template() const override;

private:
    void ShowPage(int index);

    CString caption_;
    std::vector<CPropertyPage*> pages_;
    int active_;
};
