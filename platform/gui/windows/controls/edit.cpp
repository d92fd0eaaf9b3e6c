// Edit controls: what the keys mean is decided once, over a one-line and a several-line widget.

#include "platform/gui/windows/detail/control.h"
#include "platform/gui/windows/detail/edit_view.h"
#include "platform/gui/windows/detail/input.h"
#include "platform/gui/windows/detail/window_kinds.h"
#include "platform/gui/windows/internal/desktop.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace kn::gui {
namespace {

// Turns window messages into changes of an EditView, which hides whether one line or several are
// shown. What the user types, pastes or cuts passes through Enter, which applies the limit, and
// then Change, which refuses on a read-only control and sends EN_CHANGE if the text differs. Most
// shortcuts are sent to the window as messages such as WM_COPY, so a subclass procedure can step
// in. The Edit_ functions work on the view directly, past the limit and the notification. Ctrl
// with a letter arrives as a character from 1 for A to 26 for Z, which the function below
// computes.
constexpr char ControlCharacter(char letter)
{
    return static_cast<char>(letter - 'A' + 1);
}

class Edit : public Control<QWidget> {
public:
    // The base is initialised before view, so made still holds the object when its widget is asked
    // for. Moving it earlier would dereference null.
    Edit(const CREATESTRUCT& create, std::unique_ptr<EditView> made)
        : Control(create, &made->Widget()), view(std::move(made))
    {
        // Qt would insert dropped text by itself, past Enter and its limit.
        widget->setAcceptDrops(false);
        view->SetReadOnly(style & ES_READONLY);
        ShowColours();
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE:
            // DLGC_HASSETSEL makes a dialog select the whole text when Tab reaches the control,
            // which is left out for several lines.
            return DLGC_WANTCHARS | DLGC_WANTARROWS | (style & ES_MULTILINE ? 0 : DLGC_HASSETSEL) |
                   (style & ES_WANTRETURN ? DLGC_WANTRETURN : 0);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // A width set through SetCaretWidth lasts only until the focus comes or goes.
            view->SetCaretWidth(1);
            ShowColours();
            Notify(message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
            break;
        case WM_KEYDOWN: KeyDown(static_cast<UINT>(wParam)); break;
        case WM_CHAR: Character(static_cast<char>(wParam)); break;
        case WM_COPY: Copy(); break;
        case WM_CUT:
            // Nothing is deleted unless it was copied, so a password cannot be cut. On a read-only
            // control the copy is made and Change then refuses the deletion.
            if (Copy())
                Enter("");
            break;
        case WM_CLEAR: Enter(""); break;
        case WM_PASTE: Paste(); break;
        case WM_UNDO: Change([&] { view->Undo(); }); break;
        case WM_VSCROLL: view->Scroll(wParam); break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: Mouse(message, wParam, UnpackPoint(lParam)); break;
        }
        return Control::Handle(message, wParam, lParam);
    }

    std::string Text() const override { return view->Text(); }
    void ShowText() override { view->SetText(text); }
    void SetCaretWidth(int width) override { view->SetCaretWidth(width); }

    // The selection is kept without the focus, but not shown.
    void ShowColours()
    {
        // Built afresh each time, so no colour of an earlier state lingers.
        QPalette palette;
        // A background set by the program outranks the grey of a read-only control.
        if (background || style & ES_READONLY)
            palette.setColor(QPalette::Base, ToQColor(background.value_or(GetSysColor(COLOR_BTNFACE))));
        if (GetFocus() != handle) {
            // The selection is hidden by giving it the colours of ordinary text.
            palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
            palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
        }
        widget->setPalette(palette);
    }

    const std::unique_ptr<EditView> view;
    // Empty until the program sets a colour.
    std::optional<COLORREF> background;
    // Counted in bytes of the text, so a line break takes two; 0 is no limit.
    int limit = 0;

private:
    // Compares the whole text before and after, so a key without effect, such as Backspace at the
    // very start, sends nothing.
    void Change(const std::function<void()>& change)
    {
        if (style & ES_READONLY)
            return;
        const std::string before = Text();
        change();
        if (Text() != before)
            Notify(EN_CHANGE);
    }

