// Works out how many digits and decimals a run of arithmetic needs, as its operands arrive.
// Products and quotients are sized before the sums they stand in; a power counts as a sum.
#pragma once

#include "formula/detail/format.h"
#include "formula/detail/token.h"

#include <optional>

namespace kn::formula {

class ArithmeticShape {
public:
    explicit ArithmeticShape(const Shape& first) : sum_(first) {}

    short Type() const { return sum_.type; }
    void Add(Op op, const Shape& operand);
    Shape Result() const;

private:
    Shape sum_;
    std::optional<Shape> term_;
    Op beforeTerm_{};
};

} // namespace kn::formula
