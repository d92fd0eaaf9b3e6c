#include "datafile/access/detail/file_manager.h"

#include "base/errors.h"
#include "datafile/internal/hooks.h"
#include "platform/sys/text.h"
#include "resources/messages/datafile.h"

short knioFileManager::TaskID() const
{
    return task_ ? kn::datafile::TaskId(*task_) : short{0};
}

knioDataFile* knioFileManager::Find(const knioFileSpec& spec) const
{
    const auto found =
        std::ranges::find_if(files_, [&](const auto& file) { return spec.IsMatchingFile(*file); });
    return found != files_.end() ? found->get() : nullptr;
}

knioDataFile* knioFileManager::Find(short file) const
{
    const auto found = std::ranges::find(files_, file, &knioDataFile::FileNum);
    return found != files_.end() ? found->get() : nullptr;
}

void knioFileManager::Forget(const knioDataFile* file)
{
    std::erase_if(files_, [&](const auto& held) { return held.get() == file; });
}

knioDataFile& knioFileManager::File(short file)
{
    knioDataFile* found = Find(file);
    if (!found)
        kn::Fatal(kn::datafile::Fault::UnknownFileNumber, std::to_string(file));
    return *found;
}

knioDataFile& knioFileManager::File(const knioFileSpec& spec)
{
    knioDataFile* found = Find(spec);
    if (!found && Open(spec) == knioStatus::Ok)
        found = Find(spec);
    if (!found)
        kn::Fatal(kn::datafile::Fault::FileNotOpened, spec.FileAbbr().str(), std::to_string(spec.FileCode()));
    return *found;
}

knioStatus::Status knioFileManager::Open(const knioFileSpec& spec, CreateType create, RequiredType required,
                                         knioFile::OpenMode openMode, knioFile::ShareMode shareMode)
{
    auto [file, status] = AllocateAndOpenFile(spec, create, required, openMode, shareMode);
    if (file && status == knioStatus::Ok)
        Add(std::move(file));
    return status;
}

knioFileManager::OpenFileStatus knioFileManager::AllocateAndOpenFile(const knioFileSpec& spec,
                                                                     CreateType create, RequiredType required,
                                                                     knioFile::OpenMode openMode,
                                                                     knioFile::ShareMode shareMode)
{
    auto file = std::make_unique<knioDataFile>(openMode, shareMode, spec.FileID());
    const knioStatus::Status status = spec.Path().IsEmpty()
                                          ? file->PromptedOpen(spec.FileAbbr(), TaskID(), "", spec.FileCode(),
                                                               create == MayCreate, required == Required)
                                          : file->Open(spec.Path());
    return {std::move(file), status};
}

void knioFileManager::Close(const knioFileSpec& spec)
{
    if (knioDataFile* file = Find(spec)) {
        Close(*file);
        Forget(file);
    }
}

void knioFileManager::CloseAll()
{
    for (const auto& file : files_)
        Close(*file);
    files_.clear();
}

knioStatus::Status knioFileManager::Remove(const knioFileSpec& spec)
{
    knioDataFile* file = Find(spec);
    const knioStatus::Status status = file ? Remove(*file) : knioStatus::Ok;
    if (status == knioStatus::Ok)
        Forget(file);
    return status;
}

void knioFileManager::ForEach(const CBFunctor1wRet<knioDataFile*, bool>& visit) const
{
    for (size_t index = 0; index < files_.size(); ++index)
        if (!visit(files_[index].get()))
            break;
}
