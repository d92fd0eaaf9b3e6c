// The maintenance program over a members file, driven from the keyboard: adding by code, saving, cancelling,
// deleting, stepping through the file, a member that another user holds, a played search that lost a
// condition, and the ends of the program.
#include "tests/recmaint/fixture.h"

#include "appframe/command.h"
#include "appframe/macros/internal/state.h"
#include "base/path.h"
#include "base/values.h"
#include "datafile/access.h"
#include "folders/security.h"
#include "platform/gui/drawing.h"
#include "platform/gui/windows/internal/drag_drop.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/paths.h"
#include "print/hub/detail/hub_state.h"
#include "recmaint/detail/program.h"
#include "screen/detail/window_table.h"
#include "screen/layer.h"
#include "select/conditions.h"
#include "tests/macros/fixture.h"
#include "tests/support/application.h"
#include "tests/support/child.h"
#include "tests/support/pdf.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <optional>
#include <tuple>

namespace kn::test {
namespace {

// The keys that move the focus on by this many fields.
std::string Tabs(int fields)
{
    std::string keys;
    for (int field = 0; field < fields; ++field)
        keys += "{Tab}";
    return keys;
}

using testing::ElementsAre;
using testing::HasSubstr;

bool Exists(const char* code)
{
    const DataFile file = DataFile::Open(kMembersFile);
    return file.Read(kMember, {{"CODE", code}}) == Status::Ok;
}

// The words of the one printout in the printouts folder, each followed by a blank; none where there is not
// exactly one.
std::string WordsOfTheOnePrintout()
{
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    EXPECT_EQ(printed.size(), 1u);
    if (printed.size() != 1)
        return {};
    std::string words;
    for (const PdfPage& page : ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name)))
        for (const PdfWord& word : page.words)
            words += word.text + " ";
    return words;
}

TEST_F(Maintenance, ANewCodeAddsTheMemberAtOnceAndLockedAndSaveWritesTheFieldsAndFreesIt)
{
    Run();
    EXPECT_TRUE(Running());
    user.Type("ab1{Enter}");
    user.Settle();
    EXPECT_TRUE(Exists("AB1")) << "written before anything is typed";
    EXPECT_FALSE(Lockable("AB1"));

    user.Type("Abel{Enter}Leeds{Enter}12.5{F2}");
    user.Settle();
    EXPECT_EQ(Held("AB1"), "Abel");
    EXPECT_EQ(Held("AB1", "CITY"), "Leeds");
    EXPECT_EQ(Held("AB1", "BALANCE"), "1250");
    EXPECT_TRUE(Lockable("AB1"));

    user.Type("{Alt+S}"); // Close
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_EQ(xw_num_windows(kMembersTask), 0);
}

TEST_F(Maintenance, CancellingAnAdditionDeletesItAndCancellingChangesKeepsTheFile)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    user.Type("zz9{Enter}Zed{Enter}");
    user.Settle();
    ASSERT_TRUE(Exists("ZZ9"));
    user.AnswerBox(IDYES);
    user.Type("{Esc}");
    user.Settle();
    EXPECT_FALSE(Exists("ZZ9"));
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Cancel this member?"));

    user.Type("ab1{Enter}{Enter}York{Esc}");
    user.AnswerBox(IDYES);
    user.Settle();
    EXPECT_EQ(Held("AB1", "CITY"), "");
    EXPECT_TRUE(Lockable("AB1"));
    EXPECT_EQ(user.BoxTexts().back(), "Cancel changes?");
}

// Changes given up from the record's name, back there from the page by a click, leave none of their values on
// the screen: the key stays, as after Cancel, and the next member shown is read from the file.
TEST_F(Maintenance, ChangesGivenUpFromTheNameLeaveNoneOfTheirValuesOnTheScreen)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    const short key = xw_active_window();
    const recmaint::Program* program = recmaint::Program::Of(key);
    ASSERT_NE(program, nullptr);
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a click on the code", [&] { ClickCell(key, 2, 12); }},
        {"Home", [&] { user.Type("{Home}"); }},
        {"Shift+Tab", [&] { user.Type("{Shift+Tab}"); }},
    };
    for (const auto& [way, giveUp] : ways) {
        user.Type("{Ctrl+A}ab1{Enter}{Ctrl+A}Bert{Enter}York");
        user.Settle();
        ClickCell(key, 3, 12); // back on the name
        user.Settle();
        ASSERT_EQ(TextOfField(key, 2), "Bert") << way;
        user.AnswerBox(IDYES); // Cancel changes?
        giveUp();
        user.Settle();
        EXPECT_EQ(TextOfField(key, 1), "AB1") << way;
        EXPECT_EQ(TextOfField(key, 2), "") << way;
        EXPECT_EQ(TextOfField(program->pageWindow, 1), "") << way;
        EXPECT_TRUE(Lockable("AB1")) << way;
        EXPECT_EQ(Held("AB1") + "/" + Held("AB1", "CITY"), "Abel/") << way;
    }
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Cancel changes?", "Cancel changes?", "Cancel changes?"));
}

// A code typed whose member cannot be had, in use elsewhere or not there while nothing may be added, leaves
// nothing of the member shown before beside it.
TEST_F(Maintenance, ACodeWhoseMemberCannotBeHadShowsNoOtherMembersValues)
{
    const DataFile other = Other();
    ASSERT_NO_FATAL_FAILURE(AddAbelAndHoldBea(other));
    for (const auto& [code, additions, told] :
         {std::tuple{"BB2", 0, "Member record in use."}, {"ZZ9", 1, "Member record not found."}}) {
        definition.no_additions = static_cast<short>(additions);
        Run();
        const short key = xw_active_window();
        const recmaint::Program* program = recmaint::Program::Of(key);
        ASSERT_NE(program, nullptr);
        user.Type("ab1{Enter}{Enter}York{F2}{Ctrl+A}ab1{Enter}{Home}");
        user.Settle();
        ASSERT_EQ(TextOfField(program->pageWindow, 1), "York") << "the member given up stays shown";
        // Nor while the message is up, which may stay there as long as the user looks at it.
        std::string nameAsked, pageAsked;
        user.Then([&] {
            nameAsked = TextOfField(key, 2);
            pageAsked = TextOfField(program->pageWindow, 1);
            user.Type("{Esc}"); // Cancel, or OK
        });
        user.Type(std::string("{Ctrl+A}") + code + "{Enter}");
        user.Settle();
        EXPECT_EQ(user.BoxTexts().back(), told);
        EXPECT_EQ(nameAsked, "") << told;
        EXPECT_EQ(pageAsked, "") << told;
        EXPECT_EQ(TextOfField(key, 1), code) << told;
        EXPECT_EQ(TextOfField(key, 2), "") << told;
        EXPECT_EQ(TextOfField(program->pageWindow, 1), "") << told;
        user.Type("{Alt+S}");
        user.Settle();
        ASSERT_FALSE(Running());
    }
}

// Changes given up to step on by name leave none of their values on the screen, also when the member reached
// is held elsewhere and the user stops there.
TEST_F(Maintenance, ChangesGivenUpForAMemberInUseLeaveNoneOfTheirValuesOnTheScreen)
{
    const DataFile other = Other();
    ASSERT_NO_FATAL_FAILURE(AddAbelAndHoldBea(other));
    Run();
    const short key = xw_active_window();
    const recmaint::Program* program = recmaint::Program::Of(key);
    ASSERT_NE(program, nullptr);
    user.Type("ab1{Enter}{Ctrl+A}Bert{Enter}York");
    user.Settle();
    ClickCell(key, 3, 12); // back on the name
    user.Settle();
    ASSERT_EQ(TextOfField(key, 2), "Bert");
    user.AnswerBox(IDYES);                  // Cancel changes?
    user.Then([&] { user.Type("{Esc}"); }); // Cancel, to the member in use
    user.Type("{Alt+N}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Cancel changes?", "Member record in use."));
    EXPECT_NE(TextOfField(key, 2), "Bert");
    EXPECT_NE(TextOfField(program->pageWindow, 1), "York");
    EXPECT_TRUE(Lockable("AB1"));
    EXPECT_EQ(Held("AB1") + "/" + Held("AB1", "CITY"), "Abel/");
}

