/*
 * Tests sorts from the writing of records to their reading back: records go into one or two data
 * files, a definition names the sections of the key, each current record is written to the sort,
 * and reading the sort makes the records current again in key order. The fixture keeps a copy of
 * the people it writes, so that a stable sort in memory gives the expected ids. Records with equal
 * keys are expected in the order they were written. Sorts and formulas are known by handles and
 * outlive the helpers that make them, so they are ended or freed explicitly.
 */
#include "formula/sort.h"

#include "base/path.h"
#include "datafile/knio.h"
#include "formula/internal/compiled_formula.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "tests/support/merged_set.h"
#include "tests/support/root.h"
#include "tests/values/fixture.h"

#include <array>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace kn::test {
namespace {

constexpr short kPerson = 1;
// These follow the order of the fields in the fixture's dictionary, counted from 1. Moving a field
// there without moving it here makes the sections and Number use another field.
enum : short { kId = 1, kName, kPhone, kAmount };
constexpr const char* kPaths[] = {R"(C:\a.tsp)", R"(C:\b.tsp)"};

struct Person {
    int id;
    char initial;
    int phone;
    int amount;
};

struct Sort : testing::Test {
    // The dictionary is installed before the files, which are created by its name, "tsp".
    Sort()
    {
        InstallSystem();
        InstallDictionary("tsp", R"(dictionary TS P 5.0.10 People
            record person id id=1
              field ID     Id     numeric 6 key
              field NAME   Name   alpha 5
              field PHONE  Phone  phone
              field AMOUNT Amount numeric 4 signed)");
        for (const char* path : kPaths)
            files.push_back(DataFile::Create(path, "tsp"));
    }

    // Writes people with ids 1 to `count`, each into one of the first `fileCount` files, and keeps
    // a copy in `people`. Phones take 9 values, amounts run from -20 to 20 and initials are 3, so
    // there are at most 1,107 different keys and 50,000 records must have many ties.
    void Fill(int count, int fileCount)
    {
        // The fixed seed repeats the same draws on each run. The order in which the arguments
        // below are evaluated is left to the compiler, which does no harm: the expected order
        // comes from the stored people, not from fixed numbers.
        std::mt19937 random(7);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        std::ranges::for_each(files, xio_start_writes);
        for (int id = 1; id <= count; ++id) {
            const Person& person =
                people.emplace_back(id, "AZ\xC9"[below(3)], 5'550'000 + below(9), below(41) - 20);
            files[below(fileCount)].Add(kPerson, {{"ID", std::to_string(id)},
                                                  {"NAME", {person.initial}},
                                                  {"PHONE", std::to_string(person.phone)},
                                                  {"AMOUNT", std::to_string(person.amount)}});
        }
        std::ranges::for_each(files, xio_end_writes);
    }

    // Makes a definition with one section for each pair of field and descending flag, the most
    // significant first. A formula section starts as field 0, and its caller must then set the
    // kind and the number.
    static xs_init_def By(short file, std::initializer_list<std::pair<short, short>> fields)
    {
        xs_init_def definition{.file = file, .record_type = kPerson};
        for (const auto& [field, descending] : fields)
            definition.sections[definition.section_count++] = {SortBy::Field, kPerson, file,
                                                               field,         0,       descending};
        return definition;
    }

    // Feeds the sort in primary key order. The write names only the sort, so it must follow the
    // read that makes its record current. As ids ascend, records with equal keys go in by id,
    // which is the order that Expected keeps for ties.
    static short Build(const xs_init_def& definition)
    {
        const short sort = xs_init_sort(&definition);
        for (short status = xio_rd_first(definition.file, kPerson, kPrimaryKey, kNoLock);
             status == Status::Ok; status = xio_rd_next(definition.file, kPerson, kPrimaryKey, kNoLock))
            xs_wr_sort(sort);
        return sort;
    }

    static int Number(short file, short field)
    {
        x_value_def value{};
        xio_get_field(file, 0, field, &value);
        return static_cast<int>(value.num);
    }

    // Appends to `ids` until it holds `upTo` in all, counting those already there. The size is
    // tested before the read, so that reaching the limit does not use up a record that the next
    // call would miss.
    static void Read(short sort, short file, std::vector<int>& ids, size_t upTo = SIZE_MAX)
    {
        while (ids.size() < upTo && xs_rd_sort(sort, kNoLock) == Status::Ok)
            ids.push_back(Number(file, kId));
    }

