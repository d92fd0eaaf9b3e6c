/*
 * Checks what xio_ask_file writes back into the request, first with a Chooser installed as the
 * file choice hooks and then with no hooks at all. A table of modes and statuses drives the first
 * test.
 */
#include "datafile/internal/hooks.h"
#include "datafile/status.h"

#include <gtest/gtest.h>

namespace kn::test {
namespace {

constexpr short kSource = 3, kDestination = 4;

// Stands in for the dialogs.
struct Chooser final : datafile::FileChoiceHooks {
    datafile::ChosenFiles ChooseFiles(const xio_ask_def&) const override
    {
        return {status, kSource, kDestination};
    }
    short status = Status::Ok;
};

TEST(FileChoice, TheModeDecidesWhichFilesComeBack)
{
    Chooser chooser;
    datafile::SetFileChoiceHooks(&chooser);
    // The chooser gives the source first, yet the two-file mode puts destination 4 in file and
    // source 3 in second_file. Mode 0 gives the destination alone, and a cancelled choice clears
    // both.
    const struct {
        short mode, status, file, secondFile;
    } cases[] = {{AskFor::OneFile, Status::Ok, kSource, 0},
                 {AskFor::SourceAndDestination, Status::Ok, kDestination, kSource},
                 {0, Status::Ok, kDestination, 0},
                 {AskFor::SourceAndDestination, Status::Cancelled, 0, 0}};
    for (const auto [mode, status, file, secondFile] : cases) {
        chooser.status = status;
        // Both fields start at 9, which no case expects, so a field left unwritten shows.
        xio_ask_def ask{.mode = mode, .file = 9, .second_file = 9};
        EXPECT_EQ(xio_ask_file(&ask), status);
        EXPECT_EQ(std::pair(ask.file, ask.second_file), std::pair(file, secondFile)) << mode;
    }
    // The second test needs the hooks gone, and chooser is about to go out of scope.
    datafile::SetFileChoiceHooks(nullptr);
}

TEST(FileChoice, WithoutTheDialogsEveryRequestIsCancelled)
{
    xio_ask_def ask{.mode = AskFor::OneFile, .file = 9, .second_file = 9};
    EXPECT_EQ(xio_ask_file(&ask), Status::Cancelled);
    EXPECT_EQ(std::pair(ask.file, ask.second_file), std::pair(short{0}, short{0}));
}

} // namespace
} // namespace kn::test
