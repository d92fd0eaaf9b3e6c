// A small ledger, and a way to type formulas over it. What would be picked from a list stands in brackets:
//
//     [AMOUNT]   [JOB.2] a key part    [NAME<CUST] through a link    [@Tax] a formula    [@*Mine] a design
//     formula [notes]    [item]                [system 1]                    [ZZ 1] a library function
#pragma once

#include "formula/detail/compiler/compiler.h"
#include "formula/formula.h"
#include "tests/support/data_file.h"

#include <gtest/gtest.h>

namespace kn::test {

class FormulaTest : public testing::Test {
protected:
    static constexpr short kCustomer = 1;
    static constexpr short kInvoice = 2;
    static constexpr short kByJob = 1;
    static constexpr short kItemGroup = 3;
    static constexpr char kLedgerPath[] = R"(C:\ledger.tsm)";
    static constexpr char kPublicFile[] = R"(C:\Program Files\Wendmarrow\formula\user.frm)";

    FormulaTest();
    ~FormulaTest() override;

    // The first customer and the first invoice are current.
    void OpenLedger();
    static void UseDateStyle(int style);

    xf_entry_state Typed(std::string_view source, std::string_view name = "Test");
    // Formulas run on the invoice. 0 when it is refused.
    short Compile(xf_entry_state& entry);
    short Compile(std::string_view source, std::string_view name = "Test");
    // Adds or replaces it in its file.
    void Define(std::string_view name, std::string_view source);
    xf_put_file_def Offer(short formula = 0);
    short Load(const char* name);

    // "12.5", "yes", "1999-12-31", "8:30:00", or the text.
    static std::string Result(short formula);

    std::optional<DataFile> ledger;
    std::vector<xf_group_def> offers;
    static inline std::map<std::string, short> designFormulas;

    std::vector<std::string> messages;
    short answer = 0;

private:
    xf_entry_item Picked(const std::string& what);

    formula::ScopedListener listener_;
};

} // namespace kn::test
