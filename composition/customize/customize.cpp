#include "composition/customize.h"

#include "appframe/application.h"
#include "appframe/command.h"
#include "appframe/frame.h"
#include "appframe/frame/internal/split_list.h"
#include "base/preferences.h"
#include "composition/customize/detail/customize_pages.h"
#include "composition/detail/settings_writes.h"
#include "platform/gui/resources.h"
#include "print/device.h"
#include "print/fonts.h"
#include "screen/layer.h"
#include "screen/message_box.h"

#include <algorithm>
#include <cstdlib>

using kn::composition::CustomizeGeneralPage;
using kn::composition::CustomizeStatusBarPage;
using kn::composition::CustomizeToolbarPage;
using kn::composition::SettingsWrites;

namespace {

using kn::PrefStore;

constexpr char kGeneral[] = "General";
constexpr short kToolBarLongest = 1024;
constexpr short kStatusBarLongest = 512;
constexpr int kFontNameLength = 25;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP;

enum GeneralId {
    kErrorBeep = 101,
    kDraft = 102,
    kFileDefault = 103,
    kFontName = 104,
    kChange = 105,
    kFixedDecimal = 106
};
enum BarsId { kVisible = 101, kCategories = 102, kTools = 1013, kItems = 1020 };

const Resource<DialogTemplate> kGeneralPage(
    CustomizeGeneralPage::kId,
    {"General",
     {250, 130},
     {{WC_BUTTON, "Suppress error message beep", kErrorBeep, {10, 10, 200, 12}, kCheck | WS_GROUP},
      {WC_BUTTON, "Fixed decimal", kFixedDecimal, {10, 26, 200, 12}, kCheck},
      {WC_BUTTON, "Use printer fonts", kDraft, {10, 42, 200, 12}, kCheck},
      {WC_BUTTON, "Print to file", kFileDefault, {10, 58, 200, 12}, kCheck},
      {WC_STATIC, "Font", IDC_STATIC, {10, 82, 30, 10}, WS_GROUP},
      {WC_EDIT, "", kFontName, {40, 80, 140, 13}, WS_BORDER | ES_READONLY | WS_TABSTOP},
      {WC_BUTTON, "Change...", kChange, {186, 79, 54, 15}, WS_TABSTOP}}});

const Resource<DialogTemplate>
    kToolBarPage(CustomizeToolbarPage::kId,
                 {"Toolbar",
                  {250, 150},
                  {{WC_BUTTON, "Visible", kVisible, {10, 8, 100, 12}, BS_3STATE | WS_TABSTOP | WS_GROUP},
                   {WC_STATIC, "Categories:", IDC_STATIC, {10, 26, 90, 10}, WS_GROUP},
                   {WC_LISTBOX, "", kCategories, {10, 37, 90, 104}, kList},
                   {WC_STATIC, "Tools:", IDC_STATIC, {108, 26, 130, 10}, WS_GROUP},
                   {WC_LISTBOX, "", kTools, {108, 37, 132, 104}, kList | LBS_OWNERDRAWFIXED}}});

const Resource<DialogTemplate>
    kStatusBarPage(CustomizeStatusBarPage::kId,
                   {"Status Bar",
                    {250, 150},
                    {{WC_BUTTON, "Visible", kVisible, {10, 8, 100, 12}, kCheck | WS_GROUP},
                     {WC_STATIC, "Status bar items:", IDC_STATIC, {10, 26, 200, 10}, WS_GROUP},
                     {WC_LISTBOX, "", kItems, {10, 37, 230, 104}, kList | LBS_OWNERDRAWFIXED}}});

knAppFrame* Frame()
{
    return KNGetApplication() ? KNGetApplication()->MainWindow() : nullptr;
}

CString ApplicationSection()
{
    return KNGetApplication() ? KNGetApplication()->Name() : CString();
}

bool PutYesNo(const char* key, int value)
{
    return xpref_put_string(PrefStore::User, kGeneral, key, value ? "YES" : "NO");
}

bool Contains(const std::vector<CString>& tokens, size_t from, const CString& token)
{
    return tokens.size() > from &&
           std::find(tokens.begin() + static_cast<std::ptrdiff_t>(from), tokens.end(), token) != tokens.end();
}

bool CanBeTool(knCommand& command)
{
    return command.ToolItemSize(CBRS_ALIGN_ANY).cx != 0;
}

CString TokenOf(const knCommand& command)
{
    if (command.VariableID() && Frame())
        return Frame()->ToolBar().MenuKey(command);
    return CString(std::to_string(command.ID()));
}

// Depth first, the first id that is not 0.
UINT FirstCommand(HMENU menu)
{
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        const MenuItem item = GetMenuItem(menu, position);
        if (const UINT id = item.submenu ? FirstCommand(item.submenu) : item.id)
            return id;
    }
    return 0;
}

} // namespace

