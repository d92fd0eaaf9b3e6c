#include "tests/select/picker_fixture.h"

#include "folders/control.h"
#include "folders/field_table.h"
#include "platform/gui/classes.h"
#include "platform/sys/paths.h"
#include "screen/buttons.h"
#include "screen/detail/window_table.h"

#include <cstdlib>

namespace kn::test {

namespace {

PickerTest* current;

constexpr char kLedger[] = R"(dictionary TS M 1.0.0 Ledger
    header settings
      field VAT    "Tax rate"  numeric 4
      field SECRET Secret      alpha 4 hidden
    record customer code id=1
      field CODE   Code        alpha 4 key
      field NAME   Name        alpha 20
      field CITY   City        alpha 15
      field USUAL  "Usual job" alpha 5 format=16
    record job number id=3
      field JOBNO  "Job number" alpha 5 key format=16
      field TITLE  Title        alpha 20
    record invoice number id=2
      field NUMBER Number      numeric 4 key
      field WORK   Job         alpha 5 format=16
      field OTHER  "Other job" alpha 5 format=16
      field AMOUNT Amount      numeric 8 decimals=2
    record note text hidden
      field TEXT   Text        alpha 20 key
      field BODY   Body        alpha 20)";

constexpr char kArchive[] = R"(dictionary TS A 1.0.0 Archive
    record invoice number id=2
      field NUMBER Number      numeric 4 key
      field TOTAL  Total       numeric 8
    record order number id=4
      field ORDER  Order       numeric 4 key
      field PLACED Placed      date)";

constexpr char kStock[] = R"(dictionary UV M 1.0.0 Stock
    header "stock settings"
      field BIN    Bin         alpha 4
    record item code id=1
      field ITEM   Item        alpha 8 key
      field PRICE  Price       numeric 6 decimals=2)";

short OnOwner(short, short message, short list, short a1, short a2, short a3, short a4)
{
    const Told told{message, list, a1, a2, a3, a4};
    current->told.push_back(told);
    return current->answer(told);
}

CStatusBar& StatusBar()
{
    static CStatusBar bar;
    return bar;
}

void InstallFieldTable()
{
    PutFile(std::string(kSystemFolder) + R"(\misc\kn.fld)", " 16    job             A M 15 10\r\n");
    x_load_knfield_table();
    xc_init_control_file();
    const xc_section_def sections[] = {{"site", 0, 2, '-'}, {"work order", 0, 3}};
    xc_put_section_def(PickerTest::kJobKind, 1, &sections[0]);
    xc_put_section_def(PickerTest::kJobKind, 2, &sections[1]);
}

} // namespace

PickerTest::PickerTest() : frame(new CMDIFrameWnd)
{
    current = this;
    InstallSystem();
    InstallFieldTable();
    PutFile(knPath::Miscellaneous("kn.apl"), "TS Ledger\nUV Stock\nWX Wages\n");
    PutFile(knPath::Miscellaneous("kn.nam"), "tsm Ledger NAMED\ntsa Archive NAMED\nuvm Stock NAMED\n");
    InstallDictionary("tsm", kLedger);
    InstallDictionary("tsa", kArchive);
    InstallDictionary("uvm", kStock);
    xio_initialize();
    ledger = DataFile::OpenDictionary("tsm");
    archive = DataFile::OpenDictionary("tsa");
    other = DataFile::OpenDictionary("uvm");

    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    StatusBar().Create(*frame);
    MoveWindow(frame->m_hWnd, {0, 0, 900, 640});
    ShowWindow(frame->m_hWnd, SW_SHOW);
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    xw_wind_def window{.rows = 4,
                       .columns = 30,
                       .vertical_placement = Placement::Start,
                       .horizontal_placement = Placement::Start,
                       .border = 1,
                       .caption = 1,
                       .title = "Owner",
                       .message_fun = OnOwner};
    owner = xw_open_window(&window);
}

PickerTest::~PickerTest()
{
    answer = [](const Told&) { return 1; };
    ledger.reset(), archive.reset(), other.reset();
    _xw_close_all_windows();
    DestroyWindow(frame->m_hWnd);
}

xle_init_def PickerTest::Definition()
{
    return {.owner_window = current->owner,
            .index_layout = {.rows = 10, .columns = 30, .horizontal_placement = Placement::End, .input = 1},
            .group_layout = {.rows = 12, .columns = 40, .input = 1}};
}

