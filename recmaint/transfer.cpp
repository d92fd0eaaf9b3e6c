// The start of a transfer: the task, the files, the question before a removal and the period check. What
// follows runs from the print hub.
#include "recmaint/transfer.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "datafile/file_choice.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"
#include "recmaint/detail/transfer_run.h"
#include "resources/messages/recmaint.h"
#include "screen/message_box.h"

#include <memory>
#include <string>

using namespace kn;
using namespace kn::recmaint;

void x_transfer(short task_group, short task_number, const char* file_type, short kind, short file_code,
                short second_file_code, short record_type, const char* removal_field,
                const char* sequence_field, short highest_sequence)
{
    const int id = task_group * 1000 + task_number;
    knApplication* application = KNGetApplication();
    knTask* task = application && id > 0 && id <= UINT16_MAX
                       ? application->FindTask(static_cast<unsigned short>(id))
                       : nullptr;
    if (!task)
        Fatal(Fault::NoTransferTask);
    task->knTask::Start();
    TransferRun::Start(
        new TransferRun(*task, kind, record_type, removal_field, sequence_field, highest_sequence), file_type,
        file_code, second_file_code);
}

namespace kn::recmaint {

TransferRun::TransferRun(knTask& task, short kind, short recordType, const char* removalField,
                         const char* sequenceField, short highestSequence)
    : task_(task), taskId_(static_cast<short>(task.ID())), kind_(kind), recordType_(recordType),
      removalName_(TextOrEmpty(removalField).substr(0, 7)),
      sequenceName_(TextOrEmpty(sequenceField).substr(0, 7)), highestSequence_(highestSequence)
{}

void TransferRun::Start(TransferRun* run, const char* fileType, short fileCode, short secondFileCode)
{
    if (run->ChooseFiles(fileType, fileCode, secondFileCode) && run->Confirmed() && run->PeriodsAgree()) {
        run->HandToHub();
        return;
    }
    // Ended by the user or refused before the hub: nothing is handed to a background process.
    run->task_.SetStatus(run->failed_ ? knTask::Unsuccessful : knTask::Cancelled);
    End(reinterpret_cast<intptr_t>(run));
}

bool TransferRun::ChooseFiles(const char* fileType, short fileCode, short secondFileCode)
{
    xio_ask_def ask{.task = taskId_,
                    .mode = IsTransfer() ? AskFor::SourceAndDestination : AskFor::OneFile,
                    .file_code = fileCode,
                    .second_file_code = secondFileCode};
    CopyText(ask.file_kind, TextOrEmpty(fileType).substr(0, 3));
    if (xio_ask_file(&ask) != Status::Ok)
        return false;
    if (IsTransfer()) {
        target_ = ask.file;
        source_ = ask.second_file;
    } else {
        source_ = ask.file;
    }
    sourceOpen_ = source_ != 0;
    if (!sourceOpen_)
        return false;

    xio_file_def source;
    xio_get_def(source_, &source);
    sourceRecordTypes_ = source.record_types;
    sourceName_ = ToUpper(TextOf(source.path));
    fileDescription_ = std::string(TextOf(source.description));
    if (target_) {
        xio_file_def target;
        xio_get_def(target_, &target);
        targetName_ = ToUpper(TextOf(target.path));
    }
    return !IsTransfer() || target_ != 0;
}

// A background process cannot be asked: its user agreed when the run was handed to it.
bool TransferRun::Confirmed()
{
    if (IsTransfer() || base::InBackground())
        return true;
    const std::string question = "This program removes " + Plural(fileDescription_) + " permanently!";
    return xw_wr_message(0, MessageKind::OkCancel, question.c_str()) == Answer::Ok;
}

bool TransferRun::PeriodsAgree()
{
    if (!IsTransfer())
        return true;
    sourcePeriod_ = FindPeriodFields(source_);
    if (sourcePeriod_.update == 0 && sourcePeriod_.period == 0)
        return true;
    periodChecked_ = true;
    // A period that cannot be read is not "no period": the target would take over the source's.
    const auto read = [this](short file, const PeriodFields& fields, Period& period) {
        const short status = ReadPeriod(file, fields, period);
        if (status != Status::Ok) {
            ReportStatus(file, status);
            failed_ = true;
        }
        return status == Status::Ok;
    };
    Period source;
    if (!read(source_, sourcePeriod_, source) ||
        !read(target_, FindPeriodFields(target_, &sourcePeriod_), targetPeriod_))
        return false;
    if (TakePeriod(source, targetPeriod_))
        return true;
    xw_wr_message(0, MessageKind::Warning, "Unupdated files must be in the same period.");
    return false;
}

void TransferRun::HandToHub()
{
    xio_rec_def type;
    xio_get_rec_def(source_, recordType_, &type, kFull);

    // Its title stays empty: the destination is named after the task.
    destination_.task = taskId_;
    destination_.kind = print::Destination::Printer;

    hub_.task_id = taskId_;
    CopyText(hub_.report_word, IsTransfer() ? "transfer" : "removal");
    CopyText(hub_.print_word, IsTransfer() ? "transfer" : "remove");
    CopyText(hub_.destination_labels[0], "summary report");
    hub_.range_file = source_;
    hub_.range_record_type = recordType_;
    hub_.range_key = kPrimaryKey;
    xio_fld_def first;
    xio_get_fld_def(source_, type.first_field, &first, kFull);
    std::string rangeFields(TextOf(first.name));
    // A key of one field has the field that follows it as a second range field, which the ranges show.
    if (type.key_field_count == 1 && type.field_count > 1) {
        xio_fld_def next;
        xio_get_fld_def(source_, static_cast<short>(type.first_field + 1), &next, kFull);
        rangeFields += ',';
        rangeFields += TextOf(next.name);
    }
    CopyText(hub_.range_fields, rangeFields);
    hub_.condition_file = source_;
    hub_.condition_record_type = recordType_;
    hub_.destinations[0] = &destination_;
    hub_.print_fn = Print;
    hub_.end_fn = End;
    hub_.user_data = reinterpret_cast<intptr_t>(this);
    // The run goes on from the hub's window, or has ended already.
    xh_process_hub(&hub_);
}

void TransferRun::End(intptr_t user)
{
    std::unique_ptr<TransferRun> run(reinterpret_cast<TransferRun*>(user));
    if (run->sourceOpen_)
        xio_cls_file(run->source_);
    if (run->target_)
        xio_cls_file(run->target_);
    run->task_.End(knTask::Idle);
}

} // namespace kn::recmaint
