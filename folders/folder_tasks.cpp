// What the folder commands share, and those that only open a window.

#include "folders/data_folders.h"

#include "appframe/application.h"
#include "folders/control.h"
#include "folders/detail/folder_windows.h"
#include "screen/window.h"

using namespace kn;
using namespace kn::folders;

bool knFolderTask::IsEnabled() const
{
    return knTask::IsEnabled() && !KNGetApplication()->ActiveTasks();
}

void knFolderTask::EditControlFile(void (*edit)(short task, short controlFile))
{
    knTask::Start();
    const short file = xc_open_control_file(ControlFileMode::Write);
    if (file == kControlFileNotOpen)
        return End(Unsuccessful);
    edit(static_cast<short>(ID()), file);
    xc_cls_control_file(file);
    End();
}

void knNewFolderTask::Start()
{
    knTask::Start();
    x_new_folder(SystemScreens(), kNew);
    End();
}

void knOpenFolderTask::Start()
{
    knTask::Start();
    if (!x_select_folder(kOpen, SystemScreens()))
        LoadControlFile();
    xw_refresh();
    End();
}
