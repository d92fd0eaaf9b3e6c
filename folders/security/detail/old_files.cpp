#include "folders/security/detail/old_files.h"

#include "base/errors.h"
#include "folders/security.h"
#include "platform/sys/files.h"
#include "platform/sys/internal/threads.h"

namespace kn::security::old {

namespace {

OptionRow RowAt(ByteView bytes)
{
    OptionRow row{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), row.size()), row.begin());
    return row;
}

CString Unscrambled(std::string text)
{
    xs_decrypt(text.data());
    return CString(TextOf(text));
}

} // namespace

bool IsSet(const OptionRow& row, int bit)
{
    const uint32_t word = Load<uint32_t>(row.data() + bit / 32 * sizeof(uint32_t));
    return (word >> (bit % 32) & 1) != 0;
}

int32_t OperatorCheck(int16_t level, const OptionRow& row)
{
    Checksum sum;
    sum.Add(level);
    for (const uint8_t byte : row)
        sum.Add(byte);
    return sum.Value();
}

int32_t EntryCheck(const std::array<OptionRow, kRows>& rows)
{
    Checksum sum;
    for (const OptionRow& row : rows)
        for (const uint8_t byte : row)
            sum.Add(byte);
    return sum.Value();
}

std::optional<CString> ScrambledText(ByteView field)
{
    const std::string_view text = AsText(field);
    if (text.find('\0') == std::string_view::npos)
        return std::nullopt;
    return Unscrambled(std::string(text));
}

std::optional<bool> IsOldFile(const std::string& path, size_t headerSize)
{
    const File file(path, GENERIC_READ, kShareAll);
    std::vector<uint8_t> header(headerSize);
    size_t count = 0;
    if (!file)
        return false;
    if (!ReadFile(file.Handle(), header.data(), header.size(), &count))
        return std::nullopt;
    if (count == 0)
        return false;
    header.resize(count);
    return ByteReader(header).FixedText(kVersionWidth) == kVersion;
}

std::optional<Bytes> ReadLocked(const std::string& path, bool exclusive)
{
    constexpr int kTries = 20;
    constexpr DWORD kPause = 100;
    const DWORD access = exclusive ? kReadWrite : GENERIC_READ;
    const DWORD share = exclusive ? kShareNone : FILE_SHARE_READ;
    File file;
    for (int tries = 1; !(file = File(path, access, share)); ++tries) {
        if (x_io_status() != IoStatus::InUse || tries == kTries)
            return std::nullopt;
        Sleep(kPause);
    }
    return file.ReadAll();
}

std::optional<OldOprReader> OldOprReader::Decode(Bytes file)
{
    ByteReader header(file);
    if (header.FixedText(kVersionWidth) != kVersion)
        return std::nullopt;
    const int16_t operators = header.Read<int16_t>(), groups = header.Read<int16_t>();
    if (!header.Ok() || operators < 0 || groups < 0)
        return std::nullopt;

    OldOprReader reader(std::move(file));
    ByteReader index(reader.file_);
    index.Seek(kOprHeaderSize);
    for (int position = 0; position < operators + groups; ++position) {
        const auto name = ScrambledText(index.Take(kNameWidth));
        const auto description = ScrambledText(index.Take(kDescriptionWidth));
        const uint32_t offset = index.Read<uint32_t>();
        // A name is the key of its entry.
        if (!index.Ok() || !name || name->IsEmpty() || !description)
            return std::nullopt;
        (position < operators ? reader.operators_ : reader.groups_).push_back({*name, *description, offset});
    }
    return reader;
}

std::optional<OldOperator> OldOprReader::Operator(int index) const
{
    const IndexEntry& entry = operators_.at(index);
    ByteReader record(file_);
    record.Seek(entry.offset);
    const auto password = ScrambledText(record.Take(kPasswordWidth));
    const int16_t level = record.Read<int16_t>();
    const OptionRow row = RowAt(record.Take(kRowSize));
    const int32_t check = record.Read<int32_t>();
    if (!record.Ok() || !password || check != OperatorCheck(level, row))
        return std::nullopt;
    return OldOperator{entry.name, entry.description, *password, level, row};
}

std::optional<OldGroup> OldOprReader::Group(int index) const
{
    const IndexEntry& entry = groups_.at(index);
    ByteReader record(file_);
    record.Seek(entry.offset);
    const int16_t count = record.Read<int16_t>();
    record.Skip(2);
    OldGroup group{entry.name, entry.description, {}, RowAt(record.Take(kRowSize))};
    if (count < 0 || count > static_cast<int>(record.Remaining() / kMemberWidth))
        return std::nullopt;
    for (int member = 0; member < count; ++member) {
        CString name = Unscrambled(std::string(AsText(record.Take(kMemberWidth))));
        name.TrimRight();
        group.members.push_back(name);
    }
    if (!record.Ok())
        return std::nullopt;
    return group;
}

std::optional<OldSecReader> OldSecReader::Decode(Bytes file)
{
    ByteReader header(file);
    const bool old = header.FixedText(kVersionWidth) == kVersion;
    const auto code = ScrambledText(header.Take(kCodeWidth));
    const int16_t operators = header.Read<int16_t>(), groups = header.Read<int16_t>();
    header.Skip(kSecHeaderSize - header.Position());
    if (!old || !code || !header.Ok() || operators < 0 || groups < 0)
        return std::nullopt;
    OldSecReader reader(std::move(file));
    reader.application_ = *code;
    reader.operators_ = operators;
    reader.groups_ = groups;
    return reader;
}

std::optional<OldEntry> OldSecReader::Entry(int position) const
{
    ByteReader entry(file_);
    entry.Seek(kSecHeaderSize + static_cast<size_t>(position) * kSecEntrySize);
    const auto name = ScrambledText(entry.Take(kNameWidth));
    std::array<OptionRow, kRows> rows;
    for (OptionRow& row : rows)
        row = RowAt(entry.Take(kRowSize));
    const int32_t check = entry.Read<int32_t>();
    if (!entry.Ok() || !name)
        return std::nullopt;
    OldEntry result{*name, {}};
    if (check == EntryCheck(rows))
        result.rows.assign(rows.begin(), rows.end());
    return result;
}

} // namespace kn::security::old
