// Two arrows that chase each other, in eight steps.

#include "appframe/frame.h"
#include "platform/gui/resources.h"

namespace {

// clang-format off
constexpr const char* kChasingArrows[] = {
    "105 13 3 1",
    "  c None",
    "# c #000080",
    "o c #800000",
    "      oo                                                  ##                                             ",
    "      ooo          o            o         ####            ###          #            #         oooo       ",
    "   ooooooo      oooooooo        oooo     ######        #######      ########        ####     oooooo      ",
    "  ooo oooo      oo   oooo   ##    ooo    ####   oo    ### ####      ##   ####   oo    ###    oooo   ##   ",
    "  oo  o              oooo  ###     oo    ###    oo    ##  #              ####  ooo     ##    ooo    ##   ",
    "  o            #      ooo ####      o    #       o    #            o      ### oooo      #    o       #   ",
    " oo       ##  ##       oo #####   ooooo ##       oo  ##       oo  oo       ## ooooo   ##### oo       ##  ",
    "          #   ###      o    #      oooo  #       o            o   ooo      #    o      ####  o       #   ",
    "      #  ##   ####          ##     ooo   ##    ooo        o  oo   oooo          oo     ###   oo    ###   ",
    "   #### ###   ####   ##     ###    oo    ##   oooo     oooo ooo   oooo   oo     ooo    ##    oo   ####   ",
    "   #######     ########      ####           oooooo     ooooooo     oooooooo      oooo           ######   ",
    "    ###            #            #            oooo       ooo            o            o            ####    ",
    "     ##                                                  oo                                              ",
};
// clang-format on

const Resource<BitmapResource> kStrip(knBackgroundStatusItem::kBitmapId, {{kChasingArrows}});

} // namespace
