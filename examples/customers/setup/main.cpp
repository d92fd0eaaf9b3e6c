// customers-setup: makes the example's installation, once. It installs the library's files and the
// example's, which also registers the system folder where none is (folders/installation.h), enters the
// example in the catalogues, and makes a company folder with its customer file and, where the system has
// never had one, an empty operator file. Data that is there already is never touched, and what went since is
// not made again; program files are brought up to date, a newer dictionary with the custom fields that the
// companies added to the one it replaces. Prints the company folder, which the example then opens.

#include "base/path.h"
#include "datafile/xio.h"
#include "filecheck/upgrade.h"
#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/installation.h"
#include "folders/security.h"
#include "platform/gui/drawing.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "print/device.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kCompanyFolder[] = R"(C:\Acme)";
constexpr char kCompanyName[] = "Acme Trading";
constexpr char kControlFile[] = R"(C:\Acme\kn.ctl)";
constexpr char kCustomerFile[] = R"(C:\Acme\STANDARD.EXC)";
// The customer code's key format in the field table.
constexpr char kCustomerCodeLine[] = " 40    customer code   A   12  8   U";

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Check(bool done, const std::string& what)
{
    if (!done)
        throw Failure(what);
}

std::string HostPath(std::string_view dosPath)
{
    std::string host = kn::HostPathOf(dosPath);
    Check(!host.empty(), "no host path for " + std::string(dosPath));
    return host;
}

// The library's files and the example's, each replaced when the build has a newer one.
void Install(const char* medium)
{
    const std::string failure = kn::InstallMedium(medium);
    Check(failure.empty(), failure);
}

// The installed dictionaries with their times: one that an install replaces takes the medium's, and its
// predecessor waits in the install folder for the install upgrade to carry from it.
using Dictionaries = std::vector<std::pair<std::string, fs::file_time_type>>;

Dictionaries InstalledDictionaries()
{
    Dictionaries dictionaries;
    for (const kn::FolderEntry& entry : kn::FindFiles(std::string(knPath::Dictionaries("*.dct")))) {
        std::error_code unknown;
        dictionaries.emplace_back(entry.name,
                                  fs::last_write_time(HostPath(knPath::Dictionaries(entry.name)), unknown));
    }
    return dictionaries;
}

// Whether an install replaced one of the dictionaries that were installed before it. Not whether it kept
// one: a set-up stopped after the install kept a dictionary but before it put the new one in leaves the kept
// one there, though nothing was replaced.
bool ReplacedADictionary(const Dictionaries& before)
{
    const Dictionaries after = InstalledDictionaries();
    return std::ranges::any_of(before, [&](const Dictionaries::value_type& dictionary) {
        const auto now = std::ranges::find(after, dictionary.first, &Dictionaries::value_type::first);
        return now != after.end() && now->second != dictionary.second;
    });
}

// The fields that the companies added to a dictionary that the install replaced go into the new one. Only
// after an install that replaced one: a dictionary kept by an earlier install, of another data version, waits
// there for the upgrade of the data files, and carrying from it again would undo later changes of the
// fields.
void CarryCustomFields()
{
    Check(xinst_initialize() == 1, "cannot start the install upgrade");
    const short result = xinst_update_dict();
    xinst_terminate();
    constexpr short kCarriedDiffering = 1, kCarried = 2;
    Check(result == kCarried || result == kCarriedDiffering,
          "the custom fields of a replaced dictionary could not all be carried; it is kept in " +
              std::string(knPath::Install()));
}

