#include "appframe/application.h"
#include "base/dates.h"
#include "base/path.h"
#include "dialogs/detail/attachment_pages.h"
#include "platform/gui/classes.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows.h"
#include "platform/gui/windows/internal/desktop.h"
#include "platform/gui/windows/internal/drag_drop.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <algorithm>

using kn::dialogs::FileLinksPage;

namespace {

using Page = FileLinksPage;

// As wide as the notes page, so that the sheet lies within the frame at its first size.
const Resource<DialogTemplate> kFileLinksPage(
    Page::kId, {"File Links",
                {415, 154},
                {{WC_LISTVIEW,
                  "List1",
                  Page::kList,
                  {7, 7, 320, 141},
                  LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | WS_BORDER | WS_TABSTOP},
                 {WC_BUTTON, "&Open...", Page::kOpen, {347, 15, 50, 14}, WS_TABSTOP},
                 {WC_BUTTON, "&Add...", Page::kAdd, {347, 39, 50, 14}, WS_TABSTOP},
                 {WC_BUTTON, "&Delete", Page::kDelete, {347, 63, 50, 14}, WS_TABSTOP}}});

enum ViewCommand : UINT {
    kLargeIcons = 32772,
    kSmallIcons,
    kListView,
    kDetails,
    kByName,
    kByType,
    kByDate,
    kByLocation
};

const Resource<MenuTemplate> kViewMenu(Page::kViewMenu, {{"&View",
                                                          0,
                                                          {{"Lar&ge Icons", kLargeIcons},
                                                           {"S&mall Icons", kSmallIcons},
                                                           {"&List", kListView},
                                                           {"&Details", kDetails},
                                                           {},
                                                           {"&Arrange",
                                                            0,
                                                            {{"by &Name", kByName},
                                                             {"by &Type", kByType},
                                                             {"&Date", kByDate},
                                                             {"by &Location", kByLocation}}}}}});

// A page in a triangle, for a linked file that is not there.
constexpr const char* kMissing[] = {
    "16 16 3 1",        "  c None",         "# c #000000",      "y c #FFFF00",      "       ##       ",
    "      #yy#      ", "      #yy#      ", "     #yyyy#     ", "     #y##y#     ", "    #yy##yy#    ",
    "    #yy##yy#    ", "   #yyy##yyy#   ", "   #yyy##yyy#   ", "  #yyyy##yyyy#  ", "  #yyyyyyyyyy#  ",
    " #yyyyy##yyyyy# ", " #yyyyy##yyyyy# ", "#yyyyyyyyyyyyyy#", "################", "                "};
const Resource<IconResource> kMissingIcon("ATTACHMENTMISSING", {{kMissing}});

HICON WarningIcon()
{
    const auto* icon = FindResource<IconResource>("ATTACHMENTMISSING");
    return icon ? icon->Handle() : nullptr;
}

// The drive of a path as the network sees it: a universal path, or a letter of a shared drive.
bool IsNetworkPath(const CString& path)
{
    const std::string_view text = path;
    if (text.starts_with("\\\\"))
        return true;
    return text.size() >= 3 && kn::IsAlpha(text[0]) && text.substr(1, 2) == ":\\" &&
           GetDriveType(kn::AsciiUpper(text[0])) == DRIVE_REMOTE;
}

CString ModifiedText(const CString& path)
{
    const std::vector<kn::FolderEntry> found = kn::FindFiles(std::string_view(path));
    if (found.size() != 1)
        return {};
    const SYSTEMTIME local = kn::LocalTimeOf(found.front().modified);
    const x_date_type date{static_cast<short>(local.wMonth), static_cast<short>(local.wDay),
                           static_cast<short>(local.wYear)};
    const x_time_type time{static_cast<short>(local.wHour), static_cast<short>(local.wMinute), 0, 0};
    char dateText[32] = {}, timeText[32] = {};
    xd_alpha_date(&date, dateText, 0, 0, kn::DateStyle::MonthDayYearSlash, false);
    xd_alpha_time(&time, timeText, 1);
    return CString(kn::ToUpper(std::string(dateText) + " " + timeText));
}

CString LocationOf(const CString& path)
{
    const std::string_view text = path;
    const size_t last = text.rfind('\\');
    if (last == text.npos)
        return {};
    return CString(text.substr(0, last > 0 && text[last - 1] == ':' ? last + 1 : last));
}

CString NameAfterLastBackslash(const CString& path)
{
    const std::string_view text = path;
    const size_t last = text.rfind('\\');
    return CString(last == text.npos ? text : text.substr(last + 1));
}

} // namespace

