#include "appframe/macros.h"
#include "datafile/xio.h"
#include "folders/control.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "formula/internal/hooks.h"
#include "formula/picker_list.h"
#include "platform/sys/text.h"
#include "resources/messages/select.h"
#include "tests/macros/fixture.h"
#include "tests/select/fixture.h"
#include "tests/support/application.h"
#include "tests/support/merged_set.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <tuple>

namespace kn::test {
namespace {

using Op = ConditionOperator;
using testing::ElementsAre;
using testing::HasSubstr;

struct LimitVersion {
    const char* source;
    bool chosen;
};

// A condition on the formula Limit beside "HOURS GT 4", and the versions of Limit saved after it, each with
// whether the condition still chooses the jobs of more than four hours.
struct LimitCase {
    short op;
    double units; // as typed over a formula of two decimals: in units of the last of them
    std::vector<LimitVersion> versions;
    const char* text; // the number as the user typed it
};

// "Limit GE 3.50" chooses by 3.50 over a Limit of 4 or of 3.500 as over one of 3.75, "Limit GE 3.75" is not
// rounded to 3.8 for a Limit of one decimal, and "Limit EQ 1.15" still finds 1.15 once Limit has had no
// decimals for a while: each typed over a Limit of 3.75.
const LimitCase kLimitCases[] = {
    {Op::AtLeast,
     350,
     {{"4", true}, {"3.5", true}, {"3", false}, {"3.500", true}, {"3.49", false}, {"3.75", true}},
     "3.50"},
    {Op::AtLeast, 375, {{"3.8", true}, {"3.7", false}, {"3.75", true}, {"3.74", false}}, "3.75"},
    {Op::Equal, 115, {{"1", false}, {"1.15", true}, {"1.2", false}, {"1.150", true}}, "1.15"},
    {Op::AtMost, -7, {{"-0.1", true}, {"0", false}, {"-0.07", true}, {"-0.06", false}}, "-0.07"},
};

class Conditions : public Selection {
protected:
    Conditions()
    {
        AddJobs({"ABEL", "BAKER", "CARR", "DANE",
                 "\xC9"
                 "COLE"},
                -2, 6);
        file->Add(kJob, {{"CUST", "GHOST"}, {"JOB", "1"}, {"TITLE", "Zjob"}});
        file->Add(kJob, {{"CUST", "12"}, {"JOB", "1"}, {"TITLE", "Zjob"}});
        DefineFormula("Seven", "3 + 4");
        DefineFormula("Greeting", "\"hello\"");
    }

