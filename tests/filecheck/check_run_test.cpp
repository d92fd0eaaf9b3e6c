#include "recmgr/ixf.h"
#include "tests/filecheck/check_file.h"

namespace kn::test {
namespace {

using namespace check;

using Checking = CheckFile;

TEST_F(Checking, ASoundFileGoesThroughEveryPhaseWithoutAProblem)
{
    MakeFile();
    ASSERT_TRUE(RunCheck(sink));
    const std::vector<Seen> expected = {
        {Phase::CheckBegins, EventKind::Run, kPath, ""},
        {Phase::None, EventKind::Versions, "5.0.10", "Unknown"},
        {Phase::None, EventKind::DataVersion, "5.0.10", ""},
        {Phase::None, EventKind::Access, recorder.seen.size() > 3 ? recorder.seen[3].text : "", ""},
        {Phase::InitialData, EventKind::PhaseBegins, "", ""},
        {Phase::InitialData, EventKind::PhaseEnds, "", ""},
        {Phase::Dictionary, EventKind::PhaseBegins, "", ""},
        {Phase::Dictionary, EventKind::PhaseEnds, "", ""},
        {Phase::Opening, EventKind::PhaseBegins, "", ""},
        {Phase::Headers, EventKind::PhaseBegins, "", ""},
        {Phase::Headers, EventKind::PhaseEnds, "", ""},
        {Phase::Records, EventKind::PhaseBegins, "", ""},
        {Phase::Records, EventKind::PhaseEnds, "", ""},
        {Phase::AlternateKeys, EventKind::PhaseBegins, "", ""},
        {Phase::AlternateKeys, EventKind::PhaseEnds, "", ""},
        {Phase::Notes, EventKind::PhaseBegins, "", ""},
        {Phase::Notes, EventKind::PhaseEnds, "", ""},
        {Phase::FileCode, EventKind::PhaseBegins, "", ""},
        {Phase::FileCode, EventKind::PhaseEnds, "", ""},
        {Phase::Closing, EventKind::PhaseBegins, "", ""},
        {Phase::CheckEnds, EventKind::Run, "", ""},
        {Phase::Closing, EventKind::PhaseBegins, "", ""}, // from the run's end, with nothing to close
    };
    EXPECT_EQ(recorder.seen, expected);
}

} // namespace
} // namespace kn::test