    // As typed: in place of the selection, and within the limit.
    void Enter(std::string typed)
    {
        if (limit > 0) {
            // The selection is about to be replaced, so its length is free again: with a limit of
            // 10, 8 characters and 3 of them selected, room is 10 - 8 + 3 = 5. Text set by the
            // program may exceed the limit, hence the floor of 0.
            const EditSelection selected = view->Selection();
            const auto room =
                std::max<ptrdiff_t>(limit - std::ssize(Text()) + selected.end - selected.start, 0);
            if (std::ssize(typed) > room) {
                MessageBeep();
                // A line break is not cut in half: with room for 3, "ab" and CR LF shrink to "ab",
                // without a lone CR. The test of room keeps the index from going below 0.
                typed.resize(room - (room > 0 && typed[room - 1] == '\r'));
            }
        }
        Change([&] {
            view->Replace(style & ES_UPPERCASE   ? ToUpper(typed)
                          : style & ES_LOWERCASE ? ToLower(typed)
                                                 : typed);
        });
    }

    // Answers whether anything was copied, which WM_CUT relies on. Selection positions are offsets
    // into Text().
    bool Copy() const
    {
        const EditSelection selected = view->Selection();
        if (selected.start == selected.end || style & ES_PASSWORD)
            return false;
        SetClipboardText(Text().substr(selected.start, selected.end - selected.start));
        return true;
    }

    void Paste()
    {
        // A one-line control takes the text up to the first CR. Without one, find gives npos and
        // substr takes it all.
        if (const std::optional<std::string> pasted = GetClipboardText())
            Enter(style & ES_MULTILINE ? *pasted : pasted->substr(0, pasted->find('\r')));
    }

    // Handles only the keys that produce no character; the rest wait for WM_CHAR. Shift+Delete is
    // tested before plain Delete, which would otherwise swallow it.
    void KeyDown(UINT key)
    {
        const KeyState held = GetKeyState();
        const KeyInput input{.key = key, .state = held};
        if (key == VK_INSERT && (held.shift || held.control))
            SendMessage(handle, held.shift ? WM_PASTE : WM_COPY);
        else if (key == VK_DELETE && held.shift)
            SendMessage(handle, WM_CUT);
        else if (key == VK_DELETE)
            Change([&] { SendKeyToWidget(widget, input); });
        else if (key >= VK_PRIOR && key <= VK_DOWN) {
            // With a selection, Qt would move Left and Right to its edge. Dropping it first makes
            // them move one place from the caret; with Shift the selection has to stay and grow.
            if (!held.shift)
                view->Deselect();
            SendKeyToWidget(widget, input);
        }
    }

    void Character(char character)
    {
        switch (character) {
        // Backspace acts here and not in KeyDown, so one press deletes once.
        case VK_BACK: Change([&] { SendKeyToWidget(widget, {.key = VK_BACK}); }); break;
        case VK_RETURN:
            if (style & ES_MULTILINE)
                Enter("\r\n");
            break;
        case ControlCharacter('A'): Edit_SetSel(handle, 0, -1); break;
        case ControlCharacter('C'): SendMessage(handle, WM_COPY); break;
        case ControlCharacter('V'): SendMessage(handle, WM_PASTE); break;
        case ControlCharacter('X'): SendMessage(handle, WM_CUT); break;
        case ControlCharacter('Z'): SendMessage(handle, WM_UNDO); break;
        default:
            // Where char is signed, letters above 0x7F are negative and would fail the test
            // without the cast. Tab and other control characters are dropped.
            if (static_cast<BYTE>(character) >= ' ')
                Enter({character});
        }
    }

    void Mouse(UINT message, WPARAM keys, POINT point)
    {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
            if (!TakeFocus())
                return;
            SetCapture(handle);
            // Qt would start to drag selected text.
            if (!(keys & MK_SHIFT))
                view->Deselect();
        }
        // Moves and releases count only after a press that began here, so text is not selected by
        // a pointer merely passing over.
        if (GetCapture() != handle)
            return;
        if (message == WM_LBUTTONUP)
            ReleaseCapture();

