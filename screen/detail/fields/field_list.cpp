#include "screen/detail/fields/field_list.h"

#include "base/values.h"
#include "screen/detail/fields/reveal.h"
#include "screen/detail/panel_art.h"
#include "screen/detail/window_table.h"
#include "screen/fields.h"
#include "screen/internal/hooks.h"

namespace kn::screen {

namespace {

void ShowStatusOf(Window& window, const Field& field)
{
    constexpr short kLongest = 100;
    const short topic = Windows().GroupOf(window)->def.help_id;
    if (window.statusShown || window.statusModule.empty() || topic == 0 || field.Def().help_id == 0)
        return;
    const std::string text = ModuleString(window.statusModule, MAKELONG(field.Def().help_id, topic));
    if ((window.statusShown = !text.empty()))
        ShowStatusText(WithDescriptions(text, kLongest));
}

} // namespace

std::vector<FieldRef> FieldList::Range(int first, int last) const
{
    Require(first >= 1 && first <= last && last <= Count(), Fault::BadField);
    return {fields_.begin() + first - 1, fields_.begin() + last};
}

void FieldList::RenumberFrom(int number)
{
    for (; number <= Count(); ++number)
        fields_[number - 1]->Renumber(static_cast<short>(number));
}

void FieldList::Insert(int position, const xw_field_def& definition)
{
    Require(position >= 1 && position <= Count() + 1, Fault::BadField);
    Require(Count() < kMostFields, Fault::TooManyFields);
    const FieldRef field = Field::Make(window_, definition);
    window_.cells.GrowToHold(field->Cells());
    fields_.insert(fields_.begin() + position - 1, field);
    RenumberFrom(position);
    if (active_ >= position)
        ++active_;

    field->Build();
    if (definition.key_format)
        xk_set_field(definition.key_format, definition.key_part, field->Number(), window_.Number());
    field->Initialise();
    if (definition.initial_value)
        field->Show();
}

void FieldList::Delete(int number)
{
    const FieldRef field = At(number);
    if (field == edited_) {
        Leave(0);
        if (field == edited_)
            StopEditing();
        active_ = edited_ ? active_ : 0;
    }
    // The message function may have changed the list.
    if (std::erase(fields_, field) == 0)
        return;
    field->Destroy();
    if (active_ > field->Number() || active_ > Count())
        --active_;
    RenumberFrom(field->Number());
}

void FieldList::Clear()
{
    StopEditing();
    active_ = 0;
    for (const FieldRef& field : std::exchange(fields_, {}))
        field->Destroy();
}

void FieldList::Move(const Part& part, int rows, int columns)
{
    for (const FieldRef& field : std::vector(fields_)) {
        if (part.Contains(field->Cells()))
            field->MoveBy(rows, columns);
        else if (!field->Def().hidden && part.Moved(rows, columns).Contains(field->Cells()) &&
                 Find(field->Number()) == field)
            Delete(field->Number());
    }
}

void FieldList::SetActive(short number)
{
    if (number != active_)
        StopEditing();
    active_ = number;
}

void FieldList::Enter()
{
    const FieldRef field = Find(active_);
    if (!field || edited_ || !Windows().IsActive(window_))
        return;
    Reveal(window_, *field);
    // A message function that asks for the very field that it is being told of must not be told again.
    if (announced_ != field.get()) {
        const Field* const outer = std::exchange(announced_, field.get());
        window_.Send(WindowMessage::FieldEntered, active_);
        announced_ = outer;
    }
    if (edited_ || Find(active_) != field || !Windows().IsActive(window_))
        return;
    ShowStatusOf(window_, *field);
    DrawDecoration(window_, *field, Decoration::WhileActive);
    edited_ = field;
    field->Enter();
}

void FieldList::StopEditing()
{
    const FieldRef field = std::exchange(edited_, nullptr);
    if (!field)
        return;
    field->Leave();
    ClearDecoration(window_, *field, Decoration::WhileActive);
    if (std::exchange(window_.statusShown, false))
        ShowStatusText("");
}

bool FieldList::Leave(short reason, short detail, short targetField, short targetWindow)
{
    StopEditing();
    return window_.Send(WindowMessage::FieldLeft, active_, reason, detail, targetField, targetWindow) != 0;
}

} // namespace kn::screen
