#include "datafile/internal/file_block.h"
#include "platform/sys/detail/faults.h"
#include "recmgr/internal/ixf.h"
#include "screen/notes.h"
#include "tests/screen/fixture.h"
#include "tests/support/data_file.h"

namespace kn::test {
namespace {

constexpr short kCustomer = 1;

class Notes : public Screens {
protected:
    static DataFile Create()
    {
        InstallDictionary("tsm.dct", R"(dictionary TS M 5.0.10 "Test"
record "customer" "customer number" id=1 notes
  field CODE "Code" alpha 6 key
  field NAME "Name" alpha 30
)");
        return DataFile::Create(R"(C:\master.tsm)", "tsm.dct");
    }

    Notes() { file.Add(kCustomer, {{"CODE", "A"}}); }

    std::string Stored() const
    {
        return xio_rd_notes(file, kCustomer, kNoLock) == Status::Ok ? xio_notes_buffer(file) : "(none)";
    }

    static knio_file_block* Block(short file)
    {
        knio_file_block* block = nullptr;
        knio_get_file(file, 1, 0, &block);
        return block;
    }

    static ixf_control_block* Engine(short file) { return Block(file)->engine.get(); }

    // The notes entries in the file, as another user who opens it now finds them, empty ones too.
    static int Entries()
    {
        const DataFile reader = DataFile::Open(R"(C:\master.tsm)");
        ixf_control_block* cb = Engine(reader);
        int entries = 0;
        for (int found = ixf_first(cb, datafile::kAttachmentIndex, nullptr, 0); found == recmgr::kOk;
             found = ixf_next(cb, datafile::kAttachmentIndex, nullptr, 0))
            ++entries;
        return entries;
    }

