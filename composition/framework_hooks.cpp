// The composition's answers to what the framework and the file check ask of it: the application's start-up
// and closing work, the hand-over to a background process, the end of a recorded step and the macro
// conversions. They are set as the library is loaded, before any program makes its application object.

#include "appframe/application.h"
#include "appframe/internal/hooks.h"
#include "composition/detail/framework_parts.h"
#include "composition/macros.h"
#include "filecheck/internal/hooks.h"

struct kn::composition::ApplicationParts {
    static BOOL StartUp(knApplication& application) { return application.StartUp(); }

    static void CloseSubsystems(knApplication& application, bool startedUp)
    {
        if (startedUp)
            application.CloseSubsystems();
        else
            application.CloseWhatWasUsed();
    }
};

namespace {

[[maybe_unused]] const bool kHooksSet = [] {
    using kn::composition::ApplicationParts;
    kn::framework::compositionHooks = {
        .startUp = ApplicationParts::StartUp,
        .closeSubsystems = ApplicationParts::CloseSubsystems,
        .startBackgroundProcess = kn::composition::StartBackgroundProcess,
        .endStepRecording = kn::composition::macros::EndStepRecording,
        .convertMacro = kn::composition::macros::ConvertMacro,
    };
    kn::check::compositionHooks.convertQueue = xm_convert_queue;
    return true;
}();

} // namespace
