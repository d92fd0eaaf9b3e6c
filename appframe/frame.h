// The frame: the main window of every application with its tool bar and status bar, the frames of documents,
// split tool buttons, menus changed at run time, window places and dialog units.
//
// In this order: status indicators; the status bar; the tool bar; window places; the main window; document
// frames; split tool buttons; choice tool buttons; menus; dialog units.
#pragma once

#include "appframe/dialogs.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"

// --- Status indicators -------------------------------------------------------------------------------------
// The indicators that a status bar can show. An application may add its own: make it with `new`, and the bar
// owns it.

class knStatusBar;

class knStatusItem {
public:
    // As the "StatusBar" preference names them.
    enum ItemType : int32_t { NoItem = 0, BackgroundTasks = 100, CapsLock, NumLock, Overtype, Date, Time };
    using StyleType = uint32_t;
    struct Style {
        enum : StyleType { Default = 1, OwnerDraw = 2 };
    };

    // The pane is updated like a command of that id. A width of 0 is that of the id's string resource.
    knStatusItem(knStatusBar* bar, ItemType type, const CString& description, unsigned short commandId,
                 StyleType style = 0, short width = 0);
    knStatusItem(const knStatusItem&) = delete;
    knStatusItem& operator=(const knStatusItem&) = delete;
    virtual ~knStatusItem();

    virtual void DrawItem(const DRAWITEMSTRUCT&) {}

    ItemType Type() const { return type_; }
    const CString& Description() const { return description_; }
    unsigned short CommandID() const { return commandId_; }
    // Shown as long as the user has chosen nothing.
    bool Default() const { return style_ & Style::Default; }
    bool OwnerDraw() const { return style_ & Style::OwnerDraw; }
    short Width() const { return width_; }

protected:
    knStatusBar& Bar() const { return *bar_; }
    void Repaint() const;

private:
    knStatusBar* bar_;
    ItemType type_;
    CString description_;
    unsigned short commandId_;
    StyleType style_;
    short width_;
};

// Turns while background processes of the application run.
class knBackgroundStatusItem : public knStatusItem {
public:
    static constexpr unsigned short kCommandId = 15005;
    static constexpr UINT kBitmapId = 15009;

    explicit knBackgroundStatusItem(knStatusBar* bar);
    ~knBackgroundStatusItem() override;

    // A task has been handed over, which the task file will show only after a while.
    void Start();
    // What its timer does four times a second, until there is nothing more to show.
    void Tick();
    bool IsTicking() const { return timer_ != 0; }

    void DrawItem(const DRAWITEMSTRUCT& pane) override;

private:
    void Stop();

    int ticks_ = 0;
    UINT timer_ = 0;
    bool started_ = false;
    bool active_;
};

class knOvertypeStatusItem : public knStatusItem {
public:
    explicit knOvertypeStatusItem(knStatusBar* bar);
    ~knOvertypeStatusItem() override;

    void DrawItem(const DRAWITEMSTRUCT& pane) override;

private:
    bool overtype_ = false; // as last shown
};

// --- The status bar ----------------------------------------------------------------------------------------
// The frame's status bar. The user's "StatusBar" preference lists whether it is shown (not 0) and then the
// types of its indicators, in order.

class knAppFrame;

class knStatusBar : public CStatusBar {
public:
    using ItemMap = std::map<knStatusItem::ItemType, knStatusItem*>;

    knStatusBar();
    ~knStatusBar() override;

    void Create(knAppFrame* frame);
    // Follows the preference. Without any indicator the bar is hidden.
    void Update();

    // Items enter and leave by themselves. Type 0 is never entered; an equal type is replaced.
    void AddItem(knStatusItem* item);
    void RemoveItem(knStatusItem::ItemType type) { items_.erase(type); }
    knStatusItem* FindItem(knStatusItem::ItemType type) const;
    ItemMap::const_iterator BeginItem() const { return items_.begin(); }
    ItemMap::const_iterator EndItem() const { return items_.end(); }

    // Sets the background indicator turning, if it is shown.
    void StartBackground();

protected:
    void DrawItem(const DRAWITEMSTRUCT& pane) override;
    void OnTimer(UINT) override { OnIdleUpdateCmdUI(); }

private:
    void FindPreferences();

    ItemMap items_;
    std::vector<knStatusItem::ItemType> chosen_; // for panes 1 onward
};

// --- The tool bar ------------------------------------------------------------------------------------------
// The frame's tool bar: a segment of small buttons and one of large buttons with captions.
//
// The user's "ToolBar" preference lists whether it is shown (1), a character that means nothing, and the
// commands in order: by id, or those with a variable id by their menu's caption and their name, without
// blanks.

class knAppFrame;
class knCommand;

// Transparent pixels take the colour of whatever the picture is drawn on. False when there is no such bitmap.
bool kn_load_mapped_bitmap(HBITMAP& bitmap, UINT id);

