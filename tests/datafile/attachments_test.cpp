/*
 * Checks the notes and file links attached to a record: that they outlast reopening and moving,
 * that one user at a time holds them, and that they go when their record goes. The calls work on
 * the current record of a file, so a record is read or added first. To change a text it is read
 * with the lock, put into the buffer and written. A second DataFile on the same path, or a child
 * process, plays the other user.
 */
#include "tests/datafile/master_file.h"
#include "tests/support/child.h"

#include <gmock/gmock.h>
#include <map>
#include <unistd.h>

namespace kn::test {
namespace {

using testing::ElementsAre;
using Texts = std::vector<std::string>;

class Attachments : public MasterFile {
protected:
    // Leaves customer 1 current and without attachments; the tests rely on that place.
    void SetUp() override
    {
        AddCustomers(2);
        file.Read(kCustomer, Customer(1));
    }

    // Takes the lock first, since a write without it is refused. Reading with the lock succeeds
    // even where there is no note yet, which is how a first note is made. The status of the write
    // goes back to the caller, as some tests expect it to fail.
    static short WriteNote(short file, const std::string& text)
    {
        EXPECT_EQ(xio_rd_notes(file, kCustomer, kLock), Status::Ok);
        xio_put_notes(file, text.c_str());
        return xio_wr_notes(file, kCustomer);
    }

    static std::string Note(short file)
    {
        // Empties the buffers first, so that the text comes from the file and not from what this
        // user put there last.
        xio_clear_buffers(file);
        if (xio_rd_notes(file, kCustomer, kNoLock) != Status::Ok)
            return "none";
        std::string text;
        for (char line[83]; xio_get_notes(file, 80, line) == Status::Ok;)
            text += line;
        // The note is fetched in lines of 80 and joined again; together they must equal the whole
        // buffer, so nothing is lost at a line's end.
        EXPECT_EQ(text, TextOrEmpty(xio_notes_buffer(file)));
        return text;
    }

