// The application libraries that take part in an upgrade, and the files that an upgrade puts away.

#include "appframe/application.h"
#include "filecheck/detail/upgrade_paths.h"
#include "filecheck/detail/upgrade_run.h"
#include "folders/control.h"
#include "platform/sys/detail/faults.h"
#include "tests/filecheck/upgrade_file.h"

#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace kn::test {
namespace {

using namespace check;
using testing::Contains;
using testing::IsEmpty;

// The library of the checks' application, as the run looks for it.
void InstallLibrary(const char* name = "tscommon", const char* built = "bin/upgradestub.so")
{
    // The stub is installed under the name that the run derives from the file type, so TSK needs
    // tscommon and VLS needs vlcommon. Its behaviour does not depend on that name, only on the
    // words that Tell leaves in the environment.
    PutBuiltFile(knPath::System(std::string(name) + ".so"), built);
}

// The stub reads the variable anew at each call it receives, so a test can change the words
// between two runs without installing the library again. The last argument makes setenv replace
// words that are already there.
void Tell(const char* words)
{
    setenv("KN_TEST_LIBRARY", words, 1);
}

// The base classes have made the old file and installed the 5.1.2 dictionary before this
// constructor runs. The stub gives 5.0.10 when not told otherwise, which would not match, so the
// fixture starts with the matching version. The destructor clears the variable because it belongs
// to the whole process and would reach later tests.
class Library : public UpgradeFile {
protected:
    Library() { Tell("version=5.1.2"); }
    ~Library() override { unsetenv("KN_TEST_LIBRARY"); }

