// Dropping files and text from other programs onto a window.
//
// What a drag carries is read once, when it enters: the files as DOS paths, and text in code page 1252
// with CR for a line break; a text with a character that the code page lacks is not offered, and its drop
// beeps. A file that lies on no drive, or whose name the code page cannot spell, is given as an empty path,
// which names no file.
//
// A window that takes no input (it, or a window it lies in, is disabled) refuses every drag, and its target
// hears nothing of it. A target that heard a drag enter hears of its end once: Drop when it is taken there,
// DragLeave when it is taken away or let go where the target refused it.
#pragma once

#include "platform/gui/windows.h"

#include <optional>
#include <string>
#include <vector>

inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_LINK = 4;

struct DragData {
    std::optional<std::vector<std::string>> files;
    std::optional<std::string> text;
};

// The key state is MK_... flags, and points are on the screen. Each answers a DROPEFFECT_....
class IDropTarget {
public:
    virtual DWORD DragEnter(const DragData& data, DWORD keys, POINT point) = 0;
    virtual DWORD DragOver(DWORD keys, POINT point) = 0;
    virtual void DragLeave() = 0;
    virtual DWORD Drop(const DragData& data, DWORD keys, POINT point) = 0;

protected:
    ~IDropTarget() = default;
};

// The target must outlive the registration. False for no window, or one registered already.
bool RegisterDragDrop(HWND window, IDropTarget* target);
void RevokeDragDrop(HWND window);

namespace kn::gui {

// For tests: a drag from another program, as it reaches the window, over the points of its client area
// and dropped at the last one or taken away. Host paths; UTF-8 text. Answers the effect of each point.
struct HostDrag {
    std::vector<std::string> hostFiles;
    std::optional<std::string> text;
};
std::vector<DWORD> DragAcross(HWND window, const HostDrag& drag, const std::vector<POINT>& points, bool drop);

} // namespace kn::gui
