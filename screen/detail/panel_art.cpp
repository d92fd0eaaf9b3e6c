/*
 * Reads the texts, shapes and icons of a panel from screen file bytes and puts them into a
 * window's cells and artwork, or takes them out again. Backgrounds come straight from the caller's
 * reader; decorations are looked up in the window's decoration bytes by the field's offset. Both
 * become an Art, which checks the records before Draw uses them. Clearing a decoration reads the
 * same bytes again to learn what to remove, so nothing about drawn decorations is remembered here.
 */
#include "screen/detail/panel_art.h"

#include "datafile/xio.h"

namespace kn::screen {

namespace {

// The characters are a view and not a copy, so the bytes they were read from must outlive this.
struct Text {
    format::TextHead head;
    std::string_view characters;

    Part Cells() const { return Part::Run(head.row, head.column, head.length); }
};

struct Art {
    Art(ByteReader& reader, int textBytes, int shapeCount, int iconCount)
    {
        // The texts get a reader of their own, so that a wrong length cannot run on into the
        // shapes behind them.
        ByteReader block(reader.Take(CheckedCount(textBytes)));
        while (block.Remaining() > 0) {
            const auto head = block.Read<format::TextHead>();
            texts.push_back({head, AsText(block.Take(CheckedCount(head.length)))});
            // The kind is checked here because Draw casts it to a Mark without looking.
            Require(block.Ok() && Part{1, kMaxRows, 1, kMaxColumns}.Contains(texts.back().Cells()) &&
                        head.kind <= uint8_t(Mark::Continued),
                    Fault::ScreenFileDamaged);
        }
        shapes = ReadRecords<format::ShapeRecord>(reader, shapeCount);
        // Shapes of other kinds are dropped only after all have been read, so the reader still
        // stands at the icons.
        std::erase_if(shapes, [](const format::ShapeRecord& shape) {
            return shape.kind < ShapeKind::Line || shape.kind > ShapeKind::OutsetBox;
        });
        icons = ReadRecords<format::IconRecord>(reader, iconCount);
        Require(reader.Ok(), Fault::ScreenFileDamaged);
    }

    std::vector<Text> texts;
    std::vector<format::ShapeRecord> shapes;
    std::vector<format::IconRecord> icons;
};

Corners CornersOf(const format::ShapeRecord& shape)
{
    return {shape.row1, shape.column1, shape.row2, shape.column2};
}

// A decoration may be drawn many times. A group box of the background takes the text on its top edge as its
// title.
void Draw(Window& window, const Art& art, bool isDecoration)
{
    // Texts go first: the caption of a group box is taken out of the cells that this loop fills.
    for (const auto& [head, characters] : art.texts)
        window.WriteText(head.row, head.column, characters,
                         {.font = head.font, .attribute = head.attribute, .mark = Mark{head.kind}});
    for (const format::ShapeRecord& shape : art.shapes) {
        const bool titled = shape.kind == ShapeKind::GroupBox && !isDecoration;
        // Only lines and boxes carry their style, attribute and layer over; the other kinds keep
        // the defaults of Shape.
        const bool plain = shape.kind <= ShapeKind::Box;
        // Shape corners count half cells from 0, cells count from 1: half rows 4 and 5 both lie in
        // row 3.
        window.artwork.AddShape(
            plain ? Shape{shape.kind, CornersOf(shape), shape.style, shape.attribute, shape.layer}
                  : Shape{shape.kind, CornersOf(shape)},
            isDecoration, titled ? window.TakeCaption(shape.row1 / 2 + 1, shape.column1 / 2 + 1) : "");
    }
    for (const format::IconRecord& icon : art.icons)
        window.artwork.AddIcon({icon.row, icon.column, icon.icon, icon.display, icon.extent});
}

std::optional<Art> DecorationOf(const Window& window, const Field& field, Decoration which)
{
    // The field holds the offset of its decoration plus one, so that 0 can mean none.
    if (field.Def().decoration == 0 || window.decorations.empty())
        return std::nullopt;
    ByteReader reader(window.decorations);
    const auto head = reader.Seek(CheckedCount(field.Def().decoration) - 1).Read<format::DecorationHead>();
    // Turns away the one request that does not fit: WithField for a decoration shown only while
    // active, WhileActive for one that is not. Any passes for both.
    if (which == (head.onlyWhileActive ? Decoration::WithField : Decoration::WhileActive))
        return std::nullopt;
    return Art(reader, head.textBytes, head.shapes, head.icons);
}

} // namespace

// Stops a negative count before the conversion to size_t would make it a huge one.
size_t CheckedCount(int count)
{
    Require(count >= 0, Fault::ScreenFileDamaged);
    return count;
}

void DrawBackground(Window& window, ByteReader& panel, const format::PanelHeader& header)
{
    Draw(window, Art(panel, header.textBytes, header.shapes, header.icons), false);
}

void DrawDecoration(Window& window, const Field& field, Decoration which)
{
    if (const auto art = DecorationOf(window, field, which))
        Draw(window, *art, true);
}

void ClearDecoration(Window& window, const Field& field, Decoration which)
{
    const auto art = DecorationOf(window, field, which);
    if (!art)
        return;
    for (const Text& text : art->texts)
        if (window.cells.IsWritten(text.head.row))
            window.ClearPart(text.Cells(), false);
    for (const format::ShapeRecord& shape : art->shapes)
        window.artwork.RemoveShape(shape.kind, CornersOf(shape));
    for (const format::IconRecord& record : art->icons)
        if (const short number = window.artwork.IconCentredAt(record.row, record.column))
            window.artwork.RemoveIcon(number);
}

std::string WithDescriptions(std::string_view text, short longest)
{
    std::string expanded(text);
    if (expanded.find('%') == expanded.npos)
        return expanded;
    // The expansion is done in place and may be longer than the text, so the buffer is widened
    // first. The added bytes are zero, and the return through c_str() cuts the result at the first
    // of them.
    expanded.resize(std::max<size_t>(text.size(), longest));
    xio_expand_description(expanded.data(), longest, 0, 1);
    return expanded.c_str();
}

} // namespace kn::screen
