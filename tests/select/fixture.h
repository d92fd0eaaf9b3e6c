// A small job book: customers, and the jobs of each under a key of customer and job number. A job reaches
// its customer through the customer key format; texts with accents and negative job numbers are among the
// keys, and job 3 of each customer is an "\xC9tude". A formula file holds a number formula, a text formula
// and an accumulating one.
#pragma once

#include "formula/internal/hooks.h"
#include "select/conditions.h"
#include "select/ranges.h"
#include "tests/support/data_file.h"
#include "tests/support/formulas.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kn::test {

class Selection : public testing::Test {
protected:
    static constexpr short kCustomer = 1;
    static constexpr short kJob = 2;
    static constexpr short kNote = 3;   // keyed by a field without a key format: never linked
    static constexpr short kSix = 4;    // more key fields than a link holds
    static constexpr short kPerson = 5; // people, by number and by each of their fields
    static constexpr short kByPersonName = 3;
    static constexpr short kByBirth = 4;
    static constexpr short kByPhone = 5;
    static constexpr short kByKind = 6;
    static constexpr short kByName = 1;
    static constexpr short kByDone = 2;
    static constexpr short kCustomerKind = 30;

    // While it lives, a formula's pick list has one group: the jobs of the book open as `file`, its main
    // record.
    class JobsAsMainRecord {
    public:
        explicit JobsAsMainRecord(short file);
        ~JobsAsMainRecord();
        JobsAsMainRecord(const JobsAsMainRecord&) = delete;
        JobsAsMainRecord& operator=(const JobsAsMainRecord&) = delete;

    private:
        formula::SelectionHooks kept_;
    };

    Selection();
    ~Selection() override;

    // Makes customer codes, stored in six characters, a key format of sections at most `largest` wide.
    static void SectionCustomerCodes(short largest);
    // The company's sections of customer codes: `first` characters, then two of `rest`, joined by "-".
    static void PutCustomerSections(short first, short rest);

    // The date style of this user, as Options keeps it, and in force.
    static void UseDateStyle(short style);
    // A customer who is a customer since the date given ("2024-04-03"), with one job, numbered 1.
    void AddCustomerSince(const char* code, const char* since);

    // Adds customers, each with jobs numbered from `firstJob`.
    void AddJobs(const std::vector<std::string>& customers, int firstJob, int jobsEach);

    short Field(const char* name) const { return file->Field(name); }
    std::string Get(const char* name) const { return file->Get(name); }
    double Number(const char* name) const;
    // The job in the buffer as "CUSTOMER/JOB".
    std::string JobKey() const;
    // The first word of each of the active list window's lines, from the first list row on.
    static std::vector<std::string> ShownLines(short lines);

    // Every job in key order that the predicate selects, read with the customer in its buffer.
    std::vector<std::string> Filter(const std::function<bool()>& selects, short key = 0);

    // A field of the book compared with a literal of the field's type.
    xc_cond_def Condition(const char* field, short op, double number, short connector = 0) const;
    xc_cond_def TextCondition(const char* field, short op, const char* text, short connector = 0) const;
    xc_operand_def Operand(const char* field) const;
    xc_init_def JobSet(short task = 0) const;
    static void DefineFormula(const char* name, const char* source);
    // An empty book in place of the fixture's, whose text keys a language orders.
    void OrderKeysByALanguage();
    // A field of the book's record of this type, as a formula picks it from the book's list, through the
    // link field where one is named.
    xf_entry_item Item(short record, const char* field, const char* link = nullptr) const;
    // A formula of the book's items, compiled as Formula Setup compiles it: the text names each item by
    // kItemMarker and its number from 1. The caller frees it; 0 where it does not compile.
    short Compiled(const char* name, const std::string& source, std::vector<xf_entry_item> items) const;

    // "All hours" and "Customer hours": ASUM of the jobs' hours, and of each customer's, stored as Formula
    // Setup stores them and loaded bound to the book. The caller frees them.
    std::array<short, 2> LoadHourTotals() const;
    // What a total has gathered, not rounded.
    static double Total(short formula);

    // A line of a report that totals the jobs it lists as it lists them, with the two totals beside it.
    struct TotalsLine {
        std::string job;
        std::string customer;
        double hours = 0;
        double all = 0;
        double ofCustomer = 0;
    };
    // The job in the buffer, before its totals are gathered.
    TotalsLine ListedJob() const;
    // Each line shows the hours of every line listed, and of the lines of its customer.
    static void ExpectTotalsOfTheListed(const std::vector<TotalsLine>& lines, const std::string& what);

    std::optional<DataFile> file;
};

} // namespace kn::test
