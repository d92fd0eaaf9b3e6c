// The record screens: the frame from panel "R", the key window from panel "K" over its top, and the page
// window below it that shows one data page "D" at a time, reached by tabs when there are several. Page p
// begins where page p - 1 ends, whether or not that page is shown.
#include "base/dates.h"
#include "base/values.h"
#include "base/values/internal/stored_key.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "recmaint/detail/custom_page.h"
#include "recmaint/detail/operations.h"
#include "resources/messages/recmaint.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/internal/typed_years.h"
#include "screen/panels.h"
#include "select/conditions.h"

#include "base/errors.h"

#include <algorithm>
#include <cmath>

namespace kn::recmaint {

namespace {

// The size of the caption buffers given to on_page_caption. The callback gets a bare pointer and
// no length, so its caption must fit in 31 characters and the terminator.
constexpr short kCaptionSize = 32;

// Activations that the program makes for itself, to draw into a window, are no user's.
class Quietly {
public:
    // Remembers the window that is active now and raises the count. Because it is a count, one
    // Quietly may live inside another, as when a Scratch is made while one is already in force.
    explicit Quietly(Program& program) : program_(program), active_(xw_active_window()) { ++program_.quiet; }
    ~Quietly()
    {
        // The old window is activated again before the count drops, so that this activation counts
        // as the program's own too. Nothing is restored when no window was active, when the same
        // one still is, or when the program was freed in the meantime.
        if (active_ != 0 && active_ != xw_active_window() && !program_.Freed())
            xw_set_active_window(active_);
        --program_.quiet;
    }
    // A copy would lower the count a second time for one raise.
    Quietly(const Quietly&) = delete;
    Quietly& operator=(const Quietly&) = delete;

private:
    Program& program_;
    short active_;
};

// A hidden window to load panels into, for the number of their fields.
class Scratch {
public:
    // The window gets the size that the caller asks for but stays hidden, so panels can be loaded
    // into it without being seen.
    Scratch(Program& program, short rows, short columns) : quietly_(program), program_(program)
    {
        xw_wind_def def{
            .rows = rows, .columns = columns, .caption = 1, .popup = 1, .hidden = 1, .owner = program.task};
        window_ = xw_open_window(&def);
    }
    ~Scratch() { xw_cls_window(window_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Loads the panel with no message function and no user data, so that the program's own page
    // handling does not run for a panel that is merely counted. The window keeps the last panel
    // loaded, which Subtitle then reads.
    short Fields(const std::string& panel)
    {
        xw_set_active_window(window_);
        xw_display_panel(program_.screenFile, program_.screen.c_str(), panel.c_str(), program_.task, nullptr,
                         nullptr);
        return xw_num_fields(window_);
    }
    // Gives the subtitle of the panel that Fields loaded last, so it must be called before the
    // next Fields. The title is read only because the call returns both, and is dropped.
    void Subtitle(char* subtitle) const
    {
        char title[64] = "";
        xw_get_title(window_, title, subtitle);
    }

private:
    // Declared before the window so that it is built first and destroyed last: both the opening
    // and the closing of the hidden window then happen while the count is raised.
    Quietly quietly_;
    Program& program_;
    short window_ = 0;
};

// Lets the application replace a panel's name. The name goes out in client.panel and is read back
// from there after the callback; without a callback it is returned unchanged. Counting and showing
// both go through here, so that they load the same panel.
std::string PanelNameAfter(Program& program, std::string panel, short window)
{
    x_setup_client_def& client = program.Client(window);
    CopyText(client.panel, panel);
    if (program.def.on_page_panel) {
        program.def.on_page_panel(&client);
        panel = std::string(TextOf(client.panel));
    }
    return panel;
}

void Enlarge(Program& program)
{
    xw_wind_def& def = program.frameDef;
    // The size before enlarging is kept, since the page window and the scratch windows are sized
    // from it and not from the enlarged frame.
    program.frameRows = def.rows;
    program.frameColumns = def.columns;
    if (program.tabbed) {
        def.columns += 3;
        // Tabbed frames of 14 to 16 rows all become 18 rows high: 14 + 4, 15 + 3, 16 + 2. A
        // smaller one also gains 4, so 10 rows become 14. The page window is then set one further
        // down than the rows gained, 5 in that case.
        const short more = def.rows >= 16 ? 2 : def.rows == 15 ? 3 : 4;
        def.rows += more;
        program.topOffset = static_cast<short>(more + 1);
    } else {
        // Without tabs, 16 rows become 18 with an offset of 2, and 17 become 18 with an offset of
        // 1.
        const short more = def.rows <= 16 ? 2 : 1;
        def.rows += more;
        program.topOffset = more;
    }
    xw_chg_window(program.frame, &def);
}

void OpenPageWindow(Program& program)
{
    // The page takes the rows that the key window leaves of the frame's first size: 20 rows with a
    // key window of 5 give 15. At least one row is kept when the keys fill the frame. The key
    // window must be open already, as the page window is placed relative to it.
    const short keyRows = program.keyDef.rows;
    xw_wind_def page{.rows = static_cast<short>(std::max(program.frameRows - keyRows, 1)),
                     .columns = program.frameColumns,
                     .relative_window = program.keyWindow,
                     .vertical_placement = Placement::After,
                     .horizontal_placement = Placement::Start,
                     .half_row_offset = program.topOffset,
                     .half_column_offset = static_cast<short>(program.tabbed ? 3 : 0),
                     .related = 1,
                     .parent = program.frame,
                     .tall_rows = 1,
                     .attribute = program.frameDef.attribute,
                     .owner = program.task,
                     .message_fun = PageMessage,
                     .user_data = &program};
    program.pageWindow = xw_open_window(&page);
}

void ShowKeysOfCallersRecord(Program& program)
{
    // The key window may show fewer fields than the record has keys, or more. An existing record
    // also gets the first field past its keys: with 2 keys and 3 fields in the window, 3 are
    // written for an existing record and 2 for a new one.
    const short keys = std::min(program.KeyFieldCount(), xw_num_fields(program.keyWindow));
    short last = keys;
    if (!program.newRecord && program.keyWindowFields > keys)
        last = static_cast<short>(keys + 1);
    WriteKeyWindowFields(program, last);
}

void BuildScreens(Program& program, short frame)
{
    program.frame = frame;
    xw_get_window_def(frame, &program.frameDef);
    // The order matters: the count of pages decides whether there are tabs, and the tabs decide
    // how far the frame grows.
    CountPages(program);
    program.tabbed = program.presentPages >= 2 || program.def.on_extra_pages != nullptr;
    Enlarge(program);

    const std::string key = "K" + std::to_string(program.record);
    xw_display_panel(program.screenFile, program.screen.c_str(), key.c_str(), program.task, KeyMessage,
                     &program);
    // Displaying the key panel runs KeyMessage, after which the program may have been freed or
    // have no key window. Everything below needs both.
    if (program.Freed() || program.keyWindow == 0)
        return;
    const short keyRows = program.keyDef.rows, keyColumns = program.keyDef.columns;
    // The tab control starts below the key rows and covers the rest of the enlarged frame. With 3
    // key rows and a frame of 20 rows by 83 columns it starts at 6 and measures 34 by 164. An
    // untabbed screen gets a line across the key window at the same height instead.
    if (program.tabbed)
        xw_draw_tab_control(frame, static_cast<short>(2 * keyRows), 1,
                            static_cast<short>(2 * (program.frameDef.rows - keyRows)),
                            static_cast<short>(2 * program.frameDef.columns - 2));
    else
        xw_draw_line(program.keyWindow, static_cast<short>(2 * keyRows), 0, static_cast<short>(2 * keyRows),
                     static_cast<short>(2 * keyColumns), LineStyle::Solid, 0, LineLayer::UnderText, 1);

    program.keyWindowFields = xw_num_fields(program.keyWindow);
    // The pages go on where the key window stops: if the first field is 1 and the key window shows
    // 3, page 1 begins at field 4.
    program.firstPageField = static_cast<short>(program.FirstField() + program.keyWindowFields);

    OpenPageWindow(program);
    // This comes before the application may choose a page, because MakeTabs adds the extra and
    // custom pages to pageCount, against which GoToShownPage checks the choice.
    if (program.tabbed)
        MakeTabs(program, frame, false);

    program.page = 1;
    program.pageFirstField = program.firstPageField;
    if (program.kind == Kind::Record) {
        ShowKeysOfCallersRecord(program);
        // Cleared before the callback, so that a page number found afterwards is the application's
        // answer to this call and not one left from an earlier call.
        program.client.show_page = 0;
        CopyText(program.client.show_field_name, "");
        program.Call(program.def.on_record_shown, program.keyWindow, 0);
        if (program.client.show_page != 0)
            GoToShownPage(program, program.firstPageField);
    }
    // The page chosen here, with its first field, is also kept as the key page, apart from the
    // current page that tabs will change.
    program.keyPage = program.page;
    program.keyPageFirstField = program.pageFirstField;
    program.redraw = true;
    ShowCurrentPage(program);
    if (program.kind == Kind::File)
        program.mode = Mode::KeyEntry;
    xw_set_active_window(program.keyWindow);
    // Activating a window runs message handling, which may leave another window active. Key entry
    // begins only when the key window did become the active one.
    if (program.kind == Kind::File && xw_active_window() == program.keyWindow)
        EnterKeyEntry(program);
    // The program returns to the caller's message loop: its windows show now.
    xw_refresh();
}

} // namespace

short FrameMessage(short window, short message, short a1, short a2, short a3, short a4, short a5)
{
    const Program::WindowEntry program(window);
    // Messages can arrive for a window that has no program. A change of tab is then refused with
    // 0, and other messages get 1.
    if (!program)
        return message == InputEvent::TabChanging ? 0 : 1;
    switch (message) {
    case WindowMessage::PanelShown: BuildScreens(*program, window); return 1;
    case InputEvent::TabChanging: return TabChangeAllowed(*program, window);
    case InputEvent::TabSelected: {
        const short active = xw_active_window();
        if (active != 0 && active == program->customWindow) {
            // Leaving the custom-fields page for another: its values go into the record first.
            if (!ValidateCustomPage(active)) {
                // program->page has not changed yet, so this puts the tab control back on the
                // custom page, whose values were refused.
                SelectPageTab(*program);
                return 0;
            }
            // The values are read while the custom window is still shown and the program still
            // stands on its page. Only then are the page and its first field moved to the tab in
            // a3.
            ReadCustomWindow(*program);
            program->page = PageOfTab(*program, a3);
            program->pageFirstField = FirstFieldOf(*program, program->page, program->firstPageField);
            program->afterTab = true;
            HideCustomPage(*program);
            xw_show_window(program->pageWindow);
            // Hiding the custom page makes the page window active only incidentally, which draws nothing:
            // the page is drawn here then.
            if (xw_active_window() == program->pageWindow)
                StartPageEditing(*program);
            else
                xw_set_active_window(program->pageWindow);
            return 0;
        }
        // With no field taking input there is none whose leaving would report the tab. The page
        // window is therefore told as if a field had been left, with the event and the tab's
        // number, and handles the change itself.
        if (active == program->pageWindow && xw_active_field(active) == 0) {
            xw_send_message(active, WindowMessage::FieldLeft, 0, InputEvent::TabSelected, a3, 0, active);
            return 0;
        }
        return 1;
    }
    case InputEvent::Button: {
        // A button of a window in which no field takes input is its first field's.
        const short active = xw_active_window();
        if ((active == program->pageWindow || active == program->keyWindow) && xw_active_field(active) == 0) {
            xw_send_message(active, WindowMessage::FieldLeft, 1, InputEvent::Button, a3, 0, active);
            return 0;
        }
        return 1;
    }
    case InputEvent::Close: {
        // The frame's close box is that of the window in use.
        const short active = xw_active_window();
        // The custom-fields window has its close handled by the page window. With neither of them
        // active, the key window gets it.
        const short target = active == program->pageWindow || active == program->customWindow
                                 ? program->pageWindow
                                 : program->keyWindow;
        // Before the key window is open there is no target, and the close is dropped.
        if (target != 0)
            xw_send_message(target, InputEvent::Close);
        return 0;
    }
    case WindowMessage::Closing:
        // The handles are set to 0 before ClosedFromOutside runs, so that nothing called from
        // there finds a window that is going away with the frame.
        if (program->frame == window) {
            // Closed from outside the program, as when the application ends: its windows go with the frame.
            program->frame = program->keyWindow = program->pageWindow = program->customWindow = 0;
            // The handle is cleared before the conditions are ended, so that a message arriving
            // during that call does not end them again.
            if (program->conditions != 0)
                xc_term_conditions(std::exchange(program->conditions, 0));
            ClosedFromOutside(*program);
            return 1;
        }
        BackToAuditSelection(*program);
        return 1;
    case WindowMessage::ChildAccepted:
    case WindowMessage::ChildCancelled:
        // The Condition Selection window has closed.
        xw_set_active_window(program->keyWindow);
        xw_set_active_field(program->keyWindow, 1);
        return program->PassOn(window, message, a1, a2, a3, a4, a5);
    case 4: return 0;
    default: return program->PassOn(window, message, a1, a2, a3, a4, a5);
    }
}

void CountPages(Program& program)
{
    // Counts are taken afresh, and pageFields of 0 stands for a page whose fields are not counted
    // yet.
    program.present.fill(false);
    program.pageFields.fill(0);
    program.pageCount = std::max<short>(program.def.page_count, 1);
    if (program.header != 0)
        program.pageCount = std::max<short>(program.def.page_count, 1);
    // A single page is shown without asking for its caption, as an empty caption would leave no
    // page at all.
    if (program.pageCount < 2) {
        program.present[1] = true;
        program.presentPages = 1;
    } else {
        // An empty caption means that the page is not shown. With 3 pages and captions "A", "" and
        // "C", presentPages becomes 2 while pageCount stays 3, because the hidden page still takes
        // up its fields in the record.
        program.presentPages = 0;
        for (short page = 1; page <= program.pageCount; ++page) {
            bool present = true;
            if (program.def.on_page_caption) {
                char caption[kCaptionSize] = "";
                program.Client(0).page = page;
                program.def.on_page_caption(&program.client, caption);
                present = caption[0] != 0;
            }
            program.present[page] = present;
            program.presentPages += present;
        }
    }
    // The custom page is counted as present here, so that one data page and custom fields make 2
    // and the screen gets tabs. Its place in pageCount and present is added later by MakeTabs,
    // which must not count it in presentPages again.
    if (program.customType != 0 && program.header == 0) {
        if (program.pageCount + 1 > kMaxPages)
            Fatal(Fault::TooManyPages);
        ++program.presentPages;
    }
}

// The owner's number has at least two digits and the page follows directly: page 2 of record 7 is
// "D072", and page 1 of header 3 is "H031".
std::string PagePanel(const Program& program, short page)
{
    if (program.header != 0)
        return Format("H%02d%d", program.header, page);
    return Format("D%02d%d", program.record, page);
}

// Counts the fields of the data pages and adds the tabs, then appends the application's extra
// pages and last the custom page. It changes pageCount and presentPages, so it must follow
// CountPages and run once for each count.
void MakeTabs(Program& program, short window, bool headers)
{
    const short dataPages = program.pageCount;
    {
        // The block closes the scratch window, and so restores the active window, before the
        // application is called for its extra pages.
        Scratch scratch(program, program.frameRows, program.frameColumns);
        for (short page = 1; page <= dataPages; ++page) {
            const std::string panel = PanelNameAfter(program, PagePanel(program, page), window);
            // Hidden pages are counted too, before they are skipped, since FirstFieldOf needs
            // their fields to find where later pages begin.
            program.pageFields[page] = scratch.Fields(panel);
            if (!program.present[page])
                continue;
            char caption[kCaptionSize] = "";
            // The application's caption comes first. Without a callback the panel's subtitle
            // serves, and if the result is empty the tab reads "Page 2" or the like.
            if (program.def.on_page_caption) {
                program.Client(window).page = page;
                program.def.on_page_caption(&program.client, caption);
            } else {
                char subtitle[64] = "";
                scratch.Subtitle(subtitle);
                CopyText(caption, TextOf(subtitle));
            }
            if (caption[0] == 0)
                CopyText(caption, Format("Page %hd", page));
            xw_add_tab(window, caption);
        }
    }
    // Extra pages are numbered after the data pages: 2 data pages and 2 extras make the extras
    // pages 3 and 4. Their fields are left at 0, by which ShowCurrentPage knows them.
    const short extras = program.Call(program.def.on_extra_pages, window, 0);
    if (extras > 0) {
        // The custom page is not in pageCount yet, so room for it is reckoned here.
        if (program.pageCount + extras + (program.customType != 0) > kMaxPages)
            Fatal(Fault::TooManyPages);
        for (short page = 1; page <= extras; ++page)
            program.present[program.pageCount + page] = true;
        program.pageCount = static_cast<short>(program.pageCount + extras);
        program.presentPages = static_cast<short>(program.presentPages + extras);
    }
    // Added last, so that the custom page has the highest number. Its presence is already in
    // presentPages from CountPages.
    if (program.customType != 0 && !headers) {
        ++program.pageCount;
        program.present[program.pageCount] = true;
        xw_add_tab(window, "Custom Fields");
    }
}

// Adds up the fields of the pages before this one, hidden ones included. If page 1 begins at field
// 4 and the first two pages have 10 and 6 fields, page 3 begins at 20.
short FirstFieldOf(Program& program, short page, short firstField)
{
    for (short before = 1; before < page; ++before) {
        // A page not counted yet is loaded into a scratch window for its number, which is then
        // kept. The custom page has no panel to count.
        if (program.pageFields[before] == 0 && !program.IsCustomPage(before)) {
            Scratch scratch(program, program.frameRows, program.frameColumns);
            const std::string panel = PanelNameAfter(program, PagePanel(program, before),
                                                     program.frame ? program.frame : program.headerWindow);
            program.pageFields[before] = scratch.Fields(panel);
        }
        firstField = static_cast<short>(firstField + program.pageFields[before]);
    }
    return firstField;
}

// Tabs are numbered over the pages shown, without gaps: when pages 1 and 3 are present, tab 2 is
// page 3. A tab that matches no page leaves the program where it is. SelectPageTab does the
// reverse.
short PageOfTab(const Program& program, short tab)
{
    short counted = 0;
    for (short page = 1; page <= program.pageCount; ++page)
        if (program.present[page] && ++counted == tab)
            return page;
    return program.page;
}

void GoToShownPage(Program& program, short firstField)
{
    const short wanted = program.client.show_page;
    // A page out of range is ignored and the current one stays.
    if (wanted < 1 || wanted > program.pageCount)
        return;
    program.page = wanted;
    const std::string name(TextOf(program.client.show_field_name));
    const short owner = program.header != 0 ? short{OwnerKind::Header} : short{OwnerKind::Record};
    const short ownerNumber = program.header != 0 ? program.header : program.record;
    // Page 1 begins at the given first field. For another page the application may name its first
    // field, which is looked up in the file; with no name, or one that yields 0, the start is
    // found by adding up the earlier pages.
    if (wanted == 1)
        program.pageFirstField = firstField;
    else if (const short named =
                 name.empty() ? short{0} : xio_num(program.file, owner, ownerNumber, name.c_str()))
        program.pageFirstField = named;
    else
        program.pageFirstField = FirstFieldOf(program, wanted, firstField);
    program.redraw = true;
}

void ShowCurrentPage(Program& program)
{
    const short window = program.pageWindow;
    if (program.IsCustomPage(program.page) && program.mode != Mode::Prefills) {
        ShowCustomFieldsPage(program);
        return;
    }
    // The custom window must be out of the way before a data page is drawn, and also before the
    // early return for the application's own page.
    HideCustomPage(program);
    // MakeTabs counts only the file's own pages, so a page past them with no fields is an extra
    // one. Nothing is drawn for it here.
    if (program.presentPages > 1 && program.pageFields[program.page] == 0 &&
        program.page > (program.def.page_count < 1 ? 1 : program.def.page_count))
        return; // one that the application shows itself
    // Showing and activating the page window below would otherwise look like the user's doing. On
    // return, the window that was active before is made active again.
    const Quietly quietly(program);
    if (program.redraw)
        xw_clr_window(window);
    if (program.mode != Mode::Prefills) {
        char title[64] = "", subtitle[64] = "";
        xw_get_title(window, title, subtitle);
        xw_chg_title(window, title, "");
    }
    const std::string panel = PanelNameAfter(program, PagePanel(program, program.page), window);
    xw_show_window(window);
    xw_set_active_window(window);
    xw_display_panel(program.screenFile, program.screen.c_str(), panel.c_str(), program.task,
                     program.header != 0 ? HeaderPageMessage : PageMessage, &program);
    // The panel's messages run during the display and may free the program; its fields must not be
    // used after that.
    if (program.Freed())
        return;
    // The count is taken from the panel really shown, and replaces the one made in the scratch
    // window.
    program.pageFields[program.page] = xw_num_fields(window);
    char title[64] = "", subtitle[64] = "";
    xw_get_title(window, title, subtitle);
    // Loading the panel may have brought its own subtitle, so it is removed again. Prefills keep
    // theirs.
    if (subtitle[0] != 0 && program.mode != Mode::Prefills)
        xw_chg_title(window, title, "");
    if (program.presentPages >= 2)
        SelectPageTab(program);
}

// Counts the pages shown up to the current one: with pages 1 and 3 present, page 3 has tab 2.
// Headers have their tabs in their own window, records in the frame.
void SelectPageTab(Program& program)
{
    short tab = 0;
    for (short page = 1; page <= program.page; ++page)
        tab = static_cast<short>(tab + program.present[page]);
    xw_select_tab(program.header != 0 ? program.headerWindow : program.frame, tab);
}

namespace {

// Calls `each(i, field)` for the fields of the window's panel in order, each with the field of the record
// that it shows, the first showing `firstRecordField`, up to the last field of the owner (0: the record
// type).
template <typename Each>
void ForEachShownField(const Program& program, short window, short firstRecordField, short owner,
                       const Each& each)
{
    const short count = xw_num_fields(window);
    // Panel fields beyond the owner's last field are left alone. With a first field of 4, a last
    // of 5 and a panel of 3, the calls are (1, 4) and (2, 5).
    const short last = program.LastFieldOf(owner);
    for (short i = 1; i <= count; ++i) {
        const auto field = static_cast<short>(firstRecordField + i - 1);
        if (field > last)
            break;
        each(i, field);
    }
}

// The characters of a social security number as it is shown.
constexpr short kSocialSecurityLength = sizeof("123-45-6789") - 1;

// A text field drawn otherwise than the file keeps its text holds what the file keeps, no less and no more:
// a field shorter than the text scrolls through it, on its one line or through as many lines as it needs,
// rather than keep only what it shows and lose the rest at Save; a longer one takes no more than the file
// keeps, rather than show characters that Save would drop. A sectioned key's format makes its field.
bool HoldWhatTheFileKeeps(const xio_fld_def& def, xw_field_def& shown)
{
    // So does a phone number, which every width keeps in the same storage, narrower or wider, and a
    // social security number narrower than the one form that it is always shown in.
    if (shown.type == def.type && (def.type == FieldType::Phone || def.type == FieldType::SocialSecurity)) {
        const bool phone = def.type == FieldType::Phone;
        const short whole = phone ? def.storage : kSocialSecurityLength;
        const int length = screen::LengthOf(shown);
        // A phone field is changed whenever its length differs from the storage, a social security
        // field only when it is too short: 9 becomes 11, while 12 stays.
        if (length == whole || (!phone && length > whole))
            return false;
        shown.text_length = whole;
        return true;
    }
    if (shown.type != FieldType::Alpha || def.type != FieldType::Alpha || def.length <= 0 ||
        (def.uses_key_format && !def.long_text))
        return false;
    // The length is that of one line and the capacity that of the whole field. A length of 0
    // cannot grow, which also keeps the division below from dividing by 0.
    const int length = screen::LengthOf(shown), capacity = screen::CapacityOf(shown);
    const bool grows = capacity < def.length && length > 0;
    const bool shrinks = !def.uses_key_format && capacity > def.length;
    if (!grows && !shrinks)
        return false;
    if (shown.lines <= 1) {
        shown.text_length = def.length;
        return true;
    }
    // Rounded up to whole lines: a text of 100 characters in lines of 30 needs (100 + 29) / 30 =
    // 4.
    if (grows)
        shown.total_lines = static_cast<short>((def.length + length - 1) / length);
    // The capacity is worked out again because the lines may just have changed. Four lines of 30
    // would take 120 characters, so the field is bound to the 100 that the file keeps.
    if (!def.uses_key_format && screen::CapacityOf(shown) > def.length)
        shown.bound_length = def.length;
    return true;
}

// The storage of the numbers of one or two digits.
constexpr short kUnsignedByte = 1;

} // namespace

// Fits each field of a freshly loaded panel to what the record can hold, and fills its choices
// from the dictionary. The same `shown` is carried from step to step, so each change keeps those
// made before it.
void SetUpFields(Program& program, short window, short firstRecordField)
{
    ForEachShownField(program, window, firstRecordField, program.header, [&](short i, short field) {
        const xio_fld_def def = program.FieldDef(field);
        xw_field_def shown{};
        xw_get_field_def(window, i, &shown);
        // Fields meant for the audit can be seen but not typed into, except while auditing.
        if (mark::AuditOnly(def) && !program.auditing) {
            shown.display_only = 1;
            xw_chg_field(window, i, &shown);
        }
        if (def.uses_key_format)
            xk_set_field(def.key_format, def.key_part, i, window);
        if (HoldWhatTheFileKeeps(def, shown))
            xw_chg_field(window, i, &shown);
        // A panel field may be wider than the number that the record holds, or signed over one byte, which
        // holds no sign: a negative number would be kept as 0.
        if (shown.type == FieldType::Numeric && def.type == FieldType::Numeric && def.length > 0) {
            shown.bound_digits = def.length;
            shown.bound_decimals = def.decimals;
            if (!def.is_signed && def.storage == kUnsignedByte)
                shown.is_signed = 0;
            xw_chg_field(window, i, &shown);
        }
        // A field drawn for hours past a day, over a time of day, would store hours that it does not keep;
        // one drawn for a time of day, over hours past a day, would refuse those that it holds.
        if (shown.type == FieldType::Time && def.type == FieldType::Time &&
            (shown.elapsed_time != 0) != (def.elapsed != 0)) {
            shown.elapsed_time = def.elapsed != 0;
            xw_chg_field(window, i, &shown);
        }
        // A list that the panel already filled keeps its items, whereas a combo box is emptied and
        // filled again. Both are done only for fields that are a choice in the file.
        const bool emptyList = shown.type == FieldType::List && xw_num_list_items(window, i) == 0;
        if ((emptyList || shown.type == FieldType::Combo) && IsChoice(def.type)) {
            // The record holds the item's number, and the field its place: they are one only in the
            // dictionary's order.
            if (shown.sorted) {
                shown.sorted = 0;
                xw_chg_field(window, i, &shown);
            }
            // Item 1 is deleted until none is left, as the remaining items move up after each
            // deletion.
            if (shown.type == FieldType::Combo)
                while (xw_num_combo_items(window, i) > 0)
                    xw_del_combo(window, i, 1);
            // Items go in by their number, so that item 3 stands in place 3 and the place chosen
            // can be stored as it is.
            for (short item = 1; item <= def.items; ++item) {
                char text[kItemTextSize] = "";
                xio_get_item_alpha(program.file, field, item, nullptr, text);
                if (shown.type == FieldType::List) {
                    const xw_list_def entry{.text = text, .value = item};
                    xw_ins_list(window, i, static_cast<short>(item), &entry, 1);
                } else {
                    xw_ins_combo(window, i, static_cast<short>(item), text);
                }
            }
        }
    });
}

void WriteCustomDescriptions(Program& program, short window, short firstRecordField)
{
    constexpr short kDescriptionAttribute = 8192;
    const short count = xw_num_fields(window);
    for (short i = 1; i <= count; ++i) {
        const xio_fld_def def = program.FieldDef(static_cast<short>(firstRecordField + i - 1));
        // Types from Radio on, and fields whose description may not be customized, keep the text
        // drawn on the panel.
        if (def.type >= FieldType::Radio || !mark::Customizable(def))
            continue;
        xw_field_def shown{};
        xw_get_field_def(window, i, &shown);
        // A check box carries its text within the field, while other fields have a label beside
        // them. An empty description leaves that label as drawn.
        if (shown.type == FieldType::YesNo)
            xw_chg_checkbox_alpha(window, i, def.description);
        else if (def.description[0] != '\0')
            WriteFieldLabel(window, i, std::string(TextOf(def.description)), kDescriptionAttribute);
    }
}

void WriteRecordIntoPage(Program& program, short owner)
{
    const short window = program.pageWindow;
    ForEachShownField(program, window, program.pageFirstField, owner, [&](short i, short field) {
        // Emptied for each field, so that nothing of the previous value, such as its pointer to a
        // long text, stays behind.
        program.value = {};
        xio_get_field(program.file, owner, field, &program.value);
        const xio_fld_def def = program.FieldDef(field, kBrief);
        xw_field_def shown{};
        xw_get_field_def(window, i, &shown);
        // The custom list box takes the stored key and the format together, so the value must
        // reach it before the key is formatted below.
        if (InCustomListBox(def, shown)) {
            xk_custom_list_put_field(window, i, def.key_format, &program.value);
            return;
        }
        if (def.uses_key_format) {
            FormatStoredKey(def.key_format, def.key_part, program.value.alpha);
            screen::HoldWholeKey(window, i, program.value.alpha);
        }
        // These conversions check the types themselves and leave other values alone, so they can
        // be called for every field.
        LongTextIntoShortField(def, shown, program.value);
        NumberIntoCheckBox(def, shown, program.value);
        if (def.type == FieldType::Date)
            DateIntoWholeDate(shown, program.value);
        xw_put_field(window, i, &program.value);
    });
    xw_wr_panel(window);
    // The field to activate is set before the callback, which can therefore see it or act on it.
    program.Client(window).field = FieldToActivate(window);
    if (program.def.on_fields_shown)
        program.def.on_fields_shown(&program.client);
}

// Compares a typed value with the record by the parts that its type uses. Trailing blanks do not
// count, so "AB  " equals "AB", and a long text is used in place of the short one where there is
// one. Types without a case compare their number, as the choices do.
bool RecordHolds(const Program& program, short owner, short field, short type, const x_value_def& typed)
{
    x_value_def held{};
    xio_get_field(program.file, owner, field, &held);
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Phone:
        return TrimRight(held.text ? held.text : held.alpha, " ") ==
               TrimRight(typed.text ? typed.text : typed.alpha, " ");
    case FieldType::YesNo: return (held.yes_no != 0) == (typed.yes_no != 0);
    case FieldType::Date:
        return held.date.month == typed.date.month && held.date.day == typed.date.day &&
               held.date.year == typed.date.year;
    case FieldType::Time:
        return held.time.hour == typed.time.hour && held.time.minute == typed.time.minute &&
               held.time.second == typed.time.second && held.time.hundredths == typed.time.hundredths;
    default: return held.num == typed.num;
    }
}

void ReadPageIntoRecord(Program& program, short window, short owner)
{
    ForEachShownField(program, window, program.pageFirstField, owner, [&](short i, short field) {
        xw_field_def shown{};
        xw_get_field_def(window, i, &shown);
        // Untouched fields are skipped, so a value that the screen shows only in part, such as a
        // date without its year, is not written back in that form.
        if (!shown.changed)
            return;
        x_value_def typed{};
        xw_get_field(window, i, &typed);
        const xio_fld_def def = program.FieldDef(field, kBrief);
        // The typed value is brought back to the record's form: the key loses its format first,
        // and only then may a long text point to it.
        if (def.uses_key_format)
            xk_unformat_field(def.key_format, def.key_part, typed.alpha);
        ShortFieldIntoLongText(def, typed);
        CheckBoxIntoNumber(def, shown, typed);
        if (def.type == FieldType::Date) {
            // The century is settled on the year as typed, before the missing parts are filled in
            // from the record.
            YearInTheRecordsCentury(program.file, owner, field, window, i, typed);
            DateInTheRecordsForm(program, owner, field, typed);
        }
        // A field read again after a refused save, or typed over with what it held, is no change.
        const bool recorded = Recording(program) && !RecordHolds(program, owner, field, def.type, typed);
        const short entry = AuditEntry(program, field);
        if (recorded)
            FieldBefore(program, field, entry, false);
        xio_put_field(program.file, owner, field, &typed);
        if (recorded)
            FieldAfter(program, field, entry);
    });
}

// On a key that does not fit, the cursor goes to the position that xk_valid reports. The field
// must be active first for the cursor to be placed in it.
bool FitsKeyFormat(short window, short i, const xio_fld_def& def, x_value_def& typed)
{
    short position = 0;
    if (xk_valid(def.key_format, def.key_part, nullptr, &position, &typed))
        return true;
    xw_set_active_field(window, i);
    xw_move_entry_cursor(window, i, position);
    return false;
}

void LongTextIntoShortField(const xio_fld_def& def, const xw_field_def& shown, x_value_def& value)
{
    if (def.long_text && !screen::HoldsLongText(shown) && value.text)
        CopyText(value.alpha, value.text);
}

// A key with a format that is shown in a combo box is filled as a custom list, not as an ordinary
// text.
bool InCustomListBox(const xio_fld_def& def, const xw_field_def& shown)
{
    return def.uses_key_format && shown.type == FieldType::Combo;
}

void ShortFieldIntoLongText(const xio_fld_def& def, x_value_def& value)
{
    // The long text then points into the same value, so it is good only as long as that value
    // lives, and a copy of the value would still point to the first one.
    if (def.long_text && !value.text)
        value.text = value.alpha;
}

void NumberIntoCheckBox(const xio_fld_def& def, const xw_field_def& shown, x_value_def& value)
{
    // Any number but 0 shows as ticked. A stored 5 stays 5 unless the user changes the box, since
    // unchanged fields are not read back.
    if (shown.type == FieldType::YesNo && def.type == FieldType::Numeric)
        value.yes_no = value.num != 0;
}

void CheckBoxIntoNumber(const xio_fld_def& def, const xw_field_def& shown, x_value_def& value)
{
    if (shown.type == FieldType::YesNo && def.type == FieldType::Numeric)
        value.num = value.yes_no ? std::pow(10.0, def.decimals) : 0;
}

namespace {

// The parts that the field did not show are taken from the record's date, or from none (`fromRecord` false).
void DateInTheFieldsForm(const Program& program, short owner, short field, x_value_def& value,
                         bool fromRecord)
{
    x_date_type& date = value.date;
    if (date.month == 0)
        return; // no date
    const xio_fld_def def = program.FieldDef(field);
    // The record keeps no day here, so a day that was typed is dropped. In the same way a
    // month-and-day field below drops its year.
    if (def.month_year) {
        date.day = 0;
        return;
    }
    if (mark::DateStyle(def) == mark::kMonthAndDay) {
        date.year = 0;
        return;
    }
    if (date.day != 0 && date.year != 0)
        return;
    x_value_def held{};
    if (fromRecord)
        xio_get_field(program.file, owner, field, &held);
    // With no date to borrow from, today supplies the year. It does not supply the day, which
    // becomes 1: typing 5/2024 gives May 1, 2024.
    const bool wasHeld = held.date.month != 0;
    if (!wasHeld)
        xd_get_date(&held.date);
    // The year comes before the day, because the length of February depends on it.
    if (date.year == 0)
        date.year = held.date.year;
    // The record's day is cut to the month's length: a record of March 31 changed to February 2023
    // becomes February 28.
    if (date.day == 0)
        date.day = std::min(wasHeld && held.date.day > 0 ? held.date.day : short{1}, xd_month_length(&date));
}

} // namespace

void DateInTheRecordsForm(const Program& program, short owner, short field, x_value_def& value)
{
    DateInTheFieldsForm(program, owner, field, value, true);
}

void DateInANewRecordsForm(const Program& program, short field, x_value_def& value)
{
    // There is no record to read yet, so the owner of 0 is not used to fetch a date.
    DateInTheFieldsForm(program, 0, field, value, false);
}

void YearInTheRecordsCentury(short file, short owner, short field, short window, short shownField,
                             x_value_def& value)
{
    constexpr short kCentury = 100;
    xw_field_def shown{};
    xw_get_field_def(window, shownField, &shown);
    // Widths 7 and 10 read four digits, and 5 two only for a month and year.
    const bool twoDigits =
        shown.type == FieldType::Date && (shown.width == 8 || (shown.width == 5 && shown.month_year));
    // A year of 0 was not typed at all, and one typed in full is taken as it stands.
    if (!twoDigits || value.date.year == 0 || screen::TypedTheWholeYear(window, shownField))
        return;
    x_value_def held{};
    xio_get_field(file, owner, field, &held);
    // The two digits shown could not tell the century. If the record holds 1925 and the field,
    // showing 25, comes back as 2025, the record's 1925 is kept. A different year, such as 26,
    // keeps the century that it was read with.
    if (held.date.year != 0 && held.date.year % kCentury == value.date.year % kCentury)
        value.date.year = held.date.year;
}

void DateIntoWholeDate(const xw_field_def& shown, x_value_def& value)
{
    x_date_type& date = value.date;
    // A field of width 5 that is not month and year shows month and day, so a missing year does
    // not matter to it.
    const bool monthDay = shown.width == 5 && !shown.month_year;
    if (shown.type != FieldType::Date || shown.month_year || monthDay || date.month == 0)
        return;
    if (date.day == 0)
        date.day = 1;
    if (date.year == 0) {
        x_date_type today{};
        xd_get_date(&today);
        date.year = today.year;
        // February 29 without a year needs a leap year: from 2025 the loop moves on to 2028. Other
        // dates take this year.
        while (date.day > xd_month_length(&date))
            ++date.year;
    }
}

// Prefers the first usable field that starts a group, wherever it stands, over the first usable
// field. The result is 0 when every field is hidden, disabled or for display only.
short FieldToActivate(short window)
{
    short first = 0;
    const short count = xw_num_fields(window);
    for (short i = 1; i <= count; ++i) {
        xw_field_def def{};
        xw_get_field_def(window, i, &def);
        if (def.display_only || def.hidden || def.disabled)
            continue;
        if (def.group_start)
            return i;
        if (first == 0)
            first = i;
    }
    return first;
}

bool TabChangeAllowed(Program& program, short window)
{
    // The application is not asked when the custom page is left; FrameMessage checks that page's
    // values once the tab is selected. Elsewhere a 0 from the callback refuses the change.
    if (!program.IsCustomPage(program.page)) {
        const short active = xw_active_window();
        program.Client(window).field = active ? xw_active_field(active) : short{0};
        if (program.def.on_tab_change && program.def.on_tab_change(&program.client) == 0)
            return false;
    }
    const short page = program.pageWindow;
    // The active window is asked for again, since the callback may have changed it. The page is
    // checked only if the user is working in it.
    if (page != 0 && xw_active_window() == page) {
        if (!PanelEdited(program, page))
            return false;
    }
    return true;
}

// Checks the whole panel. On a failure the application hears which field is being entered, and
// then that field is activated and the cursor put at the fault, so the user stays there.
bool PanelEdited(Program& program, short window)
{
    short failed = 0, position = 0;
    if (xw_edit_panel(window, &failed, &position))
        return true;
    program.Client(window).field = failed;
    program.Call(program.def.on_field_enter, window, 0);
    xw_set_active_field(window, failed);
    xw_move_entry_cursor(window, failed, position);
    return false;
}

// The caller chooses the captions of Save and List, while the button codes stay the same, so the
// handling of the buttons does not depend on the wording.
void DrawEditingButtons(short window, const char* save, const char* list)
{
    xw_draw_button(window, Button::Cancel, 0, 0, 0, 0, "Cancel", 0);
    xw_draw_button(window, Button::Save, 0, 0, 0, 0, save, 1);
    xw_draw_button(window, Button::List, 0, 0, 0, 0, list, 0);
}

} // namespace kn::recmaint