// A catalogue gets the example's line when it has none with that key; the lines of others stay, and so
// does one of the example's that the company has changed. An install script's merge would replace it.
void EnterInCatalogue(const std::string& path, std::string_view key, std::string_view line)
{
    const auto read = kn::ReadWholeFile(path);
    Check(read || kn::LastErrorIsNotFound(), "cannot read " + path);
    const std::string contents = read.value_or("");
    for (std::string_view present : kn::Split(contents, '\n'))
        if (present.starts_with(key))
            return;
    // The field table is read up to its first empty line: the line goes in before those at the end.
    const size_t last = contents.find_last_not_of("\r\n") + 1;
    size_t emptyLines = last;
    if (last > 0)
        emptyLines = std::min(contents.find('\n', last), contents.size() - 1) + 1;
    std::string lines = contents.substr(0, emptyLines);
    if (!lines.empty() && !lines.ends_with('\n'))
        lines += '\n';
    lines.append(line).append("\n").append(contents.substr(emptyLines));
    // Replaced whole or not at all: a disk that fills keeps the lines of the others.
    Check(kn::WriteWholeFile(path, lines), "cannot write " + path);
}

// Whether the installation has had companies: the folder list names one. A list that is there but cannot be
// read says nothing either way.
bool HadCompanies()
{
    const auto listed = kn::ListedFolders();
    Check(listed || kn::LastErrorIsNotFound(), "cannot read " + std::string(knPath::Miscellaneous("kn.dir")));
    return listed && !listed->empty();
}

// The company's entry that says where files of a kind lie, unless it has one.
void EnterLocation(const char* kind, std::string_view folder)
{
    const short control = xc_open_control_file(kn::ControlFileMode::Write);
    Check(control != kn::kControlFileNotOpen, "cannot open kn.ctl");
    xc_file_def location{};
    kn::CopyText(location.kind, kind);
    if (!xc_get_file_control_def(&location)) {
        kn::CopyText(location.directory, std::string(folder) + "\\");
        xc_put_file_control_def(&location);
        const bool written = xc_wr_control_file(control);
        xc_cls_control_file(control);
        Check(written, "cannot write kn.ctl");
    } else {
        xc_cls_control_file(control);
    }
}

// Print files lie beside the PDFs, where Printouts looks for them.
void MakePrintoutsFolder()
{
    Check(kn::CreateFolders(kPrintoutsFolder, kn::Audience::Group),
          "cannot make " + std::string(kPrintoutsFolder));
    EnterLocation("prn", kPrintoutsFolder);
}

// Files of a type without a location lie in the data folder that is open, and a new company that takes
// over this one's settings then keeps its own. Set-ups before this one pinned the type to this folder; that
// entry goes, and one that names another folder, as File Locations may have set it, stays.
void UnpinFromCompanyFolder(const char* kind)
{
    const short control = xc_open_control_file(kn::ControlFileMode::Write);
    Check(control != kn::kControlFileNotOpen, "cannot open kn.ctl");
    xc_file_def location{};
    kn::CopyText(location.kind, kind);
    bool written = true;
    if (xc_get_file_control_def(&location) &&
        kn::EqualNoCase(kn::TrimRight(location.directory, "\\"), kCompanyFolder)) {
        kn::CopyText(location.directory, "");
        xc_put_file_control_def(&location);
        written = xc_wr_control_file(control);
    }
    xc_cls_control_file(control);
    Check(written, "cannot write kn.ctl");
}

// The customer file of a new company, which the maintenance program opens through the file choice; that asks
// nothing once it is there. A company's customer file that went since was lost, moved or deleted: the example
// says that it is not found, and it is to be put back.
void MakeCustomerFile()
{
    if (kn::FileExists(kCustomerFile))
        return;
    xio_initialize();
    xio_create_def create{};
    kn::CopyText(create.path, kCustomerFile);
    kn::CopyText(create.dictionary, "exc");
    const short status = xio_create_file(&create);
    if (status == 0)
        xio_cls_file(create.file);
    xio_terminate();
    Check(status == 0, "cannot make " + std::string(kCustomerFile));
}

