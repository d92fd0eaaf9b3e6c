// The install upgrade: what a company added to the dictionaries it had goes into the ones delivered.

#include "filecheck/upgrade.h"
#include "folders/installation.h"
#include "tests/filecheck/upgrade_file.h"
#include "tests/support/application.h"
#include "tests/support/medium.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gmock/gmock.h>

namespace kn::test {
namespace {

std::string DictionaryPath(std::string_view folder)
{
    return std::string(folder) + "tsk.dct";
}

// A user-defined field of the custom-fields record type, and a standard field's description changed.
void Customize(short file, const char* name, short hidden = 0)
{
    xio_fld_def field{
        .type = FieldType::Alpha, .length = 8, .owner_kind = OwnerKind::Record, .owner = kExtras};
    field.display_length = 8;
    field.hidden = hidden;
    CopyText(field.name, name);
    CopyText(field.description, "Added");
    mark::UserDefined(field) = 1;
    ASSERT_EQ(knio_add_field(file, &field), Status::Ok);
    short company = 0;
    ASSERT_EQ(knio_num(file, OwnerKind::Header, 1, "COMPANY", &company), Status::Ok);
    xio_fld_def header{};
    ASSERT_EQ(knio_get_fld_def(file, company, &header, kFull), Status::Ok);
    CopyText(header.description, "Firm");
    ASSERT_EQ(knio_chg_field_def(file, company, &header), Status::Ok);
}

// The install upgrade run with its first write failing, then its second, and so on, each time from the files
// as they stand now; judge takes each struck run's answer, and the run that no failure reached answers
// `unstruck`.
void EveryWriteFailingOnce(const std::vector<std::string>& files, int unstruck,
                           const std::function<void(int result, int n)>& judge)
{
    std::vector<std::string> images;
    for (const std::string& file : files)
        images.push_back(Contents(file));
    for (int n = 1;; ++n) {
        for (size_t i = 0; i < files.size(); ++i)
            PutFile(files[i], images[i]);
        const auto [result, struck] =
            UnderFault(DiskOperation::Write, n, FaultEffect::FailOnce, xinst_update_dict);
        if (!struck) {
            EXPECT_EQ(result, unstruck);
            return;
        }
        judge(result, n);
    }
}

struct Found {
    bool field;
    std::string description;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found)
{
    return out << found.field << " " << found.description;
}

Found Look(const char* name)
{
    xio_open_dict_def open{.read_only = 1};
    CopyText(open.path, "tsk");
    EXPECT_EQ(xio_open_dictionary(&open), Status::Ok);
    short number = 0, company = 0;
    knio_num(open.file, OwnerKind::Record, kExtras, name, &number);
    knio_num(open.file, OwnerKind::Header, 1, "COMPANY", &company);
    xio_fld_def header{};
    knio_get_fld_def(open.file, company, &header, kFull);
    knio_cls_file(open.file);
    return {number != 0, header.description};
}

class InstallUpgrade : public CheckFile {
protected:
    InstallUpgrade() { CreateFolders(knPath::Install().str()); }
    ~InstallUpgrade() override { xinst_terminate(); }

