// The pictures of the buttons that move an entry up or down a list: normal, pressed and disabled. The
// colour of the top left pixel is the one left out.

#include "platform/gui/resources.h"

#include <algorithm>
#include <array>

namespace {

using Rows = std::array<const char*, 10>;

// The pictures share their size and their colours: the one left out, black, grey and white.
constexpr std::array<const char*, 15> WithPalette(const Rows& rows)
{
    std::array<const char*, 15> lines{"10 10 4 1", "  c #FF00FF", "# c #000000", "g c #808080",
                                      "w c #FFFFFF"};
    std::ranges::copy(rows, lines.begin() + 5);
    return lines;
}

// clang-format off
constexpr auto kUp = WithPalette({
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
});

constexpr auto kUpPressed = WithPalette({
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
});

constexpr auto kUpDisabled = WithPalette({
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
});

constexpr auto kDown = WithPalette({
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
});

constexpr auto kDownPressed = WithPalette({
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
});

constexpr auto kDownDisabled = WithPalette({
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
});
// clang-format on

const Resource<BitmapResource> kMoveUp("MOVEUP", {{kUp}});
const Resource<BitmapResource> kMoveUpPressed("MOVEUPD", {{kUpPressed}});
const Resource<BitmapResource> kMoveUpDisabled("MOVEUPX", {{kUpDisabled}});
const Resource<BitmapResource> kMoveDown("MOVEDOWN", {{kDown}});
const Resource<BitmapResource> kMoveDownPressed("MOVEDOWND", {{kDownPressed}});
const Resource<BitmapResource> kMoveDownDisabled("MOVEDOWNX", {{kDownDisabled}});

} // namespace
