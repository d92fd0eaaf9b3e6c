#include "appframe/task.h"

#include "appframe/application.h"
#include "appframe/internal/hooks.h"
#include "appframe/macros.h"
#include "appframe/task_manager.h"
#include "base/errors.h"
#include "base/internal/hooks.h"
#include "base/log.h"
#include "base/values.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

using kn::base::InBackground;

namespace {

constexpr unsigned short kMacrosTaskId = 7110;

bool MacroIs(knApplication::MacroStatusType status)
{
    return xm_get_status() == status;
}

// While a step is recorded or changed its task only collects answers, and that is not worth logging.
bool EditingStep()
{
    return MacroIs(knApplication::RecordingStep) || MacroIs(knApplication::ChangingStep);
}

bool BackgroundRunPossible()
{
    const knApplication* application = KNGetApplication();
    return application && !application->InBackground() && !application->TestMode() &&
           MacroIs(knApplication::NoMacro) && !xm_background_step_open();
}

void ChangeStep(short task, auto change)
{
    xm_step_def step;
    xm_get_step(task, &step);
    change(step);
    xm_put_step(task, &step);
}

// Without a macro only the Macros task keeps others from starting; with one, any other task does.
bool AnotherTaskIsInTheWay(const knApplication& application)
{
    const auto isActive = [](const knCommand* command) {
        const auto* task = dynamic_cast<const knTask*>(command);
        return task && task->Status() != knTask::Idle;
    };
    if (MacroIs(knApplication::NoMacro))
        return isActive(application.FindCommand(kMacrosTaskId));
    return std::ranges::any_of(application.Commands(), [&](const auto& entry) {
        return entry.first != kMacrosTaskId && isActive(entry.second);
    });
}

} // namespace

knTask::knTask(const CString& name, FlagsType flags, unsigned short id, unsigned short bitmapId,
               const CString& bitmapText, const CString& backgroundName)
    : knCommand(name, id, bitmapId, bitmapText, flags & Flag::VariableID, flags & Flag::Common), flags_(flags)
{
    SetBackgroundName(backgroundName);
}

knTask::~knTask()
{
    if (status_ != Idle)
        GiveUpRun();
    while (!subTasks_.empty())
        delete subTasks_.begin()->second;
}

void knTask::Start()
{
    if (status_ != Idle)
        return;
    currentName_ = knCommand::Name();
    backgroundRun_ = AllowMacro() && BackgroundRunPossible();
    status_ = Running;

    if (MacroIs(knApplication::RunningMacro) || (MacroIs(knApplication::NoMacro) && !InBackground()))
        x_log_extended(ID(), "Start", true);
    if (backgroundRun_)
        InitBackground();
    else if (MacroIs(knApplication::RecordingStep))
        NameStep();
    xt_start_task(ID());
}

void knTask::End(StatusType status)
{
    if (status_ == Idle)
        return;
    if (status != Idle && status != Running)
        status_ = status;

    const bool handedOver =
        backgroundRun_ && status_ != Cancelled && status_ != Unsuccessful && HandOverToBackground();
    if (EditingStep())
        xm_end_step_recording(status_);
    else if (!handedOver)
        LogEnd();
    ReportEnd();

    if (InBackground() || MacroIs(knApplication::RunningMacro))
        ChangeStep(ID(), [&](xm_step_def& step) { step.status = static_cast<short>(status_); });
    TermBackground();
    EndRun();
}

bool knTask::IsEnabled() const
{
    if (status_ != Idle || !SecurityAccessAllowed() || !(MacroIs(knApplication::NoMacro) || AllowMacro()))
        return false;
    const knApplication* application = KNGetApplication();
    return !application || !AnotherTaskIsInTheWay(*application);
}

void knTask::SetStatus(StatusType status)
{
    if (status_ != Idle)
        status_ = status;
}

CString knTask::Name() const
{
    return status_ == Idle ? knCommand::Name() : currentName_;
}

