// The tables of semaphores and of libraries.

#include "base/library_function.h"
#include "base/library_table.h"
#include "base/semaphore.h"
#include "tests/support/application.h"

#include <gtest/gtest.h>
#include <thread>

using namespace kn::test;

namespace {

TEST(Semaphores, ASharedOneOutlivesAKilledHolderAndGoesWithItsLastUser)
{
    const Event held;
    Child holder([&] {
        knSemaphore shared("BOOKS", knSemaphore::Create, knSemaphore::Shared),
            own("OWN", knSemaphore::Create);
        shared.Request();
        held.Set();
        WaitForever();
        return 0;
    });
    held.Wait();
    EXPECT_EQ(knSemaphore("OWN").Status(), knsemStatus::Failed);
    {
        knSemaphore shared("BOOKS", knSemaphore::OpenExisting, knSemaphore::Shared);
        ASSERT_EQ(shared.Status(), knsemStatus::Free);
        EXPECT_FALSE(shared.Release());
        holder.Kill();
        EXPECT_TRUE(shared.Request());
        EXPECT_EQ(shared.Status(), knsemStatus::Held);
        EXPECT_TRUE(shared.Release());
    }
    EXPECT_EQ(x_open_sem("BOOKS", false), 0);
}

TEST(Semaphores, CopiesCloseTheirSlotOnce)
{
    knSemaphore copy;
    copy = knSemaphore("A", knSemaphore::Create);
    const short other = x_create_sem("B", true);
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(copy.Request() && copy.Release());
    copy = knSemaphore();
    EXPECT_FALSE(x_request_sem(1));
    EXPECT_TRUE(x_request_sem(other));
}

TEST(Semaphores, WorkersShareTheTableAndExcludeEachOther)
{
    const knSemaphore keep("COUNT", knSemaphore::Create);
    int count = 0;
    const auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            knSemaphore semaphore("COUNT");
            ASSERT_TRUE(semaphore.Request() && semaphore.Request());
            ++count;
            ASSERT_TRUE(semaphore.Release() && semaphore.Release());
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(count, 4000);
}

TEST(Libraries, BindingsFindLowerCaseExportsOfPlainNames)
{
    InstallSystem();
    PutBuiltFile(knPath::System("zzcommon.so"), "bin/zzsample.so");
    PutBuiltFile(R"(C:\evil.so)", "bin/zzsample.so");
    using Status = kndllFunctionBase::kndllStatus;
    using Case = std::tuple<const char*, const char*, Status>;
    for (auto [library, function, status] : {Case{"zzcommon", "Increment", Status::Bound},
                                             {"zzcommon", "", Status::NotBound},
                                             {"zzcommon", "Capital", Status::NoFunction},
                                             {"zzcommon", "x_dll_version", Status::NoFunction},
                                             {"missing", "increment", Status::NoLibrary},
                                             {R"(C:\evil)", "increment", Status::NoLibrary},
                                             {"much too long a name", "increment", Status::NoLibrary}}) {
        const kndllFunction1<int*> binding(library, function);
        int calls = 0;
        binding(&calls);
        EXPECT_EQ(binding.Status(), status) << library << " " << function;
        EXPECT_EQ(calls, status == Status::Bound);
    }

    const kndllFunction2wRet<int, int, int> difference("ZZSample", "difference");
    EXPECT_EQ(xdll_load_dll("zzsample"), 2);
    xdll_unload_all();
    EXPECT_EQ(xdll_dll_loaded("zzsample"), 0);
    EXPECT_EQ(difference(5, 3), 2);
}

} // namespace
