#include "appframe/macros.h"
#include "base/dates.h"
#include "datafile/access.h"
#include "datafile/xio.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "platform/sys/internal/profiles.h"
#include "resources/messages/select.h"
#include "tests/macros/fixture.h"
#include "tests/select/fixture.h"
#include "tests/support/application.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <random>
#include <variant>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kE[] = "\xC9"
                      "COLE"; // sorts after every plain letter

// A value of a key field as a test writes it.
using Value = std::variant<const char*, int>;

class Ranges : public Selection {
protected:
    Ranges() { AddJobs({"ABEL", "BAKER", "CARR", "DANE", kE, "ZED"}, -3, 8); }
    ~Ranges() override
    {
        if (set != 0)
            xr_term_ranges(set);
    }

    void Make(const char* keyFields, const char* levels = nullptr, short key = 0, short task = 0)
    {
        const xr_setup_def setup{
            .task_id = task, .file = *file, .key = key, .key_fields = keyFields, .levels = levels};
        set = xr_init_ranges(&setup);
        this->key = key;
    }

    // The record in the buffer as the loops give it: a job, or the first and last fields of a six.
    std::string Read() const { return records == kJob ? JobKey() : Get("S1") + "/" + Get("S6"); }

    void Pack(char* block, const char* field, Value value) const
    {
        x_value_def packed{};
        if (const auto* text = std::get_if<const char*>(&value))
            CopyText(packed.alpha, *text);
        else
            packed.num = packed.yes_no = static_cast<short>(std::get<int>(value));
        xr_put_field(set, block, Field(field), &packed);
    }

    // From and to, as values of the leading key fields of the range's level.
    void Add(short level, std::vector<Value> from, std::vector<Value> to, std::vector<const char*> fields)
    {
        xr_range_def range{.level = level};
        xr_set_level(set, level);
        for (size_t i = 0; i < fields.size(); ++i) {
            Pack(range.from, fields[i], from[i]);
            Pack(range.to, fields[i], to[i]);
        }
        xr_put_range(set, &range);
    }

    // Gives up where a range would be started over and over. After each record, what the report does with it.
    std::vector<std::string> Forward(const std::function<void()>& withEachRecord = {})
    {
        xr_reset_ranges(set);
        return OnFromThePlaceInHand(withEachRecord);
    }

    // The walk on from where it is, without a reset.
    std::vector<std::string> OnFromThePlaceInHand(const std::function<void()>& withEachRecord = {})
    {
        constexpr int kMostStarts = 100;
        std::vector<std::string> jobs;
        for (int starts = 0; starts < kMostStarts && xr_next_range(set); ++starts)
            for (short status = xio_rd_ge(*file, records, key, kNoLock);
                 status == Status::Ok && xr_in_ranges(set);
                 status = xio_rd_next(*file, records, key, kNoLock)) {
                jobs.push_back(Read());
                if (withEachRecord)
                    withEachRecord();
            }
        return jobs;
    }

    // As a formula's total over the report's own ranges reads them: it notes the set's place by the ranges
    // left, reads the ranges through, and puts the place and the record back.
    void TotalOverTheRanges()
    {
        const auto skipToEnd = [&] {
            int count = 0;
            for (xr_range_def range; xr_get_range(set, &range);)
                ++count;
            return count;
        };
        const short kept = xio_save_record(*file, kJob);
        const int left = skipToEnd();
        xr_reset_ranges(set);
        int passed = skipToEnd() - left;
        xr_reset_ranges(set);
        while (xr_next_range(set))
            for (short status = xio_rd_ge(*file, kJob, key, kNoLock);
                 status == Status::Ok && xr_in_ranges(set); status = xio_rd_next(*file, kJob, key, kNoLock)) {
            }
        xr_reset_ranges(set);
        for (xr_range_def range; passed > 0 && xr_get_range(set, &range); --passed) {
        }
        xio_restore_record(*file, kept, 1, 0);
    }

    // As a LOOKUP into the book reads it: another customer's first job, and the record in hand put back.
    void LookUp(const char* customer)
    {
        const short kept = xio_save_record(*file, kJob);
        ReadFirstJobOf(customer);
        xio_restore_record(*file, kept, 1, 0);
    }

    void ReadFirstJobOf(const char* customer)
    {
        xio_clr_record(*file, kJob);
        file->Put({{"CUST", customer}, {"JOB", "-1000"}});
        ASSERT_EQ(xio_rd_ge(*file, kJob, key, kNoLock), Status::Ok) << customer;
    }

    std::vector<std::string> ThroughCursor(bool forward)
    {
        knioDataFileReference data(*file);
        knioCursor cursor(data, records, key);
        cursor.AttachRange(set);
        std::vector<std::string> jobs;
        xr_reset_ranges(set);
        for (auto status = forward ? cursor.FetchFirst() : cursor.FetchLast(); status == knioStatus::Ok;
             status = forward ? cursor.FetchNext() : cursor.FetchPrev())
            jobs.push_back(Read());
        if (!forward)
            std::ranges::reverse(jobs);
        return jobs;
    }

    void ExpectEveryLoopGives(const std::vector<std::string>& expected, const std::string& what)
    {
        const auto forward = Forward();
        EXPECT_EQ(forward, expected) << what;
        if (forward != expected)
            return; // a cursor would read on without end where the loop gave up
        EXPECT_EQ(Forward([&] { select::RangesOf(set); }), expected)
            << what << ", the ranges listed at each record";
        EXPECT_EQ(ThroughCursor(true), expected) << what << ", through a cursor";
        EXPECT_EQ(ThroughCursor(false), expected) << what << ", through a cursor backward";
    }

