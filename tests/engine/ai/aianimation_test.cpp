// The animation natives on actors with a loaded kit: frames, speeds, modes, layer weights and options, the
// layered controller's slot choice, and the none values outside the players, layers and slots.
#include "engine/ai/natives/aianimation.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolour.h"
#include "engine/ai/natives/aieventtrack.h"

#include "engine/world/anilayered.h"
#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "tests/engine/world/anim_fixture.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tvm_tools;

namespace aianimation_test
{
constexpr std::uint32_t kSlow = kListKeyBase; // 60 frames

// Action 0 plays the slow list on layers 0 and 1.
KitDesc Kit()
{
    ActItemDesc item = ItemOf(kSlow);
    // Gives layer 1 something to play. In the weight test layer 1 therefore counts as present, and
    // layer 2, which has no list, does not.
    item.lists[1] = kSlow;
    ActActionDesc action;
    action.items = {item};
    return KitOf({action}, {{kSlow, RootTrack(60, 1.0f)}});
}

// Opens a kit with one action for each test; tests that need other lists open their own kit over
// it. Calls go through the natives, and results are mostly checked in the player and layer state
// behind them.
class AnimationNativeTest : public AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        ASSERT_TRUE(OpenKit(Kit()));
        WarmUp();
    }
    // A reference into the actor's first player: it must not be used once the actor is removed.
    static ANI_LayerController& Layers(OBJ_GameObject* actor) { return First(actor)->controller; }
};

TEST_F(AnimationNativeTest, TheSecondaryIndexIsSetWhileATransitionNamesAnAction)
{
    OBJ_GameObject* actor = Actor(LoadKit(false));
    ANI_AnimData* animation = ANI_Get(actor);
    animation->transition.action = ACT_NONE;
    EXPECT_EQ(AI_Ani_HasSecondaryIndex(actor), 0);
    // 0 is a real action number and must count as named, as must the large 0xFFFE. Only ACT_NONE
    // means that there is none.
    for (const std::uint16_t action : {std::uint16_t{0}, std::uint16_t{7}, std::uint16_t{0xFFFE}})
    {
        animation->transition.action = action;
        EXPECT_EQ(AI_Ani_HasSecondaryIndex(actor), 1) << action;
    }
    // The kit has no action 7 or 0xFFFE, so the made-up number is taken back before anything else
    // works with the transition.
    animation->transition.action = ACT_NONE;
}

TEST_F(AnimationNativeTest, TheAuxiliaryByteKeepsTheValuesLowByte)
{
    OBJ_GameObject* actor = Actor(LoadKit(false));
    EXPECT_EQ(ANI_Get(actor)->auxByte, 0) << "a new animation's byte is clear";
    AI_Ani_SetAuxByte(actor, 2);
    EXPECT_EQ(ANI_Get(actor)->auxByte, 2);
    AI_Ani_SetAuxByte(actor, 0x1FF);
    EXPECT_EQ(ANI_Get(actor)->auxByte, 0xFF);
    AI_Ani_SetAuxByte(nullptr, 1);
}

TEST_F(AnimationNativeTest, FramesReadBackAndStopAtTheEnd)
{
    OBJ_GameObject* actor = Actor(LoadKit(false));
    EXPECT_EQ(AI_Ani_GetFrameCount(actor, 0), 60);
    AI_Ani_SetFrame(actor, 0, 30.0f, 0);
    EXPECT_FLOAT_EQ(AI_Ani_GetFrame(actor, 0), 30.0f);
    // Frame 100 lies past the 60 frames of the list. The event index must stop at the last event
    // and not run past the track's events.
    AI_Ani_SetFrame(actor, 0, 100.0f, 0);
    const EVE_TrackSet& set = Layers(actor).layers[0].set;
    EXPECT_EQ(set.runStates[0].eventIndex, set.list->tracks[0].eventCount - 1) << "left in its last event";
    // The end is the frame count itself, 60, one more than the last frame counted from 0.
    AI_Ani_GoToEnd(actor);
    EXPECT_FLOAT_EQ(AI_Ani_GetFrame(actor, 0), static_cast<float>(AI_Ani_GetFrameCount(actor, 0)));
}

