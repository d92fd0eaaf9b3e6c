/*
 * Asks the user a question in a modal box and returns the answer, or prints the text and picks the
 * answer itself when nobody could give one. The style becomes a list of choices, whose order sets
 * the highlight's path and whose last entry is the answer for giving up. The box is a window of
 * this library around a QMessageBox: clicks and keys reach it as messages, and an answer is stored
 * before the window is destroyed. A scripted answer goes the same way, without the message loop.
 */
#include "platform/gui/windows.h"

#include "platform/gui/internal/display.h"
#include "platform/gui/windows/detail/driver_hooks.h"
#include "platform/gui/windows/detail/focus.h"
#include "platform/gui/windows/detail/mnemonics.h"
#include "platform/gui/windows/detail/pane.h"
#include "platform/gui/windows/detail/pump.h"
#include "platform/gui/windows/detail/window_object.h"
#include "platform/sys/text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <cstdio>

namespace kn::gui {
namespace {

// The "&" in the label marks the letter that Handle accepts; OK and Cancel have none.
struct Choice {
    int answer;
    QMessageBox::StandardButton button;
    const char* label;
};

constexpr Choice kOk{IDOK, QMessageBox::Ok, "OK"};
constexpr Choice kCancel{IDCANCEL, QMessageBox::Cancel, "Cancel"};
constexpr Choice kRetry{IDRETRY, QMessageBox::Retry, "&Retry"};
constexpr Choice kYes{IDYES, QMessageBox::Yes, "&Yes"};
constexpr Choice kNo{IDNO, QMessageBox::No, "&No"};

// The most cautious comes last.
std::vector<Choice> ChoicesOf(UINT style)
{
    // A type not listed, such as 2, gets OK alone. The list is thus never empty, which the calls
    // of back() and the remainder in Highlight need.
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL: return {kOk, kCancel};
    case MB_YESNOCANCEL: return {kYes, kNo, kCancel};
    case MB_YESNO: return {kYes, kNo};
    case MB_RETRYCANCEL: return {kRetry, kCancel};
    default: return {kOk};
    }
}

QMessageBox::Icon IconOf(UINT style)
{
    // The field is compared as a number, not bit by bit: a warning, 0x30, contains the bits of
    // both an error, 0x10, and a question, 0x20.
    switch (style & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

class Box : public Window {
public:
    Box(const CREATESTRUCT& create, const ShownBox& shown)
        : Window(create), choices_(ChoicesOf(shown.style)), box_(*new QMessageBox(ParentWidget()))
    {
        outer = client = &box_;
        // Holds from the start, so a box destroyed without an answer gives the last choice.
        answer = choices_.back().answer;
        // Qt's own modality is off, because RunBox disables the other windows itself.
        box_.setWindowModality(Qt::NonModal);
        const DWORD topmost = shown.style & MB_TOPMOST ? WS_EX_TOPMOST : 0;
        box_.setWindowFlags(Qt::Dialog | DecorationFlags(WS_CAPTION | WS_SYSMENU, topmost));
        box_.setIcon(IconOf(shown.style));
        box_.setTextFormat(Qt::PlainText);
        box_.setText(ToQtLines(shown.text));
        for (const Choice& choice : choices_) {
            box_.addButton(choice.button);
            QAbstractButton* button = box_.button(choice.button);
            button->setText(choice.label);
            // Deferred, because the answer destroys the window while the button would still be
            // sending its click. The handle is captured, not the object, so a box already gone by
            // then is no matter.
            QObject::connect(button, &QAbstractButton::clicked, [handle = handle, choice] {
                Defer([=] { SendMessage(handle, WM_COMMAND, choice.answer); });
            });
        }
        // MB_DEFBUTTON2 on a box with one button wraps round to the first.
        Highlight(shown.style & MB_DEFBUTTON2 ? 1 : 0);
        KeepTitleWhole(shown.caption);
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM) override
    {
        switch (message) {
        case WM_COMMAND: Answer(static_cast<int>(wParam)); break;
        case WM_SYSCOMMAND: Escape(); break;
        case WM_KEYDOWN: KeyDown(wParam); break;
        case WM_UNICHAR: MessageBeep(); break;
        case WM_CHAR:
        case WM_SYSCHAR:
            // No two labels of one box share a letter, so at most one choice answers.
            for (const Choice& choice : choices_)
                if (HasMnemonic(choice.label, static_cast<char>(wParam)))
                    Answer(choice.answer);
            break;
        }
        return 0;
    }

    QWidget* FocusWidget() const override { return box_.button(choices_[highlighted_].button); }

    // The order matters only to the reader: RunBox takes the value after the window is gone, from
    // the object that it still holds.
    void Answer(int given)
    {
        answer = given;
        DestroyWindow(handle);
    }

    int answer = 0;

private:
    void KeyDown(WPARAM key)
    {
        // A step back is added as size minus one, which keeps the unsigned index from going below
        // zero: from the first of three, 0 + 2 gives the last.
        const bool back = key == VK_LEFT || key == VK_UP || (key == VK_TAB && GetKeyState().shift);
        if (key == VK_RETURN || key == VK_SPACE)
            Answer(choices_[highlighted_].answer);
        else if (key == VK_ESCAPE)
            Escape();
        else if (back || key == VK_TAB || key == VK_RIGHT || key == VK_DOWN)
            Highlight(highlighted_ + (back ? choices_.size() - 1 : 1));
    }

    // A question of yes or no has to be answered.
    void Escape()
    {
        // Only a box of Yes and No ends in IDNO, and there Esc and the close box do nothing.
        // Elsewhere they give Cancel, or OK when it stands alone.
        if (choices_.back().answer != IDNO)
            Answer(choices_.back().answer);
    }

    void Highlight(size_t index)
    {
        highlighted_ = index % choices_.size();
        box_.setDefaultButton(choices_[highlighted_].button);
        MirrorFocusSoon();
    }

    // As wide as its title with the window manager's icon and buttons beside it, as a box of the system is: a
    // short message must not leave the title cut in the middle. The box takes no minimum width of its own.
    void KeepTitleWhole(const std::string& caption)
    {
        constexpr int kTitleBarExtras = 140;
        auto* const grid = qobject_cast<QGridLayout*>(box_.layout());
        if (!grid || caption.empty())
            return;
        const int width = box_.fontMetrics().horizontalAdvance(ToQString(caption)) + kTitleBarExtras;
        // An empty row under the others, spanning all columns, forces the width through the
        // layout, which then owns the spacer.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }

    std::vector<Choice> choices_;
    QMessageBox& box_;
    size_t highlighted_ = 0;
};

int RunBox(const ShownBox& shown, std::optional<int> scripted)
{
    // Declared first and so released last, when the box has already been answered.
    const OthersDisabled others;
    // A hidden active window is not used as the parent.
    const CREATESTRUCT create{.className = "messagebox",
                              .text = shown.caption,
                              .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
                              .parent = IsWindowVisible(GetActiveWindow()) ? GetActiveWindow() : nullptr};
    const auto box = std::make_shared<Box>(create, shown);
    InstallWindow(box, create);
    if (scripted)
        box->Answer(*scripted);
    else
        MessageLoop(box->handle).Run();
    return box->answer;
}

} // namespace
} // namespace kn::gui

using namespace kn::gui;

int MessageBox(std::string_view text, std::string_view caption, UINT style)
{
    const ShownBox shown{std::string(text), std::string(caption), style};
    // A test driver gets a real box even without a display.
    if (HasDisplay() || DriverHooks::IsDriven())
        return RunBox(shown, DriverHooks::AnswerFor(shown));
    // Each further line is indented by a tab under the caption.
    std::fprintf(stderr, "[%s] %s\n", kn::ToUtf8(caption).c_str(),
                 qUtf8Printable(ToQtLines(text).replace('\n', "\n\t")));
    return ChoicesOf(style).back().answer;
}

void MessageBeep()
{
    // Counted before the display is looked at, so a driver sees silent beeps too.
    DriverHooks::CountBeep();
    if (HasDisplay())
        QtApplication().beep();
}
