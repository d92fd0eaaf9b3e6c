// The layers above set every hook of those below as their libraries are loaded: a program that links kncore
// finds none of them empty before it makes its application object.

#include "appframe/internal/hooks.h"
#include "dialogs/internal/hooks.h"
#include "filecheck/internal/hooks.h"
#include "formula/internal/hooks.h"

#include <gtest/gtest.h>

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

} // namespace
