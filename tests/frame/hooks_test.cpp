// The layers above set every hook of those below as their libraries are loaded: a program that links kncore
// finds none of them empty before it makes its application object.

#include "appframe/internal/hooks.h"
#include "dialogs/internal/hooks.h"
#include "filecheck/internal/hooks.h"
#include "formula/internal/hooks.h"
#include "tests/support/child.h"
#include "tests/support/root.h"
#include "tests/support/watch.h"

#include <gmock/gmock.h>

#include <array>
#include <cstring>

namespace {

// A table of hooks holds function pointers only, so each of its slots must hold one.
template <typename Table>
void ExpectEveryHookSet(const Table& table, const char* name)
{
    static_assert(sizeof(Table) % sizeof(void (*)()) == 0);
    std::array<void (*)(), sizeof(Table) / sizeof(void (*)())> hooks;
    std::memcpy(hooks.data(), &table, sizeof table);
    for (size_t hook = 0; hook < hooks.size(); ++hook)
        EXPECT_NE(hooks[hook], nullptr) << name << ", hook " << hook + 1 << " in the order declared";
}

TEST(Hooks, AreAllSetOnceTheLibrariesAreLoaded)
{
    ExpectEveryHookSet(kn::framework::featureHooks, "kn::framework::FeatureHooks");
    ExpectEveryHookSet(kn::framework::compositionHooks, "kn::framework::CompositionHooks");
    ExpectEveryHookSet(kn::formula::selectionHooks, "kn::formula::SelectionHooks");
    ExpectEveryHookSet(kn::dialogs::fileCheckHooks, "kn::dialogs::FileCheckHooks");
    ExpectEveryHookSet(kn::check::compositionHooks, "kn::check::CompositionHooks");
}

// A program that links a library without the one that sets its hooks gets, from each slot, the answer of a
// process without that layer, or the slot's fatal message: never a call through an empty slot.
TEST(Hooks, AnswerOrEndWithTheirMessageWhereTheLayerAboveIsNotLoaded)
{
    kn::test::InstallSystem();
    struct Case {
        const char* program;
        const char* slot;
        const char* shown;
    };
    const Case cases[] = {
        {"lone_framework", "taskAllowed", "0"},
        {"lone_framework", "scramble", "Storing a password needs the features' library"},
        {"lone_framework", "convertMacro", "Converting an older macro needs the composition's library"},
        {"lone_formula", "pickerGroupCount", "0"},
        {"lone_formula", "inRanges", "A range or condition set needs the record selection's library"},
        {"lone_formula", "upgradeFile",
         "Upgrading a file of an older dictionary needs the file check's library"},
        {"lone_filecheck", "convertQueue", "15"}, // incompatible
    };
    constexpr std::string_view kShown = R"(C:\shown.txt)";
    for (const Case& c : cases) {
        const int code = kn::test::RunBuiltProgram({c.program, c.slot}, kn::HostPathOf(kShown));
        const std::string shown = kn::test::TextsOfBoxes(kn::test::Contents(kShown));
        const bool answers = std::isdigit(static_cast<unsigned char>(c.shown[0]));
        EXPECT_EQ(code != 0, !answers) << c.program << " " << c.slot;
        if (answers)
            EXPECT_EQ(shown.substr(0, shown.find('\n')), c.shown) << c.program << " " << c.slot;
        else
            EXPECT_THAT(shown, testing::HasSubstr(c.shown)) << c.program << " " << c.slot;
    }
}

} // namespace
