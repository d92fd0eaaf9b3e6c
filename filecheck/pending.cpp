// Temporary definitions, until the fix and the upgrade are built: the maintenance task stays disabled, no
// file is fixed, and no file is upgraded.

#include "base/abort.h"
#include "datafile/definitions.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "filecheck/check_task.h"
#include "filecheck/rebuild.h"
#include "filecheck/upgrade.h"
#include "platform/sys/text.h"

// clang-format off
void knVavoVedavuTask::Start() { kn::Fatal("The file check is not built yet"); }
bool knVavoVedavuTask::IsEnabled() const { return false; }
// clang-format on

knRebuild::knRebuild(const knCkRbldSink& sink, xio_request_fn, kn::check::DescriptionFn,
                     kn::check::KeyFormatFn, const char* path, const char*, bool,
                     const kn::check::ProgressFns&, kn::check::FileCodeFn)
    : sink_(sink), path_(path)
{}

bool knRebuild::Run()
{
    kn::Fatal("The file fix is not built yet");
}

// A file that opens at the current version needs nothing; any other cannot be upgraded yet.
short x_upgrade_file(short, const char* path, short)
{
    xio_open_def open{.read_only = 1, .share = kn::Share::Shared};
    kn::CopyText(open.path, kn::TextOrEmpty(path));
    if (xio_open_file(&open) != kn::Status::Ok)
        return kn::Status::Incompatible;
    xio_cls_file(open.file);
    return kn::Status::Ok;
}
