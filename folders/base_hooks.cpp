// The company folder's answers to the base runtime, set as this library is loaded.

#include "base/internal/hooks.h"

#include "folders/control.h"
#include "folders/field_table.h"
#include "folders/security.h"
#include "platform/sys/text.h"

namespace kn::base {
namespace {

// Returned by value, so a caller can read members straight from the temporary.
knfield_def TableEntry(short kind)
{
    knfield_def entry;
    x_get_knfield(kind, &entry);
    return entry;
}

// Works for company section definitions and field table entries alike, as both have these members.
// The separator is passed in because DefaultSection has none to give and uses NUL.
template <class Definition>
KeySection SectionOf(const Definition& definition, char separator)
{
    KeySection section{.type = definition.type,
                       .width = definition.width,
                       .separator = separator,
                       .rightJustify = definition.right_justify != 0,
                       .capitals = definition.capitals != 0};
    CopyText(section.description, TextOf(definition.description));
    return section;
}

class Answers final : public CompanyHooks {
    KeySection CompanySection(short kind, short section) const override
    {
        xc_section_def definition;
        xc_get_section_def(kind, section, &definition);
        return SectionOf(definition, definition.separator);
    }

    KeySection DefaultSection(short kind) const override { return SectionOf(TableEntry(kind), '\0'); }

    bool IsSectionedField(short kind) const override { return TableEntry(kind).sectioned; }

    std::string CustomList(short kind) const override
    {
        // The company's own list comes first; only when it is empty does the text of the field
        // table stand in.
        CString list;
        xc_get_custom_list(kind, list);
        if (list.IsEmpty())
            x_get_knfield_text(kind, list);
        return list.str();
    }

    std::string OperatorId() const override { return CurrentOperator().id; }
};

// Initialised at compile time, so the object is complete before the next line hands out its
// address during loading.
constinit const Answers answers;
// The variable exists for its initialiser, which registers the answers. The pointer stays valid
// because answers has static storage.
[[maybe_unused]] const bool set = (SetCompanyHooks(&answers), true);

} // namespace

} // namespace kn::base