    bool CustomerIn(const char* from, const char* to) const
    {
        return CompareNoCase(Get("CUST"), from) >= 0 && CompareNoCase(Get("CUST"), to) <= 0;
    }
    int Job() const { return static_cast<int>(Number("JOB")); }

    // Customers of these names; then, for each pair of names, what a range from one to the other chooses by
    // the name key against what lies between them in that key.
    void ExpectRangesOfNamesKeepWhatTheKeyHoldsBetween(
        std::initializer_list<const char*> stored,
        std::initializer_list<std::pair<const char*, const char*>> ranges)
    {
        xio_start_writes(*file);
        int code = 0;
        for (const char* name : stored)
            file->Add(kCustomer, {{"CODE", "Q" + std::to_string(++code)}, {"NAME", name}});
        xio_end_writes(*file);
        std::vector<std::string> names;
        for (short status = xio_rd_first(*file, kCustomer, kByName, kNoLock); status == Status::Ok;
             status = xio_rd_next(*file, kCustomer, kByName, kNoLock))
            names.push_back(Get("NAME"));
        const auto at = [&](const char* name) { return std::ranges::find(names, name) - names.begin(); };
        for (const auto& [from, to] : ranges) {
            ASSERT_LT(at(from), at(to)) << from << " before " << to << " by the name key";
            Make("NAME", nullptr, kByName);
            Add(1, {from}, {to}, {"NAME"});
            std::vector<std::string> chosen;
            xr_reset_ranges(set);
            while (xr_next_range(set))
                for (short status = xio_rd_ge(*file, kCustomer, kByName, kNoLock);
                     status == Status::Ok && chosen.size() <= names.size() && xr_in_ranges(set);
                     status = xio_rd_next(*file, kCustomer, kByName, kNoLock))
                    chosen.push_back(Get("NAME"));
            EXPECT_EQ(chosen, std::vector(names.begin() + at(from), names.begin() + at(to) + 1))
                << from << " to " << to;
            xr_term_ranges(std::exchange(set, 0));
        }
    }

    void ExpectRandomTwoLevelSetsGiveWhatABruteForceFilterGives(const std::vector<std::string>& customers);
    // `openEnds`: some ends lie past every job of their customer, where no other customer's jobs lie.
    void ExpectRandomStretchesOfTwoFieldsGiveWhatTheKeyHoldsBetweenTheirEnds(bool openEnds);

