// The Custom Fields task: the user picks a custom-fields record type of an installed application, and
// defines its fields in the dictionary of its type and in the current folder's data file of that type.

#include "recmaint/custom_fields.h"

#include "appframe/application.h"
#include "appframe/dialogs.h"
#include "base/counted_ptr.h"
#include "base/text_utilities.h"
#include "base/values.h"
#include "datafile/access.h"
#include "datafile/marks.h"
#include "datafile/status.h"
#include "datafile/xio.h"
#include "dialogs/internal/file_access.h"
#include "dialogs/internal/file_info.h"
#include "folders/catalogue.h"
#include "folders/data_folders.h"
#include "platform/gui/resources.h"
#include "platform/gui/windows.h"
#include "platform/sys/text.h"
#include "recmaint/detail/custom_window.h"
#include "screen/input.h"
#include "screen/message_box.h"
#include "screen/window.h"

#include <algorithm>
#include <vector>

namespace {

using namespace kn;
using namespace kn::recmaint;

constexpr UINT kTemplate = 9080;
constexpr int kList = 101;
constexpr int kMostTypes = 100;
constexpr int kDescriptionLength = 25;

const Resource<DialogTemplate>
    kLayout(kTemplate, {"Custom Fields - Record Selection",
                        {204, 110},
                        {
                            {WC_STATIC, "Available Records:", IDC_STATIC, {7, 7, 66, 8}},
                            {WC_LISTBOX, "", kList, {7, 18, 131, 87}, WS_BORDER | WS_VSCROLL | WS_TABSTOP},
                            {WC_BUTTON, "&Edit...", IDOK, {148, 19, 50, 14}, BS_DEFPUSHBUTTON | WS_TABSTOP},
                            {WC_BUTTON, "Cancel", IDCANCEL, {148, 37, 50, 14}, WS_TABSTOP},
                            {WC_BUTTON, "&Help", 9, {148, 55, 50, 14}, WS_TABSTOP},
                        }});

// One record type that can be chosen.
struct CustomFieldsEntry {
    CString fileType;
    short recordType = 0;
};

// The text by which a record type is listed.
std::string ListText(std::string description, short recordType)
{
    // The text is cut at the first ending found, together with whatever follows it: "customer
    // custom fields" is cut at position 8 and leaves "customer". The search is case-sensitive, so
    // it runs before the capitals are changed below.
    for (const char* ending : {" custom fields", " cstm flds"})
        if (const size_t at = description.find(ending); at != std::string::npos) {
            description.resize(at);
            break;
        }
    // The description is expanded in place, so the buffer holds at least 25 characters and a
    // terminator even for a short name. A longer name gets its own length plus the terminator.
    std::vector<char> text(std::max<size_t>(description.size(), kDescriptionLength) + 1, '\0');
    std::copy(description.begin(), description.end(), text.begin());
    xio_expand_description(text.data(), kDescriptionLength, 1, 0);
    std::string listed = text.data();
    // A name with nothing before the ending would give a blank line, so the record type's number
    // stands in for it, as in "record type 7".
    if (Trim(listed, " ").empty())
        listed = Format("record type %d", int{recordType});
    x_init_caps(listed.data());
    return listed;
}

// Fills the list from the dictionaries in OnInitDialog. The chosen members are set only in OnOK,
// so they stay empty and 0 however else the dialog ends, and the caller must test DoModal's answer
// before using them.
class CustomFieldsDlg : public knDialog {
public:
    CustomFieldsDlg() : knDialog(kTemplate) {}

    CString chosenType;
    short chosenRecord = 0;
    CString chosenText;

protected:
    void DoDataExchange(CDataExchange*) override { SetModified(false); }

