/*
 * Builds security files in the old layout byte by byte, puts them into the security folder, runs
 * xinst_upgrade_security_files on them and compares what the current file classes then read with
 * what was put in. Small descriptions of operators, groups and option bits go through the writers
 * into kn.opr and the .sec files, and the two task maps of the fixture say which option each bit
 * becomes. An answer of 1 means that everything is converted, 0 that something was left waiting or
 * refused. Later tests strike the upgrade with a fault at the first, second, third operation and
 * so on, until a run ends without being struck, and then look at what is left. Many runs take
 * place in a child process, because the upgrade keeps the options it collects for the life of the
 * process.
 */
#include "folders/security.h"
#include "folders/security/detail/application_file.h"
#include "folders/security/detail/old_files.h"
#include "platform/sys/detail/faults.h"
#include "tests/security/fixture.h"
#include "tests/support/application.h"
#include "tests/support/child.h"

#include <map>
#include <sys/stat.h>

namespace kn::test {
namespace {

namespace old = security::old;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Option bits by row and bit.
using Bits = std::vector<std::pair<int, int>>;

// One operator in plain text; OldOperatorFile scrambles the three texts as it writes them. None of
// the pointers may be null, since a std::string is made from each.
struct OldOperator {
    const char *name, *description, *password;
    int16_t level;
    // The task map of KN knows this one row as its row 2: bit 3 here is looked up as row 2, bit 3
    // and becomes option 1100.
    std::vector<int> bits; // of the operator file's one row
};

// A membership is held on the group's side only. The tests that ask an operator for its groups
// therefore also show that the upgraded file can be read from the other side.
struct OldGroup {
    const char *name, *description;
    std::vector<const char*> members;
    std::vector<int> bits;
};

// One operator or group of an application file. Both kinds have the same form there, so one type
// serves for both lists.
struct OldEntry {
    const char* name;
    // Rows count from 1 to old::kRows. A pair with a row outside that range is never met by the
    // writer's loop and so sets nothing.
    Bits bits;
    // Adds one to the entry's check value, so that the check no longer agrees with the rows while
    // the rows themselves stay readable.
    bool damaged = false;
};

// Takes the text by value because xs_encrypt changes it in place: the caller's text stays plain,
// and the result is as long as the input.
std::string Scrambled(std::string text)
{
    xs_encrypt(text.data());
    return text;
}

// Packs bit numbers from 0 to 127 into four 32-bit words. Bit 5 sets 0x20 in word 0, and bit 33
// sets 0x2 in word 1, as 33 / 32 is 1 and 33 % 32 is 1. A bit named twice is set once, and an
// empty list gives a row of zeros.
old::OptionRow Row(const std::vector<int>& bits)
{
    std::array<uint32_t, 4> words{};
    // The unsigned 1u matters for bit 31 of a word, which a signed 1 could not hold as a positive
    // value.
    for (const int bit : bits)
        words[bit / 32] |= 1u << (bit % 32);
    old::OptionRow row;
    for (size_t word = 0; word < words.size(); ++word)
        Store<uint32_t>(row.data() + word * 4, words[word]);
    return row;
}

// In the layout of the earlier releases: index, then each operator's and each group's record.
std::string OldOperatorFile(const std::vector<OldOperator>& operators, const std::vector<OldGroup>& groups)
{
    ByteWriter file;
    file.FixedText(old::kVersion, old::kVersionWidth);
    file.Write<int16_t>(operators.size());
    file.Write<int16_t>(groups.size());
    file.Seek(old::kOprHeaderSize);
    // Offset of the first record, right behind the whole index. Two operators and one group make
    // three index entries, so BOSS's record starts at kOprHeaderSize + 3 * kIndexEntrySize,
    // CLERK's one kOperatorRecordSize later, and the group's another one later.
    size_t record = old::kOprHeaderSize + (operators.size() + groups.size()) * old::kIndexEntrySize;
    // Writes one index entry with the offset its record will have, then moves the offset on by the
    // record's size. Nothing checks the offsets against the records written below, so the sizes
    // passed here must match what those loops write.
    const auto index = [&](const char* name, const char* description, size_t size) {
        file.FixedText(Scrambled(name), old::kNameWidth);
        file.FixedText(Scrambled(description), old::kDescriptionWidth);
        file.Write<uint32_t>(record);
        record += size;
    };
    // The index and the records must be written in the same order, operators before groups, or the
    // offsets would lead to another entry's record.
    for (const OldOperator& entry : operators)
        index(entry.name, entry.description, old::kOperatorRecordSize);
    for (const OldGroup& entry : groups)
        index(entry.name, entry.description,
              old::kGroupRecordSize + entry.members.size() * old::kMemberWidth);
    for (const OldOperator& entry : operators) {
        file.FixedText(Scrambled(entry.password), old::kPasswordWidth);
        file.Write<int16_t>(entry.level);
        file.Put(Row(entry.bits));
        // The check value covers the level and the row. Cases that need a wrong one alter the
        // finished file afterwards.
        file.Write<int32_t>(old::OperatorCheck(entry.level, Row(entry.bits)));
    }
    for (const OldGroup& entry : groups) {
        file.Write<int16_t>(entry.members.size());
        file.Skip(2);
        file.Put(Row(entry.bits));
        for (const char* member : entry.members) {
            // A member is padded with blanks to its full width before the scrambling, so the
            // blanks are scrambled too. The other texts are scrambled first and only then brought
            // to their width by FixedText.
            std::string padded(member);
            padded.resize(old::kMemberWidth, ' ');
            file.Put(AsBytes(Scrambled(padded)));
        }
    }
    return std::string(AsText(file.View()));
}

// Unlike the operator file this one has no index: the entries follow the header one after another,
// each with its name, all kRows rows and a check value. The code is passed apart from the file's
// name, so that a test can put the file of one application under the name of another.
std::string OldApplicationFile(const char* code, const std::vector<OldEntry>& operators,
                               const std::vector<OldEntry>& groups)
{
    ByteWriter file;
    file.FixedText(old::kVersion, old::kVersionWidth);
    file.FixedText(Scrambled(code), old::kCodeWidth);
    file.Write<int16_t>(operators.size());
    file.Write<int16_t>(groups.size());
    file.Seek(old::kSecHeaderSize);
    // Operators come first and groups second, in the order of the two counts in the header; only
    // the counts tell where the one list ends and the other begins.
    for (const auto* list : {&operators, &groups}) {
        for (const OldEntry& entry : *list) {
            file.FixedText(Scrambled(entry.name), old::kNameWidth);
            std::array<old::OptionRow, old::kRows> rows{};
            // Every row is written, also one without bits. For {1, 1}, {1, 2}, {2, 5} row 1 gets
            // bits 1 and 2, row 2 gets bit 5, and the remaining rows are zero.
            for (int row = 1; row <= old::kRows; ++row) {
                std::vector<int> bits;
                for (const auto& [onRow, bit] : entry.bits)
                    if (onRow == row)
                        bits.push_back(bit);
                rows[row - 1] = Row(bits);
                file.Put(rows[row - 1]);
            }
            // The bool counts as 0 or 1, so a damaged entry carries a check value that is one too
            // high.
            file.Write<int32_t>(old::EntryCheck(rows) + entry.damaged);
        }
    }
    return std::string(AsText(file.View()));
}

void PutSecurityFile(const char* name, std::string_view contents)
{
    PutFile(knPath::Security(name), contents);
}

bool Exists(const char* name)
{
    return FileExists(knPath::Security(name));
}

// Ids of the options that kn.opr itself holds for an operator or, with `group`, for a group. They
// come in the order of the file, so a test that expects more than one has to compare without
// regard to order.
std::vector<unsigned short> CommonIds(const char* name, bool group = false)
{
    OprFile file;
    EXPECT_TRUE(file.Open(OprFile::Read, true));
    // Both objects are made from the same name, but only the one that `group` chooses is read and
    // returned.
    SecurityOperator entry(name);
    SecurityGroup team(name);
    EXPECT_TRUE(group ? file.ReadGroup(team) : file.ReadOperator(entry)) << name;
    return group ? team.Options().Ids().Values() : entry.Options().Ids().Values();
}

// Of the kill tests.
void EmptySecurityFolder()
{
    // Folders are passed over and stay. A file that cannot be deleted is a fatal failure, which
    // leaves only this function; the caller goes on, and HasFailure is what can stop it later.
    for (const FolderEntry& file : FindFiles(knPath::Security("*")))
        ASSERT_TRUE((file.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
                    DeleteFile(knPath::Security(file.name.c_str())))
            << file.name;
}

// Every operator and group with all it is given, in kn.opr and in each application's file, one line each.
std::string Rights()
{
    // In any order.
    const auto options = [](const SecurityOptions& options) {
        // Copies are sorted, because a run that was cut short and repeated may have added the same
        // options in another sequence. The ids 7200 and 7100 give " 7100 7200" either way.
        auto ids = options.Ids().Values();
        std::ranges::sort(ids);
        std::vector<std::string> texts;
        for (const CString& option : options.Texts().Values())
            texts.push_back(option.str());
        std::ranges::sort(texts);
        std::string text;
        for (const unsigned short id : ids)
            text += Format(" %u", id);
        for (const std::string& option : texts)
            text += " '" + option + "'";
        return text + "\n";
    };
    // The text is made to be compared as a whole with that of another run. A file still in the old
    // layout gives one line in place of its entries, so a state in which something is not
    // converted cannot equal a complete one.
    std::string rights;
    if (old::IsOldFile(knPath::Security("kn.opr").str(), old::kOprHeaderSize) == true) {
        rights += "kn.opr of the old layout\n";
    } else {
        OprFile file;
        EXPECT_TRUE(file.Open(OprFile::Read, false));
        SecurityOperator entry;
        for (bool found = file.FirstOperator(entry); found; found = file.NextOperator(entry))
            rights += Format("operator %s '%s' '%s' %d:", entry.Name().c_str(), entry.Description().c_str(),
                             entry.Password().c_str(), entry.Level()) +
                      options(entry.Options());
        SecurityGroup group;
        for (bool found = file.FirstGroup(group); found; found = file.NextGroup(group)) {
            rights += Format("group %s '%s' of", group.Name().c_str(), group.Description().c_str());
            for (const CString& member : group.Members())
                rights += " " + member.str();
            rights += ":" + options(group.Options());
        }
    }
    std::vector<std::string> names;
    for (const FolderEntry& found : FindFiles(knPath::Security("*.SEC")))
        names.push_back(found.name);
    // The folder search promises no order, and the comparison of two texts needs one.
    std::ranges::sort(names);
    for (const std::string& name : names) {
        // The part before the point is the application: "QB.SEC" gives QB.
        const CString application = name.substr(0, name.find('.'));
        if (old::IsOldFile(knPath::Security(name).str(), old::kSecHeaderSize) == true) {
            rights += name + " of the old layout\n";
            continue;
        }
        SecFile file;
        EXPECT_TRUE(file.Open(application, SecFile::Read)) << name;
        // An entry that is listed but cannot be read gets no line, and the comparison then shows
        // the difference.
        for (const CString& entryName : file.OperatorNames())
            if (OperatorOptions entry(entryName); file.ReadOperatorOptions(entry))
                rights += name + " operator " + entryName.str() + ":" + options(entry.Options());
        for (const CString& entryName : file.GroupNames())
            if (GroupOptions entry(entryName); file.ReadGroupOptions(entry))
                rights += name + " group " + entryName.str() + ":" + options(entry.Options());
    }
    return rights;
}

// The counterpart of CommonIds for an application's own file. It returns the options by value, so
// they outlive the file and the entry, which end with this function.
SecurityOptions ApplicationOptions(const char* application, const char* name, bool group = false)
{
    SecFile file;
    EXPECT_TRUE(file.Open(application, SecFile::Read));
    OperatorOptions entry(name);
    GroupOptions team(name);
    EXPECT_TRUE(group ? file.ReadGroupOptions(team) : file.ReadOperatorOptions(entry)) << name;
    return group ? team.Options() : entry.Options();
}

// A run of the upgrade in a process of its own, as a run at start-up is: the options that a run collects are
// the process's. What it returns.
int UpgradeRun()
{
    // The upgrade's answer travels as the child's exit code, so it is compared as 1 or 0, and a
    // child that was killed or ended early gives neither meaning by itself.
    return Child([] { return xinst_upgrade_security_files(); }).Wait();
}

// QB.sec, the old application file `old` that gives CLERK a global and an own option, waits while the
// operator file is in use, and once it is free leaves the global option for kn.opr and keeps the other.
void ExpectQbWaitsForTheOperatorFile(const std::string& old)
{
    {
        // Open for update, this object keeps the operator file busy for the child. The block
        // closes it again, which the second run needs to succeed.
        OprFile setup;
        ASSERT_TRUE(setup.Open(OprFile::Update, true));
        EXPECT_EQ(UpgradeRun(), 0) << "the operator file is in use";
    }
    EXPECT_EQ(Contents(knPath::Security("QB.sec")), old);
    // The caller must have put a current kn.opr with CLERK in place and given CLERK the bits {1,
    // 1} and {2, 5}: the map of QB turns the first into 2010, which stays with QB, and the second
    // into the global 7100, which goes to kn.opr.
    ASSERT_EQ(UpgradeRun(), 1);
    EXPECT_THAT(CommonIds("CLERK"), ElementsAre(7100));
    EXPECT_THAT(ApplicationOptions("QB", "CLERK").Ids().Values(), ElementsAre(2010));
}

// Gives each test an installed system, two task maps and one common set of old operators, with a
// check of what becomes of them.
class Upgrade : public testing::Test {
protected:
    Upgrade()
    {
        // The system has to be installed before the maps are written, so that the maps used are
        // the ones below.
        InstallSystem();
        PutFile(knPath::Miscellaneous("KN.MAP"), "1 2 1 7200 GLOBAL\n1 2 3 1100\n1 2 4 1200 NOSEC\n");
        // The MULTI line turns one bit into two options, 2020 and 2011. Option 2030, marked
        // REPORT, is expected neither among the ids in QB.sec nor among those in kn.opr.
        PutFile(knPath::Miscellaneous("QB.MAP"),
                "1 1 1 2010\n1 1 2 2020 MULTI 2020 2011\n1 2 5 7100 GLOBAL\n1 2 6 2030 REPORT\n");
    }

    // The order counts: the test with damaged files finds CLERK's record by its place directly
    // before the group's record. CLERK's level 4 is one that the upgrade does not know.
    static inline const std::vector<OldOperator> kOperators = {
        {"BOSS", "The owner", "top", AccessLevel::Unrestricted, {1, 3, 4}},
        {"CLERK", "", "two", 4, {}},
    };
    // Bit 3 gives the group 1100 in KN.sec and nothing in kn.opr.
    static inline const std::vector<OldGroup> kGroups = {{"SALES", "Sales office", {"BOSS", "CLERK"}, {3}}};

    // As the operator file of kOperators and kGroups leaves them, but for the options of other applications.
    static void ExpectTheOldOperators()
    {
        // Asking for "boss" in small letters also shows that the lookup takes any case.
        xs_oper_def boss, clerk;
        ASSERT_TRUE(xs_find_operator("boss", &boss) && xs_find_operator("CLERK", &clerk));
        EXPECT_TRUE(std::string_view(boss.password) == "top" && boss.level == AccessLevel::Unrestricted);
        EXPECT_STREQ(boss.description, "The owner");
        EXPECT_TRUE(std::string_view(clerk.password) == "two" && clerk.level == AccessLevel::ByGroups)
            << "a level that is not known leaves that of a new operator";
        EXPECT_THAT(clerk.groups, ElementsAre("SALES"));
        EXPECT_THAT(boss.groups, ElementsAre("SALES"));

        // Of BOSS's bits 1, 3 and 4 only the first is global. CLERK's common options are not
        // looked at here, since the application files of some tests add to them; those files must
        // not give BOSS or SALES a global option, or this check fails.
        EXPECT_THAT(CommonIds("BOSS"), ElementsAre(7200));
        EXPECT_THAT(CommonIds("SALES", true), IsEmpty());
        // These come from kn.opr, not from an old KN.sec: the operator file's row also held the
        // options of the common application.
        EXPECT_THAT(ApplicationOptions("KN", "SALES", true).Ids().Values(), ElementsAre(1100));
        EXPECT_THAT(ApplicationOptions("KN", "BOSS").Ids().Values(), ElementsAre(1100));
    }
};

TEST_F(Upgrade, CarriesOperatorsGroupsAndOptionsOverThroughTheMaps)
{
    // All files are put in place before the first run, because the application files can hand
    // their global options only to the kn.opr that the same run makes.
    PutSecurityFile("kn.opr", OldOperatorFile(kOperators, kGroups));
    PutSecurityFile("KN.sec", OldApplicationFile("KN", {}, {{"SALES", {}}}));
    // The name "qb.SEC" shows that the case of a file's name does not matter; the kept copy is
    // looked for as QBsec.old. CLERK's four bits become 2010, 2020 with 2011, the global 7100 and
    // the report option 2030.
    PutSecurityFile("qb.SEC", OldApplicationFile("QB", {{"CLERK", {{1, 1}, {1, 2}, {2, 5}, {2, 6}}}},
                                                 {{"SALES", {{1, 1}}, true}}));
    PutSecurityFile("GL.sec", OldApplicationFile("GL", {}, {}));
    const std::string oldOperators = Contents(knPath::Security("kn.opr"));

    // The second round runs on files that are already converted. It has to answer 1 as well and
    // change nothing, so the same expectations hold, and the copies of the old files are not
    // overwritten with new ones.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(xinst_upgrade_security_files(), 1) << run;
        EXPECT_EQ(Contents(knPath::Security("knopr.old")), oldOperators);
        for (const char* kept : {"KNsec.old", "QBsec.old", "GLsec.old"})
            EXPECT_TRUE(Exists(kept)) << kept;
        EXPECT_FALSE(Exists("GL.sec")) << "an application file without entries is not kept";

        ExpectTheOldOperators();
        EXPECT_THAT(CommonIds("CLERK"), ElementsAre(7100)) << "the global option of an application";
        EXPECT_THAT(ApplicationOptions("QB", "CLERK").Ids().Values(), UnorderedElementsAre(2010, 2020, 2011));
        EXPECT_THAT(ApplicationOptions("QB", "SALES", true).Ids().Values(), IsEmpty())
            << "altered options are dropped";
    }
}

TEST_F(Upgrade, OptionsOfTheCommonApplicationReachItsFileAlsoWhenItHadNone)
{
    PutSecurityFile("kn.opr", OldOperatorFile(kOperators, kGroups));
    ASSERT_EQ(xinst_upgrade_security_files(), 1);
    EXPECT_THAT(ApplicationOptions("KN", "BOSS").Ids().Values(), ElementsAre(1100));
    EXPECT_THAT(ApplicationOptions("KN", "SALES", true).Ids().Values(), ElementsAre(1100));
    // A copy is kept only of a file that was there: the KN.sec of this run is made from kn.opr's
    // options alone.
    EXPECT_FALSE(Exists("KNsec.old"));
}

TEST_F(Upgrade, MovesTaskTextsIntoTheOperatorFileOnceItCanTakeThem)
{
    // Here both kinds of file are in the current layout from the start. What is upgraded is the
    // place of certain variable options, not a file's form.
    OprFile().Create();
    AddOperator("X", AccessLevel::ByOwnOptions);
    AddGroup("TEAM", "X");
    const auto grant = [](const char* application, const char* name, const char* text) {
        ASSERT_EQ(xs_grant_variable_option(application, name, text), Grant::Done) << text;
    };
    // X gets three texts in QB. "5000,Payroll" can move; "5000," has nothing after its comma and
    // "7000,Weekly" belongs to another option, and both are expected to stay.
    grant("QB", "X", "5000,Payroll");
    grant("QB", "X", "5000,");
    grant("QB", "X", "7000,Weekly");
    grant("QB", "TEAM", "6000,Ledger");
    grant("BQ", "X", "5000,Payroll");
    {
        // Of an operator who has gone.
        SecFile file;
        // There is no operator GONE in kn.opr, so the entry is written straight into the
        // application file. Its text must not be taken out of QB.sec while nobody can receive it.
        OperatorOptions gone("GONE");
        gone.AddVariableOption("5000,Kept");
        ASSERT_TRUE(file.Open("QB", SecFile::Update) && file.WriteOperatorOptions(gone));
    }
    // It lacks the group, which the texts leave.
    const auto moved = [] {
        // X had three texts in QB, so two remain once one has moved, and the group's only text is
        // gone.
        return ApplicationOptions("QB", "X").Texts().Values().size() == 2 &&
               ApplicationOptions("QB", "TEAM", true).Texts().Values().empty();
    };
    {
        // Texts may leave an application file only when the operator file can take them. Taking
        // them out first would lose them whenever kn.opr is busy.
        OprFile setup;
        ASSERT_TRUE(setup.Open(OprFile::Update, true));
        EXPECT_EQ(xinst_upgrade_security_files(), 0) << "the operator file is in use";
        EXPECT_FALSE(moved()) << "nothing left the application files";
    }
    {
        SecFile grants;
        ASSERT_TRUE(grants.Open("QB", SecFile::Update));
        // The run ends its process with the upgrade's answer as exit code, so the 0 expected next
        // means that not everything was moved, not that all went well. Watch also catches what the
        // run shows, which must name the busy file.
        const Outcome run = Watch([] { std::exit(xinst_upgrade_security_files()); });
        EXPECT_EQ(run.exitCode, 0) << "QB.sec is in use, and its texts cannot be taken";
        EXPECT_THAT(run.shown, HasSubstr(R"(\security\QB.sec)"));
        EXPECT_FALSE(moved());
    }
    ASSERT_EQ(xinst_upgrade_security_files(), 1);
    EXPECT_TRUE(moved());
    EXPECT_FALSE(Exists("knopr.old") || Exists("QBsec.old"));

    OprFile file;
    ASSERT_TRUE(file.Open(OprFile::Read, true));
    SecurityOperator x("X");
    SecurityGroup team("TEAM");
    ASSERT_TRUE(file.ReadOperator(x) && file.ReadGroup(team));
    // Two applications gave the same text. The one from QB arrives with the application in front,
    // as "5000,QB - Payroll", the one from BQ unchanged, so both can stand side by side.
    EXPECT_THAT(x.Options().Texts().Values(), UnorderedElementsAre("5000,QB - Payroll", "5000,Payroll"));
    EXPECT_THAT(team.Options().Texts().Values(), ElementsAre("6000,QB - Ledger"));
    EXPECT_THAT(ApplicationOptions("QB", "X").Texts().Values(), ElementsAre("5000,", "7000,Weekly"));
    EXPECT_THAT(ApplicationOptions("QB", "GONE").Texts().Values(), ElementsAre("5000,Kept"))
        << "a text stays where no operator takes it";
    EXPECT_THAT(ApplicationOptions("BQ", "X").Texts().Values(), IsEmpty());
    // Nothing is left to move, so this run answers 1 although `file` still has kn.opr open for
    // reading.
    EXPECT_EQ(xinst_upgrade_security_files(), 1);
}

// A logged-in operator would answer 42.
int LogInWithWrongPassword()
{
    // The wrong password comes from standard input, which the child reopens on this file. The
    // newline ends the entry.
    PutFile(R"(C:\input)", "wrong\n");
    return Watch([] {
               const Application application({.background = true});
               // freopen gives null on failure. The child then aborts, so that it does not go on
               // with some other input.
               if (!std::freopen(HostPathOf(R"(C:\input)").c_str(), "r", stdin))
                   std::abort();
               // Code 42 is kept apart from the 1 that the caller expects of a refused login.
               if (StartWith({"background", "step", "BOSS"}))
                   std::exit(42);
           })
        .exitCode;
}

// An operator file is taken whole or not at all: one bad operator stops the conversion of all,
// while a damaged entry of an application file only loses its options. The file must come back
// byte for byte, and a login must still ask for a password.
TEST_F(Upgrade, AnOperatorFileThatCannotBeConvertedWholeIsPutBack)
{
    const std::string good = OldOperatorFile(kOperators, kGroups);
    // Offsets are counted back from the end, where the record of SALES with its two members
    // stands; the record directly before it is CLERK's.
    const size_t groupRecord = good.size() - old::kGroupRecordSize - 2 * old::kMemberWidth;
    const size_t secondOperator = groupRecord - old::kOperatorRecordSize;
    struct Case {
        const char* damage;
        std::string file;
    };
    // Works on a copy of the good file, so that each case differs from it in one byte only.
    const auto changed = [&](size_t at, char byte) {
        std::string file = good;
        file[at] = byte;
        return file;
    };
    for (const Case& c : {
             // Flips the lowest bit of one byte in CLERK's record. BOSS, who comes first, is still
             // in order, so the case also asks that nothing is kept of a file whose later part is
             // bad.
             Case{"a check value", changed(secondOperator + 27, good[secondOperator + 27] ^ 1)},
             {"an empty password",
              OldOperatorFile({{"BOSS", "", "top", 1, {}}, {"EMPTY", "", "", 2, {}}}, kGroups)},
             {"an empty name", OldOperatorFile({{"BOSS", "", "top", 1, {}}, {"", "", "pw", 1, {}}}, kGroups)},
             {"names alike but for their case",
              OldOperatorFile({{"BOSS", "", "top", 1, {}}, {"Boss", "", "pw", 1, {}}}, kGroups)},
             {"members cut off", good.substr(0, good.size() - 5)},
             {"the index cut off", good.substr(0, old::kOprHeaderSize + 60)},
             {"a name that does not end",
              [&] {
                  std::string file = good;
                  // Fills the first name over its full width, so that no zero byte ends it and a
                  // reader without a limit would run on into the description.
                  std::fill_n(file.begin() + old::kOprHeaderSize, old::kNameWidth, 'x');
                  return file;
              }()},
             {"a count below zero", changed(9, '\xff')},
         }) {
        // Both files are written anew in each round, so no case starts from what the one before it
        // left.
        PutSecurityFile("kn.opr", c.file);
        PutSecurityFile("QB.sec", OldApplicationFile("QB", {{"CLERK", {{1, 1}}}}, {}));
        EXPECT_EQ(xinst_upgrade_security_files(), 0) << c.damage;
        EXPECT_EQ(Contents(knPath::Security("kn.opr")), c.file) << c.damage;
        // A refused operator file ends the run before it reaches the application files: QB.sec is
        // good in itself, yet it is not converted.
        EXPECT_FALSE(Exists("knopr.old") || Exists("QBsec.old")) << c.damage << ": the run ends";
        EXPECT_EQ(LogInWithWrongPassword(), 1) << c.damage << ": security stays on";
    }

    // One that another process holds is not renamed.
    PutSecurityFile("kn.opr", good);
    {
        // The holder shares everything, reading, writing and deleting, and still keeps the upgrade
        // from starting on the file. Once the block has closed it, the same file converts.
        const File holder(knPath::Security("kn.opr").str(), GENERIC_READ, kShareAll);
        EXPECT_EQ(xinst_upgrade_security_files(), 0);
    }
    EXPECT_EQ(Contents(knPath::Security("kn.opr")), good);
    EXPECT_EQ(xinst_upgrade_security_files(), 1);
}

// Wherever the disk fails, the old operator file is converted whole or stays as it was.
TEST_F(Upgrade, AFailingDiskNeverCostsTheOldOperators)
{
    const std::string good = OldOperatorFile(kOperators, kGroups);
    // Exit codes of the child, which does the checking itself and can report only a number.
    enum Result { kAllDone, kStruck, kWrong };
    for (const DiskOperation operation : {DiskOperation::Read, DiskOperation::Write, DiskOperation::Rename}) {
        // Round n lets the nth operation of the kind fail. The folder is not emptied in between;
        // only kn.opr is put back to its old form.
        for (int n = 1;; ++n) {
            PutSecurityFile("kn.opr", good);
            const Outcome outcome = Watch([&] {
                short result = 0;
                bool struck = false;
                {
                    // The fault lives only in this block. The checks below read the same disk and
                    // must not be struck themselves, which is also why Struck is asked before the
                    // block ends.
                    const ScopedFault fault(operation, n,
                                            operation == DiskOperation::Write ? FaultEffect::FailHalfway
                                                                              : FaultEffect::FailOnce);
                    result = xinst_upgrade_security_files();
                    struck = fault.Struck();
                }
                OprFile file;
                SecurityOperator boss("BOSS"), clerk("CLERK");
                SecurityGroup sales("SALES");
                // Whole means that kn.opr opens in the current layout and holds both operators and
                // the group with its two members. On a file still in the old layout this is false,
                // and the comparison with `good` below decides.
                const bool whole = file.Open(OprFile::Read, false) && file.ReadOperator(boss) &&
                                   file.ReadOperator(clerk) && file.ReadGroup(sales) &&
                                   sales.MemberCount() == 2;
                // Without a strike there is no excuse: the run must answer 1 and have converted
                // everything.
                if (!struck)
                    std::exit(result == 1 && whole ? kAllDone : kWrong);
                // Converted whole, or as it was and the run says so. A fault after kn.opr took its place, in
                // the current KN.sec that an earlier round left, may make a run that converted it answer 0.
                const bool kept = Contents(knPath::Security("kn.opr")) == good;
                std::exit(whole || (kept && result == 0) ? kStruck : kWrong);
            });
            ASSERT_NE(outcome.exitCode, kWrong) << static_cast<int>(operation) << ", " << n;
            if (outcome.exitCode == kAllDone)
                break;
            // Keeps the test from running forever if the fault went on striking, round after
            // round.
            ASSERT_LT(n, 100) << static_cast<int>(operation);
        }
    }
}

// Killed at any write, the upgrade leaves what a second run converts whole, and the old file under its
// old name.
TEST_F(Upgrade, AKilledUpgradeRunAgainCarriesEveryEntryOver)
{
    const std::string operators = OldOperatorFile(kOperators, kGroups);
    const std::string application =
        OldApplicationFile("QB", {{"CLERK", {{1, 1}, {1, 2}, {2, 5}}}}, {{"SALES", {{1, 1}}}});
    // `prepare` sets the folder up before each round, and `check` says what the second run must
    // have made of it.
    struct Case {
        const char* file;
        std::function<void()> prepare, check;
    };
    for (const Case& c : {
             Case{"kn.opr", [&] { PutSecurityFile("kn.opr", operators); },
                  [&] {
                      EXPECT_EQ(Contents(knPath::Security("knopr.old")), operators);
                      ExpectTheOldOperators();
                  }},
             {"QB.sec",
              [&] {
                  // This case starts from a current kn.opr, so the kills fall on the conversion of
                  // the application file and on handing the global option over, not on the
                  // operators.
                  OprFile().Create();
                  AddOperator("CLERK", AccessLevel::ByOwnOptions);
                  AddGroup("SALES", "CLERK");
                  PutSecurityFile("QB.sec", application);
              },
              [&] {
                  EXPECT_EQ(Contents(knPath::Security("QBsec.old")), application);
                  EXPECT_THAT(ApplicationOptions("QB", "CLERK").Ids().Values(),
                              UnorderedElementsAre(2010, 2020, 2011));
                  EXPECT_THAT(ApplicationOptions("QB", "SALES", true).Ids().Values(), ElementsAre(2010));
                  EXPECT_THAT(CommonIds("CLERK"), ElementsAre(7100)) << "the global option";
              }},
         }) {
        for (int write = 1;; ++write) {
            // Each round needs an empty folder, or files of an earlier conversion would hide what
            // the kill left undone.
            EmptySecurityFolder();
            c.prepare();
            // The fault is set inside the child, so the preparation in the parent is neither
            // counted nor struck. A killed child never reaches its return, and 0 is given only by
            // a run that finished with the kill still waiting.
            const int ended = Child([&] {
                                  const ScopedFault kill(DiskOperation::Write, write, FaultEffect::Kill);
                                  return xinst_upgrade_security_files() == 1 && !kill.Struck() ? 0 : 1;
                              }).Wait();
            ASSERT_TRUE(ended == 0 || ended == Child::kKilled) << c.file << ", " << write;
            // The options that a run collects are the process's.
            ASSERT_EQ(UpgradeRun(), 1) << c.file << ", " << write;
            // Also done after the run that was not killed, so the last round checks a plain
            // conversion followed by a second run.
            c.check();
            EXPECT_FALSE(Exists("knopr.new") || Exists("QBsec.new")) << "what the kill left goes";
            ASSERT_FALSE(HasFailure()) << c.file << " killed at write " << write;
            if (ended == 0)
                break;
        }
    }
}

// The rights in the old application files hang on the old operator file (the common application's options
// that it held go into KN.sec, and each application's global options into kn.opr): killed at any write or
// rename, or failing at any step on the disk, the upgrade leaves the old files all in force, or the next run
// brings every right over.
TEST_F(Upgrade, AnUpgradeCutShortLeavesTheOldFilesOrTheNextRunBringsAllTheirRights)
{
    // With an old kn.opr its conversion and that of the application files depend on each other;
    // with a current one the application files have only to hand over their global options.
    for (const bool oldOperators : {true, false}) {
        std::map<std::string, std::string> files = {
            {"KN.sec", OldApplicationFile("KN", {{"CLERK", {{2, 1}}}}, {{"SALES", {}}})},
            {"QB.sec",
             OldApplicationFile("QB", {{"CLERK", {{1, 1}, {1, 2}, {2, 5}}}}, {{"SALES", {{1, 1}}}})},
        };
        if (oldOperators)
            files["kn.opr"] = OldOperatorFile(kOperators, kGroups);
        const auto prepare = [&] {
            EmptySecurityFolder();
            if (!oldOperators) {
                OprFile().Create();
                AddOperator("CLERK", AccessLevel::ByOwnOptions);
                AddGroup("SALES", "CLERK");
            }
            for (const auto& [name, contents] : files)
                PutSecurityFile(name.c_str(), contents);
        };
        // Each old file is kept under its name without the point, and ".old".
        const auto kept = [](std::string name) { return std::erase(name, '.'), name + ".old"; };
        // kn.opr is named here because it exists in both rounds but is in `files` only when it is
        // old. Then it is in the list twice, and the sorting and `unique` below take one out: six
        // names with an old kn.opr, five with a current one.
        std::vector<std::string> expectedFiles = {"kn.opr"};
        for (const auto& [name, contents] : files)
            expectedFiles.insert(expectedFiles.end(), {name, kept(name)});
        std::ranges::sort(expectedFiles);
        expectedFiles.erase(std::ranges::unique(expectedFiles).begin(), expectedFiles.end());

        // An undisturbed run comes first. Its result is checked option by option and then kept as
        // the text that every disturbed run must end with.
        prepare();
        ASSERT_EQ(UpgradeRun(), 1);
        if (oldOperators)
            ExpectTheOldOperators();
        EXPECT_THAT(CommonIds("CLERK"), UnorderedElementsAre(7200, 7100));
        EXPECT_THAT(ApplicationOptions("QB", "CLERK").Ids().Values(), UnorderedElementsAre(2010, 2020, 2011));
        EXPECT_THAT(ApplicationOptions("QB", "SALES", true).Ids().Values(), ElementsAre(2010));
        const std::string whole = Rights();

        struct Case {
            DiskOperation operation;
            FaultEffect effect;
            const char* kind;
        };
        for (const Case& c : {
                 // Naming the type in the first element lets the compiler deduce the type of the
                 // list; the elements after it then need only braces.
                 Case{DiskOperation::Write, FaultEffect::Kill, "killed at write"},
                 {DiskOperation::Rename, FaultEffect::Kill, "killed at rename"},
                 {DiskOperation::Read, FaultEffect::FailOnce, "failing read"},
                 {DiskOperation::Write, FaultEffect::FailHalfway, "failing write"},
                 {DiskOperation::Flush, FaultEffect::FailOnce, "failing flush"},
                 {DiskOperation::Rename, FaultEffect::FailOnce, "failing rename"},
             }) {
            const auto where = [&](int n) {
                return Format("%s %d, %s", c.kind, n, oldOperators ? "old kn.opr" : "current kn.opr");
            };
            // Has no upper limit of its own: it ends when n is greater than the number of such
            // operations in a run, so that the fault no longer strikes.
            for (int n = 1;; ++n) {
                prepare();
                // 0 when the fault came too late to strike, 4 when it struck and the run answered 1; a
                // failing read of an open security file ends the program.
                const int ended = Child([&] {
                                      const ScopedFault fault(c.operation, n, c.effect);
                                      const short result = xinst_upgrade_security_files();
                                      // The other two codes are 2, a struck run that admits it did
                                      // not finish, and 3, a run that failed without being struck.
                                      // A struck run that answers 1 is allowed, but its rights are
                                      // then compared at once.
                                      return fault.Struck() ? (result == 1 ? 4 : 2) : result == 1 ? 0 : 3;
                                  }).Wait();
                ASSERT_NE(ended, 3) << where(n) << ": a run that nothing struck converts everything";
                if (ended == 4) {
                    EXPECT_EQ(Rights(), whole) << where(n) << ": a run that answers 1 converted everything";
                }
                ASSERT_TRUE(c.effect != FaultEffect::Kill || ended == 0 || ended == Child::kKilled)
                    << where(n);
                // While kn.opr is still the old file, the application files must be the old ones
                // too. One that had gone over already would have given up its global options with
                // no current kn.opr to hold them.
                if (oldOperators && Contents(knPath::Security("kn.opr")) == files.at("kn.opr")) {
                    for (const auto& [name, contents] : files)
                        EXPECT_EQ(Contents(knPath::Security(name.c_str())), contents)
                            << name << " went over before kn.opr";
                }
                // No fault is set in this run, so whatever state the first one left must be enough
                // to finish from.
                ASSERT_EQ(UpgradeRun(), 1) << where(n);
                EXPECT_EQ(Rights(), whole) << where(n);
                for (const auto& [name, contents] : files)
                    EXPECT_EQ(Contents(knPath::Security(kept(name).c_str())), contents) << kept(name);
                // Hidden ones are the platform's copies in the making, which a kill may leave.
                std::vector<std::string> left;
                // The list must equal the expected one exactly, so a forgotten intermediate file
                // fails the test as much as a missing one.
                for (const FolderEntry& file : FindFiles(knPath::Security("*")))
                    if (!(file.attributes & FILE_ATTRIBUTE_DIRECTORY) && !file.name.starts_with('.'))
                        left.push_back(file.name);
                std::ranges::sort(left);
                EXPECT_EQ(left, expectedFiles);
                // Stops at the first bad round, whose number is in the message, and does not
                // repeat the failure for each later n.
                ASSERT_FALSE(HasFailure()) << where(n);
                if (ended == 0)
                    break;
            }
        }
    }
}

// Old files that only their owner may read, in a folder whose umask lets the group read: nothing that the
// upgrade writes beside them lets the group read what they hold, whether it is killed on the way, stops early
// while an old file is in use, or runs to the end.
TEST_F(Upgrade, WhatItWritesBesideTheOldFilesIsNoWiderThanThey)
{
    // Reading and writing for the owner, nothing for the group or others.
    constexpr int kOwners = 0600;
    const std::map<std::string, std::string> files = {
        {"kn.opr", OldOperatorFile(kOperators, kGroups)},
        {"KN.sec", OldApplicationFile("KN", {{"CLERK", {{2, 1}}}}, {{"SALES", {}}})},
        {"QB.sec", OldApplicationFile("QB", {{"CLERK", {{1, 1}, {2, 5}}}}, {{"SALES", {{1, 1}}}})},
    };
    const auto prepare = [&] {
        EmptySecurityFolder();
        for (const auto& [name, contents] : files) {
            PutSecurityFile(name.c_str(), contents);
            // chmod is not subject to the umask, so the old files get exactly this mode, whatever
            // mode they were made with.
            ASSERT_EQ(chmod(HostPathOf(knPath::Security(name.c_str())).c_str(), kOwners), 0);
        }
    };
    const auto expectNoWider = [](const std::string& where) {
        for (const FolderEntry& file : FindFiles(knPath::Security("*")))
            if (!(file.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                // Keeps only the bits beyond the owner's: a mode of 0640 leaves 0040 and fails,
                // 0600 or 0400 leaves 0. Files with a leading point are looked at too, since a
                // half-made copy holds the same contents.
                EXPECT_EQ(ModeOf(knPath::Security(file.name.c_str())) & ~kOwners, 0)
                    << file.name << ", " << where;
            }
    };
    // This umask takes everything from others and nothing from the group, so a file made with the
    // usual 0666 would become 0660 and be noticed. The children inherit it.
    const ScopedUmask groupReads(0007);
    for (const DiskOperation operation : {DiskOperation::Write, DiskOperation::Rename}) {
        for (int n = 1;; ++n) {
            prepare();
            const int ended = Child([&] {
                                  const ScopedFault kill(operation, n, FaultEffect::Kill);
                                  return xinst_upgrade_security_files() == 1 && !kill.Struck() ? 0 : 1;
                              }).Wait();
            const std::string where =
                Format("killed at %s %d", operation == DiskOperation::Write ? "write" : "rename", n);
            ASSERT_TRUE(ended == 0 || ended == Child::kKilled) << where;
            expectNoWider(where);
            ASSERT_FALSE(HasFailure());
            if (ended == 0)
                break;
        }
    }
    prepare();
    {
        // With KN.sec busy the run stops after QB.sec has been converted but before the converted
        // file may take its place.
        const File writer(knPath::Security("KN.sec").str(), kReadWrite, kShareAll);
        EXPECT_EQ(UpgradeRun(), 0) << "KN.sec is in use";
    }
    // Makes sure that a waiting file is really there; without it the check of the modes would
    // prove nothing about this state.
    ASSERT_TRUE(Exists("QBsec.rdy"));
    expectNoWider("stopped early");
    EXPECT_EQ(UpgradeRun(), 1);
    expectNoWider("run again");
}

// Beside a current operator file, an old application file's global options leave it only for kn.opr.
TEST_F(Upgrade, AnApplicationFileWaitsWhileTheOperatorFileCannotTakeItsGlobalOptions)
{
    OprFile().Create();
    AddOperator("CLERK", AccessLevel::ByOwnOptions);
    const std::string old = OldApplicationFile("QB", {{"CLERK", {{1, 1}, {2, 5}}}}, {});
    // The order matters to the helper, which expects CLERK in a current kn.opr and exactly these
    // bytes in QB.sec.
    PutSecurityFile("QB.sec", old);
    ExpectQbWaitsForTheOperatorFile(old);
}

// A converted file that waited for the new operator file takes a place only beside the old file it was made
// from, and once kn.opr holds that file's global options, whichever kn.opr is there: left by a run that
// ended early, it gives a site that set its operators up anew every right of its old application files.
TEST_F(Upgrade, AConvertedFileOfARunThatEndedEarlyDoesNotTakeAPlaceLater)
{
    PutSecurityFile("kn.opr", OldOperatorFile(kOperators, kGroups));
    PutSecurityFile("KN.sec", OldApplicationFile("KN", {{"BOSS", {}}}, {}));
    const std::string qb = OldApplicationFile("QB", {{"CLERK", {{1, 1}, {2, 5}}}}, {});
    PutSecurityFile("QB.sec", qb);
    {
        // Leaves the folder in the state the test is about: the old files in place and the
        // converted QB.sec waiting beside them as QBsec.rdy.
        const File writer(knPath::Security("KN.sec").str(), kReadWrite, kShareAll);
        EXPECT_EQ(UpgradeRun(), 0) << "KN.sec cannot take the options that kn.opr has for it";
    }
    EXPECT_EQ(Contents(knPath::Security("QB.sec")), qb);
    ASSERT_TRUE(Exists("QBsec.rdy"));

    // The operators are set up anew, without the old files of the common application.
    ASSERT_TRUE(DeleteFile(knPath::Security("kn.opr")) && DeleteFile(knPath::Security("KN.sec")));
    // The new kn.opr knows nothing of CLERK's 7100. If the waiting file simply took its place,
    // 2010 would be there but 7100 would be lost, which the helper's check of the common options
    // would show.
    OprFile().Create();
    AddOperator("CLERK", AccessLevel::ByOwnOptions);
    // A fatal failure in the helper leaves only the helper; this wrapper makes it end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(ExpectQbWaitsForTheOperatorFile(qb));

    // Nor does one of a run cut short after kn.opr took its place, beside another old file put back since.
    for (int rename = 1;; ++rename) {
        EmptySecurityFolder();
        PutSecurityFile("kn.opr", OldOperatorFile(kOperators, kGroups));
        PutSecurityFile("QB.sec", qb);
        ASSERT_EQ(Child([&] {
                      const ScopedFault kill(DiskOperation::Rename, rename, FaultEffect::Kill);
                      return xinst_upgrade_security_files();
                  }).Wait(),
                  Child::kKilled)
            << "kn.opr takes its place before the converted QB.sec";
        if (old::IsOldFile(knPath::Security("kn.opr").str(), old::kOprHeaderSize) == false &&
            Exists("QBsec.rdy"))
            break;
    }
    // The old file put back differs from the one the waiting file was made from: bit 2 in place of
    // bits {1, 1} and {2, 5}. Had the waiting file been used, CLERK would have 2010 and not 2020
    // with 2011.
    PutSecurityFile("QB.sec", OldApplicationFile("QB", {{"CLERK", {{1, 2}}}}, {}));
    ASSERT_EQ(UpgradeRun(), 1);
    EXPECT_THAT(ApplicationOptions("QB", "CLERK").Ids().Values(), UnorderedElementsAre(2020, 2011));
}

// Without its task map (the application is not installed yet) no old option of an application can be told:
// its old file waits with every right it holds, and the run says that it did not convert everything. One
// that grants nothing needs no map.
TEST_F(Upgrade, AnApplicationFileWaitsForItsTaskMap)
{
    // Kept in memory, since each round deletes the map and puts it back halfway through; the
    // second round can only delete it because the first restored it.
    const std::string map = Contents(knPath::Miscellaneous("QB.MAP"));
    const std::string qb = OldApplicationFile("QB", {{"CLERK", {{1, 1}, {2, 5}}}}, {{"SALES", {{1, 1}}}});
    for (const bool oldOperators : {true, false}) {
        EmptySecurityFolder();
        ASSERT_TRUE(DeleteFile(knPath::Miscellaneous("QB.MAP")));
        if (oldOperators) {
            PutSecurityFile("kn.opr", OldOperatorFile(kOperators, kGroups));
        } else {
            OprFile().Create();
            AddOperator("CLERK", AccessLevel::ByOwnOptions);
            AddGroup("SALES", "CLERK");
        }
        PutSecurityFile("QB.sec", qb);
        // CLERK stands in this file without a single bit, so there is nothing to look up and it
        // converts in the run that QB.sec has to wait in.
        PutSecurityFile("GL.sec", OldApplicationFile("GL", {{"CLERK", {}}}, {}));

        EXPECT_EQ(UpgradeRun(), 0) << oldOperators;
        EXPECT_EQ(Contents(knPath::Security("QB.sec")), qb) << oldOperators;
        EXPECT_EQ(old::IsOldFile(knPath::Security("GL.sec").str(), old::kSecHeaderSize), false)
            << oldOperators;
        // An old kn.opr does not wait for QB.sec: the operators are converted in this first run,
        // and QB's global option follows once the map is there.
        if (oldOperators)
            ExpectTheOldOperators();

        PutFile(knPath::Miscellaneous("QB.MAP"), map);
        ASSERT_EQ(UpgradeRun(), 1) << oldOperators;
        EXPECT_EQ(Contents(knPath::Security("QBsec.old")), qb) << oldOperators;
        EXPECT_THAT(CommonIds("CLERK"), Contains(7100)) << oldOperators;
        EXPECT_THAT(ApplicationOptions("QB", "CLERK").Ids().Values(), ElementsAre(2010)) << oldOperators;
        EXPECT_THAT(ApplicationOptions("QB", "SALES", true).Ids().Values(), ElementsAre(2010))
            << oldOperators;
    }
}

TEST_F(Upgrade, AnApplicationFileOfAnotherApplicationIsSetAsideAndFails)
{
    OprFile().Create();
    // The name says QB and the code inside says GL. Such a file is moved out of the way and not
    // converted, as its bits would be read with the wrong map.
    PutSecurityFile("QB.sec", OldApplicationFile("GL", {{"CLERK", {{1, 1}}}}, {}));
    // Granting nothing, it needs no map.
    PutSecurityFile("QC.sec", OldApplicationFile("qc", {{"CLERK", {}}}, {}));
    EXPECT_EQ(xinst_upgrade_security_files(), 0);
    EXPECT_TRUE(Exists("QBsec.old") && !Exists("QB.sec"));
    EXPECT_TRUE(Exists("QCsec.old") && Exists("QC.sec")) << "the first two letters must agree, in any case";

    // Beside an old kn.opr, which is converted all the same: its options of the common application have a
    // new KN.sec.
    EmptySecurityFolder();
    PutSecurityFile("kn.opr", OldOperatorFile(kOperators, kGroups));
    const std::string other = OldApplicationFile("GL", {{"CLERK", {{1, 1}}}}, {});
    PutSecurityFile("KN.sec", other);
    // The answer is 0 because of the foreign file alone. The check of the operators also reads
    // 1100 from KN.sec, which shows that a new one was made.
    EXPECT_EQ(xinst_upgrade_security_files(), 0);
    EXPECT_EQ(Contents(knPath::Security("KNsec.old")), other);
    ExpectTheOldOperators();
}

// A login looks an operator up by the id in capitals, whatever case the old files gave it. A group keeps
// its name, by which the security ids of data files know it.
TEST_F(Upgrade, OperatorsOfAnyCaseBecomeTheIdsALoginFindsAndGroupsKeepTheirNames)
{
    // The byte \xFC is a small u with two dots in the Windows and Latin-1 character sets, and \xDC
    // its capital. The hex escapes end where they should because the letter l after them is no hex
    // digit. The members are written in the same mixed case and must still lead to the renamed
    // operators.
    PutSecurityFile("kn.opr", OldOperatorFile({{"Boss", "", "top", AccessLevel::Unrestricted, {1, 3}},
                                               {"m\xFCller", "", "two", AccessLevel::ByGroups, {}}},
                                              {{"Sales", "", {"Boss", "m\xFCller"}, {}}}));
    PutSecurityFile("QB.sec", OldApplicationFile("QB", {{"Boss", {{1, 1}, {2, 5}}}}, {{"Sales", {{1, 2}}}}));
    ASSERT_EQ(xinst_upgrade_security_files(), 1);

    xs_oper_def boss, mueller;
    ASSERT_TRUE(xs_find_operator("Boss", &boss) && xs_find_operator("M\xDCLLER", &mueller));
    EXPECT_TRUE(std::string_view(boss.password) == "top" && boss.level == AccessLevel::Unrestricted);
    EXPECT_THAT(mueller.groups, ElementsAre("Sales"));
    // Makes this operator the current one, so that the question about the group is answered from
    // its membership.
    xs_set_oper_def(&mueller);
    EXPECT_TRUE(xs_access_allowed("Sales")) << "a data file restricted to the group still opens";
    // 7200 comes from bit 1 of the old kn.opr and 7100 from QB.sec, so the entries of both files
    // must have met under the same capital name.
    EXPECT_THAT(CommonIds("BOSS"), UnorderedElementsAre(7200, 7100));
    EXPECT_THAT(ApplicationOptions("KN", "BOSS").Ids().Values(), ElementsAre(1100));
    EXPECT_THAT(ApplicationOptions("QB", "BOSS").Ids().Values(), ElementsAre(2010));
    EXPECT_THAT(ApplicationOptions("QB", "Sales", true).Ids().Values(), UnorderedElementsAre(2020, 2011));

    // Two that a login cannot tell apart would become one.
    const std::string twice = OldApplicationFile("QB", {{"Boss", {{1, 1}}}, {"BOSS", {}}}, {});
    PutSecurityFile("QB.sec", twice);
    EXPECT_EQ(xinst_upgrade_security_files(), 0);
    EXPECT_EQ(Contents(knPath::Security("QB.sec")), twice);
}

// No run converts an old KN.sec whose entries cannot be told apart or read, so the old kn.opr does not wait
// for it, which would stop every program at its start; the options that kn.opr had for KN.sec are not kept.
// A program that asks KN.sec for a right is told of it.
TEST_F(Upgrade, AnOldFileOfTheCommonApplicationThatNoRunConvertsDoesNotHoldTheOperatorFileBack)
{
    // Cutting five bytes off the end hits the last entry, CLERK's; the entry of BOSS before it is
    // still complete.
    const std::string entries = OldApplicationFile("KN", {{"BOSS", {}}, {"CLERK", {}}}, {});
    for (const auto& [why, common] : std::vector<std::pair<const char*, std::string>>{
             {"names alike but for their case", OldApplicationFile("KN", {{"Boss", {}}, {"BOSS", {}}}, {})},
             {"an entry cut off", entries.substr(0, entries.size() - 5)},
         }) {
        EmptySecurityFolder();
        PutSecurityFile("kn.opr", OldOperatorFile(kOperators, kGroups));
        PutSecurityFile("KN.sec", common);
        PutSecurityFile("QB.sec", OldApplicationFile("QB", {{"CLERK", {{1, 1}}}}, {}));
        EXPECT_EQ(UpgradeRun(), 0) << why;
        EXPECT_EQ(Contents(knPath::Security("KN.sec")), common) << why;
        ASSERT_EQ(old::IsOldFile(knPath::Security("kn.opr").str(), old::kOprHeaderSize), false) << why;
        // Global options of the old kn.opr need no KN.sec and arrive all the same, and QB.sec is
        // converted as usual.
        EXPECT_THAT(CommonIds("BOSS"), ElementsAre(7200)) << why;
        EXPECT_THAT(ApplicationOptions("QB", "CLERK").Ids().Values(), ElementsAre(2010)) << why;
        // Asked in a process of its own, where what the program shows can be read. A missing
        // operator ends it with 1, so the expected 0 can only be the refused right.
        const Outcome asked = Watch([] {
            const Application application;
            xs_oper_def clerk;
            if (!xs_find_operator("CLERK", &clerk))
                std::exit(1);
            xs_set_oper_def(&clerk);
            std::exit(xs_option_allowed(kUpgradeFilesRight, kLibraryApplication));
        });
        EXPECT_EQ(asked.exitCode, 0) << why;
        EXPECT_EQ(asked.shown, "The security file KN.SEC is incompatible.\n") << why;
    }
}

} // namespace
} // namespace kn::test
