#include "folders/control.h"
#include "formula/formula.h"
#include "formula/sort.h"
#include "select/conditions.h"
#include "select/ranges.h"
#include "tests/formula/fixture.h"

#include <gmock/gmock.h>

// Stands in for a selection: ranges of one customer each, and the condition that the amount is positive.
namespace {

struct {
    const kn::test::DataFile* file;
    std::string customers;
    size_t next = 0;
} chosen;

} // namespace

// clang-format off
short xr_get_file_num(short) { return *chosen.file; }
short xr_get_rec_num(short) { return 2; }
short xr_ranges_selected(short) { return 1; }
short xr_in_ranges(short) { return chosen.customers.find(chosen.file->Get("CUST")) != std::string::npos; }
void xr_reset_ranges(short) { chosen.next = 0; }
short xr_get_range(short, xr_range_def*) { return chosen.next < chosen.customers.size() && ++chosen.next; }
short xc_meets_conditions(short, short, short, short, short, short) { return kn::ParseInt(chosen.file->Get("AMOUNT")) > 0; }
// clang-format on

// Its condition reads no linked record, so there is nothing to give back.
namespace kn::select {
void KeepLinkedRecords(short) {}
void GiveBackLinkedRecords(short) {}
} // namespace kn::select

short xr_next_range(short ranges)
{
    if (!xr_get_range(ranges, nullptr))
        return 0;
    chosen.file->Put({{"CUST", {chosen.customers[chosen.next - 1]}}, {"NUMBER", "0"}});
    return 1;
}

namespace kn::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::EndsWith;

// The invoices are A 01-100 -12.50, A 02-100 30, A 01-200 0, B 02-200 5, and X 01-100 100.
struct Accumulation : FormulaTest {
    Accumulation() { OpenLedger(); }

    void AddEveryInvoice(short formula, short level)
    {
        for (short status = xio_rd_first(*ledger, kInvoice, kPrimaryKey, kNoLock); status == Status::Ok;
             status = xio_rd_next(*ledger, kInvoice, kPrimaryKey, kNoLock))
            xf_accum_level(formula, level, nullptr, nullptr, nullptr);
    }

    // "invoice:result,result" for each invoice that `read` comes to.
    std::vector<std::string> Report(std::vector<short> formulas, short sort,
                                    const std::function<short(bool first)>& read)
    {
        std::vector<std::string> lines;
        const short accumulation =
            xf_init_multiple_accum(std::ssize(formulas), formulas.data(), nullptr, nullptr);
        const xf_accum_def selection{.sort = sort};
        while (read(lines.empty()) == Status::Ok && lines.size() < 10) {
            xf_accum_multiple(accumulation, &selection);
            std::string& line = lines.emplace_back(ledger->Get("NUMBER"));
            for (const short formula : formulas)
                line += (formula == formulas[0] ? ':' : ',') + Result(formula);
        }
        xf_term_multiple_accum(accumulation);
        return lines;
    }

    std::vector<std::string> ReportByKey(std::vector<short> formulas, short key)
    {
        return Report(formulas, 0, [&](bool first) {
            return (first ? xio_rd_first : xio_rd_next)(*ledger, kInvoice, key, kNoLock);
        });
    }

    std::vector<std::string> ReportBySort(std::vector<short> formulas, xs_key_section_def section)
    {
        const xs_init_def definition{
            .file = *ledger,
            .record_type = kInvoice,
            .sections = {section},
            .section_count = 1,
            .callback = [](short, short, xs_key_section_def* wanted, x_value_def* value, void*) {
                xf_eval_formula(wanted->number, nullptr, nullptr, nullptr, value, 0);
            }};
        const short sort = xs_init_sort(&definition);
        for (short status = xio_rd_first(*ledger, kInvoice, kPrimaryKey, kNoLock); status == Status::Ok;
             status = xio_rd_next(*ledger, kInvoice, kPrimaryKey, kNoLock))
            xs_wr_sort(sort);
        const auto lines = Report(formulas, sort, [&](bool) { return xs_rd_sort(sort, kNoLock); });
        xs_term_sort(sort);
        return lines;
    }
};