    // Sixes of three families, each with four given names, of which ASA and \xC5SA alike but for an accent;
    // "FAMILY/GIVEN" of each in the order of the key, which the first accent of all of it decides.
    std::vector<std::string> AddFamiliesAndGivenNames()
    {
        OrderKeysByALanguage();
        records = kSix;
        xio_start_writes(*file);
        for (const char* family : {"CAFE", "CAF\xC9", "CAFF"})
            for (const char* given : {"ANNA", "ASA", "\xC5SA", "B"})
                file->Add(kSix, {{"S1", family}, {"S6", given}});
        xio_end_writes(*file);
        std::vector<std::string> keys;
        for (short status = xio_rd_first(*file, kSix, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(*file, kSix, 0, kNoLock))
            keys.push_back(Read());
        EXPECT_EQ(keys[3], "CAFE/\xC5SA") << "the first accent of the key decides";
        EXPECT_EQ(keys[4], "CAF\xC9/ASA");
        return keys;
    }

    // A range over every field of the sixes' key from one of `keys` to another; what it adds to `chosen`.
    std::vector<std::string> AddRangeOfSixes(const std::vector<std::string>& keys, size_t first, size_t last,
                                             std::vector<std::string> chosen)
    {
        constexpr const char* kFields[] = {"S1", "S2", "S3", "S4", "S5", "S6"};
        const auto family = [&](size_t at) { return keys[at].substr(0, keys[at].find('/')); };
        const auto given = [&](size_t at) { return keys[at].substr(keys[at].find('/') + 1); };
        Add(1, {family(first).c_str(), "", "", "", "", given(first).c_str()},
            {family(last).c_str(), "", "", "", "", given(last).c_str()},
            {std::begin(kFields), std::end(kFields)});
        chosen.insert(chosen.end(), keys.begin() + static_cast<std::ptrdiff_t>(first),
                      keys.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        return chosen;
    }

    short set = 0;
    short key = 0;
    short records = kJob; // that the loops read
};

TEST_F(Ranges, OneLevelOverTwoFieldsKeepsEverythingBetweenItsEnds)
{
    Make("CUST,JOB");
    Add(1, {"ABEL", 2}, {"CARR", -1}, {"CUST", "JOB"});
    Add(1, {kE, -3}, {kE, -3}, {"CUST", "JOB"});
    Add(1, {"ZED", 4}, {"ZED", 99}, {"CUST", "JOB"});
    EXPECT_EQ(xr_num_levels(set), 2);
    const auto expected = Filter([&] {
        const std::string customer = Get("CUST");
        return (customer == "ABEL" && Job() >= 2) || customer == "BAKER" ||
               (customer == "CARR" && Job() <= -1) || (customer == kE && Job() == -3) ||
               (customer == "ZED" && Job() >= 4);
    });
    ASSERT_EQ(expected.size(), 3u + 8 + 3 + 1 + 1);
    ExpectEveryLoopGives(expected, "customers and job numbers");
}

TEST_F(Ranges, TwoLevelsKeepJobsUnderTheirCustomerAndEveryJobOfALeaf)
{
    Make("CUST", "-");
    ASSERT_EQ(xr_get_num_levels(set), 2);
    Add(1, {"BAKER"}, {"CARR"}, {"CUST"});
    Add(2, {"DANE", -3}, {"DANE", -2}, {"CUST", "JOB"});
    Add(2, {"DANE", 3}, {"DANE", 3}, {"CUST", "JOB"});
    Add(2, {kE, 0}, {kE, 1}, {"CUST", "JOB"});
    Add(1, {"ZED"}, {"ZED"}, {"CUST"});
    const auto expected = Filter([&] {
        const std::string customer = Get("CUST");
        return CustomerIn("BAKER", "CARR") || (customer == "DANE" && (Job() <= -2 || Job() == 3)) ||
               (customer == kE && (Job() == 0 || Job() == 1)) || customer == "ZED";
    });
    ExpectEveryLoopGives(expected, "two levels");

    xr_range_def range;
    std::vector<short> levels;
    for (xr_reset_ranges(set); xr_get_range(set, &range);)
        levels.push_back(short{range.level});
    EXPECT_THAT(levels, ElementsAre(1, 2, 2, 1, 2))
        << "every leaf once, in key order, where ZED comes before the accented name";
}

// Random two-level sets: stretches of customers, and customers with stretches of their jobs. The customers
// are given in the order of their values, and have jobs -3 to 4.
void Ranges::ExpectRandomTwoLevelSetsGiveWhatABruteForceFilterGives(const std::vector<std::string>& customers)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        Make("CUST", "-");
        std::map<std::string, std::vector<std::pair<int, int>>> jobs; // an empty list: every job
        std::string shape;
        for (size_t c = 0; c < customers.size(); ++c) {
            const int choice = below(3);
            if (choice == 1) {
                const size_t last = std::min(customers.size() - 1, c + below(3));
                Add(1, {customers[c].c_str()}, {customers[last].c_str()}, {"CUST"});
                for (; c < last; ++c)
                    jobs[customers[c]];
                jobs[customers[c]];
                shape += "L";
            } else if (choice == 2) {
                for (int job = -3 + below(3); job <= 4; job += 1 + below(3)) {
                    const int end = std::min(4, job + below(3));
                    Add(2, {customers[c].c_str(), job}, {customers[c].c_str(), end}, {"CUST", "JOB"});
                    jobs[customers[c]].emplace_back(job, end);
                    job = end + 1;
                }
                shape += "P";
            } else {
                shape += ".";
            }
        }
        const auto expected = Filter([&] {
            const auto found = jobs.find(Get("CUST"));
            if (jobs.empty())
                return true; // a set without ranges has the whole file
            return found != jobs.end() &&
                   (found->second.empty() || std::ranges::any_of(found->second, [&](const auto& stretch) {
                        return Job() >= stretch.first && Job() <= stretch.second;
                    }));
        });
        ExpectEveryLoopGives(expected, "seed " + std::to_string(seed) + ", " + shape);
        xr_term_ranges(std::exchange(set, 0));
    }
}

TEST_F(Ranges, RandomTwoLevelSetsGiveWhatABruteForceFilterGives)
{
    ExpectRandomTwoLevelSetsGiveWhatABruteForceFilterGives({"ABEL", "BAKER", "CARR", "DANE", "ZED", kE});
}

// Where a language orders the key, the jobs of customers alike but for an accent lie in turn in one stretch
// of it, which every loop reads through, forward and backward.
TEST_F(Ranges, RandomTwoLevelSetsOfCustomersAlikeButForAnAccentGiveWhatABruteForceFilterGives)
{
    OrderKeysByALanguage();
    const std::vector<std::string> customers = {"CAFE", "CAF\xC8", "CAF\xC9", "CAFF"};
    AddJobs(customers, -3, 8);
    ExpectRandomTwoLevelSetsGiveWhatABruteForceFilterGives(customers);
}

// Random stretches of whole keys: each holds what the key holds between its ends, in the key's own order.
void Ranges::ExpectRandomStretchesOfTwoFieldsGiveWhatTheKeyHoldsBetweenTheirEnds(bool openEnds)
{
    const std::vector<std::string> keys = Filter([] { return true; });
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        Make("CUST,JOB");
        std::vector<std::pair<size_t, size_t>> stretches;
        for (size_t first = below(6); first < keys.size(); first += 2 + below(12)) {
            const size_t last = std::min(keys.size() - 1, first + below(10));
            const auto split = [&](size_t at, bool end) {
                const std::string& key = keys[at];
                const std::string customer = key.substr(0, key.find('/'));
                // Past the customer's first or last job the bound still lies between the same records.
                const bool open = openEnds && (end ? key.ends_with("/4") : key.ends_with("/-3")) && below(2);
                return std::pair(customer,
                                 open ? (end ? 99 : -99) : std::stoi(key.substr(key.find('/') + 1)));
            };
            const auto [fromCustomer, fromJob] = split(first, false);
            const auto [toCustomer, toJob] = split(last, true);
            Add(1, {fromCustomer.c_str(), fromJob}, {toCustomer.c_str(), toJob}, {"CUST", "JOB"});
            stretches.emplace_back(first, last);
            first = last;
        }
        std::vector<std::string> expected;
        for (const auto& [first, last] : stretches)
            expected.insert(expected.end(), keys.begin() + first, keys.begin() + last + 1);
        ExpectEveryLoopGives(expected, "seed " + std::to_string(seed));
        xr_term_ranges(std::exchange(set, 0));
    }
}

