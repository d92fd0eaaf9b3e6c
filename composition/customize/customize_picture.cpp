// The tool-bar picture of the Customize command: a bar of buttons, one of them being checked.

#include "platform/gui/resources.h"

namespace {

// clang-format off
constexpr const char* kBarAndCheck[] = {
    "16 16 5 1",
    "  c None",
    "# c #000000",
    "w c #FFFFFF",
    "s c #C0C0C0",
    "g c #808080",
    "                ",
    " ############## ",
    " #wwwwwwwwwwwg# ",
    " #wsssgwsssgsg# ",
    " #wsssgwsssgsg# ",
    " #wgggggggggsg# ",
    " #gggggggggggg# ",
    " ############## ",
    "                ",
    "           ##   ",
    "          ##    ",
    "   ##    ##     ",
    "    ##  ##      ",
    "     ####       ",
    "      ##        ",
    "                ",
};
// clang-format on

const Resource<BitmapResource> kCustomize(7400, {{kBarAndCheck}});

} // namespace
