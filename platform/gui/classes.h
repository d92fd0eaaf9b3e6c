// The class library: objects behind the handles of platform/gui/windows.h. Commands travel between them by
// id; windows, frames, documents, menus, bars, dialogs and property sheets, and the application object.
//
// In this order: command targets; CWnd; menus; frames; documents; status bars; tool bars; spin buttons; data
// exchange; dialog templates; dialogs; property sheets; the application object.
#pragma once

#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "platform/sys/types.h"

#include <atomic>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

// --- Command targets ---------------------------------------------------------------------------------------
// Commands travel by id from window to window, and last to the application, until one takes them. The
// question whether a menu item, tool button or status pane is enabled takes the same road.

// The class library's own commands.
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT ID_HELP_FINDER = 0xE143;
inline constexpr UINT ID_CONTEXT_HELP = 0xE145;
inline constexpr UINT ID_HELP = 0xE146;
inline constexpr UINT ID_DEFAULT_HELP = 0xE147;

// The item that asks.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL enabled) = 0;
    // Only status panes listen.
    virtual void SetText(std::string_view) {}

    UINT m_nID = 0;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Carries out a command or, given an item, updates that. False when the id is not taken here.
    virtual BOOL OnCmdMsg(UINT id, CCmdUI* item);
    // Whether the command's item is enabled: not when nobody takes it, and as it was when nobody says.
    bool IsCommandEnabled(UINT id, bool before);

    // A command that has a handler and no updater is enabled. A handler may delete its target.
    void HandleCommand(UINT id, std::function<void()> handler) { handlers_[id] = std::move(handler); }
    void HandleUpdate(UINT id, std::function<void(CCmdUI*)> updater) { updaters_[id] = std::move(updater); }

private:
    std::map<UINT, std::function<void()>> handlers_;
    std::map<UINT, std::function<void(CCmdUI*)>> updaters_;
};

// --- CWnd --------------------------------------------------------------------------------------------------
// An object that answers a window's messages. Everything else is done to its handle, with the functions of
// platform/gui/windows.

// What WM_HELPHITTEST answers for a window as a whole is this plus the number of its template or menu.
inline constexpr DWORD HID_BASE_RESOURCE = 0x20000;

class CWnd : public CCmdTarget {
public:
    // Destroys the window. A derived class that wants its OnDestroy has to do that earlier itself.
    ~CWnd() override;

    // Without a class name it is a plain window in the dialog colour.
    bool Create(CREATESTRUCT create);
    // Takes the messages of a window that exists. Its procedure so far becomes the default. Then calls
    // PreSubclassWindow.
    void Attach(HWND window);
    // Null when the window has no object.
    static CWnd* FromHandle(HWND window);
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    // Over its owner if that is shown, else on the screen.
    void CenterWindow();

    // True keeps a fetched message from this window, or from the child that it is meant for.
    virtual BOOL PreTranslateMessage(MSG*) { return FALSE; }
    // Asks the message's window, then its parents.
    static bool PreTranslateOutward(MSG& message);
    // Polls the commands that the window shows.
    virtual void OnIdleUpdateCmdUI() {}

    // Null before and after the window's life.
    HWND m_hWnd = nullptr;

protected:
    // Calls the functions below. The window and even the object may be gone when a handler returns.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // What a control tells its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM) is offered to the control's own
    // object first. True with the answer keeps it from the parent.
    virtual BOOL OnChildNotify(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*result*/)
    {
        return FALSE;
    }

    // The object has just taken over its window, made or found.
    virtual void PreSubclassWindow() {}

    // False from either refuses the window.
    virtual BOOL PreCreateWindow(CREATESTRUCT&) { return TRUE; }
    virtual BOOL OnCreate() { return TRUE; }
    virtual HWND MakeWindow(const CREATESTRUCT& create) { return CreateWindow(create); }

    // From a menu, an accelerator or a click on a button: goes to OnCmdMsg. False leaves it to the default.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnClose() { Default(WM_CLOSE); }
    virtual void OnSysCommand(WPARAM command) { Default(WM_SYSCOMMAND, command); }

    // The default procedure gets these as well.
    virtual void OnDestroy() {}
    virtual void OnPaint() {}
    virtual void OnTimer(UINT /*id*/) {}
    virtual void OnSysColorChange() {}
    virtual void OnEndSession(BOOL /*ending*/) {}

