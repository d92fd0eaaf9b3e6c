// A drag from another program, over a real X server: files come as DOS paths, and a folder refuses the drag.

#include "dialogs/drop_target.h"
#include "platform/gui/windows/drag_drop.h"
#include "platform/gui/windows/queue.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/support/desktop.h"
#include "tests/support/root.h"
#include "tests/windows/fixture.h"

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kn::test {
namespace {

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

// Drags from the middle of one window to the middle of another, as a user's hand would.
void DragAcrossTheDesktop(const Desktop& desktop, const std::string& from, const std::string& to)
{
    desktop.Xdotool({"mousemove", "--sync", "--window", from, "60", "60"});
    desktop.Xdotool({"mousedown", "1"});
    for (int step = 0; step <= 10; ++step)
        desktop.Xdotool({"mousemove", "--sync", "--window", to, std::to_string(20 + 10 * step), "100"});
    desktop.Xdotool({"mouseup", "1"});
}

TEST(DropFromAnotherProgram, BringsDosPathsAndAFolderRefusesIt)
{
    std::ofstream(HostPathOf(R"(C:\quote.txt)")) << "x";
    CreateDirectory(R"(C:\folder)");
    const std::string noted = HostPathOf(R"(C:\noted.txt)");
    const Desktop desktop;
    Child target([&] {
        const HWND window = Plain("Drop Here", kPopup, nullptr, {500, 100, 900, 400});
        knDropTarget drop;
        drop.AcceptDrop(knDropTarget::FilesFormat);
        MessageLoop loop;
        int drops = 0;
        drop.SetOnDropCB({[&](knDropTarget* dropped, unsigned long, POINT) {
            std::ofstream(noted, std::ios::app) << dropped->DropFileName(0).str() << "\n";
            if (++drops == 1)
                loop.End();
            return int{DROPEFFECT_COPY};
        }});
        drop.Register(window);
        while (const auto message = loop.Next())
            DispatchMessage(*message);
        return drops == 1 ? 0 : 1;
    });
    const std::string window = desktop.AwaitActive("Drop Here");

    // Refused all the way, the folder's drag ends with no action.
    DragSource folder({HostPathOf(R"(C:\folder)")});
    DragAcrossTheDesktop(desktop, desktop.AwaitActive("Drag Source"), window);
    EXPECT_EQ(folder.Result(), "0");

    DragSource file({HostPathOf(R"(C:\quote.txt)")});
    DragAcrossTheDesktop(desktop, desktop.AwaitActive("Drag Source"), window);
    EXPECT_NE(file.Result(), "0");
    EXPECT_EQ(target.Wait(), 0);
    std::ifstream written(noted);
    std::string first;
    std::getline(written, first);
    EXPECT_EQ(first, R"(C:\quote.txt)");
}

} // namespace
} // namespace kn::test
