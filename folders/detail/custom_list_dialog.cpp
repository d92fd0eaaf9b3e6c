#include "folders/detail/custom_list_dialog.h"

#include "appframe/frame.h"
#include "base/library_table.h"
#include "platform/gui/classes.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "screen/choices.h"

#include <algorithm>

using kn::select::CustomListDialog;
using kn::select::ListItemEdit;

namespace {

constexpr int kCaption = 101;
constexpr int kAdd = 103;
constexpr int kDelete = 104;
constexpr int kChange = 105;
constexpr int kMoveUp = 106;
constexpr int kMoveDown = 107;
constexpr int kMoveLabel = 109;
// As many as the combo box of a field that shows the list holds.
constexpr int kMostItems = kn::kMostComboItems;
constexpr int kLineHeight = 16;

constexpr char kEditingPrompt[] =
    "Type in the text that you want to appear in the list. Press ENTER to accept, ESC to cancel.";

const Resource<DialogTemplate>
    kLayout(CustomListDialog::kTemplate,
            {"Custom List Setup",
             {236, 156},
             {
                 {WC_STATIC, "", kCaption, {7, 7, 150, 10}, SS_NOPREFIX},
                 {WC_LISTBOX, "", 102, {7, 19, 150, 104}, WS_BORDER | WS_VSCROLL | WS_TABSTOP},
                 {WC_BUTTON, "&Add", kAdd, {171, 19, 58, 14}, WS_TABSTOP},
                 {WC_BUTTON, "De&lete", kDelete, {171, 37, 58, 14}, WS_TABSTOP},
                 {WC_BUTTON, "&Change", kChange, {171, 55, 58, 14}, WS_TABSTOP},
                 {WC_STATIC, "Move", kMoveLabel, {171, 77, 58, 10}, SS_CENTER},
                 {WC_BUTTON, "&Up", kMoveUp, {171, 89, 28, 14}, WS_TABSTOP},
                 {WC_BUTTON, "Do&wn", kMoveDown, {201, 89, 28, 14}, WS_TABSTOP},
                 {WC_STATIC, "&Default:", IDC_STATIC, {7, 133, 32, 10}},
                 {WC_COMBOBOX, "", 108, {42, 131, 115, 12}, WS_TABSTOP},
                 {WC_BUTTON, "OK", IDOK, {171, 113, 58, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
                 {WC_BUTTON, "Cancel", IDCANCEL, {171, 131, 58, 14}, WS_TABSTOP},
             }});

bool Closing(UINT key)
{
    return key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB || key == VK_UP || key == VK_DOWN;
}

void SetStatusText(std::string_view text)
{
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text);
}

std::vector<CString> SplitAtCommas(const CString& list)
{
    std::vector<CString> values;
    if (list.IsEmpty())
        return values;
    for (std::string_view value : kn::Split(list.str(), ','))
        values.emplace_back(std::string(value).c_str());
    return values;
}

} // namespace

BOOL ListItemEdit::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && Closing(static_cast<UINT>(message->wParam))) {
        dialog_.EndEditing(message->wParam == VK_ESCAPE);
        return TRUE;
    }
    // Their characters never reach the text either.
    return message->message == WM_CHAR &&
           (message->wParam == '\t' || message->wParam == '\r' || message->wParam == 27);
}

LRESULT ListItemEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_KILLFOCUS)
        dialog_.OnEditorLostFocus();
    return result;
}

void* CustomListHook(const char* application, const std::string& name)
{
    const std::string code(kn::TextOrEmpty(application));
    if (code.empty())
        return nullptr;
    const short library = xdll_load_dll((code + "COMMON").c_str());
    return library ? xdll_get_function(library, name.c_str()) : nullptr;
}

CustomListDialog::CustomListDialog(const char* caption, short width, cListContainer& list,
                                   const char* application, short kind, const clEditParam& parameters)
    : knDialog(kTemplate), width_(width), caption_(caption), callerList_(list), working_(list), edit_(*this),
      parameters_(parameters)
{
    const std::string code(kn::TextOrEmpty(application));
    validate_ = reinterpret_cast<xcl_validate_hook>(
        CustomListHook(application, code + "_" + std::to_string(kind) + "_is_valid_clist"));
    HandleCommand(kAdd, [this] { OnAdd(); });
    HandleCommand(kDelete, [this] { OnDelete(); });
    HandleCommand(kChange, [this] { OnChange(); });
    HandleCommand(kMoveUp, [this] { OnMove(-1); });
    HandleCommand(kMoveDown, [this] { OnMove(+1); });
}

