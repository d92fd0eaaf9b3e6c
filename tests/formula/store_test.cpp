/*
 * Saves formulas to the formula file on disk and checks what comes back when they are loaded,
 * bound to data files and evaluated. Files on disk are the state that the steps share: a child
 * process started by a test can hand its work to the parent only through them and its exit code. A
 * formula that reads fields must be bound to open files before it gives a result. Later tests
 * break off writes, kill the writer or flip single bits, then load again to see which formulas are
 * left and which status is reported.
 */
#include "datafile/file_choice.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "screen/message_box.h"
#include "tests/formula/fixture.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

// Stands in for the user, who always chooses the ledger.
short xio_ask_file(xio_ask_def* ask)
{
    // The file number is handed back even when the open fails, so the caller has to go by the
    // returned status.
    xio_open_def open{.path = R"(C:\ledger.tsm)", .read_only = ask->read_only};
    const short status = xio_open_file(&open);
    ask->file = open.file;
    return status;
}

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Adds two helpers to the formula fixture: one collects the names a search yields, the other runs
// work in a child process.
struct Store : FormulaTest {
    static std::vector<std::string> Listed(xf_find_def wanted)
    {
        // The search is taken by value because the library wants a pointer to it, which lets
        // callers pass a braced temporary. The loop ends when the find call returns zero, and
        // names keep the order in which the library gives them.
        std::vector<std::string> names;
        xf_formula_def found;
        for (const short listing = xf_init_formula_find(&wanted); xf_find_formula(listing, &found);)
            names.push_back(found.name);
        return names;
    }

    // The child's exit code is HasFailure(), read after the work has run, so a failed expectation
    // in the child becomes a nonzero code and fails the assertion here. Without that, the parent
    // would not notice it. Variables that the work changes stay changed in the child only.
    void InAnotherProcess(const std::function<void()>& work)
    {
        ASSERT_EQ(Child([&] { return work(), HasFailure(); }).Wait(), 0);
    }
};

// The formulas and the notes are written by a child, so the parent has nothing in memory to fall
// back on and must take them from disk.
TEST_F(Store, AnotherProcessLoadsBindsAndEvaluates)
{
    InAnotherProcess([&] {
        OpenLedger();
        xio_rd_notes(*ledger, kCustomer, kLock);
        xio_put_notes(*ledger, "slow");
        xio_wr_notes(*ledger, kCustomer);
        Define("TS Net", "[AMOUNT] * (1 - [RATE])");
        Define(
            "Line",
            "JOIN([NAME<CUST], [SIZE], [JOB.2], [notes], [item], LOOKUP([NAME], 'B'), ROUND([@TS Net], 1))");
    });
    const short formula = xf_load_formula("Line", nullptr);
    // The value starts with a known text to prove that evaluating an unbound formula writes
    // nothing to it.
    x_value_def untouched{.alpha = "as it was"};
    xf_eval_formula(formula, nullptr, nullptr, nullptr, &untouched, 0);
    EXPECT_STREQ(untouched.alpha, "as it was");
    EXPECT_EQ(xf_status(0), FormulaStatus::FilesNotBound);
    EXPECT_EQ(xf_get_formula_text(formula, 0), nullptr);

    OpenLedger();
    xf_put_file_def request = Offer(formula);
    // Cutting the offer down to its first entry leaves out a group that the formula needs. Binding
    // must then fail as a whole, and the full offer must still succeed afterwards on the same
    // formula.
    request.file_count = 1;
    EXPECT_EQ(xf_put_file_info(&request), FormulaStatus::FilesNotBound) << "the item group is not on offer";
    request = Offer(formula);
    EXPECT_EQ(xf_put_file_info(&request), FormulaStatus::Ok);
    EXPECT_EQ(Result(formula), "AbelLarge100slow32.5Baker-10.9");

    // The original is freed before the copy is used, so the copy has to own what it needs, its
    // binding included. Reading another invoice in between changes the outcome: the leading name
    // disappears and the rounded part goes from -10.9 to 87.5, which shows that the copy reads the
    // current records.
    const short copy = xf_copy_formula(formula);
    xf_free_formula(formula);
    xio_rd_last(*ledger, kInvoice, kPrimaryKey, kNoLock);
    EXPECT_EQ(Result(copy), "Large100slow32.5Baker87.5");
}

