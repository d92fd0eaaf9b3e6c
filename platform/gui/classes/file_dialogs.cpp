/*
 * Runs the dialogs for opening and saving files on top of CDialog, with a layout built in code.
 * Show fills the file list and the folder list, and it alone changes folder_; double clicks, the
 * folder list and typed folders or patterns reach it through Enter. OnOK reads the name field, and
 * only a name that leads to no other folder or pattern and passes the checks is written to the
 * request before the dialog ends with IDOK.
 */
#include "platform/gui/classes/internal/file_dialogs.h"

#include "platform/gui/classes.h"
#include "platform/gui/windows/internal/dialog_keys.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"

#include <algorithm>

namespace {

// What a row of the file list stands for, kept as its item data. The text alone would not tell a
// folder shown in brackets from a file whose name has brackets.
enum class Entry : intptr_t { File, Folder, Parent, Drive };

std::vector<std::string_view> PatternsOf(const FileFilter& filter)
{
    // The pieces are views into the filter's own string, so the filter must outlive them.
    return kn::Split(filter.patterns, ';');
}

bool FitsFilter(std::string_view name, const FileFilter* filter)
{
    if (!filter)
        return true;
    // One fitting pattern is enough. Blanks around a pattern are trimmed, so "*.txt; *.doc" works
    // as well as "*.txt;*.doc".
    return std::ranges::any_of(PatternsOf(*filter), [&](std::string_view pattern) {
        return kn::MatchesWildcard(name, kn::Trim(pattern));
    });
}

bool HasWildcard(std::string_view text)
{
    return text.find_first_of("*?") != std::string_view::npos;
}

bool IsRoot(std::string_view folder)
{
    // True for "C:" and "C:\", which get no row for the parent folder.
    return folder.size() <= 3 && folder.size() >= 2 && folder[1] == ':';
}

// "a.txt" "b.txt" as the name field shows several names, or the one name.
std::vector<std::string> NamesTyped(std::string_view text)
{
    std::vector<std::string> names;
    if (text.find('"') == std::string_view::npos) {
        if (const std::string_view name = kn::Trim(text); !name.empty())
            names.emplace_back(name);
        return names;
    }
    // In "a.txt" "b.txt" the first pair of quotes is at 0 and 6, which gives the 5 characters
    // between them, and the search goes on from 7. Text outside the quotes is dropped, an empty
    // pair is skipped, and a quote without a partner ends the list.
    for (size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"', at)) {
        const size_t end = text.find('"', at + 1);
        if (end == std::string_view::npos)
            break;
        if (end > at + 1)
            names.emplace_back(text.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return names;
}

class FileDialog : public CDialog {
public:
    // The number 0 stands for no resource, as Template is overridden here. The request is held by
    // reference and must outlive the dialog.
    FileDialog(OPENFILENAME& request, bool saving) : CDialog(0), request_(request), saving_(saving) {}

private:
    bool Multiple() const { return (request_.flags & OFN_ALLOWMULTISELECT) != 0; }

    std::optional<DialogTemplate> Template() const override
    {
        constexpr DWORD kCombo = WS_TABSTOP, kEdit = WS_BORDER | WS_TABSTOP;
        const DWORD list = WS_BORDER | WS_VSCROLL | WS_TABSTOP | (Multiple() ? LBS_MULTIPLESEL : 0);
        return DialogTemplate{request_.title.empty() ? std::string(saving_ ? "Save As" : "Open")
                                                     : request_.title,
                              {280, 190},
                              {{WC_STATIC, "Look &in:", kFolderLabel, {7, 9, 48, 9}},
                               {WC_COMBOBOX, "", kFolderList, {58, 7, 215, 13}, kCombo},
                               {WC_LISTBOX, "", kFileList, {7, 26, 266, 112}, list},
                               {WC_STATIC, "File &name:", kFileNameLabel, {7, 146, 72, 9}},
                               {WC_EDIT, "", kFileNameEdit, {82, 144, 136, 12}, kEdit},
                               {WC_STATIC, "Files of &type:", kFileTypeLabel, {7, 166, 72, 9}},
                               {WC_COMBOBOX, "", kFileTypeList, {82, 164, 136, 13}, kCombo},
                               {WC_BUTTON,
                                saving_ ? "&Save" : "&Open",
                                IDOK,
                                {223, 143, 50, 14},
                                BS_DEFPUSHBUTTON | WS_TABSTOP},
                               {WC_BUTTON, "Cancel", IDCANCEL, {223, 163, 50, 14}, WS_TABSTOP}}};
    }

    BOOL OnInitDialog() override
    {
        const HWND types = GetDlgItem(kFileTypeList);
        for (const FileFilter& filter : request_.filters)
            List_InsertString(types, -1, filter.description);
        const int count = static_cast<int>(request_.filters.size());
        // filterIndex counts from 1 and the list from 0. With three filters, 0 is raised to 1 and
        // selects row 0, while 9 is lowered to 3 and selects row 2. Without filters nothing is
        // selected.
        List_SetCurSel(types, count == 0 ? -1 : std::clamp(request_.filterIndex, 1, count) - 1);
        SetWindowText(GetDlgItem(kFileNameEdit), request_.initialName);

        std::string folder = GetFullPathName(request_.initialFolder);
        if (request_.initialFolder.empty() || !kn::FolderExists(folder))
            folder = GetCurrentDirectory();
        // The file type must be selected by now, because Show asks Filter which files to list.
        Show(folder);
        // Called once the controls are filled, so that the caller's hook finds them complete and
        // can still change them.
        if (request_.onInit)
            request_.onInit(m_hWnd);
        GotoDlgCtrl(GetDlgItem(kFileNameEdit));
        Edit_SetSel(GetDlgItem(kFileNameEdit), 0, -1);
        return FALSE;
    }

    const FileFilter* Filter() const
    {
        // A typed pattern goes before the chosen type until the user chooses a type again.
        if (!pattern_.empty())
            return &typedFilter_;
        const int chosen = List_GetCurSel(GetDlgItem(kFileTypeList));
        return chosen >= 0 && chosen < static_cast<int>(request_.filters.size()) ? &request_.filters[chosen]
                                                                                 : nullptr;
    }

    // Lists the folder, and the way up to it with the drives in the folder list.
    void Show(const std::string& folder)
    {
        folder_ = folder;
        // Read once and gone through twice, so that the folders stand before the files.
        const std::vector<kn::FolderEntry> entries = kn::FindFiles(kn::JoinPath(folder, "*"));
        const HWND list = GetDlgItem(kFileList);
        List_ResetContent(list);
        const auto add = [&](std::string_view text, Entry kind) {
            List_SetItemData(list, List_InsertString(list, -1, text), static_cast<intptr_t>(kind));
        };
        if (!IsRoot(folder))
            add("[..]", Entry::Parent);
        for (const kn::FolderEntry& entry : entries)
            if (entry.IsFolder() && entry.name != "." && entry.name != "..")
                add("[" + entry.name + "]", Entry::Folder);
        const FileFilter* const filter = Filter();
        for (const kn::FolderEntry& entry : entries)
            if (!entry.IsFolder() && FitsFilter(entry.name, filter))
                add(entry.name, Entry::File);

        const HWND folders = GetDlgItem(kFolderList);
        List_ResetContent(folders);
        folderPaths_.clear();
        // Adds a row and its path together, as OnFolderChosen uses the row's index to find the
        // path.
        const auto offer = [&](std::string path, std::string text) {
            List_InsertString(folders, -1, text);
            folderPaths_.push_back(std::move(path));
        };
        // Stays 0 for a path without a drive letter, which then matches no drive in the loop.
        const char drive = folder.size() >= 2 && folder[1] == ':' ? kn::ToUpper(folder[0]) : 0;
        const DWORD drives = GetLogicalDrives();
        int chosen = -1;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            // Bit 0 of the mask is drive A, bit 2 is drive C.
            if (!(drives & (1u << (letter - 'A'))))
                continue;
            offer(std::string(1, letter) + ":\\", std::string(1, letter) + ":");
            if (letter != drive)
                continue;
            // The folders from the root down to the one shown, each a level further in.
            std::string path = folder.substr(0, 3);
            chosen = static_cast<int>(folderPaths_.size()) - 1;
            int depth = 1;
            // For "C:\Docs\Work" the row "C:" is followed by "Docs", indented by 2 blanks, with
            // the path "C:\Docs", and by "Work", indented by 4, with the full path. The last one
            // added is the one chosen, and the remaining drives come after it.
            for (const std::string_view level : kn::Split(std::string_view(folder).substr(3), '\\')) {
                if (level.empty())
                    continue;
                path = kn::JoinPath(path, level);
                offer(path, std::string(2 * depth++, ' ') + std::string(level));
                chosen = static_cast<int>(folderPaths_.size()) - 1;
            }
        }
        // The folder lies on no listed drive, as with a network path, so it gets a row of its own
        // and the list still shows where the user is.
        if (chosen < 0) {
            offer(folder, folder);
            chosen = static_cast<int>(folderPaths_.size()) - 1;
        }
        List_SetCurSel(folders, chosen);
    }

    std::string Selected(int index) const
    {
        const HWND list = GetDlgItem(kFileList);
        const std::string text = List_GetText(list, index);
        // Takes off the brackets that Show put on: "[Docs]" becomes "Docs".
        return static_cast<Entry>(List_GetItemData(list, index)) == Entry::File
                   ? text
                   : text.substr(1, text.size() - 2);
    }

    // A double click enters a folder or takes a file; a click puts the files into the name field.
    void OnListCommand(WORD code)
    {
        const HWND list = GetDlgItem(kFileList);
        const int index = List_GetCurSel(list);
        if (index < 0)
            return;
        const auto kind = static_cast<Entry>(List_GetItemData(list, index));
        if (code == LBN_DBLCLK && kind != Entry::File) {
            Enter(kind == Entry::Parent ? std::string(kn::FolderOf(folder_))
                                        : kn::JoinPath(folder_, Selected(index)));
            return;
        }
        if (code != LBN_SELCHANGE && code != LBN_DBLCLK)
            return;
        std::string names;
        if (Multiple()) {
            int marked = 0;
            // Goes through all the rows, since several may be marked, and passes over folders. Two
            // files give "a.txt" "b.txt", each in quotes; a single one loses its quotes again.
            // NamesTyped reads both forms.
            for (int item = 0; item < List_GetCount(list); ++item)
                if (ListBox_GetSel(list, item) &&
                    static_cast<Entry>(List_GetItemData(list, item)) == Entry::File) {
                    names += (marked++ ? " \"" : "\"") + Selected(item) + "\"";
                }
            if (marked == 1)
                names = names.substr(1, names.size() - 2);
        } else if (kind == Entry::File) {
            names = Selected(index);
        }
        // With no file to name, as after a click on a folder, the field keeps what was typed.
        if (!names.empty())
            SetWindowText(GetDlgItem(kFileNameEdit), names);
        // OnOK reads the name field, so this must come after the name is put there.
        if (code == LBN_DBLCLK && kind == Entry::File)
            OnOK();
    }

    void OnFolderChosen()
    {
        const int index = List_GetCurSel(GetDlgItem(kFolderList));
        if (index >= 0 && index < static_cast<int>(folderPaths_.size()))
            Enter(folderPaths_[index]);
    }

    void Enter(std::string folder)
    {
        // Strips trailing backslashes but leaves the three characters of a root: "C:\Docs\"
        // becomes "C:\Docs", and "C:\" stays.
        while (folder.size() > 3 && folder.back() == '\\')
            folder.pop_back();
        // If the folder cannot be found, such as on a drive with no disk in it, the lists stay as
        // they are.
        if (kn::FolderExists(folder))
            Show(folder);
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A notification from a control carries its window in lParam. Those of the buttons match
        // no case here and go on to the base class, which leads to OnOK and OnCancel.
        if (lParam != 0) {
            const WORD code = HIWORD(wParam);
            switch (LOWORD(wParam)) {
            case kFileList: OnListCommand(code); return TRUE;
            case kFolderList:
                if (code == CBN_SELCHANGE)
                    OnFolderChosen();
                return TRUE;
            case kFileTypeList:
                if (code == CBN_SELCHANGE) {
                    // Must be cleared before Show, or Filter would go on answering with the typed
                    // pattern.
                    pattern_.clear();
                    Show(folder_);
                }
                return TRUE;
            }
        }
        return CDialog::OnCommand(wParam, lParam);
    }

    // A name is completed with the folder shown, unless it has a drive or starts at a root.
    std::string Completed(std::string_view name) const
    {
        if (name.size() >= 2 && name[1] == ':')
            return std::string(name);
        if (name.starts_with("\\\\"))
            return std::string(name);
        // With "C:\Docs" shown, "\a.txt" becomes "C:\a.txt", while "a.txt" becomes
        // "C:\Docs\a.txt".
        if (!name.empty() && name[0] == '\\')
            return folder_.substr(0, 2) + std::string(name);
        return kn::JoinPath(folder_, name);
    }

    void OnOK() override
    {
        const std::string typed = GetWindowText(GetDlgItem(kFileNameEdit));
        std::vector<std::string> names = NamesTyped(typed);
        if (names.empty()) {
            const HWND list = GetDlgItem(kFileList);
            const int index = List_GetCurSel(list);
            // With no name typed, OK enters the selected folder as a double click would. Otherwise
            // nothing happens and the dialog stays open.
            if (index >= 0 && static_cast<Entry>(List_GetItemData(list, index)) != Entry::File)
                OnListCommand(LBN_DBLCLK);
            return;
        }
        if (names.size() == 1) {
            const std::string path = Completed(names[0]);
            // A pattern filters the list and does not end the dialog: "sub\*.txt" enters sub and
            // lists its "*.txt" files. If that folder does not exist, the pattern applies to the
            // one shown. It is stored before Enter because Show reads it through Filter.
            if (HasWildcard(names[0])) {
                pattern_ = std::string(kn::FileNameOf(path));
                typedFilter_ = {pattern_, pattern_};
                const std::string_view folder = kn::FolderOf(path);
                Enter(kn::FolderExists(folder) ? GetFullPathName(folder) : folder_);
                return;
            }
            // The name of a folder is a place to go to, so the field is emptied for the next name.
            if (kn::FolderExists(path)) {
                SetWindowText(GetDlgItem(kFileNameEdit), "");
                Enter(GetFullPathName(path));
                return;
            }
            // Only the folder is checked here. Whether the file itself exists is left to onFileOk.
            if (!kn::FolderExists(kn::FolderOf(path))) {
                MessageBox(path + "\r\nThe folder does not exist.\r\nCheck the name and try again.",
                           GetWindowText(m_hWnd), MB_OK | MB_ICONWARNING);
                return;
            }
            names = {path};
        } else {
            // Several names are handed over as the folder followed by the names as typed, such as
            // "C:\Docs", "a.txt", "b.txt"; a single one is handed over as one full path.
            names.insert(names.begin(), folder_);
        }
        // Counts from 1 again, as in the request; with no type selected, -1 becomes 0.
        const int chosenType = List_GetCurSel(GetDlgItem(kFileTypeList)) + 1;
        // When the caller's check refuses, the dialog stays open, and filterIndex and chosen have
        // not been set yet.
        if (request_.onFileOk && !request_.onFileOk(m_hWnd, chosenType, names))
            return;
        request_.filterIndex = chosenType;
        request_.chosen = std::move(names);
        EndDialog(IDOK);
    }

    OPENFILENAME& request_;
    const bool saving_;
    std::string folder_;
    std::vector<std::string> folderPaths_;
    std::string pattern_; // typed into the name field, in place of the filter
    FileFilter typedFilter_;
};

bool Run(OPENFILENAME& request, bool saving)
{
    // Emptied first, so that a request used again does not show its former names after a cancel.
    request.chosen.clear();
    FileDialog dialog(request, saving);
    return dialog.DoModal() == IDOK;
}

} // namespace

bool GetOpenFileName(OPENFILENAME& request)
{
    return Run(request, false);
}

bool GetSaveFileName(OPENFILENAME& request)
{
    return Run(request, true);
}
