// The Printer Setup window: the printer, its font and copies, the pages, printer fonts and a print file, for
// one job. The job changes only with OK.
//
//     Printer  [HP LaserJet          v]  Properties...
//     Font     Courier (12)
//     Copies   [  1]                      Change Font...
//     +Range---------------+
//     | (o) All            |  [x] Use printer fonts
//     | ( ) Pages From [  ]|  [ ] Print to file  Select File...
//     |           To   [  ]|

#include "base/text_utilities.h"
#include "platform/sys/text.h"
#include "print/device.h"
#include "print/fonts.h"
#include "print/jobs.h"
#include "print/messages.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/internal/dialog_window.h"
#include "screen/message_box.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::print;

namespace {

// The numbers are the order in which Open inserts the fields, so a field added or moved there must
// be added or moved here as well.
struct Field {
    enum : short { Printer = 1, Font, Copies, Range, From, To, PrinterFonts, PrintToFile };
};
// The radio group is a single field whose value is the chosen line: 1 is the line beside "All", 2
// the one beside "Pages".
struct RangeChoice {
    enum : short { All = 1, Pages = 2 };
};
// These share a switch in Run with ButtonId::Ok and ButtonId::Cancel, so their numbers must differ
// from those two.
struct Button {
    enum : short { Properties = 12, ChangeFont = 13, SelectFile = 14 };
};

constexpr short kEnterField = 1101; // a message of our own: a1 the field to go on in
constexpr short kRows = 8, kColumns = 60, kHelpId = 9400;
constexpr short kFieldColumn = 11, kFieldWidth = 31, kFontNameLength = 25;
// A button is placed by its centre, in half cells: these lie clear of the printer list's drop arrow.
constexpr short kButtonColumn = 2 * 50, kButtonWidth = 24;

// NotChosen, Printer and Preview are not files; SelectFile and Accept put PrintFile in their place
// when a file is wanted.
bool IsFileKind(short kind)
{
    return kind == Destination::PrintFile || kind == Destination::TextFile || kind == Destination::DeviceFile;
}

x_value_def Number(int number)
{
    return {.num = static_cast<double>(number)};
}

// Choices wait in the window's fields and in kind_, fileName_, font_ and chosenModes_ until Accept
// copies them into the job. Cancel or closing the window simply drops them with the object.
class PrinterSetup {
public:
    PrinterSetup(xp_job_def& job, const char* title) : job_(job)
    {
        // The device name is needed by the next call, which looks for the printer to preselect.
        if (job_.printer.device.empty())
            xp_complete_printer_id(&job_.printer);
        xp_list_printers(&printers_, job_.printer.device.c_str(), 1);
        xp_font_state start;
        xp_setup_font_state(&start, job_);
        kind_ = start.kind;
        fileName_ = std::move(start.file_name);
        font_ = start.font;
        // This comes last because Open ends in Fill, which shows printers_, font_ and kind_ as set
        // above.
        Open(title ? title : "Printer Setup");
    }
    // The window holds this object's address as its user data, and the destructor closes the
    // window; a copy would close it a second time.
    PrinterSetup(const PrinterSetup&) = delete;
    PrinterSetup& operator=(const PrinterSetup&) = delete;
    ~PrinterSetup()
    {
        // The number is 0 as long as no window was opened.
        if (window_ != 0)
            xw_cls_window(window_);
        CloseFontJob();
    }

    // Answers 1 after an accepted OK, and 0 after Cancel or when the window is closed. The other
    // buttons do their work and the reading goes on.
    short Run()
    {
        for (;;) {
            xw_read_def read{.start_field = next_};
            // Cleared before the read, so that a value found after the switch was set by Refuse
            // during this round.
            next_ = 0;
            xw_rd_fields(&read, 1, Field::PrintToFile);
            if (read.type == InputEvent::Close)
                return 0;
            if (read.type != InputEvent::Button)
                continue;
            switch (read.button) {
            case ButtonId::Cancel: return 0;
            case ButtonId::Ok:
                if (Accept())
                    return 1;
                break;
            case Button::Properties: ShowProperties(); break;
            case Button::ChangeFont: ChangeFont(); break;
            case Button::SelectFile: SelectFile(); break;
            }
            // A refused OK goes on in the field that Refuse named; otherwise the user returns to
            // the field left for the button.
            next_ = next_ ? next_ : read.left_field;
        }
    }

private:
    bool Hidden(short flag) const { return (job_.setup_window_flags & flag) != 0; }
    bool Forbidden(uint8_t bit) const { return (job_.printer_setup & bit) != 0; }
    bool HasPrinters() const { return !printers_.names.empty(); }

