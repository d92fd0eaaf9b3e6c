#include "base/internal/hooks.h"
#include "base/path.h"
#include "base/version.h"
#include "datafile/internal/hooks.h"
#include "platform/sys/detail/faults.h"
#include "platform/sys/paths.h"
#include "tests/datafile/master_file.h"
#include "tests/support/child.h"
#include "tests/support/watch.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using Opening = MasterFile;

// Stands in for the running application, of its code and versions, while it lives.
class RunningApplication final : public base::ApplicationHooks, public datafile::ApplicationHooks {
public:
    // The members are built before the body hands out this, so a hook called from then on finds
    // its answers ready.
    RunningApplication(const char* abbreviation, const char* version, const char* minimum)
        : abbreviation_(abbreviation), version_(version), minimum_(minimum)
    {
        base::SetApplicationHooks(this);
        datafile::SetApplicationHooks(this);
    }
    // The hooks go back to null, not to what was set before. Two of these must therefore not
    // overlap: the end of one would leave the other without hooks.
    ~RunningApplication()
    {
        base::SetApplicationHooks(nullptr);
        datafile::SetApplicationHooks(nullptr);
    }

    std::string ApplicationAbbreviation() const override { return abbreviation_; }
    std::string ApplicationVersion() const override { return version_.String(true).str(); }
    std::string MinDataVersion() const override { return minimum_.String(true).str(); }

private:
    std::string abbreviation_;
    knVersion version_;
    knVersion minimum_;
};

// Stands in for a process that runs in the background, while it lives.
struct InTheBackground final : base::ApplicationHooks {
    // Only the base hooks are set here; those of the data file code stay as they are.
    InTheBackground() { base::SetApplicationHooks(this); }
    ~InTheBackground() { base::SetApplicationHooks(nullptr); }
    bool InBackground() const override { return true; }
};

// Hands back the status of a creation instead of throwing. A file that was made is closed at once,
// so that repeated calls use up no slots and the path is free for the next step.
short TryCreate(const char* path, const char* dictionary)
{
    xio_create_def create{};
    CopyText(create.path, path);
    CopyText(create.dictionary, dictionary);
    const short status = knio_create_file(&create, dictionary, 0, 0, nullptr, nullptr);
    if (status == Status::Ok)
        xio_cls_file(create.file);
    return status;
}

TEST_F(Opening, WithoutSecurityNoSecretIsStoredAndNoRightGranted)
{
    // EXPECT_EXIT runs the call in a child process, so the exit does not end this test and the
    // file stays open here.
    EXPECT_EXIT(xio_chg_password(file, "sesame"), testing::ExitedWithCode(1), "has no security");
    {
        // The scrambler lives only for the change of the security id. The open below runs without
        // it and is refused.
        const StandInScrambler scrambler;
        ASSERT_EQ(xio_chg_security_id(file, "PAYROLL"), Status::Ok);
    }
    EXPECT_EQ(TryOpen(), Status::NoAccess);
}

TEST_F(Opening, TestsTheDataVersion)
{
    struct Case {
        const char* application;
        const char* version;
        const char* minimum;
        bool opens;
    };
    // Each case run as the application it names, opening the file at `path`.
    const auto expectOpening = [](std::initializer_list<Case> cases, const char* path,
                                  const char* fileVersion) {
        for (const Case& c : cases) {
            // Built anew for each case, so its hooks are cleared before those of the next case are
            // set.
            const RunningApplication application(c.application, c.version, c.minimum);
            EXPECT_EQ(TryOpen("", path), c.opens ? Status::Ok : Status::Incompatible)
                << c.application << c.version << ' ' << c.minimum << " of a file of version " << fileVersion;
        }
    };
    // For TS the file must lie between minimum and program: 5.0.10 passes a minimum of 5.0.2,
    // since 10 is more than 2, but not one of 5.0.11, nor a program of 5.0.9. With no minimum,
    // 5.3.1 opens it and 6.0.1, with another first number, does not. AP goes by a different rule:
    // the file opens below a minimum of 5.9.10 and is refused above one of 5.0.1.
    expectOpening({Case{"TS", "5.0.10", "5.0.2", true},
                   {"TS", "5.1.1", "5.0.11", false},
                   {"TS", "5.0.9", "5.0.1", false},
                   {"TS", "5.3.1", "", true},
                   {"TS", "6.0.1", "", false},
                   {"AP", "5.9.10", "5.9.10", true},
                   {"AP", "6.0.1", "5.0.1", false},
                   {"AP", "6.0.1", "0.0.1", true}},
                  kPath, "5.0.10");
    // Each part of a version counts as a number: 5.10.0 comes after 5.9.0, and 10.0.0 after 5.10.0.
    InstallDictionary("tenth", "dictionary TS M 5.10.0 Tenth\nheader h\nfield ONLY o date");
    DataFile::Create(R"(C:\tenth.tsm)", "tenth").Close();
    // Compared as text, 5.9.0 would come after 5.10.0 and the first two cases would open. Program
    // 10.0.0 is refused without a minimum, as its first number differs, but a minimum of 5.0.0
    // lets it in.
    expectOpening({Case{"TS", "5.9.0", "5.0.0", false},
                   {"TS", "5.9.0", "", false},
                   {"TS", "5.10.0", "5.9.0", true},
                   {"TS", "10.0.0", "", false},
                   {"TS", "10.0.0", "5.0.0", true},
                   {"TS", "5.11.0", "5.10.1", false}},
                  R"(C:\tenth.tsm)", "5.10.0");
    // Creating a file and opening a dictionary are stricter than opening a data file: program
    // 5.0.11 is refused the 5.0.10 dictionary, though 5.3.1 may open a 5.0.10 file above.
    const RunningApplication application("TS", "5.0.11", "5");
    EXPECT_THROW(DataFile::Create(R"(C:\new.tsm)", "tsm"), std::runtime_error);
    EXPECT_FALSE(FileExists(R"(C:\new.tsm)"));
    EXPECT_THROW(DataFile::OpenDictionary("tsm"), std::runtime_error);
}

