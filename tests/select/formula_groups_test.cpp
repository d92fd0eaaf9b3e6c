#include "formula/entry.h"
#include "formula/store.h"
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

    static void Store(const char* name, const char* text)
    {
        const short formula = Make(name, text);
        EXPECT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, formula), 1);
        xf_free_formula(formula);
    }

    short PublicList(bool withOthers)
    {
        const short list = Open();
        if (withOthers)
            AddItems(list, "mine", {"a"});
        xle_group_def formulas{.kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Public};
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

    const short gamma = Make("alpha2", "3");
    xle_formula_changed(403, gamma, nullptr);
    xle_formula_changed(403, gamma, nullptr);
    EXPECT_THAT(Items(list, 2), ElementsAre("Alpha", "alpha2", "Beta"));
    xle_formula_changed(407, 0, "Beta");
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

TEST_F(FormulaGroups, WithoutAFormulaFileThereIsNoGroup)
{
    const short list = PublicList(false);
    EXPECT_EQ(xle_num_groups(list), 0);
    xle_group_def empty{
        .kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Empty, .name = "own"};
    xle_ins_group(list, &empty, 1);
    EXPECT_EQ(xle_num_groups(list), 1);
}

} // namespace
} // namespace kn::test