// Some of their ends lie beyond every job of their customer.
TEST_F(Ranges, RandomStretchesOfTwoFieldsGiveWhatABruteForceFilterGives)
{
    ExpectRandomStretchesOfTwoFieldsGiveWhatTheKeyHoldsBetweenTheirEnds(true);
}

// Where a language orders the key, the jobs of customers alike but for an accent lie in turn between the
// ends of a stretch.
TEST_F(Ranges, RandomStretchesOfTwoFieldsOfCustomersAlikeButForAnAccentGiveWhatTheKeyHoldsBetweenTheirEnds)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC8", "CAF\xC9", "CAFF"}, -3, 8);
    ExpectRandomStretchesOfTwoFieldsGiveWhatTheKeyHoldsBetweenTheirEnds(false);
}

// Where a language orders a key of texts, it orders them by the letters of all of it first, and by the first
// accent only where those are alike: random stretches over every field of the key hold what lies between
// their ends in that order, whichever field's accent differs.
TEST_F(Ranges, RandomStretchesOfTextsInAKeyALanguageOrdersGiveWhatTheKeyHoldsBetweenTheirEnds)
{
    const std::vector<std::string> keys = AddFamiliesAndGivenNames();
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        Make("S1,S2,S3,S4,S5,S6");
        std::vector<std::string> expected;
        std::string shape;
        for (size_t first = below(4); first < keys.size(); first += 1 + below(4)) {
            const size_t last = std::min(keys.size() - 1, first + below(5));
            expected = AddRangeOfSixes(keys, first, last, std::move(expected));
            shape += Format(" %zu-%zu", first, last);
            first = last;
        }
        ExpectEveryLoopGives(expected, "seed " + std::to_string(seed) + ":" + shape);
        xr_term_ranges(std::exchange(set, 0));
    }
}

// A read backward goes on into the range before even where its end has the letters of the later range's end
// and lies before it by an accent alone (CAFE ÅSA before CAFÉ ASA).
TEST_F(Ranges, ABackwardReadGoesOnIntoARangeThatEndsBeforeTheNextByAnAccentAlone)
{
    const std::vector<std::string> keys = AddFamiliesAndGivenNames();
    for (const auto& stretches : {std::vector<std::pair<size_t, size_t>>{{0, 3}, {4, 4}},
                                  {{2, 3}, {4, 5}},
                                  {{3, 3}, {4, 4}},
                                  {{0, 2}, {3, 4}},
                                  {{1, 3}, {4, 9}}}) {
        Make("S1,S2,S3,S4,S5,S6");
        std::vector<std::string> expected;
        for (const auto& [first, last] : stretches)
            expected = AddRangeOfSixes(keys, first, last, std::move(expected));
        ExpectEveryLoopGives(expected, testing::PrintToString(stretches));
        xr_term_ranges(std::exchange(set, 0));
    }
}

TEST_F(Ranges, AYesNoKeyWithTextsBeyondTheAsciiLetters)
{
    for (const int done : {0, 1}) {
        Make("DONE", nullptr, kByDone);
        Add(1, {done}, {done}, {"DONE"});
        const auto expected = Filter([&] { return Get("DONE") == std::to_string(done); }, kByDone);
        ASSERT_THAT(expected, testing::Contains(HasSubstr("/3")))
            << "a job that is an \xC9tude, sorting last";
        ExpectEveryLoopGives(expected, done ? "done jobs" : "jobs to do");
        xr_term_ranges(std::exchange(set, 0));
    }
}

TEST_F(Ranges, ASetWithoutRangesIsTheWholeFileOnce)
{
    Make("CUST", "-");
    EXPECT_EQ(xr_ranges_selected(set), 0);
    EXPECT_EQ(xr_changed_ranges(set), 0);
    EXPECT_EQ(Forward(), Filter([] { return true; }));
    for (short status = xio_rd_first(*file, kJob, 0, kNoLock); status == Status::Ok;
         status = xio_rd_next(*file, kJob, 0, kNoLock))
        ASSERT_EQ(xr_in_ranges(set), 1);
    EXPECT_EQ(xr_next_range(set), 0);
    EXPECT_EQ(xr_prev_range(set), 0);
    EXPECT_EQ(xr_ranges_selected(0), 0);
    EXPECT_EQ(xr_ranges_selected(9), 0);
}

TEST_F(Ranges, ARangeReadsAsItsColumnsAndUnpacksItsFields)
{
    Make("CUST,JOB");
    xr_range_def range{.level = 1};
    Pack(range.from, "JOB", 5);
    Pack(range.to, "CUST", "DANE");
    Pack(range.to, "JOB", -12);
    char from[256];
    char to[256];
    xr_get_alpha_range(set, &range, from, to);
    EXPECT_STREQ(from, ", 5");
    EXPECT_STREQ(to, "DANE, 12-") << "as numbers are shown";
    x_value_def value{};
    xr_get_field(set, range.to, Field("JOB"), &value);
    EXPECT_EQ(value.num, -12);
    xr_get_field(set, range.to, Field("TITLE"), &value);
    EXPECT_EQ(value.num, -12) << "a field that is not in the key is left alone";
    EXPECT_EQ(xr_get_level_field(set, 1), Field("JOB"));
    EXPECT_EQ(xr_get_file_num(set), *file);
    EXPECT_EQ(xr_get_rec_num(set), kJob);
}

