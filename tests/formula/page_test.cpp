// The rules that docs/formulas.md calls surprising, as its table of examples gives them.
#include "platform/sys/text.h"
#include "tests/formula/fixture.h"

#include <cmath>
#include <fstream>
#include <regex>

namespace kn::test {
namespace {

struct Example {
    std::string formula;
    std::string gives;
    int dateStyle;
};

// The rows of the table under "Rules that surprise": | `formula` | gives | note |.
std::vector<Example> PageExamples()
{
    std::ifstream page(std::string(KN_SOURCE_DIR) + "/docs/formulas.md");
    const std::regex row(R"(^\| `([^`]+)` \| (.+?) \|(.*)\|$)");
    const std::regex style(R"(date style (\d))");
    std::vector<Example> examples;
    bool inSection = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with("## "))
            inSection = line == "## Rules that surprise";
        std::smatch cells, styled;
        if (!inSection || !line.starts_with("| `"))
            continue;
        if (!std::regex_match(line, cells, row)) {
            ADD_FAILURE() << "a row that the test cannot read: " << line;
            continue;
        }
        const std::string note = cells[3];
        const bool hasStyle = std::regex_search(note, styled, style);
        examples.push_back({cells[1], cells[2], hasStyle ? std::stoi(styled[1]) : DateStyle::MonthDayYear});
    }
    return examples;
}

struct Page : FormulaTest {
    Page() { OpenLedger(); }

    // A number as an application gets it rounded to the formula's decimals, a text or date as it is shown.
    static std::string Given(short formula)
    {
        xf_formula_def definition{};
        xf_get_formula_def(formula, &definition);
        x_value_def value{};
        xf_eval_formula(formula, nullptr, nullptr, nullptr, &value, 1);
        switch (definition.type) {
        case FieldType::Numeric:
            return Format("%.*f", definition.decimals, value.num / std::pow(10.0, definition.decimals));
        case FieldType::YesNo: return value.yes_no ? "Yes" : "No";
        case FieldType::Date: {
            char text[kAlphaLength + 1] = {};
            xd_alpha_date(&value.date, text, 0, 0, 0, false);
            return '"' + std::string(text) + '"';
        }
        default: return '"' + std::string(value.text ? value.text : value.alpha) + '"';
        }
    }
};

TEST_F(Page, TheRulesThatSurpriseGiveWhatThePageSays)
{
    const std::vector<Example> examples = PageExamples();
    ASSERT_FALSE(examples.empty()) << "the table of docs/formulas.md was not found";
    for (const auto& [formula, gives, dateStyle] : examples) {
        UseDateStyle(dateStyle);
        EXPECT_EQ(Given(Compile(formula)), gives) << formula;
    }
}

} // namespace
} // namespace kn::test
