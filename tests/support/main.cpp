// The library keeps process-wide tables, so every test gets a process and a root of its own. CTest
// names one test a run; when a filter selects several, this program forks once for each.

#include "tests/support/child.h"
#include "tests/support/root.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> SelectedTests()
{
    std::vector<std::string> names;
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *all.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (fnmatch(GTEST_FLAG_GET(filter).c_str(), name.c_str(), 0) == 0)
                names.push_back(std::move(name));
        }
    }
    return names;
}

int RunInFreshRoot(const std::string& name, bool fork)
{
    const kn::test::ScopedRoot root;
    GTEST_FLAG_SET(filter, name);
    return fork ? kn::test::Child([] { return RUN_ALL_TESTS(); }).Wait() : RUN_ALL_TESTS();
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    const std::vector<std::string> names = SelectedTests();
    int failed = 0;
    for (const std::string& name : names)
        failed += RunInFreshRoot(name, names.size() > 1) != 0;
    if (names.size() != 1)
        std::printf("%zu passed, %d failed\n", names.size() - failed, failed);
    return names.empty() || failed != 0;
}
