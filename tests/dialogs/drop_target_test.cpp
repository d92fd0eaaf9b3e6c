// Drops from other programs: what a target accepts, and attaching what lands on a record's icon.

#include "datafile/access.h"
#include "dialogs/drop_target.h"
#include "platform/gui/windows/internal/drag_drop.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "screen/drawing.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/datafile/master_file.h"
#include "tests/support/child.h"
#include "tests/windows/fixture.h"

#include <fstream>

namespace kn::test {
namespace {

using gui::DragAcross;
using gui::HostDrag;

// A client point that both plain-window tests enter at, so the first contact is always over the
// target itself.
constexpr POINT kInside{50, 50};
constexpr unsigned short kNoteIcon = 15004;

// Makes the file under its DOS name but returns the host path, because HostDrag carries paths as
// another Linux program would name them. The stream is a temporary, closed at the end of its
// statement, so the contents are on disk before a drag can look at the file.
std::string HostFile(const char* dos, const char* contents = "x")
{
    const std::string host = HostPathOf(dos);
    std::ofstream(host) << contents;
    return host;
}

// One drag and the answer it should get. The effect is what the moves are answered with; the
// answer to the drop is worked out from it in the loop.
struct Case {
    const char* what;
    HostDrag drag;
    knDropTarget::DropFormatEnum accepts;
    DWORD effect;
};

TEST(DropTarget, TakesWholeDragsOfFilesThatAreThereOrText)
{
    ScopedRoot root;
    gui::TestDriver user;
    const std::string a = HostFile(R"(C:\a.txt)"), b = HostFile(R"(C:\b.txt)");
    CreateDirectory(R"(C:\folder)");
    const std::string folder = HostPathOf(R"(C:\folder)");
    // The name is appended on the host side, as UTF-8 bytes, since no DOS path in the code page
    // could be handed to HostPathOf for it.
    const std::string foreign = HostPathOf(R"(C:\)") + "/\xCE\xA9mega.txt";
    std::ofstream(foreign) << "x";
    // 251 letters and ".txt" make 255 characters, which a Linux file system still takes as one
    // name. With "C:\" in front the DOS path comes to 258, and that is what the target refuses.
    const std::string longName = HostFile((R"(C:\)" + std::string(251, 'n') + ".txt").c_str());
    const std::string outside = "/tmp/kn-drop-outside.txt";

    const auto files = [](std::vector<std::string> paths, std::optional<std::string> text = {}) {
        return HostDrag{std::move(paths), std::move(text)};
    };
    // A drag counts as a whole: one folder, missing file or unspellable name refuses the good
    // files beside it. The folder case also offers text, which must not rescue a drag to a target
    // that accepts files only.
    const std::vector<Case> cases{
        {"files", files({a, b}), knDropTarget::FilesFormat, DROPEFFECT_LINK},
        {"a folder among them", files({a, folder}, "text"), knDropTarget::FilesFormat, DROPEFFECT_NONE},
        {"a file that went", files({a, HostPathOf(R"(C:\gone.txt)")}), knDropTarget::FilesFormat,
         DROPEFFECT_NONE},
        {"a file on no drive", files({outside}), knDropTarget::FilesFormat, DROPEFFECT_NONE},
        {"a name the code page cannot spell", files({foreign}), knDropTarget::FilesFormat, DROPEFFECT_NONE},
        {"a name too long", files({longName}), knDropTarget::FilesFormat, DROPEFFECT_NONE},
        {"text for files", files({}, "text"), knDropTarget::FilesFormat, DROPEFFECT_NONE},
        {"text", files({}, "caf\xC3\xA9\nbar\r\nend"), knDropTarget::TextFormat, DROPEFFECT_COPY},
        {"text with a letter the code page lacks", files({}, "Dvo\xC5\x99\xC3\xA1k"),
         knDropTarget::TextFormat, DROPEFFECT_NONE}};
    // Each case gets its own window, target and counter, so nothing carries over from a refused
    // drag to the next.
    for (const auto& [what, drag, accepts, effect] : cases) {
        const HWND window = Plain("Target");
        knDropTarget target;
        target.AcceptDrop(accepts);
        int dropped = 0;
        // The callback answers COPY even for files, where the moves were answered LINK, so the
        // last effect shows whose answer ends the drop.
        target.SetOnDropCB(
            {[&](knDropTarget*, unsigned long, POINT) { return ++dropped, int{DROPEFFECT_COPY}; }});
        ASSERT_EQ(target.Register(window), 1);
        const std::vector<DWORD> effects = DragAcross(window, drag, {kInside, {60, 60}, {300, 200}}, true);
        // The point a drag enters at has no entry in the result. Three points give the answers to
        // two moves, and letting go adds one more: files yield LINK, LINK, COPY, and a refused
        // drag yields three times none without the callback being run.
        EXPECT_THAT(effects, ElementsAre(effect, effect, effect == DROPEFFECT_NONE ? 0u : DROPEFFECT_COPY))
            << what;
        EXPECT_EQ(dropped, effect == DROPEFFECT_NONE ? 0 : 1) << what;
        if (accepts == knDropTarget::FilesFormat && effect != DROPEFFECT_NONE) {
            EXPECT_EQ(target.DropFormat(), knDropTarget::FilesFormat);
            EXPECT_EQ(target.DropFileName(0), R"(C:\a.txt)") << "as a DOS path";
            // Indexes start at 0, so the count itself is one past the last file; asking for it
            // gives an empty name.
            EXPECT_EQ(target.DropFileName(target.NumFilesDropped()), "");
        }
        if (accepts == knDropTarget::TextFormat && effect != DROPEFFECT_NONE) {
            // The two UTF-8 bytes of the accented letter become the single byte E9 of the code
            // page, and both "\n" and "\r\n" become one "\r".
            EXPECT_EQ(target.DropText(), "caf\xE9\rbar\rend");
        }
        DestroyWindow(window);
    }
}

// A target that heard a drag enter hears of its end once, by a drop or by a leave; one on a window that takes
// no input hears nothing.
TEST(DropTarget, HearsOfEachDragsEndOnce)
{
    ScopedRoot root;
    gui::TestDriver user;
    // The last three fields are the expected numbers of callbacks. With drop set the button is let
    // go over the window; otherwise the drag is taken away.
    struct Ends {
        const char* what;
        bool enabled;
        DWORD over; // what the target answers the moves
        bool drop;
        int enters, leaves, drops;
    };
    // A drop that is refused ends as a leave: the second case lets go, yet expects one leave and
    // no drop. The sum of leaves and drops therefore equals the enters in every row, also in the
    // disabled one with 0 and 0.
    for (const auto& [what, enabled, over, drop, enters, leaves, drops] :
         {Ends{"taken", true, DROPEFFECT_COPY, true, 1, 0, 1},
          {"let go where it is refused", true, DROPEFFECT_NONE, true, 1, 1, 0},
          {"taken away", true, DROPEFFECT_COPY, false, 1, 1, 0},
          {"over a disabled window", false, DROPEFFECT_COPY, true, 0, 0, 0}}) {
        const HWND window = Plain("Target");
        EnableWindow(window, enabled);
        knDropTarget target;
        target.AcceptDrop(knDropTarget::TextFormat);
        int entered = 0, left = 0, dropped = 0;
        // The text offered here suits the accepted format, so a refusal can come only from these
        // two callbacks: their answer outweighs the one the format would give.
        target.SetOnDragEnterCB({[&](knDropTarget*, unsigned long, POINT) { return ++entered, over; }});
        target.SetOnDragOverCB({[&](knDropTarget*, unsigned long, POINT) { return over; }});
        target.SetOnDragLeaveCB({[&](knDropTarget*) { ++left; }});
        target.SetOnDropCB(
            {[&](knDropTarget*, unsigned long, POINT) { return ++dropped, int{DROPEFFECT_COPY}; }});
        ASSERT_EQ(target.Register(window), 1);
        DragAcross(window, HostDrag{{}, "text"}, {kInside, {60, 60}}, drop);
        EXPECT_EQ(entered, enters) << what;
        EXPECT_EQ(left, leaves) << what;
        EXPECT_EQ(dropped, drops) << what;
        DestroyWindow(window);
    }
}

// A record's attachments on the icon of a window of the window layer.
class AttachmentsDropTest : public MasterFile {
protected:
    // Sets up invoice 7, a window with an icon, and a target that attaches to that invoice. The
    // record and the notification are given to the target before it is registered on the icon, so
    // no drag can find it half prepared.
    AttachmentsDropTest()
    {
        file.Add(kInvoice, {{"INVOICE", "7"}, {"STATE", "1"}});
        xw_wind_def definition{.rows = 10, .columns = 40, .popup = 1, .title = "Invoice"};
        window = xw_open_window(&definition);
        icon = xw_draw_icon(window, 4, 20, kNoteIcon, 0, 0);
        xw_refresh();
        xw_icon_place_def place{};
        EXPECT_TRUE(_xw_get_icon_place(window, icon, &place));
        // The place counts half cells and half rows, hence the division by 2. Multiplying first
        // keeps an odd half: column 41 at a cell width of 8 gives 164, where halving first would
        // give 160. This holds for plain rows only; the test with tall rows takes the centre
        // instead.
        onIcon = {place.column * _xw_cell_width() / 2, place.row * _xw_row_height() / 2};
        target.SetDropRecord(file, kInvoice);
        // Counts a notification only if it names this very target.
        target.SetDropNotifyCB(
            {[this](knAttachmentsDropTarget* dropped) { notified += dropped == &target; }});
        EXPECT_EQ(target.RegisterIcon(window, icon), 1);
    }
    // The body runs before the members are destroyed, so the window closes while its target still
    // exists.
    ~AttachmentsDropTest() override { xw_cls_window(window); }