    std::vector<std::string> Scan(short set, short readRelated = 1)
    {
        std::vector<std::string> jobs;
        for (short status = xio_rd_first(*file, kJob, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(*file, kJob, 0, kNoLock))
            if (xc_meets_conditions(set, *file, kJob, 0, 0, readRelated))
                jobs.push_back(JobKey());
        return jobs;
    }

    short Set(std::vector<xc_cond_def> conditions)
    {
        const xc_init_def init = JobSet();
        const short set = xc_init_conditions(&init);
        for (xc_cond_def& condition : conditions)
            EXPECT_EQ(xc_put_condition(set, &condition), 1) << condition.left.name;
        return set;
    }

    std::string Title() const { return Get("TITLE"); }

    // The jobs that a case's condition chooses over a version of Limit: those of more than four hours, or
    // none.
    std::vector<std::string> ChosenBy(const LimitVersion& version)
    {
        if (!version.chosen)
            return {};
        std::vector<std::string> jobs = Filter([&] { return Number("HOURS") > 4; });
        EXPECT_FALSE(jobs.empty());
        return jobs;
    }
};

TEST_F(Conditions, AScanSelectsWhatAPlainFilterSelects)
{
    auto grouped = [](xc_cond_def condition) {
        condition.group = 1;
        return condition;
    };
    auto versus = [&](const char* left, short op, const xc_operand_def& right) {
        return xc_cond_def{.left = Operand(left), .right = right, .op = op};
    };
    xc_operand_def seven{
        .kind = OperandKind::Formula, .sub_kind = FormulaOrigin::Public, .value_type = FieldType::Numeric};
    CopyText(seven.name, "Seven");
    const auto balance = [&] { return Number("BALANCE") / 100; }; // it has two decimals
    const struct {
        const char* what;
        std::vector<xc_cond_def> conditions;
        std::function<bool()> selects;
    } cases[] = {
        {"a text or a field of the linked customer",
         {TextCondition("TITLE", Op::AtLeast, "M"), Condition("BALANCE", Op::Equal, 0, Connector::Or)},
         [&] { return CompareNoCase(Title(), "M") >= 0 || Number("BALANCE") == 0; }},
        {"no precedence: A OR B AND C is (A OR B) AND C",
         {Condition("HOURS", Op::Below, 3), Condition("DONE", Op::Equal, 1, Connector::Or),
          Condition("ACTIVE", Op::Equal, 1, Connector::And)},
         [&] { return (Number("HOURS") < 3 || Get("DONE") == "1") && Get("ACTIVE") == "1"; }},
        {"texts compare without regard to case, blanks included",
         {TextCondition("TITLE", Op::Equal, "ajob"),
          TextCondition("TITLE", Op::Equal, "bjob ", Connector::Or)},
         [&] { return Title() == "Ajob"; }},
        {"negative numbers and the customer's yes/no",
         {Condition("JOB", Op::Below, 0), Condition("ACTIVE", Op::NotEqual, 1, Connector::And)},
         [&] { return Number("JOB") < 0 && Get("ACTIVE") == "0"; }},
        {"a group that is false so far ends the evaluation",
         {grouped(Condition("HOURS", Op::Above, 100)),
          grouped(Condition("JOB", Op::Above, 100, Connector::Or)),
          Condition("JOB", Op::AtLeast, -100, Connector::Or)},
         [] { return false; }},
        {"a formula",
         {FormulaCondition("Seven", FieldType::Numeric, Op::Equal, 7),
          Condition("HOURS", Op::Above, 4, Connector::And)},
         [&] { return Number("HOURS") > 4; }},
        {"a literal is justified as the key of digits that it is compared with",
         {TextCondition("CUST", Op::Equal, "12")},
         [&] { return Get("CUST") == "12"; }},
        {"numbers of other decimals compare by their values: a field",
         {versus("BALANCE", Op::Above, Operand("HOURS")), versus("HOURS", Op::Below, Operand("BALANCE"))},
         [&] { return balance() > Number("HOURS"); }},
        {"numbers of other decimals compare by their values: a formula",
         {versus("BALANCE", Op::Below, seven)},
         [&] { return balance() < 7; }},
        {"a customer that is missing reads as empty",
         {Condition("BALANCE", Op::Equal, 0), TextCondition("NAME", Op::Equal, "", Connector::And)},
         [&] { return Get("CUST") == "GHOST" || Get("CUST") == "12"; }},
    };
    for (const auto& c : cases) {
        const short set = Set(c.conditions);
        const std::vector<std::string> expected = Filter(c.selects);
        EXPECT_EQ(Scan(set), expected) << c.what;
        xc_term_conditions(set);
    }
}

// A month and year compares with a date as its first day, as the keys order them: beside a period of May 2024
// a customer since April 30 compared as of May itself.
TEST_F(Conditions, AMonthAndYearComparesWithADateAsItsFirstDay)
{
    xio_start_writes(*file);
    for (const auto& [code, since] : {std::pair{"APRIL", "2024-04-30"}, {"MAY", "2024-05-01"}}) {
        file->Add(kCustomer, {{"CODE", code}, {"SINCE", since}, {"PERIOD", "2024-05-00"}});
        file->Add(kJob, {{"CUST", code}, {"JOB", "1"}, {"TITLE", "Ajob"}});
    }
    xio_end_writes(*file);
    using testing::Contains;
    using testing::Not;
    for (const auto& [op, april, may] : {std::tuple{Op::AtLeast, false, true},
                                         {Op::Equal, false, true},
                                         {Op::Below, true, false},
                                         {Op::Above, false, false}}) {
        const short set = Set({{.left = Operand("SINCE"), .right = Operand("PERIOD"), .op = op}});
        const std::vector<std::string> jobs = Scan(set);
        EXPECT_EQ(std::ranges::count(jobs, "APRIL/1"), april) << op;
        EXPECT_EQ(std::ranges::count(jobs, "MAY/1"), may) << op;
        xc_term_conditions(set);
    }
}

// A date that one user typed day first (" 3-04-2024", the 3rd of April) is told to a user of another date
// style as the date that the condition selects by, not as the 4th of March; in the same order it stays as
// typed, and a caller's own words for it stay too, the month's name among them.
TEST_F(Conditions, ADateIsToldInTheReadersDateStyle)
{
    AddCustomerSince("MARCH", "2024-03-04");
    AddCustomerSince("APRIL", "2024-04-03");
    UseDateStyle(DateStyle::DayMonthYear);
    xc_cond_def typed{.left = Operand("SINCE"), .op = Op::AtLeast};
    typed.right.value_type = FieldType::Date;
    Store<x_date_type>(typed.value, {4, 3, 2024});
    CopyText(typed.value_text, " 3-04-2024");
    const std::string words[] = {"the day we opened", "April 3, 2024"};
    std::vector<xc_cond_def> conditions{typed};
    for (const std::string& said : words) {
        xc_cond_def worded = typed;
        worded.op = Op::Equal;
        worded.connector = Connector::Or;
        CopyText(worded.value_text, said);
        conditions.push_back(worded);
    }
    const short set = Set(conditions);
    for (const auto& [style, shown] : {std::pair{DateStyle::MonthDayYear, "Since GE  4-03-2024"},
                                       {DateStyle::DayMonthYear, "Since GE  3-04-2024"},
                                       {DateStyle::YearMonthDay, "Since GE 2024-04-03"},
                                       {DateStyle::MonthDayYearSlash, "Since GE  4/03/2024"},
                                       {DateStyle::DayMonthYearSlash, "Since GE  3-04-2024"},
                                       {DateStyle::YearMonthDaySlash, "Since GE 2024/04/03"}}) {
        UseDateStyle(style);
        char text[100]{};
        xc_reset_conditions(set);
        xc_get_alpha_condition(set, text, sizeof text, 0);
        EXPECT_STREQ(text, shown) << style;
        for (const std::string& said : words) {
            xc_get_alpha_condition(set, text, sizeof text, 0);
            EXPECT_EQ(TextOf(text), "OR Since EQ " + said) << style;
        }
        const std::vector<std::string> jobs = Scan(set);
        EXPECT_EQ(std::ranges::count(jobs, "APRIL/1"), 1) << style;
        EXPECT_EQ(std::ranges::count(jobs, "MARCH/1"), 0) << style;
    }
    xc_term_conditions(set);
}

// A screen keeps its conditions while the user changes a formula in Formula Setup: the condition selects by
// the formula as it was saved last, which is what its text names. A version that could no longer serve the
// condition (another result type) leaves it with the version that it had.
TEST_F(Conditions, AConditionOnAFormulaSelectsByItsLastSavedVersion)
{
    SaveFormula("Limit", "3");
    const short set = Set({FormulaCondition("Limit", FieldType::Numeric, Op::Equal, 7),
                           Condition("HOURS", Op::Above, 4, Connector::And)});
    const std::vector<std::string> some = Filter([&] { return Number("HOURS") > 4; });
    ASSERT_FALSE(some.empty());
    EXPECT_THAT(Scan(set), testing::IsEmpty());
    SaveFormula("Limit", "3 + 4");
    EXPECT_EQ(Scan(set), some);
    SaveFormula("Limit", "\"seven\"");
    EXPECT_EQ(Scan(set), some);
    xc_term_conditions(set);
}

// A number that a condition on a formula compares with keeps its value when the formula, saved again, comes
// out with other decimals: "Limit GE 3.50" chooses by 3.50 over a Limit of 4 or of 3.500 as over one of 3.75,
// "Limit GE 3.75" is not rounded to 3.8 for a Limit of one decimal, and "Limit EQ 1.15" still finds 1.15 once
// Limit has had no decimals for a while.
TEST_F(Conditions, AConditionsNumberKeepsItsValueOverAFormulaSavedWithOtherDecimals)
{
    for (const auto& c : kLimitCases) {
        SaveFormula("Limit", "3.75");
        const short set = Set({FormulaCondition("Limit", FieldType::Numeric, c.op, c.units),
                               Condition("HOURS", Op::Above, 4, Connector::And)});
        for (const LimitVersion& version : c.versions) {
            SaveFormula("Limit", version.source);
            EXPECT_EQ(Scan(set), ChosenBy(version)) << c.units << " over " << version.source;
        }
        xc_term_conditions(set);
    }
}

// Customer codes of two letters and four digits, "AB-0012": a number typed for the digits' section is the
// number that they hold, as the page keeps them with their leading zeros, so that 12 finds 0012 and 5 lies
// between 0001 and 0012, rather than below every code as four blanks would.
TEST_F(Conditions, ANumberForASectionOfDigitsComparesAsTheNumberThatTheSectionHolds)
{
    SectionCustomerCodes(6);
    for (const auto& [part, type, width, separator] :
         {std::tuple{short{1}, short{FieldType::Alpha}, short{2}, '-'},
          {short{2}, short{FieldType::Numeric}, short{4}, '\0'}}) {
        xc_section_def section{.type = type, .width = width, .separator = separator};
        CopyText(section.description, "Customer");
        xc_put_section_def(kCustomerKind, part, &section);
    }
    AddJobs({"AB0001", "AB0012", "CD0003"}, 1, 1);
    const auto digits = [&](short op, const char* text) {
        xc_cond_def condition = TextCondition("CUST", op, text);
        condition.left.key_section = 2;
        return condition;
    };
    const auto section = [&] { return std::atoi(Get("CUST").substr(2).c_str()); };
    const struct {
        short op;
        const char* text;
        std::function<bool(int)> selects;
    } cases[] = {
        {Op::Equal, "12", [](int n) { return n == 12; }},
        {Op::Above, "5", [](int n) { return n > 5; }},
        {Op::Below, "0005", [](int n) { return n < 5; }},
    };
    for (const auto& c : cases) {
        const short set = Set({digits(c.op, c.text)});
        // Among the codes of that form: the other customers' codes are shorter.
        const auto ofTheForm = [&](std::vector<std::string> jobs) {
            std::erase_if(jobs, [](const std::string& job) { return job.find('/') != 6; });
            return jobs;
        };
        EXPECT_EQ(ofTheForm(Scan(set)), ofTheForm(Filter([&] { return c.selects(section()); }))) << c.text;
        xc_term_conditions(set);
    }
}

// A long text kept beside the record compares by what it holds, line breaks and all, not as an empty text.
TEST_F(Conditions, ALongTextComparesByItsText)
{
    const std::string far(std::string(90, 'x') + "tail");
    int job = 50;
    const std::string remarks[] = {"Call first", "call FIRST", "Gate code\r\n1234", far};
    for (const std::string& remark : remarks)
        ASSERT_EQ(file->Add(kJob, {{"CUST", "ABEL"}, {"JOB", std::to_string(job++)}, {"REMARK", remark}}),
                  Status::Ok);
    const auto remark = [&] { return Get("REMARK"); };
    const struct {
        xc_cond_def condition;
        std::function<bool()> selects;
    } cases[] = {
        {TextCondition("REMARK", Op::Equal, "call first"),
         [&] { return CompareNoCase(remark(), "call first") == 0; }},
        {TextCondition("REMARK", Op::AtLeast, "D"), [&] { return CompareNoCase(remark(), "D") >= 0; }},
        {TextCondition("REMARK", Op::NotEqual, ""), [&] { return !remark().empty(); }},
        {TextCondition("REMARK", Op::Equal, "gate code\r\n1234"), [&] { return Get("JOB") == "52"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition.value);
        const short set = Set({c.condition});
        const std::vector<std::string> expected = Filter(c.selects);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Scan(set), expected);
        xc_term_conditions(set);
    }
}

TEST_F(Conditions, AValueTypeThatIsNoTypeMeetsNothingAndAnEmptySetEverything)
{
    const short empty = Set({});
    EXPECT_EQ(Scan(empty).size(), 32u);
    xc_cond_def odd = Condition("HOURS", Op::NotEqual, 1);
    odd.left.value_type = 12;
    const short set = Set({odd});
    EXPECT_THAT(Scan(set), ElementsAre());
}

TEST_F(Conditions, AtTheMainRecordRelatedRecordsAreReadOnlyWhenAskedFor)
{
    static int customerReads;
    xio_set_read_callback([](short, short kind, short number) {
        customerReads += kind == OwnerKind::Record && number == kCustomer;
    });
    const short set = Set({Condition("BALANCE", Op::Equal, 0)});
    customerReads = 0;
    Scan(set, 0);
    EXPECT_EQ(customerReads, 0);
    Scan(set, 1);
    EXPECT_EQ(customerReads, 30) << "once for each job whose customer is there";
    xio_set_read_callback(nullptr);
}

// A formula of the job's customer's balance, picked through the job's link or looked up, reads the customer
// it names; and a condition on the job's own customer after it finds that one, not an earlier one.
TEST_F(Conditions, AFormulaReadsTheCustomerItNamesAndLeavesTheLinkedOneToTheConditions)
{
    // As picked from a list whose main group is the job.
    const short book = *file;
    const JobsAsMainRecord picked(book);
    for (const auto& [name, text, link] : {std::tuple("Owed", "", "CUST"), {"Baker owes", "LOOKUP(", ""}}) {
        const short formula =
            Compiled(name, text + std::string{kItemMarker, '\x01'} + (*text ? ", 'BAKER')" : ""),
                     {Item(kCustomer, "BALANCE", *link ? link : nullptr)});
        ASSERT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, formula), 1) << name;
        xf_free_formula(formula);
    }

