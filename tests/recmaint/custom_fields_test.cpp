/*
 * Tests custom field definitions from the functions that change them up to the task a user runs.
 * CustomFields makes a data file from a dictionary and a target that names both; CustomRecord puts
 * a window over one record's buffer, and Definitions opens the list of fields with its editor.
 * CustomFieldsTask stands apart, with a dictionary of its own and no data file. Messages sent to a
 * window act at once, while keys given to the driver are queued, so they are typed ahead of the
 * call that will wait for them, or followed by Settle.
 */
#include "base/path.h"
#include "base/text_utilities.h"
#include "datafile/marks.h"
#include "datafile/xio.h"
#include "filecheck/upgrade.h"
#include "folders/control.h"
#include "folders/data_folders.h"
#include "folders/field_table.h"
#include "platform/gui/classes.h"
#include "platform/gui/windows/detail/test_driver.h"
#include "platform/sys/text.h"
#include "recmaint/custom_fields.h"
#include "recmaint/detail/custom_definitions.h"
#include "recmaint/detail/custom_page.h"
#include "recmaint/detail/custom_window.h"
#include "screen/buttons.h"
#include "screen/detail/style.h"
#include "screen/detail/window_table.h"
#include "screen/drawing.h"
#include "screen/fields.h"
#include "screen/input.h"
#include "screen/layer.h"
#include "screen/window.h"
#include "tests/recmaint/clients.h"
#include "tests/support/application.h"
#include "tests/support/data_file.h"
#include "tests/support/photograph.h"
#include "tests/support/root.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

namespace kn::test {
namespace {

using namespace kn::recmaint;

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

constexpr short kClient = 1;
// Record types are numbered from 1 in the order of the dictionary's source, so the custom fields
// come second, after the client.
constexpr short kExtras = 2;
constexpr std::string_view kPath = R"(C:\CLIENTS.TSC)";

// A second custom field is described through the key format's placeholder.
const std::string kDictionary = ClientDictionary(R"(dictionary TS C 5.0.0 "Clients")",
                                                 "  field XOWNER \"%30 owner\" alpha 10 user-defined\n");

// A custom field of a kind that needs no more than its description and the width it is shown in.
xio_fld_def Shown(const char* description, short type, short width)
{
    // The name stays empty here, because AddDefinition makes one from the type and the
    // description. AddedName finds out which.
    xio_fld_def d{};
    CopyText(d.description, description);
    d.type = type;
    d.display_length = width;
    return d;
}

// Shows the application's frame and opens the main window over it.
void OpenMainWindow(Application& application, CMDIFrameWnd* frame)
{
    // The frame is loaded, made the application's main window and shown before the window layer
    // starts. The window opened last stays open for the whole test, which is why xw_num_windows(0)
    // is 1 when nothing else is open.
    frame->LoadFrame(0);
    application.m_pMainWnd = frame;
    MoveWindow(frame->m_hWnd, {0, 0, 900, 640});
    ShowWindow(frame->m_hWnd, SW_SHOW);
    _xw_initialize();
    xw_wind_def main{.main_window = 1};
    xw_open_window(&main);
}

// Both files start with the same definitions, XCODE, XNOTE and XOWNER, and a test then makes them
// differ or checks that they do not. The files are held as optionals so that a test can close them
// early, for another process, for Upgrade Files or for a window that works without the dictionary.
class CustomFields : public testing::Test {
protected:
    CustomFields()
    {
        InstallSystem();
        // Comes before the dictionary, whose key fields use format 30 and whose XOWNER takes part
        // of its description from that format.
        InstallClientFormat();
        xc_init_control_file();
        InstallDictionary("tsc", kDictionary);
        xio_initialize();
        data = DataFile::Create(kPath, "tsc");
        // Tests that add or change fields open the dictionary with false; those that only read it
        // leave the argument out.
        dictionary = DataFile::OpenDictionary("tsc", false);
        target = {.dictionary = *dictionary, .dataFile = *data, .recordType = kExtras};
        // The lengths are a copy taken now. Adding and adopting keep them up to date in the target
        // they are given, and adoption measures the record limit against the dictionary's.
        target.dictionaryLength = custom::RecordLength(*dictionary, kExtras);
        target.dataFileLength = custom::RecordLength(*data, kExtras);
    }
    ~CustomFields() override
    {
        // Both files are closed before the library ends. A reset does nothing where the test has
        // already closed the file.
        data.reset();
        dictionary.reset();
        xio_terminate();
    }

    // The width shown is the length up to a limit: a length of 12 is shown in 12 columns, one of
    // 60 in 31.
    static xio_fld_def Alpha(const char* description, short length)
    {
        xio_fld_def d{};
        CopyText(d.description, description);
        d.type = FieldType::Alpha;
        d.length = length;
        d.display_length = std::min(length, custom::kMaxShownAlpha);
        return d;
    }
    // Nine signed digits, two of them decimals.
    static xio_fld_def CreditLimit(bool commas)
    {
        // Values are stored in units of the last decimal, so "123456" stands for 1234.56 and "-5"
        // for -0.05.
        xio_fld_def d{};
        CopyText(d.description, "Credit limit");
        d.type = FieldType::Numeric;
        d.length = 9;
        d.decimals = 2;
        d.is_signed = 1;
        mark::Commas(d) = commas;
        // With commas the width is 13: nine digits, two commas among the seven digits before the
        // point, the point and the sign. Without commas it is 11.
        d.display_length = custom::NumericWidth(9, 2, commas, true);
        return d;
    }
    // `items` equals the number of texts handed to AddDefinition with the definition, or is 0
    // where the items are added to the field afterwards.
    static xio_fld_def Choice(const char* description, short items)
    {
        xio_fld_def d{};
        CopyText(d.description, description);
        d.type = FieldType::Combo;
        d.display_length = 6;
        d.items = items;
        d.initial = 1;
        return d;
    }
    static xio_fld_def Field(short file, const char* name)
    {
        // Looks the field up by name each time. Field numbers run on without gaps, so as soon as
        // one file has a field the other lacks, the same number can mean different fields in the
        // two.
        xio_fld_def d{};
        xio_get_fld_def(file, xio_num(file, OwnerKind::Record, kExtras, name), &d, kFull);
        return d;
    }
    static std::vector<std::string> Items(short file, const char* name)
    {
        // Gives each item as code=text in the order of the file, so that one comparison covers the
        // codes, the texts, their order and their number.
        std::vector<std::string> items;
        const short field = xio_num(file, OwnerKind::Record, kExtras, name);
        xio_fld_def d{};
        xio_get_fld_def(file, field, &d, kBrief);
        // Items count from 1 up to and including d.items; a field without items gives an empty
        // list.
        for (short item = 1; item <= d.items; ++item) {
            char code[kItemCodeSize]{}, text[kItemTextSize]{};
            xio_get_item_alpha(file, field, item, code, text);
            items.push_back(std::string(code) + "=" + text);
        }
        return items;
    }

    // Each record of the extras in key order: its fields as NAME=value, each followed by a space, then
    // what `more` adds for it.
    std::vector<std::string> Records(const std::function<std::string()>& more = {}) const
    {
        // The reading ends at the first status other than 0, which covers the end of the file as
        // well as an error, so a record that cannot be read shows as a missing line. The records
        // are read without a lock.
        std::vector<std::string> shown;
        for (short status = xio_rd_first(*data, kExtras, kPrimaryKey, kNoLock); status == 0;
             status = xio_rd_next(*data, kExtras, kPrimaryKey, kNoLock)) {
            std::string line;
            // The fields come in the order of their names, not of their definition: AWEBSIT, added
            // last, stands before XCODE in the lines expected below.
            for (const auto& [name, value] : data->Record(kExtras))
                line += name + "=" + value + " ";
            // `more` runs while this record is still in the buffer, so it can get the record's
            // values itself.
            shown.push_back(more ? line + more() : line);
        }
        return shown;
    }