BOOL CustomListDialog::OnInitDialog()
{
    knDialog::OnInitDialog();
    moveUp_.Attach(GetDlgItem(kMoveUp));
    moveUp_.LoadBitmaps("MOVEUP", "MOVEUPD", "MOVEUPX");
    moveDown_.Attach(GetDlgItem(kMoveDown));
    moveDown_.LoadBitmaps("MOVEDOWN", "MOVEDOWND", "MOVEDOWNX");
    SetWindowText(GetDlgItem(kCaption), caption_.str());

    ListBox_SetItemHeight(List(), kLineHeight);
    for (size_t index = 1; index < working_.size(); ++index) {
        List_InsertString(List(), -1, working_[index].str());
        List_InsertString(Default(), -1, working_[index].str());
    }
    if (!working_.empty())
        SelectDefault(working_.front());
    List_SetCurSel(List(), std::max(List_GetCurSel(Default()), List_GetCount(List()) > 0 ? 0 : -1));

    const RECT list = GetWindowPlace(List());
    editorFrame_.Create({.style = WS_CHILD | WS_BORDER,
                         .rect = {list.left, list.top, list.right - 4, list.top + kLineHeight + 1},
                         .parent = m_hWnd});
    const HWND edit = CreateWindow({.className = WC_EDIT,
                                    .style = WS_CHILD | WS_VISIBLE,
                                    .rect = {1, 0, list.right - list.left - 10, kLineHeight},
                                    .parent = editorFrame_.m_hWnd});
    SetWindowFont(edit, knAppFrame::AppFont());
    Edit_LimitText(edit, width_);
    edit_.Attach(edit);

    title_ = GetWindowText(m_hWnd);
    CenterWindow();
    SetButtons();
    SetFocus(List());
    return FALSE;
}

void CustomListDialog::SelectDefault(const CString& value)
{
    // The default is the value itself, where it is among them, before one that differs from it only in the
    // case of its letters; else the first that begins with it.
    const int count = List_GetCount(Default());
    int found = -1;
    for (const bool exact : {true, false})
        for (int index = 0; index < count && found < 0; ++index)
            if (const std::string item = List_GetText(Default(), index);
                exact ? item == value.str() : kn::EqualNoCase(item, value.str()))
                found = index;
    if (found < 0 && !value.IsEmpty())
        found = List_FindString(Default(), value.str());
    List_SetCurSel(Default(), found);
}

cListContainer CustomListDialog::Current() const
{
    cListContainer list;
    const int chosen = List_GetCurSel(Default());
    list.emplace_back(chosen >= 0 ? List_GetText(Default(), chosen).c_str() : "");
    for (int index = 0; index < List_GetCount(List()); ++index)
        list.emplace_back(List_GetText(List(), index).c_str());
    return list;
}

void CustomListDialog::SetButtons()
{
    const int count = List_GetCount(List()), chosen = List_GetCurSel(List());
    const bool some = !editing_ && count > 0 && chosen >= 0 && chosen < count;
    const bool up = !editing_ && chosen > 0, down = !editing_ && chosen >= 0 && chosen < count - 1;
    EnableWindow(GetDlgItem(kAdd), !editing_);
    EnableWindow(GetDlgItem(kDelete), some);
    EnableWindow(GetDlgItem(kChange), some);
    EnableWindow(GetDlgItem(kMoveUp), up);
    EnableWindow(GetDlgItem(kMoveDown), down);
    EnableWindow(GetDlgItem(kMoveLabel), up || down);
}

void CustomListDialog::Error(const std::string& text, UINT icon) const
{
    MessageBox(text, title_, MB_OK | icon);
}

bool CustomListDialog::Required(const CString& value, const char* refusal)
{
    for (const CString& required : SplitAtCommas(parameters_.required))
        if (kn::EqualNoCase(required.str(), value.str())) {
            Error(parameters_.required_message.IsEmpty()
                      ? "'" + value.str() + "' is a required item.  " + refusal
                      : parameters_.required_message.str());
            return true;
        }
    return false;
}

void CustomListDialog::Insert(int position, const CString& value)
{
    List_InsertString(List(), position, value.str());
    List_InsertString(Default(), position, value.str());
}

void CustomListDialog::Remove(int position)
{
    List_DeleteString(List(), position);
    List_DeleteString(Default(), position);
}

void CustomListDialog::OnAdd()
{
    const int count = List_GetCount(List());
    if (count >= kMostItems || (parameters_.maximum_items > 0 && parameters_.maximum_items == count)) {
        const std::string name(kn::TrimRight(kn::TrimRight(caption_.str(), " "), ":"));
        Error(name + " is restricted to " + std::to_string(count) + " items.  Cannot add any more items.",
              MB_ICONWARNING);
        return;
    }
    const int chosen = List_GetCurSel(List());
    EditInPlace(chosen >= 0 ? chosen + 1 : 0, "");
}

void CustomListDialog::OnDelete()
{
    const int chosen = List_GetCurSel(List());
    if (chosen < 0 || Required(List_GetText(List(), chosen).c_str(), "It cannot be deleted."))
        return;
    Remove(chosen);
    if (List_GetCurSel(Default()) < 0 && List_GetCount(Default()) > 0)
        List_SetCurSel(Default(), 0);
    List_SetCurSel(List(), std::min(chosen, List_GetCount(List()) - 1));
    SetButtons();
}

void CustomListDialog::OnChange()
{
    const int chosen = List_GetCurSel(List());
    if (chosen < 0)
        return;
    const CString value(List_GetText(List(), chosen).c_str());
    if (Required(value, "It cannot be changed."))
        return;
    changingDefault_ = List_GetCurSel(Default()) == chosen;
    Remove(chosen);
    EditInPlace(chosen, value);
}

