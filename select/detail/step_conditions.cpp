// The rules by which a condition read from a macro step is taken against the dictionary of today.
#include "select/detail/step_conditions.h"

#include "base/values.h"
#include "platform/sys/text.h"
#include "select/detail/texts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kn::select {
namespace {

// The decimals in whose units a literal number is held, read from its value text: "1.50" held as 150 is in
// units of two decimals, held as 1500 in units of three, and "5" held as 5 in units of none. None for zero,
// which is the same in all, or a text that is not the number. A negative number may be shown in parentheses.
std::optional<int> DecimalsOfUnits(std::string_view text, double units)
{
    std::string digits;
    int after = -1;
    for (const char c : text) {
        if (IsDigit(c)) {
            digits += c;
            after += after >= 0 ? 1 : 0;
        } else if (c == '.' && after < 0) {
            after = 0;
        } else if (c != ',' && c != '-' && c != '+' && c != '(' && c != ')' && c != ' ') {
            return std::nullopt;
        }
    }
    constexpr int kMostDigits = 15;
    if (digits.empty() || digits.size() > kMostDigits || units == 0)
        return std::nullopt;
    after = std::max(after, 0);
    const double written = std::stod(digits);
    for (int decimals = 0; decimals <= kMostDigits; ++decimals)
        if (std::abs(Rescaled(written, after, decimals) - std::abs(units)) <= std::abs(units) * 1e-12)
            return decimals;
    return std::nullopt;
}

// The kinds of value that compare alike.
short ComparedAs(short type)
{
    if (IsText(type))
        return FieldType::Alpha;
    return type >= FieldType::SocialSecurity && type <= FieldType::Combo ? short{FieldType::Numeric} : type;
}

} // namespace

// Multiplied or divided by a power of ten. Divided, 115 units of two decimals are 1.15 of none, which no
// double holds exactly; multiplied again, they come back a few of the last bits off 115, and are taken as
// 115: a number is whole in units of the decimals it was typed with, which a comparison counts on.
double Rescaled(double units, int from, int to)
{
    const double scale = std::pow(10.0, std::abs(to - from));
    if (to < from)
        return units / scale;
    const double scaled = units * scale;
    const double whole = std::round(scaled);
    return std::abs(scaled - whole) <= std::abs(scaled) * 4 * std::numeric_limits<double>::epsilon() ? whole
                                                                                                     : scaled;
}

bool HoldsWhatWasRecorded(const xc_operand_def& operand, const FieldFacts& facts)
{
    return operand.kind != OperandKind::Field || operand.name[0] == '\0' ||
           ComparedAs(operand.value_type) == ComparedAs(facts.type);
}

void InUnitsOfTheLeftSide(ConditionEntry& entry)
{
    if (entry.right.name[0] != '\0' || entry.left.value_type != FieldType::Numeric)
        return;
    if (entry.left.kind == OperandKind::Field ? entry.leftFacts.type != FieldType::Numeric
                                              : entry.left.kind != OperandKind::Formula)
        return;
    const short decimals = DecimalsOf(entry.left, entry.leftFacts);
    const double units = Load<double>(entry.value);
    const std::optional<int> held = DecimalsOfUnits(TextOf(entry.valueText), units);
    if (decimals >= 0 && held && *held != decimals)
        Store<double>(entry.value, Rescaled(units, *held, decimals));
}

} // namespace kn::select
