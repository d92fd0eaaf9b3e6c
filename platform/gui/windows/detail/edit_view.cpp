/*
 * Puts a QLineEdit or a QPlainTextEdit behind EditView; MakeEditView chooses by ES_MULTILINE. In
 * the one-line kind, positions are Qt's own. In the other, Qt counts a paragraph break as one
 * character while callers count CR LF as two, so Selection and Select convert in opposite
 * directions. That kind also wraps its paragraphs late, so scrolling and showing the caret first
 * go through LineCount, which forces the wrapping.
 */
#include "platform/gui/windows/detail/edit_view.h"

#include "platform/gui/windows/detail/look.h"
#include "platform/gui/windows/detail/scroll_bar.h"
#include "platform/gui/windows/detail/window_object.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace kn::gui {
namespace {

// Qt's focus arrives late, and must leave the selection as the program has set it since.
class SteadyLineEdit : public QLineEdit {
    void focusInEvent(QFocusEvent*) override
    {
        // With a reason such as Tab, QLineEdit would select the whole text; this one leaves the
        // selection alone.
        QFocusEvent event(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QLineEdit::focusInEvent(&event);
    }
    void focusOutEvent(QFocusEvent*) override
    {
        // QLineEdit drops its selection when the focus leaves, except for a few reasons, of which
        // this is one.
        QFocusEvent event(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QLineEdit::focusOutEvent(&event);
    }
};

class OneLine : public EditView {
public:
    explicit OneLine(DWORD style)
    {
        edit_->setFrame(style & WS_BORDER);
        edit_->setAlignment(Qt::AlignVCenter | (style & ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft));
        edit_->setEchoMode(style & ES_PASSWORD ? QLineEdit::Password : QLineEdit::Normal);
        // A field without a frame is as wide as its cells, and needs all of them.
        if (!(style & WS_BORDER))
            edit_->setTextMargins(-kQtSideMargin, 0, -kQtSideMargin, 0);
    }

    QWidget& Widget() override { return *edit_; }
    QWidget& TextArea() override { return *edit_; }

    std::string Text() const override { return FromQString(edit_->text()); }
    void SetText(std::string_view text) override
    {
        edit_->setText(ToQString(text));
        // setText leaves the caret at the end, which would scroll a long text to its tail.
        edit_->setCursorPosition(0);
    }
    void Replace(std::string_view text) override { edit_->insert(ToQString(text)); }
    void Undo() override { edit_->undo(); }
    bool CanUndo() const override { return edit_->isUndoAvailable(); }
    void SetReadOnly(bool readOnly) override { edit_->setReadOnly(readOnly); }

    EditSelection Selection() const override
    {
        // Without a selection Qt reports -1 for its start, so the caret's position stands for an
        // empty range.
        if (edit_->hasSelectedText())
            return {edit_->selectionStart(), edit_->selectionEnd()};
        return {edit_->cursorPosition(), edit_->cursorPosition()};
    }
    void Select(EditSelection selection) override
    {
        // {2, 5} becomes start 2 and length 3. {5, 2} becomes length -3, which selects the same
        // characters but leaves the caret at 2.
        if (selection.start == selection.end)
            edit_->setCursorPosition(selection.end);
        else
            edit_->setSelection(selection.start, selection.end - selection.start);
    }
    void Deselect() override { edit_->deselect(); }
    void SetCaretWidth(int width) override
    {
        SetLineCaretWidth(width);
        edit_->update();
    }

private:
    static constexpr int kQtSideMargin = 2;

    QLineEdit* edit_ = new SteadyLineEdit;
};

class SeveralLines : public EditView {
public:
    explicit SeveralLines(DWORD style)
    {
        if (!(style & WS_BORDER))
            edit_->setFrameShape(QFrame::NoFrame);
        edit_->document()->setDocumentMargin(style & WS_BORDER ? 2 : 0);
        edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit_->setVerticalScrollBarPolicy(style & WS_VSCROLL ? Qt::ScrollBarAlwaysOn
                                                             : Qt::ScrollBarAlwaysOff);
        edit_->viewport()->setAcceptDrops(false);
    }

    QWidget& Widget() override { return *edit_; }
    QWidget& TextArea() override { return *edit_->viewport(); }

    // Qt's plain text would turn no-break spaces into blanks.
    std::string Text() const override
    {
        return FromQString(edit_->document()->toRawText().replace(QChar::ParagraphSeparator, "\r\n"));
    }
    void SetText(std::string_view text) override { edit_->setPlainText(ToQString(text)); }
    void Replace(std::string_view text) override
    {
        edit_->insertPlainText(ToQString(text));
        ShowCaret();
    }
    void Undo() override { edit_->undo(); }
    bool CanUndo() const override { return edit_->document()->isUndoAvailable(); }
    void SetReadOnly(bool readOnly) override
    {
        edit_->setReadOnly(readOnly);
        // Making the text read-only resets the flags to selection by mouse, so the keyboard has to
        // be added back afterwards.
        edit_->setTextInteractionFlags(edit_->textInteractionFlags() | Qt::TextSelectableByKeyboard);
    }

    EditSelection Selection() const override
    {
        const QTextCursor cursor = edit_->textCursor();
        return {FromQtPosition(cursor.selectionStart()), FromQtPosition(cursor.selectionEnd())};
    }
    void Select(EditSelection selection) override
    {
        const std::string text = Text();
        // Takes off one for each CR before the position: in "ab\r\nc" the c at 4 is Qt's 3. The
        // position must not lie beyond the text.
        const auto toQt = [&](int position) {
            return position - static_cast<int>(std::count(text.begin(), text.begin() + position, '\r'));
        };
        QTextCursor cursor = edit_->textCursor();
        cursor.setPosition(toQt(selection.start));
        cursor.setPosition(toQt(selection.end), QTextCursor::KeepAnchor);
        edit_->setTextCursor(cursor);
        ShowCaret();
    }
    void Deselect() override
    {
        if (QTextCursor cursor = edit_->textCursor(); cursor.hasSelection()) {
            cursor.clearSelection();
            // textCursor gave a copy, so the change takes effect only here.
            edit_->setTextCursor(cursor);
        }
    }
    void SetCaretWidth(int width) override { edit_->setCursorWidth(width); }

    // Qt wraps a paragraph only when it is first needed.
    int LineCount() override
    {
        // Wrapping depends on the width, so a resize that is still pending must arrive first.
        DeliverPendingResize(edit_);
        int lines = 0;
        for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next()) {
            // Called for its effect, which is to lay out the paragraph before its lines are
            // counted.
            edit_->document()->documentLayout()->blockBoundingRect(block);
            // Three paragraphs, of which the second wraps into 3 lines, give 1 + 3 + 1 = 5.
            lines += std::max(block.layout()->lineCount(), 1);
        }
        return lines;
    }
    // The vertical scroll bar of QPlainTextEdit counts lines, not pixels.
    int FirstVisibleLine() const override { return edit_->verticalScrollBar()->value(); }
    void Scroll(WPARAM request) override
    {
        // The count is not used; wrapping everything brings the scroll bar's range up to date
        // before the request is applied.
        LineCount();
        ApplyScroll(*edit_->verticalScrollBar(), request);
    }

private:
    int FromQtPosition(int position) const
    {
        // The block number is the count of breaks before the position, each one CR short in Qt: in
        // "ab\r\nc", 3 lies in block 1 and gives 4.
        return position + edit_->document()->findBlock(position).blockNumber();
    }

    void ShowCaret()
    {
        LineCount();
        edit_->ensureCursorVisible();
    }

    QPlainTextEdit* edit_ = new QPlainTextEdit;
};

} // namespace

std::unique_ptr<EditView> MakeEditView(DWORD style)
{
    // Must come first, as both constructors create a Qt widget, and Qt allows none before its
    // application object exists.
    StartWindowing();
    if (style & ES_MULTILINE)
        return std::make_unique<SeveralLines>(style);
    return std::make_unique<OneLine>(style);
}

} // namespace kn::gui
