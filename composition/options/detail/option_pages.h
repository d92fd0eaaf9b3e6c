// The pages of the Options dialog. Each reads its keys when it is made and writes them when it is applied,
// also when it was never shown.
#pragma once

#include "appframe/dialogs.h"
#include "base/formatters.h"
#include "dialogs/controls.h"

#include <array>

namespace kn {

class OptionsGeneralPage : public knPropertyPage {
public:
    static constexpr UINT kId = 9611;

    OptionsGeneralPage();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnApply() override;

private:
    knCheckBoxCtrl auditBox_, extendedLoggingBox_;
    std::array<knRadioButtonCtrl, 8> radios_; // the date styles, then the two security displays
    int audit_ = 0, extendedLogging_ = 0, dateStyle_ = 0, securityDisplay_ = 0;
};

class OptionsReportsPage : public knPropertyPage {
public:
    static constexpr UINT kId = 9612;

    OptionsReportsPage();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnApply() override;

private:
    std::array<knCheckBoxCtrl, 4> boxes_;
    std::array<knEditCtrl, 4> marginEdits_; // each owns its formatter
    int coverPage_ = 0, headerDate_ = 0, headerTime_ = 0, headerFiles_ = 0;
    std::array<double, 4> margins_{}; // inches: top, bottom, left, right
};

class OptionsLocationPage : public knPropertyPage {
public:
    static constexpr UINT kId = 9613;

    OptionsLocationPage();

    // Set when the page brings a change; cleared for each new sheet.
    static bool changed;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnApply() override;

private:
    std::array<knRadioButtonCtrl, 2> radios_;
    int storage_ = 0;
    CString explanation_;
};

} // namespace kn
