/*
 * Exercises the record, header and field calls of the data file library against files built from
 * small text dictionaries. A test puts values into the buffer of an open file, makes a call that
 * works from that buffer, and then compares the returned status and what the buffer holds, so a
 * put must come before the call that needs it. Where locks or changes by somebody else matter, a
 * second DataFile opened on the same path plays the other user. Model is a plain in-memory
 * counterpart of the customer records, which the random test changes in step with the file and
 * then compares with it, key by key.
 */
#include "base/dates.h"
#include "datafile/internal/file_block.h"
#include "datafile/internal/kept_place.h"
#include "datafile/knio.h"
#include "tests/datafile/master_file.h"

#include <gmock/gmock.h>
#include <random>

#include <cstdlib>
#include <ctime>

namespace kn::test {
namespace {

using testing::ElementsAre;
using Records = MasterFile;

// The customers as plain rows, with what orders those that have the same key: when they got it.
class Model {
public:
    struct Entry {
        Row row;
        // For each key, the clock reading when this row took its present value in that key. Only
        // the order of the readings matters: rows of equal key value come out in the order in
        // which they got it.
        std::map<short, int> keyedAt;
    };
    // Each key's value in a form that compares as the key should.
    using Order = std::tuple<std::string, double, std::string, double>;

    // The tuple is text, number, text, number, compared from left to right, and a key leaves the
    // parts it has no use for equal in all rows. Two rows with equal results count as duplicates
    // in that key.
    static Order OrderOf(const Row& row, short key)
    {
        const auto number = [&](const char* name) { return std::stod(row.at(name)); };
        switch (key) {
        // Compared as a number, which a double holds exactly for nine digits.
        case kByTaxNumber: return {"", number("SSN"), "", 0};
        // Joining the three texts compares them one after another only because each has a fixed
        // width: 10 characters of date, 8 of time and 1 digit. A text of varying length among them
        // would spoil the order.
        case kByAge: return {row.at("SINCE") + row.at("OPENS") + row.at("ACTIVE"), number("SIZE"), "", 0};
        // Upper case makes "a" and "A" the same key value, so that only the time of keying orders
        // them.
        case kByTag: return {ToUpper(row.at("TAG")), 0, "", 0};
        // Length comes before text because the stored key is padded on the left: "911" with 3
        // characters sorts before "555-0100" with 8, although as plain text it would come after
        // it. Rows of equal phone are then ordered by balance.
        case kByPhone: return {"", row.at("PHONE").size(), row.at("PHONE"), number("BALANCE")};
        // The code compares as text, so K10 comes before K2, while the branch compares as a
        // number, so -999 comes before -5 and both before 0.
        default: return {row.at("CODE"), number("BRANCH"), "", 0};
        }
    }

    bool Has(const Row& row) const { return rows_.contains(OrderOf(row, kPrimaryKey)); }
    bool TaxNumberTaken(const Row& row) const
    {
        // A row of the same primary key is passed over, since a record that is replaced may keep
        // its own tax number.
        return std::ranges::any_of(rows_, [&](const auto& other) {
            return other.first != OrderOf(row, kPrimaryKey) && other.second.row.at("SSN") == row.at("SSN");
        });
    }

    void Set(const Row& row)
    {
        // Creates an empty entry where the primary key is new. An erased row that is set again
        // therefore starts afresh and gets new readings for all its keys.
        Entry& entry = rows_[OrderOf(row, kPrimaryKey)];
        // Only a key whose value really changes gets a new reading. Replacing a row with another
        // name but the same phone and balance keeps its place among the duplicates of that key; a
        // changed phone puts it behind those that already have the new one.
        for (short key = kPrimaryKey; key <= kByPhone; ++key)
            if (entry.row.empty() || OrderOf(entry.row, key) != OrderOf(row, key))
                entry.keyedAt[key] = ++clock_;
        entry.row = row;
    }
    void Erase(const Row& row) { rows_.erase(OrderOf(row, kPrimaryKey)); }

