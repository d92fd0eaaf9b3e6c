// Layout of the rollback file, little-endian:
//
//   0   "ROLLBACK", version 3 (32 bits), the first block never handed out at the start (32 bits)
//   16  the data file's length at the start (64 bits), a random number of this rollback (64 bits)
//   32  the data file's number on its volume (64 bits)
//   40  images, 16 + 1024 bytes each: block (-1 for the header), 0 (32 bits), a checksum (64 bits) of the
//       random number, the block and the image, and the image. The header's comes first; its checksum
//       starts from everything above the signature in place of the random number alone.
//
// An image that was cut off by a kill, or that is left from an earlier rollback, fails its checksum and ends
// the file: the block that it was for had not been overwritten yet. The file stays from one rollback to the
// next and goes at close, so that making it costs no flush of the folder's entries each time. It is played
// back only onto the file that it was made for: not onto another one that has taken that file's name since.
#include "recmgr/detail/rollback.h"

#include "platform/sys/errors.h"
#include "platform/sys/files.h"
#include "recmgr/detail/disk.h"
#include "recmgr/detail/lock_bytes.h"

#include <random>
#include <unordered_map>

namespace kn::recmgr {
namespace {

// U+2236 RATIO, which the code page lacks, so that no DOS path names the file and no listing shows it.
constexpr std::string_view kSuffix = "\xE2\x88\xB6rollback";

constexpr char kSignature[] = "ROLLBACK";
constexpr int32_t kVersion = 3;
constexpr size_t kHeadSize = 40;
constexpr size_t kImageHead = 16;
constexpr size_t kRecordSize = kImageHead + kBlockSize;
constexpr int32_t kHeaderImage = -1;
// Of the header block, what is written as data; lock bytes and the update word follow.
constexpr size_t kHeaderData = 608;
constexpr size_t kBlocksUsedOffset = 36;

struct Rollback {
    HANDLE file = INVALID_HANDLE_VALUE;
    uint64_t nonce = 0;
    int64_t length = 0;
    int32_t firstFree = 0;
    int64_t end = kHeadSize;
    bool unsynced = false;     // images that are not on the disk yet
    bool wordWritten = false;  // the word is set, at least in the system's buffers
    bool wordUnsynced = false; // but not on the disk yet
    // The word was set when the change began, by someone else: nothing is kept, and the word stays.
    bool foundMarked = false;
    std::vector<bool> kept; // by block
};

std::unordered_map<const ixf_control_block*, Rollback>& Rollbacks()
{
    static auto& rollbacks = *new std::unordered_map<const ixf_control_block*, Rollback>;
    return rollbacks;
}

Rollback* RollbackOf(const ixf_control_block& cb)
{
    const auto found = Rollbacks().find(&cb);
    return found != Rollbacks().end() ? &found->second : nullptr;
}

bool IsGuarded(const ixf_control_block& cb)
{
    return cb.commit_mode == kCommitGuarded;
}

// The header's image vouches for the head too: a head that was spoilt or forged, which would have the wrong
// blocks zeroed or the file cut to another length, fails it and plays nothing.
uint64_t HeadSeed(const uint8_t* head)
{
    uint64_t sum = 0xcbf29ce484222325u;
    for (size_t i = 8; i < kHeadSize; ++i)
        sum = (sum ^ head[i]) * 0x100000001b3u;
    return sum;
}

uint64_t Checksum(uint64_t nonce, int32_t block, const uint8_t* image)
{
    uint64_t sum = 0xcbf29ce484222325u;
    for (int shift = 0; shift < 64; shift += 8)
        sum = (sum ^ static_cast<uint8_t>(nonce >> shift)) * 0x100000001b3u;
    const auto mix = [&](uint8_t byte) { sum = (sum ^ byte) * 0x100000001b3u; };
    for (int shift = 0; shift < 32; shift += 8)
        mix(static_cast<uint8_t>(static_cast<uint32_t>(block) >> shift));
    for (int i = 0; i < kBlockSize; ++i)
        mix(image[i]);
    return sum;
}

// Drawn from the system each time. A generator of the process's own would hand every process forked from it
// the same numbers, and then an image that one of them left in the rollback file would pass for one of
// another's: a rollback would put back blocks of a state long gone.
uint64_t NewNonce()
{
    static std::random_device random;
    return (uint64_t{random()} << 32) ^ random();
}

int WriteWord(ixf_control_block& cb, uint16_t value, bool flush)
{
    const uint16_t word = Ordered(value, IsSwapped(cb));
    if (const int result = WriteBytes(cb, kUpdateWordOffset, &word, sizeof word))
        return AsTransferFailure(cb, result);
    return flush ? FlushWrites(cb) : kOk;
}

// As a failure of the data file's own writes and flushes would be.
int FailedOnRollback(ixf_control_block& cb, int result)
{
    return result == kWriteFailed ? result : AsTransferFailure(cb, result);
}

// `record` has room for the head before the image.
int Append(ixf_control_block& cb, Rollback& rollback, int32_t block, uint8_t* record, uint64_t seed)
{
    Store<int32_t>(record, block);
    Store<uint32_t>(record + 4, 0);
    Store<uint64_t>(record + 8, Checksum(seed, block, record + kImageHead));
    if (!WriteFileAt(rollback.file, rollback.end, record, kRecordSize))
        return FailedOnRollback(cb, kWriteFailed);
    rollback.end += kRecordSize;
    rollback.unsynced = true;
    return kOk;
}

// The one left by the rollback before, or a new one. Without its name on the disk, a power cut leaves the
// data file marked for the check: no need to flush the folder.
HANDLE OpenRollbackFile(const ixf_control_block& cb)
{
    const HANDLE file = CreateSideFile(cb.path_name, kSuffix, kReadWrite, OPEN_EXISTING);
    if (file != INVALID_HANDLE_VALUE)
        return file;
    if (GetLastError() != ERROR_FILE_NOT_FOUND && !DeleteSideFile(cb.path_name, kSuffix))
        return INVALID_HANDLE_VALUE;
    return CreateSideFile(cb.path_name, kSuffix, kReadWrite, CREATE_NEW);
}

int Start(ixf_control_block& cb, Rollback& rollback, const uint8_t* header)
{
    rollback.length = GetFileSize(cb.handle);
    const std::optional<FileIdentity> identity = GetFileIdentity(cb.handle);
    if (rollback.length < 0 || !identity)
        return FailedOnRollback(cb, kFailed);
    const int32_t present =
        static_cast<int32_t>(std::min<int64_t>(rollback.length / kBlockSize - 1, kMaxBlocks));
    rollback.firstFree = std::clamp(Ordered(Load<int32_t>(header + kBlocksUsedOffset), IsSwapped(cb)), 0,
                                    std::max(present, 0));
    rollback.kept.assign(rollback.firstFree, false);
    rollback.nonce = NewNonce();

    rollback.file = OpenRollbackFile(cb);
    if (rollback.file == INVALID_HANDLE_VALUE)
        return FailedOnRollback(cb, kWriteFailed);
    uint8_t head[kHeadSize]{};
    std::copy_n(kSignature, 8, head);
    Store<int32_t>(head + 8, kVersion);
    Store<int32_t>(head + 12, rollback.firstFree);
    Store<int64_t>(head + 16, rollback.length);
    Store<uint64_t>(head + 24, rollback.nonce);
    Store<uint64_t>(head + 32, identity->number);
    if (!WriteFileAt(rollback.file, 0, head, sizeof head))
        return FailedOnRollback(cb, kWriteFailed);
    uint8_t record[kRecordSize]{};
    std::copy_n(header, kHeaderData, record + kImageHead);
    return Append(cb, rollback, kHeaderImage, record, HeadSeed(head));
}

void Discard(const ixf_control_block& cb, bool removeFile)
{
    Rollback* rollback = RollbackOf(cb);
    if (!rollback)
        return;
    const KeepLastError keep;
    if (rollback->file != INVALID_HANDLE_VALUE)
        CloseHandle(rollback->file);
    if (removeFile && !rollback->foundMarked)
        DeleteSideFile(cb.path_name, kSuffix);
    Rollbacks().erase(&cb);
}

// Reads one image after another and writes it back where it was.
int PlayImages(ixf_control_block& cb, const File& images, int64_t& length, int32_t& firstFree)
{
    uint8_t head[kHeadSize];
    if (!images.ReadAt(0, head, sizeof head) || !std::equal(head, head + 8, kSignature) ||
        Load<int32_t>(head + 8) != kVersion)
        return kUpdateInterrupted;
    firstFree = Load<int32_t>(head + 12);
    length = Load<int64_t>(head + 16);
    const uint64_t nonce = Load<uint64_t>(head + 24);
    if (length < kBlockSize || firstFree < 0 ||
        OffsetOfBlock(firstFree) > std::max<int64_t>(length, kBlockSize))
        return kUpdateInterrupted;
    // Another file that has taken the name: it has another number, or it is shorter than the change can
    // have left this one (a change only grows it, a rollback that was cut off shrank it to its free space).
    // The volume is left out, which another workstation numbers otherwise.
    const std::optional<FileIdentity> identity = GetFileIdentity(cb.handle);
    if (!identity || identity->number != Load<uint64_t>(head + 32) ||
        GetFileSize(cb.handle) < std::min(length, OffsetOfBlock(firstFree)))
        return kUpdateInterrupted;

    uint8_t record[kRecordSize];
    int64_t offset = kHeadSize;
    for (;; offset += kRecordSize) {
        if (!images.ReadAt(offset, record, sizeof record))
            break;
        const int32_t block = Load<int32_t>(record);
        const uint8_t* image = record + kImageHead;
        const uint64_t seed = block == kHeaderImage ? HeadSeed(head) : nonce;
        if (Load<uint64_t>(record + 8) != Checksum(seed, block, image) || block < kHeaderImage ||
            block >= firstFree || (offset == static_cast<int64_t>(kHeadSize)) != (block == kHeaderImage))
            break;
        const bool written = block == kHeaderImage
                                 ? WriteFileAt(cb.handle, 0, image, kHeaderData)
                                 : WriteFileAt(cb.handle, OffsetOfBlock(block), image, kBlockSize);
        if (!written)
            return kUpdateInterrupted;
    }
    return offset > static_cast<int64_t>(kHeadSize) ? kOk : kUpdateInterrupted;
}

// The file as it was at the start: its images back, the blocks that were free space zeroed, its old length.
int Play(ixf_control_block& cb)
{
    const File images(CreateSideFile(cb.path_name, kSuffix, GENERIC_READ, OPEN_EXISTING));
    if (!images)
        return kUpdateInterrupted;
    int64_t length = 0;
    int32_t firstFree = 0;
    if (const int result = PlayImages(cb, images, length, firstFree))
        return result;
    const int64_t freeSpace = std::min(length, OffsetOfBlock(firstFree));
    const bool resized = SetFileSize(cb.handle, freeSpace) && SetFileSize(cb.handle, length);
    FollowView(cb);
    if (!resized || !FlushFileBuffers(cb.handle))
        return kUpdateInterrupted;
    if (WriteWord(cb, 0, true) != kOk)
        return kUpdateInterrupted;
    DeleteSideFile(cb.path_name, kSuffix);
    return kOk;
}

} // namespace

int BeginRollback(ixf_control_block& cb)
{
    if (const int result = SetBracketLock(cb, BracketLock::AllReaderBytes))
        return result;
    uint8_t header[kUpdateWordOffset + sizeof(uint16_t)];
    if (const int result = ReadBytes(cb, 0, header, sizeof header))
        return AsTransferFailure(cb, result);
    Rollback& rollback = Rollbacks()[&cb] = {};
    cb.marker_written = true;
    if (Ordered(Load<uint16_t>(header + kUpdateWordOffset), IsSwapped(cb)) == kUpdateInProgress) {
        rollback.foundMarked = true;
        return kOk;
    }
    const int result = Start(cb, rollback, header);
    if (result != kOk) {
        // Nothing of the file has changed: the word is set only by SyncRollback.
        Discard(cb, true);
        cb.marker_written = false;
    }
    return result;
}

int KeepImage(ixf_control_block& cb, int64_t offset)
{
    Rollback* rollback = RollbackOf(cb);
    if (!rollback || rollback->foundMarked || offset < kBlockSize)
        return kOk;
    const int64_t block = offset / kBlockSize - 1;
    if (block >= rollback->firstFree || rollback->kept[block])
        return kOk;
    uint8_t record[kRecordSize];
    if (const int result =
            ReadBytes(cb, OffsetOfBlock(static_cast<int32_t>(block)), record + kImageHead, kBlockSize))
        return AsTransferFailure(cb, result);
    if (const int result = Append(cb, *rollback, static_cast<int32_t>(block), record, rollback->nonce))
        return result;
    rollback->kept[block] = true;
    return kOk;
}

// The word follows the images it stands for: set before them, it could reach the disk while they do not,
// and a power cut would leave it standing over the images that an earlier update left in the file. Those
// pass their checksums, and would put back a state long gone.
int SyncRollback(ixf_control_block& cb)
{
    Rollback* rollback = RollbackOf(cb);
    if (!rollback || rollback->foundMarked)
        return kOk;
    const bool guarded = IsGuarded(cb);
    if (guarded && rollback->unsynced) {
        if (!FlushFileBuffers(rollback->file))
            return FailedOnRollback(cb, kFailed);
        rollback->unsynced = false;
    }
    if (!rollback->wordWritten) {
        if (const int result = WriteWord(cb, kUpdateInProgress, false))
            return result;
        rollback->wordWritten = rollback->wordUnsynced = true;
    }
    if (guarded && rollback->wordUnsynced) {
        if (const int result = FlushWrites(cb))
            return result;
        rollback->wordUnsynced = false;
    }
    return kOk;
}

int EndRollback(ixf_control_block& cb)
{
    const Rollback* rollback = RollbackOf(cb);
    if (rollback && !rollback->foundMarked) {
        if (const int result = WriteWord(cb, 0, IsGuarded(cb)))
            return result;
        cb.rollback_left = true;
    }
    Discard(cb, false);
    cb.marker_written = false;
    return kOk;
}

int RollBack(ixf_control_block& cb)
{
    const Rollback* rollback = RollbackOf(cb);
    if (!rollback)
        return kOk;
    const bool marked = rollback->foundMarked;
    Discard(cb, false);
    cb.marker_written = false;
    const KeepLastError keep;
    return marked ? kUpdateInterrupted : Play(cb);
}

int RestoreInterrupted(ixf_control_block& cb)
{
    const int tested = TestUpdateWord(cb);
    if (tested != kUpdateInterrupted || !CanUpdate(cb))
        return tested;
    const KeepLastError keep;
    return Play(cb);
}

void RemoveRollback(ixf_control_block& cb)
{
    Discard(cb, false);
    cb.marker_written = false;
    const KeepLastError keep;
    DeleteSideFile(cb.path_name, kSuffix);
}

bool HasRollbackFile(std::string_view path)
{
    const KeepLastError keep;
    return static_cast<bool>(File(CreateSideFile(path, kSuffix, GENERIC_READ, OPEN_EXISTING)));
}

bool DeleteRollbackFile(std::string_view path)
{
    return DeleteSideFile(path, kSuffix);
}

void RemoveStaleRollback(ixf_control_block& cb)
{
    if (cb.marker_written || !cb.rollback_left)
        return;
    const KeepLastError keep;
    // On a shared file another writer may have died since, and left its own behind.
    if (!IsShared(cb)) {
        DeleteSideFile(cb.path_name, kSuffix);
    } else if (TakeWriterByte(cb) == kOk) {
        if (TestUpdateWord(cb) == kOk)
            DeleteSideFile(cb.path_name, kSuffix);
        ReleaseWriterByte(cb);
    }
}

void ForgetRollback(ixf_control_block& cb)
{
    Discard(cb, false);
    cb.marker_written = false;
}

} // namespace kn::recmgr
