// The flat functions over the process's copy of the control file.

#include "appframe/application.h"
#include "folders/catalogue.h"
#include "folders/control.h"
#include "folders/internal/file_types.h"
#include "platform/sys/text.h"

#include <memory>

using namespace kn;

namespace {

// Set through xc_get_control_object and given up by xc_free_control_object. The setters below
// change only this object; xc_wr_control_file takes the changes to disk.
std::unique_ptr<knControlFile> copy;

knControlFile& Settings()
{
    return *xc_get_control_object();
}

// An empty application stands for the running one; when none is running the result is empty. Upper
// case is for the catalogue search and for stored entries, as the settings' own tables ignore
// case.
std::string ApplicationOf(const xc_interface_def& interface)
{
    const knApplication* const running = KNGetApplication();
    return ToUpper(interface.application[0] == '\0' && running ? running->Abbr().str()
                                                               : TextOf(interface.application));
}

} // namespace

// Made on first use, so callers never get null. It starts blank, without the contents of a new
// file, until xc_init_control_file or a successful open fills it.
knControlFile* xc_get_control_object()
{
    if (!copy)
        copy = std::make_unique<knControlFile>();
    return copy.get();
}

// Pointers from xc_get_control_object are dead after this. The next use makes a blank copy, so
// unsaved changes are lost.
void xc_free_control_object()
{
    copy.reset();
}

void xc_init_control_file()
{
    Settings().Reset();
}

void xc_get_control_def(xc_control_def* record)
{
    *record = Settings().Record();
}

std::string kn::CompanyName()
{
    return std::string(TextOf(Settings().Record().name));
}

// Replaces the whole record, so a caller changing one field first fetches the others with
// xc_get_control_def.
void xc_put_control_def(const xc_control_def* record)
{
    Settings().Record() = *record;
}

// The caller sets the kind and gets the rest. The kind itself may change: "log" becomes "mac", and
// a found entry brings its stored spelling. When nothing is found the directory is emptied and the
// flag cleared.
short xc_get_file_control_def(xc_file_def* location)
{
    // Logs live with their macros.
    if (EqualNoCase(TextOf(location->kind), "log"))
        CopyText(location->kind, "mac");
    const xc_file_def* const found = Settings().FindLocation(TextOf(location->kind));
    if (!found) {
        location->may_be_named = 0;
        location->directory[0] = '\0';
        return 0;
    }
    *location = *found;
    // "C:\DATA" becomes "C:\DATA\", while "C:" stays as it is, because a backslash would turn the
    // drive's current folder into its root.
    if (const std::string directory = found->directory;
        !directory.empty() && !directory.ends_with('\\') && !directory.ends_with(':'))
        CopyText(location->directory, directory + '\\');
    return 1;
}

// The folder can be empty while mayBeNamed is set, since an entry may be kept for its flag alone.
// mayBeNamed itself may be null.
std::string kn::TypeFolder(std::string_view type, bool* mayBeNamed)
{
    xc_file_def location{};
    CopyText(location.kind, ToUpper(type));
    const bool found = xc_get_file_control_def(&location) == 1;
    std::string folder = found ? std::string(TextOf(location.directory)) : std::string();
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    if (mayBeNamed)
        *mayBeNamed = found && location.may_be_named == 1;
    return folder;
}

void xc_put_file_control_def(const xc_file_def* location)
{
    Settings().PutLocation(*location);
}

void xc_get_section_def(short field, short section, xc_section_def* definition)
{
    Settings().GetSectionDef(field, section, definition);
}

void xc_put_section_def(short field, short section, const xc_section_def* definition)
{
    Settings().PutSectionDef(field, section, definition);
}

// The company's entry decides first, and its mere presence makes the interface active. Without one
// the catalogue answers, and only its always_active lines count; the caller's application and
// target are then left as they came.
short xc_get_interface_def(xc_interface_def* interface)
{
    const std::string application = ApplicationOf(*interface), target(TextOf(interface->target));
    if (const xc_interface_def* found = Settings().FindInterface(application, target)) {
        *interface = *found;
        return 1;
    }
    x_kn_dst_info line{};
    const bool active =
        xa_get_kn_dst(1, &line, application.c_str(), target.c_str()) != 0 && line.always_active;
    interface->create_entries = active && line.always_creates_entries;
    // The two scales differ: PostingKind::Automatic is 1, but 1 as a Posting is Manual. So the
    // kind is translated, not copied, and Manual, Either and None all come out as Manual.
    interface->posting =
        active && line.posting_kind == PostingKind::Automatic ? Posting::Automatic : Posting::Manual;
    interface->use_control_totals = 0;
    return active;
}

void xc_activate_interface(const xc_interface_def* interface)
{
    xc_interface_def entry = *interface;
    // The running application's code is stored in place of an empty one, so the entry still means
    // the same application when another one reads it.
    CopyText(entry.application, ApplicationOf(entry));
    Settings().PutInterface(entry);
}

// Removes only the company's entry. An interface that the catalogue marks always_active is still
// reported as active afterwards.
void xc_deactivate_interface(const xc_interface_def* interface)
{
    Settings().RemoveInterface(ApplicationOf(*interface), TextOf(interface->target));
}

void xc_activate_alt_key(const char* code, short key)
{
    Settings().SetAltKeyActive(code, key, true);
}

void xc_deactivate_alt_key(const char* code, short key)
{
    Settings().SetAltKeyActive(code, key, false);
}

// Unlike an interface, a key has no default in the catalogue: it is active only when the company's
// settings list it.
short xc_alt_key_active(const char* code, short key)
{
    return Settings().AltKeyActive(code, key);
}

void xc_get_custom_list(short number, CString& text)
{
    Settings().GetCustomList(number, text);
}

void xc_put_custom_list(short number, const CString& text)
{
    Settings().PutCustomList(number, text);
}
