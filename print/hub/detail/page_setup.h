// The Page Setup dialog of the print hub: a job's margins in inches, its cover page and its headings.
#pragma once

#include "appframe/dialogs.h"
#include "dialogs/controls.h"

#include <array>
#include <memory>

namespace kn::print::hub {

// 1 when the dialog ended with OK, and the job took what it shows.
short RunPageSetup(short job, short hubWindow);

} // namespace kn::print::hub

class HubReportControls : public knDialog {
public:
    static constexpr UINT kId = 9623;

    HubReportControls(short job, CWnd* parent);
    ~HubReportControls() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    short job_;
    RECT parentRect_{};
    std::array<knCheckBoxCtrl, 4> checks_;               // cover page, header date, header files, header time
    std::array<std::unique_ptr<knEditCtrl>, 4> margins_; // top, bottom, left, right
    std::array<BOOL, 4> checked_{};
    std::array<double, 4> inches_{};
    std::array<short, 4> thousandths_{}; // as the job had them
    std::array<CString, 4> shown_;       // as the fields first showed them
};
