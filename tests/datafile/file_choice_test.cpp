#include "datafile/status.h"
#include "datafile/upcalls.h"

#include <gtest/gtest.h>

namespace {

constexpr short kSource = 3, kDestination = 4;
short chooserStatus;

} // namespace

// Stands in for the dialogs.
kn::datafile::ChosenFiles kn::datafile::ChooseFiles(const xio_ask_def&)
{
    return {chooserStatus, kSource, kDestination};
}

namespace kn::test {
namespace {

TEST(FileChoice, TheModeDecidesWhichFilesComeBack)
{
    const struct {
        short mode, status, file, secondFile;
    } cases[] = {{AskFor::OneFile, Status::Ok, kSource, 0},
                 {AskFor::SourceAndDestination, Status::Ok, kDestination, kSource},
                 {0, Status::Ok, kDestination, 0},
                 {AskFor::SourceAndDestination, Status::Cancelled, 0, 0}};
    for (const auto [mode, status, file, secondFile] : cases) {
        chooserStatus = status;
        xio_ask_def ask{.mode = mode, .file = 9, .second_file = 9};
        EXPECT_EQ(xio_ask_file(&ask), status);
        EXPECT_EQ(std::pair(ask.file, ask.second_file), std::pair(file, secondFile)) << mode;
    }
}

} // namespace
} // namespace kn::test
