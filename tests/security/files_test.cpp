/*
 * Checks how the operator file kn.opr and application files such as QB.sec keep their entries:
 * what is written comes back, concurrent writers lose nothing, and a file that is damaged, held or
 * foreign is refused with its message. Tests build a sound file through OprFile or SecFile, keep
 * its bytes with Contents, and put altered copies in its place. Where a call may end the program
 * it runs under Watch, and the exit code and the shown text tell what became of it. Handles share
 * the files on disk, so the order in which they open and close matters.
 */
#include "base/path.h"
#include "folders/security.h"
#include "folders/security/detail/application_file.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/paths.h"
#include "tests/support/application.h"
#include "tests/support/child.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace kn::test {
namespace {

SecurityOperator Operator(const char* name, const char* password = "p")
{
    SecurityOperator entry(name);
    entry.SetPassword(password);
    return entry;
}

size_t SizeOf(const char* name)
{
    return Contents(knPath::Security(name)).size();
}

// The calls get a pointer without a length, so the text runs to its first zero byte; a zero made
// by scrambling would cut it short for xs_decrypt.
TEST(Scrambler, IsReversibleChangesEveryByteAndMakesNoZero)
{
    std::string clear;
    // Runs through 1 to 255 without a zero: index 36 gives 252 + 1 = 253, index 37 gives 259 % 255
    // + 1 = 5. As 7 and 255 have no common factor, each value turns up within 255 bytes.
    for (int index = 0; index < 2000; ++index)
        clear += static_cast<char>(1 + index * 7 % 255);
    std::string text = clear;
    xs_encrypt(text.data());
    for (size_t index = 0; index < text.size(); ++index)
        ASSERT_TRUE(text[index] != '\0' && text[index] != clear[index]) << index;
    xs_decrypt(text.data());
    EXPECT_EQ(text, clear);
}

TEST(OperatorFile, KeepsItsEntriesPackedAndItsGroupsTrue)
{
    InstallSystem();
    OprFile file, reader;
    // The reader stays open through the changes below and must see what the other handle writes.
    ASSERT_TRUE(file.Create() && reader.Open(OprFile::Read, true));
    EXPECT_EQ(SizeOf("kn.opr"), 33u);
    EXPECT_TRUE(file.WriteOperator(Operator("BC")));
    EXPECT_EQ(SizeOf("kn.opr"), 97u);

    SecurityGroup group("CLERKS");
    group.AddMember("A");
    group.AddMember("BC");
    EXPECT_TRUE(file.WriteGroup(group));
    EXPECT_EQ(SizeOf("kn.opr"), 97u + 27 + 40);
    SecurityOperator first = Operator("A", "secret");
    first.AddOption(7100);
    first.AddVariableOption("7000,Weekly Totals");
    EXPECT_TRUE(file.WriteOperator(first));
    EXPECT_EQ(Contents(knPath::Security("kn.opr")).find("secret"), std::string::npos);

    SecurityOperator entry;
    // A comes first though BC was written before it: the reader does not go in order of writing.
    ASSERT_TRUE(reader.FirstOperator(entry));
    EXPECT_TRUE(entry.Password() == "secret" && entry.HasOption(7100) &&
                entry.HasVariableOption("7000,Weekly Totals"));
    // The reader stands on A when it is deleted, and must still find BC next. The same entry
    // object is filled again for BC, so A's options must not linger in it.
    EXPECT_TRUE(file.DeleteOperator("A"));
    EXPECT_TRUE(reader.NextOperator(entry) && entry.Name() == "BC" && !entry.HasOption(7100));
    EXPECT_FALSE(reader.NextOperator(entry));
    EXPECT_TRUE(reader.ReadGroup(group));
    EXPECT_EQ(group.Members(), std::vector<CString>{"BC"});
}

std::filesystem::perms ModeOf(std::string_view path)
{
    return std::filesystem::status(HostPathOf(path)).permissions();
}

// Under umask 022 a new file would lose the group's right to write and let others read, 0666
// becoming 0644; these files must come out as 0660 even so.
TEST(SecurityFiles, AreSharedByTheGroupAndReadByNobodyElse)
{
    using std::filesystem::perms;
    InstallSystem();
    // The umask belongs to the whole process, so it is put back once the files are made.
    const mode_t before = umask(022);
    ASSERT_TRUE(OprFile().Create());
    SecFile application;
    ASSERT_TRUE(application.Open("QB", SecFile::SharedUpdate) &&
                application.WriteGroupOptions(GroupOptions("A")));
    application.Close();
    umask(before);

    constexpr perms kGroupShares =
        perms::owner_read | perms::owner_write | perms::group_read | perms::group_write;
    EXPECT_EQ(ModeOf(knPath::Security("kn.opr")), kGroupShares);
    EXPECT_EQ(ModeOf(knPath::Security("QB.sec")), kGroupShares);

    // One that is there already keeps what its owner gave it.
    std::filesystem::permissions(HostPathOf(knPath::Security("QB.sec")),
                                 perms::owner_read | perms::owner_write);
    ASSERT_TRUE(application.Open("QB", SecFile::SharedUpdate));
    application.Close();
    EXPECT_EQ(ModeOf(knPath::Security("QB.sec")), perms::owner_read | perms::owner_write);
}

TEST(ApplicationFile, SharedWritersLoseNothingAndAnEmptyFileGoes)
{
    InstallSystem();
    constexpr int kWriters = 4, kEntries = 10;
    std::vector<Child> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([=] {
            for (int number = 0; number < kEntries; ++number) {
                // Both handles are opened and closed again for each entry, so the four processes
                // keep crossing one another, with a reader on the file during each write.
                SecFile onlooker, file;
                // Writer 2's fourth entry is 3.2, so no two writers share a name.
                GroupOptions entry(Format("%d.%d", number, writer));
                // Entry 3.2 gets the options 1000 to 1003; their count, 4, is checked against the
                // name at the end.
                for (int id = 0; id <= number; ++id)
                    entry.AddOption(1000 + id);
                // Both spellings, qb and QB, lead to the same file.
                if (!onlooker.Open("qb", SecFile::Read) || !file.Open("QB", SecFile::SharedUpdate) ||
                    !file.WriteGroupOptions(entry))
                    return 1;
            }
            return 0;
        });
    }
    for (Child& writer : writers)
        EXPECT_EQ(writer.Wait(), 0);

