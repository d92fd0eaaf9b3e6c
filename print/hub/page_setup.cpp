// Page Setup: the margins of the hub's current destination in inches, with its cover page and headings.

#include "print/hub/detail/page_setup.h"

#include "base/formatters.h"
#include "platform/gui/resources.h"
#include "print/jobs.h"
#include "print/units.h"
#include "screen/window.h"

#include <algorithm>
#include <cmath>

namespace {

using kn::print::LockedJob;

enum Control : short {
    kTop = 101,
    kBottom = 102,
    kLeft = 103,
    kRight = 104,
    kCoverPage = 105,
    kHeaderDate = 106,
    kHeaderTime = 107,
    kHeaderFiles = 108,
    kHelp = 9,
};

// The order is that of checks_ and checked_, which share its index: cover page, date, files, time.
// It is not the order of the ids or of the boxes on screen, so a change here must also be made in
// the constructor and in OnOK.
constexpr int kCheckIds[] = {kCoverPage, kHeaderDate, kHeaderFiles, kHeaderTime};
// Index 0 to 3 means top, bottom, left, right in margins_, inches_, thousandths_ and shown_ alike.
constexpr int kMarginIds[] = {kTop, kBottom, kLeft, kRight};
constexpr uint32_t kMarginStyle = 0x1C0; // no commas, a zero shown, every decimal
constexpr double kMilsPerInch = 1000;
constexpr short kLargestMargin = 30000; // while the paper is not known

constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP;
constexpr DWORD kGroup = BS_GROUPBOX;

// Items are listed in tab order, and WS_GROUP starts a new group for the arrow keys, so moving an
// entry changes how the keyboard walks the dialog.
const Resource<DialogTemplate>
    kPageSetup(HubReportControls::kId,
               {"Page Setup",
                {220, 150},
                {{WC_BUTTON, "Margins", IDC_STATIC, {8, 6, 100, 110}, kGroup},
                 {WC_STATIC, "Top", IDC_STATIC, {16, 22, 36, 10}, WS_GROUP},
                 {WC_EDIT, "", kTop, {56, 20, 40, 13}, kEdit},
                 {WC_STATIC, "Bottom", IDC_STATIC, {16, 44, 36, 10}, WS_GROUP},
                 {WC_EDIT, "", kBottom, {56, 42, 40, 13}, kEdit},
                 {WC_STATIC, "Left", IDC_STATIC, {16, 66, 36, 10}, WS_GROUP},
                 {WC_EDIT, "", kLeft, {56, 64, 40, 13}, kEdit},
                 {WC_STATIC, "Right", IDC_STATIC, {16, 88, 36, 10}, WS_GROUP},
                 {WC_EDIT, "", kRight, {56, 86, 40, 13}, kEdit},
                 {WC_BUTTON, "Cover Page", IDC_STATIC, {114, 6, 98, 32}, kGroup},
                 {WC_BUTTON, "Attach to report", kCoverPage, {120, 20, 88, 12}, kCheck | WS_GROUP},
                 {WC_BUTTON, "Page Headings", IDC_STATIC, {114, 44, 98, 72}, kGroup},
                 {WC_BUTTON, "Include system date", kHeaderDate, {120, 58, 88, 12}, kCheck | WS_GROUP},
                 {WC_BUTTON, "Include system time", kHeaderTime, {120, 76, 88, 12}, kCheck},
                 {WC_BUTTON, "Include file names", kHeaderFiles, {120, 94, 88, 12}, kCheck},
                 {WC_BUTTON, "OK", IDOK, {46, 126, 50, 15}, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
                 {WC_BUTTON, "Cancel", IDCANCEL, {102, 126, 50, 15}, WS_TABSTOP},
                 {WC_BUTTON, "Help", kHelp, {158, 126, 50, 15}, WS_TABSTOP}}});

// Thousandths of an inch, from what the field holds. Up to 99.9 inches fit the field but not 16 bits: a
// margin stops at the page, as the preferences' margins do.
short MarginOf(double inches, short paper)
{
    const double limit = paper > 0 ? paper : kLargestMargin;
    // The limit is applied while the value is still a double: 99.9 inches make 99900, which a
    // short cannot hold, and become 11000 on paper 11000 high.
    return static_cast<short>(std::min(std::trunc(std::max(inches, 0.0) * kMilsPerInch), limit));
}

} // namespace

// Copies the job's settings into members and lets go of its lock on return, so the job is not
// locked by this dialog while the user edits. Only OnOK writes back; Cancel leaves the job as it
// was.
HubReportControls::HubReportControls(short job, CWnd* parent) : knDialog(kId, parent), job_(job)
{
    for (auto& margin : margins_) {
        // A margin is never negative: a minus is refused as it is typed rather than read as no margin.
        auto* const formatter = new knNumFormatter(2, 1, kMarginStyle);
        CString unused;
        formatter->SetLowerLimit(unused, 0, knNumFormatter::GreaterOrEqual);
        margin = std::make_unique<knEditCtrl>(formatter);
    }
    const LockedJob locked(job);
    checked_ = {locked->cover_page, locked->headings.system_date, locked->headings.files,
                locked->headings.system_time};
    const kn::print::Margins& m = locked->margins;
    // The exact values stay beside the inches, because a margin of 1250 cannot be read back from a
    // field with one decimal.
    thousandths_ = {m.top, m.bottom, m.left, m.right};
    inches_ = {m.top / kMilsPerInch, m.bottom / kMilsPerInch, m.left / kMilsPerInch, m.right / kMilsPerInch};
    if (parent && parent->m_hWnd)
        parentRect_ = GetWindowRect(parent->m_hWnd);
}

HubReportControls::~HubReportControls() = default;

// Runs in both directions: members to controls when the dialog opens, controls to members when
// OnOK calls UpdateData(TRUE).
void HubReportControls::DoDataExchange(CDataExchange* exchange)
{
    knDialog::DoDataExchange(exchange);
    for (size_t i = 0; i < checks_.size(); ++i) {
        DDX_Control(exchange, kCheckIds[i], checks_[i]);
        // DDX_Check takes an int by reference, so the state passes through a local and is stored
        // back afterwards.
        int checked = checked_[i];
        DDX_Check(exchange, kCheckIds[i], checked);
        checked_[i] = checked;
    }
    for (size_t i = 0; i < margins_.size(); ++i) {
        DDX_Control(exchange, kMarginIds[i], *margins_[i]);
        DDX_Text(exchange, kMarginIds[i], inches_[i]);
    }
}

BOOL HubReportControls::OnInitDialog()
{
    // Comes first because it fills the fields, whose text is read below.
    knDialog::OnInitDialog();
    if (parentRect_.right > parentRect_.left) {
        RECT rect = GetWindowRect(m_hWnd);
        const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
        // Centres on the parent: edges at 100 and 900 with a width of 400 give (1000 - 400) / 2 =
        // 300. A negative result becomes 0.
        const LONG x = std::max<LONG>(0, (parentRect_.left + parentRect_.right - width) / 2);
        const LONG y = std::max<LONG>(0, (parentRect_.top + parentRect_.bottom - height) / 2);
        MoveWindow(m_hWnd, {x, y, x + width, y + height});
    }
    // The text as first displayed, against which OnOK tells whether a field was changed.
    for (size_t i = 0; i < shown_.size(); ++i)
        shown_[i] = GetWindowText(::GetDlgItem(m_hWnd, kMarginIds[i]));
    return TRUE;
}

void HubReportControls::OnOK()
{
    // When a field's content is refused, the dialog stays open and the job is untouched.
    if (!UpdateData(TRUE))
        return;
    // This only marks the dialog to close; its window lasts until the handler returns, so the
    // fields can still be read below.
    EndDialog(IDOK);
    const LockedJob job(job_);
    job->cover_page = checked_[0];
    job->headings.system_date = checked_[1];
    job->headings.files = checked_[2];
    job->headings.system_time = checked_[3];
    // A field shows one decimal: one that the user left as it was keeps the margin's own thousandths.
    const auto margin = [&](size_t i, short paper) -> short {
        // The comparison is by text, so typing the same figure again also keeps the old
        // thousandths. A field changed to 1.5 gives 1500.
        return GetWindowText(::GetDlgItem(m_hWnd, kMarginIds[i])) == shown_[i] ? thousandths_[i]
                                                                               : MarginOf(inches_[i], paper);
    };
    // Top and bottom are limited by the paper's height, left and right by its width.
    job->margins = {margin(0, job->paper.height), margin(1, job->paper.height), margin(2, job->paper.width),
                    margin(3, job->paper.width)};
}

// Answers 1 after OK, when the job already holds the new settings, and otherwise 0. The job must
// exist, since locking an unused number is fatal. With hubWindow 0 the dialog has no parent and is
// not centred here.
short kn::print::hub::RunPageSetup(short job, short hubWindow)
{
    CWnd* parent = nullptr;
    if (hubWindow != 0) {
        xw_wind_def window;
        xw_get_window_def(hubWindow, &window);
        // FromHandle may give a temporary object that MFC owns, so it is not deleted here.
        parent = CWnd::FromHandle(window.hwnd);
    }
    HubReportControls dialog(job, parent);
    return dialog.DoModal() == IDOK;
}
