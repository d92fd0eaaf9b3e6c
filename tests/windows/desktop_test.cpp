/*
 * Puts a script in the place of xdg-open that reports its argument count and first argument
 * through a named pipe, to see how ShellOpen hands over its target.
 */
#include "platform/gui/windows/internal/desktop.h"
#include "platform/sys/paths.h"
#include "tests/support/root.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(ShellOpen, HandsAFileOrAnAddressOverAsOneArgument)
{
    kn::test::PutHostProgram("xdg-open", R"(echo "$# $1" >opened)");
    const std::string pipe = kn::HostPathOf(R"(C:\bin\opened)");
    // Opening a FIFO to read waits for its writer, so no polling is needed.
    ASSERT_EQ(mkfifo(pipe.c_str(), S_IRWXU), 0);
    const std::string file = "-a; $(b).txt", address = "https://example.org/?a=1&b=`c`";
    kn::test::PutFile(file, "");

    EXPECT_FALSE(ShellOpen("missing.txt"));
    EXPECT_FALSE(ShellOpen("--help"));
    for (const auto& [target, argument] : {std::pair(file, kn::HostPathOf(file)), {address, address}}) {
        ASSERT_TRUE(ShellOpen(target));
        std::string opened;
        std::getline(std::ifstream(pipe), opened, '\0');
        EXPECT_EQ(opened, "1 " + argument + "\n");
    }
}
