/*
 * Checks the company's control file, kn.ctl: its exact layout, the conversion of older versions,
 * and what is left on disk when reading, writing or converting fails. The xc_ functions work on
 * one shared copy in memory: opening a file fills it, the put functions change it, and
 * xc_wr_control_file stores it. Tests that need a status instead of a message read into a
 * knControlFile of their own. Failures come from a ScopedFault, which counts the disk operations
 * from where it is made and ends with its scope; code that may end the program runs under Watch or
 * in a Child.
 */
#include "base/path.h"
#include "base/preferences.h"
#include "folders/control.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "tests/support/application.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace kn::test {
namespace {

class ControlFile : public testing::Test {
protected:
    ControlFile() { InstallSystem(); }

    // One of everything.
    static void Create()
    {
        // Starts from an empty shared copy, since the puts below add to what it holds.
        xc_init_control_file();
        const xc_control_def company{.name = "Acme", .batch_totals = 1, .application_settings = "kept"};
        const xc_file_def macros{.kind = "MAC", .directory = R"(D:\Macros)"};
        const xc_section_def section{.description = "Region", .width = 3, .separator = '-', .capitals = 1};
        const xc_interface_def interface {
            .application = "ap", .target = "GL", .posting = Posting::Automatic
        };
        xc_put_control_def(&company);
        xc_put_file_control_def(&macros);
        xc_put_section_def(12, 1, &section);
        xc_activate_interface(&interface);
        // One key in two spellings: it is stored once, as the count in the header shows.
        xc_activate_alt_key("APm", 2);
        xc_activate_alt_key("apM", 2);
        xc_put_custom_list(40, "b,a,b");
        xc_put_custom_list(7, "x,x");
        const short file = xc_create_control_file(ControlFileMode::Write);
        // ASSERT returns from the function it stands in, so Create has to be void.
        ASSERT_EQ(xc_wr_control_file(file), 1);
        xc_cls_control_file(file);
        // Without the shared copy, what a test sees next must come from the file.
        xc_free_control_object();
    }

    // The name in the shared copy, which may differ from the one on disk.
    static std::string Company()
    {
        xc_control_def record;
        xc_get_control_def(&record);
        return record.name;
    }

    // Two file locations, the first of them without a kind, and the settings of the first version.
    static std::string OldFile(const std::string& version)
    {
        // Before 1.2 a location took 50 bytes: 8 for the kind and 42 for the directory.
        const size_t locationSize = version == "1.2" ? 264 : 50;
        ByteWriter old;
        old.FixedText(version, 6);
        old.Write<int16_t>(2);
        old.Seek(14).Text("Old Company");
        old.Seek(14 + 68).Text("Second line");
        // These four numbers are settings in version 1.0 only. In 1.1 and 1.2 the same bytes
        // belong to the application settings, so a conversion must keep them there.
        old.Seek(14 + 154).Write<int16_t>(1); // extended logging
        old.Seek(14 + 156).Write<int16_t>(1); // error beep
        old.Seek(14 + 160).Write<int16_t>(1); // audit trail
        old.Seek(14 + 176).Write<int16_t>(4); // date style
        // The header takes 14 bytes and the record 192 in version 1.0, 225 later. For 1.1 the
        // locations start at 239, and the second of them at 289.
        const size_t locations = 14 + (version == "1.0" ? 192 : 225);
        old.Seek(locations + locationSize).Text("PRN");
        // Fills the directory to its full width, so that the file ends where its last location
        // does.
        old.Seek(locations + locationSize + 8).FixedText("D:", locationSize - 8);
        return std::string(AsText(old.View()));
    }