    // The window is gone, or could not be made. An object that lives no longer than its window deletes itself
    // here.
    virtual void PostNcDestroy() {}

private:
    static LRESULT Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Detach();

    WNDPROC default_ = DefWindowProc;
};

// --- Menus -------------------------------------------------------------------------------------------------
// Menus from templates, and a menu as an object.

// A resource. An entry is a command, a popup (it has items) or, when empty, a separator:
//
//     MenuTemplate{{"&File", 0, {{"&Print...\tCtrl+P", 1210}, {}, {"E&xit", 1999}}}}
struct MenuEntry {
    std::string text;
    UINT id = 0;
    std::vector<MenuEntry> items;
};
using MenuTemplate = std::vector<MenuEntry>;

inline constexpr UINT MF_STRING = 0x000;
inline constexpr UINT MF_GRAYED = 0x001;
inline constexpr UINT MF_CHECKED = 0x008;
inline constexpr UINT MF_POPUP = 0x010; // The id is the popup's HMENU.
inline constexpr UINT MF_SEPARATOR = 0x800;

// It refers to a menu and does not own it. A null one is empty and takes no items.
class CMenu {
public:
    CMenu(HMENU menu = nullptr) : m_hMenu(menu) {}
    static CMenu FromTemplate(const MenuTemplate& entries);
    // Null when there is no such resource.
    static CMenu LoadMenu(UINT id);

    explicit operator bool() const { return m_hMenu != nullptr; }
    bool operator==(const CMenu&) const = default;

    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    MenuItem GetItem(int position) const { return GetMenuItem(m_hMenu, position); }
    CMenu GetSubMenu(int position) const { return GetItem(position).submenu; }
    std::vector<MenuItem> Items() const;

    // A position outside the menu appends.
    bool InsertMenu(int position, UINT flags, uintptr_t id = 0, std::string_view text = {}) const;
    bool AppendMenu(UINT flags, uintptr_t id = 0, std::string_view text = {}) const
    {
        return InsertMenu(-1, flags, id, text);
    }
    bool DeleteMenu(int position) const { return ::DeleteMenu(m_hMenu, position); }

    HMENU m_hMenu;
};

// --- Frames ------------------------------------------------------------------------------------------------
// The main frame and the frames of its documents. Make both with `new`: they end with their windows.

// The string resource that the status bar shows while there is nothing to say.
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
// The status panes that the frame keeps current.
inline constexpr UINT ID_INDICATOR_CAPS = 0xE701;
inline constexpr UINT ID_INDICATOR_NUM = 0xE702;

// The child that fills a document's frame.
inline constexpr int AFX_IDW_PANE_FIRST = 0xE900;
// The commands of the window menu's list of documents, one for each.
inline constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
inline constexpr UINT kMdiListLength = 9;

// A resource.
using AcceleratorTable = std::vector<ACCEL>;

class CMDIFrameWnd : public CWnd {
public:
    CMDIFrameWnd();

    // Makes the window, hidden, with the menu, accelerators and icon of that number, as far as they exist.
    bool LoadFrame(UINT resourceId);
    CMenu GetMenu() const { return ::GetMenu(m_hWnd); }
    // In place of the frame's own, which null brings back.
    void ShowDocumentMenu(CMenu menu);
    HWND MdiClient() const;

    // The active document's frame, this one, the application.
    BOOL OnCmdMsg(UINT id, CCmdUI* item) override;
    BOOL PreTranslateMessage(MSG* message) override;
    // The buttons of the tool bars and the panes of the status bar.
    void OnIdleUpdateCmdUI() override;

    // A command's string resource holds its prompt and, on a second line, its tip.
    virtual CString GetMessageString(UINT id) const;
    virtual CString GetToolTipText(UINT id) const;
    // In the status bar, if there is one.
    void SetMessageText(std::string_view text);

    // Where the tool bars are docked, in that section of the application's profile.
    void SaveBarState(const CString& section) const;
    void LoadBarState(const CString& section);

    // Waits for a click, and shows help on what was clicked. Any key ends it.
    void OnContextHelp();

protected:
    HWND MakeWindow(const CREATESTRUCT& create) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }
    // When the session really ends, the application's ExitInstance, which closes what is open.
    void OnEndSession(BOOL ending) override;
    // The popup of the menu bar that ends with the list of the shown documents, each chosen by its number;
    // none by default.
    virtual HMENU GetWindowMenuPopup(HMENU bar) const;