// Two digits of a year read as 1950 to 2049: a range of dates beyond says its year in full, so that a
// printout's list of its ranges does not tell 2050 to 2099 as 1950 to 1999.
TEST_F(Ranges, ARangeOfDatesSaysTheCenturyThatTwoDigitsWouldNot)
{
    WriteProfileString("intl", "iDate", "0");
    WriteProfileString("intl", "sDate", "/");
    xd_read_date_format();
    Make("BORN", nullptr, kByBirth);
    for (const auto& [date, shown] : {std::pair{x_date_type{12, 1, 2026}, "12/01/26"},
                                      {{1, 1, 1950}, "1/01/50"},
                                      {{12, 31, 2049}, "12/31/49"},
                                      {{12, 31, 1949}, "12/31/1949"},
                                      {{12, 31, 1899}, "12/31/1899"},
                                      {{1, 1, 2050}, "1/01/2050"},
                                      {{2, 29, 2100}, "2/29/2100"},
                                      {{}, ""}}) {
        xr_range_def range{.level = 1};
        x_value_def value{.date = date};
        xr_put_field(set, range.from, Field("BORN"), &value);
        xr_put_field(set, range.to, Field("BORN"), &value);
        char from[256];
        char to[256];
        xr_get_alpha_range(set, &range, from, to);
        EXPECT_STREQ(from, shown) << date.year;
        EXPECT_STREQ(to, shown) << date.year;
    }
}

// A name key holds its texts in capitals of every letter, and sorts their bytes: a range of names keeps what
// lies between its ends in that order, whatever the case of an accented letter or a sign beside the letters.
TEST_F(Ranges, ARangeOfNamesKeepsWhatTheNameKeyHoldsBetweenItsEnds)
{
    ExpectRangesOfNamesKeepWhatTheKeyHoldsBetween(
        {"Ma", "Mz", "M_x", "M\xDCLLER A", "M\xFCller B", "M\xDCLLER C", "M\xFCz", "m\xDF"},
        {{"M\xDCLLER A", "M\xDCLLER C"}, {"Mz", "M\xDCLLER A"}, {"Ma", "M_x"}, {"M\xFCller B", "m\xDF"}});
}

// A program may store a name or a code with blanks after it, as a fixed-width buffer holds it. Where the
// blanks do not move the text in its field, the key holds it as the text without them, and so does a range.
TEST_F(Ranges, ARangeKeepsANameOrCodeStoredWithBlanksAfterIt)
{
    ASSERT_EQ(file->Add(kCustomer, {{"CODE", "AB    "}, {"NAME", "Dahl    "}}), Status::Ok);
    ASSERT_EQ(file->Add(kCustomer, {{"CODE", "AC"}, {"NAME", "Dahl B"}}), Status::Ok);
    for (const auto& [field, key, from, to, chosen] :
         {std::tuple{"NAME", kByName, "dahl", "dahl", std::vector<std::string>{"Dahl    "}},
          {"NAME", kByName, "Berg", "dahl", std::vector<std::string>{"Dahl    "}},
          {"CODE", kPrimaryKey, "ab", "ab", std::vector<std::string>{"AB    "}},
          {"CODE", kPrimaryKey, "A", "ab", std::vector<std::string>{"AB    "}}}) {
        Make(field, nullptr, key);
        Add(1, {from}, {to}, {field});
        std::vector<std::string> found;
        xr_reset_ranges(set);
        while (xr_next_range(set))
            for (short status = xio_rd_ge(*file, kCustomer, key, kNoLock);
                 status == Status::Ok && xr_in_ranges(set) && found.size() < 10;
                 status = xio_rd_next(*file, kCustomer, key, kNoLock))
                found.push_back(Get(field));
        EXPECT_EQ(found, chosen) << field << " " << from << ".." << to;
        xr_term_ranges(std::exchange(set, 0));
    }
}

// A range that lies before every record holds none, and reading backward ends there, after the records of
// the ranges behind it.
TEST_F(Ranges, ARangeBeforeEveryRecordEndsABackwardRead)
{
    Make("CUST");
    Add(1, {"AA"}, {"AB"}, {"CUST"});
    Add(1, {"BAKER"}, {"BAKER"}, {"CUST"});
    const auto expected = Filter([&] { return Get("CUST") == "BAKER"; });
    ASSERT_EQ(expected.size(), 8u);
    ExpectEveryLoopGives(expected, "a range before every record");
}

// A code of a key format of one section keeps the blanks that a program stored in front of it, and its key
// holds them: a range from or to such a code starts and ends there, reading forward and backward.
TEST_F(Ranges, ARangeStartsAndEndsAtACodeStoredWithABlankInFront)
{
    AddJobs({" AC", "AA B"}, 1, 2);
    Make("CUST");
    Add(1, {" AC"}, {" AC"}, {"CUST"});
    Add(1, {"AA B"}, {"ABEL"}, {"CUST"});
    const auto expected = Filter([&] { return CustomerIn(" AC", "ABEL"); });
    ASSERT_EQ(expected.size(), 2u + 2 + 8);
    ExpectEveryLoopGives(expected, "codes stored with a blank in front");
}