    // The ids as a sort by one formula puts them, the formula's result shaped by `shape` and its value given
    // for each record by `value`.
    std::vector<int> ByFormula(auto shape, xs_sort_callback value)
    {
        xs_init_def definition = By(files[0], {{0, false}});
        definition.sections[0].kind = SortBy::Formula;
        formula::NewFormula made(new formula::Formula);
        // The result is shaped first, because registering moves the formula away and leaves only
        // its handle.
        shape(made->result);
        formula::MakeRoot(*made, "TS");
        definition.sections[0].number = formula::Register(std::move(made)).handle;
        definition.callback = value;
        std::vector<int> ids;
        Read(Build(definition), files[0], ids);
        // The sort ends before the formula its section refers to is freed.
        xs_term_all_sorts();
        formula::FreeAllFormulas();
        return ids;
    }

    // Sorts `people` in place, so a second call would break ties by the first call's order instead
    // of by id.
    std::vector<int> Expected(auto key)
    {
        std::ranges::stable_sort(people, {}, key);
        std::vector<int> ids;
        for (const Person& person : people)
            ids.push_back(person.id);
        return ids;
    }

    // Counts whatever lies in the folder of temporary names, so the number means something only
    // beside an earlier count.
    static size_t TemporaryFiles()
    {
        const std::string name = TempName();
        return FindFiles(name.substr(0, name.rfind('\\') + 1) + "*.*").size();
    }

