/*
 * Checks the helpers that split a preference's list and that edit menus in place. Each menu is
 * built from a template, changed through the KN functions and compared as the text that Outline
 * makes of it.
 */
#include "appframe/frame.h"
#include "appframe/frame/internal/split_list.h"
#include "tests/frame/fixture.h"

namespace kn::test {
namespace {

TEST(SplitList, TakesQuotedItemsAndEndsAtAnEmptyOne)
{
    // An unquoted gap is skipped, but a quoted empty item ends the list, so b is lost in the
    // second line. A quote that is never closed takes the rest, commas included.
    EXPECT_THAT(kn_split_list(R"(1, 2,,"a b",c)"), ElementsAre("1", "2", "a b", "c"));
    EXPECT_THAT(kn_split_list(R"(a,"",b)"), ElementsAre("a"));
    EXPECT_THAT(kn_split_list(R"("a, b)"), ElementsAre("a, b"));
    EXPECT_THAT(kn_split_list(R"( ,")"), IsEmpty());
}

TEST(Menus, ItemsGoInByCaptionOrInTheOrderOfTheirIds)
{
    const CMenu menu = CMenu::FromTemplate({{"&a", 10}, {}, {"&Sub", 0, {{}, {"b", 30}}}, {"c", 50}});
    // The popup counts by the id inside it: 20 goes before Sub, which holds 30, and 60 after c,
    // which is 50.
    EXPECT_TRUE(KNInsertMenu(menu, MF_STRING, 20, "d"));
    EXPECT_TRUE(KNInsertMenu(menu, MF_POPUP, 60, "e", CMenu::FromTemplate({{"f", 60}}).m_hMenu));
    // 30 is already taken inside the popup.
    EXPECT_FALSE(KNInsertMenu(menu, MF_STRING, 30, "twice"));
    // Captions match without regard to case or ampersand, but only at the top level: "b" in the
    // popup is not found.
    EXPECT_TRUE(KNInsertMenu(menu, "&C", MF_STRING, 1, "g"));
    EXPECT_FALSE(KNInsertMenu(menu, "b", MF_STRING, 2, "inner") || KNDeleteMenu(menu, "b"));
    EXPECT_TRUE(KNDeleteMenu(menu, "A"));
    EXPECT_EQ(Outline(menu), "- d Sub(- b) g c e(f)");
    EXPECT_EQ(Outline(KNGetSubMenu(menu, "sub")), "- b");
    EXPECT_FALSE(KNGetSubMenu(menu, "c") || KNGetSubMenu(menu, "none"));
}

TEST(Menus, ADeletedCommandTakesWhatIsLeftWithoutPurpose)
{
    struct Case {
        MenuTemplate before;
        const char* after;
    };
    const MenuEntry a{"a", 1}, b{"b", 2}, x{"x", 9}, line;
    for (const auto& [before, after] : {Case{{x, line, a}, "a"},
                                        {{a, line, x}, "a"},
                                        {{a, line, x, line, b}, "a - b"},
                                        {{a, line, x, b}, "a - b"},
                                        {{a, x}, "a"},
                                        {{a, line, b}, "a - b"},
                                        {{a, line, {"p", 0, {{"q", 0, {x}}}}}, "a"},
                                        {{{"p", 0, {a, x}}}, "p(a)"},
                                        {{line, x}, ""}}) {
        const CMenu menu = CMenu::FromTemplate(before);
        SCOPED_TRACE(Outline(menu));
        // The result is true only if the menu itself is left empty.
        EXPECT_EQ(KNDeleteMenu(menu, x.id), *after == '\0');
        EXPECT_EQ(Outline(menu), after);
    }
}

} // namespace
} // namespace kn::test