TEST_F(AnimationNativeTest, AnUnchangedSpeedRecomputesNothingAndSpeedZeroStopsEveryLayer)
{
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_EIGHT_LAYERS);
    ASSERT_EQ(ANI_GetLayerCount(&Layers(actor)), 8);
    const float speed = AI_Ani_GetSpeed(actor, 0);
    // A marker: had setting the same speed again recomputed the layers, this value would be
    // overwritten.
    Layers(actor).layers[1].speed = 123.0f;
    AI_Ani_SetSpeed(actor, 0, speed);
    EXPECT_EQ(Layers(actor).layers[1].speed, 123.0f);
    // A speed of 0 must reach all eight layers, also those that play nothing, and replaces the
    // marker in layer 1.
    AI_Ani_SetSpeed(actor, 0, 0.0f);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(Layers(actor).layers[i].speed, 0.0f) << i;
    }
}

TEST_F(AnimationNativeTest, ModeBitsAndFlags)
{
    OBJ_GameObject* actor = Actor(LoadKit(false));
    // The low three bits hold the mode inverted. Mode 5 is 101 and stands as 010, while the upper
    // five bits stay as they were, so 0xFF becomes 0xFA.
    First(actor)->flags = 0xFF;
    AI_Ani_SetPlayerMode(actor, 0, 5);
    EXPECT_EQ(First(actor)->flags, 0xFA);
    EXPECT_EQ(AI_Ani_GetPlayerMode(actor, 0), 5);
    // 0x17 is 10111 in binary; only the low three bits count, which gives mode 7.
    AI_Ani_SetPlayerMode(actor, 0, 0x17);
    EXPECT_EQ(AI_Ani_GetPlayerMode(actor, 0), 7) << "three bits";
}

TEST_F(AnimationNativeTest, WeightsAreKeptWithinZeroAndOne)
{
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_EIGHT_LAYERS);
    ANI_Layer* layers = Layers(actor).layers;
    struct Step
    {
        float weight;
        float layer1;
        float layer0;
    };
    // Layer 0 takes what layer 1 leaves: 0.25 gives 0.75. NaN fails every comparison and so can
    // slip through a simple limit; it must end as 0. Its row follows 0.25, so the expected 0 and 1
    // cannot be left over from the row before.
    const Step steps[] = {{1.5f, 1.0f, 0.0f},
                          {-2.0f, 0.0f, 1.0f},
                          {0.25f, 0.25f, 0.75f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.weight);
        AI_Ani_SetLayerWeight(actor, 1, step.weight);
        EXPECT_EQ(layers[1].weight, step.layer1);
        EXPECT_EQ(layers[0].weight, step.layer0);
    }
    EXPECT_EQ(AI_Ani_HasLayer(actor, 1), 1);
    // The controller has eight layers, so the answer depends on whether the layer has something to
    // play and not on the number of layers.
    EXPECT_EQ(AI_Ani_HasLayer(actor, 2), 0);
    EXPECT_EQ(AI_Ani_HasLayer(actor, 0x101), 1) << "the low 8 bits";
}

TEST_F(AnimationNativeTest, LayerOptionsAndTheBaseLayerBit)
{
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_EIGHT_LAYERS);
    ANI_Layer& layer = Layers(actor).layers[3];
    // The two arguments work in opposite directions: a 1 in the first sets option A, and a 0 in
    // the second sets option B.
    AI_Ani_SetLayerOptions(actor, 3, 1, 0);
    EXPECT_EQ(layer.flags & (ANI_LF_OPTION_A | ANI_LF_OPTION_B), ANI_LF_OPTION_A | ANI_LF_OPTION_B);
    // The answer is 4 and not 1, so callers have to test for nonzero.
    EXPECT_EQ(AI_Ani_GetLayerKeepWeight(actor, 3), 4);
    AI_Ani_SetLayerOptions(actor, 3, 1, 1);
    EXPECT_EQ(layer.flags & (ANI_LF_OPTION_A | ANI_LF_OPTION_B), ANI_LF_OPTION_A);
    AI_Ani_SetLayerOptions(actor, 3, 0, 1);
    EXPECT_EQ(AI_Ani_GetLayerKeepWeight(actor, 3), 0);
    AI_Ani_SetBaseLayerBit(actor, 1);
    EXPECT_NE(Layers(actor).layers[0].flags & ANI_LF_ROOT_WEIGHTS, 0);
    // Returns the number of layers, and clears the bit that was just set on the base layer.
    EXPECT_EQ(AI_Ani_ResetLayers(actor), 8);
    EXPECT_EQ(Layers(actor).layers[0].flags & ANI_LF_ROOT_WEIGHTS, 0);
}

