// The security files of the earlier releases, layout "2.0", read once by the upgrade and never written.
//
//   kn.opr    version text (8), operator count (2), group count (2), 16 unused, then an index entry of
//             56 bytes for each operator and then for each group: scrambled name (21) and description
//             (31), and the 32-bit offset of the entry's record.
//             An operator's record (31): scrambled password (9), level (2), option row (16), and the check
//             value (4) of level and row. A group's (20): member count (2), 2 unused, option row (16), then
//             each member's name, blank-padded to 20 and scrambled as a whole.
//   XX.sec    version text (8), scrambled application code (4), operator and group counts (2 each),
//             16 unused, then an entry of 345 bytes for each operator and then for each group: scrambled
//             name (21), 20 option rows, and the check value (4) of the rows.
//
// Option bit b of a row is bit b % 32 of its 32-bit word b / 32. Numbers are little-endian.
#pragma once

#include "platform/sys/text.h"

#include <array>
#include <optional>
#include <vector>

namespace kn::security::old {

inline constexpr std::string_view kVersion = "2.0";
inline constexpr size_t kVersionWidth = 8;

inline constexpr size_t kOprHeaderSize = 28;
inline constexpr size_t kIndexEntrySize = 56;
inline constexpr size_t kNameWidth = 21;
inline constexpr size_t kDescriptionWidth = 31;
inline constexpr size_t kPasswordWidth = 9;
inline constexpr size_t kOperatorRecordSize = 31;
inline constexpr size_t kGroupRecordSize = 20;
inline constexpr size_t kMemberWidth = 20;

inline constexpr size_t kSecHeaderSize = 32;
inline constexpr size_t kCodeWidth = 4;
inline constexpr size_t kSecEntrySize = 345;
inline constexpr int kRows = 20;

inline constexpr size_t kRowSize = 16;
inline constexpr int kBitsPerRow = 128;

using OptionRow = std::array<uint8_t, kRowSize>;

bool IsSet(const OptionRow& row, int bit);
int32_t OperatorCheck(int16_t level, const OptionRow& row);
int32_t EntryCheck(const std::array<OptionRow, kRows>& rows);

// Whether the file at the path begins like one of the old layout. One that cannot be opened is not; none
// when its beginning cannot be read.
std::optional<bool> IsOldFile(const std::string& path, size_t headerSize);

// Opens with up to 20 tries while another process has the file. The whole file is read at once.
std::optional<Bytes> ReadLocked(const std::string& path, bool exclusive);

struct OldOperator {
    CString name, description, password;
    int16_t level;
    OptionRow row;
};

struct OldGroup {
    CString name, description;
    std::vector<CString> members;
    OptionRow row;
};

// The old operator file. Every entry whose bytes are not all there, whose texts do not end or whose check
// value does not match reads as none.
class OldOprReader {
public:
    // None when the header or the index is not all there, or a name is empty.
    static std::optional<OldOprReader> Decode(Bytes file);

    int OperatorCount() const { return static_cast<int>(operators_.size()); }
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    std::optional<OldOperator> Operator(int index) const;
    std::optional<OldGroup> Group(int index) const;

private:
    struct IndexEntry {
        CString name, description;
        uint32_t offset;
    };

    explicit OldOprReader(Bytes file) : file_(std::move(file)) {}

    Bytes file_;
    std::vector<IndexEntry> operators_, groups_;
};

struct OldEntry {
    CString name;
    // Empty when the check value does not match.
    std::vector<OptionRow> rows;
};

// An old application security file.
class OldSecReader {
public:
    // None when the header is not all there or is not of the old layout.
    static std::optional<OldSecReader> Decode(Bytes file);

    const CString& Application() const { return application_; }
    int OperatorCount() const { return operators_; }
    int GroupCount() const { return groups_; }
    // None when the entry is not all there or its name does not end.
    std::optional<OldEntry> Operator(int index) const { return Entry(index); }
    std::optional<OldEntry> Group(int index) const { return Entry(operators_ + index); }

private:
    explicit OldSecReader(Bytes file) : file_(std::move(file)) {}
    std::optional<OldEntry> Entry(int position) const;

    Bytes file_;
    CString application_;
    int operators_ = 0, groups_ = 0;
};

// A scrambled text of a fixed field: none when it does not end within the field.
std::optional<CString> ScrambledText(ByteView field);

} // namespace kn::security::old
