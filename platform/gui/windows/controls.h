// The controls: windows of built-in classes, made with CreateWindow.
//
// A control tells its parent what the user did, through WM_COMMAND, and says nothing of what the program
// does to it. It acts on input only in DefWindowProc: a subclass procedure may drop a message, or pass it on
// and read the new state at once. Items and positions count from 0, and -1 is none.
#pragma once

#include "platform/gui/drawing/handles.h"
#include "platform/gui/windows/messages.h"

#include <string>
#include <string_view>

// Labels. They let the mouse through.
inline constexpr std::string_view WC_STATIC = "static";
inline constexpr DWORD SS_LEFT = 0x00;
inline constexpr DWORD SS_CENTER = 0x01;
inline constexpr DWORD SS_RIGHT = 0x02;
inline constexpr DWORD SS_NOPREFIX = 0x80; // "&" is no mnemonic

void Static_SetIcon(HWND label, HICON icon);
// Enlarged by the greatest whole factor that fits.
void Static_SetBitmap(HWND label, HBITMAP bitmap);

// Buttons, of one of these kinds. A plain check box or radio button changes only when it is set.
inline constexpr std::string_view WC_BUTTON = "button";
inline constexpr DWORD BS_PUSHBUTTON = 0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 1;
inline constexpr DWORD BS_CHECKBOX = 2;
inline constexpr DWORD BS_AUTOCHECKBOX = 3;
inline constexpr DWORD BS_RADIOBUTTON = 4;
inline constexpr DWORD BS_3STATE = 5;          // a check box that may also be neither
inline constexpr DWORD BS_AUTO3STATE = 6;      // goes round the three
inline constexpr DWORD BS_GROUPBOX = 7;        // lets paint and mouse through
inline constexpr DWORD BS_AUTORADIOBUTTON = 9; // clears the others of its WS_GROUP
inline constexpr DWORD BS_OWNERDRAW = 0x0B;    // a push button that its parent draws (WM_DRAWITEM)
inline constexpr DWORD BS_TYPEMASK = 0x0F;

inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD BN_DOUBLECLICKED = 5; // plain radio buttons

bool Button_GetCheck(HWND button);
void Button_SetCheck(HWND button, bool checked);
inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;
inline constexpr int BST_INDETERMINATE = 2; // three-state boxes only
int Button_GetCheckState(HWND button);
void Button_SetCheckState(HWND button, int state);
// Turns a push button from one of its kinds into the other.
void Button_SetDefault(HWND button, bool isDefault);
// Cut to the size of a small icon.
void Button_SetPicture(HWND button, HBITMAP picture);
// As the user would.
void Button_Click(HWND button);

// Edit controls, framed with WS_BORDER. A line break is CR LF, and counts as two positions.
inline constexpr std::string_view WC_EDIT = "edit";
inline constexpr DWORD ES_RIGHT = 0x0002;     // for one line
inline constexpr DWORD ES_MULTILINE = 0x0004; // Wraps words. WS_VSCROLL adds a scroll bar.
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000; // Enter is a line break in a dialog too.

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;

// An edit control sends itself these for the usual keys, Ctrl+X and so on when their character arrives.
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;

struct EditSelection {
    int start = 0;
    int end = 0; // behind the last

    bool operator==(const EditSelection&) const = default;
};

EditSelection Edit_GetSel(HWND edit);
// The caret goes to the end, -1 being that of the text, and is scrolled into view. From a selection, Left
// and Right move one place from the caret.
void Edit_SetSel(HWND edit, int start, int end);
void Edit_ReplaceSel(HWND edit, std::string_view text);
// Whether WM_UNDO would change anything.
bool Edit_CanUndo(HWND edit);
// What the user may type or paste; 0 for no limit.
void Edit_LimitText(HWND edit, int length);
void Edit_SetReadOnly(HWND edit, bool readOnly);
void Edit_SetBackground(HWND edit, COLORREF colour);
// Lines as they are wrapped.
int Edit_GetLineCount(HWND edit);
int Edit_GetFirstVisibleLine(HWND edit);
void Edit_SetFirstVisibleLine(HWND edit, int line);

