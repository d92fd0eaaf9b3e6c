// The Options dialog. Its keys lie in the section "General": the date style, auditing and the report
// defaults in the store that "Preferences Storage" chooses, and that choice and the security display in
// "kn.ini" of the system folder.

#include "composition/options.h"

#include "appframe/application.h"
#include "appframe/frame.h"
#include "base/dates.h"
#include "base/preferences.h"
#include "base/values.h"
#include "composition/detail/settings_writes.h"
#include "composition/options/detail/option_pages.h"
#include "folders/security.h"
#include "platform/gui/resources.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using kn::OptionsGeneralPage;
using kn::OptionsLocationPage;
using kn::OptionsReportsPage;

using kn::PrefStore;
using kn::PrefType;

namespace {

constexpr char kGeneral[] = "General";
constexpr int kDateStyles = 6;
constexpr int kYearFirstIndex = 2; // "year-month-day"
constexpr UINT kExplanationId = 15004, kCurrentFolderId = 15002;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
constexpr DWORD kFrame = BS_GROUPBOX;

// The first button of each group.
enum GeneralId { kDateStyle = 101, kAudit = 107, kExtendedLogging = 108, kSecurityDisplay = 109 };
enum ReportsId {
    kTopMargin = 101,
    kCoverPage = 105,
    kHeaderDate = 106,
    kHeaderTime = 107,
    kHeaderFiles = 108
};
enum LocationId { kAllUsers = 101, kCurrentFolder = 102, kExplanation = 1009 };

struct SecurityDisplay {
    enum : int32_t { Hidden = 1, Disabled = 2 };
};

constexpr const char* kMarginKeys[] = {"Top Margin", "Bottom Margin", "Left Margin", "Right Margin"};
constexpr const char* kMarginLabels[] = {"Top", "Bottom", "Left", "Right"};

const Resource<StringResource> kExplanationString(
    kExplanationId,
    {"You can choose to have these options affect\nall users regardless of their current data folder."});
const Resource<StringResource> kCurrentFolderString(kCurrentFolderId,
                                                    {"Only users of the current data folder"});

const Resource<DialogTemplate> kGeneralPage(
    OptionsGeneralPage::kId,
    {"General",
     {250, 180},
     {{WC_BUTTON, "Date Format", IDC_STATIC, {6, 4, 238, 64}, kFrame},
      {WC_BUTTON, "month-day-year", kDateStyle, {14, 16, 100, 12}, kRadio | WS_GROUP | WS_TABSTOP},
      {WC_BUTTON, "day-month-year", kDateStyle + 1, {14, 32, 100, 12}, kRadio},
      {WC_BUTTON, "year-month-day", kDateStyle + 2, {14, 48, 100, 12}, kRadio},
      {WC_BUTTON, "month/day/year", kDateStyle + 3, {128, 16, 100, 12}, kRadio},
      {WC_BUTTON, "day/month/year", kDateStyle + 4, {128, 32, 100, 12}, kRadio},
      {WC_BUTTON, "year/month/day", kDateStyle + 5, {128, 48, 100, 12}, kRadio},
      {WC_BUTTON, "Auditing", IDC_STATIC, {6, 74, 238, 48}, kFrame | WS_GROUP},
      {WC_BUTTON, "Audit setup activity", kAudit, {14, 86, 200, 12}, kCheck | WS_GROUP},
      {WC_BUTTON, "Extended logging", kExtendedLogging, {14, 102, 200, 12}, kCheck},
      {WC_BUTTON, "Secured Menu Items", IDC_STATIC, {6, 128, 238, 46}, kFrame | WS_GROUP},
      {WC_BUTTON, "Don't display", kSecurityDisplay, {14, 140, 200, 12}, kRadio | WS_GROUP | WS_TABSTOP},
      {WC_BUTTON, "Display as disabled", kSecurityDisplay + 1, {14, 156, 200, 12}, kRadio}}});

DialogTemplate ReportsTemplate()
{
    DialogTemplate page{"Reports", {250, 180}, {{WC_BUTTON, "Margins", IDC_STATIC, {6, 4, 238, 76}, kFrame}}};
    for (int side = 0; side < 4; ++side) {
        const short top = static_cast<short>(18 + 15 * side);
        page.items.push_back({WC_STATIC,
                              kMarginLabels[side],
                              IDC_STATIC,
                              {14, static_cast<short>(top + 2), 40, 10},
                              WS_GROUP});
        page.items.push_back({WC_EDIT, "", kTopMargin + side, {60, top, 40, 13}, WS_BORDER | WS_TABSTOP});
    }
    page.items.push_back({WC_BUTTON, "Cover Page", IDC_STATIC, {6, 86, 238, 30}, kFrame | WS_GROUP});
    page.items.push_back({WC_BUTTON, "Attach to report", kCoverPage, {14, 98, 200, 12}, kCheck | WS_GROUP});
    page.items.push_back({WC_BUTTON, "Page Headings", IDC_STATIC, {6, 122, 238, 56}, kFrame | WS_GROUP});
    page.items.push_back(
        {WC_BUTTON, "Include system date", kHeaderDate, {14, 134, 200, 12}, kCheck | WS_GROUP});
    page.items.push_back({WC_BUTTON, "Include system time", kHeaderTime, {14, 148, 200, 12}, kCheck});
    page.items.push_back({WC_BUTTON, "Include file names", kHeaderFiles, {14, 162, 200, 12}, kCheck});
    return page;
}

const Resource<DialogTemplate> kReportsPage(OptionsReportsPage::kId, ReportsTemplate());

const Resource<DialogTemplate> kLocationPage(
    OptionsLocationPage::kId,
    {"Location",
     {250, 180},
     {{WC_STATIC, "", kExplanation, {10, 10, 230, 24}, 0},
      {WC_BUTTON, "Affected Users", IDC_STATIC, {6, 42, 238, 48}, kFrame | WS_GROUP},
      {WC_BUTTON, "All users of this software", kAllUsers, {14, 54, 200, 12}, kRadio | WS_GROUP | WS_TABSTOP},
      {WC_BUTTON, "", kCurrentFolder, {14, 70, 200, 12}, kRadio}}});

CString LibraryString(UINT id)
{
    const StringResource* const text = FindResource<StringResource>(id);
    return text ? CString(text->text) : CString();
}

bool PutNumber(short store, const char* key, double number)
{
    x_value_def value{};
    value.num = number;
    return kn::PutPreferenceValue(store, kGeneral, key, PrefType::Number, value);
}

bool PutFlag(const char* key, int checked)
{
    x_value_def value{};
    value.yes_no = checked ? 1 : 0;
    return kn::PutPreferenceValue(PrefStore::General, kGeneral, key, PrefType::YesNo, value);
}

using Writes = kn::composition::SettingsWrites;

knAppFrame* Frame()
{
    return KNGetApplication() ? KNGetApplication()->MainWindow() : nullptr;
}

} // namespace