TEST_F(AnimationNativeTest, PlayersLayersAndSlotsOutsideTheirRangeChangeNothing)
{
    OBJ_GameObject* actor = Actor(LoadKit(false));
    OBJ_GameObject* bare = OBJ_GameObject_Create(0);
    First(actor)->flags = 0;
    const float speed = AI_Ani_GetSpeed(actor, 0);
    // 256 is the telling case: cut to a byte it would become 0 and reach the first player. The
    // checks after the loop show that this player's speed, frame and flags are untouched.
    for (std::int32_t player : {-1, 2, 256})
    {
        SCOPED_TRACE(player);
        AI_Ani_SetSpeed(actor, player, 7.0f);
        AI_Ani_SetFrame(actor, player, 30.0f, 3);
        AI_Ani_SetPlayerMode(actor, player, 5);
        EXPECT_EQ(AI_Ani_GetSpeed(actor, player), 0.0f);
        EXPECT_EQ(AI_Ani_GetFrame(actor, player), 0.0f);
        EXPECT_EQ(AI_Ani_GetFrameCount(actor, player), 0);
        EXPECT_EQ(AI_Ani_GetPlayerMode(actor, player), 0);
    }
    EXPECT_EQ(AI_Ani_GetSpeed(actor, 0), speed);
    EXPECT_EQ(AI_Ani_GetFrame(actor, 0), 0.0f);
    EXPECT_EQ(First(actor)->flags, 0);
    // One layer only: layer 1 is outside.
    AI_Ani_SetLayerWeight(actor, 1, 0.5f);
    AI_Ani_SetLayerOptions(actor, 1, 1, 0);
    // Had the weight of 0.5 been accepted for the missing layer, layer 0 would have dropped to 0.5
    // as well.
    EXPECT_EQ(Layers(actor).layers[0].weight, 1.0f);
    EXPECT_EQ(AI_Ani_GetLayerKeepWeight(actor, 1), 0);
    EXPECT_EQ(AI_Ani_HasLayer(actor, 1), 0);
    for (OBJ_GameObject* object : {bare, static_cast<OBJ_GameObject*>(nullptr)})
    {
        AI_Ani_GoToEnd(object);
        AI_Ani_RefreshPose(object);
        AI_Ani_SetLayerWeight(object, 0, 1.0f);
        EXPECT_EQ(AI_Ani_ResetLayers(object), 0);
        EXPECT_EQ(AI_Ani_IsBlending(object), 0);
        EXPECT_EQ(AI_Ani_HasSecondaryIndex(object), 0);
        AI_Ani_SetAuxByte(object, 3);
        EXPECT_EQ(AI_Ani_GetChannelObject(object, 255), nullptr);
        EXPECT_EQ(AI_Ani_GetChannelVisualObject(object, 0, -1), nullptr);
        EXPECT_EQ(AI_Act_GetLayerAction(object), -1);
        // Without a controller the layer action counts as ended, so a script that waits for the
        // end is not held up forever.
        EXPECT_EQ(AI_Act_IsLayerActionEnded(object), 1);
        EXPECT_EQ(AI_Act_GetLayerState(object), 0);
        AI_Act_SelectLayer(object, 1);
        AI_Act_SetLayerAction(object, 0);
        AI_Act_SetLayerActionAtFrame(object, 0, 30);
        AI_Act_StopLayerAction(object, 10);
    }
    EXPECT_EQ(AI_Act_GetLayerAction(actor), -1) << "no controller";
    OBJ_GameObject_Remove(bare, 0);
}