void CustomListDialog::OnMove(int step)
{
    const int chosen = List_GetCurSel(List()), count = List_GetCount(List());
    if (chosen < 0 || chosen + step < 0 || chosen + step >= count)
        return;
    const int defaultAt = List_GetCurSel(Default());
    const std::string value = List_GetText(List(), chosen);
    Remove(chosen);
    Insert(chosen + step, value.c_str());
    List_SetCurSel(List(), chosen + step);
    if (defaultAt >= 0) {
        // The default stays on its value, which moves with it or makes room for it.
        int place = defaultAt;
        if (defaultAt == chosen)
            place = chosen + step;
        else if (defaultAt == chosen + step)
            place = chosen;
        List_SetCurSel(Default(), place);
    }
    SetButtons();
}

void CustomListDialog::EditInPlace(int position, const CString& text)
{
    editing_ = true;
    editText_ = text;
    editPosition_ = position;
    List_InsertString(List(), position, "");
    List_SetCurSel(List(), -1);
    EnableWindow(List(), false);

    const RECT list = GetWindowPlace(List());
    const int line = position - ListBox_GetTopIndex(List());
    const int top = list.top + 1 + line * kLineHeight;
    MoveWindow(editorFrame_.m_hWnd, {list.left + 2, top, list.right - 4, top + kLineHeight + 2});
    SetWindowText(edit_.m_hWnd, text.str());
    ShowWindow(editorFrame_.m_hWnd, SW_SHOW);
    SetButtons();
    SetFocus(edit_.m_hWnd);
    Edit_SetSel(edit_.m_hWnd, 0, -1);
    SetStatusText(kEditingPrompt);
}

void CustomListDialog::EndEditing(bool restore)
{
    if (!editing_)
        return;
    if (restore)
        SetWindowText(edit_.m_hWnd, editText_.str());
    // The list is disabled while the editor lies over it.
    EnableWindow(List(), true);
    SetFocus(List());
}

void CustomListDialog::OnEditorLostFocus()
{
    if (!editing_ || checking_)
        return;
    const std::string text(kn::Trim(GetWindowText(edit_.m_hWnd), " "));
    std::string refusal;
    if (text.find(',') != std::string::npos)
        refusal = "'" + text + "' cannot be in the list: a comma separates its values.";
    for (int index = 0; index < List_GetCount(List()) && refusal.empty() && !text.empty(); ++index)
        if (index != editPosition_ && kn::EqualNoCase(List_GetText(List(), index), text))
            refusal = "'" + text + "' is already in the list.";
    if (!refusal.empty()) {
        checking_ = true;
        const int top = ListBox_GetTopIndex(List());
        Error(refusal);
        ListBox_SetTopIndex(List(), top);
        SetFocus(edit_.m_hWnd);
        EnableWindow(List(), false);
        Edit_SetSel(edit_.m_hWnd, 0, -1);
        checking_ = false;
        return;
    }

    editing_ = false;
    List_DeleteString(List(), editPosition_);
    if (!text.empty())
        Insert(editPosition_, text.c_str());
    const int count = List_GetCount(List());
    List_SetCurSel(List(), std::min(editPosition_, count - 1));
    if (changingDefault_) {
        List_SetCurSel(Default(), text.empty() ? (List_GetCount(Default()) > 0 ? 0 : -1) : editPosition_);
        changingDefault_ = false;
    } else if (List_GetCurSel(Default()) < 0 && List_GetCount(Default()) > 0) {
        List_SetCurSel(Default(), 0);
    }
    ShowWindow(editorFrame_.m_hWnd, SW_HIDE);
    EnableWindow(List(), true);
    SetFocus(List());
    SetButtons();
    SetStatusText("");
}

void CustomListDialog::DoDataExchange(CDataExchange* exchange)
{
    if (!exchange->m_bSaveAndValidate)
        return;
    const cListContainer current = Current();
    if (current != working_) {
        SetModified();
        working_ = current;
    }
}

void CustomListDialog::OnOK()
{
    if (List_GetCount(List()) == 0) {
        Error("Must have at least one item in the list.");
    } else {
        if (List_GetCurSel(Default()) < 0)
            List_SetCurSel(Default(), 0);
        clValidateParam check;
        check.before = callerList_;
        check.after = Current();
        if (!validate_ || validate_(&check))
            callerList_ = check.after;
    }
    // Refused or not, the editor closes; a refused list stays as it was.
    EndDialog(IDOK);
}

BOOL CustomListDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 102) {
        if (HIWORD(wParam) == LBN_DBLCLK && !editing_)
            OnChange();
        else if (HIWORD(wParam) == LBN_SELCHANGE)
            SetButtons();
        return TRUE;
    }
    if (LOWORD(wParam) == 108)
        return TRUE;
    return knDialog::OnCommand(wParam, lParam);
}

LRESULT CustomListDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A click on the dialog ends the editing.
    if (message == WM_LBUTTONDOWN && editing_)
        EndEditing(false);
    return knDialog::WindowProc(message, wParam, lParam);
}