// Binding goes by record kind and field, not by the file the formula was compiled against. A
// formula built from parts fails when one part cannot be bound, so "Both" gets the same status as
// "Discount".
TEST_F(Store, ARecordOfTheSameKindInAnotherFileWillDo)
{
    OpenLedger();
    Define("Double", "[AMOUNT] * 2");
    Define("Discount", "[RATE]");
    Define("Both", "[@Double] + [@Discount]");
    InstallDictionary("tsh", R"(dictionary TS H 1.0.0 History
        record invoice number id=2
          field NUMBER Number numeric 4 key
          field AMOUNT Amount numeric 8 decimals=1)");
    const DataFile history = DataFile::Create(R"(C:\history.tsh)", "tsh");
    // The field has one decimal, so the stored 35 reads as 3.5 and "Double" gives 7. The mixed
    // formula further down gives 7 + 3.5 = 10.5.
    history.Add(1, {{"AMOUNT", "35"}});
    offers = {{.file = history}};
    EXPECT_EQ(Result(Load("Double")), "7");
    EXPECT_EQ(Result(Load("Discount")), "status 6") << "it has no such field";
    EXPECT_EQ(Result(Load("Both")), "status 6");

    // The formula names the ledger's record first, and the field is picked from the history's.
    xf_entry_state entry = Typed("[@Double] + [AMOUNT]");
    entry.items[1].file = history;
    entry.items[1].number = 1;
    entry.items[1].id = history.Field("AMOUNT");
    ASSERT_EQ(xf_compile_formula(&entry), 1);
    EXPECT_EQ(Result(entry.formula), "10.5");
    xf_group_def reference;
    xf_get_group_def(entry.formula, 1, &reference);
    EXPECT_EQ(Format("%s %d", reference.file_code, reference.number), "TSH 1");
}

// The file is opened through xio_ask_file above, as the request allows opening but offers no file.
// Three formulas then hold it, and it may close only when the last of them is freed.
TEST_F(Store, AFileThatWasAskedForClosesWithItsLastFormulaOrCopy)
{
    OpenLedger();
    Define("Amount", "[AMOUNT]");
    xf_put_file_def request{.may_open = true, .task = 7};
    const short first = xf_load_formula("Amount", &request);
    const short second = xf_load_formula("Amount", &request);
    ASSERT_EQ(xf_status(second), FormulaStatus::Ok);
    xf_group_def reference;
    xf_get_group_def(first, 1, &reference);
    // A copy reads the file through the same number, so the file stays open for it too.
    const short copy = xf_copy_formula(first);
    xf_group_def copied;
    xf_get_group_def(copy, 1, &copied);
    ASSERT_EQ(copied.file, reference.file);
    xf_free_formula(first);
    EXPECT_TRUE(xio_file_open(reference.file));
    xf_free_formula(second);
    EXPECT_TRUE(xio_file_open(reference.file)) << "the copy still reads it";
    xf_free_formula(copy);
    EXPECT_FALSE(xio_file_open(reference.file));
}