    // The dictionary of that source, customized, kept in the install folder; the delivered one in its place.
    static void KeepCustomized(const std::string& kept, const std::string& delivered, short hidden = 0)
    {
        InstallDictionary("tsk", kept);
        {
            xio_open_dict_def open{.read_only = 0};
            CopyText(open.path, "tsk");
            ASSERT_EQ(xio_open_dictionary(&open), Status::Ok);
            Customize(open.file, "MINE", hidden);
            ASSERT_EQ(knio_cls_file(open.file), Status::Ok);
        }
        PutFile(DictionaryPath(knPath::Install().str()),
                Contents(DictionaryPath(knPath::Dictionaries().str())));
        InstallDictionary("tsk", delivered);
    }
};

TEST_F(InstallUpgrade, CarriesFromTheKeptDictionaryAndDeletesItWhenTheVersionsAgree)
{
    KeepCustomized(OldDictionary(), OldDictionary(), 1);
    ASSERT_EQ(xinst_initialize(), 1);
    EXPECT_EQ(xinst_update_dict(), 2);
    EXPECT_EQ(Look("MINE"), (Found{true, "Firm"})) << "a hidden field too, between the same versions";
    EXPECT_EQ(GetFileAttributes(DictionaryPath(knPath::Install().str())), INVALID_FILE_ATTRIBUTES);
}

// Only the kept dictionary that was compared goes: another file of the install folder whose name merely ends
// in the same type, never compared with anything, stays as it was; it names the same pair again, which is not
// compared twice nor, gone by then, taken for a failure.
TEST_F(InstallUpgrade, DeletesOnlyTheDictionaryItCompared)
{
    KeepCustomized(OldDictionary(), OldDictionary());
    const std::string other = knPath::Install("artsk.dct").str();
    const std::string image = Contents(DictionaryPath(knPath::Dictionaries().str()));
    PutFile(other, image);
    ASSERT_EQ(xinst_initialize(), 1);
    EXPECT_EQ(xinst_update_dict(), 2) << "one dictionary compared, and no failure";
    EXPECT_EQ(Look("MINE"), (Found{true, "Firm"}));
    EXPECT_EQ(GetFileAttributes(DictionaryPath(knPath::Install().str())), INVALID_FILE_ATTRIBUTES);
    ASSERT_NE(GetFileAttributes(other), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Contents(other), image);
}

// Out of room at any write, the carry fails and the kept dictionary stays for another try: it goes only once
// what it held is in the delivered one.
TEST_F(InstallUpgrade, AFullDiskKeepsTheKeptDictionary)
{
    KeepCustomized(OldDictionary(), OldDictionary());
    const std::string kept = DictionaryPath(knPath::Install().str());
    ASSERT_EQ(xinst_initialize(), 1);
    EveryWriteFailingOnce({kept, DictionaryPath(knPath::Dictionaries().str())}, 2, [&](int result, int n) {
        if (GetFileAttributes(kept) == INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(result, 2) << n;
            EXPECT_EQ(Look("MINE"), (Found{true, "Firm"})) << n;
        } else {
            EXPECT_EQ(result, 4) << n;
        }
    });
}

TEST_F(InstallUpgrade, KeepsTheOldDictionaryWhenTheVersionsDiffer)
{
    KeepCustomized(Replace(OldDictionary(), "K 5.0.10", "K 4.1.0"), NewDictionary());
    ASSERT_EQ(xinst_initialize(), 1);
    EXPECT_EQ(xinst_update_dict(), 1);
    EXPECT_EQ(Look("MINE"), (Found{true, "Firm"}));
    EXPECT_NE(GetFileAttributes(DictionaryPath(knPath::Install().str())), INVALID_FILE_ATTRIBUTES);
}

TEST_F(InstallUpgrade, CarriesTheTemplatesFieldsButNotItsDescriptions)
{
    InstallDictionary("tsk", OldDictionary());
    {
        DataFile file = DataFile::Create(knPath::DefaultData("tsk.def").str(), "TSK", Share::Exclusive);
        Customize(file, "TMPL");
    }
    ASSERT_EQ(xinst_initialize(), 1);
    EXPECT_EQ(xinst_update_dict(), 2);
    EXPECT_EQ(Look("TMPL"), (Found{true, "Company"}));
}

TEST_F(InstallUpgrade, AFileThatCannotBeOpenedIsLoggedAndCounted)
{
    KeepCustomized(Replace(OldDictionary(), "K 5.0.10", "K 4.1.0"), NewDictionary());
    PutFile(knPath::DefaultData("tsk.def").str(), "not a data file");
    ASSERT_EQ(xinst_initialize(), 1);
    EXPECT_EQ(xinst_update_dict(), 3);
    EXPECT_THAT(Log(), testing::HasSubstr("Unable to move UD fields"));

    PutFile(DictionaryPath(knPath::Install().str()), Contents(DictionaryPath(knPath::Dictionaries().str())));
    EXPECT_EQ(xinst_update_dict(), 4) << "the same versions, with the template's failure";
}

// A company's data file made of release 4.1.0, and the releases installed after it.
class UpdatesBeforeTheUpgrade : public DictionaryFile {
protected:
    UpdatesBeforeTheUpgrade() : DictionaryFile(Replace(OldDictionary(), "K 5.0.10", "K 4.1.0")) {}
    ~UpdatesBeforeTheUpgrade() override { xinst_terminate(); }

