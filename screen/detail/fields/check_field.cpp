/*
 * Runs a check box whose state is its text, while the control is a picture that Show brings into
 * line. A click, the button's own or one that OnMouse puts together, goes through OnCommand to
 * Deliver as ControlChanged and comes to Handle, which flips the text. Keys also arrive at Handle,
 * and OnKey decides whether they change the box or may leave it.
 */
#include "screen/detail/fields/check_field.h"

#include "platform/gui/windows.h"
#include "screen/detail/dispatch.h"
#include "screen/detail/frame.h"
#include "screen/detail/procedures.h"
#include "screen/layer.h"
#include "screen/message_box.h"

namespace kn::screen {

void CheckField::CreateControls()
{
    if (bare_) {
        AddControl(kBareCheckClass, 0, nobox_check_proc);
    } else {
        caption_ = window_.TakeCaption(def_.row, def_.column + 1);
        // BS_CHECKBOX does not flip its mark on a click, so the text stays in charge and Show sets
        // the mark.
        AddControl(WC_BUTTON, BS_CHECKBOX, CheckProcedure, caption_);
    }
}

void CheckField::Place()
{
    const int cell = CellMetrics().cellWidth;
    // A bare one is two cells wide and centred on one: with a cell width of 8 and x at 40, it runs
    // from 36 to 52.
    const POINT corner{window_.CellPoint(def_.row, def_.column).x - cell / 2, window_.TextTop(def_.row)};
    MoveWindow(Control(), bare_ ? Sized(corner, 2 * cell, CellMetrics().textHeight)
                                : LabelledButtonPlace(window_, def_.row, def_.column, caption_));
}

void CheckField::SetCaption(std::string_view caption)
{
    Require(!bare_, Fault::NotACaptionedCheckBox);
    caption_ = caption;
    SetWindowText(Control(), LiteralLabel(caption_));
    Place();
}

void CheckField::Show()
{
    showsCheck_ = text_ == "X";
    bare_ ? InvalidateRect(Control()) : Button_SetCheck(Control(), showsCheck_);
}

void CheckField::Check(bool checked)
{
    // The text stays as it was, so Handle reports no change.
    if (def_.display_only)
        return xw_beep();
    SetText(checked ? "X" : "");
    Show();
}

bool CheckField::OnKey(const Event& event)
{
    switch (event.Key()) {
    case KeyCode::Tab:
    case KeyCode::ShiftTab:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::CtrlTab:
    case KeyCode::Enter: return true;
    case KeyCode::Delete:
    case KeyCode::CtrlDelete: Check(false); return false;
    case KeyCode::Character:
        // X checks and a space flips, so a space on a checked box gives Check(false). A
        // display-only field sends other characters here too, for the beep instead of the warning.
        if (const char typed = ToUpper(event.Character()); typed == 'X' || typed == ' ' || def_.display_only)
            Check(typed == 'X' || text_ != "X");
        else
            xw_wr_message(0, MessageKind::Warning, "Invalid character.");
        return false;
    default: return LeavesByExit(event.Key());
    }
}

Outcome CheckField::Handle(const Window& source, const Event& event)
{
    const std::string before = text_;
    if (event.type == InputEvent::ControlChanged)
        Check(text_ != "X");
    const bool goesOn = event.type == InputEvent::Key ? OnKey(event) : LeavesField(source, event);
    return {goesOn, text_ != before};
}

// A bare one is no button, and has to make its own click: down and up again inside it.
bool CheckField::OnMouse(const MSG& message)
{
    if (!bare_ || def_.display_only)
        return Field::OnMouse(message);
    if (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK) {
        // With the capture, the release arrives here even outside the control, where it does not
        // count as a click.
        SetCapture(Control());
    } else if (message.message == WM_LBUTTONUP && GetCapture() == Control()) {
        ReleaseCapture();
        if (GetClientRect(Control()).Contains(UnpackPoint(message.lParam)))
            OnCommand(0, BN_CLICKED);
    } else {
        return false;
    }
    InvalidateRect(Control());
    return true;
}

void CheckField::OnCommand(int, WORD notification)
{
    if ((notification == BN_CLICKED || notification == BN_DOUBLECLICKED) && ChooseByClick(0, notification))
        Deliver(window_, {InputEvent::ControlChanged});
}

} // namespace kn::screen
