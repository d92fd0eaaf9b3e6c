#include "platform/sys/detail/faults.h"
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

} // namespace
} // namespace kn::test