short PickerTest::Open(xle_init_def definition)
{
    return xle_init_list(&definition);
}

short PickerTest::AddFile(short list, short kind, short subNumber, short fill)
{
    xle_group_def group{.kind = kind, .sub_number = subNumber, .file = *ledger};
    return xle_ins_group(list, &group, fill);
}

short PickerTest::AddItems(short list, const char* name, std::initializer_list<const char*> texts)
{
    xle_group_def group{.kind = PickerGroupKind::Items};
    CopyText(group.name, name);
    xle_ins_group(list, &group, 1);
    short number = 0;
    for (const char* text : texts) {
        const xle_item_def item{
            .number = ++number, .code = {'c', static_cast<char>('0' + number)}, .text = text};
        xle_ins_custom_item(list, group.number, 0, &item);
    }
    return group.number;
}

std::vector<std::string> PickerTest::Texts(short window, short field)
{
    std::vector<std::string> texts;
    for (short item = 1; item <= xw_num_list_items(window, field); ++item) {
        xw_list_def entry{};
        xw_get_list_def(window, field, item, &entry);
        texts.emplace_back(TextOrEmpty(entry.text));
    }
    return texts;
}

std::vector<std::string> PickerTest::Items(short list, short group) const
{
    return Texts(Window(list, group));
}

short PickerTest::Window(short list, short group)
{
    xle_group_def definition{};
    xle_get_group_def(list, group, &definition);
    return definition.window;
}

short PickerTest::Chosen(short window, short field)
{
    return xw_get_field(window, field, nullptr);
}

std::vector<short> PickerTest::Heard(std::initializer_list<short> among) const
{
    std::vector<short> messages;
    for (const Told& one : told)
        if (std::ranges::count(among, one.message))
            messages.push_back(one.message);
    return messages;
}

void PickerTest::ClickCell(short window, short row, short column)
{
    user.Click(_xw_get_hwnd(window), screen::Checked(window)->HalfCellPoint(2 * row - 1, 2 * column - 1));
}

void PickerTest::ClickButton(short window, short id)
{
    const screen::WindowRef record = screen::Checked(window);
    const screen::Button* button = record->buttons.Find(id);
    ASSERT_TRUE(button && button->control) << id;
    user.Click(button->control);
}

void PickerTest::Screenshot(short window, const std::string& name) const
{
    xw_refresh();
    Screenshot(_xw_get_hwnd(window), name);
}

void PickerTest::Screenshot(HWND window, const std::string& name)
{
    // Into the test's root, unless they are wanted elsewhere to be looked at.
    const char* folder = std::getenv("KN_SCREENSHOTS");
    const std::string path =
        folder ? std::string(folder) + "/" + name + ".png" : HostPathOf(R"(C:\)" + name + ".png");
    ASSERT_TRUE(gui::TestDriver::SaveScreenshot(window, path));
}

void InstallManyDictionaries()
{
    PutFile(knPath::Miscellaneous("kn.apl"), "TS Ledger\nUV Stock\nAB Wages\n");
    std::string catalogue;
    for (const auto& [code, count] : {std::pair{"ab", 23}, {"ts", 26}, {"uv", 26}})
        for (int letter = 0; letter < count; ++letter) {
            const char type = static_cast<char>('a' + letter);
            const std::string id = std::string(code) + type;
            catalogue += id + " Type" + std::string(1, type) + (id == "uvz" ? " NO_DCT" : "") + "\n";
            // The fixture's own three stay as they are; "tsb" repeats the record id of "tsa".
            if (std::string_view(code) == "ab" || id == "tsm" || id == "tsa" || id == "uvm")
                continue;
            InstallDictionary(id, Format("dictionary %s %c 1.0.0 Many\n"
                                         "  header settings%c\n    field H Setting alpha 4\n"
                                         "  record kind%c code id=%d\n    field K Key alpha 4 key\n"
                                         "    field V Value numeric 6\n",
                                         ToUpper(code).c_str(), ToUpper(type), type, type,
                                         id == "tsb" ? 2 : 10 + letter));
        }
    PutFile(knPath::Miscellaneous("kn.nam"), catalogue);
}

} // namespace kn::test