std::string kn::composition::JoinTokens(const std::vector<CString>& tokens)
{
    std::string joined;
    for (const CString& token : tokens) {
        if (!joined.empty())
            joined += ',';
        const std::string_view text = token;
        joined += text.find(',') == text.npos ? std::string(text) : "\"" + std::string(text) + "\"";
    }
    return joined;
}

// The General page.

CustomizeGeneralPage::CustomizeGeneralPage() : knPropertyPage(kId)
{
    errorBeep_ = kn::PreferenceFlag(PrefStore::User, kGeneral, "Error Beep");
    fixedDecimal_ = kn::PreferenceFlag(PrefStore::User, kGeneral, "Fixed Decimal");
    draft_ = kn::PreferenceFlag(PrefStore::User, kGeneral, "Draft");
    fileDefault_ = kn::PreferenceFlag(PrefStore::User, kGeneral, "File Default");
    printer_ = xp_printer_context(nullptr);
    if (!xpref_get_data(PrefStore::User, kGeneral, "Default Font", &font_, sizeof font_) && printer_)
        xpf_font_get_spec(xp_job_default_font(*printer_), &font_);
    fontText_ = FontName();
    HandleCommand(kChange, [this] { ChangeFont(); });
}

CString CustomizeGeneralPage::FontName() const
{
    char name[kFontNameLength + 16] = {};
    xpf_fs_pretty_name(&font_, 1, name, kFontNameLength, 0);
    return name;
}

void CustomizeGeneralPage::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kFontName, fontName_);
    DDX_Text(exchange, kFontName, fontText_);
    DDX_Control(exchange, kErrorBeep, errorBeepBox_);
    DDX_Check(exchange, kErrorBeep, errorBeep_);
    DDX_Control(exchange, kDraft, draftBox_);
    DDX_Check(exchange, kDraft, draft_);
    DDX_Control(exchange, kFixedDecimal, fixedDecimalBox_);
    DDX_Check(exchange, kFixedDecimal, fixedDecimal_);
    DDX_Control(exchange, kFileDefault, fileDefaultBox_);
    DDX_Check(exchange, kFileDefault, fileDefault_);
}

void CustomizeGeneralPage::ChangeFont()
{
    if (!printer_ || !xp_choose_font_dialog(*printer_, 1, &font_))
        return;
    fontText_ = FontName();
    SetWindowText(GetDlgItem(kFontName), std::string_view(fontText_));
    SetModified();
}

BOOL CustomizeGeneralPage::OnApply()
{
    SettingsWrites writes;
    writes += PutYesNo("Error Beep", errorBeep_);
    const bool fixedDecimalKept = PutYesNo("Fixed Decimal", fixedDecimal_);
    writes += fixedDecimalKept;
    writes += PutYesNo("Draft", draft_);
    writes += PutYesNo("File Default", fileDefault_);
    writes += xpref_put_data(PrefStore::User, kGeneral, "Default Font", &font_, sizeof font_);
    // Typed amounts follow the choice where the next start will too, and only there.
    if (fixedDecimalKept)
        _xw_set_fixed_decimal(fixedDecimal_ != 0);
    return writes.Answer([this] { return knPropertyPage::OnApply(); });
}

// The Toolbar page.

bool CustomizeToolbarPage::changed = false;

CustomizeToolbarPage::CustomizeToolbarPage() : knPropertyPage(kId)
{
    std::vector<CString> tokens = kn::PreferenceList("ToolBar", kToolBarLongest);
    if (!tokens.empty()) {
        visible_ = std::atoi(tokens.front());
        tokens.erase(tokens.begin());
        if (!tokens.empty() && tokens.front().GetLength() <= 1)
            tokens.erase(tokens.begin());
    }
    if (visible_ != 0 && Frame()) {
        // A part is hidden when it floats, has buttons and is not shown; bars here do not float.
        int hidden = 0, inUse = 0;
        for (const int type : {0, 1}) {
            const CToolBar* segment = Frame()->ToolBar().GetCToolBar(type);
            const bool used = segment && segment->m_hWnd && !segment->Buttons().empty();
            constexpr bool kFloats = false;
            hidden += used && kFloats && !IsWindowVisible(segment->m_hWnd);
            inUse += used;
        }
        if (hidden + (2 - inUse) == 2)
            visible_ = 0;
        else if (hidden == 1 && inUse == 2)
            visible_ = 2;
    }
    MakeCategories(tokens);
    HandleCommand(kVisible, [this] { ToggleVisible(); });
}

