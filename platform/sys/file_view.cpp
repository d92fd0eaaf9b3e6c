#include "platform/sys/internal/file_view.h"

#include "platform/sys/detail/host.h"
#include "platform/sys/detail/objects.h"
#include "platform/sys/detail/shared_file.h"

#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

using namespace kn;
using namespace kn::sys;

namespace {

bool IsOnNetwork(int descriptor)
{
    struct statfs mount;
    if (fstatfs(descriptor, &mount) != 0)
        return true;
    const auto type = static_cast<uint32_t>(mount.f_type);
    return type == NFS_SUPER_MAGIC || type == SMB_SUPER_MAGIC || type == SMB2_SUPER_MAGIC ||
           type == CIFS_SUPER_MAGIC;
}

} // namespace

std::unique_ptr<FileView> FileView::Open(HANDLE file)
{
    const int descriptor = DescriptorOf(file);
    if (descriptor < 0 || IsOnNetwork(descriptor))
        return nullptr;
    // A mapping keeps its open file description alive, and anyone who reads this process's memory from
    // outside (as a listing of processes does) may keep the mapping past its death. The locks on the
    // handle's description must not wait for that: the view maps through a description of its own.
    const std::string own = "/proc/self/fd/" + std::to_string(descriptor);
    const int reopened = Uninterrupted([&] { return open(own.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); });
    if (reopened < 0)
        return nullptr;
    std::unique_ptr<FileView> view(new FileView(reopened));
    return view->Follow() ? std::move(view) : nullptr;
}

FileView::~FileView()
{
    if (base_)
        munmap(const_cast<char*>(base_), size_);
    close(descriptor_);
}

bool FileView::Follow()
{
    struct stat status;
    if (fstat(descriptor_, &status) != 0)
        status.st_size = 0;
    if (status.st_size == size_)
        return true;
    void* const old = const_cast<char*>(base_);
    base_ = nullptr;
    if (status.st_size == 0) {
        munmap(old, std::exchange(size_, 0));
        return true;
    }
    // What was mapped stays mapped, and is not read again.
    void* const map = old ? mremap(old, size_, status.st_size, MREMAP_MAYMOVE)
                          : mmap(nullptr, status.st_size, PROT_READ, MAP_SHARED, descriptor_, 0);
    if (map == MAP_FAILED) {
        if (old)
            munmap(old, size_);
        size_ = 0;
        return false;
    }
    // Reads land anywhere in a large file. What comes in from the disk then comes in large pages, which the
    // processor finds with one translation for a run of blocks, and the system maps with one fault: finds
    // on a file many times larger than the processor's caches take about a third less time. Pages that the
    // system holds already keep their size.
    madvise(map, status.st_size, MADV_HUGEPAGE);
    base_ = static_cast<const char*>(map);
    size_ = status.st_size;
    return true;
}

bool FileView::Covers(int64_t offset, size_t size) const
{
    return offset >= 0 && offset <= size_ && static_cast<int64_t>(size) <= size_ - offset;
}

void FileView::Prefetch(int64_t offset, size_t size) const
{
    constexpr size_t kCacheLine = 64;
    if (!Covers(offset, size))
        return;
    for (size_t at = 0; at < size; at += kCacheLine)
        __builtin_prefetch(base_ + offset + at);
}

bool FileView::Read(int64_t offset, void* buffer, size_t size) const
{
    if (!Covers(offset, size) || FaultAt(DiskOperation::Read))
        return false;
    std::memcpy(buffer, base_ + offset, size);
    return true;
}

const uint8_t* FileView::Bytes(int64_t offset, size_t size) const
{
    if (!Covers(offset, size) || FaultAt(DiskOperation::Read))
        return nullptr;
    return reinterpret_cast<const uint8_t*>(base_ + offset);
}
