// A formula in memory, and the table of handles. The formula that a caller asked for is a *root*. Those
// that it uses, directly or not, are its *parts*: each is loaded once, has a handle of its own, and lives
// as long as the root. The root also holds the accumulation levels of them all.
#pragma once

#include "formula/definitions.h"
#include "formula/detail/format.h"
#include "formula/detail/token.h"
#include "formula/detail/value.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace kn::formula {

struct FormulaPart {
    kn::formula::FormulaName name;
    short handle = 0;     // 0 when it is missing, and for the root itself
    short loadStatus = 0; // why it is missing

    // During one evaluation or accumulation.
    std::optional<Value> value;
    bool accumulated = false;
};

// What accumulation functions have in common when they run over the same records with the same break.
struct Level {
    enum class Break { Never, ByField, ByFormula };

    // One of the values that stay the same throughout a group of records.
    struct Watched {
        short field = 0;
        short formula = 0;
        short type = 0;
        short keyFormat = 0;
        short heldPart = 0;
        short keyPart = 0; // 0: the whole value counts
        x_value_def remembered{};
    };

    Break kind = Break::Never;
    short reference = kn::formula::kNone; // of the root
    std::string name;                     // of the field or formula
    short keyPart = 0;
    short partIndex = 0;

    // Known while the formula is bound.
    short file = 0;
    short record = 0;
    short key = 0;
    bool bySort = false;
    bool mustRestart = true;
    std::vector<Watched> watched;
};

struct Formula {
    Formula() = default;
    Formula(const Formula&) = delete;
    Formula& operator=(const Formula&) = delete;

    bool IsRoot() const { return root == this; }
    // The references up to the first empty one.
    std::span<xf_group_def> References();
    std::span<const xf_group_def> References() const;
    // Null when there is none.
    const xf_group_def* Primary() const;

    // Calls the function for every token of that kind.
    template <class Kind>
    void ForEach(auto&& function)
    {
        for (Token& token : tokens)
            if (Kind* content = token.As<Kind>())
                function(*content);
    }

    std::string application;
    std::string name;
    Shape result;
    std::array<xf_group_def, kn::kMaxFormulaReferences> references{};
    short primary = 0; // from 1
    std::vector<Token> tokens;

    short handle = 0;
    short status = 0;
    bool design = false;
    bool isCopy = false;
    uint16_t changeCounter = 0; // of the stored formula, when this one was loaded

    Formula* root = this;
    std::vector<FormulaPart> parts; // the first stands for the root itself
    std::vector<Level> levels;

    std::optional<std::string> text;
    bool textIsQualified = false;
    std::string longResult;
};

// Frees the parts of a formula that has no handle.
struct Discard {
    void operator()(Formula* formula) const;
};
using NewFormula = std::unique_ptr<Formula, Discard>;

// Enters a root into its own list of parts, once it has its name.
void MakeRoot(Formula& formula, std::string_view application);

// Gives a formula its handle.
Formula& Register(NewFormula formula);
// Takes the handle away again.
NewFormula Unregister(short handle);
// Frees the formula that has the handle, and gives it to the new one.
void Replace(short handle, NewFormula formula);
void FreeAllFormulas();

// A bad handle is fatal.
Formula& FormulaOf(short handle);
// From 1. A bad level is fatal.
Level& LevelOf(Formula& formula, short level);
// The formula, and then the other loaded parts of its root.
std::vector<Formula*> WithParts(Formula& formula);

xf_item_def DescribeItem(const Formula& formula, const Item& item);

// What a store came to. When another user has saved the formula since it was loaded, the user may keep
// that version: nothing is written, and xf_store_formula counts it as done.
enum class StoreResult { Failed, Written, TheirsKept };
// Into the file that its name leads to, as xf_store_formula stores, telling the two apart.
StoreResult StoreFormula(Formula& formula);

} // namespace kn::formula
