// Push buttons, check boxes and radio buttons.

#include "platform/gui/drawing/detail/objects.h"
#include "platform/gui/windows/detail/control.h"
#include "platform/gui/windows/detail/window_kinds.h"

#include "platform/gui/windows/detail/pump.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace kn::gui {
namespace {

// Its parent draws it, whenever Qt paints it.
class OwnerDrawnButton : public QAbstractButton {
public:
    // The widget is made as an argument of the base constructor, before the window's handle can be
    // read from it, so the handle is handed over afterwards.
    void SetHandle(HWND handle) { handle_ = handle; }

private:
    // The parent draws during the SendMessage below. The context and the item live on this stack
    // frame, so the parent must not keep either.
    void paintEvent(QPaintEvent*) override
    {
        const HWND parent = GetParent(handle_);
        if (!parent)
            return;
        const InsideQt inside;
        QPainter painter(this);
        PainterContext context(painter);
        // A pressed button with the focus gives 0x0001 | 0x0010 = 0x0011, a disabled one without
        // it 0x0004.
        const UINT state = (isDown() ? ODS_SELECTED : 0) | (isEnabled() ? 0 : ODS_DISABLED) |
                           (GetFocus() == handle_ ? ODS_FOCUS : 0);
        const DRAWITEMSTRUCT item{GetDlgCtrlID(handle_), handle_,           0,    0, isDown(),
                                  context.Handle(),      FromQRect(rect()), state};
        SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    }

    HWND handle_ = nullptr;
};

// Plain and automatic kinds get the same widget, as they differ only in Button::Click. A kind not
// named here becomes a push button.
QAbstractButton* MakeWidget(DWORD kind)
{
    if (kind == BS_OWNERDRAW)
        return new OwnerDrawnButton;
    if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX)
        return new QCheckBox;
    if (kind == BS_3STATE || kind == BS_AUTO3STATE) {
        auto* box = new QCheckBox;
        box->setTristate(true);
        return box;
    }
    if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
        auto* radio = new QRadioButton;
        // Qt would otherwise clear the sibling radio buttons itself. Groups are those of the
        // dialog, which Click clears, and a plain radio button must not change by itself.
        radio->setAutoExclusive(false);
        return radio;
    }
    auto* push = new QPushButton;
    // In a dialog Qt would make an auto-default button the default one as soon as it has the
    // focus.
    push->setAutoDefault(false);
    push->setDefault(kind == BS_DEFPUSHBUTTON);
    return push;
}

