#include "datafile/xio.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/internal/profiles.h"
#include "platform/sys/text.h"
#include "resources/messages/select.h"
#include "screen/detail/window_table.h"
#include "screen/drawing.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "select/lookup_list.h"
#include "tests/macros/fixture.h"
#include "tests/select/fixture.h"
#include "tests/support/application.h"
#include "tests/support/merged_set.h"
#include "tests/support/photograph.h"

#include <gmock/gmock.h>

#include <random>
#include <tuple>

namespace kn::test {
namespace {

using testing::HasSubstr;

constexpr int kPeople = 50'000;
constexpr const char* kKinds[] = {"", "Member", "Guest", "Staff"};

// Person n: named after n, born on a day that grows with n, with a phone number and a kind.
std::string NameOf(int n)
{
    static const char* const surnames[] = {"Abbot",  "Baker", "Carter", "Dalton", "Evans",
                                           "Fisher", "Smith", "Turner", "Walker", "Young"};
    return Format("%s%05d;Ann", surnames[n % 10], n);
}
std::string BirthOf(int n)
{
    return Format("%04d-%02d-%02d", 1930 + n / 1000, 1 + n / 100 % 12, 1 + n % 28);
}
std::string PhoneOf(int n)
{
    return Format("(%03d)%03d-%04d", 200 + n % 700, n % 1000, n % 10000);
}

// What the open list shows on a row from a column on, without the blanks around it.
std::string ShownAt(short row, short column, short width)
{
    char cells[80]{};
    xw_get_alpha(xw_active_window(), row, column, width, cells);
    return std::string(Trim(cells, std::string_view(" \0", 2)));
}

class Lookup : public Selection {
protected:
    Lookup() : frame(new CMDIFrameWnd)
    {
        xio_start_writes(*file);
        for (int n = 1; n <= kPeople; ++n)
            file->Add(kPerson, {{"PNUMBER", std::to_string(n)},
                                {"PNAME", NameOf(n)},
                                {"BORN", BirthOf(n)},
                                {"PPHONE", PhoneOf(n)},
                                {"KIND", std::to_string(1 + n % 3)},
                                {"CITY", n % 2 ? "Leeds" : "York"}});
        xio_end_writes(*file);
        frame->LoadFrame(0);
        application.m_pMainWnd = frame;
        MoveWindow(frame->m_hWnd, {0, 0, 900, 640});
        ShowWindow(frame->m_hWnd, SW_SHOW);
        xd_read_date_format();
        _xw_initialize();
        xw_wind_def main{.main_window = 1};
        xw_open_window(&main);
        xio_set_read_callback(
            [](short, short kind, short number) { reads += kind == OwnerKind::Record && number == kPerson; });
    }
    ~Lookup() override
    {
        xio_set_read_callback(nullptr);
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
    }

    // The person in the buffer.
    int Person() const { return static_cast<int>(Number("PNUMBER")); }
    void Hold(int person) const { file->Read(kPerson, {{"PNUMBER", std::to_string(person)}}); }

    // A list of eight lines of the book's records of `type`, by their key 0.
    xl_record_def ListOf(short type, const char* display, const char* extra = nullptr)
    {
        return {.file = *file,
                .record_type = type,
                .lines = 8,
                .modal = 1,
                .display_fields = display,
                .extra_fields = extra};
    }

    xl_record_def View(const char* display, short key = 0, short lines = 10)
    {
        return {.file = *file,
                .record_type = kPerson,
                .key = key,
                .lines = lines,
                .modal = 1,
                .display_fields = display,
                .extra_fields = "PNAME,CITY"};
    }

    // A list by number that offers a second view, by name, once it opens.
    xl_record_def ViewOfferingByName()
    {
        static xl_record_def byName;
        byName = View("PNAME", kByPersonName);
        xl_record_def view = View("PNUMBER");
        view.event = [](short window, short event, short, short, short, short, short, short,
                        intptr_t) -> short {
            if (event == WindowMessage::Opened)
                xl_add_view(window, &byName);
            return 1;
        };
        return view;
    }
    // Types the keys, and after each group checks that the list read no more than its page of 7 lines, one
    // record to stand where the move starts, one for the scroll bar and one to spare.
    void Steps(std::vector<std::string> groups)
    {
        for (const std::string& keys : groups)
            user.Then([this, keys] {
                EXPECT_LE(reads, 10) << "before " << keys;
                reads = 0;
                user.Type(keys);
            });
    }

    // Once the list shows, notes its first lines, then types the keys.
    void NoteShownThenType(std::vector<std::string>& shown, short lines, std::string keys)
    {
        user.Then([&shown, lines, keys, this] {
            shown = ShownLines(lines);
            user.Type(keys);
        });
    }

    // Opens the list, and gives what its rows from `first` to `last` show from a column on; Enter then takes
    // the first line's record.
    std::vector<std::string> ShownWhenListed(xl_record_def view, short first, short last, short column,
                                             short width)
    {
        std::vector<std::string> shown;
        user.Then([&] {
            for (short row = first; row <= last; ++row)
                shown.push_back(ShownAt(row, column, width));
            user.Type("{Enter}");
        });
        EXPECT_EQ(xl_list_records(&view), 1);
        return shown;
    }

    // As another workstation does.
    static void DeleteElsewhere(int person)
    {
        const DataFile other = DataFile::Open(R"(C:\jobs.tsl)");
        ASSERT_EQ(other.Read(kPerson, {{"PNUMBER", std::to_string(person)}}, 0, kLock), Status::Ok);
        ASSERT_EQ(xio_del_record(other, kPerson), Status::Ok);
    }

    // The middle of a cell of the active window.
    void ClickCell(short row, short column) { user.Click(_xw_get_hwnd(0), Middle(row, column)); }
    static POINT Middle(short row, short column)
    {
        return screen::Checked(xw_active_window())->HalfCellPoint(2 * row - 1, 2 * column - 1);
    }