TEST_F(Accumulation, EachFunctionGathersUntilItsLevelIsCleared)
{
    for (const auto& [source, gathered, cleared] :
         {std::tuple("ASUM(, [AMOUNT], 1)", "127.5", "0"),
          {"AAVG(, [AMOUNT])", "24.5", "0"},
          {"ANZAVG(, [AMOUNT])", "30.625", "0"},
          {"ANZAVG(, [AMOUNT] + 0.1 + 0.2 - 0.3)", "30.625", "0"},
          {"ACOUNT(, [JOB])", "5", "0"},
          {"AMAX(, [AMOUNT])", "100", "-1e+16"},
          {"AMIN(, [AMOUNT])", "-12.5", "1e+16"},
          {"ASUM(, [NUMBER]) + ASUM([CUST], [NUMBER])", "15", "0"}}) {
        const short formula = Compile(source);
        AddEveryInvoice(formula, 1);
        EXPECT_EQ(Result(formula), gathered) << source;
        xf_clr_accum_level(formula, 1);
        EXPECT_EQ(Result(formula), cleared) << source;
    }
}

TEST_F(Accumulation, FormulasWithinFormulasCountOnce)
{
    Define("Net", "[AMOUNT] * 2");
    Define("Sum", "ASUM(, [@Net])");
    Define("Count", "ACOUNT(, [CUST]) + 0 * [@Sum]");
    Define("Twice", "[@Sum] + [@Count] + [@Sum]");
    Define("Share", "[@Net] / ASUM(, [@Net])");
    const short twice = Load("Twice");
    const short share = Load("Share");
    AddEveryInvoice(twice, 1);
    AddEveryInvoice(share, 1);
    EXPECT_EQ(Result(twice), "495");
    xio_rd_last(*ledger, kInvoice, kPrimaryKey, kNoLock);
    EXPECT_EQ(Result(share), Format("%.12g", 200 / 245.0));
}

TEST_F(Accumulation, GroupsAreReadByKeyBehindTheCallersBack)
{
    Define("Owed", "ASUM([CUST], [AMOUNT])");
    Define("Rest", "ASUM(, [AMOUNT]) - [@Owed]");
    EXPECT_THAT(ReportByKey({Load("Owed"), Load("Rest")}, kPrimaryKey),
                ElementsAre("1:17.5,105", "2:17.5,105", "3:17.5,105", "4:5,117.5", "5:100,22.5"));

    // A field reached through a link counts for each invoice that leads to it; X has no customer record.
    Define("Limits", "JOIN(ASUM([CUST], [LIMIT<CUST]), ' ', ACOUNT(, [LIMIT<CUST]))");
    EXPECT_THAT(ReportByKey({Load("Limits")}, kPrimaryKey),
                ElementsAre("1:3703.68 5", "2:3703.68 5", "3:3703.68 5", "4:.00 5", "5:.00 5"));
    xf_entry_state byName = Typed("ASUM([NAME<CUST], [AMOUNT])");
    EXPECT_EQ(Compile(byName), 0);
    EXPECT_EQ(byName.error_number, 28);
    // Where the break or a field of its own lies in the linked record, the accumulation runs over that
    // record, also when the field comes after the one reached through the link.
    Define("Linked", "JOIN(ACOUNT([CODE], [NAME<CUST]), ' ', AAVG(, [LIMIT<CUST] + [LIMIT]))");
    EXPECT_THAT(ReportByKey({Load("Linked")}, kPrimaryKey), Each(EndsWith(":1 1851.84")));

    Define("Site", "ASUM([JOB.1], [AMOUNT])");
    xf_put_file_def request = Offer();
    request.keys = &kByJob;
    const short site = xf_load_formula("Site", &request);
    EXPECT_THAT(ReportByKey({site}, kByJob), ElementsAre("1:87.5", "5:87.5", "3:87.5", "2:35", "4:35"));

    const short noSuchKey = 7;
    request.keys = &noSuchKey;
    EXPECT_EQ(xf_status(xf_load_formula("Site", &request)), FormulaStatus::InvalidAccumulation);
}

// A group is read by an alternate key only where the file keeps that key: one that the company's table counts
// as active while the file's own is still off (a key update that was stopped), or one that the file's code
// leaves out, would read nothing.
TEST_F(Accumulation, AGroupIsReadOnlyByAKeyThatTheFileKeeps)
{
    Define("Site", "ASUM([JOB.1], [AMOUNT])");
    for (const bool byCode : {false, true}) {
        SCOPED_TRACE(byCode ? "the file's code" : "the key off");
        std::vector<Row> invoices;
        while (xio_rd_first(*ledger, kInvoice, kPrimaryKey, kLock) == Status::Ok) {
            invoices.push_back(ledger->Record(kInvoice));
            ASSERT_EQ(xio_del_record(*ledger, kInvoice), Status::Ok);
        }
        if (byCode) {
            ASSERT_EQ(xio_activate_key(*ledger, kByJob), Status::Ok);
            ASSERT_EQ(xio_chg_file_code(*ledger, 1), Status::Ok);
        } else {
            ASSERT_EQ(xio_deactivate_key(*ledger, kByJob), Status::Ok);
        }
        for (const Row& invoice : invoices)
            ledger->Add(kInvoice, invoice);
        xf_put_file_def request = Offer();
        request.keys = &kByJob;
        for (const bool companyCounts : {false, true}) {
            (companyCounts ? xc_activate_alt_key : xc_deactivate_alt_key)("TSM", kByJob);
            EXPECT_EQ(xf_status(xf_load_formula("Site", &request)), FormulaStatus::InvalidAccumulation)
                << companyCounts;
        }
    }
}

