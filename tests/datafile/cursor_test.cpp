#include "base/values.h"
#include "datafile/access.h"
#include "datafile/access/detail/bookmark.h"
#include "datafile/access/detail/file_manager.h"
#include "datafile/internal/hooks.h"
#include "tests/datafile/master_file.h"

#include <functional>
#include <map>
#include <random>

// Stands in for a selection of invoices. Condition set n is met by the multiples of n, and the ranges are
// 10-12, 20-22 and 30-32.
namespace {

// The hooks are handed numbers but no file, so the fixture leaves its file here before a cursor
// can ask them.
const kn::test::DataFile* selected;
int currentRange;
// Lets a test act at the moment a record is being judged, between its reading and its locking.
std::function<void()> whileJudging;

int Invoice()
{
    return kn::ParseInt(selected->Get("INVOICE"));
}

// Puts a range's number into the buffer as the key to go on from, and tells whether there is such
// a range. Range 2 with offset 2 gives 22. The key is put even for range 0 or 4, where the answer
// is false and the scan has to stop.
short PutRangeKey(int offset)
{
    selected->Put({{"INVOICE", std::to_string(currentRange * 10 + offset)}});
    return currentRange >= 1 && currentRange <= 3;
}

struct StandInSelection final : kn::datafile::SelectionHooks {
    bool RecordMeets(short conditions, short, short, short, bool) const override
    {
        // Cleared before it is called, so it runs once, and records judged during the call do not
        // start it again.
        if (whileJudging)
            std::exchange(whileJudging, nullptr)();
        // A set of 0 would divide by zero, so tests attach sets from 1 up.
        return Invoice() % conditions == 0;
    }
    // The last digit decides inside 10 to 32: 12 is in, 13 is not.
    bool InRanges(short) const override { return Invoice() >= 10 && Invoice() <= 32 && Invoice() % 10 <= 2; }
    bool PutNextRangeStart(short) const override
    {
        // Meant for a number outside the ranges: 5 leads to 10, and 13 to 13 / 10 + 1 = 2, so to
        // 20. From 33 it would be range 4, which does not exist.
        currentRange = Invoice() / 10 + 1;
        return PutRangeKey(0);
    }
    bool PutPreviousRangeEnd(short) const override
    {
        // The counterpart for reading backward: 25 leads to 22 and 19 to 12, while 9 gives range 0
        // and ends the scan.
        currentRange = Invoice() / 10;
        return PutRangeKey(2);
    }
};

// Lives as long as the program, so the pointer given to SetSelectionHooks stays good.
const StandInSelection standInSelection;

} // namespace

namespace kn::test {
namespace {

struct Cursors : MasterFile {
    Cursors()
    {
        selected = &file;
        kn::datafile::SetSelectionHooks(&standInSelection);
        invoices.AttachColumn("INVOICE", number);
        invoices.AttachColumn("STATE", state);
    }

    void AddInvoices(int count)
    {
        for (int next = 1; next <= count; ++next)
            file.Add(kInvoice, {{"INVOICE", std::to_string(next)}, {"STATE", "1"}});
    }
    // Lists the invoice numbers from one end to the other. The numbers come from the file's
    // buffer, not from the bound column, and a status other than Ok ends the walk.
    std::string Walk(bool forward)
    {
        std::string numbers;
        for (auto status = forward ? invoices.FetchFirst() : invoices.FetchLast(); status == knioStatus::Ok;
             status = forward ? invoices.FetchNext() : invoices.FetchPrev())
            numbers += std::to_string(Invoice()) + " ";
        return numbers;
    }

    // Takes the hooks out again, since they read a file that is about to go.
    ~Cursors() override { kn::datafile::SetSelectionHooks(nullptr); }