    static inline int reads = 0;
    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame;
};

TEST_F(Lookup, MovesReadAPageAtMostAndEnterLeavesTheRecord)
{
    Hold(25'000);
    xl_record_def view = View("PNUMBER");
    Steps({"{PgDn}", "{PgDn}", "{Down}", "{Up}", "{Up}", "{PgUp}", "{Enter}"});
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Person(), 25'006)
        << "pages of 7 lines below their headings: two down, one line down, two up, a page up";

    Steps({"{End}", "{End}", "{Enter}"});
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Person(), kPeople);
    Steps({"{Home}", "{Home}", "{Down}{Enter}"});
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Person(), 2);
}

TEST_F(Lookup, CancelPutsTheCallersRecordBack)
{
    Hold(777);
    xl_record_def view = View("PNUMBER");
    for (const char* cancel : {"{Esc}", "{Alt+F4}"}) {
        Steps({"{PgDn}", "{PgDn}", cancel});
        EXPECT_EQ(xl_list_records(&view), 0) << cancel;
        EXPECT_EQ(Person(), 777) << cancel;
        EXPECT_EQ(Get("PNAME"), NameOf(777)) << cancel;
    }

    // Also after the list went over to another view, at the line it was on.
    view = ViewOfferingByName();
    user.Type("{Down}{Down}{Alt+V}");
    user.Then([&] { user.Type("{Down}{Enter}"); });
    user.Then([&] { user.Type("{Down}{Esc}"); });
    EXPECT_EQ(xl_list_records(&view), 0);
    EXPECT_EQ(Person(), 777) << "not 779, on whose line the view changed";
}

// Another workstation deletes the person on the highlighted line while the list shows it: Enter must not
// hand back the person after it in its place. The list shows the file as it is now and stays open.
TEST_F(Lookup, EnterOnAPersonDeletedMeanwhileChoosesNobodyElse)
{
    for (const auto& [display, key, deleted] :
         {std::tuple{"PNUMBER", short{0}, 778}, {"PNAME", kByPersonName, 787}}) {
        Hold(777);
        xl_record_def view = View(display, key);
        user.Type("{Down}");
        user.Then([&] {
            DeleteElsewhere(deleted);
            user.Type("{Enter}");
        });
        user.Then([&] { user.Type("{Up}{Enter}"); });
        EXPECT_EQ(xl_list_records(&view), 1) << display;
        EXPECT_EQ(Person(), 777) << display;
        file->Add(kPerson, {{"PNUMBER", std::to_string(deleted)}, {"PNAME", NameOf(deleted)}, {"KIND", "1"}});
    }

    // A list that stays open reports only a person chosen where it was shown.
    static std::vector<int> chosen;
    static short book;
    book = *file;
    Hold(777);
    xl_record_def view = View("PNUMBER");
    view.modal = 0;
    view.ok = [](intptr_t, short) {
        x_value_def person{};
        xio_get_field(book, 0, xio_num(book, 0, 0, "PNUMBER"), &person);
        chosen.push_back(static_cast<int>(person.num));
    };
    ASSERT_GT(xl_list_records(&view), 0);
    user.Type("{Down}");
    user.Then([&] {
        DeleteElsewhere(778);
        user.Type("{Enter}");
    });
    user.Then([&] { user.Type("{Up}{Enter}{Esc}"); });
    xw_process_modal_window();
    EXPECT_THAT(chosen, testing::ElementsAre(777));
}

// Within the first key field in hand every record has its line, and two lines may show the same values: Enter
// on one whose record was deleted elsewhere must not hand back its twin.
TEST_F(Lookup, EnterOnALineDeletedMeanwhileChoosesNotItsTwin)
{
    const auto six = [](const char* third) {
        return Row{{"S1", "A"}, {"S2", "B"}, {"S3", third}, {"S4", "D"}, {"S5", "E"}, {"S6", "F"}};
    };
    for (const char* third : {"X", "Y"})
        file->Add(kSix, six(third));
    xl_record_def view{.file = *file, .record_type = kSix, .lines = 6, .modal = 1, .display_fields = "S2"};
    file->Read(kSix, six("X"));
    const int beeps = user.Beeps();
    user.Then([&] {
        const DataFile other = DataFile::Open(R"(C:\jobs.tsl)");
        ASSERT_EQ(other.Read(kSix, six("X"), 0, kLock), Status::Ok);
        ASSERT_EQ(xio_del_record(other, kSix), Status::Ok);
        user.Type("{Enter}");
    });
    user.Then([&] {
        EXPECT_EQ(user.Beeps(), beeps + 1);
        user.Type("{Esc}");
    });
    EXPECT_EQ(xl_list_records(&view), 0) << Get("S3");
}

// The person on the last line is deleted elsewhere after the list last read past it: Down lists the person
// after the deleted one, and skips nobody.
TEST_F(Lookup, DownPastAPersonDeletedMeanwhileSkipsNobody)
{
    Hold(777);
    xl_record_def view = View("PNUMBER");
    user.Type("{Up}{End}");
    user.Then([&] {
        DeleteElsewhere(782);
        user.Type("{Down}{Enter}");
    });
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Person(), 783) << "776 to 782 on the page, 782 gone";
}

