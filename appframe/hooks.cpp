#include "appframe/internal/hooks.h"

#include "base/errors.h"
#include "resources/messages/appframe.h"

namespace kn::framework {

// A program that loads the framework without the features has no company folder, catalogue or security
// and nobody logged in: it answers so, lets no task or option run whose rights it cannot check, and ends
// rather than keep a password in the clear. What only the composition can do ends with its message.
constinit FeatureHooks featureHooks = {
    .applicationInstalled = [](const char*) { return false; },
    .companyName = [] { return CString(); },
    .folderOfKind = [](const char*) { return std::string(); },
    .restrictedOperator = [] { return false; },
    .taskAllowed = [](unsigned short) { return false; },
    .optionAllowed = [](short, short) { return false; },
    .renameTaskRights = [](knTask*, const char*) {},
    .scramble = [](char*) { Fatal(Fault::NoFeatures, "Storing a password"); },
    // The text stays scrambled, so no typed password matches it.
    .unscramble = [](char*) {},
};

constinit CompositionHooks compositionHooks = {
    .startUp = [](knApplication&) -> BOOL { Fatal(Fault::NoComposition, "Starting the application"); },
    // Without the composition nothing was started that it would close.
    .closeSubsystems = [](knApplication&, bool) {},
    .startBackgroundProcess = [](knTask&, CString&) -> bool {
        Fatal(Fault::NoComposition, "Handing a task over to a background process");
    },
    // Nothing records steps without the composition.
    .endStepRecording = [](int32_t) {},
    .convertMacro = [](const char*) -> short { Fatal(Fault::NoComposition, "Converting an older macro"); },
};

} // namespace kn::framework