// Pins the exact bytes, so a change to the layout shows up here before it makes existing files
// unreadable. An empty file is 46 bytes. The entry's first part takes 172, so its body starts at
// 218: 24 bytes, then 40 for each of five items from 242 on, then 7 bytes of constants at 442.
TEST_F(Store, TheLayoutOnDiskIsFixed)
{
    ASSERT_EQ(xf_save_formula(Compile("JUST('', C)", "A name of 25 characters..")), FormulaStatus::Ok);
    ByteWriter expected;
    // Seeks once and then writes the values one after another, so a call lists only neighbouring
    // words. Bytes that no call writes are expected to be zero.
    const auto words = [&](size_t offset, std::initializer_list<int16_t> values) {
        for (expected.Seek(offset); const int16_t value : values)
            expected.Write<int16_t>(value);
    };
    expected.Text("1.0.0");
    words(24, {1});
    words(46 + 10, {218, 0, 24 + 5 * 40 + 7, 0, 1});
    expected.Seek(46 + 122).Text("A name of 25 characters..");
    words(218, {5});
    words(242, {8, -1, 28, 0, 0, 1, -1});
    words(282, {11, 3, 0, 2});
    words(322, {7, -1});
    words(362, {11, -1, 0, 4});
    words(402, {7, -1});
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first of them.
    expected.Seek(442).Put(AsBytes({"\1\0\0\2\0C\0", 7}));
    EXPECT_EQ(Contents(kPublicFile), AsText(expected.View()));

    // Saving refuses a name that is already there and replacing refuses one that is not. Deleting
    // the only formula must shrink the file to its bare 46 bytes.
    EXPECT_EQ(xf_save_formula(Load("A name of 25 characters..")), FormulaStatus::Exists);
    EXPECT_EQ(xf_rep_formula(Compile("1", "Other")), FormulaStatus::NotFound);
    EXPECT_EQ(xf_delete_formula("A name of 25 characters.."), 1);
    EXPECT_EQ(Contents(kPublicFile).size(), 46);
}

// Both processes run the same work under different letters, so their names never collide and only
// the file itself is contested.
TEST_F(Store, TwoProcessesShareOneFile)
{
    // Each adds, grows, shrinks and deletes its own formulas, and tries again while the other has the file.
    const auto work = [&](char who) {
        // The answer is set first because the second and third rounds store under names that exist
        // by then.
        answer = Answer::Yes;
        for (const int length : {5, 70, 2})
            for (char number = '0'; number <= '5'; ++number) {
                const short formula =
                    Compile('"' + std::string(length, who) + number + '"', std::string{who, number});
                // A zero result means that the formula was not stored this time, so the call is
                // repeated until it is.
                while (!xf_store_formula(INVALID_HANDLE_VALUE, formula)) {
                }
            }
        for (const char number : {'0', '3', '5'})
            while (!xf_delete_formula(std::string{who, number}.c_str())) {
            }
        return 0;
    };
    // The child is started before the parent begins its own work; the other way round the two
    // would run one after the other and never compete.
    Child other([&] { return work('b'); });
    work('a');
    ASSERT_EQ(other.Wait(), 0);

    const auto names = Listed({.list_all = 1});
    // Of the digits 0 to 5 each process deletes 0, 3 and 5, which leaves 1, 2 and 4. The last
    // round stored two letters and the digit, so "a1" evaluates to "aa1", the same as its first
    // letter followed by its name.
    EXPECT_THAT(names, ElementsAre("a1", "a2", "a4", "b1", "b2", "b4"));
    for (const std::string& name : names)
        EXPECT_EQ(Result(Load(name.c_str())), name[0] + name);
    // No gaps may remain from the longer versions: six entries of 242 bytes and the 46 in front
    // make 1498.
    EXPECT_EQ(Contents(kPublicFile).size(), 46 + 6 * (172 + 24 + 40 + 6));
}

