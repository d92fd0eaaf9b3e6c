/*
 * Checks how the parts of a background start (step file, operator, debug flag) become a command: a
 * list of separate arguments for a local start, one quoted line for the process server. Paths and
 * names with blanks show whether a part stays whole.
 */
#include "composition/background/detail/command_line.h"

#include <gmock/gmock.h>

using namespace kn::composition::background;
using testing::ElementsAre;

namespace {

constexpr const char* kStepFile = R"(C:\Program Files\Temp\KN1234.TMP)";

TEST(BackgroundCommand, GivesEachPartItsOwnArgument)
{
    const LocalStart normal = LocalCommand({kStepFile, "Ann Lee"}, R"(C:\Program Files\EX.exe)", "unused");
    EXPECT_EQ(normal.program, R"(C:\Program Files\EX.exe)");
    EXPECT_THAT(normal.arguments, ElementsAre("background", kStepFile, "Ann Lee"));

    // An empty operator leaves its argument out instead of passing an empty one.
    const LocalStart withoutSecurity = LocalCommand({kStepFile, ""}, "EX.exe", "unused");
    EXPECT_THAT(withoutSecurity.arguments, ElementsAre("background", kStepFile));

    // In debug the debugger is the program, and the full path from the third parameter becomes its
    // first argument in place of "EX.exe".
    const LocalStart debug =
        LocalCommand({kStepFile, "ANN", true}, "EX.exe", R"(C:\Program Files\Wendmarrow\EX.exe)");
    EXPECT_EQ(debug.program, "msdev.exe");
    EXPECT_THAT(debug.arguments,
                ElementsAre(R"(C:\Program Files\Wendmarrow\EX.exe)", "background", kStepFile, "ANN"));
}

TEST(BackgroundCommand, QuotesEachPartForTheProcessServer)
{
    EXPECT_EQ(ServerCommand({kStepFile, "Ann Lee"}, R"(\\books\kn\EX.exe)", "secret"),
              R"("\\books\kn\EX.exe" background "C:\Program Files\Temp\KN1234.TMP" "Ann Lee" "secret")");
    EXPECT_EQ(ServerCommand({kStepFile, "", true}, R"(\\books\kn\EX.exe)", ""),
              R"(msdev.exe "\\books\kn\EX.exe" background "C:\Program Files\Temp\KN1234.TMP")");
    // A quote in the password must not end its part early and add parts of its own.
    EXPECT_EQ(ServerCommand({kStepFile, "ANN"}, R"(\\books\kn\EX.exe)", R"(x" "EVIL)"),
              R"("\\books\kn\EX.exe" background "C:\Program Files\Temp\KN1234.TMP" "ANN" 'x" "EVIL')");
    // One with both kinds goes as it is where it can.
    EXPECT_EQ(ServerCommand({kStepFile, "ANN"}, R"(\\books\kn\EX.exe)", R"(it's"x")"),
              R"("\\books\kn\EX.exe" background "C:\Program Files\Temp\KN1234.TMP" "ANN" it's"x")");
    // Each has both kinds of quotes, so neither kind can enclose it, and a blank or a leading
    // quote keeps it from going bare.
    for (const char* password : {R"(it's "x")", R"('it"s)", R"("it's)"})
        EXPECT_FALSE(ServerCommand({kStepFile, "ANN"}, R"(\\books\kn\EX.exe)", password)) << password;
}

} // namespace
