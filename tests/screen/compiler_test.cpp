#include "platform/sys/paths.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>
#include <unistd.h>

namespace kn::test {
namespace {

TEST(ScreenCompiler, NamesTheLineAndTheReasonOfAMistake)
{
    InstallSystem();
    const struct {
        const char *source, *complaint;
    } cases[] = {
        {"title \"No panel\"", ":1: a \"panel\" line must come first"},
        {"panel A B\npanel a b", ":2: there already is such a panel"},
        {"panel A B\n| [1___] ", ":2: a row of a drawing stands between"},
        {"panel A B\n| [1___] |\nfield 1 time", ":3: a time is 5 or 8 wide"},
        {"panel A B\n| [1___] |\nfield 1 alpha signed", ":3: \"signed\" does not belong here"},
        {"panel A B\n| (1) Yes |\nfield 1 alpha", ":2: round brackets mark"},
        {"version \"1\"\npanel A B\n|  [1___]\t|\nfield 1 alpha",
         ":3: a drawing is drawn with blanks, not tabs"},
        {"panel A B\n| [1___] |\nfield 1 alpha", ":1: a \"version\" line is missing"},
        {"version \"\"\npanel A B\n| [1___] |\nfield 1 alpha", ":1: a \"version\" line is missing"},
    };
    for (const auto [source, complaint] : cases) {
        PutFile(R"(C:\bad.panels)", source);
        const Outcome outcome = Watch([] {
            execl((BuildFolder() / "bin/knscr").c_str(), "knscr", HostPathOf(R"(C:\bad.scr)").c_str(),
                  HostPathOf(R"(C:\bad.panels)").c_str(), nullptr);
        });
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.shown, testing::HasSubstr(std::string("bad.panels") + complaint));
        EXPECT_FALSE(FileExists(R"(C:\bad.scr)"));
    }
}

} // namespace
} // namespace kn::test