TEST_F(Store, OnlyYesOverwritesSomeoneElsesChange)
{
    Define("Rate", "1");
    // This copy is loaded before the other process stores its change and the next one after it, so
    // only this one is out of date.
    const short mine = Load("Rate");
    InAnotherProcess([&] { Define("Rate", "2"); });
    const short theirs = Load("Rate");
    // Yes has to come last, since it replaces the stored "2" that the first two cases expect to
    // find. The status is Ok for all three answers, so only loading again tells whether the
    // formula was written.
    for (const auto& [given, stored] :
         {std::pair(Answer::No, "2"), {Answer::None, "2"}, {Answer::Yes, "1"}}) {
        answer = given;
        messages.clear();
        EXPECT_EQ(xf_rep_formula(mine), FormulaStatus::Ok);
        EXPECT_THAT(messages, ElementsAre(HasSubstr("changed by another user")));
        EXPECT_EQ(Result(Load("Rate")), stored);
    }
    messages.clear();
    xf_rep_formula(mine);
    EXPECT_EQ(messages.size(), 0) << "my own change is no conflict";
    xf_rep_formula(theirs);
    EXPECT_EQ(messages.size(), 1) << "but it is one for them";
}

TEST_F(Store, AFailedWriteLosesNothing)
{
    Define("Kept", "1");
    const std::string before = Contents(kPublicFile);
    const short added = Compile("2", "Added");
    // Fails the first write, then the second, and so on, until n exceeds the number of writes a
    // save makes. If a save made three, rounds 1 to 3 would fail and round 4 would succeed and end
    // the loop. After each failure the file must match its earlier contents byte for byte.
    for (int n = 1;; ++n) {
        const ScopedFault fault(DiskOperation::Write, n, FaultEffect::FailHalfway);
        const short status = xf_save_formula(added);
        ASSERT_EQ(status, fault.Struck() ? FormulaStatus::FileError : FormulaStatus::Ok);
        if (!fault.Struck())
            break;
        ASSERT_EQ(Contents(kPublicFile), before);
    }
}

TEST_F(Store, AKilledWriterLeavesTheOldFormulasOrTheNew)
{
    const std::string longer(70, 'x');
    // Both directions are tried, so the new formula is once longer and once shorter than the one
    // it replaces.
    for (const auto& [from, to] : {std::pair<std::string, std::string>("x", longer), {longer, "x"}})
        for (const auto operation : {DiskOperation::Write, DiskOperation::Flush, DiskOperation::Rename})
            for (int n = 1, outcome = Child::kKilled; outcome == Child::kKilled; ++n) {
                Define("First", '"' + from + '"');
                Define("Last", "7");
                outcome = Child([&] {
                              const ScopedFault fault(operation, n, FaultEffect::Kill);
                              Define("First", '"' + to + '"');
                              return HasFailure();
                          }).Wait();
                // Whenever there is a journal, the kill may as well have come in the middle of a write.
                if (FileExists(R"(C:\Program Files\Wendmarrow\formula\user.frj)"))
                    PutFile(kPublicFile, Contents(kPublicFile).substr(0, 100));
                const std::string first = Result(Load("First"));
                EXPECT_TRUE(first == to || (first == from && outcome == Child::kKilled)) << first;
                EXPECT_EQ(Result(Load("Last")), "7");
                // With "Last" gone the file holds one entry, so its size shows whether anything
                // was left behind: 286 bytes for the single character, 355 for the 70.
                ASSERT_EQ(xf_delete_formula("Last"), 1);
                EXPECT_EQ(Result(Load("First")), first);
                EXPECT_EQ(Contents(kPublicFile).size(), 46 + 172 + 24 + 40 + 3 + first.size());
                xf_term_formulas();
            }
}

