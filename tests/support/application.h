// An application object for tests, with tests/support/watch.h to watch what a process shows.
#pragma once

#include "appframe/application.h"
#include "appframe/task.h"
#include "tests/support/watch.h"

#include <string>
#include <vector>

namespace kn::test {

// "EX" 1.2.3, as it is before start-up. Its commands must be made with `new`.
class Application : public knApplication {
public:
    using knApplication::RunModes, knApplication::SetRunModes, knApplication::SetStationName,
        knApplication::SetNetworkActive;

    explicit Application(const RunModes& modes = {}) : knApplication("Example", "EX", "1.2.3", "1.0")
    {
        SetRunModes(modes);
    }
    ~Application() override { ExitInstance(); }

    // Every question about a new or another data folder, interfaces or custom descriptions is noted, and
    // answered by this.
    bool agrees = true;
    std::vector<std::string> asked;

    bool NewDataFolder() override { return Answer("new folder"); }
    bool OpenDataFolder(bool before) override { return Answer(before ? "open folder" : "folder back"); }
    bool ChangeInterface(bool before) override { return Answer(before ? "interface" : "interface back"); }
    bool ChangeCustomDescriptions(bool before) override
    {
        return Answer(before ? "descriptions" : "descriptions back");
    }

private:
    bool Answer(const char* question)
    {
        asked.emplace_back(question);
        return agrees;
    }
};

// Runs from Start until it is ended.
class Task : public knTask {
public:
    using knTask::knTask;
    void Start() override { knTask::Start(); }
};

} // namespace kn::test
