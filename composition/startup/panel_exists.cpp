// A screen file's header (141 bytes, with the number of panels at 119) is followed by its directory, an entry
// of 22 bytes a panel: the screen name and the panel name, 8 bytes each, then where the panel lies.

#include "composition/startup.h"
#include "platform/sys/files.h"
#include "platform/sys/text.h"

namespace {

constexpr size_t kHeaderSize = 141, kPanelCountAt = 119, kEntrySize = 22, kNameWidth = 8;

bool ReadExactly(HANDLE file, void* buffer, size_t size)
{
    size_t count = 0;
    return ReadFile(file, buffer, size, &count) && count == size;
}

} // namespace

bool KNDoesPanelExist(HANDLE file, const char* screen, const char* panel)
{
    std::array<uint8_t, kHeaderSize> header;
    if (!ReadExactly(file, header.data(), header.size()) || SetFilePointer(file, kHeaderSize, FILE_BEGIN) < 0)
        return false;
    const int16_t panels = kn::Load<int16_t>(header.data() + kPanelCountAt);
    for (int16_t i = 0; i < panels; ++i) {
        std::array<uint8_t, kEntrySize> entry;
        if (!ReadExactly(file, entry.data(), entry.size()))
            return false;
        kn::ByteReader reader(entry);
        const std::string_view screenName = reader.FixedText(kNameWidth),
                               panelName = reader.FixedText(kNameWidth);
        if (kn::EqualNoCase(screenName, kn::TextOrEmpty(screen)) &&
            kn::EqualNoCase(panelName, kn::TextOrEmpty(panel)))
            return true;
    }
    return false;
}
