#include "formula/detail/compiler/arithmetic_shape.h"

#include <algorithm>

namespace kn::formula {
namespace {

constexpr int kMostDecimals = 4;
constexpr int kMostWholeDigits = 9;
constexpr int kDigitsAddedByPower = 3;

Shape Combined(Shape left, Op op, const Shape& right)
{
    const int leftWhole = left.length - left.decimals;
    const int rightWhole = right.length - right.decimals;
    int whole = std::max(leftWhole, rightWhole) + 1;
    int decimals = std::max(left.decimals, right.decimals);
    if (op == Op::Multiply) {
        whole = leftWhole + rightWhole;
        decimals = left.decimals + right.decimals;
    } else if (op == Op::Divide) {
        whole = leftWhole + right.decimals;
        decimals = std::max(decimals, 1);
    } else if (op == Op::Power) {
        whole = leftWhole + kDigitsAddedByPower;
        decimals = left.decimals;
    }
    left.decimals = static_cast<short>(std::min(decimals, kMostDecimals));
    left.length = static_cast<short>(std::min(whole, kMostWholeDigits) + left.decimals);
    left.width = std::max({left.width, right.width, left.length});
    left.isSigned |= right.isSigned || op == Op::Subtract;
    return left;
}

} // namespace

void ArithmeticShape::Add(Op op, const Shape& operand)
{
    if (sum_.type != FieldType::Numeric)
        return;
    if (op == Op::Multiply || op == Op::Divide) {
        Shape& product = term_ ? *term_ : sum_;
        product = Combined(product, op, operand);
    } else {
        sum_ = Result();
        term_ = operand;
        beforeTerm_ = op;
    }
}

Shape ArithmeticShape::Result() const
{
    return term_ ? Combined(sum_, beforeTerm_, *term_) : sum_;
}

} // namespace kn::formula
