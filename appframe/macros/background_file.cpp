// The one-step macro that hands a task to its background process.

#include "appframe/macros.h"

#include "appframe/macros/internal/state.h"
#include "appframe/macros/internal/step_image.h"
#include "base/path.h"
#include "platform/sys/files.h"

using kn::macros::CurrentState;

short xm_write_background_file(char* path, short forServer)
{
    x_temp_name(path, forServer != 0);
    const std::string name = path;
    // Its step may hold the passwords of data files.
    kn::File file(name, kn::kReadWrite, kn::kShareNone, CREATE_ALWAYS, kn::Audience::Owner);
    kn::macros::State& state = CurrentState();
    state.header = kn::macros::NewHeader();
    const auto fail = [&] {
        file = {};
        DeleteFile(name);
        return short{0};
    };
    if (!file || !file.WriteAt(0, &state.header, sizeof state.header))
        return fail();

    state.header.num_steps = 1;
    xm_compute_step_length();
    const kn::Bytes image = kn::macros::EncodeStep(state.step, state.data);
    if (!file.WriteAt(sizeof state.header, image) || !file.WriteAt(0, &state.header, sizeof state.header) ||
        !file.Close())
        return fail();
    kn::CopyText({path, kn::kPathSize}, '"' + name + '"');
    return 1;
}
