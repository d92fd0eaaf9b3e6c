/*
 * Lets the user read or edit the notes of a record in a window with one text field. OpenNotes
 * reads the notes, under a lock when they are to be edited, and Open hangs a NotesEditor on the
 * window as its user data. From there OnMessage drives it: Opened builds the buttons and the
 * field, a button or the close box leads to Finish, and Closing deletes the editor. Finish stores,
 * deletes or drops the notes with their own record made current, and closes the window only when
 * that worked.
 */
#include "screen/notes.h"

#include "base/text_utilities.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/window.h"

using namespace kn;

namespace {

// Checked when the notes are saved with OK or from the close box; Fit also gives the field lines
// for about this much.
constexpr int kLongestNotes = 16000;
constexpr short kFewestColumns = 41;
constexpr short kHelpTopic = 9740;
constexpr short kField = 1;

// The ids of the buttons.
enum Ending : short { Cancel = ButtonId::Cancel, Save = ButtonId::Ok, Exit = ButtonId::Second, Delete = 7 };

std::string DefaultTitle(const xn_notes_def& def)
{
    xio_rec_def type{};
    xio_get_rec_def(def.file, def.record_type, &type, 1);
    x_init_caps(type.name);
    return std::string(TextOf(type.name)) + " Notes";
}

// It belongs to its window, and ends with it.
class NotesEditor {
public:
    // The editor keeps a copy of the definition, since a window that is not modal outlives this
    // call.
    static short Open(const xn_notes_def& def, bool readOnly)
    {
        bool cancelled = false;
        // The editor gets the address of a local, which holds only because a modal call waits for
        // its window; otherwise it gets null. OnButton alone writes it, so a window ended by the
        // close box or by xn_close_window answers 1.
        auto* const editor = new NotesEditor(def, readOnly, def.modal ? &cancelled : nullptr);
        xw_wind_def window{.rows = def.rows,
                           .columns = def.columns,
                           .min_rows = 7,
                           .min_columns = 10,
                           .button_rows = 1,
                           .relative_window = def.relative_window,
                           .vertical_placement = def.vertical_placement,
                           .horizontal_placement = def.horizontal_placement,
                           .half_row_offset = def.half_row_offset,
                           .half_column_offset = def.half_column_offset,
                           .border = 1,
                           .caption = 1,
                           .system_menu = 1,
                           .popup = 1,
                           .sizable = 1,
                           .context_help = 1,
                           .attribute = Attribute::OnButtonFace,
                           .help_id = kHelpTopic,
                           .title = editor->title_.c_str(),
                           .owner = def.owner,
                           .message_fun = OnMessage,
                           .user_data = editor};
        xw_open_window(&window);
        if (!def.modal)
            return window.window;
        // The editor may have deleted itself when this comes back, so the answer is read from the
        // local.
        xw_process_modal_window();
        return !cancelled;
    }

    // Only for a window that Open made: the data of another would be taken for an editor.
    static NotesEditor& Of(short window) { return *static_cast<NotesEditor*>(xw_get_data(window)); }

    void Finish(Ending ending)
    {
        // OK on unchanged notes writes nothing and goes through Discard; the notified window then
        // gets ChildCancelled.
        const bool saves = !readOnly_ && ending == Save && xw_panel_changed(window_);
        // On failure the window and its text stay, so that the user can try again.
        if (!OnOwner([&] { return saves ? Store() : Discard(ending); }))
            return;
        LetGoOfOwner();
        // Copied first, because the notified window may close this one, and that deletes the
        // editor with its members.
        const short window = window_, notified = readOnly_ ? 0 : def_.notify_window;
        if (notified)
            xw_send_message(notified, saves || ending == Delete ? WindowMessage::ChildAccepted
                                                                : WindowMessage::ChildCancelled);
        xw_cls_window(window);
    }

private:
    // shown_ comes from the buffer that OpenNotes has just filled or, for buffer_only, that the
    // program has. Members are set in the order of their declaration, so shown_ must stay declared
    // before isNew_, which tests it. owner_ is 0 where no record has to be made current again: for
    // reading, and for notes that are in the buffer only.
    NotesEditor(const xn_notes_def& def, bool readOnly, bool* cancelled)
        : def_(def), title_(TextOrEmpty(def.title).empty() ? DefaultTitle(def) : def.title),
          readOnly_(readOnly), shown_(TextOrEmpty(xio_notes_buffer(def.file))), isNew_(shown_.empty()),
          cancelled_(cancelled),
          owner_(readOnly || def.buffer_only ? 0 : xio_save_record(def.file, def.record_type))
    {}

    void LetGoOfOwner() const
    {
        if (owner_)
            xio_unsave_record(def_.file, owner_);
    }

