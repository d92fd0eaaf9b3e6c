// The picture of a panel: labels as they stand, "[3____]" for a field, "(3) Label" for a radio button and
// "{11 Text}" for a button. Two blanks end a label.
#pragma once

#include "tools/screen_compiler/statement.h"

#include <map>

namespace kn::screen::compiler {

struct Label {
    short row;
    short column;
    std::string text;
};

// One row of a field, or a button.
struct Mark {
    Origin origin;
    short row;
    short column;
    short width;
    bool isRadio = false;
    std::string text; // of a button
};

struct Drawing {
    void AddRow(const Origin& origin, std::string_view line);
    // Takes the label that follows a mark after one blank; empty when there is none.
    std::string TakeLabelAfter(const Mark& mark);

    short rows = 0;
    short columns = 0;
    std::vector<Label> labels;
    std::map<short, std::vector<Mark>> fields;
    std::map<short, Mark> buttons;
};

} // namespace kn::screen::compiler