    std::optional<DataFile> data, dictionary;
    custom::Target target;
};

// One call must leave the same field, with the same items, in both files, and the target must know
// the new record lengths afterwards.
TEST_F(CustomFields, AnAddGoesToTheDictionaryAndTheDataFileWithItsItems)
{
    const xio_fld_def numeric = CreditLimit(true);
    const short before = target.dictionaryLength;

    EXPECT_GT(custom::AddDefinition(target, Alpha("Web site", 60), {}), 0);
    EXPECT_GT(custom::AddDefinition(target, numeric, {}), 0);
    EXPECT_GT(custom::AddDefinition(target, Choice("Rating", 3), {"Good", "Better", "Best of all"}), 0);

    for (const short file : {short{*dictionary}, short{*data}}) {
        SCOPED_TRACE(file == *data ? "data file" : "dictionary");
        EXPECT_EQ(TextOf(Field(file, "AWEBSIT").description), "Web site");
        EXPECT_EQ(Field(file, "AWEBSIT").length, 60);
        // Sixty characters are stored but 31 are shown.
        EXPECT_EQ(Field(file, "AWEBSIT").display_length, 31);
        EXPECT_EQ(Field(file, "NCREDIT").display_length, 13);
        EXPECT_EQ(Field(file, "NCREDIT").decimals, 2);
        // A code has at most four characters and is not always the start of the text: "Best of
        // all" gets "Bs a".
        EXPECT_THAT(Items(file, "ORATING"), ElementsAre("Good=Good", "Bett=Better", "Bs a=Best of all"));
        // XNOTE and XOWNER from the dictionary's source, and the three added here. The key field
        // XCODE is not counted.
        EXPECT_EQ(custom::CustomFieldCount(custom::RecordDef(file, kExtras)), 5);
    }
    // AddDefinition has to refresh both lengths in the target; with stale ones a later check
    // against the record limit would let too much through.
    EXPECT_EQ(target.dictionaryLength, custom::RecordLength(*dictionary, kExtras));
    EXPECT_EQ(target.dataFileLength, custom::RecordLength(*data, kExtras));
    // The web site alone takes 60, so growth beyond that shows that the number and the choice have
    // storage of their own.
    EXPECT_GT(target.dictionaryLength, before + 60);
}

// A name is the type's letter followed by at most six characters made from the description, seven
// in all, and must be free in the dictionary and in the data file, since the field is added to
// both under that name.
TEST_F(CustomFields, NamesAreShortUpperCaseAndFreeInBothFiles)
{
    // Descriptions with punctuation, of a single letter, with letters outside A to Z, and one that
    // fits exactly.
    for (const char* description : {"Date of last visit!", "x", "Über-größe 2", "Remark"}) {
        const std::string name = custom::MakeFieldName(target, description, FieldType::Date);
        SCOPED_TRACE(description);
        EXPECT_EQ(name[0], 'D');
        EXPECT_LE(name.size(), 7u);
        EXPECT_TRUE(std::all_of(name.begin(), name.end(),
                                [](char c) { return std::isdigit(c) || (c >= 'A' && c <= 'Z'); }));
    }
    // The place of a letter is the value of its type: 0 is alpha and gives AKIND, 1 is numeric and
    // gives NKIND, 9 is the choice and gives OKIND. A new type between the two ends needs a letter
    // at its place here.
    const std::string letters = "ANCDTPSRLO";
    for (short type = FieldType::Alpha; type <= FieldType::Combo; ++type)
        EXPECT_EQ(custom::MakeFieldName(target, "Kind", type), letters.substr(type, 1) + "KIND");
    // Taken in the dictionary, and in the data file alone: each gets a counter at its end.
    EXPECT_GT(custom::AddDefinition(target, Alpha("Region", 8), {}), 0);
    // AREGION already fills the seven characters, so the counter takes the place of the last
    // letter. The shorter AZONE keeps all its letters, and the counter fills the two places left:
    // AZONE01.
    EXPECT_EQ(custom::MakeFieldName(target, "Region", FieldType::Alpha), "AREGIO1");
    xio_fld_def only = Alpha("Zone", 4);
    CopyText(only.name, "AZONE");
    // xio_add_field takes the definition as it stands, so the name and the owning record type must
    // be set by hand, which AddDefinition otherwise does.
    only.owner_kind = OwnerKind::Record;
    only.owner = kExtras;
    // Goes to the data file alone: a name that was checked against the dictionary only would come
    // out as AZONE again.
    ASSERT_EQ(xio_add_field(*data, &only), Status::Ok);
    EXPECT_EQ(custom::MakeFieldName(target, "Zone", FieldType::Alpha), "AZONE01");
}

TEST_F(CustomFields, ARenameReachesBothFilesAlsoForADescriptionWithAPlaceholder)
{
    xio_fld_def owner = Field(*dictionary, "XOWNER");
    // The description has been read with the placeholder filled in, "Client owner", and this mark
    // says so. The test makes sure of it, since otherwise the rename would be that of an ordinary
    // field.
    ASSERT_TRUE(owner.expanded);
    const short field = xio_num(*dictionary, OwnerKind::Record, kExtras, "XOWNER");
    CopyText(owner.description, "Account manager");
    // The field's number is the dictionary's. The last two arguments are the new items and the old
    // ones, both empty for a field that has none.
    ASSERT_TRUE(custom::ChangeDefinition(target, field, owner, {}, {}));
    EXPECT_EQ(TextOf(Field(*dictionary, "XOWNER").description), "Account manager");
    EXPECT_EQ(TextOf(Field(*data, "XOWNER").description), "Account manager");

    // Unchanged, the placeholder stays.
    xio_fld_def note = Field(*dictionary, "XNOTE");
    // Only the capitals are changed; the description goes back exactly as it was read.
    note.capitals = 1;
    ASSERT_TRUE(custom::ChangeDefinition(target, xio_num(*dictionary, OwnerKind::Record, kExtras, "XNOTE"),
                                         note, {}, {}));
    EXPECT_EQ(Field(*data, "XNOTE").capitals, 1);
    EXPECT_EQ(TextOf(Field(*data, "XNOTE").description), "Remark");
}

// The new texts are compared with the old ones place by place: the first stays, the second is
// replaced together with its code, Bad by Poor, and the third is appended.
TEST_F(CustomFields, ChangedItemsReachBothFilesAndNewOnesAreAppended)
{
    ASSERT_GT(custom::AddDefinition(target, Choice("Rating", 2), {"Good", "Bad"}), 0);
    const short field = xio_num(*dictionary, OwnerKind::Record, kExtras, "ORATING");
    // The editor widens the field to its longest item; both files show it whole.
    xio_fld_def changed = Field(*dictionary, "ORATING");
    // "Unknown" has seven characters, one more than the width that Choice sets.
    changed.display_length = 7;
    ASSERT_TRUE(
        custom::ChangeDefinition(target, field, changed, {"Good", "Poor", "Unknown"}, {"Good", "Bad"}));
    for (const short file : {short{*dictionary}, short{*data}}) {
        EXPECT_THAT(Items(file, "ORATING"), ElementsAre("Good=Good", "Poor=Poor", "Unkn=Unknown"));
        EXPECT_EQ(Field(file, "ORATING").display_length, 7);
    }
}

// A delete only marks the field as hidden. The record length stays, so records written before it
// still fit the definition.
TEST_F(CustomFields, ADeleteHidesTheFieldInBothFilesAndKeepsItsStorage)
{
    const short field = xio_num(*dictionary, OwnerKind::Record, kExtras, "XNOTE");
    const short length = custom::RecordLength(*dictionary, kExtras);
    ASSERT_TRUE(custom::DeleteDefinition(target, field));
    EXPECT_TRUE(Field(*dictionary, "XNOTE").hidden);
    EXPECT_TRUE(Field(*data, "XNOTE").hidden);
    EXPECT_EQ(custom::RecordLength(*dictionary, kExtras), length);
    // Its description is free again for the custom fields.
    EXPECT_FALSE(custom::DuplicateDescription(*dictionary, kExtras, "remark", 0));
}

TEST_F(CustomFields, DescriptionsOfTheRecordTypeAndOfItsParentAreTaken)
{
    // The last argument of DuplicateDescription is a field to leave out of the comparison, so that
    // a field being edited does not collide with its own description; 0 leaves none out.
    const short self = xio_num(*dictionary, OwnerKind::Record, kExtras, "XNOTE");
    EXPECT_TRUE(custom::DuplicateDescription(*dictionary, kExtras, "REMARK", 0));
    EXPECT_FALSE(custom::DuplicateDescription(*dictionary, kExtras, "Remark", self));
    EXPECT_TRUE(custom::DuplicateDescription(*dictionary, kExtras, "name", 0)); // the parent's
    EXPECT_TRUE(custom::DuplicateDescription(*dictionary, kExtras, "Code", 0));
    // Only a whole description counts: "Names" does not collide with "Name".
    EXPECT_FALSE(custom::DuplicateDescription(*dictionary, kExtras, "Names", 0));
}

// The width is the digits, a comma for each full group of three before the point, the point if
// there are decimals, and the sign. So 9 digits with 2 decimals, commas and sign give 9+2+1+1 =
// 13; 5 digits that are all decimals give 5+1 = 6, with no commas; 15 whole digits give 15+4 = 19;
// and 7 with one decimal give 7+1+1 = 9.
TEST_F(CustomFields, NumericWidths)
{
    struct Case {
        short digits, decimals;
        bool commas, isSigned;
        short width;
    };
    for (const Case c : {Case{9, 2, true, true, 13}, Case{5, 5, true, false, 6}, Case{15, 0, true, false, 19},
                         Case{3, 0, false, false, 3}, Case{7, 1, true, false, 9}})
        EXPECT_EQ(custom::NumericWidth(c.digits, c.decimals, c.commas, c.isSigned), c.width)
            << c.digits << "," << c.decimals;
}

// Adoption goes the other way from an add: fields that only the data file has are copied into the
// dictionary.
TEST_F(CustomFields, AdoptionCopiesTheDataFilesOwnFieldsWithTheirItems)
{
    // Starts with no items, because xio_add_item_alpha appends them to the field below.
    xio_fld_def size = Choice("Size", 0);
    CopyText(size.name, "OSIZE");
    size.owner_kind = OwnerKind::Record;
    size.owner = kExtras;
    ASSERT_EQ(xio_add_field(*data, &size), Status::Ok);
    const short there = xio_num(*data, OwnerKind::Record, kExtras, "OSIZE");
    // These codes are given by hand and are shorter than those made from a text, so finding S and
    // L in the dictionary shows that the codes are copied and not made anew.
    ASSERT_EQ(xio_add_item_alpha(*data, there, "S", "Small"), Status::Ok);
    ASSERT_EQ(xio_add_item_alpha(*data, there, "L", "Large"), Status::Ok);

    const std::vector<short> missing = custom::FieldsToAdopt(target);
    // The numbers returned are those of the data file, where the fields are, not of the
    // dictionary.
    ASSERT_THAT(missing, ElementsAre(there));
    ASSERT_TRUE(custom::Adopt(target, missing));
    EXPECT_THAT(Items(*dictionary, "OSIZE"), ElementsAre("S=Small", "L=Large"));
    // Asking again must find nothing, or the user would be offered the same fields each time.
    EXPECT_TRUE(custom::FieldsToAdopt(target).empty());
    // Adopt refreshes the length in the target, as an add does.
    EXPECT_EQ(target.dictionaryLength, custom::RecordLength(*dictionary, kExtras));
}

// The custom fields of a file as another program sees them: name, description, type, length, decimals,
// hidden, and the items.
std::string Described(short file)
{
    // Takes in hidden fields too, so a deletion that reached only one file shows as a difference.
    // The width shown is left out, as are the marks for sign and commas.
    std::string described;
    const xio_rec_def type = custom::RecordDef(file, kExtras);
    // The custom fields run from the first one to the end of the record type; first_field plus
    // field_count is one past the last.
    for (short field = custom::FirstCustomField(type); field < type.first_field + type.field_count; ++field) {
        xio_fld_def d{};
        xio_get_fld_def(file, field, &d, kFull);
        described +=
            Format("%s|%s|%d|%d|%d|%d", d.name, d.description, d.type, d.length, d.decimals, d.hidden);
        for (short item = 1; item <= d.items; ++item) {
            char code[kItemCodeSize]{}, text[kItemTextSize]{};
            xio_get_item_alpha(file, field, item, code, text);
            described += Format("|%s=%s", code, text);
        }
        described += "\n";
    }
    return described;
}

// Alpha, numeric and choice fields added, changed and deleted: a second process reads the same definitions
// from the dictionary and from the data file.
TEST_F(CustomFields, AnotherProcessReadsTheSameDefinitions)
{
    xio_fld_def numeric{};
    CopyText(numeric.description, "Credit limit");
    numeric.type = FieldType::Numeric;
    numeric.length = 9;
    numeric.decimals = 2;
    numeric.display_length = custom::NumericWidth(9, 2, false, false);
    const short site = custom::AddDefinition(target, Alpha("Web site", 60), {});
    const short limit = custom::AddDefinition(target, numeric, {});
    const short rating = custom::AddDefinition(target, Choice("Rating", 2), {"Good", "Bad"});
    ASSERT_GT(site, 0);
    ASSERT_GT(limit, 0);
    ASSERT_GT(rating, 0);
    xio_fld_def renamed = Field(*dictionary, "AWEBSIT");
    CopyText(renamed.description, "Home page");
    ASSERT_TRUE(custom::ChangeDefinition(target, site, renamed, {}, {}));
    xio_fld_def line = Field(*dictionary, "NCREDIT");
    CopyText(line.description, "Credit line");
    // The data file holds no records yet, so it takes the new number of decimals at once and both
    // files can be expected to agree. With records it would keep its own.
    line.decimals = 1;
    ASSERT_TRUE(custom::ChangeDefinition(target, limit, line, {}, {}));
    ASSERT_TRUE(custom::ChangeDefinition(target, rating, Field(*dictionary, "ORATING"),
                                         {"Good", "Bad", "Unknown"}, {"Good", "Bad"}));
    ASSERT_TRUE(custom::DeleteDefinition(target, xio_num(*dictionary, OwnerKind::Record, kExtras, "XNOTE")));

    const std::string expected = Described(*dictionary);
    EXPECT_EQ(Described(*data), expected);
    // Read as type 0 for alpha, length 10, no decimals, and hidden 1: the deleted field is still
    // described.
    EXPECT_THAT(expected, HasSubstr("XNOTE|Remark|0|10|0|1\n"));
    EXPECT_THAT(expected, HasSubstr("AWEBSIT|Home page|0|60|0|0\n"));
    EXPECT_THAT(expected, HasSubstr("NCREDIT|Credit line|1|9|1|0\n"));
    // The choice has type 9 and length 0, and its third item was appended by the change with a
    // code cut to four characters.
    EXPECT_THAT(expected, HasSubstr("ORATING|Rating|9|0|0|0|Good=Good|Bad=Bad|Unkn=Unknown\n"));
    // Both files are closed first, so that the child reads what is on disk and finds no handle of
    // this process on them.
    data.reset();
    dictionary.reset();
    const int answer =
        Child([&] {
            xio_initialize();
            const DataFile file = DataFile::Open(kPath);
            const DataFile master = DataFile::OpenDictionary("tsc");
            // The two results add up, so an answer of 3 means that both files differ.
            return (Described(file) == expected ? 0 : 1) + (Described(master) == expected ? 0 : 2);
        }).Wait();
    EXPECT_EQ(answer, 0) << "1: the data file differs, 2: the dictionary";
}

// Fields added, changed and deleted over a file that holds records: every record keeps every value it had,
// each number what it showed, and a field added later starts empty. A number is stored in units of its last
// decimal, so the data file keeps its decimals until Upgrade Files carries the values over.
TEST_F(CustomFields, RecordsKeepTheirValuesWhileTheirFieldsChange)
{
    xio_fld_def numeric = CreditLimit(false);
    const xio_fld_def date = Shown("Last visit", FieldType::Date, 10);
    const short limit = custom::AddDefinition(target, numeric, {});
    ASSERT_GT(limit, 0);
    ASSERT_GT(custom::AddDefinition(target, date, {}), 0);
    ASSERT_EQ(
        data->Add(kExtras,
                  {{"XCODE", "ACME"}, {"XNOTE", "Müller"}, {"NCREDIT", "123456"}, {"DLASTVI", "1999-12-31"}}),
        0);
    ASSERT_EQ(data->Add(kExtras,
                        {{"XCODE", "ZOE"}, {"XNOTE", "Zoë"}, {"NCREDIT", "-5"}, {"DLASTVI", "2000-01-01"}}),
              0);
    const auto records = [&] {
        return Records([&] {
            return Format("%.*f", Field(*data, "NCREDIT").decimals,
                          std::stod(data->Get("NCREDIT")) / std::pow(10, Field(*data, "NCREDIT").decimals));
        });
    };
    const std::vector<std::string> before = records();
    ASSERT_THAT(before, ElementsAre(EndsWith(" 1234.56"), EndsWith(" -0.05")));

    for (const short decimals : {1, 4, 0}) {
        xio_fld_def changed = Field(*dictionary, "NCREDIT");
        changed.decimals = decimals;
        changed.display_length = custom::NumericWidth(9, decimals, false, true);
        ASSERT_TRUE(custom::ChangeDefinition(target, limit, changed, {}, {}));
        EXPECT_EQ(records(), before) << decimals << " decimals";
        EXPECT_EQ(Field(*dictionary, "NCREDIT").decimals, decimals);
        EXPECT_EQ(Field(*data, "NCREDIT").display_length, numeric.display_length) << "room for the point";
    }
    xio_fld_def renamed = Field(*dictionary, "XNOTE");
    CopyText(renamed.description, "Contact");
    ASSERT_TRUE(custom::ChangeDefinition(target, xio_num(*dictionary, OwnerKind::Record, kExtras, "XNOTE"),
                                         renamed, {}, {}));
    ASSERT_TRUE(
        custom::DeleteDefinition(target, xio_num(*dictionary, OwnerKind::Record, kExtras, "DLASTVI")));
    EXPECT_EQ(records(), before);
    ASSERT_GT(custom::AddDefinition(target, Alpha("Web site", 60), {}), 0);
    ASSERT_GT(custom::AddDefinition(target, numeric, {}), 0);
    EXPECT_THAT(
        records(),
        ElementsAre(
            "AWEBSIT= DLASTVI=1999-12-31 NCREDI1=0 NCREDIT=123456 XCODE=ACME XNOTE=Müller XOWNER= 1234.56",
            "AWEBSIT= DLASTVI=2000-01-01 NCREDI1=0 NCREDIT=-5 XCODE=ZOE XNOTE=Zoë XOWNER= -0.05"));
}

// Upgrade Files carries what the current folder's file kept over to the fields as Custom Fields left them:
// every record keeps every value, each number what it showed, a field added starts empty, and a deleted one
// keeps its storage.
TEST_F(CustomFields, UpgradeFilesCarriesTheKeptValuesToTheChangedFields)
{
    const short limit = custom::AddDefinition(target, CreditLimit(false), {});
    ASSERT_GT(limit, 0);
    ASSERT_GT(custom::AddDefinition(target, Shown("Last visit", FieldType::Date, 10), {}), 0);
    ASSERT_GT(custom::AddDefinition(target, Alpha("Web site", 40), {}), 0);
    for (const auto& [code, note, credit, visit, site] :
         {std::tuple{"ACME", "Müller", "123456", "1999-12-31", "acme.example"},
          {"ZOE", "Zoë", "-5", "2000-01-01", "zoe.example"}})
        ASSERT_EQ(data->Add(kExtras, {{"XCODE", code},
                                      {"XNOTE", note},
                                      {"NCREDIT", credit},
                                      {"DLASTVI", visit},
                                      {"AWEBSIT", site}}),
                  0);
    ASSERT_TRUE(
        custom::DeleteDefinition(target, xio_num(*dictionary, OwnerKind::Record, kExtras, "DLASTVI")));
    ASSERT_GT(custom::AddDefinition(target, Alpha("Contact", 20), {}), 0);
    xio_fld_def changed = Field(*dictionary, "NCREDIT");
    changed.decimals = 3;
    changed.display_length = custom::NumericWidth(9, 3, false, true);
    ASSERT_TRUE(custom::ChangeDefinition(target, limit, changed, {}, {}));
    ASSERT_TRUE(target.awaitsUpgrade);
    data.reset();
    dictionary.reset();
    ASSERT_EQ(knUpgradeDataFile(nullptr, std::string(kPath).c_str(), check::RunMode::Silent, 0), Status::Ok);

    data = DataFile::Open(kPath);
    EXPECT_EQ(Field(*data, "NCREDIT").decimals, 3);
    EXPECT_THAT(
        Records(),
        ElementsAre(
            "ACONTAC= AWEBSIT=acme.example DLASTVI=1999-12-31 NCREDIT=1234560 XCODE=ACME XNOTE=Müller "
            "XOWNER= ",
            "ACONTAC= AWEBSIT=zoe.example DLASTVI=2000-01-01 NCREDIT=-50 XCODE=ZOE XNOTE=Zoë XOWNER= "));
}

// What the user is told after the changes: a file whose records keep their decimals until Upgrade Files is
// not said to be updated, also where the folder list holds only the current folder.
TEST_F(CustomFields, TheClosingMessageSendsTheUserToUpgradeFilesWhereStoredValuesWait)
{
    const short limit = custom::AddDefinition(target, CreditLimit(false), {});
    ASSERT_GT(limit, 0);
    const std::string updated =
        "Custom Fields have been updated for the\rTS Client file in the current data "
        "folder.\r\rTo update TS Client files in other data\rfolders, use Upgrade Files "
        "in KN-Main.";
    const std::string all = "To update Custom Fields for\rTS Client files in all data folders,\ruse Upgrade "
                            "Files in KN-Main.";
    const struct {
        bool holdsRecords;
        short folders;
        short decimals;
        const std::string& told;
    } cases[]{{false, 2, 3, updated}, {false, 1, 1, ""}, {true, 2, 4, all}, {true, 1, 0, all}};
    bool stored = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.holdsRecords << " " << c.folders);
        if (c.holdsRecords && !std::exchange(stored, true)) {
            ASSERT_EQ(data->Add(kExtras, {{"XCODE", "ACME"}, {"NCREDIT", "123456"}}), 0);
        }
        custom::Target changing = target;
        xio_fld_def changed = Field(*dictionary, "NCREDIT");
        changed.decimals = c.decimals;
        changed.display_length = custom::NumericWidth(9, changed.decimals, false, true);
        ASSERT_TRUE(custom::ChangeDefinition(changing, limit, changed, {}, {}));
        EXPECT_EQ(custom::UpgradeReminder(changing, "TS Client", true, c.folders), c.told);
    }
}

