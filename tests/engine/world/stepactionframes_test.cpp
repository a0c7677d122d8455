#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/typedrecords.h"
#include "tests/engine/world/anim_fixture.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace stepactionframes_test
{
constexpr std::uint32_t kSecond = kListKeyBase;    // 1 s
constexpr std::uint32_t kEmpty = kListKeyBase + 1; // no length

std::vector<std::pair<std::uint32_t, EveListDesc>> Lists()
{
    return {{kSecond, RootTrack(60, 1.0f)}, {kEmpty, OneTrack(0, {KeyEvent(0, PositionKey(0, 0, 0))})}};
}

// Item 0 twice, then item 1 once; the loop item as given.
KitDesc Walk(std::uint8_t loop)
{
    ActActionDesc action;
    action.items = {ItemOf(kSecond, 2), ItemOf(kSecond, 1)};
    action.loopItem = loop;
    ActActionDesc empty;
    empty.items = {ItemOf(kEmpty, 1)};
    empty.loopItem = 0;
    return KitOf({action, empty}, Lists());
}

class StepActionFrames : public AnimTest
{
};

// The item reached and its plays left, across repeats, the loop item, and an action that ends (a loop item
// of 255 stops one play short, on its last item).
TEST_F(StepActionFrames, WalksItemsRepeatsAndLoops)
{
    struct Row
    {
        std::uint8_t loop;
        float seconds;
        int item;
        int repeat;
    };
    const Row rows[] = {{0, 0.5f, 0, 2}, {0, 1.5f, 0, 1},   {0, 2.5f, 1, 1},   {0, 3.5f, 0, 2},
                        {0, 4.5f, 0, 1}, {255, 2.5f, 1, 1}, {255, 3.5f, 1, 1}, {255, 60.0f, 1, 1}};
    for (const Row& row : rows)
    {
        ASSERT_TRUE(OpenKit(Walk(row.loop)));
        OBJ_GameObject* actor = Actor(LoadKit(false));
        EVE_StepActionFrames(actor, Record(actor), row.seconds);
        EXPECT_EQ(Record(actor)->item, row.item) << int{row.loop} << " " << row.seconds;
        EXPECT_EQ(Record(actor)->repeat, row.repeat) << int{row.loop} << " " << row.seconds;
        RemoveActors();
        TearDown();
        SetUp();
    }
}

// An action without length has nothing to walk past: the walk ends at once, whatever the time.
TEST_F(StepActionFrames, ZeroLengthActionsEnd)
{
    ASSERT_TRUE(OpenKit(Walk(0)));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    ACT_SetAction(actor, 1, 1, nullptr);
    EVE_StepActionFrames(actor, Record(actor), 1.0e6f);
    EXPECT_EQ(Record(actor)->item, 0);
    RemoveActors();
}

// Capture the action, change it, apply the record: at the record's start the action, its item and plays
// left are back; later in the event the walk goes on from them (item 0's last play, then item 1); a record
// without an action does nothing.
TEST_F(StepActionFrames, ActionRecordsPutTheActionBackAndWalkOnFromIt)
{
    ASSERT_TRUE(OpenKit(Walk(0)));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    EVE_StepActionFrames(actor, Record(actor), 1.5f);
    EVE_ActionRecord record{{sizeof(EVE_ActionRecord), EVE_REC_ACTION}, 0, 0, 0, 0.0f};
    EVE_CaptureAction(&record, actor);
    EXPECT_EQ(record.action, 0);
    EXPECT_EQ(record.repeat, 1);
    struct Row
    {
        float seconds;
        int item;
        int repeat;
    };
    for (const Row row : {Row{0.0f, 0, 1}, Row{0.5f, 0, 1}, Row{1.5f, 1, 1}, Row{2.5f, 0, 2}})
    {
        ACT_SetAction(actor, 1, 1, nullptr);
        ASSERT_EQ(Record(actor)->actionId, 1);
        EVE_ApplyActionRecord(&record, actor, row.seconds);
        EXPECT_EQ(Record(actor)->actionId, 0) << row.seconds;
        EXPECT_EQ(Record(actor)->item, row.item) << row.seconds;
        EXPECT_EQ(Record(actor)->repeat, row.repeat) << row.seconds;
    }
    EVE_ResetAction(&record);
    ACT_SetAction(actor, 1, 1, nullptr);
    EVE_ApplyActionRecord(&record, actor, 0.0f);
    EXPECT_EQ(Record(actor)->actionId, 1);
    RemoveActors();
}

} // namespace stepactionframes_test
