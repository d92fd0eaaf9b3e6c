// A formula keeps no text. Whenever one is wanted, it is rebuilt from the tokens.
#pragma once

#include "formula/entry.h"
#include "formula/internal/compiled_formula.h"

namespace kn::formula {

// With the names of what was picked. `qualified` adds where each comes from.
std::string PlainText(const Formula& formula, bool qualified);
// With markers for them, to be edited and compiled again. Replaces the items.
std::string EntryText(const Formula& formula, bool qualified, std::vector<xf_entry_item>& items);

// What a token that is shown by name was picked as.
xf_entry_item EntryItemOf(const Formula& formula, const Token& token, bool qualified);

} // namespace kn::formula
