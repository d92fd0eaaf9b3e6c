/*
 * Drives the picker windows with a seeded stream of random keys and clicks, and checks that each
 * trial ends with two windows open. The input comes from a step that queues itself again through
 * `user.Then`, so it goes on while a test is inside a call that waits for the user. In the first
 * test the same generator also decides the owner's answers. Both tests stop the stream before they
 * settle the user.
 */
#include "folders/custom_list.h"
#include "select/file_pickers.h"
#include "tests/select/picker_fixture.h"

#include <random>

namespace kn::test {
namespace {

constexpr const char* kKeys[] = {"{Tab}",   "{Shift+Tab}", "{Enter}", "{Esc}",   "{Up}",        "{Down}",
                                 "{Home}",  "{End}",       "{Space}", "{F2}",    "{Backspace}", "a",
                                 "S",       "{Alt+I}",     "{Alt+N}", "{Alt+D}", "{Alt+A}",     "{Alt+P}",
                                 "{Alt+O}", "{Ctrl+Tab}",  "{PgDn}"};

// Types and clicks at random whenever the program waits, until it is told to stop.
class Monkey {
public:
    // The seed is fixed by the test, and one sequence runs through all its trials: a late trial
    // can be repeated only by running those before it.
    Monkey(PickerTest& test, unsigned seed) : test_(test), random_(seed) {}

    void Start()
    {
        test_.user.Then([this] { Act(); });
    }
    void Stop() { stopping_ = true; }
    bool Stopping() const { return stopping_; }
    std::mt19937& Random() { return random_; }

private:
    void Act()
    {
        // Returning before the `Then` below is what ends the chain.
        if (stopping_)
            return;
        if (random_() % 4 == 0 && xw_active_window() > 1) {
            xw_wind_def window{};
            xw_get_window_def(xw_active_window(), &window);
            // Rows and columns count from 1. The `max` keeps the divisor above zero: a window with
            // 0 rows gives 1 + n % 1 = 1.
            test_.ClickCell(xw_active_window(),
                            static_cast<short>(1 + random_() % std::max<short>(window.rows, 1)),
                            static_cast<short>(1 + random_() % std::max<short>(window.columns, 1)));
        } else {
            std::string keys;
            // One to four keys a step: a draw of 7 gives 1 + 7 % 4 = 4.
            for (int count = 1 + static_cast<int>(random_() % 4); count > 0; --count)
                keys += kKeys[random_() % std::size(kKeys)];
            test_.user.Type(keys);
        }
        test_.user.Then([this] { Act(); });
    }

    PickerTest& test_;
    std::mt19937 random_;
    bool stopping_ = false;
};

using Abuse = PickerTest;

TEST_F(Abuse, RandomInputAndAnOwnerThatClosesTheListFromItsMessagesEndInAnEvent)
{
    user.AcknowledgeBoxes();
    Monkey monkey(*this, 7);
    monkey.Start();
    for (int trial = 0; trial < 12; ++trial) {
        xle_init_def definition = Definition();
        definition.offer_add = 1;
        definition.add_replacement = [](short list, intptr_t) {
            xle_group_def group{.kind = PickerGroupKind::Items, .name = "added"};
            xle_ins_group(list, &group, 1);
        };
        const short list = Open(definition);
        AddItems(list, "first", {"Smith", "Jones", "Brown"});
        AddFile(list, PickerGroupKind::Record, 3);
        xle_group_def system{.kind = PickerGroupKind::SystemFields};
        xle_ins_group(list, &system, 1);
        AddItems(list, "last", {});

        bool open = true;
        int reads = 0;
        answer = [&](const Told& one) -> short {
            // `open` is cleared before the list is ended, so a message that arrives during the
            // closing cannot end it a second time; it also stops the read loop.
            if (open && monkey.Random()() % 60 == 0) {
                open = false;
                xle_term_list(list);
                return 0;
            }
            // Apart from NotFound, about four answers in five are 1, the rest 0.
            return one.message == PickerMessage::NotFound ? short{0}
                                                          : static_cast<short>(monkey.Random()() % 5 != 0);
        };
        while (open && reads++ < 15) {
            xw_read_def read{};
            const short group = static_cast<short>(1 + monkey.Random()() % 4);
            xle_rd_list(list, group, 0, 0, &read);
            ASSERT_GE(read.type, 0) << trial;
        }
        // The old answer refers to this trial's locals, so it is replaced before they go, and the
        // closing below is answered with a plain 1.
        answer = [](const Told&) { return short{1}; };
        if (open)
            xle_term_list(list);
        EXPECT_EQ(xw_num_windows(0), 2) << trial;
    }
    // A step still queued holds a pointer to `monkey`; once stopped, it returns without queueing
    // another.
    monkey.Stop();
    user.Settle();
}

TEST_F(Abuse, RandomInputOnThePickersAndTheEditor)
{
    user.AcknowledgeBoxes();
    // The extensions differ in case from the "mac" asked for below.
    for (const char* name : {"one.mac", "Two.mac", "three.MAC"})
        PutFile(std::string(R"(C:\Macros\)") + name, "");
    Monkey monkey(*this, 11);
    monkey.Start();
    for (int trial = 0; trial < 8; ++trial) {
        xl_file_def files{.lines = 5,
                          .own_window = 1,
                          .modal = 1,
                          .folder = R"(C:\Macros)",
                          .extension = "mac",
                          .kind = "Macro"};
        xl_list_files(&files);
        xl_type_def types{.lines = 5, .own_window = 1, .modal = 1};
        xl_list_types(&types);
        // The list holds a duplicate on purpose of the input: "B" stands first and last.
        cListContainer list{"B", "A", "B"};
        xcl_run_custom_list_dialog("Kind:", 6, &list, nullptr, kJobKind);
        EXPECT_FALSE(list.empty());
        EXPECT_EQ(xw_num_windows(0), 2) << trial;
    }
    monkey.Stop();
    user.Settle();
}

} // namespace
} // namespace kn::test
