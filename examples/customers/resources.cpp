// The menus, the prompts and the tool pictures of the example. The standard commands bring their own
// prompts and pictures; the menus say where they go.

#include "resources.h"
#include "commands.h"

#include "platform/gui/classes.h"
#include "platform/gui/resources.h"

namespace ex {
namespace {

// Registers the main menu, two prompts and two pictures through objects that are made at program
// start. They have internal linkage, so no other code can name them: their constructors do all the
// work, and an object that looks unused must stay. A command's id ties its parts together:
// kCustomersId stands in the menu, on a prompt and on a picture. In the menu, an ampersand marks
// the access letter, the text after \t names the shortcut, and an empty entry separates groups. An
// id does not depend on its menu: 1155 stands under Tools among the 7000s.
const Resource<MenuTemplate>
    kMenu(kMainMenu, {{"&File",
                       0,
                       {{"&New Data Folder...", 1100},
                        {"&Open Data Folder...", 1110},
                        {"&General Folder Settings...", 1130},
                        {},
                        {"&Print...\tCtrl+P", 1210},
                        {"Print Set&up...", 1230},
                        {"P&rintouts...", 1240},
                        {},
                        {"E&xit", 1999}}},
                      {"&Edit",
                       0,
                       {{"&Undo\tCtrl+Z", 2040},
                        {"&Redo", 2050},
                        {},
                        {"Cu&t\tCtrl+X", 2010},
                        {"&Copy\tCtrl+C", 2020},
                        {"&Paste\tCtrl+V", 2030}}},
                      {"&Customers", 0, {{"&Customers...", kCustomersId}}},
                      {"&Reports", 0, {{"Customer &List...", kCustomerListId}}},
                      {"&Tools",
                       0,
                       {{"&Formula Setup...", 7100},
                        {"&Macros...", 7110},
                        {"&Background Tasks...", 7120},
                        {"C&alculator", 7130},
                        {"&Vavo Vedavu...", 7200},
                        {},
                        {"Operator &Security...", 7310},
                        {"Change File A&ccess...", 7320},
                        {"C&ustom Fields...", 1155},
                        {"&Options...", 7500}}},
                      {"&Window", 0, {{"&Cascade", 8010}, {"&Tile", 8020}, {"&Arrange Icons", 8030}}},
                      {"&Help",
                       0,
                       {{"&Help Topics", 9010},
                        {"&What's This?", 9020},
                        {},
                        {"&System Log...", 9110},
                        {"&Release Notes...", 9120},
                        {},
                        {"&About Customers...", 9999}}}});

// The newline splits the text into a full sentence and a short title; both parts belong to the one
// string.
const Resource<StringResource> kCustomersPrompt(kCustomersId,
                                                {"Adds, finds and changes customers\nCustomers"});
const Resource<StringResource> kListPrompt(kCustomerListId,
                                           {"Prints every customer with the total balance\nCustomer List"});

// An XPM picture: the first string gives 16 columns, 16 rows, 4 colours and one character per
// pixel. Then come four colour lines, with None for transparent, and the rows. A colour or a row
// that is added must be counted in the first string too.
constexpr const char* kCard[] = {
    "16 16 4 1",        ". c None",         "# c #1B3A57",      "w c #FFFFFF",      "g c #F0D27A",
    "................", "................", ".##############.", ".#wwwwwwwwwwww#.", ".#w##ww#######w#.",
    ".#w##wwwwwwwww#.", ".#wwwww#####ww#.", ".#gggwwwwwwwww#.", ".#gggww######w#.", ".#wwwwwwwwwwww#.",
    ".#wwwww####www#.", ".#wwwwwwwwwwww#.", ".##############.", "................", "................",
    "................",
};

// Uses the same four colour characters as kCard, so a change of palette has to be made in both.
constexpr const char* kList[] = {
    "16 16 4 1",        ". c None",         "# c #1B3A57",      "w c #FFFFFF",      "g c #F0D27A",
    "................", "...##########...", "...#wwwwwwww#...", "...#w##w###w#...", "...#wwwwwwww#...",
    "...#w##w###w#...", "...#wwwwwwww#...", "...#w##w###w#...", "...#wwwwwwww#...", "...#w##w###w#...",
    "...#wwwwwwww#...", "...#wgggggww#...", "...#wwwwwwww#...", "...##########...", "................",
    "................",
};

// The id must be the one that the menu entry and the prompt use, or the picture belongs to another
// command.
const Resource<BitmapResource> kCustomersPicture(kCustomersId, {{kCard}});
const Resource<BitmapResource> kListPicture(kCustomerListId, {{kList}});

} // namespace
} // namespace ex