// The General page.

OptionsGeneralPage::OptionsGeneralPage() : knPropertyPage(kId)
{
    // The page shows the style the dates are written in, so that applying it leaves every date as it is:
    // without a stored style the country settings', and a style of no other meaning, stored or the
    // country's, year first. With no style loaded yet, a missing one reads as the first.
    const auto indexOf = [](int32_t style) {
        return style >= 1 && style <= kDateStyles ? static_cast<int>(style - 1) : kYearFirstIndex;
    };
    const short inUse = xd_date_format();
    const int32_t stored = kn::PreferenceNumber(PrefStore::General, kGeneral, "Date Style");
    if (stored != 0)
        dateStyle_ = indexOf(stored);
    else
        dateStyle_ = inUse == kn::DateStyle::Current ? 0 : indexOf(inUse);
    // "Audit Trail" is kept as 2 for yes and 1 for no; record maintenance audits under a YES too.
    const std::string audit(
        kn::Trim(kn::PreferenceText(PrefStore::General, kGeneral, "Audit Trail").value_or(""), " "));
    audit_ = audit == "2" || kn::EqualNoCase(audit, "YES") ? 1 : 0;
    extendedLogging_ = kn::PreferenceFlag(PrefStore::General, kGeneral, "Extended Logging");
    // The menus hide what an operator may not use where the choice is missing or 1, and keep it under any
    // other value: shown as hidden, applying another change would hide it without a word.
    const auto display = kn::PreferenceText(PrefStore::SystemFolder, kGeneral, "Security Display");
    securityDisplay_ = !display || std::atoi(display->c_str()) == SecurityDisplay::Hidden ? 0 : 1;
}