TEST_F(Lookup, TypingFindsNumbersDatesNamesPhonesAndChoices)
{
    WriteProfileString("intl", "iDate", "0");
    WriteProfileString("intl", "sDate", "/");
    xd_read_date_format();
    struct Case {
        const char* display;
        short key;
        const char* typed;
        std::function<bool(int)> fits;
    };
    const Case cases[] = {
        {"PNUMBER", 0, "12", [](int n) { return n == 12'000; }},
        {"BORN", kByBirth, "3/15", [](int n) { return BirthOf(n) == "1955-03-15"; }}, // the year in hand
        {"BORN", kByBirth, "3/15/62", [](int n) { return BirthOf(n) == "1962-03-15"; }},
        {"PNAME", kByPersonName, "Smi", [](int n) { return NameOf(n).starts_with("Smith"); }},
        {"PPHONE", kByPhone, "555", [](int n) { return PhoneOf(n).starts_with("(555)"); }},
        {"KIND", kByKind, "g", [](int n) { return 1 + n % 3 == 2; }},
    };
    for (const Case& c : cases) {
        Hold(25'000);
        xl_record_def view = View(c.display, c.key);
        user.Type(c.typed);
        user.Type("{Enter}");
        EXPECT_EQ(xl_list_records(&view), 1) << c.display;
        EXPECT_TRUE(c.fits(Person())) << c.display << " found " << Person();
    }
}

// A date typed as the list shows it finds the record shown so: "3/15/30" is the one born in 2030, and not the
// one born in 1930, whose whole year the list shows; the year comes first or last. Shown first, 2005 is "5".
TEST_F(Lookup, ADateTypedAsTheListShowsItFindsTheRecordShownSo)
{
    WriteProfileString("intl", "sDate", "/");
    int added = kPeople;
    for (const char* born : {"2030-03-15", "2005-03-15"})
        file->Add(kPerson, {{"PNUMBER", std::to_string(++added)}, {"PNAME", "Zulu;Ann"}, {"BORN", born}});
    for (const auto& [style, typed, born] : {std::tuple{"0", "3/15/30", "2030-03-15"},
                                             {"0", "3/15/1930", "1930-03-15"},
                                             {"2", "30/03/15", "2030-03-15"},
                                             {"2", "62/03/15", "1962-03-15"},
                                             {"2", "1930/03/15", "1930-03-15"},
                                             {"2", "5/03/15", "2005-03-15"}}) {
        WriteProfileString("intl", "iDate", style);
        xd_read_date_format();
        Hold(25'000);
        xl_record_def view = View("BORN", kByBirth);
        user.Type(typed);
        user.Type("{Enter}");
        EXPECT_EQ(xl_list_records(&view), 1) << typed;
        EXPECT_EQ(Get("BORN"), born) << typed << " in style " << style;
    }
}

TEST_F(Lookup, ACharacterThatNothingStartsWithBeepsAndIsDropped)
{
    Hold(3);
    xl_record_def view = View("PNAME", kByPersonName);
    user.Type("Sq{Enter}");
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_TRUE(Get("PNAME").starts_with("Smith")) << Get("PNAME");
    EXPECT_EQ(user.Beeps(), 1);
}

TEST_F(Lookup, TheMouseChoosesALineAndDraggingFollowsIt)
{
    Hold(100);
    xl_record_def view = View("PNUMBER");
    constexpr short kFirstRow = 5; // below the headings
    user.Then([&] {
        Photograph(_xw_get_hwnd(0), "lookup");
        ClickCell(kFirstRow + 2, 4);
        user.Type("{Enter}");
    });
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Person(), 102);

    user.Then([&] {
        user.Drag(_xw_get_hwnd(0), Middle(kFirstRow, 4), Middle(kFirstRow + 4, 20));
        user.Type("{Enter}");
    });
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Person(), 106) << "the list opened on 102";
    user.Then([&] { user.DoubleClick(_xw_get_hwnd(0), Middle(kFirstRow + 1, 4)); });
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Person(), 107);
}

TEST_F(Lookup, ASecondViewListsByAnotherKey)
{
    Hold(42);
    xl_record_def view = View("PNUMBER");
    static xl_record_def second;
    second = View("PNAME", kByPersonName);
    second.view_title = "By name";
    view.event = [](short window, short event, short, short, short, short, short, short, intptr_t) -> short {
        if (event == WindowMessage::Opened) {
            EXPECT_EQ(xl_add_view(window, &second), 2);
        }
        return 1;
    };
    user.Type("{Alt+V}");
    user.Then([&] {
        char title[100]{};
        char subtitle[100]{};
        xw_get_title(xw_active_window(), title, subtitle);
        EXPECT_STREQ(title, "Views");
        user.Type("{Down}{Enter}");
    });
    user.Then([&] { user.Type("Smi{Enter}"); });
    EXPECT_EQ(xl_list_records(&view), 2);
    EXPECT_TRUE(Get("PNAME").starts_with("Smith")) << Get("PNAME");
}

// People of the same name are listed one by one by name, and the one chosen is the one left in the buffer.
TEST_F(Lookup, PeopleOfTheSameNameAreEachListedAndChosenByTheirOwnLine)
{
    for (int n = kPeople + 1; n <= kPeople + 3; ++n)
        file->Add(kPerson, {{"PNUMBER", std::to_string(n)}, {"PNAME", "Zulu;Ann"}, {"KIND", "1"}});
    for (const auto& [keys, chosen] : {std::pair{"{Enter}", kPeople + 1},
                                       {"{Down}{Enter}", kPeople + 2},
                                       {"{Down}{Down}{Enter}", kPeople + 3},
                                       {"{End}{Enter}", kPeople + 3},
                                       {"{End}{Up}{Enter}", kPeople + 2}}) {
        Hold(kPeople + 1);
        xl_record_def view = View("PNAME", kByPersonName);
        user.Type(keys);
        EXPECT_EQ(xl_list_records(&view), 1) << keys;
        EXPECT_EQ(Person(), chosen) << keys;
    }

    // Another view keeps the line's own person too.
    Hold(kPeople + 2);
    xl_record_def view = ViewOfferingByName();
    user.Type("{Alt+V}");
    user.Then([&] { user.Type("{Down}{Enter}"); });
    user.Then([&] { user.Type("{Enter}"); });
    EXPECT_EQ(xl_list_records(&view), 2);
    EXPECT_EQ(Person(), kPeople + 2);
}

// Ten people share a name. One on an edge of the page is deleted elsewhere: moving past it lists the next of
// them, not the first of the name again, and back past it the one before, not the person before the name,
// also when the line beside it shows another name.
TEST_F(Lookup, PastAPersonOfASharedNameDeletedMeanwhileComesTheNextOfThatName)
{
    for (int n = kPeople + 1; n <= kPeople + 10; ++n)
        file->Add(kPerson, {{"PNUMBER", std::to_string(n)}, {"PNAME", "Zulu;Ann"}, {"KIND", "1"}});
    file->Add(kPerson, {{"PNUMBER", std::to_string(kPeople + 11)}, {"PNAME", "Zulu;Bob"}, {"KIND", "1"}});
    for (const auto& [lines, keys, deleted, then, chosen] :
         {std::tuple{short{10}, "{End}", kPeople + 7, "{Down}{Enter}", kPeople + 8},
          {short{10}, "{End}{End}{Home}", kPeople + 4, "{Up}{Enter}", kPeople + 3},
          {short{5}, "{End}{End}{Home}", kPeople + 10, "{Up}{Enter}", kPeople + 9}}) {
        Hold(kPeople + 1);
        xl_record_def view = View("PNAME", kByPersonName, lines);
        user.Type(keys);
        user.Then([&] {
            DeleteElsewhere(deleted);
            user.Type(then);
        });
        EXPECT_EQ(xl_list_records(&view), 1) << keys;
        EXPECT_EQ(Person(), chosen) << keys;
    }
}

// A name is shown as it reads beside the field the list goes by; without the key's columns it has no such
// field.
TEST_F(Lookup, NamesBesideTheListedFieldReadAsNames)
{
    for (const short hidden : {0, 1}) {
        Hold(6);
        xl_record_def view = View("PNUMBER");
        view.extra_fields = "PNAME";
        view.hide_key_columns = hidden;
        user.Then([&] {
            xw_wind_def shown{};
            xw_get_window_def(xw_active_window(), &shown);
            char cells[100]{};
            xw_get_alpha(xw_active_window(), 2, 1, shown.columns, cells);
            EXPECT_THAT(cells, HasSubstr("Ann Smith00006")) << hidden;
            user.Type("{Esc}");
        });
        EXPECT_EQ(xl_list_records(&view), 0);
    }
}

TEST_F(Lookup, AModelessListReportsItsChoiceAndItsEnd)
{
    Hold(9);
    static std::vector<std::string> heard;
    heard.clear();
    static short book;
    book = *file;
    xl_record_def view = View("PNUMBER");
    view.modal = 0;
    view.user_data = 7;
    view.ok = [](intptr_t user, short chosen) {
        x_value_def person{};
        xio_get_field(book, 0, xio_num(book, 0, 0, "PNUMBER"), &person);
        heard.push_back(Format("ok %d view %d person %.0f", static_cast<int>(user), chosen, person.num));
    };
    view.end = [](intptr_t user) { heard.push_back(Format("end %d", static_cast<int>(user))); };
    const short window = xl_list_records(&view);
    ASSERT_GT(window, 0);
    user.Type("{Down}{Down}{Enter}");
    user.Then([&] {
        reads = 0;
        xw_send_message(window, InputEvent::VerticalThumb, 1, 0, 50); // the thumb let go half way
        EXPECT_LE(reads, 10);
        user.Type("{Enter}{Esc}");
    });
    xw_process_modal_window();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], "ok 7 view 1 person 11");
    const int halfWay = ParseInt(heard[1].substr(heard[1].rfind(' ')));
    // Where half way lies is the data file's estimate of its key, which is coarse.
    EXPECT_GT(halfWay, kPeople / 10) << heard[1];
    EXPECT_LT(halfWay, kPeople - 10) << heard[1];
    EXPECT_EQ(heard[2], "end 7");
    EXPECT_EQ(Person(), 9) << "ended without a choice, it puts the caller's record back";
}

TEST_F(Lookup, AListOverAMergedSetWorksWithoutPositionsAndLocks)
{
    constexpr int kLater = 12; // people of a second book, numbered on from the first's
    {
        const DataFile later = DataFile::Create(R"(C:\later.tsl)", "tsl");
        xio_start_writes(later);
        for (int n = kPeople + 1; n <= kPeople + kLater; ++n)
            later.Add(kPerson, {{"PNUMBER", std::to_string(n)}, {"PNAME", NameOf(n)}});
        xio_end_writes(later);
    }
    const MergedFiles set({{R"(C:\jobs.tsl)", {kPerson}}, {R"(C:\later.tsl)", {kPerson}}});
    ASSERT_EQ(xio_rd_first(set, kPerson, 0, kNoLock), Status::Ok);
    static std::vector<int> chosen;
    chosen.clear();
    static short book;
    book = set;
    xl_record_def view = View("PNUMBER");
    view.file = set;
    view.modal = 0;
    view.ok = [](intptr_t, short) {
        x_value_def number{};
        xio_get_field(book, 0, xio_num(book, 0, 0, "PNUMBER"), &number);
        chosen.push_back(static_cast<int>(number.num));
    };
    const short window = xl_list_records(&view);
    ASSERT_GT(window, 0);
    // The set cannot say where a record stands among all of its members' records, so the bar shows no
    // position; a page along it moves by a page, and a jump along it moves nothing.
    const auto scrollBar = [window](short event, short value) {
        xw_wind_def shown;
        xw_get_window_def(window, &shown);
        EXPECT_LT(shown.vertical_position, 0);
        xw_send_message(window, event, 1, 0, value);
    };
    user.Type("{PgDn}");
    user.Then([&] {
        scrollBar(InputEvent::VerticalScroll, KeyCode::PageDown);
        user.Type("{Enter}{Down}");
        user.Then([&] {
            scrollBar(InputEvent::VerticalThumb, 50);
            user.Type("{Enter}{End}{End}{Enter}{Esc}");
        });
    });
    xw_process_modal_window();
    EXPECT_EQ(chosen, (std::vector<int>{15, 16, kPeople + kLater}));

    // Nor can a record of the set be locked: a list that keeps the caller's record puts it back unlocked.
    ASSERT_EQ(xio_rd_first(set, kPerson, 0, kNoLock), Status::Ok);
    view.modal = 1;
    view.keep_record = 1;
    user.Type("{PgDn}{Down}{Enter}");
    EXPECT_EQ(xl_list_records(&view), 1);
    chosen.clear();
    view.ok(0, 0);
    EXPECT_EQ(chosen, std::vector<int>{9});
}

