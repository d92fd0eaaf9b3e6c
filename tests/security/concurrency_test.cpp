#include "folders/security/detail/application_file.h"
#include "tests/security/fixture.h"

namespace kn::test {
namespace {

constexpr unsigned short kFirstGrant = 4000;
constexpr std::string_view kStop = R"(C:\stop)", kGrants = R"(C:\grants)";
const char* const kOperators[] = {"BOSS", "CLERK", "TEMP"};

// Makes the operators, and starts the other process before this one has windows or open files. Once
// started, it logs in and grants until it is told to stop, and notes the grants that were made. While
// Security Setup has the operator file, a grant answers that the file is unavailable.
class LoginsAndGrants {
protected:
    LoginsAndGrants()
    {
        InstallSystem();
        OprFile().Create();
        AddOperator("BOSS", AccessLevel::Unrestricted);
        AddOperator("CLERK", AccessLevel::ByOwnOptions);
        AddOperator("TEMP", AccessLevel::ByGroups);
        AddGroup("SALES", "TEMP");
        other_.emplace([this] {
            started_.Wait();
            const Application application({.background = true});
            std::string made;
            for (int grant = 0; grant < 20 || !FileExists(kStop); ++grant) {
                if (!StartAs("CLERK") || CurrentOperator().id != std::string("CLERK"))
                    return 100;
                const short answer = xs_secure_option("EX", "CLERK", kFirstGrant + grant);
                if (answer != Grant::Done && answer != Grant::FileUnavailable)
                    return 101;
                if (answer == Grant::Done)
                    made += std::to_string(kFirstGrant + grant) + " ";
            }
            // Setup has ended.
            if (xs_secure_option("EX", "CLERK", kFirstGrant - 1) != Grant::Done)
                return 102;
            PutFile(kGrants, made + std::to_string(kFirstGrant - 1));
            return 0;
        });
    }

    Event started_;
    std::optional<Child> other_;
};

class SetupBesideALogin : protected LoginsAndGrants, public SecuredApplication {};

TEST_F(SetupBesideALogin, LosesNoEntryAndAbortsNothing)
{
    xs_make_operator_current("BOSS");
    ASSERT_TRUE(xs_start_security_setup(kOperatorSecurityTask));
    xw_refresh();
    started_.Set();

    // Back and forth over the operators, giving each a description of another length, and leaving Setup
    // now and then.
    std::string descriptions[std::size(kOperators)];
    int shown = 0, step = 1;
    for (int round = 0; round < 150; ++round) {
        if (round % 25 == 24) {
            user.Type("{Alt+X}");
            user.Settle();
            ASSERT_TRUE(xs_start_security_setup(kOperatorSecurityTask));
            xw_refresh();
            shown = 0, step = 1;
        }
        const std::string text(1 + round * 7 % 30, static_cast<char>('a' + round % 26));
        descriptions[shown] = text;
        if (shown + step < 0 || shown + step >= std::ssize(kOperators))
            step = -step;
        shown += step;
        user.Type("{Tab}" + text + "{Shift+Tab}" + (step > 0 ? "{Down}" : "{Up}"));
        user.Settle();
    }
    user.Type("{Alt+X}");
    user.Settle();
    PutFile(kStop, "");
    EXPECT_EQ(other_->Wait(), 0);
    EXPECT_TRUE(user.Boxes().empty()) << LastBox();

    for (size_t index = 0; index < std::size(kOperators); ++index) {
        xs_oper_def record;
        ASSERT_TRUE(xs_find_operator(kOperators[index], &record)) << kOperators[index];
        EXPECT_EQ(record.description, descriptions[index]) << kOperators[index];
    }
    SecurityGroup sales("SALES");
    OprFile file;
    ASSERT_TRUE(file.Open(OprFile::Read, true) && file.ReadGroup(sales));
    EXPECT_THAT(sales.Members(), ElementsAre("TEMP"));

    std::vector<unsigned short> made;
    const std::string noted = Contents(kGrants);
    for (const std::string_view grant : Split(noted, ' '))
        made.push_back(static_cast<unsigned short>(ParseInt(grant)));
    SecFile options;
    OperatorOptions clerk("CLERK");
    ASSERT_TRUE(options.Open("EX", SecFile::Read) && options.ReadOperatorOptions(clerk));
    EXPECT_THAT(clerk.Options().Ids().Values(), testing::UnorderedElementsAreArray(made));
}

} // namespace
} // namespace kn::test
