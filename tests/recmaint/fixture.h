// A company in C:\Books with a members file of the prenamed type "tsr", its panels, a task that runs the
// maintenance program over it, and a user at the keyboard.
#pragma once

#include "base/preferences.h"
#include "datafile/status.h"
#include "folders/control.h"
#include "folders/field_table.h"
#include "recmaint/detail/program.h"
#include "recmaint/setup.h"
#include "tests/screen/fixture.h"
#include "tests/support/control_file.h"
#include "tests/support/data_file.h"

#include <fstream>
#include <optional>
#include <string>

namespace kn::test {

inline constexpr short kMembersTask = 3010;
inline constexpr short kMember = 1;
inline constexpr short kMemberFields = 2;
inline constexpr short kClub = 3;
inline constexpr short kSubscription = 4;
inline constexpr short kRemark = 5;
inline constexpr short kSaying = 6;
inline constexpr short kMemo = 7;
inline constexpr short kShelf = 8;
inline constexpr char kMembersFile[] = R"(C:\Books\STANDARD.TSR)";

inline constexpr char kMembersDictionary[] = R"(dictionary TS R 1.2.3 "Members"
    header "settings" audit
      field COMPANY "Company" alpha 20 customizable
      field NEXT    "Next number" numeric 6
      field REGION  "Region"  alpha 6 format=40
    record "member" "member code" id=1 notes attachments audit
      field CODE    "Code"    alpha 6 key capitals format=40
      field NAME    "Name"    alpha 30
      field CITY    "City"    alpha 20 customizable
      field BALANCE "Balance" numeric 12 decimals=2 signed commas must-be-empty
      key "name" NAME duplicates
    record "member fields" "member code" custom-fields
      field XCODE   "Code"    alpha 6 key capitals format=40
      field XTEXT   "Remark"  alpha 10
    record "club" "club code"
      field CLUB    "Club"    alpha 4 key capitals
      field TITLE   "Title"   alpha 30
      field FIRST   "First"   alpha 10
      field SEATS   "Seats"   numeric 2
      field SECOND  "Second"  alpha 10
      field THIRD   "Third"   alpha 10
    record "subscription" "subscription"
      field SCODE   "Member"  alpha 6 key capitals format=40
      field SYEAR   "Year"    alpha 4 key
      field AMOUNT  "Amount"  numeric 8 decimals=2
      field PAIDBY  "Paid by" combo
        item T Transfer
        item C Cash
        item K Card
    record "remark" "remark code" audit
      field RCODE   "Code"    alpha 6 key capitals
      field REMARK  "Remark"  alpha 200 long
      field NOTE    "Note"    alpha 80 long
      field DUE     "Due"     numeric 8 decimals=2
    record "saying" "saying code"
      field SCODE2  "Code"    alpha 6 key capitals
      field SAYING  "Saying"  alpha 60 long
      field SCOUNT  "Count"   numeric 4
    record "memo" "memo code"
      field MCODE   "Code"    alpha 6 key capitals
      field MEMO    "Memo"    alpha 80
      field LINES   "Lines"   alpha 40
      field MDUE    "Due"     numeric 8 decimals=2
    record "shelf" "shelf"
      field ROOM    "Room"    alpha 4 key capitals
      field BAY     "Bay"     alpha 4 key capitals
      field SHELF   "Shelf"   alpha 4 key capitals
      field LABEL   "Label"   alpha 20)";

// Record types that a test adds to the members dictionary, after its own: lockers of a two-digit number,
// and after them numbers of every size.
inline constexpr short kLocker = kShelf + 1;
inline constexpr short kSizes = kLocker + 1;
inline constexpr char kLockerRecord[] = R"(
    record "locker" "locker"
      field LOCKER  "Locker"  numeric 2 key
      field HOLDER  "Holder"  alpha 20)";
inline constexpr char kSizesRecord[] = R"(
    record "sizes" "sizes code"
      field ZCODE   "Code"    alpha 4 key capitals
      field ZNAME   "Name"    alpha 10
      field ONE     "One"     numeric 2
      field TWO     "Two"     numeric 4
      field FOUR    "Four"    numeric 9 decimals=2
      field EIGHT   "Eight"   numeric 12
      field FIRM    "Firm"    alpha 20
      field ZNOTE   "Note"    alpha 80 long)";
// After the sizes, a record type whose page draws its fields otherwise than the file keeps them.
inline constexpr short kBindings = kSizes + 1;
inline constexpr char kBindingsRecord[] = R"(
    record "bindings" "bindings code"
      field BCODE   "Code"    alpha 4 key capitals
      field PRICE   "Price"   numeric 9 decimals=2
      field RATE    "Rate"    numeric 6 decimals=2
      field BMEMO   "Memo"    alpha 20
      field BEGUN   "Begun"   date
      field PAID    "Paid"    numeric 1
      field PERIOD  "Period"  date month-year
      field ANNIV   "Anniversary" date month-day
      field SINCE   "Since"   date
      field CLOCK   "Clock"   time
      field LAPSE   "Lapse"   time elapsed
      field BPHONE  "Phone"   phone
      field BSSN    "Number"  ssn
      field BFAX    "Fax"     phone
      field BBORN   "Born"    date)";
