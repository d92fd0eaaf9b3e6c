/*
 * Checks how records are added to a pick list: what a loader gathers in the background, what the
 * window offers, and what reaches the list's owner. The fixture installs many dictionaries and
 * gives the list a callback, Add, which notes each offer and makes a group of it. Keys and checks
 * are queued as steps before xle_rd_list and run while it reads. The last two tests are about a
 * loader that fails or is still reading when its list is closed.
 */
#include "base/errors.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "screen/buttons.h"
#include "select/detail/picker.h"
#include "tests/select/picker_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace kn::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

int Threads()
{
    // Linux shows one entry for each thread in this directory, and the iterator leaves out "." and
    // "..", so the distance is the number of threads.
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator()));
}

// The threads of this process once a joined one has gone: the join returns when the thread has ended, a
// moment before the kernel takes its task out of the list.
int ThreadsOnceEnded(int expected)
{
    // The wait ends after ten seconds at the latest. The last count is then returned as it is, so
    // the caller's comparison shows the wrong number instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int now = Threads();
    while (now != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        now = Threads();
    }
    return now;
}

int OpenFiles()
{
    int open = 0;
    for (short file = 1; file <= kMaxOpenFiles; ++file)
        open += xio_file_open(file) != 0;
    return open;
}

class Loader : public PickerTest {
public:
    Loader() { InstallManyDictionaries(); }

    struct Offer {
        std::string fileId;
        short kind, number;
    };
    // Static, because Add is handed to the list as a plain function and has no fixture object to
    // write to.
    static inline std::vector<Offer> offers;
    // Counted from 1, as the offer is noted before the comparison: 2 refuses the second. 99 is
    // more than these tests offer, so nothing is refused.
    static inline size_t refuseAt = 99;
    static inline std::vector<short> dictionaries;

    // Adds what it is offered as a group over the dictionary, until it refuses one.
    static short Add(short list, const char* fileId, short kind, short number, intptr_t)
    {
        offers.push_back({fileId, kind, number});
        if (offers.size() == refuseAt)
            return 0;
        xio_open_dict_def open{.read_only = 1};
        CopyText(open.path, fileId);
        if (xio_open_dictionary(&open) != 0)
            return 0;
        // Remembered because the group reads from the open dictionary: it has to stay open after
        // this call, and the destructor closes it.
        dictionaries.push_back(open.file);
        xle_group_def group{.kind = kind, .sub_number = number, .file = open.file};
        // The answer tells the list whether the offer was taken; 0 also ends the round, so the
        // sources chosen after it are not offered.
        return xle_ins_group(list, &group, 1) > 0;
    }

    ~Loader() override
    {
        for (short file : dictionaries)
            xio_cls_file(file);
    }

    static xle_init_def Adding()
    {
        xle_init_def definition = Definition();
        definition.offer_add = 1;
        definition.add_records = Add;
        return definition;
    }
};

