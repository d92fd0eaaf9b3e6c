/*
 * Checks that several data files opened as one set read like a single file in key order, through
 * the same xio_ calls that a plain file takes. The fixture creates four books, the second with
 * other record type and field numbers, and Merge opens them again by path, so that the handles in
 * files can change, delete or lock records while the set is reading. Many tests compare the set
 * with a model or a fixed list; several of the later ones run the same steps on the set and on one
 * file with the same records.
 */
#include "datafile/access.h"
#include "tests/datafile/master_file.h"
#include "tests/support/merged_set.h"

#include <algorithm>
#include <random>
#include <set>

namespace kn::test {
namespace {

// These are the set's own numbers. They match the files made from the tse dictionary; in the
// second file the types and the amount key lie one higher.
constexpr short kEntry = 1, kLine = 2, kByAmount = 1;
// Fields count on through the record types, so LINE is field 4 and TEXT field 5. In the second
// file the two fields of the leading record type push each of these up by two.
constexpr short kNumber = 1, kAmount = 2, kOrigin = 3;
// The last book never gets a record, so each set made by Merge also has a member that is empty
// from the start.
constexpr const char* kPaths[] = {R"(C:\a.tse)", R"(C:\b.tse)", R"(C:\c.tse)", R"(C:\empty.tse)"};

constexpr char kLayout[] = R"(
    record entry number id=1 notes
      field NUMBER Number numeric 5 key
      field AMOUNT Amount numeric 6 signed
      field ORIGIN Origin numeric 1
      key amount AMOUNT duplicates
    record line number id=2
      field LINE Line alpha 4 key
      field TEXT Text alpha 4)";

// The second file has other numbers for everything.
constexpr char kLeader[] = R"(
    record other code id=3
      field OTHER Other alpha 3 key
      field MORE  More  alpha 9
      key more MORE)";

// Holds the books and the helpers shared by the tests. The index in files is the member number
// that Add and TypeIn take, and it is also the order in which Merge lists the first four.
struct Merged : testing::Test {
    Merged()
    {
        // The system and both dictionaries are installed before the files, as each file is created
        // by the name of its dictionary. Only member 1 takes the one with the additional record
        // type in front.
        InstallSystem();
        InstallDictionary("tse", std::string("dictionary TS E 5.0.10 Entries") + kLayout);
        InstallDictionary("tsf", std::string("dictionary TS F 5.0.10 Older") + kLeader + kLayout);
        for (int member = 0; member < 4; ++member)
            files.push_back(DataFile::Create(kPaths[member], member == 1 ? "tsf" : "tse"));
    }

    // The comparison adds 1 for member 1 alone: kEntry is type 1 in the other books and type 2
    // there.
    static short TypeIn(int member, short type) { return static_cast<short>(type + (member == 1)); }
    // An amount of 0 means that the number serves as the amount too, so this helper cannot store a
    // real zero. ORIGIN keeps the member number, by which a test can tell which book a merged
    // record came from. A failed ASSERT leaves only this helper, not the test that called it.
    void Add(int member, int number, int amount = 0)
    {
        ASSERT_EQ(
            files[member].Add(TypeIn(member, kEntry), {{"NUMBER", std::to_string(number)},
                                                       {"AMOUNT", std::to_string(amount ? amount : number)},
                                                       {"ORIGIN", std::to_string(member)}}),
            Status::Ok);
    }
    // Records in the first and third books, and the same in one further file, whose number is the answer. The
    // amounts run across the books in another order than the numbers.
    short TwoBooksAndOneFile()
    {
        files.push_back(DataFile::Create(R"(C:\one.tse)", "tse"));
        // By number the records run 5, 10, 20, 30, 40, 50, 60 and change book at every step. By
        // amount the numbers run 30, 20, 60, 10, 5, 50, 40. The two orders differ enough that
        // going on by the wrong key shows.
        for (const auto& [member, number, amount] : {std::tuple{0, 10, 50},
                                                     {0, 30, 10},
                                                     {0, 50, 80},
                                                     {2, 5, 70},
                                                     {2, 20, 20},
                                                     {2, 40, 90},
                                                     {2, 60, 30}}) {
            Add(member, number, amount);
            // The four books of the constructor come first, so the further file has index 4. Its
            // ORIGIN values differ from those of the books, so the comparisons use only numbers
            // and amounts.
            Add(4, number, amount);
        }
        // The handle is given as a plain number, while files keeps the file open for the rest of
        // the test.
        return files.back();
    }
    static MergedFiles Merge()
    {
        // Each list names, in the order of the set's types, the type that plays that part in the
        // file: for the second book types 2 and 3 serve as the set's 1 and 2.
        return MergedFiles(
            {{kPaths[0], {1, 2}}, {kPaths[1], {2, 3}}, {kPaths[2], {1, 2}}, {kPaths[3], {1, 2}}});
    }
    // Takes a set or a plain file alike, which lets the same steps run on both. It reads the
    // current values, including a key that Put has just placed there.
    static int Get(short set, short field)
    {
        x_value_def value{};
        xio_get_field(set, 0, field, &value);
        return static_cast<int>(value.num);
    }
    // Fills in the value that the next search by key looks for; no record is written. The
    // multiplication by 1.0 is needed because braces refuse to narrow an int to a double.
    static void Put(short set, short field, int number)
    {
        const x_value_def value{.num = 1.0 * number};
        xio_put_field(set, 0, field, &value);
    }

    // As a member of the fixture this outlives the sets, which are locals of the tests, so the
    // books stay open until the set over them is gone.
    std::vector<DataFile> files;
};