// After the bindings, marks of a member by term, whose key window offers the way of a custom list of key
// format 41 before the term.
inline constexpr short kMarks = kBindings + 1;
inline constexpr char kMarksRecord[] = R"(
    record "marks" "marks"
      field PUPIL   "Pupil"   alpha 4 key capitals
      field WAY     "Way"     alpha 10 key format=41 custom-list list-default uses-format=1
      field MTERM   "Term"    alpha 4 key
      field MARK    "Mark"    numeric 4 decimals=1
      field MNOTE   "Note"    alpha 10)";

// After the marks, visits keyed by a month, a date, a time, a yes/no, a signed amount, a phone and a
// social security number.
inline constexpr short kVisits = kMarks + 1;
inline constexpr char kVisitsRecord[] = R"(
    record "visit" "visit"
      field VMONTH  "Month"   date month-year key
      field VDAY    "Day"     date key
      field VHOUR   "Hour"    time key
      field VDONE   "Done"    yes-no key
      field VSUM    "Sum"     numeric 7 decimals=2 signed key
      field VPHONE  "Phone"   phone key
      field VSSN    "SSN"     ssn key
      field VNOTE   "Note"    alpha 10)";

// The maintenance program's set-up for a record type of the members file, of one page on `screens`.
inline x_setup_def MembersSetup(short recordType, short screens, const char* title)
{
    x_setup_def definition{.task_group = kMembersTask / 1000,
                           .task_number = kMembersTask % 1000,
                           .file_type = "tsr",
                           .record_type = recordType,
                           .page_count = 1,
                           .screen_file = screens};
    CopyText(definition.title, title);
    return definition;
}

class Maintenance : public Screens {
protected:
    Maintenance() : task(new Task("Members", 0, kMembersTask))
    {
        PutFile(knPath::Miscellaneous("kn.nam"), "tsr Members Standard PRENAMED\n");
        PutFile(knPath::Miscellaneous("kn.fld"), " 40    member code     A    6  6   U\r\n");
        x_load_knfield_table();
        PutBuiltFile(knPath::Screens("TR.scr"), "tests/recmaint/TR.scr");
        InstallDictionary("tsr", kMembersDictionary);
        CreateFolders(R"(C:\Books)");
        SetCurrentDirectory(R"(C:\Books)");
        MakeControlFile("tsr", R"(C:\Books\)", "Books Ltd");
        xio_initialize();
        DataFile::Create(kMembersFile, "tsr").Close();
        screens = xw_open_screen_file("TR");
        definition = MembersSetup(kMember, screens, "Members of the club");
    }
    ~Maintenance() override
    {
        LetGo();
        xw_cls_screen_file(screens);
        xio_terminate();
    }

    // The members file made anew and empty, of this dictionary.
    static void MembersFileOf(const std::string& dictionary)
    {
        InstallDictionary("tsr", dictionary);
        ASSERT_TRUE(DeleteFile(kMembersFile));
        DataFile::Create(kMembersFile, "tsr").Close();
    }
    // The same whose dictionary has this field line after the one given.
    static void MembersFileWith(const std::string& field, const std::string& after)
    {
        std::string dictionary(kMembersDictionary);
        dictionary.insert(dictionary.find(after) + after.size(), field);
        MembersFileOf(dictionary);
    }

    // The members file, opened apart from the program's, as another user's would be.
    static DataFile Other() { return DataFile::Open(kMembersFile); }

    // Another user who takes the member of this code as soon as the program has saved him, so that the
    // program cannot let go of him; he holds him until `LetGo`.
    void TakenOnSave(const char* code)
    {
        taker_.emplace(Other());
        taken_ = code;
        definition.on_after_save = [](x_setup_client_def* client) {
            xio_unlock_record(client->file, kMember);
            return static_cast<short>(taker_->Read(kMember, {{"CODE", taken_}}, kPrimaryKey, kLock) ==
                                      Status::Ok);
        };
    }
    static void LetGo() { taker_.reset(); }

    static void AddMember(const DataFile& file, const char* code, const char* name, const char* balance = "0")
    {
        ASSERT_EQ(file.Add(kMember, {{"CODE", code}, {"NAME", name}, {"BALANCE", balance}}), Status::Ok);
    }

    // Abel in the file and on screen, and an order of his beside the books that another program may drag
    // onto the record's attachments icon: gives the order's path and the point of the icon in the key window.
    struct OrderAndIcon {
        std::string order;
        POINT onIcon;
    };
    OrderAndIcon AbelOnScreenWithAnOrder()
    {
        AddMember(Other(), "AB1", "Abel");
        const std::string order = HostPathOf(R"(C:\order.txt)");
        std::ofstream(order) << "x";
        Run();
        const short key = xw_active_window();
        user.Type("ab1{Enter}");
        user.Settle();
        xw_icon_place_def place{};
        EXPECT_TRUE(_xw_get_icon_place(key, recmaint::Program::Of(key)->iconNumber, &place));
        return {order, {place.column * _xw_cell_width() / 2 + 4, (place.row + 2) * _xw_row_height() / 2}};
    }