// The widget's down and checked flags are the state, with no copy here. Mouse and space bar only
// press and lift; a release that finds the button still down ends in Click.
class Button : public Control<QAbstractButton> {
public:
    explicit Button(const CREATESTRUCT& create) : Control(create, MakeWidget(create.style & BS_TYPEMASK))
    {
        // OwnerDrawnButton has no Q_OBJECT macro, so qobject_cast could not tell it apart.
        if (auto* drawn = dynamic_cast<OwnerDrawnButton*>(widget))
            drawn->SetHandle(handle);
    }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_GETDLGCODE: return DLGC_BUTTON;
        case BM_CLICK:
            if (IsWindowEnabled(handle))
                Click();
            return 0;
        case WM_LBUTTONDBLCLK:
            // The second press takes no capture, so its release is ignored: a double click gives
            // BN_CLICKED, then BN_DOUBLECLICKED. Other kinds fall through and click twice.
            if (Kind() == BS_RADIOBUTTON) {
                Notify(BN_DOUBLECLICKED);
                break;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (TakeFocus()) {
                SetCapture(handle);
                widget->setDown(true);
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            if (GetCapture() != handle)
                break;
            // The button lifts when the pointer is dragged off it and sinks again when it returns.
            // This comes before Release, so letting go outside is no click.
            widget->setDown(GetClientRect(handle).Contains(UnpackPoint(lParam)));
            if (message == WM_LBUTTONUP)
                Release();
            break;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE)
                widget->setDown(true);
            break;
        case WM_KEYUP:
            if (wParam == VK_SPACE)
                Release();
            break;
        // Losing the focus calls the press off, and a later release of the space bar finds nothing
        // down.
        case WM_KILLFOCUS: widget->setDown(false); break;
        case WM_SETFOCUS: widget->update(); break;
        }
        return Control::Handle(message, wParam, lParam);
    }

    void ShowText() override { widget->setText(ToQString(text)); }
    void CaptureLost() override { widget->setDown(false); }

    // The state changes before the parent is told, so its handler already reads the new one. Plain
    // kinds are only reported.
    void Click()
    {
        if (Kind() == BS_AUTOCHECKBOX)
            widget->setChecked(!widget->isChecked());
        // Goes 0, 1, 2 and back to 0.
        if (Kind() == BS_AUTO3STATE)
            SetCheckState((CheckState() + 1) % 3);
        // Only buttons of the same kind are touched, so a check box in the group keeps its mark.
        if (Kind() == BS_AUTORADIOBUTTON)
            for (const HWND other : GetDlgGroup(handle))
                if (const auto button = FindWindowOf<Button>(other); button && button->Kind() == Kind())
                    button->widget->setChecked(other == handle);
        Notify(BN_CLICKED);
    }

    // Qt also calls a partially checked box checked, so that state has to be tested first.
    int CheckState() const
    {
        const auto* box = qobject_cast<const QCheckBox*>(widget);
        if (box && box->checkState() == Qt::PartiallyChecked)
            return BST_INDETERMINATE;
        return widget->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }
    void SetCheckState(int state)
    {
        auto* box = qobject_cast<QCheckBox*>(widget);
        // Setting PartiallyChecked would itself make a two-state box tristate. Without the test
        // for it, such a box could get a third state; here it becomes checked.
        if (box && box->isTristate() && state == BST_INDETERMINATE)
            box->setCheckState(Qt::PartiallyChecked);
        else
            widget->setChecked(state != BST_UNCHECKED);
    }

    void SetDefault(bool isDefault)
    {
        if (auto* push = qobject_cast<QPushButton*>(widget)) {
            // Kind() reads the style, so the type bits have to follow the widget. The other style
            // bits stay.
            style = (style & ~BS_TYPEMASK) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            push->setDefault(isDefault);
        }
    }

private:
    DWORD Kind() const { return style & BS_TYPEMASK; }

    void Release()
    {
        // Read first, because lifting the button and giving up the capture both clear it.
        const bool wasDown = widget->isDown();
        widget->setDown(false);
        if (GetCapture() == handle)
            ReleaseCapture();
        if (wasDown)
            Click();
    }
};

} // namespace

WindowPtr MakeButton(const CREATESTRUCT& create)
{
    if (!AsksFor(create, WC_BUTTON) || (create.style & BS_TYPEMASK) == BS_GROUPBOX)
        return nullptr;
    return std::make_shared<Button>(create);
}

} // namespace kn::gui

using namespace kn::gui;

bool Button_GetCheck(HWND handle)
{
    const auto button = FindWindowOf<Button>(handle);
    return button && button->widget->isChecked();
}

void Button_SetCheck(HWND handle, bool checked)
{
    if (const auto button = FindWindowOf<Button>(handle))
        button->widget->setChecked(checked);
}

int Button_GetCheckState(HWND handle)
{
    const auto button = FindWindowOf<Button>(handle);
    return button ? button->CheckState() : BST_UNCHECKED;
}

void Button_SetCheckState(HWND handle, int state)
{
    if (const auto button = FindWindowOf<Button>(handle))
        button->SetCheckState(state);
}

void Button_SetDefault(HWND handle, bool isDefault)
{
    if (const auto button = FindWindowOf<Button>(handle))
        button->SetDefault(isDefault);
}

void Button_SetPicture(HWND handle, HBITMAP picture)
{
    const QPixmap whole = ToQPixmap(picture);
    // Cropped from the top left, not scaled: with an icon size of 16 x 16, a 32 x 20 picture gives
    // 16 x 16, and a smaller one keeps its size.
    if (const auto button = FindWindowOf<Button>(handle))
        button->widget->setIcon(whole.copy(whole.rect() & QRect({}, button->widget->iconSize())));
}

void Button_Click(HWND handle)
{
    // Sent as a message, so a subclass procedure sees it and a disabled button ignores it.
    if (FindWindowOf<Button>(handle))
        SendMessage(handle, BM_CLICK);
}