class knToolBarSegment : public CToolBar {
public:
    static constexpr SIZE kSmallButton{24, 22};
    static constexpr SIZE kLargeButton{44, 42};

    explicit knToolBarSegment(SIZE buttonSize) : buttonSize_(buttonSize) {}

    void Create(knAppFrame* frame, int id);
    // Shows those that it holds, with a separator wherever the thousands of the ids change.
    void SetCommands(const std::vector<knCommand*>& commands);
    // Whether the command's item has the thickness of this bar.
    bool Holds(knCommand* command) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The commands held, with null for each separator.
    std::vector<knCommand*> Items() const;
    void BuildButtons();
    void PlaceControls();

    SIZE buttonSize_;
    DWORD builtFor_ = 0;              // the bar style
    std::vector<unsigned short> ids_; // Not pointers: a command may be deleted while it is shown.
};

class knToolBar {
public:
    // The most characters of the preference that are read; a longer one is taken for none.
    static constexpr short kLongestPreference = 1023;

    virtual ~knToolBar() = default;

    void Create(knAppFrame* frame);
    // Follows the preference. When that names no command, the default items are shown.
    void Update();
    // The small segment for 0, else the large one.
    CToolBar* GetCToolBar(int type) { return type == 0 ? &small_ : &large_; }
    // How the preference names a command whose id varies: its menu's caption and its name, without blanks.
    CString MenuKey(const knCommand& command) const;

private:
    std::vector<knCommand*> FindPreferences() const;
    knCommand* FindItem(const CString& item) const;

    knAppFrame* frame_ = nullptr;
    knToolBarSegment small_{knToolBarSegment::kSmallButton};
    knToolBarSegment large_{knToolBarSegment::kLargeButton};
};

// --- Window places -----------------------------------------------------------------------------------------
// Keeps a window's place between runs, in a preference of the user: "left,top,width,height,maximized".

namespace kn {

// The room on the screen for a window that is not maximised.
SIZE MaximizedInterior();

} // namespace kn

class knPersistWindowState {
public:
    // Moves the window to the stored place, if that lies on the screen.
    knPersistWindowState(CWnd* window, const CString& key);
    knPersistWindowState(const knPersistWindowState&) = delete;
    knPersistWindowState& operator=(const knPersistWindowState&) = delete;
    // Saves, if the window is still there.
    virtual ~knPersistWindowState();

    bool Maximized() const { return state_.maximized; }
    // Writes only a change.
    void SaveState();

private:
    struct State {
        RECT place; // when it is neither minimised nor maximised
        bool maximized = false;

        bool operator==(const State&) const = default;
    };

    State GetState() const;
    std::optional<State> Stored() const;

    CWnd* window_;
    CString key_;
    State state_;
};

// --- The main window ---------------------------------------------------------------------------------------
// The main window of every application. Make it once the commands exist:
//
//     auto* frame = new knAppFrame;
//     m_pMainWnd = frame;
//     frame->LoadFrame(menuId);
//     ShowWindow(frame->m_hWnd, m_nCmdShow);

class knAppFrame : public CMDIFrameWnd {
public:
    // The size in pixels until the user chooses one; 0 for the standard.
    explicit knAppFrame(unsigned short width = 0, unsigned short height = 0) : defaultSize_{width, height} {}

    knToolBar& ToolBar() { return toolBar_; }
    knStatusBar& StatusBar() { return statusBar_; }
    static HFONT AppFont();

    // Adds what other installed applications offer, and takes out what the operator may not use.
    void UpdateMenus();

    CString GetMessageString(UINT id) const override;
    CString GetToolTipText(UINT id) const override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& create) override;
    BOOL OnCreate() override;
    // Refuses while a task is active.
    void OnClose() override;
    void OnDestroy() override;
    void OnSysColorChange() override;
    // Keeps the window's place and the tool bars' docking when the session really ends.
    void OnEndSession(BOOL ending) override;
    // The one with the arrangements of the document windows.
    HMENU GetWindowMenuPopup(HMENU bar) const override;

private:
    RECT DefaultPosition() const;

    SIZE defaultSize_;
    std::optional<knPersistWindowState> windowState_;
    knToolBar toolBar_;
    knStatusBar statusBar_;
};

// --- Document frames ---------------------------------------------------------------------------------------
// The frame of a document window, with context help.

class knMDIChildWnd : public knWithHelp<CMDIChildWnd> {};

// --- Split tool buttons ------------------------------------------------------------------------------------
// A tool button for a family of commands: its left half repeats the last choice, and its arrow drops down
// all of them. The last choices are kept in the application's profile.
//
// The command that owns it makes it in SetToolItemInfo, over free room of the bar and with its own id, and
// deletes it in DeleteToolItem.

