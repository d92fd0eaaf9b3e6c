/*
 * Opens, locks, reads and rewrites a security file as a whole. Reading goes through Decode to a
 * SecFileIndex, in which an entry is a run of bytes under its name, and Save takes the way back.
 * Writing and deleting both hand a function to Change, which holds the byte lock from the reload
 * to the rewrite. Locks nest by lockCount_, so Load can lock again inside Change.
 */
#include "folders/security.h"

#include "base/errors.h"
#include "platform/sys/internal/threads.h"

using namespace kn;

bool SecurityFile::OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                            const std::string& model)
{
    constexpr int kTries = 20;
    constexpr DWORD kPause = 10;
    path_ = path;
    // They hold passwords: shared by the company's workstations through the group, and by nobody else; one
    // made to take another's place by those who may read that one.
    const auto open = [&] {
        return model.empty() ? File(path, access, share, disposition, Audience::Group)
                             : File(CreateFileLike(path, model, access, share, disposition, Audience::Group));
    };
    // A file in use is tried 20 times with 10 ms between, so the pauses come to 19, nominally 190
    // ms. Another error ends it at once.
    for (int tries = 1; !(file_ = open()); ++tries) {
        if (x_io_status() != IoStatus::InUse || tries == kTries)
            return false;
        Sleep(kPause);
    }
    return true;
}

void SecurityFile::CloseFile()
{
    // Closing the handle drops the byte lock too, so an Unlock that comes later must find the
    // count at 0 and do nothing.
    lockCount_ = 0;
    if (!file_.Close())
        x_io_error(path_.c_str());
}

void SecurityFile::Lock()
{
    if (IsOpen() && lockCount_++ == 0 && !LockFileWait(file_.Handle(), 0, 1))
        x_io_abort(0, "Security file.");
}

void SecurityFile::Unlock()
{
    // Change reports its error after the lock is gone, and UnlockFile must not replace that error.
    const KeepLastError keep;
    if (lockCount_ > 0 && --lockCount_ == 0)
        UnlockFile(file_.Handle(), 0, 1);
}

int32_t SecurityFile::HeaderCheck(size_t operators, size_t groups)
{
    return Checksum().Add(static_cast<int>(operators)).Add(static_cast<int>(groups)).Value();
}

std::optional<SecFileIndex> SecurityFile::Load()
{
    const ScopedLock lock(*this);
    const auto bytes = file_.ReadAll();
    return bytes ? Decode(*bytes) : std::nullopt;
}

bool SecurityFile::Save(const SecFileIndex& index)
{
    ByteWriter bytes;
    bytes.FixedText(kVersion, kVersionWidth);
    WriteHeader(bytes, index);
    index.Encode(bytes);
    return file_.Rewrite(bytes.View());
}

bool SecurityFile::Change(const std::function<void(SecFileIndex&)>& change)
{
    {
        const ScopedLock lock(*this);
        if (auto index = Reload()) {
            change(*index);
            if (Save(*index))
                return true;
        } else if (IsOpen()) {
            SetLastError(ERROR_INVALID_DATA);
        }
    }
    x_io_error(path_.c_str());
    return false;
}

std::vector<CString> SecurityFile::Names(ListMember list)
{
    std::vector<CString> names;
    if (const auto index = Reload())
        for (const auto& [name, body] : *index.*list)
            names.push_back(name);
    return names;
}

bool SecurityFile::ReadEntry(ListMember list, SecurityEntry& entry)
{
    const auto index = Reload();
    if (!index || !(*index.*list).contains(entry.Name()))
        return false;
    SecIOBuffer buffer{ByteView((*index.*list).at(entry.Name()))};
    buffer >> entry;
    return true;
}

Bytes SecurityFile::BodyOf(const SecurityEntry& entry)
{
    SecIOBuffer buffer(entry.Size());
    const ByteView body = (buffer << entry).Written();
    return {body.begin(), body.end()};
}

bool SecurityFile::WriteEntry(ListMember list, const SecurityEntry& entry)
{
    // Replaces the entry of that name or adds one. Trailing spaces are no part of the key: "AB  "
    // is kept under "AB".
    return Change([&](SecFileIndex& index) { (index.*list)[TrimRight(entry.Name(), " ")] = BodyOf(entry); });
}

bool SecurityFile::DeleteEntry(ListMember list, const CString& name)
{
    // A name that is not there is no failure: the file is rewritten with the same entries.
    return Change([&](SecFileIndex& index) { (index.*list).erase(name); });
}
