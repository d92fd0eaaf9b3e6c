// The shared fields that a company may give a form of its own, as "kn.fld" lists them, with what the control
// file and the owning applications' libraries say of each.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kn::folders {

// Bits of the display style that an application gives a field's custom list.
struct ListStyle {
    enum : short { ChooseInLine = 2, EditList = 4, Default = ChooseInLine | EditList };
};

struct FieldForm {
    std::string description;
    short width = 0;
    bool right = false;
    bool capitals = false;
    bool operator==(const FieldForm&) const = default;
};

// The fields of a row in a window, 0 where it has none.
struct RowFields {
    short description = 0, width = 0, right = 0, capitals = 0, list = 0;
};

struct DescriptionRow {
    using FormatFn = short (*)(short task);

    short number = 0;
    std::string application; // empty for none
    char type = 'A';
    bool sectioned = false;
    short maxWidth = 0;
    bool mayDescribe = false, mayWiden = false, mayJustify = false, mayCapitalise = false;
    FormatFn format = nullptr; // the application's dialog for the sections
    short style = ListStyle::Default;
    bool hasList = false;
    FieldForm defaults; // the field table's
    FieldForm current;  // the company's, or the defaults
    RowFields fields;
    bool changed = false;

    bool ChoosesInLine() const { return hasList && (style & ListStyle::ChooseInLine); }
    bool EditsList() const { return hasList && (style & ListStyle::EditList); }
};

struct DescriptionRows {
    std::vector<DescriptionRow> rows;   // by application, then by description
    std::map<short, std::string> lists; // the custom lists, by field
};

// Reads "kn.fld"; a malformed line ends the program. The task is told to the applications' functions.
DescriptionRows LoadDescriptionRows(short task);

// Whether the field's sections give its width.
bool HasSections(short field);

} // namespace kn::folders