    // Counts report lines by how they begin. The stub writes "library STAGE NUMBER TYPE", so a
    // longer start narrows the count: "library " takes in all its calls, "library record 1 TSK"
    // those for records of type 1.
    long Told(std::string_view start) const
    {
        return std::ranges::count_if(Lines(),
                                     [&](const std::string& line) { return line.starts_with(start); });
    }
};

TEST_F(Library, IsCalledForEachHeaderAndRecordAndAtTheEnd)
{
    InstallLibrary();
    // With "tag" the stub writes LIB into the new file while a record of type 1 is being carried
    // over. Reading the field back after the run shows that the library's change reaches the
    // finished file.
    Tell("version=5.1.2 tag");
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << testing::PrintToString(recorder.seen);
    EXPECT_EQ(Told("library header 1 TSK"), 1);
    EXPECT_EQ(Told("library record 1 TSK"), 30);
    EXPECT_EQ(Told("library record 3 TSK"), 1);
    // The sum is one header, 30 records of type 1, one of type 3, one record for the custom fields
    // and one final call, 34 in all. An extra call of a kind not counted above would show up here.
    EXPECT_EQ(Told("library "), 1 + 30 + 1 + 1 + 1) << "with the custom fields' record";
    EXPECT_EQ(Lines().at(Lines().size() - 1), "library final 0 TSK done") << "the final call comes last";
    EXPECT_EQ(ModelOf().at("1.001").at("TAG"), "LIB") << "its changes are written";
}

// The statuses tell two kinds of failure apart: 7 is the stub's own answer, passed on unchanged by
// the run, and 15 is a version that does not match the dictionary. In both the file must stay byte
// for byte the same and no work file may remain.
TEST_F(Library, AnyRefusalOrMismatchLeavesTheFileAsItWas)
{
    InstallLibrary();
    struct Case {
        const char* words;
        short status;
        const char* line;
    };
    for (const auto& [words, status, line] :
         {Case{"version=5.1.2 refuse=header:1", 7, nullptr},
          Case{"version=5.1.2 refuse=record:1", 7, nullptr},
          Case{"version=5.1.2 refuse=record:3", 7,
               "   Upgrade failed after 0 Invoice records. No changes made to file."},
          Case{"version=5.1.2 refuse=final", 7, nullptr},
          Case{"version=5.1.02", 0, nullptr}, // the same version, with two digits
          // Twelve characters without an end: only they are read.
          Case{"unended", 15, "      match your TSCOMMON.DLL version (5.1.2-abcdef)."},
          Case{"version=5.0.9", 15, "   Upgrade failed because your .dct file version (5.1.02) doesn't"}}) {
        // The case with 5.1.02 succeeds and leaves an upgraded file, so the old contents are put
        // back before each run. The report is cleared as well, or a line from an earlier case
        // could satisfy the check for this one.
        PutFile(kPath, original);
        recorder.seen.clear();
        Tell(words);
        EXPECT_EQ(RunUpgrade(RunMode::Reported), status) << words;
        EXPECT_THAT(WorkFiles(), IsEmpty()) << words;
        // EXPECT_TRUE over a comparison keeps the file's bytes out of the failure message, which
        // EXPECT_EQ would print.
        if (status != Status::Ok) {
            EXPECT_TRUE(Contents(kPath) == original) << words;
        }
        if (line) {
            EXPECT_THAT(Lines(), Contains(line)) << words;
        }
    }
    // The report now holds the last case alone. The stub gave 5.0.9 there, and the message shows
    // it with its last part filled to two digits, 5.0.09.
    EXPECT_THAT(Lines(), Contains("      match your TSCOMMON.DLL version (5.0.09)."));
}

// A library that gives no version is passed over rather than refused: the upgrade succeeds, the
// stub reports no call, and there is no failure line either.
TEST_F(Library, WithoutItsVersionItIsNeverCalled)
{
    InstallLibrary("tscommon", "bin/upgradestubplain.so");
    ASSERT_EQ(RunUpgrade(RunMode::Reported), Status::Ok);
    EXPECT_EQ(Told("library "), 0);
    EXPECT_EQ(Told("   Upgrade failed"), 0);
}

// No library is installed here. The run that must fail comes first, because the comparison with
// the original contents holds only until the second run, without DLL_REQ, upgrades the file.
TEST_F(Library, AMissingLibraryFailsOnlyWhereTheCatalogueRequiresIt)
{
    PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books DLL_REQ\n");
    EXPECT_EQ(RunUpgrade(RunMode::Reported), Status::FileNotFound);
    EXPECT_THAT(Lines(), Contains("   Upgrade failed because it cannot load the required dll TSCOMMON.DLL."));
    EXPECT_TRUE(Contents(kPath) == original);
    EXPECT_THAT(WorkFiles(), IsEmpty());

    PutFile(knPath::Miscellaneous("kn.nam"), "tsk Books\n");
    EXPECT_EQ(RunUpgrade(RunMode::Reported), Status::Ok) << "field by field only";
}

// A parameter file has no conversion field by field to fall back on, so a missing library fails
// the run even though no catalogue entry asks for it. Once the library accepts the final call, the
// file is moved into oldfiles beside it.
TEST_F(Library, ParameterFilesGoToTheLibraryAndThenToOldFiles)
{
    PutFile(R"(C:\DATA\PARAMS.VLS)", "first");
    EXPECT_EQ(RunUpgrade(RunMode::Reported, R"(C:\DATA\PARAMS.VLS)"), Status::FileNotFound);
    EXPECT_THAT(Lines(), Contains("   Upgrade failed because it cannot load the required dll VLCOMMON.DLL"));
    EXPECT_EQ(check::UpgradeDataFile({}, R"(C:\DATA\PARAMS.VLS)", RunMode::Silent, 0), Status::FileNotFound)
        << "without a report the library is not called";

    InstallLibrary("vlcommon");
    recorder.seen.clear();
    EXPECT_EQ(RunUpgrade(RunMode::Reported, R"(C:\DATA\PARAMS.VLS)"), Status::Ok);
    // For such a file the call carries the whole path where a data file's call carries the type,
    // and the number is 0.
    EXPECT_THAT(Lines(), Contains(R"(library final 0 C:\DATA\PARAMS.VLS done)"));
    EXPECT_EQ(Contents(R"(C:\DATA\oldfiles\PARAMS.VLS)"), "first");
    PutFile(R"(C:\DATA\PARAMS.VLS)", "second");
    EXPECT_EQ(RunUpgrade(RunMode::Reported, R"(C:\DATA\PARAMS.VLS)"), Status::Ok);
    EXPECT_EQ(Contents(R"(C:\DATA\oldfiles\PARAMS.VLS2)"), "second") << "nothing is overwritten";
    EXPECT_EQ(Contents(R"(C:\DATA\oldfiles\PARAMS.VLS)"), "first");

    // Without a version word the stub gives 5.0.10. The expected status is still its own 7 and not
    // the 15 of a version mismatch, so the final call must have been made.
    Tell("refuse=final");
    PutFile(R"(C:\DATA\PARAMS.VLS)", "third");
    EXPECT_EQ(RunUpgrade(RunMode::Reported, R"(C:\DATA\PARAMS.VLS)"), 7);
    EXPECT_EQ(Contents(R"(C:\DATA\PARAMS.VLS)"), "third") << "a refused file stays";
}

TEST_F(Library, AnUpgradedModuleFileIsPutAway)
{
    // Both dictionaries come from the same text and differ in the version alone. The file is
    // created under 5.0.10 and the 5.1.2 dictionary is installed afterwards, which gives the run
    // something to upgrade while the field list stays the same.
    std::string source = Replace(NewDictionary(), "dictionary TS K 5.1.2", "dictionary VL G 5.1.2");
    InstallDictionary("vlg", Replace(source, "5.1.2", "5.0.10"));
    ASSERT_TRUE(CreateDirectory(R"(C:\DATA)"));
    {
        DataFile file = DataFile::Create(R"(C:\DATA\BOOKS.VLG)", "VLG");
        ASSERT_EQ(file.Add(kCustomer, {{"CODE", "A1"}, {"NAME", "Alpha"}, {"SSN", "1"}}), Status::Ok);
    }
    // The plain name in oldfiles is taken beforehand, so the upgraded file has to go to BOOKS.VLG2
    // and the file already there must keep its contents.
    PutFile(R"(C:\DATA\oldfiles\BOOKS.VLG)", "taken");
    InstallDictionary("vlg", source);
    ASSERT_EQ(RunUpgrade(RunMode::Reported, R"(C:\DATA\BOOKS.VLG)"), Status::Ok)
        << testing::PrintToString(recorder.seen);
    EXPECT_EQ(GetFileAttributes(R"(C:\DATA\BOOKS.VLG)"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Contents(R"(C:\DATA\oldfiles\BOOKS.VLG)"), "taken");
    EXPECT_EQ(ModelOf(R"(C:\DATA\oldfiles\BOOKS.VLG2)").at("1.001").at("NAME"), "Alpha");
}

TEST(OldFiles, AreMovedAndNeverOverwrite)
{
    InstallSystem();
    ASSERT_TRUE(CreateDirectory(R"(C:\DATA)") && SetCurrentDirectory(R"(C:\DATA)"));
    // The folder path has 8 + 230 = 238 characters, and \LONGNAME.VLG brings it to 251. A further
    // \oldfiles would make 260, which leaves no room for the terminating null within the Windows
    // MAX_PATH of 260. The last case therefore expects the file to stay in its folder with the
    // extension .bac.
    const std::string deep = R"(C:\DATA\)" + std::string(230, 'D');
    ASSERT_TRUE(CreateDirectory(deep));
    struct Case {
        std::string path, target;
    };
    // The current folder is C:\DATA. A bare name is put away below it, while a name with a drive
    // and no backslash goes to oldfiles in the root of that drive. Each file holds its own path as
    // contents, so the target shows which file arrived.
    for (const auto& [path, target] :
         {Case{R"(C:\DATA\ABC.VLG)", R"(C:\DATA\oldfiles\ABC.VLG)"},
          Case{R"(C:ABC.QUE)", R"(C:\oldfiles\ABC.QUE)"}, Case{R"(XYZ.QUE)", R"(C:\DATA\oldfiles\XYZ.QUE)"},
          Case{deep + R"(\LONGNAME.VLG)", deep + R"(\LONGNAME.bac)"}}) {
        PutFile(path, path);
        EXPECT_TRUE(knUpgradeBackupFile(path)) << path;
        EXPECT_EQ(Contents(target), path) << path;
    }
    // The first case above already took ABC.VLG in oldfiles, so numbering starts at 2. Copies 2 to
    // 98 get the names ABC.VLG2 to ABC.VLG98; the 99th finds no name left, the call returns false
    // and the source stays where it was.
    for (int copy = 2; copy <= 99; ++copy) {
        PutFile(R"(C:\DATA\ABC.VLG)", std::to_string(copy));
        EXPECT_EQ(knUpgradeBackupFile(R"(C:\DATA\ABC.VLG)"), copy <= 98) << copy;
    }
    EXPECT_EQ(Contents(R"(C:\DATA\oldfiles\ABC.VLG98)"), "98");
    EXPECT_EQ(Contents(R"(C:\DATA\ABC.VLG)"), "99") << "when every name is taken the file stays";

    // The buffer goes in holding just the folder and comes back with a name added to it. Names 1
    // and 2 exist, so the first free one is 00000003.
    char name[MAX_PATH] = R"(C:\DATA\)";
    PutFile(R"(C:\DATA\00000001)", "");
    PutFile(R"(C:\DATA\00000002)", "");
    knUpgradeTempName(name);
    EXPECT_STREQ(name, R"(C:\DATA\00000003)");
    for (auto [path, shown] :
         {std::pair{R"(C:\DATA\ABC.ZVM)", "ABC.ZVM"}, {"C:ABC.ZVM", "ABC.ZVM"}, {"", ""}})
        EXPECT_EQ(knPathFileName(path), shown) << path;
}

TEST(UpgradeNames, LibrariesAndTypesComeOnlyFromWhatNamesThem)
{
    // The library's name is the first two letters of the type in capitals followed by COMMON, so
    // vls gives VLCOMMON. A type that is too short, or has a character such as $ or / in it, gives
    // an empty name, so it cannot lead to a file elsewhere.
    for (auto [type, library] :
         {std::pair{"TSK", "TSCOMMON"}, {"vls", "VLCOMMON"}, {"T$K", ""}, {"./K", ""}, {"A", ""}})
        EXPECT_EQ(LibraryName(type), library) << type;
    for (auto [path, type] : {std::pair{R"(C:\BOOKS.TSK)", "TSK"}, {"a.tsk", "TSK"}, {"TSK", ""}, {"", ""}})
        EXPECT_EQ(FileType(path), type) << path;
    for (auto [number, text] : {std::pair{2200001, "2,200,001"}, {999, "999"}, {1000, "1,000"}})
        EXPECT_EQ(WithCommas(number), text);
    // Compared as text, 5.0.9 would sort after 5.0.10. With the last part filled to two digits,
    // 5.0.09 sorts before it.
    EXPECT_EQ(PaddedVersion("5.0.9"), "5.0.09");
    EXPECT_EQ(PaddedVersion("5.0.10"), "5.0.10");
}

} // namespace
} // namespace kn::test

