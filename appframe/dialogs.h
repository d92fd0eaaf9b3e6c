// The framework's dialogs: context help, the bases of all dialogs and property sheets, and the bitmap button.
//
// In this order: context help; dialogs and property sheets; bitmap buttons.
#pragma once

#include "base/functor.h"
#include "platform/gui/classes.h"
#include "platform/gui/drawing.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <memory>
#include <vector>

// --- Context help ------------------------------------------------------------------------------------------
// Context help for a window. A help id has the window's topic, its major id, in the high word, and a
// control's id or 0 in the low word.

class knHelp {
public:
    // With a major id of 0, the number of the owner's template serves.
    knHelp(CWnd* owner, unsigned short majorId) : owner_(owner), majorId_(majorId) {}
    knHelp(const knHelp&) = delete;
    knHelp& operator=(const knHelp&) = delete;
    virtual ~knHelp();

    void SetMajorHelpID(unsigned short id) { majorId_ = id; }

    // In the owner, with the id IDHELP.
    void CreateHelpButton(POINT corner);
    void CreateHelpButton(const RECT& place);
    HWND Button() const { return button_; }

    // Shows the window's topic.
    void OnHelp();
    // Shows a pop-up on a control.
    void OnHelpInfo(const HELPINFO* request);
    // The help id of the control at a point of the owner, or 0.
    DWORD OnHelpHitTest(WPARAM, LPARAM point) const;

private:
    unsigned short MajorId() const;
    DWORD Compose(int controlId) const;

    CWnd* owner_;
    HWND button_ = nullptr;
    unsigned short majorId_;
    bool helpOpened_ = false;
};

// A kind of window, with a help handler that gets its Help button, F1 and "What's This?".
template <class Window>
class knWithHelp : public Window {
public:
    template <class... Arguments>
    explicit knWithHelp(const Arguments&... arguments) : Window(arguments...)
    {
        // A property sheet hands its button to the active page.
        if constexpr (!requires(Window sheet) { sheet.GetActivePage(); })
            this->HandleCommand(IDHELP, [this] { help_.OnHelp(); });
    }

    knHelp& HelpHandler() { return help_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_HELP) {
            help_.OnHelpInfo(reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        }
        if (message == WM_HELPHITTEST && lParam != 0)
            return help_.OnHelpHitTest(wParam, lParam);
        return Window::WindowProc(message, wParam, lParam);
    }

private:
    knHelp help_{this, 0};
};

// --- Dialogs and property sheets ---------------------------------------------------------------------------
// The bases of all dialogs and property sheets. They have context help, notice changes, and ask before
// changes are thrown away.

// Inside DoDataExchange these functions hide the plain ones, and note when a control brings a new value.
template <class Dialog>
class knNotingChanges : public knWithHelp<Dialog> {
public:
    using knWithHelp<Dialog>::knWithHelp;

    bool Modified() const { return modified_; }
    void SetModified(bool modified = true) { modified_ = modified; }

    template <class Value>
    void DDX_Text(CDataExchange* exchange, int id, Value& value)
    {
        Note(::DDX_Text, exchange, id, value);
    }
    void DDX_Check(CDataExchange* exchange, int id, int& value) { Note(::DDX_Check, exchange, id, value); }
    void DDX_Radio(CDataExchange* exchange, int id, int& value) { Note(::DDX_Radio, exchange, id, value); }
    void DDX_LBIndex(CDataExchange* exchange, int id, int& value)
    {
        Note(::DDX_LBIndex, exchange, id, value);
    }
    void DDX_LBString(CDataExchange* exchange, int id, CString& value)
    {
        Note(::DDX_LBString, exchange, id, value);
    }
    void DDX_CBIndex(CDataExchange* exchange, int id, int& value)
    {
        Note(::DDX_CBIndex, exchange, id, value);
    }
    void DDX_CBString(CDataExchange* exchange, int id, CString& value)
    {
        Note(::DDX_CBString, exchange, id, value);
    }

private:
    template <class Value>
    void Note(void (*move)(CDataExchange*, int, Value&), CDataExchange* exchange, int id, Value& value)
    {
        const Value before = value;
        move(exchange, id, value);
        modified_ = modified_ || value != before;
    }

    bool modified_ = false;
};

class knDialog : public knNotingChanges<CDialog> {
public:
    explicit knDialog(UINT templateId, CWnd* owner = nullptr) : knNotingChanges(templateId, owner) {}

protected:
    void OnCancel() override;
    void OnClose() override;
};

// Its template's number is its help topic.
class knPropertyPage : public knNotingChanges<CPropertyPage> {
public:
    explicit knPropertyPage(UINT templateId = 0);
};

class knPropertySheet : public knWithHelp<CPropertySheet> {
public:
    explicit knPropertySheet(const CString& caption, CWnd* owner = nullptr, int firstPage = 0,
                             unsigned short helpId = 0);
    // The caption is a string resource.
    explicit knPropertySheet(UINT captionId, CWnd* owner = nullptr, int firstPage = 0,
                             unsigned short helpId = 0);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // Applies each knPropertyPage that has been shown and is modified, and tells Applied of each answer.
    virtual void OnApply();
    virtual void Applied(knPropertyPage& /*page*/, BOOL /*answer*/) {}
    void OnClose() override;