    // In units of their decimals.
    constexpr short also = Connector::And;
    const xc_cond_def owing = FormulaCondition("Owed", FieldType::Numeric, Op::Below, 0);
    EXPECT_EQ(Scan(Set({owing, TextCondition("NAME", Op::Equal, "Name BAKER", also)})),
              Filter([&] { return Get("NAME") == "Name BAKER"; }));
    const xc_cond_def owes = FormulaCondition("Baker owes", FieldType::Numeric, Op::Equal, -500);
    EXPECT_EQ(Scan(Set({owes})), Filter([] { return true; }));
    EXPECT_EQ(Scan(Set({owes, TextCondition("NAME", Op::Equal, "Name ABEL", also)})),
              Filter([&] { return Get("NAME") == "Name ABEL"; }));

    // The same, through a formula that names it.
    xf_entry_state through{.pick_list = book};
    through.items.push_back({.kind = EntryItemKind::Formula, .number = FormulaScope::Public});
    CopyText(through.items.back().text, "Baker owes");
    CopyText(through.name, "Via Baker");
    CopyText(through.text, std::string{kItemMarker, '\x01'});
    ASSERT_EQ(xf_compile_formula(&through), 1) << through.error_number;
    ASSERT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, through.formula), 1);
    xf_free_formula(through.formula);
    const xc_cond_def via = FormulaCondition("Via Baker", FieldType::Numeric, Op::Equal, -500);
    EXPECT_EQ(Scan(Set({via, TextCondition("NAME", Op::Equal, "Name ABEL", also)})),
              Filter([&] { return Get("NAME") == "Name ABEL"; }));

    // A job whose customer is blank or missing finds an empty customer, after either formula too, and not
    // the customer of the job before it.
    file->Add(kJob, {{"CUST", ""}, {"JOB", "2"}, {"TITLE", "Zjob"}});
    for (const char* formula : {"Owed", "Baker owes"}) {
        const xc_cond_def any = FormulaCondition(formula, FieldType::Numeric, Op::NotEqual, 12345);
        EXPECT_THAT(Scan(Set({any})), testing::IsSupersetOf({"/2", "GHOST/1"})) << formula;
        const std::vector<std::string> named =
            Scan(Set({any, TextCondition("NAME", Op::NotEqual, "", also)}));
        EXPECT_THAT(named, testing::Not(testing::Contains(testing::AnyOf("GHOST/1", "/2")))) << formula;
        EXPECT_THAT(named, testing::Contains("DANE/3")) << formula;
    }
}

