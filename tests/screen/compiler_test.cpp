/*
 * Runs the screen compiler as a program of its own on small panel sources and checks its exit
 * code, its messages and the file it writes. A source with a mistake must give exit code 1, a
 * complaint that names the file and the line, and no output file. A correct source must give exit
 * code 0 and a file with its text in code page 1252.
 */
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>
#include <unistd.h>

namespace kn::test {
namespace {

TEST(ScreenCompiler, NamesTheLineAndTheReasonOfAMistake)
{
    InstallSystem();
    // A complaint starts with its line number because it is matched right behind the file's name.
    // The first six sources lack a "version" line as well, but the mistake named here has to be
    // reported before that. Panel names differing only in case count as the same.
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
        // A character that the code page lacks would be stored as "?", in a label, a text or a name.
        {"version \"1\"\npanel A B\ntitle \"\u03A9mega\"", ":3: a character is not in code page 1252"},
        {"version \"1\"\npanel A B\n| [1___] \u2192 |\nfield 1 alpha",
         ":3: a character is not in code page 1252"},
        {"version \"1\"\npanel A\xCE B", ":2: a character is not in code page 1252"},
    };
    for (const auto [source, complaint] : cases) {
        PutFile(R"(C:\bad.panels)", source);
        // execl replaces the process that calls it and returns only if the program cannot be
        // started, so this has to run in a process apart from the test's.
        const Outcome outcome = Watch([] {
            execl((BuildFolder() / "bin/knscr").c_str(), "knscr", HostPathOf(R"(C:\bad.scr)").c_str(),
                  HostPathOf(R"(C:\bad.panels)").c_str(), nullptr);
        });
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_THAT(outcome.shown, testing::HasSubstr(std::string("bad.panels") + complaint));
        EXPECT_FALSE(FileExists(R"(C:\bad.scr)"));
    }
    // What the code page has goes in, and a comment may hold anything.
    PutFile(R"(C:\good.panels)",
            "version \"1\" # \u03A9\n# \u2192\npanel A B\n| [1___] Gr\u00F6\u00DFe |\nfield 1 alpha");
    const Outcome outcome = Watch([] {
        execl((BuildFolder() / "bin/knscr").c_str(), "knscr", HostPathOf(R"(C:\good.scr)").c_str(),
              HostPathOf(R"(C:\good.panels)").c_str(), nullptr);
    });
    EXPECT_EQ(outcome.exitCode, 0) << outcome.shown;
    // Each of the two letters takes two bytes in the UTF-8 source and one in the compiled file. If
    // there is no file, the empty text fails the match.
    EXPECT_THAT(ReadWholeFile(R"(C:\good.scr)").value_or(""), testing::HasSubstr("Gr\xF6\xDF"));
}

} // namespace
} // namespace kn::test
