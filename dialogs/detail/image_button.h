// An owner-drawn push button of the control family: a picture with its caption beside, above or below it,
// a disabled picture made from the normal one, a tooltip taken from its text, cursors of its own, and a mode
// in which it looks and acts disabled while its window stays enabled, so that its tooltip still shows.
//
// Its window text is the caption, a line feed, and the tooltip.
#pragma once

#include "dialogs/controls.h"

#include <optional>

class knBitmapButtonCtrl : public knButtonCtrl {
public:
    // Where the picture lies against the caption.
    enum ImagePosition : int32_t { ImageAbove = 0, ImageBelow = 1, ImageLeft = 2, ImageRight = 3 };
    static constexpr LONG kImageMargin = 3;
    static constexpr SIZE kCaptionMargin{5, 4};
    static constexpr LONG kGap = 2;
    static constexpr LONG kBackgroundInset = 3;

    // With the background flag the button has no face: what its parent draws under it shows within the
    // edges, and the picture and caption stay 3 pixels inside them.
    explicit knBitmapButtonCtrl(bool background = false, ImagePosition position = ImageLeft);
    ~knBitmapButtonCtrl() override;

    // Makes an owner-drawn button.
    BOOL Create(const CString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Nonzero when the picture was loaded. Without a transparent colour every pixel is drawn.
    BOOL LoadBitmap(const char* name, bool transparent = false, COLORREF colour = 0,
                    bool sizeToContent = false);
    BOOL LoadBitmap(UINT id, bool transparent = false, COLORREF colour = 0, bool sizeToContent = false);
    // The icon's own transparent pixels are left out.
    BOOL LoadIcon(const char* name, bool sizeToContent = false);
    BOOL LoadIcon(UINT id, bool sizeToContent = false);

    CString Caption() const;
    CString ToolTip() const;
    void SetCaption(const CString& caption);
    void SetToolTip(const CString& tip);
    void EnableToolTips(bool on);

    // BS_LEFT, BS_RIGHT or BS_CENTER; BS_TOP, BS_BOTTOM or BS_VCENTER.
    DWORD HorizontalAlignment() const;
    void SetHorizontalAlignment(DWORD alignment);
    DWORD VerticalAlignment() const;
    void SetVerticalAlignment(DWORD alignment);

    // Cursor resources for the two states; 0 for none. False for one that cannot be loaded.
    BOOL SetCursors(UINT enabled, UINT disabled);

    // While on, Enable changes only how the button looks and acts.
    void ShowDisabled(bool on);
    void Enable(bool enable);
    bool IsEnabled() const;
    void SetFlat(bool flat);
    // Hides and shows the window, keeping the focus.
    void Refresh();

    virtual SIZE PreferredSize() const;
    virtual void SizeToContent();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* message) override;

    virtual void DrawItem(const DRAWITEMSTRUCT& item);
    virtual void DrawFrame(HDC context, const RECT& rect, UINT state);
    virtual void DrawImage(HDC context, const RECT& rect, UINT state);
    virtual void DrawCaption(HDC context, const RECT& rect, UINT state);
    virtual void DrawFocus(HDC context, const RECT& rect);

private:
    bool TakePicture(HBITMAP picture, std::optional<COLORREF> transparent, bool sizeToContent);
    void ShowCursor();
    void ShowToolTip();
    SIZE CaptionSize() const;

    ImagePosition position_;
    bool background_;
    // Normal, grey and disabled, with the masks that leave the transparent colour out.
    HBITMAP images_[3] = {};
    HBITMAP masks_[3] = {};
    bool flat_ = false;
    bool toolTips_ = false;
    UINT cursorIds_[2] = {};
    HICON cursors_[2] = {};
    POINT hotSpots_[2] = {};
    bool showDisabled_ = false;
    bool enabled_ = true;
    bool hadTabStop_ = false;
};

inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_TOP = 0x0400;
inline constexpr DWORD BS_BOTTOM = 0x0800;
inline constexpr DWORD BS_VCENTER = 0x0C00;
