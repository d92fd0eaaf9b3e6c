/*
 * Checks pick lists in which group 1 holds the fields of a primary record and group 2 those of the
 * jobs it can lead to. Picking a job field has to settle which primary field finds the job: two
 * candidates bring a prompt, a single one does not. The tests queue their keys before the reading
 * call, then look at the messages the owner was told and at the link kept in the chosen item.
 */
#include "tests/select/picker_fixture.h"

namespace kn::test {
namespace {

class PrimaryRecord : public PickerTest {
public:
    // The invoice, whose two job fields can find a job; or the customer, whose one can.
    short OpenWith(short primaryType)
    {
        xle_init_def definition = Definition();
        definition.primary_record = 1;
        const short list = Open(definition);
        xle_group_def primary{
            .kind = PickerGroupKind::Record, .sub_number = primaryType, .file = *ledger, .primary = 1};
        xle_ins_group(list, &primary, 1);
        // The numbers follow the order of the record types and not their ids: 2 is the job, whose
        // id is 3, and a primaryType of 3 is the invoice, whose id is 2.
        AddFile(list, PickerGroupKind::Record, 2); // jobs
        return list;
    }

    std::vector<short> Reasons() const
    {
        std::vector<short> reasons;
        // The owner's messages pile up over the whole test; a1 of a MayChange message is the
        // reason for the change.
        for (const Told& one : told)
            if (one.message == PickerMessage::MayChange)
                reasons.push_back(one.a1);
        return reasons;
    }
};

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

TEST_F(PrimaryRecord, TwoFieldsThatFindTheRecordBringThePrompt)
{
    const short list = OpenWith(3);
    // The answer is 1 where there is a choice of fields; the customer, with one job field, gets 0.
    EXPECT_EQ(xle_mfr_exists(list, 1, 2), 1);
    EXPECT_EQ(xle_mfr_exists(list, 1, 0), 1);
    xw_read_def read{};
    user.Then([&] { user.Type("{Down}{Down}{Enter}"); });
    // Queued second, for the prompt that the Enter of the step before opens. Both steps must be in
    // place before xle_rd_list, which waits for the pick.
    user.Then([&] {
        const short prompt = xw_active_window();
        char title[81] = {}, subtitle[81] = {};
        xw_get_title(prompt, title, subtitle);
        EXPECT_EQ(std::string(title) + " - " + subtitle, "TS - Job Source");
        EXPECT_THAT(Texts(prompt), ElementsAre("Job", "Other job"));
        Screenshot(prompt, "source");
        user.Type("{Down}{F2}");
    });
    xle_rd_list(list, 2, 0, 0, &read);
    EXPECT_THAT(Reasons(), Contains(PickerChange::SourcePrompt));
    EXPECT_THAT(Heard({PickerMessage::ReadEnded}), ElementsAre(PickerMessage::ReadEnded));
    short group = 0, item = 0;
    xle_get_active_list(list, &group, &item);
    xle_item_def chosen{};
    xle_get_item_def(list, group, item, &chosen);
    EXPECT_EQ(chosen.primary_group, 1);
    // The position counts from 1 among all the items of the primary group, not among the two lines
    // of the prompt.
    EXPECT_EQ(Items(list, 1)[chosen.key_field_position - 1], "Other job");
    // The same item again, through the caller: cancelled, nothing is linked.
    user.Then([&] { user.Type("{Esc}"); });
    EXPECT_EQ(xle_prompt_mfr(list, group, item), 0);
    xle_get_item_def(list, group, item, &chosen);
    // The first pick had linked the item to group 1, so a cancelled prompt also clears an earlier
    // link.
    EXPECT_EQ(chosen.primary_group, 0);
}

TEST_F(PrimaryRecord, WithOneSuchFieldEnterGoesStraightToTheOwner)
{
    const short list = OpenWith(1);
    EXPECT_EQ(xle_mfr_exists(list, 1, 2), 0);
    xw_read_def read{};
    user.Then([&] { user.Type("{Enter}"); });
    xle_rd_list(list, 2, 1, 0, &read);
    EXPECT_THAT(Reasons(), Not(Contains(PickerChange::SourcePrompt)));
    EXPECT_THAT(Heard({PickerMessage::ReadEnded}), ElementsAre(PickerMessage::ReadEnded));
    EXPECT_EQ(read.key, KeyCode::Enter);
    // No step is queued for a prompt here: with one candidate the call answers 1 by itself.
    EXPECT_EQ(xle_prompt_mfr(list, 2, 1), 1);
}

TEST_F(PrimaryRecord, ItsOperationsNeedTheModeAndAPrimaryGroup)
{
    xle_init_def definition = Definition();
    // The mode alone is not enough, since the only group added is an ordinary one.
    definition.primary_record = 1;
    const short list = Open(definition);
    AddFile(list, PickerGroupKind::Record, 2);
    const Outcome outcome = Watch([&] {
        user.AcknowledgeBoxes();
        xle_prompt_mfr(list, 1, 1);
    });
    EXPECT_THAT(outcome.log, testing::EndsWith("A record source was asked for in a pick list that \n" +
                                               std::string(70, ' ') + "has no primary group\n"));
}

} // namespace
} // namespace kn::test
