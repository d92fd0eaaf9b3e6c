#include "platform/sys/detail/faults.h"
#include "tests/print/fixture.h"
#include "tests/support/child.h"

#include <random>
#include <set>

namespace kn::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class PrintFile : public Printing {
protected:
    // A ledger of so many entries printed to the file of that name: what the file then holds.
    static std::string PrintedLedger(short kind, const char* name, int entries)
    {
        PrintLedger(Open(kind, name), entries);
        return Contents(name);
    }
};

TEST_F(PrintFile, HasItsHeaderAndRecordsAtTheirOffsets)
{
    const short job = Open(Destination::PrintFile, kRecorded);
    const short font = xpf_font_default(job);
    xp_print_line line{.advance = 2};
    const xp_field_desc field{{font, 2, 3, 400, 500, 6, 7, 8, 1, 0x20}, std::string(400, 'x')};
    xpf_pl_insert_field(&line, &field);
    xpf_ptr_line_print(job, &line);
    xpf_ptr_line_print(job, &line);
    xpf_ptr_vertical_tab(job, 3000);
    EXPECT_EQ(xpf_ptr_vertical_skip(job, 100), 2900);
    xpf_ptr_new_page(job);
    xp_cls_printer(job);

    const std::string bytes = Contents(kRecorded);
    const std::pair<size_t, short> words[] = {{14, 2},     {22, 11000}, {24, 80},   {26, 500},    {30, 250},
                                              {34, 6000},  {57, 1},     {59, 8500}, {97, 12},     {135, 2},
                                              {138, font}, {211, 350},  {219, 400}, {229, 0x2001}};
    for (const auto& [offset, value] : words)
        EXPECT_EQ(Load<short>(&bytes.at(offset)), value) << offset;
    EXPECT_STREQ(&bytes[16], "2.1");
    EXPECT_STREQ(&bytes[65], "Courier");

    std::string tags;
    const std::map<char, size_t> sizes{{'f', 2}, {'p', 68}, {'n', 24 + 350}, {'o', 0},
                                       {'t', 8}, {'s', 2},  {'x', 0}};
    for (size_t at = 134; at < bytes.size(); at += 1 + sizes.at(bytes[at]))
        tags += bytes[at];
    EXPECT_EQ(tags, "fpnofnotsx");

    Replay(kRecorded, SetupFor(Destination::TextFile, kText));
    EXPECT_THAT(Contents(kText), HasSubstr(std::string(349, 'x') + "\r\n"));
}

// A printout to a file killed at any of its writes leaves under that name the file that was there or the new
// one, whole: never the first pages of a report, nor an empty file in place of the old one.
TEST_F(PrintFile, KilledWhileItIsWrittenLeavesTheOldFileOrTheNewOneWhole)
{
    for (const auto& [kind, name] :
         {std::pair{Destination::PrintFile, kRecorded}, {Destination::TextFile, kText}}) {
        const std::string printed = PrintedLedger(kind, name, 1200);
        const std::string old = PrintedLedger(kind, name, 40);
        for (int write = 1;; ++write) {
            Child run([&] {
                const ScopedFault kill(DiskOperation::Write, write, FaultEffect::Kill);
                PrintLedger(Open(kind, name), 1200);
                return kill.Struck() ? 1 : 0;
            });
            const int ended = run.Wait();
            const std::string left = Contents(name);
            ASSERT_TRUE(left == old || left == printed)
                << name << " holds " << left.size() << " bytes after a kill at write " << write;
            if (ended == 0)
                break;
            ASSERT_EQ(ended, Child::kKilled) << name << " " << write;
            if (left == printed)
                PrintLedger(Open(kind, name), 40);
        }
    }
}

// A printout over a file that only its owner may read is written where nobody else may read it either,
// whatever the umask: also what a kill leaves beside the file.
TEST_F(PrintFile, OverAFileOnlyItsOwnerMayReadIsReadByNobodyElse)
{
    const ScopedUmask othersRead(022);
    PrintLedger(Open(Destination::TextFile, kText), 40);
    ASSERT_EQ(chmod(HostPathOf(kText).c_str(), 0600), 0);
    std::set<std::string> before;
    for (const FolderEntry& file : FindFiles(R"(C:\*.*)"))
        before.insert(file.name);
    Child run([&] {
        const ScopedFault kill(DiskOperation::Write, 2, FaultEffect::Kill);
        PrintLedger(Open(Destination::TextFile, kText), 1200);
        return 0;
    });
    ASSERT_EQ(run.Wait(), Child::kKilled);
    int left = 0;
    for (const FolderEntry& file : FindFiles(R"(C:\*.*)"))
        if (!before.contains(file.name)) {
            ++left;
            EXPECT_EQ(ModeOf(std::string(R"(C:\)") + file.name), 0600) << file.name;
        }
    EXPECT_EQ(left, 1);
    PrintLedger(Open(Destination::TextFile, kText), 1200);
    EXPECT_EQ(ModeOf(kText), 0600);
}

