// The attachments dialog over a real record: stamped notes, linked files, drops, locks and the modes.

#include "base/preferences.h"
#include "base/values.h"
#include "datafile/access.h"
#include "datafile/xio.h"
#include "dialogs/detail/attachment_pages.h"
#include "folders/control.h"
#include "folders/security.h"
#include "platform/gui/classes/internal/file_dialogs.h"
#include "platform/gui/windows/internal/drag_drop.h"
#include "platform/sys/internal/clock.h"
#include "platform/sys/paths.h"
#include "tests/datafile/master_file.h"
#include "tests/support/application.h"
#include "tests/support/child.h"
#include "tests/support/clock.h"
#include "tests/support/photograph.h"
#include "tests/windows/fixture.h"

#include <filesystem>
#include <fstream>

using kn::dialogs::FileLinksPage;

namespace kn::test {
namespace {

// FindControl looks these up on the sheet's pages; OK and Cancel are taken straight from the sheet
// or the file dialog with GetDlgItem.
constexpr int kNotes = 1014, kList = 1015, kOpen = 1016, kAdd = 1017, kDelete = 1018;
// What a sheet given the title "Invoice" is called. Each step finds its window by this text, so a
// sheet titled otherwise hands the step a null window.
constexpr char kTitle[] = "Invoice Attachments";

// Searches depth first, a child's own id before what it contains, because GetDlgItem sees only
// direct children and the notes and the list lie on pages inside the sheet. Null when no window
// below has the id.
HWND FindControl(HWND window, int id)
{
    for (const HWND child : GetChildWindows(window)) {
        if (GetDlgCtrlID(child) == id)
            return child;
        if (const HWND inside = FindControl(child, id))
            return inside;
    }
    return nullptr;
}

// All tests work on invoice 7. Store puts attachments on it, Run shows the dialog over it, and
// Stored reads back from the data file what was really written, independent of what the dialog
// holds in memory.
class AttachmentsTest : public MasterFile {
protected:
    // Attachments belong to a record, so one has to exist before the first Run or Store. Both read
    // it by this key.
    AttachmentsTest() { file.Add(kInvoice, {{"INVOICE", "7"}, {"STATE", "1"}}); }

    // Runs the dialog on the record in the file's buffer; each step gets the sheet. Without a title the sheet
    // is named after the record type, which reads the same.
    knAttachmentsDlg& Run(std::vector<std::function<void(HWND sheet)>> steps,
                          knAttachmentsDlg::UpdateMode mode = knAttachmentsDlg::UpdateOnOK,
                          const char* title = "Invoice")
    {
        // The steps are queued before the dialog exists, because its constructor does not return
        // until the sheet has closed. For the same reason the window is looked up when a step runs
        // and not here, and the last step has to close the sheet.
        for (auto& step : steps)
            user.Then([step] { step(gui::TestDriver::Find(kTitle)); });
        // The dialog takes its record from the file's buffer, which an earlier read may have left
        // on something else.
        file.Read(kInvoice, {{"INVOICE", "7"}});
        // The previous dialog is destroyed by this assignment, after the new one has closed. A
        // reference from an earlier Run is therefore dead once the next Run returns.
        dialog = std::make_unique<knAttachmentsDlg>(short{0}, file, kInvoice, title, mode);
        return *dialog;
    }

    // Fetches without asking for the lock, so there is nothing to free, and it can be called
    // between two runs of the dialog.
    knioAttachments Stored() const
    {
        file.Read(kInvoice, {{"INVOICE", "7"}});
        knioAttachments stored(file, kInvoice);
        stored.Fetch();
        return stored;
    }

    // Replaces the notes but appends the links to those the record already has. Lines of notes are
    // parted by a single "\r" here, while the edit control shows "\r\n".
    void Store(const char* notes, std::vector<const char*> links) const
    {
        file.Read(kInvoice, {{"INVOICE", "7"}});
        knioAttachments stored(file, kInvoice);
        // True asks for the lock, under which others find the attachments in use. It is given back
        // by Free below, or the dialog that runs next would be refused too.
        stored.Fetch(true);
        stored.Notes().SetText(notes);
        for (const char* link : links)
            stored.FileLinks().Append(link);
        // ASSERT_EQ needs a function that returns void, and a failure leaves only this function,
        // not the test that called it.
        ASSERT_EQ(stored.Write(), knioStatus::Ok);
        stored.Free();
    }