    std::vector<Row> By(short key) const
    {
        // The reading in the map's key keeps duplicates apart, which would otherwise overwrite
        // each other. It is unique because the clock advances with each reading given.
        std::map<std::pair<Order, int>, Row> ordered;
        // A row with an empty tag is not in the tag index at all, so it is left out here. A tag of
        // one blank is not empty and stays in.
        for (const auto& [primary, entry] : rows_)
            if (key != kByTag || !entry.row.at("TAG").empty())
                ordered[{OrderOf(entry.row, key), entry.keyedAt.at(key)}] = entry.row;
        std::vector<Row> rows;
        for (const auto& [order, row] : ordered)
            rows.push_back(row);
        return rows;
    }

private:
    // Held by primary key, so there is at most one row for a code and branch.
    std::map<Order, Entry> rows_;
    // Raised before each use and never set back, so later changes always compare greater.
    int clock_ = 0;
};

// Draws from small sets so that rows often meet: 40 codes by 5 branches make 200 primary keys, and
// 300 tax numbers are shared among them. The other values favour the ends of their ranges, such as
// empty texts, zero dates and remarks of 0, 300 or 600 characters, the last filling the field.
Row RandomCustomer(std::mt19937& random)
{
    // The remainder is taken directly because the standard fixes the numbers that mt19937 yields
    // but not those of its distributions; a seed thus gives the same rows with any library.
    const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
    const auto oneOf = [&](std::vector<std::string> texts) { return texts[random() % texts.size()]; };
    return {{"CODE", Format("K%d", below(40))},
            {"BRANCH", oneOf({"-999", "-5", "0", "7", "40"})},
            {"NAME", std::string(below(31), 'n')},
            {"TAG", oneOf({"", "", " ", "a", "A", "B2"})},
            {"BALANCE", oneOf({"-999999999999", "-1", "0", "250", "999999999999"})},
            {"TERMS", std::to_string(below(100))},
            {"ACTIVE", oneOf({"0", "1"})},
            {"SINCE", oneOf({"0000-00-00", "1999-12-31", "2000-01-02"})},
            {"OPENS", oneOf({"00:00:00", "09:30:00", "23:59:59"})},
            {"PHONE", oneOf({"", "911", "555-0100", "123456789012345"})},
            {"SSN", std::to_string(999'999'999 - below(300))},
            {"SIZE", oneOf({"1", "2"})},
            {"REGION", oneOf({"0", "1"})},
            {"REMARKS", std::string(below(3) * 300, 'r')}};
}

TEST_F(Records, EveryKeyFollowsAModelThroughRandomChanges)
{
    Model model;
    // A fixed seed makes a failure repeatable, and the step number printed with it tells where to
    // stop.
    std::mt19937 random(5);
    // All the changes below run within one pair of start and end calls; the end's status is
    // checked before the file is reopened and walked.
    xio_start_writes(file);
    for (int step = 0; step < 1200; ++step) {
        const Row row = RandomCustomer(random);
        const bool there = model.Has(row);
        const bool clash = model.TaxNumberTaken(row);
        // Begins at a value that is never expected, so the checks below also prove that the call
        // sets it when it succeeds.
        short failedKey = -1;
        if (const int choice = random() % 4; choice == 0) {
            file.Put(row);
            // The buffer was only filled, not read from the file: the deletion finds its record by
            // the primary key in the buffer.
            ASSERT_EQ(xio_del_record(file, kCustomer), there ? Status::Ok : Status::NotFound) << step;
            model.Erase(row);
            continue;
        } else if (choice == 1 || !there) {
            file.Put(row);
            // Writing adds a new record, so it must fail if the primary key exists. A choice of 2
            // or 3 also ends up here when there is nothing to replace.
            ASSERT_EQ(xio_wr_record(file, kCustomer, &failedKey), there || clash ? Status::DuplicateKey : 0)
                << step;
            // If both keys clash, the primary key is the one reported, as 0; the tax number is
            // named only when the primary key is free. Success leaves 0 as well, so the status has
            // to be looked at first.
            ASSERT_EQ(failedKey, !there && clash ? kByTaxNumber : 0) << step;
            if (there)
                continue;
        } else {
            // The read takes the lock that the replacement needs and fills the buffer with the old
            // record; the put then overwrites it with the new row of the same primary key.
            ASSERT_EQ(file.Read(kCustomer, row, kPrimaryKey, kLock), Status::Ok) << step;
            file.Put(row);
            ASSERT_EQ(xio_rep_record(file, kCustomer, &failedKey), clash ? Status::DuplicateKey : 0) << step;
            ASSERT_EQ(failedKey, clash ? kByTaxNumber : 0) << step;
        }
        // A refused write or replacement must leave the file as it was, so the model is left alone
        // too. Any trace of it in an index would show in the walks below.
        if (!clash)
            model.Set(row);
    }
    ASSERT_EQ(xio_end_writes(file), Status::Ok);
    CheckAndReopen();

    for (short key = kPrimaryKey; key <= kByPhone; ++key) {
        const std::vector<Row> rows = model.By(key);
        // Makes sure that the walks have something to prove, and that there is a first record to
        // begin with. The tag index is the smallest, as it lacks the rows without a tag.
        ASSERT_GT(rows.size(), 50u);
        for (size_t place = 0; place < rows.size(); ++place) {
            ASSERT_EQ((place == 0 ? xio_rd_first : xio_rd_next)(file, kCustomer, key, kNoLock), Status::Ok);
            ASSERT_EQ(file.Record(kCustomer), rows[place]) << "key " << key << ", place " << place;
        }
        EXPECT_EQ(xio_rd_next(file, kCustomer, key, kNoLock), Status::AtEnd);
        // Counts from the size down to 1 and uses left - 1 as the index, because an unsigned
        // counter could not go below zero to end the loop.
        for (size_t left = rows.size(); left > 0; --left) {
            ASSERT_EQ((left == rows.size() ? xio_rd_last : xio_rd_previous)(file, kCustomer, key, kNoLock),
                      0);
            ASSERT_EQ(file.Record(kCustomer), rows[left - 1]) << "key " << key << ", back to " << left;
        }
        EXPECT_EQ(xio_rd_previous(file, kCustomer, key, kNoLock), Status::AtStart);
    }
}

TEST_F(Records, SearchesLandOnTheRightRecord)
{
    // In an empty index the first record is reported as the start and the last one as the end, the
    // reverse of what walking off either side gives.
    EXPECT_EQ(xio_rd_first(file, kInvoice, kPrimaryKey, kNoLock), Status::AtStart);
    EXPECT_EQ(xio_rd_last(file, kInvoice, kByState, kNoLock), Status::AtEnd);
    // Added out of order so that the two indexes differ: by number they run 10, 20, 30, 40, by
    // state 30, 10, 40 (all of state 1, in the order added) and then 20.
    for (auto [number, state] : {std::pair{"30", "1"}, {"10", "1"}, {"20", "3"}, {"40", "1"}})
        file.Add(kInvoice, {{"INVOICE", number}, {"STATE", state}});

    struct Case {
        short (*read)(short, short, short, short);
        short key;
        const char* value;
        short status;
        const char* invoice; // in the buffer afterwards
    };
    // Locking must change neither the record found nor the status.
    for (const short lock : {kNoLock, kLock})
        for (const Case& c : {Case{xio_rd_record, kPrimaryKey, "15", Status::NotFound, "15"},
                              {xio_rd_ge, kPrimaryKey, "15", Status::Ok, "20"},
                              {xio_rd_ge, kPrimaryKey, "20", Status::Ok, "20"},
                              {xio_rd_gt, kPrimaryKey, "20", Status::Ok, "30"},
                              {xio_rd_gt, kPrimaryKey, "40", Status::AtEnd, "40"},
                              {xio_rd_record, kByState, "1", Status::Ok, "30"},
                              {xio_rd_record, kByState, "2", Status::NotFound, "2"},
                              {xio_rd_ge, kByState, "2", Status::Ok, "20"},
                              {xio_rd_gt, kByState, "1", Status::Ok, "20"},
                              {xio_rd_ge, kByState, "4", Status::AtEnd, "4"}}) {
            // Both fields get the sought value, though only that of the searched key counts. A
            // search that fails leaves it in the buffer; one that succeeds replaces it with the
            // record's number. For state 1, the exact search gives 30, the first added, and the
            // search for a greater one passes all three and gives 20.
            file.Put({{"INVOICE", c.value}, {"STATE", c.value}});
            EXPECT_EQ(c.read(file, kInvoice, c.key, lock), c.status) << c.key << ' ' << c.value;
            EXPECT_EQ(xio_status(file), c.status);
            EXPECT_EQ(file.Get("INVOICE"), c.invoice) << c.key << ' ' << c.value;
        }
    file.Put({{"INVOICE", "7"}, {"STATE", "3"}});
    // Finding tells whether the key exists without loading the record. Had it loaded the one of
    // state 3, the buffer would hold invoice 20, and the next search by number would succeed
    // instead of missing 7.
    EXPECT_EQ(xio_find_record(file, kInvoice, kByState), Status::Ok);
    EXPECT_EQ(xio_find_record(file, kInvoice, kPrimaryKey), Status::NotFound);
    EXPECT_EQ(file.Get("INVOICE"), "7");
}

TEST_F(Records, ASnapshotBringsBackTheRecordAndThePlaceOfEveryKey)
{
    AddCustomers(5);
    file.Read(kCustomer, Customer(2));
    const short snapshot = xio_save_record(file, kCustomer);
    // The snapshot was taken after a single read, yet it must bring back the place in the other
    // indexes too. Each round first moves the index to its end, where reading on could not give
    // customer 3.
    for (const short key : {kPrimaryKey, short{kByTaxNumber}, short{kByAge}}) {
        xio_rd_last(file, kCustomer, key, kNoLock);
        // The last argument keeps the snapshot for another restore. It is zero in the last round,
        // which uses the snapshot up, so the restore after the loop finds it empty.
        EXPECT_EQ(xio_restore_record(file, snapshot, 1, key != kByAge), Status::Ok);
        EXPECT_EQ(file.Get("CODE"), "C0002");
        xio_rd_next(file, kCustomer, key, kNoLock);
        EXPECT_EQ(file.Get("CODE"), "C0003") << key;
    }
    EXPECT_EQ(knio_restore_record(file, snapshot, 0, 0), Status::EmptySnapshot);
    EXPECT_EQ(knio_unsave_record(file, 2), Status::BadSnapshotNumber);
}

// A record held for a change whose type is read elsewhere meanwhile (a total, a look-up) lets its lock go;
// its snapshot takes the lock again, unless this user let it go, or another user took the record or changed
// it in between, which the change's save then tells as the record in use. What this user does to another
// record of the type in between leaves the snapshot's hold as it is.
TEST_F(Records, ASnapshotOfAHeldRecordHoldsItAgain)
{
    AddCustomers(3);
    const DataFile other = DataFile::Open(kPath);
    // The order counts: comparisons below take everything from OtherChanges on as the other user's
    // doing, and everything before LetGo as cases where this user still holds the record in the
    // end.
    enum Meanwhile {
        Nothing,
        Saved,
        SavedAnother,
        LetGoAnother,
        LetGo,
        OtherChanges,
        OtherLetsGo,
        OtherHolds
    };
    for (const auto& [meanwhile, restored, saved, stored] :
         {std::tuple(Nothing, Status::Ok, Status::Ok, "Mine"),
          {Saved, Status::Ok, Status::Ok, "Mine"},
          {SavedAnother, Status::Ok, Status::Ok, "Mine"},
          {LetGoAnother, Status::Ok, Status::Ok, "Mine"},
          {LetGo, Status::Ok, Status::RecordNotHeld, "Before"},
          {OtherChanges, Status::InUse, Status::InUse, "Theirs"},
          {OtherLetsGo, Status::InUse, Status::InUse, "Theirs"},
          {OtherHolds, Status::InUse, Status::InUse, "Before"}}) {
        // Each round starts by storing "Before", so what an earlier round left in the file cannot
        // pass for this one's result.
        ASSERT_EQ(file.Read(kCustomer, Customer(2), kPrimaryKey, kLock), Status::Ok);
        file.Put({{"NAME", "Before"}});
        ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
        // Only in the buffer when the snapshot is taken. Of the cases below, Saved alone also
        // stores it before the restore.
        file.Put({{"NAME", "Mine"}});
        const short snapshot = xio_save_record(file, kCustomer);
        if (meanwhile == Saved) {
            ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
        }
        if (meanwhile == SavedAnother || meanwhile == LetGoAnother) {
            ASSERT_EQ(file.Read(kCustomer, Customer(3), kPrimaryKey, kLock), Status::Ok);
            if (meanwhile == SavedAnother) {
                ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
            } else {
                xio_unlock_record(file, kCustomer);
            }
        }
        if (meanwhile == LetGo)
            xio_unlock_record(file, kCustomer);
        // Reading another record of the type without a lock gives up the lock on customer 2, which
        // lets the other user take it below.
        xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock);
        if (meanwhile >= OtherChanges) {
            ASSERT_EQ(other.Read(kCustomer, Customer(2), kPrimaryKey, kLock), Status::Ok);
            other.Put({{"NAME", "Theirs"}});
            // A replacement keeps the lock, so in OtherChanges the other user still holds the
            // record at the restore. In OtherLetsGo nobody does, and the snapshot must notice the
            // changed contents instead. In OtherHolds "Theirs" never leaves the buffer, so
            // "Before" stays stored.
            if (meanwhile != OtherHolds) {
                ASSERT_EQ(xio_rep_record(other, kCustomer, nullptr), Status::Ok);
            }
            if (meanwhile == OtherLetsGo)
                xio_unlock_record(other, kCustomer);
        }
        EXPECT_EQ(xio_restore_record(file, snapshot, 1, 0), restored) << meanwhile;
        // The buffer comes back even where the lock does not, so the user's input is not lost with
        // it.
        EXPECT_EQ(file.Get("NAME"), "Mine") << meanwhile;
        EXPECT_EQ(knio_rep_record(file, kCustomer, nullptr), saved) << meanwhile;
        // Asks through the other user whether the record is held. After LetGo nobody holds it; in
        // the later cases the other user may take it or has it already.
        EXPECT_EQ(other.Read(kCustomer, Customer(2), kPrimaryKey, kLock),
                  meanwhile < LetGo ? Status::InUse : Status::Ok)
            << meanwhile;
        // Both let go, or the locked read at the start of the next round would fail.
        xio_unlock_record(other, kCustomer);
        xio_unlock_record(file, kCustomer);
        ASSERT_EQ(other.Read(kCustomer, Customer(2)), Status::Ok);
        EXPECT_EQ(other.Get("NAME"), stored) << meanwhile;
    }
}

// Kept while other invoices are read, and given back, the buffer and the place read on from are those the
// last read left: a record found, one held, a search that found nothing with the key sought in the buffer or
// cleared after it (between records, or past the last), and an index never read; also where another user
// deletes the record that the search ended on, before the keeping or during it, or adds one past the last.
TEST_F(Records, AKeptPlaceReadsOnAsTheReadBeforeItLeftIt)
{
    for (const char* number : {"10", "20", "30", "40"})
        file.Add(kInvoice, {{"INVOICE", number}});
    const DataFile other = DataFile::Open(kPath);
    using Step = short (*)(short, short, short, short);
    enum class Meanwhile { No, BeforeKeeping, WhileKept };
    const struct {
        const char* read;
        const char* invoice; // searched for; none: the index is never read
        short lock;
        bool cleared; // after the search, as a reader does to a record that is missing
        // Must be given together with the invoice to change, as the change builds its row from
        // that text and a null pointer would not do.
        Meanwhile when = Meanwhile::No;
        const char* changed = nullptr; // by another user: deleted or added, and put back after the case
    } cases[] = {
        {"found", "20", kNoLock, false},
        {"held", "20", kLock, false},
        {"missing", "15", kNoLock, false},
        {"missing, cleared", "15", kNoLock, true},
        {"missing, cleared, the next deleted first", "15", kNoLock, true, Meanwhile::BeforeKeeping, "20"},
        {"missing, cleared, the next deleted meanwhile", "15", kNoLock, true, Meanwhile::WhileKept, "20"},
        {"past the last", "45", kNoLock, false},
        {"past the last, cleared", "45", kNoLock, true},
        {"past the last, cleared, one added beyond meanwhile", "45", kNoLock, true, Meanwhile::WhileKept,
         "50"},
        {"never read", nullptr, kNoLock, true},
    };
    for (const auto& c : cases)
        for (const Step step : {Step{xio_rd_next}, xio_rd_previous}) {
            // Works as a switch: it deletes the invoice if it exists and adds it if not. Called a
            // second time it puts the file back, for 20 by adding it again and for 50 by deleting
            // it.
            const auto change = [&] {
                other.Put({{"INVOICE", c.changed}});
                if (xio_find_record(other, kInvoice, kPrimaryKey) == Status::Ok)
                    EXPECT_EQ(xio_del_record(other, kInvoice), Status::Ok) << c.read;
                else
                    EXPECT_EQ(other.Add(kInvoice, {{"INVOICE", c.changed}}), Status::Ok) << c.read;
            };
            const auto changeAt = [&](Meanwhile when) {
                if (c.when == when)
                    change();
            };
            // Runs one case with or without the keeping and lists what a reader could notice. The
            // run without it is the measure for the other, so the table needs no expected values,
            // only the same changes at the same points in both runs.
            const auto readOn = [&](bool kept) {
                // Opened anew for each run, so that no place or lock is carried over; "never read"
                // depends on an index that has not been used.
                const DataFile own = DataFile::Open(kPath);
                if (c.invoice) {
                    own.Put({{"INVOICE", c.invoice}});
                    xio_rd_record(own, kInvoice, kPrimaryKey, c.lock);
                }
                if (c.cleared)
                    xio_clr_record(own, kInvoice);
                const std::string before = own.Get("INVOICE");
                changeAt(Meanwhile::BeforeKeeping);
                if (kept) {
                    const short place = xio_save_record(own, kInvoice);
                    changeAt(Meanwhile::WhileKept);
                    // Moves both the place and the buffer away. Without the two reads, a give-back
                    // that did nothing would pass.
                    xio_rd_last(own, kInvoice, kPrimaryKey, kNoLock);
                    own.Put({{"INVOICE", "30"}});
                    xio_rd_record(own, kInvoice, kPrimaryKey, kNoLock);
                    datafile::GiveBackPlace(own, place);
                } else {
                    // Nothing is kept here, but the other user's change must still happen before
                    // reading on, or the two runs would see different files.
                    changeAt(Meanwhile::WhileKept);
                }
                // The buffer before and after the keeping stand side by side, so a failure shows
                // which of them differs.
                std::vector<std::string> seen{before, own.Get("INVOICE")};
                // The lock is tested before reading on, since the step without lock would give it
                // up. A case with a lock must name an invoice, from which the row is built. The
                // unlock then frees the record in case the other user did get it.
                if (c.lock) {
                    seen.push_back(
                        std::to_string(other.Read(kInvoice, {{"INVOICE", c.invoice}}, kPrimaryKey, kLock)));
                    xio_unlock_record(other, kInvoice);
                }
                const short status = step(own, kInvoice, kPrimaryKey, kNoLock);
                seen.push_back(status == Status::Ok ? own.Get("INVOICE")
                                                    : "status " + std::to_string(status));
                if (c.changed)
                    change();
                return seen;
            };
            EXPECT_EQ(readOn(true), readOn(false)) << c.read << ", next " << (step == Step{xio_rd_next});
        }
}

TEST_F(Records, RelativePositionsReachBothEndsAndAreAskedAgainAfterAJump)
{
    AddCustomers(300);
    // Positions run from 0 to 100, whatever the number of records: 100 is the last of the 300, and
    // 101 lies outside.
    EXPECT_EQ(xio_set_relative_position(file, kCustomer, kByTaxNumber, 101), Status::NotFound);
    EXPECT_EQ(xio_set_relative_position(file, kCustomer, kByTaxNumber, 100), Status::Ok);
    EXPECT_EQ(file.Get("CODE"), "C0300");
    EXPECT_EQ(xio_set_relative_position(file, kCustomer, kPrimaryKey, 0), Status::Ok);
    EXPECT_EQ(file.Get("CODE"), "C0001");
    EXPECT_EQ(xio_get_relative_position(file, kCustomer, kPrimaryKey), 0);
    // The position was just asked for and was 0; after the jump it must be worked out again, not
    // repeated.
    xio_rd_last(file, kCustomer, kPrimaryKey, kNoLock);
    EXPECT_EQ(xio_get_relative_position(file, kCustomer, kPrimaryKey), 100);
}

TEST_F(Records, HeadersBeginWithTheirInitialValuesAndAreWrittenUnderLock)
{
    // Static because the callback is a plain function pointer, whose lambda can capture nothing.
    static std::vector<int> notices;
    xio_set_read_callback([](short, short kind, short number) { notices.push_back(kind * 10 + number); });
    // The two refusals differ: a header not yet read has nothing to write, while one read without
    // lock could overwrite another user's change.
    EXPECT_EQ(knio_wr_header(file, 1), Status::HeaderNotRead);
    ASSERT_EQ(xio_rd_header(file, 1, kNoLock), Status::Ok);
    EXPECT_THAT((std::vector{file.Get("COMPANY"), file.Get("TOWN"), file.Get("NEXT"), file.Get("CLOSED")}),
                ElementsAre("Acme Ltd", "Leeds", "100", "1"));
    EXPECT_EQ(knio_wr_header(file, 1), Status::HeaderNotHeld);

    const DataFile other = DataFile::Open(kPath);
    ASSERT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
    EXPECT_EQ(xio_rd_header(other, 1, kLock), Status::InUse);
    file.Put({{"NEXT", "101"}});
    ASSERT_EQ(xio_wr_header(file, 1), Status::Ok);
    // The lock is free again although nobody released it explicitly: writing a header gives it up,
    // unlike replacing a record.
    ASSERT_EQ(xio_rd_header(other, 1, kLock), Status::Ok);
    EXPECT_EQ(other.Get("NEXT"), "101");
    xio_free_header(other, 1);
    EXPECT_EQ(xio_rd_header(file, 1, kLock), Status::Ok);
    // A notice is the kind times ten plus the number, so 11 stands for header 1. Four reads
    // succeeded; the one refused as in use gives no notice.
    EXPECT_THAT(notices, ElementsAre(11, 11, 11, 11));
}

// A file with two headers.
constexpr char kTwoHeadersDictionary[] = R"(dictionary TS W 5.0.10 Headers
        header settings
          field NEXT  "Next number" numeric 6 initial=100
        header totals
          field TOTAL Total numeric 6 initial=7
        record customer code
          field CODE  Code alpha 6 key
          field NAME  Name alpha 30)";
