// The preferred printer is kept as "device,driver,port,size" beside a device mode of that size.

#include "print/device.h"

#include "base/preferences.h"
#include "print/messages.h"
#include "screen/message_box.h"

using namespace kn;

namespace {

constexpr char kSection[] = "General";
constexpr char kNames[] = "Printer";
constexpr char kMode[] = "PrinterData";

std::optional<DEVMODE> StoredMode(int32_t size)
{
    // The size comes from the stored text, so it is checked before it sets the length of the
    // buffer: 0 or a negative number ends here without a mode.
    if (size < int32_t{sizeof(DEVMODE)} || size > kMaxPreferenceSize)
        return std::nullopt;
    Bytes block(size);
    if (!xpref_get_data(PrefStore::User, kSection, kMode, block.data(), static_cast<short>(size)))
        return std::nullopt;
    return ReadDeviceMode(block);
}

// Any answer but Yes leaves both entries as they are, so the next read that fails to find the
// printer asks again.
void OfferToForgetPrinter()
{
    if (xp_show_message(0, MessageKind::YesNo,
                        "Couldn't find your preferred printer.\nUsing the system default printer instead.\n\n"
                        "Do you want the preference cleared\nto avoid seeing this message again?") !=
        Answer::Yes)
        return;
    xpref_put_string(PrefStore::User, kSection, kNames, nullptr);
    xpref_put_string(PrefStore::User, kSection, kMode, nullptr);
}

} // namespace

void xp_read_printer_pref(xp_printer_id* id)
{
    *id = {};
    const std::string names = PreferenceText(PrefStore::User, kSection, kNames).value_or("");
    if (!names.empty()) {
        // A value such as "Laser,winspool,LPT1:,220" gives four parts, the last being the size for
        // StoredMode. Any other number of parts is treated like a printer that is gone.
        const std::vector<std::string_view> parts = Split(names, ',');
        if (parts.size() == 4 && FindPrinter(parts[0]))
            *id = {.device = std::string(parts[0]),
                   .driver = std::string(parts[1]),
                   .port = std::string(parts[2]),
                   .mode = StoredMode(ParseInt(parts[3]))};
        else
            OfferToForgetPrinter();
    }
    // The test is on the mode, not on the device name: a printer that was found but whose stored
    // mode could not be read goes to the default as well.
    if (!id->mode)
        xp_default_printer(id);
}

// An incomplete printer, or one without a mode, is not written and still answers true; false means
// that a write failed.
bool kn::print::WritePrinterPreference(const xp_printer_id& id)
{
    if (!xp_printer_id_complete(&id) || !id.mode)
        return true;
    // Works on a copy, so the caller's mode stays as it is. Only the fixed structure is stored, so
    // the copy must claim no driver data behind it.
    DEVMODE mode = *id.mode;
    mode.dmSize = sizeof mode;
    mode.dmDriverExtra = 0;
    const std::string names = id.device + ',' + id.driver + ',' + id.port + ',' + std::to_string(sizeof mode);
    // The mode is written only once the names have been.
    return xpref_put_string(PrefStore::User, kSection, kNames, names.c_str()) &&
           xpref_put_data(PrefStore::User, kSection, kMode, &mode, sizeof mode);
}

void xp_write_printer_pref(const xp_printer_id* id)
{
    kn::print::WritePrinterPreference(*id);
}

void xp_free_printer_pref(xp_printer_id* id)
{
    *id = {};
}

// This does a full read, so it can show the question about a missing printer, and it judges the
// device name after the fallback to the default printer.
short xp_have_printer_pref()
{
    xp_printer_id id;
    xp_read_printer_pref(&id);
    return !id.device.empty();
}
