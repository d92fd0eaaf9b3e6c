// The checks of a print file's name, made while the dialog that names it is still open: each may add the
// type's extension, and tells the user what is wrong before it refuses.

#include "print/files.h"

#include "base/log.h"
#include "base/path.h"
#include "base/preferences.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "screen/message_box.h"

using namespace kn;
using namespace kn::print;

namespace {

constexpr size_t kRoomForExtension = kLongestPath - 4;

bool ValidType(short type)
{
    return type >= PrintFileType::Text && type <= PrintFileType::Recorded;
}

bool HasExtension(std::string_view name)
{
    const std::string_view last = FileNameOf(name);
    return !last.empty() && last.find('.') != std::string_view::npos && !name.ends_with('.');
}

// "Report" of type 2 becomes "Report.PRN"; "Report." becomes "Report..PRN", as typed.
void AddExtension(char* name, short type)
{
    const std::string_view given = TextOf({name, kPathSize});
    if (ValidType(type) && !HasExtension(given) && given.size() <= kRoomForExtension)
        CopyText({name, kPathSize}, std::string(given) + kPrintFileExtensions[type]);
}

short Refuse(HWND window, const char* text)
{
    xp_print_file_message(window, MessageKind::Warning, text);
    return 0;
}

constexpr char kCannotWrite[] = "Cannot write to specified file.";

} // namespace

std::string kn::print::FullPath(std::string_view name)
{
    if (name.empty() || name.starts_with("\\\\") || name.find(':') != std::string_view::npos)
        return std::string(name);
    const std::string current = GetCurrentDirectory();
    if (name.starts_with('\\'))
        return current.substr(0, 2) + std::string(name);
    return JoinPath(current, name);
}

void xp_full_path(char* dest, const char* name)
{
    CopyText({dest, kPathSize}, FullPath(name ? name : ""));
}

short xp_path_exists(const char* path)
{
    std::string_view folder = path ? path : "";
    if (folder.size() > 1 && folder.ends_with('\\') && !folder.ends_with(":\\"))
        folder.remove_suffix(1);
    return !folder.empty() && GetFileAttributes(folder) != INVALID_FILE_ATTRIBUTES;
}

short xp_print_file_message(HWND, short kind, const char* text)
{
    if (kind == MessageKind::YesNo)
        return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES ? Answer::Yes : Answer::No;
    if (!PreferenceFlag(PrefStore::User, "General", "Error Beep"))
        xw_beep();
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
    return Answer::Ok;
}

short xp_check_new_print_file(HWND window, char* name, short type)
{
    if (!ValidType(type))
        return Refuse(window, "You must select a file type.");
    AddExtension(name, type);
    const std::string_view path = TextOf({name, kPathSize});
    // Looked for first, and made only where nothing is: a file that exists is never touched unasked.
    if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
        File trial(path, kReadWrite, kShareNone, CREATE_NEW, Audience::Owner);
        if (!trial || !trial.Close() || !DeleteFile(path))
            return Refuse(window, kCannotWrite);
        return 1;
    }
    if (!File(path, GENERIC_WRITE, kShareNone, OPEN_EXISTING))
        return Refuse(window, kCannotWrite);
    return xp_print_file_message(window, MessageKind::YesNo, "Do you want to overwrite the existing file?") ==
           Answer::Yes;
}

short xp_check_old_print_file(HWND window, char* name, short type)
{
    std::string path(TextOf({name, kPathSize}));
    if (!FileExists(path) && ValidType(type) && !HasExtension(path) && path.size() <= kRoomForExtension &&
        FileExists(path + kPrintFileExtensions[type])) {
        path += kPrintFileExtensions[type];
        CopyText({name, kPathSize}, path);
    }
    if (!FileExists(path))
        return Refuse(window,
                      "You may have made a typing error. Click OK\rthen select a file from the list in "
                      "the\rdialog or retype the name of a valid file.");
    if (!File(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING)) {
        x_log(0, Format("%s - open failure", path.c_str()).c_str());
        return Refuse(window, "Cannot open print file.  It may be in use.");
    }
    return 1;
}

short xp_check_print_file_type(HWND window, char* name, short type)
{
    if (!ValidType(type))
        return Refuse(window, "You must select a file type.");
    AddExtension(name, type);
    return 1;
}