    const SecNamesIterator names;
    SecFile file;
    ASSERT_TRUE(names.Valid() && file.Open(names.Abbr(), SecFile::Update));
    EXPECT_EQ(std::ssize(file.GroupNames()), kWriters * kEntries);
    for (const CString& name : file.GroupNames()) {
        GroupOptions entry(name);
        EXPECT_TRUE(file.ReadGroupOptions(entry) && file.DeleteGroupOptions(name));
        EXPECT_EQ(std::ssize(entry.Options().Ids().Values()), ParseInt(name) + 1) << name;
    }
    file.Close();
    EXPECT_FALSE(FileExists(knPath::Security("QB.sec")));
}

// Whether the operator file opens, and what a failure says: with the report flag it is fatal, but for a
// file in use in the foreground; without it the open only fails, but for a file cut short.
TEST(OperatorFile, OpensOnlyWhenWholeAndSaysWhyNot)
{
    InstallSystem();
    {
        OprFile file;
        ASSERT_TRUE(file.Create() && file.WriteOperator(Operator("BC")));
    }
    const std::string good = Contents(knPath::Security("kn.opr"));
    // Flips the lowest bit of one byte, which is enough to make it wrong.
    const auto changed = [&](size_t at) {
        std::string file = good;
        file[at] ^= 1;
        return file;
    };
    constexpr int kOpened = 10, kRefused = 11;
    constexpr const char* kMissing = "is missing from the security folder";
    constexpr const char* kShort = "is cut short or belongs to another version";
    constexpr const char* kDamaged = "(kn.opr) is damaged";
    constexpr const char* kHeld = "(kn.opr) is in use";
    constexpr const char* kInUse = "Operator file in use.";
    struct Case {
        const char* situation;
        std::optional<std::string> file; // none: missing
        bool held, background;
        const char *reported, *unreported; // what each shows; "" for nothing, and then the open fails
    };
    // The sound file holds one operator and is 97 bytes long. Cut to 28 bytes it counts as cut
    // short, which is fatal with or without the report flag; cut to 49, or by its last byte, it
    // counts as damaged, which is told only with the flag.
    for (const Case& c : {
             Case{"whole", good, false, false, nullptr, nullptr},
             {"missing", std::nullopt, false, false, kMissing, ""},
             {"cut short", good.substr(0, 28), false, false, kShort, kShort},
             {"of another version", changed(0), false, false, kShort, ""},
             {"with another count", changed(9), false, false, kDamaged, ""},
             {"with another header check", changed(13), false, false, kDamaged, ""},
             {"with its index cut short", good.substr(0, 29 + 20), false, false, kDamaged, ""},
             {"with a body cut short", good.substr(0, good.size() - 1), false, false, kDamaged, ""},
             {"in use", good, true, false, kInUse, kInUse},
             {"in use, in the background", good, true, true, kHeld, ""},
         }) {
        if (c.file)
            PutFile(knPath::Security("kn.opr"), *c.file);
        else
            std::filesystem::remove(HostPathOf(knPath::Security("kn.opr")));
        // Held by this process while the child below tries to open the same file.
        OprFile holder;
        ASSERT_TRUE(!c.held || holder.Open(OprFile::Update, true)) << c.situation;
        for (const bool report : {true, false}) {
            const Outcome outcome = Watch([&] {
                // Made only for a background run, and declared outside the condition so that it
                // lives until the open.
                std::optional<Application> application;
                if (c.background)
                    application.emplace(Application::RunModes{.background = true});
                std::exit(OprFile().Open(OprFile::Update, report) ? kOpened : kRefused);
            });
            const char* const shown = report ? c.reported : c.unreported;
            const std::string at = std::string(c.situation) + (report ? ", reported" : ", unreported");
            if (!shown) {
                EXPECT_TRUE(outcome.exitCode == kOpened && outcome.shown.empty())
                    << at << ": " << outcome.shown;
                continue;
            }
            // Compares the pointers, which works because the table uses the constant kInUse
            // itself. A file in use in the foreground is told yet not fatal, and a silent failure
            // is not fatal either.
            const bool fatal = shown != kInUse && *shown != '\0';
            // A fatal error leaves with another code than kRefused, for Open does not return.
            EXPECT_EQ(outcome.exitCode == kRefused, !fatal) << at;
            EXPECT_NE(outcome.exitCode, kOpened) << at;
            if (*shown == '\0')
                EXPECT_TRUE(outcome.shown.empty()) << at << ": " << outcome.shown;
            else
                EXPECT_THAT(c.background ? outcome.log : outcome.shown, testing::HasSubstr(shown)) << at;
        }
    }
}