private:
    void UpdateMenu(CMenu popup);
    void ListDocuments(HMENU popup) const;
    void ActivateListed(UINT id) const;
    void ShowHelpOn(HWND window, LPARAM point);

    UINT resourceId_ = 0;
    CMenu hiddenMenu_; // its own, while a document's is shown
    bool showsDocumentMenu_ = false;
};

class CMDIChildWnd : public CWnd {
public:
    // Makes the window, hidden, in the application's main frame. That shows the menu of this number, if there
    // is one, while the document is active.
    bool LoadFrame(UINT resourceId, std::string_view title);

    // The children that have objects, then the frame itself.
    BOOL OnCmdMsg(UINT id, CCmdUI* item) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }

private:
    void ShowMenu(bool active) const;

    UINT resourceId_ = 0;
    CMenu menu_;
};

// --- Documents ---------------------------------------------------------------------------------------------
// A document is what a view shows. A template makes documents, and for each a frame with a view in it; the
// document is deleted when its last view goes.

class CDocument;
class CMultiDocTemplate;

// Makes an object of some class that derives from Base, with `new`.
template <class Base>
using RuntimeClass = std::function<Base*()>;
template <class Class>
inline constexpr auto kRuntimeClass = [] { return new Class; };

// Fills its frame, and ends with its window.
class CView : public CWnd {
public:
    ~CView() override;

    CDocument* GetDocument() const { return document_; }
    // Once the document is open, before the view is shown.
    virtual void OnInitialUpdate() {}
    // The view, then its document.
    BOOL OnCmdMsg(UINT id, CCmdUI* item) override;

protected:
    void PostNcDestroy() override { delete this; }

private:
    friend class CDocument;
    CDocument* document_ = nullptr;
};

class CDocument : public CCmdTarget {
public:
    // Closes its frames.
    ~CDocument() override;

    const CString& GetTitle() const { return title_; }
    // Also that of its frames.
    void SetTitle(const CString& title);
    const std::vector<CView*>& Views() const { return views_; }
    void AddView(CView* view);

    virtual BOOL OnNewDocument() = 0;
    virtual BOOL OnOpenDocument(const char* path) = 0;
    virtual BOOL OnSaveDocument(const char* path) = 0;

private:
    friend class CView;
    friend class CMultiDocTemplate;

    CString title_;
    std::vector<CView*> views_;
    CMultiDocTemplate* template_ = nullptr;
};

class CMultiDocTemplate {
public:
    // The number is that of the frames' menu.
    CMultiDocTemplate(UINT resourceId, RuntimeClass<CDocument> document, RuntimeClass<CMDIChildWnd> frame,
                      RuntimeClass<CView> view);
    CMultiDocTemplate(const CMultiDocTemplate&) = delete;
    CMultiDocTemplate& operator=(const CMultiDocTemplate&) = delete;
    // Deletes the documents that are still open.
    virtual ~CMultiDocTemplate();

    // Null when it fails.
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
    const std::vector<CDocument*>& Documents() const { return documents_; }

protected:
    CDocument* CreateNewDocument();
    // Hidden. When it fails it answers null, and the document stays.
    CMDIChildWnd* CreateNewFrame(CDocument* document) const;
    static void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, BOOL makeVisible);

private:
    friend class CDocument;

    UINT resourceId_;
    RuntimeClass<CDocument> documentClass_;
    RuntimeClass<CMDIChildWnd> frameClass_;
    RuntimeClass<CView> viewClass_;
    std::vector<CDocument*> documents_;
};

// --- Status bars -------------------------------------------------------------------------------------------
// A frame's status bar: a pane for messages, then indicators that are polled like commands. A disabled
// indicator keeps its room and shows nothing.

class CMDIFrameWnd;

inline constexpr int AFX_IDW_STATUS_BAR = 0xE801;

class CStatusBar : public CWnd {
public:
    struct Indicator {
        UINT id;                // Its string resource is the first text.
        bool ownerDraw = false; // through DrawItem
        int width = 0;          // 0: as the text needs
    };

    bool Create(CMDIFrameWnd& frame);

