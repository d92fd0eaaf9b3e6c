// The numbers of the record file that callers meet too. docs/record-file-format.md has the whole format.
#pragma once

#include <cstdint>

namespace kn::recmgr {

inline constexpr int kBlockSize = 1024;
inline constexpr int32_t kNoBlock = -1;

inline constexpr int kLastUserIndex = 52;
inline constexpr int kLockIndex = 57;
inline constexpr int kLastIndex = 57;
inline constexpr int kLastTree = 57;
inline constexpr int kTableSize = 59; // of the header's key types and index trees
inline constexpr int kMaxLevels = 20;

// A record is cut into segments, each of which repeats the key.
inline constexpr int kMaxKeyLength = 242;
inline constexpr int kSegmentRoom = 244; // for key and data together
inline constexpr int kMaxSegments = 128;
inline constexpr int kKeyRoom = 256; // the longest key that can be searched for

inline constexpr int kMaxAppData = 100;

// Bytes of the header block that are locked and never written.
inline constexpr int kUserSlots = 111;
inline constexpr int kFirstSlotByte = 609;
inline constexpr int kFirstReaderByte = kFirstSlotByte + kUserSlots;
inline constexpr int kWriterByte = kFirstReaderByte + kUserSlots;

inline constexpr int kUpdateWordOffset = 1010;
inline constexpr uint16_t kUpdateInProgress = 13245;

enum ByteOrderType : int {
    kLeastSignificantFirst = 1,
    kMostSignificantFirst = 2,
    kMachineOrder = 3,
};

enum KeyType : uint8_t {
    kTextKey = 0,     // ends with a zero; collated when the file names a locale
    kCaselessKey = 1, // the same, ASCII letters compared in lower case
    kCountedKey = 2,  // a length byte, then the bytes
    kInt32Key = 3,
    kInt16Key = 4,
    kLongKey = 5, // as kInt32Key
    kFloatKey = 6,
    kDoubleKey = 7,
    kCompoundKey = 8, // a length byte, then segments as the caller's descriptors say
    kSixByteKey = 9,
    kUnsigned16Key = 10,
    kFirstCustomKey = 16, // 16 to 20 are as kCountedKey
    kLastKeyType = 20,
    kEndOfDescriptors = 31,
};

} // namespace kn::recmgr
