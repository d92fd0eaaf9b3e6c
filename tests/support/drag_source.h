// A program that drags files onto the desktop as another application would, and the hand that moves them.
#pragma once

#include "tests/support/child.h"
#include "tests/support/desktop.h"
#include "tests/support/root.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kn::test {

// The drag source's window, once it is dragging: it prints a line when the drag has begun.
class DragSource {
public:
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

    // The drop action that the drag ended with, as the source's toolkit numbers it.
    std::string Result()
    {
        std::string line;
        for (char c = 0; read(output_, &c, 1) == 1 && c != '\n';)
            line += c;
        child_->Wait();
        return line;
    }

private:
    std::optional<Child> child_;
    int output_ = -1;
};

// Drags from inside one window to a point of another, coming from the left as a user's hand would.
inline void DragAcrossTheDesktop(const Desktop& desktop, const std::string& from, const std::string& to,
                                 const std::string& at = "120 100")
{
    const auto space = at.find(' ');
    const int x = std::stoi(at.substr(0, space)), y = std::stoi(at.substr(space + 1));
    desktop.Xdotool({"mousemove", "--sync", "--window", from, "60", "60"});
    desktop.Xdotool({"mousedown", "1"});
    // xdotool's --sync waits for a move that does not come when the pointer is there already: near the
    // window's left edge the steps meet, and each is taken once.
    for (int step = 10, last = -1; step >= 0; --step) {
        const int along = std::max(1, x - 10 * step);
        if (along == last)
            continue;
        desktop.Xdotool({"mousemove", "--sync", "--window", to, std::to_string(along), std::to_string(y)});
        last = along;
    }
    desktop.Xdotool({"mouseup", "1"});
}

} // namespace kn::test
