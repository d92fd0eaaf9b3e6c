/*
 * Opens the members of a merged set in one of three ways, which the constructor of knafmAskFile
 * chooses: a step's recorded files, the fixed names of a type, or a dialog. All three fill the
 * same knafmData, whose members hold the path and number of each open file. A file that fails
 * closes those opened before it, so that a failure or a cancel leaves none open. In the dialog the
 * OK handler opens one file per call, and an empty path stands for the pass as a whole. The
 * recording for a macro comes last and only for a set that opened.
 */
#include "dialogs/detail/merge_files.h"

#include "appframe/application.h"
#include "appframe/macros.h"
#include "appframe/task.h"
#include "base/errors.h"
#include "base/path.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "dialogs/detail/run_state.h"
#include "dialogs/internal/file_access.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "resources/messages/dialogs.h"

#include <algorithm>

using namespace kn;
using namespace kn::dialogs;

struct knafmData {
    knafmData(short task, short mask, const CString& typeName) : task(task), mask(mask), type(typeName) {}

    bool IsMember(const CString& path) const;
    bool OpenMember(const CString& folder, const CString& name, knfdlgDialog* dialog);
    void CloseAll();
    void OpenPrenamed();
    void ChooseByDialog();
    void Replay();
    void RecordMembers();

    short task;
    // The file codes wanted, 0 for any.
    short mask;
    short status = Status::Ok;
    // Set by the OK handler from the user's answer, and written with each recorded member.
    bool runTimeName = false;
    knafFileInfo type;
    std::vector<knafmFileInfo> members;
};

namespace {

short FileIdOf(const knafFileInfo& type)
{
    return x_file_id(type.TypeName());
}

// A name refused before its OK closes the members of the pass, which the next pass opens again.
class ClosingRefusal : public knfdlgEventHandler {
public:
    ClosingRefusal(knafmData& data, knfdlgEventHandler* refusal) : data_(data), refusal_(refusal) {}

    short Handle(knfdlgDialog& dialog, const CString& path) override
    {
        // The wrapped handler speaks first; 0 is its refusal, and any other answer leaves the
        // members open.
        const short answer = refusal_->Handle(dialog, path);
        if (answer == 0)
            data_.CloseAll();
        return answer;
    }

private:
    knafmData& data_;
    std::unique_ptr<knfdlgEventHandler> refusal_;
};

} // namespace

// A file named twice, in a choice or in a step, is one member: the set would read its records twice.
bool knafmData::IsMember(const CString& path) const
{
    // Compares full paths without regard to case, so that a relative and an absolute name of one
    // file count as the same.
    const std::string full = GetFullPathName(path);
    return std::ranges::any_of(members, [&full](const knafmFileInfo& member) {
        return EqualNoCase(GetFullPathName(member.FileName()), full);
    });
}

// True means that the choice may go on, also for a file that is a member already and is not opened
// again. After false no member is open and status holds the reason.
bool knafmData::OpenMember(const CString& folder, const CString& name, knfdlgDialog* dialog)
{
    knafFileAccess file;
    file.TypeName = type.TypeName();
    file.FileCodeMask = mask;
    file.ReadOnly = 1;
    // Without a name the folder is already the whole path, as the OK handler passes it.
    if (name.IsEmpty())
        file.FilePath = folder;
    else
        file.SetPath(folder, name, type.TypeName());
    if (IsMember(file.FilePath))
        return true;
    status = file.OpenOrUpgrade(task, type);
    if (status == Status::Ok) {
        members.emplace_back(file.FilePath, file.FileNumber);
        return true;
    }
    // A cancel was the user's own decision and gets no message.
    if (status != Status::Cancelled)
        file.ReportStatus(type, false, status, dialog);
    CloseAll();
    return false;
}

void knafmData::CloseAll()
{
    for (const knafmFileInfo& member : members)
        xio_cls_file(member.FileNum());
    // Emptied as well, so that a second call closes no file twice and a new pass can open the same
    // files again.
    members.clear();
}

void knafmData::OpenPrenamed()
{
    // A step being changed starts from the files it recorded, not from the type's names.
    if (MacroStatus() == knApplication::ChangingStep)
        return Replay();
    // With a single code there is nothing to select, and the mask is not consulted.
    if (type.CodeCount() == 1) {
        OpenMember(type.Directory(), type.FileCodeName(1), nullptr);
        return;
    }
    // Mask 0 is any code, and so opens the files of all of them.
    for (short code = 1; code <= type.CodeCount(); ++code)
        if ((mask == 0 || HoldsCode(mask, code)) &&
            !OpenMember(type.Directory(), type.FileCodeName(code), nullptr))
            return;
}