// Drives the set with random moves and follows them with one number, the index in key order where
// it should stand. It does so once by number and once by amount.
TEST_F(Merged, FollowsTheModelThroughTurnsSearchesAndSnapshots)
{
    constexpr int kCount = 40;
    std::mt19937 random(5);
    // The keys are the even numbers, and the amounts run the other way.
    for (int index = 0; index < kCount; ++index)
        Add(index < 6 ? 0 : random() % 3, 2 * index + 2, 2 * (kCount - index));
    const MergedFiles set = Merge();

    for (const auto& [key, field] : {std::pair(kPrimaryKey, kNumber), {kByAmount, kAmount}}) {
        int at = 0; // -1 and kCount are off the ends
        std::vector<std::pair<short, int>> saved;
        ASSERT_EQ(xio_rd_first(set, kEntry, key, kNoLock), Status::Ok);
        for (int step = 0; step < 6000; ++step) {
            // From 1 to 80: an even value is a key that exists, an odd one falls just before the
            // next key.
            const int wanted = random() % (2 * kCount) + 1;
            const int action = random() % 14;
            SCOPED_TRACE(Format("key %d, step %d, action %d, from %d", key, step, action, at));
            // Steps past an end do not add up: from 40, a further step on gives 41, which is
            // clamped to 40 and must say AtEnd again. One step back from there gives index 39, the
            // last record.
            const auto expect = [&](short status, int index) {
                at = std::clamp(index, -1, kCount);
                EXPECT_EQ(status, at < 0 ? Status::AtStart : at == kCount ? Status::AtEnd : Status::Ok);
            };
            if (action < 4) {
                expect(xio_rd_next(set, kEntry, key, kNoLock), at + 1);
            } else if (action < 8) {
                expect(xio_rd_previous(set, kEntry, key, kNoLock), at - 1);
            } else if (action == 8) {
                // The parity of the drawn value chooses the end: odd reads the first record, even
                // the last.
                expect((wanted % 2 ? xio_rd_first : xio_rd_last)(set, kEntry, key, kNoLock),
                       wanted % 2 ? 0 : kCount - 1);
            } else if (action == 9) {
                Put(set, field, wanted);
                // The first key greater than the value has index wanted / 2: 7 gives 3, which
                // holds 8, and 8 gives 4, which holds 10. For 80 it gives 40, which is off the
                // end.
                expect(xio_rd_gt(set, kEntry, key, kNoLock), wanted / 2);
            } else if (action == 10) {
                Put(set, field, wanted);
                ASSERT_EQ(xio_rd_record(set, kEntry, key, kNoLock),
                          wanted % 2 ? Status::NotFound : Status::Ok);
                // The key sought stays in place whether or not it was found, so a miss can be
                // followed by another read from it.
                EXPECT_EQ(Get(set, field), wanted);
                // After a miss the current record is the next higher one: 7 is not found, and
                // index (7 - 1) / 2 = 3 holds 8. After a hit there is nothing more to read, and
                // the 0 stands for Ok. The highest odd value is 79, so a higher record exists in
                // every case.
                expect(wanted % 2 ? xio_rd_current(set, kEntry, key, kNoLock) : short{0}, (wanted - 1) / 2);
            } else if (action == 11) {
                // Snapshots are also taken off the ends, where no record is current, and going
                // back to one must restore that place too.
                saved.emplace_back(xio_save_record(set, kEntry), at);
            } else if (!saved.empty()) {
                // The latest snapshot goes first and is then dropped from the list, since
                // restoring uses it up.
                ASSERT_EQ(xio_restore_record(set, saved.back().first, true, false), Status::Ok);
                at = saved.back().second;
                saved.pop_back();
            }
            if (at >= 0 && at < kCount) {
                EXPECT_EQ(Get(set, field), 2 * at + 2);
            }
            // Stops at the first wrong step; after it the model and the set no longer agree, and
            // thousands of further failures would hide the cause.
            ASSERT_FALSE(HasFailure());
        }
    }
}

TEST_F(Merged, EqualKeysComeInMemberOrderEachWithItsOwnNoteAndLines)
{
    // Added in the reverse of the member order, so that the expected 0, 1, 2 cannot come from the
    // order of writing.
    for (const int member : {2, 1, 0})
        Add(member, 7);
    // The note goes to the record that was just added to the second book, and so does the line
    // after it. The other two books get neither, which makes it visible where the set looks for
    // them.
    knioNotes note(files[1], TypeIn(1, kEntry));
    note.SetText("second");
    ASSERT_EQ(note.Write(), knioStatus::Ok);
    files[1].Add(TypeIn(1, kLine), {{"LINE", "L1"}});

    const MergedFiles set = Merge();
    knioDataFileReference reference(set);
    knioCursor cursor(reference, kEntry);
    knioAttachments read(cursor);
    for (const int member : {0, 1, 2}) {
        ASSERT_EQ(member == 0 ? cursor.FetchFirst() : cursor.FetchNext(), knioStatus::Ok);
        EXPECT_EQ(Get(set, kOrigin), member);
        EXPECT_EQ(cursor.AttachmentsExist(), member == 1);
        EXPECT_EQ(read.Fetch(), member == 1 ? knioStatus::Ok : knioStatus::NotFound);
        EXPECT_EQ(read.Notes().Text().str(), member == 1 ? "second" : "");
        read.Free();
        // The set looks for lines in the book that gave the current entry. Looking through all
        // books would find L1 for every one of the three entries.
        EXPECT_EQ(xio_rd_first(set, kLine, kPrimaryKey, kNoLock), member == 1 ? Status::Ok : Status::AtStart);
    }
    EXPECT_EQ(cursor.FetchNext(), knioStatus::AtEnd);
}