// Every change rewrites the file: wherever the disk fails, the change is reported and the file stays whole.
TEST(SecurityFiles, AChangeThatCannotBeWrittenIsReportedAndLeavesTheFileAsItWas)
{
    InstallSystem();
    {
        OprFile file;
        SecurityGroup group("CLERKS");
        group.AddMember("BC");
        SecFile options;
        OperatorOptions entry("BC");
        entry.AddOption(2010);
        ASSERT_TRUE(file.Create() && file.WriteOperator(Operator("BC")) && file.WriteGroup(group) &&
                    options.Open("QB", SecFile::SharedUpdate) && options.WriteOperatorOptions(entry));
    }
    const std::string operators = Contents(knPath::Security("kn.opr"));
    const std::string options = Contents(knPath::Security("QB.sec"));

    // kStruck: the write failed, the change reported it and both files are as before. kAllDone:
    // the change succeeded before the failing write was reached.
    enum Result { kAllDone, kStruck, kWrong };
    struct Case {
        const char* change;
        std::function<bool()> make;
    };
    const std::vector<Case> cases = {
        {"a new operator",
         [] {
             OprFile file;
             return file.Open(OprFile::Update, true) && file.WriteOperator(Operator("A", "secret"));
         }},
        {"a shorter group",
         [] {
             OprFile file;
             return file.Open(OprFile::Update, true) && file.WriteGroup(SecurityGroup("CLERKS"));
         }},
        {"an operator deleted from its groups",
         [] {
             OprFile file;
             return file.Open(OprFile::Update, true) && file.DeleteOperator("BC");
         }},
        {"new application options",
         [] {
             SecFile file;
             OperatorOptions entry("ZED");
             entry.AddVariableOption("7000,Weekly Totals");
             return file.Open("QB", SecFile::SharedUpdate) && file.WriteOperatorOptions(entry);
         }},
        {"application options deleted",
         [] {
             // BC's is the only entry, so this would empty QB.sec, and an empty file is deleted at
             // the close.
             SecFile file;
             return file.Open("QB", SecFile::SharedUpdate) && file.DeleteOperatorOptions("BC");
         }},
    };
    for (const Case& c : cases) {
        // Fails the first write, then the second and so on, until the change gets by without
        // reaching the failing one. A change of three writes takes four rounds.
        for (int write = 1;; ++write) {
            // The files are on disk and outlive the child, so each round starts from the same
            // bytes.
            PutFile(knPath::Security("kn.opr"), operators);
            PutFile(knPath::Security("QB.sec"), options);
            const Outcome outcome = Watch([&] {
                // Set inside the child, so the PutFile calls above are not hit.
                const ScopedFault fault(DiskOperation::Write, write, FaultEffect::FailHalfway);
                const bool changed = c.make();
                if (!fault.Struck())
                    std::exit(changed ? kAllDone : kWrong);
                const bool whole = Contents(knPath::Security("kn.opr")) == operators &&
                                   Contents(knPath::Security("QB.sec")) == options;
                std::exit(!changed && whole ? kStruck : kWrong);
            });
            ASSERT_NE(outcome.exitCode, kWrong) << c.change << ", write " << write;
            if (outcome.exitCode == kAllDone)
                break;
            EXPECT_THAT(outcome.shown, testing::HasSubstr("Disk is full")) << c.change << ", write " << write;
            ASSERT_LT(write, 20) << c.change;
        }
    }
}