    BOOL OnInitDialog() override
    {
        knDialog::OnInitDialog();
        ShowWaitCursor(true);
        const std::string code = KNGetApplication()->Abbr().str();
        // For these three codes the catalogue is asked for with an empty code instead of the
        // application's own, and each line is prefixed with the first two letters of its file
        // type.
        const bool all = code == "KN" || code == "YH" || code == "HW";
        std::vector<x_kn_nam_info> catalogue(kMostTypes);
        // The count returned is held to the size of the vector, so the loop below can't read past
        // its end.
        const int listed =
            std::min<int>(xa_get_kn_nam(kMostTypes, catalogue.data(), all ? "" : code.c_str()), kMostTypes);
        for (int i = 0; i < listed; ++i)
            AddTypes(ToUpper(TextOf(catalogue[i].id)), all);
        ShowWaitCursor(false);
        if (entries_.empty()) {
            ::MessageBox("No custom records available.", "Custom Fields", MB_OK);
            // 0 is neither IDOK nor IDCANCEL, so Start ends the task as Unsuccessful rather than
            // Cancelled.
            EndDialog(0);
            return TRUE;
        }
        CenterWindow();
        List_SetCurSel(List(), 0);
        return TRUE;
    }

    void OnOK() override
    {
        // With no line selected the index is negative; the dialog then stays open and nothing is
        // chosen.
        const int line = List_GetCurSel(List());
        if (line < 0)
            return;
        // Each line keeps the record type it was made for, also when two read alike.
        const CustomFieldsEntry& entry = *entries_[List_GetItemData(List(), line)];
        chosenType = entry.fileType;
        chosenRecord = entry.recordType;
        chosenText = List_GetText(List(), line).c_str();
        EndDialog(IDOK);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kList && HIWORD(wParam) == LBN_DBLCLK) {
            OnOK();
            return TRUE;
        }
        return knDialog::OnCommand(wParam, lParam);
    }

private:
    HWND List() const { return GetDlgItem(kList); }

    // Adds a line for each record type of one dictionary that is marked as custom fields and is
    // offered. A dictionary that can't be opened is passed over without a message, so the rest of
    // the catalogue is still listed.
    void AddTypes(const std::string& id, bool prefixed)
    {
        knioDictFile dictionary(knioFile::ReadOnly, knioFile::Shared);
        if (dictionary.Open(id.c_str()) != knioStatus::Ok)
            return;
        const short file = dictionary.FileNum();
        xio_file_def fileDef{};
        xio_get_def(file, &fileDef);
        // Record types are numbered from 1, so the last one equals the count.
        for (short type = 1; type <= fileDef.record_types; ++type) {
            xio_rec_def record{};
            xio_get_rec_def(file, type, &record, kFull);
            if (!mark::CustomFields(record) || !Offered(id, type))
                continue;
            std::string text = ListText(std::string(TextOf(record.name)), type);
            // The prefix goes on before the place is looked for, so prefixed lines are grouped by
            // their two letters first.
            if (prefixed)
                text = id.substr(0, 2) + " " + text;
            // The lines are in order of their texts, whatever their capitals.
            int at = 0;
            // Stepping past equal texts puts a new line after those that read the same, which
            // keeps them in the order they were found.
            while (at < List_GetCount(List()) && LessNoCase(List_GetText(List(), at), text) <= 0)
                ++at;
            at = List_InsertString(List(), at, text);
            List_SetItemData(List(), at, static_cast<intptr_t>(entries_.size()));
            entries_.emplace_back(new CustomFieldsEntry{id.c_str(), type});
        }
    }

    // Answers -1, 0 or 1 like a string comparison, not a truth value; callers must compare the
    // result with 0.
    static int LessNoCase(std::string_view a, std::string_view b)
    {
        const std::string x = ToUpper(a), y = ToUpper(b);
        return x < y ? -1 : x == y ? 0 : 1;
    }

    // Of the file type "DKF", record types 10 to 13 belong to the parts of the prefixed key kind.
    static bool Offered(const std::string& id, short type)
    {
        if (id != "DKF" || type < 10 || type > 13)
            return true;
        constexpr short kPrefixedKind = 9;
        // Types 10, 11 and 12 stand for parts 1, 2 and 3 of the key, and each is offered only if
        // its part has a width. Type 13 needs only the prefixed kind.
        return xk_prefixed(kPrefixedKind) && (type == 13 || xk_width(kPrefixedKind, type - 9) != 0);
    }

    // In the order found, not the order listed. Entries are only ever appended, so the indexes
    // kept in the list stay valid.
    std::vector<knCountedPtr<CustomFieldsEntry>> entries_;
};

} // namespace

bool knCustomFieldsTask::IsEnabled() const
{
    return knTask::IsEnabled() && !KNGetApplication()->ActiveTasks();
}