constexpr char kTwoPath[] = R"(C:\books.tsw)";

// All headers lie in one index, whose place holds the lock: a read without lock, of another header or of the
// held one again, must neither give the lock away nor leave the index elsewhere.
TEST_F(Records, AHeaderReadWithoutLockLeavesAHeldOneHeld)
{
    InstallDictionary("tsw", kTwoHeadersDictionary);
    DataFile::Create(kTwoPath, "tsw").Close();
    const DataFile own = DataFile::Open(kTwoPath);
    const DataFile other = DataFile::Open(kTwoPath);
    // 2 reads the other header beside the held one, 1 reads the held one itself again.
    for (const short beside : {2, 1}) {
        ASSERT_EQ(xio_rd_header(own, 1, kLock), Status::Ok);
        ASSERT_EQ(xio_rd_header(own, beside, kNoLock), Status::Ok);
        EXPECT_EQ(own.Get(beside == 1 ? "NEXT" : "TOTAL"), beside == 1 ? "100" : "7") << beside;
        EXPECT_EQ(xio_rd_header(other, 1, kLock), Status::InUse) << beside;
        // Writes 102 or 101 according to the round, so a value left by the other round cannot
        // pass.
        own.Put({{"NEXT", Format("10%d", beside)}});
        EXPECT_EQ(knio_wr_header(own, 1), Status::Ok) << beside;
        ASSERT_EQ(xio_rd_header(other, 1, kNoLock), Status::Ok);
        EXPECT_EQ(other.Get("NEXT"), beside == 1 ? "101" : "102") << beside;
        // Puts the initial value back, which the second round expects to read. The write above
        // gave up the lock, so it is taken anew.
        ASSERT_EQ(xio_rd_header(own, 1, kLock), Status::Ok);
        own.Put({{"NEXT", "100"}});
        ASSERT_EQ(knio_wr_header(own, 1), Status::Ok);
    }
}

