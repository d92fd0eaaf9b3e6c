// The application framework's answers to the data-file layer, set as this library is loaded.

#include "datafile/internal/hooks.h"

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"

namespace kn::datafile {
namespace {

class Answers final : public ApplicationHooks {
    std::string ApplicationVersion() const override
    {
        const knApplication* application = KNGetApplication();
        return application ? application->Version().String(true).str() : "";
    }

    std::string MinDataVersion() const override
    {
        const knApplication* application = KNGetApplication();
        return application ? application->MinDataVersion().String(true).str() : "";
    }

    bool InTestMode() const override
    {
        const knApplication* application = KNGetApplication();
        return application && application->TestMode();
    }

    void StopIfAsked() const override
    {
        if (knApplication* application = KNGetApplication(); application && application->CheckTerminate())
            application->Terminate();
    }

    short StepTask() const override { return static_cast<short>(xm_step_task_id()); }

    short TaskId(const knTask& task) const override { return static_cast<short>(task.ID()); }
};

constinit const Answers answers;
[[maybe_unused]] const bool set = (SetApplicationHooks(&answers), true);

} // namespace

} // namespace kn::datafile