TEST_F(AnimationNativeTest, OnlySlotsZeroAndOneCanBeSelected)
{
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
    ANI_LayeredController* controller = Record(actor)->controller;
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(AI_Act_IsLayerActionEnded(actor), 1) << "not in use";
    AI_Act_SelectLayer(actor, 1);
    EXPECT_EQ(controller->current, 1);
    // Cut to a byte, 256 would be 0 and select the other slot. Slot 1 was selected beforehand so
    // that such a change would show.
    for (std::int32_t slot : {2, 256, -1})
    {
        AI_Act_SelectLayer(actor, slot);
        EXPECT_EQ(controller->current, 1) << slot;
    }
    AI_Act_SetLayerActionAtFrame(actor, 0, 30);
    EXPECT_EQ(AI_Act_GetLayerAction(actor), 0);
    EXPECT_EQ(AI_Act_TestLayerItemFlags(actor, -1), 0);
}
// 13154 counts frames of 1/60 s: a slot playing at speed 60 fades out over them, also past a byte's range
// and below a second; a count of 0 or below stops it at the next update.
TEST_F(AnimationNativeTest, StoppingALayerActionFadesOverTheFramesGiven)
{
    // 600 frames, far longer than the 20 updates of lead-in and the longest fade of 300 together,
    // so the slot finishes through its fade and not at the end of the list.
    constexpr std::uint32_t kTen = kListKeyBase + 1; // 10 s
    ActActionDesc action;
    action.items = {ItemOf(kTen)};
    ASSERT_TRUE(OpenKit(KitOf({action}, {{kTen, RootTrack(600, 1.0f)}})));
    constexpr float kDt = 1.0f / 60.0f;
    struct Row
    {
        std::int32_t frames;
        int expected; // updates from the stop until the slot has finished
    };
    for (const Row& row : {Row{30, 30}, Row{300, 300}, Row{0, 1}, Row{-5, 1}})
    {
        SCOPED_TRACE(row.frames);
        OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
        ANI_LayeredController* controller = Record(actor)->controller;
        // Updates only the layered controller, without the rest of an actor's frame: the fades
        // first, then the slots that play with the resulting weights.
        const auto frame = [&]
        {
            ANI_UpdateLayerFades(controller, kDt);
            ANI_RunLayerSlots(controller, actor, Record(actor), kDt);
        };
        AI_Act_SetLayerAction(actor, 0);
        // Long enough for the slot to be fully in, so that the fade out starts from full weight
        // and its halfway point is 0.5.
        for (int k = 0; k < 20; ++k)
        {
            frame();
        }
        ASSERT_EQ(controller->states[0], ANI_SLOT_IN);
        AI_Act_StopLayerAction(actor, row.frames);
        int updates = 0;
        float halfway = -1.0f;
        // The limit ends the loop if the slot never finishes; the count then fails the check
        // below. A stop that did nothing would fail too, since the list has 580 frames left.
        while (!(controller->slots[0].player.flags & ANI_PF_FINISHED) && updates < 700)
        {
            frame();
            ++updates;
            // Row 30 is sampled at update 15 and row 300 at update 150. For the rows that expect 1
            // this is 0, which the counter has already passed, so halfway stays -1 and is not
            // checked.
            if (updates == row.expected / 2)
            {
                halfway = controller->slots[0].weight;
            }
        }
        // One update of tolerance, since the fade adds up rounded steps of 1/60 s.
        EXPECT_NEAR(updates, row.expected, 1);
        if (row.expected > 1)
        {
            EXPECT_NEAR(halfway, 0.5f, 0.05f) << "a linear fade";
        }
        RemoveActors();
    }
}

