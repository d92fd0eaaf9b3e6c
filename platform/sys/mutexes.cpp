// The threads of a process settle a mutex among themselves. One of machine scope also has a file, of
// which each process holds byte 0 shared while it has the mutex open, and byte 1 while it owns it.
//
// Whoever takes byte 0 alone may remove the file: the last handle closed, a process that ends with
// handles open, and the first process after a kill, which takes away the files that nobody holds.

#include "platform/sys/mutexes.h"

#include "platform/sys/detail/dos_path.h"
#include "platform/sys/detail/objects.h"
#include "platform/sys/detail/thread_end.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/internal/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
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
        const std::string folder = RunFolder("mutexes");
        const std::string path = folder + "/" + EscapeFileName(name);
        if (create)
            RemoveLeftoversOnce(folder);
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
        RemoveIfLast();
        file_.Unlock(kOpenByte, 2);
    }

    // For a process that ends, whose locks go with it. A forked copy shares its parent's locks, and must not.
    // Once is all: from then on the name may lead to another process's file, and our lock is no longer on it.
    void RemoveIfLast()
    {
        const KeepLastError keep;
        if (getpid() == opener_ && !removed_.load() &&
            file_.TryLock(Descriptor::Lock::Exclusive, kOpenByte) && !removed_.exchange(true))
            unlink(path_.c_str());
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

    // The files of killed processes, once in each process. An opener that meets one as it goes waits for
    // byte 0, and finds that its name no longer leads to it.
    static void RemoveLeftoversOnce(const std::string& folder)
    {
        static std::atomic<pid_t> swept = 0;
        if (swept.exchange(getpid()) == getpid())
            return;
        const KeepLastError keep;
        for (const std::string& name : NamesIn(folder).value_or(std::vector<std::string>{})) {
            const std::string path = folder + "/" + name;
            const Descriptor file(path, O_RDWR | O_NOFOLLOW);
            if (file && file.TryLock(Descriptor::Lock::Exclusive, kOpenByte) && file.IsAt(path))
                unlink(path.c_str());
        }
    }

    std::string path_;
    Descriptor file_;
    const pid_t opener_ = getpid();
    std::atomic<bool> removed_ = false;
};

// Ownership is an atomic owner id, so that taking a free mutex, taking it again and giving it back lock
// nothing; only a thread that has to wait, and the one that frees the mutex for it, use the lock. The
// inline halves of ResolvedMutex do the same on the same state.
class Mutex {
public:
    explicit Mutex(std::unique_ptr<MutexFile> file) : state_(file != nullptr), file_(std::move(file)) {}

    MutexState& State() { return state_; }

    DWORD Take(DWORD milliseconds)
    {
        const DWORD self = GetCurrentThreadId();
        // Only the owner sets or clears its own id, and only it changes the depth.
        if (state_.owner.load(std::memory_order_relaxed) == self) {
            ++state_.depth;
            return WAIT_OBJECT_0;
        }
        const uint64_t start = milliseconds == INFINITE ? 0 : GetTickCount64();
        if (!Claim(self, milliseconds))
            return WAIT_TIMEOUT;
        state_.depth = 1;
        if (!file_)
            return WAIT_OBJECT_0;

        // The time limit is for the whole wait, not for each of its two halves.
        if (milliseconds != INFINITE)
            milliseconds -= static_cast<DWORD>(std::min<uint64_t>(GetTickCount64() - start, milliseconds));
        const DWORD result = file_->Take(milliseconds);
        if (result != WAIT_OBJECT_0)
            Give(Levels::All);
        return result;
    }

    enum class Levels { One, All };

    bool Give(Levels levels)
    {
        if (state_.owner.load(std::memory_order_relaxed) != GetCurrentThreadId())
            return false;
        state_.depth = levels == Levels::All ? 0 : state_.depth - 1;
        if (state_.depth == 0) {
            if (file_)
                file_->Give();
            // Against Claim: either the waiter's count is seen here, or its claim sees the mutex free.
            state_.owner.store(0, std::memory_order_seq_cst);
            if (state_.waiting.load(std::memory_order_seq_cst) != 0)
                Wake();
        }
        return true;
    }

