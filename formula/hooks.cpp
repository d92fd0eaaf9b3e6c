#include "formula/hooks.h"

namespace kn::formula {
namespace {

SelectionHooks& Table()
{
    static SelectionHooks hooks;
    return hooks;
}

} // namespace

const SelectionHooks& Selection()
{
    return Table();
}

void SetSelectionHooks(const SelectionHooks& hooks)
{
    Table() = hooks;
}

} // namespace kn::formula
