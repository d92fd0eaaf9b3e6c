// A command with a life: it is started, runs, and ends with a status. It is logged and reported to the task
// manager, and it is the unit that macros record and that goes to a background process.
#pragma once

#include "appframe/command.h"

#include <map>

class knSubTask;

namespace kn {
// A task's id is its group times this plus its option within the group. A macro step of a variable task
// records the group alone, as option 0.
inline constexpr int kTaskIdsPerGroup = 1000;
} // namespace kn

class knTask : public knCommand {
public:
    using FlagsType = uint32_t;
    struct Flag {
        enum : FlagsType {
            AllowMacro = 1,              // may be a macro step, and may go to the background
            AllowAutomaticTerminate = 2, // its background process may be ended at once
            AllowSecurity = 4,
            DefaultToolItem = 8,
            VariableID = 16,
            Common = 32,
            AllowManualTerminate = 64, // polls its status and ends by itself
        };
    };
    enum StatusType : int32_t { Idle = 0, Running = 1, Cancelled = 2, Unsuccessful = 3, Terminated = 4 };
    using SubTaskMap = std::map<unsigned short, knSubTask*>;

    knTask(const CString& name, FlagsType flags, unsigned short id, unsigned short bitmapId = 0,
           const CString& bitmapText = {}, const CString& backgroundName = {});
    knTask(const knTask&) = delete;
    knTask& operator=(const knTask&) = delete;
    // A run that has not ended is given up: nothing is started or shown, and no success is reported.
    ~knTask() override;

    // An override calls knTask::Start first.
    virtual void Start() = 0;
    // Idle and Running keep the status that the run has.
    virtual void End(StatusType status = Idle);
    bool IsEnabled() const override;

    StatusType Status() const { return status_; }
    // Whether the last run ended cancelled, unsuccessful or terminated, a run whose background process
    // could not be started included: what the caller learns once End has made the task idle again.
    bool LastRunFailed() const { return lastRunFailed_; }
    // Never moves an idle task.
    void SetStatus(StatusType status);
    // Reported with the end of a background run.
    const CString& StatusMessage() const { return statusMessage_; }
    void SetStatusMessage(const CString& text) { statusMessage_ = text; }

    // During a run these are the run's name, and CommonName stays the command's.
    CString Name() const override;
    void SetName(const CString& name) override;
    virtual CString CommonName() { return knCommand::Name(); }

    bool AllowMacro() const { return flags_ & Flag::AllowMacro; }
    bool AllowAutomaticTerminate() const { return flags_ & Flag::AllowAutomaticTerminate; }
    bool AllowManualTerminate() const { return flags_ & Flag::AllowManualTerminate; }
    bool AllowTerminate() const { return AllowAutomaticTerminate() || AllowManualTerminate(); }
    bool AllowSecurity() const { return flags_ & Flag::AllowSecurity; }
    bool DefaultToolItem() const override { return flags_ & Flag::DefaultToolItem; }
    bool VariableID() const override { return flags_ & Flag::VariableID; }
    bool Common() const override { return flags_ & Flag::Common; }

    // During a run: whether it only collects its answers, for the background process that End starts.
    bool AllowBackground() const { return status_ == Idle ? AllowMacro() : backgroundRun_; }
    void SetAllowBackground(bool allow) { backgroundRun_ = allow; }
    // Whether the current macro step is this run's own one-step macro, kept for its background process.
    bool OwnsBackgroundStep() const { return ownsBackgroundStep_; }
    // What the task manager shows; when empty, the task's name serves.
    const CString& BackgroundName() const { return backgroundName_; }
    void SetBackgroundName(const CString& name);
    void UpdateBackgroundStatus(short id, const CString& text);
    void InitBackground();
    void TermBackground();
    bool StartBackgroundProcess(CString& message);

    bool SecurityAccessAllowed() const override;
    // For a task with a variable id, whose rights are stored by name.
    void UpdateSecurityID(const CString& newName);
    void RemoveFromSecurity() { UpdateSecurityID({}); }

    // Sub-tasks enter and leave by themselves, and the task deletes those that are left.
    void AddSubTask(knSubTask* subTask);
    void RemoveSubTask(unsigned short id) { subTasks_.erase(id); }
    knSubTask* FindSubTask(unsigned short id) const;
    SubTaskMap::const_iterator BeginSubTask() const { return subTasks_.begin(); }
    SubTaskMap::const_iterator EndSubTask() const { return subTasks_.end(); }

private:
    void NameStep() const;
    bool HandOverToBackground();
    void LogEnd() const;
    void ReportEnd() const;
    void GiveUpRun();
    void EndRun();

    FlagsType flags_;
    CString currentName_;
    CString backgroundName_;
    StatusType status_ = Idle;
    CString statusMessage_;
    bool backgroundRun_ = false;
    bool ownsBackgroundStep_ = false;
    bool lastRunFailed_ = false;
    SubTaskMap subTasks_;
};

// A part of a task with an access right of its own. Its id is task number * 1000 + option number.
class knSubTask {
public:
    knSubTask(knTask* task, const CString& name, unsigned short id);
    knSubTask(const knSubTask&) = delete;
    knSubTask& operator=(const knSubTask&) = delete;
    virtual ~knSubTask();

    knTask* Task() const { return task_; }
    unsigned short ID() const { return id_; }
    const CString& Name() const { return name_; }
    void SetName(const CString& name) { name_ = name; }
    bool SecurityAccessAllowed() const;

private:
    knTask* task_;
    CString name_;
    unsigned short id_;
};