    // Makes a small file under a DOS path and returns its host path, which is the form a drag
    // delivers. The stream is a temporary, so the file is written and closed before the return.
    static std::string HostFile(const char* dos)
    {
        const std::string host = HostPathOf(dos);
        std::ofstream(host) << "x";
        return host;
    }

    Application application;
    gui::TestDriver user;
    // Declared last and so destroyed first, while the application and the driver that its windows
    // depend on still stand.
    std::unique_ptr<knAttachmentsDlg> dialog;
};

// Two runs on one record: the first writes below its stamp, the second only presses OK and must
// leave the stored text exactly as the first wrote it.
TEST_F(AttachmentsTest, NotesAreStampedAndTheStampAloneIsNoChange)
{
    std::string shown;
    knAttachmentsDlg& first = Run({[&](HWND sheet) {
                                       const HWND notes = FindControl(sheet, kNotes);
                                       shown = GetWindowText(notes);
                                       SetFocus(notes);
                                       // Ctrl+End puts the caret below the stamp, so the text
                                       // counts as following it and the stamp is kept.
                                       user.Type("{Ctrl+End}Called, will pay.{Enter}Twice.");
                                   },
                                   [&](HWND sheet) {
                                       Photograph(sheet, "attachments_notes");
                                       user.Type("{Alt+O}");
                                   }});
    const std::string today = knDate().SetCurrent().Format(knDate::Long, knDate::FourDigitYear, false).str();
    // Two blanks part the date from the time. Only the date is compared, as the time depends on
    // when the test runs.
    EXPECT_TRUE(shown.starts_with(today + "  ")) << shown;
    EXPECT_TRUE(shown.ends_with("\r\n\r\n")) << "room to write below the stamp";
    EXPECT_TRUE(first.Accepted());
    EXPECT_TRUE(first.NotesChanged());
    EXPECT_FALSE(first.FileLinksChanged());
    EXPECT_EQ(first.Status(), knioStatus::Ok);
    const std::string stored = Stored().Notes().Text().str();
    EXPECT_TRUE(stored.starts_with(today)) << stored;
    // The stamp's "\r\n\r\n" is stored as "\r\r" and the typed Enter as one "\r", so the edit
    // control's line ends never reach the data file.
    EXPECT_TRUE(stored.ends_with("\r\rCalled, will pay.\rTwice.")) << stored;

    // Opened again, titled after the record type, and left as it was: the new stamp goes and nothing is
    // written.
    HWND titled = nullptr;
    // The title is empty here, so the step gets a window only if the sheet named itself after the
    // record type.
    knAttachmentsDlg& second = Run({[&](HWND sheet) {
                                       titled = sheet;
                                       user.Type("{Alt+O}");
                                   }},
                                   knAttachmentsDlg::UpdateOnOK, "");
    EXPECT_NE(titled, nullptr) << "no window " << kTitle;
    // OK was pressed, yet the dialog does not count as accepted: with its own stamp taken off
    // again there was no change to write.
    EXPECT_FALSE(second.Accepted());
    EXPECT_EQ(Stored().Notes().Text().str(), stored);
}

// The stamp's date and time are of one moment, also where midnight passes between reading the one and the
// other.
TEST_F(AttachmentsTest, TheStampsDateAndTimeAreOfOneMomentAcrossMidnight)
{
    std::string shown;
    {
        // The clock has to be in place when the dialog opens, since that is when the stamp is
        // made. The block puts the real clock back before anything is compared.
        const ScopedClock midnight(MidnightPassing());
        Run({[&](HWND sheet) {
            shown = GetWindowText(FindControl(sheet, kNotes));
            user.Type("{Alt+O}");
        }});
    }
    // Builds the start of a stamp the way the dialog lays it out: the long date, two blanks, the
    // time.
    const auto stamp = [](unsigned short month, unsigned short day, unsigned short year, const char* time) {
        return knDate(month, day, year).Format(knDate::Long, knDate::FourDigitYear, false).str() + "  " +
               time;
    };
    // Either side of midnight will do, as long as both parts are from the same side. December 31
    // with 12:00 am, from two separate readings of the clock, matches neither.
    EXPECT_THAT(shown, testing::AnyOf(testing::StartsWith(stamp(12, 31, 2026, "11:59 pm")),
                                      testing::StartsWith(stamp(1, 1, 2027, "12:00 am"))));
}

// An operator without a description, or with a blank at its end, signs the stamp with a blank at its end; a
// note changed above the stamp still loses the stamp that nothing followed.
TEST_F(AttachmentsTest, AStampSignedWithABlankAtItsEndIsNotStoredWhenNothingFollowsIt)
{
    for (const char* description : {"", "Anna Berg "}) {
        SCOPED_TRACE(description);
        // Done anew in each round, because the round before left "Urgent: Call back." on the
        // record.
        Store("Call back.", {});
        xs_oper_def clerk{.level = AccessLevel::Unrestricted};
        CopyText(clerk.id, "ANNA");
        CopyText(clerk.description, description);
        // The operator has to be set before Run, as the sheet is stamped with it on opening.
        xs_set_oper_def(&clerk);
        knAttachmentsDlg& edited = Run({[&](HWND sheet) {
            SetFocus(FindControl(sheet, kNotes));
            // Ctrl+Home writes above the old text, so the stamp still ends the notes with nothing
            // after it. Recognizing it there must not fail over the blank that it ends in.
            user.Type("{Ctrl+Home}Urgent: {Alt+O}");
        }});
        // Takes the operator off again, so that neither the next round nor a later test signs as
        // this one.
        xs_reset_oper_def();
        EXPECT_TRUE(edited.NotesChanged());
        // Only the edit is stored: neither the stamp nor the empty line that set it off from the
        // old text remains.
        EXPECT_EQ(Stored().Notes().Text().str(), "Urgent: Call back.");
    }
}

// Starts with two links, adds one by dropping, opens one whose file is missing and deletes that
// same one, which leaves two.
TEST_F(AttachmentsTest, LinksAreListedDroppedAndDeleted)
{
    HostFile(R"(C:\quote.txt)");
    const std::string dropped = HostFile(R"(C:\order.txt)");
    // Something that exists but is not a file, to show that the list refuses it when dropped.
    CreateDirectory(R"(C:\folder)");
    // No file is made for gone.pdf, so that opening its link fails.
    Store("", {R"(C:\quote.txt)", R"(C:\gone.pdf)"});
    // One answer for each box to come, in order: the missing file's message, then the question
    // before deleting.
    user.AnswerBox(IDOK);
    user.AnswerBox(IDOK);
    knAttachmentsDlg& shown = Run(
        {[&](HWND) { user.Type("{Ctrl+Tab}"); },
         [&](HWND sheet) {
             const HWND list = FindControl(sheet, kList);
             EXPECT_EQ(ListView_GetItemCount(list), 2);
             // A folder is refused at both points and adds no row: the count below goes from 2 to
             // 3 by the dropped file alone.
             EXPECT_THAT(gui::DragAcross(list, {{HostPathOf(R"(C:\folder)")}}, {{20, 20}, {30, 30}}, true),
                         ElementsAre(DROPEFFECT_NONE, DROPEFFECT_NONE));
             EXPECT_THAT(gui::DragAcross(list, {{dropped}}, {{20, 20}, {30, 30}}, true),
                         ElementsAre(DROPEFFECT_LINK, DROPEFFECT_COPY));
             EXPECT_EQ(ListView_GetItemCount(list), 3);
         },
         [&](HWND sheet) {
             Photograph(sheet, "attachments_links");
             // The first row is focused: gone.pdf sorts before order.txt.
             user.Click(FindControl(sheet, kOpen));
         },
         [&](HWND sheet) {
             // The Delete key goes to whatever has the focus, so the list is given it first. Its
             // focused row is still gone.pdf, as the name in the question confirms.
             SetFocus(FindControl(sheet, kList));
             user.Type("{Delete}");
         },
         [&](HWND sheet) { user.Click(GetDlgItem(sheet, IDOK)); }});
    EXPECT_TRUE(shown.Accepted());
    EXPECT_TRUE(shown.FileLinksChanged());
    EXPECT_THAT(user.BoxTexts(), ElementsAre("File not found.", "Delete the link to gone.pdf?"));
    const knioAttachments stored = Stored();
    // Links are stored in the order they were added and not in the list's sorted order, which
    // shows order.txt before quote.txt. LinkName counts from 1.
    ASSERT_EQ(stored.FileLinks().NumLinks(), 2);
    EXPECT_EQ(stored.FileLinks().LinkName(1), R"(C:\quote.txt)");
    EXPECT_EQ(stored.FileLinks().LinkName(2), R"(C:\order.txt)");
}

// The choice is checked twice: on the open list's style, then in the user's preferences once the
// dialog is gone.
TEST_F(AttachmentsTest, TheViewChosenFromTheMenuIsKept)
{
    HostFile(R"(C:\quote.txt)");
    Store("", {R"(C:\quote.txt)"});
    std::vector<std::string> menu;
    DWORD view = 0;
    Run({[&](HWND) { user.Type("{Ctrl+Tab}"); },
         [&](HWND sheet) {
             user.RightClick(FindControl(sheet, kList), POINT{300, 200});
         },
         [&](HWND) {
             menu = gui::TestDriver::OpenMenu();
             // The first Down selects the first entry, so the fourth reaches Details.
             user.Type("{Down}{Down}{Down}{Down}{Enter}");
         },
         [&](HWND sheet) {
             // Read while the sheet is still open, since the window is gone afterwards. The mask
             // leaves only the bits that tell the view.
             view = GetWindowStyle(FindControl(sheet, kList)) & LVS_TYPEMASK;
             user.Click(GetDlgItem(sheet, IDOK));
         }});
    EXPECT_THAT(menu, ElementsAre("Large Icons", "Small Icons", "List", "Details", "-", "Arrange"));
    EXPECT_EQ(view, LVS_REPORT);
    dialog.reset(); // The list writes its settings as it goes.
    const std::optional<std::string> kept = PreferenceText(PrefStore::User, "General", "Attachment Files");
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->starts_with("3, 1, 0, ")) << *kept;
}

// The lock is held by a real second process, and two events set the order: the child locks, the
// dialog is refused, the child frees.
TEST_F(AttachmentsTest, AnotherProcessFindsThemInUse)
{
    // Made before the child starts, so that both processes share them.
    const Event locked, done;
    Child holder([&] {
        // The child opens the data file for itself, so that the lock belongs to another user of
        // the file.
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
    // Without this wait the dialog could run before the child has its lock, and would not be
    // refused.
    locked.Wait();
    user.AcknowledgeBoxes();
    // No steps are needed, since a refused dialog shows its message and ends without opening a
    // sheet.
    EXPECT_FALSE(Run({}).Accepted());
    // Set only after Run has returned, so the lock was held for the whole attempt.
    done.Set();
    EXPECT_EQ(holder.Wait(), 0);
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Attachments in use."));

    // The lock is free by now, but nothing was ever stored, and a dialog that may only show has
    // nothing to show. BoxTexts keeps the earlier message, so both are expected.
    EXPECT_FALSE(Run({}, knAttachmentsDlg::ViewOnly).Accepted());
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Attachments in use.", "No attachments exist."));
}

TEST_F(AttachmentsTest, ViewOnlyCannotEdit)
{
    Store("Paid\rin full", {R"(C:\quote.txt)"});
    // Closes a box that should not appear, so that it ends up in BoxTexts, expected empty below,
    // and does not hold up the test.
    user.AcknowledgeBoxes();
    std::string shown;
    // Each starts as the opposite of what is expected, so a step that never ran fails the test.
    bool readOnly = false, addEnabled = true, deleteEnabled = true;
    knAttachmentsDlg& viewed = Run({[&](HWND sheet) {
                                        const HWND notes = FindControl(sheet, kNotes);
                                        shown = GetWindowText(notes);
                                        readOnly = GetWindowStyle(notes) & ES_READONLY;
                                        SetFocus(notes);
                                        // Typed into the read-only notes on purpose; the stored
                                        // text is compared below to show that it went nowhere.
                                        user.Type("typed");
                                        user.Type("{Ctrl+Tab}");
                                    },
                                    [&](HWND sheet) {
                                        addEnabled = IsWindowEnabled(FindControl(sheet, kAdd));
                                        deleteEnabled = IsWindowEnabled(FindControl(sheet, kDelete));
                                        user.Click(GetDlgItem(sheet, IDOK));
                                    }},
                                   knAttachmentsDlg::ViewOnly);
    EXPECT_EQ(shown, "Paid\r\nin full") << "no stamp";
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(addEnabled);
    EXPECT_FALSE(deleteEnabled);
    // OK only closes the sheet in this mode, so it does not count as accepting.
    EXPECT_FALSE(viewed.Accepted());
    EXPECT_EQ(Stored().Notes().Text(), "Paid\rin full");
    EXPECT_THAT(user.BoxTexts(), IsEmpty());
}

TEST_F(AttachmentsTest, AddChoosesAFileThatIsNotLinkedYet)
{
    HostFile(R"(C:\quote.txt)");
    user.AcknowledgeBoxes();
    std::string okLabel;
    // Makes a step that fills in the file dialog. The name is captured by value, because the
    // parameter is gone by the time the step runs. The sheet passed to the step is ignored: the
    // file dialog is found by its own title.
    const auto choose = [&](const char* name) {
        return [&, name](HWND) {
            const HWND files = gui::TestDriver::Find("Add File");
            okLabel = GetWindowText(GetDlgItem(files, IDOK));
            SetWindowText(GetDlgItem(files, kFileNameEdit), name);
            user.Click(GetDlgItem(files, IDOK));
        };
    };
    const auto add = [&](HWND sheet) { user.Click(FindControl(sheet, kAdd)); };
    // Add and choose come in pairs. The second choice is refused with a message and leaves the
    // file dialog open, which is why one more step cancels it before the sheet can be closed.
    knAttachmentsDlg& shown =
        Run({[&](HWND) { user.Type("{Ctrl+Tab}"); }, add, choose(R"(C:\quote.txt)"), add,
             choose(R"(C:\quote.txt)"),
             [&](HWND) { user.Click(GetDlgItem(gui::TestDriver::Find("Add File"), IDCANCEL)); },
             [&](HWND sheet) { user.Click(GetDlgItem(sheet, IDOK)); }});
    EXPECT_EQ(okLabel, "Add");
    EXPECT_THAT(user.BoxTexts(), ElementsAre("File already attached."));
    EXPECT_TRUE(shown.FileLinksChanged());
    ASSERT_EQ(Stored().FileLinks().NumLinks(), 1);
    EXPECT_EQ(Stored().FileLinks().LinkName(1), R"(C:\quote.txt)");
}

// The dialog is opened from a cursor here, not from the file's buffer, and must read the stored
// attachments of the cursor's record itself.
TEST_F(AttachmentsTest, TheCursorsRecordIsReadSoThatOKKeepsWhatIsStored)
{
    Store("Paid\rin full", {R"(C:\quote.txt)"});
    knioDataFileReference data(file);
    knioCursor invoices(data, kInvoice);
    knNum<long> number;
    invoices.AttachColumn("INVOICE", number);
    // Puts the cursor on invoice 7, the record that Store has just written to.
    ASSERT_EQ(invoices.FetchFirst(), knioStatus::Ok);
    std::string shown;
    // Queued by hand, as Run only opens the dialog on the file.
    user.Then([&] {
        const HWND sheet = gui::TestDriver::Find(kTitle);
        shown = GetWindowText(FindControl(sheet, kNotes));
        SetFocus(FindControl(sheet, kNotes));
        user.Type("{Ctrl+End}Late.");
    });
    user.Then([&] { user.Click(GetDlgItem(gui::TestDriver::Find(kTitle), IDOK)); });
    const knAttachmentsDlg dialog(nullptr, invoices, "Invoice", knAttachmentsDlg::UpdateOnOK);
    EXPECT_TRUE(shown.starts_with("Paid\r\nin full\r\n\r\n")) << shown;
    const knioAttachments stored = Stored();
    // Had the old notes not been read, OK would have written the new stamp and "Late." over them.
    EXPECT_TRUE(stored.Notes().Text().str().starts_with("Paid\rin full\r\r"));
    EXPECT_TRUE(stored.Notes().Text().str().ends_with("Late."));
    EXPECT_EQ(stored.FileLinks().NumLinks(), 1) << "the links it never showed stay";
}

// On a network a local file is offered for copying to the shared attachments folder; a universal name is
// the network's, so that a file already there is never copied onto itself.
TEST_F(AttachmentsTest, OnANetworkALocalFileIsCopiedToTheSharedFolder)
{
    namespace fs = std::filesystem;
    // One host folder is reached in two ways: as the share \\Office\Books and, through the link
    // below, as drive N. A file in ATTACH therefore has two names.
    const fs::path share = fs::path(HostRoot()) / "network/Office/Books";
    fs::create_directories(share / "ATTACH");
    fs::create_directory_symlink(share, fs::path(HostRoot()) / "drives/n");
    const xc_file_def attachments{.kind = "~AT", .directory = R"(N:\ATTACH)"};
    xc_put_file_control_def(&attachments);
    // The questions about copying are asked only with a network; without one a local file is
    // accepted as it is.
    application.SetNetworkActive(true);
    std::ofstream(HostPathOf(R"(C:\quote.txt)")) << "the quote";

    // The page is never shown. Its check takes the function that asks, so the test can answer
    // without message boxes.
    FileLinksPage page(knAttachmentsDlg::UpdateOnOK);
    std::vector<std::string> asked;
    std::vector<short> answers;
    // Notes each question and gives the prepared answers in turn, then 1 when none are left. To
    // these questions 1 agrees and 2 declines.
    const auto ask = [&](short, const CString& text) {
        asked.push_back(text.str());
        const short answer = answers.empty() ? short{1} : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return answer;
    };
    struct Case {
        const char* chosen;
        std::vector<short> answers;
        short result;
        std::vector<std::string> asked;
        const char* added;
    };
    const std::string copy =
        "The selected file appears to be in a local\rdata folder and not accessible to other "
        "users.\r\rDo you want to copy the file to the attachments folder?";
    const std::string overwrite =
        "A file with the same name is already in the attachments folder.\r\rDo you want "
        "to overwrite the existing file?";
    // The order matters. The first case copies the file, which is why the second is asked about
    // overwriting and, declining, ends with 0. Declining the copy itself, as in the third, still
    // accepts the file under its local name. The last two name the copy already in the folder, by
    // share and by drive, and are asked nothing.
    for (const auto& [chosen, given, result, questions, added] :
         {Case{R"(C:\quote.txt)", {1}, 1, {copy}, R"(N:\ATTACH\quote.txt)"},
          {R"(C:\quote.txt)", {1, 2}, 0, {copy, overwrite}, ""},
          {R"(C:\quote.txt)", {2}, 1, {copy}, R"(C:\quote.txt)"},
          {R"(\\Office\Books\ATTACH\quote.txt)", {}, 1, {}, R"(\\Office\Books\ATTACH\quote.txt)"},
          {R"(N:\ATTACH\quote.txt)", {}, 1, {}, R"(N:\ATTACH\quote.txt)"}}) {
        asked.clear();
        answers = given;
        // Passed in and out: when the file is copied, the check replaces the path with that of the
        // copy, which is the one to link.
        CString path = chosen;
        EXPECT_EQ(page.CheckChosenFile(path, ask), result) << chosen;
        EXPECT_EQ(asked, questions) << chosen;
        // A refused file is not linked, so its path is not compared.
        if (result == 1) {
            EXPECT_TRUE(EqualNoCase(std::string_view(path), added)) << path.str();
        }
    }
    // Read after all cases. Opening the copy for writing onto itself would have emptied it, so the
    // text shows that the last two cases left it alone.
    std::ifstream copied(share / "ATTACH/quote.txt");
    std::string contents;
    std::getline(copied, contents);
    EXPECT_EQ(contents, "the quote") << "never copied onto itself";

    // With the attachments folder itself on a local drive, copying there would not help other
    // users, so a different question is asked, and declining it refuses the file.
    const xc_file_def local{.kind = "~AT", .directory = R"(C:\ATTACH)"};
    xc_put_file_control_def(&local);
    asked.clear();
    answers = {2};
    CString path = R"(C:\quote.txt)";
    EXPECT_EQ(page.CheckChosenFile(path, ask), 0);
    EXPECT_THAT(asked, ElementsAre(testing::HasSubstr("Do you want to attach the file anyway?")));
}

// A drive may lie on a host folder that tells letter case apart, where names differing only in case are two
// files: both are linked, and a list that holds both is read and shown in full.
TEST_F(AttachmentsTest, NamesDifferingOnlyInCaseAreTwoLinks)
{
    std::ofstream(HostPathOf(R"(C:\quote.txt)")) << "lower";
    // Made beside the first by its host name, so that the host folder holds both spellings.
    std::ofstream(std::filesystem::path(HostPathOf(R"(C:\quote.txt)")).replace_filename("QUOTE.TXT"))
        << "upper";
    // The rest means nothing unless each spelling leads to its own file, so the test stops here if
    // they share one.
    ASSERT_NE(HostPathOf(R"(C:\quote.txt)"), HostPathOf(R"(C:\QUOTE.TXT)"));

    FileLinksPage page(knAttachmentsDlg::UpdateOnOK);
    EXPECT_TRUE(page.AddFile(R"(C:\quote.txt)"));
    EXPECT_TRUE(page.AddFile(R"(C:\QUOTE.TXT)"));
    // The very same spelling is still refused as a duplicate.
    EXPECT_FALSE(page.AddFile(R"(C:\QUOTE.TXT)"));
    EXPECT_EQ(page.FileLinks().NumLinks(), 2);

    file.Read(kInvoice, {{"INVOICE", "7"}});
    // Written with the plain calls of the data file, past the page and its check for duplicates,
    // so that reading alone is tested. The links are read with a lock before they are added to and
    // written.
    ASSERT_EQ(xio_rd_file_links(file, kInvoice, kLock), Status::Ok);
    xio_put_file_links(file, R"(C:\quote.txt)");
    xio_put_file_links(file, R"(C:\QUOTE.TXT)");
    ASSERT_EQ(xio_wr_file_links(file, kInvoice), Status::Ok);
    const knioFileLinks stored = Stored().FileLinks();
    ASSERT_EQ(stored.NumLinks(), 2) << "none dropped on reading";
    EXPECT_EQ(stored.LinkName(2), R"(C:\QUOTE.TXT)");
    // Stays 0 if the step never runs, which the comparison with 2 catches.
    int rows = 0;
    Run({[&](HWND) { user.Type("{Ctrl+Tab}"); },
         [&](HWND sheet) {
             rows = ListView_GetItemCount(FindControl(sheet, kList));
             user.Click(GetDlgItem(sheet, IDOK));
         }});
    EXPECT_EQ(rows, 2);
}

// Tests the page alone, without a window: first the check of a chosen file, then the adding, each
// of which refuses a duplicate by itself.
TEST_F(AttachmentsTest, AChosenFileIsRefusedWhenItIsLinkedAlready)
{
    FileLinksPage page(knAttachmentsDlg::UpdateOnOK);
    knioFileLinks links(file, kInvoice);
    links.Append(R"(C:\quote.txt)");
    page.SetFileLinks(links);
    std::vector<std::string> said;
    // The box type is noted in front of the text, so "1 File already attached." also shows that it
    // was a message of type 1. The answer 1 does not turn the refusal into a yes.
    const auto ask = [&](short type, const CString& text) {
        said.push_back(std::to_string(type) + " " + text.str());
        return short{1};
    };
    CString chosen = R"(C:\quote.txt)";
    EXPECT_EQ(page.CheckChosenFile(chosen, ask), 0);
    EXPECT_THAT(said, ElementsAre("1 File already attached."));
    chosen = R"(C:\other.txt)";
    EXPECT_EQ(page.CheckChosenFile(chosen, ask), 1) << "without a network there is nothing to ask";
    EXPECT_EQ(chosen, R"(C:\other.txt)");
    EXPECT_TRUE(page.AddFile(chosen));
    EXPECT_FALSE(page.AddFile(chosen));
    EXPECT_EQ(page.FileLinks().NumLinks(), 2) << "a page never shown keeps what it was given";
}

} // namespace
} // namespace kn::test
