// The layers above set every hook of those below as their libraries are loaded: a program that links kncore
// finds none of them empty before it makes its application object.

#include "appframe/hooks.h"
#include "dialogs/hooks.h"
#include "filecheck/hooks.h"
#include "formula/hooks.h"

#include <gtest/gtest.h>

namespace {

template <typename Hook>
void ExpectSet(Hook hook, const char* name)
{
    EXPECT_NE(hook, nullptr) << name;
}

TEST(Hooks, AreAllSetOnceTheLibrariesAreLoaded)
{
    const auto& features = kn::framework::featureHooks;
    ExpectSet(features.applicationInstalled, "applicationInstalled");
    ExpectSet(features.companyName, "companyName");
    ExpectSet(features.folderOfKind, "folderOfKind");
    ExpectSet(features.restrictedOperator, "restrictedOperator");
    ExpectSet(features.taskAllowed, "taskAllowed");
    ExpectSet(features.optionAllowed, "optionAllowed");
    ExpectSet(features.renameTaskRights, "renameTaskRights");
    ExpectSet(features.scramble, "scramble");
    ExpectSet(features.unscramble, "unscramble");

    const auto& composition = kn::framework::compositionHooks;
    ExpectSet(composition.startUp, "startUp");
    ExpectSet(composition.closeSubsystems, "closeSubsystems");
    ExpectSet(composition.startBackgroundProcess, "startBackgroundProcess");
    ExpectSet(composition.endStepRecording, "endStepRecording");
    ExpectSet(composition.convertMacro, "convertMacro");

    const auto& selection = kn::formula::selectionHooks;
    ExpectSet(selection.getRange, "getRange");
    ExpectSet(selection.resetRanges, "resetRanges");
    ExpectSet(selection.nextRange, "nextRange");
    ExpectSet(selection.rangesSelected, "rangesSelected");
    ExpectSet(selection.fileOfRanges, "fileOfRanges");
    ExpectSet(selection.recordOfRanges, "recordOfRanges");
    ExpectSet(selection.inRanges, "inRanges");
    ExpectSet(selection.meetsConditions, "meetsConditions");

    ExpectSet(kn::dialogs::fileCheckHooks.upgradeFile, "upgradeFile");
    ExpectSet(kn::check::compositionHooks.convertQueue, "convertQueue");
}

} // namespace
