// A program that drags files or a text onto the desktop as another application would, and the hand that moves
// them.
#pragma once

#include "tests/support/child.h"
#include "tests/support/desktop.h"
#include "tests/support/root.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kn::test {

// The drag source's window, and the hand that drags from it. The source tells the test when its drag has
// begun and what the target answers, so that the hand lets go only once the target has had its say.
class DragSource {
public:
    enum class Drop { Taken, Refused };

    // One that drags a text, given in UTF-8, instead of files.
    static constexpr struct Text {
    } kText{};
    DragSource(Text, const std::string& text) : DragSource(std::vector<std::string>{"--text=" + text}) {}

    explicit DragSource(std::vector<std::string> files)
    {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        // Qt's run-time folder would otherwise be made in the temporary folder, and outlive the test.
        const std::string runtime = HostRoot() + "/run/drag-source";
        mkdir((HostRoot() + "/run").c_str(), S_IRWXU);
        if (mkdir(runtime.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            throw std::runtime_error("no folder for the drag source");
        child_.emplace([&] {
            dup2(output[1], STDOUT_FILENO);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            std::vector<std::string> arguments{(BuildFolder() / "bin" / "drag_source").string()};
            arguments.insert(arguments.end(), files.begin(), files.end());
            std::vector<char*> pointers;
            for (std::string& argument : arguments)
                pointers.push_back(argument.data());
            pointers.push_back(nullptr);
            execv(pointers[0], pointers.data());
            return 127;
        });
        close(output[1]);
        output_ = output[0];
    }
    ~DragSource() { close(output_); }

    // From inside the source's window to a point inside another window, or of the screen when `to` is empty,
    // coming from the left as a user's hand would. A drop that the target is to take is let go once the
    // target has said that it takes it: over a busy target, the answer to the last move comes late, and the
    // source drops nothing that was not taken yet.
    void DragTo(const Desktop& desktop, const std::string& to, const std::string& at, Drop drop)
    {
        const auto space = at.find(' ');
        const int x = std::stoi(at.substr(0, space)), y = std::stoi(at.substr(space + 1));
        desktop.Xdotool({"mousemove", "--sync", "--window", desktop.AwaitActive("Drag Source"), "60", "60"});
        desktop.Xdotool({"mousedown", "1"});
        while (Line("its drag") != "dragging") {
        }
        // xdotool's --sync waits for a move that does not come when the pointer is there already: near the
        // window's left edge the steps meet, and each is taken once.
        for (int step = 10, last = -1; step >= 0; --step) {
            const int along = std::max(1, x - 10 * step);
            if (along == last)
                continue;
            if (to.empty())
                desktop.Xdotool({"mousemove", "--sync", std::to_string(along), std::to_string(y)});
            else
                desktop.Xdotool(
                    {"mousemove", "--sync", "--window", to, std::to_string(along), std::to_string(y)});
            last = along;
        }
        if (drop == Drop::Taken)
            for (std::string line = Line("the target's taking");
                 !line.starts_with("action ") || line == "action 0"; line = Line("the target's taking")) {
            }
        desktop.Xdotool({"mouseup", "1"});
    }

    // The drop action that the drag ended with, as the source's toolkit numbers it.
    std::string Result()
    {
        std::string line;
        while (!(line = Line("its drop")).starts_with("dropped ")) {
        }
        child_->Wait();
        return line.substr(8);
    }

private:
    // The source's next line, on the way to what is awaited; it says within a minute, or the test is over.
    std::string Line(const std::string& awaited)
    {
        std::string line;
        for (char c = 0;;) {
            pollfd waiting{.fd = output_, .events = POLLIN};
            if (poll(&waiting, 1, 60'000) != 1 || read(output_, &c, 1) != 1)
                throw std::runtime_error("the drag source tells nothing of " + awaited);
            if (c == '\n')
                return line;
            line += c;
        }
    }

    std::optional<Child> child_;
    int output_ = -1;
};

} // namespace kn::test