    // Builds the window in a fixed order: the fields in the order of Field, then the buttons, then
    // the values.
    void Open(const std::string& title)
    {
        xw_wind_def definition = JobWindow(job_, kRows, kColumns, kHelpId, title.c_str());
        definition.context_help = 1;
        // Tall rows keep the printer list off the title bar and the boxes off each other.
        definition.tall_rows = 1;
        definition.subtitle = job_.title.empty() ? nullptr : job_.title.c_str();
        definition.message_fun = OnMessage;
        definition.user_data = this;
        window_ = xw_open_window(&definition);
        job_.setup_window = window_;
        Label(1, 3, "Printer");
        Label(2, 3, "Font");
        Label(3, 3, "Copies");
        Insert({.type = FieldType::Combo,
                .row = 1,
                .column = kFieldColumn,
                .width = kFieldWidth,
                .lines = 8,
                .disabled = Hidden(SetupWindowFlag::PrinterFixed)});
        Insert({.type = FieldType::Alpha,
                .row = 2,
                .column = kFieldColumn,
                .width = kFieldWidth,
                .display_only = 1});
        Insert({.type = FieldType::Numeric,
                .row = 3,
                .column = kFieldColumn,
                .width = 4,
                .maximum = kMaxCopies});

        xw_draw_group_box(window_, 7, 3, 15, 48, "Range");
        Label(5, 5, "All");
        Label(6, 5, "Pages");
        // One field covers both lines, row 5 for "All" and row 6 for "Pages", so the pair takes a
        // single number in Field.
        Insert({.type = FieldType::Radio, .row = 5, .column = 5, .width = 7, .lines = 2});
        Label(6, 13, "From");
        Label(7, 13, "To");
        Insert({.type = FieldType::Numeric, .row = 6, .column = 18, .width = 4});
        Insert({.type = FieldType::Numeric, .row = 7, .column = 18, .width = 4});
        Label(5, 29, "Use printer fonts");
        // A switch that is not offered is hidden, not left out: the fields after it keep their
        // numbers, and Accept can still read it.
        Insert({.type = FieldType::YesNo,
                .row = 5,
                .column = 28,
                .width = 20,
                .hidden = Hidden(SetupWindowFlag::NoPrinterFonts)});
        Label(6, 29, "Print to file");
        Insert({.type = FieldType::YesNo,
                .row = 6,
                .column = 28,
                .width = 16,
                .hidden = Hidden(SetupWindowFlag::NoPrintToFile)});

        // Without a printer in the list there are no properties to show and no printer fonts to
        // choose from, so neither button is drawn.
        if (HasPrinters() && !Hidden(SetupWindowFlag::NoProperties))
            xw_draw_button(window_, Button::Properties, 1, kButtonColumn, 2, kButtonWidth, "~Properties...",
                           0);
        if (HasPrinters() && !Forbidden(PrinterSetupBit::NoFontChange))
            xw_draw_button(window_, Button::ChangeFont, 5, kButtonColumn, 2, kButtonWidth, "~Change Font...",
                           0);
        if (!Hidden(SetupWindowFlag::NoPrintToFile))
            xw_draw_button(window_, Button::SelectFile, 11, kButtonColumn, 2, kButtonWidth, "Select ~File...",
                           0);
        xw_draw_button(window_, ButtonId::Ok, 0, 0, 0, 15, "~OK", 1);
        xw_highlight_button(window_, ButtonId::Ok);
        xw_draw_button(window_, ButtonId::Cancel, 0, 0, 0, 15, "Cancel", 0);
        // The buttons must exist by now, because Fill enables or disables "Select File..." through
        // ShowFileChoice.
        Fill();
    }