// The sign goes to a file without records at once; one that holds records keeps it, as it keeps its decimals,
// and the user is sent to Upgrade Files, also where the folder list holds only the current folder.
TEST_F(CustomFields, TheSignReachesAnEmptyFileAndWaitsForUpgradeFilesInOneWithRecords)
{
    const short limit = custom::AddDefinition(target, CreditLimit(false), {});
    ASSERT_GT(limit, 0);
    const struct {
        bool holdsRecords;
        bool isSigned;
        bool fileSigned;
    } cases[]{{false, false, false}, {false, true, true}, {true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.holdsRecords << " " << c.isSigned);
        if (c.holdsRecords) {
            ASSERT_EQ(data->Add(kExtras, {{"XCODE", "ZOE"}, {"NCREDIT", "-5"}}), 0);
        }
        custom::Target changing = target;
        xio_fld_def changed = Field(*dictionary, "NCREDIT");
        changed.is_signed = c.isSigned;
        changed.display_length = custom::NumericWidth(9, 2, false, c.isSigned);
        ASSERT_TRUE(custom::ChangeDefinition(changing, limit, changed, {}, {}));
        EXPECT_EQ(Field(*dictionary, "NCREDIT").is_signed, c.isSigned);
        EXPECT_EQ(Field(*data, "NCREDIT").is_signed, c.fileSigned);
        EXPECT_EQ(Field(*data, "NCREDIT").display_length, custom::NumericWidth(9, 2, false, c.fileSigned));
        EXPECT_EQ(changing.awaitsUpgrade, c.holdsRecords);
        EXPECT_EQ(custom::UpgradeReminder(changing, "TS Client", true, 1).empty(), !c.holdsRecords);
    }
    ASSERT_EQ(data->Read(kExtras, {{"XCODE", "ZOE"}}), 0);
    EXPECT_EQ(data->Get("NCREDIT"), "-5");
}

