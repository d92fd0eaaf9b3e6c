// The threads of a process settle a mutex among themselves. One of machine scope also has a file, of
// which each process holds byte 0 shared while it has the mutex open, and byte 1 while it owns it.

#include "platform/sys/mutexes.h"

#include "platform/sys/clock.h"
#include "platform/sys/detail/dos_path.h"
#include "platform/sys/detail/objects.h"
#include "platform/sys/detail/thread_end.h"
#include "platform/sys/threads.h"

#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

using namespace kn;
using namespace kn::sys;

namespace {

class MutexFile {
public:
    static std::unique_ptr<MutexFile> Open(std::string_view name, bool create)
    {
        const std::string path = RunFolder("mutexes") + "/" + EscapeFileName(name);
        for (;;) {
            Descriptor file(path, create ? O_RDWR | O_CREAT : O_RDWR);
            if (!file) {
                FailWithErrno();
                return nullptr;
            }
            // A file that nobody holds was left by a killed process.
            if (!create && !file.IsLocked(kOpenByte)) {
                Fail(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            if (!file.WaitForLock(Descriptor::Lock::Shared, kOpenByte))
                return nullptr;
            if (file.IsAt(path))
                return std::make_unique<MutexFile>(path, std::move(file));
        }
    }

    MutexFile(std::string path, Descriptor file) : path_(std::move(path)), file_(std::move(file)) {}

    ~MutexFile()
    {
        const KeepLastError keep;
        if (file_.TryLock(Descriptor::Lock::Exclusive, kOpenByte))
            unlink(path_.c_str());
        file_.Unlock(kOpenByte, 2);
    }

    DWORD Take(DWORD milliseconds) const
    {
        if (milliseconds == INFINITE)
            return file_.WaitForLock(Descriptor::Lock::Exclusive, kOwnerByte) ? WAIT_OBJECT_0 : WAIT_FAILED;
        // The host has no lock wait with a time limit.
        constexpr DWORD kPause = 10;
        const uint64_t deadline = GetTickCount64() + milliseconds;
        for (; !file_.TryLock(Descriptor::Lock::Exclusive, kOwnerByte); Sleep(kPause))
            if (GetTickCount64() >= deadline)
                return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

    void Give() const { file_.Unlock(kOwnerByte); }

private:
    static constexpr int64_t kOpenByte = 0;
    static constexpr int64_t kOwnerByte = 1;

    std::string path_;
    Descriptor file_;
};

class Mutex {
public:
    explicit Mutex(std::unique_ptr<MutexFile> file) : file_(std::move(file)) {}

    DWORD Take(DWORD milliseconds)
    {
        const DWORD self = GetCurrentThreadId();
        std::unique_lock lock(state_);
        const auto available = [&] { return depth_ == 0 || owner_ == self; };
        if (milliseconds == INFINITE)
            freed_.wait(lock, available);
        else if (!freed_.wait_for(lock, std::chrono::milliseconds(milliseconds), available))
            return WAIT_TIMEOUT;
        owner_ = self;
        if (++depth_ > 1 || !file_)
            return WAIT_OBJECT_0;

        lock.unlock();
        const DWORD result = file_->Take(milliseconds);
        if (result != WAIT_OBJECT_0)
            Give(Levels::All);
        return result;
    }

    enum class Levels { One, All };

    bool Give(Levels levels)
    {
        const std::lock_guard lock(state_);
        if (depth_ == 0 || owner_ != GetCurrentThreadId())
            return false;
        depth_ = levels == Levels::All ? 0 : depth_ - 1;
        if (depth_ == 0) {
            if (file_)
                file_->Give();
            freed_.notify_one();
        }
        return true;
    }

private:
    std::unique_ptr<MutexFile> file_;
    std::mutex state_;
    std::condition_variable freed_;
    DWORD owner_ = 0;
    int depth_ = 0;
};

class MutexTable {
public:
    std::shared_ptr<Mutex> Open(std::string_view name, MutexScope scope, bool create)
    {
        const std::lock_guard lock(mutex_);
        std::erase_if(open_, [](const auto& entry) { return entry.second.expired(); });
        const Key key{scope, name};
        if (const auto found = open_.find(key); found != open_.end() && !name.empty())
            if (auto mutex = found->second.lock())
                return mutex;

        std::unique_ptr<MutexFile> file;
        if (scope == MutexScope::Machine && !name.empty()) {
            if (!(file = MutexFile::Open(name, create)))
                return nullptr;
        } else if (!create) {
            Fail(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        auto mutex = std::make_shared<Mutex>(std::move(file));
        open_.emplace(key, mutex);
        return mutex;
    }

    void Abandon()
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [key, entry] : open_)
            if (const auto mutex = entry.lock())
                mutex->Give(Mutex::Levels::All);
    }

private:
    using Key = std::pair<MutexScope, std::string>;

    std::mutex mutex_;
    std::multimap<Key, std::weak_ptr<Mutex>> open_;
};

struct AbandonAtThreadEnd {
    ~AbandonAtThreadEnd() { AbandonMutexes(); }
};

class MutexHandle final : public Object {
public:
    explicit MutexHandle(std::shared_ptr<Mutex> mutex) : mutex_(std::move(mutex)) {}

    DWORD Wait(DWORD milliseconds) override
    {
        thread_local const AbandonAtThreadEnd abandon;
        return mutex_->Take(milliseconds);
    }

    bool Release() { return mutex_->Give(Mutex::Levels::One) || bool(Fail(ERROR_NOT_OWNER)); }

private:
    std::shared_ptr<Mutex> mutex_;
};

HANDLE OpenHandle(std::string_view name, MutexScope scope, bool create)
{
    auto mutex = Immortal<MutexTable>().Open(name, scope, create);
    return mutex ? AddObject(std::make_shared<MutexHandle>(std::move(mutex))) : INVALID_HANDLE_VALUE;
}

} // namespace

void kn::sys::AbandonMutexes()
{
    Immortal<MutexTable>().Abandon();
}

HANDLE CreateMutex(std::string_view name, MutexScope scope)
{
    return OpenHandle(name, scope, true);
}

HANDLE OpenMutex(std::string_view name, MutexScope scope)
{
    return OpenHandle(name, scope, false);
}

bool ReleaseMutex(HANDLE handle)
{
    const auto mutex = FindObject<MutexHandle>(handle);
    return mutex && mutex->Release();
}