    static Texts Links(short file)
    {
        Texts links;
        // The status is not looked at: a record without links is meant to give an empty list.
        xio_rd_file_links(file, kCustomer, kNoLock);
        for (char link[kMinLinkBufferSize]; xio_get_file_links(file, sizeof link, link) == Status::Ok;)
            links.push_back(link);
        return links;
    }
};

TEST_F(Attachments, SurviveReopeningAndMovingAndGoWithTheirRecord)
{
    // Builds words that carry their own offset, so a lost or shifted piece shows. A return follows
    // where the offset is divisible by 7, a blank elsewhere: "word0" ends in a return, "word6" in
    // a blank.
    std::string note;
    while (note.size() < 5000)
        note += Format("word%zu%s", note.size(), note.size() % 7 == 0 ? "\r" : " ");
    ASSERT_EQ(WriteNote(file, note), Status::Ok);
    ASSERT_EQ(xio_rd_file_links(file, kCustomer, kLock), Status::Ok);
    xio_put_file_links(file, R"(C:\letter.txt)");
    // Too long for these calls: the link is cut to 254 characters, and the write still succeeds.
    xio_put_file_links(file, std::string(400, 'p').c_str());
    ASSERT_EQ(xio_wr_file_links(file, kCustomer), Status::Ok);
    CheckAndReopen();

    const DataFile copy = DataFile::Create(R"(C:\copy.tsm)", "tsm");
    copy.Add(kCustomer, Customer(7));
    file.Read(kCustomer, Customer(2));
    // Customer 2 has no note, so there is nothing to move. The target is the copy's current
    // record, customer 7, under another key than the source.
    EXPECT_EQ(xio_move_notes(file, copy, kCustomer), Status::NotFound);
    file.Read(kCustomer, Customer(1));
    EXPECT_EQ(xio_move_notes(file, copy, kCustomer), Status::Ok);
    EXPECT_EQ(xio_move_file_links(file, copy, kCustomer), Status::Ok);
    // Both files are checked because a move leaves the text in the source as well.
    for (const short holder : {short{file}, short{copy}}) {
        EXPECT_EQ(Note(holder), note);
        EXPECT_THAT(Links(holder), ElementsAre(R"(C:\letter.txt)", std::string(254, 'p')));
        ASSERT_EQ(xio_del_record(holder, kCustomer), Status::Ok);
        // Writes the deleted record again from the buffer, under the same key. An attachment left
        // behind by the deletion would now be found.
        ASSERT_EQ(xio_wr_record(holder, kCustomer, nullptr), Status::Ok);
        EXPECT_EQ(xio_find_notes(holder, kCustomer), Status::NotFound);
        EXPECT_EQ(xio_find_file_links(holder, kCustomer), Status::NotFound);
    }
}

TEST_F(Attachments, AWriteKeepsReplacesOrDeletes)
{
    WriteNote(file, "first");
    xio_rd_notes(file, kCustomer, kLock);
    // Nothing was put since the read, so the write keeps the note as it is.
    EXPECT_EQ(xio_wr_notes(file, kCustomer), Status::Ok);
    EXPECT_EQ(Note(file), "first");

    xio_put_notes(file, "without the lock");
    // The last write let go of the lock and Note reads without one, so this user holds nothing.
    EXPECT_EQ(knio_wr_notes(file, kCustomer), Status::AttachmentNotHeld);
    // 70,000 characters are refused, and the refusal must not cost the note that is stored.
    EXPECT_EQ(WriteNote(file, std::string(70'000, 'x')), Status::IoError);
    EXPECT_EQ(Note(file), "first");
    // Writing an empty text deletes the note; it does not leave an empty one.
    EXPECT_EQ(WriteNote(file, ""), Status::Ok);
    EXPECT_EQ(Note(file), "none");
}

TEST_F(Attachments, AHeldNoteKeepsOthersOutAndLeavesNothingBehind)
{
    DataFile other = DataFile::Open(kPath);
    other.Read(kCustomer, Customer(1));
    // Customer 1 has no note, yet it can be held, and that already shuts others out.
    ASSERT_EQ(xio_rd_notes(other, kCustomer, kLock), Status::Ok);
    EXPECT_EQ(xio_rd_notes(file, kCustomer, kLock), Status::InUse);
    const DataFile source = DataFile::Create(R"(C:\source.tsm)", "tsm");
    source.Add(kCustomer, Customer(1));
    WriteNote(source, "moved");
    // The move writes to the target's note, so another user's hold on that stops it too.
    EXPECT_EQ(xio_move_notes(source, file, kCustomer), Status::InUse);
    // Closing lets go of the hold, and the empty note made for it must not stay.
    other.Close();
    EXPECT_EQ(Note(file), "none");

    // Freeing the note must cost the links neither their place nor their lock.
    xio_rd_notes(file, kCustomer, kLock);
    xio_rd_file_links(file, kCustomer, kLock);
    EXPECT_EQ(xio_free_notes(file), Status::Ok);
    xio_put_file_links(file, "kept");
    EXPECT_EQ(xio_wr_file_links(file, kCustomer), Status::Ok);
    EXPECT_EQ(Note(file), "none");
    EXPECT_THAT(Links(file), ElementsAre("kept"));
}

// A note or links held for a record that has none stand in the file empty while held: neither another user
// nor, after the holder is killed, the next start takes that for a text.
TEST_F(Attachments, AnEmptyHeldTextIsNoTextAlsoAfterItsHolderIsKilled)
{
    // Notes and links have calls of the same form, so one table runs the same checks on both.
    struct Kind {
        short (*read)(short, short, short);
        short (*find)(short, short);
    };
    const Kind kinds[] = {{xio_rd_notes, xio_find_notes}, {xio_rd_file_links, xio_find_file_links}};
    // Parent and child each open the file for themselves below.
    file.Close();
    for (const Kind& kind : kinds) {
        const Event held;
        Child holder([&] {
            const DataFile own = DataFile::Open(kPath);
            own.Read(kCustomer, Customer(2));
            if (kind.read(own, kCustomer, kLock) != Status::Ok)
                return 1;
            // Set after the lock is had, so the parent does not look too early.
            held.Set();
            for (;;)
                pause();
        });
        held.Wait();
        for (const bool killed : {false, true}) {
            if (killed) {
                holder.Kill();
                // Waiting for the end makes sure that the process, and with it its locks, is gone
                // before the file is opened again.
                ASSERT_EQ(holder.Wait(), Child::kKilled);
            }
            // Opened anew in each pass: beside the living holder first, then as the first start
            // after its death.
            const DataFile other = DataFile::Open(kPath);
            other.Read(kCustomer, Customer(2));
            EXPECT_EQ(kind.find(other, kCustomer), Status::NotFound) << killed;
            EXPECT_EQ(kind.read(other, kCustomer, kNoLock), Status::NotFound) << killed;
        }
    }
}

// Another user deletes the record while this one holds its note or links: what this one then writes or lets
// go of must not wait in the file for the next record of that key.
TEST_F(Attachments, WhatIsHeldWhileItsRecordIsDeletedGoesWithIt)
{
    struct Kind {
        short (*read)(short, short, short);
        void (*put)(short, const char*);
        short (*write)(short, short);
        short (*free)(short);
    };
    const Kind kinds[] = {{xio_rd_notes, xio_put_notes, xio_wr_notes, xio_free_notes},
                          {xio_rd_file_links, xio_put_file_links, xio_wr_file_links, xio_free_file_links}};
    for (const Kind& kind : kinds) {
        // Held by another user, or by the one who deletes the record and writes afterwards all the same.
        for (const auto& [written, byAnother] : {std::pair{true, true}, {false, true}, {true, false}}) {
            file.Read(kCustomer, Customer(1));
            ASSERT_EQ(kind.read(file, kCustomer, kLock), Status::Ok);
            // A text is stored first, so the deletion has something to take along.
            kind.put(file, "old");
            ASSERT_EQ(kind.write(file, kCustomer), Status::Ok);
            DataFile other = DataFile::Open(kPath);
            // The second user opens the file in each case, but when byAnother is false the
            // deleting user is the holder as well.
            const DataFile& holder = byAnother ? other : file;
            holder.Read(kCustomer, Customer(1));
            ASSERT_EQ(kind.read(holder, kCustomer, kLock), Status::Ok);
            // Another user's hold on the attachment does not stop the deletion of the record.
            ASSERT_EQ(xio_del_record(file, kCustomer), Status::Ok);
            if (written) {
                kind.put(holder, "written after");
                // Holding the lock is not enough: with the record gone, the write has nothing to
                // attach to.
                EXPECT_EQ(kind.write(holder, kCustomer), Status::NotFound) << byAnother;
            } else {
                EXPECT_EQ(kind.free(holder), Status::Ok);
            }
            other.Close();
            // The record returns under its old key, and with it would any text that was still
            // waiting in the file.
            ASSERT_EQ(xio_wr_record(file, kCustomer, nullptr), Status::Ok);
            EXPECT_EQ(Note(file), "none") << written << byAnother;
            EXPECT_THAT(Links(file), testing::IsEmpty()) << written << byAnother;
        }
    }
}

// Letting go of a note or links whose record another user has deleted meanwhile leaves this user's file
// where the record stood, as it was with nothing held: the record is not there, and reading on either way
// gives its neighbours.
TEST_F(Attachments, LettingGoOfANoteWhoseRecordWentLeavesTheFileAtItsPlace)
{
    enum Held { kNothing, kNote, kLinks };
    file.Add(kCustomer, Customer(3));
    for (const int code : {2, 3}) { // one with a record after it, and the last
        std::map<Held, std::string> answers;
        // The pass with nothing held must come first: its answers are the measure for the other
        // two, and each pass compares at its end.
        for (const Held held : {kNothing, kNote, kLinks}) {
            const DataFile other = DataFile::Open(kPath);
            ASSERT_EQ(other.Read(kCustomer, Customer(code)), Status::Ok);
            if (held == kNote) {
                ASSERT_EQ(WriteNote(other, "old"), Status::Ok);
                // Writing gave up the lock, so the note is read again to hold it.
                ASSERT_EQ(xio_rd_notes(other, kCustomer, kLock), Status::Ok);
            } else if (held == kLinks) {
                ASSERT_EQ(xio_rd_file_links(other, kCustomer, kLock), Status::Ok);
                xio_put_file_links(other, "old.txt");
                ASSERT_EQ(xio_wr_file_links(other, kCustomer), Status::Ok);
                ASSERT_EQ(xio_rd_file_links(other, kCustomer, kLock), Status::Ok);
            }
            ASSERT_EQ(file.Read(kCustomer, Customer(code)), Status::Ok);
            ASSERT_EQ(xio_del_record(file, kCustomer), Status::Ok);
            // With nothing held, freeing the note still answers Ok, so that pass takes the same
            // path.
            ASSERT_EQ(held == kLinks ? xio_free_file_links(other) : xio_free_notes(other), Status::Ok);
            // The order matters, as each read moves on from where the last one stopped. With
            // customer 2 deleted, its neighbours are 1 and 3; with 3 deleted, none follows.
            for (const auto read : {xio_rd_current, xio_rd_previous, xio_rd_next}) {
                const short status = read(other, kCustomer, kPrimaryKey, kNoLock);
                answers[held] +=
                    std::to_string(status) + (status == Status::Ok ? ":" + other.Get("CODE") : "") + " ";
            }
            // Puts the record back for the next pass.
            ASSERT_EQ(file.Add(kCustomer, Customer(code)), Status::Ok);
            EXPECT_EQ(answers[held], answers[kNothing]) << held << " at " << code;
        }
        EXPECT_THAT(Links(file), ElementsAre());
    }
}

// Letting go of a held note after reading on past either end of the file leaves the file at that end, as it
// was with nothing held: reading back from the end gives the last record.
TEST_F(Attachments, LettingGoOfANoteAfterReadingPastAnEndLeavesTheFileThere)
{
    file.Add(kCustomer, Customer(3));
    // The scans start at 1 and at 3, so both need a note to hold.
    for (const int code : {1, 3}) {
        ASSERT_EQ(file.Read(kCustomer, Customer(code)), Status::Ok);
        ASSERT_EQ(WriteNote(file, "kept"), Status::Ok);
    }
    struct Row {
        int start;
        decltype(&xio_rd_next) read, back;
    };
    // From 1 the scan runs forward past the last record, from 3 backward past the first; back is
    // the opposite direction.
    for (const auto& [start, read, back] :
         {Row{1, xio_rd_next, xio_rd_previous}, Row{3, xio_rd_previous, xio_rd_next}}) {
        std::map<bool, std::string> answers;
        // The pass without a hold gives the answers that the other is compared with.
        for (const bool noted : {false, true}) {
            ASSERT_EQ(file.Read(kCustomer, Customer(start)), Status::Ok);
            if (noted) {
                ASSERT_EQ(xio_rd_notes(file, kCustomer, kLock), Status::Ok);
            }
            // The empty body is meant: the loop reads until a status other than Ok, which leaves
            // the file past its end.
            while (read(file, kCustomer, kPrimaryKey, kNoLock) == Status::Ok) {
            }
            if (noted) {
                ASSERT_EQ(xio_free_notes(file), Status::Ok);
            }
            // Reading back comes first, and reading the current record then shows whether the file
            // really stands there.
            for (const auto step : {back, xio_rd_current}) {
                const short status = step(file, kCustomer, kPrimaryKey, kNoLock);
                answers[noted] +=
                    std::to_string(status) + (status == Status::Ok ? ":" + file.Get("CODE") : "") + " ";
            }
        }
        EXPECT_EQ(answers[true], answers[false]) << "from " << start;
    }
}

} // namespace
} // namespace kn::test