// A report of jobs chosen by their customers, with the hours of all it lists and of each customer's beside
// each line: the totals take the jobs that the list takes, each judged by its own customer (also through a
// formula of the customer's), and the line's customer stays in its buffer for the rest of the line.
TEST_F(Conditions, TotalsChooseTheJobsThatTheReportListsAndLeaveItsLineAsItWas)
{
    const std::array<short, 2> formulas = LoadHourTotals();
    {
        const JobsAsMainRecord picked(*file);
        const short owed = Compiled("Owed", std::string{kItemMarker, '\x01'}, {Item(kCustomer, "BALANCE")});
        ASSERT_EQ(xf_store_formula(INVALID_HANDLE_VALUE, owed), 1);
        xf_free_formula(owed);
    }
    const struct {
        const char* what;
        std::vector<xc_cond_def> conditions;
    } cases[] = {
        {"the customer owes nothing", {Condition("BALANCE", Op::Equal, 0)}},
        {"a long job, or an active customer's",
         {Condition("HOURS", Op::Above, 6), Condition("ACTIVE", Op::Equal, 1, Connector::Or)}},
        {"a formula of the customer's balance", {FormulaCondition("Owed", FieldType::Numeric, Op::Below, 0)}},
    };
    for (const auto& c : cases) {
        const short set = Set(c.conditions);
        const std::vector<std::string> chosen = Scan(set);
        ASSERT_FALSE(chosen.empty()) << c.what;

        std::vector<TotalsLine> lines;
        // The customer's total first: the total of all, which reads every customer, is gathered last.
        const short byCustomerFirst[] = {formulas[1], formulas[0]};
        const short accumulation = xf_init_multiple_accum(2, byCustomerFirst, nullptr, nullptr);
        const xf_accum_def selection{.conditions = set};
        for (short status = xio_rd_first(*file, kJob, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(*file, kJob, 0, kNoLock)) {
            if (!xc_meets_conditions(set, *file, kJob, 0, 0, 1))
                continue;
            TotalsLine& line = lines.emplace_back(ListedJob());
            const std::string name = Get("NAME");
            const double balance = Number("BALANCE");
            xf_accum_multiple(accumulation, &selection);
            EXPECT_EQ(JobKey(), line.job) << c.what;
            EXPECT_EQ(Get("NAME"), name) << c.what << ", at " << line.job;
            EXPECT_EQ(Number("BALANCE"), balance) << c.what << ", at " << line.job;
            line.all = Total(formulas[0]);
            line.ofCustomer = Total(formulas[1]);
        }
        xf_term_multiple_accum(accumulation);
        std::vector<std::string> listed;
        for (const TotalsLine& line : lines)
            listed.push_back(line.job);
        EXPECT_EQ(listed, chosen) << c.what;
        ExpectTotalsOfTheListed(lines, c.what);
        xc_term_conditions(set);
    }
    for (const short formula : formulas)
        xf_free_formula(formula);
}

// A report of jobs reads each one's customer for its conditions, and a program reads on by customer after
// the line. Whatever the line computes beside (totals, a look-up of a customer, a field through the link), it
// finds the customers it finds without: after a job whose customer is missing, those that follow where the
// search for it ended, not the first ones again.
TEST_F(Conditions, WhatALineComputesLeavesTheCustomersPlaceWhereItsSearchLeftIt)
{
    file->Add(kJob, {{"CUST", "\xFE"}, {"JOB", "1"}, {"TITLE", "Zjob"}}); // beyond every customer
    const std::array<short, 2> totals = LoadHourTotals();
    const short set = Set({Condition("BALANCE", Op::AtMost, 100000)});
    const xf_accum_def selection{.conditions = set};
    const JobsAsMainRecord picked(*file);
    const std::string name{kItemMarker, '\x01'};
    const short lookUp = Compiled("Baker", "LOOKUP(" + name + ", 'BAKER')", {Item(kCustomer, "NAME")});
    const short lookUpNone = Compiled("Nobody", "LOOKUP(" + name + ", 'BZZ')", {Item(kCustomer, "NAME")});
    const short linked = Compiled("Name", name, {Item(kCustomer, "NAME", "CUST")});
    ASSERT_TRUE(lookUp && lookUpNone && linked);

    using Step = short (*)(short, short, short, short);
    // A line for each job: the job, and the customer read after it, or the read's status.
    const auto walk = [&](const std::function<void()>& computed, Step step) {
        std::string lines;
        for (short status = xio_rd_first(*file, kJob, 0, kNoLock); status == Status::Ok;
             status = xio_rd_next(*file, kJob, 0, kNoLock)) {
            if (!xc_meets_conditions(set, *file, kJob, 0, 0, 1))
                continue;
            lines += JobKey();
            computed();
            const short read = step(*file, kCustomer, kPrimaryKey, kNoLock);
            lines += " " + (read == Status::Ok ? Get("CODE") : std::to_string(read)) + "\n";
        }
        return lines;
    };
    const auto evaluated = [](short formula) {
        return [formula] {
            x_value_def value{};
            xf_eval_formula(formula, nullptr, nullptr, nullptr, &value, 0);
        };
    };
    short accumulation = 0;
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"totals", [&] { xf_accum_multiple(accumulation, &selection); }},
        {"a look-up", evaluated(lookUp)},
        {"a look-up that finds nothing", evaluated(lookUpNone)},
        {"a field through the link", evaluated(linked)},
    };
    for (const Step step : {Step{xio_rd_next}, xio_rd_previous}) {
        const std::string plain = walk([] {}, step);
        ASSERT_THAT(plain, HasSubstr("GHOST/1"));
        for (const auto& [what, computed] : cases) {
            accumulation = xf_init_multiple_accum(2, totals.data(), nullptr, nullptr);
            EXPECT_EQ(walk(computed, step), plain) << what << ", next " << (step == Step{xio_rd_next});
            xf_term_multiple_accum(accumulation);
        }
    }
    xc_term_conditions(set);
    for (const short formula : {totals[0], totals[1], lookUp, lookUpNone, linked})
        xf_free_formula(formula);
}

