// The common library of application "CD": the format dialog of its sectioned field 24, which divides the
// field into three sections without asking anyone.

#include "folders/control.h"
#include "platform/sys/text.h"

namespace {

void PutSection(short number, const char* description, short width, char separator)
{
    xc_section_def section{.width = width, .separator = separator};
    kn::CopyText(section.description, description);
    xc_put_section_def(24, number, &section);
}

} // namespace

// Exports are found by their names in small letters.
extern "C" short cd_24_format(short)
{
    PutSection(1, "Branch", 3, '-');
    PutSection(2, "Group", 2, '-');
    PutSection(3, "Number", 4, '\0');
    return 1;
}

// Field 26 chooses its default in the line only, field 27 has its list edited only.
extern "C" short cd_26_display_style(short)
{
    return 2;
}

extern "C" short cd_27_display_style(short)
{
    return 4;
}