// The last name of the first book is also the name of two people of a second: a list of the set by name shows
// them going up in the order it shows them going down.
TEST_F(Lookup, AMergedListByASharedNameGoesUpInTheOrderItGoesDown)
{
    const std::string last = NameOf(kPeople - 1);
    {
        const DataFile later = DataFile::Create(R"(C:\later.tsl)", "tsl");
        xio_start_writes(later);
        for (const int n : {kPeople + 1, kPeople + 2})
            later.Add(kPerson, {{"PNUMBER", std::to_string(n)}, {"PNAME", last}});
        xio_end_writes(later);
    }
    const MergedFiles set({{R"(C:\jobs.tsl)", {kPerson}}, {R"(C:\later.tsl)", {kPerson}}});
    std::vector<int> chosen;
    const auto listed = [&](const char* keys) {
        ASSERT_EQ(xio_rd_first(set, kPerson, 0, kNoLock), Status::Ok);
        xl_record_def view = View("PNAME", 1); // in the set, the first of the keys of people
        view.file = set;
        user.Type(keys);
        EXPECT_EQ(xl_list_records(&view), 1) << keys;
        x_value_def number{};
        xio_get_field(set, 0, xio_num(set, 0, 0, "PNUMBER"), &number);
        chosen.push_back(static_cast<int>(number.num));
    };
    listed("{End}{End}{Up}{Up}{Up}{Down}{Enter}");
    listed("{End}{End}{Up}{Up}{Enter}");
    listed("{End}{End}{Enter}");
    EXPECT_EQ(chosen, (std::vector<int>{kPeople - 1, kPeople - 1, kPeople + 2}));
}

// A list that keeps the caller's record held hands it back locked, but gives back no hold that another user's
// change to that record has ended: the caller's save then tells the record in use rather than putting its
// change over theirs.
TEST_F(Lookup, AKeptRecordChangedElsewhereIsNotHeldAgain)
{
    const Row person{{"PNUMBER", "500"}};
    for (const auto& [changedElsewhere, saved, stored] :
         {std::tuple(false, Status::Ok, "Hull"), {true, Status::InUse, "Bath"}}) {
        ASSERT_EQ(file->Read(kPerson, person, 0, kLock), Status::Ok);
        file->Put({{"CITY", "Hull"}});
        xl_record_def view = View("PNUMBER");
        view.keep_record = 1;
        user.Then([&] {
            if (changedElsewhere) {
                const DataFile other = DataFile::Open(R"(C:\jobs.tsl)");
                ASSERT_EQ(other.Read(kPerson, person, 0, kLock), Status::Ok);
                other.Put({{"CITY", "Bath"}});
                ASSERT_EQ(xio_rep_record(other, kPerson, nullptr), Status::Ok);
            }
            user.Type("{Down}");
        });
        user.Then([&] {
            EXPECT_EQ(Get("CITY"), "Hull") << changedElsewhere;
            const DataFile other = DataFile::Open(R"(C:\jobs.tsl)");
            EXPECT_EQ(other.Read(kPerson, person, 0, kLock), changedElsewhere ? Status::Ok : Status::InUse)
                << changedElsewhere;
            xio_unlock_record(other, kPerson);
            EXPECT_EQ(xio_rep_record(*file, kPerson, nullptr), saved) << changedElsewhere;
            user.Type("{Esc}");
        });
        EXPECT_EQ(xl_list_records(&view), 0);
        xio_unlock_record(*file, kPerson);
        const DataFile other = DataFile::Open(R"(C:\jobs.tsl)");
        ASSERT_EQ(other.Read(kPerson, person), Status::Ok);
        EXPECT_EQ(other.Get("CITY"), stored) << changedElsewhere;
    }
}

TEST_F(Lookup, ABrowsingListScrollsAndItsExitButtonCancels)
{
    Hold(500);
    xl_record_def view = View("PNUMBER");
    view.browse_only = 1;
    view.cancel_button = 4;
    user.Type("{Down}{Down}{Enter}");
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Person(), 500 + 2) << "the first line, two lines further on";
    user.Then([&] {
        EXPECT_EQ(gui::TestDriver::Find("Cancel"), nullptr);
        user.Click(gui::TestDriver::Find("Exit"));
    });
    EXPECT_EQ(xl_list_records(&view), 0);
    EXPECT_EQ(Person(), 502);
}

TEST_F(Lookup, JobsListedByCustomerShowEachOnceWithItsName)
{
    AddJobs({"ABEL", "BAKER", "CARR", "DANE",
             "\xC9"
             "COLE"},
            -3, 8);
    xl_record_def view = ListOf(kJob, "CUST", "NAME");
    file->Read(kJob, {{"CUST", "BAKER"}, {"JOB", "2"}});
    user.Then([&] {
        // Five customers on eight rows: the page is filled backward too, the caller's customer current.
        for (const auto& [row, shown] :
             {std::pair(2, "ABEL   Name ABEL"), {3, "BAKER  Name BAKER"}, {7, ""}}) {
            EXPECT_EQ(ShownAt(static_cast<short>(row), 3, 20), shown) << row;
        }
        user.Type("{Down}{Down}{Down}{Enter}");
    });
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Get("CUST"), "\xC9"
                           "COLE")
        << "three customers on, each once, the accented one last";
    EXPECT_EQ(Get("JOB"), "-3") << "on its first job";

    view.display_fields = "JOB"; // within the customer in hand
    file->Read(kJob, {{"CUST", "CARR"}, {"JOB", "0"}});
    user.Type("{End}{End}{Enter}");
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(JobKey(), "CARR/4");
}

// A screen's list of its records on its conditions, after a formula of theirs was changed in Formula Setup to
// read the listed records: it lists those that the formula, as last saved, chooses, as Next and Previous do.
TEST_F(Lookup, AListOnConditionsChoosesByTheirFormulaAsLastSaved)
{
    AddJobs({"ABEL", "BAKER"}, 1, 4);
    SaveFormula("Limit", "4");
    const xc_init_def init = JobSet();
    const short set = xc_init_conditions(&init);
    xc_cond_def four = FormulaCondition("Limit", FieldType::Numeric, ConditionOperator::Equal, 4);
    ASSERT_EQ(xc_put_condition(set, &four), 1);
    const xf_entry_item hours{.kind = EntryItemKind::RecordField,
                              .file = *file,
                              .number = kJob,
                              .record_id = kJob,
                              .id = Field("HOURS"),
                              .application = "TS"};
    SaveFormula("Limit", std::string{kItemMarker, '\x01'}, {hours});
    const std::vector<std::string> chosen = Filter([&] { return Number("HOURS") == 4; });
    ASSERT_EQ(chosen.size(), 2u);

    xl_record_def view = ListOf(kJob, "CUST,JOB");
    view.conditions = set;
    file->Read(kJob, {{"CUST", "ABEL"}, {"JOB", "1"}});
    EXPECT_THAT(ShownWhenListed(view, 2, 4, 3, 20), testing::ElementsAre("ABEL       1", "BAKER      4", ""))
        << testing::PrintToString(chosen);
    xc_term_conditions(set);
}