TEST_F(Opening, KeptDefinitionsServeOnlyTheirOwnDictionary)
{
    InstallDictionary("two", "dictionary TS M 5.0.10 Two\nheader h\nfield ONLY o date");
    DataFile::Create(R"(C:\two.tsm)", "two");
    // Frees the first slot, which the numbers expected below count on.
    file.Close();
    const RunningApplication application("TS", "5.0.10", "5");
    EXPECT_EQ(TryOpen(), Status::Ok);
    EXPECT_FALSE(xio_file_open(1));
    // The field exists only in the second dictionary, so finding it as number 1 shows that the
    // definitions kept from the file before were not used for this one.
    EXPECT_EQ(DataFile::Open(R"(C:\two.tsm)").Field("ONLY"), 1);

    EXPECT_EQ(TryOpen(), Status::Ok);
    file = DataFile::OpenDictionary("tsm");
    EXPECT_EQ(file, 2) << "the first slot keeps the definitions";
    // The dictionary opened above still holds slot 2, so the 1 expected next can only be the slot
    // that the kept definitions gave up.
    knio_free_cached_dictionaries();
    EXPECT_EQ(DataFile::OpenDictionary("tsm"), 1);
}

// Another workstation changes the dictionary and makes the company's file anew from it, as Upgrade Files
// does, while this program keeps what it read of the file before. An older version left the stamp of a
// changed ".dct" as it was.
TEST_F(Opening, KeptDefinitionsGiveWayToAFileMadeFromAChangedDictionary)
{
    file.Close();
    const RunningApplication application("TS", "5.0.10", "5");
    for (const bool stampKept : {false, true}) {
        // The child of the round before changed the dictionary. Without a fresh one the second
        // round would start with the new values and could not tell old definitions from new.
        InstallBuiltDictionary("tsm");
        ::DeleteFile(kPath);
        DataFile::Create(kPath, "tsm").Close();
        // Opens the file once, so that this process has definitions to keep before the child
        // changes them.
        ASSERT_EQ(TryOpen(), Status::Ok);
        Child other([stampKept] {
            const std::string path = knPath::Dictionaries("tsm.dct").str();
            const std::string before = Contents(path);
            {
                // The block closes the dictionary before its bytes are read and patched below.
                const DataFile dictionary = DataFile::OpenDictionary("tsm", false);
                const short balance = dictionary.Field("BALANCE");
                xio_fld_def field;
                // The whole definition is read first, so that writing it back changes the decimals
                // and the description and nothing else.
                xio_get_fld_def(dictionary, balance, &field, kFull);
                field.decimals = 0;
                CopyText(field.description, "Credit");
                if (xio_chg_field_def(dictionary, balance, &field) != Status::Ok)
                    return 1;
            }
            if (stampKept) {
                constexpr size_t kStamp = 90, kStampSize = 4;
                std::string after = Contents(path);
                // Puts bytes 90 to 93 back as they were before the change, so the stamp no longer
                // tells the two dictionaries apart.
                after.replace(kStamp, kStampSize, before.substr(kStamp, kStampSize));
                PutFile(path, after);
            }
            ::DeleteFile(kPath);
            DataFile::Create(kPath, "tsm");
            return 0;
        });
        ASSERT_EQ(other.Wait(), 0);

        const DataFile reopened = DataFile::Open(kPath);
        xio_fld_def balance;
        xio_get_fld_def(reopened, reopened.Field("BALANCE"), &balance, kFull);
        EXPECT_EQ(balance.decimals, 0) << stampKept;
        EXPECT_STREQ(balance.description, "Credit") << stampKept;
    }
}

