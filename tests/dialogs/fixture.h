// A company in C:\Books with three types of data file of the application "EX", a task that asks for them,
// and a user who answers the dialogs.
//
//   exc  Customer   named by the user, no file codes
//   exj  Journal    named by the user, codes Current and History
//   exb  Batch      fixed names after its codes Open and Closed, in C:\Books\Batches
#pragma once

#include "appframe/macros.h"
#include "base/version.h"
#include "datafile/file_choice.h"
#include "datafile/knio.h"
#include "datafile/status.h"
#include "dialogs/internal/file_access.h"
#include "dialogs/internal/file_info.h"
#include "folders/control.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "tests/screen/fixture.h"
#include "tests/support/data_file.h"

namespace kn::test {

inline constexpr short kPost = 3010;
inline constexpr std::string_view kBooks = R"(C:\Books)";
inline constexpr std::string_view kBatches = R"(C:\Books\Batches)";

// The catalogue, the dictionaries and the company's file locations.
inline void InstallFileTypes()
{
    PutFile(knPath::Miscellaneous("kn.nam"), "exc Customer NAMED\n"
                                             "exj journal current history\n"
                                             "exb batch open closed PRENAMED\n");
    for (const char* type : {"exc", "exj", "exb"})
        InstallDictionary(type, Format(R"(dictionary EX %c 1.2.3 "Test %s"
            record "entry" id=1
              field CODE "Code" alpha 6 key
              field NAME "Name" alpha 30)",
                                       ToUpper(type[2]), type));
    CreateFolders(kBatches);
    SetCurrentDirectory(kBooks);
    xc_init_control_file();
    xc_control_def company{.folder_setting = 1};
    CopyText(company.name, "Books Ltd");
    xc_put_control_def(&company);
    for (auto [kind, named, folder] :
         {std::tuple{"exc", 1, kBooks}, {"exj", 1, kBooks}, {"exb", 0, kBatches}}) {
        xc_file_def location{.may_be_named = static_cast<short>(named)};
        CopyText(location.kind, kind);
        CopyText(location.directory, folder);
        xc_put_file_control_def(&location);
    }
    const short handle = xc_create_control_file(ControlFileMode::Write);
    xc_wr_control_file(handle);
    xc_cls_control_file(handle);
}

// A file of the type, with the code when one is given, closed again.
inline void MakeFile(std::string_view path, const char* type, short mask = 0, const char* password = nullptr)
{
    const DataFile file = DataFile::Create(path, type);
    if (mask)
        xio_chg_file_code(file, mask);
    if (password)
        xio_chg_password(file, password);
}

class FileChoice : public Screens {
protected:
    FileChoice() : task(new Task("Post", 0, kPost))
    {
        InstallFileTypes();
        task->Start();
    }
    ~FileChoice() override
    {
        if (task->Status() != knTask::Idle)
            task->End();
    }

    xio_ask_def Ask(const char* type, short mode = AskFor::OneFile, short mask = 0, short secondMask = 0)
    {
        xio_ask_def ask{
            .task = kPost, .mode = mode, .file_code = mask, .second_file_code = secondMask, .may_create = 1};
        CopyText(ask.file_kind, type);
        return ask;
    }

    // The file dialog that is open, by its title.
    static HWND Dialog(std::string_view title = " File Selection")
    {
        for (HWND window : GetChildWindows(nullptr))
            if (IsWindowVisible(window) && GetWindowText(window).find(title) != std::string::npos &&
                GetDlgItem(window, kFileNameEdit))
                return window;
        return nullptr;
    }

    // Types a name into the open file dialog and confirms it.
    void Choose(std::string name)
    {
        user.Then([=, this] {
            const HWND dialog = Dialog();
            ASSERT_TRUE(dialog) << "no file dialog for " << name;
            SetWindowText(GetDlgItem(dialog, kFileNameEdit), name);
            user.Click(GetDlgItem(dialog, IDOK));
        });
    }

    void CancelDialog()
    {
        user.Then([this] { user.Click(GetDlgItem(Dialog(), IDCANCEL)); });
    }

    Task* task;
};

} // namespace kn::test