// The custom values of one client in a window of their own.
class CustomRecord : public CustomFields {
protected:
    CustomRecord() : frame(new CMDIFrameWnd)
    {
        custom::AddDefinition(target, Choice("Rating", 2), {"Good", "Bad"});
        custom::AddDefinition(target, Shown("Preferred", FieldType::YesNo, 1), {});
        dictionary.reset();
        OpenMainWindow(application, frame);
        xw_wind_def owner{.rows = 5, .columns = 40, .popup = 1, .message_fun = Owner};
        parent = xw_open_window(&owner);
        told = 0;
        data->Add(kExtras, {{"XCODE", "ACME"}, {"XNOTE", "old"}, {"ORATING", "2"}});
        data->Read(kExtras, {{"XCODE", "ACME"}});
    }
    ~CustomRecord() override
    {
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
    }

    static short Owner(short, short message, short, short, short, short, short)
    {
        if (message == WindowMessage::ChildAccepted || message == WindowMessage::ChildCancelled)
            told = message;
        return 1;
    }

    short Open(short rows = 6)
    {
        xw_wind_def window{.rows = rows, .columns = 50, .title = "Client Extras"};
        x_setup_custom_record(1, parent, *data, kExtras, &window);
        return window.window;
    }
    // The name the dictionary gives a custom field added with the definition `shown`.
    std::string AddedName(const xio_fld_def& shown)
    {
        xio_fld_def added{};
        xio_get_fld_def(*dictionary, custom::AddDefinition(target, shown, {}), &added, kBrief);
        return std::string(TextOf(added.name));
    }
    // Keys typed into the window and OK, which it takes.
    void TypeAndAccept(const std::string& keys)
    {
        user.Type(keys + "{Alt+o}");
        user.Settle();
        EXPECT_EQ(told, WindowMessage::ChildAccepted);
    }

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame;
    short parent = 0;
    static inline short told = 0;
};

