// Plays the task manager's part for a test: holds its mutex and reads its mailslot.
#pragma once

#include "appframe/taskfile.h"
#include "platform/sys/internal/threads.h"
#include "platform/sys/mutexes.h"
#include "platform/sys/processes.h"

#include <functional>
#include <optional>
#include <stdexcept>

namespace kn::test {

class FakeTaskManager {
public:
    FakeTaskManager()
        : mailslot_(CreateMailslot(R"(\\.\mailslot\durozov)")), mutex_(CreateMutex("durozov.sem"))
    {
        if (mailslot_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("Another task manager runs");
    }
    FakeTaskManager(const FakeTaskManager&) = delete;
    FakeTaskManager& operator=(const FakeTaskManager&) = delete;
    ~FakeTaskManager()
    {
        CloseHandle(mutex_);
        CloseHandle(mailslot_);
    }

    // The raw text of the next message; none when nothing comes in time.
    std::optional<std::string> NextText(DWORD milliseconds = 60'000) const
    {
        return ReadMailslot(mailslot_, milliseconds);
    }
    std::optional<taskfile::Message> Next(DWORD milliseconds = 60'000) const
    {
        const auto text = NextText(milliseconds);
        const auto bytes = text ? taskfile::DecodeFromMailslot(*text) : std::nullopt;
        return bytes ? taskfile::Message::FromBytes(*bytes) : std::nullopt;
    }
    // Whether nothing more has come by now. Messages are one write each, so they are there already.
    bool Quiet() const { return !NextText(0); }

private:
    HANDLE mailslot_;
    HANDLE mutex_;
};

// For what another process does in its own time.
inline bool Eventually(const std::function<bool()>& done)
{
    for (int tries = 0; tries < 6000; ++tries, Sleep(10))
        if (done())
            return true;
    return false;
}

} // namespace kn::test