TEST_F(Loader, AddRecordsWaitsForTheLoaderAndOffersOnlyWhatIsMissing)
{
    const short list = Open(Adding());
    AddFile(list, PickerGroupKind::Record, 1); // the ledger's customers
    refuseAt = 2;
    xw_read_def read{};
    short adding = 0;
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] { user.Type("{Alt+A}"); });
    user.Then([&] {
        adding = xw_active_window();
        const std::vector<std::string> offered = Texts(adding);
        // The heading stands about the middle of the list.
        EXPECT_THAT(offered.front(), testing::MatchesRegex(" {10,}= Ledger ="));
        EXPECT_EQ(offered[1], "TS - Invoice");
        EXPECT_EQ(offered[2], "TS - Order");
        EXPECT_THAT(offered, Not(Contains("TS - Customer")));
        EXPECT_THAT(offered, Contains("TS - Job"));
        EXPECT_THAT(offered, Contains("TS - Settingsb"));
        // The record id of the archive's invoices, in another type and in the ledger.
        EXPECT_THAT(offered, Not(Contains("TS - Kindb")));
        EXPECT_EQ(std::ranges::count(offered, "TS - Invoice"), 1);
        EXPECT_THAT(offered, Contains("UV - Kindy"));      // past the sixtieth entry
        EXPECT_THAT(offered, Not(Contains("UV - Kindz"))); // NO_DCT
        EXPECT_THAT(offered, Not(Contains(testing::HasSubstr("Wages"))));
        Screenshot(adding, "add-records");
        // A heading cannot be chosen; three sources are, and the first again is no second copy.
        user.Type("{Up}{Space}{Down}{Space}{Down}{Space}{Space}{Space}{Down}{Space}");
    });
    user.Then([&] {
        EXPECT_EQ(user.Beeps(), 1);
        // Space was pressed three times on one source, and it still stands once among the records
        // selected.
        EXPECT_THAT(Texts(adding, 2), ElementsAre("TS - Invoice", "TS - Order", "TS - Settingsb"));
        user.Type("{F2}");
    });
    user.Then([&] {
        // The owner refused the second: it and the third are offered again.
        EXPECT_EQ(offers.size(), 2u);
        EXPECT_EQ(xle_num_groups(list), 2);
        user.Type("{Alt+A}");
    });
    user.Then([&] {
        const std::vector<std::string> offered = Texts(xw_active_window());
        EXPECT_THAT(offered, Contains("TS - Order"));
        EXPECT_THAT(offered, Contains("TS - Settingsb"));
        EXPECT_THAT(offered, Not(Contains("TS - Invoice")));
        user.Type("{Esc}");
    });
    // The step before closed the window of records; this Esc leaves the index, and the Tab after
    // it ends the reading.
    user.Then([&] { user.Type("{Esc}"); });
    user.Then([&] { user.Type("{Tab}"); });
    xle_rd_list(list, 1, 0, 0, &read);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].fileId, "TSA");
    EXPECT_EQ(offers[0].kind, PickerGroupKind::Record);
    EXPECT_EQ(offers[1].fileId, "TSA");
    EXPECT_EQ(offers[1].number, 2);
    xle_group_def made{};
    xle_get_group_def(list, 2, &made);
    EXPECT_STREQ(made.name, "TS - Invoice");
}

TEST_F(Loader, TheApplicationsFormulasFollowWhatIsAdded)
{
    // Both formulas are public, but just the one whose name begins with the application's code may
    // turn up in the group that follows the added record.
    for (const char* name : {"Alpha", "TS Gamma"}) {
        xf_entry_state entry{};
        CopyText(entry.name, name);
        CopyText(entry.text, "1 + 1");
        ASSERT_EQ(xf_compile_formula(&entry), 1) << name;
        EXPECT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, entry.formula), 1);
        xf_free_formula(entry.formula);
    }
    const short list = Open(Adding());
    xle_group_def formulas{.kind = PickerGroupKind::Formulas, .sub_number = FormulaGroupScope::Public};
    xle_ins_group(list, &formulas, 1);
    AddFile(list, PickerGroupKind::Record, 1);
    refuseAt = 99;
    std::vector<std::string> before, after;
    const auto names = [&] {
        std::vector<std::string> all;
        for (short group = 1; group <= xle_num_groups(list); ++group) {
            xle_group_def definition{};
            xle_get_group_def(list, group, &definition);
            all.emplace_back(definition.name);
        }
        return all;
    };
    // Taken before any window opens; `after` is taken by a step once F2 has added the invoices,
    // while the list is still being read.
    before = names();
    xw_read_def read{};
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] { user.Type("{Alt+A}"); });
    user.Then([&] {
        EXPECT_EQ(Texts(xw_active_window())[1], "TS - Invoice");
        user.Type("{Space}");
    });
    user.Then([&] { user.Type("{F2}"); });
    user.Then([&] {
        after = names();
        // F2 has already closed the window of records, so a single Esc is enough to leave the
        // index.
        user.Type("{Esc}");
    });
    user.Then([&] { user.Type("{Tab}"); });
    xle_rd_list(list, 1, 0, 0, &read);
    EXPECT_THAT(before, ElementsAre("Public Formulas", "TS - Customer"));
    EXPECT_THAT(after, ElementsAre("Public Formulas", "TS - Customer", "TS - Invoice", "TS - Formulas"));
    ASSERT_EQ(after.size(), 4u);
    EXPECT_THAT(Items(list, 4), ElementsAre("TS Gamma"));
    xle_item_def item{};
    xle_get_item_def(list, 4, 1, &item);
    EXPECT_EQ(item.kind, PickerItemKind::Formula);
    // An item of an application's group carries the application's code; in the public group the
    // code is empty.
    EXPECT_STREQ(item.code, "TS");
}