// The journal of a change holds the whole formula file: a kill that leaves it leaves it no more readable than
// the file, whatever the umask.
TEST_F(Store, AJournalIsNoMoreReadableThanItsFile)
{
    constexpr char kJournal[] = R"(C:\Program Files\Wendmarrow\formula\user.frj)";
    const ScopedUmask groupReads(0007);
    Define("First", "1");
    // The umask alone would let the group read a new file. Narrowing the formula file to its owner
    // makes the two differ, so a journal created with default rights would be noticed.
    ASSERT_EQ(chmod(HostPathOf(kPublicFile).c_str(), 0600), 0);
    int journals = 0;
    for (int n = 1, outcome = Child::kKilled; outcome == Child::kKilled; ++n) {
        outcome = Child([&] {
                      const ScopedFault fault(DiskOperation::Write, n, FaultEffect::Kill);
                      Define("First", "2");
                      return 0;
                  }).Wait();
        if (FileExists(kJournal)) {
            ++journals;
            EXPECT_EQ(ModeOf(kJournal), 0600) << n;
            // Removed so that a journal found in the next round can only come from that round's
            // child.
            ASSERT_TRUE(DeleteFile(kJournal));
        }
        xf_term_formulas();
    }
    // Without this the test would also pass if no kill had ever left a journal to look at.
    EXPECT_GT(journals, 0);
}

TEST_F(Store, MissingPartsAndCircles)
{
    EXPECT_EQ(Result(Load("AP Nothing")), "status 1");
    // "B" needs a first version because "C" refers to it, and only then can "B" be redefined to
    // refer back to "C".
    Define("B", "1");
    EXPECT_EQ(Result(Load("Nothing")), "status 2");
    Define("C", "[@B] + 10");
    Define("B", "[@C] + 100");
    Define("A", "[@B] + [@B]");
    // A formula met again while it is being evaluated counts as 0. Here "B" is (0 + 10) + 100 =
    // 110, and "A" adds it twice. In the same way "C", which calls itself, gives 0 + 7.
    EXPECT_EQ(Result(Load("A")), "220");
    Define("C", "[@C] + 7");
    EXPECT_EQ(Result(Load("C")), "7");

    xf_delete_formula("C");
    // Loading still returns a formula whose part is missing, so that it can be asked about and
    // report its error. Storing it is refused.
    const short broken = Load("A");
    EXPECT_EQ(xf_formula_called(broken, "C", 0), 1);
    EXPECT_EQ(xf_rep_formula(broken), FormulaStatus::PartMissing);
    xf_error(broken);
    EXPECT_THAT(messages, ElementsAre("Formula error - A.\r\rInternal formula not found - C."));

    xf_entry_state entry = Typed("[@B]");
    EXPECT_EQ(Compile(entry), 0);
    EXPECT_EQ(messages.back(), "Formula error - B.\r\rInternal formula not found - C.");
}

TEST_F(Store, DesignFormulasTravelInTheCallersFile)
{
    Define("Inner", "5");
    Define("Outer", "[@Inner] * 2");
    // This "Mine" only lets the design formula compile. The one written to the file and read back
    // is 300, and it decides the result: 300 + 5 * 2 = 310.
    designFormulas["Mine"] = Compile("100", "Mine");
    const File file(R"(C:\design.rpt)", kReadWrite, kShareNone, CREATE_NEW);
    // An entry has the same form here as in the formula file: 172 + 24 bytes and 40 for each of
    // three items.
    EXPECT_EQ(xf_wr_formula(file.Handle(), Compile("[@*Mine] + [@Outer]")), 196 + 3 * 40);
    xf_wr_formula(file.Handle(), Compile("300", "Mine"));

    file.Seek(0);
    const short formula = xf_rd_formula(file.Handle(), nullptr);
    short mine = xf_rd_formula(file.Handle(), nullptr);
    EXPECT_EQ(xf_rd_formula(file.Handle(), nullptr), 0);
    EXPECT_EQ(Result(formula), "status 4");
    xf_put_local_formulas(
        formula, [](const char*, void* user) { return *static_cast<short*>(user); }, &mine);
    // Freed before the evaluation, so the formula may not depend on the number that the callback
    // returned.
    xf_free_formula(mine);
    EXPECT_EQ(Result(formula), "310");
}

