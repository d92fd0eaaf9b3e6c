// The table of numbered handles, and the tables of semaphores and of libraries.

#include "base/internal/handle_table.h"
#include "base/internal/library_function.h"
#include "base/library_table.h"
#include "base/semaphore.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>
#include <thread>

using namespace kn::test;

namespace {

// Any fatal message of the messages file serves the table's checks; this one is base's.
enum class WidgetFault : short { BadWidget = 3806 };
// Matched as a substring of what a watched run shows, so the exact layout around the message does
// not matter here.
const std::string kBadWidgetText = "There is not enough memory to enlarge a block";

// Counts its own death in the int it was given. A null pointer means the death goes unrecorded.
struct Widget {
    explicit Widget(int* destroyed = nullptr) : destroyed(destroyed) {}
    ~Widget()
    {
        if (destroyed)
            ++*destroyed;
    }
    int* destroyed;
};

using Widgets = kn::HandleTable<Widget>;

TEST(HandleTables, GiveTheLowestFreeNumberUntilFull)
{
    // Capacity 3 gives the numbers 1 to 3, which leaves 0 to mean "no number".
    Widgets widgets(3, WidgetFault::BadWidget);
    EXPECT_EQ(widgets.NextFree(), 1);
    for (short expected : {1, 2, 3})
        EXPECT_EQ(widgets.Add(std::make_unique<Widget>()), expected);
    // The hole at 2 must be refilled before 3 is passed, so the next Add gives 2 and not 4.
    widgets.Remove(2);
    EXPECT_EQ(widgets.Numbers(), (std::vector<short>{1, 3}));
    EXPECT_EQ(widgets.Find(2), nullptr);
    EXPECT_EQ(widgets.Add(std::make_unique<Widget>()), 2);

    int destroyed = 0;
    // A full table answers 0 rather than failing fatally. Add has already taken ownership by then,
    // so the refused widget is destroyed once and the three held ones stay.
    EXPECT_EQ(widgets.NextFree(), 0);
    EXPECT_EQ(widgets.Add(std::make_unique<Widget>(&destroyed)), 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(widgets.Numbers(), (std::vector<short>{1, 2, 3}));
    EXPECT_EQ(&widgets.Checked(3), widgets.Find(3));
    // RemoveInRange hands the removed object back, so it can still be read until the statement
    // ends. Asking again for the emptied number gives null, since a free number within the
    // capacity is no error here.
    EXPECT_EQ(widgets.RemoveInRange(3)->destroyed, nullptr);
    EXPECT_EQ(widgets.RemoveInRange(3), nullptr);
}

TEST(HandleTables, ABadNumberEndsWithTheFamilysFatalMessage)
{
    InstallSystem();
    using Misuse = std::pair<const char*, std::function<void(Widgets&)>>;
    // The misuses rely on the table built below: 1 is in use, 2 was used and freed, 3 was never
    // given out, and 4 lies past the capacity.
    for (const auto& [what, misuse] :
         {Misuse{"zero", [](Widgets& widgets) { widgets.Checked(0); }},
          {"past the capacity", [](Widgets& widgets) { widgets.Checked(4); }},
          {"free", [](Widgets& widgets) { widgets.Checked(2); }},
          {"never used", [](Widgets& widgets) { widgets.Checked(3); }},
          {"removed",
           [](Widgets& widgets) {
               widgets.Remove(1);
               widgets.Checked(1);
           }},
          {"removed past the capacity", [](Widgets& widgets) { widgets.RemoveInRange(4); }}}) {
        // The table is built inside the watched call, so each row starts from the same state and
        // the fatal ending stays within its own Outcome.
        const Outcome outcome = Watch([&misuse] {
            Widgets widgets(3, WidgetFault::BadWidget);
            widgets.Add(std::make_unique<Widget>());
            widgets.Add(std::make_unique<Widget>());
            widgets.Remove(2);
            misuse(widgets);
        });
        EXPECT_EQ(outcome.exitCode, 1) << what;
        EXPECT_THAT(outcome.shown, testing::HasSubstr(kBadWidgetText)) << what;
    }
}

// An object that, as it dies, finds its number free and hands it on to one that never does so.
struct Successor {
    explicit Successor(short number) : number(number) {}
    ~Successor()
    {
        // Works only if the table has emptied the slot before the object dies; otherwise Find
        // would still see it and nothing would be handed on. The replacement carries number 0,
        // which stops the chain after one step.
        if (number != 0 && !table->Find(number))
            handedOn.push_back(table->Add(std::make_unique<Successor>(0)));
    }
    short number;
    // The destructor has no other way to reach the table, so the test must set this before an
    // object with a nonzero number dies.
    static inline kn::HandleTable<Successor>* table = nullptr;
    static inline std::vector<short> handedOn;
};

TEST(HandleTables, ADestructorMayUseTheTable)
{
    kn::HandleTable<Successor> table(2, WidgetFault::BadWidget);
    Successor::table = &table;
    for (short number : {1, 2})
        ASSERT_EQ(table.Add(std::make_unique<Successor>(number)), number);
    // Slot 1 is still taken, so the dying object's replacement lands in 2. The next line frees 1,
    // whose replacement lands there, giving {2, 1}. Both survivors hold number 0 and so leave the
    // table alone when it is torn down.
    table.Remove(2);
    table.RemoveInRange(1);
    EXPECT_EQ(Successor::handedOn, (std::vector<short>{2, 1}));
    EXPECT_EQ(table.Checked(1).number, 0);
    EXPECT_EQ(table.Checked(2).number, 0);
}

TEST(Semaphores, ASharedOneOutlivesAKilledHolderAndGoesWithItsLastUser)
{
    const Event held;
    Child holder([&] {
        // The first is visible to the other process by name; the second is not, so looking for OWN
        // from the parent fails.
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
        // Status tells what this object holds, not whether the semaphore is taken: it reads Free
        // while the child has it, and Release is refused for the same reason.
        ASSERT_EQ(shared.Status(), knsemStatus::Free);
        EXPECT_FALSE(shared.Release());
        // The child dies without releasing. The request below must still succeed instead of
        // waiting for a holder that is gone.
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
    // The temporary dies at the end of this statement, yet slot 1 has to stay open for the copy. B
    // getting number 2 shows that it did.
    copy = knSemaphore("A", knSemaphore::Create);
    const short other = x_create_sem("B", true);
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(copy.Request() && copy.Release());
    // Dropping the last copy closes slot 1, so a request by that number fails while slot 2 is
    // untouched.
    copy = knSemaphore();
    EXPECT_FALSE(x_request_sem(1));
    EXPECT_TRUE(x_request_sem(other));
}

TEST(Semaphores, WorkersShareTheTableAndExcludeEachOther)
{
    // Keeps the name in existence between passes, because the loop's objects open it without
    // asking for creation.
    const knSemaphore keep("COUNT", knSemaphore::Create);
    int count = 0;
    const auto work = [&] {
        for (int i = 0; i < 2000; ++i) {
            knSemaphore semaphore("COUNT");
            // The holder may request again without blocking itself, and two requests need two
            // releases. The plain int is guarded by nothing else, so a lost update would leave the
            // total under 2 * 2000 = 4000.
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
    // The file really is there, so the NoLibrary expected for this path comes from the name being
    // refused, not from a missing file.
    PutBuiltFile(R"(C:\evil.so)", "bin/zzsample.so");
    using Status = kndllFunctionBase::kndllStatus;
    using Case = std::tuple<const char*, const char*, Status>;
    // Function names are looked up in lower case: "Increment" finds the export increment, while
    // "Capital" is not found although the library exports it with that spelling.
    for (auto [library, function, status] : {Case{"zzcommon", "Increment", Status::Bound},
                                             {"zzcommon", "", Status::NotBound},
                                             {"zzcommon", "Capital", Status::NoFunction},
                                             {"zzcommon", "x_dll_version", Status::NoFunction},
                                             {"missing", "increment", Status::NoLibrary},
                                             {R"(C:\evil)", "increment", Status::NoLibrary},
                                             {"much too long a name", "increment", Status::NoLibrary}}) {
        const kndllFunction1<int*> binding(library, function);
        int calls = 0;
        // Calling an unbound function must do nothing, so calls stays 0 in those rows and becomes
        // 1 in the bound one.
        binding(&calls);
        EXPECT_EQ(binding.Status(), status) << library << " " << function;
        EXPECT_EQ(calls, status == Status::Bound);
    }

    const kndllFunction2wRet<int, int, int> difference("ZZSample", "difference");
    EXPECT_EQ(xdll_load_dll("zzsample"), 2);
    // The binding made above must still work after this, even though the library is reported as
    // not loaded.
    xdll_unload_all();
    EXPECT_EQ(xdll_dll_loaded("zzsample"), 0);
    EXPECT_EQ(difference(5, 3), 2);
}

} // namespace