    // Abel and Bea in the file, and Bea held by the other user who has `other` open.
    static void AddAbelAndHoldBea(const DataFile& other)
    {
        AddMember(other, "AB1", "Abel");
        AddMember(other, "BB2", "Bea");
        ASSERT_EQ(other.Read(kMember, {{"CODE", "BB2"}}, kPrimaryKey, kLock), Status::Ok);
    }

    // A field of the record of `type` whose one key field holds `code`, as the file holds it; "" when there
    // is none.
    static std::string HeldIn(short type, const char* keyField, const char* code, const char* field)
    {
        const DataFile file = Other();
        return file.Read(type, {{keyField, code}}) == Status::Ok ? file.Get(field) : std::string();
    }
    // The members file made anew with the record type whose page draws its fields otherwise than the file
    // keeps them, to be maintained.
    void MaintainBindings()
    {
        ASSERT_NO_FATAL_FAILURE(
            MembersFileOf(std::string(kMembersDictionary) + kLockerRecord + kSizesRecord + kBindingsRecord));
        definition.record_type = kBindings;
    }
    // The same with a record of that type added, as another user would.
    void MaintainBindingsWith(const Row& binding)
    {
        ASSERT_NO_FATAL_FAILURE(MaintainBindings());
        ASSERT_EQ(Other().Add(kBindings, binding), Status::Ok);
    }
    // And the program run over it.
    void RunOverBinding(const Row& binding)
    {
        ASSERT_NO_FATAL_FAILURE(MaintainBindingsWith(binding));
        Run();
    }
    // A field of the binding as the file holds it, "" when there is none.
    static std::string HeldBinding(const char* field, const char* code = "B1")
    {
        return HeldIn(kBindings, "BCODE", code, field);
    }
    // A change typed on the page of memo M1 from its first field, and the memo and lines it leaves.
    struct MemoChange {
        std::string typed;
        std::string memo, lines;
    };
    // M1 shown again, whose memo and lines the page shows as they are held; then the change typed.
    void ExpectMemoChange(short page, const MemoChange& change)
    {
        SCOPED_TRACE(change.typed);
        const auto held = [](const char* field) { return HeldIn(kMemo, "MCODE", "M1", field); };
        user.Type("{Ctrl+A}m1{Enter}");
        user.Settle();
        EXPECT_EQ(TextOfField(page, 1), held("MEMO"));
        EXPECT_EQ(TextOfField(page, 2), held("LINES"));
        user.Type(change.typed);
        user.Settle();
        EXPECT_EQ(held("MEMO"), change.memo);
        EXPECT_EQ(held("LINES"), change.lines);
    }
    // The binding holds these values, field by field.
    static void ExpectBinding(const Row& values, const char* code = "B1")
    {
        for (const auto& [field, value] : values)
            EXPECT_EQ(HeldBinding(field.c_str(), code), value) << field;
    }
    // The member as the file holds it, "" when there is none.
    static std::string Held(const char* code, const char* field = "NAME")
    {
        return HeldIn(kMember, "CODE", code, field);
    }

    // Whether another user could take the member now.
    static bool Lockable(const char* code)
    {
        const DataFile file = Other();
        return file.Read(kMember, {{"CODE", code}}, kPrimaryKey, kLock) == Status::Ok;
    }

    void Run()
    {
        x_setup_file(&definition);
        user.Settle();
    }

    // Runs the program over records of `type` on the page panel named with `letter` in the place of the
    // usual one's fourth character; gives that page's window.
    short RunOnPage(short type, char letter)
    {
        static char panelLetter;
        panelLetter = letter;
        definition.record_type = type;
        definition.on_page_panel = [](x_setup_client_def* client) {
            client->panel[3] = panelLetter;
            return short{1};
        };
        Run();
        return PageWindow();
    }
    // The page window of the program that runs.
    static short PageWindow() { return recmaint::Program::Of(xw_active_window())->pageWindow; }

    // The header kept with the name "Acme", 12, and as its region the member code `region`, which another
    // user added as Abel's.
    void StoreHeaderRegion(const char* region)
    {
        definition.header = 1;
        definition.record_type = 0;
        AddMember(Other(), region, "Abel");
        Run();
        user.Type(std::string("Acme{Enter}12{Enter}") + region + "{F2}");
        user.Settle();
    }

    bool Running() const { return task->Status() == knTask::Running; }
    // Start, in the Audit Print Selection window: whether the screens are then there.
    bool StartedFromTheAuditSelection()
    {
        user.Type("{F2}");
        user.Settle();
        return Running();
    }

    Task* task;
    short screens = 0;
    x_setup_def definition{};

private:
    static inline std::optional<DataFile> taker_;
    static inline std::string taken_;
};

} // namespace kn::test