    void Label(short row, short column, const char* text)
    {
        xw_wr_string(window_, row, column, 1, Attribute::ButtonText, 0, text);
    }
    // Appends after the last field: the first call makes field 1, which is Field::Printer.
    void Insert(xw_field_def field) { xw_ins_field(window_, xw_num_fields(window_) + 1, &field); }
    void Put(short field, const x_value_def& value) { xw_put_field(window_, field, &value); }
    // Numbers travel as double in the field's value; the cast cuts off a fraction.
    int Get(short field) const
    {
        x_value_def value{};
        xw_get_field(window_, field, &value);
        return static_cast<int>(value.num);
    }
    // Here the answer of xw_get_field itself is the state of the switch, so no value is asked for.
    bool Checked(short field) const { return xw_get_field(window_, field, nullptr) != 0; }

    void Fill()
    {
        // The items are added in the order of printers_.names, and Chosen relies on that to turn
        // an item number back into a name.
        for (const std::string& name : printers_.names)
            xw_ins_combo(window_, Field::Printer,
                         static_cast<short>(xw_num_combo_items(window_, Field::Printer) + 1), name.c_str());
        if (HasPrinters())
            Put(Field::Printer, Number(printers_.selected + 1));
        ShowFont();
        // A job that has no count yet, with copies 0, shows 1.
        Put(Field::Copies, Number(job_.copies >= 2 ? job_.copies : 1));
        // One limit is enough to show "Pages": from_page 3 with to_page 0 puts 3 in "From" and
        // leaves "To" unfilled.
        const bool pages = job_.from_page > 0 || job_.to_page > 0;
        Put(Field::Range, Number(pages ? RangeChoice::Pages : RangeChoice::All));
        if (job_.from_page > 0)
            Put(Field::From, Number(job_.from_page));
        if (job_.to_page > 0)
            Put(Field::To, Number(job_.to_page));
        Put(Field::PrinterFonts, {.yes_no = job_.printer_fonts});
        Put(Field::PrintToFile, {.yes_no = IsFileKind(kind_)});
        xw_wr_panel(window_);
        // This must precede ShowFileChoice, which decides about the copies again from canCopy_;
        // that is false until the printer has been asked.
        TestCopies();
        ShowFileChoice();
    }

    void ShowFont()
    {
        char name[kFontNameLength + 1] = "";
        xpf_fs_pretty_name(&font_, 1, name, kFontNameLength, Attribute::ButtonText);
        x_value_def value{};
        CopyText(value.alpha, name);
        Put(Field::Font, value);
        xw_wr_fields(window_, Field::Font, Field::Font);
    }

    // The printer of the list, with the settings its properties were last given here.
    xp_printer_id Chosen() const
    {
        // Item 2 is index 1. With an empty list, or an index outside it, the job's own printer is
        // the answer.
        const int index = HasPrinters() ? Get(Field::Printer) - 1 : -1;
        if (index < 0 || index >= static_cast<int>(printers_.names.size()))
            return job_.printer;
        // Settings given in this window come first, even for the job's own printer; otherwise a
        // change to its properties would be lost.
        if (const auto changed = chosenModes_.find(printers_.names[index]); changed != chosenModes_.end())
            return changed->second;
        // The job's own printer keeps the settings it came with, where the same name completed
        // afresh might not have them.
        if (printers_.names[index] == job_.printer.device)
            return job_.printer;
        xp_printer_id id{.device = printers_.names[index]};
        xp_complete_printer_id(&id);
        return id;
    }

    // Asks the printer once for each choice and keeps the answer, so that switching "Print to
    // file" does not ask again.
    void TestCopies()
    {
        xp_printer_id id = Chosen();
        canCopy_ = xp_printer_can_copy(&id);
        EnableCopies();
    }
    void EnableCopies() const
    {
        // The count can be edited when the printer makes copies and the output goes to it, not to
        // a file.
        const bool enable = canCopy_ && !Checked(Field::PrintToFile);
        (enable ? xw_enable_fields : xw_disable_fields)(window_, Field::Copies, Field::Copies);
    }
    void ShowFileChoice() const
    {
        (Checked(Field::PrintToFile) ? xw_enable_button : xw_disable_button)(window_, Button::SelectFile);
        EnableCopies();
    }

