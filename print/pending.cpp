// Temporary definitions, until the print hub, its windows, and the cover page are built.

#include "base/abort.h"
#include "base/log.h"
#include "print/jobs/services.h"
#include "print/messages.h"
#include "print/report/layout.h"

void xp_cover_page(xp_job_def& job, short)
{
    x_log(job.task, "The cover page is not built yet");
}

void xh_restore_after_preview(short)
{
    kn::Fatal("The print hub is not built yet");
}

void xh_end_hub(short)
{
    kn::Fatal("The print hub is not built yet");
}

short xh_hub_default_kind(short)
{
    return kn::print::Destination::Printer;
}

short xh_record_background_step(short, xp_setup_def*)
{
    kn::Fatal("The print hub is not built yet");
}
