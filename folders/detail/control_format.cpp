// knControlFile to and from the bytes of "kn.ctl".

#include "folders/detail/control_format.h"

#include "base/preferences.h"
#include "folders/control.h"
#include "platform/sys/files.h"

using namespace kn;
using namespace kn::folders;

namespace {

// Counts and sizes are 16-bit: no table reaches this many bytes.
constexpr size_t kTableLimit = 32768;
constexpr size_t kOldDirectoryWidth = 42;
constexpr size_t kAltKeySize = 6;
constexpr size_t kSectionSize = 40;
constexpr size_t kListIndexSize = 8;

template <size_t width>
void ReadText(ByteReader& in, char (&text)[width], size_t storedWidth = width)
{
    CopyText(text, in.FixedText(storedWidth));
}

// A count that cannot be true leaves the reader failed.
template <class ReadEntry>
void ReadTable(ByteReader& in, int16_t count, size_t entrySize, ReadEntry readEntry)
{
    if (count < 0 || count * entrySize >= kTableLimit)
        in.Skip(SIZE_MAX);
    for (int16_t entry = 0; entry < count && in.Ok(); ++entry)
        readEntry();
}

xc_control_def ReadCompany(ByteReader& in)
{
    xc_control_def record{};
    ReadText(in, record.name);
    ReadText(in, record.address_1);
    ReadText(in, record.address_2);
    ReadText(in, record.city);
    ReadText(in, record.state);
    ReadText(in, record.zip);
    ReadText(in, record.phone);
    record.folder_setting = in.Read<int16_t>();
    record.batch_totals = in.Read<int16_t>();
    return record;
}

xc_file_def ReadLocation(ByteReader& in, size_t directoryWidth)
{
    xc_file_def location{};
    ReadText(in, location.kind);
    location.reserved = in.Read<int16_t>();
    location.may_be_named = in.Read<int16_t>();
    ReadText(in, location.directory, directoryWidth);
    return location;
}

xc_interface_def ReadInterface(ByteReader& in)
{
    xc_interface_def interface {};
    ReadText(in, interface.application);
    ReadText(in, interface.target);
    interface.create_entries = in.Read<int16_t>();
    interface.posting = in.Read<int16_t>();
    interface.use_control_totals = in.Read<int16_t>();
    return interface;
}

xc_section_def ReadSection(ByteReader& in)
{
    xc_section_def section{};
    ReadText(in, section.description);
    section.type = in.Read<int16_t>();
    section.width = in.Read<int16_t>();
    section.separator = in.Read<char>();
    in.Skip(1);
    section.right_justify = in.Read<int16_t>();
    section.capitals = in.Read<int16_t>();
    return section;
}

void WriteSection(ByteWriter& out, const xc_section_def& section)
{
    out.FixedText(TextOf(section.description), sizeof section.description);
    out.Write<int16_t>(section.type);
    out.Write<int16_t>(section.width);
    out.Write<char>(section.separator);
    out.Skip(1);
    out.Write<int16_t>(section.right_justify);
    out.Write<int16_t>(section.capitals);
}

std::map<short, std::string> ReadCustomLists(ByteReader& in, int16_t count)
{
    std::vector<std::pair<int16_t, int16_t>> index;
    ReadTable(in, count, kListIndexSize, [&] {
        index.push_back({in.Read<int16_t>(), in.Read<int16_t>()});
        in.Skip(sizeof(int32_t));
    });
    std::map<short, std::string> lists;
    for (const auto& [number, length] : index)
        if (const std::string_view text = in.FixedText(static_cast<size_t>(length)); !text.empty())
            lists[number] = text;
    return lists;
}

} // namespace

bool knControlFile::Decode(ByteView bytes)
{
    const ControlVersion version(bytes);
    ByteReader in(bytes);
    in.Skip(ControlVersion::kWidth);
    const auto locations = in.Read<int16_t>(), altKeys = in.Read<int16_t>(), interfaces = in.Read<int16_t>(),
               sections = in.Read<int16_t>();
    const int16_t lists = version.HasCustomLists() ? in.Read<int16_t>() : 0;

    record_ = ReadCompany(in);
    if (!version.IsFirst()) {
        std::ranges::copy(in.Take(sizeof record_.application_settings), record_.application_settings);
        reserved_ = in.Read<decltype(reserved_)>();
    }
    in.Seek(version.HeaderSize() + version.RecordSize());

    const size_t directoryWidth =
        version.HasLongDirectories() ? sizeof(xc_file_def::directory) : kOldDirectoryWidth;
    ReadTable(in, locations, offsetof(xc_file_def, directory) + directoryWidth, [&] {
        const xc_file_def location = ReadLocation(in, directoryWidth);
        if (version.HasLongDirectories() || location.kind[0] != '\0')
            locations_.push_back(location);
    });
    ReadTable(in, altKeys, kAltKeySize, [&] {
        AltKey& entry = altKeys_.emplace_back();
        ReadText(in, entry.code);
        entry.key = in.Read<int16_t>();
    });
    ReadTable(in, interfaces, sizeof(xc_interface_def), [&] { interfaces_.push_back(ReadInterface(in)); });
    ReadTable(in, sections, kSectionSize, [&] {
        sections_.push_back({in.Read<int16_t>(), in.Read<int16_t>(), ReadSection(in)});
    });
    customLists_ = ReadCustomLists(in, lists);

    // An odd version text may be damage, and converting such a file would cut off what is not understood.
    return in.Ok() && (version.IsKnown() || in.Remaining() == 0);
}