// Record maintenance holds the customer it shows while a total over the jobs is computed: the customers read
// to judge the jobs give it back still held, so that its save goes through, and in its places in its keys.
TEST_F(Conditions, TotalsGiveTheHeldCustomerBackHeldAndInItsPlaces)
{
    const std::array<short, 2> formulas = LoadHourTotals();
    const short set = Set({Condition("BALANCE", Op::Equal, 0)});
    const short accumulation = xf_init_multiple_accum(2, formulas.data(), nullptr, nullptr);
    const xf_accum_def selection{.conditions = set};
    ASSERT_EQ(xio_rd_first(*file, kJob, 0, kNoLock), Status::Ok);
    for (const short key : {kPrimaryKey, kByName}) {
        ASSERT_EQ(file->Read(kCustomer, {{"CODE", "BAKER"}, {"NAME", "Name BAKER"}}, key, kLock), Status::Ok);
        xf_accum_multiple(accumulation, &selection);
        EXPECT_EQ(Get("CODE"), "BAKER") << key;
        {
            const DataFile other = DataFile::Open(R"(C:\jobs.tsl)");
            EXPECT_EQ(other.Read(kCustomer, {{"CODE", "BAKER"}}, kPrimaryKey, kLock), Status::InUse) << key;
        }
        file->Put({{"NAME", "Name BAKER"}});
        EXPECT_EQ(xio_rep_record(*file, kCustomer, nullptr), Status::Ok) << key;
        ASSERT_EQ(xio_rd_next(*file, kCustomer, key, kNoLock), Status::Ok) << key;
        EXPECT_EQ(Get("CODE"), "CARR") << key;
    }
    xf_term_multiple_accum(accumulation);
    xc_term_conditions(set);
    for (const short formula : formulas)
        xf_free_formula(formula);
}