    // The install ends, and the company's operator works again: the installer's start logged him out.
    static void BackToTheCompany()
    {
        xinst_terminate();
        LogInAsAdministrator();
    }

    // A custom field as the Custom Fields task adds one: to the dictionary and to the company's file, whose
    // extras record takes a value in it.
    static void AddCustomField(const char* name, const char* value)
    {
        BackToTheCompany();
        {
            const DataFile dictionary = DataFile::OpenDictionary("tsk", false);
            ASSERT_NO_FATAL_FAILURE(AddUserField(dictionary, name, "Ours", 8));
        }
        DataFile file = DataFile::Open(kPath, Share::Exclusive);
        ASSERT_NO_FATAL_FAILURE(AddUserField(file, name, "Ours", 8));
        ASSERT_EQ(file.Read(kExtras, {{"XCODE", "C0002"}, {"XBRANCH", "1"}}, kPrimaryKey, kLock), Status::Ok);
        file.Put({{name, value}});
        ASSERT_EQ(xio_rep_record(file, kExtras, nullptr), Status::Ok);
    }

    // A custom field's description changed, as the Custom Fields task changes it in the dictionary.
    static void Redescribe(const char* name, const char* description)
    {
        BackToTheCompany();
        const DataFile dictionary = DataFile::OpenDictionary("tsk", false);
        short number = 0;
        ASSERT_EQ(knio_num(dictionary, OwnerKind::Record, kExtras, name, &number), Status::Ok);
        xio_fld_def field{};
        ASSERT_EQ(knio_get_fld_def(dictionary, number, &field, kFull), Status::Ok);
        CopyText(field.description, description);
        ASSERT_EQ(knio_chg_field_def(dictionary, number, &field), Status::Ok);
    }

    // A release installed that much later than the first, with the install upgrade started for it.
    void Update(const std::string& source, std::chrono::hours later)
    {
        xinst_terminate();
        medium.Put("dict/tsk.dct", DictionaryImage(source), installed + later);
        ASSERT_EQ(InstallMedium(medium.folder.string()), "");
        ASSERT_EQ(xinst_initialize(), 1);
    }

    // MINE added, a release installed and its fields carried, OURS added, and a second release installed: the
    // dictionary of the first waits among those replaced.
    void TwoReleasesWithAFieldAddedBeforeEach()
    {
        ASSERT_NO_FATAL_FAILURE(AddCustomField("MINE", "mine"));
        ASSERT_NO_FATAL_FAILURE(Update(OldDictionary(), std::chrono::hours(1)));
        EXPECT_EQ(xinst_update_dict(), 1);
        ASSERT_NO_FATAL_FAILURE(AddCustomField("OURS", "ours"));
        ASSERT_NO_FATAL_FAILURE(Update(NewDictionary(), std::chrono::hours(2)));
    }

    // A dictionary emptied so that it cannot be read, until it is put back.
    struct Emptied {
        explicit Emptied(std::string file) : path(std::move(file)), image(Contents(path))
        {
            PutFile(path, "");
        }
        void PutBack() const { PutFile(path, image); }
        std::string path;
        std::string image;
    };

    static std::string VersionOf(const std::string& dictionary)
    {
        const DataFile file = DataFile::OpenDictionary(dictionary);
        xio_file_def definition{};
        xio_get_def(file, &definition);
        return std::string(TextOf(definition.version));
    }

