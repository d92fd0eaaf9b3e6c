// A push button that paints itself: raised or pressed edges, a picture for each state drawn with its corner
// colour transparent, a caption beside or under the picture, the focus rectangle and the frame of the default
// button. It takes the mouse itself and posts BN_CLICKED to its parent.
//
// A dialog item of kClassName is bound to one with Attach, and gets its pictures from LoadBitmaps.
#pragma once

#include "platform/gui/classes/wnd.h"
#include "platform/gui/drawing/handles.h"
#include "platform/gui/windows/controls.h"
#include "platform/sys/cstring.h"

#include <memory>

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