TEST_F(Opening, FailuresHaveTheirStatusAndCostNoFile)
{
    constexpr char dictionary[] = R"(C:\tsm.dct)";
    PutBuiltFile(dictionary, "dict/tsm.dct");
    EXPECT_EQ(TryOpen("", R"(C:\none.tsm)"), Status::FileNotFound);
    EXPECT_EQ(TryCreate(R"(C:\new.tsm)", R"(C:\none.dct)"), Status::FileNotFound);
    {
        const DataFile other = DataFile::Open(kPath);
        // The second open makes the removal fail, yet the slot it was asked through is closed all
        // the same, as the next line checks.
        EXPECT_EQ(xio_remove_file(file), Status::InUse);
        EXPECT_FALSE(xio_file_open(file));
        file.Close();
    }
    EXPECT_EQ(TryCreate(kPath, dictionary), Status::FileExists);
    // Exclusive use shuts out even this process: both a further open and a check find the file in
    // use.
    file = DataFile::Open(kPath, Share::Exclusive);
    EXPECT_EQ(TryOpen(), Status::InUse);
    EXPECT_EQ(Check(), Status::InUse);
    EXPECT_EQ(xio_remove_file(file), Status::Ok);

    // Each round lets one more write through before the disk fails: with write at 3, two succeed
    // and the rest fail. A failed creation must take its unfinished file away, or the next round
    // would meet FileExists. The loop ends when a creation succeeds or no write is left to fail.
    for (int write = 1;; ++write) {
        const ScopedFault full(DiskOperation::Write, write, FaultEffect::FailFromOn);
        const short status = TryCreate(kPath, dictionary);
        ASSERT_EQ(FileExists(kPath), status == Status::Ok) << write;
        if (!full.Struck() || status == Status::Ok)
            break;
    }
    EXPECT_EQ(Check(), Status::Ok);
}