// Customers of a merged set, one of them in the second book alone: each job is judged by its own, and the
// line's comes back in its place in the set.
TEST_F(Conditions, TotalsJudgeTheJobsByTheirCustomersInAMergedSet)
{
    {
        const DataFile later = DataFile::Create(R"(C:\later.tsl)", "tsl");
        later.Add(kCustomer, {{"CODE", "FROST"}, {"NAME", "Name FROST"}, {"BALANCE", "0"}});
    }
    file->Add(kJob, {{"CUST", "FROST"}, {"JOB", "1"}, {"TITLE", "Fjob"}, {"HOURS", "100"}});
    const std::array<short, 2> formulas = LoadHourTotals();
    const MergedFiles customers({{R"(C:\jobs.tsl)", {kCustomer}}, {R"(C:\later.tsl)", {kCustomer}}});
    xc_init_def init = JobSet();
    init.files[0] = customers;
    init.record_types[0][0] = kCustomer;
    const short set = xc_init_conditions(&init);
    xc_cond_def owesNothing = Condition("BALANCE", Op::Equal, 0);
    ASSERT_EQ(xc_put_condition(set, &owesNothing), 1);
    ASSERT_EQ(owesNothing.left.file, customers);
    double listed = 0;
    for (short status = xio_rd_first(*file, kJob, 0, kNoLock); status == Status::Ok;
         status = xio_rd_next(*file, kJob, 0, kNoLock))
        if (xc_meets_conditions(set, *file, kJob, 0, 0, 1))
            listed += Number("HOURS");
    ASSERT_GT(listed, 100);

    const short code = xio_num(customers, OwnerKind::Any, 0, "CODE");
    const auto codeOfTheLine = [&] {
        x_value_def value{};
        xio_get_field(customers, kCustomer, code, &value);
        return std::string(value.alpha);
    };
    const short accumulation = xf_init_multiple_accum(2, formulas.data(), nullptr, nullptr);
    const xf_accum_def selection{.conditions = set};
    ASSERT_EQ(xio_rd_first(*file, kJob, 0, kNoLock), Status::Ok);
    x_value_def baker{};
    CopyText(baker.alpha, "BAKER");
    xio_put_field(customers, kCustomer, code, &baker);
    ASSERT_EQ(xio_rd_record(customers, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
    xf_accum_multiple(accumulation, &selection);
    EXPECT_EQ(Total(formulas[0]), listed);
    EXPECT_EQ(codeOfTheLine(), "BAKER");
    ASSERT_EQ(xio_rd_next(customers, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
    EXPECT_EQ(codeOfTheLine(), "CARR");
    xf_term_multiple_accum(accumulation);
    xc_term_conditions(set);
    for (const short formula : formulas)
        xf_free_formula(formula);
}

TEST_F(Conditions, AnUnlinkedRecordTypeAppliesUnlessItIsSkipped)
{
    xc_init_def init = JobSet();
    init.files[0] = *file;
    init.record_types[0][0] = kJob;
    init.record_types[0][1] = kNote; // its key has no key format
    const short listed = xc_init_conditions(&init);
    xc_cond_def note = TextCondition("NTEXT", Op::Equal, "never");
    ASSERT_EQ(xc_put_condition(listed, &note), 1);
    xio_rd_first(*file, kJob, 0, kNoLock);
    EXPECT_EQ(xc_meets_conditions(listed, *file, kJob, 0, 1, 0), 1);
    EXPECT_EQ(xc_meets_conditions(listed, *file, kJob, 0, 0, 0), 0);

    const short unlisted = Set({});
    ASSERT_EQ(xc_put_condition(unlisted, &note), 1);
    EXPECT_EQ(xc_meets_conditions(unlisted, *file, kJob, 0, 0, 0), 1) << "not offered, so not applied";
}

TEST_F(Conditions, ARecordTypeWithMoreKeyFieldsThanALinkHoldsIsNotLinked)
{
    xc_init_def init = JobSet();
    init.files[0] = *file;
    init.record_types[0][0] = kJob;
    init.record_types[0][1] = kSix; // each of its six key fields could be filled from the job's customer
    const short set = xc_init_conditions(&init);
    xc_cond_def six = TextCondition("S7", Op::Equal, "never");
    ASSERT_EQ(xc_put_condition(set, &six), 1);
    xio_rd_first(*file, kJob, 0, kNoLock);
    EXPECT_EQ(xc_meets_conditions(set, *file, kJob, 0, 1, 1), 1) << "skipped as unlinked";
}

TEST_F(Conditions, PuttingResolvesTheOperandsOrStoresNothing)
{
    const short set = Set({});
    xc_cond_def first = Condition("HOURS", Op::Equal, 1, Connector::Or);
    ASSERT_EQ(xc_put_condition(set, &first), 1);
    EXPECT_EQ(+first.connector, Connector::None);
    EXPECT_EQ(+first.left.file, *file);
    EXPECT_EQ(+first.left.number, Field("HOURS"));
    EXPECT_EQ(+first.left.record_type, kJob);

    xc_cond_def unknown = Condition("HOURS", Op::Equal, 1);
    CopyText(unknown.left.name, "NOSUCH");
    xc_cond_def otherFile = Condition("HOURS", Op::Equal, 1);
    otherFile.left.file_type = 'Q';
    xc_cond_def missing = FormulaCondition("Nowhere", FieldType::Numeric, Op::Equal, 1);
    xc_cond_def otherType = FormulaCondition("Greeting", FieldType::Numeric, Op::Equal, 1);
    xc_cond_def rightUnknown = Condition("HOURS", Op::Equal, 1);
    rightUnknown.right = Operand("HOURS");
    CopyText(rightUnknown.right.name, "NOSUCH");
    // The formula that the left side loaded is given back when the right side fails.
    xc_cond_def leftFormula = FormulaCondition("Seven", FieldType::Numeric, Op::Equal, 1);
    leftFormula.right = rightUnknown.right;
    const short probe = xf_load_formula("Seven", nullptr);
    xf_free_formula(probe);
    for (xc_cond_def* refused : {&unknown, &otherFile, &missing, &otherType, &rightUnknown, &leftFormula})
        EXPECT_EQ(xc_put_condition(set, refused), 0) << refused->left.name;
    EXPECT_EQ(xf_load_formula("Seven", nullptr), probe) << "no refused formula is kept";

    xc_reset_conditions(set);
    xc_cond_def read;
    EXPECT_EQ(xc_get_condition(set, &read), 1);
    EXPECT_EQ(xc_get_condition(set, &read), 0);
    EXPECT_EQ(xc_get_condition(set, &read), 0);
    xc_reset_conditions(set);
    EXPECT_EQ(xc_get_condition(set, &read), 1);
    EXPECT_EQ(xc_conditions_exist(set, *file, kJob), 1);
    EXPECT_EQ(xc_conditions_exist(set, *file, kCustomer), 0);
}

TEST_F(Conditions, ACallerFormulaWaitsForItsResolverAndCountsAsEmptyMeanwhile)
{
    const short set = Set({});
    xc_cond_def mine = FormulaCondition("Mine", FieldType::Numeric, Op::Equal, 7);
    mine.left.sub_kind = FormulaOrigin::Caller;
    ASSERT_EQ(xc_put_condition(set, &mine), 1);
    EXPECT_EQ(+mine.left.number, -1);
    xio_rd_first(*file, kJob, 0, kNoLock);
    EXPECT_EQ(xc_meets_conditions(set, *file, kJob, 0, 0, 0), 0);

    static short seven;
    seven = xf_load_formula("Seven", nullptr);
    xc_init_def callbacks = JobSet();
    callbacks.resolve_fn = [](short kind, short sub, const char* name, short* number, intptr_t) {
        *number = kind == OperandKind::Formula && sub == FormulaOrigin::Caller && std::string(name) == "Mine"
                      ? seven
                      : short{0};
    };
    xc_change_condition(set, &callbacks);
    EXPECT_EQ(xc_meets_conditions(set, *file, kJob, 0, 0, 0), 1);
    xc_term_conditions(set);
    xf_free_formula(seven);
}

TEST_F(Conditions, CallerOperandsTakeTheirValueFromTheCaller)
{
    xc_init_def init = JobSet();
    init.user_data = 40;
    init.resolve_fn = [](short, short, const char*, short* number, intptr_t) { *number = 9; };
    init.value_fn = [](short kind, short sub, short number, x_value_def* value, intptr_t user) {
        value->num = kind * 1000 + sub * 100 + number + static_cast<double>(user);
    };
    const short set = xc_init_conditions(&init);
    xc_cond_def prompt{.left = {.kind = OperandKind::Caller, .sub_kind = 3, .value_type = FieldType::Numeric},
                       .op = Op::Equal};
    CopyText(prompt.left.name, "Cut-off");
    prompt.right.value_type = FieldType::Numeric;
    Store<double>(prompt.value, 5349);
    ASSERT_EQ(xc_put_condition(set, &prompt), 1);
    EXPECT_EQ(xc_meets_conditions(set, *file, kJob, 0, 0, 0), 1);
}

TEST_F(Conditions, TheTextFormReadsAsTheUserWroteIt)
{
    const short set =
        Set({TextCondition("TITLE", Op::AtLeast, "M"), Condition("BALANCE", Op::Equal, 0, Connector::Or),
             FormulaCondition("Seven", FieldType::Numeric, Op::NotEqual, 7, Connector::And)});
    char text[120];
    std::vector<std::string> plain;
    while (xc_get_alpha_condition(set, text, sizeof text, 0))
        plain.push_back(text);
    EXPECT_THAT(plain, ElementsAre("Title GE \"M\"", "OR Balance EQ 0", "AND Seven NE "));
    xc_reset_conditions(set);
    xc_get_alpha_condition(set, text, sizeof text, 1);
    EXPECT_STREQ(text, "Title(TS - job) GE \"M\"");
    char cut[8];
    xc_reset_conditions(set);
    EXPECT_EQ(xc_get_alpha_condition(set, cut, sizeof cut, 1), 1);
    EXPECT_STREQ(cut, "Title(T");
}

// A "1.2" part at its offsets: kind, sub-kind, name, number (or operator, or connector), application code,
// file number, file-type letter, file code, record type, value type, key section, part, group flag, value
// text and value.
std::vector<uint8_t> Part(short part, short kindOrWord, const char* name = "", const char* text = "")
{
    std::vector<uint8_t> record(120);
    Store<short>(&record[0], part == 1 || part == 3 ? kindOrWord : short{0});
    Store<short>(&record[2], 4);
    std::memcpy(&record[4], name, std::strlen(name));
    Store<short>(&record[30], part == 2 || part == 4 ? kindOrWord : short{11});
    std::memcpy(&record[32], "TS", 2);
    Store<short>(&record[36], 6);
    record[38] = 'L';
    Store<short>(&record[40], 1);
    Store<short>(&record[42], 2);
    Store<short>(&record[44], 1);
    Store<short>(&record[48], 3);
    Store<short>(&record[50], part);
    Store<short>(&record[52], 1);
    std::memcpy(&record[56], text, std::strlen(text));
    Store<double>(&record[88], 12.5);
    return record;
}

TEST(ConditionRecords, OldVersionsConvert)
{
    for (auto [version, size] : {std::pair("1.0", 118), {"1.1", 118}, {"1.2", 120}, {"1.3", 210}})
        EXPECT_EQ(xc_def_size(version), size) << version;

    xc_cond_def merged{};
    for (const auto& part : {Part(1, OperandKind::Field, "HOURS"), Part(2, Op::AtMost),
                             Part(3, OperandKind::None, "", "12.5"), Part(4, Connector::Or), Part(7, 99)})
        xc_convert_condition(part.data(), &merged, "1.2");
    EXPECT_STREQ(merged.left.name, "HOURS");
    EXPECT_EQ(+merged.left.sub_kind, 4);
    EXPECT_EQ(+merged.left.number, 11);
    EXPECT_STREQ(merged.left.application, "TS");
    EXPECT_EQ(+merged.left.file, 6);
    EXPECT_EQ(+merged.left.file_type, 'L');
    EXPECT_EQ(+merged.left.record_type, 2);
    EXPECT_EQ(+merged.left.key_section, 3);
    EXPECT_EQ(+merged.group, 1);
    EXPECT_EQ(+merged.op, Op::AtMost);
    EXPECT_EQ(+merged.connector, Connector::Or);
    EXPECT_STREQ(merged.value_text, "12.5");
    EXPECT_EQ(Load<double>(merged.value), 12.5);

    // "1.1" lacks the sub-kind word: it becomes a "1.2" part with sub-kind 1.
    std::vector<uint8_t> old(118);
    Store<short>(&old[0], OperandKind::Field);
    std::memcpy(&old[2], "JOB", 3);
    Store<short>(&old[28], 7);
    Store<short>(&old[48], 3); // the part
    std::memcpy(&old[54], "\"x\"", 3);
    xc_cond_def widened{};
    xc_convert_condition(old.data(), &widened, "1.1");
    const auto* part = reinterpret_cast<const uint8_t*>(&widened);
    EXPECT_EQ(Load<short>(part + 2), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(part + 4), "JOB");
    EXPECT_EQ(Load<short>(part + 30), 7);
    EXPECT_EQ(Load<short>(part + 50), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(part + 56), "\"x\"");

    std::vector<uint8_t> first(118, 0xAB);
    xc_cond_def copied{};
    xc_convert_condition(first.data(), &copied, "1.0");
    EXPECT_EQ(Load<short>(reinterpret_cast<const uint8_t*>(&copied) + 46), 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&copied)[45], 0xAB);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&copied)[118], 0);
}

std::string FatalOf(const std::function<void()>& body)
{
    const Outcome outcome = Watch(body);
    return outcome.exitCode == 1 ? Shown(outcome) : "no abort";
}

TEST_F(Conditions, MistakesEndInTheirNumberedMessage)
{
    EXPECT_THAT(FatalOf([] { xc_def_size("2.0"); }),
                HasSubstr(FatalText(kn::select::Fault::BadConditionVersion)));
    EXPECT_THAT(FatalOf([] {
                    xc_cond_def out{};
                    xc_convert_condition(&out, &out, "1.3");
                }),
                HasSubstr(FatalText(kn::select::Fault::BadConditionVersion)));
    EXPECT_THAT(FatalOf([] { xc_reset_conditions(7); }),
                HasSubstr(FatalText(kn::select::Fault::BadConditionSet)));
    EXPECT_THAT(FatalOf([] { xc_changed_conditions(0); }),
                HasSubstr(FatalText(kn::select::Fault::BadConditionSet)));
    EXPECT_THAT(FatalOf([this] {
                    const xc_init_def init = JobSet();
                    for (int n = 0; n <= kMaxConditionSets; ++n)
                        xc_init_conditions(&init);
                }),
                HasSubstr(FatalText(kn::select::Fault::TooManyConditionSets)));
    const xc_init_def init = JobSet();
    const short set = xc_init_conditions(&init);
    xc_term_conditions(set);
    EXPECT_THAT(FatalOf([set] { xc_reset_conditions(set); }),
                HasSubstr(FatalText(kn::select::Fault::BadConditionSet)));
}

class ConditionSteps : public Conditions {
protected:
    ConditionSteps() { NewStep("Jobs", kTask); }
    ~ConditionSteps() override { _xm_set_status(knApplication::NoMacro); }

    static constexpr unsigned short kTask = 4100;

    // Gives a number field other decimals and carries its stored values over, as Upgrade Files does.
    void CarryToDecimals(short recordType, const char* name, short decimals)
    {
        xio_fld_def definition;
        xio_get_fld_def(*file, Field(name), &definition, kFull);
        const double factor = std::pow(10.0, decimals - definition.decimals);
        definition.decimals = decimals;
        ASSERT_EQ(xio_chg_field_def(*file, Field(name), &definition), Status::Ok);
        for (short status = xio_rd_first(*file, recordType, 0, kLock); status == Status::Ok;
             status = xio_rd_next(*file, recordType, 0, kLock)) {
            x_value_def value{};
            xio_get_field(*file, 0, Field(name), &value);
            value.num = std::round(value.num * factor);
            xio_put_field(*file, 0, Field(name), &value);
            ASSERT_EQ(xio_rep_record(*file, recordType, nullptr), Status::Ok);
        }
    }
};

TEST_F(ConditionSteps, ARecordedStepSelectsTheSameRecordsWhenPlayedAndInTheBackground)
{
    _xm_set_status(knApplication::RecordingStep);
    const xc_init_def init = JobSet(kTask);
    const short recorded = xc_init_conditions(&init);
    for (xc_cond_def c :
         {TextCondition("TITLE", Op::AtLeast, "M"), Condition("BALANCE", Op::Equal, 0, Connector::Or),
          FormulaCondition("Seven", FieldType::Numeric, Op::Equal, 7, Connector::And)})
        ASSERT_EQ(xc_put_condition(recorded, &c), 1);
    const std::vector<std::string> selected = Scan(recorded);
    ASSERT_EQ(selected, Filter([&] { return CompareNoCase(Title(), "M") >= 0 || Number("BALANCE") == 0; }));
    xc_term_conditions(recorded);
    xm_step_def step;
    xm_get_step(0, &step);
    ASSERT_EQ(+step.num_conditions, 3);

    _xm_set_status(knApplication::RunningMacro);
    const short played = xc_init_conditions(&init);
    EXPECT_EQ(Scan(played), selected);
    _xm_set_status(knApplication::RecordingStep); // records them once more, to be read from the start
    xc_term_conditions(played);

    _xm_set_status(knApplication::NoMacro);
    Application application({.background = true});
    const short background = xc_init_conditions(&init);
    EXPECT_EQ(Scan(background), selected);
}

// What a played step cannot put is kept in the words of the Condition Selection window, operands that no
// longer resolve by their names, and so is a field that now holds another kind of value; the set holds the
// rest, as putting them one by one would.
TEST_F(ConditionSteps, StepConditionsThatNoLongerResolveAreKeptByTheirText)
{
    _xm_set_status(knApplication::RecordingStep);
    xc_cond_def gone = Condition("HOURS", Op::Below, 1);
    CopyText(gone.left.name, "OVERTIME");
    xc_cond_def otherFile = Condition("HOURS", Op::Equal, 1);
    otherFile.left.file_type = 'Q';
    xc_cond_def rightGone = Condition("HOURS", Op::AtLeast, 1);
    rightGone.right = Operand("HOURS");
    CopyText(rightGone.right.name, "OVERTIME");
    xc_cond_def kept = Condition("HOURS", Op::Equal, 1);
    xc_cond_def missing = FormulaCondition("Nowhere", FieldType::Numeric, Op::Above, 1);
    CopyText(missing.value_text, "1");
    xc_cond_def retyped = Condition("HOURS", Op::Equal, 1); // recorded when the title was a number
    CopyText(retyped.left.name, "TITLE");
    bool append = false;
    for (const xc_cond_def* c : {&gone, &otherFile, &kept, &rightGone, &missing, &retyped})
        xm_put_condition(kTask, c, std::exchange(append, true));

    _xm_set_status(knApplication::RunningMacro);
    const xc_init_def init = JobSet(kTask);
    const short played = xc_init_conditions(&init);
    EXPECT_THAT(
        select::StepConditionsNotTaken(played),
        ElementsAre("OVERTIME LT 1", "HOURS EQ 1", "Hours GE OVERTIME", "Nowhere GT 1", "Title EQ 1"));
    char text[300];
    std::vector<std::string> put;
    for (xc_reset_conditions(played); xc_get_alpha_condition(played, text, sizeof text, 0);)
        put.push_back(text);
    EXPECT_THAT(put, ElementsAre("Hours EQ 1"));
}

// A step recorded on a balance of two decimals, played after the balance took three and then one (its stored
// values carried over, as Upgrade Files does): its literals keep the values that the user typed.
TEST_F(ConditionSteps, AStepConditionOnANumberKeepsItsValueWhenTheFieldTakesOtherDecimals)
{
    _xm_set_status(knApplication::RecordingStep);
    const xc_init_def init = JobSet(kTask);
    const short recorded = xc_init_conditions(&init);
    xc_cond_def above = Condition("BALANCE", Op::Above, 150);
    CopyText(above.value_text, "1.50");
    xc_cond_def below = Condition("BALANCE", Op::Below, -500, Connector::Or);
    CopyText(below.value_text, "5.00-");
    for (xc_cond_def* c : {&above, &below})
        ASSERT_EQ(xc_put_condition(recorded, c), 1);
    xc_term_conditions(recorded);

    _xm_set_status(knApplication::RunningMacro);
    for (const short decimals : {2, 3, 1}) {
        CarryToDecimals(kCustomer, "BALANCE", decimals);
        const short played = xc_init_conditions(&init);
        EXPECT_EQ(Scan(played), Filter([&] {
                      const double value = Number("BALANCE") / std::pow(10.0, decimals);
                      return value > 1.5 || value < -5;
                  }))
            << decimals << " decimals";
        _xm_set_status(knApplication::ChangingStep); // as the step is changed, and recorded again
        xc_term_conditions(played);
        _xm_set_status(knApplication::RunningMacro);
    }
}

// The value text tells the decimals also where it has no point, as a whole number of hours, or where it shows
// a negative number in parentheses.
TEST_F(ConditionSteps, AStepConditionKeepsAWholeOrBracketedNumberWhenTheFieldTakesOtherDecimals)
{
    const struct {
        const char* field;
        short recordType;
        short op;
        double units;
        const char* text;
        short decimals;
        std::function<bool(double)> selects; // given the field's value in its new units
    } cases[]{
        {"HOURS", kJob, Op::AtLeast, 5, "5", 2, [](double hours) { return hours >= 500; }},
        {"BALANCE", kCustomer, Op::Below, -300, "(3.00)", 3, [](double balance) { return balance < -3000; }},
    };
    const xc_init_def init = JobSet(kTask);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        _xm_set_status(knApplication::RecordingStep);
        const short recorded = xc_init_conditions(&init);
        xc_cond_def condition = Condition(c.field, c.op, c.units);
        CopyText(condition.value_text, c.text);
        ASSERT_EQ(xc_put_condition(recorded, &condition), 1);
        xc_term_conditions(recorded);

        CarryToDecimals(c.recordType, c.field, c.decimals);
        _xm_set_status(knApplication::RunningMacro);
        const short played = xc_init_conditions(&init);
        const std::vector<std::string> expected = Filter([&] { return c.selects(Number(c.field)); });
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Scan(played), expected);
        xc_term_conditions(played);
    }
}