        const QEvent::Type type = message == WM_MOUSEMOVE     ? QEvent::MouseMove
                                  : message == WM_LBUTTONUP   ? QEvent::MouseButtonRelease
                                  : message == WM_LBUTTONDOWN ? QEvent::MouseButtonPress
                                                              : QEvent::MouseButtonDblClick;
        QWidget& area = view->TextArea();
        // The text area may lie inside the widget at an offset, and Qt expects positions relative
        // to the receiver.
        const QPoint local = area.mapFrom(widget, ToQPoint(point));
        // Qt wants the button that changed, then those still held: a press has left and left, a
        // move none and left, a release left and none.
        QMouseEvent event(type, local, ToScreen(&area, local),
                          message == WM_MOUSEMOVE ? Qt::NoButton : Qt::LeftButton,
                          message == WM_LBUTTONUP ? Qt::NoButton : Qt::LeftButton,
                          keys & MK_SHIFT ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &event);
    }
};

} // namespace

WindowPtr MakeEdit(const CREATESTRUCT& create)
{
    if (!AsksFor(create, WC_EDIT))
        return nullptr;
    return std::make_shared<Edit>(create, MakeEditView(create.style));
}

} // namespace kn::gui

using namespace kn::gui;

EditSelection Edit_GetSel(HWND handle)
{
    const auto edit = FindWindowOf<Edit>(handle);
    return edit ? edit->view->Selection() : EditSelection{};
}

void Edit_SetSel(HWND handle, int start, int end)
{
    if (const auto edit = FindWindowOf<Edit>(handle)) {
        const int length = static_cast<int>(edit->Text().size());
        // In a text of 5, (0, -1) selects 0 to 5, and a start of 9 becomes 5.
        edit->view->Select({std::clamp(start, 0, length), end < 0 ? length : std::min(end, length)});
    }
}

// Goes past Enter and Change, so neither the limit nor the read-only style is tested here, and no
// EN_CHANGE is sent.
void Edit_ReplaceSel(HWND handle, std::string_view text)
{
    if (const auto edit = FindWindowOf<Edit>(handle))
        edit->view->Replace(text);
}

bool Edit_CanUndo(HWND handle)
{
    const auto edit = FindWindowOf<Edit>(handle);
    return edit && edit->view->CanUndo();
}

// Text already longer is not cut; the limit applies to the next entry.
void Edit_LimitText(HWND handle, int length)
{
    if (const auto edit = FindWindowOf<Edit>(handle))
        edit->limit = length;
}

void Edit_SetReadOnly(HWND handle, bool readOnly)
{
    if (const auto edit = FindWindowOf<Edit>(handle)) {
        // The style is what Change and ShowColours look at, the view has its own flag, and both
        // must agree. The colours come last because they depend on the style.
        edit->style = readOnly ? edit->style | ES_READONLY : edit->style & ~ES_READONLY;
        edit->view->SetReadOnly(readOnly);
        edit->ShowColours();
    }
}

void Edit_SetBackground(HWND handle, COLORREF colour)
{
    if (const auto edit = FindWindowOf<Edit>(handle)) {
        edit->background = colour;
        edit->ShowColours();
    }
}

int Edit_GetLineCount(HWND handle)
{
    const auto edit = FindWindowOf<Edit>(handle);
    return edit ? edit->view->LineCount() : 0;
}

int Edit_GetFirstVisibleLine(HWND handle)
{
    const auto edit = FindWindowOf<Edit>(handle);
    return edit ? edit->view->FirstVisibleLine() : 0;
}

void Edit_SetFirstVisibleLine(HWND handle, int line)
{
    // Takes the path of a scroll bar's WM_VSCROLL, with the line in the high word; a negative line
    // becomes the first.
    if (const auto edit = FindWindowOf<Edit>(handle))
        edit->view->Scroll(MAKELONG(SB_THUMBPOSITION, std::max(line, 0)));
}
