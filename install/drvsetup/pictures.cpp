// The dialog's picture and icon: a store of data that opens to tables.

#include "install/drvsetup/setup_dialog.h"
#include "platform/gui/resources.h"

namespace kn::install {
namespace {

// clang-format off
constexpr const char* kStoreToTable[] = {
    "48 27 6 1",
    "  c None",
    "# c #1F4E79",
    "o c #8DB4DC",
    "+ c #C0603A",
    "- c #707880",
    ". c #FFFFFF",
    "                                                ",
    "                                                ",
    "    oooooooo                                    ",
    " oooooooooooooo              ###################",
    "oooooooooooooooo             ###################",
    "oooooooooooooooo             ###################",
    "#oooooooooooooo#             ###################",
    "####oooooooo####             -------------------",
    "################             -.....-.....-.....-",
    "################             -.....-.....-.....-",
    "################       +     -.....-.....-.....-",
    "################       ++    -------------------",
    "oo############oo       +++   -.....-.....-.....-",
    "##oooooooooooo##  +++++++++  -.....-.....-.....-",
    "################  +++++++++  -.....-.....-.....-",
    "################       +++   -------------------",
    "################       ++    -.....-.....-.....-",
    "o##############o       +     -.....-.....-.....-",
    "#ooo########ooo#             -.....-.....-.....-",
    "####oooooooo####             -------------------",
    "################             -.....-.....-.....-",
    "################             -.....-.....-.....-",
    "################             -.....-.....-.....-",
    " ##############              -------------------",
    "    ########                                    ",
    "                                                ",
    "                                                ",
};

constexpr const char* kStoreAndTable[] = {
    "32 32 6 1",
    "  c None",
    "# c #1F4E79",
    "o c #8DB4DC",
    "+ c #C0603A",
    "- c #707880",
    ". c #FFFFFF",
    "                                ",
    "      oooooooooo                ",
    "   oooooooooooooooo             ",
    "  oooooooooooooooooo            ",
    " oooooooooooooooooooo           ",
    " oooooooooooooooooooo           ",
    " #oooooooooooooooooo#           ",
    " ##oooooooooooooooo##           ",
    " #####oooooooooo#####           ",
    " ####################           ",
    " ####################           ",
    " o##################o           ",
    " #o################o#           ",
    " ##ooo##########ooo##           ",
    " #####oooooooooo#####           ",
    " ###############################",
    " ###############################",
    " o##############################",
    " #oo############################",
    " ###oooooooooooo----------------",
    " ###############-....-....-....-",
    " ###############-....-....-....-",
    "  ##############-....-....-....-",
    "   #############----------------",
    "      ##########-....-....-....-",
    "                -....-....-....-",
    "                -....-....-....-",
    "                ----------------",
    "                -....-....-....-",
    "                -....-....-....-",
    "                -....-....-....-",
    "                ----------------",
};
// clang-format on

const Resource<BitmapResource> kBitmap(kSetupBitmap, {{kStoreToTable}});
const Resource<IconResource> kIcon(kSetupIcon, {{kStoreAndTable}});

} // namespace
} // namespace kn::install