TEST_F(Opening, AFileOpenedForReadingIsNeverWritten)
{
    AddCustomers(2);
    file.Close();
    const std::string before = Contents(kPath);
    for (const short share : {Share::Shared, Share::Exclusive, Share::DenyWrite}) {
        SCOPED_TRACE(share);
        xio_open_def open{.path = R"(C:\books.tsm)", .read_only = 1, .share = share};
        ASSERT_EQ(xio_open_file(&open), Status::Ok);
        EXPECT_EQ(xio_rd_last(open.file, kCustomer, kByAge, kNoLock), Status::Ok);
        // The list makes all three calls before the first status is compared. The last one only
        // reads, but asks for a lock, and that is refused too.
        for (const short status :
             {knio_del_record(open.file, kCustomer), knio_wr_record(open.file, kCustomer, nullptr),
              knio_rd_notes(open.file, kCustomer, kLock)})
            EXPECT_EQ(status, Status::OpenedReadOnly);
        EXPECT_EQ(xio_rd_first(open.file, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
        EXPECT_EQ(xio_cls_file(open.file), Status::Ok);
    }
    // Compared inside EXPECT_TRUE, so a failure does not print both files in full.
    EXPECT_TRUE(Contents(kPath) == before);
}

// Another company's folder holds a file of the same name; choosing that company makes it the current folder.
TEST_F(Opening, AFileOpenedByARelativeNameStaysThatFileWhenTheFolderChanges)
{
    constexpr char kOther[] = R"(C:\beta\books.tsm)";
    AddCustomers(3);
    file.Close();
    ASSERT_TRUE(CreateDirectory(R"(C:\beta)"));
    // The other file holds one customer, code C0050, so a read shows at once which of the two
    // files was reached.
    CreateWith(kOther, "TSM", kCustomer, {Customer(50)});
    const std::string sound = Contents(kPath);
    // Leaves C:\beta as the current folder, where the same relative name leads to the other
    // company's file. Anything that looked up the name again after the open would end up there.
    const auto openHereAndMove = [] {
        EXPECT_TRUE(SetCurrentDirectory(R"(C:\)"));
        DataFile opened = DataFile::Open("books.tsm");
        EXPECT_TRUE(SetCurrentDirectory(R"(C:\beta)"));
        return opened;
    };

    // A writer killed in an update leaves what it wrote to be put back, as with a whole path.
    for (int write = 1;; write += 3) {
        // Every round starts from the same three customers, whatever the killed writer of the
        // round before left.
        PutFile(kPath, sound);
        if (!AddsKilledAt(write, openHereAndMove))
            break;
        // This open has to put the unfinished update back. The count below would differ from three
        // if part of it had stayed.
        ASSERT_EQ(TryOpen(), Status::Ok) << write;
        file = DataFile::Open(kPath);
        EXPECT_EQ(Scan(kCustomer, kPrimaryKey, "CODE").size(), size_t{3}) << write;
        file.Close();
    }

    // Removal also has to go by the folder of the open: C:\books.tsm disappears while the file in
    // the current folder is still readable.
    ASSERT_EQ(xio_remove_file(openHereAndMove()), Status::Ok);
    EXPECT_FALSE(FileExists(kPath));
    const DataFile other = DataFile::Open(kOther);
    EXPECT_EQ(xio_rd_first(other, kCustomer, kPrimaryKey, kNoLock), Status::Ok);
    EXPECT_EQ(other.Get("CODE"), "C0050");
}

TEST_F(Opening, AStatusIsShownOrInTheBackgroundLogged)
{
    xio_rd_first(file, kCustomer, kPrimaryKey, kNoLock);
    const auto tell = [&] {
        xio_io_error(0, Status::NoRoom);
        xio_io_error(file, Status::NoRoom);
    };
    EXPECT_EQ(Watch(tell).shown, "No room on disk.\nFile at start.\rC:\\books.tsm\n");

    const Outcome outcome = Watch([&] {
        const InTheBackground background;
        tell();
    });
    EXPECT_THAT(outcome.shown, testing::Not(testing::HasSubstr("File")));
    // The [^.] after each text requires that the log leaves out the full stop that is shown on the
    // screen.
    EXPECT_THAT(outcome.log, testing::ContainsRegex(R"(No room on disk[^.].*File at start[^.].*books)"));
}

TEST_F(Opening, ADriveThatCannotBeAskedHasRoom)
{
    uint64_t free = 0;
    ASSERT_TRUE(GetDiskFreeSpace(R"(C:\)", &free));
    EXPECT_EQ(x_disk_space_ok('C' - 'A', 1), 1);
    // The amount must be less than what is free, not equal to it: with exactly UINT32_MAX bytes
    // free the answer is 0. Drives count from 0 for A, so C is 2.
    EXPECT_EQ(x_disk_space_ok('C' - 'A', UINT32_MAX), free > UINT32_MAX);
    EXPECT_EQ(x_disk_space_ok('Q' - 'A', UINT32_MAX), 1);
}

TEST_F(Opening, MistakesEndTheProgramWithTheirMessage)
{
    const auto ends = testing::ExitedWithCode(1);
    // Each of these exits happens in a child process, so the file is still open for the line after
    // it.
    EXPECT_EXIT(xio_rd_first(file, 9, kPrimaryKey, kNoLock), ends, "no record type of that number");
    EXPECT_EXIT(xio_rd_first(file, kInvoice, kByAge, kNoLock), ends, "no key of that number");
    EXPECT_EXIT(xio_wr_record(kMaxOpenFiles + 1, 1, nullptr), ends, "not available");
    EXPECT_EXIT(xio_check_critical_error(file, Status::IoFailure), ends, R"(I/O error.*books\.tsm)");
    // The knio_ call returns its status where the xio_ calls above end the program. The temporary
    // keeps the dictionary open until the comparison is done.
    EXPECT_EQ(knio_rd_first(DataFile::OpenDictionary("tsm"), 1, kPrimaryKey, kNoLock),
              Status::DictionaryOnly);

    xio_open_def open{.path = R"(C:\books.tsm)"};
    // Counts from 1 because the fixture's file already holds a slot; the loop fills the others.
    // The slot numbers are not kept, as xio_terminate closes whatever is open.
    for (int count = 1; count < kMaxOpenFiles; ++count)
        ASSERT_EQ(xio_open_file(&open), Status::Ok);
    EXPECT_EQ(knio_open_file(&open, 0, 0, nullptr, nullptr), Status::FileTableFull);
    EXPECT_EQ(knio_file_type_open("tsm"), 1);
    xio_terminate();
    EXPECT_EQ(knio_status(file), Status::FileNotOpen);
    EXPECT_EQ(Check(), Status::Ok);
}

} // namespace
} // namespace kn::test