    // Reads the attachments back through a new object, so the tests see what reached the data file
    // and not what the target has in memory.
    knioAttachments Stored() const
    {
        knioAttachments stored(file, kInvoice);
        stored.Fetch();
        return stored;
    }

    gui::TestDriver user;
    short window = 0, icon = 0;
    POINT onIcon{};
    knAttachmentsDropTarget target;
    int notified = 0;
};

TEST_F(AttachmentsDropTest, AttachesWhatLandsOnTheIcon)
{
    const HWND handle = _xw_get_hwnd(window);
    const std::string report = HostFile(R"(C:\report.pdf)");
    // Enters beside the icon, then goes beside it, onto it, off it and onto it again. The answer
    // follows the pointer at each move, so leaving the icon once does not spoil a later drop.
    EXPECT_THAT(
        DragAcross(handle, HostDrag{{report}}, {{2, 2}, {3, 3}, onIcon, {2, 2}, onIcon}, true),
        ElementsAre(DROPEFFECT_NONE, DROPEFFECT_LINK, DROPEFFECT_NONE, DROPEFFECT_LINK, DROPEFFECT_COPY));
    EXPECT_EQ(Stored().FileLinks().NumLinks(), 1);
    EXPECT_EQ(notified, 1);

    // Text dropped on the icon becomes the record's note, with its line break stored as "\r".
    EXPECT_THAT(DragAcross(handle, HostDrag{{}, "Call back\nMonday"}, {onIcon, onIcon}, true),
                ElementsAre(DROPEFFECT_LINK, DROPEFFECT_COPY));
    EXPECT_EQ(Stored().Notes().Text(), "Call back\rMonday");

    // Taken away again, nothing is written and the lock goes.
    EXPECT_THAT(DragAcross(handle, HostDrag{{report}}, {onIcon, onIcon}, false),
                ElementsAre(DROPEFFECT_LINK));
    // Fetching with true asks for the lock, which would fail if the drag taken away still held it.
    // The count of 2 below stands for the file and the note; the abandoned drag added none.
    knioAttachments other(file, kInvoice);
    EXPECT_EQ(other.Fetch(true), knioStatus::Ok);
    other.Free();
    EXPECT_EQ(notified, 2);
}

TEST_F(AttachmentsDropTest, AWriteThatFailsIsReportedAndTakesNothing)
{
    const HWND handle = _xw_get_hwnd(window);
    const std::string report = HostFile(R"(C:\report.pdf)");
    // The failed write puts up a message box, which has to be answered for the drag to come to its
    // end.
    user.AcknowledgeBoxes();
    // A disk that fills once the lock has been taken and given back as often as a drag does.
    int lockWrites = 0;
    {
        // The limit is far beyond what a drag writes, so this fault only counts. The drag is taken
        // away, which leaves just the writes of taking the lock and giving it back.
        const ScopedFault counter(DiskOperation::Write, 1'000'000);
        DragAcross(handle, HostDrag{{report}}, {onIcon, onIcon}, false);
        lockWrites = counter.Count();
    }
    std::vector<DWORD> effects;
    {
        // If the counted drag made 4 writes, the first 4 succeed here as well and the fifth and
        // later ones fail. The lock is thus still obtained, the move is answered LINK, and the
        // failure falls in the drop. The block ends the fault before the stored links are read
        // back.
        const ScopedFault full(DiskOperation::Write, lockWrites + 1, FaultEffect::FailFromOn);
        effects = DragAcross(handle, HostDrag{{report}}, {onIcon, onIcon}, true);
    }
    EXPECT_THAT(effects, ElementsAre(DROPEFFECT_LINK, DROPEFFECT_NONE));
    EXPECT_EQ(user.Boxes().size(), 1u);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(Stored().FileLinks().NumLinks(), 0);
}

TEST_F(AttachmentsDropTest, RefusesARecordWhoseAttachmentsAnotherHolds)
{
    const HWND handle = _xw_get_hwnd(window);
    const std::string report = HostFile(R"(C:\report.pdf)");
    // The first event tells that the child has the lock, the second that it may give it up.
    // Without the first the drag might arrive before the lock and be taken.
    const Event locked, done;
    Child holder([&] {
        // The child opens the data file for itself, so that it counts as another user of the
        // record.
        DataFile other = DataFile::Open(kPath);
        other.Read(kInvoice, {{"INVOICE", "7"}});
        knioAttachments held(other, kInvoice);
        if (held.Fetch(true) != knioStatus::Ok)
            return 1;
        locked.Set();
        done.Wait();
        held.Free();
        return 0;
    });
    locked.Wait();
    EXPECT_THAT(DragAcross(handle, HostDrag{{report}}, {onIcon, onIcon}, true),
                ElementsAre(DROPEFFECT_NONE, DROPEFFECT_NONE));
    // Must come before the wait for the child, which gives up the lock and ends only after this
    // event.
    done.Set();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_EQ(Stored().FileLinks().NumLinks(), 0);
    EXPECT_EQ(notified, 0);
}

// A drag that reached the icon and is let go away from it drops nothing, and lets the record go for other
// users as a drag taken away does; one over a window that another window's dialog holds is refused.
TEST_F(AttachmentsDropTest, ADragLetGoAwayFromTheIconOrOverADisabledWindowLeavesTheRecordFree)
{
    const HWND handle = _xw_get_hwnd(window);
    const std::string report = HostFile(R"(C:\report.pdf)");
    // Asks from a child with its own data file, since the lock matters to other users. The child
    // ends with 0 if it got the lock, and its end is awaited, so it does not stand in the way of
    // the next drag.
    const auto othersMayHoldIt = [] {
        return Child([] {
                   DataFile other = DataFile::Open(kPath);
                   other.Read(kInvoice, {{"INVOICE", "7"}});
                   knioAttachments held(other, kInvoice);
                   return held.Fetch(true) == knioStatus::Ok ? 0 : 1;
               }).Wait() == 0;
    };
    // The drag enters on the icon, which has the target take the record, and then moves off. Both
    // the move and the letting go are refused, and the record must be free afterwards.
    EXPECT_THAT(DragAcross(handle, HostDrag{{report}}, {onIcon, {2, 2}}, true),
                ElementsAre(DROPEFFECT_NONE, DROPEFFECT_NONE));
    EXPECT_TRUE(othersMayHoldIt());

    // The top-level window is disabled, as a modal dialog does with its owner, while the drag goes
    // to the window's own handle.
    EnableWindow(GetTopLevelWindow(handle), false);
    EXPECT_THAT(DragAcross(handle, HostDrag{{report}}, {onIcon, onIcon}, true),
                ElementsAre(DROPEFFECT_NONE, DROPEFFECT_NONE));
    EXPECT_TRUE(othersMayHoldIt());
    EnableWindow(GetTopLevelWindow(handle), true);
    EXPECT_EQ(Stored().FileLinks().NumLinks(), 0);
    EXPECT_EQ(notified, 0);
    // The same drag succeeds once the window is enabled, so the refusals came from the pointer's
    // place and the disabled window, not from a target left unusable.
    EXPECT_THAT(DragAcross(handle, HostDrag{{report}}, {onIcon, onIcon}, true),
                ElementsAre(DROPEFFECT_LINK, DROPEFFECT_COPY));
    EXPECT_EQ(Stored().FileLinks().NumLinks(), 1);
}

// In a window of tall rows the icon is drawn lower than plain rows would put it: what lands on its lower half
// is taken, what lands above it is not.
TEST_F(AttachmentsDropTest, OnAWindowOfTallRowsTheIconTakesWhatLandsWhereItIsDrawn)
{
    xw_wind_def definition{.rows = 10, .columns = 40, .popup = 1, .tall_rows = 1, .title = "Tall"};
    const short tall = xw_open_window(&definition);
    const short drawn = xw_draw_icon(tall, 3, 60, kNoteIcon, 0, 0);
    xw_refresh();
    xw_icon_place_def place{};
    ASSERT_TRUE(_xw_get_icon_place(tall, drawn, &place));
    // A second target for the second window. The fixture's own stays registered on its icon and is
    // not touched by these drags.
    knAttachmentsDropTarget onTall;
    onTall.SetDropRecord(file, kInvoice);
    ASSERT_EQ(onTall.RegisterIcon(tall, drawn), 1);
    // Measured from the drawn centre, because half rows times the row height would miss it here.
    // With the centre at y 100 the points lie at 110, still on the icon, and at 80, already above
    // it.
    const POINT lowerHalf{place.centre.x, place.centre.y + 10}, above{place.centre.x, place.centre.y - 20};
    const std::string report = HostFile(R"(C:\report.pdf)");
    EXPECT_THAT(DragAcross(_xw_get_hwnd(tall), HostDrag{{report}}, {above, above}, false),
                ElementsAre(DROPEFFECT_NONE));
    EXPECT_THAT(DragAcross(_xw_get_hwnd(tall), HostDrag{{report}}, {lowerHalf, lowerHalf}, true),
                ElementsAre(DROPEFFECT_LINK, DROPEFFECT_COPY));
    EXPECT_EQ(Stored().FileLinks().NumLinks(), 1);
    // The fixture closes only the window it opened itself.
    xw_cls_window(tall);
}

} // namespace
} // namespace kn::test