// A condition on the job's customer is met by the job's own customer, not by the one that was read last, also
// where no condition names a field of the job itself.
TEST_F(Lookup, AConditionOnTheLinkedCustomerListsTheJobsOfCustomersThatMeetIt)
{
    AddJobs({"ABEL", "BAKER", "CARR", "DANE", "EVE"}, 1, 2); // balances -750 to 250 by 250
    for (const bool onTheJobToo : {true, false}) {
        const xc_init_def init = JobSet();
        const short set = xc_init_conditions(&init);
        xc_cond_def hours = Condition("HOURS", ConditionOperator::AtLeast, 0);
        xc_cond_def nothingOwed = Condition("BALANCE", ConditionOperator::Equal, 0, Connector::And);
        if (onTheJobToo) {
            ASSERT_EQ(xc_put_condition(set, &hours), 1);
        }
        ASSERT_EQ(xc_put_condition(set, &nothingOwed), 1);
        xl_record_def view = ListOf(kJob, "CUST,JOB");
        view.conditions = set;
        file->Read(kCustomer, {{"CODE", "DANE"}});
        file->Read(kJob, {{"CUST", "ABEL"}, {"JOB", "1"}});
        EXPECT_THAT(ShownWhenListed(view, 2, 4, 3, 20),
                    testing::ElementsAre("DANE       1", "DANE       2", ""))
            << onTheJobToo;
        EXPECT_EQ(JobKey(), "DANE/1") << onTheJobToo;
        xc_term_conditions(set);
    }
}

// Customer codes of the company's sections "xx-xx-xx" are listed with their separators, whole: the column is
// as wide as the code shown, not as the six characters stored, which would show as stars.
TEST_F(Lookup, ACodeOfSectionsIsListedWholeWithItsSeparators)
{
    SectionCustomerCodes(8);
    PutCustomerSections(2, 2);
    AddJobs({"ABCDEF", "GHIJKL"}, 1, 1);
    xl_record_def view = ListOf(kJob, "CUST");
    file->Read(kJob, {{"CUST", "ABCDEF"}, {"JOB", "1"}});
    user.Then([&] {
        for (const auto& [row, shown] : {std::pair(2, "AB-CD-EF"), {3, "GH-IJ-KL"}}) {
            EXPECT_EQ(ShownAt(static_cast<short>(row), 3, 20), shown) << row;
        }
        user.Type("{Down}{Enter}");
    });
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Get("CUST"), "GHIJKL");
}

// A date that two digits of its year would show as another, a birth in 1930 or a date in 2050, is listed
// with its whole year; the others keep two digits, as the column is wide enough for either.
TEST_F(Lookup, ADateOutsideTheYearsOfTwoDigitsIsListedWithItsWholeYear)
{
    WriteProfileString("intl", "iDate", "0");
    WriteProfileString("intl", "sDate", "/");
    xd_read_date_format();
    const char* const dates[] = {"1930-03-15", "1999-12-31", "2050-12-31"};
    xio_start_writes(*file);
    for (int n = 0; n < 3; ++n)
        file->Add(kCustomer, {{"CODE", Format("C%d", n)}, {"SINCE", dates[n]}});
    xio_end_writes(*file);
    const xl_record_def view = ListOf(kCustomer, "CODE", "SINCE");
    EXPECT_THAT(ShownWhenListed(view, 2, 4, 10, 10),
                testing::ElementsAre("3/15/1930", "12/31/99", "12/31/2050"));
}

// A phone number typed as the field takes it, 15 characters outside the countries whose numbers are laid
// out, is listed whole, not cut to the 13 characters of "(123)456-7890".
TEST_F(Lookup, APhoneNumberAsLongAsItsFieldIsListedWhole)
{
    file->Add(kCustomer, {{"CODE", "ABEL"}, {"PHONE", "0044 20 7946095"}});
    const xl_record_def view = ListOf(kCustomer, "CODE", "PHONE");
    EXPECT_THAT(ShownWhenListed(view, 2, 2, 10, 15), testing::ElementsAre("0044 20 7946095"));
}

// An extra column from another data file, a choice of that file's own, is as wide as its longest item there,
// though the list's file has a choice of that name with shorter items (of people, whom jobs do not reach).
TEST_F(Lookup, AChoiceOfAnotherFileIsListedWhole)
{
    InstallDictionary("tsx", R"(dictionary TS X 1.0.0 "Accounts"
    record account "customer code" id=1
      field ACUST   Customer  alpha 6 key format=30
      field KIND    Standing  radio
        item G "In good standing"
        item H "On hold")");
    const DataFile accounts = DataFile::Create(R"(C:\accounts.tsx)", "tsx");
    ASSERT_EQ(accounts.Add(1, {{"ACUST", "ABEL"}, {"KIND", "1"}}), Status::Ok);
    AddJobs({"ABEL"}, 1, 1);
    xl_record_def view = ListOf(kJob, "CUST", "KIND");
    view.other_files[0] = accounts;
    EXPECT_THAT(ShownWhenListed(view, 2, 2, 3, 23), testing::ElementsAre("ABEL   In good standing"));
}

// A line that stands for several records, a customer of several jobs or a day of several births, gives
// the first of them however it was reached: read going up or going down, or the one the list opened on.
TEST_F(Lookup, ALineOfSeveralRecordsGivesTheirFirstHoweverItWasReached)
{
    AddJobs({"ABEL", "BAKER", "CARR", "DANE"}, -3, 8);
    for (const auto& [keys, chosen] : {std::pair{"{Enter}", "BAKER/-3"},
                                       {"{Up}{Enter}", "ABEL/-3"},
                                       {"{Down}{Enter}", "CARR/-3"},
                                       {"{End}{Home}{Enter}", "ABEL/-3"},
                                       {"{PgDn}{PgUp}{Enter}", "ABEL/-3"}}) {
        xl_record_def view = ListOf(kJob, "CUST");
        file->Read(kJob, {{"CUST", "BAKER"}, {"JOB", "2"}});
        user.Type(keys);
        EXPECT_EQ(xl_list_records(&view), 1) << keys;
        EXPECT_EQ(JobKey(), chosen) << keys;
    }
    // People 1, 29, 57 and 85 share their day of birth.
    for (const auto& [opening, keys] : {std::pair{57, "{Enter}"}, {3, "{Up}{Up}{Enter}"}}) {
        Hold(opening);
        xl_record_def view = View("BORN", kByBirth);
        user.Type(keys);
        EXPECT_EQ(xl_list_records(&view), 1) << keys;
        EXPECT_EQ(Person(), 1) << keys;
    }
}

