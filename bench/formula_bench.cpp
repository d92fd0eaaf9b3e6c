// A formula over three numeric fields, against fetching those fields and computing in C++.
#include "bench/measure.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "platform/sys/text.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <cstdlib>
#include <stdexcept>

namespace {

using namespace kn;

constexpr int kEvaluations = 2'000'000;
constexpr short kLine = 1;
enum Field : short { kQuantity = 1, kPrice, kCharge };

constexpr char kDictionary[] = R"(dictionary BN F 1.0.0 Orders
    record line quantity
      field QTY    Quantity numeric 6 key
      field PRICE  Price    numeric 8 decimals=2
      field CHARGE Charge   numeric 8 decimals=2)";

size_t allocations = 0;

short CompileFormula(short file)
{
    xf_entry_state entry{};
    for (const short field : {kQuantity, kPrice, kCharge})
        entry.items.push_back(
            {.kind = EntryItemKind::RecordField, .file = file, .number = kLine, .id = field});
    CopyText(entry.text, "IF(\xFF\1 > 10, \xFF\2 + \xFF\3, 0)");
    if (!xf_compile_formula(&entry))
        throw std::runtime_error("the formula was refused");
    return entry.formula;
}

void Evaluate(short formula)
{
    const size_t before = allocations;
    x_value_def result{};
    for (int round = 0; round < kEvaluations; ++round)
        xf_eval_formula(formula, nullptr, nullptr, nullptr, &result, 0);
    if (result.num != 15 || allocations != before)
        throw std::runtime_error("the formula gave a wrong result, or allocated memory");
}

void Compute(short file)
{
    x_value_def value{};
    const auto fetch = [&](short field) {
        xio_get_field(file, kLine, field, &value);
        return value.num;
    };
    for (int round = 0; round < kEvaluations; ++round)
        bench::Keep(fetch(kQuantity) > 10 ? fetch(kPrice) / 100 + fetch(kCharge) / 100 : 0);
}

} // namespace

[[gnu::noinline]] void* operator new(size_t size)
{
    ++allocations;
    return std::malloc(size);
}

[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

int main()
{
    const test::ScopedRoot root;
    test::InstallSystem();
    test::InstallDictionary("bnf", kDictionary);
    xio_initialize();
    {
        const auto file = test::DataFile::Create(R"(C:\orders.bnf)", "bnf");
        file.Add(kLine, {{"QTY", "12"}, {"PRICE", "1250"}, {"CHARGE", "250"}});
        const short formula = CompileFormula(file);
        bench::Figure(
            "formula.evaluate", 3.0, [&] { return bench::Seconds([&] { Evaluate(formula); }); },
            [&] { return bench::Seconds([&] { Compute(file); }); });
    }
    xio_terminate();
}
