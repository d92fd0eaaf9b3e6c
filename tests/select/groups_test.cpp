/*
 * Checks how a pick list builds its groups and items, and how their positions change as they are
 * inserted, sorted and deleted. The tests put in groups made from a data file, from the system
 * fields or from items of their own, then read names, numbers and codes back through the list's
 * calls. Positions count from 1, and an item inserted at 0 goes to the end. Misuse is fatal, so
 * those calls run under Watch, which hands back the exit code and the log.
 */
#include "screen/detail/window_table.h"
#include "tests/select/picker_fixture.h"

#include <cstring>
#include <tuple>

namespace kn::test {
namespace {

using Groups = PickerTest;
using testing::ElementsAre;

TEST_F(Groups, AFileGivesAGroupForEachHeaderAndVisibleRecordTypeWithItsFieldsAndKeySections)
{
    const short list = Open();
    EXPECT_EQ(AddFile(list, PickerGroupKind::WholeFile, 0), 4);
    std::vector<std::string> names;
    for (short group = 1; group <= xle_num_groups(list); ++group) {
        xle_group_def definition{};
        xle_get_group_def(list, group, &definition);
        EXPECT_EQ(definition.number, group);
        names.emplace_back(definition.name);
    }
    EXPECT_THAT(names, ElementsAre("TS - Settings", "TS - Customer", "TS - Job", "TS - Invoice"));
    EXPECT_THAT(Items(list, 1), ElementsAre("Tax rate"));
    // Counting the items loads the whole group, so the names read next are complete and not just
    // those that fill the window.
    EXPECT_EQ(xle_num_items(list, 4), 8);
    EXPECT_THAT(Items(list, 4), ElementsAre("Number", "Job", "  Site", "  Work Order", "Other job", "  Site",
                                            "  Work Order", "Amount"));
    xle_item_def item{};
    // Position 3 is the first section of "Job", after "Number" and "Job" itself. A section carries
    // the number of the field it belongs to, here WORK, and its own place in the key.
    xle_get_item_def(list, 4, 3, &item);
    EXPECT_EQ(item.kind, PickerItemKind::RecordField);
    EXPECT_EQ(item.file, *ledger);
    EXPECT_EQ(item.key_section, 1);
    EXPECT_EQ(item.number, xio_num(*ledger, OwnerKind::Any, 0, "WORK"));
    EXPECT_STREQ(item.text, "  Site") << "as listed";
}

TEST_F(Groups, CallerItemsKeepTheirBytesWhereverTheyMove)
{
    const short list = Open();
    const short group = AddItems(list, "mine", {});
    for (const char* text : {"first", "second"}) {
        const xle_item_def item{.number = 7, .code = {text[0], text[1]}, .text = text};
        // Both go in at position 1, so the second pushes the first down to position 2.
        EXPECT_EQ(xle_ins_custom_item(list, group, 1, &item), 1);
    }
    EXPECT_THAT(Items(list, group), ElementsAre("second", "first"));
    for (auto [position, code, text] : {std::tuple{1, "se", "second"}, {2, "fi", "first"}}) {
        xle_item_def item{};
        xle_get_item_def(list, group, static_cast<short>(position), &item);
        EXPECT_EQ(std::string(item.code, 2), code) << position;
        EXPECT_EQ(item.kind, PickerItemKind::Item);
        EXPECT_STREQ(item.text, text);
    }

    // In a sorted group the items stand by name, and each keeps its own bytes.
    xle_group_def sorted{.kind = PickerGroupKind::Items, .name = "sorted", .sorted = 1};
    xle_ins_group(list, &sorted, 1);
    for (const char* text : {"pear", "apple", "fig"}) {
        const xle_item_def item{.number = 1, .code = {text[0], text[1]}, .text = text};
        // Position 1 is asked for each time, but in a sorted group the name decides where the item
        // lands.
        xle_ins_custom_item(list, sorted.number, 1, &item);
    }
    EXPECT_THAT(Items(list, sorted.number), ElementsAre("apple", "fig", "pear"));
    for (short position = 1; position <= 3; ++position) {
        xle_item_def item{};
        xle_get_item_def(list, sorted.number, position, &item);
        // The codes were made from the first two letters, so "apple" must still carry "ap", "fig"
        // "fi" and "pear" "pe". A code left behind by the sorting would show here.
        EXPECT_EQ(std::string(item.code, 2), Items(list, sorted.number)[position - 1].substr(0, 2));
    }
}

// Group names have 31 characters of room: the longest made name fills it, a longer one of the caller's is
// cut.
TEST_F(Groups, GroupNamesFitTheirRoomWithAnEndingZero)
{
    InstallDictionary("tsw", R"(dictionary TSW W 1.0.0 Wide
    record "receivable ledger entries" code
      field CODE Code alpha 4 key
      field NAME Name alpha 9)");
    DataFile wide = DataFile::OpenDictionary("tsw");
    const short list = Open();
    xle_group_def made{.kind = PickerGroupKind::Record, .sub_number = 1, .file = wide};
    // "Receivable Ledger Entries" has 25 characters and "TSW - " has 6: together they are the 31
    // that fit before the ending zero.
    ASSERT_EQ(xle_ins_group(list, &made, 1), 1);
    xle_group_def own{.kind = PickerGroupKind::Items};
    std::memset(own.name, 'n', sizeof own.name); // no ending zero
    xle_ins_group(list, &own, 1);

    const struct {
        short group;
        std::string name;
    } cases[] = {{made.number, "TSW - Receivable Ledger Entries"}, {own.number, "N" + std::string(30, 'n')}};
    for (const auto& [group, name] : cases) {
        xle_group_def definition{};
        // Filled with other characters first, so that an ending zero found afterwards was written
        // by the call and is not left from the initializer.
        std::memset(definition.name, '?', sizeof definition.name);
        xle_get_group_def(list, group, &definition);
        EXPECT_EQ(definition.name[sizeof definition.name - 1], 0) << name;
        EXPECT_EQ(std::string(definition.name), name);
    }
    // The list has a group over `wide`, which goes out of scope with this body, so the list is
    // closed before it.
    xle_term_list(list);
}

TEST_F(Groups, ContextPositionsPastTwoThousandStillNameTheirOwnItem)
{
    const short list = Open();
    const short group = AddItems(list, "many", {});
    for (short number = 1; number <= 2100; ++number) {
        const std::string text = "item " + std::to_string(number);
        // The second letter of the code follows the number: 2047 leaves 19 when divided by 26 and
        // gives 't', while 2048 and 2100 both leave 20 and give 'u'. The number tells those two
        // apart.
        const xle_item_def item{
            .number = number, .code = {'n', static_cast<char>('a' + number % 26)}, .text = text.c_str()};
        xle_ins_custom_item(list, group, 0, &item);
    }
    for (short position : {2047, 2048, 2100}) {
        xle_item_def item{};
        xle_get_item_def(list, group, position, &item);
        EXPECT_EQ(item.number, position);
        EXPECT_EQ(item.code[1], 'a' + position % 26) << position;
    }
}

TEST_F(Groups, DeletingAnItemClosesTheGapAndAGroupDeleteRenumbers)
{
    const short list = Open();
    const short group = AddItems(list, "five", {"a", "b", "c", "d", "e"});
    xle_del_item(list, group, 3);
    EXPECT_THAT(Items(list, group), ElementsAre("a", "b", "d", "e"));
    // With the third item gone, "d" moves up to position 3 and "e" to 4, and their codes c4 and c5
    // move with them.
    for (auto [position, code] : {std::pair{3, "c4"}, {4, "c5"}}) {
        xle_item_def item{};
        xle_get_item_def(list, group, static_cast<short>(position), &item);
        EXPECT_EQ(std::string(item.code, 2), code);
    }
    const xle_item_def added{.number = 9, .code = {'z', 'z'}, .text = "new"};
    // Four items are left, so the one added at the end becomes the fifth.
    EXPECT_EQ(xle_ins_custom_item(list, group, 0, &added), 5);

    AddItems(list, "second", {"x"});
    AddItems(list, "third", {"y"});
    // Deleting group 1 moves "Second" to 1 and "Third" to 2, so a group number kept from before a
    // delete may name another group.
    xle_del_group(list, 1);
    EXPECT_EQ(xle_num_groups(list), 2);
    xle_group_def definition{};
    xle_get_group_def(list, 2, &definition);
    EXPECT_STREQ(definition.name, "Third");
    EXPECT_EQ(definition.number, 2);
}

TEST_F(Groups, AGroupLoadsWhatItsWindowShowsAndTheRestWhenAsked)
{
    xle_init_def definition = Definition();
    // So few rows hold one field, but a field is loaded together with its key sections: three
    // items stand there before "Title" is read.
    definition.group_layout.rows = 4; // one field at first
    const short list = Open(definition);
    AddFile(list, PickerGroupKind::Record, 2);
    EXPECT_THAT(Items(list, 1), ElementsAre("Job number", "  Site", "  Work Order"));
    // The count has to be right, so asking for it loads the rest; "Title" is there from now on.
    EXPECT_EQ(xle_num_items(list, 1), 4);
    EXPECT_THAT(Items(list, 1), ElementsAre("Job number", "  Site", "  Work Order", "Title"));
}

TEST_F(Groups, SystemFieldsPassTheFilterAndSortedGroupsGoByName)
{
    xle_init_def definition = Definition();
    definition.sort_groups = 1;
    // A field is left out where this gives 0. Nine system fields pass, with "System Time" the
    // eighth.
    definition.field_filter = [](short, const xio_fld_def* field, intptr_t) -> short {
        return field->type != FieldType::Date && field->owner_kind != 0;
    };
    const short list = Open(definition);
    xle_group_def system{.kind = PickerGroupKind::SystemFields};
    EXPECT_EQ(xle_ins_group(list, &system, 1), 0);
    EXPECT_EQ(Items(list, 1).size(), 9u);
    EXPECT_EQ(Items(list, 1)[7], "System Time");
    AddItems(list, "alpha", {"x"});
    AddItems(list, "SYSTEM FIELDS", {"y"});
    std::vector<std::string> names;
    for (short group = 1; group <= xle_num_groups(list); ++group) {
        xle_group_def each{};
        xle_get_group_def(list, group, &each);
        names.emplace_back(each.name);
    }
    // The system fields were group 1 when they were inserted and are group 3 now: in a list with
    // sorted groups, a later insert can renumber the earlier ones. The name in capitals was added
    // last, yet it stands before the one that differs from it in case alone.
    EXPECT_THAT(names, ElementsAre("Alpha", "SYSTEM FIELDS", "System Fields"));
}

TEST_F(Groups, BadHandlesGroupsAndKindsAreFatal)
{
    const short list = Open();
    AddItems(list, "one", {"a"});
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* text;
    };
    // The list has one group, so 2 is past its end, and inserting at 3 would leave a gap. The item
    // number 16384 is one above the limit, and 405 lies between the two codes that are accepted,
    // 403 and 407.
    for (const Case& each : std::initializer_list<Case>{
             {"handle", [&] { xle_num_groups(0); }, "A pick list was used that is not open"},
             {"group", [&] { xle_num_items(list, 2); },
              "A group of a pick list was used that it does not have"},
             {"insert",
              [&] {
                  xle_group_def g{.number = 3, .kind = 5};
                  xle_ins_group(list, &g, 1);
              },
              "A group of a pick list was used that it does not have"},
             {"number",
              [&] {
                  const xle_item_def i{.number = 16384};
                  xle_ins_custom_item(list, 1, 0, &i);
              },
              "An item was added to a pick list with a number above 16383"},
             {"scope",
              [&] {
                  xle_group_def g{.kind = 3, .sub_number = 4};
                  xle_ins_group(list, &g, 1);
              },
              "A formula group was asked for that is neither public, of an application, both nor empty"},
             {"change", [&] { xle_formula_changed(405, 0, ""); },
              "A formula change was reported that is neither a save nor a removal"},
             {"primary", [&] { xle_set_primary_record(list, 1); },
              "A primary record was used in a pick list that does not keep one"},
         }) {
        const Outcome outcome = Watch([&] {
            user.AcknowledgeBoxes();
            each.call();
        });
        EXPECT_NE(outcome.exitCode, 0) << each.what;
        // The log carries a line of more than 50 characters on in the next; none of these needs a third.
        const std::string text = each.text;
        // The message about 16383 has 58 characters: the first 50 end in "abo", and the next line
        // has 70 blanks and then "ve 16383". The one about a list that is not open has 37 and
        // stays on one line.
        const std::string logged =
            text.size() <= 50 ? text : text.substr(0, 50) + "\n" + std::string(70, ' ') + text.substr(50);
        EXPECT_THAT(outcome.log, testing::EndsWith(logged + "\n")) << each.what;
    }
}

TEST_F(Groups, FifteenListsAtOnceAndASlotIsUsedAgain)
{
    std::vector<short> lists;
    for (int count = 0; count < kMaxPickerLists; ++count)
        lists.push_back(Open());
    // Handles count from 1 and are given out in order, so the last of fifteen is 15.
    EXPECT_EQ(lists.back(), 15);
    const Outcome outcome = Watch([&] {
        user.AcknowledgeBoxes();
        Open();
    });
    EXPECT_THAT(outcome.log, testing::HasSubstr("More than 15 pick lists were opened at once"));
    // This frees handle 5. With the other fourteen still in use, it is the one slot the next Open
    // can take.
    xle_term_list(lists[4]);
    EXPECT_EQ(Open(), lists[4]);
}

} // namespace
} // namespace kn::test