FileLinksPage::FileLinksPage(knAttachmentsDlg::UpdateMode mode) : knPropertyPage(kId), mode_(mode)
{
    HandleCommand(kOpen, [this] { Open(); });
    HandleCommand(kAdd, [this] { Add(); });
    HandleCommand(kDelete, [this] { Delete(); });
    drop_.AcceptDrop(knDropTarget::FilesFormat);
    drop_.SetOnDropCB({this, &FileLinksPage::Dropped});
}

void FileLinksPage::SetFileLinks(const knioFileLinks& links)
{
    paths_.clear();
    links_ = links;
}

knioFileLinks FileLinksPage::FileLinks() const
{
    // A page that was never shown holds what it was given.
    if (!shown_)
        return links_;
    knioFileLinks links = links_;
    links.Clear();
    for (const CString& path : paths_)
        links.Append(path);
    return links;
}

bool FileLinksPage::IsLinked(const CString& path) const
{
    const knUniversalName universal(path);
    if (!shown_)
        for (short link = 1; link <= links_.NumLinks(); ++link)
            if (links_.LinkName(link) == universal)
                return true;
    return std::ranges::find(paths_, CString(universal)) != paths_.end();
}

bool FileLinksPage::AddFile(const CString& path)
{
    if (shown_)
        return AddStep(path);
    if (IsLinked(path))
        return false;
    links_.Append(path);
    return true;
}

unsigned short FileLinksPage::NumFiles() const
{
    return static_cast<unsigned short>(shown_ ? paths_.size() : links_.NumLinks());
}

bool FileLinksPage::AddStep(const CString& path)
{
    const CString universal = knUniversalName(path);
    if (std::ranges::find(paths_, universal) != paths_.end())
        return false;
    SHFILEINFO info;
    std::vector<CString> texts;
    HICON icon;
    if (SHGetFileInfo(std::string_view(universal), &info)) {
        icon = info.icon;
        texts = {info.displayName, info.typeName, ModifiedText(universal)};
    } else {
        icon = WarningIcon();
        texts = {NameAfterLastBackslash(universal), "File not found", ""};
    }
    texts.push_back(LocationOf(universal));
    paths_.push_back(universal);
    list_.AddItem(knListItem(icon, texts, nullptr));
    return true;
}

BOOL FileLinksPage::OnInitDialog()
{
    const BOOL result = knPropertyPage::OnInitDialog();
    using C = knListColumn;
    const std::vector<knListColumn> columns{
        C("Name", 100, C::AlignLeft, C::Ascending), C("Type", 150, C::AlignLeft, C::Ascending),
        C("Modified", 120, C::AlignLeft, C::Ascending), C("Location", 200, C::AlignLeft, C::Ascending)};
    list_.SetColumns(&columns);
    list_.Persist("Attachment Files");
    list_.DeleteAllItems();
    EnableButtons(false);
    shown_ = true;
    paths_.clear();
    for (short link = 1; link <= links_.NumLinks(); ++link)
        AddStep(links_.LinkName(link));
    list_.SetListFocus(1);
    const bool editable = mode_ != knAttachmentsDlg::ViewOnly;
    EnableWindow(GetDlgItem(kAdd), editable);
    if (editable)
        drop_.Register(list_.m_hWnd);
    return result;
}