    // Set by an OnApply that could not keep every change and said so: OK, or saving on close, leaves the
    // sheet open with them.
    bool applyRefused_ = false;

private:
    bool AnyPageModified() const;
};

// A sheet that owns its pages: it deletes each that is a knPropertyPage, also those that an application's
// callback added after the sheet's own.
class knOwningPropertySheet : public knPropertySheet {
public:
    using knPropertySheet::knPropertySheet;
    ~knOwningPropertySheet() override;

protected:
    // Once the sheet's own pages are in, an application adds pages of its own.
    void AddApplicationPages(const CBFunctor1<knPropertySheet*>& created)
    {
        ownPages_ = Pages();
        if (created.IsSet())
            created(this);
    }
    // One of the sheet's own pages, not one that an application added.
    bool OwnPage(const CPropertyPage& page) const
    {
        return std::ranges::find(ownPages_, &page) != ownPages_.end();
    }

private:
    std::vector<CPropertyPage*> ownPages_;
};

// --- Bitmap buttons ----------------------------------------------------------------------------------------
// A push button that paints itself: raised or pressed edges, a picture for each state drawn with its corner
// colour transparent, a caption beside or under the picture, the focus rectangle and the frame of the default
// button. It takes the mouse itself and posts BN_CLICKED to its parent.
//
// A dialog item of kClassName is bound to one with Attach, and gets its pictures from LoadBitmaps.

namespace kn::dialogs {

// A picture drawn with the colour of its top left pixel left out.
class TransparentBitmap {
public:
    // A bitmap resource by name, the application's first. False when there is none.
    bool LoadBitmap(const char* name);
    HBITMAP Handle() const { return picture_; }
    int Width();
    int Height();

    void CreateMask(HDC context);
    void DrawTransparent(HDC context, int x, int y);
    void Draw(HDC context, int x, int y);

private:
    HBITMAP picture_ = nullptr;
    SIZE size_{};
    bool sized_ = false;
    HBITMAP mask_ = nullptr;
};

} // namespace kn::dialogs

class knBitmapButton : public CWnd {
public:
    static constexpr char kClassName[] = "knBitmapButton";
    // Style bits of the button's own window.
    static constexpr DWORD kDefaultButton = 0x0001;
    static constexpr DWORD kTextIsBitmapName = 0x2000;
    static constexpr DWORD kNoFocus = 0x8000;

    knBitmapButton();
    ~knBitmapButton() override;

    // Nonzero when the state then has that picture. An empty name takes the normal picture away.
    BOOL SetBitmap(const char* name);
    BOOL SetBitmapBtnDown(const char* name);
    BOOL SetBitmapBtnDisabled(const char* name);
    // A null name leaves that state as it was.
    void LoadBitmaps(const char* normal, const char* pressed = nullptr, const char* disabled = nullptr);
    // BS_PUSHBUTTON or BS_DEFPUSHBUTTON.
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    void BitmapOnRight(BOOL onRight);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCreate() override;

    // Now, through the window.
    void PaintButton();
    // The first look is kept for derived buttons; the button itself paints with the second.
    void PaintButton3(HDC context);
    void PaintButton4(HDC context);
    void DrawBaldButton3(HDC context, RECT rect);
    void DrawBaldButton4(HDC context, RECT rect);
    void DrawButtonText(HDC context, RECT rect, const CString& text, BOOL focus);
    // Without centring, the rectangle becomes the room beside the picture.
    void PaintBitmap(HDC context, RECT& rect, kn::dialogs::TransparentBitmap* bitmap, BOOL centre);
    void PostNotification(WORD code);
    void PostButtonClick() { PostNotification(BN_CLICKED); }
    BOOL IsDefPushButton() const;

    void OnLButtonDown();
    void OnLButtonUp();
    void OnMouseMove(POINT point);
    void OnCancelMode();
    void OnKeyDown(WPARAM key);
    void OnKeyUp(WPARAM key);
    LRESULT OnSetStyle(WPARAM style, LPARAM redraw);

private:
    struct Look;
    void Paint(HDC context, const Look& look);
    BOOL Load(std::unique_ptr<kn::dialogs::TransparentBitmap>& bitmap, const char* name);

    BOOL noFocus_ = FALSE;
    BOOL hasFocus_ = FALSE;
    BOOL pressed_ = FALSE;
    BOOL tracking_ = FALSE;
    BOOL onRight_ = FALSE;
    SIZE bitmapSize_{};
    std::unique_ptr<kn::dialogs::TransparentBitmap> normal_;
    std::unique_ptr<kn::dialogs::TransparentBitmap> down_;
    std::unique_ptr<kn::dialogs::TransparentBitmap> disabled_;
};

// The style message of buttons: wParam the style, lParam whether to redraw at once.
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT WM_CANCELMODE = 0x001F;
// What a push button answers to WM_GETDLGCODE besides DLGC_BUTTON.
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x4000;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x8000;