// Lists. Selection, caret and top stay with their items when others come and go. WS_VSCROLL adds a scroll
// bar, which sends the list WM_VSCROLL.
inline constexpr std::string_view WC_LISTBOX = "listbox";
inline constexpr DWORD LBS_MULTIPLESEL = 0x0008;    // A click or a blank toggles an item.
inline constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010; // The parent gets WM_DRAWITEM, and letters do not search.

inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;

// lParam: const DRAWITEMSTRUCT*. The row's background is painted, highlighted when it is selected, and the
// context has the list's font and the fitting text colour. The focus mark is drawn afterwards.
inline constexpr UINT WM_DRAWITEM = 0x002B;
struct DRAWITEMSTRUCT {
    int CtlID;
    HWND hwndItem;
    int itemID;
    intptr_t itemData;
    bool selected;
    HDC hDC;
    RECT rcItem;
    UINT itemState = 0; // of an owner-drawn button: ODS_...
};
inline constexpr UINT ODS_SELECTED = 0x0001; // pressed
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

// The items of a list or a combo box. Inserting at -1 appends; it answers the index.
int List_GetCount(HWND list);
int List_InsertString(HWND list, int index, std::string_view text);
void List_DeleteString(HWND list, int index);
void List_ResetContent(HWND list);
std::string List_GetText(HWND list, int index);
void List_SetText(HWND list, int index, std::string_view text);
intptr_t List_GetItemData(HWND list, int index);
void List_SetItemData(HWND list, int index, intptr_t data);
// The first that begins with the text, without regard to case.
int List_FindString(HWND list, std::string_view prefix);
// In a multiple-selection list this is the caret. Setting it scrolls it into view.
int List_GetCurSel(HWND list);
void List_SetCurSel(HWND list, int index);

bool ListBox_GetSel(HWND list, int index);
void ListBox_SetSel(HWND list, int index, bool selected);
int ListBox_GetTopIndex(HWND list);
void ListBox_SetTopIndex(HWND list, int index);
// At first the height of the font.
void ListBox_SetItemHeight(HWND list, int height);
// The row at a point of the client area; -1 for none.
int ListBox_ItemFromPoint(HWND list, POINT point);

// Combo boxes: drop-down lists without typing, or with CBS_DROPDOWN an edit control beside the arrow,
// which is a child window of the box. The window's rectangle is that of the closed box. An open list does
// not block, leaves the keys with the focus, and closes when the box loses that.
inline constexpr std::string_view WC_COMBOBOX = "combobox";
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_FRAMELESS = 0x0004; // only the text and the arrow
inline constexpr int kComboEditId = 1001;

inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_EDITCHANGE = 5; // after the user changed the edit part's text
inline constexpr WORD CBN_EDITUPDATE = 6; // just before that, which sends it too

void ComboBox_SetVisibleItems(HWND combo, int count);
void ComboBox_ShowDropdown(HWND combo, bool show);
bool ComboBox_GetDroppedState(HWND combo);
// Null for a box without one.
HWND ComboBox_GetEdit(HWND combo);

// A row of tabs over a framed area. Pages are siblings that lie above it. It notifies through WM_NOTIFY.
inline constexpr std::string_view WC_TABCONTROL = "tabcontrol";
inline constexpr int TCN_SELCHANGE = -551;
inline constexpr int TCN_SELCHANGING = -552; // Answer 1 to keep the tab.

void TabCtrl_AddItem(HWND tabs, std::string_view text);
int TabCtrl_GetItemCount(HWND tabs);
int TabCtrl_GetCurSel(HWND tabs);
void TabCtrl_SetCurSel(HWND tabs, int index);
// In the control's client area: one tab, and the room for a page.
RECT TabCtrl_GetItemRect(HWND tabs, int index);
RECT TabCtrl_GetPageRect(HWND tabs);

