// The pictures of the buttons that move an entry up or down a list: normal, pressed and disabled. The
// colour of the top left pixel is the one left out.

#include "platform/gui/resources.h"

namespace {

// clang-format off
constexpr const char* kUp[] = {
    "10 10 4 1",
    "  c #FF00FF",
    "# c #000000",
    "g c #808080",
    "w c #FFFFFF",
    "          ",
    "          ",
    "    #     ",
    "   ###    ",
    "  #####   ",
    " #######  ",
    "######### ",
    "   ###    ",
    "   ###    ",
    "          ",
};

constexpr const char* kUpPressed[] = {
    "10 10 4 1",
    "  c #FF00FF",
    "# c #000000",
    "g c #808080",
    "w c #FFFFFF",
    "          ",
    "          ",
    "          ",
    "     #    ",
    "    ###   ",
    "   #####  ",
    "  ####### ",
    " #########",
    "    ###   ",
    "    ###   ",
};

constexpr const char* kUpDisabled[] = {
    "10 10 4 1",
    "  c #FF00FF",
    "# c #000000",
    "g c #808080",
    "w c #FFFFFF",
    "          ",
    "          ",
    "    g     ",
    "   ggg    ",
    "  ggggg   ",
    " ggggggg  ",
    "ggggggggg ",
    " wwgggwwww",
    "   gggw   ",
    "    www   ",
};

constexpr const char* kDown[] = {
    "10 10 4 1",
    "  c #FF00FF",
    "# c #000000",
    "g c #808080",
    "w c #FFFFFF",
    "   ###    ",
    "   ###    ",
    "######### ",
    " #######  ",
    "  #####   ",
    "   ###    ",
    "    #     ",
    "          ",
    "          ",
    "          ",
};

constexpr const char* kDownPressed[] = {
    "10 10 4 1",
    "  c #FF00FF",
    "# c #000000",
    "g c #808080",
    "w c #FFFFFF",
    "          ",
    "    ###   ",
    "    ###   ",
    " #########",
    "  ####### ",
    "   #####  ",
    "    ###   ",
    "     #    ",
    "          ",
    "          ",
};

constexpr const char* kDownDisabled[] = {
    "10 10 4 1",
    "  c #FF00FF",
    "# c #000000",
    "g c #808080",
    "w c #FFFFFF",
    "   ggg    ",
    "   gggw   ",
    "ggggggggg ",
    " gggggggww",
    "  gggggww ",
    "   gggww  ",
    "    gww   ",
    "     w    ",
    "          ",
    "          ",
};
// clang-format on

const Resource<BitmapResource> kMoveUp("MOVEUP", {{kUp}});
const Resource<BitmapResource> kMoveUpPressed("MOVEUPD", {{kUpPressed}});
const Resource<BitmapResource> kMoveUpDisabled("MOVEUPX", {{kUpDisabled}});
const Resource<BitmapResource> kMoveDown("MOVEDOWN", {{kDown}});
const Resource<BitmapResource> kMoveDownPressed("MOVEDOWND", {{kDownPressed}});
const Resource<BitmapResource> kMoveDownDisabled("MOVEDOWNX", {{kDownDisabled}});

} // namespace
