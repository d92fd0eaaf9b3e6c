// Whatever the user does and whatever a screen file holds, there is an event or a numbered message.

#include "tests/screen/ledger.h"

#include <random>

namespace kn::test {
namespace {

using Abuse = Screens;

// One random step of user input; the caller owns the generator, so a fixed seed repeats the same
// series of draws.
void DoSomething(gui::TestDriver& user, std::mt19937& random, HWND window)
{
    // Split once, at the spaces, so a typed space has to be written {Space}.
    static const std::vector<std::string_view> keys = Split(
        "a Z 1 9 0 . - / : , {Space} {Tab} {Shift+Tab} {Ctrl+Tab} {Enter} {Backspace} {Delete} {Ctrl+Delete} "
        "{Insert} {Home} {End} {Ctrl+Home} {Ctrl+End} {PgUp} {PgDn} {Ctrl+PgUp} {Ctrl+PgDn} {Left} {Right} "
        "{Up} {Down} "
        "{Shift+Left} {Shift+End} {Ctrl+Left} {Ctrl+Right} {Ctrl+X} {Ctrl+C} {Ctrl+V} {Ctrl+U} {Ctrl+Z} {F2} "
        "{Esc}",
        ' ');
    const RECT client = GetClientRect(window);
    // A client rectangle starts at 0,0, so right and bottom are its width and height; both must be
    // above zero for the remainder.
    const auto somewhere = [&] { return POINT{int(random() % client.right), int(random() % client.bottom)}; };
    // Of 16 equally likely draws, two click, one double-clicks, one drags and the other twelve
    // type a key.
    switch (random() % 16) {
    case 0:
    case 1: return user.Click(window, somewhere());
    case 2: return user.DoubleClick(window, somewhere());
    case 3: return user.Drag(window, somewhere(), somewhere());
    default: user.Type(keys[random() % keys.size()]);
    }
}

TEST_F(Abuse, RandomInputEndsEveryReadWithAnEvent)
{
    std::mt19937 random(7);
    user.AcknowledgeBoxes();
    for (const char* panel : {"all", "text"}) {
        const short window = Display(panel);
        xw_refresh();
        for (int step = 0; step < 600; ++step)
            DoSomething(user, random, _xw_get_hwnd(window));
        // The reading loop below ends only on a Close event, and this click after the random input
        // supplies it.
        user.Then([&] { user.ClickCloseBox(_xw_get_hwnd(window)); });
        int reads = 0;
        for (xw_read_def read{}; read.type != InputEvent::Close; ++reads) {
            // Cleared each time, so that the check below can't pass on the type left by the read
            // before.
            read = {};
            xw_rd_panel(&read);
            ASSERT_NE(read.type, 0);
        }
        EXPECT_GT(reads, 5);
        xw_cls_window(window);
    }
}

TEST_F(Abuse, RandomInputLeavesAGridSound)
{
    std::mt19937 random(11);
    user.AcknowledgeBoxes();
    Ledger ledger(*this);
    for (int step = 0; step < 800; ++step) {
        DoSomething(user, random, _xw_get_hwnd(ledger.heading));
        if (step % 8 == 0)
            user.Settle();
    }
    // The last settling in the loop is at step 792; this one covers the seven steps after it.
    user.Settle();
    xg_def place;
    xg_get_def(ledger.grid, &place);
    EXPECT_THAT(place.next_row, testing::AllOf(testing::Ge(1), testing::Le(place.last_row)));
    EXPECT_EQ(xw_num_windows(0), 4);
}

TEST(ScreenFiles, ADamagedOneIsShownOrRefusedWithAMessage)
{
    InstallPanels();
    // The undamaged contents stay in memory, so damage doesn't add up from trial to trial.
    const std::string path = knPath::Screens("TS.scr").str(), sound = Contents(path);
    std::mt19937 random(5);
    int refused = 0;
    for (int trial = 0; trial < 24; ++trial) {
        // Trials 0, 8 and 16 also cut the file short.
        std::string damaged = trial % 8 == 0 ? sound.substr(0, random() % sound.size()) : sound;
        // At most twelve bytes change, as a position can be drawn twice.
        for (int byte = 0; byte < 12; ++byte)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        PutFile(path, damaged);
        const Outcome outcome = Watch([] {
            Session session;
            session.user.AcknowledgeBoxes();
            for (const char* panel : {"all", "text"}) {
                session.Display(panel);
                xw_refresh();
                session.user.Settle();
            }
        });
        ASSERT_THAT(outcome.exitCode, testing::AnyOf(0, 1)) << trial << outcome.shown;
        // Exit code 1 and "Aborted" in the log must come together or not at all.
        EXPECT_EQ(outcome.exitCode == 1, outcome.log.find("Aborted") != std::string::npos)
            << trial << outcome.shown << outcome.log;
        // The code is 0 or 1 here, so the sum counts refusals.
        refused += outcome.exitCode;
        DeleteFile(knPath::Miscellaneous("kn.log"));
    }
    EXPECT_GT(refused, 5);
}

} // namespace
} // namespace kn::test
