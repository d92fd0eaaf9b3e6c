/*
 * Builds windows from the panels of screen files. Opening a file reads it whole, checks its size
 * and format, and keeps it in a table under a handle. Displaying a panel finds it through the
 * file's directory, copies its bytes, and opens a window for it or refills the active one. One
 * reader then passes from the panel's header through window, background, buttons, fields and
 * messages, so each loader must take exactly its own bytes. Damaged contents end in a Fault.
 */
#include "screen/panels.h"

#include "base/country.h"
#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "base/internal/hooks.h"
#include "base/path.h"
#include "platform/sys/files.h"
#include "screen/buttons.h"
#include "screen/detail/frame.h"
#include "screen/detail/panel_art.h"
#include "screen/detail/window_table.h"
#include "screen/internal/hooks.h"
#include "screen/message_box.h"

using namespace kn;
using namespace kn::screen;

namespace {

constexpr short kLongestTitle = 40;

// Small enough to be read whole. It stays open, so that nobody changes it meanwhile.
struct ScreenFile {
    File file;
    Bytes bytes;
    format::FileHeader header;

    // At the panel's start; none when the file has no such panel.
    std::optional<ByteReader> Find(std::string_view screen, std::string_view panel) const
    {
        // The directory follows the 141 bytes of the header with 22 bytes an entry, so the third
        // entry starts at 185. The first match wins, and a name of more than 8 characters can
        // match none. Offsets count from the start of the file.
        ByteReader reader(bytes);
        reader.Seek(sizeof header);
        for (int index = 0; index < header.panels && reader.Ok(); ++index) {
            const auto entry = reader.Read<format::DirectoryEntry>();
            if (reader.Ok() && EqualNoCase(TextOf(entry.screen), screen) &&
                EqualNoCase(TextOf(entry.panel), panel))
                return reader.Seek(CheckedCount(entry.offset));
        }
        return std::nullopt;
    }
};

// The limit keeps handles within a short, whose negative values are left for failure.
HandleTable<ScreenFile> screenFiles(INT16_MAX);

// Not the table's Checked: a bad handle is reported as an error on the screen file, as a failed read is.
const ScreenFile& CheckedFile(short handle)
{
    const ScreenFile* const file = screenFiles.Find(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        x_io_abort(0, "screen file");
        // Should x_io_abort come back, this keeps the null pointer from being used below.
        Fail(Fault::ScreenFileDamaged);
    }
    return *file;
}

void WarnOfOtherCountry(short country)
{
    // A country of 0 on either side matches anything. This only warns; the file opens all the
    // same.
    x_country_def current;
    x_get_country_info(&current);
    if (country != 0 && current.country != 0 && current.country != country && !base::InBackground())
        xw_wr_message(0, MessageKind::Warning, "Application does not match country currently selected.");
}

void Describe(xw_wind_def& def, const format::WindowRecord& record)
{
    def.min_rows = record.minRows;
    def.min_columns = record.minColumns;
    def.button_rows = record.buttonRows;
    // Asked before the new window opens, while the earlier one is still active.
    def.relative_window = record.besideActive ? xw_active_window() : 0;
    def.vertical_placement = record.verticalPlacement;
    def.horizontal_placement = record.horizontalPlacement;
    def.half_row_offset = record.halfRowOffset;
    def.half_column_offset = record.halfColumnOffset;
    def.vertical_pixel_offset = record.verticalPixelOffset;
    def.horizontal_pixel_offset = record.horizontalPixelOffset;
    def.may_leave_parent = record.mayLeaveParent;
    def.sizable = record.sizable;
    def.related = record.related;
    def.border = record.border;
    def.caption = record.caption;
    def.reserved = record.reserved;
    def.system_menu = record.systemMenu;
    def.vertical_scroll = record.verticalScroll;
    // The file has positions plus 1: a stored 1 becomes 0, and 0 becomes -1.
    def.vertical_position = static_cast<short>(record.verticalPosition - 1);
    def.horizontal_scroll = record.horizontalScroll;
    def.horizontal_position = static_cast<short>(record.horizontalPosition - 1);
    def.maximize_box = record.maximizeBox;
    def.popup = record.popup;
    def.context_help = record.contextHelp;
    def.hidden = record.hidden;
    def.tall_rows = record.tallRows;
    def.attribute = record.attribute;
}

// What was drawn on it stays.
short TakeOverActiveWindow(const xw_wind_def& given)
{
    // For a panel without a window of its own. The window keeps its size and place: the given rows
    // and columns are not used.
    const WindowRef window = Checked(xw_active_window());
    xw_wind_def& def = window->def;
    // A page is filled unseen, and shows again at the next refresh.
    if (def.related && !def.border && window->shown)
        HideFrame(*window);
    window->fields.Clear();
    window->decorations.clear();
    window->messages.clear();

    // What the caller leaves out keeps its old value, except user_data, which is always replaced:
    // a message function that stays then gets the new data.
    def.help_id = given.help_id ? given.help_id : def.help_id;
    def.owner = given.owner ? given.owner : def.owner;
    def.message_fun = given.message_fun ? given.message_fun : def.message_fun;
    def.user_data = given.user_data;
    // Neither pointer may be null. One filled text is enough to set both, and the other is then
    // passed empty.
    if (*given.title || *given.subtitle)
        xw_chg_title(def.window, given.title, given.subtitle);
    return def.window;
}

void LoadButtons(Window& window, ByteReader& panel, int count)
{
    // A text that fills its 31 characters has no terminating zero, so it goes through a string,
    // which lives until the call is done.
    for (const format::ButtonRecord& button : ReadRecords<format::ButtonRecord>(panel, count))
        xw_draw_button(window.Number(), button.id, button.row, button.column, button.height, button.width,
                       std::string(TextOf(button.text)).c_str(), button.validate);
}

// A field works out the size of its text by itself, whatever the file says.
void LoadFields(Window& window, ByteReader& panel, const format::PanelHeader& header)
{
    for (const format::FieldRecord& record : ReadRecords<format::FieldRecord>(panel, header.fields)) {
        const xw_field_def field = format::Unpack(record).definition;
        // The whole width of the field must lie within the limits, not only its first cell.
        Require(Part{1, kMaxRows, 1, kMaxColumns}.Contains(Part::Run(field.row, field.column, field.width)),
                Fault::ScreenFileDamaged);
        // Count plus 1 appends, so in a new or emptied window the first record becomes field 1.
        window.fields.Insert(window.fields.Count() + 1, field);
    }
    // Without fields no decoration bytes are taken, whatever the header says, and the reader stays
    // at the messages.
    const ByteView decorations = panel.Take(header.fields ? CheckedCount(header.decorationBytes) : 0);
    window.decorations.assign(decorations.begin(), decorations.end());
}

void LoadMessages(Window& window, ByteReader& panel, const format::PanelHeader& header)
{
    // The directory comes first, then the texts in one block, and an entry's offset counts from
    // the start of that block. A stored kind of 3 becomes 101 + 3 = 104, YesNo.
    const auto directory = ReadRecords<format::MessageEntry>(panel, header.messages);
    ByteReader texts(panel.Take(header.messages ? CheckedCount(header.messageBytes) : 0));
    for (const format::MessageEntry& entry : directory)
        window.messages.push_back(
            {static_cast<short>(MessageKind::Information + entry.kind),
             std::string(texts.Seek(entry.offset).FixedText(CheckedCount(entry.length)))});
    // Checked once after the loop: an entry that reaches past the texts counts as damage.
    Require(panel.Ok() && texts.Ok(), Fault::ScreenFileDamaged);
}

} // namespace

