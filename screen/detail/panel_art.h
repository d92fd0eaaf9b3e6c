// The texts, lines and icons of a panel: its background, and the decorations that belong to its fields.
// Bytes that do not add up are fatal.
#pragma once

#include "screen/detail/window.h"

namespace kn::screen {

// Takes them from the reader.
void DrawBackground(Window& window, ByteReader& panel, const format::PanelHeader& header);

enum class Decoration { WithField, WhileActive, Any };

void DrawDecoration(Window& window, const Field& field, Decoration which);
void ClearDecoration(Window& window, const Field& field, Decoration which);

// With "%n" and "%n.m" replaced by the descriptions of key formats.
std::string WithDescriptions(std::string_view text, short longest);

// A count from a screen file.
size_t CheckedCount(int count);

template <class Record>
std::vector<Record> ReadRecords(ByteReader& reader, int count)
{
    Require(CheckedCount(count) * sizeof(Record) <= reader.Remaining(), Fault::ScreenFileDamaged);
    std::vector<Record> records(count);
    for (Record& record : records)
        record = reader.Read<Record>();
    return records;
}

} // namespace kn::screen
