// Opening a file dialog on a large folder must cost little more than listing the folder.

#include "base/file_utilities.h"
#include "bench/measure.h"
#include "platform/gui/classes/file_dialogs.h"
#include "platform/gui/windows/test_driver.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/support/root.h"

#include <chrono>
#include <cstdlib>
#include <string>

using namespace kn;
using namespace kn::bench;

namespace {

// The file dialog on a folder of 5,000 files, until it is drawn, against listing the folder.

constexpr const char* kFolder = R"(C:\Big)";
constexpr int kFiles = 5000;

void MakeFolder()
{
    CreateFolders(kFolder);
    for (int number = 0; number < kFiles; ++number) {
        const std::string name = std::string(kFolder) + "\\F" + std::to_string(100000 + number) + ".EXJ";
        CloseHandle(CreateFile(name, GENERIC_WRITE, 0, CREATE_NEW));
    }
}

// From the call until the dialog is drawn and waits for the user.
double UntilDrawn(gui::TestDriver& user)
{
    OPENFILENAME request{
        .filters = {{"Journals (*.exj)", "*.exj"}}, .initialFolder = kFolder, .title = "Big"};
    std::chrono::steady_clock::time_point drawn;
    user.Then([&] {
        drawn = std::chrono::steady_clock::now();
        user.Click(GetDlgItem(gui::TestDriver::Find("Big"), IDCANCEL));
    });
    const auto start = std::chrono::steady_clock::now();
    if (GetOpenFileName(request))
        std::abort();
    return std::chrono::duration<double>(drawn - start).count();
}

double Listing()
{
    return Seconds([] {
        char name[256];
        int count = 0;
        if (x_dir_open((std::string(kFolder) + "\\*.*").c_str()))
            while (x_dir_next(name))
                ++count;
        x_dir_close();
        if (count < kFiles)
            std::abort();
    });
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    MakeFolder();
    gui::TestDriver user;
    Figure(
        "dialogs.folder", 3.0, [&] { return UntilDrawn(user); }, [] { return Listing(); });
}