// A file made to order its keys by a language puts an accented letter beside its plain one, and signs
// before the letters: a range keeps that order too.
TEST_F(Ranges, ARangeOfNamesInAFileOrderedByALanguageKeepsThatOrder)
{
    OrderKeysByALanguage();
    ExpectRangesOfNamesKeepWhatTheKeyHoldsBetween({"EA",
                                                   "\xC9"
                                                   "A",
                                                   "eb",
                                                   "\xC9"
                                                   "COLE",
                                                   "\xE9tude", "EZRA", "E_", "F"},
                                                  {{"EA", "EZRA"},
                                                   {"\xC9"
                                                    "A",
                                                    "\xE9tude"},
                                                   {"\xC9"
                                                    "COLE",
                                                    "F"},
                                                   {"E_", "eb"}});
}

// Where a language orders the key, two customers alike but for an accent have their jobs in turn, one of
// each job number after the other: a range of one of them reads on through the jobs of both, and chooses
// its own alone. A range that starts at the accented one leaves the other out.
TEST_F(Ranges, CustomersAlikeButForAnAccentShareTheStretchOfTheKey)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -1, 3);
    const auto all = Filter([] { return true; });
    ASSERT_EQ(all.front(), "CAFE/-1");
    ASSERT_EQ(all[1], "CAF\xC9/-1") << "the key puts them in turn";
    const auto of = [&](std::initializer_list<std::string> customers) {
        return Filter([&] { return std::ranges::find(customers, Get("CUST")) != customers.end(); });
    };
    const struct {
        const char* from;
        const char* to;
        std::vector<std::string> expected;
    } cases[] = {{"CAFE", "CAFE", of({"CAFE"})},
                 {"CAF\xC9", "CAF\xC9", of({"CAF\xC9"})},
                 {"CAF\xC9", "CAFF", of({"CAF\xC9", "CAFF"})},
                 {"CAFE", "CAF\xC9", of({"CAFE", "CAF\xC9"})}};
    for (const auto& [from, to, expected] : cases) {
        Make("CUST");
        Add(1, {from}, {to}, {"CUST"});
        ExpectEveryLoopGives(expected, std::string(from) + " to " + to);
        xr_term_ranges(std::exchange(set, 0));
    }
}

// A range over the customer and the job holds what lies between its ends in the order of the key: by letters
// first, so that the jobs of a customer alike but for an accent lie between those of the other, and by the
// accents only where the letters of both fields are alike.
TEST_F(Ranges, ARangeOverTheCustomerAndJobHoldsTheAccentedCustomersJobsBetweenItsEnds)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -1, 5);
    const struct {
        const char* from;
        int first;
        const char* to;
        int last;
        std::vector<std::string> expected;
    } cases[] = {{"CAFE", 0, "CAFE", 2, {"CAFE/0", "CAF\xC9/0", "CAFE/1", "CAF\xC9/1", "CAFE/2"}},
                 {"CAF\xC9",
                  1,
                  "CAFF",
                  0,
                  {"CAF\xC9/1", "CAFE/2", "CAF\xC9/2", "CAFE/3", "CAF\xC9/3", "CAFF/-1", "CAFF/0"}}};
    for (const auto& [from, first, to, last, expected] : cases) {
        Make("CUST,JOB");
        Add(1, {from, first}, {to, last}, {"CUST", "JOB"});
        ExpectEveryLoopGives(expected, Format("%s %d to %s %d", from, first, to, last));
        xr_term_ranges(std::exchange(set, 0));
    }
}

// With two levels, one customer whole and some jobs of the other alike but for an accent: a job of the other
// outside its jobs is read past, and the first customer's later jobs are still chosen, forward and backward.
TEST_F(Ranges, AJobOutsideTheJobsOfAnAccentedCustomerIsReadPastInTheStretchOfTheOther)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -1, 3);
    Make("CUST", "-");
    Add(1, {"CAFE"}, {"CAFE"}, {"CUST"});
    Add(2, {"CAF\xC9", -1}, {"CAF\xC9", -1}, {"CUST", "JOB"});
    const auto expected =
        Filter([&] { return Get("CUST") == "CAFE" || (Get("CUST") == "CAF\xC9" && Job() == -1); });
    ASSERT_EQ(expected.size(), 4u);
    ExpectEveryLoopGives(expected, "CAFE whole, job -1 of CAF\xC9");
}

// A report whose formula totals over the report's own ranges goes on where it was after each record, also
// past the book's last record, whichever order the book's keys have.
TEST_F(Ranges, AReportWhoseFormulaTotalsOverItsRangesGoesOnWhereItWas)
{
    for (const bool byALanguage : {false, true}) {
        if (byALanguage) {
            OrderKeysByALanguage();
            AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -1, 3);
        }
        const char* const last = byALanguage ? "CAFF" : kE;
        Make("CUST", "-");
        Add(1, {last}, {last}, {"CUST"});
        const auto expected = Filter([&] { return Get("CUST") == std::string(last); });
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Forward([&] { TotalOverTheRanges(); }), expected) << last;
        xr_term_ranges(std::exchange(set, 0));
    }
}

