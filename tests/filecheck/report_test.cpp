#include "tests/filecheck/report.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using namespace check;
using testing::ElementsAre;
using testing::HasSubstr;

class Reporting : public CheckFile {
protected:
    Reporting() { NameCompany(); }
};

TEST_F(Reporting, ASoundFileIsReportedPhaseByPhase)
{
    MakeFile();
    Report report;
    ASSERT_TRUE(RunCheck(report.Sink()));
    const auto lines = report.Close();
    for (auto& l : lines)
        printf("[%s]\n", l.c_str());
}

} // namespace
} // namespace kn::test
