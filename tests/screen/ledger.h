// A grid over a list of records, driven as an application drives one.
#pragma once

#include "screen/grid.h"
#include "tests/screen/fixture.h"

#include <array>

namespace kn::test {

// Account sits in the left window and the other columns in the body, so it stays in view when the
// body scrolls sideways. The session's answer holds `this`, so a Ledger must stay where it was
// built while its windows can send messages.
class Ledger {
public:
    // These are the grid's own column numbers, so they no longer fit once a test removes a column
    // before them.
    enum Column : short { Account = 1, Description, Amount };
    static constexpr short kRows = 4;
    using Record = std::array<std::string, 3>;

    explicit Ledger(Session& session)
    {
        xw_wind_def window{.rows = kRows + 2,
                           .columns = 50,
                           .button_rows = 1,
                           .border = 1,
                           .caption = 1,
                           .tall_rows = 1,
                           .attribute = Attribute::OnButtonFace,
                           .title = "Ledger"};
        heading = session.Open(window);
        xw_draw_button(heading, ButtonId::Ok, 0, 0, 0, 0, "~Post", 0);
        // Assigning a whole definition resets what isn't named here, such as the caption, title
        // and button row.
        window = {.rows = kRows + 1,
                  .columns = 10,
                  .vertical_placement = Placement::Start,
                  .horizontal_placement = Placement::Start,
                  .related = 1,
                  .parent = heading,
                  .border = 1,
                  .tall_rows = 1};
        left = session.Open(window);
        window.columns = 36;
        window.relative_window = left;
        window.horizontal_placement = Placement::After;
        window.vertical_scroll = window.horizontal_scroll = 1;
        body = session.Open(window);

        grid = xg_initialize(heading, left, body, 1, 1);
        const xg_column_def columns[] = {
            {.field = {.width = 8}, .left = 1, .heading_1 = "Account"},
            {.field = {.width = 18, .text_length = 30}, .max_width = 30, .heading_1 = "Description"},
            {.field = {.type = FieldType::Numeric, .width = 10, .decimals = 2}, .heading_1 = "Amount"},
        };
        for (short number = 1; const xg_column_def& column : columns)
            xg_ins_column(grid, number++, &column);
        xg_display_grid(grid);
        // Set only now, as OnMessage needs `grid`; until then the session's earlier answer serves.
        // It has to be in place before GoTo activates a field.
        session.answer = [this](const Told& told) { return OnMessage(told); };
        GoTo({.next_row = 1, .next_column = 1});
        xw_refresh();
    }

    std::string Shown(short row, Column column) const
    {
        const x_value_def value = ValueOf(column == Account ? left : body, xg_field_num(grid, row, column));
        // With two decimals `num` counts hundredths, so 950 shows as "95000".
        return column == Amount ? Format("%.0f", value.num) : value.alpha;
    }

    short heading, left, body, grid;
    // Those that have scrolled out at the top.
    std::vector<Record> above;

private:
    short OnMessage(const Told& told)
    {
        const short result =
            xg_process_message(grid, told.window, told.message, told.a1, told.a2, told.a3, told.a4, told.a5);
        // Only a field left by a key or by a choice moves the user on; for the rest it is enough
        // to say whether the grid refused.
        if (told.message != WindowMessage::FieldLeft ||
            (told.a2 != InputEvent::Key && told.a2 != InputEvent::FieldChosen))
            return result != GridResult::Refused;
        xg_def place;
        xg_get_def(grid, &place);
        if (result == GridResult::Scroll && place.row == kRows) {
            // Copied before the row is added, which moves row 1 out of the grid.
            above.push_back({Shown(1, Account), Shown(1, Description), Shown(1, Amount)});
            xg_add_row(grid);
        } else if (result == GridResult::Scroll && !above.empty()) {
            // The newest record in `above` belongs just over row 1, so it is the first to come
            // back.
            xg_scroll_down(grid);
            PutText(left, xg_field_num(grid, 1, Account), above.back()[0]);
            PutText(body, xg_field_num(grid, 1, Description), above.back()[1]);
            above.pop_back();
        }
        xg_get_def(grid, &place);
        GoTo(place);
        return 1;
    }

    void GoTo(xg_def place) const
    {
        // At most one row past the last, so that no gap arises: with last_row 2, a next_row of 4
        // becomes 3, which is then enabled. At the start last_row is 0, and row 1 is enabled.
        place.next_row = std::min<short>(place.next_row, place.last_row + 1);
        // The place is put first, as xg_enable_row and xg_set_active_field are given no row of
        // their own.
        xg_put_def(grid, &place);
        if (place.next_row > place.last_row)
            xg_enable_row(grid);
        xg_set_active_field(grid);
    }
};

} // namespace kn::test