// Typing finds a customer of several jobs that the page shows already, here one read going up: the page
// stays, and the line gives the customer's first job.
TEST_F(Lookup, TypingFindsALineOfSeveralRecordsOnThePageWithoutMovingIt)
{
    AddJobs({"ABEL", "BAKER", "CARR", "DANE", "ZED"}, -3, 8);
    file->Read(kJob, {{"CUST", "DANE"}, {"JOB", "2"}});
    std::vector<std::string> shown;
    user.Type("{Up}{Up}C");
    NoteShownThenType(shown, 3, "{Enter}");
    xl_record_def view{.file = *file, .record_type = kJob, .lines = 3, .modal = 1, .display_fields = "CUST"};
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_THAT(shown, testing::ElementsAre("BAKER", "CARR", "DANE"));
    EXPECT_EQ(JobKey(), "CARR/-3");
}

// Customer C has only jobs below zero: typing C finds C, not the CARR after it.
TEST_F(Lookup, TypingFindsACustomerWhoseJobsLieBelowZero)
{
    AddJobs({"ABEL", "C", "CARR"}, -3, 2);
    file->Read(kJob, {{"CUST", "ABEL"}, {"JOB", "-3"}});
    user.Type("C{Enter}");
    xl_record_def view{.file = *file, .record_type = kJob, .lines = 3, .modal = 1, .display_fields = "CUST"};
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(JobKey(), "C/-3");
}

TEST_F(Lookup, ANewViewOrAPlainTextFindsByTheBestFit)
{
    AddJobs({"ABEL", "BAKER", "CARR", "DANE"}, 1, 1);
    xl_record_def view{.file = *file, .key = kByName, .lines = 6, .modal = 1, .display_fields = "NAME"};
    user.Type("Name da{Enter}");
    EXPECT_EQ(xl_list_records(&view), 1);
    EXPECT_EQ(Get("NAME"), "Name DANE");

    // Characters typed after a Backspace are measured against the text left, not the longer one taken back.
    for (const char* name : {"Jack Cost", "Jane Doe", "John Smith", "Judy Ray"})
        file->Add(kCustomer, {{"CODE", std::string(name, 4)}, {"NAME", name}});
    for (const auto& [typed, found] : {std::pair{"joh{Backspace}{Backspace}an", "Jane Doe"},
                                       {"john{Backspace}{Backspace}{Backspace}u", "Judy Ray"}}) {
        const int beeps = user.Beeps();
        user.Type(std::string(typed) + "{Enter}");
        EXPECT_EQ(xl_list_records(&view), 1) << typed;
        EXPECT_EQ(Get("NAME"), found) << typed;
        EXPECT_EQ(user.Beeps(), beeps) << typed;
    }
}

// Codes of digits stand to the right, so that 7 comes before 12. Their digits typed find them whatever code
// the list opened on: one of letters, or none.
TEST_F(Lookup, DigitsTypedFindACodeOfDigitsFromAnyOpeningCode)
{
    AddJobs({"7", "12", "120", "345", "ABEL"}, 1, 1);
    for (const char* opening : {"ABEL", "", "7"})
        for (const auto& [typed, found] :
             {std::pair{"3", "345"}, {"34", "345"}, {"1", "12"}, {"120", "120"}}) {
            xio_clr_record(*file, kCustomer);
            if (*opening)
                file->Read(kCustomer, {{"CODE", opening}});
            xl_record_def view{.file = *file, .lines = 6, .modal = 1, .display_fields = "CODE"};
            const int beeps = user.Beeps();
            user.Type(std::string(typed) + "{Enter}");
            EXPECT_EQ(xl_list_records(&view), 1);
            EXPECT_EQ(Get("CODE"), found) << typed << " opened on '" << opening << "'";
            EXPECT_EQ(user.Beeps(), beeps) << typed << " opened on '" << opening << "'";
        }
}

// Letters of the code page have their case as plain ones do: a small accented letter finds its capital.
TEST_F(Lookup, TypingAnAccentedLetterFindsItInEitherCase)
{
    AddJobs({"ABEL", "ZOLA"}, 1, 1);
    xio_start_writes(*file);
    file->Add(kCustomer, {{"CODE", "EMILE"}, {"NAME", "\xC9mile Zo\xEB"}});
    xio_end_writes(*file);
    for (const char* typed : {"\xE9", "\xC9", "\xE9m", "\xE9mile zo\xCB"}) {
        xl_record_def view{.file = *file, .key = kByName, .lines = 6, .modal = 1, .display_fields = "NAME"};
        file->Read(kCustomer, {{"CODE", "ZOLA"}});
        const int beeps = user.Beeps();
        user.Type(std::string(typed) + "{Enter}");
        EXPECT_EQ(xl_list_records(&view), 1) << typed;
        EXPECT_EQ(Get("NAME"), "\xC9mile Zo\xEB") << typed;
        EXPECT_EQ(user.Beeps(), beeps) << typed;
    }
}

// Where a language orders the key, the jobs of customers alike but for an accent lie in turn, the accented
// one's first: each customer is a line of its own, in the order of the codes, whichever way the list moves,
// and its line gives its own first job; the list of one customer's jobs shows its own alone.
TEST_F(Lookup, CustomersAlikeButForAnAccentAreEachALineOfTheirOwn)
{
    OrderKeysByALanguage();
    AddJobs({"CAF\xC9"}, -3, 5);
    AddJobs({"CAFE", "CAF\xC8"}, 0, 3);
    AddJobs({"CAFF"}, -3, 2);
    ASSERT_EQ(Filter([] { return true; }).front(), "CAF\xC9/-3");
    std::vector<std::string> shown;
    file->Read(kJob, {{"CUST", "CAFF"}, {"JOB", "-3"}});
    NoteShownThenType(shown, 5, "{Up}{Enter}");
    xl_record_def all = ListOf(kJob, "CUST");
    EXPECT_EQ(xl_list_records(&all), 1);
    EXPECT_THAT(shown, testing::ElementsAre("CAFE", "CAF\xC8", "CAF\xC9", "CAFF", ""));
    EXPECT_EQ(JobKey(), "CAF\xC9/-3");

    for (const auto& [keys, chosen] : {std::pair{"{Enter}", "CAFE/0"},
                                       {"{Down}{Down}{Enter}", "CAF\xC9/-3"},
                                       {"{Down}{Down}{Down}{Enter}", "CAFF/-3"},
                                       {"{Down}{Down}{Down}{Up}{Up}{Up}{Enter}", "CAFE/0"},
                                       {"{End}{End}{Up}{Enter}", "CAF\xC9/-3"},
                                       {"{End}{End}{Home}{Home}{Enter}", "CAFE/0"},
                                       {"{PgDn}{PgDn}{PgUp}{PgUp}{Enter}", "CAFE/0"}}) {
        xl_record_def two = ListOf(kJob, "CUST");
        two.lines = 2;
        file->Read(kJob, {{"CUST", "CAFE"}, {"JOB", "0"}});
        user.Type(keys);
        EXPECT_EQ(xl_list_records(&two), 1) << keys;
        EXPECT_EQ(JobKey(), chosen) << keys;
    }

    for (const auto& [keys, chosen] : {std::pair{"{End}{End}{Enter}", "CAF\xC9/1"},
                                       {"{Home}{Home}{Enter}", "CAF\xC9/-3"},
                                       {"{Down}{Down}{Down}{Down}{Enter}", "CAF\xC9/1"}}) {
        xl_record_def jobs = ListOf(kJob, "JOB");
        file->Read(kJob, {{"CUST", "CAF\xC9"}, {"JOB", "-3"}});
        user.Type(keys);
        EXPECT_EQ(xl_list_records(&jobs), 1) << keys;
        EXPECT_EQ(JobKey(), chosen) << keys;
    }
}