    // Static, because the window calls a plain function; the object comes back from the window's
    // user data. Each path answers 1, also the one for a window without an object.
    static short OnMessage(short window, short message, short field, short a2, short a3, short, short)
    {
        auto* setup = static_cast<PrinterSetup*>(xw_get_data(window));
        if (!setup)
            return 1;
        if (message == WindowMessage::FieldChanged)
            setup->Changed(field);
        if (message == kEnterField)
            xw_set_active_field(window, field);
        if (message == WindowMessage::FieldLeft)
            return setup->Leaving(field, a2, a3);
        return 1;
    }

    // Keeps the range and its two page fields in step, whichever of them the user changes.
    void Changed(short field)
    {
        switch (field) {
        case Field::Printer: TestCopies(); break;
        case Field::Range:
            if (Get(Field::Range) == RangeChoice::Pages) {
                // After the choice has been made, which would put the user back into the radio group.
                xw_post_message(window_, kEnterField, Field::From);
            } else {
                // Old page numbers must not stay visible beside "All".
                Put(Field::From, {});
                Put(Field::To, {});
                xw_wr_fields(window_, Field::From, Field::To);
            }
            break;
        case Field::From:
        case Field::To:
            // A page entered under "All" moves the choice to "Pages"; otherwise Accept would store
            // 0 for both limits and drop what was typed.
            if (Get(Field::Range) == RangeChoice::All) {
                Put(Field::Range, Number(RangeChoice::Pages));
                xw_wr_fields(window_, Field::Range, Field::Range);
            }
            break;
        case Field::PrintToFile: ShowFileChoice(); break;
        }
    }

    // With "All" the pages are passed by, both ways.
    short Leaving(short field, short, short key)
    {
        // Under "Pages" the normal order of the fields holds. Under "All", moving forward from the
        // range goes to "Use printer fonts", and moving back from there returns to the range.
        if (Get(Field::Range) != RangeChoice::All)
            return 1;
        if (field == Field::Range && (key == KeyCode::Tab || key == KeyCode::Down || key == KeyCode::Enter))
            xw_set_active_field(window_, Field::PrinterFonts);
        if (field == Field::PrinterFonts && (key == KeyCode::ShiftTab || key == KeyCode::Up))
            xw_set_active_field(window_, Field::Range);
        return 1;
    }

    // Passes the copies to the properties and back: 3 in the field becomes dmCopies 3, and if it
    // returns as 5 the field shows 5.
    void ShowProperties()
    {
        xp_printer_id id = Chosen();
        xp_document_properties(&id, PropertiesMode::Default);
        // The device mode may be absent even after the call above. A count of 0 is raised to 1
        // here.
        if (id.mode)
            id.mode->dmCopies = static_cast<int16_t>(std::max(Get(Field::Copies), 1));
        xp_printer_properties(&id);
        if (id.mode)
            Put(Field::Copies, Number(id.mode->dmCopies));
        xw_wr_fields(window_, Field::Copies, Field::Copies);
        // Kept by device name, so the settings survive a change to another printer and back. The
        // job gets them in Accept, through Chosen.
        chosenModes_[id.device] = id;
    }

    // The context is deleted while its job still exists. Without a font job this does nothing, so
    // the destructor and ChangeFont can call it freely.
    void CloseFontJob()
    {
        if (fontJob_)
            xp_delete_printer_dc(*fontJob_);
        fontJob_.reset();
    }

    // Works on a separate job for the printer chosen in the window, which may not be job_'s; job_
    // and its own context stay untouched.
    void ChangeFont()
    {
        // The font job of an earlier call is still there, since it is kept after the dialog, and
        // its context has to go before the job is replaced.
        CloseFontJob();
        fontJob_ = std::make_unique<xp_job_def>();
        fontJob_->printer = Chosen();
        fontJob_->kind = Destination::Printer;
        fontJob_->fixed_pitch_only = job_.fixed_pitch_only;
        fontJob_->options = job_.options;
        if (!xp_open_printer_ic(*fontJob_)) {
            xw_wr_message(window_, MessageKind::Warning, "Cannot open the printer to allow font selection.");
            return;
        }
        // The dialog edits a copy, so font_ changes only when a font was chosen.
        xp_font_spec spec = font_;
        if (xp_choose_font_dialog(*fontJob_, 1, &spec)) {
            font_ = spec;
            ShowFont();
        }
    }

