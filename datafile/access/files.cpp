#include "datafile/access.h"

#include "datafile/file_choice.h"
#include "datafile/xio.h"
#include "platform/sys/text.h"

#include <utility>

using namespace kn;

void knioFile::Close()
{
    if (file_ == 0)
        return;
    if (const short status = xio_cls_file(std::exchange(file_, 0)))
        Answer(status);
}

knioStatus::Status knioFile::Take(short status, short file)
{
    file_ = status == Status::Ok ? file : short{0};
    return Answer(status);
}

knioDictFile::knioDictFile(const CString& path, OpenMode openMode, ShareMode shareMode)
    : knioFile(openMode, shareMode)
{
    knioDictFile::Open(path);
}

knioStatus::Status knioDictFile::Open(const CString& path)
{
    Close();
    xio_open_dict_def open{.read_only = readOnly_};
    CopyText(open.path, path.str());
    const short status = xio_open_dictionary(&open);
    return Take(status, open.file);
}

knioDataFile::knioDataFile(const CString& path, OpenMode openMode, ShareMode shareMode, short fileId)
    : knioDataFile(openMode, shareMode, fileId)
{
    knioDataFile::Open(path);
}

knioDataFile::knioDataFile(short file, short fileId) : fileId_(fileId)
{
    Take(Status::Ok, file);
}

knioStatus::Status knioDataFile::Open(const CString& path)
{
    Close();
    xio_open_def open{.read_only = readOnly_, .share = share_};
    CopyText(open.path, path.str());
    const short status = xio_open_file(&open);
    return Take(status, open.file);
}

knioStatus::Status knioDataFile::Create(const CString& path, const CString& dictionary)
{
    Close();
    xio_create_def create{.share = share_};
    CopyText(create.path, path.str());
    CopyText(create.dictionary, dictionary.str());
    const short status = xio_create_file(&create);
    return Take(status, create.file);
}

knioStatus::Status knioDataFile::PromptedOpen(const CString& fileAbbr, short task, const CString&,
                                              short fileCode, bool create, bool required)
{
    Close();
    xio_ask_def ask{.task = task,
                    .mode = AskFor::OneFile,
                    .file_code = fileCode,
                    .may_create = create,
                    .read_only = readOnly_,
                    .share = share_,
                    .caller_reports = required,
                    .file_id = fileId_};
    CopyText(ask.file_kind, fileAbbr.str());
    const short status = xio_ask_file(&ask);
    return Take(status, ask.file);
}

knioStatus::Status knioDataFile::Remove()
{
    return Answer(file_ != 0 ? xio_remove_file(std::exchange(file_, 0)) : +Status::FileNotFound);
}

knioStatus::Status knioDataFile::BeginTransaction()
{
    return Answer(xio_start_writes(file_));
}

knioStatus::Status knioDataFile::EndTransaction()
{
    return Answer(xio_end_writes(file_));
}

knioStatus::Status knioDataFile::SetSecurityID(const CString& id)
{
    return Answer(xio_chg_security_id(file_, id));
}

knioStatus::Status knioDataFile::SetFileCode(unsigned short code)
{
    return Answer(xio_chg_file_code(file_, static_cast<short>(code)));
}

void knioDataFile::ClearBuffers()
{
    xio_clear_buffers(file_);
}

knioDataFileReference::knioDataFileReference(short file)
{
    Take(file != 0 ? Status::Ok : Status::FileNotFound, file);
}

knioFileInfo::knioFileInfo(unsigned short file)
{
    if (file != 0)
        xio_get_def(static_cast<short>(file), &definition_);
}

CString knioFileInfo::FileAbbr() const
{
    return Format("%s%c", definition_.application, definition_.file_type).c_str();
}

bool knioFileSpec::IsMatchingFile(const knioDataFile& file) const
{
    if (file.FileNum() == 0)
        return false;
    const knioFileInfo info(file);
    if (path_.IsEmpty())
        return info.FileAbbr() == abbreviation_ &&
               (fileCode_ == 0 ||
                static_cast<unsigned short>(fileCode_) == std::max<int>(info.FileCode(), 1));
    // The file's own path is in capitals, and one that was opened by this very spec must match.
    const std::string name = info.Description().str() + "." + info.FileAbbr().str();
    return ToUpper(path_.str()) == info.FileName().str() || path_.str() == name ||
           path_.str() + "." + abbreviation_.str() == name;
}