// A formula is listed only if the offered groups cover its fields, so "Plain", which reads none,
// is listed even without files. "Total" stays out of the second listing although its field is on
// offer, because accumulating formulas must be requested. The type filter drops "Plain" from the
// last.
TEST_F(Store, ListingsOfferWhatTheCallerCanRun)
{
    Define("Plain", "'a'");
    OpenLedger();
    Define("Invoice", "[AMOUNT]");
    Define("Customer", "[Q1]");
    Define("Total", "ASUM(, [AMOUNT])");
    xf_group_def invoices{.file = *ledger, .kind = GroupKind::Record, .number = kInvoice};
    EXPECT_THAT(Listed({}), ElementsAre("Plain"));
    EXPECT_THAT(Listed({.file_count = 1, .files = &invoices}), ElementsAre("Invoice", "Plain"));
    EXPECT_THAT(Listed({.file_count = 1,
                        .files = offers.data(),
                        .include_accumulating = 1,
                        .filter_type = 1,
                        .type = FieldType::Numeric}),
                ElementsAre("Customer", "Invoice", "Total"));
}

TEST_F(Store, AnApplicationsLibrarySuppliesFunctions)
{
    OpenLedger();
    Define("Yearly", "[ZZ 1](12, [Q1], 0.25, [ZZ 1](2, 1))");
    const short formula = Load("Yearly");
    // Evaluated twice to show that the first run leaves nothing behind that alters the second.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(Result(formula), "147");
    EXPECT_STREQ(xf_get_formula_text(formula, 0), "Total(12, First, 0.25, Total(2, 1))");

    for (const auto& [source, message] : {std::pair("[ZZ 1](13, 1)", "Number too large"),
                                          {"[ZZ 1]([Q1], 1)", "Number required"},
                                          {"[ZZ 1](1, 2, 'a')", "Invalid field type"}}) {
        xf_entry_state entry = Typed(source);
        EXPECT_EQ(Compile(entry), 0);
        EXPECT_EQ(messages.back(), message);
    }

    std::string contents = Contents(kPublicFile);
    // The new prefix is as long as the old one, so everything behind it keeps its place and only
    // the lookup of the library can fail.
    PutFile(kPublicFile, contents.replace(contents.find("ZZ"), 2, "QQ"));
    EXPECT_EQ(Result(Load("Yearly")), "status 4");
}

TEST_F(Store, ADamagedFileGivesAStatus)
{
    OpenLedger();
    Define("A", "JOIN(-([item] + 1.5), [JOB.1], [NAME<CUST], [notes], ASUM([CUST], [AMOUNT]), Day(13199), "
                "MATCH(1, 0..2))");
    const std::string sound = Contents(kPublicFile);
    std::map<short, int> statuses;
    // A formula may be loaded with a bad status and still have a number. It is then accumulated,
    // evaluated and turned into text, with the results ignored: the point is that these calls
    // return.
    const auto tryOut = [&](const std::string& contents) {
        PutFile(kPublicFile, contents);
        const short formula = Load("A");
        ++statuses[xf_status(formula)];
        if (formula == 0)
            return;
        const xf_accum_def selection{.formula = formula};
        xf_accum_formula(&selection);
        Result(formula);
        xf_get_formula_text(formula, 1);
        xf_free_formula(formula);
    };
    // Cuts the file at every 23rd byte, starting with an empty one. All cuts must lead to one and
    // the same status.
    for (size_t position = 0; position < sound.size(); position += 23)
        tryOut(sound.substr(0, position));
    EXPECT_EQ(statuses.size(), 1) << "every file that is cut short";
    for (size_t position = 0; position < sound.size(); ++position) {
        std::string damaged = sound;
        // Flips one bit in each byte, and the bit moves with the position: byte 8 has bit 1
        // flipped, as 8 % 7 is 1.
        damaged[position] ^= 1 << position % 7;
        tryOut(damaged);
    }
    for (const short status : {0, 1, 2, 4, 6, 7})
        EXPECT_GT(statuses[status], 0) << status;
}

} // namespace
} // namespace kn::test
