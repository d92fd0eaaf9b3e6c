// Header maintenance: one header of the file, read with its lock and shown on its pages "H" + header + page
// in the header window "H" + header. OK writes it and Cancel gives it up; either ends the program.
#include "datafile/status.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "print/report.h"
#include "recmaint/detail/operations.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/panels.h"

namespace kn::recmaint {

namespace {

// Takes one header from its locked read to its write or release. StartHeader reads it and displays
// its panel; when that window opens, HeaderMessage has the page window made, and HeaderPageMessage
// turns the messages of that window into calls of HeaderEvent. HeaderEvent checks the field, moves
// the page's values into the record and then changes page or goes to Leave, which writes or frees
// the header before EndHeader closes the windows. The state is shared in one Program, which can be
// freed while a call is under way, so StartHeader and CloseBox ask Freed() before they go on.
std::string HeaderDescription(const Program& program)
{
    return std::string(TextOf(program.headDef.name));
}

void EndHeader(Program& program)
{
    const Program::Entry entry(&program);
    // With an audit hub, the file and the program outlast these windows, and only the windows are
    // closed here.
    if (program.auditHub == 0)
        CloseFile(program, program.pageWindow);
    // Each number is set to 0 before its window closes. Otherwise HeaderMessage would still find
    // the header window's number on the closing message and treat it as closed from outside. The
    // page goes before the window it belongs to.
    for (short* window : {&program.pageWindow, &program.headerWindow})
        if (const short closing = std::exchange(*window, 0); closing != 0)
            xw_cls_window(closing);
    if (program.auditHub == 0)
        program.Free();
}

// A header that could not be read ends the program as Cancel would.
void GiveUpUnread(Program& program)
{
    // Under an audit hub the hub's window comes back and is told by messages; the program is not
    // freed.
    if (program.auditHub != 0) {
        xw_show_window(program.auditHub);
        xw_post_message(program.auditHub, 204);
        xw_post_message(program.auditHub, WindowMessage::Activated);
        return;
    }
    // No page window is open yet, hence 0.
    CloseFile(program, 0);
    program.Free();
}

void OpenHeaderPageWindow(Program& program, short window)
{
    program.headerWindow = window;
    xw_wind_def def{};
    xw_get_window_def(window, &def);
    // Kept before the window grows for the tabs, since the page window takes the size that the
    // panel had.
    program.frameRows = def.rows;
    program.frameColumns = def.columns;
    CountPages(program);
    program.tabbed = program.presentPages >= 2 || program.def.on_extra_pages != nullptr;
    if (program.tabbed) {
        // A window of 20 by 60 becomes 22 by 63, and the page inside stays 20 by 60. The tab
        // control is measured in half units, here 44 by 124, and the page starts three half units
        // in from the top and the left.
        def.rows += 2;
        def.columns += 3;
        xw_chg_window(window, &def);
        xw_draw_tab_control(window, 0, 1, static_cast<short>(2 * def.rows),
                            static_cast<short>(2 * def.columns - 2));
    }
    xw_wind_def page{.rows = program.frameRows,
                     .columns = program.frameColumns,
                     .relative_window = window,
                     .vertical_placement = Placement::Start,
                     .horizontal_placement = Placement::Start,
                     .half_row_offset = static_cast<short>(program.tabbed ? 3 : 0),
                     .half_column_offset = static_cast<short>(program.tabbed ? 3 : 0),
                     .related = 1,
                     .parent = window,
                     .tall_rows = 1,
                     .attribute = def.attribute,
                     .owner = program.task,
                     .message_fun = HeaderPageMessage,
                     .user_data = &program};
    program.pageWindow = xw_open_window(&page);
    if (program.tabbed)
        MakeTabs(program, window, true);
}

void Leave(Program& program, short window, bool save)
{
    if (save) {
        bool written = false;
        // An answer of 0 stops the write, and the lock is then given back. on_after_save is called
        // only once the header has been written.
        if (program.Call(program.def.on_before_save, window) != 0) {
            const short status = xio_wr_header(program.file, program.header);
            written = status == Status::Ok;
            if (!written)
                xio_io_error(program.file, status);
            else
                program.Call(program.def.on_after_save, window, 0);
        } else {
            xio_free_header(program.file, program.header);
        }
        // The changes already told stand in the report and the log as made unless they are called off.
        if (!written)
            Cancelled(program, "Changes");
    } else {
        xio_free_header(program.file, program.header);
        Cancelled(program, "Changes");
    }
    // Set before EndHeader, which may free the program.
    program.endButton = save ? Button::Save : Button::Cancel;
    EndHeader(program);
}

void CancelHeader(Program& program, short window, short field)
{
    // Not asked when nothing changed, nor when CloseBox has already had the answer.
    if (program.changed && !program.closePending &&
        xw_wr_message(window, MessageKind::NoYes, "Cancel changes?") != Answer::Yes) {
        // With no active field the number is 0, and the first field is made active instead.
        xw_set_active_field(window, std::max<short>(field, 1));
        return;
    }
    program.Client(window).button = Button::Cancel;
    program.client.field = field;
    if (program.def.on_field_exit) {
        program.def.on_field_exit(&program.client);
        // on_field_exit can call the cancelling off by putting another button here; the header
        // then stays open with its lock.
        if (program.client.button != Button::Cancel)
            return;
    }
    Leave(program, window, false);
}

void HeaderEvent(Program& program, short window, short i, short type, short code, short target)
{
    program.NoteEvent(i, type, code, target);
    // Cancel, the list and the change of a description come before the field checks, so an entry
    // that would fail them does not hold the user back.
    if (type == InputEvent::Button && code == Button::Cancel) {
        CancelHeader(program, window, i);
        return;
    }
    if (type == InputEvent::Button && code == Button::List) {
        PageList(program, window, i);
        return;
    }
    if (type == InputEvent::Button && code == Button::ChangeDescription) {
        ChangeDescriptionOf(program, window, i);
        xw_set_active_field(window, std::max<short>(i, 1));
        return;
    }
    const bool forward = type == InputEvent::Key && (code == KeyCode::Enter || code == KeyCode::Tab);
    const bool tab = type == InputEvent::TabSelected;
    if (!FieldChecks(program, window, i, target, forward)) {
        // The tab control already shows the new tab while program.page is still the old one; this
        // brings the two together again.
        if (tab)
            SelectPageTab(program);
        return;
    }
    // Saving and changing page share these steps, because either would lose entries that are only
    // on the screen. The page is checked as a whole and read into the record first.
    if ((type == InputEvent::Button && code == Button::Save) || tab) {
        if (!PanelEdited(program, window)) {
            if (tab)
                SelectPageTab(program);
            return;
        }
        ReadPageIntoRecord(program, window, program.header);
        if (tab) {
            // The page is set first, as its first field is worked out from it. The redraw flag
            // makes the next PanelShown message set up the new page.
            program.page = PageOfTab(program, code);
            program.pageFirstField = FirstFieldOf(program, program.page, program.headDef.first_field);
            program.redraw = true;
            ShowCurrentPage(program);
            return;
        }
        Leave(program, window, true);
        return;
    }
    // No usable target came with the event, as with 0 or a number past the last field, so one is
    // chosen.
    if (target < 1 || target > xw_num_fields(window))
        target = FieldToActivate(window);
    OfferChangeDescription(program, window, target);
    program.Client(window).field = target;
    program.Call(program.def.on_field_enter, window, 0);
    xw_set_active_field(window, target);
}

void CloseBox(Program& program, short window)
{
    if (!program.changed) {
        Leave(program, window, false);
        return;
    }
    std::string description = HeaderDescription(program);
    bool start = true;
    // Each word gets a capital for the title: "company setup" becomes "Company Setup".
    for (char& c : description) {
        if (start)
            c = ToUpper(c);
        start = c == ' ';
    }
    const std::string question =
        Format("Do you want to save changes to %s Information?", description.c_str());
    const short answer = xw_wr_message(window, MessageKind::YesNoCancel, question.c_str());
    // Keeps CancelHeader from asking a second time after No. Yes takes the way of the Save button,
    // so the checks can still refuse it; Cancel does neither and the page stays.
    program.closePending = true;
    if (answer == Answer::Yes)
        HeaderEvent(program, window, xw_active_field(window), InputEvent::Button, Button::Save, 0);
    else if (answer == Answer::No)
        CancelHeader(program, window, xw_active_field(window));
    // Either answer may have freed the program. If it is still there, the flag is cleared so that
    // a later Cancel asks again.
    if (!program.Freed())
        program.closePending = false;
}

} // namespace

void StartHeader(Program& program, short job)
{
    const Program::Entry entry(&program);
    program.auditJob = job;
    xw_start_wait("");
    if (program.auditing || program.logging)
        MakeAuditFields(program, program.headDef.first_field, program.headDef.field_count, false);
    if (program.auditing && job != 0) {
        MakeHeadings(program);
        xp_wr_line(job, 1, 0, 0);
    }
    short status = Status::Ok;
    // Repeats only while the header is in use and the user chooses Retry. Giving up leaves the
    // status at InUse, which the code below takes as already told.
    for (;;) {
        status = xio_rd_header(program.file, program.header, kLock);
        if (status != Status::InUse)
            break;
        const std::string text = Capitalized(HeaderDescription(program)) + " information in use.";
        if (xw_wr_message(0, MessageKind::RetryCancel, text.c_str()) == Answer::Retry)
            continue;
        if (program.auditing && job != 0) {
            AuditText(program, 4, "*** " + text + " ***", false);
            xp_wr_line(job, 1, 0, 0);
        }
        break;
    }
    if (status != Status::Ok) {
        xw_stop_wait();
        if (status != Status::InUse)
            xio_io_error(program.file, status);
        GiveUpUnread(program);
        return;
    }
    program.page = 0;
    program.pageFirstField = program.headDef.first_field;
    // Cleared so that only a page asked for during on_record_shown is followed.
    program.client.show_page = 0;
    CopyText(program.client.show_field_name, "");
    program.Call(program.def.on_record_shown, 0, 0);
    // Cleared after on_record_shown, so that nothing flagged during that call counts as a change
    // by the user.
    program.changed = false;
    program.redraw = true;
    // Header 3 has the panel "H3".
    const std::string panel = "H" + std::to_string(program.header);
    xw_display_panel(program.screenFile, program.screen.c_str(), panel.c_str(), program.task, HeaderMessage,
                     &program);
    if (!program.Freed()) {
        // Pages 0 and 1 both mean the ordinary start. If no page has been set by then, the first
        // is taken.
        if (program.client.show_page != 0 && program.client.show_page != 1)
            GoToShownPage(program, program.headDef.first_field);
        if (program.page == 0)
            program.page = 1;
        program.mode = Mode::Pages;
        ShowCurrentPage(program);
        xw_refresh();
    }
    xw_stop_wait();
}

short HeaderMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    const Program::WindowEntry program(window);
    if (!program)
        return message == InputEvent::TabChanging ? 0 : 1;
    switch (message) {
    case WindowMessage::Opened: OpenHeaderPageWindow(*program, window); return 1;
    case InputEvent::TabChanging: {
        program->Client(program->pageWindow).field = xw_active_field(program->pageWindow);
        // Both the program's own function and the check of the page's entries can refuse the
        // change of tab, the function being asked first.
        if (program->def.on_tab_change && program->def.on_tab_change(&program->client) == 0)
            return 0;
        return PanelEdited(*program, program->pageWindow);
    }
    case InputEvent::TabSelected:
        // With no field active there is none to leave, so the message is sent from here, with
        // field 0 and the tab in a3. HeaderPageMessage then handles it like any other change of
        // tab.
        if (xw_active_window() == program->pageWindow && xw_active_field(program->pageWindow) == 0) {
            xw_send_message(program->pageWindow, WindowMessage::FieldLeft, 0, InputEvent::TabSelected, a3, 0,
                            program->pageWindow);
            return 0;
        }
        return 1;
    case WindowMessage::Closing:
        // The number matches only if EndHeader has not cleared it. After an ordinary end it is 0,
        // and control goes back to the audit selection.
        if (program->headerWindow == window) {
            // Closed from outside the program, as when the application ends.
            program->headerWindow = program->pageWindow = 0;
            ClosedFromOutside(*program);
            return 1;
        }
        BackToAuditSelection(*program);
        return 1;
    case 4: return 0;
    default: break;
    }
    return program->PassOn(window, message, a1, a2, a3, a4, a5);
}

short HeaderPageMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    const Program::WindowEntry program(window);
    if (!program)
        return 1;
    switch (message) {
    case WindowMessage::Opened: return 1;
    case WindowMessage::PanelShown:
        program->pageFields[program->page] = xw_num_fields(window);
        if (program->redraw) {
            // Cleared first, so that a further PanelShown message does not set the page up again.
            program->redraw = false;
            if (program->page == 1) {
                DrawEditingButtons(window, "~OK", "~List...");
            }
            SetUpFields(*program, window, program->pageFirstField);
            WriteCustomDescriptions(*program, window, program->pageFirstField);
            program->Call(program->def.on_page_shown, window, 0);
            // The values go in once the fields are set up and on_page_shown has run; a field
            // already named in client.field is preferred as the one to activate.
            WriteRecordIntoPage(*program, program->header);
            const short target = program->client.field != 0 ? program->client.field : FieldToActivate(window);
            OfferChangeDescription(*program, window, target);
            program->Client(window).field = target;
            program->Call(program->def.on_field_enter, window, 0);
            xw_set_active_window(window);
            xw_set_active_field(window, target);
        }
        return 1;
    case WindowMessage::FieldLeft:
        if (a2 != InputEvent::Key && a2 != InputEvent::FieldChosen && a2 != InputEvent::Button &&
            a2 != InputEvent::TabSelected)
            return 1;
        if (a2 == InputEvent::Button && a3 == ButtonId::Help)
            return 1;
        // Tab is handed on as Enter, so both keys move forward alike.
        HeaderEvent(*program, window, a1, a2,
                    a2 == InputEvent::Key && a3 == KeyCode::Tab ? short{KeyCode::Enter} : a3, a4);
        return 0;
    case InputEvent::Button:
        // With no active field the button is handled as if it had been pressed in field 1.
        if (xw_active_field(window) == 0) {
            HeaderEvent(*program, window, 1, InputEvent::Button, a3, 0);
            return 0;
        }
        return 1;
    case WindowMessage::FieldChanged: return FieldChanged(*program, window, a1);
    case InputEvent::Close: CloseBox(*program, window); return 0;
    case 4: return 0;
    default: break;
    }
    return program->PassOn(window, message, a1, a2, a3, a4, a5);
}

} // namespace kn::recmaint