namespace kn::test {
namespace {

// The files of a retired module go to the module that took it over, under its extension.
TEST_F(Library, AFileOfARetiredModuleMovesToItsSuccessor)
{
    std::string retired = Replace(OldDictionary(), "dictionary TS K 5.0.10", "dictionary UY I 5.0.10");
    InstallDictionary("uyi", retired);
    std::string successor = Replace(NewDictionary(), "dictionary TS K 5.1.2", "dictionary UJ I 5.1.2");
    // The key field gets another name in the successor's dictionary, so it cannot be matched by
    // name. Its value must still arrive, as the check on KCODE below expects.
    successor = Replace(successor, "field CODE    \"Code\"", "field KCODE   \"Code\"");
    successor = Replace(successor, "key \"tag\" TAG", "key \"tag\" TAG KCODE");
    InstallDictionary("uji", successor);
    {
        DataFile file = DataFile::Create(R"(C:\BOOKS.UYI)", "UYI");
        ASSERT_EQ(file.Add(kCustomer, {{"CODE", "A1"}, {"NAME", "Alpha"}, {"SSN", "1"}, {"BALANCE", "-15"}}),
                  Status::Ok);
    }
    // Nothing names UJ as installed yet, so having its dictionary is not enough: the run succeeds
    // and the file keeps its old name. The entry in kn.apl below is what makes the move happen.
    EXPECT_EQ(RunUpgrade(RunMode::Reported, R"(C:\BOOKS.UYI)"), Status::Ok) << "without the successor";
    EXPECT_TRUE(knFileExists(R"(C:\BOOKS.UYI)"));

    PutFile(knPath::Miscellaneous("kn.apl"), "UJ Successor\n");
    // A file under the successor's name is never overwritten: the run fails and leaves both.
    const std::string retiredFile = Contents(R"(C:\BOOKS.UYI)");
    PutFile(R"(C:\books.uji)", "someone's");
    recorder.seen.clear();
    EXPECT_EQ(RunUpgrade(RunMode::Reported, R"(C:\BOOKS.UYI)"), Status::IoError);
    EXPECT_EQ(Contents(R"(C:\books.uji)"), "someone's");
    EXPECT_TRUE(Contents(R"(C:\BOOKS.UYI)") == retiredFile);
    EXPECT_THAT(WorkFiles(), IsEmpty());
    // The work file's name is a number that the test does not fix, so the line is checked by its
    // start and its end. The leading zero is that of names such as 00000001.
    EXPECT_TRUE(std::ranges::any_of(Lines(), [](const std::string& line) {
        return line.starts_with("   Unable to rename C:\\0") && line.ends_with(" to correct file name.");
    })) << testing::PrintToString(Lines());
    DeleteFile(R"(C:\books.uji)");

    recorder.seen.clear();
    ASSERT_EQ(RunUpgrade(RunMode::Reported, R"(C:\BOOKS.UYI)"), Status::Ok)
        << testing::PrintToString(recorder.seen);
    EXPECT_FALSE(knFileExists(R"(C:\BOOKS.UYI)"));
    const Row customer = ModelOf(R"(C:\books.uji)").at("1.001");
    EXPECT_EQ(customer.at("KCODE"), "A1") << "a key field by its place";
    EXPECT_EQ(customer.at("NAME"), "Alpha");
    // The amount was stored as -15 with two decimals, and the new dictionary has three, so the
    // stored number becomes -150. ModelOf ends the number with a bar; including it in the five
    // characters rules out a longer number such as -1500.
    EXPECT_EQ(customer.at("BALANCE").substr(0, 5), "-150|");
    EXPECT_THAT(Lines(), Contains(R"(   Changing file name from C:\BOOKS.UYI)"));
    EXPECT_THAT(Lines(), Contains(R"(      to C:\BOOKS.UJI)"));
    EXPECT_THAT(WorkFiles(), IsEmpty());

    // A flush or a move that fails keeps the old file under its name, and makes no file of the successor.
    for (const DiskOperation operation : {DiskOperation::Flush, DiskOperation::Rename}) {
        // Each round makes the nth flush or rename fail once, starting again from the retired
        // file. When the operation is not struck, the run made fewer than n of them, so all have
        // been tried and the loop ends.
        for (int n = 1;; ++n) {
            DeleteFile(R"(C:\books.uji)");
            PutFile(R"(C:\BOOKS.UYI)", retiredFile);
            const auto [status, struck] = UnderFault(operation, n, FaultEffect::FailOnce, [&] {
                return RunUpgrade(RunMode::Reported, R"(C:\BOOKS.UYI)");
            });
            if (!struck) {
                EXPECT_EQ(status, Status::Ok);
                break;
            }
            EXPECT_THAT(WorkFiles(), IsEmpty()) << int(operation) << " " << n;
            // A run may get over a single failure and still succeed. Then the move must be
            // complete; otherwise it must not have happened at all. A state between the two is not
            // accepted.
            if (status == Status::Ok) {
                EXPECT_FALSE(knFileExists(R"(C:\BOOKS.UYI)")) << int(operation) << " " << n;
                EXPECT_EQ(ModelOf(R"(C:\books.uji)").at("1.001").at("NAME"), "Alpha")
                    << int(operation) << " " << n;
            } else {
                EXPECT_TRUE(Contents(R"(C:\BOOKS.UYI)") == retiredFile) << int(operation) << " " << n;
                EXPECT_FALSE(knFileExists(R"(C:\books.uji)")) << int(operation) << " " << n;
            }
        }
    }

    // Killed at its last flush, the run has given the new file the successor's name and still has the old
    // one: that goes only once the name is on the disk.
    bool named = false, kept = false;
    // The run goes into a child process because the fault kills the process it strikes. The child
    // answers 0 when it finished before the nth flush, which ends the loop; an answer of 1 would
    // mean that it was struck and lived on, and fails the assertion.
    for (int n = 1;; ++n) {
        DeleteFile(R"(C:\books.uji)");
        PutFile(R"(C:\BOOKS.UYI)", retiredFile);
        // A killed run cannot clear up after itself, so its work files are removed here before the
        // next round.
        DeleteWorkFiles();
        const int result = Child([&] {
                               const ScopedFault kill(DiskOperation::Flush, n, FaultEffect::Kill);
                               RunUpgrade(RunMode::Reported, R"(C:\BOOKS.UYI)");
                               return kill.Struck() ? 1 : 0;
                           }).Wait();
        if (result == 0)
            break;
        ASSERT_EQ(result, Child::kKilled) << n;
        // Both flags are overwritten in each round, and the round that ends the loop leaves before
        // this point. After the loop they describe the run that was killed at its last flush.
        named = knFileExists(R"(C:\books.uji)");
        kept = knFileExists(R"(C:\BOOKS.UYI)");
    }
    EXPECT_TRUE(named && kept) << "named " << named << ", kept " << kept;
    DeleteWorkFiles();
}

// The successor's files are looked for where the control file keeps its location: a move that the control
// file cannot keep (read only, held by another workstation, a failed write) is not made, and says so.
TEST_F(Library, AMoveTheControlFileCannotKeepIsNotMade)
{
    InstallDictionary("uyi", Replace(OldDictionary(), "dictionary TS K 5.0.10", "dictionary UY I 5.0.10"));
    InstallDictionary("uji", Replace(NewDictionary(), "dictionary TS K 5.1.2", "dictionary UJ I 5.1.2"));
    PutFile(knPath::Miscellaneous("kn.apl"), "UJ Successor\n");
    constexpr const char* kRetired = R"(C:\OLD\ISSUE.UYI)";
    constexpr const char* kMoved = R"(C:\OLD\issue.uji)";
    CreateDirectory(R"(C:\OLD)");
    {
        DataFile file = DataFile::Create(kRetired, "UYI");
        ASSERT_EQ(file.Add(kCustomer, {{"CODE", "A1"}, {"NAME", "Alpha"}, {"SSN", "1"}}), Status::Ok);
    }
    const std::string retiredFile = Contents(kRetired);
    // Puts back the state before a move: no successor file, the retired file, and a fresh control
    // file that places UYI in \OLD. A failed ASSERT_EQ in here leaves the lambda only, not the
    // test.
    const auto start = [&] {
        DeleteFile(kMoved);
        PutFile(kRetired, retiredFile);
        xc_init_control_file();
        xc_file_def location{.kind = "UYI"};
        CopyText(location.directory, R"(\OLD)");
        xc_put_file_control_def(&location);
        const short control = xc_create_control_file(ControlFileMode::Write);
        ASSERT_EQ(xc_wr_control_file(control), 1);
        xc_cls_control_file(control);
        recorder.seen.clear();
    };
    // Where this process and the next start look for the successor's files.
    const auto successorFolder = [] {
        xc_file_def location{.kind = "UJI"};
        xc_get_file_control_def(&location);
        return std::string(location.directory);
    };
    // Opens the control file again before asking, so the answer is what is on the disk rather than
    // what the run left in memory.
    const auto stored = [&] {
        const short control = xc_open_control_file(ControlFileMode::Read);
        xc_cls_control_file(control);
        return control < 0 ? std::string("(none)") : successorFolder();
    };
    const auto look = [&](short status, const std::string& trace) {
        SCOPED_TRACE(trace);
        // The answer in memory must be taken before stored() is called, since that reads the
        // control file again and then asks through the same function.
        const std::string seen = successorFolder();
        EXPECT_EQ(seen, stored()) << "the copy holds what the file holds";
        EXPECT_THAT(WorkFiles(R"(C:\OLD\)"), IsEmpty());
        if (status == Status::Ok) {
            EXPECT_EQ(seen, R"(\OLD\)");
            EXPECT_FALSE(knFileExists(kRetired));
            EXPECT_EQ(ModelOf(kMoved).at("1.001").at("NAME"), "Alpha");
        } else {
            EXPECT_TRUE(Contents(kRetired) == retiredFile);
            EXPECT_FALSE(knFileExists(kMoved));
            // The root is checked too, so a file moved to the wrong folder would not go unnoticed.
            EXPECT_FALSE(knFileExists(R"(C:\issue.uji)"));
            EXPECT_THAT(WorkFiles(), IsEmpty());
        }
    };

    start();
    const std::string controlFile = HostPathOf(GetFullPathName("kn.ctl"));
    ASSERT_EQ(chmod(controlFile.c_str(), 0444), 0);
    const short readOnly = RunUpgrade(RunMode::Reported, kRetired);
    // The permission is given back before anything is checked, because start() writes the control
    // file again for the next attempts.
    ASSERT_EQ(chmod(controlFile.c_str(), 0644), 0);
    EXPECT_EQ(readOnly, Status::IoError);
    EXPECT_TRUE(recorder.Has(EventKind::IoError)) << testing::PrintToString(recorder.seen);
    look(readOnly, "read-only control file");

    for (int n = 1;; ++n) {
        // The preparation writes files itself. It runs outside UnderFault, so n counts the writes
        // of the upgrade alone.
        start();
        const auto [status, struck] = UnderFault(DiskOperation::Write, n, FaultEffect::FailOnce,
                                                 [&] { return RunUpgrade(RunMode::Reported, kRetired); });
        look(status, "write " + std::to_string(n));
        if (n == 1) {
            EXPECT_EQ(status, Status::IoError) << "the control file's write comes first";
            EXPECT_TRUE(recorder.Has(EventKind::IoError)) << testing::PrintToString(recorder.seen);
        }
        if (!struck) {
            EXPECT_EQ(status, Status::Ok);
            break;
        }
    }
}

// The checks' file, filled, as a file of module ZV of the type letter, and the successor's dictionary, which
// holds what the old one holds.
class ZvFile : public Library {
protected:
    static constexpr const char* kFolder = R"(C:\OLD\)";