    Medium medium;
    const std::filesystem::file_time_type installed = std::filesystem::file_time_type::clock::now();
};

// However many releases are installed before the data files are upgraded, every custom field added before
// each stays in the dictionary as it was last defined, and the install folder keeps the release the files
// were made of until they are upgraded, which then brings every record across with the fields.
TEST_F(UpdatesBeforeTheUpgrade, KeepEveryCustomFieldAndTheReleaseOfTheFiles)
{
    ASSERT_NO_FATAL_FAILURE(AddCustomField("MINE", "mine"));
    ASSERT_NO_FATAL_FAILURE(Update(OldDictionary(), std::chrono::hours(1)));
    EXPECT_EQ(xinst_update_dict(), 1) << "the files' release differs from the one installed";
    ASSERT_NO_FATAL_FAILURE(Redescribe("MINE", "Renamed"));
    ASSERT_NO_FATAL_FAILURE(AddCustomField("OURS", "ours"));
    ASSERT_NO_FATAL_FAILURE(Update(NewDictionary(), std::chrono::hours(2)));
    EXPECT_EQ(xinst_update_dict(), 1);

    EXPECT_EQ(VersionOf("tsk"), "5.1.2");
    {
        const DataFile dictionary = DataFile::OpenDictionary("tsk");
        EXPECT_THAT(UserFieldOf(dictionary, "MINE"), testing::ElementsAre("Renamed 8"));
        EXPECT_THAT(UserFieldOf(dictionary, "OURS"), testing::ElementsAre("Ours 8"));
    }
    EXPECT_EQ(VersionOf(knPath::Install("tsk").str()), "4.1.0") << "the release the files were made of";
    EXPECT_THAT(DictionariesWithReplacedOnes(), testing::IsEmpty()) << "what was carried is not kept twice";

    BackToTheCompany();
    const FileModel before = ModelOf();
    ASSERT_EQ(before.at("2.001").at("OURS"), "ours");
    ASSERT_EQ(check::UpgradeDataFile(sink, kPath, check::RunMode::Reported, 0), Status::Ok)
        << testing::PrintToString(recorder.seen);
    EXPECT_EQ(ModelOf(), Upgraded(before));
    EXPECT_THAT(Lines(), testing::Contains("   Upgrading from version 4.1.0 to version 5.1.2"));
}

// Out of room at any write, a replaced dictionary whose fields were not all carried stays for another try;
// one that goes has given them all.
TEST_F(UpdatesBeforeTheUpgrade, AFullDiskKeepsTheReplacedDictionary)
{
    ASSERT_NO_FATAL_FAILURE(TwoReleasesWithAFieldAddedBeforeEach());
    const std::vector<std::string> replaced = DictionariesReplacedSinceKept("tsk.dct");
    ASSERT_EQ(replaced.size(), 1u);
    EveryWriteFailingOnce(
        {replaced.front(), knPath::Dictionaries("tsk.dct").str()}, 1, [&](int result, int n) {
            if (FileExists(replaced.front())) {
                EXPECT_EQ(result, 3) << n;
                return;
            }
            EXPECT_THAT(result, testing::AnyOf(1, 3)) << n << ": a failure carrying from the kept one counts";
            const DataFile dictionary = DataFile::OpenDictionary("tsk");
            EXPECT_THAT(UserFieldOf(dictionary, "OURS"), testing::ElementsAre("Ours 8")) << n;
        });
}

// A replaced dictionary that cannot be read keeps those replaced after it waiting behind it, so that once it
// is read again the latest definition of a field still has the last word; their fields are in the delivered
// dictionary meanwhile, a field added since the failure and a field defined anew alike.
TEST_F(UpdatesBeforeTheUpgrade, OneThatCannotBeReadKeepsThoseReplacedAfterItWaiting)
{
    ASSERT_NO_FATAL_FAILURE(TwoReleasesWithAFieldAddedBeforeEach());
    const Emptied first(DictionariesReplacedSinceKept("tsk.dct").at(0));
    EXPECT_EQ(xinst_update_dict(), 3);
    ASSERT_NO_FATAL_FAILURE(Redescribe("MINE", "Renamed"));
    ASSERT_NO_FATAL_FAILURE(AddCustomField("LATE", "late"));
    ASSERT_NO_FATAL_FAILURE(Update(NewDictionary(), std::chrono::hours(3)));
    EXPECT_EQ(xinst_update_dict(), 3);
    EXPECT_EQ(DictionariesReplacedSinceKept("tsk.dct").size(), 2u) << "the later one waits for the first";
    {
        const DataFile dictionary = DataFile::OpenDictionary("tsk");
        EXPECT_THAT(UserFieldOf(dictionary, "MINE"), testing::ElementsAre("Renamed 8"));
        EXPECT_THAT(UserFieldOf(dictionary, "LATE"), testing::ElementsAre("Ours 8"));
    }

    first.PutBack();
    EXPECT_EQ(xinst_update_dict(), 1);
    const DataFile dictionary = DataFile::OpenDictionary("tsk");
    EXPECT_THAT(UserFieldOf(dictionary, "MINE"), testing::ElementsAre("Renamed 8"));
    for (const char* name : {"OURS", "LATE"})
        EXPECT_THAT(UserFieldOf(dictionary, name), testing::ElementsAre("Ours 8")) << name;
    EXPECT_THAT(DictionariesWithReplacedOnes(), testing::IsEmpty());
}

// A kept dictionary that cannot be read keeps those replaced after it waiting too, but not their fields out
// of the delivered dictionary.
TEST_F(UpdatesBeforeTheUpgrade, AKeptOneThatCannotBeReadKeepsNoLaterFieldOut)
{
    ASSERT_NO_FATAL_FAILURE(TwoReleasesWithAFieldAddedBeforeEach());
    const Emptied kept(knPath::Install("tsk.dct").str());
    EXPECT_EQ(xinst_update_dict(), 4) << "a failure, and no version read to differ";
    EXPECT_EQ(DictionariesReplacedSinceKept("tsk.dct").size(), 1u) << "it waits for the kept one";
    {
        const DataFile dictionary = DataFile::OpenDictionary("tsk");
        for (const char* name : {"MINE", "OURS"})
            EXPECT_THAT(UserFieldOf(dictionary, name), testing::ElementsAre("Ours 8")) << name;
    }

    kept.PutBack();
    EXPECT_EQ(xinst_update_dict(), 1);
    EXPECT_THAT(DictionariesWithReplacedOnes(), testing::IsEmpty());
    EXPECT_EQ(VersionOf(knPath::Install("tsk").str()), "4.1.0");
}

// The kept dictionary of the files' own release goes once everything after it was carried, not before: a
// replaced one still waiting would else be taken for what a later release's install keeps, and that release
// for the one the files were made of.
TEST_F(UpdatesBeforeTheUpgrade, TheKeptOneStaysWhileOneReplacedAfterItWaits)
{
    const std::string sameRelease = Replace(OldDictionary(), "K 5.0.10", "K 4.1.0");
    ASSERT_NO_FATAL_FAILURE(AddCustomField("MINE", "mine"));
    ASSERT_NO_FATAL_FAILURE(Update(sameRelease, std::chrono::hours(1)));
    ASSERT_NO_FATAL_FAILURE(Update(sameRelease, std::chrono::hours(2)));
    const Emptied first(DictionariesReplacedSinceKept("tsk.dct").at(0));
    EXPECT_EQ(xinst_update_dict(), 4);
    ASSERT_NO_FATAL_FAILURE(Update(NewDictionary(), std::chrono::hours(3)));
    first.PutBack();
    EXPECT_EQ(xinst_update_dict(), 1) << "the files' release differs from the one installed";
    EXPECT_EQ(VersionOf(knPath::Install("tsk").str()), "4.1.0");
    const DataFile dictionary = DataFile::OpenDictionary("tsk");
    EXPECT_THAT(UserFieldOf(dictionary, "MINE"), testing::ElementsAre("Ours 8"));
}

// The data files upgraded while a replaced dictionary still waits: the next release's install keeps the one
// it replaces as the files' own again, and after those waiting, so that its definitions stay the latest.
TEST_F(UpdatesBeforeTheUpgrade, AReleaseAfterTheUpgradeIsKeptAsTheFilesOwnThoughOneWaits)
{
    ASSERT_NO_FATAL_FAILURE(TwoReleasesWithAFieldAddedBeforeEach());
    const Emptied first(DictionariesReplacedSinceKept("tsk.dct").at(0));
    EXPECT_EQ(xinst_update_dict(), 3);
    BackToTheCompany();
    ASSERT_EQ(check::UpgradeDataFile(sink, kPath, check::RunMode::Reported, 0), Status::Ok);
    knVavoVedavuRemoveInstallDictionaries();
    ASSERT_NO_FATAL_FAILURE(Redescribe("MINE", "Renamed"));

    first.PutBack();
    ASSERT_NO_FATAL_FAILURE(Update(Replace(NewDictionary(), "K 5.1.2", "K 6.0.0"), std::chrono::hours(3)));
    EXPECT_EQ(xinst_update_dict(), 1) << "the files' release differs from the one installed";
    EXPECT_EQ(VersionOf(knPath::Install("tsk").str()), "5.1.2");
    const DataFile dictionary = DataFile::OpenDictionary("tsk");
    EXPECT_THAT(UserFieldOf(dictionary, "MINE"), testing::ElementsAre("Renamed 8"));
    EXPECT_THAT(UserFieldOf(dictionary, "OURS"), testing::ElementsAre("Ours 8"));
    EXPECT_THAT(DictionariesWithReplacedOnes(), testing::IsEmpty());
}

TEST_F(InstallUpgrade, DictionaryVersionsDiffer)
{
    struct Case {
        const char* old;
        const char* current;
        bool byDefault;
        bool differ;
    };
    const auto differ = [](const char* old, const char* current, bool byDefault) {
        xio_file_def a{}, b{};
        CopyText(a.version, old);
        CopyText(b.version, current);
        CopyText(a.application, "TS");
        return knDictionaryVersionsDiffer(a, b, byDefault);
    };
    // Without a library to give the least version, an older one differs as the default says.
    for (const auto& [old, current, byDefault, expected] :
         {Case{"5.0.9", "5.0.09", false, false}, Case{"4.1.0", "5.0.10", false, true},
          Case{"0.9.1", "5.0.10", true, true}, Case{"", "5.0.10", false, false},
          Case{"5.0.11", "5.0.10", true, true}, Case{"5.0.9", "5.0.10", false, false}})
        EXPECT_EQ(differ(old, current, byDefault), expected) << old << " " << current;
    PutBuiltFile(knPath::System("tscommon.so"), "bin/upgradestub.so");
    // Each part of a version counts as a number: 5.10.0 comes after 5.9.0.
    struct Least {
        const char *old, *current, *least;
        bool differ;
    };
    for (const auto& [old, current, least, expected] : {Least{"5.0.9", "5.0.10", "5.0.10", true},
                                                        {"5.0.9", "5.0.10", "5.0.9", false},
                                                        {"5.0.9", "5.0.10", "", false},
                                                        {"5.0.9", "5.0.10", "5", false},
                                                        {"5.9.0", "5.10.0", "5.10.0", true},
                                                        {"5.9.0", "5.10.0", "5.9.0", false},
                                                        {"5.10.0", "5.9.0", "5.0.0", false}}) {
        setenv("KN_TEST_LIBRARY", Format("least=%s", least).c_str(), 1);
        EXPECT_EQ(differ(old, current, false), expected) << old << " " << current << " " << least;
    }
    unsetenv("KN_TEST_LIBRARY");
}

} // namespace
} // namespace kn::test
