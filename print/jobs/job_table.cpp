// The numbered jobs, and the locking that lets a preview's worker and the primary thread share one.

#include "print/jobs.h"

#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "platform/sys/internal/threads.h"
#include "print/device.h"
#include "resources/messages/print.h"

using namespace kn;
using namespace kn::print;

namespace {

std::mutex tableMutex;
HandleTable<xp_job_def> jobs(kMaxJobs);

// Not the table's Checked, which would end the program under the lock: the closing work of an abort frees
// the jobs, and so takes it. The caller checks, outside the lock.
xp_job_def* FindJob(short number)
{
    const std::lock_guard lock(tableMutex);
    return jobs.Find(number);
}

short AddJob(std::unique_ptr<xp_job_def> job)
{
    const std::lock_guard lock(tableMutex);
    job->number = jobs.NextFree();
    return jobs.Add(std::move(job));
}

JobThread& SlotOf(xp_job_def& job, DWORD thread)
{
    const auto slot = std::ranges::find(job.threads, thread, &JobThread::id);
    if (slot == job.threads.end())
        Fatal(Fault::ThreadNotRegistered);
    return *slot;
}

} // namespace

short xp_new_job(xp_job_def** job)
{
    const short number = AddJob(std::make_unique<xp_job_def>());
    if (number == 0)
        Fatal(Fault::TooManyJobs);
    *job = xp_lock_job(number, 1);
    xp_add_job_thread(**job);
    return number;
}

void xp_free_job(short job)
{
    if (xp_job_def* record = FindJob(job))
        xp_preview_discard(*record);
    xp_discard_printer_context(job);
    const std::lock_guard lock(tableMutex);
    jobs.Remove(job);
}

short xp_job_exists(short job)
{
    return FindJob(job) != nullptr;
}

xp_job_def* xp_lock_job(short number, short take_semaphore)
{
    xp_job_def* job = FindJob(number);
    if (!job)
        Fatal(Fault::NoSuchJob);
    if (take_semaphore)
        job->mutex.lock();
    return job;
}

void xp_unlock_job(xp_job_def* job, short release_semaphore)
{
    SlotOf(*job, GetCurrentThreadId()).status = job->status;
    if (release_semaphore)
        job->mutex.unlock();
}

void xp_add_job_thread(xp_job_def& job)
{
    SlotOf(job, 0) = {GetCurrentThreadId()};
}
