// The bytes of a panel.

#include "tools/screen_compiler/panel.h"

#include <climits>

namespace kn::screen::compiler {

namespace {

template <class Record>
void WriteAll(ByteWriter& out, const std::vector<Record>& records)
{
    for (const Record& record : records)
        out.Write<Record>(record);
}

// Writes no counts: they have to stand ahead of this, in the panel header for the background and
// in the decoration head for a field. The order of the three parts is the same for both.
void WriteArtwork(ByteWriter& out, const Artwork& artwork)
{
    out.Put(artwork.texts.View());
    WriteAll(out, artwork.shapes);
    WriteAll(out, artwork.icons);
}

} // namespace

// Sizes are stored as signed 16-bit numbers: 32767 passes, and 32768 is refused rather than
// wrapping to a negative one.
int16_t Panel::Count(size_t count, const char* what) const
{
    if (count > SHRT_MAX)
        throw Mistake(origin_, Format("the panel has too much of %s", what));
    return static_cast<int16_t>(count);
}

void Panel::CheckMarksAreDescribed() const
{
    // Marks of fields stay in the drawing, so their numbers are compared with the fields
    // described: with two of them, field 3 is refused at its first mark.
    for (const auto& [number, marks] : drawing_.fields)
        if (number < 1 || number > std::ssize(fields_))
            throw Mistake(marks.front().origin, Format("field %d has no \"field\" line", number));
    // Any button still in the drawing is refused, so one that has its line must have been taken
    // out before.
    for (const auto& [id, mark] : drawing_.buttons)
        throw Mistake(mark.origin, Format("button %d has no \"button\" line", id));
    if (window_ && (drawing_.rows == 0 || drawing_.columns == 0))
        throw Mistake(origin_, "a window takes its size from its drawing, and this one has none");
}

Bytes Panel::PackDecorations()
{
    ByteWriter out;
    for (const auto& [number, artwork] : decorations_) {
        if (number > std::ssize(fields_))
            throw Mistake(origin_, Format("there is no field %d to decorate", number));
        // The place is stored plus one, so no decoration gets 0: the first gets 1, and if it takes
        // 40 bytes, the next gets 41. This has to happen before PackFields copies the fields into
        // records.
        fields_[number - 1].second.decoration = Count(out.Size() + 1, "decoration");
        out.Write<format::DecorationHead>({.textBytes = Count(artwork.texts.Size(), "decoration"),
                                           .onlyWhileActive = artwork.onlyWhileActive,
                                           .shapes = Count(artwork.shapes.size(), "decoration"),
                                           .icons = Count(artwork.icons.size(), "decoration")});
        WriteArtwork(out, artwork);
    }
    return out.Finish();
}

Bytes Panel::PackFields() const
{
    ByteWriter out;
    int offset = 0;
    for (const auto& [origin, field] : fields_) {
        // A field with long text takes one more than its capacity. Sizes of 10 and 21 put the
        // first three fields at offsets 0, 10 and 31.
        const auto size = static_cast<short>(CapacityOf(field) + HoldsLongText(field));
        format::FieldRecord record;
        if (!format::Pack({field, size, static_cast<short>(offset)}, record))
            throw Mistake(origin, "the field is too large for a screen file, or the fields before it are");
        out.Put(record);
        offset += size;
    }
    return out.Finish();
}

Bytes Panel::Finish()
{
    CheckMarksAreDescribed();
    for (const Label& label : drawing_.labels)
        background_.AddText(label);
    // Packed ahead of its turn, because the fields are written first and need the places it gives
    // them.
    const Bytes decorations = PackDecorations();

    header_.textBytes = Count(background_.texts.Size(), "text");
    header_.decorationBytes = Count(decorations.size(), "decoration");
    header_.messageBytes = Count(messageTexts_.size(), "messages");
    header_.shapes = Count(background_.shapes.size(), "lines");
    header_.icons = Count(background_.icons.size(), "icons");
    header_.buttons = Count(buttons_.size(), "buttons");
    header_.fields = Count(fields_.size(), "fields");
    header_.messages = Count(messages_.size(), "messages");
    header_.rows = drawing_.rows;
    header_.columns = drawing_.columns;
    header_.titleLength = Count(title_.size(), "title");
    header_.subtitleLength = Count(subtitle_.size(), "title");
    header_.hasWindow = window_.has_value();

    ByteWriter out;
    out.Write<format::PanelHeader>(header_);
    // Nothing separates the two: "Menu" and "Main" become "MenuMain", and the lengths 4 and 4 in
    // the header tell them apart.
    out.Put(AsBytes(title_ + subtitle_));
    if (window_)
        out.Write<format::WindowRecord>(*window_);
    WriteArtwork(out, background_);
    WriteAll(out, buttons_);
    out.Put(PackFields());
    out.Put(decorations);
    WriteAll(out, messages_);
    out.Put(AsBytes(messageTexts_));
    return out.Finish();
}

} // namespace kn::screen::compiler