    // Refers to the file that the fixture opened, so what a cursor fetches is also what Invoice
    // reads. It must stand before the cursor, which is built from it.
    knioDataFileReference data{file};
    knioCursor invoices{data, kInvoice};
    knNum<long> number;
    knChoice state;
};

TEST(DataAccessStatus, SurvivesTheRoundTrip)
{
    // Runs through the codes from 0 to TooManyFiles; each must come back unchanged.
    for (short status = 0; status <= Status::TooManyFiles; ++status)
        EXPECT_EQ(knioStatus::ConvertToXio(knioStatus::ConvertToKnio(status)), status);
    EXPECT_EQ(knioStatus::ConvertToKnio(Status::InUse), knioStatus::InUse);
    // These two have no counterpart on the other side and fall back to IoError.
    EXPECT_EQ(knioStatus::ConvertToKnio(Status::KeyNotMerged), knioStatus::IoError);
    EXPECT_EQ(knioStatus::ConvertToXio(knioStatus::ChangedByOther), Status::IoError);
}

// Makes 1500 random inserts, updates and deletes on up to 200 customers and repeats them in a map.
// After reopening, a scan over each key must give just the rows of the map, in key order and the
// same in both directions.
TEST_F(Cursors, RandomChangesMatchAModelOnEveryKeyAfterReopening)
{
    knAlpha code, tag;
    knText remarks;
    knSSNum tax;
    knDate since;
    knPhone phone;
    const auto bind = [&](knioTable& table) {
        for (const auto& [name, value] : {std::pair<const char*, knData*>("CODE", &code),
                                          {"TAG", &tag},
                                          {"REMARKS", &remarks},
                                          {"SSN", &tax},
                                          {"SINCE", &since},
                                          {"PHONE", &phone}})
            table.AttachColumn(name, *value);
    };
    // The position of a value is the number of its key, because the checks below take row[key].
    // Remarks has no key and comes last; a column moved here would compare the wrong values.
    const auto shown = [&] {
        return std::vector{code.Format().str(), tax.Format().str(),   since.Format().str(),
                           tag.Format().str(),  phone.Format().str(), remarks.Format().str()};
    };
    std::map<int, std::vector<std::string>> model;
    knioTable table(data, kCustomer);
    bind(table);
    knioCursor cursor(table);
    // The fixed seed repeats the same changes on each run, so a failure can be repeated.
    std::mt19937 random(3);
    data.BeginTransaction();
    for (int step = 0; step < 1500; ++step) {
        const int id = random() % 200;
        cursor.Initialize();
        code = knAlpha(Format("C%03d", id).c_str());
        // Fetched with the lock, as a hit is deleted or updated next.
        const bool found = cursor.FetchEQ(true) == knioStatus::Ok;
        ASSERT_EQ(found, model.contains(id));
        if (found && random() % 3 == 0) {
            ASSERT_EQ(cursor.Delete(), knioStatus::Ok);
            model.erase(id);
            continue;
        }
        // The id fills the last three digits, so no two customers share a tax number: id 7 with a
        // draw of 12 gives 100,012,007.
        tax = knSSNum(100'000'000 + random() % 1000 * 1000 + id);
        // Nine possible dates, like the nine phone numbers and three tags, give many equal keys.
        // They are all the first of January, so their texts differ in the year alone.
        since = knDate(1, 1, 2001 + random() % 9);
        tag = knAlpha(std::string(random() % 3, 'T').c_str());
        phone = knPhone(std::to_string(5'550'000 + random() % 9).c_str());
        remarks = knText(std::string(random() % 600, 'r').c_str());
        ASSERT_EQ(found ? cursor.Update() : cursor.Insert(), knioStatus::Ok);
        // Kept as the columns show it, so the model can be compared with the scans as text.
        model[id] = shown();
    }
    data.EndTransaction();
    data.Close();
    CheckAndReopen();

    knioDataFile reopened(kPath, knioFile::ReadOnly);
    knioTable again(reopened, kCustomer);
    bind(again);
    for (const short key :
         {kPrimaryKey, short{kByTaxNumber}, short{kByAge}, short{kByTag}, short{kByPhone}}) {
        knioCursor scan(again, key);
        std::vector<std::vector<std::string>> forward, backward, expected;
        for (auto status = scan.FetchFirst(); status == knioStatus::Ok; status = scan.FetchNext())
            forward.push_back(shown());
        // Each row goes to the front, so a scan that mirrors the forward one gives the same list,
        // also among rows with equal keys.
        for (auto status = scan.FetchLast(); status == knioStatus::Ok; status = scan.FetchPrev())
            backward.insert(backward.begin(), shown());
        // A row with an empty tag has no entry in the key on tags, so a scan by that key passes
        // over it.
        for (const auto& [id, row] : model)
            if (key != kByTag || !row[kByTag].empty())
                expected.push_back(row);
        EXPECT_TRUE(std::ranges::is_sorted(forward, {}, [&](const auto& row) { return row[key]; })) << key;
        EXPECT_EQ(forward, backward) << key;
        // Whole rows are sorted by their first value, the code, which is the order of the ids in
        // the map.
        std::ranges::sort(forward);
        EXPECT_EQ(forward, expected) << key;
    }
}

TEST_F(Cursors, RangesAndConditionsNarrowBothDirections)
{
    AddInvoices(35);
    invoices.AttachRange(1);
    EXPECT_EQ(Walk(true), "10 11 12 20 21 22 30 31 32 ");
    invoices.AttachCondition(3);
    // The sets are joined in the order attached: (3 or 5) and 2. That keeps 10, 12, 20 and 30 of
    // the numbers in the ranges. Read as 3 or (5 and 2), it would let 21 through as well.
    invoices.AttachCondition(5, false, false, knioCursor::Or);
    invoices.AttachCondition(2);
    EXPECT_EQ(Walk(false), "30 20 12 10 ");
    invoices.DetachRange();
    // What is left is 3 and 2, the multiples of 6, now over all 35 invoices.
    invoices.DetachCondition(5);
    EXPECT_EQ(Walk(true), "6 12 18 24 30 ");
}

TEST_F(Cursors, ALockedFetchSeesAChangeMadeJustBeforeTheLock)
{
    AddInvoices(2);
    const DataFile other = DataFile::Open(kPath);
    // Each invoice meets set 1; it is attached so that the judging, and with it the change, takes
    // place.
    invoices.AttachCondition(1);
    // The other user gets the lock on invoice 2 here, because the record is judged before the
    // cursor locks it. The cursor must read it again under its own lock, or it would give the old
    // state 1.
    whileJudging = [&] {
        other.Read(kInvoice, {{"INVOICE", "2"}}, kPrimaryKey, kLock);
        other.Put({{"STATE", "2"}});
        xio_rep_record(other, kInvoice, nullptr);
        xio_unlock_record(other, kInvoice);
    };
    ASSERT_EQ(invoices.FetchLast(true), knioStatus::Ok);
    EXPECT_TRUE(state.Eq(knChoice(2)));
    EXPECT_EQ(xio_test_lock(other, kInvoice), Status::InUse);
}

// A locked fetch holds the record that it gives, and no other: the first record read, which the first fetch
// reads with the lock, is free for others once it does not qualify, also where nothing follows it. (The
// ranges stand for invoice numbers, which only the primary key orders.)
TEST_F(Cursors, ALockedFirstFetchHoldsOnlyTheRecordItGives)
{
    AddInvoices(1);
    const DataFile other = DataFile::Open(kPath);
    // The one invoice, number 1, is a multiple of 1 but not of 2, and lies in no range. Ranges 0
    // means that none are attached.
    const struct {
        short key, conditions, ranges;
        knioStatus::Status status;
    } cases[] = {{kPrimaryKey, 1, 0, knioStatus::Ok},
                 {kByState, 1, 0, knioStatus::Ok},
                 {kPrimaryKey, 2, 0, knioStatus::AtEnd},
                 {kByState, 2, 0, knioStatus::AtEnd},
                 {kPrimaryKey, 1, 1, knioStatus::AtEnd}};
    for (const auto& c : cases) {
        knioCursor byKey(data, kInvoice, c.key);
        byKey.AttachCondition(c.conditions); // the multiples
        byKey.AttachRange(c.ranges);
        const std::string name = "key " + std::to_string(c.key) + ", multiples of " +
                                 std::to_string(c.conditions) + ", ranges " + std::to_string(c.ranges);
        EXPECT_EQ(byKey.FetchFirst(true), c.status) << name;
        // The other user's attempt shows who holds the record: refused after a successful fetch,
        // granted after one that found nothing.
        EXPECT_EQ(other.Read(kInvoice, {{"INVOICE", "1"}}, kPrimaryKey, kLock),
                  c.status == knioStatus::Ok ? Status::InUse : Status::Ok)
            << name;
        // Both sides let go, so the next case starts with a free record.
        xio_unlock_record(other, kInvoice);
        byKey.Unlock();
    }
}

TEST_F(Cursors, ACheckedUpdateNeedsTheStoredStampAndKeepsItsLock)
{
    AddInvoices(1);
    knioCursor byState(data, kInvoice, kByState);
    ASSERT_EQ(byState.FetchFirst(true), knioStatus::Ok);
    // A checked update compares the stamp in the column with the stored one; without that column
    // there is nothing to compare, and it is refused.
    EXPECT_EQ(byState.Update(nullptr, knioCursor::Checked), knioStatus::ChangedByOther);

    knDate changed(1, 1, 1990);
    byState.AttachColumn("CHANGED", changed);
    // The date of 1990 is not the stored stamp. Refresh then brings the column in line with the
    // record, after which the update passes without another fetch, as the lock has outlasted the
    // refusals.
    EXPECT_EQ(byState.Update(nullptr, knioCursor::Checked), knioStatus::ChangedByOther);
    byState.Refresh();
    byState.SetColumnData("STATE", knChoice(2));
    EXPECT_EQ(byState.Update(nullptr, knioCursor::Checked), knioStatus::Ok);
    EXPECT_EQ(Scan(kInvoice, kPrimaryKey, "STATE"), std::vector<std::string>{"2"});
}

// An amount goes into its field at the field's decimals, whatever decimals the bound value has, so that every
// screen, report and formula reads the amount that was written.
TEST_F(Cursors, AnAmountIsWrittenAndReadAtItsFieldsDecimals)
{
    knioCursor customers(data, kCustomer, kByTaxNumber);
    // The field keeps two decimals as plain digits: 12.345 is rounded to 12.35 and stored as 1235,
    // its negative likewise away from zero, and 1.5 is filled up to 150.
    for (const auto& [amount, stored] : {std::pair(knDouble(12.34, 2), "1234"),
                                         {knDouble(12.345, 3), "1235"},
                                         {knDouble(-12.345, 3), "-1235"},
                                         {knDouble(12, 0), "1200"},
                                         {knDouble(1.5, 1), "150"}}) {
        SCOPED_TRACE(stored);
        customers.SetColumnData("BALANCE", amount);
        EXPECT_EQ(file.Get("BALANCE"), stored);
    }
    knDouble balance(0, 3);
    customers.AttachColumn("BALANCE", balance);
    // Puts the digits in directly; they must be read as 12.34 and not as 1.234, although the bound
    // value has three decimals.
    file.Put({{"BALANCE", "1234"}});
    customers.Refresh();
    EXPECT_TRUE(balance.Eq(knDouble(12.34, 3))) << balance.Format().str();
    knDouble whole(0, 0);
    customers.GetColumnData("BALANCE", whole);
    EXPECT_TRUE(whole.Eq(knDouble(12.34, 0))) << whole.Format().str();
}

TEST_F(Cursors, ABookmarkReturnsAndCompares)
{
    AddCustomers(3);
    knioCursor customers(data, kCustomer, kByTaxNumber);
    knAlpha code;
    customers.AttachColumn("CODE", code);
    customers.FetchFirst();
    knioBookmark first(customers);
    customers.FetchLast();
    EXPECT_NE(first, knioBookmark(customers));
    // Going back also fills the attached columns again, and the next fetch reads on from there.
    EXPECT_EQ(first.GoTo(), knioStatus::Ok);
    EXPECT_EQ(code.Format().str(), "C0001");
    EXPECT_EQ(first, knioBookmark(customers));
    customers.FetchNext();
    EXPECT_EQ(code.Format().str(), "C0002");
    // An unknown column ends the program, so this runs in a process of its own and the test goes
    // on.
    EXPECT_EXIT(customers.AttachColumn("NONE", code), testing::ExitedWithCode(1),
                "Invalid column attachment");
}

// A scan that goes back to a bookmark on a record that another user has deleted meanwhile is told so, and
// goes on either way with the records next to it, as it would had it stayed there.
TEST_F(Cursors, AScanBackAtABookmarkOnARecordDeletedElsewhereGoesOnWithItsNeighbours)
{
    for (const int number : {2, 6, 9})
        file.Add(kCustomer, Customer(number));
    const DataFile other = DataFile::Open(kPath);
    for (const short key : {kPrimaryKey, short{kByTaxNumber}})
        for (const bool forward : {true, false}) {
            knioCursor customers(data, kCustomer, key);
            knAlpha code;
            customers.AttachColumn("CODE", code);
            ASSERT_EQ(customers.FetchFirst(), knioStatus::Ok);
            // Customer 6 comes second on either key, so the bookmark stands on a record with a
            // neighbour on each side.
            ASSERT_EQ(customers.FetchNext(), knioStatus::Ok);
            knioBookmark six(customers);
            // Moves away first, so that GoTo really has to return.
            ASSERT_EQ(customers.FetchLast(), knioStatus::Ok);
            ASSERT_EQ(other.Read(kCustomer, Customer(6), kPrimaryKey, kLock), Status::Ok);
            ASSERT_EQ(xio_del_record(other, kCustomer), Status::Ok);

            EXPECT_EQ(six.GoTo(), knioStatus::NotFound);
            std::string read;
            for (auto status = forward ? customers.FetchNext() : customers.FetchPrev();
                 status == knioStatus::Ok; status = forward ? customers.FetchNext() : customers.FetchPrev())
                read += code.Format().str() + " ";
            EXPECT_EQ(read, forward ? "C0009 " : "C0002 ") << key;
            // Puts customer 6 back for the next key and direction.
            ASSERT_EQ(other.Add(kCustomer, Customer(6)), Status::Ok);
        }
}

// Back at a bookmark on a record that another user has deleted, a cursor answers every call as it would
// had it deleted that record itself; a second delete, or a replace, of the record that went in the buffer
// moves it nowhere either.
TEST_F(Cursors, BackAtARecordDeletedElsewhereEveryCallAnswersAsAfterItsOwnDelete)
{
    for (const int number : {2, 6, 9})
        file.Add(kCustomer, Customer(number));
    const DataFile other = DataFile::Open(kPath);
    for (const short key : {kPrimaryKey, short{kByTaxNumber}}) {
        std::map<bool, std::string> answers;
        for (const bool elsewhere : {false, true}) {
            knioCursor customers(data, kCustomer, key);
            knAlpha code;
            customers.AttachColumn("CODE", code);
            ASSERT_EQ(customers.FetchFirst(), knioStatus::Ok);
            // Locked just when the cursor itself will delete the record; in the other case the
            // lock would keep the other user from it.
            ASSERT_EQ(customers.FetchNext(!elsewhere), knioStatus::Ok);
            if (elsewhere) {
                knioBookmark six(customers);
                ASSERT_EQ(customers.FetchLast(), knioStatus::Ok);
                ASSERT_EQ(other.Read(kCustomer, Customer(6), kPrimaryKey, kLock), Status::Ok);
                ASSERT_EQ(xio_del_record(other, kCustomer), Status::Ok);
                ASSERT_EQ(six.GoTo(), knioStatus::NotFound);
            } else {
                ASSERT_EQ(customers.Delete(), knioStatus::Ok);
            }
            std::string& told = answers[elsewhere];
            // The calls run in this order on one cursor. The first four must fail without moving
            // it, or the two reads at the end would start from another place.
            const std::function<knioStatus::Status()> calls[] = {
                [&] { return customers.FetchCurrent(); },
                [&] { return customers.FetchCurrent(true); },
                [&] { return customers.Delete(); },
                [&] {
                    return knioStatus::ConvertToKnio(knio_rep_record(data.FileNum(), kCustomer, nullptr));
                },
                [&] { return customers.FetchNext(); },
                [&] { return customers.FetchPrev(); }};
            for (const auto& call : calls) {
                const knioStatus::Status status = call();
                told += std::to_string(status) + (status == knioStatus::Ok ? ":" + code.Format().str() : "") +
                        " ";
            }
            ASSERT_EQ(other.Add(kCustomer, Customer(6)), Status::Ok);
        }
        EXPECT_EQ(answers[true], answers[false]) << key;
        const std::string gone = std::to_string(knioStatus::NotFound) + " ";
        // The four failures are followed by C0009, the next after the gap, and from there back to
        // C0002, as customer 6 is no longer between them.
        EXPECT_EQ(answers[true], gone + gone + gone + gone + "0:C0009 0:C0002 ") << key;
    }
}

// A search for a record that is not there leaves the cursor on the next greater one. A bookmark taken then
// goes back there: reading on gives what reading on from the search gave.
TEST_F(Cursors, ABookmarkTakenAfterAFailedSearchReadsOnAsTheSearchDid)
{
    for (const int number : {2, 6, 9})
        file.Add(kCustomer, Customer(number));
    for (const bool forward : {true, false}) {
        knioCursor customers(data, kCustomer);
        knAlpha code("C0005");
        customers.AttachColumn("CODE", code);
        // Reads one step in the direction under test and gives status and code as one text. The
        // two readings are compared with each other, not with a fixed answer.
        const auto readOn = [&] {
            const knioStatus::Status status = forward ? customers.FetchNext() : customers.FetchPrev();
            return std::to_string(status) + ":" + code.Format().str();
        };
        ASSERT_EQ(customers.FetchEQ(), knioStatus::NotFound);
        // Taken before reading on, since that step moves the cursor.
        knioBookmark five(customers);
        const std::string afterSearch = readOn();
        ASSERT_EQ(customers.FetchFirst(), knioStatus::Ok);
        EXPECT_EQ(five.GoTo(), knioStatus::NotFound);
        EXPECT_EQ(readOn(), afterSearch) << forward;
    }
}

TEST_F(Cursors, AHeaderHeldByAnotherIsNotWritten)
{
    knioDataFile second(kPath);
    knAlpha town("York"), seen;
    knioHeader mine(data, 1);
    mine.AttachColumn("TOWN", town);
    {
        // Holds the header until the block ends; after that the same update goes through.
        knioHeader theirs(second, 1);
        ASSERT_EQ(theirs.Get(true), knioStatus::Ok);
        EXPECT_EQ(mine.Update(), knioStatus::InUse);
    }
    EXPECT_EQ(mine.Update(), knioStatus::Ok);
    knioHeader theirs(second, 1);
    theirs.AttachColumn("TOWN", seen);
    theirs.Get(true);
    EXPECT_EQ(seen.Format().str(), "York");
}

TEST_F(Cursors, AttachmentsBelongToTheRecordInTheColumns)
{
    AddInvoices(2);
    // Names invoice 1 through the bound column, without a fetch; the file itself still stands on
    // invoice 2, the last one added.
    number = 1;
    knioAttachments written(invoices), read(invoices);
    EXPECT_EQ(read.Fetch(), knioStatus::NotFound);
    written.Notes().SetText(std::string(5000, 'n').c_str());
    // A link is kept whole however deep its folder lies.
    const std::string deep = R"(C:\)" + std::string(300, 'd') + R"(\c.pdf)";
    // The first path is given twice and counted once, which leaves two links.
    for (const std::string& path : {std::string(R"(C:\a.pdf)"), deep, std::string(R"(C:\a.pdf)")})
        written.FileLinks().Append(path.c_str());
    ASSERT_EQ(written.Write(), knioStatus::Ok);
    // Writing the attachments of invoice 1 has not moved the file, and invoice 2 has received
    // none.
    EXPECT_EQ(Invoice(), 2);
    EXPECT_FALSE(knioAttachments(file, kInvoice).Find());
    EXPECT_EQ(read.Fetch(), knioStatus::Ok);
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.FileLinks().NumLinks(), 2);