// A step recorded on a formula of two decimals, played after the formula was saved again with other
// decimals: "Limit GE 3.50" still means 3.50, as over a field that took other decimals, and "Limit EQ 1.15"
// recorded again while Limit had none still finds 1.15 once Limit has two again.
TEST_F(ConditionSteps, AStepConditionOnAFormulaKeepsItsValueWhenTheFormulaTakesOtherDecimals)
{
    const xc_init_def init = JobSet(kTask);
    for (const auto& c : kLimitCases) {
        SaveFormula("Limit", "3.75");
        _xm_set_status(knApplication::RecordingStep);
        const short recorded = xc_init_conditions(&init);
        xc_cond_def limit = FormulaCondition("Limit", FieldType::Numeric, c.op, c.units);
        CopyText(limit.value_text, c.text);
        xc_cond_def hours = Condition("HOURS", Op::Above, 4, Connector::And);
        for (xc_cond_def* condition : {&limit, &hours})
            ASSERT_EQ(xc_put_condition(recorded, condition), 1);
        xc_term_conditions(recorded);

        _xm_set_status(knApplication::RunningMacro);
        for (const LimitVersion& version : c.versions) {
            SaveFormula("Limit", version.source);
            const short played = xc_init_conditions(&init);
            EXPECT_EQ(Scan(played), ChosenBy(version)) << c.text << " over " << version.source;
            _xm_set_status(knApplication::ChangingStep); // as the step is changed, and recorded again
            xc_term_conditions(played);
            _xm_set_status(knApplication::RunningMacro);
        }
    }
}