BOOL CustomizeToolbarPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != kCategories || HIWORD(wParam) != LBN_SELCHANGE)
        return knPropertyPage::OnCommand(wParam, lParam);
    ReadChecksBack();
    ShowCategory(List_GetCurSel(GetDlgItem(kCategories)));
    return TRUE;
}

CString CustomizeToolbarPage::CategoryName(unsigned short thousand) const
{
    if (!Frame())
        return {};
    for (const MenuItem& item : Frame()->GetMenu().Items())
        if (item.submenu && FirstCommand(item.submenu) / 1000 == thousand)
            return kn::WithoutMnemonic(item.text);
    return {};
}

void CustomizeToolbarPage::MakeCategories(const std::vector<CString>& tokens)
{
    const knApplication::CommandMap& commands = KNGetApplication()->Commands();
    for (auto entry = commands.begin(); entry != commands.end();) {
        const unsigned short thousand = entry->first / 1000;
        const CString name = CanBeTool(*entry->second) ? CategoryName(thousand) : CString();
        if (name.IsEmpty()) {
            ++entry;
            continue;
        }
        auto category = std::make_unique<Category>();
        for (; entry != commands.end() && entry->first / 1000 == thousand; ++entry) {
            knCommand& command = *entry->second;
            if (!CanBeTool(command) || !command.SecurityAccessAllowed())
                continue;
            const bool checked =
                tokens.empty() ? command.DefaultToolItem() : Contains(tokens, 0, TokenOf(command));
            category->tools.push_back({&command, static_cast<int>(category->tools.size()), checked});
        }
        categories_.push_back(std::move(category));
        names_.push_back(name);
    }
}

BOOL CustomizeToolbarPage::OnInitDialog()
{
    const BOOL result = knPropertyPage::OnInitDialog();
    const HWND list = GetDlgItem(kCategories);
    for (const CString& name : names_)
        List_InsertString(list, -1, std::string_view(name));
    List_SetCurSel(list, 0);
    toolsList_.SetCheckStyle(BS_AUTOCHECKBOX);
    ShowCategory(0);
    return result;
}

void CustomizeToolbarPage::ShowCategory(int index)
{
    if (index < 0 || index >= static_cast<int>(categories_.size()) || !toolsList_.m_hWnd)
        return;
    toolsList_.ResetContent();
    for (const Tool& tool : categories_[index]->tools)
        toolsList_.SetCheck(toolsList_.AddString(std::string_view(tool.command->Name())),
                            tool.checked ? BST_CHECKED : BST_UNCHECKED);
    shown_ = static_cast<short>(index);
}

void CustomizeToolbarPage::ReadChecksBack()
{
    if (shown_ >= static_cast<short>(categories_.size()) || !toolsList_.m_hWnd)
        return;
    for (Tool& tool : categories_[shown_]->tools) {
        const bool checked = toolsList_.GetCheck(tool.position) == BST_CHECKED;
        changed = changed || checked != tool.checked;
        tool.checked = checked;
    }
}

void CustomizeToolbarPage::ToggleVisible()
{
    const HWND box = GetDlgItem(kVisible);
    Button_SetCheckState(box, Button_GetCheckState(box) == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
}

void CustomizeToolbarPage::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kCategories, categoriesList_);
    DDX_Control(exchange, kTools, toolsList_);
    DDX_Control(exchange, kVisible, visibleBox_);
    DDX_Check(exchange, kVisible, visible_);
    if (exchange->m_bSaveAndValidate) {
        ReadChecksBack();
        if (changed)
            SetModified();
    }
}