// Where a language orders the key and every field of it is shown, each job is a line in the key's order,
// and a customer typed, accented or not, finds his own first job, on whichever line the list opened.
TEST_F(Lookup, EveryJobOfCustomersAlikeButForAnAccentIsALineInTheKeysOrderAndTypingFindsItsOwn)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9"}, 1, 2);
    std::vector<std::string> shown;
    file->Read(kJob, {{"CUST", "CAFE"}, {"JOB", "1"}});
    NoteShownThenType(shown, 5, "{Esc}");
    xl_record_def all = ListOf(kJob, "CUST,JOB");
    xl_list_records(&all);
    EXPECT_THAT(shown, testing::ElementsAre("CAFE", "CAF\xC9", "CAFE", "CAF\xC9", ""));

    for (const char* display : {"CUST,JOB", "CUST"})
        for (const auto& [opened, typed, chosen] : {std::tuple{"CAFE", "CAF\xC9", "CAF\xC9/1"},
                                                    {"CAF\xC9", "CAFE", "CAFE/1"},
                                                    {"CAFE", "CAFE", "CAFE/1"},
                                                    {"CAF\xC9", "CAF\xC9", "CAF\xC9/1"}}) {
            xl_record_def view = ListOf(kJob, display);
            file->Read(kJob, {{"CUST", opened}, {"JOB", "2"}});
            const int beeps = user.Beeps();
            user.Type(std::string(typed) + "{Enter}");
            EXPECT_EQ(xl_list_records(&view), 1) << typed << " opened on " << opened << " by " << display;
            EXPECT_EQ(JobKey(), chosen) << typed << " opened on " << opened << " by " << display;
            EXPECT_EQ(user.Beeps(), beeps) << typed << " opened on " << opened << " by " << display;
        }
}

// Where all of one customer's jobs come before the first of another alike but for an accent, typing the other
// reads on past them to his own; typing one that no record holds beeps and stays where the list was. A book
// whose keys are ordered by their bytes finds the same.
TEST_F(Lookup, TypingACustomerAlikeButForAnAccentFindsHisFirstJobPastAllOfTheOthers)
{
    for (const short locale : {1, 0}) {
        file.reset();
        file =
            DataFile::Create(locale ? R"(C:\collated.tsl)" : R"(C:\bytes.tsl)", "tsl", Share::Shared, locale);
        AddJobs({"CAFE"}, 1, 3000);
        AddJobs({"CAF\xC9"}, 5000, 2);
        for (const auto& [typed, chosen, beeped] : {std::tuple{"CAF\xC9", "CAF\xC9/5000", 0},
                                                    {"caf\xE9", "CAF\xC9/5000", 0},
                                                    {"CAF", "CAFE/1", 0},
                                                    {"CAF\xC8", "CAFE/1", 1},
                                                    {"CAF\xC9Z", "CAF\xC9/5000", 1}}) {
            xl_record_def view = ListOf(kJob, "CUST,JOB");
            file->Read(kJob, {{"CUST", "CAFE"}, {"JOB", "1"}});
            const int beeps = user.Beeps();
            user.Type(std::string(typed) + "{Enter}");
            EXPECT_EQ(xl_list_records(&view), 1) << typed << " by locale " << locale;
            EXPECT_EQ(JobKey(), chosen) << typed << " by locale " << locale;
            EXPECT_EQ(user.Beeps(), beeps + beeped) << typed << " by locale " << locale;
        }
    }
}

// A file cut short, as by an interrupted copy, still opens: a list that reads into the damage says so,
// once, rather than ending there as if the file did.
TEST_F(Lookup, AListThatMeetsTheDamageOfAFileCutShortSaysSo)
{
    constexpr char kPath[] = R"(C:\jobs.tsl)";
    file.reset();
    const std::string whole = Contents(kPath);
    PutFile(kPath, whole.substr(0, whole.size() / 2));
    file = DataFile::Open(kPath);
    Hold(1);
    xl_record_def view = View("PNUMBER");
    user.AcknowledgeBoxes();
    user.Type("{End}{End}{Enter}");
    xl_list_records(&view);
    EXPECT_THAT(user.BoxTexts(), testing::ElementsAre(testing::StartsWith("Corrupt data.")));
}

TEST_F(Lookup, NothingToListIsSaidAndAnswersZero)
{
    xl_record_def view{.file = *file, .record_type = kSix, .lines = 6, .modal = 1, .display_fields = "S1"};
    user.AcknowledgeBoxes();
    EXPECT_EQ(xl_list_records(&view), 0);
    EXPECT_THAT(user.BoxTexts(), testing::ElementsAre("No one list available."))
        << "titled by its first display field, having a key of several";
    // Accented capitals are in lower case after the first letter too.
    view.title = "\xC9"
                 "CRITURES \xC0 FAIRE";
    EXPECT_EQ(xl_list_records(&view), 0);
    EXPECT_EQ(user.BoxTexts().back(), "No \xE9"
                                      "critures \xE0 faire available.");
}

std::string FatalOf(const std::function<void()>& body)
{
    const Outcome outcome = Watch(body);
    return outcome.exitCode == 1 ? Shown(outcome) : "no abort";
}

// Seeded random keys and clicks over each kind of display field: every run ends with an answer.
TEST_F(Lookup, RandomKeysAndClicksEndInAnAnswer)
{
    static const char* const keys[] = {"{Down}", "{Up}",   "{PgDn}",      "{PgUp}",   "{Home}",   "{End}",
                                       "{Tab}",  "{Left}", "{Backspace}", "{Delete}", "{Insert}", "1",
                                       "9",      "/",      "S",           "m",        "(",        "-",
                                       "x",      " ",      "{F9}"};
    const std::pair<const char*, short> views[] = {{"PNUMBER", 0},
                                                   {"PNAME", kByPersonName},
                                                   {"BORN", kByBirth},
                                                   {"PPHONE", kByPhone},
                                                   {"KIND", kByKind}};
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 random(seed);
        const auto& [display, key] = views[seed % std::size(views)];
        xl_record_def view = View(display, key);
        user.Then([&] {
            for (int n = 0; n < 30; ++n) {
                if (random() % 6 == 0)
                    ClickCell(static_cast<short>(1 + random() % 14), static_cast<short>(1 + random() % 40));
                else
                    user.Type(keys[random() % std::size(keys)]);
            }
            user.Type(random() % 2 ? "{Enter}" : "{Esc}");
        });
        const short answer = xl_list_records(&view);
        EXPECT_TRUE(answer == 0 || answer == 1) << seed;
        user.Settle();
    }
}

using LookupMistakes = Selection;

TEST_F(LookupMistakes, FieldsThatCannotBeListedEndInTheirNumberedMessage)
{
    xl_record_def notInKey{.file = *file, .record_type = kPerson, .modal = 1, .display_fields = "CITY"};
    EXPECT_THAT(FatalOf([&] { xl_list_records(&notInKey); }),
                HasSubstr(FatalText(kn::select::Fault::DisplayFieldNotInKey)));
    file->Add(kPerson, {{"PNUMBER", "1"}});
    xl_record_def nowhere{.file = *file, .record_type = kPerson, .modal = 1, .display_fields = "PNUMBER"};
    nowhere.extra_fields = "NOSUCH";
    EXPECT_THAT(FatalOf([&] { xl_list_records(&nowhere); }),
                HasSubstr(FatalText(kn::select::Fault::UnknownExtraField)));
}

