// What differs between the versions of "kn.ctl", which are told apart by their text.
#pragma once

#include "platform/sys/text.h"

namespace kn::folders {

inline constexpr char kControlFileName[] = "kn.ctl";
inline constexpr size_t kControlHeaderSize = 16;
inline constexpr size_t kControlRecordSize = 225;

struct ControlVersion {
    static constexpr size_t kWidth = 6;

    explicit ControlVersion(ByteView file) : text(ByteReader(file).FixedText(kWidth)) {}

    bool IsFirst() const { return text == "1.0"; }
    bool IsKnown() const { return text == "1.0" || text == "1.1" || text == "1.2" || text == "1.3"; }
    bool HasLongDirectories() const { return text > "1.1"; }
    bool HasCustomLists() const { return text > "1.2"; }
    size_t HeaderSize() const
    {
        return HasCustomLists() ? kControlHeaderSize : kControlHeaderSize - sizeof(int16_t);
    }
    size_t RecordSize() const { return IsFirst() ? 192 : kControlRecordSize; }

    std::string text;
};

// Version "1.0" kept in its control record what is now in the preference store. Takes the whole file.
// False when the store refused one of the settings.
[[nodiscard]] bool MoveFirstVersionSettings(ByteView file);

} // namespace kn::folders
