#include "folders/field_table.h"

#include "base/errors.h"
#include "base/path.h"
#include "folders/detail/columns.h"
#include "platform/sys/files.h"
#include "resources/messages/folders.h"
#include "screen/choices.h"
#include "screen/fields.h"

using namespace kn;
using namespace kn::folders;

namespace {

constexpr size_t kFixedColumns = 44;

struct Field {
    knfield_def definition;
    CString customList;

    short Number() const { return definition.number; }
};

std::vector<Field> fields; // sorted by number

short TypeOf(char letter)
{
    const size_t type = std::string_view("ANCDTPSRLO").find(letter);
    return type == std::string_view::npos ? 0 : static_cast<short>(type);
}

// A list counts only when its default is one of its choices.
CString CheckedCustomList(std::string_view text)
{
    cListContainer list;
    cl_string_to_cListContainer(text, list);
    CString checked;
    if (!list.empty() && std::ranges::count(list, list.front()) > 1)
        cl_cListContainer_to_string(list, checked);
    return checked;
}

Field ParseField(std::string_view line)
{
    const Columns columns(line);
    if (line.size() >= kFixedColumns && !columns.AreBlank({3, 6, 22, 24, 26, 29, 32, 34, 36, 38, 40, 42}))
        kn::Fatal(Fault::BadFieldLine);
    const auto number = [&](size_t first, size_t last) {
        return static_cast<short>(ParseInt(columns.Text(first, last)));
    };
    knfield_def definition{.number = number(0, 2),
                           .sectioned = AsciiUpper(columns.At(25)) == 'M',
                           .type = TypeOf(columns.At(23)),
                           .width = number(30, 31),
                           .max_width = number(27, 28),
                           .right_justify = columns.At(33) == 'R' || columns.At(23) == 'N',
                           .capitals = columns.At(35) == 'U'};
    CopyText(definition.description, TrimRight(columns.Text(7, 21), " "));
    return {definition, CheckedCustomList(columns.From(kFixedColumns + 1))};
}

const Field* Find(short number)
{
    const auto found = std::ranges::lower_bound(fields, number, {}, &Field::Number);
    return found != fields.end() && found->Number() == number ? &*found : nullptr;
}

} // namespace

void x_load_knfield_table()
{
    if (!fields.empty())
        return;
    const std::string contents = ReadWholeFile(knPath::Miscellaneous("kn.fld")).value_or("");
    for (const std::string_view line : SplitLines(contents)) {
        if (line.empty())
            break;
        fields.push_back(ParseField(line));
    }
    std::ranges::stable_sort(fields, {}, &Field::Number);
}

void x_free_knfield_table()
{
    fields.clear();
}

void x_get_knfield(short number, knfield_def* definition)
{
    const Field* const field = Find(number);
    *definition = field ? field->definition : knfield_def{};
}

void x_find_knfield(short number, knfield_def* definition)
{
    x_get_knfield(number, definition);
}

void x_get_knfield_text(short number, CString& text)
{
    const Field* const field = Find(number);
    text = field ? field->customList : CString();
}

void cl_cListContainer_to_string(const cListContainer& list, CString& text)
{
    text.Empty();
    for (const CString& element : list)
        text += &element == list.data() ? element : ',' + element;
}

void cl_string_to_cListContainer(const CString& text, cListContainer& list)
{
    std::vector<std::string_view> elements = Split(TrimRight(text, " "), ',');
    // The default keeps its blanks.
    for (std::string_view& choice : std::span(elements).subspan(1))
        choice = Trim(choice, " ");
    std::erase(elements, "");
    list.insert(list.begin(), elements.begin(), elements.end());
}

void x_fill_custom_list_combo(short window, short field, const CString& text)
{
    cListContainer list;
    cl_string_to_cListContainer(text, list);
    for (short item = xw_num_combo_items(window, field); item > 0; --item)
        xw_del_combo(window, field, item);
    if (list.empty())
        return;

    // A list stored elsewhere may hold more values than the box does: it offers the first ones.
    const std::span choices = std::span(list).subspan(1, std::min<size_t>(list.size() - 1, kMostComboItems));
    // A box that its panel sorts gives each item a place of its own, which the later ones may move on.
    short item = 0, initial = 0;
    for (const CString& choice : choices) {
        const short place = xw_ins_combo(window, field, ++item, choice);
        if (initial != 0 && place <= initial)
            ++initial;
        else if (initial == 0 && choice == list.front())
            initial = place;
    }
    x_value_def value{};
    value.num = initial == 0 ? 1 : initial;
    xw_put_field(window, field, &value);
    xw_wr_fields(window, field, field);
}
