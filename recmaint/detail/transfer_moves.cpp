// The print function of a transfer: each range is one pass over the source from the range's start. A record
// that meets the conditions is locked and read again, written to the target with its notes and links in one
// update, and only then deleted from the source; one that another user holds, a duplicate, or one that a
// removal keeps stays where it is, named in the report when it is not the removal field that keeps it, and
// the pass goes on with the next record.
#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/internal/hooks.h"
#include "datafile/internal/fitted_numbers.h"
#include "datafile/xio.h"
#include "platform/gui/windows.h"
#include "print/messages.h"
#include "recmaint/detail/transfer_run.h"
#include "screen/message_box.h"
#include "select/conditions.h"
#include "select/ranges.h"

#include <algorithm>
#include <cmath>

namespace kn::recmaint {

short TransferRun::Print(xh_print_args* args)
{
    auto* run = reinterpret_cast<TransferRun*>(args->user_data);
    const auto macro = xm_get_status();
    // A run that goes to the background only records its choices here: the background process moves.
    const bool handedOver = run->task_.AllowBackground() && !base::InBackground();
    if (!handedOver && macro != knApplication::RecordingStep && macro != knApplication::ChangingStep)
        run->Run(*args);
    return 1;
}

void TransferRun::Run(const xh_print_args& args)
{
    job_ = args.jobs[0];
    PrepareReport();
    if (IsTransfer() && lastRunField_) {
        if (const short status = xio_rd_header(target_, HeaderOf(lastRunField_), kLock)) {
            ReportStatus(target_, status);
            return;
        }
        lastRunHeld_ = true;
        x_value_def last{};
        xio_get_field(target_, HeaderOf(lastRunField_), lastRunField_, &last);
        if (last.num >= 0 && last.num < INT32_MAX)
            runNumber_ = static_cast<int32_t>(last.num) + 1;
    }

    count_ = 0;
    if (args.range_set)
        xr_reset_ranges(args.range_set);
    bool going = true;
    for (bool first = true; going && !diskFull_ && !sequenceSpent_; first = false) {
        if (args.range_set ? !xr_next_range(args.range_set) : !first)
            break;
        if (!args.range_set)
            xio_clr_record(source_, recordType_);
        going = Pass(args);
    }
    Summarize(job_);
}

short TransferRun::HeaderOf(short field) const
{
    xio_fld_def definition;
    xio_get_fld_def(target_, field, &definition, kBrief);
    return definition.owner;
}

double TransferRun::HighestOf(short field) const
{
    xio_fld_def definition{};
    xio_get_fld_def(target_, field, &definition, kBrief);
    const double digits = definition.type == FieldType::Numeric && definition.length >= 1
                              ? std::pow(10, definition.length) - 1
                              : 0;
    return digits > 0 ? std::min(digits, double{INT32_MAX}) : double{INT32_MAX};
}

bool TransferRun::Pass(const xh_print_args& args)
{
    if (IsTransfer())
        sequenceField_ = sequenceName_.empty()
                             ? short{0}
                             : xio_num(target_, OwnerKind::Record, recordType_, sequenceName_.c_str());
    else
        removalField_ = removalName_.empty()
                            ? short{0}
                            : xio_num(source_, OwnerKind::Record, recordType_, removalName_.c_str());

    // From the range's start, which xr_next_range has put into the buffer.
    for (short status = xio_rd_ge(source_, recordType_, kPrimaryKey, kNoLock);;
         status = xio_rd_next(source_, recordType_, kPrimaryKey, kNoLock)) {
        if (status == Status::AtEnd)
            return true;
        if (status != Status::Ok) {
            ReportStatus(source_, status);
            return false;
        }
        if (args.range_set && !xr_in_ranges(args.range_set))
            return true;
        if (Takes(args) && MoveRecord(args) == Outcome::Stop)
            return false;
        if (diskFull_ || sequenceSpent_)
            return true;
    }
}

bool TransferRun::Takes(const xh_print_args& args) const
{
    return args.condition_set == 0 || xc_meets_conditions(args.condition_set, source_, recordType_, 0, 0, 1);
}

bool TransferRun::Marked() const
{
    if (IsTransfer() || removalField_ == 0)
        return true;
    x_value_def marked{};
    xio_get_field(source_, 0, removalField_, &marked);
    return marked.yes_no != 0;
}

TransferRun::Outcome TransferRun::MoveRecord(const xh_print_args& args)
{
    // Held by another user, or deleted since: it is not ours to move. The one that stays is named, unless a
    // removal would have kept it all the same.
    const bool marked = Marked();
    short status = xio_rd_record(source_, recordType_, kPrimaryKey, kLock);
    if (status == Status::InUse && marked)
        PrintInUse(job_);
    if (status == Status::InUse || status == Status::NotFound)
        return Outcome::Kept;
    if (status != Status::Ok) {
        ReportStatus(source_, status);
        return Outcome::Stop;
    }
    if (!Takes(args))
        return Outcome::Kept; // changed since it was chosen
    if (IsTransfer()) {
        if (const Outcome copied = CopyToTarget(); copied != Outcome::Moved)
            return copied;
    } else if (!Marked()) {
        return Outcome::Kept;
    }
    status = xio_del_record(source_, recordType_);
    if (status != Status::Ok) {
        ReportStatus(source_, status);
        if (IsTransfer())
            TakeBack();
        return Outcome::Stop;
    }
    ++count_;
    // Only now is it moved: one taken back is not told of.
    if (IsTransfer() && (!fitted_.empty() || !left_.empty()))
        PrintFitted(job_);
    return Outcome::Moved;
}

// One update of the target takes the record with its notes and links, so that a run killed on the way leaves
// none of them there; the source lets the record go only once that update has ended.
TransferRun::Outcome TransferRun::CopyToTarget()
{
    if (const short status = xio_start_writes(target_)) {
        ReportStatus(target_, status);
        return Outcome::Stop;
    }
    Outcome copied = WriteToTarget();
    if (copied == Outcome::Moved)
        copied = MoveAttachments();
    const short ended = xio_end_writes(target_);
    if (ended == Status::Ok || copied != Outcome::Moved)
        return copied;
    // The writer puts back an update that it cannot end; should that fail too, the user hears of it.
    return GiveUp(ended);
}

TransferRun::Outcome TransferRun::MoveAttachments()
{
    for (const auto move : {xio_move_notes, xio_move_file_links}) {
        const short status = move(source_, target_, recordType_);
        if (status != Status::Ok && status != Status::NotFound)
            return GiveUp(status); // the record stays in the source alone, with what it has
    }
    return Outcome::Moved;
}

TransferRun::Outcome TransferRun::WriteToTarget()
{
    xio_move_record(source_, recordType_, target_, recordType_);
    datafile::FitMovedToDigits(target_, recordType_);
    fitted_ = datafile::FieldsFittedInMove(target_);
    std::ranges::copy(FieldsCutInMove(source_, target_, narrower_), std::back_inserter(fitted_));
    std::ranges::copy(FitToTargetFields(source_, target_, held_), std::back_inserter(fitted_));
    std::ranges::sort(fitted_);
    fitted_.erase(std::ranges::unique(fitted_).begin(), fitted_.end());
    left_ = FieldsLeftInMove(source_, withoutPlace_);
    if (runNumber_ > 0) {
        // A number past the field's digits would not be the record's own: the run ends before it, and the
        // records from this one on stay in the source.
        if (seqField_ && sequence_ + 1 > highestSeq_) {
            sequenceSpent_ = true;
            return Outcome::Kept;
        }
        // The number goes with the stamp: a record that cannot be written leaves a gap, and no other record
        // of the run takes its number.
        ++sequence_;
        x_value_def value{};
        if (runField_) {
            value.num = runNumber_;
            xio_put_field(target_, 0, runField_, &value);
        }
        if (seqField_) {
            value.num = sequence_;
            xio_put_field(target_, 0, seqField_, &value);
        }
    }
    short status = xio_wr_record(target_, recordType_, nullptr);
    // Raised past its field's digits, the number would no longer be the one its key tells.
    const double highest = sequenceField_ ? std::min<double>(highestSequence_, HighestOf(sequenceField_)) : 0;
    while (status == Status::DuplicateKey && sequenceField_) {
        x_value_def raised{};
        xio_get_field(target_, 0, sequenceField_, &raised);
        if (raised.num + 1 > highest)
            break;
        raised.num += 1;
        xio_put_field(target_, 0, sequenceField_, &raised);
        status = xio_wr_record(target_, recordType_, nullptr);
    }
    switch (status) {
    case Status::Ok: return Outcome::Moved;
    case Status::DuplicateKey: PrintDuplicate(job_); return Outcome::Kept;
    case Status::NoRoom: diskFull_ = true; return Outcome::Kept;
    default: ReportStatus(target_, status); return Outcome::Stop;
    }
}

// A record that is in both files now must not pass unnoticed. A failed write inside the target's update has
// put back the whole update already, the record with it.
void TransferRun::TakeBack()
{
    const short status = xio_del_record(target_, recordType_);
    if (status != Status::Ok && status != Status::NotFound)
        ReportStatus(target_, status);
}

// The record stays in the source. A full disk ends the run, which tells of it at its end; any other failure
// is told at once.
TransferRun::Outcome TransferRun::GiveUp(short status)
{
    if (status == Status::NoRoom)
        diskFull_ = true;
    else
        ReportStatus(target_, status);
    TakeBack();
    return diskFull_ ? Outcome::Kept : Outcome::Stop;
}

void TransferRun::Warn(const std::string& text) const
{
    xp_show_message(0, MessageKind::Warning, text.c_str());
}

// The data layer's message names the file; a worker's is handed over without it, since the file may be
// closed by the time the primary thread shows it.
void TransferRun::ReportStatus(short file, short status) const
{
    if (base::InBackground() || base::OnPrimaryThread())
        xio_io_error(file != 0 && xio_status(file) == status ? file : short{0}, status);
    else
        PostCall([status] { xio_io_error(0, status); });
}

} // namespace kn::recmaint