class knSplitToolButton : public CWnd {
public:
    static constexpr int kRepeatId = 100;
    static constexpr int kArrowId = 101;
    static constexpr SIZE DefaultSize() { return {36, 22}; }

    knSplitToolButton();

    // The name is the noun for a choice, such as "report". An empty rectangle gets the default size.
    virtual BOOL Create(UINT bitmapId, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        const CString& name, int capacity);

    virtual void DisplayDropDown() = 0;
    // Empty and 0 for what is no choice.
    virtual CString CommandIDToString(UINT id) const = 0;
    virtual UINT CommandStringToID(const CString& caption) const = 0;

    // The latest first. They are read at the first call, by when the choices must be there.
    const std::vector<UINT>& LoadMRU();
    // Remembers the choice and sends it to the main window.
    void InvokeCommand(UINT id);
    CString ToolTipText(int half);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static bool IsForbidden(UINT id);
    static void Send(UINT id);
    void SayThereIsNoChoice() const;
    // On the screen.
    POINT DropDownCorner() const;

private:
    class Half : public CWnd {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    };

    void Repeat();
    void SaveMRU() const;
    CString OwnerName() const;
    CString CapitalName() const;
    CString ProfileKey(int position) const;

    Half repeat_;
    Half arrow_;
    CString name_;
    int capacity_ = 0;
    bool loaded_ = false;
    std::vector<UINT> remembered_;
};

// --- Choice tool buttons -----------------------------------------------------------------------------------
// The two kinds of split tool button. Choices that the operator may not use are left out.

// Drops down a list, with copies of the five latest choices at its top. A choice made with Enter is not
// remembered.
class knListToolButton : public knSplitToolButton {
public:
    BOOL Create(UINT bitmapId, DWORD style, const RECT& rect, CWnd* parent, UINT id, const CString& name,
                int capacity = 5) override;
    // To be filled with the captions, and the command ids as their item data.
    HWND ListBox() const { return list_.m_hWnd; }
    // How many copies lie at the top.
    int MRUCount() const { return copies_; }

    void DisplayDropDown() override;
    CString CommandIDToString(UINT id) const override;
    UINT CommandStringToID(const CString& caption) const override;

private:
    // The list and the popup that carries it hand their messages to the button.
    class Part : public CWnd {
    public:
        explicit Part(knListToolButton& button) : button_(button) {}

    private:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
        knListToolButton& button_;
    };

    UINT IdAt(int index) const { return static_cast<UINT>(List_GetItemData(ListBox(), index)); }
    // Below the copies; -1 when there is none.
    int IndexOf(UINT id) const;
    RECT DropDownPlace() const;
    void DrawItem(const DRAWITEMSTRUCT& row) const;
    void Choose(bool remember);

    Part popup_{*this};
    Part list_{*this};
    int copies_ = 0;
};

// Drops down a menu, in which the latest choice is bold.
class knMenuToolButton : public knSplitToolButton {
public:
    ~knMenuToolButton() override { DestroyMenu(menu_.m_hMenu); }

    BOOL Create(UINT bitmapId, DWORD style, const RECT& rect, CWnd* parent, UINT id, const CString& name,
                int capacity = 1) override
    {
        return knSplitToolButton::Create(bitmapId, style, rect, parent, id, name, capacity);
    }
    // To be filled.
    CMenu Menu() const { return menu_; }

    void DisplayDropDown() override;
    CString CommandIDToString(UINT id) const override;
    UINT CommandStringToID(const CString& caption) const override;

private:
    CMenu menu_ = CreateMenu();
};

// --- Menus -------------------------------------------------------------------------------------------------
// Changing menus while the program runs. Captions are compared without their first "&" and without regard to
// case, among the menu's own items.

// Null when there is no such popup.
CMenu KNGetSubMenu(CMenu menu, const CString& caption);

// Before the item with that caption.
bool KNInsertMenu(CMenu menu, const CString& caption, UINT flags, uintptr_t id, const CString& text);
// In the order of the ids, where a popup counts as its first command. False when the id is there already.
bool KNInsertMenu(CMenu menu, UINT flags, UINT id, const CString& text, HMENU popup = nullptr);

bool KNDeleteMenu(CMenu menu, const CString& caption);
// From any depth, with the separator and the popups that are left without purpose; but the main window's bar,
// for which null stands, keeps its popups. Answers whether the menu has become empty.
bool KNDeleteMenu(CMenu menu, UINT id);

namespace kn {

CString WithoutMnemonic(CString caption);

} // namespace kn

// --- Dialog units ------------------------------------------------------------------------------------------
// Dialog units, as sizes in pixels of the application's font.

class CWnd;

// The size in pixels of so many dialog units of the application's font, which is the same in every window.
struct knDialogUnit : SIZE {
    knDialogUnit() = default;
    knDialogUnit(LONG x, LONG y, const CWnd* = nullptr) : SIZE(DialogUnitsToPixels(SIZE{x, y})) {}
};