// A group starts at the smallest value of the key fields after its break, negative numbers among them.
TEST_F(Accumulation, AGroupHoldsTheRecordsThatLieBelowZeroInTheRestOfItsKey)
{
    ledger->Add(kInvoice, {{"CUST", "B"}, {"NUMBER", "-7"}, {"AMOUNT", "250"}});
    Define("Owed", "ASUM([CUST], [AMOUNT])");
    EXPECT_THAT(ReportByKey({Load("Owed")}, kPrimaryKey),
                ElementsAre("1:17.5", "2:17.5", "3:17.5", "-7:7.5", "4:7.5", "5:100"));
}

TEST_F(Accumulation, OnlySelectedRecordsCount)
{
    Define("Selected", "JOIN(ASUM(, [AMOUNT]), ' ', ACOUNT([CUST], [JOB]))");
    chosen = {&*ledger, "AX", 1};
    const xf_accum_def selection{.formula = Load("Selected"), .conditions = 1, .ranges = 1};
    xf_accum_formula(&selection);
    EXPECT_EQ(Result(selection.formula), "130.00 1");
    EXPECT_EQ(chosen.next, 1);
    EXPECT_EQ(ledger->Get("NUMBER"), "1");
}

TEST_F(Accumulation, GroupsAreReadThroughASortThatLeadsToTheBreak)
{
    Define("Large", "[AMOUNT] > 10");
    Define("Alike", "ASUM([@Large], [AMOUNT])");
    const auto loadUnder = [&](xs_key_section_def section) {
        const xs_init_def sort{
            .file = *ledger, .record_type = kInvoice, .sections = {section}, .section_count = 1};
        xf_put_file_def request = Offer();
        request.sort = &sort;
        return xf_load_formula("Alike", &request);
    };
    EXPECT_EQ(Result(loadUnder({SortBy::Field, kInvoice, *ledger, ledger->Field("JOB")})), "status 5");
    EXPECT_EQ(Result(loadUnder({SortBy::Field, kCustomer, *ledger, ledger->Field("NAME")})), "status 9");

    const xs_key_section_def byLarge{.kind = SortBy::Formula, .number = Load("Large")};
    const short alike = loadUnder(byLarge);
    EXPECT_THAT(ReportBySort({alike}, byLarge), ElementsAre("1:-7.5", "3:-7.5", "4:-7.5", "2:130", "5:130"));

    // The grand total is read by key, in the midst of the sort.
    Define("Alike", "JOIN(ASUM([JOB.2], [AMOUNT]), ' of ', ASUM(, [AMOUNT]))");
    const xs_key_section_def byWorkOrder{SortBy::Field, kInvoice, *ledger, ledger->Field("JOB"), 2, 1};
    EXPECT_THAT(ReportBySort({loadUnder(byWorkOrder)}, byWorkOrder),
                ElementsAre("3:5.00 of 122.50", "4:5.00 of 122.50", "1:117.50 of 122.50",
                            "2:117.50 of 122.50", "5:117.50 of 122.50"));

    // Values that compare as equal are one group, though their binary forms tell how they were reached.
    Define("Tenth", "IF([AMOUNT] > 10, 0.1 + 0.2, 0.3)");
    Define("Alike", "ASUM([@Tenth], [AMOUNT])");
    const xs_key_section_def byTenth{.kind = SortBy::Formula, .number = Load("Tenth")};
    EXPECT_THAT(ReportBySort({loadUnder(byTenth)}, byTenth),
                ElementsAre("1:122.5", "2:122.5", "3:122.5", "4:122.5", "5:122.5"));
}