void knCustomFieldsTask::Start()
{
    knTask::Start();
    CString type, text;
    short record = 0;
    int answer = 0;
    {
        // The choice is copied out so that the dialog is gone before the editing starts.
        CustomFieldsDlg dialog;
        answer = dialog.DoModal();
        type = dialog.chosenType;
        record = dialog.chosenRecord;
        text = dialog.chosenText;
    }
    // EditFields reports its own failures, so the task ends as Idle even when it returned early.
    if (answer == IDOK) {
        EditFields(type, record, text);
        End(Idle);
    } else
        End(answer == IDCANCEL ? Cancelled : Unsuccessful);
}

void knCustomFieldsTask::EditFields(const CString& fileType, short recordType, const CString& description)
{
    const std::string type = fileType.str();
    // Held exclusively for the whole edit, since the definitions in it may change. If it can't be
    // had, the user is told and no window is opened.
    knioDictFile dictionary(knioFile::ReadWrite, knioFile::Exclusive);
    if (const knioStatus::Status status = dictionary.Open(fileType); status != knioStatus::Ok) {
        if (status == knioStatus::InUse)
            xw_wr_message(0, MessageKind::Error,
                          (type + " dictionary file is being used by another task or workstation.").c_str());
        else
            xio_io_error(0, knioStatus::ConvertToXio(status));
        return;
    }
    CustomFieldWindow state(CustomUse::Task, dictionary.FileNum(), recordType, static_cast<short>(ID()));
    state.target.dictionaryLength = custom::RecordLength(dictionary.FileNum(), recordType);

    const knafFileInfo info(fileType);
    const std::string code = type.substr(0, 2);
    const std::string name = kn::dialogs::Capitalized(info.Description()).str();
    const std::string of = code + " " + name;
    knioDataFile data;
    bool abandoned = false;
    // Only a prenamed type has its data file opened here; for others the window works on the
    // dictionary alone.
    if (info.IsPrenamed()) {
        knafFileAccess access;
        access.SetPath(info.Directory(), info.FileCodeName(1), fileType);
        const knioStatus::Status status = data.Open(access.FilePath);
        if (status == knioStatus::Ok) {
            state.target.dataFile = data.FileNum();
            state.target.dataFileLength = custom::RecordLength(data.FileNum(), recordType);
            // The comparison needs the data file's number in the target, so that is set first.
            if (const std::vector<short> missing = custom::FieldsToAdopt(state.target); !missing.empty()) {
                const short choice = xw_wr_message(
                    0, MessageKind::YesNoCancel,
                    ("The " + of + " file contains " + description.str() +
                     " custom fields.\r\rDo you want to make these custom fields available\rfor general use?")
                        .c_str());
                // Yes adopts the fields and goes on only if that succeeds, No goes on without
                // adopting them, and any other answer abandons the edit.
                if (choice == Answer::Yes) {
                    abandoned = !custom::Adopt(state.target, missing);
                    // The state was built before the adoption, so it has to take up the type
                    // again.
                    state.ReloadType();
                } else
                    abandoned = choice != Answer::No;
            }
        } else if (status == knioStatus::InUse) {
            xw_wr_message(0, MessageKind::Error,
                          (of + " file is being used by another task or workstation.").c_str());
            abandoned = true;
        } else if (status == knioStatus::Incompatible) {
            xw_wr_message(
                0, MessageKind::Error,
                (of + " file is incompatible.\r\rRun Upgrade Files from KN-Main to use this file.").c_str());
            // A data file that isn't found is no error: the edit goes on with the dictionary only.
            // Every other failure to open abandons it.
            abandoned = true;
        } else if (status != knioStatus::FileNotFound) {
            xio_io_error(0, knioStatus::ConvertToXio(status));
            abandoned = true;
        }
    }
    if (abandoned)
        return;

    state.OpenDefinitions(description.str());
    xw_set_active_window(state.window);
    xw_process_modal_window();

    // Shown only after the modal window is done, when it is known whether definitions changed, and
    // only if there is something to say.
    if (const std::string reminder =
            custom::UpgradeReminder(state.target, of, info.IsPrenamed(), x_num_folders());
        state.definitionsChanged && !reminder.empty())
        xw_wr_message(0, MessageKind::Information, reminder.c_str());
}