TEST_F(CustomRecord, OkStoresTheTypedValuesIntoTheBufferAndTellsTheOwner)
{
    const short window = Open();
    ASSERT_EQ(xw_num_fields(window), 4);
    EXPECT_EQ(xw_get_field(window, 3, nullptr), 2); // the stored choice
    user.Type("new{Tab}");
    user.Then([&] {
        Photograph(_xw_get_hwnd(window), "custom-record");
        user.Type("{Alt+o}");
    });
    user.Settle();
    EXPECT_EQ(told, WindowMessage::ChildAccepted);
    EXPECT_EQ(data->Get("XNOTE"), "new");
    EXPECT_EQ(data->Get("ORATING"), "2");
}

// A two-digit year or a time without seconds shows less than the file holds: a value the user did not touch
// goes back as it was.
TEST_F(CustomRecord, OkLeavesTheValuesThatWereNotTypedAsTheFileHeldThem)
{
    dictionary = DataFile::OpenDictionary("tsc", false);
    target.dictionary = *dictionary;
    std::vector<std::string> names;
    for (const auto& [type, width] : {std::pair(FieldType::Date, 8), std::pair(FieldType::Time, 5)}) {
        names.push_back(
            AddedName(Shown(type == FieldType::Date ? "Born" : "Called", type, static_cast<short>(width))));
    }
    dictionary.reset();
    data->Read(kExtras, {{"XCODE", "ACME"}});
    const std::string &born = names[0], &called = names[1];
    data->Put({{born, "1949-01-05"}, {called, "13:05:30"}});

    Open();
    TypeAndAccept("new{Tab}");
    EXPECT_EQ(data->Get("XNOTE"), "new");
    EXPECT_EQ(data->Get(born), "1949-01-05");
    EXPECT_EQ(data->Get(called), "13:05:30");
}

// A date of a two-digit year typed over keeps the century of the year held where the digits are its own:
// 1930 became 2030.
TEST_F(CustomRecord, ADateOfATwoDigitYearTypedOverKeepsItsCentury)
{
    dictionary = DataFile::OpenDictionary("tsc", false);
    target.dictionary = *dictionary;
    const std::string born = AddedName(Shown("Born", FieldType::Date, 8));
    dictionary.reset();
    data->Read(kExtras, {{"XCODE", "ACME"}});
    data->Put({{born, "1930-01-05"}});
    const short window = Open();
    ASSERT_EQ(xw_num_fields(window), 5);
    x_value_def shown{};
    xw_get_field(window, 5, &shown);
    // The day typed over, in the date style of the workstation: 5 is the day's digit alone.
    std::string typed(TrimLeft(TextOf(shown.alpha), " "));
    ASSERT_EQ(std::ranges::count(typed, '5'), 1) << typed;
    std::ranges::replace(typed, '5', '6');
    xw_set_active_field(window, 5);
    TypeAndAccept("{Ctrl+A}" + typed);
    EXPECT_EQ(data->Get(born), "1930-01-06");
}

// A number field drawn wider than its digits, as a dictionary's width may draw it, refuses digits that the
// file does not keep, in each size that the file keeps a number in, and says where they are too many.
TEST_F(CustomRecord, ANumberDrawnWiderThanItsDigitsRefusesDigitsThatTheFileDoesNotKeep)
{
    struct Case {
        short length, decimals;
        std::string refused, told, kept, stored;
    };
    const Case cases[] = {
        {2, 0, "100", "Too many digits entered.", "99", "99"},
        {4, 0, "123456", "Too many digits entered.", "1234", "1234"},
        {9, 2, "12345678.5", "Too many digits to left of point.", "1234567.5", "123456750"},
        {12, 0, "1234567890123", "Too many digits entered.", "123456789012", "123456789012"},
    };
    dictionary = DataFile::OpenDictionary("tsc", false);
    target.dictionary = *dictionary;
    std::vector<std::string> names;
    for (const Case& each : cases) {
        xio_fld_def number = Shown(("Number " + std::to_string(each.length)).c_str(), FieldType::Numeric,
                                   static_cast<short>(each.length + 3));
        number.length = each.length;
        number.decimals = each.decimals;
        names.push_back(AddedName(number));
    }
    dictionary.reset();
    data->Read(kExtras, {{"XCODE", "ACME"}});
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& each = cases[index];
        SCOPED_TRACE(each.refused);
        told = 0;
        const short window = Open(12);
        xw_set_active_field(window, static_cast<short>(xw_num_fields(window) - std::size(cases) + 1 + index));
        user.AcknowledgeBoxes();
        const size_t boxes = user.BoxTexts().size();
        user.Type("{Ctrl+A}" + each.refused + "{Alt+o}");
        user.Settle();
        const std::vector<std::string> shown = user.BoxTexts();
        EXPECT_EQ(shown.size() > boxes ? shown.back() : "", each.told);
        EXPECT_EQ(told, 0);
        TypeAndAccept("{Ctrl+A}" + each.kept);
        EXPECT_EQ(data->Get(names[index]), each.stored);
    }
}