    // The notes are written to and deleted from the record they were read for, also where the program has
    // gone on to another while the window was open; the program's record is then put back.
    template <typename Work>
    bool OnOwner(const Work& work) const
    {
        if (!owner_)
            return work();
        // The program's record goes back whether the work succeeded or not, and owner_ is kept for
        // another try.
        const short current = xio_save_record(def_.file, def_.record_type);
        xio_restore_record(def_.file, owner_, 0, 1);
        const bool done = work();
        xio_restore_record(def_.file, current, 0, 0);
        return done;
    }

    // Answers 0 for the close box and the editor's own buttons, since Finish decides whether the
    // window closes, and 1 for everything else, Help included.
    static short OnMessage(short window, short message, short, short, short button, short, short)
    {
        NotesEditor& editor = Of(window);
        switch (message) {
        case WindowMessage::Opened: editor.Build(window); break;
        case WindowMessage::FieldEntered: editor.EnterUnselected(); break;
        case WindowMessage::Resized: editor.FitField(); break;
        case WindowMessage::Closing: delete &editor; break;
        // The editor may be deleted when this or OnButton comes back, so nothing may use it
        // afterwards.
        case InputEvent::Close: editor.OnCloseBox(); return 0;
        case InputEvent::Button:
            if (button == ButtonId::Help)
                break;
            editor.OnButton(static_cast<Ending>(button));
            return 0;
        }
        return 1;
    }

    void Build(short window)
    {
        // Must come first, since Fit asks for the size of window_.
        window_ = window;
        const auto button = [&](Ending id, const char* text) {
            xw_draw_button(window, id, 0, 0, 0, 15, text, 0);
        };
        if (readOnly_) {
            button(Exit, "E~xit");
        } else {
            button(Save, "~OK");
            button(Cancel, "Cancel");
        }
        // New notes have nothing to delete yet.
        if (!readOnly_ && !isNew_)
            button(Delete, "~Delete");

        std::string text(TextOrEmpty(xio_notes_buffer(def_.file)));
        xw_field_def field{
            .type = FieldType::Alpha, .row = 2, .column = 2, .display_only = readOnly_, .help_id = 1};
        Fit(field, text.size());
        xw_ins_field(window, kField, &field);
        const x_value_def value{.text = text.data()};
        xw_put_field(window, kField, &value);
        xw_set_active_field(window, kField);
    }

    // A field is entered with all of its text selected, and the next key would wipe the notes.
    void EnterUnselected() const
    {
        xw_set_active_field(window_, kField);
        // Reading starts at the first character, editing at the end of the text.
        xw_move_entry_cursor(window_, kField, readOnly_ ? 1 : INT16_MAX);
    }

    // Never too small for the text that it has.
    void Fit(xw_field_def& field, size_t length) const
    {
        xw_wind_def window;
        xw_get_window_def(window_, &window);
        // The lower bound also keeps the divisions below from dividing by 0.
        field.width = std::max(window.columns - 3, 2);
        field.lines = std::max(window.rows - 1, 2);
        // The largest of three: lines for 16000 characters, lines for the text, rounded up, and
        // one more than are visible. With 41 columns the width is 38, so the first gives 421; a
        // text of 17000 characters needs (17000 + 37) / 38 = 448 and wins.
        field.total_lines =
            std::max<int>({kLongestNotes / field.width,
                           static_cast<int>(length + field.width - 1) / field.width, field.lines + 1});
    }

    // Measures the text as it is now, with what was typed, since it may have outgrown the notes
    // that were read.
    void FitField() const
    {
        xw_field_def field;
        xw_get_field_def(window_, kField, &field);
        Fit(field, Text().size());
        xw_chg_field(window_, kField, &field);
    }

    std::string Text() const
    {
        x_value_def value{};
        xw_get_field(window_, kField, &value);
        return value.text;
    }

    bool Asks(const char* question) const
    {
        // Any other answer, None included, counts as no.
        return xw_wr_message(window_, MessageKind::NoYes, question) == Answer::Yes;
    }

    bool IsWithinLimit() const
    {
        // Exactly 16000 characters pass; 16250 are refused with a request to drop 250.
        const int excess = static_cast<int>(Text().size()) - kLongestNotes;
        if (excess > 0)
            xw_wr_message(
                window_, MessageKind::Warning,
                Format("Notes limit exceeded.\rPlease decrease the notes size by %d characters.", excess)
                    .c_str());
        return excess <= 0;
    }

    void OnButton(Ending button)
    {
        // Exit never asks, Cancel asks only about changes, Delete always asks, and Save needs a
        // text within the limit. A button with another id agrees to nothing and is ignored.
        const bool agreed = button == Exit || (button == Save && IsWithinLimit()) ||
                            (button == Delete && Asks("Delete notes?")) ||
                            (button == Cancel && (!xw_panel_changed(window_) ||
                                                  Asks(isNew_ ? "Cancel notes?" : "Cancel changes?")));
        if (!agreed)
            return;
        // Set before Finish, which may delete the editor. When a save fails the window stays, and
        // the next button sets it anew.
        if (cancelled_)
            *cancelled_ = button == Cancel || button == Exit;
        Finish(button);
    }