    // They become panes 1 onward.
    void SetIndicators(const std::vector<Indicator>& indicators);
    // -1 when no pane has the id.
    int CommandToIndex(UINT id) const;
    void SetPaneText(int index, std::string_view text);
    // What it shows now.
    std::string GetPaneText(int index) const;
    RECT GetItemRect(int index) const;
    void InvalidatePane(int index);

    // Asks the bar's own updaters, then the frame.
    void OnIdleUpdateCmdUI() override;

protected:
    // itemID is the pane's index. The context is clipped to the pane.
    virtual void DrawItem(const DRAWITEMSTRUCT&) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    class Pane;
    Pane* PaneAt(int index) const;

    std::vector<Pane*> panes_; // Qt's, as long as there is a window
};

// --- Tool bars ---------------------------------------------------------------------------------------------
// A tool bar that the user may dock at any side of its frame. A button sends the frame its command, is
// enabled as that is, and gets its tip and prompt from the frame.

class CMDIFrameWnd;

inline constexpr int AFX_IDW_TOOLBAR = 0xE800;

// The side at which a bar lies.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;

inline constexpr UINT TBBS_BUTTON = 0;
// With an id it is no line but free room, over which a child window of the bar can be placed.
inline constexpr UINT TBBS_SEPARATOR = 1;

class CToolBar : public CWnd {
public:
    static constexpr LONG kImageSize = 16;

    struct Button {
        UINT id = 0;
        UINT style = TBBS_SEPARATOR;
        int image = 0; // of free room, its width

        bool operator==(const Button&) const = default;
    };

    // A square cut from a bitmap, and the text beneath it, broken at CR.
    struct Image {
        HBITMAP bitmap = nullptr;
        LONG left = 0;
        std::string caption;
    };

    // Hidden, at the top. Buttons are at least of that size.
    bool Create(CMDIFrameWnd& frame, int id, SIZE buttonSize);
    DWORD GetBarStyle() const;

    // Starts anew with that many separators.
    void SetButtons(int count);
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    void SetImages(std::vector<Image> images);

    const std::vector<Button>& Buttons() const { return buttons_; }
    // -1 when there is none.
    int CommandToIndex(UINT id) const;
    bool IsButtonEnabled(int index) const;
    RECT GetItemRect(int index) const;

    void OnIdleUpdateCmdUI() override;

private:
    void ShowButton(int index);

    SIZE buttonSize_;
    std::vector<Button> buttons_;
    std::vector<Image> images_;
};

// --- Spin buttons ------------------------------------------------------------------------------------------
// Up and down arrows beside an edit control, its buddy. Pressing one holds the mouse and repeats on a timer;
// each step sends the parent WM_VSCROLL with SB_LINEUP or SB_LINEDOWN and the arrows' handle.

inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004; // Takes its room from the right of the buddy.

class CSpinButtonCtrl : public CWnd {
public:
    static constexpr LONG kWidth = 16;
    static constexpr UINT kRepeatTimer = 1;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetBuddy(HWND buddy);
    HWND GetBuddy() const { return buddy_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

private:
    void Step();

    HWND buddy_ = nullptr;
    bool up_ = true;
};

// --- Data exchange -----------------------------------------------------------------------------------------
// Moves values between a dialog's controls and its variables. DoDataExchange lists the pairs once, for both
// directions.

class CWnd;

class CDataExchange {
public:
    // What Fail throws. UpdateData catches it.
    struct Failure {};

    CDataExchange(HWND dialog, bool save) : m_bSaveAndValidate(save), dialog_(dialog) {}

    HWND PrepareCtrl(int id);
    // Shows the message, goes to the control prepared last and ends the exchange.
    [[noreturn]] void Fail(std::string_view message) const;

    const bool m_bSaveAndValidate;

private:
    HWND dialog_;
    HWND last_ = nullptr;
};

// BST_UNCHECKED, BST_CHECKED or, for a three-state box, BST_INDETERMINATE.
void DDX_Check(CDataExchange* exchange, int id, int& checked);
// Binds the object to the control the first time, in either direction.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, CString& text);
// These fail on a text that is no number of the kind.
void DDX_Text(CDataExchange* exchange, int id, double& number);
void DDX_Text(CDataExchange* exchange, int id, int32_t& number);
void DDX_Text(CDataExchange* exchange, int id, short& number);
// The id is that of the group's first button. With an index outside the group none is checked, which is -1.
void DDX_Radio(CDataExchange* exchange, int id, int& index);
void DDX_LBIndex(CDataExchange* exchange, int id, int& index);
// Selects the item with that text, or else the first that begins with it.
void DDX_LBString(CDataExchange* exchange, int id, CString& text);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
void DDX_CBString(CDataExchange* exchange, int id, CString& text);

// --- Dialog templates --------------------------------------------------------------------------------------
// The resource that a dialog or a property page is made from. Its measures are dialog units: a quarter of
// the stock font's average character across, an eighth of its line down.

inline constexpr int IDC_STATIC = -1;

struct DialogItem {
    struct Place {
        LONG x, y, width, height;
    };

