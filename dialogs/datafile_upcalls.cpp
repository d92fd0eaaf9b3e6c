// The data-file layer's requests for a task's files, met by the file methods.

#include "datafile/upcalls.h"

#include "dialogs/file_methods.h"
#include "platform/sys/text.h"

namespace kn::datafile {

ChosenFiles ChooseFiles(const xio_ask_def& ask)
{
    knafGetFiles files(ask);
    knafFileMethods& methods = files.Methods();
    const short status = methods.Execute();
    return {status, methods.SourceFileNum(), methods.DestFileNum()};
}

bool FixedNameFileExists(const char* fileKind, short fileCode)
{
    const knafFileInfo type(TextOrEmpty(fileKind));
    if (!type.IsPrenamed())
        return true;
    knafFileAccess file;
    const short mask = fileCode >= 1 && fileCode <= 16 ? static_cast<short>(1 << (fileCode - 1)) : short{0};
    file.SetPath(type.Directory(), type.FileCodeNameOf(mask), type.TypeName());
    return file.Exists();
}

short ValidateRecordedFiles(const xm_file_def* first, const xm_file_def* second, short fileId,
                            const char* /*applicationNames*/, const char* taskNames)
{
    const knafFileInfo type(TextOf(first->type));
    // The names of the steps that share the file, one a line: the first is the step's own.
    const std::string_view names = TextOrEmpty(taskNames);
    knafValidateFileMethods methods(first, second, fileId, names.substr(0, names.find('\r')), type);
    return methods.Execute();
}

} // namespace kn::datafile