// Writing a header that is not held is refused, and costs the held one neither its lock nor its place.
TEST_F(Records, AWriteOfAnUnheldHeaderLeavesTheHeldOneHeld)
{
    InstallDictionary("tsw", kTwoHeadersDictionary);
    DataFile::Create(kTwoPath, "tsw").Close();
    const DataFile own = DataFile::Open(kTwoPath);
    const DataFile other = DataFile::Open(kTwoPath);
    ASSERT_EQ(xio_rd_header(own, 1, kLock), Status::Ok);
    ASSERT_EQ(xio_rd_header(own, 2, kNoLock), Status::Ok);
    // Header 2 has been read, so the refusal is for the missing lock and not for a missing read.
    EXPECT_EQ(knio_wr_header(own, 2), Status::HeaderNotHeld);
    EXPECT_EQ(xio_rd_header(other, 1, kLock), Status::InUse);
    own.Put({{"NEXT", "101"}});
    EXPECT_EQ(knio_wr_header(own, 1), Status::Ok);
    ASSERT_EQ(xio_rd_header(other, 1, kNoLock), Status::Ok);
    EXPECT_EQ(other.Get("NEXT"), "101");
}

TEST_F(Records, DefaultsAndStampsAreFilledIn)
{
    xio_init_record(file, kCustomer);
    // The two initial values joined: 30 for TERMS and 1 for SIZE.
    EXPECT_EQ(file.Get("TERMS") + file.Get("SIZE"), "301");
    file.Add(kInvoice, {{"INVOICE", "1"}});
    // Dates in this form compare as text, so a real stamp is greater than "2000" and an empty
    // date, as below without stamping, is smaller.
    EXPECT_GT(file.Get("CHANGED"), "2000");
    knio_set_stamp_flag(file, 0);
    file.Add(kInvoice, {{"INVOICE", "2"}});
    EXPECT_EQ(file.Get("CHANGED"), "0000-00-00");
}