void knTask::SetName(const CString& name)
{
    if (status_ == Idle) {
        knCommand::SetName(name);
    } else if (name != currentName_) {
        if (backgroundRun_ || MacroIs(knApplication::RecordingStep))
            ChangeStep(ID(), [&](xm_step_def& step) { kn::CopyText(step.task_name, name); });
        if (InBackground() && backgroundName_.IsEmpty())
            xt_set_prog_name(name);
        currentName_ = name;
    }
}

void knTask::SetBackgroundName(const CString& name)
{
    const CString described = knAlpha(name).ReplaceCustomDescriptions();
    if (described == backgroundName_)
        return;
    backgroundName_ = described;
    if (InBackground() && status_ == Running)
        xt_set_prog_name(backgroundName_);
}

void knTask::UpdateBackgroundStatus(short id, const CString& text)
{
    xt_update_task(id, text);
}

void knTask::InitBackground()
{
    backgroundRun_ = BackgroundRunPossible();
    if (!backgroundRun_)
        return;
    xm_open_background_step();
    ownsBackgroundStep_ = true;
    NameStep();
}

void knTask::TermBackground()
{
    // The step must go even when the run has since chosen to stay in the foreground.
    if (ownsBackgroundStep_)
        xm_close_background_step();
    ownsBackgroundStep_ = backgroundRun_ = false;
}

void knTask::AddSubTask(knSubTask* subTask)
{
    if (subTask->ID() != 0)
        subTasks_[subTask->ID()] = subTask;
}

knSubTask* knTask::FindSubTask(unsigned short id) const
{
    const auto found = subTasks_.find(id);
    return found == subTasks_.end() ? nullptr : found->second;
}

// Writes into the current step what a replay needs to find this task again.
void knTask::NameStep() const
{
    ChangeStep(ID(), [&](xm_step_def& step) {
        kn::CopyText(step.task_name, Name());
        step.task_id = VariableID() ? ID() / kn::kTaskIdsPerGroup * kn::kTaskIdsPerGroup : ID();
        if (VariableID())
            kn::CopyText(step.variable_name, Name());
    });
}

bool knTask::HandOverToBackground()
{
    CString message;
    const bool started = StartBackgroundProcess(message);
    xw_wr_message(0, started ? kn::MessageKind::StatusLine : kn::MessageKind::Error, message);
    return started;
}

void knTask::EndRun()
{
    lastRunFailed_ = status_ == Cancelled || status_ == Unsuccessful || status_ == Terminated;
    status_ = Idle;
}

void knTask::LogEnd() const
{
    const char* const outcome = status_ == Cancelled      ? "Cancelled"
                                : status_ == Unsuccessful ? "Unsuccessful"
                                : status_ == Terminated   ? "Terminated"
                                                          : "End";
    x_log_extended(ID(), outcome, true);
}

void knTask::ReportEnd() const
{
    xt_end_task(0, false,
                status_ == Unsuccessful ? kn::TaskEnd::Unsuccessful
                : status_ == Terminated ? kn::TaskEnd::Terminated
                                        : kn::TaskEnd::Normal);
}

void knTask::GiveUpRun()
{
    if (status_ != Running && !EditingStep())
        LogEnd();
    // An abort has made its own report, which must stay the last.
    if ((status_ == Unsuccessful || status_ == Terminated) && !x_aborting())
        ReportEnd();
    TermBackground();
    EndRun();
}

knSubTask::knSubTask(knTask* task, const CString& name, unsigned short id) : task_(task), name_(name), id_(id)
{
    task_->AddSubTask(this);
}

knSubTask::~knSubTask()
{
    task_->RemoveSubTask(id_);
}

bool knTask::StartBackgroundProcess(CString& message)
{
    return kn::framework::compositionHooks.startBackgroundProcess(*this, message);
}

bool knTask::SecurityAccessAllowed() const
{
    return kn::framework::featureHooks.taskAllowed(ID());
}

void knTask::UpdateSecurityID(const CString& newName)
{
    kn::framework::featureHooks.renameTaskRights(this, newName);
}

bool knSubTask::SecurityAccessAllowed() const
{
    return kn::framework::featureHooks.optionAllowed(static_cast<short>(id_ / kn::kTaskIdsPerGroup),
                                                     static_cast<short>(id_ % kn::kTaskIdsPerGroup));
}