// A long text shown in a field of one short line shows whole, stays whole when not typed, and keeps what was.
TEST_F(CustomRecord, ALongTextInAShortFieldShowsWholeAndKeepsWhatWasTyped)
{
    dictionary = DataFile::OpenDictionary("tsc", false);
    target.dictionary = *dictionary;
    xio_fld_def shown = Shown("Remark", FieldType::Alpha, 20);
    shown.long_text = 1;
    shown.length = 60;
    const std::string name = AddedName(shown);
    dictionary.reset();
    const std::string remark("Calls after six; ask for Mr Hart at the desk");
    data->Read(kExtras, {{"XCODE", "ACME"}});
    data->Put({{name, remark}});
    for (const auto& [typed, kept] :
         {std::pair("", remark), std::pair("{Ctrl+A}Short", std::string("Short"))}) {
        SCOPED_TRACE(typed);
        const short window = Open();
        ASSERT_EQ(xw_num_fields(window), 5);
        x_value_def onScreen{};
        xw_get_field(window, 5, &onScreen);
        EXPECT_EQ(TrimRight(onScreen.text ? onScreen.text : onScreen.alpha, " "), data->Get(name));
        xw_set_active_field(window, 5);
        TypeAndAccept(typed);
        EXPECT_EQ(data->Get(name), kept);
    }
}

// A phone number keeps its place in the file whatever its format: one stored in a longer form than the
// field now shows is there whole, scrolling, and what the user types goes to its end.
TEST_F(CustomRecord, APhoneNumberStoredInALongerFormIsShownAndKeptWhole)
{
    dictionary = DataFile::OpenDictionary("tsc", false);
    target.dictionary = *dictionary;
    const xio_fld_def phone = Shown("Mobile", FieldType::Phone, 15);
    const short field = custom::AddDefinition(target, phone, {});
    ASSERT_GT(field, 0);
    ASSERT_EQ(data->Add(kExtras, {{"XCODE", "ZOE"}, {"PMOBILE", "(555) 123-4567"}}), 0);
    for (const short width : {12, 8}) {
        SCOPED_TRACE(width);
        xio_fld_def shorter = Field(*dictionary, "PMOBILE");
        shorter.display_length = width;
        ASSERT_TRUE(custom::ChangeDefinition(target, field, shorter, {}, {}));
        data->Read(kExtras, {{"XCODE", "ZOE"}});
        const short window = Open(8);
        x_value_def value{};
        xw_get_field(window, 5, &value);
        EXPECT_EQ(TextOf(value.alpha), "(555) 123-4567");
        TypeAndAccept("{Tab}{Tab}{Tab}{Tab}{Right}{Backspace}8");
        EXPECT_EQ(data->Get("PMOBILE"), "(555) 123-4568");
    }
}

// A label ends at its column, and one that is wider than the columns before it, in capitals, is shown whole
// rather than cut at the window's edge.
TEST_F(CustomRecord, EveryLabelIsShownWholeAlsoInCapitalsOfTheLongestDescription)
{
    dictionary = DataFile::OpenDictionary("tsc", false);
    target.dictionary = *dictionary;
    custom::AddDefinition(target, Alpha("WAREHOUSE MOBILE NUMBER W", 12), {});
    dictionary.reset();
    data->Read(kExtras, {{"XCODE", "ACME"}});
    const short window = Open();
    const screen::WindowRef shown = screen::Checked(window);
    std::vector<std::string> labels;
    for (short row = 1; row <= 5; ++row) {
        constexpr short kLabelEnd = 25;
        const std::string label(Trim(shown->cells.Text(row, 1, kLabelEnd), " "));
        labels.push_back(label);
        const int room = shown->PixelsOf(screen::Part::Run(row, 1, kLabelEnd)).Width();
        EXPECT_LE(screen::TextWidth(label, shown->cells.At(row, kLabelEnd).font), room) << label;
    }
    EXPECT_THAT(labels,
                ElementsAre("Remark", "Client owner", "Rating", "Preferred", "WAREHOUSE MOBILE NUMBER W"));
    user.Then([&] {
        Photograph(_xw_get_hwnd(window), "custom-record-labels");
        user.Type("{Esc}");
    });
    user.Settle();
}

TEST_F(CustomRecord, CancelLeavesTheBufferAsItWas)
{
    Open();
    user.Type("new{Tab}{Esc}");
    user.Settle();
    EXPECT_EQ(told, WindowMessage::ChildCancelled);
    EXPECT_EQ(data->Get("XNOTE"), "old");
}

TEST_F(CustomRecord, TheCloseBoxAsksOnlyAfterAChange)
{
    xw_send_message(Open(), InputEvent::Close);
    EXPECT_TRUE(user.Boxes().empty());
    EXPECT_EQ(told, WindowMessage::ChildCancelled);

    told = 0;
    const short window = Open();
    user.Type("new{Tab}");
    user.Settle();
    user.AnswerBox(IDCANCEL);
    xw_send_message(window, InputEvent::Close);
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Do you want to save changes to Custom Fields?"));
    EXPECT_EQ(told, 0); // kept
    user.AnswerBox(IDYES);
    xw_send_message(window, InputEvent::Close);
    EXPECT_EQ(told, WindowMessage::ChildAccepted);
    EXPECT_EQ(data->Get("XNOTE"), "new");
}

TEST_F(CustomRecord, ARecordTypeWithoutCustomFieldsEndsTheProgram)
{
    user.AcknowledgeBoxes();
    const Outcome outcome = Watch([&] {
        xw_wind_def window{.rows = 6, .columns = 50};
        x_setup_custom_record(1, parent, *data, kClient, &window);
    });
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_THAT(outcome.shown + outcome.log, HasSubstr("Custom fields were asked for of a record type"))
        << outcome.exitCode;
}

TEST_F(CustomRecord, ARenameRefusesADuplicateAndThenReachesTheFileAndTheDictionary)
{
    const short window = Open();
    const short field = xio_num(*data, OwnerKind::Record, kExtras, "XNOTE");
    user.AcknowledgeBoxes();
    user.Type("{Home}{Ctrl+Delete}name{Enter}");
    user.Then([&] { user.Type("{Home}{Ctrl+Delete}Comment{Enter}"); });
    ChangeFieldDescription(*data, "tsc", field, window, 1, 0);
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Duplicate field description."));
    EXPECT_EQ(TextOf(Field(*data, "XNOTE").description), "Comment");
    const DataFile master = DataFile::OpenDictionary("tsc");
    EXPECT_EQ(TextOf(Field(master, "XNOTE").description), "Comment");
    char label[26]{};
    xw_get_alpha(window, 1, 1, 25, label);
    EXPECT_THAT(label, HasSubstr("Comment"));
}

// The page of a maintenance program: what its buttons and its close box hand back.
class Host : public CustomPageHost {
public:
    void PageButton(short button) override { buttons.push_back(button); }
    void PageActivated() override {}
    bool PageFieldChosen() override { return false; }
    bool RecordChanged() const override { return false; }
    void ValueChanged() override {}
    void PageClosed(bool save) override { closed.push_back(save); }
    std::vector<short> buttons;
    std::vector<bool> closed;
};

TEST_F(CustomRecord, APageShowsTheBufferAndHandsItsButtonsToTheProgram)
{
    xw_wind_def key{.rows = 14, .columns = 60, .button_rows = 1, .popup = 1, .title = "Clients"};
    const short keyWindow = xw_open_window(&key);
    xw_draw_button(keyWindow, ButtonId::Ok, 0, 0, 0, 0, "~Save", 1);
    Host host;
    const short page = ShowCustomPage(
        {.file = *data, .recordType = kExtras, .owner = 1, .keyWindow = keyWindow, .rows = 8, .columns = 54},
        host);
    x_value_def value{};
    xw_get_field(page, 1, &value);
    EXPECT_STREQ(value.alpha, "old");
    EXPECT_FALSE(CustomPageChanged(page));
    user.Type("new{Tab}{F2}");
    user.Settle();
    EXPECT_TRUE(CustomPageChanged(page));
    EXPECT_THAT(host.buttons, ElementsAre(ButtonId::Ok));
    // The program reads the typed values itself; the buffer is the program's to change.
    EXPECT_EQ(data->Get("XNOTE"), "old");

    user.AnswerBox(IDNO);
    xw_send_message(page, InputEvent::Close);
    EXPECT_THAT(host.closed, ElementsAre(false));

    data->Put({{"XNOTE", "other"}});
    RefreshCustomPage(page);
    xw_get_field(page, 1, &value);
    EXPECT_STREQ(value.alpha, "other");
    CloseCustomPage(page);
}