// A report that, at each record, totals over its ranges and looks up another customer in the same book reads
// the records that its ranges choose, once each; so too one that lists its ranges on its first page after the
// reset, while the record in hand is one that a later range chooses.
TEST_F(Ranges, ReadingTheBookBesideTheWalkLeavesTheWalkWhereItWas)
{
    for (const bool byALanguage : {false, true}) {
        if (byALanguage) {
            OrderKeysByALanguage();
            AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -1, 3);
        }
        const std::string first = byALanguage ? "CAFE" : "BAKER";
        const std::string last = byALanguage ? "CAFF" : kE;
        const char* const other = byALanguage ? "CAF\xC9" : "ABEL";
        Make("CUST");
        Add(1, {first.c_str()}, {first.c_str()}, {"CUST"});
        Add(1, {last.c_str()}, {last.c_str()}, {"CUST"});
        const auto expected = Filter([&] { return Get("CUST") == first || Get("CUST") == last; });
        EXPECT_EQ(Forward([&] {
                      TotalOverTheRanges();
                      LookUp(other);
                      LookUp(last.c_str());
                  }),
                  expected)
            << last << ", a total and LOOKUPs at each record";

        ReadFirstJobOf(last.c_str());
        xr_reset_ranges(set);
        select::RangesOf(set);
        EXPECT_EQ(OnFromThePlaceInHand(), expected) << last << ", the ranges listed before the first";
        xr_term_ranges(std::exchange(set, 0));
    }
}

// A phone key holds its numbers to the right of the field, so that a shorter one comes first.
TEST_F(Ranges, ARangeOfPhoneNumbersKeepsTheOrderOfThePhoneKey)
{
    xio_start_writes(*file);
    int number = 0;
    for (const char* phone : {"555-1234", "(212) 555-1234", "12", "9"})
        file->Add(kPerson, {{"PNUMBER", std::to_string(++number)}, {"PPHONE", phone}});
    xio_end_writes(*file);
    std::vector<std::string> phones;
    for (short status = xio_rd_first(*file, kPerson, kByPhone, kNoLock); status == Status::Ok;
         status = xio_rd_next(*file, kPerson, kByPhone, kNoLock))
        phones.push_back(Get("PPHONE"));
    ASSERT_THAT(phones, ElementsAre("9", "12", "555-1234", "(212) 555-1234"));
    Make("PPHONE", nullptr, kByPhone);
    Add(1, {"9"}, {"555-1234"}, {"PPHONE"});
    std::vector<std::string> chosen;
    xr_reset_ranges(set);
    for (size_t starts = 0; starts <= phones.size() && xr_next_range(set); ++starts)
        for (short status = xio_rd_ge(*file, kPerson, kByPhone, kNoLock);
             status == Status::Ok && xr_in_ranges(set);
             status = xio_rd_next(*file, kPerson, kByPhone, kNoLock))
            chosen.push_back(Get("PPHONE"));
    EXPECT_THAT(chosen, ElementsAre("9", "12", "555-1234"));
}

// A report that totals its jobs as it lists them: the hours of all it lists, and of each customer's. Where a
// language orders the key, the jobs of customers alike but for an accent lie in turn; the totals are still
// those of the jobs that the list chooses, and reading them leaves the list's walk where it was.
TEST_F(Ranges, TotalsOverTheRangesAreThoseOfTheJobsTheListChooses)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -1, 3);
    const std::array<short, 2> formulas = LoadHourTotals();

    const auto customers = [&](const char* from, const char* to) {
        Make("CUST");
        Add(1, {from}, {to}, {"CUST"});
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"CAFE to CAFE", [&] { customers("CAFE", "CAFE"); }},
        {"CAF\xC9 to CAF\xC9", [&] { customers("CAF\xC9", "CAF\xC9"); }},
        {"CAF\xC9 to CAFF", [&] { customers("CAF\xC9", "CAFF"); }},
        {"CAFE to CAF\xC9", [&] { customers("CAFE", "CAF\xC9"); }},
        {"the whole book", [&] { Make("CUST"); }},
        {"CAFE 0 to CAFE 2, customer and job",
         [&] {
             Make("CUST,JOB");
             Add(1, {"CAFE", 0}, {"CAFE", 2}, {"CUST", "JOB"});
         }},
        {"CAFE, and job -1 of CAF\xC9", [&] {
             Make("CUST", "-");
             Add(1, {"CAFE"}, {"CAFE"}, {"CUST"});
             Add(2, {"CAF\xC9", -1}, {"CAF\xC9", -1}, {"CUST", "JOB"});
         }}};
    for (const auto& [what, make] : cases) {
        make();
        const std::vector<std::string> chosen = Forward();
        ASSERT_FALSE(chosen.empty()) << what;

        std::vector<std::string> listed;
        std::vector<TotalsLine> lines;
        const short accumulation = xf_init_multiple_accum(2, formulas.data(), nullptr, nullptr);
        const xf_accum_def selection{.ranges = set};
        xr_reset_ranges(set);
        for (size_t starts = 0; starts <= chosen.size() && xr_next_range(set); ++starts)
            for (short status = xio_rd_ge(*file, kJob, key, kNoLock);
                 status == Status::Ok && xr_in_ranges(set); status = xio_rd_next(*file, kJob, key, kNoLock)) {
                TotalsLine& line = lines.emplace_back(ListedJob());
                xf_accum_multiple(accumulation, &selection);
                listed.push_back(JobKey());
                line.all = Total(formulas[0]);
                line.ofCustomer = Total(formulas[1]);
            }
        xf_term_multiple_accum(accumulation);
        EXPECT_EQ(listed, chosen) << what;
        ExpectTotalsOfTheListed(lines, what);
        xr_term_ranges(std::exchange(set, 0));
    }
    for (const short formula : formulas)
        xf_free_formula(formula);
}