short _xw_open_screen_path(const char* path, ScreenFileInfo* info)
{
    // Other processes may read the file while it is held, but not write or delete it.
    File file(TextOrEmpty(path), GENERIC_READ, FILE_SHARE_READ);
    auto bytes = file ? file.ReadAll() : std::nullopt;
    if (!bytes)
        return -1;
    // Must precede Load, which would read past the end of a file shorter than 141 bytes.
    Require(bytes->size() >= sizeof(format::FileHeader), Fault::ScreenFileDamaged);
    const auto header = Load<format::FileHeader>(bytes->data());
    Require(TextOf(header.format) == format::kVersion, Fault::ScreenFileVersion);
    WarnOfOtherCountry(header.country);
    if (info)
        *info = {std::string(TextOf(header.version)), header.country,
                 std::string(TextOf(header.copyrightDate))};
    // The file and the bytes are moved into the table, so neither local may be used after this.
    return screenFiles.Add(std::make_unique<ScreenFile>(std::move(file), std::move(*bytes), header));
}

short xw_open_screen_file(const char* name)
{
    // The ending is added even to a name that has one. "main" becomes main.scr in the screens
    // folder, while "forms\main" counts as a path because of its backslash.
    const CString file = CString(name) + ".scr";
    const CString path = file.FindOneOf(":\\") >= 0 ? file : knPath::Screens(file);
    const short handle = _xw_open_screen_path(path, nullptr);
    if (handle < 0)
        x_io_abort(0, path);
    return handle;
}