// The Custom Fields task's window over the dictionary, and its editor.
class Definitions : public CustomFields {
public:
    Definitions() : frame(new CMDIFrameWnd), state(CustomUse::Task, *dictionary, kExtras, 1)
    {
        OpenMainWindow(application, frame);
        state.target = target;
        state.OpenDefinitions("Client");
        user.AcknowledgeBoxes();
    }
    ~Definitions() override
    {
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
    }

    void Put(short window, short field, double number, const char* text = "")
    {
        x_value_def value{};
        value.num = number;
        value.yes_no = static_cast<short>(number);
        CopyText(value.alpha, text);
        xw_put_field(window, field, &value);
        xw_send_message(window, WindowMessage::FieldChanged, field);
    }
    short Options(short type) const { return state.optionWindows[type]; }
    // Fills the editor for an add and presses OK.
    void Add(const char* description, short typeValue, const std::function<void()>& options)
    {
        state.OpenEditor(false);
        Put(state.editorWindow, 1, 0, description);
        Put(state.editorWindow, 2, typeValue);
        options();
        xw_send_message(state.editorWindow, InputEvent::Button, 0, 0, ButtonId::Ok);
    }

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame;
    CustomFieldWindow state;
};

TEST_F(Definitions, TheEditorRefusesWhatTheFilesCannotHold)
{
    struct Case {
        const char* description;
        short typeValue;
        std::function<void(Definitions&)> options;
        const char* refusal;
    };
    const std::vector<Case> cases{
        {"Web site", 1, [](Definitions& t) { t.Put(t.Options(FieldType::Alpha), 1, 90); },
         "Length cannot exceed 80."},
        {"Count", 2, [](Definitions& t) { t.Put(t.Options(FieldType::Numeric), 1, 16); },
         "Number of digits cannot exceed 15."},
        {"Count", 2,
         [](Definitions& t) {
             t.Put(t.Options(FieldType::Numeric), 1, 5);
             t.Put(t.Options(FieldType::Numeric), 9, 6);
         },
         "Decimal places cannot exceed length."},
        {"REMARK", 1, [](Definitions& t) { t.Put(t.Options(FieldType::Alpha), 1, 10); },
         "Duplicate field description."},
        {"Rating", 8, [](Definitions&) {}, "No items defined."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        const size_t shown = user.Boxes().size();
        Add(c.description, c.typeValue, [&] { c.options(*this); });
        ASSERT_EQ(user.Boxes().size(), shown + 1);
        EXPECT_EQ(user.Boxes().back().text, c.refusal);
        EXPECT_NE(state.editorWindow, 0); // still open
        xw_send_message(state.editorWindow, InputEvent::Button, 0, 0, ButtonId::Cancel);
        EXPECT_EQ(state.editorWindow, 0);
    }
    EXPECT_EQ(custom::CustomFieldCount(custom::RecordDef(*dictionary, kExtras)), 2);
    EXPECT_FALSE(state.definitionsChanged);
}

TEST_F(Definitions, AnAddedFieldGetsARowAndATypedItemIsTaken)
{
    const short rows = state.visible;
    Add("Web site", 1, [&] { Put(Options(FieldType::Alpha), 1, 40); });
    EXPECT_EQ(state.editorWindow, 0);
    EXPECT_EQ(Field(*dictionary, "AWEBSIT").length, 40);
    EXPECT_EQ(Field(*data, "AWEBSIT").display_length, 31);
    Add("Rating", 8, [&] { Put(Options(FieldType::Combo), 1, 0, "Top"); });
    EXPECT_THAT(Items(*dictionary, "ORATING"), ElementsAre("Top=Top"));
    EXPECT_EQ(state.visible, rows + 2);
    EXPECT_TRUE(state.definitionsChanged);
    EXPECT_EQ(xw_active_field(state.window), custom::CustomFieldCount(state.type));

    // Deleting the active one takes its row away, and the one before becomes active.
    user.AnswerBox(IDYES);
    xw_send_message(state.outer, InputEvent::Button, 0, 0, 13);
    EXPECT_EQ(state.visible, rows + 1);
    EXPECT_TRUE(Field(*data, "ORATING").hidden);
    EXPECT_EQ(xw_active_field(state.window), custom::CustomFieldCount(state.type) - 1);
}

// The task over a catalogue of one type with two custom-fields record types that are listed alike.
class CustomFieldsTask : public testing::Test {
protected:
    CustomFieldsTask() : frame(new CMDIFrameWnd)
    {
        InstallSystem();
        PutFile(knPath::Miscellaneous("kn.nam"), "exg grant grants\n");
        InstallDictionary("exg", R"(dictionary EX G 1.2.3 "Grants"
record "grant" "grant code" id=1
  field CODE "Code" alpha 6 key
  field NAME "Name" alpha 20
record "grant custom fields" "grant code" custom-fields
  field XCODE "Code" alpha 6 key
  field FIRST "First kind" alpha 10 user-defined
record "grant cstm flds" "grant code" custom-fields
  field YCODE "Code" alpha 6 key
  field SECOND "Second kind" alpha 10 user-defined
)");
        xio_initialize();
        OpenMainWindow(application, frame);
    }
    ~CustomFieldsTask() override
    {
        _xw_close_all_windows();
        DestroyWindow(frame->m_hWnd);
        xio_terminate();
    }

    // Chooses a line of the list, and answers the label of the first row that the task then shows.
    std::string Edit(const std::string& keys)
    {
        std::string label;
        user.Type(keys);
        user.Then([&] {
            char text[26]{};
            const short fields = xw_active_window();
            xw_get_alpha(fields, 1, 1, 25, text);
            label = Trim(text, " ");
            user.Type("{Alt+c}");
        });
        task->Start();
        return label;
    }

    gui::TestDriver user;
    Application application;
    CMDIFrameWnd* frame;
    knCustomFieldsTask* task = new knCustomFieldsTask; // the application's
};

TEST_F(CustomFieldsTask, EachLineEditsItsOwnRecordTypeAlsoWhenTwoReadAlike)
{
    EXPECT_EQ(Edit("{Enter}"), "First kind");
    EXPECT_EQ(Edit("{Down}{Enter}"), "Second kind");
}

TEST_F(CustomFieldsTask, AfterAChangeTheOtherFoldersAreRecalled)
{
    x_rewrite_folder_list({R"(C:\)", R"(C:\Other)"});
    user.AcknowledgeBoxes();
    user.Type("{Enter}");
    user.Then([&] { user.Type("{Alt+a}"); });
    user.Then([&] { user.Type("Web site{Tab}{Tab}{Tab}12{F2}"); });
    user.Then([&] { user.Type("{Alt+c}"); });
    task->Start();
    const DataFile master = DataFile::OpenDictionary("exg");
    EXPECT_NE(xio_num(master, OwnerKind::Record, 2, "AWEBSIT"), 0);
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("To update Custom Fields for\rEX Grant files in other data folders,\ruse "
                            "Upgrade Files in KN-Main."));
}

TEST_F(CustomFieldsTask, WithoutCustomFieldsNothingIsListed)
{
    InstallDictionary("exg", "dictionary EX G 1.2.3 Grants\nrecord grant code id=1\n  field CODE Code alpha "
                             "6 key\n  field NAME Name alpha 9\n");
    user.AcknowledgeBoxes();
    task->Start();
    EXPECT_THAT(user.BoxTexts(), ElementsAre("No custom records available."));
    EXPECT_EQ(xw_num_windows(0), 1); // the main window alone: nothing was edited
}