void OptionsGeneralPage::DoDataExchange(CDataExchange* exchange)
{
    knPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kAudit, auditBox_);
    DDX_Control(exchange, kExtendedLogging, extendedLoggingBox_);
    for (int radio = 0; radio < kDateStyles; ++radio)
        DDX_Control(exchange, kDateStyle + radio, radios_[radio]);
    DDX_Control(exchange, kSecurityDisplay, radios_[6]);
    DDX_Control(exchange, kSecurityDisplay + 1, radios_[7]);
    DDX_Check(exchange, kAudit, audit_);
    DDX_Check(exchange, kExtendedLogging, extendedLogging_);
    DDX_Radio(exchange, kDateStyle, dateStyle_);
    DDX_Radio(exchange, kSecurityDisplay, securityDisplay_);
}

BOOL OptionsGeneralPage::OnApply()
{
    Writes writes;
    writes += PutNumber(PrefStore::General, "Date Style", dateStyle_ + 1);
    xd_read_date_format();
    if (knAppFrame* frame = Frame())
        frame->StatusBar().Update();
    writes += PutNumber(PrefStore::General, "Audit Trail", audit_ + 1);
    writes += PutFlag("Extended Logging", extendedLogging_);
    const int32_t display = securityDisplay_ + 1;
    writes += PutNumber(PrefStore::SystemFolder, "Security Display", display);
    const xs_oper_def& operator_ = kn::CurrentOperator();
    if (operator_.id[0] != '\0' && operator_.level != kn::AccessLevel::Unrestricted) {
        if (display == SecurityDisplay::Hidden) {
            if (knAppFrame* frame = Frame())
                frame->UpdateMenus();
        } else {
            xw_wr_message(0, kn::MessageKind::Warning,
                          "Changes will not take affect until this application is exited and restarted.");
        }
    }
    return writes.Answer([this] { return knPropertyPage::OnApply(); });
}

// The Reports page.

OptionsReportsPage::OptionsReportsPage() : knPropertyPage(kId)
{
    for (size_t side = 0; side < margins_.size(); ++side) {
        // A minus stored by an older file prints as no margin; shown as it stands, applying would write its
        // digits alone.
        margins_[side] =
            std::max(kn::PreferenceNumber(PrefStore::General, kGeneral, kMarginKeys[side]), 0) / 1000.0;
        auto* const formatter = new knNumFormatter(
            2, 1, knNumFormatter::kNoCommas | knNumFormatter::kShowZero | knNumFormatter::kAllDecimals);
        // The store keeps a number's digits alone: a minus would be lost without a word.
        CString unused;
        formatter->SetLowerLimit(unused, 0, knNumFormatter::GreaterOrEqual);
        marginEdits_[side].SetFormatter(formatter);
    }
    coverPage_ = kn::PreferenceFlag(PrefStore::General, kGeneral, "Cover Page");
    headerDate_ = kn::PreferenceFlag(PrefStore::General, kGeneral, "Header Date");
    headerTime_ = kn::PreferenceFlag(PrefStore::General, kGeneral, "Header Time");
    headerFiles_ = kn::PreferenceFlag(PrefStore::General, kGeneral, "Header Files");
}

void OptionsReportsPage::DoDataExchange(CDataExchange* exchange)
{
    knPropertyPage::DoDataExchange(exchange);
    for (int box = 0; box < 4; ++box)
        DDX_Control(exchange, kCoverPage + box, boxes_[box]);
    DDX_Check(exchange, kCoverPage, coverPage_);
    DDX_Check(exchange, kHeaderDate, headerDate_);
    DDX_Check(exchange, kHeaderTime, headerTime_);
    DDX_Check(exchange, kHeaderFiles, headerFiles_);
    for (size_t side = 0; side < margins_.size(); ++side) {
        const int id = kTopMargin + static_cast<int>(side);
        DDX_Control(exchange, id, marginEdits_[side]);
        auto* const formatter = static_cast<knNumFormatter*>(marginEdits_[side].Formatter());
        const CString shown = formatter->FormatValue(margins_[side]);
        CString text = shown;
        DDX_Text(exchange, id, text);
        // The field shows tenths: a finer margin that the user leaves alone is kept as it was.
        if (exchange->m_bSaveAndValidate && text != shown)
            margins_[side] = formatter->Value(text);
    }
}

