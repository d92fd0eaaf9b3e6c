// Temporary definitions, until custom descriptions are built.

#include "base/abort.h"
#include "folders/custom_descriptions.h"

// clang-format on

// Until custom descriptions are built, their task stays disabled.
void knCustomDescriptionsTask::Start()
{
    kn::Fatal("Custom descriptions are not built yet");
}

bool knCustomDescriptionsTask::IsEnabled() const
{
    return false;
}
