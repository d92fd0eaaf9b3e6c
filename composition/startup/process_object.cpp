#include "composition/startup.h"

#include "appframe/application.h"
#include "platform/gui/classes.h"
#include "platform/sys/text.h"
#include "print/files.h"

void knProcessObjectTask::Start()
{
    knTask::Start();
    if (KNGetApplication()->InBackground())
        SetName("Printing file");
    xp_print_stored_file(ID(), kn::StoredFileKind::Printouts, path_, nullptr);
}

void knApplication::ProcessStandardObject(const CString& path)
{
    const std::string ending = kn::ToUpper(path.Right(4).str());
    if (ending == ".MAC") {
        ProcessMacro();
    } else if (ending == ".DEV" || ending == ".PRN" || ending == ".TXT" || ending == ".LOG") {
        if (auto* const task = dynamic_cast<knProcessObjectTask*>(FindTask(knProcessObjectTask::kId))) {
            task->SetFilePath(path);
            task->Start();
        }
    } else {
        AfxMessageBox("Invalid file type.");
    }
}