// Two books that each keep customer ABEL and ABEL's job 1: a list of the set shows each book's record on a
// line of its own, and the line chosen gives that book's record, also after paging past it and back.
TEST_F(Lookup, RecordsOfTheSameKeyInTwoMergedBooksAreEachListedAndChosen)
{
    AddJobs({"ABEL", "BAKER"}, 1, 2);
    {
        const DataFile later = DataFile::Create(R"(C:\later.tsl)", "tsl");
        later.Add(kCustomer, {{"CODE", "ABEL"}, {"NAME", "Later ABEL"}});
        later.Add(kJob, {{"CUST", "ABEL"}, {"JOB", "1"}, {"TITLE", "Later"}});
    }
    // Each list, and the record of the line that follows the two of ABEL.
    for (const auto& [type, display, extra, after] :
         {std::tuple{kCustomer, "CODE", "NAME", "Name BAKER"}, {kJob, "CUST,JOB", "TITLE", "Pjob"}}) {
        const MergedFiles set({{R"(C:\jobs.tsl)", {type}}, {R"(C:\later.tsl)", {type}}});
        for (const auto& [keys, wanted] : {std::pair{"{Down}{Enter}", 1},
                                           {"{Enter}", 0},
                                           {"{Down}{Down}{Up}{Enter}", 1},
                                           {"{Down}{Up}{Enter}", 0},
                                           {"{End}{Home}{Down}{Enter}", 1}}) {
            ASSERT_EQ(xio_rd_first(set, type, kPrimaryKey, kNoLock), Status::Ok);
            xl_record_def view = ListOf(type, display, extra);
            view.file = set;
            std::vector<std::string> shown;
            user.Then([&] {
                for (short row = 1; row <= 6; ++row)
                    shown.push_back(ShownAt(row, 2, 5));
                user.Type(keys);
            });
            EXPECT_EQ(xl_list_records(&view), 1) << display << keys;
            x_value_def chosen{};
            xio_get_field(set, 0, xio_num(set, OwnerKind::Any, 0, extra), &chosen);
            EXPECT_EQ(std::string_view(chosen.alpha).starts_with("Later"), wanted == 1) << display << keys;
            EXPECT_EQ(std::ranges::count(shown, "ABEL"), 2) << display << keys;
        }
        // A page of two lines, the second book's ABEL at its foot: the next page brings the line after it.
        ASSERT_EQ(xio_rd_first(set, type, kPrimaryKey, kNoLock), Status::Ok);
        xl_record_def view = ListOf(type, display, extra);
        view.file = set;
        view.lines = 2;
        user.Type("{Down}{Down}{Enter}");
        EXPECT_EQ(xl_list_records(&view), 1);
        x_value_def chosen{};
        xio_get_field(set, 0, xio_num(set, OwnerKind::Any, 0, extra), &chosen);
        EXPECT_STREQ(chosen.alpha, after) << display;
    }
}

// Listed by a field after the first of the key, one line stands for all the records of its value, in
// whichever book of a merged set they are.
TEST_F(Lookup, ALineOfAMergedSetByALaterKeyFieldStandsForItsValueInEveryBook)
{
    const auto six = [](const char* second, const char* third) {
        return Row{{"S1", "A"}, {"S2", second}, {"S3", third}, {"S4", "D"}, {"S5", "E"}, {"S6", "F"}};
    };
    file->Add(kSix, six("B", "X")), file->Add(kSix, six("B", "Y")), file->Add(kSix, six("C", "X"));
    {
        const DataFile later = DataFile::Create(R"(C:\later.tsl)", "tsl");
        later.Add(kSix, six("B", "X"));
    }
    const MergedFiles set({{R"(C:\jobs.tsl)", {kSix}}, {R"(C:\later.tsl)", {kSix}}});
    ASSERT_EQ(xio_rd_first(set, kSix, kPrimaryKey, kNoLock), Status::Ok);
    xl_record_def view{.file = set, .record_type = kSix, .lines = 6, .modal = 1, .display_fields = "S2"};
    std::vector<std::string> shown;
    NoteShownThenType(shown, 4, "{Esc}");
    xl_list_records(&view);
    EXPECT_EQ(shown, (std::vector<std::string>{"B", "C", "", ""}));
}

// Listed by name, the customers of two books come in the order of their names, as those of one book do,
// also back up past a line that the list goes back to, the second of two customers of one name among them.
TEST_F(Lookup, AMergedSetListedByNameKeepsTheOrderOfNamesBackUpTheList)
{
    AddJobs({"ABEL", "BAKER", "CARR"}, 1, 1);
    const DataFile later = DataFile::Create(R"(C:\later.tsl)", "tsl");
    const DataFile all = DataFile::Create(R"(C:\all.tsl)", "tsl");
    for (const DataFile* book : {&later, &all})
        for (const auto& [code, name] : {std::pair{"ZED", "Name AZ"}, {"ZZZ", "Name AZ"}, {"ZOE", "Name BZ"}})
            book->Add(kCustomer, {{"CODE", code}, {"NAME", name}});
    for (const char* code : {"ABEL", "BAKER", "CARR"})
        all.Add(kCustomer, {{"CODE", code}, {"NAME", std::string("Name ") + code}});
    const MergedFiles set({{R"(C:\jobs.tsl)", {kCustomer}}, {R"(C:\later.tsl)", {kCustomer}}});
    for (const short listed : {short{set}, short{all}})
        for (const auto& [keys, wanted] : {std::pair{"{Down}{Down}{Up}{Up}{Enter}", "ABEL"},
                                           {"{Down}{Down}{Down}{Up}{Up}{Enter}", "ZED"}}) {
            ASSERT_EQ(xio_rd_first(listed, kCustomer, kByName, kNoLock), Status::Ok);
            xl_record_def view = ListOf(kCustomer, "NAME", "CODE");
            view.file = listed;
            view.key = kByName;
            view.lines = 2;
            user.Type(keys);
            EXPECT_EQ(xl_list_records(&view), 1);
            x_value_def chosen{};
            xio_get_field(listed, 0, xio_num(listed, OwnerKind::Any, 0, "CODE"), &chosen);
            EXPECT_STREQ(chosen.alpha, wanted) << (listed == set ? "merged " : "single ") << keys;
        }
}

// Another workstation deletes every record that the list shows: Enter, or the list coming to the front again,
// says there is nothing left rather than show them still.
TEST_F(Lookup, AListWhoseRecordsAreAllDeletedMeanwhileSaysNothingIsLeft)
{
    static const char* const codes[] = {"A1", "B1", "C1"};
    const auto deleteAllElsewhere = [] {
        const DataFile other = DataFile::Open(R"(C:\jobs.tsl)");
        for (const char* code : codes) {
            ASSERT_EQ(other.Read(kNote, {{"NCODE", code}}, 0, kLock), Status::Ok);
            ASSERT_EQ(xio_del_record(other, kNote), Status::Ok);
        }
    };
    const auto addAll = [&] {
        for (const char* code : codes)
            file->Add(kNote, {{"NCODE", code}, {"NTEXT", code}});
        file->Read(kNote, {{"NCODE", "A1"}});
    };
    user.AcknowledgeBoxes();
    addAll();
    xl_record_def view = ListOf(kNote, "NCODE");
    user.Then([&] {
        deleteAllElsewhere();
        user.Type("{Enter}");
    });
    EXPECT_EQ(xl_list_records(&view), 0);
    EXPECT_THAT(user.BoxTexts(), testing::ElementsAre("No note list available."));

    addAll();
    static int ended;
    ended = 0;
    view.modal = 0;
    view.end = [](intptr_t) { ++ended; };
    const short window = xl_list_records(&view);
    ASSERT_GT(window, 0);
    deleteAllElsewhere();
    xw_send_message(window, WindowMessage::Activated);
    EXPECT_EQ(user.BoxTexts().back(), "No valid records");
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace kn::test
