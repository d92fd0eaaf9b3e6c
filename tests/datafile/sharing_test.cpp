#include "base/values.h"
#include "datafile/access.h"
#include "datafile/internal/hooks.h"
#include "tests/datafile/master_file.h"
#include "tests/support/child.h"

#include <gmock/gmock.h>

#include <functional>
#include <utility>

#include <sys/syscall.h>

namespace kn::test {
namespace {

// A reader that waits for a lock tries again every few milliseconds, as a background task does.
constexpr short kShortLockWait = 5;

// Opens the file for a reader that waits for locks only briefly.
short OpenWaitingBriefly()
{
    xio_open_def open{.path = R"(C:\books.tsm)"};
    knio_open_file(&open, 0, kShortLockWait, nullptr, xio_request_callback);
    return open.file;
}

// The system calls that a process may wait in.
constexpr long kLockCall = SYS_fcntl, kSleepCall = SYS_clock_nanosleep;

class Sharing : public MasterFile {
protected:
    // The other user holds customer 2 until a reader, started once it is held, waits for it; then makes the
    // change and lets it go. Gives the exit codes of the other user (the read's status, else the change's)
    // and of the reader.
    static std::pair<int, int>
    ReadWhileCustomerTwoChanges(const std::function<short(const DataFile&)>& change,
                                const std::function<int()>& read)
    {
        const Event locked, changing;
        Child writer([&] {
            const DataFile own = DataFile::Open(kPath);
            if (const short status = own.Read(kCustomer, Customer(2), kPrimaryKey, kLock))
                return int{status};
            locked.Set();
            changing.Wait();
            return int{change(own)};
        });
        locked.Wait();
        Child reader(read);
        while (!WaitsIn(reader.Id(), kSleepCall) && !reader.HasEnded())
            sched_yield();
        changing.Set();
        const int wrote = writer.Wait();
        return {wrote, reader.Wait()};
    }
};

TEST_F(Sharing, AHeldRecordIsFreeOnceItsHolderIsKilled)
{
    AddCustomers(3);
    file.Close();
    const Event held;
    Child holder([&]() -> int {
        const DataFile own = DataFile::Open(kPath);
        own.Read(kCustomer, Customer(2), kByTaxNumber, kLock);
        held.Set();
        WaitForever();
    });
    held.Wait();

    file = DataFile::Open(kPath);
    EXPECT_EQ(file.Read(kCustomer, Customer(2), kPrimaryKey, kLock), Status::InUse);
    EXPECT_EQ(xio_del_record(file, kCustomer), Status::InUse);
    EXPECT_EQ(file.Read(kCustomer, Customer(2)), Status::Ok);
    EXPECT_EQ(xio_test_lock(file, kCustomer), Status::InUse);
    EXPECT_EQ(knio_rep_record(file, kCustomer, nullptr), Status::RecordNotHeld);
    holder.Kill();
    holder.Wait();
    EXPECT_EQ(xio_lock_record(file, kCustomer), Status::Ok);
    EXPECT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
}

TEST_F(Sharing, NoUpdateIsLostBetweenProcessesThatWaitForLocks)
{
    constexpr int kRounds = 15;
    AddCustomers(1);
    file.Close();
    const auto count = [] {
        xio_open_def open{.path = R"(C:\books.tsm)"};
        knio_open_file(&open, 0, 30, nullptr, xio_request_callback);
        const short balance = xio_num(open.file, OwnerKind::Any, 0, "BALANCE");
        for (int round = 0; round < kRounds; ++round) {
            if (const short status = xio_rd_first(open.file, kCustomer, round % 2 ? kByTaxNumber : 0, kLock))
                return int{status};
            x_value_def value{};
            xio_get_field(open.file, 0, balance, &value);
            ++value.num;
            xio_put_field(open.file, 0, balance, &value);
            xio_rep_record(open.file, kCustomer, nullptr);
            xio_unlock_record(open.file, kCustomer);
        }
        return int{xio_cls_file(open.file)};
    };
    for (Child children[] = {Child(count), Child(count), Child(count)}; Child & child : children)
        EXPECT_EQ(child.Wait(), 0);
    CheckAndReopen();
    EXPECT_THAT(Scan(kCustomer, kByPhone, "BALANCE"), testing::ElementsAre(std::to_string(3 * kRounds)));
}

TEST_F(Sharing, ReadersSeeOnlyWholeRecordsWhileOthersWrite)
{
    AddCustomers(200);
    file.Close();
    const auto churn = [](int first) {
        const DataFile own = DataFile::Open(kPath);
        for (int number = first; number <= 200; number += 4) {
            own.Put(Customer(number));
            if (const short status = xio_del_record(own, kCustomer))
                return int{status};
            if (const short status = own.Add(kCustomer, Customer(1000 + number)))
                return int{status};
            // Its even neighbour stays, and is replaced with texts that tell which version it is.
            const int kept = number + 1;
            if (const short status = own.Read(kCustomer, Customer(kept), kPrimaryKey, kLock))
                return int{status};
            own.Put({{"NAME", Format("%d/%d", kept, number)}, {"BALANCE", std::to_string(number)}});
            if (const short status = xio_rep_record(own, kCustomer, nullptr))
                return int{status};
            xio_unlock_record(own, kCustomer);
        }
        return 0;
    };
    // The even numbers stay, and every scan must meet them all, once each, and every record whole.
    const auto whole = [](const DataFile& own, int number) {
        const std::string name = own.Get("NAME");
        return own.Get("CODE") == Format("C%04d", number) &&
               (name.empty() || name == Format("%d/%s", number, own.Get("BALANCE").c_str()));
    };
    const auto scan = [&](short key) {
        const DataFile own = DataFile::Open(kPath);
        for (int round = 0; round < 30; ++round) {
            int even = 0;
            short status = xio_rd_first(own, kCustomer, key, kNoLock);
            for (; status == Status::Ok; status = xio_rd_next(own, kCustomer, key, kNoLock))
                if (const int number = ParseInt(own.Get("SSN"));
                    !whole(own, number) || (number % 2 == 0 && number != (even += 2)))
                    return 100;
            if (status != Status::AtEnd || even != 200)
                return 100 + status;
        }
        return 0;
    };
    for (Child children[] = {Child([&] { return churn(1); }), Child([&] { return churn(3); }),
                             Child([&] { return scan(kPrimaryKey); }), Child([&] { return scan(kByAge); })};
         Child & child : children)
        EXPECT_EQ(child.Wait(), 0);
    CheckAndReopen();
    EXPECT_EQ(Scan(kCustomer, kByTaxNumber, "CODE").size(), 200u);
}

// Reads without a lock, by key and stepping through the file, show what another process saved since this
// one last read there.
TEST_F(Sharing, AnUnlockedReadSeesWhatAnotherProcessSaved)
{
    AddCustomers(50);
    file.Close();
    const auto rename = [](int number, const std::string& name) {
        const DataFile own = DataFile::Open(kPath);
        if (const short status = own.Read(kCustomer, Customer(number), kPrimaryKey, kLock))
            return int{status};
        own.Put({{"NAME", name}});
        return int{xio_rep_record(own, kCustomer, nullptr)};
    };
    const Event go, renamed;
    Child other([&] {
        go.Wait();
        if (const int status = rename(1, "Renamed"))
            return status;
        renamed.Set();
        go.Wait();
        return rename(2, "Renamed too");
    });
    file = DataFile::Open(kPath);
    ASSERT_EQ(file.Read(kCustomer, Customer(1)), Status::Ok);
    EXPECT_EQ(file.Get("NAME"), "");
    go.Set();
    renamed.Wait();
    ASSERT_EQ(file.Read(kCustomer, Customer(1)), Status::Ok);
    EXPECT_EQ(file.Get("NAME"), "Renamed");
    go.Set();
    ASSERT_EQ(other.Wait(), 0);
    ASSERT_EQ(xio_rd_next(file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
    EXPECT_EQ(file.Get("CODE"), "C0002");
    EXPECT_EQ(file.Get("NAME"), "Renamed too");
}

// Eight processes add through the data-file layer while a ninth, which adds and deletes records of its own,
// is killed again and again: no answered add is lost, and the file opens for everyone after every kill.
TEST_F(Sharing, EightWritersLoseNothingWhileANinthIsKilledAgainAndAgain)
{
    constexpr int kWriters = 8, kRounds = 25;
    AddCustomers(5);
    file.Close();
    const auto add = [](int writer) {
        const DataFile own = DataFile::Open(kPath);
        for (int round = 0; round < kRounds; ++round) {
            if (const short status = own.Add(kCustomer, Customer(1000 * writer + round)))
                return int{status};
        }
        return 0;
    };
    std::vector<Child> writers;
    for (int writer = 1; writer <= kWriters; ++writer)
        writers.emplace_back([&, writer] { return add(writer); });

    int kills = 0;
    for (int done = 0; done < kWriters; ++kills) {
        const Event wrote;
        Child ninth([&]() -> int {
            const DataFile own = DataFile::Open(kPath);
            for (int n = 0;; ++n) {
                own.Add(kCustomer, Customer(9000 + n % 40));
                own.Put(Customer(9000 + (n + 20) % 40));
                xio_del_record(own, kCustomer);
                wrote.Set();
            }
        });
        for (int n = 0; n < 1 + kills % 3; ++n)
            wrote.Wait();
        ninth.Kill();
        ASSERT_EQ(ninth.Wait(), Child::kKilled);
        ASSERT_EQ(TryOpen(), Status::Ok) << "after kill " << kills;
        done = CollectEnded(writers, done);
    }
    CheckAndReopen();
    const std::vector<std::string> codes = Scan(kCustomer, kByTaxNumber, "CODE");
    const auto ninths = std::ranges::count_if(codes, [](const std::string& code) { return code[1] == '9'; });
    EXPECT_EQ(codes.size() - static_cast<size_t>(ninths), 5u + kWriters * kRounds) << kills << " kills";
}

// A text of one to six segments, or of several thousand bytes, that shows whether it is whole: one letter,
// as many hundreds as the letter's place.
std::string TextOf(int version, size_t unit)
{
    return std::string(unit * (1 + version % 6), static_cast<char>('a' + version % 6));
}

bool IsWholeText(std::string_view text, size_t unit)
{
    return !text.empty() && text.size() == unit * (text[0] - 'a' + 1) &&
           text.find_first_not_of(text[0]) == std::string_view::npos;
}

// The same with records whose long text and notes take several segments, which the ninth replaces while it
// is killed: after every kill each record holds one version of each, whole, and the eight lose nothing.
TEST_F(Sharing, EightWritersLoseNoLongTextOrNoteWhileANinthIsKilledAgainAndAgain)
{
    constexpr int kWriters = 8, kRounds = 15;
    constexpr size_t kRemarks = 100, kNotes = 700;
    AddCustomers(5);
    file.Close();
    const auto writeNotes = [](short own, int version) {
        if (const short status = xio_rd_notes(own, kCustomer, kLock))
            return status;
        xio_put_notes(own, TextOf(version, kNotes).c_str());
        return xio_wr_notes(own, kCustomer);
    };
    const auto add = [&](int writer) {
        const DataFile own = DataFile::Open(kPath);
        for (int round = 0; round < kRounds; ++round) {
            Row row = Customer(1000 * writer + round);
            row["REMARKS"] = TextOf(round, kRemarks);
            if (const short status = own.Add(kCustomer, row))
                return int{status};
            if (const short status = writeNotes(own, round + writer))
                return int{status};
        }
        return 0;
    };
    std::vector<Child> writers;
    for (int writer = 1; writer <= kWriters; ++writer)
        writers.emplace_back([&, writer] { return add(writer); });

    int kills = 0, ninthNotes = 0;
    for (int done = 0; done < kWriters; ++kills) {
        const Event wrote;
        Child ninth([&]() -> int {
            const DataFile own = DataFile::Open(kPath);
            for (int n = 0;; ++n) {
                const Row customer = Customer(9000 + n % 5);
                if (own.Read(kCustomer, customer, kPrimaryKey, kLock) == Status::Ok) {
                    own.Put({{"REMARKS", TextOf(n, kRemarks)}});
                    xio_rep_record(own, kCustomer, nullptr);
                } else {
                    Row row = customer;
                    row["REMARKS"] = TextOf(n, kRemarks);
                    own.Add(kCustomer, row);
                }
                writeNotes(own, n + 3);
                xio_unlock_record(own, kCustomer);
                wrote.Set();
            }
        });
        for (int n = 0; n < 1 + kills % 3; ++n)
            wrote.Wait();
        ninth.Kill();
        ASSERT_EQ(ninth.Wait(), Child::kKilled);
        file = DataFile::Open(kPath);
        for (short status = xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
             status = xio_rd_next(file, kCustomer, kPrimaryKey, kNoLock)) {
            const std::string code = file.Get("CODE");
            if (code < "C1000")
                continue;
            ASSERT_TRUE(IsWholeText(file.Get("REMARKS"), kRemarks)) << code << " after kill " << kills;
            // An empty note is the place that a writer holds while it writes its first one.
            if (xio_rd_notes(file, kCustomer, kNoLock) != Status::Ok)
                continue;
            if (const std::string_view notes = TextOrEmpty(xio_notes_buffer(file)); !notes.empty()) {
                ASSERT_TRUE(IsWholeText(notes, kNotes))
                    << code << " after kill " << kills << ": " << notes.size();
                ninthNotes += code[1] == '9';
            }
        }
        file.Close();
        done = CollectEnded(writers, done);
    }
    EXPECT_GT(ninthNotes, 0);
    CheckAndReopen();
    int written = 0;
    for (short status = xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock); status == Status::Ok;
         status = xio_rd_next(file, kCustomer, kPrimaryKey, kNoLock)) {
        const std::string code = file.Get("CODE");
        if (code[1] == '9' || code < "C1000")
            continue;
        const int round = ParseInt(code.substr(1)) % 1000, writer = ParseInt(code.substr(1)) / 1000;
        EXPECT_EQ(file.Get("REMARKS"), TextOf(round, kRemarks)) << code;
        ASSERT_EQ(xio_rd_notes(file, kCustomer, kNoLock), Status::Ok) << code;
        EXPECT_EQ(std::string(TextOrEmpty(xio_notes_buffer(file))), TextOf(round + writer, kNotes)) << code;
        ++written;
    }
    EXPECT_EQ(written, kWriters * kRounds) << kills << " kills";
}

TEST_F(Sharing, AScanByAnAlternateKeyPassesOverRecordsDeletedUnderIt)
{
    constexpr int kCount = 1500; // more than the pool holds, so that entries outlive their records there
    AddCustomers(kCount);
    for (const bool forward : {true, false}) {
        file = DataFile::Open(kPath);
        (forward ? xio_rd_first : xio_rd_last)(file, kCustomer, kByTaxNumber, kNoLock);
        const DataFile other = DataFile::Open(kPath);
        xio_start_writes(other);
        for (int distance = 1; distance <= 30; ++distance) {
            other.Put(Customer(forward ? 1 + distance : kCount - distance));
            ASSERT_EQ(xio_del_record(other, kCustomer), Status::Ok);
        }
        xio_end_writes(other);

        std::string code;
        for (int step = 0; step < 31 && code != (forward ? "C0032" : "C1469"); ++step) {
            ASSERT_EQ((forward ? xio_rd_next : xio_rd_previous)(file, kCustomer, kByTaxNumber, kNoLock),
                      Status::Ok);
            code = file.Get("CODE");
        }
        EXPECT_EQ(code, forward ? "C0032" : "C1469");
        xio_clear_buffers(file);
        EXPECT_EQ(file.Read(kCustomer, Customer(2)), Status::NotFound);
    }
}

// A listing by an alternate key shows each record at the place of the key that it holds, though another
// process changes that key while the listing waits for it between the entry and its record.
TEST_F(Sharing, AListingByAnAlternateKeyShowsEachRecordWhereItsKeyPlacesIt)
{
    constexpr int kCount = 1500; // so that the last record lies in a leaf other than the first two
    AddCustomers(kCount);
    const auto retag = [](const DataFile& own, int number, const char* tag) {
        if (const short status = own.Read(kCustomer, Customer(number), kPrimaryKey, kLock))
            return status;
        own.Put({{"TAG", tag}});
        return xio_rep_record(own, kCustomer, nullptr);
    };
    ASSERT_EQ(retag(file, 2, "C"), Status::Ok);

    // The last record's tag goes from B to Z while the listing, which has just reached B, waits for the
    // record. After the listing's end, the buffer holds the last record shown.
    const struct {
        bool forward;
        const char* firstTag;
        std::string listed;
    } cases[] = {{true, "A", Format("AC0001 CC0002 ZC%04d /C%04d", kCount, kCount)},
                 {false, "A", "CC0002 AC0001 /C0001"},
                 {false, "", "CC0002 /C0002"}};
    for (const auto& c : cases) {
        ASSERT_EQ(retag(file, 1, c.firstTag), Status::Ok);
        ASSERT_EQ(retag(file, kCount, "B"), Status::Ok);
        file.Close();
        const Event locked, write, written, finish, ready, go;
        Child writer([&] {
            const DataFile own = DataFile::Open(kPath);
            if (const short status = own.Read(kCustomer, Customer(kCount), kPrimaryKey, kLock))
                return int{status};
            locked.Set();
            write.Wait();
            xio_start_writes(own);
            if (const short status = retag(own, kCount, "Z"))
                return int{status};
            written.Set();
            finish.Wait();
            return int{xio_end_writes(own)};
        });
        locked.Wait();
        Child lister([&] {
            const DataFile own = DataFile::Open(kPath);
            std::string shown;
            short status = (c.forward ? xio_rd_first : xio_rd_last)(own, kCustomer, kByTag, kNoLock);
            ready.Set();
            go.Wait();
            for (; status == Status::Ok;
                 status = (c.forward ? xio_rd_next : xio_rd_previous)(own, kCustomer, kByTag, kNoLock))
                shown += own.Get("TAG") + own.Get("CODE") + " ";
            shown += "/" + own.Get("CODE");
            return shown == c.listed && status == (c.forward ? Status::AtEnd : Status::AtStart) ? 0 : 1;
        });
        ready.Wait();
        write.Set();
        written.Wait();
        go.Set();
        while (!WaitsIn(lister.Id(), kLockCall) && !lister.HasEnded())
            sched_yield();
        finish.Set();
        EXPECT_EQ(writer.Wait(), 0) << c.listed;
        EXPECT_EQ(lister.Wait(), 0) << c.listed;
        file = DataFile::Open(kPath);
    }
}

// A locked read by an alternate key waits for a record that another user holds, and gives it another key.
// Once it is let go, the record no longer stands at that key, though another one may.
TEST_F(Sharing, ALockedReadByAnAlternateKeyGivesNoRecordThatLeftTheKeyWhileItWaited)
{
    AddCustomers(4);
    const auto retag = [](const DataFile& own, int number, const char* tag) {
        if (const short status = own.Read(kCustomer, Customer(number), kPrimaryKey, kLock))
            return status;
        own.Put({{"TAG", tag}});
        return xio_rep_record(own, kCustomer, nullptr);
    };
    for (const auto& [number, tag] : {std::pair{1, "A"}, {2, "B"}, {3, "C"}})
        ASSERT_EQ(retag(file, number, tag), Status::Ok);
    file.Close();

    const struct {
        bool stepping;
        const char* fourthTag;
        short status;
        const char* code;
    } cases[] = {{false, "D", Status::NotFound, ""},
                 {false, "B", Status::Ok, "C0004"},
                 {true, "D", Status::Ok, "C0003"}};
    for (const auto& c : cases) {
        file = DataFile::Open(kPath);
        ASSERT_EQ(retag(file, 4, c.fourthTag), Status::Ok);
        file.Close();
        const auto retagTwo = [](const DataFile& own) {
            own.Put({{"TAG", "Z"}});
            return xio_rep_record(own, kCustomer, nullptr);
        };
        const auto [wrote, read] = ReadWhileCustomerTwoChanges(retagTwo, [&] {
            const short waiting = OpenWaitingBriefly();
            const short tag = xio_num(waiting, OwnerKind::Any, 0, "TAG");
            x_value_def value{};
            CopyText(value.alpha, c.stepping ? "A" : "B");
            xio_put_field(waiting, 0, tag, &value);
            short status = xio_rd_ge(waiting, kCustomer, kByTag, kNoLock);
            if (status == Status::Ok && c.stepping)
                status = xio_rd_next(waiting, kCustomer, kByTag, kLock);
            else if (status == Status::Ok)
                status = xio_rd_record(waiting, kCustomer, kByTag, kLock);
            x_value_def code{};
            xio_get_field(waiting, 0, xio_num(waiting, OwnerKind::Any, 0, "CODE"), &code);
            // Another user may have the record that was let go.
            const bool free =
                DataFile::Open(kPath).Read(kCustomer, Customer(2), kPrimaryKey, kLock) == Status::Ok;
            return free && status == c.status && (status != Status::Ok || std::string(code.alpha) == c.code)
                       ? 0
                       : 1;
        });
        EXPECT_EQ(wrote, 0) << c.stepping << c.fourthTag;
        EXPECT_EQ(read, 0) << c.stepping << c.fourthTag;
        file = DataFile::Open(kPath);
        ASSERT_EQ(retag(file, 2, "B"), Status::Ok);
        file.Close();
    }
}

// A cursor by an alternate key that fetches with a lock waits for a record that another user holds and gives
// another key meanwhile. Once it is let go, the cursor passes over it, as over a record deleted there, and
// leaves it free.
TEST_F(Sharing, ALockedFetchByAnAlternateKeyPassesOverARecordThatLeftTheKeyWhileItWaited)
{
    AddCustomers(3);
    for (int number = 1; number <= 3; ++number) {
        ASSERT_EQ(file.Read(kCustomer, Customer(number), kPrimaryKey, kLock), Status::Ok);
        file.Put({{"TAG", "T"}});
        ASSERT_EQ(xio_rep_record(file, kCustomer, nullptr), Status::Ok);
    }
    file.Close();
    for (const auto& [forward, code] : {std::pair{true, "C0003"}, {false, "C0001"}}) {
        const auto retag = [](const DataFile& own, const char* tag) {
            own.Put({{"TAG", tag}});
            return xio_rep_record(own, kCustomer, nullptr);
        };
        const auto [wrote, read] = ReadWhileCustomerTwoChanges(
            [&](const DataFile& own) { return retag(own, "Z"); },
            [&] {
                knioDataFileReference data(OpenWaitingBriefly());
                knioCursor customers(data, kCustomer, kByTag);
                knAlpha fetched, tag;
                customers.AttachColumn("CODE", fetched);
                customers.AttachColumn("TAG", tag);
                if ((forward ? customers.FetchFirst() : customers.FetchLast()) != knioStatus::Ok)
                    return 1;
                const knioStatus::Status status =
                    forward ? customers.FetchNext(true) : customers.FetchPrev(true);
                const bool free =
                    DataFile::Open(kPath).Read(kCustomer, Customer(2), kPrimaryKey, kLock) == Status::Ok;
                return ExitCode(free && status == knioStatus::Ok && fetched.Format().str() == code &&
                                    tag.Format().str() == "T",
                                std::to_string(status) + " " + fetched.Format().str() + " " +
                                    tag.Format().str() + (free ? "" : " (customer 2 still held)"));
            });
        EXPECT_EQ(wrote, 0) << forward;
        EXPECT_EQ(read, 0) << forward;
        // Back in the order 1, 2, 3 of the tag: a record that takes the tag again comes after those that have
        // it.
        const DataFile own = DataFile::Open(kPath);
        for (const auto& [number, tag] : {std::pair{2, "T"}, {3, "U"}, {3, "T"}}) {
            ASSERT_EQ(own.Read(kCustomer, Customer(number), kPrimaryKey, kLock), Status::Ok);
            ASSERT_EQ(retag(own, tag), Status::Ok);
        }
    }
}

// A cursor that fetches with a lock waits for a record that another user holds, and that no longer qualifies
// once it is let go: it has left the key, or got a name where the selection takes customers without one. The
// cursor passes over it and leaves it free, also where no record follows it.
TEST_F(Sharing, ALockedFetchLeavesFreeARecordThatStoppedQualifyingWhileItWaited)
{
    static short selected;
    struct Unnamed final : datafile::SelectionHooks {
        static bool Judge()
        {
            x_value_def name{};
            xio_get_field(selected, 0, xio_num(selected, OwnerKind::Any, 0, "NAME"), &name);
            return name.alpha[0] == 0;
        }
        bool RecordMeets(short, short, short, short, bool) const override { return Judge(); }
        bool InRanges(short) const override { return Judge(); }
    };
    static const Unnamed unnamed;
    const struct Selecting {
        Selecting() { datafile::SetSelectionHooks(&unnamed); }
        ~Selecting() { datafile::SetSelectionHooks(nullptr); }
    } selecting;
    AddCustomers(2);
    const auto change = [](const DataFile& own, const Row& row) {
        own.Put(row);
        return xio_rep_record(own, kCustomer, nullptr);
    };
    for (int number : {1, 2}) {
        ASSERT_EQ(file.Read(kCustomer, Customer(number), kPrimaryKey, kLock), Status::Ok);
        ASSERT_EQ(change(file, {{"TAG", "T"}}), Status::Ok);
    }
    file.Close();
    enum class Narrowed { Not, ByConditions, ByRanges };
    struct Case {
        short key;
        Narrowed narrowed;
        Row changed;
    };
    for (const auto& [key, narrowed, changed] : {Case{kByTag, Narrowed::Not, {{"TAG", "A"}}},
                                                 {kByTag, Narrowed::ByConditions, {{"NAME", "X"}}},
                                                 {kPrimaryKey, Narrowed::ByConditions, {{"NAME", "X"}}},
                                                 {kPrimaryKey, Narrowed::ByRanges, {{"NAME", "X"}}}}) {
        const std::string name = std::to_string(key) + " " + std::to_string(static_cast<int>(narrowed));
        const auto [wrote, read] = ReadWhileCustomerTwoChanges(
            [&](const DataFile& own) { return change(own, changed); },
            [&] {
                selected = OpenWaitingBriefly();
                knioDataFileReference data(selected);
                knioCursor customers(data, kCustomer, key);
                if (narrowed == Narrowed::ByConditions)
                    customers.AttachCondition(1);
                if (narrowed == Narrowed::ByRanges)
                    customers.AttachRange(1);
                if (customers.FetchFirst() != knioStatus::Ok)
                    return 1;
                const knioStatus::Status status = customers.FetchNext(true);
                const bool free =
                    DataFile::Open(kPath).Read(kCustomer, Customer(2), kPrimaryKey, kLock) == Status::Ok;
                return ExitCode(free && status == knioStatus::AtEnd,
                                std::to_string(status) + (free ? "" : " (customer 2 still held)"));
            });
        EXPECT_EQ(wrote, 0) << name;
        EXPECT_EQ(read, 0) << name;
        const DataFile own = DataFile::Open(kPath);
        ASSERT_EQ(own.Read(kCustomer, Customer(2), kPrimaryKey, kLock), Status::Ok);
        ASSERT_EQ(change(own, {{"TAG", "T"}, {"NAME", ""}}), Status::Ok);
    }
}

// A locked read by a unique key waits for a record that another user holds and then deletes, or gives another
// key. Once it is let go, the read gives the record that holds the key by then, and holds that one alone.
TEST_F(Sharing, ALockedReadByAUniqueKeyGivesTheRecordThatHoldsTheKeyOnceTheOtherUserLetsGo)
{
    enum Change { Delete, DeleteAndAddAgain, MoveTaxNumber, PassTaxNumberOn };
    const struct {
        Change change;
        short key;
        short status;
        const char* code;
        const char* name;
    } cases[] = {{Delete, kPrimaryKey, Status::NotFound, "", ""},
                 {DeleteAndAddAgain, kPrimaryKey, Status::Ok, "C0002", "New"},
                 {MoveTaxNumber, kByTaxNumber, Status::NotFound, "", ""},
                 {PassTaxNumberOn, kByTaxNumber, Status::Ok, "C0003", ""}};
    file.Close();
    for (const auto& c : cases) {
        file = DataFile::Open(kPath);
        while (xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock) == Status::Ok)
            ASSERT_EQ(xio_del_record(file, kCustomer), Status::Ok);
        AddCustomers(4);
        file.Close();
        const auto change = [&](const DataFile& own) {
            // The reader sees the change whole.
            xio_start_writes(own);
            short status = Status::Ok;
            if (c.change == Delete || c.change == DeleteAndAddAgain)
                status = xio_del_record(own, kCustomer);
            else {
                own.Put({{"SSN", "99"}});
                status = xio_rep_record(own, kCustomer, nullptr);
            }
            if (status == Status::Ok && c.change == DeleteAndAddAgain) {
                Row again = Customer(2);
                again["NAME"] = "New";
                status = own.Add(kCustomer, again);
            }
            if (status == Status::Ok && c.change == PassTaxNumberOn &&
                (status = own.Read(kCustomer, Customer(3), kPrimaryKey, kLock)) == Status::Ok) {
                own.Put({{"SSN", "2"}});
                status = xio_rep_record(own, kCustomer, nullptr);
            }
            const short ended = xio_end_writes(own);
            return status != Status::Ok ? status : ended;
        };
        const auto [wrote, read] = ReadWhileCustomerTwoChanges(change, [&] {
            const short waiting = OpenWaitingBriefly();
            const auto field = [&](const char* name) { return xio_num(waiting, OwnerKind::Any, 0, name); };
            x_value_def value{};
            CopyText(value.alpha, "C0002");
            xio_put_field(waiting, 0, field("CODE"), &value);
            value.num = 2;
            xio_put_field(waiting, 0, field("SSN"), &value);
            const short status = xio_rd_record(waiting, kCustomer, c.key, kLock);
            const auto text = [&](const char* name) {
                x_value_def read{};
                xio_get_field(waiting, 0, field(name), &read);
                return std::string(read.alpha);
            };
            const std::string code = text("CODE"), name = text("NAME");
            if (status != c.status || (status == Status::Ok && (code != c.code || name != c.name)))
                return 1;
            // Only the record given is held.
            const DataFile other = DataFile::Open(kPath);
            for (int number = 1; number <= 4; ++number) {
                const bool given = status == Status::Ok && code == Format("C%04d", number);
                const short held = other.Read(kCustomer, Customer(number), kPrimaryKey, kLock);
                if ((held == Status::InUse) != given)
                    return 2;
            }
            return 0;
        });
        EXPECT_EQ(wrote, 0) << c.change;
        EXPECT_EQ(read, 0) << c.change;
    }
}

} // namespace
} // namespace kn::test