TEST_F(Maintenance, NextAndPreviousStepThroughTheFileAndTellItsEnds)
{
    {
        const DataFile file = Other();
        for (const char* code : {"AA1", "BB2", "CC3"})
            AddMember(file, code, (std::string("Name of ") + code).c_str());
    }
    Run();
    const short key = xw_active_window();
    user.Type("b{Alt+N}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "BB2") << "the first at or after what was typed";
    user.Type("{Alt+N}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 2), "Name of CC3");
    user.AcknowledgeBoxes();
    user.Type("{Alt+N}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "CC3");
    user.Type("{Alt+P}{Alt+P}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "AA1");
    user.Type("{Alt+P}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "AA1");
    const std::string ends = StatusText() + "|" + (user.BoxTexts().empty() ? "" : user.BoxTexts().back());
    EXPECT_THAT(ends, HasSubstr("First member"));
    user.Type("zz{Alt+P}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "CC3") << "from beyond the last record, the last";
}

// A code typed over the member shown, from which Next or Previous reaches nobody, stands alone: the member's
// name and page would pass for its own. Enter then adds the member of that code, empty.
TEST_F(Maintenance, ACodeTypedPastTheEndOfTheFileShowsNoOtherMembersValues)
{
    {
        const DataFile file = Other();
        AddMember(file, "AA1", "Abel");
        AddMember(file, "BB2", "Bea", "1250");
    }
    struct Case {
        const char* keys;
        const char* code; // on the screen then, with nothing beside it
    };
    // Each adds its member, before Bea and after her.
    for (const auto& [keys, code] : {Case{"{Ctrl+A}a{Alt+P}", "A"}, Case{"{Ctrl+A}zz{Alt+N}", "ZZ"}}) {
        SCOPED_TRACE(keys);
        Run();
        const short key = xw_active_window();
        const recmaint::Program* program = recmaint::Program::Of(key);
        ASSERT_NE(program, nullptr);
        user.AcknowledgeBoxes();
        user.Type("b{Alt+N}{Alt+N}");
        user.Settle();
        EXPECT_EQ(TextOfField(key, 1), "BB2");
        EXPECT_EQ(TextOfField(key, 2), "Bea") << "the last member stays beside its own code";
        EXPECT_EQ(TextOfField(program->pageWindow, 2), "12.50");
        user.Type(keys);
        user.Settle();
        EXPECT_EQ(TextOfField(key, 1), code);
        EXPECT_EQ(TextOfField(key, 2), "");
        EXPECT_EQ(TextOfField(program->pageWindow, 2), "");
        user.Type("{Enter}");
        user.Settle();
        EXPECT_EQ(TextOfField(key, 2), "");
        EXPECT_EQ(TextOfField(program->pageWindow, 2), "");
        user.Type("{Enter}{F2}{Alt+S}");
        user.Settle();
        ASSERT_FALSE(Running());
        EXPECT_EQ(Held(code) + "/" + Held(code, "BALANCE"), "/0");
    }
}

// A played step's search for members whose balance is above 1.00 and whose amount owing is below 0, played
// after the dictionary lost the amount owing: the program says what it cannot use, since Next then finds
// every member of that balance.
TEST_F(Maintenance, APlayedSearchThatLostAConditionSaysSoBeforeItBrowses)
{
    {
        const DataFile file = Other();
        AddMember(file, "AA1", "Abel", "50");
        AddMember(file, "BB2", "Baker", "500");
    }
    NewStep("Members", kMembersTask);
    _xm_set_status(knApplication::RecordingStep);
    Run();
    // The end of the recording hands the step to the Macros window, which this test has not: it is kept here.
    const macros::State recorded = macros::CurrentState();
    user.Type("{Alt+S}");
    user.Settle();
    macros::CurrentState() = recorded;
    const auto condition = [](const char* field, short op, double value, const char* text) {
        xc_cond_def c{.op = op};
        c.left = {.kind = OperandKind::Field, .file_type = 'R', .value_type = FieldType::Numeric};
        CopyText(c.left.name, field);
        CopyText(c.left.application, "TS");
        c.right.value_type = FieldType::Numeric;
        Store<double>(c.value, value);
        CopyText(c.value_text, text);
        return c;
    };
    const xc_cond_def balance = condition("BALANCE", ConditionOperator::Above, 100, "1.00");
    const xc_cond_def owing = condition("OWING", ConditionOperator::Below, 0, "0.00");
    xm_put_condition(kMembersTask, &balance, 0);
    xm_put_condition(kMembersTask, &owing, 1);
    macros::CurrentState().currentFile = 0; // played from its first entries
    macros::CurrentState().handedOut = {};
    _xm_set_status(knApplication::RunningMacro);
    user.AcknowledgeBoxes();
    Run();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Condition cannot be used:\rOWING LT 0.00"));
    const short key = xw_active_window();
    user.Type("{Alt+N}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "BB2");
    _xm_set_status(knApplication::NoMacro);
}

// In a file cut short, as by an interrupted copy, Next meets the damage where the reading stops: it says so,
// and does not call the member before it the last.
TEST_F(Maintenance, NextInAFileCutShortTellsOfTheDamageRatherThanOfTheLastMember)
{
    constexpr int kMembers = 200;
    {
        const DataFile file = Other();
        for (int number = 1; number <= kMembers; ++number)
            AddMember(file, Format("M%04d", number).c_str(), "Member");
    }
    const std::string whole = ReadWholeFile(kMembersFile).value();
    PutFile(kMembersFile, whole.substr(0, whole.size() / 2));
    user.AcknowledgeBoxes();
    Run();
    std::string keys = "m{Alt+N}";
    for (int step = 1; step < kMembers; ++step)
        keys += "{Alt+N}";
    user.Type(keys);
    user.Settle();
    const std::string ends = StatusText() + "|" + testing::PrintToString(user.BoxTexts());
    EXPECT_THAT(ends, HasSubstr("Corrupt data"));
    EXPECT_THAT(ends, testing::Not(HasSubstr("Last member")));
}

// Members of the same name follow one another by name in the order they were added: each is shown once.
TEST_F(Maintenance, NextAndPreviousByNameStepOverMembersOfTheSameNameOneByOne)
{
    {
        const DataFile file = Other();
        for (const auto& [code, name] :
             {std::pair{"AA1", "Smith"}, {"BB2", "Abel"}, {"CC3", "Smith"}, {"DD4", "Smith"}, {"EE5", "Zed"}})
            AddMember(file, code, name);
    }
    Run();
    const short key = xw_active_window();
    struct Step {
        const char* keys;
        const char* shown;
    };
    for (const Step step : {Step{"cc3{Enter}{Alt+N}", "DD4"},
                            {"{Alt+N}", "EE5"},
                            {"{Alt+P}", "DD4"},
                            {"{Alt+P}", "CC3"},
                            {"{Alt+P}", "AA1"},
                            {"{Alt+P}", "BB2"},
                            {"{Alt+N}", "AA1"},
                            {"{Alt+N}", "CC3"}}) {
        user.Type(step.keys);
        user.Settle();
        EXPECT_EQ(TextOfField(key, 1), step.shown) << "after " << step.keys;
    }
}

// A name key that the file's code leaves out holds no entry for any member: the key window does not step or
// list by it, where Next by name called the member shown the last and the list by name stayed empty.
TEST_F(Maintenance, ANameKeyThatTheFileDoesNotKeepIsNotBrowsed)
{
    std::string dictionary = kMembersDictionary;
    const std::string nameKey = "key \"name\" NAME duplicates";
    dictionary.insert(dictionary.find(nameKey) + nameKey.size(), " file-codes=2");
    InstallDictionary("tsr", dictionary);
    DeleteFile(kMembersFile);
    {
        const DataFile file = DataFile::Create(kMembersFile, "tsr");
        ASSERT_EQ(xio_chg_file_code(file, 1), Status::Ok);
        for (const auto& [code, name] : {std::pair{"AA1", "Smith"}, {"BB2", "Abel"}})
            AddMember(file, code, name);
    }
    Run();
    const short key = xw_active_window();
    for (const char* keys : {"aa1{Enter}{Alt+N}", "{Alt+P}", "{Alt+L}"}) {
        user.Type(keys);
        user.Settle();
        EXPECT_EQ(TextOfField(key, 1), "AA1") << "after " << keys;
        const std::string told = StatusText() + "|" + testing::PrintToString(user.BoxTexts());
        EXPECT_THAT(told, testing::Not(HasSubstr("member"))) << "after " << keys;
        user.AcknowledgeBoxes();
    }
}

TEST_F(Maintenance, AMemberWithABalanceIsNotDeletedUntilItIsZero)
{
    AddMember(Other(), "AB1", "Abel", "500");
    Run();
    user.AcknowledgeBoxes();
    user.Type("ab1{Enter}{Enter}{Alt+D}");
    user.Settle();
    EXPECT_TRUE(Exists("AB1"));
    EXPECT_EQ(user.BoxTexts().back(), "Cannot delete member with balance.");

    user.Type("{Tab}0{F2}ab1{Enter}{Enter}");
    user.AnswerBox(IDYES);
    user.Type("{Alt+D}");
    user.Settle();
    EXPECT_FALSE(Exists("AB1"));
    EXPECT_EQ(user.BoxTexts().back(), "Delete this member?");
}

// An elapsed time of half a second is a time held: it keeps its record from being deleted.
TEST_F(Maintenance, ATimeOfHundredthsAloneKeepsItsRecordFromDeletion)
{
    std::string bindings(kBindingsRecord);
    const std::string lapse = "time elapsed";
    bindings.replace(bindings.find(lapse), lapse.size(), "time elapsed must-be-empty");
    ASSERT_NO_FATAL_FAILURE(
        MembersFileOf(std::string(kMembersDictionary) + kLockerRecord + kSizesRecord + bindings));
    {
        const DataFile file = Other();
        xio_init_record(file, kBindings);
        file.Put({{"BCODE", "B1"}});
        const x_value_def half{.time = {.hundredths = 50}};
        xio_put_field(file, 0, file.Field("LAPSE"), &half);
        ASSERT_EQ(xio_wr_record(file, kBindings, nullptr), Status::Ok);
    }
    definition.record_type = kBindings;
    Run();
    user.AcknowledgeBoxes();
    user.Type("b1{Enter}{Alt+D}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Cannot delete bindings with lapse."));
    EXPECT_EQ(Other().Read(kBindings, {{"BCODE", "B1"}}), Status::Ok);
}

// What a refused save or a tab read into the record was never stored: Delete judges and logs the record as
// the file holds it, and a deletion refused leaves the changes on the page to be saved.
TEST_F(Maintenance, DeleteAfterARefusedSaveJudgesAndLogsTheRecordAsStored)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    static int refusals = 0;
    definition.on_before_save = [](x_setup_client_def*) {
        return static_cast<short>(refusals-- > 0 ? 0 : 1);
    };
    Run();
    const struct {
        const char *what, *code, *balance;
        std::function<void()> change;
        bool deleted;
    } cases[] = {
        {"save refused", "AB1", "0", [&] { user.Type("Leeds{F2}"); }, true},
        {"cancelled", "AB1", "0",
         [&] {
             user.Type("Leeds{Esc}");
             user.AnswerBox(IDYES);
             user.Type("ab1{Enter}{Enter}");
         },
         true},
        {"balance cleared, save refused", "BB2", "500", [&] { user.Type("Leeds{Tab}0{F2}"); }, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        AddMember(Other(), test.code, "Abel", test.balance);
        PutFile(knPath::Miscellaneous("kn.log"), "");
        refusals = 1;
        user.Type(std::string(test.code) + "{Enter}{Enter}");
        test.change();
        user.AnswerBox(test.deleted ? IDYES : IDOK);
        user.Type("{Alt+D}");
        user.Settle();
        EXPECT_EQ(Exists(test.code), !test.deleted);
        const std::string log = Log();
        if (test.deleted) {
            const size_t deletion = log.find("Code AB1 Deleted");
            ASSERT_NE(deletion, std::string::npos) << log;
            EXPECT_THAT(log.substr(deletion),
                        testing::AllOf(HasSubstr("Old Name: Abel"), testing::Not(HasSubstr("Leeds"))));
            continue;
        }
        EXPECT_THAT(user.BoxTexts().back(), HasSubstr("Cannot delete member with balance."));
        EXPECT_FALSE(Lockable(test.code));
        user.Type("{F2}"); // the changes are still there to be saved
        user.Settle();
        EXPECT_EQ(Held(test.code, "CITY"), "Leeds");
        EXPECT_EQ(Held(test.code, "BALANCE"), "0");
        EXPECT_TRUE(Lockable(test.code));
    }
}

// A change told as it was typed (a name retyped, or a data page or the custom-fields page that a refused save
// read) and then deleted with the member never reached the file: the trail says it was given up, of that
// member, whatever the application reads after the delete, before it tells the deletion. The next member,
// deleted unchanged, is told as deleted only.
TEST_F(Maintenance, ChangesToldAndThenDeletedAreToldAsGivenUp)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    static int refusals = 0;
    definition.on_before_save = [](x_setup_client_def*) {
        return static_cast<short>(refusals-- > 0 ? 0 : 1);
    };
    definition.on_after_delete = [](x_setup_client_def* client) {
        return short{xio_rd_first(client->file, kMember, kPrimaryKey, kNoLock) == Status::Ok};
    };
    AddMember(Other(), "CD2", "Cora");
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    const struct {
        const char* what;
        std::function<void()> change;
        const char* told;
    } cases[] = {
        {"the name retyped", [&] { user.Type("ab1{Enter}Bert{Enter}"); }, "New Name: Bert"},
        {"a save refused", [&] { user.Type("ab1{Enter}{Enter}Leeds{F2}"); }, "New City: Leeds"},
        {"a save refused on the custom-fields page",
         [&] {
             user.Type("ab1{Enter}{Enter}");
             user.Then([&] {
                 ClickCell(frame, 4, 14); // the tab "Custom Fields"
                 user.Type("Paid{F2}");
             });
         },
         "New Remark: Paid"},
        {"the next member deleted unchanged",
         [&] {
             user.Then([&] {
                 ClickCell(frame, 4, 3); // back on the first tab
                 user.Type("ab1{Enter}{Enter}");
             });
         },
         nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        AddMember(Other(), "AB1", "Abel");
        PutFile(knPath::Miscellaneous("kn.log"), "");
        refusals = 1;
        test.change();
        user.Settle();
        user.AnswerBox(IDYES);
        user.Type("{Alt+D}");
        user.Settle();
        EXPECT_FALSE(Exists("AB1"));
        const std::string log = Log();
        if (!test.told) {
            EXPECT_THAT(log,
                        testing::AllOf(HasSubstr("Code AB1 Deleted"), testing::Not(HasSubstr("cancelled"))));
            continue;
        }
        const size_t told = log.find(test.told), deletion = log.find("Code AB1 Deleted");
        ASSERT_NE(told, std::string::npos) << log;
        ASSERT_NE(deletion, std::string::npos) << log;
        EXPECT_THAT(log.substr(told, deletion - std::min(told, deletion)),
                    testing::AllOf(HasSubstr("*** Changes cancelled by operator ***"),
                                   testing::Not(HasSubstr("Code CD2"))))
            << log;
    }
}

// A save that wrote the member but could not let go of him keeps him open: deleted as saved, he is told as
// deleted only; a change told after the save and then deleted with him never reached the file.
TEST_F(Maintenance, ChangesToldAfterASaveThatKeptTheMemberOpenAndThenDeletedAreToldAsGivenUp)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    static std::optional<DataFile> other;
    static int saves = 0;
    definition.on_before_save = [](x_setup_client_def*) { return static_cast<short>(saves++ == 0); };
    definition.on_after_save = [](x_setup_client_def* client) {
        xio_unlock_record(client->file, kMember);
        return static_cast<short>(other->Read(kMember, {{"CODE", "AB1"}}, kPrimaryKey, kLock) == Status::Ok);
    };
    Run();
    for (const char* change : {"", "{Ctrl+A}Hull{F2}"}) {
        SCOPED_TRACE(change);
        AddMember(Other(), "AB1", "Abel");
        PutFile(knPath::Miscellaneous("kn.log"), "");
        saves = 0;
        other.emplace(Other());
        user.Type("ab1{Enter}{Enter}Leeds{F2}");
        user.AnswerBox(IDOK); // the lock that could not be let go
        user.Settle();
        other.reset();
        ASSERT_EQ(Held("AB1", "CITY"), "Leeds");
        user.Type(change);
        user.AnswerBox(IDYES);
        user.Type("{Alt+D}");
        user.Settle();
        EXPECT_FALSE(Exists("AB1"));
        const std::string log = Log();
        const size_t saved = log.find("New City: Leeds"), deletion = log.find("Code AB1 Deleted");
        ASSERT_LT(saved, deletion) << log;
        const std::string between = log.substr(saved, deletion - saved);
        if (change[0] == 0)
            EXPECT_THAT(between, testing::Not(HasSubstr("cancelled"))) << log;
        else
            EXPECT_THAT(between, testing::AllOf(HasSubstr("New City: Hull"),
                                                HasSubstr("*** Changes cancelled by operator ***")))
                << log;
    }
}

// A member just added and saved whose lock cannot be let go, since another user took him meanwhile, stays as
// saved: the Cancel that follows lets him go and takes nothing out of the file.
TEST_F(Maintenance, AMemberAddedAndSavedThatCannotBeLetGoIsKeptByCancel)
{
    TakenOnSave("ZZ9");
    Run();
    user.Type("zz9{Enter}Zed{Enter}Leeds{F2}");
    user.AnswerBox(IDOK);
    user.Settle();
    LetGo();
    ASSERT_EQ(Held("ZZ9", "CITY"), "Leeds");
    ASSERT_THAT(user.BoxTexts(), ElementsAre(HasSubstr("File in use.")))
        << "the lock that could not be let go";
    user.AnswerBox(IDYES);
    user.Type("{Esc}");
    user.Settle();
    EXPECT_EQ(Held("ZZ9", "CITY"), "Leeds");
    EXPECT_TRUE(Lockable("ZZ9"));
}

TEST_F(Maintenance, DeleteAfterATabLogsTheRecordAsStored)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    AddMember(Other(), "AB1", "Abel");
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    user.Type("AB1{Enter}{Enter}");
    user.Then([&] {
        user.Type("Leeds");
        user.Then([&] { ClickCell(frame, 4, 14); }); // the tab "Custom Fields"
    });
    user.Settle();
    EXPECT_THAT(Log(), HasSubstr("New City: Leeds")) << "read into the record";
    user.AnswerBox(IDYES);
    user.Type("{Alt+D}");
    user.Settle();
    EXPECT_FALSE(Exists("AB1"));
    const std::string log = Log();
    const size_t deletion = log.find("Code AB1 Deleted");
    ASSERT_NE(deletion, std::string::npos) << log;
    EXPECT_THAT(log.substr(deletion),
                testing::AllOf(HasSubstr("Old Name: Abel"), testing::Not(HasSubstr("Leeds"))));
}

// An application that looks at another member once one is deleted does not make him the one logged as
// deleted.
TEST_F(Maintenance, ADeletionIsLoggedAsTheRecordDeletedWhateverTheApplicationReadsAfter)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    AddMember(Other(), "AB1", "Abel", "0");
    AddMember(Other(), "CD2", "Cora", "0");
    definition.on_after_delete = [](x_setup_client_def* client) {
        return short{xio_rd_first(client->file, kMember, kPrimaryKey, kNoLock) == Status::Ok};
    };
    Run();
    user.Type("AB1{Enter}{Enter}Leeds{F2}");
    user.AnswerBox(IDYES);
    user.Type("AB1{Enter}{Enter}{Alt+D}");
    user.Settle();
    EXPECT_FALSE(Exists("AB1"));
    ASSERT_TRUE(Exists("CD2"));
    const std::string log = Log();
    const size_t deletion = log.find("Deleted");
    ASSERT_NE(deletion, std::string::npos) << log;
    EXPECT_THAT(log.substr(deletion - 10),
                testing::AllOf(HasSubstr("Code AB1 Deleted"), HasSubstr("Old Name: Abel"),
                               HasSubstr("Old City: Leeds"), testing::Not(HasSubstr("Cora"))))
        << log;
}

// A date whose two year digits would read as another century is logged with its whole year, as the lists
// show it: a birth in 1930 logged as "3/15/30" reads as 2030, and a year put right by a century read as
// no change at all.
TEST_F(Maintenance, ADateOfAnotherCenturyIsLoggedWithItsWholeYear)
{
    ASSERT_NO_FATAL_FAILURE(
        MembersFileOf(std::string(kMembersDictionary) + kLockerRecord + kSizesRecord + kBindingsRecord));
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    ASSERT_EQ(
        Other().Add(
            kBindings,
            {{"BCODE", "B1"}, {"BEGUN", "2020-02-29"}, {"PERIOD", "1925-11-00"}, {"SINCE", "1930-03-15"}}),
        Status::Ok);
    definition.record_type = kBindings;
    Run();
    user.Type("b1{Enter}{Alt+D}");
    user.AnswerBox(IDYES);
    user.Settle();
    const std::string log = Log();
    for (const char* line : {"Old Begun: 2/29/20\n", "Old Period: 11/1925\n", "Old Since: 3/15/1930\n"})
        EXPECT_THAT(log, HasSubstr(line)) << log;
}

// What another user changed while the program waited is what it shows, and what it saves over.
TEST_F(Maintenance, AMemberInUseIsReadAgainWithItsLockOnRetry)
{
    AddMember(Other(), "AB1", "Abel");
    DataFile other = Other();
    ASSERT_EQ(other.Read(kMember, {{"CODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
    Run();
    const short key = xw_active_window();
    user.Then([&] {
        EXPECT_THAT(user.BoxTexts(), ElementsAre("Member record in use."));
        other.Put({{"NAME", "Abel and Sons"}});
        ASSERT_EQ(xio_rep_record(other, kMember, nullptr), Status::Ok);
        other.Close();
        user.Type("{Enter}"); // Retry
    });
    user.Type("ab1{Enter}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 2), "Abel and Sons");
    user.Type("{Enter}Leeds{F2}");
    user.Settle();
    EXPECT_EQ(Held("AB1"), "Abel and Sons");
    EXPECT_EQ(Held("AB1", "CITY"), "Leeds");
}

// A member reached by Next from the one on screen, or picked from the list, is read again with its lock:
// after Retry the program shows, and saves over, what the other user saved meanwhile.
TEST_F(Maintenance, ABrowsedOrListedMemberInUseIsReadAgainWithItsLockOnRetry)
{
    struct Way {
        const char* name;
        const char* keys;
        bool list;
    };
    {
        const DataFile file = Other();
        for (const char* code : {"AA1", "BB2", "CC3"})
            AddMember(file, code, code);
    }
    for (const Way way : {Way{"Next by name", "aa1{Enter}{Alt+N}", false}, Way{"List", "b{Alt+L}", true}}) {
        SCOPED_TRACE(way.name);
        DataFile other = Other();
        ASSERT_EQ(other.Read(kMember, {{"CODE", "BB2"}}, kPrimaryKey, kLock), Status::Ok);
        other.Put({{"NAME", "Bob"}, {"CITY", ""}});
        ASSERT_EQ(xio_rep_record(other, kMember, nullptr), Status::Ok);
        ASSERT_EQ(other.Read(kMember, {{"CODE", "BB2"}}, kPrimaryKey, kLock), Status::Ok);
        const size_t shown = user.BoxTexts().size();
        Run();
        const short key = xw_active_window();
        if (way.list)
            user.Then([&] { user.Type("{Enter}"); }); // the list opens at BB2
        user.Then([&] {
            ASSERT_EQ(user.BoxTexts().size(), shown + 1);
            EXPECT_EQ(user.BoxTexts().back(), "Member record in use.");
            other.Put({{"NAME", "Bob and Sons"}});
            ASSERT_EQ(xio_rep_record(other, kMember, nullptr), Status::Ok);
            other.Close();
            user.Type("{Enter}"); // Retry
        });
        user.Type(way.keys);
        user.Settle();
        EXPECT_EQ(TextOfField(key, 1), "BB2");
        EXPECT_EQ(TextOfField(key, 2), "Bob and Sons");
        user.Type("{Enter}Leeds{F2}{Alt+S}");
        user.Settle();
        EXPECT_FALSE(Running());
        EXPECT_EQ(Held("BB2"), "Bob and Sons");
        EXPECT_EQ(Held("BB2", "CITY"), "Leeds");
    }
}

// A record picked from the list on the last key field that another user holds shows its own keys while the
// question is up and after it, and nothing of the record shown before: the member typed over Abel beside his
// name, or the subscription's member typed beside the year and amount of Abel's.
TEST_F(Maintenance, ARecordPickedFromTheListInUseShowsItsKeysAndNothingOfAnother)
{
    const DataFile other = Other();
    AddMember(other, "AA1", "Abel", "1250");
    AddMember(other, "BB2", "Bea");
    ASSERT_EQ(other.Add(kSubscription, {{"SCODE", "AA1"}, {"SYEAR", "2025"}, {"AMOUNT", "1000"}}),
              Status::Ok);
    ASSERT_EQ(other.Add(kSubscription, {{"SCODE", "BB2"}, {"SYEAR", "2026"}}), Status::Ok);
    struct Case {
        short type;
        const char* typed;             // over Abel's record, to the last key field
        std::vector<std::string> keys; // of the record picked, where the list opens
        short pageField;               // where Abel's record has a value
    };
    for (const Case& pick : {Case{kMember, "{Ctrl+A}b", {"BB2", ""}, 2},
                             Case{kSubscription, "{Shift+Tab}{Ctrl+A}bb2{Enter}", {"BB2", "2026"}, 1}}) {
        SCOPED_TRACE(pick.type);
        const DataFile holder = Other();
        const bool member = pick.type == kMember;
        ASSERT_EQ(member
                      ? holder.Read(kMember, {{"CODE", "BB2"}}, kPrimaryKey, kLock)
                      : holder.Read(kSubscription, {{"SCODE", "BB2"}, {"SYEAR", "2026"}}, kPrimaryKey, kLock),
                  Status::Ok);
        definition.record_type = pick.type;
        Run();
        const short key = xw_active_window();
        const recmaint::Program* program = recmaint::Program::Of(key);
        ASSERT_NE(program, nullptr);
        user.Type("a{Alt+N}");
        user.Settle();
        ASSERT_EQ(TextOfField(key, 1), "AA1");
        ASSERT_NE(TextOfField(program->pageWindow, pick.pageField), "");
        std::vector<std::string> asked;
        user.Then([&] { user.Type("{Enter}"); }); // the list opens at the record picked
        user.Then([&] {
            asked = {TextOfField(key, 1), TextOfField(key, 2),
                     TextOfField(program->pageWindow, pick.pageField)};
            user.Type("{Esc}"); // Cancel
        });
        user.Type(std::string(pick.typed) + "{Alt+L}");
        user.Settle();
        EXPECT_EQ(user.BoxTexts().back(), member ? "Member record in use." : "Subscription record in use.");
        const std::vector<std::string> shown{pick.keys[0], pick.keys[1], ""};
        EXPECT_EQ(asked, shown) << "while asked";
        EXPECT_EQ((std::vector{TextOfField(key, 1), TextOfField(key, 2),
                               TextOfField(program->pageWindow, pick.pageField)}),
                  shown)
            << "after";
        user.Type("{Alt+S}");
        user.Settle();
        ASSERT_FALSE(Running());
    }
}

TEST_F(Maintenance, AnOpenThatRefusesEndsTheTaskAfterOnClose)
{
    static std::vector<std::string> called;
    called.clear();
    definition.on_open = [](x_setup_client_def* client) {
        called.push_back("open " + std::to_string(client->window) + " " + std::to_string(client->show_page));
        return short{0};
    };
    definition.on_close = [](x_setup_client_def* client) {
        called.push_back(xio_file_open(client->file) ? "close while open" : "close after");
        return short{1};
    };
    Run();
    EXPECT_THAT(called, ElementsAre("open 0 1", "close while open"));
    EXPECT_FALSE(Running());
    EXPECT_EQ(xw_num_windows(kMembersTask), 0);
}

TEST_F(Maintenance, TooManyPagesAndAMissingPanelEndTheProgramWithTheirMessage)
{
    const auto ends = testing::ExitedWithCode(1);
    user.AcknowledgeBoxes();
    struct Pages {
        const char* name;
        short count;
        short (*extras)(x_setup_client_def*);
    };
    for (const Pages pages :
         {Pages{"asked for", 60, nullptr}, Pages{"with the custom-fields page", 49, nullptr},
          Pages{"with the application's own", 1, [](x_setup_client_def*) { return short{60}; }}}) {
        SCOPED_TRACE(pages.name);
        definition.page_count = pages.count;
        definition.on_extra_pages = pages.extras;
        EXPECT_EXIT(Run(), ends, "");
        EXPECT_THAT(Log(), HasSubstr("A record maintenance program was asked for more th"));
        PutFile(knPath::Miscellaneous("kn.log"), "");
    }
    definition.on_extra_pages = nullptr;
    definition.page_count = 1;
    definition.record_type = 2;
    EXPECT_EXIT(Run(), ends, "");
    EXPECT_THAT(Log(), HasSubstr("Screen R2 not found"));
}

// A custom-fields record type whose key field has no key format, or another one, gets no page, and the log
// says why.
TEST_F(Maintenance, ACustomFieldsRecordTypeWhoseKeyHasNoOrAnotherFormatGetsNoPageAndTheLogSaysWhy)
{
    const std::string formatted = R"(XCODE   "Code"    alpha 6 key capitals format=40)";
    const struct {
        const char *twin, *said;
    } cases[] = {
        {R"(XCODE   "Code"    alpha 6 key capitals)", "key field XCODE has no key format"},
        {R"(XCODE   "Code"    alpha 6 key capitals format=41)", "key field CODE has another key format"},
    };
    for (const auto& test : cases) {
        std::string dictionary = kMembersDictionary;
        dictionary.replace(dictionary.find(formatted), formatted.size(), test.twin);
        ASSERT_TRUE(DeleteFile(kMembersFile));
        InstallDictionary("tsr", dictionary);
        DataFile::Create(kMembersFile, "tsr").Close();
        PutFile(knPath::Miscellaneous("kn.log"), "");
        Run();
        user.Type("{Alt+S}"); // Close
        user.Settle();
        EXPECT_FALSE(Running());
        EXPECT_THAT(Log(), testing::AllOf(HasSubstr("No Custom Fields page:"), HasSubstr(test.said)))
            << test.twin;
    }
}

TEST_F(Maintenance, ExtendedLoggingWritesTheAdditionTheChangesAndTheDeletion)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    AddMember(Other(), "AB1", "Abel", "250");
    Run();
    user.Type("zz9{Enter}Zed{Enter}Hull{F2}");
    user.Type("ab1{Enter}{Enter}{Tab}0{F2}");
    user.AnswerBox(IDYES);
    user.Type("ab1{Enter}{Enter}{Alt+D}");
    user.Type("ab1{Enter}{Shift+Tab}{Alt+S}");
    user.Settle();
    const std::string log = Log();
    for (const char* line : {"File C:\\BOOKS\\STANDARD.TSR modified", "Code ZZ9 Added", "New City: Hull",
                             "Code AB1 Changed", "Old Balance: 2.50", "New Balance: .00", "Code AB1 Deleted",
                             "Old Name: Abel", "*** Addition cancelled by operator ***"})
        EXPECT_THAT(log, HasSubstr(line));
}

// A member left by stepping or listing from his name is told as given up, as Cancel tells him, before the
// member reached: one only looked at, and one added and deleted again, which the log must not leave standing.
TEST_F(Maintenance, AMemberLeftByNextOrListFromHisNameIsLoggedAsGivenUp)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    {
        const DataFile file = Other();
        AddMember(file, "AA1", "Abel");
        AddMember(file, "BB2", "Bob");
    }
    const struct {
        const char *keys, *heading, *given_up;
        bool list;
    } ways[] = {
        {"aa1{Enter}{Alt+N}", "Code AA1 Changed", "*** Changes cancelled by operator ***", false},
        {"zz9{Enter}{Alt+L}", "Code ZZ9 Added", "*** Addition cancelled by operator ***", true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.keys);
        PutFile(knPath::Miscellaneous("kn.log"), "");
        Run();
        const char* leave = "{Shift+Tab}{Alt+S}";
        if (way.list)
            user.Then([&] { user.Type(std::string("{Enter}") + leave); }); // the member the list opens at
        user.Type(way.keys);
        if (!way.list)
            user.Type(leave);
        user.Settle();
        EXPECT_FALSE(Running());
        const std::string log = Log();
        const size_t heading = log.find(way.heading);
        ASSERT_NE(heading, std::string::npos) << log;
        const size_t reached = log.find("Code ", heading + std::strlen(way.heading));
        EXPECT_LT(log.find(way.given_up, heading), reached) << log;
    }
    EXPECT_NE(Other().Read(kMember, {{"CODE", "ZZ9"}}, kPrimaryKey, kLock), Status::Ok)
        << "the member added is deleted again";
}

// The window of the caller of x_setup_record, which hears how the program ended.
short OwnerWindow(Session& session)
{
    return session.Open({.rows = 3,
                         .columns = 20,
                         .button_rows = 1,
                         .border = 1,
                         .caption = 1,
                         .tall_rows = 1,
                         .title = "Owner"});
}

TEST_F(Maintenance, OverTheCallersRecordSaveKeepsItsLockAndCancelPutsItsBufferBack)
{
    AddMember(Other(), "AB1", "Abel");
    const DataFile callers = Other();
    ASSERT_EQ(callers.Read(kMember, {{"CODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
    const short owner = OwnerWindow(*this);

    x_setup_record(&definition, callers, 0, 0, kMembersTask, owner);
    user.Type("Leeds{F2}");
    user.Settle();
    EXPECT_EQ(Held("AB1", "CITY"), "Leeds");
    EXPECT_FALSE(Lockable("AB1")) << "still the caller's";
    EXPECT_THAT(Heard(owner, {WindowMessage::ChildAccepted, WindowMessage::ChildCancelled}),
                ElementsAre(WindowMessage::ChildAccepted));

    told.clear();
    // A callback may change the buffer; Cancel puts back what the caller had.
    definition.on_field_changed = [](x_setup_client_def* client) {
        x_value_def scribbled{};
        CopyText(scribbled.alpha, "Scribbled");
        xio_put_field(client->file, 0, xio_num(client->file, OwnerKind::Record, kMember, "CITY"), &scribbled);
        return short{1};
    };
    x_setup_record(&definition, callers, 0, 0, kMembersTask, owner);
    user.AnswerBox(IDYES);
    user.Type("York{Esc}");
    user.Settle();
    EXPECT_EQ(callers.Get("CITY"), "Leeds");
    EXPECT_EQ(Held("AB1", "CITY"), "Leeds");
    EXPECT_FALSE(Lockable("AB1"));
    EXPECT_THAT(Heard(owner, {WindowMessage::ChildAccepted, WindowMessage::ChildCancelled}),
                ElementsAre(WindowMessage::ChildCancelled));
    EXPECT_EQ(xio_rep_record(callers, kMember, nullptr), Status::Ok) << "the lock is held";

    // A click on the key from the page, and the close box of an unchanged record: it stays the caller's.
    definition.on_field_changed = nullptr;
    x_setup_record(&definition, callers, 0, 0, kMembersTask, owner);
    user.Settle();
    const recmaint::Program* program = recmaint::Program::Of(xw_active_window());
    ASSERT_NE(program, nullptr);
    told.clear();
    ClickCell(program->keyWindow, 2, 12);
    user.Settle();
    EXPECT_NE(xw_num_windows(kMembersTask), 0) << "a click on the key gives nothing up";
    EXPECT_FALSE(Lockable("AB1"));
    user.ClickCloseBox(_xw_get_hwnd(program->frame));
    user.Settle();
    EXPECT_EQ(xw_num_windows(kMembersTask), 0);
    EXPECT_THAT(Heard(owner, {WindowMessage::ChildAccepted, WindowMessage::ChildCancelled}),
                ElementsAre(WindowMessage::ChildCancelled));
    EXPECT_FALSE(Lockable("AB1"));
    EXPECT_EQ(xio_rep_record(callers, kMember, nullptr), Status::Ok) << "the lock is held";
}

// A new record whose key another has taken meanwhile is refused in the words of a duplicate on Save.
TEST_F(Maintenance, AnAdditionOfAKeyThatIsTakenSaysItIsADuplicate)
{
    AddMember(Other(), "AB1", "Abel");
    const DataFile callers = Other();
    xio_clr_record(callers, kMember);
    x_value_def code{};
    CopyText(code.alpha, "AB1");
    xio_put_field(callers, 0, xio_num(callers, OwnerKind::Record, kMember, "CODE"), &code);
    const short owner = OwnerWindow(*this);

    user.AnswerBox(IDOK);
    x_setup_record(&definition, callers, 0, 1, kMembersTask, owner);
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Duplicate member code."));
    EXPECT_EQ(xw_num_windows(kMembersTask), 0);
    EXPECT_EQ(Held("AB1"), "Abel");
}

std::string HeaderText(short field)
{
    const DataFile file = DataFile::Open(kMembersFile);
    x_value_def value{};
    if (xio_rd_header(file, 1, kNoLock) != Status::Ok)
        return "unreadable";
    xio_get_field(file, 1, field, &value);
    return std::string(TrimRight(value.alpha, " ")) + (value.num ? std::to_string(int(value.num)) : "");
}

// A header's date of two year digits, typed over, keeps the century of the year held where the digits are
// its own, and takes a year typed whole as it stands.
TEST_F(Maintenance, AHeadersDateOfTwoYearDigitsTypedOverKeepsItsCenturyOrTheYearTypedWhole)
{
    ASSERT_NO_FATAL_FAILURE(MembersFileWith("      field HDUE    \"Due\"     date width=8\n",
                                            "      field REGION  \"Region\"  alpha 6 format=40\n"));
    {
        const DataFile file = Other();
        const x_value_def due{.date = {1, 2, 1930}};
        xio_rd_header(file, 1, kLock); // none yet
        xio_put_field(file, 1, 4, &due);
        ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
    }
    definition.header = 1;
    definition.record_type = 0;
    definition.on_page_panel = [](x_setup_client_def* client) {
        client->panel[3] = 'Y';
        return short{1};
    };
    const auto heldDue = [] {
        const DataFile file = DataFile::Open(kMembersFile);
        x_value_def value{};
        EXPECT_EQ(xio_rd_header(file, 1, kNoLock), Status::Ok);
        xio_get_field(file, 1, 4, &value);
        return Format("%04d-%02d-%02d", value.date.year, value.date.month, value.date.day);
    };
    for (const auto& [typed, held] :
         {std::pair{"01/03/30", "1930-01-03"}, {"1/4/2030", "2030-01-04"}, {"01/05/30", "2030-01-05"}}) {
        Run();
        user.Type(std::string("{Enter}{Enter}{Enter}{Ctrl+A}") + typed + "{F2}");
        user.Settle();
        EXPECT_FALSE(Running()) << typed;
        EXPECT_EQ(heldDue(), held) << typed;
    }
}

TEST_F(Maintenance, AHeaderIsWrittenByOKAndOneInUseEndsTheProgramOnCancel)
{
    definition.header = 1;
    definition.record_type = 0;
    definition.screen_file = screens;
    Run();
    user.Type("Acme{Enter}12{F2}");
    user.Settle();
    EXPECT_EQ(HeaderText(1), "Acme");
    EXPECT_EQ(HeaderText(2), "12");
    EXPECT_FALSE(Running());

    const DataFile other = Other();
    ASSERT_EQ(xio_rd_header(other, 1, kLock), Status::Ok);
    user.AnswerBox(IDCANCEL);
    Run();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Settings information in use."));
    EXPECT_FALSE(Running());
    EXPECT_EQ(xw_num_windows(kMembersTask), 0);
}

// The header's number field, drawn wider than the file's, refuses digits that the file does not keep.
TEST_F(Maintenance, AHeaderRefusesANumberWithDigitsThatTheFileDoesNotKeep)
{
    definition.header = 1;
    definition.record_type = 0;
    definition.screen_file = screens;
    Run();
    user.AcknowledgeBoxes();
    user.Type("Acme{Enter}1234567{F2}");
    user.Settle();
    EXPECT_EQ(user.BoxTexts().empty() ? "" : user.BoxTexts().back(), "Too many digits entered.");
    user.Type("{Ctrl+A}999999{F2}");
    user.Settle();
    EXPECT_EQ(HeaderText(2), "999999");
    EXPECT_FALSE(Running());
}

// A header page that refuses to be left, for such digits, keeps its own tab chosen.
TEST_F(Maintenance, AHeaderPageThatRefusesToBeLeftKeepsItsTabChosen)
{
    definition.header = 1;
    definition.record_type = 0;
    definition.page_count = 2;
    definition.on_page_panel = [](x_setup_client_def* client) {
        client->panel[2] = '2'; // a first page without the region, which a second page holds
        return short{1};
    };
    Run();
    const short window = recmaint::Program::Of(xw_active_window())->headerWindow;
    user.Type("Acme{Enter}1234567");
    user.AcknowledgeBoxes();
    user.Then([&] {
        Photograph(_xw_get_hwnd(window), "header-tabs");
        ClickCell(window, 1, 12); // the second tab
    });
    user.Settle();
    EXPECT_EQ(user.BoxTexts().empty() ? "" : user.BoxTexts().back(), "Too many digits entered.");
    EXPECT_EQ(TabCtrl_GetCurSel(screen::Checked(window)->artwork.Tabs()), 0) << "the tab of the page shown";
    user.Type("{Ctrl+A}12{F2}");
    user.Settle();
    EXPECT_EQ(HeaderText(2), "12");
}

// An application that looks at the header as the file has it, while the program holds it, does not cost the
// program its lock: OK still writes what was typed.
TEST_F(Maintenance, AHeaderReadAgainByTheApplicationIsStillWrittenByOK)
{
    definition.header = 1;
    definition.record_type = 0;
    definition.screen_file = screens;
    definition.on_record_shown = [](x_setup_client_def* client) {
        return short{xio_rd_header(client->file, 1, kNoLock) == Status::Ok};
    };
    Run();
    EXPECT_EQ(xio_rd_header(Other(), 1, kLock), Status::InUse);
    user.Type("Acme{Enter}12{F2}");
    user.Settle();
    EXPECT_EQ(HeaderText(1), "Acme");
    EXPECT_EQ(HeaderText(2), "12");
    EXPECT_FALSE(Running());
}

// A value longer than its format may widen the format, but only as far as the company's file takes it: when
// the file cannot be written, the format stays as the file has it and the value is asked about again. The
// format narrowed while the window was open, as Custom Descriptions may do.
TEST_F(Maintenance, AWiderFormatThatCannotBeStoredIsNotTaken)
{
    constexpr short kMemberCode = 40, kNarrow = 4;
    definition.header = 1;
    definition.record_type = 0;
    Run();
    const short control = xc_open_control_file(ControlFileMode::Write);
    xc_section_def narrow{.width = kNarrow};
    CopyText(narrow.description, "Member code");
    xc_put_section_def(kMemberCode, 0, &narrow);
    ASSERT_TRUE(xc_wr_control_file(control));
    xc_cls_control_file(control);

    user.Type("Acme{Enter}12{Enter}");
    user.Settle();
    user.AnswerBox(IDYES);
    user.AcknowledgeBoxes();
    {
        const ScopedFault full(DiskOperation::Write, 1);
        user.Type("north{Enter}");
        user.Settle();
        ASSERT_TRUE(full.Struck());
    }
    EXPECT_EQ(xk_width(kMemberCode, 0), kNarrow);
    user.AnswerBox(IDNO);
    user.Type("{Enter}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre(HasSubstr("exceeded the default width"), HasSubstr("application settings"),
                            HasSubstr("exceeded the default width")));
}

// The company's member codes, kind 40, in the format "x-xx-xx", or "x-x-x" when the last sections are of
// one character too.
void NarrowMemberCodes(short last = 2)
{
    constexpr short kMemberCode = 40;
    PutFile(knPath::Miscellaneous("kn.fld"), " 40    member code     A M  6  6   U\r\n");
    x_free_knfield_table();
    x_load_knfield_table();
    const short control = xc_open_control_file(ControlFileMode::Write);
    for (const auto& [section, width, separator] :
         {std::tuple{1, short{1}, '-'}, {2, last, '-'}, {3, last, '\0'}}) {
        xc_section_def definition{.width = static_cast<short>(width), .separator = separator};
        CopyText(definition.description, "Member code");
        xc_put_section_def(kMemberCode, static_cast<short>(section), &definition);
    }
    ASSERT_TRUE(xc_wr_control_file(control));
    xc_cls_control_file(control);
}

// A code typed into a page field in its format is shown with its separators once the field is left, and OK
// stores it, also when Enter left the field first.
TEST_F(Maintenance, ACodeTypedOnAPageIsShownInItsFormatAndStoredByOK)
{
    constexpr short kRegion = 3;
    NarrowMemberCodes();
    definition.header = 1;
    definition.record_type = 0;
    AddMember(Other(), "12345", "Abel");
    Run();
    const short page = xw_active_window();
    user.Type("Acme{Enter}12{Enter}12345{Enter}");
    user.Settle();
    EXPECT_EQ(TextOfField(page, kRegion), "1-23-45");
    user.Type("{F2}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre());
    EXPECT_EQ(HeaderText(1), "Acme");
    EXPECT_EQ(HeaderText(kRegion), "12345");
}

// So is one typed as the name of the key window, which the key fields and the pages store without its
// separators: stored with them, a club named by a member's code would name no member.
TEST_F(Maintenance, ACodeTypedAsTheNameIsStoredAsThePagesStoreIt)
{
    ASSERT_TRUE(DeleteFile(kMembersFile));
    std::string dictionary = kMembersDictionary;
    const std::string title = R"(TITLE   "Title"   alpha 30)";
    dictionary.replace(dictionary.find(title), title.size(),
                       R"(TITLE   "Title"   alpha 6 capitals format=40)");
    InstallDictionary("tsr", dictionary);
    DataFile::Create(kMembersFile, "tsr").Close();
    NarrowMemberCodes();
    definition.record_type = kClub;
    Run();
    const short key = xw_active_window();
    for (const auto& [typed, shown, stored] :
         {std::tuple{"12345", "1-23-45", "12345"}, {"5-43-21", "5-43-21", "54321"}}) {
        SCOPED_TRACE(typed);
        user.Type(std::string("{Home}{Ctrl+A}c1{Enter}{Ctrl+A}") + typed + "{Enter}");
        user.Settle();
        EXPECT_EQ(TextOfField(key, 2), shown);
        user.Type("{F2}");
        user.Settle();
        EXPECT_THAT(user.BoxTexts(), ElementsAre());
        EXPECT_EQ(HeldIn(kClub, "CLUB", "C1", "TITLE"), stored);
    }
    // One that does not fit is refused aloud, and the name stays to be typed again.
    user.AcknowledgeBoxes();
    user.Type("{Home}{Ctrl+A}c1{Enter}{Ctrl+A}1-2345{Enter}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre(HasSubstr("Too many digits entered in section.")));
    EXPECT_EQ(xw_active_window(), key);
    EXPECT_EQ(xw_active_field(key), 2);
    // A character that the format does not allow keeps the cursor on it, to be put right where it stands.
    user.Type("{Ctrl+A}1-23/45{Enter}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre(HasSubstr("in section."), HasSubstr("Invalid character.")));
    user.Type("{Delete}-{Enter}");
    user.Settle();
    EXPECT_EQ(TextOfField(key, 2), "1-23-45");
    user.Type("{F2}");
    user.Settle();
    EXPECT_EQ(HeldIn(kClub, "CLUB", "C1", "TITLE"), "12345");
}

// The header's region, a member code, was stored as "123456" before the company narrowed the format to
// "x-xx-xx", and then to "x-x-x", shorter than the code even with its separators. The page shows it as
// stored, and OK keeps it; picked again from the member list it goes in as stored, and OK refuses it aloud.
// Cut to the format it would be another member's code, "2-34-56" or "12345", which OK would then store.
TEST_F(Maintenance, AStoredCodeLongerThanItsFormatIsShownAndPickedOnAPageAsStored)
{
    constexpr short kRegion = 3;
    StoreHeaderRegion("123456");
    ASSERT_EQ(HeaderText(kRegion), "123456");

    // Longer than the format with its separators, the code asks first whether the format is to be widened.
    for (const auto& [last, refusal] :
         {std::pair{short{2}, "Too many characters entered."}, {short{1}, "exceeded the default width"}}) {
        NarrowMemberCodes(last);
        Run();
        const short page = xw_active_window();
        EXPECT_EQ(TextOfField(page, kRegion), "123456") << last;
        user.Type("{Ctrl+A}Acme Ltd{F2}");
        user.Settle();
        EXPECT_EQ(HeaderText(kRegion), "123456") << "kept by OK " << last;

        Run();
        user.AcknowledgeBoxes();
        user.Type("{Enter}{Enter}{Alt+L}");
        user.Then([&] { user.Type("{Enter}"); }); // the one member
        user.Settle();
        EXPECT_EQ(TextOfField(page, kRegion), "123456") << last;
        if (last == 1)
            user.AnswerBox(IDNO); // not widened
        user.Type("{F2}");
        user.Settle();
        ASSERT_FALSE(user.BoxTexts().empty());
        EXPECT_THAT(user.BoxTexts().back(), HasSubstr(refusal));
        EXPECT_EQ(HeaderText(kRegion), "123456") << "not stored as another member's code " << last;
        user.AnswerBox(IDYES); // Cancel changes?
        user.Type("{Esc}");
        user.Settle();
        ASSERT_FALSE(Running());
    }
}

// The same stored code, passed over on the page untouched, is kept as stored: neither refused nor asked
// about, so that OK still stores what else was typed.
TEST_F(Maintenance, AStoredCodeLongerThanItsFormatPassedOverOnAPageIsKept)
{
    constexpr short kRegion = 3;
    StoreHeaderRegion("123456");
    for (const short last : {2, 1}) {
        NarrowMemberCodes(last);
        Run();
        user.AcknowledgeBoxes();
        user.Type("{Enter}{Ctrl+A}34{Enter}{Enter}{F2}");
        user.Settle();
        EXPECT_THAT(user.BoxTexts(), ElementsAre()) << last;
        EXPECT_EQ(HeaderText(2), "34") << last;
        EXPECT_EQ(HeaderText(kRegion), "123456") << last;
        ASSERT_FALSE(Running()) << last;
    }
}

// A member code stored before the company narrowed its format to "x-xx-xx" has more characters than the
// format; narrowed to "x-x-x", it has more even than the format with its separators. The key window shows it
// as stored, and Enter says that it does not fit: cut to the format it would show, and be taken back, as
// another code, whose member Enter would then open or add.
TEST_F(Maintenance, ACodeLongerThanItsFormatIsShownAsStoredAndRefusedRatherThanTakenForAnother)
{
    AddMember(Other(), "123456", "Abel");
    AddMember(Other(), "23456", "Bea");
    for (const short last : {2, 1}) {
        NarrowMemberCodes(last);
        Run();
        const short key = xw_active_window();
        user.Type("{Alt+N}{Alt+N}");
        user.Settle();
        EXPECT_EQ(TextOfField(key, 2), "Abel") << last;
        EXPECT_EQ(TextOfField(key, 1), "123456") << last;
        user.AcknowledgeBoxes();
        user.Type("{Enter}");
        user.Settle();
        ASSERT_FALSE(user.BoxTexts().empty());
        EXPECT_THAT(user.BoxTexts().back(), HasSubstr("Too many characters entered.")) << last;
        EXPECT_TRUE(Lockable("23456")) << "the other member is not taken " << last;
        EXPECT_FALSE(Exists("12345")) << "nor another added " << last;
        user.Type("{Alt+S}"); // Close
        user.Settle();
        ASSERT_FALSE(Running());
    }
}

// The same code picked from the member list on a subscription's first key goes in as stored, and Enter
// refuses it, rather than go on to the subscriptions of the other member.
TEST_F(Maintenance, ACodeLongerThanItsFormatPickedForAnEarlierKeyGoesInAsStored)
{
    NarrowMemberCodes();
    AddMember(Other(), "123456", "Abel");
    definition.record_type = kSubscription;
    Run();
    const short key = xw_active_window();
    user.Type("{Alt+L}");
    user.Then([&] { user.Type("{Enter}"); }); // the one member
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "123456");
    user.AcknowledgeBoxes();
    user.Type("{Shift+Tab}{Enter}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre(HasSubstr("Too many characters entered.")));
    EXPECT_EQ(xw_active_field(key), 1);
}

TEST_F(Maintenance, UnderTheAuditTrailTheRunPrintsTheAuditReport)
{
    xpref_put_string(PrefStore::General, "General", "Audit Trail", "2");
    // Too wide for its column with all its commas.
    AddMember(Other(), "AB1", "Abel", "123456789012");
    Run();
    const short selection = xw_active_window();
    ASSERT_NE(selection, 0);
    // Its print function opens the screens, which a preview's worker may not.
    EXPECT_EQ(screen::Checked(selection)->buttons.Find(print::hub::HubButton::Preview), nullptr);
    xw_send_message(selection, InputEvent::Button, 0, 0, print::hub::HubButton::Preview);
    user.Settle();
    EXPECT_EQ(xw_active_window(), selection) << "no preview, and no screens";
    ASSERT_TRUE(StartedFromTheAuditSelection());
    user.Type("zz9{Enter}Zed{Enter}Hull{F2}");
    user.Type("ab1{Enter}{Enter}{Tab}0{F2}");
    user.AnswerBox(IDYES);
    user.Type("zz9{Enter}{Enter}{Alt+D}");
    user.Type("ab1{Enter}{Shift+Tab}{Alt+S}");
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_EQ(xw_num_windows(kMembersTask), 0);
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    if (const char* folder = std::getenv("KN_SCREENSHOTS"))
        std::filesystem::copy_file(HostPathOf(JoinPath(kPrintoutsFolder, printed[0].name)),
                                   std::string(folder) + "/audit.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    const std::string lines = WordsOfTheOnePrintout();
    for (const char* expected :
         {"Audit Report", "Field Name", "Old Value", "New Value", "ZZ9 Added", "Hull", "AB1 Changed",
          "1234567,890.12", "ZZ9 Deleted", "Changes cancelled by operator"})
        EXPECT_THAT(lines, HasSubstr(expected));
}

TEST_F(Maintenance, UnderTheAuditTrailAHeaderPrintsItsChanges)
{
    xpref_put_string(PrefStore::General, "General", "Audit Trail", "YES");
    definition.header = 1;
    definition.record_type = 0;
    Run();
    user.Type("{F2}Acme{Enter}12{F2}");
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_EQ(HeaderText(1), "Acme");
    const auto printed = FindFiles(JoinPath(kPrintoutsFolder, "*.pdf"));
    ASSERT_EQ(printed.size(), 1u);
    std::map<long, std::map<double, std::string>> rows;
    for (const PdfPage& page : ReadPdf(JoinPath(kPrintoutsFolder, printed[0].name)))
        for (const PdfWord& word : page.words)
            rows[std::lround(word.top)][word.left] = word.text;
    std::vector<std::string> lines;
    for (const auto& [top, words] : rows) {
        std::string& line = lines.emplace_back();
        for (const auto& [left, text] : words)
            line += (line.empty() ? "" : " ") + text;
    }
    EXPECT_THAT(
        lines, testing::IsSupersetOf({"Field Name Old Value New Value", "Company Acme", "Next number 0 12"}));
}

// The words of every printout so far, in one line.
std::string PrintedWords()
{
    std::string words;
    for (const FolderEntry& printed : FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")))
        for (const PdfPage& page : ReadPdf(JoinPath(kPrintoutsFolder, printed.name)))
            for (const PdfWord& word : page.words)
                words += word.text + " ";
    return words;
}

// A header given up, or one that another user holds, is printed as such, and the run ends with its task
// and its file. Cancel goes back to the print selection, where the run may start again; its Cancel ends it.
TEST_F(Maintenance, UnderTheAuditTrailAHeaderCancelledOrInUseIsPrintedAndEndsTheRun)
{
    static short opened = 0;
    definition.on_close = [](x_setup_client_def* client) {
        opened = client->file;
        return short{1};
    };
    xpref_put_string(PrefStore::General, "General", "Audit Trail", "YES");
    definition.header = 1;
    definition.record_type = 0;
    struct Ending {
        const char* name;
        std::function<void()> run;
        const char* printed;
    };
    const std::vector<Ending> endings{
        {"Cancel, and Cancel in the print selection",
         [&] {
             Run();
             const short selection = xw_active_window();
             user.AnswerBox(IDYES); // Cancel changes?
             user.Type("{F2}Zeta{Esc}");
             user.Settle();
             EXPECT_EQ(xw_active_window(), selection) << "the run may be started again";
             EXPECT_TRUE(Running());
             user.Type("{Esc}");
             user.Settle();
         },
         "*** Changes cancelled by operator ***"},
        {"close box, not saved",
         [&] {
             Run();
             user.Type("{F2}Zeta");
             user.Settle();
             user.AnswerBox(IDNO); // Do you want to save changes to Settings Information?
             xw_send_message(xw_active_window(), InputEvent::Close);
             user.Settle();
         },
         "*** Changes cancelled by operator ***"},
        {"in use and Cancel",
         [&] {
             const DataFile other = Other();
             ASSERT_EQ(xio_rd_header(other, 1, kLock), Status::Ok);
             Run();
             user.AnswerBox(IDCANCEL);
             user.Type("{F2}");
             user.Settle();
         },
         "*** Settings information in use. ***"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        opened = 0;
        for (const FolderEntry& printed : FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")))
            DeleteFile(JoinPath(kPrintoutsFolder, printed.name).c_str());
        ending.run();
        EXPECT_FALSE(Running());
        EXPECT_NE(opened, 0);
        EXPECT_FALSE(xio_file_open(opened));
        EXPECT_EQ(xw_num_windows(kMembersTask), 0);
        EXPECT_THAT(PrintedWords(), HasSubstr(ending.printed));
        const DataFile other = Other();
        EXPECT_EQ(xio_rd_header(other, 1, kLock), Status::Ok) << "the header is free";
    }
    EXPECT_EQ(HeaderText(1), "");
}

// A definition that names a header and a record type runs under the audit trail only when both are audited.
TEST_F(Maintenance, AHeaderWithARecordTypeIsAuditedOnlyWhenBothAre)
{
    xpref_put_string(PrefStore::General, "General", "Audit Trail", "YES");
    definition.header = 1;
    definition.record_type = kClub;
    Run();
    user.Type("Acme{Enter}12{F2}");
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_EQ(HeaderText(1), "Acme") << "straight into the header, with no print selection";
    EXPECT_TRUE(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")).empty());

    definition.record_type = kMember;
    Run();
    user.Type("{F2}Bolt{Enter}{F2}");
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_EQ(HeaderText(1), "Bolt");
    EXPECT_EQ(FindFiles(JoinPath(kPrintoutsFolder, "*.pdf")).size(), 1u);
}

// On a key field before the last, List shows the records of the type keyed by that field's format alone. The
// member picked there clears what a subscription shown before left after it, its year and its page.
TEST_F(Maintenance, ListOnAnEarlierKeyFieldPicksFromTheRecordTypeKeyedByItsFormat)
{
    {
        const DataFile file = Other();
        AddMember(file, "AA1", "Abel");
        AddMember(file, "BB2", "Bob");
        ASSERT_EQ(file.Add(kSubscription, {{"SCODE", "AA1"}, {"SYEAR", "2025"}, {"AMOUNT", "1000"}}),
                  Status::Ok);
    }
    definition.record_type = kSubscription;
    Run();
    const short key = xw_active_window();
    const short page = recmaint::Program::Of(key)->pageWindow;
    user.Type("a{Alt+N}");
    user.Settle();
    ASSERT_EQ(TextOfField(page, 1), "10.00");
    user.Type("{Shift+Tab}{Ctrl+A}b{Alt+L}");
    user.Then([&] {
        EXPECT_NE(xw_active_window(), key) << "the list is open";
        user.Type("{Enter}");
    });
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "BB2") << "the member at what was typed";
    EXPECT_EQ(TextOfField(key, 2), "");
    EXPECT_EQ(TextOfField(page, 1), "");
    EXPECT_EQ(xw_active_field(key), 2);
    user.Type("2026{Enter}");
    user.Settle();
    const DataFile file = Other();
    EXPECT_EQ(file.Read(kSubscription, {{"SCODE", "BB2"}, {"SYEAR", "2026"}}), Status::Ok);
}

// On a key field before the last without a record type of its own, List shows the maintained records from
// the keys typed so far, and the user may pick one further on. The keys before the field are those of the
// record picked, so that the one named in the end is one of its bay, not a new shelf of the room typed.
TEST_F(Maintenance, ListOnAMiddleKeyFieldGivesBackTheKeysOfTheRecordPicked)
{
    {
        const DataFile file = Other();
        for (const auto& [room, bay, shelf] : {std::tuple{"EAST", "B1", "S1"},
                                               {"EAST", "B2", "S1"},
                                               {"WEST", "B7", "S1"},
                                               {"WEST", "B7", "S2"}})
            ASSERT_EQ(file.Add(kShelf, {{"ROOM", room}, {"BAY", bay}, {"SHELF", shelf}, {"LABEL", "x"}}),
                      Status::Ok);
    }
    definition.record_type = kShelf;
    Run();
    const short key = xw_active_window();
    user.Type("east{Enter}{Alt+L}");
    user.Then([&] { user.Type("{Down}{Down}{Enter}"); });
    user.Settle();
    EXPECT_EQ(TextOfField(key, 1), "WEST") << "the room of the shelf picked";
    EXPECT_EQ(TextOfField(key, 2), "B7");
    EXPECT_EQ(xw_active_field(key), 3);
    user.Type("s2{Enter}");
    user.Settle();
    const DataFile file = Other();
    EXPECT_EQ(file.Read(kShelf, {{"ROOM", "EAST"}, {"BAY", "B7"}, {"SHELF", "S2"}}), Status::NotFound)
        << "no shelf added in the room typed";
    EXPECT_EQ(file.Read(kShelf, {{"ROOM", "WEST"}, {"BAY", "B7"}, {"SHELF", "S2"}}, kPrimaryKey, kLock),
              Status::InUse)
        << "the shelf of the bay picked is shown";
}

// A choice in a box that its panel sorts is the item of its own text, on the screen and in the file: the box
// keeps the dictionary's order.
TEST_F(Maintenance, ASortedChoiceShowsAndStoresTheItemOfItsText)
{
    {
        const DataFile file = Other();
        AddMember(file, "AA1", "Abel");
        ASSERT_EQ(file.Add(kSubscription, {{"SCODE", "AA1"}, {"SYEAR", "2026"}, {"PAIDBY", "1"}}),
                  Status::Ok);
    }
    definition.record_type = kSubscription;
    Run();
    user.Type("aa1{Enter}2026{Enter}");
    user.Settle();
    const short page = xw_active_window();
    x_value_def shown{};
    xw_get_field(page, 2, &shown);
    EXPECT_STREQ(shown.alpha, "Transfer");
    user.Type("{Enter}c{F2}");
    user.Settle();
    const DataFile file = Other();
    ASSERT_EQ(file.Read(kSubscription, {{"SCODE", "AA1"}, {"SYEAR", "2026"}}), Status::Ok);
    EXPECT_EQ(file.Get("PAIDBY"), "2") << "Cash, the first with that letter";
}

TEST_F(Maintenance, TheCloseBoxGivesUpTheRecordAndEndsTheProgram)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    const short key = xw_active_window();
    user.Type("ab1{Enter}{Enter}");
    user.Settle();
    ASSERT_FALSE(Lockable("AB1"));
    user.ClickCloseBox(_xw_get_hwnd(recmaint::Program::Of(key)->frame));
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_TRUE(Lockable("AB1"));
    EXPECT_EQ(xw_num_windows(kMembersTask), 0);
}

// Each way out ends the task and closes the file that the program opened.
TEST_F(Maintenance, EveryEndingEndsTheTaskAndClosesTheFile)
{
    static short opened = 0;
    definition.on_close = [](x_setup_client_def* client) {
        opened = client->file;
        return short{1};
    };
    struct Ending {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Ending> endings{
        {"Close",
         [&] {
             Run();
             user.Type("{Alt+S}");
         }},
        {"close box with a record open",
         [&] {
             Run();
             const short key = xw_active_window();
             user.Type("ab1{Enter}{Enter}");
             user.Settle();
             user.ClickCloseBox(_xw_get_hwnd(recmaint::Program::Of(key)->frame));
         }},
        {"on_open refusing",
         [&] {
             definition.on_open = [](x_setup_client_def*) { return short{0}; };
             Run();
             definition.on_open = nullptr;
         }},
        {"header Cancel",
         [&] {
             definition.header = 1;
             Run();
             user.Type("{Esc}");
         }},
        {"header in use and Cancel",
         [&] {
             definition.header = 1;
             const DataFile other = Other();
             ASSERT_EQ(xio_rd_header(other, 1, kLock), Status::Ok);
             user.AnswerBox(IDCANCEL);
             Run();
         }},
    };
    AddMember(Other(), "AB1", "Abel");
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        opened = 0;
        definition.header = 0;
        ending.run();
        user.Settle();
        EXPECT_FALSE(Running());
        EXPECT_NE(opened, 0);
        EXPECT_FALSE(xio_file_open(opened));
        EXPECT_EQ(xw_num_windows(kMembersTask), 0);
        EXPECT_TRUE(Lockable("AB1"));
        const DataFile other = Other();
        EXPECT_EQ(xio_rd_header(other, 1, kLock), Status::Ok) << "the header is free";
    }
}

// Without the audit trail, a header's changes and its cancelling are logged all the same.
TEST_F(Maintenance, ExtendedLoggingWritesAHeadersChangesAndItsCancelling)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    definition.header = 1;
    Run();
    user.Type("Acme{Enter}12{F2}");
    user.Settle();
    EXPECT_THAT(Log(), testing::Not(HasSubstr("cancelled")));
    Run();
    user.Type("Zeta{Esc}");
    user.AnswerBox(IDYES);
    user.Settle();
    EXPECT_FALSE(Running());
    const std::string log = Log();
    for (const char* line : {"New Company: Acme", "Old Next number: 0", "New Next number: 12",
                             "*** Changes cancelled by operator ***"})
        EXPECT_THAT(log, HasSubstr(line));
    EXPECT_EQ(HeaderText(1), "Acme");

    // Changes that the application does not let be written are not left standing as made.
    definition.on_before_save = [](x_setup_client_def*) { return short{0}; };
    PutFile(knPath::Miscellaneous("kn.log"), "");
    Run();
    user.Type("Bolt{F2}");
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_EQ(HeaderText(1), "Acme");
    EXPECT_THAT(Log(), testing::AllOf(HasSubstr("New Company: Bolt"),
                                      HasSubstr("*** Changes cancelled by operator ***")));
}

// A file of another kind, or one whose dictionary is cut short.
TEST_F(Maintenance, ADamagedFileIsReportedAndNothingRuns)
{
    const std::string whole = ReadWholeFile(kMembersFile).value();
    user.AcknowledgeBoxes();
    for (const std::string& damaged : {std::string(3000, 'x'), whole.substr(0, 1500)}) {
        SCOPED_TRACE(damaged.size());
        const size_t shown = user.BoxTexts().size();
        PutFile(kMembersFile, damaged);
        Run();
        EXPECT_EQ(user.BoxTexts().size(), shown + 1);
        EXPECT_FALSE(Running());
        EXPECT_EQ(xw_num_windows(kMembersTask), 0);
    }
}

TEST_F(Maintenance, TheAttachmentsIconTellsWhetherTheRecordHasNotesOrLinks)
{
    {
        const DataFile file = Other();
        AddMember(file, "AB1", "Abel");
        AddMember(file, "CD2", "Cole");
        ASSERT_EQ(file.Read(kMember, {{"CODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
        knioAttachments attachments(file, kMember);
        attachments.Notes().SetText("Pays late");
        ASSERT_EQ(attachments.Write(), knioStatus::Ok);
    }
    Run();
    const short key = xw_active_window();
    const auto icon = [&] { return recmaint::Program::Of(key)->iconResource; };
    user.Type("ab1{Enter}");
    user.Settle();
    EXPECT_EQ(icon(), recmaint::Icon::Attachments);
    user.Type("{Shift+Tab}cd2{Enter}");
    user.Settle();
    EXPECT_EQ(icon(), recmaint::Icon::NoAttachments);
    user.Type("{Shift+Tab}zz9{Enter}");
    user.Settle();
    EXPECT_EQ(icon(), recmaint::Icon::NoAttachments) << "a new record has none";
}

// A file dragged from another program onto the icon of the member on screen is linked to it, and the icon
// shows that the member now has attachments.
TEST_F(Maintenance, AFileDroppedOnTheIconIsLinkedAndTheIconFollows)
{
    const auto [order, onIcon] = AbelOnScreenWithAnOrder();
    const short key = xw_active_window();
    const recmaint::Program& program = *recmaint::Program::Of(key);
    ASSERT_EQ(program.iconResource, recmaint::Icon::NoAttachments);
    EXPECT_THAT(gui::DragAcross(_xw_get_hwnd(key), gui::HostDrag{{order}}, {onIcon, onIcon}, true),
                ElementsAre(DROPEFFECT_LINK, DROPEFFECT_COPY));
    user.Settle();
    EXPECT_EQ(program.iconResource, recmaint::Icon::Attachments);
    user.Type("{Enter}{F2}");
    user.Settle();
    const DataFile file = Other();
    ASSERT_EQ(file.Read(kMember, {{"CODE", "AB1"}}), Status::Ok);
    knioAttachments stored(file, kMember);
    stored.Fetch();
    ASSERT_EQ(stored.FileLinks().NumLinks(), 1);
    EXPECT_EQ(stored.FileLinks().LinkName(1).str(), R"(C:\order.txt)");
}

// The custom-fields record of the member, as "remark" or "none".
std::string CustomHeld(const char* code)
{
    const DataFile file = DataFile::Open(kMembersFile);
    if (file.Read(kMemberFields, {{"XCODE", code}}) != Status::Ok)
        return "none";
    return file.Get("XTEXT");
}

bool CustomLockable(const char* code)
{
    const DataFile file = DataFile::Open(kMembersFile);
    const short status = file.Read(kMemberFields, {{"XCODE", code}}, kPrimaryKey, kLock);
    return status != Status::InUse;
}

TEST_F(Maintenance, TheCustomFieldsPageWritesItsRecordHeldWithItsLockAndDeletesItWhenEmptied)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    const short key = xw_active_window();
    const short frame = recmaint::Program::Of(key)->frame;
    const auto customTab = [&] { ClickCell(frame, 4, 14); };

    const auto onTheCustomPage = [&](std::string keys) {
        user.Type("ab1{Enter}{Enter}");
        user.Then([&, keys] {
            customTab();
            user.Type(keys);
        });
        user.Settle();
    };
    onTheCustomPage("Pays late{F2}");
    EXPECT_EQ(CustomHeld("AB1"), "Pays late");
    EXPECT_TRUE(CustomLockable("AB1")) << "let go after the save";

    onTheCustomPage("");
    Photograph(_xw_get_hwnd(frame), "custom-page");
    EXPECT_FALSE(CustomLockable("AB1")) << "held while it is shown";
    user.Type("{Esc}");
    user.Settle();
    EXPECT_TRUE(CustomLockable("AB1")) << "let go when the record is given up";
    EXPECT_EQ(CustomHeld("AB1"), "Pays late");

    onTheCustomPage("{Backspace}{F2}");
    EXPECT_EQ(CustomHeld("AB1"), "none") << "an emptied page deletes its record";
    EXPECT_EQ(Held("AB1"), "Abel");
}

// A date of a two-digit year on the custom-fields page, typed over, keeps the century of the year held where
// the digits are its own: 1930 became 2030. A year typed whole stands.
TEST_F(Maintenance, ATwoDigitYearTypedOverOnTheCustomFieldsPageKeepsItsCentury)
{
    ASSERT_NO_FATAL_FAILURE(MembersFileWith("      field XBORN   \"Born\"    date width=8\n",
                                            "      field XTEXT   \"Remark\"  alpha 10\n"));
    AddMember(Other(), "AB1", "Abel");
    ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XBORN", "1930-01-05"}}), Status::Ok);
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    for (const auto& [typed, held] : {std::pair{"01/06/30", "1930-01-06"}, {"1/7/2030", "2030-01-07"}}) {
        user.Type("ab1{Enter}{Enter}");
        user.Then([&] {
            ClickCell(frame, 4, 14); // the tab "Custom Fields"
            user.Type(std::string("{Tab}{Ctrl+A}") + typed + "{F2}");
        });
        user.Settle();
        EXPECT_EQ(HeldIn(kMemberFields, "XCODE", "AB1", "XBORN"), held) << typed;
    }
}

// A data page chosen by its tab after the custom-fields page shows its fields with the record's values, and
// takes what is typed into them.
TEST_F(Maintenance, ADataPageChosenAfterTheCustomFieldsPageShowsItsFields)
{
    AddMember(Other(), "AB1", "Abel", "1250");
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    user.Type("ab1{Enter}{Enter}");                      // on City
    user.Then([&] { ClickCell(program.frame, 4, 14); }); // the tab "Custom Fields"
    user.Then([&] { ClickCell(program.frame, 4, 3); });  // back on the first tab
    user.Settle();
    EXPECT_EQ(program.page, 1);
    ASSERT_EQ(xw_num_fields(program.pageWindow), 2) << "City and Balance";
    x_value_def balance{};
    xw_get_field(program.pageWindow, 2, &balance);
    EXPECT_EQ(balance.num, 1250);
    user.Then([&] { ClickCell(program.pageWindow, 1, 14); });
    user.Type("Leeds{F2}");
    user.Settle();
    EXPECT_EQ(Held("AB1", "CITY"), "Leeds");
    EXPECT_EQ(Held("AB1", "BALANCE"), "1250");
}

// A page chosen by its tab beside a member stepped to shows his values as the file holds them, also when he
// was stepped to on the custom-fields page; beside the code of a member whose changes were cancelled, none of
// what was typed.
TEST_F(Maintenance, APageChosenBesideAMemberSteppedToShowsHisValuesAndNoneOfChangesCancelled)
{
    {
        const DataFile other = Other();
        AddMember(other, "AB1", "Abel", "1250");
        AddMember(other, "BB2", "Bea", "70");
    }
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const auto customTab = [&] { user.Then([&] { ClickCell(program.frame, 4, 14); }); };
    const auto firstPageAgain = [&] {
        user.Then([&] { ClickCell(program.frame, 4, 3); }); // the first tab
        user.Settle();
        x_value_def balance{};
        xw_get_field(program.pageWindow, 2, &balance);
        return TextOfField(program.pageWindow, 1) + "/" + std::to_string(std::lround(balance.num));
    };
    user.Type("{Alt+N}");
    customTab();
    EXPECT_EQ(firstPageAgain(), "/1250") << "stepped to";
    customTab();
    user.Type("{Alt+N}");
    user.Settle();
    ASSERT_EQ(TextOfField(program.keyWindow, 1), "BB2");
    EXPECT_EQ(firstPageAgain(), "/70") << "stepped to on the custom-fields page";
    user.Type("{Alt+P}");
    user.Settle();
    ASSERT_EQ(TextOfField(program.keyWindow, 1), "AB1");

    user.Type("{Enter}{Enter}York");
    customTab();
    EXPECT_EQ(firstPageAgain(), "York/1250") << "typed, and taken by the tab";
    user.AnswerBox(IDYES); // Cancel changes?
    user.Type("{Esc}");
    user.Settle();
    ASSERT_EQ(program.mode, recmaint::Mode::KeyEntry);
    customTab();
    EXPECT_EQ(firstPageAgain(), "/0") << "cancelled";
    EXPECT_EQ(Held("AB1", "CITY"), "");
}

// A page chosen by its tab beside a member stepped to shows him as the file holds him then, and so does his
// name beside it: with what another user changed since the step, and nothing of him once another user
// deleted him, nor his attachments icon, through which a file would be attached to no member.
TEST_F(Maintenance, APageChosenBesideAMemberSteppedToShowsWhatAnotherUserLeftOfHim)
{
    AddMember(Other(), "AB1", "Abel", "1250");
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const auto firstPageAgain = [&] {
        user.Then([&] { ClickCell(program.frame, 4, 14); });
        user.Then([&] { ClickCell(program.frame, 4, 3); });
        user.Settle();
        x_value_def balance{};
        xw_get_field(program.pageWindow, 2, &balance);
        return TextOfField(program.keyWindow, 2) + "/" + std::to_string(std::lround(balance.num));
    };
    user.Type("{Alt+N}");
    user.Settle();
    ASSERT_EQ(TextOfField(program.keyWindow, 1), "AB1");
    ASSERT_NE(program.iconNumber, 0);
    {
        const DataFile other = Other();
        ASSERT_EQ(other.Read(kMember, {{"CODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
        other.Put({{"NAME", "Abe"}, {"BALANCE", "70"}});
        ASSERT_EQ(xio_rep_record(other, kMember, nullptr), Status::Ok);
    }
    EXPECT_EQ(firstPageAgain(), "Abe/70") << "changed";
    {
        const DataFile other = Other();
        ASSERT_EQ(other.Read(kMember, {{"CODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
        ASSERT_EQ(xio_del_record(other, kMember), Status::Ok);
    }
    EXPECT_EQ(firstPageAgain(), "/0") << "deleted";
    EXPECT_EQ(program.iconNumber, 0) << "deleted";
}

// The custom-fields page chosen by its tab beside a member stepped to on a data page shows his custom values,
// not those of the member shown on it before, nor none.
TEST_F(Maintenance, TheCustomFieldsPageChosenBesideAMemberSteppedToShowsHisValues)
{
    {
        const DataFile other = Other();
        AddMember(other, "AB1", "Abel");
        AddMember(other, "BB2", "Bea");
        ASSERT_EQ(other.Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
    }
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const auto customPage = [&] {
        user.Then([&] { ClickCell(program.frame, 4, 14); });
        user.Settle();
        x_value_def value{};
        xw_get_field(program.customWindow, 1, &value);
        return std::string(TrimRight(value.alpha, " "));
    };
    const auto firstTab = [&] { user.Then([&] { ClickCell(program.frame, 4, 3); }); };
    user.Type("{Alt+N}");
    user.Settle();
    ASSERT_EQ(TextOfField(program.keyWindow, 1), "AB1");
    EXPECT_EQ(customPage(), "Pays late") << "AB1";
    user.Type("{Alt+N}{Alt+P}"); // on the custom-fields page, which shows each
    user.Settle();
    ASSERT_EQ(TextOfField(program.keyWindow, 1), "AB1");
    firstTab();
    user.Type("{Alt+N}");
    user.Settle();
    ASSERT_EQ(TextOfField(program.keyWindow, 1), "BB2");
    EXPECT_EQ(customPage(), "") << "BB2, after AB1";
    EXPECT_TRUE(CustomLockable("AB1"));

    // Shown so, unlocked, they are read again with the lock once the member is taken to be changed: what
    // another user changed meanwhile is what the page holds to be saved.
    user.Type("{Alt+P}");
    user.Settle();
    ASSERT_EQ(TextOfField(program.keyWindow, 1), "AB1");
    {
        const DataFile other = Other();
        ASSERT_EQ(other.Read(kMemberFields, {{"XCODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
        other.Put({{"XTEXT", "Paid"}});
        ASSERT_EQ(xio_rep_record(other, kMemberFields, nullptr), Status::Ok);
    }
    user.Type("{Enter}{Enter}");
    user.Settle();
    x_value_def value{};
    xw_get_field(program.customWindow, 1, &value);
    EXPECT_EQ(TrimRight(value.alpha, " "), "Paid");
    EXPECT_FALSE(CustomLockable("AB1"));
}

// Beside a code typed over the member shown, and beside the code of a member whose changes were cancelled,
// the custom-fields page chosen by its tab stays empty, as a data page does: neither the custom values of
// the member shown before nor those typed and given up pass for the code's.
TEST_F(Maintenance, TheCustomFieldsPageChosenBesideNoMemberShownStaysEmpty)
{
    {
        const DataFile other = Other();
        AddMember(other, "AB1", "Abel");
        ASSERT_EQ(other.Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
    }
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const auto customTab = [&] { user.Then([&] { ClickCell(program.frame, 4, 14); }); };
    const auto firstTab = [&] { user.Then([&] { ClickCell(program.frame, 4, 3); }); };
    const auto customPage = [&] {
        customTab();
        user.Settle();
        x_value_def value{};
        xw_get_field(program.customWindow, 1, &value);
        return std::string(TrimRight(value.alpha, " "));
    };
    user.Type("{Alt+N}");
    ASSERT_EQ(customPage(), "Pays late");
    firstTab();
    user.Type("{Ctrl+A}zz9");
    EXPECT_EQ(customPage(), "") << "typed over";

    firstTab();
    user.Type("{Ctrl+A}ab1{Enter}{Enter}");
    customTab();
    user.Type("{Ctrl+A}Paid");
    firstTab();
    user.AnswerBox(IDYES); // Cancel changes?
    user.Type("{Esc}");
    user.Settle();
    ASSERT_EQ(program.mode, recmaint::Mode::KeyEntry);
    EXPECT_EQ(customPage(), "") << "cancelled";
    EXPECT_EQ(CustomHeld("AB1"), "Pays late");
}

// Custom values typed are changes of the member: Cancel asks before it gives them up, on the custom-fields
// page and on a data page chosen after it, and No keeps them to be saved; so does the close box.
TEST_F(Maintenance, CancelAsksBeforeCustomValuesTypedAreGivenUp)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const std::pair<std::string, std::function<void()>> ways[] = {
        {"on the custom-fields page", [] {}},
        {"on a data page", [&] { user.Then([&] { ClickCell(program.frame, 4, 3); }); }},
    };
    const auto typeOnTheCustomPage = [&](const std::string& text, const std::function<void()>& leave) {
        user.Type("{Ctrl+A}ab1{Enter}{Enter}");
        user.Then([&, text] {
            ClickCell(program.frame, 4, 14); // the tab "Custom Fields"
            user.Type("{Ctrl+A}" + text);
        });
        leave();
        user.Settle();
    };
    for (const auto& [way, leave] : ways) {
        const std::string kept = way.substr(3, 10);
        typeOnTheCustomPage(kept, leave);
        user.AnswerBox(IDNO); // Cancel changes?
        user.Type("{Esc}");
        user.Settle();
        EXPECT_EQ(program.mode, recmaint::Mode::Pages) << way;
        user.Type("{F2}");
        user.Settle();
        EXPECT_EQ(CustomHeld("AB1"), kept) << way;

        typeOnTheCustomPage("Paid", leave);
        user.AnswerBox(IDYES);
        user.Type("{Esc}");
        user.Settle();
        EXPECT_EQ(program.mode, recmaint::Mode::KeyEntry) << way;
        EXPECT_EQ(CustomHeld("AB1"), kept) << way;
    }
    // The close box of a data page asks too, and Yes saves them.
    typeOnTheCustomPage("Paid", ways[1].second);
    user.AnswerBox(IDYES);
    user.ClickCloseBox(_xw_get_hwnd(program.frame));
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_EQ(CustomHeld("AB1"), "Paid");
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("Cancel changes?", "Cancel changes?", "Cancel changes?", "Cancel changes?",
                            "Do you want to save changes to this member?"));
}

// A field is told changed only when the record did not hold its value: not again after a save that was
// refused, and not when it was typed over with what it held; on a data page and on the custom-fields page.
TEST_F(Maintenance, TheLogTellsEachChangedFieldOnceWithTheValueItHeldBefore)
{
    xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
    static int refusals = 0;
    definition.on_before_save = [](x_setup_client_def*) {
        return static_cast<short>(refusals-- > 0 ? 0 : 1);
    };
    AddMember(Other(), "AB1", "Abel", "250");
    ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    const struct {
        const char* page;
        std::function<void()> type;
        const char *old, *changed, *kept;
    } cases[] = {
        {"data page", [&] { user.Type("Leeds{Tab}2.50"); }, "Old City: \n", "New City: Leeds", "Balance"},
        {"custom-fields page",
         [&] {
             user.Then([&] {
                 ClickCell(frame, 4, 14); // the tab "Custom Fields"
                 user.Type("Paid");
             });
         },
         "Old Remark: Pays late", "New Remark: Paid", "Old Remark: Paid"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.page);
        PutFile(knPath::Miscellaneous("kn.log"), "");
        refusals = 1;
        user.Type("ab1{Enter}{Enter}");
        test.type();
        user.Type("{F2}");
        user.Settle();
        EXPECT_EQ(CustomHeld("AB1"), "Pays late") << "refused";
        user.Type("{F2}");
        user.Settle();
        const std::string log = Log();
        EXPECT_THAT(log, testing::AllOf(HasSubstr(test.old), HasSubstr(test.changed)));
        EXPECT_EQ(log.find(test.changed), log.rfind(test.changed)) << log;
        EXPECT_THAT(log, testing::Not(HasSubstr(test.kept)));
    }
    EXPECT_EQ(Held("AB1", "CITY"), "Leeds");
    EXPECT_EQ(CustomHeld("AB1"), "Paid");

    // A custom field typed over with what it held is no change either.
    PutFile(knPath::Miscellaneous("kn.log"), "");
    user.Type("ab1{Enter}{Enter}");
    user.Then([&] {
        ClickCell(frame, 4, 14);
        user.Type("{Ctrl+A}Paid{F2}");
    });
    user.Settle();
    EXPECT_THAT(Log(), testing::Not(HasSubstr("Remark")));
    EXPECT_EQ(CustomHeld("AB1"), "Paid");
}

// The custom-fields page refuses, on a tab and on Save, a number with more whole digits than the file's field
// keeps, which a dictionary's width may draw wider; a page refusing to be left keeps its own tab chosen.
TEST_F(Maintenance, TheCustomFieldsPageRefusesDigitsThatTheFileDoesNotKeepAndKeepsItsTabChosen)
{
    ASSERT_TRUE(DeleteFile(kMembersFile));
    std::string dictionary = kMembersDictionary;
    const std::string remark = R"(field XTEXT   "Remark"  alpha 10)";
    ASSERT_NE(dictionary.find(remark), std::string::npos);
    dictionary.insert(dictionary.find(remark) + remark.size(), R"(
      field XSEATS  "Seats"   numeric 4 width=6)");
    InstallDictionary("tsr", dictionary);
    DataFile::Create(kMembersFile, "tsr").Close();
    AddMember(Other(), "AB1", "Abel");
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    const recmaint::Program& program = *recmaint::Program::Of(frame);
    user.AcknowledgeBoxes();
    user.Type("ab1{Enter}{Enter}");
    user.Then([&] {
        ClickCell(frame, 4, 14); // the tab "Custom Fields"
        user.Type("{Tab}123456");
    });
    user.Then([&] { ClickCell(frame, 4, 3); }); // back on the first tab
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Too many digits entered."));
    EXPECT_EQ(xw_active_window(), program.customWindow);
    EXPECT_EQ(TabCtrl_GetCurSel(screen::Checked(frame)->artwork.Tabs()), 1) << "the tab of the page shown";
    user.Type("{F2}");
    user.Settle();
    EXPECT_EQ(user.BoxTexts().size(), 2u);
    const auto seats = [] {
        const DataFile file = DataFile::Open(kMembersFile);
        return file.Read(kMemberFields, {{"XCODE", "AB1"}}) == Status::Ok ? file.Get("XSEATS") : "none";
    };
    EXPECT_EQ(seats(), "none");
    user.Type("{Ctrl+A}1234{F2}");
    user.Settle();
    EXPECT_EQ(seats(), "1234");
}

// The custom-fields record is let go after a Save that changed nothing in it; one that another user holds
// is not shown, and the Save of the member writes nothing into it.
TEST_F(Maintenance, TheCustomFieldsRecordIsLetGoWithoutAChangeAndNotWrittenWhenHeldElsewhere)
{
    AddMember(Other(), "AB1", "Abel");
    ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    const auto onTheCustomPage = [&](std::string keys) {
        user.Type("ab1{Enter}{Enter}");
        user.Then([&, keys] {
            ClickCell(frame, 4, 14); // the tab "Custom Fields"
            user.Type(keys);
        });
        user.Settle();
    };
    onTheCustomPage("{F2}");
    EXPECT_TRUE(CustomLockable("AB1")) << "let go after a save without a change";
    EXPECT_TRUE(Lockable("AB1"));

    DataFile other = Other();
    ASSERT_EQ(other.Read(kMemberFields, {{"XCODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
    user.AcknowledgeBoxes();
    // The program is still on the custom-fields page: the member opens on its first page instead.
    user.Type("ab1{Enter}{Enter}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre(HasSubstr("in use")));
    const recmaint::Program& program = *recmaint::Program::Of(frame);
    EXPECT_EQ(program.page, 1);
    EXPECT_EQ(xw_active_window(), program.pageWindow);
    EXPECT_EQ(xw_active_field(program.pageWindow), 1) << "on City";
    user.Then([&] { ClickCell(frame, 4, 14); });
    user.Settle();
    EXPECT_EQ(user.BoxTexts().size(), 2u) << "each try is told once";
    EXPECT_EQ(program.page, 1);
    EXPECT_EQ(xw_active_window(), program.pageWindow);
    user.Type("Leeds{F2}");
    user.Settle();
    EXPECT_TRUE(Running());
    EXPECT_EQ(Held("AB1", "CITY"), "Leeds");
    EXPECT_TRUE(Lockable("AB1")) << "the member is saved and let go";
    other.Close();
    EXPECT_EQ(CustomHeld("AB1"), "Pays late");
    EXPECT_TRUE(CustomLockable("AB1"));
}

// Custom values left under a code that has no member are shown, and held, with the member added under it;
// listing from his name lets them go with him, as Cancel does, and leaves them as they were.
TEST_F(Maintenance, CustomValuesShownWithAMemberAddedAreLetGoWhenHeIsListedFrom)
{
    AddMember(Other(), "AA1", "Abel");
    ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "ZZ9"}, {"XTEXT", "Left over"}}), Status::Ok);
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    user.Then([&] {
        ClickCell(frame, 4, 14); // the tab "Custom Fields"
        user.Type("zz9{Enter}");
    });
    user.Settle();
    ASSERT_FALSE(CustomLockable("ZZ9")) << "held while it is shown";
    bool letGoWhileListing = false;
    user.Then([&] {
        letGoWhileListing = CustomLockable("ZZ9");
        user.Type("{Enter}"); // the member the list opens at
    });
    user.Type("{Alt+L}");
    user.Settle();
    EXPECT_TRUE(Running());
    EXPECT_TRUE(letGoWhileListing);
    EXPECT_EQ(CustomHeld("ZZ9"), "Left over");
}

// Abel's remark "Paid", typed on the custom-fields page and told in the log, saved while another user adds
// his custom values: the save writes Abel but not the remark.
class UnwrittenRemark : public Maintenance {
protected:
    // The log tells the remark, once made, as given up once, and before the line given.
    void ExpectGivenUpOnceBefore(std::string_view next)
    {
        const std::string log = Log(), told = log.substr(log.find("New Remark: Paid"));
        const std::string_view line = "*** Changes cancelled by operator ***\n";
        const size_t cancelled = told.find(line);
        ASSERT_NE(cancelled, std::string::npos) << log;
        EXPECT_EQ(told.find("cancelled", cancelled + line.size()), std::string::npos) << "told once\n" << log;
        EXPECT_LT(cancelled, told.find(next)) << log;
    }

    void SaveWhileAnotherUserAddsTheirs()
    {
        xpref_put_string(PrefStore::General, "General", "Extended Logging", "YES");
        // At the first save only.
        definition.on_before_save = [](x_setup_client_def*) {
            static bool added = false;
            return static_cast<short>(std::exchange(added, true) ||
                                      Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Theirs"}}) ==
                                          Status::Ok);
        };
        AddMember(Other(), "AB1", "Abel");
        Run();
        user.AcknowledgeBoxes();
        frame = recmaint::Program::Of(xw_active_window())->frame;
        user.Type("ab1{Enter}{Enter}");
        user.Then([&] {
            ClickCell(frame, 4, 14); // the tab "Custom Fields"
            user.Type("Paid{F2}");
        });
        user.Settle();
        ASSERT_EQ(CustomHeld("AB1"), "Theirs");
        ASSERT_THAT(Log(), testing::HasSubstr("New Remark: Paid"));
    }

    short frame = 0;
};

// Let go, Abel leaves the remark told as given up, after it.
TEST_F(UnwrittenRemark, IsToldAsGivenUpWhenTheMemberIsLetGo)
{
    ASSERT_NO_FATAL_FAILURE(SaveWhileAnotherUserAddsTheirs());
    EXPECT_TRUE(Lockable("AB1")) << "let go";
    const std::string log = Log();
    EXPECT_THAT(log.substr(log.find("New Remark: Paid")),
                testing::HasSubstr("*** Changes cancelled by operator ***\n"))
        << log;
}

// Held by another user once saved, Abel stays open; deleted then, the remark is told as given up once, before
// him.
TEST_F(UnwrittenRemark, IsToldAsGivenUpWhenTheMemberIsThenDeleted)
{
    TakenOnSave("AB1");
    ASSERT_NO_FATAL_FAILURE(SaveWhileAnotherUserAddsTheirs());
    LetGo();
    user.AnswerBox(IDYES);
    user.Type("{Alt+D}");
    user.Settle();
    EXPECT_FALSE(Exists("AB1"));
    ExpectGivenUpOnceBefore("Code AB1 Deleted");
}

// A write fails as the save lets go of Abel, who stays open; saved again, once his page has a new city, he is
// let go, and the remark is told as given up where it was lost, once: before the city, which that save wrote.
TEST_F(UnwrittenRemark, IsToldAsGivenUpWhereItWasLostWhenTheMemberIsSavedAgain)
{
    static std::optional<ScopedFault> disk;
    definition.on_after_save = [](x_setup_client_def*) {
        static bool struck = false;
        if (!std::exchange(struck, true))
            disk.emplace(DiskOperation::Write, 1);
        return short{1};
    };
    ASSERT_NO_FATAL_FAILURE(SaveWhileAnotherUserAddsTheirs());
    ASSERT_TRUE(disk && disk->Struck());
    disk.reset();
    ASSERT_FALSE(Lockable("AB1")) << "held still";
    ClickCell(frame, 4, 3); // back on the first tab
    user.Type("{Ctrl+A}Hull{F2}");
    user.Settle();
    EXPECT_EQ(Held("AB1", "CITY"), "Hull");
    EXPECT_TRUE(Lockable("AB1")) << "let go";
    ExpectGivenUpOnceBefore("New City: Hull");
}

// A member whose custom values another user holds is not deleted without them: the Delete is refused as in
// use, and deletes both once they are let go.
TEST_F(Maintenance, AMemberIsDeletedOnlyWithItsCustomValues)
{
    AddMember(Other(), "AB1", "Abel");
    ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
    DataFile other = Other();
    ASSERT_EQ(other.Read(kMemberFields, {{"XCODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
    Run();
    user.AcknowledgeBoxes();
    const auto deleteMember = [&] {
        user.Type("ab1{Enter}{Enter}");
        user.Then([&] {
            user.AnswerBox(IDYES);
            user.Type("{Alt+D}");
        });
        user.Settle();
    };
    deleteMember();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Delete this member?", HasSubstr("in use")));
    EXPECT_EQ(Held("AB1"), "Abel");
    EXPECT_EQ(CustomHeld("AB1"), "Pays late");
    EXPECT_TRUE(Running());

    other.Close();
    user.Type("{Esc}");
    deleteMember();
    EXPECT_EQ(Held("AB1"), "");
    EXPECT_EQ(CustomHeld("AB1"), "none");
}

// A Delete that fails at any of its writes tells why and deletes neither the member nor its custom values:
// the member stays open, its custom values held only where their page took them, and a Cancel lets both go.
// Taking a lock writes as well, and fails as an I/O error.
TEST_F(Maintenance, ADeleteThatFailsTellsWhyAndDeletesNeitherRecord)
{
    Run();
    user.AcknowledgeBoxes();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    for (const bool fromCustomPage : {false, true}) {
        SCOPED_TRACE(fromCustomPage ? "from the Custom Fields page" : "from the first page");
        AddMember(Other(), "AB1", "Abel");
        ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
        for (int write = 1;; ++write) {
            SCOPED_TRACE(Format("failing at write %d", write));
            user.Type("ab1{Enter}{Enter}");
            if (fromCustomPage)
                user.Then([&] { ClickCell(frame, 4, 14); }); // the tab "Custom Fields"
            user.Settle();
            const size_t told = user.BoxTexts().size();
            bool struck = false;
            {
                const ScopedFault full(DiskOperation::Write, write);
                user.AnswerBox(IDYES);
                user.Type("{Alt+D}");
                user.Settle();
                struck = full.Struck();
            }
            const std::vector<std::string> boxes = user.BoxTexts();
            if (!struck || Held("AB1").empty()) {
                EXPECT_EQ(CustomHeld("AB1"), "none");
                EXPECT_EQ(boxes.back(), "Delete this member?");
                break;
            }
            EXPECT_EQ(Held("AB1"), "Abel");
            EXPECT_EQ(CustomHeld("AB1"), "Pays late");
            EXPECT_FALSE(Lockable("AB1")) << "still open";
            EXPECT_EQ(CustomLockable("AB1"), !fromCustomPage);
            ASSERT_GT(boxes.size(), told);
            EXPECT_THAT(boxes.back(), testing::AnyOf(HasSubstr("No room on disk"), HasSubstr("I/O error")));
            user.Type("{Esc}");
            user.Settle();
            EXPECT_TRUE(Lockable("AB1"));
            EXPECT_TRUE(CustomLockable("AB1"));
        }
    }
}

// A Save that fails at any of its writes is reported and changes neither the member nor its custom values,
// or, failing to let the member go, has written both; the member stays open, and the next Save ends it.
TEST_F(Maintenance, ASaveThatFailsWritesNeitherRecordAndKeepsTheMemberOpen)
{
    AddMember(Other(), "AB1", "Abel");
    ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
    Run();
    user.AcknowledgeBoxes();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const short frame = program.frame;
    const auto held = [] { return Held("AB1", "CITY") + "|" + CustomHeld("AB1"); };
    std::string before = held();
    for (int write = 1;; ++write) {
        SCOPED_TRACE(Format("failing at write %d", write));
        const std::string city = Format("York%d", write), after = city + "|Paid" + city;
        user.Type("ab1{Enter}{Enter}");
        user.Then([&] { ClickCell(frame, 4, 3); }); // the first tab, as the page last shown is the custom one
        user.Then([&] {
            ClickCell(program.pageWindow, 1, 14);
            user.Type("{Ctrl+A}" + city);
        });
        user.Then([&] {
            ClickCell(frame, 4, 14); // the tab "Custom Fields"
            user.Type("{Ctrl+A}Paid" + city);
        });
        user.Settle();
        const size_t told = user.BoxTexts().size();
        bool struck = false;
        {
            const ScopedFault full(DiskOperation::Write, write);
            user.Type("{F2}");
            user.Settle();
            struck = full.Struck();
        }
        if (!struck || user.BoxTexts().size() == told) {
            EXPECT_EQ(held(), after);
            EXPECT_GT(write, 2) << "the member and its custom values";
            EXPECT_TRUE(Lockable("AB1")) << "a Save that answers success has let the member go";
            break;
        }
        // Past the writes of the two records come those of letting the member go: it stays open.
        if (held() != after) {
            EXPECT_EQ(held(), before);
        }
        EXPECT_EQ(user.BoxTexts().size(), told + 1);
        EXPECT_THAT(user.BoxTexts().back(), HasSubstr("No room on disk"));
        EXPECT_FALSE(Lockable("AB1")) << "still open";
        user.Type("{F2}");
        user.Settle();
        EXPECT_EQ(held(), after);
        EXPECT_TRUE(Lockable("AB1"));
        EXPECT_TRUE(CustomLockable("AB1"));
        before = after;
    }
}

// A Save refused for a duplicate alternate key writes neither the member nor its custom values, and keeps
// both held.
TEST_F(Maintenance, ASaveRefusedAsADuplicateWritesNothing)
{
    std::string unique(kMembersDictionary);
    const std::string duplicates = "key \"name\" NAME duplicates";
    unique.replace(unique.find(duplicates), duplicates.size(), "key \"name\" NAME");
    ASSERT_NO_FATAL_FAILURE(MembersFileOf(unique));
    AddMember(Other(), "AB1", "Abel");
    AddMember(Other(), "CD2", "Cole");
    ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    const auto held = [] { return Held("AB1") + "|" + CustomHeld("AB1"); };
    user.AcknowledgeBoxes();
    user.Type("ab1{Enter}{Ctrl+A}Cole{Enter}");
    user.Then([&] {
        ClickCell(frame, 4, 14); // the tab "Custom Fields"
        user.Type("{Ctrl+A}Paid{F2}");
    });
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Duplicate name."));
    EXPECT_EQ(held(), "Abel|Pays late");
    EXPECT_FALSE(Lockable("AB1"));
    EXPECT_FALSE(CustomLockable("AB1"));
}

// An empty Custom Fields page says how its fields come: through the Custom Fields task, or, where the type's
// dictionary has fields that another company's Custom Fields gave it and this company's file still lacks,
// through Upgrade Files.
TEST_F(Maintenance, AnEmptyCustomFieldsPageSaysHowItsFieldsCome)
{
    const std::string full(kMembersDictionary), remark = "      field XTEXT   \"Remark\"  alpha 10\n";
    std::string bare = full, hidden = full;
    bare.erase(bare.find(remark), remark.size());
    hidden.insert(hidden.find(remark) + remark.size() - 1, " hidden");
    const std::vector<std::string> byTheTask = {"No custom fields yet: the Custom Fields task adds them.", "",
                                                ""},
                                   byUpgrade = {"To update Custom Fields for",
                                                "TS Members files in the current data folder,",
                                                "use Upgrade Files in KN-Main."};
    const struct {
        const char* what;
        const std::string &file, &dictionary; // the file's own definitions, and the type's
        bool named; // the type's files may have names of their own, and so lie in any folder
        std::vector<std::string> said;
    } cases[] = {
        {"no fields anywhere", bare, bare, false, byTheTask},
        {"fields in the dictionary alone", bare, full, false, byUpgrade},
        {"fields in the dictionary alone, files named freely",
         bare,
         full,
         true,
         {"To update Custom Fields for", "TS Members files in all data folders,",
          "use Upgrade Files in KN-Main."}},
        {"a field deleted in the dictionary, never in the file", bare, hidden, false, byTheTask},
        {"a field hidden in the file and shown in the dictionary", hidden, full, false, byUpgrade},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        PutFile(knPath::Miscellaneous("kn.nam"),
                test.named ? "tsr Members Standard\n" : "tsr Members Standard PRENAMED\n");
        MakeControlFile({.company = "Books Ltd",
                         .kinds = {"tsr"},
                         .directory = R"(C:\Books\)",
                         .mayBeNamed = test.named});
        ASSERT_NO_FATAL_FAILURE(MembersFileOf(test.file));
        InstallDictionary("tsr", test.dictionary);
        AddMember(Other(), "AB1", "Abel");
        if (test.named)
            user.Type("{Enter}"); // the file that the selection offers
        Run();
        const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
        user.Type("ab1{Enter}{Enter}");
        user.Then([&] { ClickCell(program.frame, 4, 14); }); // the tab "Custom Fields"
        user.Settle();
        ASSERT_NE(program.customWindow, 0);
        // The window's cells hold as much of each line as their count, though the line shows whole.
        xw_wind_def page{};
        xw_get_window_def(program.customWindow, &page);
        const auto width = static_cast<short>(page.columns - 1);
        for (short row = 1; row <= 3; ++row) {
            char text[256] = {};
            xw_get_alpha(program.customWindow, row, 2, width, text);
            EXPECT_EQ(TrimRight(text, " "), test.said[row - 1].substr(0, width)) << "row " << row;
        }
        user.Type("{Esc}{Alt+S}");
        user.Settle();
        ASSERT_FALSE(Running());
        delete task; // it leaves the application's commands, which the next takes its place in
        task = new Task("Members", 0, kMembersTask);
    }
}

// The program of a child process, on a company of its own making.
struct ChildsMaintenance final : Maintenance {
    using Maintenance::AddMember, Maintenance::Other, Maintenance::Run;
    void TestBody() override {}
};

// The member and its custom-fields record as the file holds them: name, city and remark, or "none".
std::string MemberAndRemark(const char* code)
{
    const DataFile file = DataFile::Open(kMembersFile);
    const bool held = file.Read(kMember, {{"CODE", code}}) == Status::Ok;
    const std::string member = held ? file.Get("NAME") + "|" + file.Get("CITY") : "none";
    return member + "|" + CustomHeld(code);
}

// One Save or Delete writes the member and its custom-fields record: killed at any of its writes, the program
// leaves both as they were or both as they were to become.
TEST(SaveOrDelete, IsWholeAcrossAKillAtAnyOfItsWrites)
{
    const struct {
        const char* what;
        bool held; // Abel and his remark are there before
        const char *page, *remark, *last;
        const char *before, *after;
    } cases[] = {
        {"a new member", false, "ab1{Enter}Abel{Enter}Leeds", "Pays late", "{F2}", "||none",
         "Abel|Leeds|Pays late"},
        {"a changed member", true, "ab1{Enter}{Enter}York", "Paid", "{F2}", "Abel||Pays late",
         "Abel|York|Paid"},
        {"a deleted member", true, "ab1{Enter}{Enter}", nullptr, "{Alt+D}", "Abel||Pays late", "none|none"},
    };
    for (const auto& test : cases) {
        for (int write = 1;; ++write) {
            SCOPED_TRACE(Format("%s, killed at write %d", test.what, write));
            std::filesystem::remove(HostPathOf(kMembersFile));
            std::filesystem::remove(HostPathOf(kMembersFile) + "\u2236rollback");
            Child writer([&] {
                ChildsMaintenance maintenance;
                if (test.held) {
                    ChildsMaintenance::AddMember(ChildsMaintenance::Other(), "AB1", "Abel");
                    if (ChildsMaintenance::Other().Add(kMemberFields,
                                                       {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}))
                        return 2;
                }
                maintenance.Run();
                gui::TestDriver& user = maintenance.user;
                const short frame = recmaint::Program::Of(xw_active_window())->frame;
                user.Type(test.page);
                if (test.remark)
                    user.Then([&] {
                        maintenance.ClickCell(frame, 4, 14); // the tab "Custom Fields"
                        user.Type(test.remark);
                    });
                std::optional<ScopedFault> kill;
                user.Then([&] {
                    user.AnswerBox(IDYES);
                    kill.emplace(DiskOperation::Write, write, FaultEffect::Kill);
                    user.Type(test.last);
                });
                user.Settle();
                return kill && !kill->Struck() && user.BoxTexts().size() <= 1 ? 0 : 3;
            });
            const int code = writer.Wait();
            if (code == 0) {
                EXPECT_EQ(MemberAndRemark("AB1"), test.after);
                break;
            }
            ASSERT_EQ(code, Child::kKilled);
            EXPECT_THAT(MemberAndRemark("AB1"), testing::AnyOf(test.before, test.after));
        }
    }
}

// Reached by Next while the custom-fields page is current, the member's custom values are shown as they
// stand; when the member is taken, they are read again with their lock, with what another saved meanwhile.
TEST_F(Maintenance, TheCustomFieldsRecordIsReadAgainWithItsLockWhenTheMemberIsTaken)
{
    AddMember(Other(), "AB1", "Abel");
    ASSERT_EQ(Other().Add(kMemberFields, {{"XCODE", "AB1"}, {"XTEXT", "Pays late"}}), Status::Ok);
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const auto shown = [&] {
        x_value_def value{};
        xw_get_field(program.customWindow, 1, &value);
        return std::string(TrimRight(value.alpha, " "));
    };
    user.Type("ab1{Enter}{Enter}");
    user.Then([&] {
        ClickCell(program.frame, 4, 14); // the tab "Custom Fields", which stays the page
        user.Type("{F2}");
    });
    user.Settle();
    user.Type("a{Alt+N}");
    user.Settle();
    ASSERT_EQ(TextOfField(program.keyWindow, 1), "AB1");
    EXPECT_EQ(shown(), "Pays late");
    EXPECT_TRUE(CustomLockable("AB1")) << "only shown";
    {
        const DataFile other = Other();
        ASSERT_EQ(other.Read(kMemberFields, {{"XCODE", "AB1"}}, kPrimaryKey, kLock), Status::Ok);
        other.Put({{"XTEXT", "Paid"}});
        ASSERT_EQ(xio_rep_record(other, kMemberFields, nullptr), Status::Ok);
    }
    user.Type("{Enter}");
    user.Settle();
    EXPECT_EQ(shown(), "Paid");
    EXPECT_FALSE(CustomLockable("AB1"));
    user.Type("{Shift+Tab}"); // given up
    user.Settle();
    EXPECT_TRUE(Lockable("AB1"));
    EXPECT_EQ(CustomHeld("AB1"), "Paid");
    EXPECT_TRUE(CustomLockable("AB1"));
}

// A field whose description users may rename offers "Chan~ge desc..." to an unrestricted operator; the new
// description goes into the file and the type's dictionary, and replaces the field's label.
TEST_F(Maintenance, ChangeDescRenamesAFieldInTheFileAndTheDictionary)
{
    const auto description = [](const DataFile& file) {
        xio_fld_def d{};
        xio_get_fld_def(file, xio_num(file, OwnerKind::Record, kMember, "CITY"), &d, kFull);
        return std::string(TextOf(d.description));
    };
    AddMember(Other(), "AB1", "Abel");
    xs_oper_def restricted{.id = "ANN", .level = AccessLevel::Unrestricted + 1};
    xs_set_oper_def(&restricted);
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const auto offered = [&] { return screen::Checked(program.pageWindow)->buttons.Find(100) != nullptr; };
    user.Type("ab1{Enter}{Enter}"); // on City
    user.Settle();
    EXPECT_FALSE(offered()) << "not for a restricted operator";
    user.Type("{Esc}");
    user.Settle();

    xs_reset_oper_def();
    user.Type("ab1{Enter}");
    user.Settle();
    EXPECT_FALSE(offered()) << "not on a field of fixed description";
    user.Type("{Enter}");
    user.Settle();
    ASSERT_TRUE(offered());
    const short shown = xw_active_field(program.pageWindow);
    user.Then([&] { user.Type("{Home}{Ctrl+Delete}Town{Enter}"); });
    user.Type("{Alt+G}");
    user.Settle();
    EXPECT_EQ(description(Other()), "Town");
    EXPECT_EQ(description(DataFile::OpenDictionary("tsr")), "Town");
    xw_field_def city{};
    xw_get_field_def(program.pageWindow, shown, &city);
    char label[5]{};
    xw_get_alpha(program.pageWindow, city.row, static_cast<short>(city.column - 5), 4, label);
    EXPECT_STREQ(label, "Town");
    Photograph(_xw_get_hwnd(program.frame), "change-desc");
    ClickCell(program.frame, 4, 14); // the tab "Custom Fields"
    user.Settle();
    EXPECT_FALSE(offered()) << "not on the custom-fields page";
    user.Type("{Esc}");
    user.Settle();
    // The page drawn again shows the new description in the place of the panel's label, not beside it.
    ClickCell(program.frame, 4, 3); // the first tab
    user.Type("ab1{Enter}");
    user.Settle();
    char before[sizeof(label) + 8]{};
    xw_get_alpha(program.pageWindow, city.row, 1, static_cast<short>(city.column - 2), before);
    EXPECT_EQ(std::string(Trim(before, " ")), "Town");
}

// On a header page the same button renames a header's field, refusing a description another field of the
// header has; the header stays held, and OK writes what was typed before.
TEST_F(Maintenance, ChangeDescOnAHeaderPageRenamesItsFieldAndKeepsTheHeader)
{
    const auto description = [](const DataFile& file) {
        xio_fld_def d{};
        xio_get_fld_def(file, xio_num(file, OwnerKind::Header, 1, "COMPANY"), &d, kFull);
        return std::string(TextOf(d.description));
    };
    definition.header = 1;
    definition.record_type = 0;
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    const auto offered = [&] { return screen::Checked(program.pageWindow)->buttons.Find(100) != nullptr; };
    ASSERT_TRUE(offered()) << "on Company";
    user.AcknowledgeBoxes();
    user.Then([&] { user.Type("{Home}{Ctrl+Delete}next NUMBER{Enter}"); });
    user.Then([&] { user.Type("{Home}{Ctrl+Delete}Firm{Enter}"); });
    user.Type("Acme{Alt+G}");
    user.Settle();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Duplicate field description."));
    EXPECT_EQ(description(Other()), "Firm");
    EXPECT_EQ(description(DataFile::OpenDictionary("tsr")), "Firm");
    xw_field_def company{};
    xw_get_field_def(program.pageWindow, 1, &company);
    char label[5]{};
    xw_get_alpha(program.pageWindow, company.row, static_cast<short>(company.column - 5), 4, label);
    EXPECT_STREQ(label, "Firm");
    Photograph(_xw_get_hwnd(program.headerWindow), "header-change-desc");
    EXPECT_EQ(xw_active_field(program.pageWindow), 1);
    {
        const DataFile other = Other();
        EXPECT_EQ(xio_rd_header(other, 1, kLock), Status::InUse) << "still held";
    }
    user.Type("{Enter}");
    user.Settle();
    EXPECT_FALSE(offered()) << "not on a field of fixed description";
    user.Type("12{F2}");
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_EQ(HeaderText(1), "Acme");
    EXPECT_EQ(HeaderText(2), "12");
}

// Page 2 has no caption, and so no tab; page 3 still begins after page 2's fields.
TEST_F(Maintenance, APageWithoutACaptionHasNoTabAndTheNextPageCountsItsFields)
{
    definition.record_type = kClub;
    definition.page_count = 3;
    definition.on_page_caption = [](x_setup_client_def* client, char* caption) {
        if (client->page != 2)
            std::snprintf(caption, 32, "Part %d", client->page);
        return short{1};
    };
    Run();
    const short key = xw_active_window();
    const short frame = recmaint::Program::Of(key)->frame;
    user.Type("c1{Enter}Chess{Enter}one");
    user.Then([&] {
        Photograph(_xw_get_hwnd(frame), "captions");
        ClickCell(frame, 4, 12); // the second tab
        user.Type("three{F2}");
    });
    user.Settle();
    const DataFile file = Other();
    ASSERT_EQ(file.Read(kClub, {{"CLUB", "C1"}}), Status::Ok);
    EXPECT_EQ(file.Get("TITLE"), "Chess");
    EXPECT_EQ(file.Get("FIRST"), "one");
    EXPECT_EQ(file.Get("SECOND"), "");
    EXPECT_EQ(file.Get("THIRD"), "three");
}

TEST_F(Maintenance, PrefilledValuesGoIntoEveryNewRecordAndNotIntoThoseThatAreThere)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    user.Type("{Alt+R}Leeds{F2}");
    user.Type("zz9{Enter}Zed{Enter}{F2}");
    user.Type("ab1{Enter}{Enter}{F2}");
    user.Settle();
    EXPECT_EQ(Held("ZZ9", "CITY"), "Leeds");
    EXPECT_EQ(Held("AB1", "CITY"), "");
}

// The values typed for every new record are not shown beside the code and name of the member saved last.
TEST_F(Maintenance, ThePrefilledValuesAreEditedBesideAnEmptyKeyWindow)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    user.Type("ab1{Enter}{Enter}{F2}{Alt+R}");
    user.Settle();
    ASSERT_EQ(program.mode, recmaint::Mode::Prefills);
    EXPECT_EQ(TextOfField(program.keyWindow, 1), "");
    EXPECT_EQ(TextOfField(program.keyWindow, 2), "");
    user.Type("Leeds{F2}zz9{Enter}Zed{Enter}{F2}");
    user.Settle();
    EXPECT_EQ(Held("ZZ9", "CITY"), "Leeds");
}

// Subscriptions paid in one of the ways of a custom list, whose default is none of the items that the list
// offers, in a box that its panel sorts.
class PaidFromAList : public Maintenance {
protected:
    PaidFromAList()
    {
        std::string dictionary = kMembersDictionary;
        const std::string items = dictionary.substr(dictionary.find("field PAIDBY"));
        dictionary.replace(
            dictionary.find("field PAIDBY"), items.find("record \"remark\""),
            "field PAIDBY \"Paid by\" alpha 10 format=41 custom-list list-default uses-format=1\n    ");
        InstallDictionary("tsr", dictionary);
        PutFile(knPath::Miscellaneous("kn.fld"),
                " 40    member code     A    6  6   U\r\n 41    paid by         L   10 10\r\n");
        x_load_knfield_table();
        const short control = xc_open_control_file(ControlFileMode::Write);
        xc_put_custom_list(41, "Cash,Card,Transfer");
        EXPECT_EQ(xc_wr_control_file(control), 1);
        xc_cls_control_file(control);
        EXPECT_TRUE(DeleteFile(kMembersFile));
        DataFile::Create(kMembersFile, "tsr").Close();
        AddMember(Other(), "AA1", "Abel");
        definition.record_type = kSubscription;
    }

    static std::string HeldPaidBy(const char* year, const char* field = "PAIDBY")
    {
        const DataFile file = Other();
        return file.Read(kSubscription, {{"SCODE", "AA1"}, {"SYEAR", year}}) == Status::Ok ? file.Get(field)
                                                                                           : std::string();
    }

    // What the active page's way-of-paying box shows, once the program has taken what was typed.
    std::string ShownPaidBy()
    {
        user.Settle();
        x_value_def shown{};
        xw_get_field(xw_active_window(), 2, &shown);
        return std::string(TextOf(shown.alpha));
    }
};

// A combo box of a custom list on the Prefilled Values page shows the list's default, which a new
// subscription keeps under a prefilled amount where the box is left as it is, and one chosen there goes into
// it.
TEST_F(PaidFromAList, TheBoxLeftAsThePrefillsShowItKeepsTheNewRecordsDefault)
{
    Run();
    user.Type("{Alt+R}");
    EXPECT_EQ(ShownPaidBy(), "Cash") << "what a new subscription takes";
    user.Type("12.50{F2}aa1{Enter}2026{Enter}{F2}");
    user.Type("{Alt+R}{Enter}t{F2}aa1{Enter}2027{Enter}{F2}");
    user.Settle();
    EXPECT_EQ(HeldPaidBy("2026", "AMOUNT"), "1250");
    EXPECT_EQ(HeldPaidBy("2026"), "Cash");
    EXPECT_EQ(HeldPaidBy("2027", "AMOUNT"), "1250");
    EXPECT_EQ(HeldPaidBy("2027"), "Transfer");
}

// A value that the list does not offer joins the sorted box in its place, and is the one shown.
TEST_F(PaidFromAList, AValueTheListDoesNotOfferIsShownInASortedBox)
{
    ASSERT_EQ(Other().Add(kSubscription, {{"SCODE", "AA1"}, {"SYEAR", "2025"}, {"PAIDBY", "Cheque"}}),
              Status::Ok);
    Run();
    for (const auto& [year, paidBy] : {std::pair{"2025", "Cheque"}, std::pair{"2026", "Cash"}}) {
        SCOPED_TRACE(year);
        user.Type(("{Ctrl+A}aa1{Enter}" + std::string(year) + "{Enter}").c_str());
        EXPECT_EQ(ShownPaidBy(), paidBy);
        user.Type("{F2}");
        user.Settle();
        EXPECT_EQ(HeldPaidBy(year), paidBy);
    }
}

// A way of paying chosen for new subscriptions is the one the Prefilled Values page shows again, though the
// sorted box held the list's default beside its items when it was chosen.
TEST_F(PaidFromAList, TheWayChosenForNewRecordsIsShownAgain)
{
    Run();
    user.Type("{Alt+R}{Enter}t{F2}{Alt+R}");
    EXPECT_EQ(ShownPaidBy(), "Transfer");
}

// A way of paying that the application lists for the page's box is the one shown and saved: the box showed
// none, and Save kept the subscription without it.
TEST_F(PaidFromAList, AWayListedByTheApplicationIsShownAndSaved)
{
    definition.on_list = [](x_setup_client_def* client) -> short {
        client->list_file = client->file;
        client->list_field = xio_num(client->file, OwnerKind::Record, kSubscription, "PAIDBY");
        x_value_def listed{};
        CopyText(listed.alpha, "Transfer");
        xio_put_field(client->list_file, 0, client->list_field, &listed);
        return recmaint::ListAnswer::Chosen;
    };
    Run();
    user.Type("aa1{Enter}2026{Enter}12.50{Enter}{Alt+L}");
    EXPECT_EQ(ShownPaidBy(), "Transfer");
    user.Type("{F2}");
    user.Settle();
    EXPECT_EQ(HeldPaidBy("2026"), "Transfer");
}

// Marks by the way of the custom list, a key field in the key window's box.
class MarksByAWay : public PaidFromAList {
protected:
    MarksByAWay()
    {
        InstallDictionary("tsr", std::string(kMembersDictionary) + kLockerRecord + kSizesRecord +
                                     kBindingsRecord + kMarksRecord);
        EXPECT_TRUE(DeleteFile(kMembersFile));
        DataFile::Create(kMembersFile, "tsr").Close();
        definition.record_type = kMarks;
    }

    static void AddMark()
    {
        ASSERT_EQ(
            Other().Add(kMarks, {{"PUPIL", "P1"}, {"WAY", "Transfer"}, {"MTERM", "2026"}, {"MARK", "955"}}),
            Status::Ok);
    }

    static std::string ShownWay(const recmaint::Program& program)
    {
        x_value_def shown{};
        xw_get_field(program.keyWindow, 2, &shown);
        return std::string(TextOf(shown.alpha));
    }
};

// The box of a key field shows the way of the record found: it showed none, so that the user could not tell
// which mark was on the screen.
TEST_F(MarksByAWay, TheKeyWindowShowsTheWayOfTheRecordFound)
{
    ASSERT_NO_FATAL_FAILURE(AddMark());
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    user.Type("p1{Enter}t{Enter}2026{Enter}");
    user.Settle();
    EXPECT_EQ(TextOfField(program.keyWindow, 4), "95.5");
    EXPECT_EQ(ShownWay(program), "Transfer");
}

// A way picked from the list on its field is the one shown and the one the record is found by: shown as none,
// the term typed after it began a new mark without a way, which Save added.
TEST_F(MarksByAWay, AWayPickedFromTheListFindsTheRecordWithTheTermTypedAfter)
{
    ASSERT_NO_FATAL_FAILURE(AddMark());
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    user.Type("p1{Enter}");
    user.Then([&] { user.Type("{Enter}"); }); // the list opens at the mark
    user.Type("{Alt+L}");
    user.Settle();
    EXPECT_EQ(ShownWay(program), "Transfer");
    user.Type("2026{Enter}");
    user.Settle();
    EXPECT_EQ(TextOfField(program.keyWindow, 4), "95.5");
}

// A mark kept without a way shows none, also once it is saved: shown with the list's default, it named a mark
// of that way, which the key window kept after Save then added. A way that the list lacks joins the box.
TEST_F(MarksByAWay, AMarkWithoutAWayShowsNoneAndNoMarkOfTheDefaultIsAdded)
{
    ASSERT_NO_FATAL_FAILURE(AddMark());
    for (const auto& [pupil, way, mark] : {std::tuple{"P0", "Cheque", "400"}, std::tuple{"P1", "", "300"}})
        ASSERT_EQ(Other().Add(kMarks, {{"PUPIL", pupil}, {"WAY", way}, {"MTERM", "2026"}, {"MARK", mark}}),
                  Status::Ok);
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    struct Case {
        const char* keys;
        const char* way;
        const char* mark;
    };
    for (const auto& [keys, way, mark] :
         {Case{"{Alt+N}", "Cheque", "40.0"}, Case{"{Alt+N}", "", "30.0"}, Case{"{Enter}{F2}", "", "30.0"}}) {
        SCOPED_TRACE(std::string(keys) + " " + way);
        user.Type(keys);
        user.Settle();
        EXPECT_EQ(TextOfField(program.keyWindow, 4), mark);
        EXPECT_EQ(ShownWay(program), way);
    }
    EXPECT_EQ(Other().Read(kMarks, {{"PUPIL", "P1"}, {"WAY", "Cash"}, {"MTERM", "2026"}}), Status::NotFound);
}

// A mark typed over on the key window and given up by a step back to the keys shows the mark it had: it
// showed none, as if the record held no mark.
TEST_F(MarksByAWay, AMarkTypedOverAndGivenUpShowsTheMarkItHad)
{
    ASSERT_NO_FATAL_FAILURE(AddMark());
    Run();
    const recmaint::Program& program = *recmaint::Program::Of(xw_active_window());
    for (const char* giveUp : {"{Shift+Tab}", "{Home}"}) {
        user.Type("{Ctrl+A}p1{Enter}t{Enter}2026{Enter}{Ctrl+A}80");
        user.Settle();
        ASSERT_EQ(TextOfField(program.keyWindow, 4), "80.0") << giveUp;
        user.Type(giveUp);
        user.Settle();
        EXPECT_EQ(TextOfField(program.keyWindow, 4), "95.5") << giveUp;
        EXPECT_EQ(ShownWay(program), "Transfer") << giveUp;
    }
}

HWND ControlOf(HWND window, int id)
{
    for (const HWND child : GetChildWindows(window)) {
        if (GetDlgCtrlID(child) == id)
            return child;
        if (const HWND inside = ControlOf(child, id))
            return inside;
    }
    return nullptr;
}

HWND AttachmentsSheet()
{
    for (const HWND window : GetChildWindows(nullptr))
        if (IsWindowVisible(window) && GetWindowText(window).ends_with("Attachments"))
            return window;
    return nullptr;
}

// Whether Alt+A opens the attachments dialog now; one that opens is closed again.
bool AttachmentsOpenOnAltA(gui::TestDriver& user)
{
    bool opened = false;
    user.Type("{Alt+A}");
    user.Then([&] {
        opened = AttachmentsSheet() != nullptr;
        if (opened)
            user.Type("{Esc}");
    });
    user.Settle();
    return opened;
}

// Notes typed into the attachments dialog, confirmed with OK; the disk fills up first, when asked.
void TypeNotes(gui::TestDriver& user, const std::string& text, std::optional<ScopedFault>* full = nullptr)
{
    constexpr int kNotes = 1014;
    user.Then([&user, text, full] {
        const HWND sheet = AttachmentsSheet();
        ASSERT_NE(sheet, nullptr);
        if (full)
            full->emplace(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        SetFocus(ControlOf(sheet, kNotes));
        user.Type("{Ctrl+End}" + text + "{Alt+O}");
    });
}

TEST_F(Maintenance, NotesWrittenInTheDialogChangeTheIconAndAFailedWriteIsReported)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    const short key = xw_active_window();
    const auto icon = [&] { return recmaint::Program::Of(key)->iconResource; };
    user.Type("ab1{Enter}");
    user.Settle();
    ASSERT_EQ(icon(), recmaint::Icon::NoAttachments);

    user.Type("{Alt+A}");
    TypeNotes(user, "Pays late");
    user.Settle();
    EXPECT_EQ(icon(), recmaint::Icon::Attachments);
    EXPECT_THAT(user.BoxTexts(), testing::IsEmpty());

    user.AcknowledgeBoxes();
    std::optional<ScopedFault> full;
    user.Type("{Alt+A}");
    TypeNotes(user, " again", &full);
    user.Settle();
    full.reset();
    EXPECT_THAT(user.BoxTexts(), ElementsAre(HasSubstr(R"(C:\BOOKS\STANDARD.TSR)")))
        << "the failed write is told";
}

// While the attachments dialog holds the member, the key window behind it takes no drop: a text dropped on
// the icon then would be written at once, and OK would write the dialog's notes over it. The dialog's own
// list takes a file, which OK writes.
TEST_F(Maintenance, WhileTheAttachmentsAreOpenTheIconTakesNoDropButTheirListDoes)
{
    constexpr int kLinks = 1015;
    const auto [order, onIcon] = AbelOnScreenWithAnOrder();
    const short key = xw_active_window();
    std::vector<DWORD> onTheIcon, onTheList;
    user.Type("{Alt+A}");
    user.Then([&] {
        onTheIcon =
            gui::DragAcross(_xw_get_hwnd(key), gui::HostDrag{{}, "Call back"}, {onIcon, onIcon}, true);
        user.Type("{Ctrl+Tab}");
    });
    user.Then([&] {
        const HWND list = ControlOf(AttachmentsSheet(), kLinks);
        onTheList = gui::DragAcross(list, gui::HostDrag{{order}}, {{20, 20}, {30, 30}}, true);
        user.Type("{Ctrl+Tab}");
    });
    TypeNotes(user, "Pays late");
    user.Settle();
    EXPECT_THAT(onTheIcon, ElementsAre(DROPEFFECT_NONE, DROPEFFECT_NONE));
    EXPECT_THAT(onTheList, ElementsAre(DROPEFFECT_LINK, DROPEFFECT_COPY));
    const DataFile file = Other();
    ASSERT_EQ(file.Read(kMember, {{"CODE", "AB1"}}), Status::Ok);
    knioAttachments stored(file, kMember);
    ASSERT_EQ(stored.Fetch(), knioStatus::Ok);
    EXPECT_THAT(stored.Notes().Text().str(), HasSubstr("Pays late"));
    EXPECT_THAT(stored.Notes().Text().str(), testing::Not(HasSubstr("Call back")));
    ASSERT_EQ(stored.FileLinks().NumLinks(), 1);
    EXPECT_EQ(stored.FileLinks().LinkName(1).str(), R"(C:\order.txt)");
}

// Once a member is saved none is on screen, and nothing can be attached until the next one is.
TEST_F(Maintenance, AfterASaveNothingCanBeAttachedUntilTheNextMember)
{
    AddMember(Other(), "AB1", "Abel");
    Run();
    const short key = xw_active_window();
    const recmaint::Program& program = *recmaint::Program::Of(key);
    user.Type("ab1{Enter}{Enter}Leeds{F2}");
    user.Settle();
    EXPECT_EQ(program.iconNumber, 0);
    EXPECT_FALSE(AttachmentsOpenOnAltA(user));

    user.Type("ab1{Enter}");
    user.Settle();
    EXPECT_EQ(program.iconResource, recmaint::Icon::NoAttachments) << "the next member has its icon again";
}

// A member that cannot be had takes the attachments of the member shown before off the screen with the rest
// of it: Attachments would write to the member that another user holds, whatever the screen shows. Abel is
// shown by Next in key entry, or held on the key window and left for Bea by name.
TEST_F(Maintenance, AMemberThatCannotBeHadLeavesNothingToAttachTo)
{
    const DataFile other = Other();
    ASSERT_NO_FATAL_FAILURE(AddAbelAndHoldBea(other));
    struct Way {
        const char* name;
        const char* abel;
        const char* keys;
        std::vector<const char*> answers; // to the list, and to the in-use question
    };
    const Way ways[] = {{"typed", "a{Alt+N}", "{Ctrl+A}bb2{Enter}", {"{Esc}"}},
                        {"past the end", "a{Alt+N}", "{Ctrl+A}zz{Alt+N}", {}},
                        {"picked", "a{Alt+N}", "{Ctrl+A}b{Alt+L}", {"{Enter}", "{Esc}"}},
                        {"next by name", "ab1{Enter}", "{Alt+N}", {"{Esc}"}},
                        {"listed by name", "ab1{Enter}", "{Alt+L}", {"{Down}{Enter}", "{Esc}"}}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        user.AcknowledgeBoxes();
        Run();
        const short key = xw_active_window();
        const recmaint::Program& program = *recmaint::Program::Of(key);
        user.Type(way.abel);
        user.Settle();
        ASSERT_EQ(TextOfField(key, 1), "AB1");
        ASSERT_NE(program.iconNumber, 0);
        for (const char* answer : way.answers)
            user.Then([&user = user, answer] { user.Type(answer); });
        user.Type(way.keys);
        user.Settle();
        EXPECT_EQ(program.iconNumber, 0);
        EXPECT_FALSE(AttachmentsOpenOnAltA(user));
        user.Type("{Alt+S}");
        user.Settle();
        ASSERT_FALSE(Running());
    }
}

// The list opens at the code typed over the member shown, Abel; left without a pick, Abel stays shown with
// his attachments icon, and notes written then are his, not those of the member the list opened at.
TEST_F(Maintenance, AListLeftWithoutAPickLeavesTheAttachmentsWithTheMemberShown)
{
    {
        const DataFile file = Other();
        AddMember(file, "AB1", "Abel");
        AddMember(file, "BB2", "Bea");
    }
    Run();
    const short key = xw_active_window();
    user.Type("a{Alt+N}");
    user.Then([&] { user.Type("{Esc}"); }); // the list, at Bea
    user.Type("{Ctrl+A}b{Alt+L}");
    user.Settle();
    ASSERT_EQ(TextOfField(key, 2), "Abel");
    user.Type("{Alt+A}");
    TypeNotes(user, "Pays late");
    user.Settle();
    const DataFile file = Other();
    for (const auto& [code, notes] : {std::pair{"AB1", true}, {"BB2", false}}) {
        ASSERT_EQ(file.Read(kMember, {{"CODE", code}}), Status::Ok);
        EXPECT_EQ(knioAttachments(file, kMember).Find(), notes) << code;
    }
}

// Next from Abel passes Bea and Previous passes Ann, whose balances the search leaves out, and find nobody
// else: Abel stays shown, and the notes written then are his, not those of the member passed over.
TEST_F(Maintenance, NotesAfterAStepThatReachesNoFurtherMemberGoToTheMemberShown)
{
    {
        const DataFile file = Other();
        AddMember(file, "AA0", "Ann", "50");
        AddMember(file, "AB1", "Abel", "500");
        AddMember(file, "BB2", "Bea", "50");
    }
    Run();
    const short key = xw_active_window();
    xc_cond_def above{.op = ConditionOperator::Above};
    above.left = {.kind = OperandKind::Field, .file_type = 'R', .value_type = FieldType::Numeric};
    CopyText(above.left.name, "BALANCE");
    CopyText(above.left.application, "TS");
    above.right.value_type = FieldType::Numeric;
    Store<double>(above.value, 100);
    CopyText(above.value_text, "1.00");
    ASSERT_EQ(xc_put_condition(recmaint::Program::Of(key)->conditions, &above), 1);
    user.AcknowledgeBoxes();
    for (const char* step : {"{Alt+N}", "{Alt+P}"}) {
        SCOPED_TRACE(step);
        user.Type("{Ctrl+A}ab{Alt+N}");
        user.Settle();
        ASSERT_EQ(TextOfField(key, 1), "AB1");
        user.Type(step);
        user.Settle();
        ASSERT_EQ(TextOfField(key, 2), "Abel");
        user.Type("{Alt+A}");
        TypeNotes(user, "Pays late");
        user.Settle();
        const DataFile file = Other();
        for (const auto& [code, notes] : {std::pair{"AA0", false}, {"AB1", true}, {"BB2", false}}) {
            ASSERT_EQ(file.Read(kMember, {{"CODE", code}}), Status::Ok);
            EXPECT_EQ(knioAttachments(file, kMember).Find(), notes) << code;
        }
    }
}

// A long text kept beside the record, shown in a field of one short line, shows whole and stays whole: the
// user who changes only the amount keeps it, and one who types over it, to its full length, or prefills it
// for new records, has what they typed.
// Page fields wider than the numbers of the record, of one, two, four and eight bytes: a number with more
// digits before the point than the record's field holds is refused as one too wide for the page field.
TEST_F(Maintenance, ANumberWithMoreDigitsThanTheRecordsFieldHoldsIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(MembersFileOf(std::string(kMembersDictionary) + kLockerRecord + kSizesRecord));
    ASSERT_EQ(Other().Add(kSizes, {{"ZCODE", "S1"}, {"ZNAME", "Sizes"}}), Status::Ok);
    definition.record_type = kSizes;
    user.AcknowledgeBoxes();
    Run();
    struct Case {
        int place; // on the page
        const char* field;
        std::string typed;
        const char* stored; // "" when refused
        const char* told;
    };
    std::map<std::string, std::string> last; // stored
    for (const Case& entry : {Case{1, "ONE", "99", "99", ""},
                              {1, "ONE", "100", "", "Too many digits entered."},
                              // Drawn signed over a field that holds no sign, it takes none: the '-' beeps.
                              {1, "ONE", "-5", "5", ""},
                              {2, "TWO", "9999", "9999", ""},
                              {2, "TWO", "10000", "", "Too many digits entered."},
                              {3, "FOUR", "9999999.99", "999999999", ""},
                              {3, "FOUR", "10000000", "", "Too many digits entered."},
                              {3, "FOUR", "99999999.99", "", "Too many digits to left of point."},
                              {4, "EIGHT", "999999999999", "999999999999", ""},
                              {4, "EIGHT", "1000000000000", "", "Too many digits entered."}}) {
        SCOPED_TRACE(entry.typed);
        const size_t boxes = user.BoxTexts().size();
        std::string keys = "{Ctrl+A}s1{Enter}{Enter}";
        for (int place = 1; place < entry.place; ++place)
            keys += "{Enter}";
        user.Type(keys + "{Ctrl+A}" + entry.typed + "{F2}");
        user.Settle();
        const std::vector<std::string> told = user.BoxTexts();
        EXPECT_EQ(told.size() > boxes ? told.back() : "", entry.told);
        if (*entry.stored)
            last[entry.field] = entry.stored;
        EXPECT_EQ(HeldIn(kSizes, "ZCODE", "S1", entry.field), last[entry.field]);
        if (*entry.stored)
            continue;
        user.AnswerBox(IDYES); // Cancel changes?
        user.Type("{Esc}");
        user.Settle();
    }
}

TEST_F(Maintenance, ALongTextInAShortFieldShowsWholeAndKeepsWhatWasNotTyped)
{
    const std::string remark("Flat 3, Harbour House, 12 Quay Street, Old Town, Whitby, North Yorkshire YO21 "
                             "1DH, entrance round the "
                             "back");
    // As long as the short part can hold, with a line break and an accent.
    const std::string note(
        "Calls after six;\r\nask for M\xE9ller at the desk, or leave word with the porter, Jo.");
    ASSERT_EQ(Other().Add(kRemark, {{"RCODE", "R1"}, {"REMARK", remark}, {"NOTE", note}}), Status::Ok);
    definition.record_type = kRemark;
    Run();
    const short page = PageWindow();
    const auto held = [](const char* field, const char* code = "R1") {
        return HeldIn(kRemark, "RCODE", code, field);
    };
    struct Case {
        std::string typed; // on the page, from its first field
        std::string remark, note, due;
    };
    for (const Case& change :
         {Case{"{Enter}{Enter}12.5{F2}", remark, note, "1250"},
          Case{"{Enter}{Right}{Backspace}!{F2}", remark, note.substr(0, note.size() - 1) + "!", "1250"},
          Case{"{Enter}{Ctrl+A}" + std::string(80, 'y') + "{F2}", remark, std::string(80, 'y'), "1250"},
          Case{"{Enter}{Ctrl+A}Kept short{F2}", remark, "Kept short", "1250"},
          Case{"{Ctrl+A}Gone{F2}", "Gone", "Kept short", "1250"},
          Case{"{Ctrl+A}" + std::string(200, 'x') + "{F2}", std::string(200, 'x'), "Kept short", "1250"}}) {
        SCOPED_TRACE(change.typed);
        user.Type("{Ctrl+A}r1{Enter}");
        user.Settle();
        EXPECT_EQ(TextOfField(page, 1), held("REMARK"));
        EXPECT_EQ(TextOfField(page, 2), held("NOTE"));
        user.Type(change.typed.c_str());
        user.Settle();
        EXPECT_EQ(held("REMARK"), change.remark);
        EXPECT_EQ(held("NOTE"), change.note);
        EXPECT_EQ(held("DUE"), change.due);
    }
    user.Type("{Alt+R}Prefilled remark{Enter}Prefilled note{F2}{Ctrl+A}r2{Enter}{F2}");
    user.Settle();
    EXPECT_EQ(held("REMARK", "R2"), "Prefilled remark");
    EXPECT_EQ(held("NOTE", "R2"), "Prefilled note");
}

// A long text in a field of two short lines holds all of it: a user who deletes one character of it, or types
// over it to its full length, has the rest kept or all that was typed, rather than what the lines show.
TEST_F(Maintenance, ALongTextOnFewerLinesThanItNeedsKeepsAllOfIt)
{
    std::string remark;
    for (int n = 0; remark.size() < 200; ++n)
        remark += "Line " + std::to_string(n) + " of the remark, ";
    remark.resize(200);
    ASSERT_EQ(Other().Add(kRemark, {{"RCODE", "R1"}, {"REMARK", remark}}), Status::Ok);
    const short page = RunOnPage(kRemark, 'L');
    for (const auto& [typed, kept] : {std::pair{std::string("{Ctrl+Home}{Delete}{F2}"), remark.substr(1)},
                                      {"{Ctrl+A}" + std::string(200, 'x') + "{F2}", std::string(200, 'x')}}) {
        SCOPED_TRACE(typed);
        user.Type("{Ctrl+A}r1{Enter}");
        user.Settle();
        EXPECT_EQ(TextOfField(page, 1), HeldIn(kRemark, "RCODE", "R1", "REMARK"));
        user.Type(typed.c_str());
        user.Settle();
        EXPECT_EQ(HeldIn(kRemark, "RCODE", "R1", "REMARK"), kept);
    }
}

// So does a short text, on one line or on several: a user who changes one character of it, or types over it
// past its length, has the rest kept or as much as the file keeps, rather than what the field shows.
TEST_F(Maintenance, AShortTextInAShorterFieldKeepsAllOfIt)
{
    const std::string memo =
        "Pays M\xFCller's invoices first, then Zo\xEB's, and the porter's at the end of May.";
    const std::string lines = "Ring after six, never on Sunday, or late";
    ASSERT_EQ(Other().Add(kMemo, {{"MCODE", "M1"}, {"MEMO", memo}, {"LINES", lines}}), Status::Ok);
    const short page = RunOnPage(kMemo, 'S');
    for (const MemoChange& change :
         {MemoChange{"{Right}{Backspace}!{F2}", memo.substr(0, memo.size() - 1) + "!", lines},
          MemoChange{"{Tab}{Ctrl+Home}{Delete}{F2}", memo.substr(0, memo.size() - 1) + "!", lines.substr(1)},
          MemoChange{"{Ctrl+A}" + std::string(90, 'y') + "{Tab}{Ctrl+A}" + std::string(50, 'z') + "{F2}",
                     std::string(80, 'y'), std::string(40, 'z')}})
        ExpectMemoChange(page, change);
}

// Under the audit trail, such a field tells what it held and what was typed over it.
TEST_F(Maintenance, UnderTheAuditTrailALongTextInAShortFieldPrintsItsOldAndNewText)
{
    xpref_put_string(PrefStore::General, "General", "Audit Trail", "2");
    ASSERT_EQ(Other().Add(kRemark, {{"RCODE", "R1"}, {"NOTE", "Calls after six"}}), Status::Ok);
    definition.record_type = kRemark;
    Run();
    ASSERT_TRUE(StartedFromTheAuditSelection());
    user.Type("r1{Enter}{Enter}{Ctrl+A}Mornings only{F2}");
    user.Type("{Alt+S}"); // Close
    user.Settle();
    EXPECT_FALSE(Running());
    EXPECT_THAT(WordsOfTheOnePrintout(), HasSubstr("Calls after six Mornings only"));
}

// A number field drawn wider than its field of the file refuses a typed number with more whole digits than
// the file keeps, which a file check would find too big and replace by the default. A number the file holds
// past its digits, from before, shows as it is and stays when it is not typed over.
TEST_F(Maintenance, ANumberFieldDrawnWiderThanTheFileRefusesDigitsThatTheFileDoesNotKeep)
{
    ASSERT_EQ(Other().Add(kSaying, {{"SCODE2", "S1"}, {"SCOUNT", "12345"}}), Status::Ok);
    ASSERT_EQ(Other().Add(kRemark, {{"RCODE", "R1"}, {"DUE", "100"}}), Status::Ok);
    struct Case {
        short recordType;
        const char *keyField, *code, *field;
        const char* shown; // before typing
        std::string typed; // after the code
        const char* held;
        const char* told; // in a box, or nothing
    };
    for (const Case& change :
         {Case{kSaying, "SCODE2", "S1", "SCOUNT", "12345", "{Enter}{F2}", "12345", ""},
          Case{kSaying, "SCODE2", "S1", "SCOUNT", "12345", "{Enter}{Ctrl+A}10000{F2}", "12345",
               "Too many digits entered."},
          Case{kSaying, "SCODE2", "S1", "SCOUNT", "12345", "{Enter}{Ctrl+A}9999{F2}", "9999", ""},
          Case{kRemark, "RCODE", "R1", "DUE", "1.00", "{Enter}{Enter}{Ctrl+A}123456.75{F2}", "12345675", ""},
          Case{kRemark, "RCODE", "R1", "DUE", "123456.75", "{Enter}{Enter}{Ctrl+A}1234567.5{F2}", "12345675",
               "Too many digits to left of point."}}) {
        SCOPED_TRACE(change.typed);
        definition.record_type = change.recordType;
        Run();
        user.Type((std::string("{Ctrl+A}") + change.code + "{Enter}").c_str());
        user.Settle();
        const short page = PageWindow();
        EXPECT_EQ(TextOfField(page, change.recordType == kSaying ? 1 : 3), change.shown);
        if (*change.told)
            user.AcknowledgeBoxes();
        user.Type(change.typed.c_str());
        user.Settle();
        if (*change.told) {
            EXPECT_EQ(user.BoxTexts().empty() ? "" : user.BoxTexts().back(), change.told);
            user.AnswerBox(IDYES); // Cancel changes?
            user.Type("{Esc}");
            user.Settle();
        }
        EXPECT_EQ(HeldIn(change.recordType, change.keyField, change.code, change.field), change.held);
        user.Type("{Alt+S}"); // Close
        user.Settle();
    }
}

// A page field drawn otherwise than the file keeps its field stores what was typed, or says why not: a
// number drawn with other decimals shows and stores the amount (1.5 typed was stored as 15.00), a text of
// several lines takes no more than the file keeps (Save cut the rest), and a month and year typed over a
// whole date keeps the day that the record held, within that month, or the first (it stored no day).
TEST_F(Maintenance, AFieldDrawnOtherwiseThanTheFileKeepsItStoresWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(
        MaintainBindingsWith({{"BCODE", "B1"}, {"PRICE", "1234"}, {"RATE", "155"}, {"BEGUN", "2024-01-31"}}));
    user.AcknowledgeBoxes();
    Run();
    const short page = PageWindow();
    user.Type("b1{Enter}");
    user.Settle();
    EXPECT_EQ(TextOfField(page, 1), "12.340");
    EXPECT_EQ(TextOfField(page, 2), "1.6"); // 1.55, to the decimal shown
    // Past the text's 20 characters the keys are not taken, and the Backspace takes off the 20th.
    user.Type("{Ctrl+A}1.5{Enter}{Enter}" + std::string(22, 'm') + "{Backspace}{Tab}{Ctrl+A}02-2024{F2}");
    user.Settle();
    EXPECT_EQ(HeldBinding("PRICE"), "150");
    EXPECT_EQ(HeldBinding("RATE"), "155") << "not typed over";
    EXPECT_EQ(HeldBinding("BMEMO"), std::string(19, 'm'));
    EXPECT_EQ(HeldBinding("BEGUN"), "2024-02-29");

    const size_t boxes = user.BoxTexts().size();
    user.Type("{Ctrl+A}b1{Enter}{Ctrl+A}1.505{F2}");
    user.Settle();
    ASSERT_GT(user.BoxTexts().size(), boxes);
    EXPECT_EQ(user.BoxTexts().back(), "Too many digits to right of point.");
    EXPECT_EQ(HeldBinding("PRICE"), "150");
    user.AnswerBox(IDYES); // Cancel changes?
    user.Type("{Esc}");
    user.Settle();

    user.Type("{Ctrl+A}b2{Enter}{Enter}{Enter}{Tab}{Ctrl+A}05-2024{F2}");
    user.Settle();
    EXPECT_EQ(HeldBinding("BEGUN", "B2"), "2024-05-01");
    // A prefilled value too.
    user.Type("{Alt+R}2.5{Enter}{Enter}{Tab}03-2024{F2}{Ctrl+A}b3{Enter}{F2}");
    user.Settle();
    ExpectBinding({{"PRICE", "250"}, {"BEGUN", "2024-03-01"}}, "B3");
}

// A date field drawn with other parts than the file's field keeps stores the date in the file's form: a
// whole date typed over a month and year, or over a month and day, stored a day or a year that such a field
// does not hold, and a month and day typed over a whole date no year; the file check would empty each.
TEST_F(Maintenance, ADateDrawnWithOtherPartsThanTheFilesIsStoredInTheFilesForm)
{
    ASSERT_NO_FATAL_FAILURE(RunOverBinding({{"BCODE", "B1"}, {"SINCE", "2020-02-29"}}));
    user.Type("b1{Enter}{Tab}{Tab}{Tab}{Tab}{Tab}05-15-2024{Tab}12-25-2024{Tab}{Ctrl+A}03-01{F2}");
    user.Settle();
    ExpectBinding({{"PERIOD", "2024-05-00"}, {"ANNIV", "0000-12-25"}, {"SINCE", "2020-03-01"}});
}

// A month and day typed over a whole date takes the year that the record holds, or this year where it
// holds no date; a day that year lacks, 29 February over 2021, is refused as the entry refuses a day that
// its month lacks: it was stored as a date that does not exist.
TEST_F(Maintenance, AMonthAndDayOverAWholeDateTakesAYearThatHasTheDay)
{
    ASSERT_NO_FATAL_FAILURE(MaintainBindingsWith({{"BCODE", "B1"}, {"SINCE", "2021-01-10"}}));
    ASSERT_EQ(Other().Add(kBindings, {{"BCODE", "B2"}}), Status::Ok);
    Run();
    const auto held = [](const char* code) { return HeldBinding("SINCE", code); };
    const std::string toSince = "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}";
    user.Type("b1{Enter}" + toSince + "{Ctrl+A}02-29{F2}");
    user.Settle();
    EXPECT_EQ(StatusText(), "Invalid date");
    EXPECT_EQ(held("B1"), "2021-01-10");
    user.Type("{Ctrl+A}02-28{F2}");
    user.Settle();
    EXPECT_EQ(held("B1"), "2021-02-28");

    // The year may turn while the record is saved.
    x_date_type before{}, after{};
    xd_get_date(&before);
    user.Type("{Ctrl+A}b2{Enter}" + toSince + "03-01{F2}");
    user.Settle();
    xd_get_date(&after);
    const std::string stored = held("B2");
    EXPECT_TRUE(stored == std::to_string(before.year) + "-03-01" ||
                stored == std::to_string(after.year) + "-03-01")
        << stored;
}

// A month and day prefilled over a whole date goes into records added from now on, which hold no date: this
// year's, so a day that this year lacks is refused as on a page, where 29 February went into new records of a
// year without it. The year may turn while the test runs: either year that it may have taken is right.
TEST_F(Maintenance, AMonthAndDayPrefilledOverAWholeDateTakesAYearThatHasTheDay)
{
    MaintainBindings();
    Run();
    x_date_type before{}, after{};
    xd_get_date(&before);
    user.Type("{Alt+R}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}02-29{F2}");
    user.Settle();
    const bool refused = StatusText() == "Invalid date";
    if (refused)
        user.Type("{Ctrl+A}02-28{F2}");
    user.Type("b3{Enter}{F2}");
    user.Settle();
    xd_get_date(&after);
    const auto hasTheDay = [](short year) {
        const x_date_type leapDay{2, 29, year};
        return xd_month_length(&leapDay) == 29;
    };
    EXPECT_TRUE(refused ? !hasTheDay(before.year) || !hasTheDay(after.year)
                        : hasTheDay(before.year) || hasTheDay(after.year))
        << before.year;
    const std::string day = refused ? "-02-28" : "-02-29", stored = HeldBinding("SINCE", "B3");
    EXPECT_TRUE(stored == std::to_string(before.year) + day || stored == std::to_string(after.year) + day)
        << stored;
}

// A phone number or a social security number drawn narrower than the file keeps it shows all of it,
// scrolling, and an edit of its last digit keeps the rest: both showed the number cut, Save stored the phone
// number as the field showed it, and the social security number was refused as invalid.
TEST_F(Maintenance, APhoneNumberInANarrowerFieldKeepsAllOfIt)
{
    ASSERT_NO_FATAL_FAILURE(
        RunOverBinding({{"BCODE", "B1"}, {"BPHONE", "+47 22 33 44 55"}, {"BSSN", "123456789"}}));
    const short page = PageWindow();
    user.Type("b1{Enter}");
    user.Settle();
    EXPECT_EQ(TextOfField(page, 11), "+47 22 33 44 55");
    EXPECT_EQ(TextOfField(page, 12), "123-45-6789");
    const std::string toThePhone = Tabs(10);
    user.Type(toThePhone + "{Right}{Backspace}6{Tab}{Right}{Backspace}0{F2}");
    user.Settle();
    ExpectBinding({{"BPHONE", "+47 22 33 44 56"}, {"BSSN", "123456780"}});
}

// The other way, a phone number drawn wider than the file keeps it takes no more characters than it keeps:
// it took them all, and Save stored the number cut without a word.
TEST_F(Maintenance, APhoneNumberInAWiderFieldTakesNoMoreThanTheFileKeeps)
{
    ASSERT_NO_FATAL_FAILURE(RunOverBinding({{"BCODE", "B1"}}));
    const short page = PageWindow();
    const std::string toTheFax = Tabs(12);
    user.Type("b1{Enter}" + toTheFax + "+47 22 33 44 55 66");
    user.Settle();
    EXPECT_EQ(TextOfField(page, 13), "+47 22 33 44 55");
    user.Type("{F2}");
    user.Settle();
    EXPECT_EQ(HeldBinding("BFAX"), "+47 22 33 44 55");
}

// A date drawn with a year of two digits over a whole date keeps the record's century when it is typed over
// with the year that it showed: a day changed in 1930 moved the date to 2030. Another year takes its
// century as typed years do, and a year typed whole stands, though the field shows two digits of it, also
// where a later edit of the field is undone; the next record's date is read by its own century.
TEST_F(Maintenance, ADateOfTwoDigitYearsTypedOverKeepsTheRecordsCentury)
{
    new knAction("Undo", 2040);
    ASSERT_NO_FATAL_FAILURE(MaintainBindingsWith({{"BCODE", "B1"}, {"BBORN", "1930-01-02"}}));
    ASSERT_EQ(Other().Add(kBindings, {{"BCODE", "B2"}, {"BBORN", "1930-01-02"}}), Status::Ok);
    Run();
    const short page = PageWindow();
    const std::string toTheDate = Tabs(13);
    struct Edit {
        const char *code, *shown, *typed, *held;
    };
    for (const Edit& edit : {Edit{"B1", " 1/02/30", "01/03/30", "1930-01-03"},
                             {"B1", " 1/03/30", "1/4/2030", "2030-01-04"},
                             {"B2", " 1/02/30", "01/05/30", "1930-01-05"},
                             {"B1", " 1/04/30", "01/05/30", "2030-01-05"},
                             {"B2", " 1/05/30", "1/6/2030{Shift+Tab}{Tab}8{Ctrl+U}", "2030-01-06"},
                             {"B1", " 1/05/30", "01/04/45", "2045-01-04"}}) {
        user.Type(std::string("{Ctrl+A}") + edit.code + "{Enter}");
        user.Settle();
        EXPECT_EQ(TextOfField(page, 14), edit.shown) << edit.code;
        user.Type(toTheDate + "{Ctrl+A}" + edit.typed + "{F2}");
        user.Settle();
        EXPECT_EQ(HeldBinding("BBORN", edit.code), edit.held) << edit.typed;
    }
}

// A month and year over a whole date reads back the whole date that it was given until it is typed over,
// as a field that shows a date in part does, and the record keeps it; typed over, the record keeps its day.
TEST_F(Maintenance, AMonthAndYearOverAWholeDateKeepsTheDayUntilTypedOver)
{
    ASSERT_NO_FATAL_FAILURE(RunOverBinding({{"BCODE", "B1"}, {"BEGUN", "2024-01-31"}}));
    const short page = PageWindow();
    const auto held = [] { return HeldBinding("BEGUN"); };
    user.Type("b1{Enter}");
    user.Settle();
    x_value_def shown{};
    xw_get_field(page, 4, &shown);
    EXPECT_EQ(shown.date, (x_date_type{1, 31, 2024}));
    // Typed over with what it shows, it is no change.
    user.Type("{Tab}{Tab}{Tab}{Ctrl+A}01-2024{F2}");
    user.Settle();
    EXPECT_EQ(held(), "2024-01-31");
    user.Type("{Ctrl+A}b1{Enter}{Tab}{Tab}{Tab}{Ctrl+A}04-2024{F2}");
    user.Settle();
    EXPECT_EQ(held(), "2024-04-30");
}

// A whole date drawn over a month and year, or over a month and day, shows a whole date, the first of the
// month or this year, which the record keeps as it was: it showed the record's parts alone, which the
// whole date refused, and no change to the record could be saved.
TEST_F(Maintenance, AWholeDateOverAPartOfADateShowsAWholeDate)
{
    ASSERT_NO_FATAL_FAILURE(
        RunOverBinding({{"BCODE", "B1"}, {"PERIOD", "2024-05-00"}, {"ANNIV", "0000-02-29"}}));
    user.Type("b1{Enter}");
    user.Settle();
    const short page = PageWindow();
    EXPECT_EQ(TextOfField(page, 6), " 5/01/2024");
    x_value_def shown{};
    xw_get_field(page, 7, &shown);
    EXPECT_EQ(shown.date.day, 29);
    EXPECT_NE(shown.date.year, 0);
    EXPECT_EQ(xd_month_length(&shown.date), 29) << "in a year that has the day";
    user.Type("{Ctrl+A}7{F2}");
    user.Settle();
    ExpectBinding({{"PRICE", "700"}, {"PERIOD", "2024-05-00"}, {"ANNIV", "0000-02-29"}});
}

// A time field drawn for hours past a day over a time of day takes no hour past 23, which the file check
// would empty: 30:00:00 was taken and stored.
TEST_F(Maintenance, ATimeDrawnForHoursPastADayOverATimeOfDayTakesNoHourPast23)
{
    ASSERT_NO_FATAL_FAILURE(RunOverBinding({{"BCODE", "B1"}}));
    const auto held = [] { return HeldBinding("CLOCK"); };
    const std::string toTheClock = "{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}{Tab}";
    user.Type("b1{Enter}" + toTheClock + "30:00:00{F2}");
    user.Settle();
    EXPECT_EQ(StatusText(), "Invalid time");
    EXPECT_EQ(held(), "00:00:00");
    user.Type("{Ctrl+A}12:30:00{F2}");
    user.Settle();
    EXPECT_EQ(held(), "12:30:00");
}

// The other way, a time of day drawn over hours past a day takes them as the file does: 30:15:00 held
// was refused as an invalid time, and no change to the record could be saved.
TEST_F(Maintenance, ATimeOfDayDrawnOverHoursPastADayTakesThem)
{
    ASSERT_NO_FATAL_FAILURE(RunOverBinding({{"BCODE", "B1"}, {"LAPSE", "30:15:00"}}));
    user.Type("b1{Enter}{Ctrl+A}7{F2}");
    user.Settle();
    ExpectBinding({{"PRICE", "700"}, {"LAPSE", "30:15:00"}});
    user.Type("{Ctrl+A}b1{Enter}" + Tabs(9) + "{Ctrl+A}41:00:00{F2}");
    user.Settle();
    EXPECT_EQ(HeldBinding("LAPSE"), "41:00:00");
}

// A check box over a number shows whether it is other than zero and stores one or zero: the number 1
// showed as an empty box, and checking it stored 0.
TEST_F(Maintenance, ACheckBoxOverANumberShowsAndStoresIt)
{
    ASSERT_NO_FATAL_FAILURE(RunOverBinding({{"BCODE", "B1"}, {"PAID", "1"}}));
    const short page = PageWindow();
    const auto held = [](const char* code) { return HeldBinding("PAID", code); };
    const std::string toTheBox = Tabs(4);
    user.Type("b1{Enter}");
    user.Settle();
    EXPECT_EQ(TextOfField(page, 5), "X");
    user.Type(toTheBox + " {F2}");
    user.Settle();
    EXPECT_EQ(held("B1"), "0");
    user.Type("{Ctrl+A}b1{Enter}" + toTheBox + " {F2}");
    user.Settle();
    EXPECT_EQ(held("B1"), "1");
    // A prefilled value too.
    user.Type("{Alt+R}" + toTheBox + " {F2}{Ctrl+A}b2{Enter}{F2}");
    user.Settle();
    EXPECT_EQ(held("B2"), "1");
}

// Nor does another tab take such a number into the record.
TEST_F(Maintenance, AnotherTabRefusesANumberWithDigitsThatTheFileDoesNotKeep)
{
    definition.record_type = kClub;
    definition.page_count = 2;
    definition.on_page_caption = [](x_setup_client_def* client, char* caption) {
        std::snprintf(caption, 32, "Part %d", client->page);
        return short{1};
    };
    Run();
    const short frame = recmaint::Program::Of(xw_active_window())->frame;
    user.Type("c1{Enter}Chess{Enter}one{Enter}123");
    user.AcknowledgeBoxes();
    user.Then([&] {
        ClickCell(frame, 4, 12); // the second tab
        user.Type("{F2}");
    });
    user.Settle();
    EXPECT_EQ(user.BoxTexts().empty() ? "" : user.BoxTexts().back(), "Too many digits entered.");
    EXPECT_EQ(TabCtrl_GetCurSel(screen::Checked(frame)->artwork.Tabs()), 0) << "the tab of the page shown";
    user.Type("{Ctrl+A}12{F2}");
    user.Settle();
    EXPECT_EQ(HeldIn(kClub, "CLUB", "C1", "SEATS"), "12");

    // Nor do prefilled values for new records.
    user.Type("{Alt+R}{Enter}{Ctrl+A}456");
    user.Then([&] {
        ClickCell(frame, 4, 12); // the second tab
        user.Type("{F2}");
    });
    user.Settle();
    EXPECT_EQ(user.BoxTexts().empty() ? "" : user.BoxTexts().back(), "Too many digits entered.");
    user.Type("{Ctrl+A}45{F2}c2{Enter}Go{Enter}{F2}");
    user.Settle();
    EXPECT_EQ(HeldIn(kClub, "CLUB", "C2", "SEATS"), "45");
}

// Nor does a number key field of the key window, which would add the record under a key that the file does
// not keep.
TEST_F(Maintenance, ANumberKeyRefusesDigitsThatTheFileDoesNotKeep)
{
    ASSERT_TRUE(DeleteFile(kMembersFile));
    InstallDictionary("tsr", std::string(kMembersDictionary) + kLockerRecord);
    DataFile::Create(kMembersFile, "tsr").Close();
    definition.record_type = kLocker;
    Run();
    user.AcknowledgeBoxes();
    user.Type("123{Enter}");
    user.Settle();
    EXPECT_EQ(user.BoxTexts().empty() ? "" : user.BoxTexts().back(), "Too many digits entered.");
    user.Type("{Ctrl+A}12{Enter}Kim{F2}");
    user.Settle();
    const DataFile file = Other();
    ASSERT_EQ(xio_rd_first(file, kLocker, kPrimaryKey, kNoLock), Status::Ok);
    EXPECT_EQ(file.Get("LOCKER"), "12");
    EXPECT_EQ(file.Get("HOLDER"), "Kim");
    EXPECT_NE(xio_rd_next(file, kLocker, kPrimaryKey, kNoLock), Status::Ok) << "no locker added before";
}

// Nor do Next, Previous and List step from such a key, which the file would take for another: 300 in two
// digits would step from locker 44.
TEST_F(Maintenance, NextPreviousAndListRefuseAKeyWithDigitsThatTheFileDoesNotKeep)
{
    ASSERT_TRUE(DeleteFile(kMembersFile));
    InstallDictionary("tsr", std::string(kMembersDictionary) + kLockerRecord);
    DataFile::Create(kMembersFile, "tsr").Close();
    {
        const DataFile file = Other();
        for (const char* locker : {"12", "44", "50"})
            ASSERT_EQ(file.Add(kLocker, {{"LOCKER", locker}, {"HOLDER", std::string("Holder of ") + locker}}),
                      Status::Ok);
    }
    definition.record_type = kLocker;
    struct Case {
        const char* step;
        const char* from45; // the holder shown, stepping from 45
    };
    for (const auto& [step, from45] : {Case{"{Alt+N}", "Holder of 50"}, Case{"{Alt+P}", "Holder of 44"},
                                       Case{"{Alt+L}", "Holder of 50"}}) {
        SCOPED_TRACE(step);
        Run();
        const short page = PageWindow();
        const bool list = std::string(step) == "{Alt+L}";
        user.AcknowledgeBoxes();
        user.Type((std::string("300") + step).c_str());
        if (list)
            user.Then([&] { user.Type("{Enter}"); }); // the record that the list opens at, were it open
        user.Settle();
        EXPECT_EQ(user.BoxTexts().empty() ? "" : user.BoxTexts().back(), "Too many digits entered.");
        EXPECT_EQ(TextOfField(page, 1), "") << "no locker shown";
        user.Type((std::string("{Ctrl+A}45") + step).c_str());
        if (list)
            user.Then([&] { user.Type("{Enter}"); }); // the record that the list opens at
        user.Settle();
        EXPECT_EQ(TextOfField(page, 1), from45);
        user.Type("{Esc}{Alt+S}"); // Cancel, Close
        user.Settle();
    }
    // A key that nothing was typed into, though one is required to name a record, steps from the start.
    Run();
    user.Type("{Alt+N}");
    user.Settle();
    EXPECT_EQ(TextOfField(PageWindow(), 1), "Holder of 12");
}

// So is one shown as the record's name beside its code.
TEST_F(Maintenance, ALongTextAsTheNameInAShortFieldShowsWholeAndKeepsWhatWasNotTyped)
{
    const std::string saying("Many hands make light work, and too many cooks spoil it");
    ASSERT_EQ(Other().Add(kSaying, {{"SCODE2", "S1"}, {"SAYING", saying}}), Status::Ok);
    definition.record_type = kSaying;
    Run();
    const short key = xw_active_window();
    const auto held = [](const char* field) { return HeldIn(kSaying, "SCODE2", "S1", field); };
    struct Case {
        const char* typed; // from the name
        std::string saying, count;
    };
    for (const Case& change : {Case{"{Enter}12{F2}", saying, "12"},
                               Case{"{Ctrl+A}Haste makes waste{Enter}{F2}", "Haste makes waste", "12"}}) {
        SCOPED_TRACE(change.typed);
        user.Type("{Ctrl+A}s1{Enter}");
        user.Settle();
        EXPECT_EQ(TextOfField(key, 2), held("SAYING"));
        user.Type(change.typed);
        user.Settle();
        EXPECT_EQ(held("SAYING"), change.saying);
        EXPECT_EQ(held("SCOUNT"), change.count);
    }
}

// A short field of the record shown in a field of several lines, or of more than 80 characters, shows what it
// holds, keeps it while another field changes, and stores what is typed over it, up to emptying it.
TEST_F(Maintenance, AShortFieldInALongFieldShowsWhatItHoldsAndStoresWhatIsTyped)
{
    const std::string memo = "Pays M\xFCller's invoices first, then Zo\xEB's";
    const std::string lines = "Ring after six\rnever on Sunday";
    ASSERT_EQ(Other().Add(kMemo, {{"MCODE", "M1"}, {"MEMO", memo}, {"LINES", lines}}), Status::Ok);
    definition.record_type = kMemo;
    Run();
    const short page = PageWindow();
    for (const MemoChange& change :
         {MemoChange{"{Tab}{Tab}12.5{F2}", memo, lines},
          MemoChange{"{Ctrl+A}" + std::string(80, 'y') + "{F2}", std::string(80, 'y'), lines},
          MemoChange{"{Tab}{Ctrl+A}Two{Enter}lines{F2}", std::string(80, 'y'), "Two\rlines"},
          MemoChange{"{Ctrl+A}{Delete}{Tab}{Ctrl+A}{Delete}{F2}", "", ""}}) {
        ExpectMemoChange(page, change);
        EXPECT_EQ(HeldIn(kMemo, "MCODE", "M1", "MDUE"), "1250");
    }
}

// Keys of every kind, a month, a date, a time, a yes/no, a signed amount, a phone and a social security
// number, are shown and kept as the record holds them: stepped onto, or a first key picked from the List and
// the others typed after it, or a phone picked from the List, or Enter through the keys shown, and saved, the
// record found is changed, not another added. A phone number held as bare digits, as a workstation of another
// country or an application leaves it, is laid out on the screen, and the key read back from the screen named
// no record.
TEST_F(Maintenance, KeysOfEveryKindNameTheRecordSteppedOnto)
{
    ASSERT_NO_FATAL_FAILURE(MembersFileOf(std::string(kMembersDictionary) + kLockerRecord + kSizesRecord +
                                          kBindingsRecord + kMarksRecord + kVisitsRecord));
    const Row first{{"VMONTH", "2025-11-00"}, {"VDAY", "2026-03-15"}, {"VHOUR", "09:30:00"},
                    {"VDONE", "1"},           {"VSUM", "-1250"},      {"VPHONE", "(555)123-4567"},
                    {"VSSN", "123456789"}};
    const Row second{{"VMONTH", "2025-11-00"}, {"VDAY", "2026-03-16"}, {"VHOUR", "14:05:00"},
                     {"VDONE", "0"},           {"VSUM", "700"},        {"VPHONE", "5559876543"},
                     {"VSSN", "987654321"}};
    // The same number laid out, as typed, on the next day.
    Row third = second;
    third["VDAY"] = "2026-03-17";
    third["VPHONE"] = "(555)987-6543";
    const std::vector<Row> visits{first, second, third};
    for (const Row& visit : visits)
        ASSERT_EQ(Other().Add(kVisits, visit), Status::Ok);
    definition.record_type = kVisits;
    user.AcknowledgeBoxes();
    Run();
    const recmaint::Program* program = recmaint::Program::Of(xw_active_window());
    const short keys = program->keyWindow, page = program->pageWindow;
    // Types `typed`, then saves the record reached, which shows `was` (when given) on its page, with `note`
    // (when given) in its place.
    const auto typeThenNote = [&](const std::string& typed, const std::string& was, const std::string& note) {
        user.Type(typed);
        user.Settle();
        if (!was.empty()) {
            EXPECT_EQ(TextOfField(page, 1), was) << typed;
        }
        user.Type(note.empty() ? std::string("{F2}") : "{Ctrl+A}" + note + "{F2}");
        user.Settle();
    };
    // Opens the List and picks from it with `moves`.
    const auto pick = [&](const std::string& moves) {
        user.Type("{Alt+L}");
        user.Then([&] { user.Type(moves); });
        user.Settle();
    };
    // Next twice and Previous show the first; Next from it after Save the second; each is opened and saved.
    typeThenNote("{Alt+N}{Alt+N}{Alt+P}{Enter}", "", "one");
    EXPECT_EQ(TextOfField(keys, 1), "11/2025");
    EXPECT_EQ(TextOfField(keys, 2), " 3/15/2026");
    EXPECT_EQ(TextOfField(keys, 5), "-12.50");
    typeThenNote("{Alt+N}{Enter}", "", "two");
    EXPECT_EQ(TextOfField(keys, 6), "(555)987-6543");
    EXPECT_EQ(TextOfField(keys, 7), "987-65-4321");
    // Enter through the keys it shows, the phone laid out as it is left, opens the second again.
    typeThenNote("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", "two", "");
    // The day retyped to the third's, the phone left as the second showed it, opens the third.
    typeThenNote("{Enter}{Ctrl+A}03172026{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", "", "six");
    EXPECT_EQ(TextOfField(keys, 2), " 3/17/2026");
    // The month picked from the List, and the first's keys typed after it, open the first again.
    pick("{Enter}");
    EXPECT_EQ(TextOfField(keys, 1), "11/2025");
    typeThenNote("03152026{Enter}093000{Enter}{Space}{Enter}-12.50{Enter}5551234567{Enter}123456789{Enter}",
                 "one", "three");
    // The second's phone picked from the List, after its month picked and its keys typed, opens the second.
    pick("{Enter}");
    user.Type("03162026{Enter}140500{Enter}{Enter}7.00{Enter}");
    pick("{End}{Up}{Enter}");
    EXPECT_EQ(TextOfField(keys, 6), "(555)987-6543");
    typeThenNote("987654321{Enter}", "two", "four");
    // Typed after the month picked, the number laid out names the visit that holds it so.
    pick("{Enter}");
    typeThenNote("03172026{Enter}140500{Enter}{Enter}7.00{Enter}5559876543{Enter}987654321{Enter}", "six",
                 "five");
    const DataFile file = Other();
    std::vector<std::string> notes;
    for (short status = xio_rd_first(file, kVisits, kPrimaryKey, kNoLock); status == Status::Ok;
         status = xio_rd_next(file, kVisits, kPrimaryKey, kNoLock)) {
        ASSERT_LT(notes.size(), visits.size());
        for (const auto& [field, value] : visits[notes.size()])
            EXPECT_EQ(file.Get(field.c_str()), value) << field;
        notes.push_back(file.Get("VNOTE"));
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"three", "four", "five"}));
}

} // namespace
} // namespace kn::test
