// Starting an application must cost little more than starting any window: the example, from the start of
// its process to its frame on the screen and its exit, against an empty Qt main window that does the same.
// Both are watched from outside in the same way, on a desktop of their own.

#include "bench/measure.h"
#include "tests/support/child.h"
#include "tests/support/desktop.h"
#include "tests/support/root.h"

#include <cstdlib>
#include <unistd.h>

using namespace kn;
using namespace kn::bench;

namespace {

// Runs the program of the build tree, whose standard output goes nowhere.
test::Child Start(const char* name)
{
    return test::Child([name] {
        const std::string program = test::BuildFolder() / "bin" / name;
        if (!std::freopen("/dev/null", "w", stdout))
            return 126;
        execl(program.c_str(), program.c_str(), nullptr);
        return 127;
    });
}

Run UntilItsWindowCloses(const test::Desktop& desktop, const char* program, const char* title)
{
    return [&desktop, program, title] {
        return Seconds([&] {
            test::Child child = Start(program);
            desktop.AwaitActive(title);
            desktop.Press({"alt+F4"});
            Require(child.Wait() == 0);
        });
    };
}

} // namespace

int main()
{
    const test::ScopedRoot root;
    const test::Desktop desktop;
    Require(Start("customers-setup").Wait() == 0);
    setenv("KNFOLDERS", R"(C:\Acme)", true);
    Figure("startup.frame", 2.0, UntilItsWindowCloses(desktop, "customers", "Customers"),
           UntilItsWindowCloses(desktop, "startup_reference", "Reference"));
}
