#include "composition/formula_setup.h"

#include "screen/window.h"

namespace {

constexpr short kFormulaTextAttribute = 8192;

} // namespace

knFormulasTask::knFormulasTask()
    : knTask("Formula Setup", Flag::AllowSecurity | Flag::Common, 7100),
      setup_{.task_group = static_cast<short>(ID() / kn::kTaskIdsPerGroup),
             .task_option = static_cast<short>(ID() % kn::kTaskIdsPerGroup),
             .text_attribute = kFormulaTextAttribute}
{}

void knFormulasTask::Start()
{
    xf_formula_setup(&setup_);
    xw_refresh();
}

bool knFormulasTask::IsEnabled() const
{
    return knTask::IsEnabled();
}
