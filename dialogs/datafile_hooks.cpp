// The data-file layer's requests for a task's files, met by the file methods; the company's folder of a
// kind of file as a drive path, and what was dropped on a drop target. Set as this library is loaded.

#include "datafile/internal/hooks.h"

#include "dialogs/detail/drive_path.h"
#include "dialogs/detail/file_methods.h"
#include "dialogs/drop_target.h"
#include "folders/control.h"
#include "platform/sys/text.h"

namespace kn::datafile {
namespace {

class Answers final : public FileChoiceHooks {
    ChosenFiles ChooseFiles(const xio_ask_def& ask) const override
    {
        knafGetFiles files(ask);
        knafFileMethods& methods = files.Methods();
        const short status = methods.Execute();
        // The one file of a request is also its destination: a request that names no source gets it too.
        const short destination = methods.FileCount() > 1 ? methods.DestFileNum() : methods.SourceFileNum();
        return {status, methods.SourceFileNum(), destination};
    }

    bool FixedNameFileExists(const char* fileKind, short fileCode) const override
    {
        const knafFileInfo type(TextOrEmpty(fileKind));
        if (!type.IsPrenamed())
            return true;
        knafFileAccess file;
        const short mask =
            fileCode >= 1 && fileCode <= 16 ? static_cast<short>(1 << (fileCode - 1)) : short{0};
        file.SetPath(type.Directory(), type.FileCodeNameOf(mask), type.TypeName());
        return file.Exists();
    }

    short ValidateRecordedFiles(const xm_file_def* first, const xm_file_def* second, short fileId,
                                const char* /*applicationNames*/, const char* taskNames) const override
    {
        const knafFileInfo type(TextOf(first->type));
        // The names of the steps that share the file, one a line: the first is the step's own.
        const std::string_view names = TextOrEmpty(taskNames);
        knafValidateFileMethods methods(first, second, fileId, names.substr(0, names.find('\r')), type);
        return methods.Execute();
    }

    std::string CompanyFolder(const char* fileKind) const override
    {
        xc_file_def location{};
        CopyText(location.kind, fileKind);
        xc_get_file_control_def(&location);
        return knafDrivePath(location.directory).Text().str();
    }

    Dropped ContentsOf(const knDropTarget& drop) const override
    {
        Dropped dropped;
        if (drop.DropFormat() == knDropTarget::TextFormat)
            dropped.text = drop.DropText().str();
        if (drop.DropFormat() == knDropTarget::FilesFormat)
            for (unsigned short index = 0; index < drop.NumFilesDropped(); ++index)
                dropped.files.push_back(drop.DropFileName(index).str());
        return dropped;
    }
};

constinit const Answers answers;
[[maybe_unused]] const bool set = (SetFileChoiceHooks(&answers), true);

} // namespace

} // namespace kn::datafile