TEST_F(ConditionSteps, DamagedStepConditionsAreDroppedOrMeetAsTheyStand)
{
    _xm_set_status(knApplication::RecordingStep);
    std::vector<xc_cond_def> stored;
    xc_cond_def unterminated = TextCondition("TITLE", Op::Equal, "");
    std::memset(unterminated.left.name, 'X', sizeof unterminated.left.name);
    std::memset(unterminated.value, 'Y', sizeof unterminated.value);
    std::memset(unterminated.value_text, 'Z', sizeof unterminated.value_text);
    xc_cond_def longValue = TextCondition("TITLE", Op::Equal, "");
    std::memset(longValue.value, 'Y', sizeof longValue.value);
    std::memset(longValue.value_text, 'Z', sizeof longValue.value_text);
    xc_cond_def badOperator = Condition("HOURS", 99, 1);
    xc_cond_def badKind = Condition("HOURS", Op::Equal, 1);
    badKind.left.kind = 77;
    badKind.left.number = 3;
    for (const xc_cond_def* c : {&unterminated, &longValue, &badOperator, &badKind})
        xm_put_condition(kTask, c, c != &unterminated);

    _xm_set_status(knApplication::RunningMacro);
    const xc_init_def init = JobSet(kTask);
    const short played = xc_init_conditions(&init);
    char text[300];
    std::vector<std::string> kept;
    while (xc_get_alpha_condition(played, text, sizeof text, 0))
        kept.push_back(text);
    EXPECT_THAT(kept, ElementsAre("Title EQ " + std::string(50, 'Z'), "Hours1", "HOURS EQ 1"));
    EXPECT_THAT(Scan(played), ElementsAre())
        << "nor does an unknown operator, nor an operand of no known kind";
}

} // namespace
} // namespace kn::test