// Two printouts to one name at once, as two workstations print the same report: one of them has the name,
// whole, and the other is told. Neither is lost without a word under the other.
TEST_F(PrintFile, OfTwoRunsAtOnceToOneNameOneIsKeptAndTheOtherTold)
{
    for (const auto& [kind, name] :
         {std::pair{Destination::PrintFile, kRecorded}, {Destination::TextFile, kText}}) {
        const std::string first = PrintedLedger(kind, name, 40);
        const std::string second = PrintedLedger(kind, name, 1200);
        for (const bool there : {true, false}) {
            if (!there) {
                ASSERT_TRUE(DeleteFile(name));
            }
            const size_t told = Messages().size();
            const short firstJob = Open(kind, name);
            ASSERT_NE(firstJob, 0);
            const short secondJob = Open(kind, name);
            if (secondJob != 0)
                PrintLedger(secondJob, 1200);
            PrintLedger(firstJob, 40);
            const std::string left = Contents(name);
            EXPECT_TRUE(left == first || left == second) << name << " holds " << left.size() << " bytes";
            ASSERT_EQ(Messages().size(), told + 1) << name << (there ? " over a file" : " new");
            EXPECT_THAT(Messages().back(),
                        HasSubstr(there ? "Another application has the file opened" : "File already exists"));
        }
    }
}

// A printout to a new name is on the disk under that name, not under its draft's, once it is done: each of
// its flushes that fails is told, and the last of them, the folder's, comes after the naming.
TEST_F(PrintFile, ToANewNameIsOnTheDiskUnderItWhenDone)
{
    for (const auto& [kind, name] :
         {std::pair{Destination::PrintFile, kRecorded}, {Destination::TextFile, kText}}) {
        PrintLedger(Open(kind, name), 40);
        const std::string printed = Contents(name);
        std::string leftAtTheLast;
        for (int flush = 1;; ++flush) {
            ASSERT_TRUE(!FileExists(name) || DeleteFile(name));
            const size_t told = Messages().size();
            bool struck = false;
            {
                const ScopedFault fault(DiskOperation::Flush, flush);
                PrintLedger(Open(kind, name), 40);
                struck = fault.Struck();
            }
            if (!struck)
                break;
            EXPECT_EQ(Messages().size(), told + 1) << name << " " << flush;
            leftAtTheLast = FileExists(name) ? Contents(name) : "";
        }
        EXPECT_TRUE(leftAtTheLast == printed) << name << " was not named before its last flush";
    }
}

// A printout that the program's end cuts short leaves the last printout under its name, though the end still
// prints the footings of its page.
TEST_F(PrintFile, CutShortByTheProgramsEndLeavesTheLastPrintout)
{
    PutFile(kText, "Last week's list\r\n");
    WriteLedger(Open(Destination::TextFile, kText), 120);
    xp_close_all_printers();
    EXPECT_EQ(Contents(kText), "Last week's list\r\n");
}

// A printout to a name in a drive's current folder is written beside that name: what a kill leaves of it lies
// in that folder, and not in the drive's root.
TEST_F(PrintFile, ToANameInADrivesCurrentFolderIsWrittenBesideIt)
{
    ASSERT_TRUE(CreateFolders(R"(C:\Books)") && SetCurrentDirectory(R"(C:\Books)"));
    const size_t inRoot = FindFiles(R"(C:\*.*)").size(), inBooks = FindFiles(R"(C:\Books\*.*)").size();
    Child run([&] {
        const ScopedFault kill(DiskOperation::Write, 1, FaultEffect::Kill);
        PrintLedger(Open(Destination::TextFile, "C:report.txt"), 1200);
        return 0;
    });
    ASSERT_EQ(run.Wait(), Child::kKilled);
    EXPECT_EQ(FindFiles(R"(C:\*.*)").size(), inRoot);
    EXPECT_EQ(FindFiles(R"(C:\Books\*.*)").size(), inBooks + 1);
    EXPECT_FALSE(FileExists(R"(C:\Books\report.txt)"));
}