int FileLinksPage::Dropped(knDropTarget* drop, unsigned long, POINT)
{
    bool added = false;
    for (unsigned short file = 0; file < drop->NumFilesDropped(); ++file)
        added = AddStep(drop->DropFileName(file)) || added;
    if (added) {
        changed_ = true;
        SetModified();
    }
    return DROPEFFECT_COPY;
}

void FileLinksPage::DoDataExchange(CDataExchange* exchange)
{
    SetModified(changed_ || Modified());
    DDX_Control(exchange, kOpen, openButton_);
    DDX_Control(exchange, kDelete, deleteButton_);
    DDX_Control(exchange, kList, list_);
}

void FileLinksPage::EnableButtons(bool enable)
{
    EnableWindow(GetDlgItem(kOpen), enable);
    EnableWindow(GetDlgItem(kDelete), enable && mode_ != knAttachmentsDlg::ViewOnly);
}

void FileLinksPage::Open()
{
    const unsigned short item = list_.CurrentItem();
    if (item == 0 || item > paths_.size())
        return;
    const UINT result = ShellOpenFile(std::string_view(paths_[item - 1]), m_hWnd);
    if (result <= 32)
        SayWhyNotOpened(result);
}

void FileLinksPage::SayWhyNotOpened(UINT why)
{
    AfxMessageBox(why == SE_ERR_FNF       ? "File not found."
                  : why == SE_ERR_NOASSOC ? "There is no application associated with this file type."
                                          : "Unable to open file.",
                  MB_OK | MB_ICONWARNING);
}

void FileLinksPage::Delete()
{
    const unsigned short item = list_.CurrentItem();
    if (mode_ == knAttachmentsDlg::ViewOnly || item == 0 || item > paths_.size())
        return;
    const CString question = "Delete the link to " + list_.Item(item).ColumnAlpha(1) + "?";
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    changed_ = true;
    SetModified();
    paths_.erase(paths_.begin() + (item - 1));
    list_.DeleteItem(item);
}

void FileLinksPage::Add()
{
    if (mode_ != knAttachmentsDlg::ViewOnly)
        kn::dialogs::ChooseFileToAttach(*this);
}

short FileLinksPage::CheckChosenFile(CString& path, const Asker& ask) const
{
    constexpr short kQuestion = 0, kWarning = 1, kYes = 1;
    if (IsLinked(path)) {
        ask(kWarning, "File already attached.");
        return 0;
    }
    const knApplication* application = KNGetApplication();
    if (!application || !application->NetworkActive() || IsNetworkPath(path))
        return 1;
    const CString local =
        "The selected file appears to be in a local\rdata folder and not accessible to other users.\r\r";
    const CString folder = knioAttachments::DefaultFolder();
    if (!IsNetworkPath(folder))
        return ask(kQuestion, local + "Do you want to attach the file anyway?") == kYes ? 1 : 0;
    if (ask(kQuestion, local + "Do you want to copy the file to the attachments folder?") != kYes)
        return 1;
    // A file already in the attachments folder is attached where it is, not copied onto itself.
    if (kn::EqualNoCase(LocationOf(knUniversalName(path)), kn::TrimRight(std::string_view(folder), "\\")))
        return 1;
    const CString target = folder + NameAfterLastBackslash(path);
    if (kn::FileExists(std::string_view(target)) &&
        ask(kQuestion, "A file with the same name is already in the attachments folder.\r\rDo you want to "
                       "overwrite the existing file?") != kYes)
        return 0;
    if (!CopyFile(std::string_view(path), std::string_view(target), false)) {
        ask(kWarning, "Unable to copy file.\r\rFile not attached.");
        return 0;
    }
    path = target;
    return 1;
}