// A report printed again with the same formulas, after invoices were added, totals what is there now: its
// grand total as well as the group it starts with.
TEST_F(Accumulation, AReportPrintedAgainTotalsTheRecordsAsTheyAreThen)
{
    Define("Owed", "ASUM([CUST], [AMOUNT])");
    Define("All", "ASUM(, [AMOUNT])");
    const std::vector<short> formulas{Load("Owed"), Load("All")};
    const auto from = [&](const char* customer) {
        return [this, customer](bool first) {
            if (!first)
                return xio_rd_next(*ledger, kInvoice, kPrimaryKey, kNoLock);
            ledger->Put({{"CUST", customer}, {"NUMBER", "0"}});
            return xio_rd_ge(*ledger, kInvoice, kPrimaryKey, kNoLock);
        };
    };
    EXPECT_THAT(Report(formulas, 0, from("B")), ElementsAre("4:5,122.5", "5:100,122.5"));
    ledger->Add(kInvoice, {{"CUST", "X"}, {"NUMBER", "9"}, {"AMOUNT", "-4000"}});
    EXPECT_THAT(Report(formulas, 0, from("B")), ElementsAre("4:5,82.5", "5:60,82.5", "9:60,82.5"));
    // The last group of the first printout is the first of the second.
    ledger->Add(kInvoice, {{"CUST", "X"}, {"NUMBER", "10"}, {"AMOUNT", "1000"}});
    EXPECT_THAT(Report(formulas, 0, from("X")), ElementsAre("5:70,92.5", "9:70,92.5", "10:70,92.5"));
}

// A caller that accumulates one formula record by record reads each group once, as one that starts the
// accumulation once does: the same totals for as many reads.
TEST_F(Accumulation, OneFormulaAccumulatedForEachRecordReadsAGroupOnce)
{
    static int reads;
    xio_set_read_callback([](short, short, short) { ++reads; });
    Define("Owed", "JOIN(ASUM([CUST], [AMOUNT]), ' ', ASUM(, [AMOUNT]))");
    reads = 0;
    const std::vector<std::string> once = ReportByKey({Load("Owed")}, kPrimaryKey);
    const int readsOnce = reads;
    reads = 0;
    const xf_accum_def selection{.formula = Load("Owed")};
    std::vector<std::string> each;
    for (short status = xio_rd_first(*ledger, kInvoice, kPrimaryKey, kNoLock);
         status == Status::Ok && each.size() < 10;
         status = xio_rd_next(*ledger, kInvoice, kPrimaryKey, kNoLock)) {
        xf_accum_formula(&selection);
        each.push_back(ledger->Get("NUMBER") + ':' + Result(selection.formula));
    }
    xio_set_read_callback(nullptr);
    EXPECT_EQ(each, once);
    EXPECT_EQ(reads, readsOnce);
}

// A record read with lock to be changed keeps its lock, and can be saved, while a formula reads other records
// of its type: a total over them, a look-up or a linked field.
TEST_F(Accumulation, AHeldRecordStaysHeldWhileAFormulaReadsItsType)
{
    const DataFile other = DataFile::Open(kLedgerPath);
    const Row invoice{{"CUST", "A"}, {"NUMBER", "2"}};
    const Row customer{{"CODE", "A"}};
    int change = 10;
    for (const auto& [source, type, result] : {std::tuple("ASUM([CUST], [AMOUNT])", kInvoice, "17.5"),
                                               {"ACOUNT(, [JOB])", kInvoice, "5"},
                                               {"LOOKUP([AMOUNT], 'B', 4)", kInvoice, "5"},
                                               {"LOOKUP([AMOUNT], 'B')", kInvoice, "5"},
                                               {"[NAME<CUST]", kCustomer, "Abel"},
                                               {"LOOKUP([NAME], 'B')", kCustomer, "Baker"}}) {
        const Row& held = type == kInvoice ? invoice : customer;
        const char* changed = type == kInvoice ? "RATE" : "Q1";
        const std::string value = std::to_string(++change);
        ASSERT_EQ(ledger->Read(type, held, kPrimaryKey, kLock), Status::Ok) << source;
        ledger->Put({{changed, value}});
        Define("Reads", source);
        const xf_accum_def selection{.formula = Load("Reads")};
        xf_accum_formula(&selection);
        EXPECT_EQ(Result(selection.formula), result) << source;

        EXPECT_EQ(other.Read(type, held, kPrimaryKey, kLock), Status::InUse) << source;
        if (ledger->Get(changed) != value || xio_rep_record(*ledger, type, nullptr) != Status::Ok)
            ADD_FAILURE() << source;
        xio_unlock_record(*ledger, type);
        ASSERT_EQ(other.Read(type, held), Status::Ok) << source;
        EXPECT_EQ(other.Get(changed), value) << source;
    }
}

} // namespace
} // namespace kn::test