    void SelectFile()
    {
        // Must outlive the dialog call, as choice.title points into this string.
        const std::string title = "Print File Selection - " + job_.title;
        xp_choose_info choice{.kind = IsFileKind(kind_) ? kind_ : short{Destination::PrintFile},
                              .title = job_.title.empty() ? nullptr : title.c_str()};
        CopyText(choice.file_name, fileName_);
        // The kind is taken back with the name, because the type of file chosen may have changed
        // it.
        if (xp_choose_file(&choice)) {
            fileName_ = TextOf(choice.file_name);
            kind_ = choice.kind;
        }
    }

    // Both checks stand before the first write to the job, so a refusal leaves it unchanged. From
    // 5 to 3 is refused at "To"; from 5 to 5 is one page. "All" is stored as 0 and 0, which Fill
    // reads as "All" again.
    bool Accept()
    {
        const bool pages = Get(Field::Range) == RangeChoice::Pages;
        if (pages && Get(Field::From) <= 0)
            return Refuse(Field::From, "When you select \"Pages\", provide a positive \"From\" value.");
        if (pages && Get(Field::To) < Get(Field::From))
            return Refuse(Field::To, "The \"To\" value must be greater or equal to the \"From\" value.");
        job_.from_page = pages ? static_cast<short>(Get(Field::From)) : 0;
        job_.to_page = pages ? static_cast<short>(Get(Field::To)) : 0;

        job_.printer = Chosen();
        xp_complete_printer_id(&job_.printer);

        // PrinterForced wins over the switch. With the switch on and no file selected, kind_ can
        // still be Printer, and PrintFile is taken instead.
        if (Forbidden(PrinterSetupBit::PrinterForced) || !Checked(Field::PrintToFile))
            job_.kind = Destination::Printer;
        else
            job_.kind = IsFileKind(kind_) ? kind_ : short{Destination::PrintFile};
        job_.file_name = fileName_;
        // For a file, or a count of 0, the job keeps the copies it had.
        if (job_.kind == Destination::Printer && Get(Field::Copies) > 0)
            job_.copies = static_cast<short>(Get(Field::Copies));
        if (!Forbidden(PrinterSetupBit::PrinterFontsFixed))
            job_.printer_fonts = Checked(Field::PrinterFonts);
        xp_take_default_font(job_, font_);
        // The job may have another printer now, so the context and the paper size of the previous
        // one are dropped.
        xp_discard_printer_context(job_.number);
        job_.paper = {};
        return true;
    }

    // Answers false so that Accept can return it directly; Run starts its next read at this field.
    bool Refuse(short field, const char* text)
    {
        xw_wr_message(window_, MessageKind::Warning, text);
        next_ = field;
        return false;
    }

    xp_job_def& job_;
    xp_printer_list printers_;
    // By device name; an entry takes precedence over the job's own settings.
    std::map<std::string, xp_printer_id> chosenModes_; // changed by their properties
    std::unique_ptr<xp_job_def> fontJob_;
    xp_font_spec font_{};
    // The kind last chosen, which need not be a file; whether it counts is decided by "Print to
    // file" in Accept.
    short kind_ = Destination::Printer;
    std::string fileName_;
    bool canCopy_ = false;
    short window_ = 0;
    // Where the next read starts; 0 when no field has been asked for.
    short next_ = 0;
};

} // namespace

xw_wind_def kn::print::JobWindow(const xp_job_def& job, short rows, short columns, short help_id,
                                 const char* title)
{
    xw_wind_def definition = DialogWindow(rows, columns, help_id, title);
    definition.owner = job.task;
    return definition;
}

short xp_printer_setup(xp_job_def& job, const char* title)
{
    // The object lives until the end of this statement, so its window is closed before the job
    // forgets the window's number.
    const short result = PrinterSetup(job, title).Run();
    job.setup_window = 0;
    return result;
}