// A damaged dictionary is passed over in the list, or told when it is opened to be edited; nothing is edited
// and nothing breaks.
TEST_F(CustomFieldsTask, ADamagedDictionaryIsPassedOverOrToldAndNothingIsEdited)
{
    const std::string path = knPath::Dictionaries("exg").str() + ".dct";
    const std::string whole = ReadWholeFile(path).value();
    user.AcknowledgeBoxes();
    const std::pair<std::string, const char*> cases[]{{whole.substr(0, whole.size() / 2), "Corrupt data."},
                                                      {std::string(3000, 'x'), "Incompatible data file."}};
    for (const auto& [damaged, told] : cases) {
        SCOPED_TRACE(told);
        PutFile(path, whole);
        user.Then([&] {
            PutFile(path, damaged);
            user.Type("{Enter}");
        });
        const size_t shown = user.Boxes().size();
        task->Start();
        ASSERT_EQ(user.Boxes().size(), shown + 1);
        EXPECT_EQ(user.Boxes().back().text, told);
        EXPECT_EQ(xw_num_windows(0), 1) << "the main window alone";

        PutFile(path, damaged);
        task->Start();
        EXPECT_EQ(user.Boxes().back().text, "No custom records available.");
        EXPECT_EQ(xw_num_windows(0), 1);
    }
}

TEST_F(Definitions, AChoiceMayGainItemsButNotLoseThem)
{
    // Typed into the item field, and Enter.
    const auto append = [&](const char* item) {
        const short items = Options(FieldType::Combo);
        xw_set_active_window(items);
        xw_set_active_field(items, 1);
        Put(items, 1, 0, item);
        xw_send_message(items, InputEvent::Key, 0, 0, KeyCode::Enter);
    };
    Add("Rating", 8, [&] {
        append("Good");
        Put(Options(FieldType::Combo), 1, 0, "Bad"); // taken by OK
    });
    ASSERT_THAT(Items(*dictionary, "ORATING"), ElementsAre("Good=Good", "Bad=Bad"));

    state.eventField = static_cast<short>(custom::CustomFieldCount(state.type));
    state.OpenEditor(true);
    xw_send_message(Options(FieldType::Combo), InputEvent::Button, 0, 0, 12); // Erase last
    xw_send_message(state.editorWindow, InputEvent::Button, 0, 0, ButtonId::Ok);
    EXPECT_EQ(user.Boxes().back().text, "Cannot decrease number of items.\r\rMust define at least 2 items.");
    append("Bad");
    append("Unknown");
    xw_send_message(state.editorWindow, InputEvent::Button, 0, 0, ButtonId::Ok);
    EXPECT_EQ(state.editorWindow, 0);
    for (const short file : {short{*dictionary}, short{*data}})
        EXPECT_THAT(Items(file, "ORATING"), ElementsAre("Good=Good", "Bad=Bad", "Unkn=Unknown"));
}

TEST_F(Definitions, AFileInUseElsewhereRefusesTheFieldAfterTheDictionaryTookIt)
{
    const DataFile other = DataFile::Open(kPath);
    Add("Web site", 1, [&] { Put(Options(FieldType::Alpha), 1, 40); });
    EXPECT_EQ(user.Boxes().back().text,
              "File is being used by another task or workstation.\rField cannot be added.");
    EXPECT_NE(state.editorWindow, 0);
    EXPECT_NE(xio_num(*dictionary, OwnerKind::Record, kExtras, "AWEBSIT"), 0);
    EXPECT_EQ(xio_num(*data, OwnerKind::Record, kExtras, "AWEBSIT"), 0);
    EXPECT_TRUE(state.definitionsChanged);
}

// A change that the data file refuses after the dictionary took it counts as made, as such an add does, so
// that the closing message is not left out.
TEST_F(Definitions, AChangeThatTheDataFileRefusesAfterTheDictionaryTookItCountsAsMade)
{
    const DataFile other = DataFile::Open(kPath);
    state.eventField = static_cast<short>(custom::CustomFieldCount(state.type));
    state.OpenEditor(true);
    xw_set_active_window(state.editorWindow);
    xw_set_active_field(state.editorWindow, 1);
    user.Type("Home page{Tab}");
    user.Settle();
    xw_send_message(state.editorWindow, InputEvent::Button, 0, 0, ButtonId::Ok);
    EXPECT_THAT(user.BoxTexts(),
                ElementsAre("File is being used by another task or workstation.\rField cannot be changed."));
    EXPECT_NE(state.editorWindow, 0);
    EXPECT_TRUE(state.definitionsChanged);
    EXPECT_TRUE(state.target.awaitsUpgrade);
}

// A data file that refused a change after the dictionary took it is left to Upgrade Files, as one whose
// records keep their decimals: the closing message does not call it updated, also with a single folder.
TEST_F(Definitions, AFileThatRefusedAChangeIsLeftToUpgradeFiles)
{
    const short limit = custom::AddDefinition(state.target, CreditLimit(false), {});
    ASSERT_GT(limit, 0);
    const DataFile other = DataFile::Open(kPath);
    const struct {
        const char* change;
        std::function<void(custom::Target&)> refused;
    } cases[]{
        {"add", [](custom::Target& t) { custom::AddDefinition(t, Alpha("Web site", 40), {}); }},
        {"change",
         [&](custom::Target& t) {
             xio_fld_def renamed = Field(*dictionary, "NCREDIT");
             CopyText(renamed.description, "Credit cap");
             custom::ChangeDefinition(t, limit, renamed, {}, {});
         }},
        {"delete", [&](custom::Target& t) { custom::DeleteDefinition(t, limit); }},
    };
    for (const auto& c : cases) {
        custom::Target changing = state.target;
        c.refused(changing);
        EXPECT_EQ(custom::UpgradeReminder(changing, "TS Client", true, 1),
                  "To update Custom Fields for\rTS Client files in all data folders,\ruse Upgrade Files in "
                  "KN-Main.")
            << c.change;
    }
    EXPECT_THAT(user.BoxTexts(), ElementsAre(HasSubstr("cannot be added"), HasSubstr("cannot be changed"),
                                             HasSubstr("cannot be changed")));
}

TEST_F(Definitions, AdoptionStopsAtTheRecordLimitAndKeepsWhatItAdded)
{
    for (const char* name : {"AONE", "ATWO"}) {
        xio_fld_def only = Alpha(name, 60);
        CopyText(only.name, name);
        only.owner_kind = OwnerKind::Record;
        only.owner = kExtras;
        ASSERT_EQ(xio_add_field(*data, &only), Status::Ok);
    }
    state.target.dictionaryLength = custom::kMaxRecordLength - 100;
    EXPECT_TRUE(custom::Adopt(state.target, custom::FieldsToAdopt(state.target)));
    EXPECT_THAT(user.BoxTexts(), ElementsAre("Cannot add all custom fields."));
    EXPECT_NE(xio_num(*dictionary, OwnerKind::Record, kExtras, "AONE"), 0);
    EXPECT_EQ(xio_num(*dictionary, OwnerKind::Record, kExtras, "ATWO"), 0);
}

TEST_F(Definitions, TheRowsScrollWithinTheirEndsAndAddShowsTheLastPageWithoutABeep)
{
    for (int n = 1; n <= 14; ++n)
        custom::AddDefinition(state.target, Alpha(Format("Extra %d", n).c_str(), 5), {});
    state.ChangeField(1, {}, {});
    ASSERT_EQ(state.visible, 16);
    const auto origin = [&] {
        short row = 0, column = 0;
        xw_get_origin(state.window, &row, &column);
        return row;
    };
    const auto key = [&](short code) { xw_send_message(state.window, InputEvent::Key, 0, 0, code); };
    key(KeyCode::CtrlEnd);
    EXPECT_EQ(origin(), 16 - 12 + 1);
    EXPECT_EQ(xw_active_field(state.window), 16);
    key(KeyCode::Down);
    EXPECT_EQ(user.Beeps(), 1);
    key(KeyCode::CtrlHome);
    EXPECT_EQ(origin(), 1);
    EXPECT_EQ(xw_active_field(state.window), 1);
    key(KeyCode::PageDown);
    EXPECT_EQ(origin(), 5);
    EXPECT_EQ(xw_active_field(state.window), 5); // the nearest row in view
    key(KeyCode::CtrlHome);
    xw_send_message(state.outer, InputEvent::Button, 0, 0, 11);
    EXPECT_EQ(origin(), 5);
    EXPECT_EQ(user.Beeps(), 1);
    EXPECT_NE(state.editorWindow, 0);
}

} // namespace
} // namespace kn::test
