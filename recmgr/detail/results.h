// What the record manager's calls answer: 0, the near result of a search, or a negative code.
#pragma once

namespace kn::recmgr {

enum Result : int {
    kOk = 0,
    kGreaterNumber = 1, // a search found the key, with a greater number
    kGreaterKey = 2,    // a search stands on the next greater key

    kNotFound = -1,
    kDuplicate = -1,
    kFailed = -1, // a call of the operating system; the last error says why
    kDamageFound = -1,
    kBadArgument = -2,
    kNotOpen = -3,
    kTransferFailed = -4, // the control block's `detail` holds the cause
    kBadHeader = -5,
    kWriteFailed = -8,
    kShortRead = -9,
    kCannotOpenDamaged = -10,
    kCannotCreateNew = -11,
    kSegmentsOutOfSequence = -12,
    kEntriesMoved = -13,
    kNoCurrentRecord = -16,
    kBadIndexNumber = -27,
    kBufferTooShort = -28,
    kFileExists = -29,
    kDamagedTree = -30,
    kDamagedFreeChain = -31,
    kBadByteOrder = -32,
    kReadOnly = -33,
    kOutOfMemory = -34,
    kBadKeyType = -35,
    kIndexNotEmpty = -36,
    kBadDescriptors = -37,
    kUpdateInterrupted = -40,
    kNegativeBlock = -43,
    kByteOrderDiffers = -45,
    kIndexSharesTree = -46,
    kCannotShare = -101,
    kLockFailed = -102,
    kLockedByOther = -104,
    kLockedByUs = -105,
    kNotLocked = -106,
    kLockRequired = -107,
    kNoFreeSlot = -109,
    kUnlockFailed = -116,

    // The damage that ixf_check_file leaves in `check_code`.
    kBadRoot = -201,
    kBadNodeSpace = -202,
    kBadNodeCount = -203,
    kCircularNode = -204,
    kBadForwardPointer = -205,
    kBadReversePointer = -206,
    kBadKeyLength = -207,
    kBadIndexPointer = -208,
    kBadLevelPointer = -209,
    kBadNodeEntry = -210,
    kUnreadableNode = -211,
    kBadFreeNode = -212,
    kCorruptHeader = -213,
    kBadKeySequence = -214,
};

} // namespace kn::recmgr
