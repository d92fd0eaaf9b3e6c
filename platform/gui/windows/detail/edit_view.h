// Qt's two text widgets behind one face, which speaks code page 1252 and counts CR LF as two.
#pragma once

#include "platform/gui/windows.h"

#include <memory>

class QWidget;

namespace kn::gui {

class EditView {
public:
    virtual ~EditView() = default;

    virtual QWidget& Widget() = 0;
    // The part that takes the mouse.
    virtual QWidget& TextArea() = 0;

    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual void Replace(std::string_view text) = 0;
    virtual void Undo() = 0;
    virtual bool CanUndo() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;

    virtual EditSelection Selection() const = 0;
    virtual void Select(EditSelection selection) = 0;
    // Leaves the caret where it is.
    virtual void Deselect() = 0;
    virtual void SetCaretWidth(int width) = 0;

    virtual int LineCount() { return 1; }
    virtual int FirstVisibleLine() const { return 0; }
    virtual void Scroll(WPARAM) {}
};

std::unique_ptr<EditView> MakeEditView(DWORD style);

} // namespace kn::gui
