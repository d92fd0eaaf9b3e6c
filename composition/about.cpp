#include "composition/about.h"

#include "appframe/application.h"
#include "base/errors.h"
#include "base/internal/library_function.h"
#include "base/path.h"
#include "base/text_utilities.h"
#include "base/version.h"
#include "platform/gui/drawing/internal/context.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows/internal/frames.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/buttons.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/message_box.h"
#include "screen/panels.h"
#include "screen/window.h"

#include <set>

using namespace kn;

namespace {

constexpr short kMoreButton = 100;
constexpr short kLabelColumn = 11;
constexpr short kValueColumn = 30;
constexpr short kNoticeColumn = 4;
constexpr short kButtonHeight = 3;
constexpr UINT kProgramPicture = 1; // the number of both its icon and its bitmap
constexpr char kNotice[] = "Copyright \xA9 Wendmarrow ";

struct LibraryVersion {
    char description[44] = "";
    char version[12] = "";
};

std::string CopyrightDate()
{
    const CString path = knPath::Screens(KNGetApplication()->Abbr() + ".scr");
    ScreenFileInfo info;
    const short file = _xw_open_screen_path(path, &info);
    if (file < 0)
        x_io_abort(0, path);
    xw_cls_screen_file(file);
    return info.copyrightDate;
}

std::vector<std::pair<const char*, CString>> Versions()
{
    constexpr int kLongestCdVersion = 7;
    LibraryVersion system;
    x_dll_version(system.description, system.version);
    std::vector<std::pair<const char*, CString>> versions{
        {"Application Version", KNGetApplication()->Version().String(true)},
        {"System Version", system.version}};
    if (const std::optional<std::string> text = ReadWholeFile(knPath::Install("cdver.txt")))
        versions.emplace_back("CD Version",
                              CString(text->substr(0, text->find_first_of("\r\n"))).Left(kLongestCdVersion));
    return versions;
}

short OpenAboutWindow()
{
    constexpr short kRowsBesideVersions = 10;
    constexpr int kLeastColumns = 43;
    const auto versions = Versions();
    const std::string notice = kNotice + CopyrightDate();
    const auto columns =
        static_cast<short>(std::max(kLeastColumns, xw_string_length(0, notice.c_str()) / 2 + 6));
    xw_wind_def definition{.rows = static_cast<short>(kRowsBesideVersions + versions.size()),
                           .columns = columns,
                           .border = true,
                           .popup = true,
                           .attribute = Attribute::OnButtonFace};
    const short window = xw_open_window(&definition);
    const auto write = [&](short row, short column, const char* text) {
        xw_wr_string(window, row, column, TextKind::Left, 0, 0, text);
    };
    const auto ruleAt = [&](short halfRow) {
        xw_draw_line(window, halfRow, 0, halfRow, 2 * columns, LineStyle::Solid, 0, LineLayer::UnderText,
                     false);
    };

    xw_draw_icon(window, 6, 10, kProgramPicture, IconDisplay::Plain, IconExtent::NotClickable);
    write(2, kLabelColumn, KNGetApplication()->Name());
    xw_draw_button(window, ButtonId::Ok, 3, 2 * columns - 11, kButtonHeight, 15, "~OK", false);
    xw_highlight_button(window, ButtonId::Ok);
    short row = 3;
    for (const auto& [label, version] : versions) {
        write(++row, kLabelColumn, label);
        write(row, kValueColumn, version);
    }
    ruleAt(2 * ++row - 1);
    write(++row, kNoticeColumn, notice.c_str());
    write(++row, kNoticeColumn, "All rights reserved.");
    ruleAt(2 * row + 1);
    xw_draw_button(window, kMoreButton, 2 * row + 4, 2 * columns - 40, kButtonHeight, 40,
                   "~Additional Information...", false);
    return window;
}

void PutPath(short window, short field, const std::string& path)
{
    xw_field_def definition;
    xw_get_field_def(window, field, &definition);
    x_value_def value{};
    CopyText(value.alpha, ToUpper(AbbreviatedPath(path, definition.width)));
    xw_put_field(window, field, &value);
}

void ListLibraries(short window, short field)
{
    std::string system;
    const auto add = [&](const auto& describe) {
        LibraryVersion library;
        describe(library.description, library.version);
        const std::string text = Format("%-41s\t%s", library.description, library.version);
        // The system's libraries are linked into the program and come first, though one of them may also be
        // found by name.
        if (text == system)
            return;
        if (system.empty())
            system = text;
        const xw_list_def item{.text = text.c_str()};
        xw_ins_list(window, field, xw_num_list_items(window, field) + 1, &item, true);
    };
    add(x_dll_version);
    std::set<std::string> names;
    for (const std::string& name : InstalledLibraries())
        // An underscore before the last character marks a variant of another library.
        if (name.size() < 2 || name[name.size() - 2] != '_')
            names.insert(ToLower(name));
    for (const std::string& name : names)
        if (const kndllFunction2<char*, char*> describe(name, "X_DLL_VERSION"); describe)
            add(describe);
}

void ShowAdditionalInformation()
{
    enum : short { WorkingFolder = 1, SystemFolder, Libraries };
    xw_start_wait("");
    const short file = xw_open_screen_file("KN");
    const short window = xw_display_panel(file, "COPYRT", "ADDITNL", 0, nullptr, nullptr);
    const CString system = knPath::System();
    PutPath(window, WorkingFolder, GetCurrentDirectory());
    PutPath(window, SystemFolder, system.Left(system.GetLength() - 1).str());
    ListLibraries(window, Libraries);
    xw_wr_panel(window);
    xw_stop_wait();
    for (xw_read_def read{}; read.type != InputEvent::Button && read.type != InputEvent::Close;)
        xw_rd_panel(&read);
    xw_cls_window(window);
    xw_cls_screen_file(file);
}

// Over the whole frame, until a key or a click. False when the program has none.
bool ShowPicture()
{
    if (!LoadBitmap(kProgramPicture, GetModuleHandle()))
        return false;
    const RECT room = GetClientRect(GetMdiClient(_xw_get_hwnd(xw_base_window())));
    const auto cells = [](LONG pixels, LONG cell) {
        return static_cast<short>(std::max((pixels + cell - 1) / cell, 1));
    };
    xw_wind_def definition{.rows = cells(room.bottom, _xw_row_height()),
                           .columns = cells(room.right, _xw_cell_width()),
                           .popup = true};
    const short window = xw_open_window(&definition);
    _xw_set_paint_fun(window, [](short self, HDC context) {
        DrawPicture(context, GetClientRect(_xw_get_hwnd(self)), LoadBitmap(kProgramPicture));
    });
    xw_read_def read{};
    do
        xw_rd_key(&read);
    while (read.type == InputEvent::MouseMove);
    xw_cls_window(window);
    return true;
}

// Answers whether the About window is done.
bool HandleEvent(const xw_read_def& event)
{
    if (event.type == InputEvent::Button && event.button == kMoreButton)
        ShowAdditionalInformation();
    if (event.type != InputEvent::Key)
        return event.type == InputEvent::Close ||
               (event.type == InputEvent::Button && event.button == ButtonId::Ok);
    if (event.key == KeyCode::CtrlPageDown)
        return ShowPicture();
    if (event.key != KeyCode::Enter)
        xw_beep();
    return event.key == KeyCode::Enter;
}

} // namespace

void knHelpAboutTask::Start()
{
    const short window = OpenAboutWindow();
    xw_read_def event{};
    do
        xw_rd_key(&event);
    while (!HandleEvent(event));
    xw_cls_window(window);
}