    static std::string Dictionary(std::string_view module, char letter, std::string_view version)
    {
        // Only the heading line changes, for example to "dictionary ZV M 3.0.10". Fields and keys
        // stay the same under each module, which lets the tests compare a file before and after a
        // move without translating it.
        return Replace(
            OldDictionary(), "dictionary TS K 5.0.10",
            Format("dictionary %s %c %s", std::string(module).c_str(), letter, std::string(version).c_str()));
    }

    // The old file's path; the WX dictionary of its type is installed.
    std::string Make(const char* name, char letter)
    {
        // MakeFile builds the checks' file at kPath from the dictionary installed as tsk, so the
        // ZV text goes in under that name. The finished bytes are then copied: MASTER with the
        // letter M becomes C:\OLD\MASTER.ZVM, and wxm is the successor's dictionary. The file at
        // kPath is removed before and after, so none of the fixture's own file remains.
        InstallDictionary("tsk", Dictionary("ZV", letter, "3.0.10"));
        DeleteFile(kPath);
        MakeFile();
        const std::string type = Format("%c", AsciiLower(letter));
        InstallDictionary("wx" + type, Dictionary("WX", letter, "5.1.2"));
        CreateDirectory(R"(C:\OLD)");
        const std::string path = std::string(kFolder) + name + ".ZV" + ToUpper(type);
        PutFile(path, Contents(kPath));
        DeleteFile(kPath);
        return path;
    }