BOOL CustomizeToolbarPage::OnApply()
{
    std::vector<CString> tokens{visible_ != 0 ? "1" : "0"};
    for (const auto& category : categories_)
        for (const Tool& tool : category->tools)
            if (tool.checked)
                tokens.push_back(TokenOf(*tool.command));
    // A list longer than the tool bar reads would bring back its default tools at the next start.
    std::string list = kn::composition::JoinTokens(tokens);
    size_t dropped = 0;
    while (list.size() > static_cast<size_t>(knToolBar::kLongestPreference)) {
        tokens.pop_back();
        ++dropped;
        list = kn::composition::JoinTokens(tokens);
    }
    SettingsWrites writes;
    writes += xpref_put_string(PrefStore::User, ApplicationSection(), "ToolBar", list.c_str());
    if (dropped == 1)
        xw_wr_message(0, kn::MessageKind::Warning,
                      "The tool bar has no room for the last tool chosen; it was left off.");
    else if (dropped != 0)
        xw_wr_message(
            0, kn::MessageKind::Warning,
            kn::Format("The tool bar has no room for the last %zu tools chosen; they were left off.", dropped)
                .c_str());
    if (Frame())
        Frame()->ToolBar().Update();
    return writes.Answer([this] { return knPropertyPage::OnApply(); });
}

// The Status Bar page.

CustomizeStatusBarPage::CustomizeStatusBarPage() : knPropertyPage(kId) {}

BOOL CustomizeStatusBarPage::OnInitDialog()
{
    const BOOL result = knPropertyPage::OnInitDialog();
    itemsList_.SetCheckStyle(BS_AUTOCHECKBOX);
    tokens_ = kn::PreferenceList("StatusBar", kStatusBarLongest);
    visible_ = tokens_.empty() ? 1 : std::atoi(tokens_.front());
    Button_SetCheck(GetDlgItem(kVisible), visible_ != 0);
    itemsList_.ResetContent();
    types_.clear();
    firstChecks_.clear();
    if (Frame()) {
        const knStatusBar& bar = Frame()->StatusBar();
        for (auto item = bar.BeginItem(); item != bar.EndItem(); ++item) {
            const CString type(std::to_string(item->second->Type()));
            const bool checked = tokens_.empty() ? item->second->Default() : Contains(tokens_, 1, type);
            itemsList_.SetCheck(itemsList_.AddString(std::string_view(item->second->Description())),
                                checked ? BST_CHECKED : BST_UNCHECKED);
            types_.push_back(type);
            firstChecks_.push_back(checked ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    return result;
}

void CustomizeStatusBarPage::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kVisible, visibleBox_);
    DDX_Check(exchange, kVisible, visible_);
    DDX_Control(exchange, kItems, itemsList_);
    if (!exchange->m_bSaveAndValidate)
        return;
    // Each line against what it first showed: with no stored value, unchecking every default is a change.
    tokens_ = {CString(std::to_string(visible_))};
    for (size_t line = 0; line < types_.size(); ++line) {
        const int check = itemsList_.GetCheck(static_cast<int>(line));
        if (check == BST_CHECKED)
            tokens_.push_back(types_[line]);
        if (check != firstChecks_[line])
            SetModified();
    }
}

BOOL CustomizeStatusBarPage::OnApply()
{
    SettingsWrites writes;
    if (!tokens_.empty())
        writes += xpref_put_string(PrefStore::User, ApplicationSection(), "StatusBar",
                                   kn::composition::JoinTokens(tokens_).c_str());
    if (Frame())
        Frame()->StatusBar().Update();
    return writes.Answer([this] { return knPropertyPage::OnApply(); });
}

// The sheet and its task.

knCustomizeDlg::knCustomizeDlg(CWnd* parent, const CBFunctor1<knPropertySheet*>& created)
    : knOwningPropertySheet("Customize", parent, 0, kHelpId)
{
    auto* general = new CustomizeGeneralPage;
    auto* toolBar = new CustomizeToolbarPage;
    auto* statusBar = new CustomizeStatusBarPage;
    CustomizeToolbarPage::changed = false;
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{general, toolBar, statusBar})
        AddPage(page);
    AddApplicationPages(created);
}

void knCustomizeDlg::OnApply()
{
    SettingsWrites writes;
    writes_ = &writes;
    knOwningPropertySheet::OnApply();
    writes_ = nullptr;
    // Settings that the disk refused are not shown as kept.
    applyRefused_ = writes.Told();
}

void knCustomizeDlg::Applied(knPropertyPage& page, BOOL answer)
{
    // A page that an application added answers for itself, as it always has.
    if (writes_ &&
        (dynamic_cast<CustomizeGeneralPage*>(&page) || dynamic_cast<CustomizeToolbarPage*>(&page) ||
         dynamic_cast<CustomizeStatusBarPage*>(&page)))
        *writes_ += answer;
}

void knCustomizeTask::Start()
{
    knTask::Start();
    {
        knCustomizeDlg sheet(Frame(), created_);
        sheet.DoModal();
    }
    End(Idle);
}