    std::string_view className;
    std::string text;
    int id;
    Place place;
    DWORD style = 0; // besides WS_CHILD and WS_VISIBLE
    UINT bitmap = 0; // the resource that a label shows
};

struct DialogTemplate {
    std::string caption;
    SIZE size;
    std::vector<DialogItem> items; // in tab order
};

// Halves are rounded up.
SIZE DialogUnitsToPixels(SIZE units);
RECT DialogUnitsToPixels(const DialogItem::Place& place);

// Makes the controls inside a window. False when one fails.
bool CreateDialogItems(HWND dialog, const std::vector<DialogItem>& items);

// --- Dialogs -----------------------------------------------------------------------------------------------
// A modal dialog, made from the template of its number.

class CDialog : public CWnd {
public:
    // Without an owner it lies over the active window.
    explicit CDialog(UINT templateId, CWnd* owner = nullptr);

    // Answers what EndDialog was given, or -1 when the dialog could not be made.
    int DoModal();
    void EndDialog(int result) { result_ = result; }
    // Saves the controls into the variables, or loads them. False when a value was refused.
    BOOL UpdateData(BOOL save = TRUE);

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    // Loads the controls. Answer false after setting the focus; else the first tab stop gets it.
    virtual BOOL OnInitDialog();
    // Saves the controls and, if they are right, ends with IDOK.
    virtual void OnOK();
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // As Cancel.
    void OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // None when there is no such resource.
    virtual std::optional<DialogTemplate> Template() const;
    // The window with its controls, hidden and not yet initialised.
    bool CreateFromTemplate(DWORD style, DWORD exStyle, HWND parent);

private:
    UINT templateId_;
    CWnd* owner_;
    std::optional<int> result_;
};

// --- Property sheets ---------------------------------------------------------------------------------------
// A dialog of tabbed pages over OK, Cancel and Help. A page gets its window when it is first shown, and is
// saved whenever it is left.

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

// --- The application object --------------------------------------------------------------------------------
// The application object: there is one in a process, and it lives as long as the program.
//
//     int main() { return MyApplication().Main(); }

class CWnd;
struct MSG;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char* name = nullptr);
    ~CWinApp() override;

    // The whole program: InitInstance, the loop if that left a main window, and ExitInstance in any case.
    int Main();
    // Pumps until the main window is gone.
    void Run();
    bool IsPumping() const { return pumping_; }
    // From the start of InitInstance until ExitInstance is called. Safe on any thread.
    bool IsRunning() const { return inMain_ || pumping_; }

    // False ends the program.
    virtual BOOL InitInstance() { return TRUE; }
    // Gives the exit code.
    virtual int ExitInstance() { return 0; }
    // True keeps the message from its window. Asks that window's object and those around it.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Before any loop waits, once the main loop runs.
    virtual void OnIdle();
    virtual void WinHelp(DWORD data, UINT command);

    // The profile is the user's registry key Software\{maker}\{application's name}.
    void SetRegistryKey(const CString& maker) { maker_ = maker; }
    CString GetProfileString(const CString& section, const CString& key) const;
    bool WriteProfileString(const CString& section, const CString& key, const CString& value) const;

    CString m_pszAppName;
    CString m_pszHelpFilePath;
    // How to show the main window (ShowWindow).
    int m_nCmdShow;
    // Becomes null when that window is destroyed, which ends the loop.
    CWnd* m_pMainWnd = nullptr;

private:
    CString ProfileKey(const CString& section) const;

    CString maker_;
    std::atomic<bool> inMain_ = false;
    std::atomic<bool> pumping_ = false;
};

// Null when there is none.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Titled with the application's name. Without an icon of its own it asks or warns.
int AfxMessageBox(std::string_view text, UINT style = MB_OK);