// What would not fit is fatal before anything is written.
TEST(SecurityFiles, AnEntryOrAnIndexTooLargeEndsTheProgramAndChangesNothing)
{
    InstallSystem();
    SecFile options;
    ASSERT_TRUE(OprFile().Create() && options.Open("QB", SecFile::SharedUpdate));
    // As many entries as the index holds: these are all written, and one more is fatal below.
    constexpr int kMostEntries = 1213;
    for (int entry = 0; entry < kMostEntries; ++entry)
        ASSERT_TRUE(options.WriteGroupOptions(GroupOptions(Format("%d", entry))));
    options.Close();
    const std::string full = Contents(knPath::Security("QB.sec"));
    const std::string empty = Contents(knPath::Security("kn.opr"));

    const Outcome index = Watch([] {
        SecFile file;
        if (file.Open("QB", SecFile::SharedUpdate))
            file.WriteOperatorOptions(OperatorOptions("ONE MORE"));
    });
    const Outcome body = Watch([] {
        SecurityGroup group("ALL");
        // 1600 names of 20 digits make 32000 characters; the zeros in front keep them equally long
        // and the numbers keep them different.
        for (int member = 0; member < 1600; ++member)
            group.AddMember(Format("%020d", member));
        OprFile file;
        if (file.Open(OprFile::Update, true))
            file.WriteGroup(group);
    });
    for (const Outcome* outcome : {&index, &body}) {
        EXPECT_NE(outcome->exitCode, 0);
        EXPECT_THAT(outcome->shown, testing::HasSubstr("SecIOBuffer > MAX_BUFFER"));
    }
    EXPECT_EQ(Contents(knPath::Security("QB.sec")), full);
    EXPECT_EQ(Contents(knPath::Security("kn.opr")), empty);
}

// A file that is not of the application asked for stays as it is, and says so.
TEST(ApplicationFile, OpensOnlyTheFileOfItsApplication)
{
    InstallSystem();
    {
        SecFile file;
        OperatorOptions entry("A");
        entry.AddOption(2010);
        ASSERT_TRUE(file.Open("QB", SecFile::SharedUpdate) && file.WriteOperatorOptions(entry));
    }
    const std::string good = Contents(knPath::Security("QB.sec"));
    const auto changed = [&](size_t at) {
        std::string file = good;
        file[at] ^= 1;
        return file;
    };
    // QB's own bytes, unaltered under the name GL.sec, are refused too, so the file must itself
    // say whose it is. The other rows flip one bit or cut the file to 40 bytes.
    for (const auto& [situation, file] : std::vector<std::pair<const char*, std::string>>{
             {"of another application", good},
             {"of another version", changed(0)},
             {"with another count", changed(13)},
             {"with another check value", changed(29)},
             {"with its index cut short", good.substr(0, 40)},
         }) {
        PutFile(knPath::Security("GL.sec"), file);
        const Outcome outcome = Watch([] {
            SecFile gl;
            std::exit(gl.Open("gl", SecFile::SharedUpdate) ? 1 : 0);
        });
        EXPECT_EQ(outcome.exitCode, 0) << situation;
        EXPECT_EQ(outcome.shown, "The security file GL.SEC is incompatible.\n") << situation;
        // SharedUpdate makes a missing file, but must not replace one that it refuses.
        EXPECT_EQ(Contents(knPath::Security("GL.sec")), file) << situation;
    }

    // A name of four letters, or with a slash, backslash or colon, is refused without a file being
    // made, as the count below shows.
    for (const char* application : {"", "ABCD", "Q/B", "Q\\B", "C:"}) {
        SecFile file;
        EXPECT_FALSE(file.Open(application, SecFile::SharedUpdate)) << application;
    }
    EXPECT_THAT(FindFiles(knPath::Security("*.SEC")), testing::SizeIs(2)) << "QB.sec and GL.sec only";
}

// An application file is deleted when it has no entries, but never from under another handle.
TEST(ApplicationFile, IsNotDeletedWhileAnotherHandleHasItOpen)
{
    InstallSystem();
    SecFile reader, writer;
    // Neither handle has written an entry when the reader closes. If that close deleted the empty
    // file, the writer's entry would be lost with it.
    ASSERT_TRUE(reader.Open("QB", SecFile::Read) && writer.Open("QB", SecFile::SharedUpdate));
    reader.Close();
    OperatorOptions entry("A");
    entry.AddOption(2010);
    ASSERT_TRUE(writer.WriteOperatorOptions(entry));
    writer.Close();

    SecFile file;
    OperatorOptions stored("A");
    ASSERT_TRUE(file.Open("QB", SecFile::Read) && file.ReadOperatorOptions(stored));
    EXPECT_TRUE(stored.HasOption(2010));
}

} // namespace
} // namespace kn::test
