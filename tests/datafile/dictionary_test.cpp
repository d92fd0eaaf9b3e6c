#include "base/path.h"
#include "datafile/detail/sections.h"
#include "datafile/marks.h"
#include "platform/sys/detail/faults.h"
#include "tests/datafile/master_file.h"

#include <gmock/gmock.h>

namespace kn::test {
namespace {

using namespace datafile;
using testing::ElementsAre;
using Dictionaries = MasterFile;

xio_fld_def FullField(const DataFile& file, const char* name)
{
    xio_fld_def field;
    xio_get_fld_def(file, file.Field(name), &field, kFull);
    return field;
}

std::string ItemOf(const DataFile& file, const char* name, short item)
{
    char code[kItemCodeSize];
    char description[kItemTextSize];
    xio_get_item_alpha(file, file.Field(name), item, code, description);
    return Format("%s:%s", code, description);
}

xio_fld_def NewChoice(short ownerKind, short owner)
{
    return {.name = "COLOUR",
            .description = "Colour",
            .type = FieldType::Combo,
            .owner_kind = ownerKind,
            .owner = owner,
            .display_length = 40};
}

ixf_control_block* EngineOf(short file)
{
    knio_file_block* block = nullptr;
    knio_get_file(file, 1, 0, &block);
    return block->engine.get();
}

TEST_F(Dictionaries, BriefDefinitionsLeaveOutWhatFullOnesTell)
{
    for (const DataFile& source : {DataFile::Open(kPath), DataFile::OpenDictionary("tsm")}) {
        xio_fld_def field;
        xio_get_fld_def(source, source.Field("balance"), &field, kBrief);
        EXPECT_EQ(std::tuple(field.decimals, field.storage, mark::Commas(field), TextOf(field.description)),
                  std::tuple(2, 8, 0, ""));
        field = FullField(source, "BALANCE");
        EXPECT_EQ(std::tuple(field.display_length, mark::Commas(field), TextOf(field.description)),
                  std::tuple(17, 1, "Balance"));
        EXPECT_EQ(FullField(source, "REMARKS").length, 600);
        EXPECT_EQ(FullField(source, "TOWN").initial, 0);

        xio_rec_def type;
        xio_get_rec_def(source, kCustomer, &type, kBrief);
        EXPECT_EQ(std::tuple(type.first_field, type.key_field_count, mark::KeepsNotes(type)),
                  std::tuple(5, 2, 0));
        xio_get_rec_def(source, kCustomer, &type, kFull);
        EXPECT_EQ(std::tuple(TextOf(type.key_name), mark::KeepsNotes(type)),
                  std::tuple("customer number", 1));
        EXPECT_EQ(xio_num(source, OwnerKind::Record, kInvoice, "NAME"), 0);
    }
}

TEST_F(Dictionaries, DescriptionsAreFittedToTheCompany)
{
    InstallDictionary("far", R"(dictionary TS F 5.0.10 Abroad
        header settings countries=4
          field HERE  "5%% or 6% off" date countries=5
          field THERE There radio countries=4
            item a a)");
    const DataFile far = DataFile::OpenDictionary("far", false);
    xio_head_def header;
    xio_get_head_def(far, 1, &header, kFull);
    EXPECT_EQ(std::tuple(header.hidden, FullField(far, "HERE").hidden, FullField(far, "THERE").hidden),
              std::tuple(1, 0, 1));
    EXPECT_STREQ(FullField(far, "HERE").description, "5% or 6% off");
    xio_chg_item_alpha(far, far.Field("THERE"), 1, nullptr, "");
    EXPECT_EQ(ItemOf(far, "THERE", 1), "a:Item 1");
}

TEST_F(Dictionaries, AnAddedChoiceLeavesValuesKeysAndLaterItemsAlone)
{
    const Row plain{{"XCODE", "ABCDEF"}, {"XTEXT", "0123456789"}};
    const Row packed{{"XCODE", "Z"}, {"XTEXT", ""}};
    xio_start_writes(file);
    for (int number = 0; number < 200; ++number)
        file.Add(kExtras, {{"XCODE", Format("B%05d", number)}, {"XTEXT", "full field"}});
    xio_end_writes(file);
    file.Add(kExtras, plain);
    file.Add(kExtras, packed);
    file.Add(kInvoice, {{"INVOICE", "1"}, {"STATE", "2"}});
    file.Add(kInvoice, {{"INVOICE", "2"}, {"STATE", "1"}});
    file.Read(kExtras, plain, kPrimaryKey, kLock);

    DataFile dictionary = DataFile::OpenDictionary("tsm", false);
    for (const DataFile* target : {&dictionary, &file}) {
        xio_fld_def field = NewChoice(OwnerKind::Record, kExtras);
        ASSERT_EQ(xio_add_field(*target, &field), Status::Ok);
        ASSERT_EQ(xio_add_item_alpha(*target, target->Field("COLOUR"), "R", "Red"), Status::Ok);
        ASSERT_EQ(xio_add_item_alpha(*target, target->Field("COLOUR"), "G", "Green"), Status::Ok);
        ASSERT_EQ(xio_chg_item_alpha(*target, target->Field("COLOUR"), 1, nullptr, "Crimson"), Status::Ok);
    }
    file.Put({{"COLOUR", "2"}});
    EXPECT_EQ(xio_rep_record(file, kExtras, nullptr), Status::Ok) << "the record is still held";
    dictionary.Close();
    CheckAndReopen();

    const DataFile fresh = DataFile::Create(R"(C:\fresh.tsm)", "tsm");
    for (const DataFile* source : {&fresh, &std::as_const(file)}) {
        EXPECT_THAT((std::vector{ItemOf(*source, "SIZE", 2), ItemOf(*source, "COLOUR", 1),
                                 ItemOf(*source, "COLOUR", 2), ItemOf(*source, "STATE", 2)}),
                    ElementsAre("L:Large", "R:Crimson", "G:Green", "P:Paid"));
        EXPECT_EQ(FullField(*source, "COLOUR").display_length, kMaxDisplayLength);
    }
    file.Read(kExtras, plain);
    EXPECT_EQ(file.Get("XTEXT") + file.Get("COLOUR"), "01234567892");
    file.Read(kExtras, packed);
    EXPECT_EQ(file.Get("XTEXT") + file.Get("COLOUR"), "1");
    EXPECT_EQ(std::ranges::count(Scan(kExtras, kPrimaryKey, "XTEXT"), "full field"), 200);
    EXPECT_THAT(Scan(kInvoice, kByState, "INVOICE"), ElementsAre("2", "1"));
}

TEST_F(Dictionaries, AFieldIsAddedToAHeaderAcrossSections)
{
    std::string source =
        "dictionary TS L 5.0.10 Large\nheader h custom-fields\nfield H h numeric 4 initial=9\n"
        "record r k\nfield K k ssn key\n";
    for (int number = 3; number <= kPackedFieldsPerSection; ++number)
        source += Format("field F%d \"Number %d\" yes-no\n", number, number);
    InstallDictionary("large", source);
    DataFile large = DataFile::Create(R"(C:\large.tsl)", "large");
    large.Add(1, {{"K", "1"}, {"F1296", "1"}});
    xio_fld_def field = NewChoice(OwnerKind::Header, 1);
    ASSERT_EQ(xio_add_field(large, &field), Status::Ok);

    large = DataFile::Open(R"(C:\large.tsl)");
    EXPECT_EQ(large.Field("F1296"), 1297);
    EXPECT_STREQ(FullField(large, "F1296").description, "Number 1296");
    large.Read(1, {{"K", "1"}});
    xio_rd_header(large, 1, kNoLock);
    EXPECT_EQ(large.Get("F1296") + large.Get("H") + large.Get("COLOUR"), "191");
}

TEST_F(Dictionaries, AChangedFieldKeepsTheInitialTexts)
{
    DataFile dictionary = DataFile::OpenDictionary("tsm", false);
    xio_fld_def field = FullField(dictionary, "COMPANY");
    CopyText(field.description, "Firm");
    ASSERT_EQ(xio_chg_field_def(dictionary, 1, &field), Status::Ok);
    {
        const ScopedFault full(DiskOperation::Write, 1, FaultEffect::FailHalfway);
        EXPECT_EQ(knio_add_item_alpha(dictionary, dictionary.Field("SIZE"), "M", "Medium"),
                  Status::IoFailure);
    }
    dictionary.Close();

    const DataFile fresh = DataFile::Create(R"(C:\fresh.tsm)", "tsm");
    EXPECT_STREQ(FullField(fresh, "COMPANY").description, "Firm");
    xio_rd_header(fresh, 1, kNoLock);
    EXPECT_EQ(fresh.Get("COMPANY") + fresh.Get("TOWN"), "Acme LtdLeeds");
}

TEST_F(Dictionaries, RefusesChangesThatWouldDoHarm)
{
    using Edit = void (*)(xio_fld_def&);
    for (auto [edit, status] : std::initializer_list<std::pair<Edit, short>>{
             {[](auto& f) { CopyText(f.name, "name"); }, Status::FieldNameUsed},
             {[](auto& f) { f.owner = kCustomer; }, Status::OwnerTakesNoFields},
             {[](auto& f) { f.owner = 4; }, Status::BadOwner},
             {[](auto& f) { f.length = 3; }, Status::LengthNotAllowed},
             {[](auto& f) { f.type = FieldType::Alpha; }, Status::BadLength},
             {[](auto& f) { f.initial = 2; }, Status::BadInitialValue},
             {[](auto& f) { mark::KeyField(f) = 1; }, Status::AddedKeyField}}) {
        xio_fld_def field = NewChoice(OwnerKind::Record, kExtras);
        edit(field);
        EXPECT_EQ(knio_add_field(file, &field), status);
    }
    xio_fld_def field = FullField(file, "NAME");
    ++field.length;
    EXPECT_EQ(knio_chg_field_def(file, file.Field("NAME"), &field), Status::FixedProperty);
    EXPECT_EQ(knio_chg_item_alpha(file, file.Field("SIZE"), 4, "a", "b"), Status::BadItemNumber);
    EXPECT_EQ(knio_add_item_alpha(file, file.Field("NAME"), "a", "b"), Status::NotAChoice);
    {
        const DataFile other = DataFile::Open(kPath);
        EXPECT_EQ(xio_file_shared(file), 1);
        EXPECT_EQ(xio_activate_key(other, kByChange), Status::InUse);
    }
    EXPECT_EQ(xio_file_shared(file), 0);
    EXPECT_EQ(xio_activate_key(file, kByChange), Status::Ok);
    file.Add(kInvoice, {{"INVOICE", "1"}});
    EXPECT_EQ(knio_deactivate_key(file, kByChange), Status::KeyHasRecords);
    CheckAndReopen();
    EXPECT_THAT(Scan(kInvoice, kByChange, "INVOICE"), ElementsAre("1"));
}

TEST_F(Dictionaries, ItemListsThatAreOutOfStepAreRenumbered)
{
    Bytes list;
    const int section = ItemSection(file.Field("STATE"));
    ASSERT_EQ(ReadSection(EngineOf(file), section, sizeof "O.Open.P.Paid", list), Status::Ok);
    WriteSections(EngineOf(file), {{section, list}}, {{section - 1, list}});
    EXPECT_EQ(knio_get_item_alpha(file, file.Field("STATE"), 1, nullptr, nullptr),
              Status::ItemListUnreadable);
    EXPECT_EQ(knio_fix_item_alpha(file), Status::Ok);
    EXPECT_EQ(ItemOf(file, "STATE", 2) + ItemOf(file, "REGION", 1), "P:PaidN:North");
}

TEST_F(Dictionaries, AFileOfTheOldFormatIsReadAndNotChanged)
{
    const auto entry = [](size_t size, const char* name, std::map<int, int> words) {
        Bytes bytes(size);
        std::ranges::copy(AsBytes(name), bytes.begin());
        for (auto [offset, word] : words)
            Store<uint16_t>(&bytes[offset], static_cast<uint16_t>(word));
        return bytes;
    };
    Bytes fields = entry(24, "ID", {{8, 1 | 2 << 4 | 2 << 11}, {10, 1 | 1 << 14}, {18, 1}});
    std::ranges::copy(entry(24, "DAY", {{8, 3 | 2 << 11}, {10, 1}, {18, 4}, {20, 1}}),
                      std::back_inserter(fields));
    const auto cb = std::make_unique<ixf_control_block>();
    ASSERT_EQ(CreateEngine(cb.get(), R"(C:\old.tsm)", 4), Status::Ok);
    WriteSections(
        cb.get(), {},
        {{kControlSection, entry(78, "1.0", {{6, 'T' | 'S' << 8}, {44, 1}, {46, 1}, {48, 2}, {54, 3}})},
         {kRecordSection, entry(90, "days", {{74, 1}, {76, 2}, {78, 1}, {82, 5}})},
         {kKeySection, entry(96, "by day", {{52, 2}, {88, 1}, {90, 1}})},
         {kFirstPackedSection, fields}});
    const uint8_t record[] = {7, 0xFC, 0x01, 0xCF, 0x07};
    ixf_add(cb.get(), 3, "07", 0, record, sizeof record);
    ixf_add(cb.get(), 4, "19991231", 0, "07", 3);
    CloseEngine(cb.get());

    EXPECT_EQ(xio_file_code(R"(C:\old.tsm)"), 3);
    const DataFile old = DataFile::Open(R"(C:\old.tsm)");
    ASSERT_EQ(old.Read(1, {{"DAY", "1999-12-31"}}, 1), Status::Ok);
    EXPECT_EQ(old.Record(1), (Row{{"ID", "7"}, {"DAY", "1999-12-31"}}));
    EXPECT_STREQ(FullField(old, "DAY").description, "DAY");
    {
        // Without one a password is never handed over; this one is refused before it is stored.
        const StandInScrambler scrambler;
        EXPECT_EQ(xio_chg_password(old, "new"), Status::Incompatible);
    }
    EXPECT_EQ(xio_deactivate_key(old, 1), Status::Incompatible);
}

} // namespace
} // namespace kn::test