// Progress bars run from 0 to 100 unless given another end.
inline constexpr std::string_view WC_PROGRESS = "progress";

void Progress_SetRange(HWND bar, int end);
void Progress_SetPos(HWND bar, int position);
int Progress_GetPos(HWND bar);

// List views: rows of an icon and texts, shown as large icons, small icons, a list or a report with a
// column for each text. The texts are asked for when they are shown (LVN_GETDISPINFO), so a row holds only
// its icon, its state and a value of the program's. Rows count from 0 in the order shown.
inline constexpr std::string_view WC_LISTVIEW = "listview";
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;

inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;

// What the parent hears through WM_NOTIFY. All but the text request carry an NMLISTVIEW.
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RETURN = -4;
inline constexpr int NM_RCLICK = -5;
inline constexpr int LVN_ITEMCHANGED = -101;
inline constexpr int LVN_INSERTITEM = -102;
inline constexpr int LVN_DELETEITEM = -103; // while the row is still there
inline constexpr int LVN_DELETEALLITEMS = -104;
inline constexpr int LVN_COLUMNCLICK = -108; // iSubItem: the column
inline constexpr int LVN_GETDISPINFO = -150; // an NMLVDISPINFO
inline constexpr int LVN_KEYDOWN = -155;     // an NMLVKEYDOWN

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    intptr_t lParam = 0;
};
struct NMLVDISPINFO {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    intptr_t lParam;
    const char* pszText; // The parent points it at a text that lives until the row is next drawn.
};
struct NMLVKEYDOWN {
    NMHDR hdr;
    UINT wVKey;
};

// Pictures of one size for the rows of a list view; the list view does not own them.
using HIMAGELIST = struct ImageList*;
HIMAGELIST ImageList_Create(SIZE size, bool masked);
void ImageList_Destroy(HIMAGELIST list);
// Scaled to the list's size. Answers its index, or -1.
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
int ImageList_GetImageCount(HIMAGELIST list);

inline constexpr int LVSIL_NORMAL = 0; // for large icons
inline constexpr int LVSIL_SMALL = 1;  // for the other views
void ListView_SetImageList(HWND view, HIMAGELIST list, int which);

struct LVCOLUMN {
    int format = LVCFMT_LEFT;
    int width = 100;
    std::string heading;
};
void ListView_InsertColumn(HWND view, int index, const LVCOLUMN& column);
int ListView_GetColumnCount(HWND view);
int ListView_GetColumnWidth(HWND view, int column);
void ListView_SetColumnWidth(HWND view, int column, int width);

// One of LVS_ICON, LVS_REPORT, LVS_SMALLICON and LVS_LIST, which are also the style's type bits.
void ListView_SetView(HWND view, DWORD type);

struct LVITEM {
    int image = -1;
    intptr_t lParam = 0;
    UINT state = 0;
};
// Answers the row's index, or -1.
int ListView_InsertItem(HWND view, int index, const LVITEM& item);
void ListView_DeleteItem(HWND view, int index);
void ListView_DeleteAllItems(HWND view);
int ListView_GetItemCount(HWND view);
intptr_t ListView_GetItemParam(HWND view, int index);
void ListView_SetItemParam(HWND view, int index, intptr_t lParam);
UINT ListView_GetItemState(HWND view, int index, UINT mask);
void ListView_SetItemState(HWND view, int index, UINT state, UINT mask);
// The row with that state after `start` (-1: from the first); -1 for none.
int ListView_GetNextItem(HWND view, int start, UINT state);
// Rows with equal values keep their order. The comparison gets the two rows' values and the data.
using PFNLVCOMPARE = int (*)(intptr_t first, intptr_t second, intptr_t data);
void ListView_SortItems(HWND view, PFNLVCOMPARE compare, intptr_t data);
// The row at a point of the client area, or -1.
int ListView_HitTest(HWND view, POINT point);
// Asks again for the texts of the rows.
void ListView_RedrawItems(HWND view);
