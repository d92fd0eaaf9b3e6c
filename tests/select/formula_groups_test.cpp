/*
 * Checks that a pick list's formula groups follow the formulas that are stored, changed and
 * removed. Each test compiles short formulas, stores them, opens a list with a public group and
 * reads the items back by name. Changes reach the open list through xle_formula_changed: 403
 * reports a save by formula number, 407 a removal by name. One test also walks the list's windows
 * with queued keys, to see formulas beside the other kinds of group.
 */
#include "formula/entry.h"
#include "formula/formula.h"
#include "select/detail/picker.h"
#include "tests/select/picker_fixture.h"

namespace kn::test {
namespace {

class FormulaGroups : public PickerTest {
public:
    // A public formula that reads nothing.
    static short Make(const char* name, const char* text)
    {
        xf_entry_state entry{};
        CopyText(entry.name, name);
        CopyText(entry.text, text);
        EXPECT_EQ(xf_compile_formula(&entry), 1) << name;
        return entry.formula;
    }

    // Frees the compiled formula once it is stored, so a list opened later has to find it among
    // the stored ones, not in memory.
    static void Store(const char* name, const char* text)
    {
        const short formula = Make(name, text);
        EXPECT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, formula), 1);
        xf_free_formula(formula);
    }

    // With others, the items group goes in first and the formulas become group 2; alone, they are
    // group 1.
    short PublicList(bool withOthers)
    {
        const short list = Open();
        if (withOthers)
            AddItems(list, "mine", {"a"});
        xle_group_def formulas{.kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Public};
        // The insert gives 0 here whether or not a group was made, so the tests count the groups
        // to learn that.
        EXPECT_EQ(xle_ins_group(list, &formulas, 1), 0);
        return list;
    }
};

using testing::ElementsAre;

TEST_F(FormulaGroups, SavedFormulasJoinThePublicGroupInNameOrderAndRemovedOnesLeaveIt)
{
    Store("Beta", "2 + 2");
    Store("Alpha", "1 + 1");
    const short list = PublicList(true);
    ASSERT_EQ(xle_num_groups(list), 2);
    xle_group_def group{};
    xle_get_group_def(list, 2, &group);
    EXPECT_STREQ(group.name, "Public Formulas");
    EXPECT_THAT(Items(list, 2), ElementsAre("Alpha", "Beta"));
    xle_item_def item{};
    xle_get_item_def(list, 2, 1, &item);
    EXPECT_EQ(item.kind, PickerItemKind::Formula);
    EXPECT_STREQ(item.code, "");

    // This formula is compiled but not stored: the report alone brings it in. Reported twice, it
    // is still listed once. It stands between "Alpha" and "Beta", so the order ignores case; by
    // bytes, "alpha2" would come last.
    const short gamma = Make("alpha2", "3");
    xle_formula_changed(403, gamma, nullptr);
    xle_formula_changed(403, gamma, nullptr);
    EXPECT_THAT(Items(list, 2), ElementsAre("Alpha", "alpha2", "Beta"));
    xle_formula_changed(407, 0, "Beta");
    // "Beta" has already gone, so this removal finds no item and must leave the rest as they are.
    xle_formula_changed(407, 0, "beta");
    EXPECT_THAT(Items(list, 2), ElementsAre("Alpha", "alpha2"));

    // Emptied, the group goes when there are others.
    xle_formula_changed(407, 0, "Alpha");
    xle_formula_changed(407, 0, "alpha2");
    EXPECT_EQ(xle_num_groups(list), 1);
    xf_free_formula(gamma);
}

TEST_F(FormulaGroups, TheOnlyGroupStaysWhenItIsEmptied)
{
    Store("Alpha", "1 + 1");
    const short list = PublicList(false);
    xle_formula_changed(407, 0, "Alpha");
    EXPECT_EQ(xle_num_groups(list), 1);
    EXPECT_TRUE(Items(list, 1).empty());
}

// Every kind of group in one list, shown and chosen from under a real desktop.
TEST_F(FormulaGroups, EveryKindOfGroupStandsInOneListAndItsIndex)
{
    Store("Alpha", "1 + 1");
    const short list = Open();
    EXPECT_EQ(AddFile(list, PickerGroupKind::WholeFile, 0), 4);
    xle_group_def system{.kind = PickerGroupKind::SystemFields};
    xle_ins_group(list, &system, 1);
    xle_group_def formulas{.kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Public};
    xle_ins_group(list, &formulas, 1);
    const short mine = AddItems(list, "mine", {"a", "b"});
    // Four groups come from the file, then one each for the system fields, the formulas and the
    // caller's items.
    ASSERT_EQ(xle_num_groups(list), 7);
    std::vector<std::string> names;
    for (short group = 1; group <= xle_num_groups(list); ++group) {
        xle_group_def definition{};
        xle_get_group_def(list, group, &definition);
        names.emplace_back(definition.name);
    }
    std::vector<std::string> indexed;
    xw_read_def read{};
    // These steps are queued now and run while xle_rd_list below reads the keys, so `indexed` is
    // filled when that call returns.
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] {
        indexed = Texts(xw_active_window());
        Screenshot(xw_active_window(), "every-kind-index");
        user.Type("{Esc}");
    });
    // The invoices, with the sections of their job fields.
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    // Three rows down from group 1 is group 4, the invoices, whose window is then the active one.
    user.Then([&] { user.Type("{Down}{Down}{Down}{Enter}"); });
    user.Then([&] {
        EXPECT_EQ(xw_active_window(), Window(list, 4));
        Screenshot(Window(list, 4), "every-kind-invoice");
        user.Type("{Tab}");
    });
    xle_rd_list(list, 0, 0, 0, &read);
    EXPECT_EQ(indexed, names);
    EXPECT_THAT(Items(list, formulas.number), ElementsAre("Alpha"));
    EXPECT_THAT(Items(list, mine), ElementsAre("a", "b"));
    EXPECT_THAT(Items(list, system.number), testing::Contains("System Date"));
    EXPECT_THAT(names, testing::IsSupersetOf(
                           {"TS - Settings", "TS - Invoice", "System Fields", "Public Formulas", "Mine"}));
}

TEST_F(FormulaGroups, WithoutAFormulaFileThereIsNoGroup)
{
    const short list = PublicList(false);
    EXPECT_EQ(xle_num_groups(list), 0);
    // A group of scope Empty needs no stored formulas and stays in the list with nothing in it.
    xle_group_def empty{
        .kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Empty, .name = "own"};
    xle_ins_group(list, &empty, 1);
    EXPECT_EQ(xle_num_groups(list), 1);
}

} // namespace
} // namespace kn::test