    DataFile file = Create();
    xn_notes_def notes{.file = file, .record_type = kCustomer, .rows = 8, .columns = 44, .modal = 1};
};

TEST_F(Notes, AreEditedResizedSavedAndShown)
{
    user.AcknowledgeBoxes();
    EXPECT_FALSE(xn_show_notes(&notes));
    EXPECT_EQ(user.Boxes().back().text, "No notes exist.");

    const std::string first = "Pays late, but always in full. Ask for Mrs Jones in accounts.";
    user.Type(first + "{Enter}");
    user.Then([&] { user.Resize(_xw_get_active_hwnd(), {420, 260}); });
    user.Then([&] { user.Type("Call first."); });
    user.Then([&] {
        Photograph(_xw_get_active_hwnd(), "notes");
        user.Type("{F2}");
    });
    EXPECT_TRUE(xn_edit_notes(&notes));
    const std::string saved = Stored();
    EXPECT_THAT(saved, testing::StartsWith(first + "\rCall first."));

    user.Type("more{Esc}");
    user.AnswerBox(IDYES);
    EXPECT_FALSE(xn_edit_notes(&notes));
    EXPECT_EQ(user.Boxes().back().text, "Cancel changes?");

    user.Type("typed{Delete}{Enter}");
    user.Then([&] {
        EXPECT_THAT(TextOfField(xw_active_window(), 1), testing::StartsWith(first + "\rCall first."));
        user.Type("{Alt+X}");
    });
    EXPECT_FALSE(xn_show_notes(&notes));
    EXPECT_EQ(Stored(), saved);

    user.Type("{Alt+D}");
    user.AnswerBox(IDYES);
    EXPECT_TRUE(xn_edit_notes(&notes));
    EXPECT_EQ(Stored(), "(none)");
}

// A letter that the code page lacks is refused with a beep, and named in the status line where the notes
// are edited; where they are only shown, the beep alone answers it, as it does any character.
TEST_F(Notes, ALetterTheCodePageLacksIsRefusedAloud)
{
    TypeLettersTheCodePageLacks("{F2}");
    EXPECT_TRUE(xn_edit_notes(&notes));
    EXPECT_THAT(Stored(), testing::StartsWith("\xF3"
                                              "d"));

    int heard = 0;
    user.Then([&] {
        xw_wr_message(0, MessageKind::StatusLine, "Ready");
        heard = user.Beeps();
        user.Type("{U+0141}");
    });
    user.Then([&] {
        EXPECT_EQ(StatusText(), "Ready");
        EXPECT_EQ(user.Beeps() - heard, 1);
        user.Type("{Alt+X}");
    });
    EXPECT_FALSE(xn_show_notes(&notes));
}

TEST_F(Notes, StayOpenWhenTheyCannotBeSaved)
{
    user.AcknowledgeBoxes();
    notes.modal = 0;
    notes.notify_window = Display("ask");
    const short window = xn_edit_notes(&notes);
    user.Type("Do not lose this.");
    user.Settle();
    {
        const ScopedFault fault(DiskOperation::Write, 1, FaultEffect::FailFromOn);
        user.Type("{F2}");
        user.Settle();
    }
    EXPECT_EQ(user.Boxes().size(), 1u);
    EXPECT_EQ(TextOfField(window, 1), "Do not lose this.");
    EXPECT_TRUE(Heard(notes.notify_window, {WindowMessage::ChildAccepted}).empty());

    user.Type("{F2}");
    user.Settle();
    EXPECT_EQ(Heard(notes.notify_window, {WindowMessage::ChildAccepted}).size(), 1u);
    EXPECT_THAT(Stored(), testing::StartsWith("Do not lose this."));
}

TEST_F(Notes, OneOfTwoWindowsClosesWithoutHarmToTheOther)
{
    notes.modal = 0;
    notes.buffer_only = 1;
    const short first = xn_edit_notes(&notes);
    user.Type("First");
    user.Settle();
    const short second = xn_edit_notes(&notes);
    xn_close_window(second, 0);
    user.Type(" and last");
    user.Settle();
    EXPECT_EQ(TextOfField(first, 1), "First and last");
    xn_close_window(first, 1);
    EXPECT_THAT(xio_notes_buffer(file), testing::StartsWith("First and last"));
}

// An editor left open while the program goes on to another record keeps to the record whose notes it shows:
// what it saves, deletes or gives up is that record's, and the other's notes stay as they are.
TEST_F(Notes, KeepToTheirRecordWhileTheProgramGoesOnToAnother)
{
    file.Add(kCustomer, {{"CODE", "B"}});
    const auto put = [&](const char* code, const char* text) {
        file.Read(kCustomer, {{"CODE", code}});
        ASSERT_EQ(xio_rd_notes(file, kCustomer, kLock), Status::Ok);
        xio_put_notes(file, text);
        ASSERT_EQ(xio_wr_notes(file, kCustomer), Status::Ok);
    };
    const auto notesOf = [&](const char* code) {
        file.Read(kCustomer, {{"CODE", code}});
        return Stored();
    };
    struct Case {
        const char* a; // A's notes, or none
        const char* keys;
        const char* expected; // A's afterwards
    };
    notes.modal = 0;
    for (const Case& c : {Case{"Pays late.", " Call first.{F2}", "Pays late. Call first."},
                          Case{"Pays late.", "{Alt+D}", "(none)"}, Case{nullptr, "New.{F2}", "New."},
                          Case{nullptr, "{Esc}", "(none)"}}) {
        SCOPED_TRACE(c.keys);
        file.Read(kCustomer, {{"CODE", "A"}});
        xio_del_notes(file, kCustomer);
        if (c.a)
            put("A", c.a);
        put("B", "Owes nothing.");
        file.Read(kCustomer, {{"CODE", "A"}});
        ASSERT_NE(xn_edit_notes(&notes), 0);
        user.Settle();
        file.Read(kCustomer, {{"CODE", "B"}});
        if (std::string_view(c.keys) == "{Alt+D}")
            user.AnswerBox(IDYES);
        user.Type(c.keys);
        user.Settle();
        EXPECT_EQ(file.Get("CODE"), "B");
        EXPECT_EQ(notesOf("B"), "Owes nothing.");
        EXPECT_THAT(notesOf("A"), testing::StartsWith(c.expected));
    }
}

// Two editors open at once on two records of one file share its notes buffer: the one opened later takes it,
// and either is saved afterwards as its own, in either order.
TEST_F(Notes, TwoOpenOnTwoRecordsAreEachSavedAsTheirOwn)
{
    file.Add(kCustomer, {{"CODE", "B"}});
    notes.modal = 0;
    for (const bool firstFirst : {true, false}) {
        SCOPED_TRACE(firstFirst);
        const char* const codes[] = {"A", "B"};
        short windows[2] = {};
        for (const int i : {0, 1}) {
            const char* const code = codes[i];
            file.Read(kCustomer, {{"CODE", code}});
            ASSERT_EQ(xio_rd_notes(file, kCustomer, kLock), Status::Ok);
            xio_put_notes(file, "Old.");
            ASSERT_EQ(xio_wr_notes(file, kCustomer), Status::Ok);
            windows[i] = xn_edit_notes(&notes);
            ASSERT_NE(windows[i], 0);
            user.Type(std::string(" For ") + code);
            user.Settle();
        }
        xn_close_window(windows[firstFirst ? 0 : 1], 1);
        xn_close_window(windows[firstFirst ? 1 : 0], 1);
        EXPECT_EQ(file.Get("CODE"), "B");
        for (const char* const code : codes) {
            file.Read(kCustomer, {{"CODE", code}});
            EXPECT_THAT(Stored(), testing::StartsWith(std::string("Old. For ") + code));
        }
    }
}

// New notes left unsaved, whose editor gave up its hold to another, take nothing that another user wrote on
// that record meanwhile.
TEST_F(Notes, NewOnesLeftUnsavedKeepWhatAnotherUserWroteMeanwhile)
{
    file.Add(kCustomer, {{"CODE", "B"}});
    notes.modal = 0;
    file.Read(kCustomer, {{"CODE", "A"}});
    const short first = xn_edit_notes(&notes);
    ASSERT_NE(first, 0);
    file.Read(kCustomer, {{"CODE", "B"}});
    const short second = xn_edit_notes(&notes);
    ASSERT_NE(second, 0);
    {
        const DataFile other = DataFile::Open(R"(C:\master.tsm)");
        other.Read(kCustomer, {{"CODE", "A"}});
        ASSERT_EQ(xio_rd_notes(other, kCustomer, kLock), Status::Ok);
        xio_put_notes(other, "Theirs.");
        ASSERT_EQ(xio_wr_notes(other, kCustomer), Status::Ok);
    }
    xn_close_window(first, 0);
    xn_close_window(second, 0);
    file.Read(kCustomer, {{"CODE", "A"}});
    EXPECT_THAT(Stored(), testing::StartsWith("Theirs."));
}

// Notes whose editor gave up its hold to another, and which another user wrote or deleted meanwhile, are
// neither saved nor deleted over what that user did: the editor says so and stays open with the text typed,
// and its Cancel leaves that user's notes as they are.
TEST_F(Notes, SavedOrDeletedAfterTheirHoldWasTakenKeepWhatAnotherUserDidMeanwhile)
{
    user.AcknowledgeBoxes();
    file.Add(kCustomer, {{"CODE", "B"}});
    notes.modal = 0;
    const auto otherUser = [](const char* text) {
        const DataFile other = DataFile::Open(R"(C:\master.tsm)");
        other.Read(kCustomer, {{"CODE", "A"}});
        if (!text) {
            ASSERT_EQ(xio_del_notes(other, kCustomer), Status::Ok);
            return;
        }
        ASSERT_EQ(xio_rd_notes(other, kCustomer, kLock), Status::Ok);
        xio_put_notes(other, text);
        ASSERT_EQ(xio_wr_notes(other, kCustomer), Status::Ok);
    };
    struct Case {
        const char* ours;   // A's notes when the editor opens, or none
        const char* theirs; // what the other user leaves, or none
        const char* keys;   // the first editor's ending
    };
    for (const Case& c : {Case{nullptr, "Theirs.", "Mine.{F2}"}, Case{"Ours.", "Theirs.", " Mine.{F2}"},
                          Case{"Ours.", nullptr, " Mine.{F2}"}, Case{"Ours.", "Theirs.", "{Alt+D}"},
                          Case{"Ours.", "Theirs.", "{Ctrl+A}{Delete}{F2}"}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.ours ? c.ours : "none") << (c.theirs ? c.theirs : "none") << c.keys);
        file.Read(kCustomer, {{"CODE", "A"}});
        xio_del_notes(file, kCustomer);
        if (c.ours) {
            ASSERT_EQ(xio_rd_notes(file, kCustomer, kLock), Status::Ok);
            xio_put_notes(file, c.ours);
            ASSERT_EQ(xio_wr_notes(file, kCustomer), Status::Ok);
        }
        const short first = xn_edit_notes(&notes);
        ASSERT_NE(first, 0);
        user.Settle();
        file.Read(kCustomer, {{"CODE", "B"}});
        const short second = xn_edit_notes(&notes);
        ASSERT_NE(second, 0);
        user.Settle();
        otherUser(c.theirs);

        const size_t boxes = user.Boxes().size();
        const short windows = xw_num_windows(0);
        xw_set_active_window(first);
        if (std::string_view(c.keys) == "{Alt+D}")
            user.AnswerBox(IDYES);
        user.Type(c.keys);
        user.Settle();
        EXPECT_EQ(user.Boxes().size() > boxes ? user.Boxes().back().text : "", "Record in use.");
        const bool stayed = xw_num_windows(0) == windows;
        EXPECT_TRUE(stayed);
        if (stayed)
            xn_close_window(first, 0);
        xn_close_window(second, 0);
        file.Read(kCustomer, {{"CODE", "A"}});
        EXPECT_THAT(Stored(), testing::StartsWith(c.theirs ? c.theirs : "(none)"));
    }
}

// New notes that are not saved, however their editor ends, take along the empty entry that opening them for
// editing made, or that a holder killed while it held them left, and leave the file as it was.
TEST_F(Notes, NewOnesNotSavedLeaveNoEntryBehind)
{
    struct Case {
        const char* keys;
        bool closeBox, typed, leftover;
    };
    notes.modal = 0;
    notes.notify_window = Display("ask");
    for (const Case& c : {Case{"{Esc}"}, Case{"Typed{Esc}", false, true}, Case{"{F2}"}, Case{"", true},
                          Case{"Typed", true, true}, Case{""}, Case{"{Esc}", false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.keys << c.closeBox << c.leftover);
        if (c.leftover) {
            ixf_control_block* cb = Engine(file);
            const std::string key = knio_build_record_key(Block(file), kCustomer);
            ASSERT_EQ(ixf_begin_update(cb), recmgr::kOk);
            ASSERT_EQ(ixf_add(cb, datafile::kAttachmentIndex, key.c_str(), kCustomer, "", 0), recmgr::kOk);
            ASSERT_EQ(ixf_end_update(cb), recmgr::kOk);
        }
        const size_t unchanged = Heard(notes.notify_window, {WindowMessage::ChildCancelled}).size();
        const short window = xn_edit_notes(&notes);
        ASSERT_NE(window, 0);
        user.Settle();
        ASSERT_EQ(Entries(), 1);
        if (c.typed)
            user.AnswerBox(c.closeBox ? IDNO : IDYES);
        user.Type(c.keys);
        user.Settle();
        if (c.closeBox) {
            user.ClickCloseBox(_xw_get_active_hwnd());
            user.Settle();
        } else if (!*c.keys) {
            xn_close_window(window, 0);
        }
        EXPECT_EQ(Heard(notes.notify_window, {WindowMessage::ChildCancelled}).size(), unchanged + 1);
        EXPECT_EQ(Entries(), 0);
        if (c.typed) {
            EXPECT_EQ(user.Boxes().back().text,
                      c.closeBox ? "Do you want to save these Customer Notes?" : "Cancel notes?");
        }
    }
}

} // namespace
} // namespace kn::test