// Reading back is the mirror of reading on: among equal keys the last member's record comes first, so that a
// list paged up and down through them shows each once and in one order.
TEST_F(Merged, EqualKeysComeBackInReverseMemberOrderAndTurnInPlace)
{
    Add(0, 5);
    for (const int member : {0, 1, 2})
        Add(member, 7);
    Add(0, 9);
    const MergedFiles set = Merge();
    // Read on, the set is 5, then 7 from members 0, 1 and 2, then 9. It starts here on the 9, and
    // the steps turn both inside the group of sevens and at its two borders.
    ASSERT_EQ(xio_rd_last(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
    // Each step: forward or not, then the number and member reached.
    for (const auto& [forward, number, member] : {std::tuple{false, 7, 2},
                                                  {false, 7, 1},
                                                  {true, 7, 2},
                                                  {false, 7, 1},
                                                  {false, 7, 0},
                                                  {false, 5, 0},
                                                  {true, 7, 0},
                                                  {true, 7, 1},
                                                  {false, 7, 0},
                                                  {true, 7, 1},
                                                  {true, 7, 2},
                                                  {true, 9, 0},
                                                  {false, 7, 2}}) {
        ASSERT_EQ((forward ? xio_rd_next : xio_rd_previous)(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
        EXPECT_EQ(std::pair(Get(set, kNumber), Get(set, kOrigin)), std::pair(number, member))
            << (forward ? "next" : "previous");
    }
}

// A set of nothing but equal keys, one member empty and one holding several of them: from every record,
// reached going either way, a turn steps to its neighbour and back, and the set read back is the set read on,
// reversed.
TEST_F(Merged, EveryTurnAmongOnlyEqualKeysStepsOneRecord)
{
    // All four amounts are 7, so the key says nothing about the order. Member 1 holds two of the
    // records, which means that a turn can stay inside a book or pass to another one.
    for (const auto& [member, number] : {std::pair{0, 1}, {1, 2}, {1, 3}, {2, 4}})
        Add(member, number, 7);
    const MergedFiles set = Merge();
    const auto read = [&](auto first, auto step) {
        std::vector<int> numbers;
        for (short status = first(set, kEntry, kByAmount, kNoLock); status == Status::Ok;
             status = step(set, kEntry, kByAmount, kNoLock))
            numbers.push_back(Get(set, kNumber));
        return numbers;
    };
    const std::vector<int> on = read(xio_rd_first, xio_rd_next);
    std::vector<int> back = read(xio_rd_last, xio_rd_previous);
    std::ranges::reverse(back);
    // The order among equal keys is not prescribed here; what counts is that all four numbers
    // come. The list read on is then the measure for all that follows.
    ASSERT_EQ(std::set<int>(on.begin(), on.end()), (std::set<int>{1, 2, 3, 4}));
    ASSERT_EQ(back, on);
    const int count = static_cast<int>(on.size());
    for (int index = 0; index < count; ++index) {
        for (const bool going : {true, false}) {
            // Reach the record going on (then turn back) or going back (then turn on).
            ASSERT_EQ((going ? xio_rd_first : xio_rd_last)(set, kEntry, kByAmount, kNoLock), Status::Ok);
            // The same record is reached from both sides: with four records, index 1 lies one step
            // after the first and two steps before the last.
            for (int step = 0; step < (going ? index : count - 1 - index); ++step)
                ASSERT_EQ((going ? xio_rd_next : xio_rd_previous)(set, kEntry, kByAmount, kNoLock),
                          Status::Ok);
            ASSERT_EQ(Get(set, kNumber), on[index]);
            const int neighbour = going ? index - 1 : index + 1;
            const short turned = (going ? xio_rd_previous : xio_rd_next)(set, kEntry, kByAmount, kNoLock);
            // Turning back at the first record or on at the last leaves the set. There is no
            // neighbour to compare then, and the way back is not tried.
            if (neighbour < 0 || neighbour == count) {
                EXPECT_EQ(turned, going ? Status::AtStart : Status::AtEnd) << index;
                continue;
            }
            ASSERT_EQ(turned, Status::Ok);
            EXPECT_EQ(Get(set, kNumber), on[neighbour])
                << index << (going ? " on, then back" : " back, then on");
            // The second turn must give the record it started from, which fails if a member was
            // moved too far, or not at all, by the first.
            ASSERT_EQ((going ? xio_rd_next : xio_rd_previous)(set, kEntry, kByAmount, kNoLock), Status::Ok);
            EXPECT_EQ(Get(set, kNumber), on[index]) << index << (going ? " back, then on" : " on, then back");
        }
    }
}

TEST_F(Merged, TextsLikeNumbersComeFirstAndKeysOfOtherFormatsAreRefused)
{
    constexpr const char* paths[] = {R"(C:\x.tsg)", R"(C:\y.tsg)"};
    const std::vector<const char*> codes[] = {{"10", "12B", "B"}, {"9", "A"}};
    for (const int member : {0, 1}) {
        // The dictionary is installed anew for each file, with format 20 and then 21 for AREA, so
        // the two files differ only in that format although both are of type tsg.
        InstallDictionary("tsg", Format(R"(dictionary TS G 5.0.10 Codes
            record entry code
              field CODE Code alpha 4 key
              field AREA Area alpha 4 format=%d uses-format=0
              key area AREA duplicates)",
                                        20 + member));
        const DataFile file = DataFile::Create(paths[member], "tsg");
        for (const char* code : codes[member])
            file.Add(kEntry, {{"CODE", code}});
    }
    const MergedFiles set({{paths[0], {kEntry}}, {paths[1], {kEntry}}});
    std::string order;
    x_value_def code{};
    for (short status = xio_rd_first(set, kEntry, kPrimaryKey, kNoLock); status == Status::Ok;
         status = xio_rd_next(set, kEntry, kPrimaryKey, kNoLock)) {
        xio_get_field(set, 0, 1, &code);
        order += Format("%s ", code.alpha);
    }
    // 9 comes before 10, which plain text order would reverse, so codes that are numbers compare
    // by value. 12B is not a number as a whole and comes after them among the texts, ahead of A
    // and B.
    EXPECT_EQ(order, "9 10 12B A B ");
    // The key over AREA is the one whose field has a different format in the two files. The
    // refusal concerns this key alone, as the read by code above has shown.
    EXPECT_EQ(xio_rd_first(set, kEntry, 1, kNoLock), Status::KeyNotMerged);
}

TEST_F(Merged, RestoringWithoutMovingBringsAnotherMembersValues)
{
    // The three records alternate between the first and the second book, so the snapshot and the
    // place reached after it belong to different members.
    Add(0, 1, 10), Add(1, 2, 20), Add(0, 3, 30);
    const MergedFiles set = Merge();
    xio_rd_first(set, kEntry, kPrimaryKey, kNoLock);
    const short snapshot = xio_save_record(set, kEntry);
    xio_rd_next(set, kEntry, kPrimaryKey, kNoLock);
    // The values of record 1 come back while the set stays at record 2. The next step therefore
    // gives record 3 with amount 30; had the place moved too, it would give amount 20.
    EXPECT_EQ(xio_restore_record(set, snapshot, false, false), Status::Ok);
    EXPECT_EQ(Get(set, kAmount), 10);
    xio_rd_next(set, kEntry, kPrimaryKey, kNoLock);
    EXPECT_EQ(Get(set, kAmount), 30);
    // Restoring has used the snapshot up, so there is nothing left to release.
    EXPECT_EQ(kniom_unsave_record(set, snapshot), Status::EmptySnapshot);
}

TEST_F(Merged, ARecordInUseIsNotReportedAsMissing)
{
    Add(2, 5);
    // Locks the record through the book's own handle. The other members have no 5 and find
    // nothing, and their answer must not cover up that the third book has the record but cannot
    // lock it.
    ASSERT_EQ(files[2].Read(kEntry, {{"NUMBER", "5"}}, kPrimaryKey, kLock), Status::Ok);
    const MergedFiles set = Merge();
    Put(set, kNumber, 5);
    EXPECT_EQ(xio_rd_record(set, kEntry, kPrimaryKey, kLock), Status::InUse);
}

TEST_F(Merged, DefinitionsUseTheSetsNumbers)
{
    // The second book comes first here, so the set's numbers differ from those of its first
    // member. Numbers passed on unchanged would show at once.
    const MergedFiles set({{kPaths[1], {2, 3}}, {kPaths[0], {1, 2}}, {kPaths[2], {1, 2}}});
    xio_file_def file;
    xio_get_def(set, &file);
    EXPECT_STREQ(file.description, "Older,Entries...");
    EXPECT_STREQ(file.path, R"(C:\B.TSE,C:\A.TSE,C:\C.TSE)");
    // OTHER and MORE belong to no merged type: the fields are the five of the shared layout, and
    // the only key counted is the one by amount.
    EXPECT_EQ(std::tuple(file.record_types, file.keys, file.fields), std::tuple(3, 1, 5));
    xio_key_def key;
    xio_get_key_def(set, kByAmount, &key, kBrief);
    EXPECT_EQ(key.key_fields[0], kAmount);
    // Names are found without regard to case. A field that only an unmerged type has gives 0.
    EXPECT_EQ(xio_num(set, OwnerKind::Any, 0, "line"), 4);
    EXPECT_EQ(xio_num(set, OwnerKind::Any, 0, "OTHER"), 0);
    // LINE is field 4 in the set and field 6 in the first member, after OTHER, MORE, NUMBER,
    // AMOUNT and ORIGIN. The set has only five fields, so the 6 in the next check is the member's
    // number, and LINE is the first field of its record type.
    EXPECT_EQ(kniom_member_field_num(set, 4), 6);
    EXPECT_EQ(kniom_field_position(set, 6), 1);
    std::string state;
    // Nothing has been read from the set yet, so the member shown must stand at the start.
    kniom_merge_debug(set, 2, kPrimaryKey, state, MergeDebug::CurrentMember);
    EXPECT_NE(state.find("0    0    \n            Used: TRUE    Dirty: TRUE    Location: AT_START"),
              state.npos);
}

// Member 0 holds 6 while member 1 delivers 4; another handle then changes or deletes 6.
TEST_F(Merged, ARecordChangedOrDeletedElsewhereIsNotGivenAsItWas)
{
    const std::tuple<int, bool, const char*> cases[] = {{0, false, "2:2 4:4 6:66 8:8 "},
                                                        {100, true, "102:102 104:104 108:108 "}};
    // Each case has five records of its own, at 2 to 10 above its base, so that what one case
    // changes does not touch the other. The amounts equal the numbers.
    for (const auto& [base, deletes, wanted] : cases)
        Add(0, base + 2), Add(0, base + 6), Add(0, base + 10), Add(1, base + 4), Add(1, base + 8);
    const MergedFiles set = Merge();
    for (const auto& [base, deletes, wanted] : cases) {
        std::string order;
        Put(set, kNumber, base);
        short status = xio_rd_ge(set, kEntry, kPrimaryKey, kNoLock);
        // The loop stops at base + 10, the last record of the case, without noting it; the status
        // checked below tells this apart from a read that failed.
        for (int step = 0; status == Status::Ok && Get(set, kNumber) < base + 10; ++step) {
            order += Format("%d:%d ", Get(set, kNumber), Get(set, kAmount));
            // At step 1 the set gives base + 4 from member 1. Member 0 has already been asked for
            // its next record, base + 6, so a copy kept from then would give the old amount or a
            // record that is gone.
            if (step == 1) {
                // The record is read with a lock through the other handle before it is replaced or
                // deleted there.
                ASSERT_EQ(files[0].Read(kEntry, {{"NUMBER", std::to_string(base + 6)}}, kPrimaryKey, kLock),
                          Status::Ok);
                short failedKey = 0;
                files[0].Put({{"AMOUNT", "66"}});
                ASSERT_EQ(deletes ? xio_del_record(files[0], kEntry)
                                  : xio_rep_record(files[0], kEntry, &failedKey),
                          Status::Ok);
            }
            status = xio_rd_next(set, kEntry, kPrimaryKey, kNoLock);
        }
        EXPECT_EQ(order, wanted);
        EXPECT_EQ(status, Status::Ok);
    }
}

// By amount, member 0 holds 6 while member 1 delivers 4; another handle then gives 6 another amount.
TEST_F(Merged, AWaitingRecordGivenAnotherKeyElsewhereComesInItsNewPlace)
{
    // The first case moves amount 106 to 109, ahead of the current 104, so it comes between 108
    // and 110. The second moves 206 to 203, behind the current 204, so it does not come any more,
    // neither under its old amount nor under its new one.
    const std::pair<int, const char*> cases[] = {{109, "102 104 108 109 110 "}, {203, "202 204 208 210 "}};
    for (const auto& [amount, wanted] : cases) {
        // The base is the hundred below the new amount: 109 gives 100 and 203 gives 200. Numbers
        // and amounts of the two cases therefore do not overlap.
        const int base = amount - amount % 100;
        Add(0, base + 1, base + 2), Add(0, base + 3, base + 6), Add(0, base + 5, base + 10);
        Add(1, base + 2, base + 4), Add(1, base + 4, base + 8);
    }
    const MergedFiles set = Merge();
    for (const auto& [amount, wanted] : cases) {
        const int base = amount - amount % 100;
        std::string order;
        Put(set, kAmount, base);
        short status = xio_rd_ge(set, kEntry, kByAmount, kNoLock);
        // The first case ends when 202, the first amount of the other case, is reached; the second
        // ends when the set runs out.
        for (int step = 0; status == Status::Ok && Get(set, kAmount) < base + 100; ++step) {
            order += Format("%d ", Get(set, kAmount));
            if (step == 1) {
                ASSERT_EQ(files[0].Read(kEntry, {{"NUMBER", std::to_string(base + 3)}}, kPrimaryKey, kLock),
                          Status::Ok);
                short failedKey = 0;
                files[0].Put({{"AMOUNT", std::to_string(amount)}});
                ASSERT_EQ(xio_rep_record(files[0], kEntry, &failedKey), Status::Ok);
            }
            status = xio_rd_next(set, kEntry, kByAmount, kNoLock);
        }
        EXPECT_EQ(order, wanted);
    }
}

// Member 1 waits with 4, read without a lock, when another handle takes its lock.
TEST_F(Merged, ALockedStepToARecordInUseElsewhereSaysSoAndGivesItLater)
{
    Add(0, 2), Add(0, 6), Add(1, 4), Add(1, 8);
    const MergedFiles set = Merge();
    xio_rd_first(set, kEntry, kPrimaryKey, kNoLock);
    {
        // The lock is held by this handle and goes with it at the end of the block.
        const DataFile other = DataFile::Open(kPaths[1]);
        ASSERT_EQ(other.Read(TypeIn(1, kEntry), {{"NUMBER", "4"}}, kPrimaryKey, kLock), Status::Ok);
        EXPECT_EQ(xio_rd_next(set, kEntry, kPrimaryKey, kLock), Status::InUse);
    }
    // The refused step has not moved the set, so the same call now gives 4 and does not pass on to
    // 6.
    EXPECT_EQ(xio_rd_next(set, kEntry, kPrimaryKey, kLock), Status::Ok);
    EXPECT_EQ(Get(set, kNumber), 4);
    // A further handle is refused in its turn, which shows that the set took the lock in the book
    // itself.
    EXPECT_EQ(DataFile::Open(kPaths[1]).Read(TypeIn(1, kEntry), {{"NUMBER", "4"}}, kPrimaryKey, kLock),
              Status::InUse);
}

TEST_F(Merged, ReturningToARecordDeletedElsewhereSaysSoAndReadingGoesOn)
{
    Add(0, 2), Add(0, 6), Add(1, 4), Add(1, 8);
    const MergedFiles set = Merge();
    xio_rd_first(set, kEntry, kPrimaryKey, kNoLock);
    xio_rd_next(set, kEntry, kPrimaryKey, kNoLock);
    // The snapshot stands on 4, from member 1, and the set then moves on to 6 before the 4 is
    // deleted.
    const short snapshot = xio_save_record(set, kEntry);
    xio_rd_next(set, kEntry, kPrimaryKey, kNoLock);
    ASSERT_EQ(files[1].Read(TypeIn(1, kEntry), {{"NUMBER", "4"}}, kPrimaryKey, kLock), Status::Ok);
    ASSERT_EQ(xio_del_record(files[1], TypeIn(1, kEntry)), Status::Ok);
    // The record cannot be brought back, but its place can: reading on from where 4 was gives 6
    // and 8, the 6 a second time.
    EXPECT_EQ(xio_restore_record(set, snapshot, true, false), Status::NotFound);
    std::vector<int> numbers;
    while (xio_rd_next(set, kEntry, kPrimaryKey, kNoLock) == Status::Ok)
        numbers.push_back(Get(set, kNumber));
    EXPECT_EQ(numbers, (std::vector<int>{6, 8}));
}

TEST_F(Merged, AFailedMergeLeavesNothingOpen)
{
    // Closes the fixture's own handles; otherwise the check for open TSE files below would see
    // them and say nothing about the merge.
    files.clear();
    xio_merge_open_def merge{
        .file_count = 2, .record_type_count = 1, .paths = {kPaths[0], kPaths[1]}, .record_types = {{1}, {1}}};
    // Type 1 is entry in the first file and other in the second, and two types as different as
    // these cannot be merged.
    EXPECT_EQ(kniom_merge_files(&merge), Status::NotAvailable);
    merge.paths[1] = R"(C:\none.tse)";
    EXPECT_EQ(kniom_merge_files(&merge), Status::FileNotFound);
    // The first path exists and the second does not, so the first file must have been closed again
    // when the merge failed.
    EXPECT_FALSE(knio_file_type_open("TSE"));
    // Merging a single file gives a plain file and not a set.
    EXPECT_FALSE(IsMergedSet(MergedFiles({{kPaths[0], {1}}})));
}

// Member 1 has the 4 that is read, and member 0 waits with its next record when another handle deletes it; a
// bookmark taken then brings back member 0's records before and after.
TEST_F(Merged, ABookmarkKeepsAMemberWhoseWaitingRecordWasDeletedElsewhere)
{
    Add(0, 2), Add(0, 6), Add(0, 7), Add(0, 9), Add(1, 4);
    const MergedFiles set = Merge();
    // In the first round member 0 waits with 6 and in the second with 7, since 6 is gone by then.
    // The books keep their changes from round to round, so the order of the two cases matters.
    for (const auto& [deleted, forward, wanted] : {std::tuple{"6", false, 2}, {"7", true, 9}}) {
        Put(set, kNumber, 4);
        ASSERT_EQ(xio_rd_record(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
        ASSERT_EQ(files[0].Read(kEntry, {{"NUMBER", deleted}}, kPrimaryKey, kLock), Status::Ok);
        ASSERT_EQ(xio_del_record(files[0], kEntry), Status::Ok);
        const short bookmark = xio_save_record(set, kEntry);
        // Moves the set to 2 in between, so that going back has to place the members anew and
        // cannot rely on where they still stand.
        ASSERT_EQ(xio_rd_first(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
        ASSERT_EQ(xio_restore_record(set, bookmark, true, false), Status::Ok);
        EXPECT_EQ(Get(set, kNumber), 4);
        ASSERT_EQ((forward ? xio_rd_next : xio_rd_previous)(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
        EXPECT_EQ(Get(set, kNumber), wanted) << (forward ? "next" : "previous");
    }
}

// Read back from member 0's 8, member 1 gives 6 while member 0 waits with 3, which another handle then
// deletes. A bookmark taken then, and gone back to, goes on back to 4 and 1, and on to 8.
TEST_F(Merged, ABookmarkTakenReadingBackKeepsAMemberWhoseWaitingRecordWasDeletedElsewhere)
{
    Add(0, 1), Add(0, 3), Add(0, 8), Add(1, 4), Add(1, 6);
    const MergedFiles set = Merge();
    // The second round needs the 3 already deleted by the first, and so deletes nothing itself.
    // Member 0 then waits with 1, and the turn forward must bring its 8 again.
    for (const auto& [forward, wanted] : {std::pair{false, 4}, {true, 8}}) {
        ASSERT_EQ(xio_rd_last(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
        ASSERT_EQ(xio_rd_previous(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
        ASSERT_EQ(Get(set, kNumber), 6);
        if (!forward) {
            ASSERT_EQ(files[0].Read(kEntry, {{"NUMBER", "3"}}, kPrimaryKey, kLock), Status::Ok);
            ASSERT_EQ(xio_del_record(files[0], kEntry), Status::Ok);
        }
        const short bookmark = xio_save_record(set, kEntry);
        ASSERT_EQ(xio_rd_first(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
        ASSERT_EQ(xio_restore_record(set, bookmark, true, false), Status::Ok);
        ASSERT_EQ((forward ? xio_rd_next : xio_rd_previous)(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
        EXPECT_EQ(Get(set, kNumber), wanted) << (forward ? "next" : "previous");
        if (!forward) {
            // The second step back must come from member 0, which is lost here if the bookmark
            // took its deleted record to mean that it had run out.
            ASSERT_EQ(xio_rd_previous(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
            EXPECT_EQ(Get(set, kNumber), 1);
        }
    }
}

// As above by amount, the bookmark gone back to after a read by number: member 0 waits with amount 1.
TEST_F(Merged, ABookmarkGoesOnBackByTheKeyItWasTakenBy)
{
    // The numbers fall as the amounts rise: 99, 97, 96, 94, 92 for 1, 3, 4, 6, 8. Going on by the
    // wrong key would thus run in the opposite direction.
    Add(0, 99, 1), Add(0, 97, 3), Add(0, 92, 8), Add(1, 96, 4), Add(1, 94, 6);
    const MergedFiles set = Merge();
    ASSERT_EQ(xio_rd_last(set, kEntry, kByAmount, kNoLock), Status::Ok);
    ASSERT_EQ(xio_rd_previous(set, kEntry, kByAmount, kNoLock), Status::Ok);
    ASSERT_EQ(Get(set, kAmount), 6);
    ASSERT_EQ(files[0].Read(kEntry, {{"NUMBER", "97"}}, kPrimaryKey, kLock), Status::Ok);
    ASSERT_EQ(xio_del_record(files[0], kEntry), Status::Ok);
    const short bookmark = xio_save_record(set, kEntry);
    // This read goes by number, to 92. The bookmark must bring back the order by amount along with
    // the record.
    ASSERT_EQ(xio_rd_first(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
    ASSERT_EQ(xio_restore_record(set, bookmark, true, false), Status::Ok);
    std::vector<int> amounts;
    while (xio_rd_previous(set, kEntry, kByAmount, kNoLock) == Status::Ok)
        amounts.push_back(Get(set, kAmount));
    EXPECT_EQ(amounts, (std::vector<int>{4, 1}));
}

// Found by amount, the set reads on by number from the record found, as one file does: every book goes on
// from that number, not from the amount it was searched by.
TEST_F(Merged, ReadingByAnotherKeyAfterAFindGoesOnFromTheRecordFound)
{
    // Searching for amount 5 leaves the first book at number 10 and gives the second book amount
    // 7, which is number 5. By number that record lies before 10, so it must come only when
    // reading back.
    Add(0, 10, 5), Add(0, 30, 1), Add(1, 5, 7), Add(1, 20, 2), Add(1, 40, 9);
    const MergedFiles set = Merge();
    for (const auto& [forward, wanted] :
         {std::pair{true, std::vector{20, 30, 40}}, {false, std::vector{5}}}) {
        Put(set, kAmount, 5);
        ASSERT_EQ(xio_rd_ge(set, kEntry, kByAmount, kNoLock), Status::Ok);
        ASSERT_EQ(Get(set, kNumber), 10);
        std::vector<int> numbers;
        // Both directions have the same signature, so one variable can hold either read.
        const auto step = forward ? xio_rd_next : xio_rd_previous;
        while (step(set, kEntry, kPrimaryKey, kNoLock) == Status::Ok)
            numbers.push_back(Get(set, kNumber));
        EXPECT_EQ(numbers, wanted) << (forward ? "next" : "previous");
    }
}

// Found by number, the set reads on by amount as each book does: from where its own amount order stood, which
// a find by number leaves alone, so that no record is passed over.
TEST_F(Merged, ReadingByAnAlternateKeyAfterAFindByNumberPassesOverNoRecord)
{
    Add(0, 10, 5), Add(0, 30, 1), Add(1, 5, 7), Add(1, 20, 2), Add(1, 40, 9);
    const MergedFiles set = Merge();
    Put(set, kNumber, 10);
    ASSERT_EQ(xio_rd_record(set, kEntry, kPrimaryKey, kNoLock), Status::Ok);
    std::vector<int> amounts;
    while (xio_rd_next(set, kEntry, kByAmount, kNoLock) == Status::Ok)
        amounts.push_back(Get(set, kAmount));
    // Where the walk starts is left open, but it must give something: front() below has no meaning
    // for an empty list.
    ASSERT_FALSE(amounts.empty());
    std::vector<int> wanted;
    // Builds what should have come from the first amount given onward. If the walk starts at 5,
    // for example, it must be 5, 7, 9.
    for (const int amount : {1, 2, 5, 7, 9})
        if (amount >= amounts.front())
            wanted.push_back(amount);
    EXPECT_EQ(amounts, wanted);
}

// Placed by whatever read and key, the set reads on and back by number as one file of the same records does.
// (Where the read finds nothing, a file stays where earlier reads left it, which a set does not follow.)
TEST_F(Merged, ReadsByNumberAfterAnyReadAsOneFileDoes)
{
    // The same set and file serve all the combinations below, so each one starts from whatever
    // place the one before it has left.
    const short one = TwoBooksAndOneFile();
    const MergedFiles set = Merge();
    using Read = short (*)(short, short, short, short);
    // Every file is placed the same way and read on or back by number.
    const auto numbers = [](short file, auto place, Read step) {
        std::vector<int> seen{place(file)};
        if (seen.front() == Status::Ok)
            seen.push_back(Get(file, kNumber));
        for (short status = seen.front(); status == Status::Ok && seen.size() < 12;) {
            seen.push_back(status = step(file, kEntry, kPrimaryKey, kNoLock));
            if (status == Status::Ok)
                seen.push_back(Get(file, kNumber));
        }
        return seen;
    };
    for (const auto& [key, field] : {std::pair(kPrimaryKey, kNumber), {kByAmount, kAmount}})
        for (const int value : {5, 10, 20, 30, 45, 50, 60, 70, 80, 90})
            for (const Read read : {Read{xio_rd_record}, xio_rd_ge, xio_rd_gt, xio_rd_first, xio_rd_last})
                for (const bool again : {false, true})
                    for (const Read step : {Read{xio_rd_next}, xio_rd_previous}) {
                        const auto place = [&](short file) {
                            Put(file, field, value);
                            const short status = read(file, kEntry, key, kNoLock);
                            // A step by the same key after the read.
                            return again && status == Status::Ok ? xio_rd_next(file, kEntry, key, kNoLock)
                                                                 : status;
                        };
                        EXPECT_EQ(numbers(set, place, step), numbers(one, place, step))
                            << "key " << key << ", value " << value << ", again " << again << ", next "
                            << (step == Read{xio_rd_next});
                    }
}

// Read by amount, then placed by number, the set reads on and back by amount as one file does: from where the
// reading by amount left it, which no read by number moves.
TEST_F(Merged, ReadingByAmountAgainGoesOnFromWhereItWasLeftAsInOneFile)
{
    const short one = TwoBooksAndOneFile();
    const MergedFiles set = Merge();
    using Read = short (*)(short, short, short, short);
    for (const bool back : {false, true})
        for (const int steps : {0, 1, 2, 3, 4})
            for (const int number : {5, 10, 20, 30, 40, 50, 60})
                for (const Read find : {Read{xio_rd_record}, xio_rd_ge})
                    for (const Read step : {Read{xio_rd_next}, xio_rd_previous}) {
                        // Example: two steps on by amount reach 30, and number 5 is then found,
                        // whose amount is 70. The next step by amount must give 50, which follows
                        // 30, and not 80, which follows 70.
                        const auto read = [&](short file) {
                            std::vector<int> seen{
                                (back ? xio_rd_last : xio_rd_first)(file, kEntry, kByAmount, kNoLock)};
                            for (int index = 0; index < steps; ++index)
                                seen.push_back(
                                    (back ? xio_rd_previous : xio_rd_next)(file, kEntry, kByAmount, kNoLock));
                            seen.push_back(Get(file, kAmount));
                            Put(file, kNumber, number);
                            seen.push_back(find(file, kEntry, kPrimaryKey, kNoLock));
                            // The seven records end the walk before 20 entries are reached; the
                            // bound only stops a walk that goes round.
                            for (short status = Status::Ok; status == Status::Ok && seen.size() < 20;) {
                                seen.push_back(status = step(file, kEntry, kByAmount, kNoLock));
                                if (status == Status::Ok)
                                    seen.push_back(Get(file, kAmount));
                            }
                            return seen;
                        };
                        EXPECT_EQ(read(set), read(one))
                            << "back " << back << ", steps " << steps << ", number " << number << ", ge "
                            << (find == Read{xio_rd_ge}) << ", next " << (step == Read{xio_rd_next});
                    }
}

// A bookmark taken reading by one key and put back, the set reads on and back by the other from the record
// put back, as one file does.
TEST_F(Merged, ReadingByTheOtherKeyAfterABookmarkIsPutBackAsOneFileDoes)
{
    const short one = TwoBooksAndOneFile();
    const MergedFiles set = Merge();
    // Both directions of the change are tried: marked by amount and read on by number, and the
    // reverse.
    for (const auto& [key, other] : {std::pair(kByAmount, kPrimaryKey), {kPrimaryKey, kByAmount}})
        for (const int steps : {0, 1, 2, 3, 4})
            for (const bool back : {false, true}) {
                // Example: two steps by amount lead to amount 30, which is number 60. After the
                // bookmark is put back, reading on by number ends at once, and reading back gives
                // 50 first.
                const auto read = [&](short file) {
                    std::vector<int> seen{xio_rd_first(file, kEntry, key, kNoLock)};
                    for (int index = 0; index < steps; ++index)
                        seen.push_back(xio_rd_next(file, kEntry, key, kNoLock));
                    const short mark = xio_save_record(file, kEntry);
                    // Leaves the marked record, so that putting it back really has to move the
                    // set.
                    seen.push_back(xio_rd_next(file, kEntry, key, kNoLock));
                    seen.push_back(xio_restore_record(file, mark, 1, 0));
                    seen.push_back(Get(file, kNumber));
                    for (short status = Status::Ok; status == Status::Ok && seen.size() < 20;) {
                        seen.push_back(
                            status = (back ? xio_rd_previous : xio_rd_next)(file, kEntry, other, kNoLock));
                        if (status == Status::Ok)
                            seen.push_back(Get(file, kNumber));
                    }
                    return seen;
                };
                EXPECT_EQ(read(set), read(one)) << "key " << key << ", steps " << steps << ", back " << back;
            }
}

// Read by amount until it runs out, the set reads on and back by number from the record it gave last, as one
// file does: after reading by number, and after a bookmark taken reading by number was put back.
TEST_F(Merged, ReadingByNumberAfterReadingByAmountRanOutAsOneFileDoes)
{
    const short one = TwoBooksAndOneFile();
    const MergedFiles set = Merge();
    using Read = short (*)(short, short, short, short);
    for (const int steps : {0, 1, 2, 3})
        for (const bool bookmark : {false, true})
            for (const Read byAmount : {Read{xio_rd_next}, xio_rd_previous})
                for (const Read byNumber : {Read{xio_rd_next}, xio_rd_previous}) {
                    // Example: with no bookmark, reading on by amount ends after amount 90, which
                    // is number 40. By number the set must then go on with 50 or back with 30,
                    // whatever record the earlier steps by number had reached.
                    const auto read = [&](short file) {
                        // Each order placed first, as one file's alternate order goes on from its own place.
                        std::vector<int> seen{xio_rd_first(file, kEntry, kByAmount, kNoLock),
                                              xio_rd_first(file, kEntry, kPrimaryKey, kNoLock)};
                        for (int index = 0; index < steps; ++index)
                            seen.push_back(xio_rd_next(file, kEntry, kPrimaryKey, kNoLock));
                        if (bookmark) {
                            const short mark = xio_save_record(file, kEntry);
                            seen.push_back(xio_rd_next(file, kEntry, kPrimaryKey, kNoLock));
                            seen.push_back(xio_restore_record(file, mark, 1, 0));
                        }
                        // The status starts again at Ok for the second key, so the walk by number
                        // begins although the one by amount has just run out.
                        for (const auto& [key, step] :
                             {std::pair(kByAmount, byAmount), {kPrimaryKey, byNumber}})
                            for (short status = Status::Ok; status == Status::Ok && seen.size() < 40;) {
                                seen.push_back(status = step(file, kEntry, key, kNoLock));
                                if (status == Status::Ok)
                                    seen.push_back(Get(file, kNumber));
                            }
                        return seen;
                    };
                    EXPECT_EQ(read(set), read(one)) << "steps " << steps << ", bookmark " << bookmark
                                                    << ", next by amount " << (byAmount == Read{xio_rd_next})
                                                    << ", next by number " << (byNumber == Read{xio_rd_next});
                }
}

// A search by amount that finds nothing leaves reading by number where it was, as in one file: a walk by
// number that looks up amounts on its way passes over no record.
TEST_F(Merged, AWalkByNumberGoesOnPastASearchByAmountThatFindsNothing)
{
    const short one = TwoBooksAndOneFile();
    const MergedFiles set = Merge();
    using Search = short (*)(short, short, short, short);
    // xio_find_record takes no lock argument. The lambda drops it, so that both ways of searching
    // fit the same pointer type.
    const Search find = [](short file, short type, short key, short) {
        return xio_find_record(file, type, key);
    };
    for (const Search search : {Search{xio_rd_record}, find})
        for (const int amount : {15, 55, 95})
            for (const bool forward : {true, false}) {
                const auto walk = [&](short file) {
                    std::vector<int> seen; // of a bounded length, should the walk go round
                    const auto step = forward ? xio_rd_next : xio_rd_previous;
                    for (short status =
                             (forward ? xio_rd_first : xio_rd_last)(file, kEntry, kPrimaryKey, kNoLock);
                         status == Status::Ok && seen.size() < 40;
                         status = step(file, kEntry, kPrimaryKey, kNoLock)) {
                        // The number is noted before the search, which works with the amount just
                        // put there and may leave other values behind. The walk itself must still
                        // give all seven numbers in order.
                        seen.push_back(Get(file, kNumber));
                        Put(file, kAmount, amount);
                        seen.push_back(search(file, kEntry, kByAmount, kNoLock));
                    }
                    return seen;
                };
                EXPECT_EQ(walk(set), walk(one))
                    << "amount " << amount << ", forward " << forward << ", find " << (search == find);
            }
}

} // namespace
} // namespace kn::test