TEST_F(Loader, ASourceTextLongerThanItsRoomIsCut)
{
    // The longest description behind a code of three letters.
    InstallDictionary("tsw", R"(dictionary TSW W 1.0.0 Wide
    record "receivable ledger entries" code
      field CODE Code alpha 4 key
      field NAME Name alpha 9)");
    const short list = Open(Adding());
    AddFile(list, PickerGroupKind::Record, 1);
    std::vector<std::string> offered;
    xw_read_def read{};
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] { user.Type("{Alt+A}"); });
    user.Then([&] {
        offered = Texts(xw_active_window());
        user.Type("{Esc}");
    });
    user.Then([&] { user.Type("{Esc}"); });
    user.Then([&] { user.Type("{Tab}"); });
    xle_rd_list(list, 1, 0, 0, &read);
    // The whole text has 31 characters and the room here is 30, so the last "s" is lost. A group's
    // name has room for 31 and would keep it.
    EXPECT_THAT(offered, Contains("TSW - Receivable Ledger Entrie"));
}

TEST_F(Loader, ChangesInRecordsSelectedCopyNothingAgain)
{
    const short list = Open(Adding());
    AddFile(list, PickerGroupKind::Record, 1);
    refuseAt = 99;
    xw_read_def read{};
    user.Then([&] { ClickButton(Window(list, 1), select::PickerButton::Index); });
    user.Then([&] { user.Type("{Alt+A}"); });
    // The first Space chooses the invoices. Tab goes over to Records Selected, where three more
    // presses must not add a line, nor a second offer after F2.
    user.Then([&] { user.Type("{Space}{Tab}{Space}{Space}{Space}"); });
    user.Then([&] {
        EXPECT_THAT(Texts(xw_active_window(), 2), ElementsAre("TS - Invoice"));
        user.Type("{F2}");
    });
    user.Then([&] { user.Type("{Esc}"); });
    user.Then([&] { user.Type("{Tab}"); });
    xle_rd_list(list, 1, 0, 0, &read);
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].fileId, "TSA");
}

TEST_F(Loader, ALoaderEndedByAFatalErrorKeepsNoOneWaiting)
{
    const Outcome outcome = Watch([&] {
        user.AcknowledgeBoxes();
        xle_init_def definition = Adding();
        // Static, because the filter is a plain function that captures nothing, and atomic,
        // because the loader's thread sets it while this one waits.
        static std::atomic<bool> failing;
        definition.source_filter = [](short, const char*, short, short, intptr_t) -> short {
            failing = true;
            kn::Fatal("The filter failed");
        };
        const short list = Open(definition);
        // Without this wait the list could be closed before the loader reaches the filter, and the
        // failure would not happen at all.
        while (!failing)
            std::this_thread::yield();
        // Closing waits for no loader that has ended, however it ended; then the abort ends the program.
        xle_term_list(list);
        kn::RunHandedOverAbort();
    });
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_THAT(outcome.log, testing::HasSubstr("The filter failed"));
}

TEST_F(Loader, ClosingOneListStopsBothLoadersAndClosesTheirDictionaries)
{
    // Counted before a list is open, so that the counts after closing can be held against them.
    const int threads = Threads(), files = OpenFiles();
    xle_init_def definition = Adding();
    // Slow, so that the lists close while the loaders read.
    static std::atomic<int> filtered;
    definition.source_filter = [](short, const char*, short, short, intptr_t) -> short {
        ++filtered;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 1;
    };
    const short first = Open(definition), second = Open(definition);
    // By the fourth call loading is surely under way, and the pause of two milliseconds in each
    // call keeps it from ending before the close.
    while (filtered < 4)
        std::this_thread::yield();
    xle_term_list(first);
    // The second list is still open here, but its loader has to be gone too, along with the
    // dictionaries both were reading.
    EXPECT_EQ(ThreadsOnceEnded(threads), threads);
    EXPECT_EQ(OpenFiles(), files);
    const int seen = filtered;
    // Fewer than 200 calls, counted at 100 for each of the two loaders, means that they stopped
    // partway.
    EXPECT_LT(seen, 100 * 2);
    xle_term_list(second);
    // Closing the second list must neither wake its loader nor filter anything more.
    EXPECT_EQ(filtered, seen);
}

} // namespace
} // namespace kn::test
