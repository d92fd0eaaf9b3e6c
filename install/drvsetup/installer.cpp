#include "install/drvsetup/installer.h"

#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/processes.h"
#include "platform/sys/registry.h"
#include "platform/sys/text.h"

namespace kn::install {

namespace {

constexpr char kDriverKey[] = R"(Software\Wendmarrow\ODBC)";
constexpr char kScreenDirectory[] = "ScreenDirectory";
// The extensions of the estimating product's data files.
constexpr char kFileExtensions[] =
    "vqa,vqb,vqc,vqd,vqe,vqf,vqg,vqh,vqi,vqj,vqk,vql,vqm,vqn,vqo,vqp,vqq,vqr,vqs,vqt,vqu,vqv";

constexpr char kScreenFile[] = "zd.scr";
constexpr char kReadme[] = "zdreadme.txt";
constexpr char kHelpContents[] = "zd.cnt";
constexpr char kHelpFile[] = "zd.hlp";

constexpr char kSystemGroup[] = "Wendmarrow Applications";
constexpr char kEstimatingGroup[] = "Orsella Estimating";

constexpr char kNoScreenFile[] = "Could not copy screen file";
constexpr char kNoScreenDirectory[] = "Could not set screen dir in registry";

std::optional<std::string> FindSystem()
{
    const auto folder =
        RegQueryString(HKEY_LOCAL_MACHINE, R"(Software\Wendmarrow\General)", "System Directory");
    return folder && FolderExists(*folder) && FileExists(JoinPath(*folder, R"(Screen\kn.scr)"))
               ? folder
               : std::nullopt;
}

std::optional<std::string> FindRegisteredEstimating(bool systemFound)
{
    const auto program = RegQueryString(
        HKEY_LOCAL_MACHINE, R"(Software\Microsoft\Windows\CurrentVersion\App Paths\VIRav.EXE)", "");
    if (!program || !FileExists(*program))
        return std::nullopt;
    const std::string chosen =
        systemFound ? "" : RegQueryString(HKEY_LOCAL_MACHINE, kDriverKey, kScreenDirectory).value_or("");
    return chosen.empty() ? GetFullPathName(FolderOf(GetFullPathName(*program))) : chosen;
}

// An older one is on the drive whose "\KN\BIN" is in the search path.
std::optional<std::string> FindEstimatingByPath()
{
    const std::string path = GetEnvironmentVariable("PATH").value_or("");
    const size_t found = path.find(R"(\KN\BIN)");
    if (found == path.npos || found < 2)
        return std::nullopt;
    const std::string folder = path[found - 2] + std::string(R"(:\vq)");
    return FileExists(JoinPath(folder, "vq.scr")) ? std::optional(folder) : std::nullopt;
}

} // namespace

Products Products::Find()
{
    Products products{FindSystem()};
    products.estimating = FindRegisteredEstimating(products.system.has_value());
    if (!products.estimating)
        products.estimating = FindEstimatingByPath();
    return products;
}

bool Installer::Check(bool success, const std::string& message) const
{
    if (!success)
        tell_(message.c_str());
    return success;
}

bool Installer::CheckLibrary(bool usable) const
{
    return Check(usable, "Could not load " + library_);
}

bool Installer::Prepare()
{
    const HMODULE linkfold = LoadLibrary(library_);
    if (!CheckLibrary(linkfold))
        return true;
    createFolder_ =
        reinterpret_cast<decltype(createFolder_)>(GetProcAddress(linkfold, "CreateWendmarrowFolder"));
    addShortcut_ = reinterpret_cast<decltype(addShortcut_)>(GetProcAddress(linkfold, "AddShortcut"));
    products_ = Products::Find();
    return Check(products_.system || products_.estimating,
                 "Install Wendmarrow Software before installing the ODBC driver");
}

bool Installer::Install()
{
    source_ = GetCurrentDirectory();
    temporary_ = JoinPath(GetWindowsDirectory(), R"(temp\screen)");
    const std::string screenFile = JoinPath(temporary_, kScreenFile);
    const auto& [system, estimating] = products_;

    if (!CheckLibrary(createFolder_ && addShortcut_) ||
        !Check(FolderExists(source_), "Could not get working dir") ||
        !Check(FolderExists(GetWindowsDirectory()), "Could not get windows dir") || !MakeTemporaryFolders() ||
        !Check(CopyFile(JoinPath(source_, R"(screen\zd.scr)"), screenFile, false), kNoScreenFile))
        return false;
    if ((system && !InstallForSystem(*system)) || (estimating && !InstallForEstimating(*estimating)))
        return false;

    // The folder may hold files of others, and stay.
    DeleteFile(screenFile);
    RemoveDirectory(temporary_);
    StartDriverSetup();

    if (system &&
        Check(createFolder_(kSystemGroup), "Could not create Wendmarrow Applications folder in Start Menu"))
        AddShortcuts(kSystemGroup, JoinPath(*system, "wininst"), JoinPath(*system, "winhelp"));
    if (estimating) {
        createFolder_(kEstimatingGroup);
        AddShortcuts(kEstimatingGroup, *estimating, *estimating);
    }
    return true;
}

bool Installer::MakeTemporaryFolders() const
{
    return Check(!FileExists(FolderOf(temporary_)), "Could not create Windows temporary screen directory.") &&
           Check(CreateFolders(temporary_), "Could not create temp screen dir");
}

bool Installer::CopyFiles(const std::string& screens, const std::string& notes, const std::string& help) const
{
    const auto copy = [&](const std::string& from, const char* name, const std::string& to,
                          const char* message) {
        return Check(CopyFile(JoinPath(from, name), JoinPath(to, name), false), message);
    };
    return copy(temporary_, kScreenFile, screens, kNoScreenFile) &&
           copy(JoinPath(source_, "wininst"), kReadme, notes, "Could not copy readme file") &&
           copy(JoinPath(source_, "winhelp"), kHelpContents, help, "Could not copy help contents file") &&
           copy(JoinPath(source_, "winhelp"), kHelpFile, help, "Could not copy help file");
}

bool Installer::InstallForSystem(const std::string& folder) const
{
    if (!CopyFiles(JoinPath(folder, "Screen"), JoinPath(folder, "wininst"), JoinPath(folder, "winhelp")))
        return false;
    Check(RegSetString(HKEY_LOCAL_MACHINE, kDriverKey, kScreenDirectory, JoinPath(folder, "screen")),
          kNoScreenDirectory);
    Check(RegSetString(HKEY_LOCAL_MACHINE, kDriverKey, "OrsellaFileExtns", kFileExtensions),
          "Could not set file extensions in registry");
    return true;
}

bool Installer::InstallForEstimating(const std::string& folder) const
{
    if (!CopyFiles(folder, folder, folder))
        return false;
    if (!products_.system)
        Check(RegSetString(HKEY_LOCAL_MACHINE, kDriverKey, kScreenDirectory, folder), kNoScreenDirectory);
    return true;
}

void Installer::StartDriverSetup() const
{
    const HANDLE setup = CreateProcess({.program = JoinPath(source_, R"(exe\setup.exe)"), .detached = true});
    if (Check(setup != INVALID_HANDLE_VALUE, "Could not start the ODBC driver setup"))
        CloseHandle(setup);
}

void Installer::AddShortcuts(const char* group, const std::string& notes, const std::string& help) const
{
    const std::string failure = Format("Could not create shortcut for ODBC help in %s group.", group);
    Check(addShortcut_(group, "ODBC Help", JoinPath(help, kHelpFile).c_str()), failure);
    Check(addShortcut_(group, R"(Release Notes\Release Notes for ODBC Driver)",
                       JoinPath(notes, kReadme).c_str()),
          failure);
}

} // namespace kn::install
