/*
 * Drives the About box and a document window of the screen layer as a user would, and reads the
 * results from the screen. Steps for a box are queued with Then before Start is called, since they
 * have to run while the box is open. The active window is shared state: TextAt and the row count
 * refer to whichever window is on top at that moment.
 */
#include "appframe/frame.h"
#include "base/version.h"
#include "base/version_text.h"
#include "composition/about.h"
#include "platform/sys/paths.h"
#include "screen/choices.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/frame/fixture.h"
#include "tests/support/root.h"

#include <algorithm>
#include <filesystem>

namespace kn::test {
namespace {

// An XPM picture of one pixel in one colour, pure red, which makes it easy to recognise on the
// screen later.
constexpr const char* kRed[] = {"1 1 1 1", "# c #FF0000", "#"};
const Resource<BitmapResource> kPicture(1, {{kRed}});

struct WithWindowLayer : FrameTest {
    // The screen file has to be in place before the layer is started, and the base window exists
    // before the frame is opened.
    WithWindowLayer()
    {
        PutBuiltFile(knPath::Screens("EX.scr"), "share/kncore/screen/KN.scr");
        _xw_initialize();
        xw_wind_def base{.main_window = true};
        xw_open_window(&base);
        Open({700, 500});
    }

    static std::string TextAt(short row, short column, short length)
    {
        // Room for 80 characters and the terminator, so a longer length must not be asked for.
        char text[81];
        xw_get_alpha(xw_active_window(), row, column, length, text);
        return std::string(Trim(text));
    }
};

TEST_F(WithWindowLayer, AboutShowsTheVersionsAndOnRequestTheLibraries)
{
    // The same task is started three times. The version file is written after the first run, so
    // the thirteenth row proves that each start looks for it again.
    auto* const about = new knHelpAboutTask("About Example");
    const auto rows = [] {
        xw_wind_def shown;
        xw_get_window_def(xw_active_window(), &shown);
        return shown.rows;
    };
    user.Then([&] {
        EXPECT_EQ(rows(), 12) << "without a CD version";
        user.Type("{Enter}");
    });
    about->Start();

    PutFile(knPath::Install("cdver.txt"), "9.1.2.3456\r\nmore");
    // The system's own library, which the program links, lies in the system folder as well.
    std::filesystem::create_symlink(BuildFolder() / "lib/libknbase.so",
                                    HostPathOf(knPath::System("libknbase.so")));
    // Typed ahead of the box, which has no use for the key and answers with the single beep
    // counted below.
    user.Type("q");
    user.Then([&] {
        EXPECT_EQ(rows(), 13);
        EXPECT_EQ(user.Beeps(), 1);
        EXPECT_THAT((std::array{TextAt(4, 30, 10), TextAt(5, 30, 10), TextAt(6, 30, 10)}),
                    ElementsAre("1.2.3", kLibraryVersion, "9.1.2.3"));
        user.Click(user.Find("Additional Information..."));
    });
    user.Then([&] {
        x_value_def folder{};
        xw_get_field(xw_active_window(), 2, &folder);
        EXPECT_EQ(Trim(folder.alpha), ToUpper(kSystemFolder));
        // Test libraries of other suites may lie beside the program too; those without a version are not
        // listed.
        std::vector<std::string> libraries;
        // List items are numbered from 1, so the count itself is a valid item.
        for (short item = 1; item <= xw_num_list_items(xw_active_window(), 3); ++item) {
            xw_list_def library;
            xw_get_list_def(xw_active_window(), 3, item, &library);
            libraries.emplace_back(library.text);
        }
        // The system's own library first, whatever lies beside the program.
        char description[44], version[12];
        x_dll_version(description, version);
        // Builds the line as the list shows it: the description padded to 41 columns, a tab, then
        // the version. The link made above puts the same library in a second folder, and it must
        // still be listed once.
        const std::string system = Format("%-41s\t%s", description, kLibraryVersion);
        ASSERT_FALSE(libraries.empty());
        EXPECT_EQ(libraries.front(), system);
        EXPECT_EQ(std::ranges::count(libraries, system), 1) << "found by name too";
        EXPECT_THAT(libraries, testing::Each(testing::ContainsRegex("\t[0-9]+\\.[0-9]+\\.[0-9]+$")))
            << "the install libraries have no version";
        user.Type("{Alt+O}{Enter}");
    });
    about->Start();
    EXPECT_EQ(xw_active_window(), xw_base_window());

    user.Type("{Ctrl+PgDn}");
    user.Then([&] {
        EXPECT_EQ(user.Pixel(GetActiveWindow(), {600, 300}), RGB(255, 0, 0));
        user.Type("x");
    });
    about->Start();
    EXPECT_EQ(xw_active_window(), xw_base_window());
}

TEST_F(WithWindowLayer, ADocumentOfTheLayerGetsAWrapperAndKeepsItsMessages)
{
    // Static because the message function is a plain function pointer, so its lambda cannot
    // capture a local variable.
    static std::vector<short> heard;
    xw_wind_def definition{.rows = 5, .columns = 30, .caption = true, .system_menu = true, .sizable = true};
    definition.message_fun = [](short, short message, short, short, short, short, short) -> short {
        heard.push_back(message);
        return true;
    };
    const short window = xw_open_window(&definition);
    xw_refresh();
    user.Settle();
    const HWND document = _xw_get_hwnd(window);
    EXPECT_TRUE(dynamic_cast<knMDIChildWnd*>(CWnd::FromHandle(document)));
    user.Resize(document, {400, 200});
    user.ClickCloseBox(document);
    user.Settle();
    // Other messages may arrive as well, so only the presence of these two is required.
    EXPECT_THAT(heard, testing::IsSupersetOf<short>({WindowMessage::Resized, InputEvent::Close}));
    xw_cls_window(window);
    EXPECT_FALSE(CWnd::FromHandle(document));
}

} // namespace
} // namespace kn::test