std::optional<Bytes> knControlFile::Encode() const
{
    size_t listBytes = 0;
    for (const auto& [number, text] : customLists_)
        listBytes += kListIndexSize + text.size() + 1;
    if (std::max({locations_.size() * sizeof(xc_file_def), altKeys_.size() * kAltKeySize,
                  interfaces_.size() * sizeof(xc_interface_def), sections_.size() * kSectionSize,
                  listBytes}) >= kTableLimit)
        return std::nullopt;

    ByteWriter out;
    out.FixedText(kVersion, ControlVersion::kWidth);
    for (const size_t count :
         {locations_.size(), altKeys_.size(), interfaces_.size(), sections_.size(), customLists_.size()})
        out.Write<int16_t>(count);
    out.Write<xc_control_def>(record_);
    out.Put(reserved_);
    for (const xc_file_def& location : locations_)
        out.Write<xc_file_def>(location);
    static_assert(sizeof(AltKey) == kAltKeySize);
    for (const AltKey& entry : altKeys_)
        out.Write<AltKey>(entry);
    for (const xc_interface_def& interface : interfaces_)
        out.Write<xc_interface_def>(interface);
    for (const Section& entry : sections_) {
        out.Write<int16_t>(entry.field);
        out.Write<int16_t>(entry.section);
        WriteSection(out, entry.definition);
    }
    for (const auto& [number, text] : customLists_) {
        out.Write<int16_t>(number);
        out.Write<int16_t>(text.size() + 1);
        out.Write<int32_t>(0);
    }
    for (const auto& [number, text] : customLists_)
        out.Text(text);
    return out.Finish();
}

ControlFileStatus knControlFile::Read(const File& file)
{
    const auto bytes = file.ReadAll();
    if (!bytes)
        return ControlFileStatus::ReadFailed;
    knControlFile read;
    if (!read.Decode(*bytes))
        return ControlFileStatus::TooShort;
    *this = std::move(read);
    return ControlFileStatus::Ok;
}

ControlFileStatus knControlFile::Write(const File& file) const
{
    const auto bytes = Encode();
    if (!bytes)
        SetLastError(ERROR_INVALID_DATA);
    // The file cannot be swapped for a new one: holding it open is what keeps other writers out.
    return bytes && file.Rewrite(*bytes) ? ControlFileStatus::Ok : ControlFileStatus::WriteFailed;
}

bool kn::folders::MoveFirstVersionSettings(ByteView file)
{
    constexpr char kGeneral[] = "General";
    const int32_t storage = PreferenceNumber(PrefStore::SystemFolder, kGeneral, "Preferences Storage");
    // Where the choice cannot be written, the settings go where the store finds them without it.
    if (storage == 0)
        xpref_put_string(PrefStore::SystemFolder, kGeneral, "Preferences Storage", "1");
    else if (storage == PrefStore::SystemFolder)
        return true;

    enum Offset : size_t {
        ExtendedLogging = 154,
        ErrorBeep = 156,
        AuditTrail = 160,
        DateStyle = 176,
        HeaderDate = 184,
        HeaderTime = 186,
        HeaderFiles = 188,
        CoverPage = 190
    };
    const auto setting = [&](Offset offset) {
        return ByteReader(file).Seek(ControlVersion(file).HeaderSize() + offset).Read<int16_t>();
    };
    const auto flag = [&](Offset offset) { return setting(offset) ? "YES" : "NO"; };
    // Each is tried; one refused is enough for the file to stay as it is, to be converted again.
    std::optional<DWORD> refused;
    const auto put = [&](const char* key, const char* text, short store = PrefStore::General) {
        if (!xpref_put_string(store, kGeneral, key, text) && !refused)
            refused = GetLastError();
    };

    put("Date Style", Format("%d", setting(DateStyle) + 1).c_str());
    put("Error Beep", flag(ErrorBeep), PrefStore::User);
    put("Audit Trail", setting(AuditTrail) ? "2" : "1");
    put("Extended Logging", flag(ExtendedLogging));
    put("Header Date", flag(HeaderDate));
    put("Header Time", flag(HeaderTime));
    put("Header Files", flag(HeaderFiles));
    put("Cover Page", flag(CoverPage));
    for (const char* margin : {"Right Margin", "Left Margin", "Top Margin", "Bottom Margin"})
        put(margin, "500");
    if (refused)
        SetLastError(*refused);
    return !refused;
}