// Puts the local clock that many seconds before midnight (after it, when negative).
void PutClockBeforeMidnight(int seconds)
{
    constexpr int kDay = 86400, kHour = 3600, kMinute = 60;
    // The seconds to add to UTC to reach the wanted time of day. At 10:00:00 UTC with 3 seconds
    // asked for, this is 86400 - 3 - 36000 = 50397.
    int offset = static_cast<int>((kDay - seconds - time(nullptr) % kDay) % kDay);
    // Takes the shorter way round the day, which keeps the shift within about 12 hours: 50397
    // becomes -36003, and 10:00:00 less 10:00:03 is 23:59:57.
    if (offset > kDay / 2)
        offset -= kDay;
    const int away = std::abs(offset);
    // The sign in TZ is reversed: POSIX counts hours west of Greenwich as positive, so a clock
    // ahead of UTC needs a minus. The example gives ZZZ+10:00:03.
    setenv("TZ",
           Format("ZZZ%c%02d:%02d:%02d", offset >= 0 ? '-' : '+', away / kHour, away / kMinute % kMinute,
                  away % kMinute)
               .c_str(),
           1);
    tzset();
}

// A record's stamps are of one moment, even where midnight passes while it is stamped: a date of one day with
// the time of the next would tell of a moment a day earlier. The callback that stamps the number between them
// moves the clock over midnight.
TEST_F(Records, StampsOfOneRecordAreOfOneMomentAcrossMidnight)
{
    InstallDictionary("tsd", R"(dictionary TS D 1.0.0 "Stamped"
        record entry code
          field CODE Code alpha 6 key
          field WHEN When date stamp
          field MARK Mark numeric 2 list-index
          field AT At time stamp)");
    DataFile::Create(R"(C:\stamped.tsd)", "tsd").Close();
    // The text is copied because setenv may invalidate the pointer that getenv returned;
    // afterwards the pointer is only tested for null.
    const char* zone = getenv("TZ");
    const std::string kept = zone ? zone : "";
    xio_open_def open{.path = R"(C:\stamped.tsd)"};
    ASSERT_EQ(knio_open_file(&open, 0, 0, nullptr,
                             [](short code, short, short, char*) -> short {
                                 // Called for the list-index field, which lies between the date
                                 // and the time. It moves the clock to 00:00:02 of the next day.
                                 if (code == FieldRequest::StampValue)
                                     PutClockBeforeMidnight(-2);
                                 return 0;
                             }),
              Status::Ok);
    // Three seconds are left for everything up to the stamping; the date taken next is that of the
    // old day.
    PutClockBeforeMidnight(3);
    x_date_type before{};
    xd_get_date(&before);
    xio_init_record(open.file, 1);
    x_value_def value{.alpha = "E1"};
    xio_put_field(open.file, 0, xio_num(open.file, OwnerKind::Any, 0, "CODE"), &value);
    const short written = xio_wr_record(open.file, 1, nullptr);
    x_value_def when{}, at{};
    xio_get_field(open.file, 0, xio_num(open.file, OwnerKind::Any, 0, "WHEN"), &when);
    xio_get_field(open.file, 0, xio_num(open.file, OwnerKind::Any, 0, "AT"), &at);
    xio_cls_file(open.file);
    // The zone is put back before the first check that could leave the test, or later tests would
    // run with the shifted clock.
    if (zone)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    ASSERT_EQ(written, Status::Ok);
    EXPECT_EQ(when.date, before);
    // A time read from the clock after the callback would have hour 0 next to the old day's date.
    EXPECT_EQ(at.time.hour, 23) << at.time.minute << ":" << at.time.second;
}

