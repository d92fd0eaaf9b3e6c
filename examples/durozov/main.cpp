// A stand-in for the task manager of the family. It has no window: it holds its mutex, reads its mailslot,
// keeps a record in the task file for each background task that runs, writes what it hears to
// "durozov.log" in the Windows folder, and ends when the last application of the family has ended.

#include "appframe/task_manager.h"
#include "appframe/taskfile.h"
#include "platform/sys/files.h"
#include "platform/sys/mutexes.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/text.h"

#include <algorithm>
#include <vector>

using kn::taskfile::Message;
using kn::taskfile::MessageType;

namespace {

constexpr DWORD kPatience = 250;
constexpr int64_t kHeaderSize = 6;

bool FamilyRuns()
{
    const HANDLE mutex = OpenMutex("WENDMARROW.SEM");
    if (mutex == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(mutex);
    return true;
}

void Log(const std::string& line)
{
    const kn::File log(GetWindowsDirectory() + "\\durozov.log", GENERIC_WRITE, kn::kShareAll, OPEN_ALWAYS);
    (void)log.Append(kn::AsBytes(line + "\n"));
}

std::string Describe(const Message& message)
{
    const auto process = std::to_string(message.ProcessId());
    switch (message.Type()) {
    case MessageType::TaskStarted:
        return kn::Format("started %s %s \"%s\" terminate=%d \"%s\"", process.c_str(),
                          std::string(message.Abbreviation()).c_str(), std::string(message.Name()).c_str(),
                          message.AllowTerminate(), std::string(message.Text()).c_str());
    case MessageType::TaskEnded:
        return kn::Format("ended %s %u \"%s\"", process.c_str(), message.Value(),
                          std::string(message.Text()).c_str());
    case MessageType::Progress:
        return kn::Format("progress %s %u \"%s\"", process.c_str(), message.Value(),
                          std::string(message.Text()).c_str());
    case MessageType::Activate: return "activate";
    case MessageType::Deactivate: return "deactivate";
    case MessageType::TaskStarting: return "starting";
    case MessageType::ProgramName:
        return kn::Format("name %s \"%s\"", process.c_str(), std::string(message.ProgramName()).c_str());
    case MessageType::Status: return kn::Format("status %s %u", process.c_str(), message.Value());
    default: return kn::Format("unknown %d", message.Type());
    }
}

// The task file, open and read for as long as the object lives.
class TaskFile {
public:
    TaskFile() : file_(xt_opn_file())
    {
        for (xt_task_def record; file_ != INVALID_HANDLE_VALUE && xt_read_record(&record);)
            records_.push_back(record);
    }
    TaskFile(const TaskFile&) = delete;
    TaskFile& operator=(const TaskFile&) = delete;
    ~TaskFile() { xt_cls_file(); }

    std::vector<xt_task_def>& Records() { return records_; }
    // Writes a record back, or adds one at the end.
    void Put(size_t index, const xt_task_def& record)
    {
        if (WriteFileAt(file_, kHeaderSize + static_cast<int64_t>(index * sizeof record), &record,
                        sizeof record))
            (index < records_.size() ? records_[index] : records_.emplace_back()) = record;
    }
    // The record of a process; past the end when it has none.
    size_t Find(DWORD process) const
    {
        return std::ranges::find(records_, process, &xt_task_def::process_id) - records_.begin();
    }

private:
    HANDLE file_;
    std::vector<xt_task_def> records_;
};

xt_task_def RecordOf(const Message& message)
{
    xt_task_def record{.process_id = message.ProcessId()};
    kn::CopyText(record.application, message.Abbreviation());
    kn::CopyText(record.name, message.Name());
    xd_get_date(&record.start_date);
    xd_get_time(&record.start_time);
    record.start_time.hundredths = 0;
    record.allow_terminate = message.AllowTerminate();
    return record;
}

void Keep(const Message& message)
{
    TaskFile tasks;
    const size_t found = tasks.Find(message.ProcessId());
    const bool known = found < tasks.Records().size();
    switch (message.Type()) {
    case MessageType::TaskStarted: tasks.Put(known ? found : tasks.Find(0), RecordOf(message)); break;
    case MessageType::TaskEnded:
        if (known)
            tasks.Put(found, {});
        break;
    case MessageType::Progress:
        if (known) {
            xt_task_def record = tasks.Records()[found];
            record.task_id = message.Value();
            tasks.Put(found, record);
        }
        break;
    case MessageType::ProgramName:
        if (known) {
            xt_task_def record = tasks.Records()[found];
            kn::CopyText(record.name, message.ProgramName());
            tasks.Put(found, record);
        }
        break;
    default: break;
    }
}

// A process that was killed sends no end: its record goes once its mutex has.
void ForgetTheDead()
{
    TaskFile tasks;
    for (size_t i = 0; i < tasks.Records().size(); ++i)
        if (const DWORD process = tasks.Records()[i].process_id;
            process != 0 && !xt_process_active(process)) {
            Log(kn::Format("gone %lu", static_cast<unsigned long>(process)));
            tasks.Put(i, {});
        }
}

void Hear(const std::string& text)
{
    const auto bytes = kn::taskfile::DecodeFromMailslot(text);
    const auto message = bytes ? Message::FromBytes(*bytes) : std::nullopt;
    if (!message) {
        Log("malformed");
        return;
    }
    Log(Describe(*message));
    Keep(*message);
}

} // namespace

int main()
{
    // The mutex tells senders that the mailslot is there, so it comes second.
    const HANDLE mailslot = CreateMailslot(R"(\\.\mailslot\durozov)");
    if (mailslot == INVALID_HANDLE_VALUE)
        return 1; // another one runs already
    if (CreateMutex("durozov.sem") == INVALID_HANDLE_VALUE)
        return 1;
    ForgetTheDead();
    for (bool running = true; running;) {
        running = FamilyRuns();
        // Once the family has gone, what it sent before it went is still read.
        while (const auto text = ReadMailslot(mailslot, running ? kPatience : 0))
            Hear(*text);
        if (running)
            ForgetTheDead();
    }
    return 0;
}