    void OnCloseBox()
    {
        if (readOnly_ || !xw_panel_changed(window_))
            return Finish(readOnly_ ? Exit : Cancel);
        const std::string question = isNew_ ? Format("Do you want to save these %s?", title_.c_str())
                                            : Format("Do you want to save changes to %s?", title_.c_str());
        const short answer = xw_wr_message(window_, MessageKind::YesNoCancel, question.c_str());
        // Cancel, no answer, or a Yes on notes that are too long leaves the window open.
        if (answer == Answer::No || (answer == Answer::Yes && IsWithinLimit()))
            Finish(answer == Answer::Yes ? Save : Cancel);
    }

    bool Succeeded(short status) const
    {
        if (status != 0)
            xio_io_error(def_.file, status);
        return status == 0;
    }

    // The file has one notes buffer: another editor, or the program, may have read other notes into it since,
    // and let go of the lock on these; another user may then have written or deleted them. What this editor
    // writes or deletes goes over the notes it showed, and over no other.
    bool HoldsAsShown() const
    {
        // Reads the notes of the current record again under a lock, so the caller must run inside
        // OnOwner. New notes compare as empty with empty.
        if (!Succeeded(xio_rd_notes(def_.file, def_.record_type, kLock)))
            return false;
        if (TextOrEmpty(xio_notes_buffer(def_.file)) == shown_)
            return true;
        // The notes just read are not the ones shown, so they are let go at once.
        xio_free_notes(def_.file);
        xw_wr_message(window_, MessageKind::Warning, "Record in use.");
        return false;
    }

    bool Remove() const
    {
        if (def_.buffer_only)
            return Succeeded(xio_free_notes(def_.file));
        return HoldsAsShown() && Succeeded(xio_del_notes(def_.file, def_.record_type));
    }

    bool Store() const
    {
        const std::string text = Text();
        xio_reset_notes(def_.file);
        // Emptied notes are deleted rather than stored empty.
        if (text.empty())
            return Remove();
        if (def_.buffer_only) {
            xio_put_notes(def_.file, text.c_str());
            return true;
        }
        if (!HoldsAsShown())
            return false;
        // After HoldsAsShown and not before, as its read would replace the text in the buffer.
        xio_put_notes(def_.file, text.c_str());
        return Succeeded(xio_wr_notes(def_.file, def_.record_type));
    }

    // Also serves the Delete button, and OK where nothing changed. Only Delete can fail here.
    bool Discard(Ending ending) const
    {
        if (ending == Delete)
            return Remove();
        if (!readOnly_)
            xio_reset_notes(def_.file);
        // Reading them for editing made an empty entry; another user may have written notes there since,
        // where these let go of their hold to another editor.
        if (!readOnly_ && isNew_ && !def_.buffer_only &&
            xio_find_notes(def_.file, def_.record_type) != Status::Ok)
            xio_del_notes(def_.file, def_.record_type);
        // When only the buffer is edited it holds the notes of a record still to be written, so it
        // stays filled.
        if (readOnly_ || !def_.buffer_only)
            xio_free_notes(def_.file);
        return true;
    }

    // A copy, as the caller's definition may be gone while the window is open. Its title pointer
    // is used only by the constructor; title_ holds the text.
    const xn_notes_def def_;
    const std::string title_;
    const bool readOnly_;
    const std::string shown_; // as the file held them when the editor opened
    const bool isNew_;
    bool* const cancelled_; // of the modal call that waits
    const short owner_;     // a copy of the record whose notes these are, where they are in the file
    short window_ = 0;
};

// Locks only for editing. A failed read is told to the user here, and no window opens.
short OpenNotes(xn_notes_def& def, bool readOnly)
{
    switch (const short status = def.buffer_only ? 0 : xio_rd_notes(def.file, def.record_type, !readOnly)) {
    case Status::Ok:
        // This changes the caller's own definition.
        def.columns = std::max(def.columns, kFewestColumns);
        return NotesEditor::Open(def, readOnly);
    case Status::NotFound: xw_wr_message(0, MessageKind::Warning, "No notes exist."); break;
    case Status::InUse: xw_wr_message(0, MessageKind::Warning, "Record in use."); break;
    default: xio_io_error(def.file, status);
    }
    return 0;
}

} // namespace

short xn_edit_notes(xn_notes_def* definition)
{
    return OpenNotes(*definition, false);
}

short xn_show_notes(xn_notes_def* definition)
{
    return OpenNotes(*definition, true);
}

void xn_close_window(short window, short save)
{
    // Goes straight to Finish, so the user is not asked to confirm.
    NotesEditor::Of(window).Finish(save ? Save : Cancel);
}

void xn_cleanup() {}