void MakeControlFile()
{
    xc_init_control_file();
    xc_control_def company{};
    kn::CopyText(company.name, kCompanyName);
    xc_put_control_def(&company);
    const short file = xc_create_control_file(kn::ControlFileMode::Write);
    Check(file != kn::kControlFileNotOpen, "cannot make kn.ctl");
    const bool written = xc_wr_control_file(file);
    xc_cls_control_file(file);
    Check(written, "cannot write kn.ctl");
}

// The example's company is made once, in an installation that has had none, and its control file last, so
// that a set-up cut short is finished by the next. Once there were companies, one whose folder or control
// file went was moved, renamed or deleted: an empty company in its place would be taken for those books, so
// none is made; the example offers the companies that it finds, or a new one. Answers whether the company is
// there.
bool MakeCompany()
{
    const bool kept = kn::FileExists(kControlFile);
    if (!kept && HadCompanies()) {
        std::cerr << "customers-setup: " << kCompanyFolder
                  << " has no kn.ctl, though the installation has had companies: put it back; no empty one is"
                     " made in its place\n";
        return false;
    }
    Check(kn::CreateFolders(kCompanyFolder, kn::Audience::Group) && SetCurrentDirectory(kCompanyFolder),
          std::string("cannot make ") + kCompanyFolder);
    if (!kept) {
        MakeCustomerFile();
        MakeControlFile();
    }
    // In the folder list, as a folder made by New Data Folder is: Open Data Folder offers the listed ones.
    x_add_current_folder();
    return true;
}

// What shows that a system has had operators: their rights, or the backup that the upgrade of old security
// files keeps of the operator file.
std::optional<std::string> TraceOfOperators(const std::string& security)
{
    if (const auto rights = kn::FindFiles(kn::JoinPath(security, "*.sec")); !rights.empty())
        return rights.front().name + " holds rights of its operators";
    if (const std::string backup = kn::JoinPath(security, "knopr.old"); kn::FileExists(backup))
        return backup + " is a backup of it";
    return std::nullopt;
}

// The operator file of a system without operators; nothing else makes it. Operators are added later by
// the security window. Where the system has had operators, a new empty one would let everybody in: the
// lost one must be put back.
void MakeOperatorFile(const std::string& system)
{
    const std::string security = kn::JoinPath(system, "security");
    const std::string path = kn::JoinPath(security, "kn.opr");
    if (kn::FileExists(path))
        return;
    if (const auto trace = TraceOfOperators(security))
        throw Failure("the operator file " + path + " is missing, though " + *trace + "; put it back");
    OprFile operators;
    Check(operators.Create(), "cannot make the operator file");
}

void CheckWindowsFolder()
{
    const std::string probe = HostPath(kn::UniqueFileName(GetWindowsDirectory()));
    std::ofstream(probe).flush();
    std::error_code removed;
    Check(fs::remove(probe, removed), "the Windows folder is not writable");
}

} // namespace

int main()
{
    try {
        const auto installed = InstalledDictionaries();
        Install(KNCORE_SHARE_DIR);
        Install(CUSTOMERS_SHARE_DIR);
        if (ReplacedADictionary(installed))
            CarryCustomFields();
        const std::string system(knPath::System());
        EnterInCatalogue(kn::JoinPath(system, R"(misc\kn.apl)"), "EX ", "EX Customers");
        EnterInCatalogue(kn::JoinPath(system, R"(misc\kn.nam)"), "exc ", "exc Customers Standard PRENAMED");
        EnterInCatalogue(kn::JoinPath(system, R"(misc\kn.fld)"), " 40 ", kCustomerCodeLine);
        Check(xp_have_printer_pref(), "no printer is known");
        if (MakeCompany()) {
            UnpinFromCompanyFolder("exc");
            MakePrintoutsFolder();
        }
        MakeOperatorFile(system);
        CheckWindowsFolder();
    } catch (const std::exception& failure) {
        std::cerr << "customers-setup: " << failure.what() << '\n';
        return 1;
    }
    std::cout << kCompanyFolder << '\n';
    return 0;
}
