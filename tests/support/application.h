// An application object for tests, and a way to watch a process that shows a message or aborts.
#pragma once

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/path.h"
#include "platform/sys/file.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <cstdio>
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

inline std::string Log()
{
    return ReadWholeFile(knPath::Miscellaneous("kn.log")).value_or("");
}

// Without a display a box is written as "[caption] text", with its further lines indented.
inline std::string TextsOfBoxes(std::string_view written)
{
    std::string texts;
    for (std::string_view line : Split(written, '\n')) {
        if (line.starts_with('\t') && !texts.empty())
            texts.back() = '\r', line.remove_prefix(1);
        else if (const size_t end = line.find("] "); line.starts_with('[') && end != line.npos)
            line.remove_prefix(end + 2);
        texts.append(line) += '\n';
    }
    texts.pop_back();
    return texts;
}

struct Outcome {
    int exitCode;
    std::string shown; // the texts of its messages, a line each
    std::string log;
};

// Runs a function in a child process, whose messages need no answer. The system must be installed.
inline Outcome Watch(const std::function<void()>& body)
{
    constexpr std::string_view kShown = R"(C:\shown.txt)";
    const int exitCode = Child([&] {
                             if (!std::freopen(HostPathOf(kShown).c_str(), "w", stderr))
                                 return -1;
                             body();
                             return std::fflush(stderr);
                         }).Wait();
    return {exitCode, TextsOfBoxes(Contents(kShown)), Log()};
}

} // namespace kn::test
