/*
 * Opens a data file exclusively, has its index trees checked and closes it again, telling the sink
 * of each finding. Check runs these steps in order and shares the control block cb_ between them:
 * a null block means that there is nothing left to examine or close. Helpers turn engine results
 * and damage codes into event kinds and readable names. The destructor removes the work files
 * whose paths the object holds.
 */
#include "filecheck/check.h"

#include "base/errors.h"
#include "datafile/dictionary.h"
#include "datafile/internal/file_block.h"
#include "platform/sys/files.h"
#include "recmgr/internal/ixf.h"

#include <cstring>
#include <new>

using namespace kn;
using namespace kn::check;
using namespace kn::recmgr;

namespace kn::check {

// The engine's result decides first, because a bad header or a short read speaks of the content.
// For other results the I/O status tells why the open failed.
int32_t OpenFailureKind(int result)
{
    if (result == kBadHeader || result == kShortRead)
        return EventKind::NotADataFile;
    switch (x_io_status()) {
    case IoStatus::Unavailable: return EventKind::NoDevice;
    case IoStatus::NotFound: return EventKind::NotFound;
    case IoStatus::WriteProtected: return EventKind::WriteProtected;
    case IoStatus::InUse: return EventKind::InUse;
    default: return EventKind::IoError;
    }
}

const char* DamageName(int32_t code)
{
    switch (code) {
    case -200: return "unreadable header";
    case kBadRoot: return "bad root";
    case kBadNodeSpace: return "bad node space";
    case kBadNodeCount: return "bad node count";
    case kCircularNode: return "circular node";
    case kBadForwardPointer: return "bad forward pointer";
    case kBadReversePointer: return "bad reverse pointer";
    case kBadKeyLength: return "bad key length";
    case kBadIndexPointer: return "bad index pointer";
    case kBadLevelPointer: return "bad tree level pointer";
    case kBadNodeEntry: return "bad node entry";
    case kUnreadableNode: return "unreadable node";
    case kBadFreeNode: return "bad freechain node";
    case kCorruptHeader: return "corrupte header";
    case kBadKeySequence: return "bad key sequence";
    default: return "low level problem";
    }
}

// Accepts a null block, and closes the file only if the block's state says it is open. The
// caller's pointer is null afterwards.
void CloseAndFree(std::unique_ptr<ixf_control_block>& cb)
{
    if (cb && cb->state == 'O')
        knio_close_engine(cb.get());
    cb.reset();
}

} // namespace kn::check

knFileCkRbld::knFileCkRbld(const knCkRbldSink& sink, const char* path, const ProgressFns& progress)
    : path_(path), progress_(progress), sink_(sink)
{}

// The block is freed without closing the file: only a failed step leaves one, and it has closed the file.
// The work files of a fix go with the object, but for rejected records that a successful fix kept.
knFileCkRbld::~knFileCkRbld()
{
    // An empty path means that there is no such work file to delete.
    if (!copyPath_.empty())
        ixf_delete_file(copyPath_.c_str());
    if (!rejectsPath_.empty() && !keepRejects_)
        ixf_delete_file(rejectsPath_.c_str());
}

int knFileCkRbld::SendKind(int32_t kind)
{
    event_.SetKind(kind);
    return Send(sink_, event_);
}

// Only Stop makes this return false. Another answer that is not GoOn skips the rest of the phase,
// its closing event included, but lets the run continue.
bool knFileCkRbld::Check()
{
    event_.SetPhase(Phase::InitialData);
    int answer = SendKind(EventKind::PhaseBegins);
    if (answer == Answer::GoOn)
        answer = Open();
    // A file that failed to open, or that the tree check closed after marking it, has nothing to close.
    if (answer == Answer::GoOn && cb_)
        answer = CheckTrees();
    if (answer == Answer::GoOn && cb_)
        answer = Close();
    if (answer != Answer::GoOn)
        return answer != Answer::Stop;
    return SendKind(EventKind::PhaseEnds) != Answer::Stop;
}

int knFileCkRbld::Open()
{
    return OpenAs(kUpdateAccess);
}

int knFileCkRbld::OpenAs(int access)
{
    // A block left from an earlier open is reused, but blanked before the engine sees it.
    if (!cb_) {
        cb_.reset(new (std::nothrow) ixf_control_block{});
        if (!cb_)
            return ReportStatus(Status::OutOfMemory, event_, sink_);
    }
    *cb_ = {};
    result_ = ixf_open_unchecked(cb_.get(), path_, kExclusive, access);
    if (result_ == kOk) {
        // The comparison includes the terminating zero, so "1.0" matches while "1.01" does not. A
        // file whose section record cannot be read is not told as old.
        char format[6] = {};
        if (ixf_find(cb_.get(), datafile::kDictionaryIndex, datafile::kSectionKey, 0, format,
                     sizeof format) != kOk ||
            std::strncmp(format, "1.0", sizeof format) != 0)
            return Answer::GoOn;
        return SendKind(EventKind::OldFormat);
    }
    // The kind is worked out before anything else happens, and the block is then dropped so that
    // Check skips the remaining steps.
    const int32_t kind = OpenFailureKind(result_);
    cb_.reset();
    return SendKind(kind);
}

int knFileCkRbld::CheckTrees()
{
    // Both accepted results leave the file open for Check to close, but the update marker is
    // cleared only after kOk.
    result_ = ixf_check_file(cb_.get(), progress_.examining, 0);
    if (result_ == kOk || result_ == -501) {
        if (result_ == kOk && ixf_clear_update_marker(cb_.get()) == kTransferFailed)
            SendKind(EventKind::CannotWrite);
        return Answer::GoOn;
    }
    // The damage code lives in the control block, so it is read before Close frees that block.
    // This event's answer is the one returned.
    const int answer = Tell(sink_, event_, EventKind::IndexDamage, DamageName(cb_->check_code));
    // The file is marked damaged only if the update marker could be cleared; a failure of either
    // step is told as CannotWrite.
    const bool cleared = ixf_clear_update_marker(cb_.get()) != kTransferFailed;
    if (!cleared || knio_mark_damaged(cb_.get()) != Status::Ok)
        SendKind(EventKind::CannotWrite);
    Close();
    return answer;
}

// Calling this without a block is told as an internal error, which is why Check tests cb_ first.
int knFileCkRbld::Close()
{
    if (!cb_)
        return SendKind(EventKind::InternalError);
    CloseAndFree(cb_);
    return Answer::GoOn;
}