    // Goes past the shared copy and returns the status, with no message and no end of the program.
    static ControlFileStatus Read(knControlFile& settings)
    {
        return settings.Read(File("kn.ctl", GENERIC_READ, kShareAll));
    }
};

TEST_F(ControlFile, EverySettingSurvivesInTheExactLayout)
{
    Create();
    const std::string bytes = Contents("kn.ctl");
    // The header of 16 bytes and the record of 225 make 241. Then come two locations, one entry
    // each of the alternate keys, interfaces and sections (6, 14 and 40 bytes together), two list
    // entries of 8, and the list texts with their terminators: 855 in all.
    EXPECT_EQ(bytes.size(), 241u + 2 * 264 + 6 + 14 + 40 + 2 * 8 + 4 + 6);
    // Six bytes of version, then five counts of two bytes, low byte first: two locations, three
    // tables with one entry, two lists.
    EXPECT_EQ(bytes.substr(0, 16), std::string("1.3\0\0\0\2\0\1\0\1\0\1\0\2\0", 16));
    // The lists are stored by field number: 7 comes before 40, though Create puts it last.
    EXPECT_EQ(bytes.substr(bytes.size() - 10), std::string("x,x\0b,a,b\0", 10));

    const short file = xc_open_control_file(ControlFileMode::Write);
    EXPECT_EQ(Company(), "Acme");
    // No location was put for "log", yet the answer is the MAC directory, with a backslash added
    // on the way out.
    xc_file_def logs{.kind = "log"};
    EXPECT_EQ(xc_get_file_control_def(&logs), 1);
    EXPECT_STREQ(logs.directory, R"(D:\Macros\)");
    xc_section_def section;
    xc_get_section_def(12, 1, &section);
    EXPECT_TRUE(section.separator == '-' && section.capitals && !section.right_justify && section.width == 3);
    xc_interface_def interface {
        .application = "AP", .target = "gl"
    };
    EXPECT_EQ(xc_get_interface_def(&interface), 1);
    // Active for 2 and not for 1, so the sum is 1.
    EXPECT_EQ(xc_alt_key_active("APM", 2) + xc_alt_key_active("APM", 1), 1);

    // An empty directory removes the location, as a null section and an empty list remove theirs
    // below. The spellings differ from those in Create, so the removals must ignore case.
    const xc_file_def noMacros{.kind = "mac"};
    xc_put_file_control_def(&noMacros);
    xc_put_section_def(12, 1, nullptr);
    xc_deactivate_interface(&interface);
    xc_deactivate_alt_key("apm", 2);
    xc_put_custom_list(7, "");
    xc_put_custom_list(40, "");
    EXPECT_EQ(xc_wr_control_file(file), 1);
    // Of the two locations, the one beside MAC stays: 505 bytes.
    EXPECT_EQ(Contents("kn.ctl").size(), 241u + 264);

    // A directory that fills its field gets no backslash.
    xc_file_def longest{.kind = "RPT"};
    // The last byte keeps the zero from the initialization and ends the text.
    std::fill_n(longest.directory, sizeof longest.directory - 1, 'x');
    xc_put_file_control_def(&longest);
    xc_file_def reports{.kind = "rpt"};
    EXPECT_EQ(xc_get_file_control_def(&reports), 1);
    EXPECT_EQ(std::string(reports.directory), std::string(sizeof reports.directory - 1, 'x'));
}

TEST_F(ControlFile, TheCatalogueDecidesAnInterfaceThatTheCompanyHasNot)
{
    PutFile(JoinPath(kSystemFolder, R"(misc\kn.dst)"), "AP N Y Y A Y GL Ledger\nAP N N Y A Y JC Jobs\n");
    xc_interface_def ledger{.application = "AP", .target = "GL"}, jobs{.application = "AP", .target = "JC"};
    // The two lines differ in their second flag. With Y the interface counts as there and takes
    // its posting from the A; with N the answer is 0 and Manual, despite the same A.
    EXPECT_EQ(xc_get_interface_def(&ledger), 1);
    EXPECT_TRUE(ledger.create_entries && ledger.posting == Posting::Automatic);
    EXPECT_EQ(xc_get_interface_def(&jobs), 0);
    EXPECT_TRUE(!jobs.create_entries && jobs.posting == Posting::Manual);
}

TEST_F(ControlFile, OlderVersionsAreConverted)
{
    // Version 1.0 has to come last: it alone moves settings into the preferences, and the check of
    // Extended Logging expects them unset in the rounds before.
    for (const std::string version : {"1.2", "1.1", "1.0"}) {
        PutFile("kn.ctl", OldFile(version));
        char name[34];
        EXPECT_EQ(xc_get_company_name("kn.ctl", name), 1);
        EXPECT_STREQ(name, "Old Company");

        // Opening converts the file on disk even for reading.
        xc_cls_control_file(xc_open_control_file(ControlFileMode::Read));
        // The 264-byte locations of 1.2 are both taken over. From the shorter ones of 1.1 and 1.0,
        // the location without a kind is dropped: 505 bytes instead of 769.
        EXPECT_EQ(Contents("kn.ctl").size(), 241u + (version == "1.2" ? 2 : 1) * 264) << version;
        EXPECT_FALSE(FileExists("new.ctl"));
        const xc_control_def& record = xc_get_control_object()->Record();
        EXPECT_STREQ(record.address_2, "Second line");
        // The 1 that OldFile writes for extended logging stays here in 1.1 and 1.2, and is cleared
        // in 1.0, where it becomes a preference.
        EXPECT_EQ(record.application_settings[0], version != "1.0");
        // The directory as stored, without the backslash that xc_get_file_control_def adds.
        EXPECT_STREQ(xc_get_control_object()->FindLocation("prn")->directory, "D:");
        EXPECT_EQ(PreferenceFlag(PrefStore::General, "General", "Extended Logging"), version == "1.0");
    }
    // What the 1.0 round left: date style 4 is kept as 5, and audit trail 1 as 2.
    EXPECT_EQ(PreferenceNumber(PrefStore::General, "General", "Date Style"), 5);
    EXPECT_EQ(PreferenceNumber(PrefStore::SystemFolder, "General", "Left Margin"), 500);
    EXPECT_EQ(PreferenceNumber(PrefStore::General, "General", "Audit Trail"), 2);
    EXPECT_TRUE(PreferenceFlag(PrefStore::User, "General", "Error Beep"));
    EXPECT_FALSE(PreferenceFlag(PrefStore::General, "General", "Cover Page"));
}

// A company that keeps no table at all: its file is the header and the record. The folder search reads the
// name that opening the file reads.
TEST_F(ControlFile, TheCompanyOfAFileWithoutTablesIsNamedInEveryVersion)
{
    for (const auto& [version, header, record] :
         {std::tuple{"1.0", 14, 192}, {"1.1", 14, 225}, {"1.2", 14, 225}, {"1.3", 16, 225}}) {
        // The literal is split because a hexadecimal escape takes in all the hex digits after it,
        // and the c of "ckerei" is one.
        constexpr char kCompany[] = "B\xE4"
                                    "ckerei M\xFCller & S\xF6hne";
        ByteWriter file;
        file.FixedText(version, 6);
        file.Seek(header).Text(kCompany);
        // Brings the file to exactly header and record, 206 bytes for 1.0 and 241 for 1.3, with no
        // table counted.
        file.Seek(header + record);
        PutFile("kn.ctl", std::string(AsText(file.View())));
        char name[34] = "";
        EXPECT_EQ(xc_get_company_name("kn.ctl", name), 1) << version;
        EXPECT_STREQ(name, kCompany) << version;
        xc_cls_control_file(xc_open_control_file(ControlFileMode::Read));
        EXPECT_EQ(Company(), kCompany) << version;
    }
}

TEST_F(ControlFile, PreferencesKeptElsewhereAreLeftAlone)
{
    xpref_put_string(PrefStore::SystemFolder, "General", "Preferences Storage", "4");
    PutFile("kn.ctl", OldFile("1.0"));
    xc_cls_control_file(xc_open_control_file(ControlFileMode::Write));
    EXPECT_EQ(Company(), "Old Company");
    // Neither store gets the old date style, though the conversion itself succeeds.
    EXPECT_EQ(PreferenceText(PrefStore::SystemFolder, "General", "Date Style"), std::nullopt);
    EXPECT_EQ(PreferenceText(PrefStore::General, "General", "Date Style"), std::nullopt);
    EXPECT_EQ(PreferenceNumber(PrefStore::SystemFolder, "General", "Preferences Storage"), 4);
}

TEST_F(ControlFile, AConversionThatFailsLeavesTheOldFile)
{
    const std::string old = OldFile("1.1");
    // The fault strikes either while new.ctl is written or when it is to take the place of kn.ctl.
    // A 1.1 file moves no settings, so no write to the preferences comes first.
    for (const auto operation : {DiskOperation::Write, DiskOperation::Rename}) {
        PutFile("kn.ctl", old);
        const ScopedFault fault(operation, 1, FaultEffect::FailHalfway);
        EXPECT_EQ(xc_open_control_file(ControlFileMode::Write), kControlFileNotOpen);
        EXPECT_TRUE(fault.Struck());
        EXPECT_EQ(Contents("kn.ctl"), old);
        EXPECT_FALSE(FileExists("new.ctl"));
    }
}

// An old file that only its owner may read, in a folder whose umask lets the group read and beside what an
// earlier conversion left readable by everyone: the converted file is no more readable than it, where a kill
// leaves it and once it has taken the old one's place.
TEST_F(ControlFile, AConvertedFileIsNoMoreReadableThanTheOldOne)
{
    // Under this mask a file created in the usual way could be read by the group, which would show
    // in the mode checked below.
    const ScopedUmask groupReads(0007);
    for (const bool killed : {true, false}) {
        PutFile("kn.ctl", OldFile("1.1"));
        ASSERT_EQ(chmod(HostPathOf("kn.ctl").c_str(), 0600), 0);
        PutFile("new.ctl", "left over");
        ASSERT_EQ(chmod(HostPathOf("new.ctl").c_str(), 0666), 0);
        // The fault that kills ends its whole process, so the conversion runs in a child.
        const int ended = Child([&] {
                              std::optional<ScopedFault> kill;
                              if (killed)
                                  kill.emplace(DiskOperation::Write, 1, FaultEffect::Kill);
                              xc_cls_control_file(xc_open_control_file(ControlFileMode::Write));
                              return 0;
                          }).Wait();
        ASSERT_EQ(ended, killed ? Child::kKilled : 0);
        ASSERT_EQ(FileExists("new.ctl"), killed);
        EXPECT_EQ(ModeOf(killed ? "new.ctl" : "kn.ctl"), 0600) << killed;
    }
}

// The first version's settings move into the preferences as its file is converted: a disk that refuses
// one of them leaves the old file to be converted again, and never a company without them.
TEST_F(ControlFile, AConversionKeepsTheFirstVersionsSettingsOrLeavesTheOldFile)
{
    const std::string old = OldFile("1.0");
    // Fails the first write, then the second, and so on, until an opening needs fewer writes than
    // the number to fail.
    for (int write = 1;; ++write) {
        SCOPED_TRACE(write);
        // Removes the preferences that earlier rounds stored; otherwise a setting lost in this
        // round would still be found.
        ASSERT_TRUE(!FileExists(knPath::System("kn.ini")) || DeleteFile(knPath::System("kn.ini")));
        ASSERT_TRUE(!FileExists("KNWIN.INI") || DeleteFile("KNWIN.INI"));
        xpref_put_string(PrefStore::User, "General", "Error Beep", nullptr);
        PutFile("kn.ctl", old);
        // Held in an optional so that the fault can end before the file is closed and the checks
        // read the disk.
        std::optional<ScopedFault> fault(std::in_place, DiskOperation::Write, write);
        const short file = xc_open_control_file(ControlFileMode::Read);
        const bool struck = fault->Struck();
        fault.reset();
        xc_cls_control_file(file);
        if (file == kControlFileNotOpen) {
            EXPECT_EQ(Contents("kn.ctl"), old);
            continue;
        }
        EXPECT_EQ(PreferenceNumber(PrefStore::General, "General", "Date Style"), 5);
        EXPECT_EQ(PreferenceNumber(PrefStore::General, "General", "Audit Trail"), 2);
        EXPECT_TRUE(PreferenceFlag(PrefStore::General, "General", "Extended Logging"));
        EXPECT_EQ(PreferenceNumber(PrefStore::General, "General", "Bottom Margin"), 500);
        EXPECT_TRUE(PreferenceFlag(PrefStore::User, "General", "Error Beep"));
        // No write failed, so each of them has had its turn. An opening that succeeds in spite of
        // a failed write must still pass the checks above, and the loop goes on.
        if (!struck)
            break;
    }
}

TEST_F(ControlFile, AFailingWriteLeavesTheFileAsItWas)
{
    Create();
    const std::string before = Contents("kn.ctl");
    // The long list alone has more bytes than the whole file of 855; the empty one removes its
    // entry and makes the file shorter. A failed write has to undo both.
    for (const std::string& list : {std::string(2000, 'x'), std::string()}) {
        knControlFile settings;
        ASSERT_EQ(Read(settings), ControlFileStatus::Ok);
        settings.Record().name[0] = 'Z';
        settings.PutCustomList(40, list);
        // Both rounds expect WriteFailed, so a store takes at least two disk writes. The settings
        // keep their changes, and the second round tries the same store again.
        for (int write = 1; write <= 2; ++write) {
            const ScopedFault fault(DiskOperation::Write, write, FaultEffect::FailHalfway);
            EXPECT_EQ(settings.Write(File("kn.ctl", kReadWrite, kShareNone)), ControlFileStatus::WriteFailed);
            EXPECT_EQ(Contents("kn.ctl"), before) << write;
        }
    }
}

TEST_F(ControlFile, ADamagedOneIsRefusedOrReadSafely)
{
    Create();
    const std::string whole = Contents("kn.ctl");
    knControlFile settings;
    // The last length tried is 854, a single byte short of the whole.
    for (size_t length = 0; length < whole.size(); length += 7) {
        PutFile("kn.ctl", whole.substr(0, length));
        EXPECT_EQ(Read(settings), ControlFileStatus::TooShort) << length;
    }
    // A version that is not known, here 0.3, gives the same status as a cut file.
    PutFile("kn.ctl", "0" + whole.substr(1));
    EXPECT_EQ(Read(settings), ControlFileStatus::TooShort);

    // A fixed seed, so that a failing round can be repeated.
    std::mt19937 random(1);
    for (int round = 0; round < 500; ++round) {
        std::string damaged = whole;
        // Odd rounds start within the 16 bytes of the header, where the version and the counts
        // are, and even ones anywhere up to 40 bytes before the end. A run has at most 40 bytes
        // and so stays inside the string.
        std::fill_n(damaged.begin() + random() % (round % 2 ? 16 : whole.size() - 40), 1 + random() % 40,
                    random());
        PutFile("kn.ctl", damaged);
        if (Read(settings) == ControlFileStatus::Ok) {
            // The name must end within its field whatever bytes were read, and settings that were
            // accepted must also be fit to store.
            EXPECT_LT(TextOf(settings.Record().name).size(), sizeof settings.Record().name);
            EXPECT_EQ(settings.Write(File("kn.ctl", kReadWrite, kShareNone)), ControlFileStatus::Ok);
        }
    }
}

TEST_F(ControlFile, AFileThatCannotBeReadIsToldAndNeverCut)
{
    Create();
    const std::string whole = Contents("kn.ctl");
    std::string newer = whole;
    newer[0] = '2';
    // Cuts into the text of the last list, while the header and the record stay whole.
    const std::string damaged = whole.substr(0, whole.size() - 3);
    const struct {
        std::string contents;
        int readFault; // the read that fails, or 0
        const char* shown;
    } cases[] = {
        {whole.substr(0, 10), 0, "is cut short"},
        {whole, 1, "cannot be read"},
        {newer, 0, "newer version"},
        {damaged, 0, "is damaged"},
        {whole, 2, "control file"},
    };
    for (const auto& [contents, readFault, shown] : cases) {
        PutFile("kn.ctl", contents);
        const Outcome outcome = Watch([&] {
            std::optional<ScopedFault> fault;
            if (readFault)
                fault.emplace(DiskOperation::Read, readFault, FaultEffect::FailOnce, ERROR_ACCESS_DENIED);
            const short file = xc_open_control_file(ControlFileMode::Write);
            // Whatever is printed here lands in the text that Watch returns, where "opened" is
            // looked for.
            if (file != kControlFileNotOpen)
                std::fputs("opened", stderr);
            // Where the program gets this far, a store without an open file must leave the disk as
            // it is.
            xc_wr_control_file(file);
        });
        EXPECT_THAT(outcome.shown, testing::HasSubstr(shown)) << shown;
        EXPECT_THAT(outcome.shown, testing::Not(testing::HasSubstr("opened"))) << shown;
        EXPECT_EQ(Contents("kn.ctl"), contents) << shown;
    }
    // Only a damaged body lets the program go on, and the copy is as it was.
    PutFile("kn.ctl", damaged);
    EXPECT_EQ(xc_open_control_file(ControlFileMode::Write), kControlFileNotOpen);
    EXPECT_EQ(Company(), "");
}

TEST_F(ControlFile, AFailedWriteIsToldAndItsChangeDropped)
{
    Create();
    const std::string before = Contents("kn.ctl");
    const Outcome outcome = Watch([] {
        const short file = xc_open_control_file(ControlFileMode::Write);
        xc_control_def company;
        xc_get_control_def(&company);
        CopyText(company.name, "Changed");
        xc_put_control_def(&company);
        {
            // The fault ends with this block, before the name is printed and the file closed.
            const ScopedFault fault(DiskOperation::Write, 1, FaultEffect::FailHalfway);
            // A store that fails returns 0 and leaves the change in the shared copy; reading the
            // file again drops it.
            if (xc_wr_control_file(file) == 0)
                xc_rd_control_file(file);
        }
        std::fputs(Company().c_str(), stderr);
        xc_cls_control_file(file);
    });
    EXPECT_THAT(outcome.shown, testing::HasSubstr("sufficient disk space"));
    // The name is printed after the message, so the text ends with what the copy holds then.
    EXPECT_THAT(outcome.shown, testing::EndsWith("Acme"));
    EXPECT_EQ(Contents("kn.ctl"), before);
}

} // namespace
} // namespace kn::test
