// A formula over three numeric fields, against fetching those fields and computing in C++; and a key typed
// at the end of a long formula in its editor, against the same in a short one.
#include "bench/measure.h"
#include "composition/formula_setup/detail/editor.h"
#include "formula/entry.h"
#include "formula/formula.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/text.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/support/data_file.h"
#include "tests/support/root.h"

#include <cstdlib>

namespace {

using namespace kn;
using bench::Require;

constexpr int kEvaluations = 2'000'000;
constexpr short kLine = 1;
// The values follow the order of the fields in the dictionary below, as they are passed to
// xio_get_field as field numbers.
enum Field : short { kQuantity = 1, kPrice, kCharge };

constexpr char kDictionary[] = R"(dictionary BN F 1.0.0 Orders
    record line quantity
      field QTY    Quantity numeric 6 key
      field PRICE  Price    numeric 8 decimals=2
      field CHARGE Charge   numeric 8 decimals=2)";

// Raised by the operator new below, which replaces the global one for the whole program. The
// default new[] calls it too, so arrays are counted as well.
size_t allocations = 0;

short CompileFormula(short file)
{
    // The order of pushing matters: the formula's text names an item by its position, so \1 is the
    // quantity, \2 the price and \3 the charge.
    xf_entry_state entry{};
    for (const short field : {kQuantity, kPrice, kCharge})
        entry.items.push_back(
            {.kind = EntryItemKind::RecordField, .file = file, .number = kLine, .id = field});
    CopyText(entry.text, "IF(\xFF\1 > 10, \xFF\2 + \xFF\3, 0)");
    Require(xf_compile_formula(&entry));
    return entry.formula;
}

// With the record that main adds, 12 is over 10, so the result is 12.50 + 2.50 = 15. Compiling
// happens before this, outside the time and the count of allocations.
void Evaluate(short formula)
{
    const size_t before = allocations;
    x_value_def result{};
    for (int round = 0; round < kEvaluations; ++round)
        xf_eval_formula(formula, nullptr, nullptr, nullptr, &result, 0);
    // The right result, and no memory taken.
    Require(result.num == 15 && allocations == before);
}

void Compute(short file)
{
    x_value_def value{};
    // Returns the number by value, since the next fetch overwrites the shared value before the sum
    // is made.
    const auto fetch = [&](short field) {
        xio_get_field(file, kLine, field, &value);
        return value.num;
    };
    // Price and charge come back in hundredths, so 1250 / 100 + 250 / 100 gives the same 15. They
    // are fetched after the quantity has passed the test, which 12 does each round.
    for (int round = 0; round < kEvaluations; ++round)
        bench::Keep(fetch(kQuantity) > 10 ? fetch(kPrice) / 100 + fetch(kCharge) / 100 : 0);
}

// The message function is a plain function and can capture nothing, so it finds the editor here.
// Null means that keys are dropped.
composition::FormulaEditor* editor = nullptr;

short OnEditorMessage(short, short message, short, short, short a3, short a4, short)
{
    // The window can send messages while it is opened or closed, when no editor is set; the null
    // test covers both.
    if (message == InputEvent::Key && editor)
        editor->Key(a3, static_cast<char>(a4));
    return 1;
}

// A formula of words and references, as a user writes them.
std::string FormulaOfLength(size_t length)
{
    std::string text;
    // A reference takes 2 bytes and the words 19, so the size goes 0, 2, 21, 40 and a new
    // reference starts at each multiple of 40. The braces make a string of two characters, the
    // marker and item number 1.
    while (text.size() < length)
        text += text.size() % 40 == 0 ? std::string{kItemMarker, 1} : "IF(a > 12, b, c) + ";
    text.resize(length);
    // The cut can part a marker from its item number, as at a length of 41. A space takes its
    // place, so that no reference is left half. The length must be at least 1.
    if (text[length - 1] == kItemMarker)
        text[length - 1] = ' ';
    return text;
}

// Each key is painted before the next comes.
double SecondsToType(gui::TestDriver& user, size_t length)
{
    xw_wind_def definition{
        .rows = 10, .columns = 46, .vertical_scroll = 1, .popup = 1, .message_fun = OnEditorMessage};
    const short window = xw_open_window(&definition);
    xf_entry_state entry{};
    xf_entry_item item{.kind = EntryItemKind::RecordField, .text_length = 6};
    CopyText(item.text, "Amount");
    entry.items.push_back(item);
    CopyText(entry.text, FormulaOfLength(length));
    composition::FormulaEditor ours(entry);
    editor = &ours;
    ours.Open(window);
    ours.Load();
    ours.Key(KeyCode::Down, 0);
    // 4,000 characters in at most 46 columns fill at least 87 rows, so 200 presses leave room for
    // wrapping.
    for (int row = 0; row < 200; ++row)
        ours.Key(KeyCode::Down, 0);
    xw_set_active_window(window);
    xw_refresh();
    user.Settle();
    const double seconds = bench::Seconds([&] {
        // The 400 keys are 200 pairs of an x and a Backspace, so the text ends at its first
        // length, as the check below expects. An odd count would fail it.
        for (int key = 0; key < 400; ++key) {
            user.Type(key % 2 ? "{Backspace}" : "x");
            user.Settle();
        }
    });
    // The keys reached the editor.
    Require(ours.Changed() && std::strlen(entry.text) == length);
    // Cleared before the window closes, so that no late message reaches the editor, a local of
    // this function.
    editor = nullptr;
    xw_cls_window(window);
    return seconds;
}

} // namespace

[[gnu::noinline]] void* operator new(size_t size)
{
    ++allocations;
    return std::malloc(size);
}

// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free. The compiler may call either one.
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
        // The block closes the data file before xio_terminate runs.
        const auto file = test::DataFile::Create(R"(C:\orders.bnf)", "bnf");
        file.Add(kLine, {{"QTY", "12"}, {"PRICE", "1250"}, {"CHARGE", "250"}});
        const short formula = CompileFormula(file);
        bench::Figure(
            "formula.evaluate", 3.0, [&] { return bench::Seconds([&] { Evaluate(formula); }); },
            [&] { return bench::Seconds([&] { Compute(file); }); });
    }
    xio_terminate();

    gui::TestDriver user;
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
    // Both sides run the same code, so the ratio tells how the cost of a key grows from 10
    // characters to 4,000.
    bench::Figure(
        "formula.keystroke", 3.0, [&] { return SecondsToType(user, 4000); },
        [&] { return SecondsToType(user, 10); });
    _xw_close_all_windows();
}
