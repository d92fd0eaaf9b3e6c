// The statements of a panel.

#include "tools/screen_compiler/panel.h"

#include "screen/drawing.h"
#include "screen/message_box.h"

#include <climits>

namespace kn::screen::compiler {

namespace {

using format::ShapeKind;

// The title and the subtitle have this limit each.
constexpr size_t kLongestTitle = 43;
constexpr size_t kLongestText = 350;
// The label of a check box or a radio button begins this many cells after the button.
constexpr short kLabelIndent = 2;

// The colour names that windows, texts, lines and boxes share. AddWindow takes a result of 0 to
// mean that no colour was named.
short Colours(Statement& statement)
{
    return statement.Flags({{"bright", Attribute::Bright},
                            {"black", Attribute::Black},
                            {"blue", Attribute::Blue},
                            {"green", Attribute::Green},
                            {"red", Attribute::Red},
                            {"on-bright", Attribute::OnBright},
                            {"on-black", Attribute::OnBlack},
                            {"on-blue", Attribute::OnBlue},
                            {"on-green", Attribute::OnGreen},
                            {"on-red", Attribute::OnRed},
                            {"on-face", Attribute::OnButtonFace}});
}

// A digit stands for itself, and so can choose an item.
char InitialValue(Statement& statement, const char* name)
{
    // A missing option gives an empty string, whose character at index 0 is the zero character.
    // "now" is kept as its first letter, 'n'.
    const std::string value = statement.Option(name).value_or("");
    if (value.size() > 1 && value != "now")
        statement.Refuse(Format("%s is one character, or \"now\"", name));
    return value[0];
}

// Builds a bit set with bit 0 for A up to bit 25 for Z: letters=AC gives 1 + 4 = 5. The letters
// are added to the set of one-word when both are given.
int32_t AllowedCharacters(Statement& statement)
{
    int32_t allowed = statement.Flag("one-word") ? kLettersAndDigits : 0;
    for (const char letter : statement.Option("letters").value_or("")) {
        if (!IsUpper(letter))
            statement.Refuse("letters takes the capitals that may be typed");
        allowed |= 1 << (letter - 'A');
    }
    return allowed;
}

// Takes the options that are open to a field of whatever type. AddField calls it before
// PlaceField, which needs to know whether a check box is frameless.
void ReadCommonOptions(Statement& statement, xw_field_def& field)
{
    field.min_characters = statement.Option("min-characters", 0, 15);
    field.text_length = statement.Option("length", 0, 127);
    field.key_format = statement.Option("key", 0, 1023);
    field.key_part = statement.Option("part", 0, 15);
    field.next_field = statement.Option("next", 0, 511);
    field.tab_size = statement.Option("tab", 0, 15);
    field.help_id = statement.Option("help", 0, SHRT_MAX);
    field.display_only = statement.Flag("display-only");
    field.password = statement.Flag("password");
    field.required = statement.Flag("required");
    field.group_start = statement.Flag("group-start");
    field.frameless = statement.Flag("frameless");
    field.hidden = statement.Flag("hidden");
    field.disabled = statement.Flag("disabled");
    field.initial_value = InitialValue(statement, "initial");
    field.value_on_entry = InitialValue(statement, "on-entry");
}

// Reads the options that depend on the type, which must be set already. Types without a case have
// none, and an option of another type is still unread when the statement is finished.
void ReadTypeOptions(Statement& statement, xw_field_def& field)
{
    switch (field.type) {
    case FieldType::Alpha:
        field.allowed = AllowedCharacters(statement);
        field.total_lines = statement.Option("total-lines", 0, 127);
        field.capitals = statement.Flag("capitals");
        field.right_justify = statement.Flag("right");
        break;
    case FieldType::Numeric:
        field.decimals = statement.Option("decimals", 0, 15);
        field.minimum = statement.Option("min", 0, 1023);
        field.maximum = statement.Option("max", 0, 1023);
        field.is_signed = statement.Flag("signed");
        field.no_zero = statement.Flag("no-zero");
        field.commas = statement.Flag("commas");
        field.leading_zeros = statement.Flag("leading-zeros");
        field.show_zero = statement.Flag("show-zero");
        break;
    case FieldType::Date: field.month_year = statement.Flag("month-year"); break;
    case FieldType::Time: field.elapsed_time = statement.Flag("elapsed"); break;
    case FieldType::List:
        field.no_scroll_bar = statement.Flag("no-scroll-bar");
        field.multiple_selection = statement.Flag("multiple");
        field.sorted = statement.Flag("sorted");
        break;
    case FieldType::Combo:
        field.drop_down = statement.Flag("drop-down");
        field.sorted = statement.Flag("sorted");
        break;
    }
}

} // namespace

// Writes the head and then the characters, without an ending zero, as the head holds the length.
// The head takes the font before the kind, the reverse of the parameters' order.
void Artwork::AddText(const Label& label, short kind, short attribute, short font)
{
    // Callers pass on whatever label or optional text they found, so a missing one arrives here as
    // an empty text and leaves no record.
    if (label.text.empty())
        return;
    texts.Write<format::TextHead>({label.row, label.column, static_cast<int16_t>(label.text.size()),
                                   attribute, static_cast<uint8_t>(font), static_cast<uint8_t>(kind)});
    texts.Put(AsBytes(label.text));
}

// The order is that of the --statements list. The five shape statements share AddShape and differ
// in the ShapeKind they hand over.
const Panel::Kind Panel::kStatements[13] = {
    {"title",
     [](Panel& panel, Statement& statement) {
         panel.title_ = statement.Text("the title", kLongestTitle);
         panel.subtitle_ = statement.OptionalText(kLongestTitle).value_or("");
     }},
    {"help",
     [](Panel& panel, Statement& statement) {
         panel.header_.helpId = statement.Number("the help id", 0, SHRT_MAX);
     }},
    {"window", [](Panel& panel, Statement& statement) { panel.AddWindow(statement); }},
    {"field", [](Panel& panel, Statement& statement) { panel.AddField(statement); }},
    {"button", [](Panel& panel, Statement& statement) { panel.AddButton(statement); }},
    {"message", [](Panel& panel, Statement& statement) { panel.AddMessage(statement); }},
    {"text", [](Panel& panel, Statement& statement) { panel.AddText(statement); }},
    {"line", [](Panel& panel, Statement& statement) { panel.AddShape(statement, ShapeKind::Line); }},
    {"box", [](Panel& panel, Statement& statement) { panel.AddShape(statement, ShapeKind::Box); }},
    {"group", [](Panel& panel, Statement& statement) { panel.AddShape(statement, ShapeKind::GroupBox); }},
    {"inset", [](Panel& panel, Statement& statement) { panel.AddShape(statement, ShapeKind::InsetBox); }},
    {"outset", [](Panel& panel, Statement& statement) { panel.AddShape(statement, ShapeKind::OutsetBox); }},
    {"icon", [](Panel& panel, Statement& statement) { panel.AddIcon(statement); }},
};

std::vector<std::string_view> Panel::Statements()
{
    std::vector<std::string_view> names;
    for (const Kind& kind : kStatements)
        names.push_back(kind.name);
    return names;
}

// Reached for keywords that are not statements of the whole file, so a keyword that is missing
// here as well is unknown.
void Panel::Add(const std::string& keyword, Statement& statement)
{
    const auto found = std::ranges::find(kStatements, keyword, &Kind::name);
    if (found == std::end(kStatements))
        statement.Refuse("there is no statement \"" + keyword + "\"");
    found->add(*this, statement);
}

void Panel::AddWindow(Statement& statement)
{
    enum Kind { Dialog, Document, Page, Plain };
    const short kind = statement.OneOf(
        "the kind of window", {{"dialog", Dialog}, {"document", Document}, {"page", Page}, {"plain", Plain}});
    // Dialogs and documents come with a border, a caption, a system menu and one row in the button
    // bar. The statement can change the bar, but it has no word that takes the other three away.
    const bool titled = kind == Dialog || kind == Document;
    // Read once into a variable because the attribute below needs the value twice: to test it and
    // to store it.
    const short colours = Colours(statement);
    // Where a flag is joined with the kind of window, the flag stands first, so it is read
    // whatever the kind. The other way round, a dialog's "popup" would be skipped and stay unread
    // in the statement.
    window_ = format::WindowRecord{
        .minRows = statement.Option("min-rows", 0, 1000),
        .minColumns = statement.Option("min-columns", 0, 350),
        .buttonRows = statement.Option("bar", 0, 2, titled),
        .besideActive = statement.Flag("by-active"),
        .verticalPlacement = statement.Option(
            "vertical", {{"centre", 0}, {"top", 1}, {"bottom", 2}, {"above", 3}, {"below", 4}}),
        .horizontalPlacement = statement.Option(
            "horizontal", {{"centre", 0}, {"left", 1}, {"right", 2}, {"before", 3}, {"after", 4}}),
        .halfRowOffset = statement.Option("half-rows", SHRT_MIN, SHRT_MAX),
        .halfColumnOffset = statement.Option("half-columns", SHRT_MIN, SHRT_MAX),
        .verticalPixelOffset = statement.Option("y", SHRT_MIN, SHRT_MAX),
        .horizontalPixelOffset = statement.Option("x", SHRT_MIN, SHRT_MAX),
        .mayLeaveParent = statement.Flag("may-leave-parent"),
        .sizable = statement.Flag("sizable"),
        .related = statement.Flag("related") || kind == Page,
        .border = statement.Flag("border") || titled,
        .caption = statement.Flag("caption") || titled,
        .systemMenu = statement.Flag("system-menu") || titled,
        .verticalScroll = statement.Flag("vertical-scroll"),
        .verticalPosition = 1,
        .horizontalScroll = statement.Flag("horizontal-scroll"),
        .horizontalPosition = 1,
        .maximizeBox = statement.Flag("maximize-box"),
        .popup = statement.Flag("popup") || kind == Dialog,
        .contextHelp = statement.Flag("context-help"),
        .hidden = statement.Flag("hidden"),
        .tallRows = statement.Flag("tall") || kind != Plain,
        .attribute = colours || kind == Plain ? colours : static_cast<short>(Attribute::OnButtonFace),
    };
}

// Joins a field statement with its marks in the drawing. Fields come in the order of their
// numbers, so a field's number is its place in fields_ plus one.
void Panel::AddField(Statement& statement)
{
    const auto number = static_cast<short>(fields_.size() + 1);
    if (statement.Number("the field's number", 1, 1000) != number)
        statement.Refuse(Format("field %d comes next", number));
    // The drawing's rows must precede the field, as its position comes from them. The check also
    // ensures that the lookup below finds at least one mark.
    if (!drawing_.fields.contains(number))
        statement.Refuse(Format("field %d is not in the drawing above", number));

    xw_field_def field{};
    field.type = statement.OneOf("the type", {{"alpha", FieldType::Alpha},
                                              {"numeric", FieldType::Numeric},
                                              {"check", FieldType::YesNo},
                                              {"date", FieldType::Date},
                                              {"time", FieldType::Time},
                                              {"phone", FieldType::Phone},
                                              {"social-security", FieldType::SocialSecurity},
                                              {"radio", FieldType::Radio},
                                              {"list", FieldType::List},
                                              {"combo", FieldType::Combo}});
    ReadCommonOptions(statement, field);
    ReadTypeOptions(statement, field);
    // Comes after the options: the placement depends on the type and on frameless, and may read
    // further options and texts from the statement.
    PlaceField(statement, field, drawing_.fields.at(number));
    fields_.emplace_back(statement.Where(), field);
}

// A check box, a radio group and a list find their labels in the text under and beside them.
void Panel::PlaceField(Statement& statement, xw_field_def& field, const std::vector<Mark>& marks)
{
    // The list has at least one mark, because AddRow creates it by adding one and AddField has
    // checked that it exists.
    const Mark& first = marks.front();
    for (const Mark& mark : marks)
        if (mark.isRadio != (field.type == FieldType::Radio))
            throw Mistake(
                mark.origin,
                "round brackets mark the buttons of a radio field, and square ones the other fields");
    field.row = first.row;
    field.column = first.column;
    // Marks are in row order, so the last one is the lowest: a field drawn in rows 4 to 6 has 3
    // lines.
    field.lines = marks.back().row - first.row + 1;

    if (field.type == FieldType::Radio)
        return PlaceRadioButtons(field, marks);
    if (field.type == FieldType::YesNo) {
        field.width = 1;
        // The label moves closer to the box than it was drawn. For "[3]" in column 5 it is found
        // in column 9 and stored in column 7. A frameless box leaves its label among the drawing's
        // labels.
        if (!field.frameless)
            background_.AddText(
                {first.row, static_cast<short>(first.column + kLabelIndent), drawing_.TakeLabelAfter(first)});
        return;
    }
    // The drawn width includes the brackets, so "[3____]" gives 7 unless the width option says
    // otherwise.
    field.width = statement.Option("width", 1, 127, first.width);
    if (field.type == FieldType::Time && field.width != 5 && field.width != 8)
        statement.Refuse("a time is 5 or 8 wide");
    if (field.type == FieldType::Date && field.width != 5 && field.width != 7 && field.width != 8 &&
        field.width != 10)
        statement.Refuse("a date is 5, 7, 8 or 10 wide");
    // A combo field has 8 lines unless told otherwise, however many rows are drawn. Other fields
    // take the drawn rows.
    field.lines = statement.Option("lines", 1, 31, field.type == FieldType::Combo ? 8 : field.lines);
    // A list's texts are read one per line after the width and the line count are settled, since
    // both limit them. Other types fail the condition at once and read no texts.
    for (short line = 0; field.type == FieldType::List && line < field.lines; ++line)
        background_.AddText({static_cast<short>(field.row + line), field.column,
                             statement.OptionalText(field.width).value_or("")});
}

void Panel::PlaceRadioButtons(xw_field_def& field, const std::vector<Mark>& marks)
{
    // The field begins where its labels do, not at the buttons: with the first button in column 5,
    // the field's column becomes 7.
    field.column += kLabelIndent;
    for (const Mark& mark : marks) {
        const Label label{mark.row, static_cast<short>(mark.column + kLabelIndent),
                          drawing_.TakeLabelAfter(mark)};
        if (label.text.empty())
            throw Mistake(mark.origin, "a radio button needs a label, after one blank");
        // The buttons form a grid whose columns are set by the first row. A button may leave gaps,
        // but it cannot stand in a column of its own further down.
        if (std::ranges::none_of(
                marks, [&](const Mark& top) { return top.row == field.row && top.column == mark.column; }))
            throw Mistake(mark.origin, "a radio button must stand under one of the first row");
        background_.AddText(label);
        // The width grows to the end of the rightmost label. With the field in column 7, a button
        // in column 25 with a 6-character label gives 27 + 6 - 7 = 26.
        field.width = std::max<short>(field.width, label.column + label.text.size() - field.column);
    }
}

void Panel::AddButton(Statement& statement)
{
    constexpr size_t kLongest = sizeof(format::ButtonRecord::text) - 1;
    format::ButtonRecord button{.id = statement.Number("the button's id", 1, SHRT_MAX),
                                .validate = statement.Flag("validate")};
    // Extracting uses the drawn button up. An id without a mark in the drawing becomes a bar
    // button, which brings its own text and width.
    if (const auto drawn = drawing_.buttons.extract(button.id)) {
        const Mark& mark = drawn.mapped();
        if (mark.text.size() > kLongest)
            throw Mistake(mark.origin, Format("a button's text has at most %zu characters", kLongest));
        // Two units make a cell here. The column is the left edge plus half the button's width: a
        // mark in row 3, column 10, 9 cells wide, gives row 5, column 18 + 9 = 27 and width 18.
        button.row = 2 * mark.row - 1;
        button.column = 2 * mark.column - 2 + mark.width;
        button.height = 3;
        button.width = 2 * mark.width;
        CopyText(button.text, mark.text);
    } else {
        button.width = statement.Option("width", 0, 700);
        CopyText(button.text, statement.Text("the text of a bar button", kLongest));
    }
    buttons_.push_back(button);
}

void Panel::AddMessage(Statement& statement)
{
    // Messages are numbered without gaps from 1, so a message's number is its place in messages_
    // plus one.
    if (statement.Number("the message's number", 1, 100) != std::ssize(messages_) + 1)
        statement.Refuse(Format("message %zu comes next", messages_.size() + 1));
    const short kind = statement.OneOf("the kind", {{"information", MessageKind::Information},
                                                    {"warning", MessageKind::Warning},
                                                    {"error", MessageKind::Error},
                                                    {"yes-no", MessageKind::YesNo},
                                                    {"ok-cancel", MessageKind::OkCancel},
                                                    {"retry-cancel", MessageKind::RetryCancel},
                                                    {"yes-no-cancel", MessageKind::YesNoCancel},
                                                    {"no-yes", MessageKind::NoYes},
                                                    {"no-yes-cancel", MessageKind::NoYesCancel},
                                                    {"fatal", MessageKind::Fatal},
                                                    {"status", MessageKind::StatusLine}});
    const std::string text = statement.Text("the message", SHRT_MAX);
    // The offset is taken before the text is appended: after a first message of 12 characters, the
    // second begins at 12. Kinds are stored relative to Information, which becomes 0.
    messages_.push_back({static_cast<uint16_t>(messageTexts_.size()), static_cast<int16_t>(text.size()),
                         static_cast<int16_t>(kind - MessageKind::Information)});
    messageTexts_ += text;
}

// Chooses where a text, shape or icon belongs: to the panel's background, or to the field named by
// the "field" option.
Artwork& Panel::ArtworkFor(Statement& statement)
{
    const short field = statement.Option("field", 1, 1000);
    if (field == 0)
        return background_;
    Artwork& decoration = decorations_[field];
    // One statement with while-active is enough for the field's whole decoration; later ones
    // without it do not reset it.
    decoration.onlyWhileActive |= statement.Flag("while-active");
    return decoration;
}

void Panel::AddText(Statement& statement)
{
    // Braces evaluate from left to right, so the row, the column and the text are read in the
    // order in which they stand in the statement.
    const Label label{statement.Number("the row", 1, 1000), statement.Number("the column", 1, 350),
                      statement.Text("the text", kLongestText)};
    // "right" is tested first, so with it present "centred" is not read.
    const short kind = statement.Flag("right")     ? TextKind::Right
                       : statement.Flag("centred") ? TextKind::Centred
                                                   : TextKind::Left;
    const short font = statement.Flags({{"grey", FontFlag::Grey},
                                        {"bold", FontFlag::Bold},
                                        {"small", FontFlag::Small},
                                        {"wide", FontFlag::Wide},
                                        {"italic", FontFlag::Italic},
                                        {"fixed", FontFlag::FixedPitch}});
    ArtworkFor(statement).AddText(label, kind, Colours(statement), font);
}

void Panel::AddShape(Statement& statement, ShapeKind kind)
{
    format::ShapeRecord shape{.kind = kind};
    shape.row1 = statement.HalfCell("the first row");
    shape.column1 = statement.HalfCell("the first column");
    shape.row2 = statement.HalfCell("the second row");
    shape.column2 = statement.HalfCell("the second column");
    // A line may be level or upright, with equal rows or columns, but a box would have no area.
    if (kind != ShapeKind::Line && (shape.row1 == shape.row2 || shape.column1 == shape.column2))
        statement.Refuse("a box needs a height and a width");
    // Colours and style are read for lines and plain boxes alone; the group, inset and outset
    // kinds leave these words unread. Of the styles, "dotted" is tested before "grey".
    if (kind == ShapeKind::Line || kind == ShapeKind::Box) {
        shape.attribute = Colours(statement);
        shape.style = statement.Flag("dotted") ? LineStyle::Dotted
                      : statement.Flag("grey") ? LineStyle::Grey
                                               : LineStyle::Solid;
        shape.layer = statement.Flag("over");
    }
    Artwork& artwork = ArtworkFor(statement);
    // Only a group box of the background has a title, stored as an ordinary text near its upper
    // left corner. For a first row of 4 and a first column of 6, the title stands in row 3, column
    // 5.
    if (kind == ShapeKind::GroupBox && &artwork == &background_)
        artwork.AddText({static_cast<short>(shape.row1 / 2 + 1), static_cast<short>(shape.column1 / 2 + 2),
                         statement.OptionalText(kLongestText).value_or("")});
    artwork.shapes.push_back(shape);
}

void Panel::AddIcon(Statement& statement)
{
    // The braces keep the reading order: row, column, then the icon's number, whose range fills
    // the unsigned 16-bit member.
    const format::IconRecord icon{statement.HalfCell("the row"), statement.HalfCell("the column"),
                                  static_cast<uint16_t>(statement.Number("the icon", 1, USHRT_MAX))};
    ArtworkFor(statement).icons.push_back(icon);
}

} // namespace kn::screen::compiler