TEST_F(Records, ALongTextSurvivesBeingPutBackAndIsCutToItsField)
{
    file.Put({{"REMARKS", std::string(5000, 'x')}});
    x_value_def value{};
    // Besides filling the value, the call returns the first character of the text.
    EXPECT_EQ(xio_get_field(file, 0, file.Field("REMARKS"), &value), 'x');
    value.text += 10;
    xio_put_field(file, 0, file.Field("REMARKS"), &value);
    // The 5000 characters were cut to the field's 600; put back from the eleventh on, 590 remain,
    // and nothing of the longer text may be left behind them.
    EXPECT_EQ(file.Get("REMARKS"), std::string(590, 'x'));
    for (const short owner : {short{kExtras}, short{9}})
        EXPECT_EQ(knio_put_field(file, owner, file.Field("REMARKS"), &value), Status::BadRecordType);
}

// A number is stored as itself or, where its bytes cannot hold it, as the nearest that the field holds; never
// as what the bytes would make of it. Within the bytes the caller keeps the digits, and the file check
// measures them.
TEST_F(Records, ANumberTooLargeForItsBytesIsStoredAsTheNearestTheFieldHolds)
{
    InstallDictionary("big", R"(dictionary TS B 5.0.10 Sizes
        record entry code
          field CODE  Code  alpha 4 key
          field ONE   One   numeric 2
          field TWO   Two   numeric 4 signed
          field FOUR  Four  numeric 9 decimals=2
          field EIGHT Eight numeric 12 signed)");
    const DataFile sizes = DataFile::Create(R"(C:\sizes.tsb)", "big");
    struct Case {
        const char* field;
        double put, stored;
    };
    // Values are in the field's smallest unit, so the decimals of FOUR play no part. Mere
    // truncation to bytes would make 256 into 0 and 70000 into 4464 in 16 bits. The last value has
    // 13 digits in a field of 12 and is kept, since its bytes hold it.
    for (const auto [name, put, stored] : {Case{"ONE", 99, 99},
                                           {"ONE", 100, 100}, // past the digits: the caller's to keep
                                           {"ONE", 256, 99},
                                           {"ONE", -1, 0},
                                           {"TWO", 9999, 9999},
                                           {"TWO", -9999, -9999},
                                           {"TWO", 70000, 9999},
                                           {"TWO", -70000, -9999},
                                           {"FOUR", 999'999'999, 999'999'999},
                                           {"FOUR", 9'999'999'999, 999'999'999},
                                           {"FOUR", -9'999'999'999, -999'999'999},
                                           {"EIGHT", 999'999'999'999, 999'999'999'999},
                                           {"EIGHT", -9'999'999'999'999, -9'999'999'999'999}}) {
        x_value_def value{.num = put};
        EXPECT_EQ(knio_put_field(sizes, 0, sizes.Field(name), &value), Status::Ok);
        x_value_def back{};
        knio_get_field(sizes, 0, sizes.Field(name), &back, nullptr);
        EXPECT_EQ(back.num, stored) << name << " " << put;
    }
}

// An elapsed time, such as the hours of a time sheet's week, is stored as itself up to the 127 hours that its
// bits hold, and past them as the longest time they hold: 130:30 never comes back as 2:30.
TEST_F(Records, AnElapsedTimeTooLongForItsBitsIsStoredAsTheLongestTheFieldHolds)
{
    InstallDictionary("hrs", R"(dictionary TS H 5.0.10 Hours
        record entry code
          field CODE  Code  alpha 4 key
          field HOURS Hours time elapsed)");
    const DataFile hours = DataFile::Create(R"(C:\hours.tsh)", "hrs");
    struct Case {
        x_time_type put, stored;
    };
    // Past the limit the whole time is replaced, not just its hours: 128:00 becomes 127:59:59 with
    // 99 in the last part, and -1:30 becomes zero without keeping the 30 minutes.
    for (const auto [put, stored] : {Case{{99, 59, 0, 0}, {99, 59, 0, 0}},
                                     {{127, 30, 15, 0}, {127, 30, 15, 0}},
                                     {{128, 0, 0, 0}, {127, 59, 59, 99}},
                                     {{130, 30, 0, 0}, {127, 59, 59, 99}},
                                     {{-1, 30, 0, 0}, {0, 0, 0, 0}}}) {
        x_value_def value{};
        value.time = put;
        EXPECT_EQ(knio_put_field(hours, 0, hours.Field("HOURS"), &value), Status::Ok);
        x_value_def back{};
        knio_get_field(hours, 0, hours.Field("HOURS"), &back, nullptr);
        EXPECT_EQ(back.time, stored) << put.hour << ":" << put.minute;
    }
}

TEST_F(Records, AFieldIsTakenFromTheBufferItNamesOrNotAtAll)
{
    file.Put({{"CODE", "C1"}, {"XCODE", "X1"}});
    struct Case {
        short file, owner;
        const char* field;
        short status;
        const char* text;
    };
    // A number in the valid range with no file open behind it, which gets another status than 0, a
    // number that no file can have.
    const short closed = file + 1;
    for (const auto [number, owner, name, status, text] :
         {Case{file, 0, "CODE", Status::Ok, "C1"},
          {file, kExtras, "CODE", Status::Ok, "X1"}, // a record field's owner is the caller's to choose
          {file, kExtras, "REMARKS", Status::BadRecordType, ""},
          {file, 9, "CODE", Status::BadRecordType, ""},
          {file, 0, "COMPANY", Status::HeaderNotRead, ""},
          {closed, 0, "CODE", Status::FileNotOpen, ""},
          {0, 0, "CODE", Status::BadFileNumber, ""}}) {
        // Emptied for each case, so that the comparison with an empty text shows that a refused
        // call put nothing in it.
        x_value_def value{};
        EXPECT_EQ(knio_get_field(number, owner, file.Field(name), &value), status) << name << owner;
        EXPECT_STREQ(value.alpha, text) << name << owner;
    }
    x_value_def value{};
    for (const short field : {short{0}, short{9999}})
        EXPECT_EQ(knio_get_field(file, 0, field, &value), Status::BadFieldNumber) << field;
}

TEST_F(Records, MovingToAnotherVersionGoesByNamesAndConverts)
{
    InstallDictionary("new", R"(dictionary TS M 6.0.10 Newer
        record customer number
          field ID      Code    alpha 8 key
          field BRANCH  Branch  numeric 5 decimals=1 signed key
          field BALANCE Balance numeric 9
          field NAME    Name    alpha 200 long
          field REMARKS Remarks alpha 5
          field XTEXT   Other   alpha 5
          field ADDED   Added   numeric 2 initial=7)");
    const DataFile newer = DataFile::Create(R"(C:\new.tsm)", "new");
    file.Put({{"CODE", "A"},
              {"BRANCH", "-12"},
              {"BALANCE", "1299"},
              {"NAME", "Ann"},
              {"REMARKS", "Pays late"},
              {"XTEXT", "extra"}});
    // BRANCH gains a decimal, so -12 becomes -120; BALANCE loses two, and 1299 becomes 12, cut off
    // and not rounded to 13. XTEXT stays empty because in the old file it belongs to another
    // record type, and ADDED, which the old file lacks, gets its initial value.
    xio_move_record(file, kCustomer, newer, 1);
    EXPECT_EQ(newer.Record(1), (Row{{"ID", "A"},
                                    {"BRANCH", "-120"},
                                    {"BALANCE", "12"},
                                    {"NAME", "Ann"},
                                    {"REMARKS", "Pays "},
                                    {"XTEXT", ""},
                                    {"ADDED", "7"}}));

    // The only record here declares id=2. A customer is refused as unrelated to it, while an
    // invoice is accepted.
    InstallDictionary("far",
                      "dictionary TS T 5.0.10 Other\nrecord a b id=2\nfield A a date key\nfield B b date");
    const DataFile other = DataFile::Create(R"(C:\far.tst)", "far");
    EXPECT_EQ(knio_move_record(file, kCustomer, other, 1), Status::UnrelatedRecords);
    EXPECT_EQ(knio_move_record(file, kInvoice, other, 1), Status::Ok);
}

// A dictionary may keep its data version and record length while a field's decimals or places change; only
// a layout the same field for field may be copied as it lies.
TEST_F(Records, MovingWithinOneVersionCopiesBytesOnlyOverTheSameLayout)
{
    constexpr char kOld[] = R"(dictionary TS Q 5.0.10 Old
        record entry code
          field CODE   Code   alpha 4 key
          field AMOUNT Amount numeric 6 decimals=2 signed
          field FIRST  First  alpha 4
          field SECOND Second alpha 4)";
    // The new dictionary's fields after CODE: AMOUNT of these decimals, then two text fields.
    const auto layout = [](int decimals, const char* third, const char* fourth) {
        return Format(
            "\nfield AMOUNT Amount numeric 6 decimals=%d signed\nfield %s alpha 4\nfield %s alpha 4",
            decimals, third, fourth);
    };
    const Row kept{{"CODE", "A1"}, {"AMOUNT", "-1234"}, {"FIRST", "ab"}, {"SECOND", "cd"}};
    struct Case {
        const char* name;
        std::string fields;
        Row moved;
    };
    // Copying the bytes as they lie would go wrong in two cases: with three decimals -1234 would
    // mean a tenth of the amount, so it must become -12340, and with the places exchanged FIRST
    // would receive "cd". In the first case only a label differs, which does not touch the layout.
    for (const auto& [name, fields, moved] : {
             Case{"same", layout(2, "FIRST  Given", "SECOND Second"), kept},
             {"decimals",
              layout(3, "FIRST  First", "SECOND Second"),
              {{"CODE", "A1"}, {"AMOUNT", "-12340"}, {"FIRST", "ab"}, {"SECOND", "cd"}}},
             {"places", layout(2, "SECOND Second", "FIRST  First"), kept},
             // A field renamed in its place, which no other field's name took, keeps its value as it lies.
             {"renamed",
              layout(2, "GIVEN  First", "SECOND Second"),
              {{"CODE", "A1"}, {"AMOUNT", "-1234"}, {"GIVEN", "ab"}, {"SECOND", "cd"}}},
         }) {
        InstallDictionary("old", kOld);
        InstallDictionary("new", std::string("dictionary TS Q 5.0.10 New\nrecord entry code\n") +
                                     "field CODE Code alpha 4 key" + fields);
        // The case's name is part of the path, so each case works on files of its own.
        const DataFile from = DataFile::Create(std::string(R"(C:\from_)") + name + ".tsq", "old");
        const DataFile to = DataFile::Create(std::string(R"(C:\to_)") + name + ".tsq", "new");
        from.Put(kept);
        EXPECT_EQ(knio_move_record(from, 1, to, 1), Status::Ok) << name;
        EXPECT_EQ(to.Record(1), moved) << name;
    }
}

TEST_F(Records, KeyTextsHaveTheirStoredFormAndDecodeAgain)
{
    knio_file_block* block = nullptr;
    ASSERT_EQ(knio_get_file(file, 1, 0, &block), Status::Ok);
    // Key texts must sort as their values do. A signed number begins with 1, or with 0 when
    // negative, followed by its distance from -1000: -5 gives 0995 and 5 gives 1005. Numbers are
    // filled with zeros and the phone with blanks on the left, to a fixed width.
    for (auto [name, value, text] : {std::array{"BRANCH", "-5", "0995"},
                                     {"BRANCH", "5", "1005"},
                                     {"TERMS", "7", "07"},
                                     {"ACTIVE", "0", "0"},
                                     {"SINCE", "1999-12-31", "19991231"},
                                     {"OPENS", "09:05:01", "090501"},
                                     {"PHONE", "911", "            911"},
                                     {"SSN", "12", "000000012"},
                                     {"SIZE", "2", "02"},
                                     {"REGION", "1", "001"},
                                     {"TAG", "\xC9TAT", "\xC9TAT"}}) {
        // Lower case matters only for the tag, the one value with letters: its key text must be in
        // upper case, and decoding gives that form back, not the one put in.
        file.Put({{name, ToLower(value)}});
        std::string key;
        knio_field_key_text(block, kCustomer, file.Field(name), key);
        EXPECT_EQ(key, text) << name;

        // Clears the value just put, so that what is read back below can only come from the key
        // text.
        xio_clr_record(file, kCustomer);
        std::string_view rest = key;
        x_value_def decoded{};
        knio_key_text_to_value(block, rest, file.Field(name), &decoded);
        xio_put_field(file, 0, file.Field(name), &decoded);
        EXPECT_EQ(file.Get(name), value) << name;
    }
}

} // namespace
} // namespace kn::test