// What scripts call every frame allocates nothing.
TEST_F(AnimationNativeTest, PerFrameCallsAllocateNothing)
{
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_EIGHT_LAYERS);
    // Made after the actor, so building the actor is not counted.
    const CountingAllocator counting;
    float sink = 0.0f;
    for (int i = 0; i < 3000; ++i)
    {
        sink += static_cast<float>(AI_Act_GetAction(actor) + AI_Act_IsActionEnded(actor) + AI_Act_GetActionItem(actor) +
                                   AI_Act_TestItemFlags(actor, 1));
        sink += AI_Act_GetActionDuration(actor, 0) + AI_Ani_GetFrame(actor, 0);
        // Steps through 0, 0.25, 0.5 and 0.75, so the weight differs on each pass and the path
        // that changes it is measured too.
        AI_Ani_SetLayerWeight(actor, 1, (i % 4) * 0.25f);
        // Only the lowest bit is added: whole colour values would swamp the sum or make it
        // negative.
        sink += static_cast<float>(AI_Vis_MakeColor(nullptr, i, i, i, i) & 1);
        sink += static_cast<float>(AI_Vis_BlendColors(0, 0xFFFFFFFF, 0.5f) & 1);
        sink += static_cast<float>(AI_Eve_IsTrackStopped(actor, 0)) + AI_Eve_GetTime(actor);
    }
    EXPECT_EQ(counting.Calls(), 0);
    // Using the sum keeps the results from being dropped. Each pass adds the action's duration of
    // 1 s.
    EXPECT_GT(sink, 0.0f);
}

// The flags word of the selected layer's current item, as native 13155 gives it: 0 without a playing
// layer action or a layered controller.
TEST_F(AnimationNativeTest, TheLayerItemFlagsAreTheCurrentItemsWord)
{
    constexpr std::uint32_t kTen = kListKeyBase + 1;
    ActActionDesc action;
    action.items = {ItemOf(kTen)};
    action.items[0].flags = 0x5A;
    ASSERT_TRUE(OpenKit(KitOf({action}, {{kTen, RootTrack(600, 1.0f)}})));
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
    AI_Act_SelectLayer(actor, 0);
    EXPECT_EQ(AI_Act_GetLayerItemFlags(actor), 0) << "nothing playing";
    AI_Act_SetLayerAction(actor, 0);
    // The whole word comes back, while the test native returns only the bits under its mask: 0x5A
    // with 0x0F gives 0x0A.
    EXPECT_EQ(AI_Act_GetLayerItemFlags(actor), 0x5A);
    EXPECT_EQ(AI_Act_TestLayerItemFlags(actor, 0x0F), 0x0A);
    EXPECT_EQ(AI_Act_GetLayerItemFlags(Actor(LoadKit(false))), 0) << "no layered controller";
    EXPECT_EQ(AI_Act_GetLayerItemFlags(nullptr), 0);
}

// The restart plays the slot's action again from its start, also while it plays, with its blends in and
// out set to the frames given (at most a byte's range, never below 0).
TEST_F(AnimationNativeTest, ARestartedLayerActionStartsAgainWithTheBlendGiven)
{
    constexpr float kDt = 1.0f / 60.0f;
    struct Row
    {
        std::int32_t frames;
        std::uint8_t blend;
    };
    // 300 is held at 255; cutting it to a byte would give 44. A negative count becomes 0.
    for (const Row& row : {Row{0, 0}, Row{6, 6}, Row{300, 255}, Row{-4, 0}})
    {
        SCOPED_TRACE(row.frames);
        OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
        ANI_LayeredController* controller = Record(actor)->controller;
        ASSERT_NE(controller, nullptr);
        AI_Act_SetLayerAction(actor, 0);
        // 90 updates pass the end of the 60-frame list, so the restart below starts from an action
        // that has ended.
        for (int k = 0; k < 90; ++k)
        {
            ANI_UpdateLayerFades(controller, kDt);
            ANI_RunLayerSlots(controller, actor, Record(actor), kDt);
        }
        ASSERT_EQ(AI_Act_IsLayerActionEnded(actor), 1);
        AI_Act_RestartLayerAction(actor, 0, row.frames);
        // Read before any further update: the restart itself puts the slot back in use.
        EXPECT_EQ(AI_Act_IsLayerActionEnded(actor), 0);
        EXPECT_EQ(controller->slots[0].fadeIn, row.blend);
        EXPECT_EQ(controller->slots[0].fadeOut, row.blend);
        RemoveActors();
    }
    // Without a layered controller nothing happens.
    OBJ_GameObject* plain = Actor(LoadKit(false));
    // The call must leave an actor without a layered controller alone, so its layer action still
    // counts as ended.
    AI_Act_RestartLayerAction(plain, 0, 6);
    EXPECT_EQ(AI_Act_IsLayerActionEnded(plain), 1);
}

} // namespace aianimation_test