    void Wake()
    {
        const std::lock_guard lock(lock_);
        freed_.notify_one();
    }

    // For a process that ends. One that a thread still owns keeps its file, so that no other process takes it
    // before that thread is gone; the next maker of a mutex takes the file away then.
    void RemoveFileIfLast()
    {
        if (!file_ || !TryClaim(kEndingProcess))
            return;
        file_->RemoveIfLast();
        state_.owner.store(0, std::memory_order_seq_cst);
        if (state_.waiting.load(std::memory_order_seq_cst) != 0)
            Wake();
    }

private:
    static constexpr DWORD kEndingProcess = ~DWORD{0}; // the id of no thread

    bool TryClaim(DWORD self)
    {
        DWORD free = 0;
        return state_.owner.compare_exchange_strong(free, self, std::memory_order_seq_cst);
    }

    bool Claim(DWORD self, DWORD milliseconds)
    {
        if (TryClaim(self))
            return true;
        // Taking only a free one needs no count that sends its owner to the lock.
        if (milliseconds == 0)
            return false;
        std::unique_lock lock(lock_);
        state_.waiting.fetch_add(1, std::memory_order_seq_cst);
        const auto claimed = [&] { return TryClaim(self); };
        bool result = true;
        if (milliseconds == INFINITE)
            freed_.wait(lock, claimed);
        else
            result = freed_.wait_for(lock, std::chrono::milliseconds(milliseconds), claimed);
        state_.waiting.fetch_sub(1, std::memory_order_seq_cst);
        return result;
    }

    MutexState state_;
    std::unique_ptr<MutexFile> file_;
    std::mutex lock_;
    std::condition_variable freed_;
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
            static std::once_flag atExit;
            std::call_once(atExit, [] { std::atexit(RemoveMutexFiles); });
        } else if (!create) {
            Fail(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        auto mutex = std::make_shared<Mutex>(std::move(file));
        open_.emplace(key, mutex);
        return mutex;
    }

    // Whether the mutexes stay open or not, nobody can take them from a process that ends.
    void RemoveFilesOfTheLast()
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [key, entry] : open_)
            if (const auto mutex = entry.lock())
                mutex->RemoveFileIfLast();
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

[[gnu::noinline]] void AbandonAtEnd()
{
    thread_local const AbandonAtThreadEnd abandon;
    mutexTaker = GetCurrentThreadId();
}

} // namespace

// Set once the thread has had the above set up, and asked on every take in a single load.
thread_local constinit DWORD kn::sys::mutexTaker = 0;

class kn::sys::MutexHandle final : public Object {
public:
    explicit MutexHandle(std::shared_ptr<Mutex> mutex) : mutex_(std::move(mutex)) {}

    DWORD Wait(DWORD milliseconds) override
    {
        if (mutexTaker == 0)
            AbandonAtEnd();
        return mutex_->Take(milliseconds);
    }

    MutexState& State() const { return mutex_->State(); }
    void Wake() const { mutex_->Wake(); }

    bool Release() { return mutex_->Give(Mutex::Levels::One) || bool(Fail(ERROR_NOT_OWNER)); }

private:
    std::shared_ptr<Mutex> mutex_;
};

namespace {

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

void kn::sys::RemoveMutexFiles()
{
    Immortal<MutexTable>().RemoveFilesOfTheLast();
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

ResolvedMutex::ResolvedMutex(HANDLE mutex)
    : mutex_(FindObject<MutexHandle>(mutex)), state_(mutex_ ? &mutex_->State() : nullptr)
{}

DWORD ResolvedMutex::SlowWait(DWORD milliseconds) const
{
    if (mutex_)
        return mutex_->Wait(milliseconds);
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

bool ResolvedMutex::SlowRelease() const
{
    return mutex_ ? mutex_->Release() : Fail(ERROR_INVALID_HANDLE);
}

void ResolvedMutex::WakeWaiter() const
{
    mutex_->Wake();
}
