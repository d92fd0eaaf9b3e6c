// The pages of the Customize dialog.
#pragma once

#include "appframe/dialogs.h"
#include "dialogs/controls.h"
#include "platform/gui/classes/internal/check_list_box.h"
#include "print/fonts.h"

#include <memory>
#include <string>
#include <vector>

class knCommand;
struct xp_job_def;

namespace kn::composition {

class CustomizeGeneralPage : public knPropertyPage {
public:
    static constexpr UINT kId = 9601;

    CustomizeGeneralPage();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnApply() override;

private:
    void ChangeFont();
    CString FontName() const;

    knEditCtrl fontName_;
    CString fontText_;
    knCheckBoxCtrl errorBeepBox_, draftBox_, fixedDecimalBox_, fileDefaultBox_;
    int errorBeep_ = 0, draft_ = 0, fixedDecimal_ = 0, fileDefault_ = 0;
    xp_font_spec font_{};
    xp_job_def* printer_ = nullptr;
};

class CustomizeToolbarPage : public knPropertyPage {
public:
    static constexpr UINT kId = 9602;

    struct Tool {
        knCommand* command;
        int position;
        bool checked;
    };
    // The tools of one thousand of command ids.
    struct Category {
        std::vector<Tool> tools;
    };

    CustomizeToolbarPage();

    // Set when a tool's check changes; cleared for each new sheet.
    static bool changed;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnApply() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void MakeCategories(const std::vector<CString>& tokens);
    CString CategoryName(unsigned short thousand) const;
    void ReadChecksBack();
    void ShowCategory(int index);
    void ToggleVisible();

    knListBoxCtrl categoriesList_;
    CCheckListBox toolsList_;
    knCheckBoxCtrl visibleBox_;
    int visible_ = 1; // 2 for a bar of which a part is hidden
    short shown_ = 0;
    std::vector<std::unique_ptr<Category>> categories_;
    std::vector<CString> names_;
};

class CustomizeStatusBarPage : public knPropertyPage {
public:
    static constexpr UINT kId = 9603;

    CustomizeStatusBarPage();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnApply() override;

private:
    knCheckBoxCtrl visibleBox_;
    CCheckListBox itemsList_;
    int visible_ = 1;
    std::vector<CString> types_;   // of the lines, as text
    std::vector<int> firstChecks_; // as the lines were first shown
    std::vector<CString> tokens_;  // what the preference will hold
};

// A token list as the preferences hold it: joined by commas, with a token that holds one in quotes.
std::string JoinTokens(const std::vector<CString>& tokens);

} // namespace kn::composition
