#include "folders/detail/description_rows.h"

#include "base/errors.h"
#include "base/library_table.h"
#include "base/path.h"
#include "base/values.h"
#include "folders/control.h"
#include "folders/detail/columns.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"
#include "resources/messages/folders.h"

#include <algorithm>

namespace kn::folders {

namespace {

constexpr size_t kRowColumns = 44;
constexpr size_t kLongestLine = 2047;

using StyleFn = short (*)(short task);

// The application's library, "<code>COMMON", and one of its functions "<code>_<field>_<what>".
void* ApplicationFunction(const std::string& code, short field, const char* what)
{
    if (code.size() != 2)
        return nullptr;
    const short library = xdll_load_dll((code + "COMMON").c_str());
    if (library <= 0)
        return nullptr;
    return xdll_get_function(library, Format("%s_%hd_%s", code.c_str(), field, what).c_str());
}

DescriptionRow ParseRow(std::string_view line)
{
    const Columns columns(line);
    if (!columns.AreBlank({3, 6, 22, 24, 26, 29, 32, 34, 36, 38, 40, 42}))
        kn::Fatal(Fault::BadFieldLine);
    const auto number = [&](size_t first, size_t last) {
        return static_cast<short>(ParseInt(columns.Text(first, last)));
    };
    DescriptionRow row{.number = number(0, 2),
                       .type = columns.At(23),
                       .sectioned = AsciiUpper(columns.At(25)) == 'M',
                       .maxWidth = number(27, 28),
                       .mayDescribe = columns.At(37) == 'Y',
                       .mayWiden = columns.At(39) == 'Y',
                       .mayJustify = columns.At(41) == 'Y',
                       .mayCapitalise = columns.At(43) == 'Y'};
    const std::string_view code = columns.Text(4, 5);
    row.application = code == "  " ? std::string() : std::string(TrimRight(code, " "));
    row.defaults = {.description = std::string(TrimRight(columns.Text(7, 21), " ")),
                    .width = number(30, 31),
                    .right = columns.At(33) == 'R' || row.type == 'N',
                    .capitals = columns.At(35) == 'U'};
    // Only a capital asks for the application's dialog.
    if (columns.At(25) == 'M')
        row.format = reinterpret_cast<DescriptionRow::FormatFn>(
            ApplicationFunction(row.application, row.number, "FORMAT"));
    return row;
}

// The company's form, when it has given the field a description.
void ApplyStoredForm(DescriptionRow& row)
{
    row.current = row.defaults;
    xc_section_def stored{};
    xc_get_section_def(row.number, 0, &stored);
    if (stored.description[0])
        row.current = {.description = stored.description,
                       .width = stored.width,
                       .right = stored.right_justify != 0,
                       .capitals = stored.capitals != 0};
}

} // namespace

DescriptionRows LoadDescriptionRows(short task)
{
    DescriptionRows loaded;
    const std::string contents = ReadWholeFile(knPath::Miscellaneous("kn.fld")).value_or("");
    for (std::string_view line : SplitLines(contents)) {
        if (line.empty())
            break;
        line = line.substr(0, kLongestLine);
        if (line.size() < kRowColumns)
            continue;
        DescriptionRow row = ParseRow(line);
        CString list;
        xk_get_custom_list(row.number, list);
        // A row for what a company may change in any way.
        if (!row.mayDescribe && !row.mayWiden && !row.mayJustify && !row.mayCapitalise && list.IsEmpty() &&
            !(row.sectioned && row.format))
            continue;
        ApplyStoredForm(row);
        loaded.rows.push_back(std::move(row));
    }
    for (DescriptionRow& row : loaded.rows) {
        CString list;
        xk_get_custom_list(row.number, list);
        if (list.IsEmpty())
            continue;
        loaded.lists[row.number] = list.c_str();
        row.hasList = true;
        if (auto style =
                reinterpret_cast<StyleFn>(ApplicationFunction(row.application, row.number, "display_style")))
            row.style = style(task);
    }
    std::ranges::stable_sort(loaded.rows, [](const DescriptionRow& a, const DescriptionRow& b) {
        return std::tie(a.application, a.defaults.description) <
               std::tie(b.application, b.defaults.description);
    });
    return loaded;
}

bool HasSections(short field)
{
    xc_section_def first{};
    xc_get_section_def(field, 1, &first);
    return first.description[0] != '\0';
}

} // namespace kn::folders