    written.Notes().Clear();
    // Cleared notes are deleted by the write, while the links stay.
    ASSERT_EQ(written.Write(), knioStatus::Ok);
    EXPECT_FALSE(read.Notes().Find());
    EXPECT_EQ(read.Fetch(), knioStatus::Ok);
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.Delete(), knioStatus::Ok);
    EXPECT_FALSE(read.Find());
}

TEST_F(MasterFile, AManagerOpensEachFileOnceAndClosesWhatItOwns)
{
    const knioFileSpec byPath(kPath), missing(R"(C:\none.tsm)");
    short number = 0;
    {
        knioFileManager manager;
        knioDataFile& opened = manager.File(byPath);
        number = opened.FileNum();
        // The temporary reference ends at once, and the file must stay open after it.
        EXPECT_EQ(knioDataFileReference(opened).FileNum(), number);
        EXPECT_EQ(&manager.File(byPath), &opened);
        // Path, application code with number, and file number all lead to the same object, so a
        // file is not opened twice. A bare name in other letter case is recognized as well.
        EXPECT_EQ(&manager.File(knioFileSpec("TSM", 1)), &manager.File(number));
        EXPECT_TRUE(manager.IsFileOpen(knioFileSpec("Test master.TSM")));
        EXPECT_FALSE(manager.IsFileOpen(knioFileSpec("TSM", 2)));
        EXPECT_EQ(manager.Open(missing), knioStatus::FileNotFound);
        // Open reports a missing file by its status, but File has to return an object and ends the
        // program instead.
        EXPECT_EXIT(manager.File(missing), testing::ExitedWithCode(1), "code 0 not opened");
        EXPECT_EXIT(manager.File(short{99}), testing::ExitedWithCode(1), "Could not find file number 99");
        EXPECT_TRUE(xio_file_open(number));
    }
    // The manager opened the file, so its end closes it.
    EXPECT_FALSE(xio_file_open(number));

    knioDataFile inUse(kPath);
    // The fixture still has the file open, so it cannot be removed; this handle is closed all the
    // same.
    EXPECT_NE(inUse.Remove(), knioStatus::Ok);
    EXPECT_EQ(inUse.FileNum(), 0);
    // With the last other user gone, the removal below can succeed.
    file.Close();
    knioFileManager manager;
    manager.Open(byPath);
    EXPECT_EQ(manager.Remove(byPath), knioStatus::Ok);
    EXPECT_EQ(TryOpen(), Status::FileNotFound);
}

} // namespace
} // namespace kn::test