void knafmData::ChooseByDialog()
{
    CString name, folder;
    if (MacroStatus() == knApplication::ChangingStep) {
        xm_file_def record{};
        // Reads all the records of the step up to companion 0, so that none is left over. The last
        // one, the first member of the recorded set, supplies the name and folder for the dialog.
        do
            xm_get_file(task, &record, FileIdOf(type));
        while (record.companion != 0);
        name = TextOf(record.name);
        folder = TextOf(record.folder);
    }
    CString description = type.ApplicationCode() + " ";
    // The code's name appears only when the mask leaves exactly one code; otherwise the
    // description speaks for the type alone.
    if (mask != 0 && type.CodesHeld(mask) == 1)
        description += type.FileCodeNameOf(mask) + " ";
    description += type.Description();

    knafFileAccess checked;
    checked.TypeName = type.TypeName();
    checked.FileCodeMask = mask;
    checked.ReadOnly = 1;
    knfdlgEventManager events;
    events.AddHandler(knfdlgEventManager::FileMissing, new ClosingRefusal(*this, new knfdlgErrorNoFile));
    events.AddHandler(knfdlgEventManager::BadExtension, new ClosingRefusal(*this, new knfdlgErrorBadExt));
    events.AddHandler(knfdlgEventManager::FileOk, new MergeFilesOKBtnHandler(*this, checked));
    const knfdlgFileChooseMany dialog(TaskName(task) + " - File Selection", type.TypeName(), description,
                                      name, folder, events);
    // Any end other than a choice counts as cancelled, and replaces the status of a file that
    // failed earlier in the dialog.
    if (dialog.Status() != knfdlgStatus::Chosen) {
        CloseAll();
        status = Status::Cancelled;
    }
}

void knafmData::Replay()
{
    xm_file_def record{};
    do {
        xm_get_file(task, &record, FileIdOf(type));
        knafFileAccess file;
        const CString folder = TextOf(record.folder);
        file.SetPath(folder.IsEmpty() ? type.Directory() : folder, TextOf(record.name), TextOf(record.type));
        // In this loop continue goes to the test of the companion, so a repeated file that is also
        // the last record still ends the replay.
        if (IsMember(file.FilePath))
            continue;
        file.TypeName = TextOf(record.type);
        file.Password = TextOf(record.password);
        // The access is the recorded one, not the read-only access that OpenMember sets.
        file.FileCodeMask = record.file_code;
        file.ReadOnly = record.read_only;
        file.Exclusive = record.exclusive;
        status = file.OpenOrUpgrade(task, type);
        if (status != Status::Ok) {
            CloseAll();
            return;
        }
        members.emplace_back(file.FilePath, file.FileNumber);
    } while (record.companion != 0);
}

void knafmData::RecordMembers()
{
    if (status != Status::Ok || !Records(task))
        return;
    xm_file_def record{};
    CopyText(record.type, type.TypeName());
    CopyText(record.description, type.Description());
    record.file_code = mask;
    record.read_only = 1;
    record.merged_member = 1;
    record.change_at_run_time = runTimeName;
    record.file_number = FileIdOf(type);
    // The last first, so that a replay ends with the member whose index is 0.
    for (auto member = static_cast<short>(members.size() - 1); member >= 0; --member) {
        knafFileAccess file;
        file.FilePath = members[member].FileName();
        CopyText(record.name, ToLower(file.FileName()));
        CopyText(record.folder, ToLower(file.Folder()));
        record.companion = member;
        xm_put_file(task, members[member].FileNum(), &record);
    }
}

knafmAskFile::knafmAskFile(short task, const CString& typeName, short mask)
    : data_(std::make_unique<knafmData>(task, mask, typeName))
{
    if (FromStep())
        data_->Replay();
    else if (data_->type.IsPrenamed())
        data_->OpenPrenamed();
    else
        data_->ChooseByDialog();
    // Runs after each of the three ways and checks the status itself.
    data_->RecordMembers();
}

// Defined here, where knafmData is complete, as the unique_ptr needs that to delete it.
knafmAskFile::~knafmAskFile() = default;

short knafmAskFile::FileCount() const
{
    return static_cast<short>(data_->members.size());
}

const knafmFileInfo& knafmAskFile::FileInfo(short index) const
{
    if (index < 1 || index > FileCount())
        Fatal(Fault::BadMergeFileIndex);
    return data_->members[index - 1];
}

short knafmAskFile::Status() const
{
    return data_->status;
}

MergeFilesOKBtnHandler::MergeFilesOKBtnHandler(knafmData& data, knafFileAccess& file)
    : knafUserDefinedError(data.task, 0, file, data.type), data_(data)
{}

short MergeFilesOKBtnHandler::Handle(knfdlgDialog& dialog, const CString& path)
{
    // The files have been dealt with one by one, so the pass is accepted. Only a set of one file
    // can have its name asked for at run time, and only while a step is recorded or changed.
    if (path.IsEmpty()) {
        if (data_.members.size() == 1 && RecordingOrChanging())
            data_.runTimeName = AskRunTimeName(dialog, data_.members[0].FileName());
        return 1;
    }
    if (!Fits(dialog, path) || !CheckFileCode(dialog, path)) {
        data_.CloseAll();
        return 0;
    }
    // False becomes 0, a refusal; by then OpenMember has closed the members opened in this pass.
    return data_.OpenMember(path, {}, &dialog);
}