void FileLinksPage::ShowViewMenu()
{
    const CMenu menu = CMenu::LoadMenu(kViewMenu);
    if (!menu)
        return;
    const HMENU popup = menu.GetSubMenu(0).m_hMenu;
    const bool empty = list_.NumItems() == 0;
    const auto grey = [&](HMENU within, auto& self) -> void {
        for (int position = 0; position < GetMenuItemCount(within); ++position) {
            MenuItem item = GetMenuItem(within, position);
            if (item.submenu)
                self(item.submenu, self);
            if (item.IsSeparator())
                continue;
            item.enabled = !empty;
            SetMenuItem(within, position, item);
        }
    };
    grey(popup, grey);
    const UINT chosen = TrackPopupMenu(popup, GetCursorPos(), m_hWnd);
    switch (chosen) {
    case kLargeIcons: list_.ChangeDisplay(knListCtrl::LargeIcons); break;
    case kSmallIcons: list_.ChangeDisplay(knListCtrl::SmallIcons); break;
    case kListView: list_.ChangeDisplay(knListCtrl::ListStyle); break;
    case kDetails: list_.ChangeDisplay(knListCtrl::Details); break;
    case kByName:
    case kByType:
    case kByDate:
    case kByLocation: list_.SortItems(static_cast<unsigned short>(chosen - kByName + 1), true); break;
    }
    DestroyMenu(menu.m_hMenu);
}

void FileLinksPage::OnNotify(const NMLISTVIEW& note)
{
    switch (note.hdr.code) {
    case NM_RETURN: Open(); break;
    case NM_DBLCLK:
        if (list_.HitTest() >= 0)
            Open();
        break;
    case NM_RCLICK: ShowViewMenu(); break;
    case LVN_INSERTITEM:
        if (ListView_GetItemCount(list_.m_hWnd) == 1)
            EnableButtons(true);
        break;
    case LVN_DELETEITEM:
        if (ListView_GetItemCount(list_.m_hWnd) == 1)
            EnableButtons(false);
        break;
    case LVN_ITEMCHANGED:
        if ((note.uOldState & LVIS_SELECTED) && !(note.uNewState & LVIS_SELECTED) &&
            (note.uNewState & LVIS_FOCUSED))
            ListView_SetItemState(list_.m_hWnd, note.iItem, LVIS_SELECTED, LVIS_SELECTED);
        break;
    }
}

LRESULT FileLinksPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->idFrom == kList) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == LVN_KEYDOWN) {
            if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE)
                Delete();
        } else if (header->code != LVN_GETDISPINFO && header->code != LVN_COLUMNCLICK) {
            OnNotify(*reinterpret_cast<const NMLISTVIEW*>(lParam));
        }
    }
    if (message == WM_SHELLOPENFAILED) {
        SayWhyNotOpened(static_cast<UINT>(wParam));
        return 0;
    }
    if (message == WM_DESTROY && list_.m_hWnd) {
        list_.SetColumnWidths();
        list_.DeleteAllItems();
        drop_.Revoke();
    }
    return knPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL FileLinksPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && GetFocus() == list_.m_hWnd) {
        Open();
        return TRUE;
    }
    return knPropertyPage::PreTranslateMessage(message);
}

// The wrapper for a caller's own sheet.

knFileLinksDlg::knFileLinksDlg(const char*, knAttachmentsDlg::UpdateMode mode)
    : page_(new FileLinksPage(mode))
{}

knFileLinksDlg::~knFileLinksDlg()
{
    delete page_;
}

void knFileLinksDlg::SetFileLinks(const knioFileLinks& links)
{
    page_->SetFileLinks(links);
}

knioFileLinks knFileLinksDlg::FileLinks() const
{
    return page_->FileLinks();
}

bool knFileLinksDlg::AddFile(const CString& path)
{
    return page_->AddFile(path);
}

unsigned short knFileLinksDlg::NumFiles() const
{
    return page_->NumFiles();
}

bool knFileLinksDlg::Changed() const
{
    return page_->Changed();
}

void knFileLinksDlg::AddToPropertySheet(knPropertySheet* sheet)
{
    sheet->AddPage(page_);
}