// LOOKUP by the customer alone finds his first job, also where a language orders the key and that job lies
// after one of a customer alike but for an accent.
TEST_F(Ranges, ALookUpByTheCustomerFindsHisFirstJobBesideTheJobsOfOneAlikeButForAnAccent)
{
    OrderKeysByALanguage();
    AddJobs({"CAFE", "CAF\xC9", "CAFF"}, -1, 3);
    const short book = *file;
    const JobsAsMainRecord picked(book);
    for (const char* customer : {"CAFE", "CAF\xC9", "CAFF"}) {
        file->Put({{"CUST", customer}, {"JOB", "-1"}});
        ASSERT_EQ(xio_rd_record(*file, kJob, kPrimaryKey, kNoLock), Status::Ok) << customer;
        const std::string title = Get("TITLE");
        xio_rd_first(*file, kJob, kPrimaryKey, kNoLock);
        const short formula =
            Compiled("First title", "LOOKUP(" + std::string{kItemMarker, '\x01'} + ", '" + customer + "')",
                     {Item(kJob, "TITLE")});
        ASSERT_NE(formula, 0) << customer;
        x_value_def found{};
        xf_eval_formula(formula, nullptr, nullptr, nullptr, &found, 0);
        EXPECT_EQ(std::string(found.alpha), title) << customer;
        xf_free_formula(formula);
    }
}

class RangeSteps : public Ranges {
protected:
    RangeSteps() { NewStep("Jobs", kTask); }
    ~RangeSteps() override { _xm_set_status(knApplication::NoMacro); }

    static constexpr unsigned short kTask = 4200;
};

TEST_F(RangeSteps, ARecordedStepSelectsTheSameRecordsWhenPlayedAndInTheBackground)
{
    _xm_set_status(knApplication::RecordingStep);
    Make("CUST", "-", 0, kTask);
    Add(2, {"DANE", -3}, {"DANE", -2}, {"CUST", "JOB"});
    Add(2, {"DANE", 3}, {"DANE", 3}, {"CUST", "JOB"});
    Add(1, {"ZED"}, {kE}, {"CUST"});
    const auto selected = Forward();
    ASSERT_EQ(selected.size(), 3u + 16);
    xr_term_ranges(std::exchange(set, 0));
    xm_step_def step;
    xm_get_step(0, &step);
    ASSERT_EQ(+step.num_ranges, 3);

    _xm_set_status(knApplication::RunningMacro);
    Make("CUST", "-", 0, kTask);
    xr_range_def range;
    std::vector<short> levels;
    for (xr_reset_ranges(set); xr_get_range(set, &range);)
        levels.push_back(short{range.level});
    EXPECT_THAT(levels, ElementsAre(2, 2, 1));
    EXPECT_EQ(Forward(), selected);
    _xm_set_status(knApplication::RecordingStep); // records them once more, to be read from the start
    xr_term_ranges(std::exchange(set, 0));

    _xm_set_status(knApplication::NoMacro);
    Application application({.background = true});
    Make("CUST", "-", 0, kTask);
    EXPECT_EQ(ThroughCursor(true), selected);
}

TEST_F(RangeSteps, RangesOfLevelsThatTheSetLacksAreDropped)
{
    _xm_set_status(knApplication::RecordingStep);
    xr_range_def range{};
    for (short level : {0, 99, -1, 1}) {
        range.level = level;
        std::memset(range.from, 'Z', sizeof range.from); // a text of full length has no NUL
        std::memset(range.to, 0xF7, sizeof range.to);    // a sign, after every letter in capitals
        xm_put_range(kTask, &range, level != 0);
    }
    _xm_set_status(knApplication::RunningMacro);
    Make("CUST", "-", 0, kTask);
    std::vector<short> levels;
    for (xr_reset_ranges(set); xr_get_range(set, &range);)
        levels.push_back(short{range.level});
    EXPECT_THAT(levels, ElementsAre(1));
    EXPECT_EQ(Forward(), Filter([&] { return CompareNoCase(Get("CUST"), "ZZZZZZ") >= 0; }));
}

std::string FatalOf(const std::function<void()>& body)
{
    const Outcome outcome = Watch(body);
    return outcome.exitCode == 1 ? Shown(outcome) : "no abort";
}

TEST_F(Ranges, MistakesEndInTheirNumberedMessage)
{
    EXPECT_THAT(FatalOf([this] {
                    for (int n = 0; n <= kMaxRangeSets; ++n)
                        Make("CUST");
                }),
                HasSubstr(FatalText(kn::select::Fault::TooManyRangeSets)));
    EXPECT_THAT(FatalOf([] { xr_in_ranges(3); }), HasSubstr(FatalText(kn::select::Fault::BadRangeSet)));
    EXPECT_THAT(FatalOf([] { xr_reset_ranges(0); }), HasSubstr(FatalText(kn::select::Fault::BadRangeSet)));
    EXPECT_THAT(FatalOf([this] { Make("CUST", "-NOSUCH"); }),
                HasSubstr(FatalText(kn::select::Fault::UnknownLevelField)));
    EXPECT_THAT(FatalOf([this] { Make("CUST", "-NTEXT"); }),
                HasSubstr(FatalText(kn::select::Fault::UnknownLevelField)))
        << "a note cannot be read from a job";
    EXPECT_THAT(FatalOf([this] { Make("CUST,JOB,CUST,JOB,CUST,JOB,CUST,JOB,CUST,JOB,CUST"); }),
                HasSubstr(FatalText(kn::select::Fault::UnknownLevelField)))
        << "an eleventh name";
    Make("CUST", "-NAME");
    EXPECT_EQ(xr_get_num_levels(set), 2) << "a customer's name can be read from a job";
}

} // namespace
} // namespace kn::test