// Pages out of a longer report keep their numbers, and the last of them ends the file, whether they were
// written as text or recorded and printed again.
TEST_F(PrintFile, OfARangeHoldsThosePagesOfTheWhole)
{
    PrintLedger(Open(Destination::TextFile, kText), 250);
    const std::string text = Contents(kText);
    const std::vector<std::string_view> whole = Split(text, '\f');
    ASSERT_EQ(whole.size(), 5u);

    for (const short kind : {Destination::TextFile, Destination::PrintFile}) {
        const short job = Open(kind, kind == Destination::TextFile ? kText : kRecorded);
        LockedJob(job)->from_page = 2;
        LockedJob(job)->to_page = 3;
        PrintLedger(job, 250);
        if (kind == Destination::PrintFile)
            Replay(kRecorded, SetupFor(Destination::TextFile, kText));
        const std::string range = Contents(kText);
        EXPECT_THAT(Split(range, '\f'), ElementsAre(whole[1], whole[2])) << kind;
    }

    const short port = Open(Destination::TextFile, R"(C:\LPT1.TXT)");
    LockedJob(port)->from_page = 2;
    LockedJob(port)->to_page = 3;
    PrintLedger(port, 250);
    EXPECT_EQ(Contents(R"(C:\LPT1.TXT)"), std::string(whole[1]) + '\f' + std::string(whole[2]) + '\f')
        << "a printer port still ejects the last page";
}

TEST_F(PrintFile, IsToldFromOtherFilesByItsFirstBytes)
{
    PrintLedger(Open(Destination::PrintFile, kRecorded), 1);
    PrintLedger(Open(Destination::DeviceFile, kPdf), 1);
    const auto withVersion = [](std::string_view version) {
        return Contents(kRecorded).substr(0, 134).replace(16, version.size(), version);
    };
    const std::pair<std::string, short> cases[] = {
        {withVersion("2.0"), Destination::PrintFile},
        {withVersion("10.000"), Destination::PrintFile},
        {withVersion("2.2"), 0},
        {"", Destination::TextFile},
        {std::string(200, '\t') + "\xE9", Destination::TextFile},
        // Text output is code page 1252; a PDF marks itself binary with such letters, and some bytes are
        // none.
        {"M\xFCller, Caf\xE9\r\n", Destination::TextFile},
        {"Caf\x81", Destination::DeviceFile},
        {"%PDF-1.7\r%\xE2\xE3\xCF\xD3\r\n1 0 obj", Destination::DeviceFile},
        {Contents(kPdf), Destination::DeviceFile},
    };
    xp_print_file_def file;
    for (const auto& [bytes, kind] : cases) {
        PutFile(kText, bytes);
        EXPECT_EQ(xp_open_print_file(&file, kText, PrintFileMode::Read), kind != 0);
        EXPECT_EQ(xp_print_file_kind(&file), kind) << bytes.substr(0, 24);
        xp_close_print_file(&file);
    }
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Incompatible print file.")));
    EXPECT_FALSE(xp_open_print_file(&file, nullptr, PrintFileMode::Read));
    EXPECT_THAT(Log(), HasSubstr("Could not open input file. (NULL)"));
}

TEST_F(PrintFile, OfTextIsReadInLinesUpToTheLimit)
{
    PutFile(kText, "abc\r\n" + std::string(300, 'x') + "\r\nend\x1Amore");
    xp_print_file_def file;
    ASSERT_TRUE(xp_open_print_file(&file, kText, PrintFileMode::Read));
    std::vector<std::string> lines;
    for (char line[251]; xp_read_print_file_line(&file, line, 250);)
        lines.push_back(line);
    EXPECT_THAT(lines, ElementsAre("abc\n", std::string(250, 'x'), std::string(50, 'x') + "\n", "end"));
}

TEST_F(PrintFile, NeverCrashesHoweverItIsDamaged)
{
    PrintLedger(Open(Destination::PrintFile, kRecorded), 4);
    const std::string sound = Contents(kRecorded);
    constexpr size_t kSignatureEnd = 22;
    for (unsigned seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::string bytes = sound;
        const auto anywhere = [&] { return kSignatureEnd + random() % (bytes.size() - kSignatureEnd); };
        for (unsigned blows = 1 + random() % 20; blows > 0; --blows)
            bytes[anywhere()] = random() % 2 ? "abcdfnopstx\x7F\x80\xFF"[random() % 15] : char(random());
        if (seed % 4 == 0)
            bytes.resize(anywhere());
        PutFile(R"(C:\damaged.prn)", bytes);
        const short kinds[] = {Destination::DeviceFile, Destination::TextFile, Destination::PrintFile};
        Replay(R"(C:\damaged.prn)", SetupFor(kinds[seed % 3], R"(C:\out.bin)"));
        ASSERT_FALSE(xp_job_exists(1));
    }
}

} // namespace
} // namespace kn::test