void xw_cls_screen_file(short file)
{
    screenFiles.Remove(file);
}

bool kn::ScreenFileHasPanel(short file, std::string_view screen, std::string_view panel)
{
    // A bad handle is a fault here, not an answer of false.
    return CheckedFile(file).Find(screen, panel).has_value();
}

short xw_display_panel(short file, const char* screen, const char* name, short owner, xw_message_fun function,
                       void* user_data)
{
    auto found = CheckedFile(file).Find(TextOrEmpty(screen), TextOrEmpty(name));
    if (!found)
        Fatal(Fault::ScreenNotFound, TextOrEmpty(name));
    // A copy, since a message function may close the file while its panel is drawn.
    const ByteView rest = found->Take(found->Remaining());
    const Bytes bytes(rest.begin(), rest.end());
    ByteReader panel(bytes);

    const auto header = panel.Read<format::PanelHeader>();
    // The titles are kept in named strings because def only points to them, and they must last
    // until the window is made.
    const std::string title =
        WithDescriptions(panel.FixedText(CheckedCount(header.titleLength)), kLongestTitle);
    const std::string subtitle =
        WithDescriptions(panel.FixedText(CheckedCount(header.subtitleLength)), kLongestTitle);
    xw_wind_def def{.rows = header.rows,
                    .columns = header.columns,
                    .help_id = header.helpId,
                    .title = title.c_str(),
                    .subtitle = subtitle.c_str(),
                    .owner = owner,
                    .message_fun = function,
                    .user_data = user_data};
    // Read only when hasWindow is set; otherwise the background follows at once, and reading a
    // record here would shift everything after it.
    if (header.hasWindow)
        Describe(def, panel.Read<format::WindowRecord>());
    // Checked before a window is opened or changed, so that a damaged head leaves the screen as it
    // was.
    Require(panel.Ok(), Fault::ScreenFileDamaged);

    const WindowRef window = Checked(header.hasWindow ? xw_open_window(&def) : TakeOverActiveWindow(def));
    // The order is that of the file: each call starts where the one before stopped reading.
    DrawBackground(*window, panel, header);
    LoadButtons(*window, panel, header.buttons);
    LoadFields(*window, panel, header);
    LoadMessages(*window, panel, header);
    if (InTestMode())
        xw_refresh();
    // Sent last, so that the message function finds the buttons, fields and messages in place.
    window->Send(WindowMessage::PanelShown);
    return window->Number();
}
