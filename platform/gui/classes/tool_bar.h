// A tool bar that the user may dock at any side of its frame. A button sends the frame its command, is
// enabled as that is, and gets its tip and prompt from the frame.
#pragma once

#include "platform/gui/classes/wnd.h"
#include "platform/gui/drawing/handles.h"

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
