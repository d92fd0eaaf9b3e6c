/*
 * Damages the operator file kn.opr and the options file EX.sec at random and checks that neither
 * lets an operator in nor widens his rights. The sound contents are read once and proved by a real
 * login, then written back with new damage in each round. Logins run in processes of their own, so
 * that a crash or an exit there becomes an outcome the test can judge. The password goes through a
 * file that the child reopens as its standard input.
 */
#include "folders/security/detail/application_file.h"
#include "tests/security/fixture.h"
#include "tests/support/application.h"
#include "tests/support/child.h"

#include <random>

namespace kn::test {
namespace {

// Differs from 0 and 1, the two outcomes that count as a refusal.
constexpr int kLoggedIn = 42;

// Each damage a few altered bytes, or an end cut off.
std::string Damaged(const std::string& good, std::mt19937& random)
{
    std::string file = good;
    // One time in four the end is cut, by at least one byte, since the remainder is below the
    // size; an empty file would divide by zero.
    if (random() % 4 == 0)
        return file.substr(0, random() % file.size());
    // One to three bytes change; the mask is 1 to 255, as a zero one would alter nothing.
    for (int change = 1 + random() % 3; change > 0; --change)
        file[random() % file.size()] ^= static_cast<char>(1 + random() % 255);
    return file;
}

// In a background run, with the password on standard input; kLoggedIn when `allowed` holds after the login.
int LogIn(const char* id, const char* password, const std::function<bool()>& allowed)
{
    PutFile(R"(C:\input)", std::string(password) + "\n");
    return Watch([&] {
               const Application application({.background = true});
               if (!std::freopen(HostPathOf(R"(C:\input)").c_str(), "r", stdin))
                   std::abort();
               if (StartWith({"background", "step", id}) && allowed())
                   std::exit(kLoggedIn);
           })
        .exitCode;
}

TEST(DamagedSecurityFiles, NeverLetAnyoneInNorCrash)
{
    InstallSystem();
    OprFile().Create();
    AddOperator("BOSS", AccessLevel::Unrestricted);
    AddOperator("CLERK", AccessLevel::ByOwnOptions, "cl");
    AddGroup("SALES", "CLERK");
    ASSERT_EQ(xs_secure_option("EX", "CLERK", kInvoices), Grant::Done);
    // CLERK's level goes by his own options, so what his group SALES may do must not reach him.
    ASSERT_EQ(xs_secure_option("EX", "SALES", kPayments), Grant::Done);
    const std::string operators = Contents(knPath::Security("kn.opr"));
    const std::string options = Contents(knPath::Security("EX.sec"));
    // If the sound files were refused too, the refusals below would prove nothing.
    ASSERT_EQ(LogIn("CLERK", "cl", [] { return xs_option_allowed(kInvoices, nullptr); }), kLoggedIn);

    // A refused login answers only after a pause, so the three try at once.
    std::mt19937 random(11);
    // Nobody's password, so a login could come only from the damage.
    PutFile(R"(C:\input)", "wrong\n");
    for (int round = 0; round < 120; ++round) {
        const std::string damaged = Damaged(operators, random);
        PutFile(knPath::Security("kn.opr"), damaged);
        std::vector<std::pair<const char*, Child>> tries;
        for (const char* id : {"BOSS", "CLERK", "NOBODY"})
            tries.emplace_back(id, Child([id] {
                                   const Application application({.background = true});
                                   if (!std::freopen(HostPathOf(R"(C:\input)").c_str(), "r", stdin) ||
                                       !std::freopen("/dev/null", "w", stderr))
                                       std::abort();
                                   return StartWith({"background", "step", id}) ? kLoggedIn : 0;
                               }));
        for (auto& [id, child] : tries) {
            const int outcome = child.Wait();
            EXPECT_TRUE(outcome == 0 || outcome == 1) << "round " << round << ", " << id << ": " << outcome;
        }
    }
    // Sound again, so that CLERK can get in and the rounds below turn on the options alone.
    PutFile(knPath::Security("kn.opr"), operators);

    for (int round = 0; round < 60; ++round) {
        PutFile(knPath::Security("EX.sec"), Damaged(options, random));
        const int outcome = LogIn("CLERK", "cl", [] {
            return xs_option_allowed(kPayments, nullptr) || xs_option_allowed(kAgedList, nullptr);
        });
        EXPECT_TRUE(outcome == 0 || outcome == 1) << "round " << round << ": " << outcome;
    }
}

} // namespace
} // namespace kn::test