    std::vector<DataFile> files;
    std::vector<Person> people;
};

struct Sizes : Sort, testing::WithParamInterface<std::pair<int, int>> {};

// Half the records are read, the place is saved, the whole sort is read from the start, and the
// place is restored. If any step lost the place, `outer` would repeat or skip ids where its halves
// join.
TEST_P(Sizes, MixedSectionsEqualAStableSortAroundANestedReading)
{
    const auto [count, fileCount] = GetParam();
    Fill(count, fileCount);
    const auto expected = Expected([](const Person& person) {
        // Negated numbers stand for descending sections. The cast makes \xC9 count as -55, before
        // A, whether or not the compiler's char is signed.
        return std::tuple(-person.phone, static_cast<signed char>(person.initial), -person.amount);
    });
    const MergedFiles set({{kPaths[0], {kPerson}}, {kPaths[1], {kPerson}}});
    const short file = fileCount == 1 ? short{files[0]} : short{set};
    const size_t before = TemporaryFiles();

    const short sort = Build(By(file, {{kPhone, true}, {kName, false}, {kAmount, true}}));
    // The comparison adds 0 or 1: 200 records are expected to leave no temporary file, and 50,000
    // exactly one, whichever number of files they come from.
    EXPECT_EQ(TemporaryFiles(), before + (count > 1000));
    std::vector<int> outer, inner;
    Read(sort, file, outer, count / 2);
    xs_save_sort(sort);
    xs_reset_sort(sort);
    Read(sort, file, inner);
    EXPECT_EQ(xs_rd_percentage(sort), 100);
    xs_restore_sort(sort);
    // The percentage goes back with the place: 100 of 200 read is 50, although the inner reading
    // had reached 100.
    EXPECT_EQ(xs_rd_percentage(sort), 50);
    Read(sort, file, outer);
    EXPECT_TRUE(inner == expected);
    EXPECT_TRUE(outer == expected);
    xs_term_all_sorts();
    EXPECT_EQ(TemporaryFiles(), before);
}

INSTANTIATE_TEST_SUITE_P(Sort, Sizes,
                         testing::Values(std::pair(200, 1), std::pair(200, 2), std::pair(50'000, 1),
                                         std::pair(50'000, 2)));

// What a sort of many records puts aside holds their keys: it is the process's own, whatever the umask.
TEST_F(Sort, WhatItPutsAsideIsReadByNobodyElse)
{
    // With this umask a file created with the usual 0666 would be 0644, readable by others, so
    // 0600 below cannot come from the umask.
    const ScopedUmask othersRead(022);
    Fill(2000, 1);
    const std::string name = TempName();
    const std::string folder = name.substr(0, name.rfind('\\') + 1);
    std::set<std::string> before;
    for (const FolderEntry& file : FindFiles(folder + "*.*"))
        before.insert(file.name);
    const short sort = Build(By(files[0], {{kPhone, true}}));
    int putAside = 0;
    for (const FolderEntry& file : FindFiles(folder + "*.*"))
        if (!before.contains(file.name)) {
            ++putAside;
            EXPECT_EQ(ModeOf(folder + file.name), 0600) << file.name;
        }
    // Without this count the test would also pass if no file had been put aside and no mode
    // checked. The 2,000 records are enough to make one.
    EXPECT_EQ(putAside, 1);
    xs_term_sort(sort);
}

TEST_F(Sort, AFormulasValueComesFromTheCallbackAndKeepsToItsWidth)
{
    Fill(300, 1);
    xs_init_def definition = By(files[0], {{0, false}, {kPhone, false}});
    definition.sections[0].kind = SortBy::Formula;
    formula::NewFormula twoDigits(new formula::Formula);
    twoDigits->result.type = FieldType::Numeric;
    twoDigits->result.length = 2;
    twoDigits->result.isSigned = true;
    formula::MakeRoot(*twoDigits, "TS");
    definition.sections[0].number = formula::Register(std::move(twoDigits)).handle;
    // The exit happens in a child process, so the test goes on here and can give the same
    // definition its callback.
    EXPECT_EXIT(xs_init_sort(&definition), testing::ExitedWithCode(1), "no way to get its value");
    definition.callback = [](short, short, xs_key_section_def* section, x_value_def* value, void*) {
        const int amount = Number(section->file, kAmount);
        // 3e9 fits neither two digits nor a 32-bit integer. It stands in for 20, the highest
        // amount, so the expected order holds only if the oversized value still sorts after 19 and
        // does not wrap round.
        value->num = amount == 20 ? 3e9 : amount;
    };
    std::vector<int> ids;
    Read(Build(definition), files[0], ids);
    EXPECT_EQ(ids, Expected([](const Person& person) { return std::pair(person.amount, person.phone); }));
    formula::FreeAllFormulas();
}

// A formula's number goes into its key rounded to whole units, half away from zero: those of one key keep the
// order in which they were written. 0.29 * 100 is a 29 that lies a hair below itself in binary.
TEST_F(Sort, AFormulasNumberIsRoundedForItsKey)
{
    struct Case {
        bool isSigned;
        short length;
        std::array<double, 3> byId;
        std::vector<int> order;
    };
    // The callback captures nothing and reaches the case through this static pointer, which must
    // be set before each sort is built.
    static const Case* current = nullptr;
    // In the first case the values round to 29, 29 and 28, so id 3 leads and 1 and 2 keep their
    // order; cutting the decimals off would make all three 28. In the second, -28.5 must become
    // -29 to tie with -28.6, or id 2 would go first. In the third, -0.4 and 0.4 both become 0 and
    // must tie whatever their sign.
    const Case cases[] = {
        {false, 3, {0.29 * 100, 28.6, 28.4}, {3, 1, 2}},
        {true, 3, {-28.5, -28.6, -28.4}, {1, 2, 3}},
        {true, 3, {-0.4, 0.4, -0.6}, {3, 1, 2}},
        {true, 16, {1, 0, -1}, {3, 2, 1}}, // the widest keep their last digit
    };
    Fill(3, 1);
    for (const Case& each : cases) {
        current = &each;
        const auto digits = [&](auto& result) {
            result.type = FieldType::Numeric;
            result.length = each.length;
            result.isSigned = each.isSigned;
        };
        EXPECT_EQ(
            ByFormula(digits, [](short, short, xs_key_section_def* section, x_value_def* value,
                                 void*) { value->num = current->byId[Number(section->file, kId) - 1]; }),
            each.order)
            << each.byId[0];
    }
}

// An elapsed time, as TIMEDIFF gives it, may run past 99 hours: 217:30 goes after 99:59:59, not among the
// times of 21 hours, and 100 hours after 10. A time of day keeps its key.
TEST_F(Sort, AnElapsedTimeGoesByAllItsHours)
{
    struct Case {
        bool elapsed;
        std::vector<x_time_type> byId;
        std::vector<int> order;
    };
    static const Case* current = nullptr;
    // The first case sorts as 0:05, 10:00, 21:45, 99:59:59, 100:00, 217:30, and the second as
    // 0:00, 0:01, 9:30, 12:00, 12:00:01, 23:59.
    const Case cases[] = {
        {true, {{217, 30}, {21, 45}, {99, 59, 59}, {100}, {10}, {0, 5}}, {6, 5, 2, 3, 4, 1}},
        {false, {{23, 59}, {0}, {12}, {0, 1}, {12, 0, 1}, {9, 30}}, {2, 4, 6, 3, 5, 1}},
    };
    Fill(6, 1);
    for (const Case& each : cases) {
        current = &each;
        const auto hours = [&](auto& result) {
            result.type = FieldType::Time;
            result.length = 5;
            result.elapsed = each.elapsed;
        };
        EXPECT_EQ(
            ByFormula(hours, [](short, short, xs_key_section_def* section, x_value_def* value,
                                void*) { value->time = current->byId[Number(section->file, kId) - 1]; }),
            each.order)
            << each.elapsed;
    }
}

// The three initials leave three records, the first written of each. Deleting the one that leads
// gives NotFound in its turn; another person with the same initial does not take its place.
TEST_F(Sort, AUniqueSortReportsADeletedRecordAndEndsItself)
{
    Fill(100, 1);
    xs_init_def definition = By(files[0], {{kName, false}});
    definition.unique = 1;
    const short sort = Build(definition);
    const int first =
        Expected([](const Person& person) { return static_cast<signed char>(person.initial); })[0];
    // Deleting names no key, so this read picks the record that goes.
    files[0].Read(kPerson, {{"ID", std::to_string(first)}}, kPrimaryKey, kLock);
    ASSERT_EQ(xio_del_record(files[0], kPerson), Status::Ok);

    const auto ends = testing::ExitedWithCode(1);
    // Both exits run in child processes, so this one leaves the sort at its start for the four
    // reads that follow.
    EXPECT_EXIT(xs_reset_sort(sort), ends, "started over");
    for (const short status : {Status::NotFound, Status::Ok, Status::Ok, Status::AtEnd})
        EXPECT_EQ(xs_rd_sort(sort, kNoLock), status);
    EXPECT_EXIT(xs_rd_sort(sort, kNoLock), ends, "not open");
    // The sort has already ended itself by reaching the end; ending it again is expected to pass
    // quietly.
    xs_term_sort(sort);
}

// Two members of a set may each hold a record of one primary key: the sort hands back each member's own.
TEST_F(Sort, MembersOfASetThatShareAPrimaryKeyGiveEachTheirOwnRecord)
{
    // The larger count is beyond the 1,000 records above which the sizes test expects a temporary
    // file. Its round adds ID 1 to both members again, and the total of 4,000 below holds only if
    // that makes no second record.
    for (const int count : {2, 4'000}) {
        std::ranges::for_each(files, xio_start_writes);
        for (int id = 1; id <= count / 2; ++id)
            for (const int member : {0, 1})
                files[member].Add(kPerson, {{"ID", std::to_string(id)},
                                            {"NAME", member == 0 ? "B" : "A"},
                                            {"AMOUNT", std::to_string(id % 7)}});
        std::ranges::for_each(files, xio_end_writes);
        const MergedFiles set({{kPaths[0], {kPerson}}, {kPaths[1], {kPerson}}});
        const short sort = Build(By(set, {{kName, false}, {kAmount, false}}));
        std::map<std::pair<std::string, int>, int> seen;
        std::string names;
        while (xs_rd_sort(sort, kNoLock) == Status::Ok) {
            x_value_def value{};
            xio_get_field(set, 0, kName, &value);
            ++seen[{value.alpha, Number(set, kId)}];
            // Only a change of name is added, so "AB" means all of member 1 came before all of
            // member 0; a mixed order would give something like "ABA".
            if (names.empty() || names.back() != value.alpha[0])
                names += value.alpha;
        }
        EXPECT_EQ(std::ssize(seen), count) << count;
        EXPECT_TRUE(std::ranges::all_of(seen, [](const auto& each) { return each.second == 1; })) << count;
        EXPECT_EQ(names, "AB") << count;
        xs_term_all_sorts();
    }

    // One that went meanwhile is missing, and does not bring the other member's record in its place.
    const MergedFiles set({{kPaths[0], {kPerson}}, {kPaths[1], {kPerson}}});
    const short sort = Build(By(set, {{kName, false}}));
    files[1].Read(kPerson, {{"ID", "1"}}, kPrimaryKey, kLock);
    ASSERT_EQ(xio_del_record(files[1], kPerson), Status::Ok);
    // By name alone, A with id 1 leads, as it was written before A with id 2. Member 0 still has
    // its own id 1, named B, which a lookup by primary key alone could return here.
    EXPECT_EQ(xs_rd_sort(sort, kLock), Status::NotFound);
    EXPECT_EQ(xs_rd_sort(sort, kLock), Status::Ok);
    x_value_def name{};
    xio_get_field(set, 0, kName, &name);
    EXPECT_EQ(std::pair(Number(set, kId), std::string(name.alpha)), std::pair(2, std::string("A")));
    xs_term_sort(sort);
}

using SortOfJobs = Company;

TEST_F(SortOfJobs, GoesByAKeysPartAndThenByARelatedRecord)
{
    InstallDictionary("tsj", R"(dictionary TS J 5.0.10 Jobs
        record job code
          field COST Cost alpha 10 key format=20
          field BOSS Boss numeric 2
        record boss number
          field ID   Id   numeric 2 key
          field NAME Name alpha 5)");
    constexpr short kJob = 1, kBoss = 2;
    DataFile file = DataFile::Create(R"(C:\jobs.tsj)", "tsj");
    file.Add(kBoss, {{"ID", "1"}, {"NAME", "Zoe"}});
    file.Add(kBoss, {{"ID", "2"}, {"NAME", "Ann"}});

    // The 2 in the first section picks a part of the COST key. The second section takes its field
    // from another record, the boss, so the callback has no value to give: it reads the boss that
    // the job names. The context is a pointer to `file`, which must outlive the sort.
    const xs_init_def definition{
        .file = file,
        .record_type = kJob,
        .sections = {{SortBy::Field, kJob, file, file.Field("COST"), 2},
                     {SortBy::Field, kBoss, file, file.Field("NAME")}},
        .section_count = 2,
        .context = &file,
        .callback = [](short, short, xs_key_section_def*, x_value_def*, void* context) {
            const DataFile& jobs = *static_cast<DataFile*>(context);
            jobs.Read(kBoss, {{"ID", jobs.Get("BOSS")}});
        }};
    const short sort = xs_init_sort(&definition);
    for (auto [cost, boss] :
         {std::pair{"1130001", "1"}, {"2210001", "1"}, {"3310001", "2"}, {"400901", "1"}}) {
        // The job just added is the current record, which is what the sort takes, so the two calls
        // must stay together.
        file.Add(kJob, {{"COST", cost}, {"BOSS", boss}});
        xs_wr_sort(sort);
    }
    std::string order;
    while (xs_rd_sort(sort, kNoLock) == Status::Ok)
        order += file.Get("COST") + " ";
    // 2210001 and 1130001 share boss 1, and 1130001 was written first, so only the key's part can
    // put 2210001 ahead of it.
    EXPECT_EQ(order, "400901 3310001 2210001 1130001 ");
}

TEST_F(SortOfJobs, GoesByAnElapsedTimeOfAHundredHoursOrMore)
{
    InstallDictionary("tsl", R"(dictionary TS L 5.0.10 Laps
        record lap id
          field ID    Id    numeric 2 key
          field LAPSE Lapse time elapsed)");
    DataFile file = DataFile::Create(R"(C:\laps.tsl)", "tsl");
    const xs_init_def definition{.file = file,
                                 .record_type = 1,
                                 .sections = {{SortBy::Field, 1, file, file.Field("LAPSE")}},
                                 .section_count = 1};
    const short sort = xs_init_sort(&definition);
    // Compared as text, 101:00:00 would come before 20:00:00 and 9:30:00 would come last; the
    // hours must count as a number of any width.
    for (auto [id, lapse] :
         {std::pair{"1", "101:00:00"}, {"2", "20:00:00"}, {"3", "9:30:00"}, {"4", "10:00:00"}}) {
        ASSERT_EQ(file.Add(1, {{"ID", id}, {"LAPSE", lapse}}), Status::Ok);
        xs_wr_sort(sort);
    }
    std::string order;
    while (xs_rd_sort(sort, kNoLock) == Status::Ok)
        order += file.Get("LAPSE") + " ";
    EXPECT_EQ(order, "09:30:00 10:00:00 20:00:00 101:00:00 ");
}

} // namespace
} // namespace kn::test