BOOL OptionsReportsPage::OnApply()
{
    Writes writes;
    for (size_t side = 0; side < margins_.size(); ++side)
        writes += PutNumber(PrefStore::General, kMarginKeys[side], std::round(margins_[side] * 1000.0));
    writes += PutFlag("Cover Page", coverPage_);
    writes += PutFlag("Header Date", headerDate_);
    writes += PutFlag("Header Time", headerTime_);
    writes += PutFlag("Header Files", headerFiles_);
    return writes.Answer([this] { return knPropertyPage::OnApply(); });
}

// The Location page.

bool OptionsLocationPage::changed = false;

OptionsLocationPage::OptionsLocationPage() : knPropertyPage(kId)
{
    changed = false;
    int32_t stored = kn::PreferenceNumber(PrefStore::SystemFolder, kGeneral, "Preferences Storage");
    if (stored == 0) {
        // Written at once, even when the sheet is then cancelled.
        stored = 2;
        PutNumber(PrefStore::SystemFolder, "Preferences Storage", stored);
    }
    // The store shares the options only where the place is 1; any other keeps them by data folder.
    storage_ = stored == 1 ? 0 : 1;
    explanation_ = LibraryString(kExplanationId);
}

BOOL OptionsLocationPage::OnInitDialog()
{
    const BOOL result = knPropertyPage::OnInitDialog();
    SetWindowText(GetDlgItem(kCurrentFolder), std::string_view(LibraryString(kCurrentFolderId)));
    return result;
}

void OptionsLocationPage::DoDataExchange(CDataExchange* exchange)
{
    knPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kAllUsers, radios_[0]);
    DDX_Control(exchange, kCurrentFolder, radios_[1]);
    DDX_Radio(exchange, kAllUsers, storage_);
    DDX_Text(exchange, kExplanation, explanation_);
    if (Modified())
        changed = true;
}

BOOL OptionsLocationPage::OnApply()
{
    Writes writes;
    writes += PutNumber(PrefStore::SystemFolder, "Preferences Storage", storage_ + 1);
    return writes.Answer([this] { return knPropertyPage::OnApply(); });
}

// The sheet.

knOptionsDlg::knOptionsDlg(CWnd* parent, const CBFunctor1<knPropertySheet*>& created)
    : knOwningPropertySheet("Options", parent, 0, kHelpId)
{
    AddPage(new OptionsGeneralPage);
    AddPage(new OptionsReportsPage);
    AddPage(new OptionsLocationPage);
    AddApplicationPages(created);
}

void knOptionsDlg::OnApply()
{
    std::vector<knPropertyPage*> pages;
    for (CPropertyPage* any : Pages())
        if (auto* const page = dynamic_cast<knPropertyPage*>(any)) {
            if (page->m_hWnd)
                page->UpdateData();
            pages.push_back(page);
        }
    // The place first, so that everything after it is written there.
    Writes writes;
    const auto apply = [this, &writes](knPropertyPage* page) {
        const BOOL applied = page->OnApply();
        // A page that an application added answers for itself, as it always has.
        if (OwnPage(*page))
            writes += applied;
    };
    const bool moved = OptionsLocationPage::changed;
    if (moved)
        for (knPropertyPage* page : pages)
            if (dynamic_cast<OptionsLocationPage*>(page))
                apply(page);
    for (knPropertyPage* page : pages)
        if (moved ? !dynamic_cast<OptionsLocationPage*>(page) : page->Modified())
            apply(page);
    // Options that the disk refused are not shown as kept.
    applyRefused_ = writes.Told();
}

void knOptionsTask::Start()
{
    knTask::Start();
    {
        knOptionsDlg sheet(Frame(), created_);
        sheet.DoModal();
    }
    End(Idle);
}