    static void StoreControlFile(const std::function<void()>& change = [] {})
    {
        // The change is applied between the fresh start and the write, so the settings are both in
        // memory and in the stored file when a run begins.
        xc_init_control_file();
        change();
        const short control = xc_create_control_file(ControlFileMode::Write);
        ASSERT_EQ(xc_wr_control_file(control), 1);
        xc_cls_control_file(control);
    }

    static short KeyNumber(const std::string& path, const std::string& name)
    {
        // Keys are numbered from 1. Zero is therefore free to mean that none has the name, and the
        // test is marked as failed in that case.
        const OpenFile file(path.c_str());
        for (short key = 1; key <= file.Definition().keys; ++key) {
            xio_key_def definition{};
            if (knio_get_key_def(file, key, &definition, kFull) == Status::Ok && definition.name == name)
                return key;
        }
        ADD_FAILURE() << name;
        return 0;
    }

    // What the stored control file says of the type's key.
    static bool StoredKeyActive(const char* type, short key)
    {
        const short control = xc_open_control_file(ControlFileMode::Read);
        xc_cls_control_file(control);
        return xc_alt_key_active(type, key) != 0;
    }

    // Everything the file keeps but the version of its dictionary.
    static FileModel Carried(const std::string& path)
    {
        // The version is left out because an upgrade has to change it; everything else in the
        // model is expected to be equal.
        FileModel model = ModelOf(path.c_str());
        model["file"].erase("version");
        return model;
    }
};

// A master or time file of the old ZV module goes to WX under its extension, every record as it was, and
// a time file's keys are the company's settings for the WX type, with which the new file is built.
TEST_F(ZvFile, MovesToWxWithItsRecordsAndKeys)
{
    const struct {
        const char* name;
        char letter;
    } cases[] = {{"MASTER", 'M'}, {"CURRENT", 'T'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old = Make(c.name, c.letter);
        const std::string moved = std::string(kFolder) + ToLower(c.name) + ".wx" + AsciiLower(c.letter);
        const std::string wxType = std::string("WX") + c.letter;
        const short off = KeyNumber(old, "change");
        const short on = KeyNumber(old, "state");
        // Settings the company had for the WX type, which the old file's keys replace.
        StoreControlFile([&] {
            // These settings are the opposite of the old time file's own keys, where "change" is
            // off and "state" is on. If the run failed to carry the keys over, the checks for T
            // below would find them the wrong way round.
            xc_activate_alt_key(wxType.c_str(), off);
            xc_deactivate_alt_key(wxType.c_str(), on);
        });
        const FileModel before = Carried(old);
        recorder.seen.clear();
        ASSERT_EQ(RunUpgrade(RunMode::Reported, old.c_str()), Status::Ok) << testing::PrintToString(Lines());
        EXPECT_FALSE(knFileExists(old));
        EXPECT_EQ(Carried(moved), before);
        EXPECT_EQ(ModelOf(moved.c_str())["file"]["version"], "5.1.2");
        EXPECT_THAT(Lines(), Contains("   Changing file name from " + old));
        EXPECT_THAT(Lines(), Contains("      to " + ToUpper(moved)));
        EXPECT_THAT(WorkFiles(kFolder), IsEmpty());
        const Row keys = KeysOf(moved.c_str());
        if (c.letter == 'T') {
            EXPECT_FALSE(StoredKeyActive(wxType.c_str(), off));
            EXPECT_TRUE(StoredKeyActive(wxType.c_str(), on));
            EXPECT_EQ(keys.at("change"), "off");
        } else {
            // For M the settings stored above must survive, so "change" stays active and the new
            // file is built with it on, whatever the old file had.
            EXPECT_TRUE(StoredKeyActive(wxType.c_str(), off)) << "a master file's keys are not settings";
            EXPECT_EQ(keys.at("change"), "on");
        }
        DeleteFile(moved);
    }
}

// Where WX does not take the file over, it is upgraded where it is, under its own type.
TEST_F(ZvFile, StaysUnderZvWhereWxDoesNotTakeItOver)
{
    // An application of the old file's generation, which upgrades its own files.
    knApplication current("Example", "EX", knVersion("3.9.0"), knVersion(""));
    // The file is made under 3.0.10, so this newer ZV dictionary lets the test see that the
    // upgrade took place under the old type: the version must end as 3.1.0, not 5.1.2.
    InstallDictionary("zvm", Dictionary("ZV", 'M', "3.1.0"));
    const struct {
        const char* why;
        const char* counterpart;
        const char* installed;
    } cases[] = {{"its WX counterpart exists", "someone's", ""},
                 {"the new ZV module", nullptr, "ZV Pendlow\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string old = Make("MASTER", 'M');
        const std::string wx = std::string(kFolder) + "master.wxm";
        DeleteFile(wx);
        if (c.counterpart)
            PutFile(wx, c.counterpart);
        // The list is written in both cases, with empty text in the first, so each case sets its
        // own list of installed modules.
        PutFile(knPath::Miscellaneous("kn.apl"), c.installed);
        StoreControlFile();
        const FileModel before = Carried(old);
        recorder.seen.clear();
        ASSERT_EQ(RunUpgrade(RunMode::Reported, old.c_str()), Status::Ok) << testing::PrintToString(Lines());
        EXPECT_EQ(Carried(old), before);
        EXPECT_EQ(ModelOf(old.c_str())["file"]["version"], "3.1.0");
        if (c.counterpart)
            EXPECT_EQ(Contents(wx), c.counterpart);
        else
            EXPECT_FALSE(knFileExists(wx));
        EXPECT_TRUE(std::ranges::none_of(
            Lines(), [](const std::string& line) { return line.starts_with("   Changing file name"); }));
        DeleteFile(wx);
    }
}

// A time file whose keys the control file cannot keep (read only, or a failed write) stays a ZV file.
TEST_F(ZvFile, AMoveWhoseKeysTheControlFileCannotKeepIsNotMade)
{
    const std::string old = Make("CURRENT", 'T');
    const std::string retired = Contents(old);
    const std::string moved = std::string(kFolder) + "current.wxt";
    const short off = KeyNumber(old, "change");
    const auto look = [&](short status, const char* trace) {
        SCOPED_TRACE(trace);
        EXPECT_EQ(status, Status::IoError);
        EXPECT_TRUE(recorder.Has(EventKind::IoError)) << testing::PrintToString(recorder.seen);
        EXPECT_TRUE(Contents(old) == retired);
        EXPECT_FALSE(knFileExists(moved));
        EXPECT_THAT(WorkFiles(kFolder), IsEmpty());
        // The old file has this key off, while start() made it active. If a failed run had left
        // the file's setting in memory, the key would be inactive here.
        EXPECT_TRUE(xc_alt_key_active("WXT", off)) << "the copy holds what the file holds";
    };
    const auto start = [&] {
        StoreControlFile([&] { xc_activate_alt_key("WXT", off); });
        recorder.seen.clear();
    };

    start();
    const std::string controlFile = HostPathOf(GetFullPathName("kn.ctl"));
    ASSERT_EQ(chmod(controlFile.c_str(), 0444), 0);
    const short readOnly = RunUpgrade(RunMode::Reported, old.c_str());
    ASSERT_EQ(chmod(controlFile.c_str(), 0644), 0);
    look(readOnly, "read-only control file");

    start();
    // The first write of the run is the control file's, so failing it stops the move before the
    // successor's file gets its name.
    const auto [status, struck] = UnderFault(DiskOperation::Write, 1, FaultEffect::FailOnce,
                                             [&] { return RunUpgrade(RunMode::Reported, old.c_str()); });
    EXPECT_TRUE(struck);
    look(status, "failed write");
}

} // namespace
} // namespace kn::test
