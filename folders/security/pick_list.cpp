#include "folders/security.h"

#include "appframe/application.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "folders/security/detail/form.h"
#include "platform/sys/text.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/input.h"
#include "screen/internal/dialog_window.h"
#include "screen/window.h"

#include <utility>

using namespace kn;
using namespace kn::security;

namespace {

constexpr short kList = 1;
constexpr short kHelpTopic = 9270;

struct Line {
    CString name; // empty in a heading
    CString description;
};

std::vector<Line> LinesOffered(OprFile& file, const xs_select_def& def)
{
    const xs_oper_def& current = CurrentOperator();
    const bool seesAll = current.level == AccessLevel::Unrestricted;
    std::vector<Line> lines;
    const auto add = [&](const char*& heading, const OprFileEntry& entry) {
        if (heading)
            lines.push_back({{}, std::exchange(heading, nullptr)});
        lines.push_back({entry.Name(), entry.Description()});
    };
    const char *groups = "Available groups", *operators = "Available Operators";
    for (SecurityGroup group; def.include_groups && file.NextGroup(group);)
        if (seesAll || group.HasMember(current.id))
            add(groups, group);
    for (SecurityOperator person; def.include_operators && file.NextOperator(person);)
        if (seesAll || person.Name() == current.id)
            add(operators, person);
    return lines;
}

short OpenWindow(const xs_select_def& def)
{
    const char* const purpose = "Select Security Access";
    const knTask* const owner =
        def.owner && !xw_num_windows(def.owner) ? KNGetApplication()->FindTask(def.owner) : nullptr;
    const CString title = owner ? owner->Name() : CString(purpose);
    xw_wind_def window =
        DialogWindow(std::max<short>(def.rows + 2, 5), std::max<short>(def.columns, 44), kHelpTopic, title);
    window.relative_window = def.relative_window;
    window.vertical_placement = def.vertical_placement;
    window.horizontal_placement = def.horizontal_placement;
    window.half_row_offset = def.half_row_offset;
    window.half_column_offset = def.half_column_offset;
    window.context_help = 1;
    window.subtitle = owner ? purpose : nullptr;
    window.owner = def.owner;
    xw_open_window(&window);
    xw_draw_button(window.window, ButtonId::Ok, 0, 0, 0, 0, "~OK", true);
    xw_draw_button(window.window, ButtonId::Cancel, 0, 0, 0, 0, "Cancel", false);
    const xw_field_def list{.type = FieldType::List,
                            .row = 2,
                            .column = 2,
                            .width = static_cast<short>(window.columns - 4),
                            .lines = static_cast<short>(window.rows - 2)};
    xw_ins_field(window.window, kList, &list);
    return window.window;
}

short BorrowWindow()
{
    xw_wind_def window;
    xw_get_window_def(xw_active_window(), &window);
    if (window.help_id == 0) {
        window.help_id = kHelpTopic;
        xw_chg_window(window.window, &window);
    }
    return window.window;
}

void Fill(Form form, const std::vector<Line>& lines, const char* choice)
{
    xw_del_list(form.window, kList, 0);
    short number = 0, chosen = 2;
    for (const auto& [name, description] : lines) {
        const std::string text = name.IsEmpty() ? description.str() : "  " + LineOf(name, description);
        const xw_list_def item{.attribute = name.IsEmpty() ? short{Attribute::ButtonText} : short{0},
                               .text = text.c_str()};
        xw_ins_list(form.window, kList, ++number, &item, true);
        if (!name.IsEmpty() && name == choice)
            chosen = number;
    }
    form.PutChoice(kList, chosen);
}

short AskToKeep(short window)
{
    char title[256] = "", subtitle[256] = "";
    xw_get_title(window, title, subtitle);
    return xw_wr_message(window, MessageKind::YesNoCancel,
                         Format("Do you want to save changes to %s?", title).c_str());
}

const Line* Choose(Form form, const std::vector<Line>& lines, xw_read_def& read)
{
    for (;;) {
        read = {};
        const bool accepted = xw_rd_panel(&read);
        const Line& line = lines.at(std::max(form.Choice(kList) - 1, 0));
        const bool choosable = !line.name.IsEmpty();
        if (read.type == InputEvent::Close && choosable && xw_panel_changed(form.window)) {
            if (const short answer = AskToKeep(form.window); answer != Answer::Cancel)
                return answer == Answer::Yes ? &line : nullptr;
        } else if (accepted && !choosable) {
            xw_beep();
        } else {
            return accepted ? &line : nullptr;
        }
    }
}

} // namespace

short xs_select_access(xs_select_def* def, xw_read_def* read)
{
    OprFile file;
    if (!file.Open(OprFile::Read, true)) {
        x_io_error("Operator file.");
        return 0;
    }
    const bool setUp = file.OperatorCount() + file.GroupCount() > 0;
    const std::vector<Line> lines = LinesOffered(file, *def);
    file.Close();
    if (lines.empty()) {
        Warn(!setUp ? "Security not set up."
             : CurrentOperator().level == AccessLevel::Unrestricted
                 ? "No restricted operators or groups exist."
                 : "Current operator cannot restrict security access.");
        return 0;
    }

    const Form form{def->own_window ? OpenWindow(*def) : BorrowWindow()};
    Fill(form, lines, def->id);
    xw_read_def own;
    const Line* const chosen = Choose(form, lines, read ? *read : own);
    if (chosen) {
        CopyText(def->id, chosen->name);
        CopyText(def->description, chosen->description);
    }
    if (def->own_window)
        xw_cls_window(form.window);
    return chosen != nullptr;
}
