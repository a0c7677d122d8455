#include "engine/ai/natives/aiik.h"
#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/action.h"
#include "engine/world/anilayered.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "tests/engine/world/anim_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tvm_tools;

namespace anim_test
{
constexpr float kDt = 1.0f / 60.0f;
constexpr std::uint32_t kSlow = kListKeyBase;     // 1 s, +1 unit/s
constexpr std::uint32_t kFast = kListKeyBase + 1; // 1 s, +2 units/s
constexpr std::uint32_t kEmpty = kListKeyBase + 2;

std::vector<std::pair<std::uint32_t, EveListDesc>> Lists()
{
    EveListDesc zero = OneTrack(0, {KeyEvent(0, PositionKey(0, 0, 0))});
    return {{kSlow, RootTrack(60, 1.0f)}, {kFast, RootTrack(60, 2.0f)}, {kEmpty, zero}};
}

ActActionDesc Action(std::vector<ActItemDesc> items, std::uint8_t loop = 0)
{
    ActActionDesc action;
    action.items = std::move(items);
    action.loopItem = loop;
    return action;
}

// Action 0 plays the slow list twice (repeat 2) then the fast one, and reaches action 1 (fast) with the
// blend byte.
KitDesc BlendKit(std::uint8_t blend, std::uint8_t flags = 0)
{
    ActItemDesc idle = ItemOf(kSlow, 2);
    idle.transitions = {{1, 1, flags, blend}};
    ActItemDesc back = ItemOf(kFast);
    back.transitions = {{0, 0, flags, blend}};
    return KitOf({Action({idle, ItemOf(kFast)}), Action({back})}, Lists());
}

TEST_F(AnimTest, ItemEndsCarryTheirLeftoverIntoTheNextItem)
{
    ASSERT_TRUE(OpenKit(KitOf({Action({ItemOf(kSlow), ItemOf(kFast)})}, Lists())));
    WarmUp();
    const AllocBalance balance;
    {
        ACT_ActionKit* kit = LoadKit(false);
        OBJ_GameObject* actor = Actor(kit);
        // 0.03 s frames straddle the item ends at 1 s and 2 s.
        const float dt = 0.03f;
        for (int k = 1; k <= 100; ++k)
        {
            Frame(actor, dt);
            const float t = std::fmod(k * dt, 2.0f);
            const float cycles = std::floor(k * dt / 2.0f);
            const float expected = cycles * 3.0f + (t < 1.0f ? t : 1.0f + 2.0f * (t - 1.0f));
            ASSERT_NEAR(X(actor), expected, 2e-3f) << "frame " << k;
            if (std::fabs(t - 1.0f) > 0.02f && t > 0.02f)
            {
                EXPECT_EQ(Record(actor)->item, t < 1.0f ? 0 : 1) << "frame " << k;
            }
        }
        RemoveActors();
    }
    EXPECT_TRUE(balance.AtStart());
}

TEST_F(AnimTest, RepeatCountsAndLoops)
{
    // Item 0 twice (1 s each), item 1 once, back to the loop item 0.
    ASSERT_TRUE(OpenKit(BlendKit(0)));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    struct Row
    {
        int frames;
        int item;
        int repeat;
    };
    const Row rows[] = {{30, 0, 2}, {60, 0, 1}, {60, 1, 1}, {60, 0, 2}};
    for (const Row& row : rows)
    {
        for (int i = 0; i < row.frames; ++i)
        {
            Frame(actor, kDt);
        }
        EXPECT_EQ(Record(actor)->item, row.item);
        EXPECT_EQ(Record(actor)->repeat, row.repeat);
    }
    // 30 frames of 1/s, 60 of 1/s, 60 of 2/s, 60 of 1/s.
    EXPECT_NEAR(X(actor), 0.5f + 1.0f + 2.0f + 1.0f, 1e-3f);
}

TEST_F(AnimTest, DeferredChangeStartsWithTheRestOfTheFrame)
{
    ASSERT_TRUE(OpenKit(BlendKit(0)));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    for (int i = 0; i < 12; ++i)
    {
        Frame(actor, kDt);
    }
    const float before = X(actor);
    EVE_Context* context = EVE_GetContext();
    context->worldPass = 1;
    context->timeConsumed = 0.25f * kDt;
    ACT_SetAction(actor, 1, 0, nullptr);
    context->worldPass = 0;
    EXPECT_EQ(Record(actor)->deferredChange, ANI_DEFERRED_PLAIN);
    EXPECT_EQ(Record(actor)->actionId, 0);
    Frame(actor, kDt);
    EXPECT_EQ(Record(actor)->actionId, 1);
    EXPECT_EQ(Record(actor)->deferredChange, 0);
    // A quarter frame of the old action at 1/s, the rest of the new one at 2/s.
    EXPECT_NEAR(X(actor), before + 0.25f * kDt + 0.75f * kDt * 2.0f, 1e-4f);
    Frame(actor, kDt);
    EXPECT_NEAR(X(actor), before + 0.25f * kDt + 1.75f * kDt * 2.0f, 1e-4f);
}

TEST_F(AnimTest, BlendOfFourFramesPlainAndEased)
{
    struct Row
    {
        std::uint8_t blend;
        float factors[3];
    };
    const Row rows[] = {{3, {0.25f, 0.5f, 0.75f}},
                        {3 | ACT_BLEND_EASE_IN, {0.0625f, 0.25f, 0.5625f}},
                        {3 | ACT_BLEND_EASE_IN | ACT_BLEND_EASE_OUT, {0.125f, 0.5f, 0.875f}}};
    for (const Row& row : rows)
    {
        ASSERT_TRUE(OpenKit(BlendKit(row.blend)));
        OBJ_GameObject* actor = Actor(LoadKit(false));
        Frame(actor, kDt);
        ACT_SetAction(actor, 1, 0, nullptr);
        ANI_AnimData* animation = Record(actor);
        ASSERT_TRUE(ANI_IsBlending(animation));
        EXPECT_EQ(animation->players[1]->fromAction, 0);
        EXPECT_EQ(animation->actionId, 1);
        for (int k = 0; k < 3; ++k)
        {
            Frame(actor, kDt);
            ASSERT_TRUE(ANI_IsBlending(animation)) << int(row.blend) << " frame " << k + 1;
            EXPECT_NEAR(animation->players[1]->blendFactor, row.factors[k], 1e-5f) << int(row.blend);
        }
        Frame(actor, kDt);
        EXPECT_FALSE(animation->playFlags & ANI_PLAY_TRANSITION) << int(row.blend);
        RemoveActors();
    }
}

TEST_F(AnimTest, BlendGivesTheTransitionPlayerTheOldLayers)
{
    ASSERT_TRUE(OpenKit(BlendKit(9)));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    Frame(actor, kDt);
    ANI_Layer* old = First(actor)->controller.layers;
    EVE_TrackList* oldList = old->set.list;
    ACT_SetAction(actor, 1, 0, nullptr);
    ANI_Player* transition = Record(actor)->players[1];
    EXPECT_EQ(transition->controller.layers, old);
    EXPECT_EQ(transition->controller.layers->set.list, oldList);
    EXPECT_NE(First(actor)->controller.layers, old);
    // A change while blending starts from the fixed pose and ends as the blend length says.
    Frame(actor, kDt);
    ACT_SetAction(actor, 0, 0, nullptr);
    EXPECT_TRUE(Record(actor)->playFlags & ANI_PLAY_TRANSITION);
    EXPECT_TRUE(transition->transitionFlags & ANI_TRANSITION_FIXED_POSE);
    EXPECT_FALSE(ANI_IsBlending(Record(actor)));
    for (int k = 0; k < 9; ++k)
    {
        Frame(actor, kDt);
        EXPECT_TRUE(Record(actor)->playFlags & ANI_PLAY_TRANSITION) << k;
    }
    Frame(actor, kDt);
    EXPECT_FALSE(Record(actor)->playFlags & ANI_PLAY_TRANSITION);
}

TEST_F(AnimTest, MotionModes)
{
    struct Row
    {
        std::uint8_t mode;
        float movedX;    // placement after one frame
        float speedX;    // dynamics speed afterwards
        float baseSpeed; // of the first player
    };
    // The root moves 1/60 in a frame; the dynamics start at speed (2, 0, 0).
    const Row rows[] = {{0, 0.0f, 1.0f, 60.0f}, {6, 0.0f, 2.0f, 60.0f}, {1, kDt, 2.0f, 60.0f}, {2, kDt, 2.0f, 60.0f}};
    for (const Row& row : rows)
    {
        ActItemDesc item = ItemOf(kSlow);
        item.mode = row.mode;
        ASSERT_TRUE(OpenKit(KitOf({Action({item})}, Lists())));
        OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_DYNAMIC);
        DYN_DynamicsData* dynamics = actor->base->dynamics;
        dynamics->flags |= 0x4;
        dynamics->inverseMass = 1.0f;
        const MATH_Vector v{2.0f, 0.0f, 0.0f};
        dynamics->momentum = v;
        Frame(actor, kDt, &v);
        EXPECT_NEAR(X(actor), row.movedX, 1e-5f) << int(row.mode);
        EXPECT_NEAR(dynamics->momentum.x, row.speedX, 1e-3f) << int(row.mode);
        EXPECT_NEAR(First(actor)->controller.baseSpeed, row.baseSpeed, 1e-3f) << int(row.mode);
        // The reference moved back with the placement: the next frame moves by one frame again.
        Frame(actor, kDt, &v);
        EXPECT_NEAR(X(actor), 2.0f * row.movedX, 1e-5f) << int(row.mode);
        RemoveActors();
    }
}

TEST_F(AnimTest, SpeedFromMotionIsCapped)
{
    ANI_Player* player = ANI_CreatePlayer(nullptr);
    const MATH_Vector v{3.0f, 4.0f, 0.0f};
    struct Row
    {
        float dt;
        float speed;
    };
    for (const Row& row : {Row{1.0f / 60.0f, 60.0f}, Row{1.0f / 500.0f, 255.0f}, Row{0.0f, 1.0f}})
    {
        MATH_Vector movement{v.x * row.dt, v.y * row.dt, 0.0f};
        ANI_SetSpeedFromMotion(player, &movement, &v);
        EXPECT_NEAR(player->controller.baseSpeed, row.speed, 1e-2f) << row.dt;
    }
    ANI_FreePlayer(player, false);
}

enum class Stall
{
    ZeroLengthItem,
    ZeroLengthItemsOnly,
    EmptyList,
    ItemSpeedZero,
    LayerSpeedZero,
};

class StepEnds : public AnimTest, public ::testing::WithParamInterface<Stall>
{
};

// Each case runs as a process of its own under CTest's timeout: a step that never ends fails it.
TEST_P(StepEnds, EveryFrameReturns)
{
    const Stall stall = GetParam();
    std::vector<std::pair<std::uint32_t, EveListDesc>> lists = Lists();
    EveListDesc noEvents = OneTrack(0, {});
    lists.emplace_back(kEmpty + 1, noEvents);
    ActItemDesc zero = ItemOf(kEmpty);
    ActItemDesc slow = ItemOf(kSlow);
    std::vector<ActItemDesc> items;
    switch (stall)
    {
    case Stall::ZeroLengthItem:
        items = {zero, slow};
        break;
    case Stall::ZeroLengthItemsOnly:
        items = {zero, zero, zero};
        break;
    case Stall::EmptyList:
        items = {ItemOf(kEmpty + 1)};
        break;
    case Stall::ItemSpeedZero:
    case Stall::LayerSpeedZero:
        slow.speed = 0.0f;
        items = {slow, zero};
        break;
    }
    ActActionDesc layer = Action({ItemOf(kSlow)});
    layer.items[0].speed = 0.0f;
    ASSERT_TRUE(OpenKit(KitOf({Action(items), layer}, lists)));
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
    if (stall == Stall::LayerSpeedZero)
    {
        ACT_SetLayerAction(Record(actor)->controller, actor, 1, 0);
        ASSERT_TRUE(Record(actor)->playFlags & ANI_PLAY_LAYERED);
    }
    for (int i = 0; i < 120; ++i)
    {
        Frame(actor, kDt);
    }
    if (stall == Stall::ZeroLengthItem)
    {
        // The zero-length item passes; the slow one plays.
        EXPECT_NEAR(X(actor), 120 * kDt, 0.05f);
    }
    if (stall == Stall::LayerSpeedZero)
    {
        // No progress: the weight keeps its value.
        EXPECT_EQ(Record(actor)->controller->slots[0].weight, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Stalls, StepEnds,
                         ::testing::Values(Stall::ZeroLengthItem, Stall::ZeroLengthItemsOnly, Stall::EmptyList,
                                           Stall::ItemSpeedZero, Stall::LayerSpeedZero));

// 0: slow then fast, with a cut to 1 under target 2 and fraction transitions under 3 and 4; 1: one slow
// item that ends (loop 255); 2: fast; 3: empty; 4: slow, loop item 7.
KitDesc DecisionKit()
{
    ActItemDesc first = ItemOf(kSlow);
    first.transitions = {{2, 1, 0, 0}, {3, 2, ACT_TF_SAME_FRACTION, 0}, {4, 2, ACT_TF_COMPLEMENT, 0}};
    return KitOf({Action({first, ItemOf(kFast)}), Action({ItemOf(kSlow)}, 255), Action({ItemOf(kFast)}), Action({}),
                  Action({ItemOf(kSlow)}, 7)},
                 Lists());
}

float Elapsed(OBJ_GameObject* actor)
{
    float elapsed = 0.0f;
    EVE_GetTrackTimes(&AnimTest::First(actor)->controller.layers[0].set, 0, &elapsed, nullptr);
    return elapsed;
}

TEST_F(AnimTest, ActionChangeDecisions)
{
    ASSERT_TRUE(OpenKit(DecisionKit()));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    ANI_AnimData* animation = Record(actor);
    for (int i = 0; i < 15; ++i)
    {
        Frame(actor, kDt);
    }
    // The same unfinished action goes on playing.
    ACT_SetAction(actor, 0, 0, nullptr);
    EXPECT_NEAR(Elapsed(actor), 0.25f, 1e-4f);
    EXPECT_EQ(animation->restartMark, 0);
    // The top bit restarts it.
    ACT_SetAction(actor, static_cast<int>(0x80000000u), 0, nullptr);
    EXPECT_NEAR(Elapsed(actor), 0.0f, 1e-6f);
    EXPECT_EQ(animation->restartMark, 1);
    // An id past the kit changes only the marks.
    ACT_SetAction(actor, 9, 0, nullptr);
    EXPECT_EQ(animation->actionId, 0);
    EXPECT_EQ(animation->restartMark, 0);
    // Fractions: a quarter through, the same fraction and the complement of the new action (1 s long).
    for (int i = 0; i < 15; ++i)
    {
        Frame(actor, kDt);
    }
    ACT_SetAction(actor, 3, 0, nullptr);
    EXPECT_EQ(animation->actionId, 2);
    EXPECT_NEAR(Elapsed(actor), 0.25f, 1e-4f);
    ACT_SetAction(actor, 0, 1, nullptr);
    for (int i = 0; i < 15; ++i)
    {
        Frame(actor, kDt);
    }
    ACT_SetAction(actor, 4, 0, nullptr);
    EXPECT_EQ(animation->actionId, 2);
    EXPECT_NEAR(Elapsed(actor), 0.75f, 1e-4f);
    // A transition to another action plays it first; the requested one follows when it has played out.
    ACT_SetAction(actor, 0, 1, nullptr);
    ACT_SetAction(actor, 2, 0, nullptr);
    EXPECT_EQ(animation->actionId, 1);
    EXPECT_EQ(animation->nextAction, 2);
    for (int i = 0; i < 61; ++i)
    {
        Frame(actor, kDt);
    }
    EXPECT_EQ(animation->actionId, 2);
    EXPECT_EQ(animation->transition.action, ACT_NONE);
    // An empty action stops the players.
    ACT_SetAction(actor, 3, 0, nullptr);
    EXPECT_EQ(animation->playFlags & (ANI_PLAY_FIRST | ANI_PLAY_TRANSITION), 0);
}

TEST_F(AnimTest, NextItemEndsAndLoops)
{
    ASSERT_TRUE(OpenKit(DecisionKit()));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    ANI_AnimData* animation = Record(actor);
    // Loop 255: finished after its one item, and the same action set again restarts it.
    ACT_SetAction(actor, 1, 0, nullptr);
    for (int i = 0; i < 61; ++i)
    {
        Frame(actor, kDt);
    }
    // Finished; the pose pass has used the pose-again bit that came with it.
    EXPECT_EQ(First(actor)->flags & 0x90, ANI_PF_FINISHED);
    ACT_SetAction(actor, 1, 0, nullptr);
    EXPECT_FALSE(First(actor)->flags & ANI_PF_FINISHED);
    EXPECT_EQ(animation->restartMark, 1);
    // A loop item past the end repeats the last item.
    ACT_SetAction(actor, 4, 0, nullptr);
    for (int i = 0; i < 150; ++i)
    {
        Frame(actor, kDt);
    }
    EXPECT_EQ(animation->item, 0);
    EXPECT_FALSE(First(actor)->flags & ANI_PF_FINISHED);
    // Backwards from item 0 goes to the loop item, placed at its end.
    ACT_SetAction(actor, 0, 1, nullptr);
    Frame(actor, -0.5f);
    Frame(actor, -0.6f);
    EXPECT_EQ(animation->item, 0);
    EXPECT_NEAR(Elapsed(actor), 0.9f, 1e-3f);
}

TEST_F(AnimTest, SteadyFramesAllocateNothing)
{
    ASSERT_TRUE(OpenKit(BlendKit(3)));
    std::vector<OBJ_GameObject*> actors;
    for (int i = 0; i < 4; ++i)
    {
        actors.push_back(Actor(LoadKit(false)));
    }
    const auto run = [&](int frames)
    {
        for (int f = 0; f < frames; ++f)
        {
            if (f % 60 == 30)
            {
                // Changes with blends both ways, items and loops between them.
                for (OBJ_GameObject* actor : actors)
                {
                    ACT_SetAction(actor, Record(actor)->actionId == 0 ? 1 : 0, 0, nullptr);
                }
            }
            for (OBJ_GameObject* actor : actors)
            {
                Frame(actor, kDt);
            }
        }
    };
    run(240); // every player and transition player exists
    const CountingAllocator counting;
    run(600);
    EXPECT_EQ(counting.Calls(), 0);
    // The count sees the engine's allocations.
    MEM_Free(MEM_GetDefaultAllocator()->MallocOrThrow(16));
    EXPECT_EQ(counting.Calls(), 1);
}

constexpr std::uint32_t kLong = kListKeyBase + 8;  // 3 s
constexpr std::uint32_t kBones = kListKeyBase + 9; // bones 3, 40 and 70

EveListDesc BoneTracks()
{
    EveListDesc list = RootTrack(60, 1.0f);
    for (std::uint16_t bone : {3, 40, 70})
    {
        EveTrackDesc track = list.tracks[0];
        track.bone = bone;
        list.tracks.push_back(track);
    }
    return list;
}

// Slot actions: 0 main, 1 with fade bytes (in, out), 2 three seconds long, 3 on bones.
KitDesc LayerKit(std::uint8_t in, std::uint8_t out, float speed = 60.0f)
{
    ActItemDesc faded = ItemOf(kSlow);
    faded.transitions = {{ACT_FADE_OUT_KEY, 0, 0, out}, {ACT_FADE_IN_KEY, 0, 0, in}};
    ActItemDesc longer = ItemOf(kLong);
    longer.speed = speed;
    std::vector<std::pair<std::uint32_t, EveListDesc>> lists = Lists();
    lists.emplace_back(kLong, RootTrack(180, 1.0f));
    lists.emplace_back(kBones, BoneTracks());
    ActItemDesc bones = ItemOf(kBones);
    bones.transitions = faded.transitions;
    return KitOf({Action({ItemOf(kSlow)}), Action({faded}), Action({longer}), Action({bones})}, lists);
}

// A frame of the controller alone: the fades, then the slots.
void SlotFrame(ANI_LayeredController* controller, OBJ_GameObject* actor)
{
    ANI_UpdateLayerFades(controller, kDt);
    ANI_RunLayerSlots(controller, actor, AnimTest::Record(actor), kDt);
}

TEST_F(AnimTest, LayerWeightsOverTime)
{
    struct Row
    {
        std::uint8_t in;
        std::uint8_t out;
        float (*curve)(float);
    };
    const Row rows[] = {{5, 5, [](float x) { return x; }},
                        {9, 9, [](float x) { return x; }},
                        {5 | 0x40, 5 | 0x40, [](float x) { return x * x; }},
                        {9 | 0x80, 9 | 0x80, [](float x) { return 1.0f - (1.0f - x) * (1.0f - x); }}};
    for (const Row& row : rows)
    {
        ASSERT_TRUE(OpenKit(LayerKit(row.in, row.out)));
        OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
        ANI_LayeredController* controller = Record(actor)->controller;
        ACT_SetLayerAction(controller, actor, 1, 0);
        const int in = (row.in & 0x3F) + 1;
        const int out = (row.out & 0x3F) + 1;
        for (int k = 1; k <= 60; ++k)
        {
            SlotFrame(controller, actor);
            const float w = controller->slots[0].weight;
            if (k < in)
            {
                EXPECT_NEAR(w, row.curve(float(k) / in), 1e-4f) << int(row.in) << " frame " << k;
                EXPECT_EQ(controller->states[0], ANI_SLOT_FADING_IN);
            }
            else if (60 - k > out)
            {
                EXPECT_EQ(w, 1.0f) << int(row.in) << " frame " << k;
                EXPECT_EQ(controller->states[0], ANI_SLOT_IN);
            }
            else if (60 - k < out)
            {
                // Fading out plays the curve of the other end.
                const float x = float(60 - k) / out;
                const float expected = row.out & 0x40 ? 1.0f - (1.0f - x) * (1.0f - x) : (row.out & 0x80 ? x * x : x);
                EXPECT_NEAR(w, expected, 1e-4f) << int(row.out) << " frame " << k;
            }
        }
        SlotFrame(controller, actor);
        SlotFrame(controller, actor);
        EXPECT_TRUE(controller->slots[0].player.flags & ANI_PF_FINISHED);
        EXPECT_FALSE(Record(actor)->playFlags & ANI_PLAY_LAYERED);
        RemoveActors();
    }
}

TEST_F(AnimTest, LayerRepeatsApproachExclusiveAndMasks)
{
    ASSERT_TRUE(OpenKit(LayerKit(9, 9)));
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
    ANI_LayeredController* controller = Record(actor)->controller;
    ACT_SetLayerAction(controller, actor, 3, 0);
    EXPECT_EQ(controller->slots[0].mask, (std::uint64_t{1} << 3) | (std::uint64_t{1} << 40));
    for (int k = 0; k < 3; ++k)
    {
        SlotFrame(controller, actor);
    }
    float elapsed = 0.0f;
    EVE_GetTrackTimes(&controller->slots[0].player.controller.layers[0].set, 0, &elapsed, nullptr);
    // The same action again does nothing; forced, it restarts and approaches, owning its bones at once.
    ACT_SetLayerAction(controller, actor, 3, 0);
    float again = 0.0f;
    EVE_GetTrackTimes(&controller->slots[0].player.controller.layers[0].set, 0, &again, nullptr);
    EXPECT_EQ(again, elapsed);
    EXPECT_EQ(ANI_LayerOwnedMask(controller), nullptr);
    ACT_SetLayerAction(controller, actor, 3, 1);
    ASSERT_NE(ANI_LayerOwnedMask(controller), nullptr);
    EXPECT_EQ(*ANI_LayerOwnedMask(controller), controller->slots[0].mask);
    SlotFrame(controller, actor);
    // dt / (dt + (L_in - e)) with e = dt.
    const float in = 10.0f / 60.0f;
    EXPECT_NEAR(controller->slots[0].weight, kDt / (kDt + (in - kDt)), 1e-4f);
    // Slot 1 plays too; exclusive leaves it out of running and of every mask.
    for (int k = 0; k < 12; ++k)
    {
        SlotFrame(controller, actor);
    }
    ASSERT_EQ(controller->slots[0].weight, 1.0f);
    ANI_SetCurrentSlot(controller, 1);
    ACT_SetLayerAction(controller, actor, 3, 0);
    SlotFrame(controller, actor);
    EXPECT_EQ(ANI_LayerFadingMask(controller), controller->slots[1].mask);
    controller->exclusive = 1;
    ANI_SetCurrentSlot(controller, 0);
    EXPECT_EQ(ANI_LayerFadingMask(controller), 0u);
    EXPECT_FALSE(ANI_LayerSlotFading(controller));
    EVE_GetTrackTimes(&controller->slots[1].player.controller.layers[0].set, 0, &elapsed, nullptr);
    SlotFrame(controller, actor);
    EVE_GetTrackTimes(&controller->slots[1].player.controller.layers[0].set, 0, &again, nullptr);
    EXPECT_EQ(again, elapsed);
}

TEST_F(AnimTest, LayerStops)
{
    struct Row
    {
        float speed;
        float length; // seconds at speed 60
        int frames;   // from the stop to the end of the fade
    };
    // A length below a second (as a script's frame count gives) keeps its fraction.
    for (const Row& row : {Row{60.0f, 2.0f, 120}, Row{30.0f, 2.0f, 60}, Row{60.0f, 0.5f, 30}})
    {
        ASSERT_TRUE(OpenKit(LayerKit(3, 3, row.speed)));
        OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_LAYERED_CONTROLLER);
        ANI_LayeredController* controller = Record(actor)->controller;
        ACT_SetLayerAction(controller, actor, 2, 0);
        for (int k = 0; k < 20; ++k)
        {
            SlotFrame(controller, actor);
        }
        ASSERT_EQ(controller->states[0], ANI_SLOT_IN);
        ANI_StopLayerSlot(controller, actor, row.length);
        EXPECT_EQ(controller->states[0], ANI_SLOT_STOPPING);
        int frames = 0;
        while (!(controller->slots[0].player.flags & ANI_PF_FINISHED) && frames < 400)
        {
            SlotFrame(controller, actor);
            ++frames;
        }
        EXPECT_NEAR(frames, row.frames, 2) << row.speed;
        EXPECT_EQ(controller->slots[0].weight, 0.0f);
        // A slot fading out at its end stops at once.
        ACT_SetLayerAction(controller, actor, 1, 0);
        for (int k = 0; k < 57; ++k)
        {
            SlotFrame(controller, actor);
        }
        ASSERT_EQ(controller->states[0], ANI_SLOT_FADING_OUT);
        ANI_StopLayerSlot(controller, actor, 2);
        EXPECT_TRUE(controller->slots[0].player.flags & ANI_PF_FINISHED);
        RemoveActors();
    }
}

TEST_F(AnimTest, ChannelMatrixCases)
{
    ASSERT_TRUE(OpenKit(KitOf({Action({ItemOf(kSlow)})}, Lists())));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    ANI_AnimData* animation = Record(actor);
    MATH_Matrix placed = MATH_IdentityMatrix;
    placed.m[3][0] = 5.0f;
    MATH_MatrixUpdateFlags(&placed);
    *actor->matrices = placed;
    auto* bones = static_cast<MATH_Matrix*>(actor->base->bones->entries);
    OBJ_GameObject* channels[3];
    for (int i = 0; i < 3; ++i)
    {
        channels[i] = ANI_GetChannel(animation->channelList, i);
    }
    // Father is the object: the local matrix. Father a channel: local x the father's bone.
    MATH_Matrix out;
    ANI_ComputeChannelMatrix(channels[0], actor, &bones[0], true);
    EXPECT_EQ(bones[0].m[3][2], 0.0f);
    EXPECT_EQ(channels[0]->matrices->m[3][0], 5.0f);
    ANI_ComputeChannelMatrix(channels[1], actor, &bones[1], true);
    ANI_ComputeChannelMatrix(channels[2], actor, &out, true);
    EXPECT_EQ(out.m[3][2], 2.0f);
    EXPECT_EQ(channels[2]->matrices->m[3][2], 2.0f);
    EXPECT_EQ(channels[2]->matrices->m[3][0], 5.0f);
    // A father outside the list: from the world placements.
    OBJ_GameObject* outsider = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    outsider->matrices->m[3][1] = 7.0f;
    channels[2]->base->hierarchy->father = outsider;
    channels[2]->matrices->m[3][1] = 9.0f;
    ANI_ComputeChannelMatrix(channels[2], actor, &out, false);
    EXPECT_EQ(out.m[3][0], 0.0f);
    EXPECT_EQ(out.m[3][1], 9.0f);
    // A channel that keeps its placement is left where it is.
    channels[2]->base->hierarchy->father = channels[1];
    channels[2]->secondFlags |= ANI_SF_KEEP_PLACEMENT;
    ANI_ComputeChannelMatrix(channels[2], actor, &out, true);
    EXPECT_EQ(channels[2]->matrices->m[3][1], 9.0f);
    OBJ_GameObject_Remove(outsider, 0);
}

TEST_F(AnimTest, CarriedReferencesKeepTheirWorldPlacement)
{
    ASSERT_TRUE(OpenKit(KitOf({Action({ItemOf(kSlow)})}, Lists())));
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_ATTACHED);
    OBJ_GameObject* fathers[2];
    for (int i = 0; i < 2; ++i)
    {
        fathers[i] = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        MATH_Matrix m = MATH_IdentityMatrix;
        MATH_MatrixRotationZ(&m, 0.5f + i, true);
        m.m[3][0] = 3.0f * (i + 1);
        m.m[3][1] = -1.0f;
        MATH_MatrixUpdateFlags(&m);
        *fathers[i]->matrices = m;
    }
    actor->base->hierarchy->father = fathers[0];
    MATH_Matrix reference = MATH_IdentityMatrix;
    reference.m[3][0] = 1.0f;
    reference.m[3][2] = 2.0f;
    MATH_MatrixUpdateFlags(&reference);
    *OBJ_GetReferenceMatrix(actor) = reference;
    const auto world = [&](OBJ_GameObject* father)
    {
        MATH_Matrix placed;
        MATH_MatrixMul(&placed, OBJ_GetReferenceMatrix(actor), father->matrices);
        return placed;
    };
    const MATH_Matrix before = world(fathers[0]);
    ANI_CarryReferenceToFather(actor, fathers[1]);
    actor->base->hierarchy->father = fathers[1];
    const MATH_Matrix after = world(fathers[1]);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(after.m[r][c], before.m[r][c], 1e-5f) << r << "," << c;
        }
    }
    ANI_CarryReferenceToWorld(actor);
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(OBJ_GetReferenceMatrix(actor)->m[3][c], before.m[3][c], 1e-5f);
    }
    actor->base->hierarchy->father = nullptr;
    for (OBJ_GameObject* father : fathers)
    {
        OBJ_GameObject_Remove(father, 0);
    }
}

TEST_F(AnimTest, HungObjectsArePosedAfterTheirOwner)
{
    ASSERT_TRUE(OpenKit(KitOf({Action({ItemOf(kSlow)})}, Lists())));
    OBJ_GameObject* owner = Actor(LoadKit(false));
    OBJ_GameObject* hung = Actor(LoadKit(false), OBJ_ID_ATTACHED);
    OBJ_GameObject* channel = ANI_GetChannel(Record(owner)->channelList, 2);
    hung->base->hierarchy->father = channel;
    OBJ_GetLocalMatrix(hung)->m[3][1] = 0.5f;
    MATH_MatrixUpdateFlags(OBJ_GetLocalMatrix(hung));
    // The root track places the owner against its reference.
    for (MATH_Matrix* m : {owner->matrices, OBJ_GetReferenceMatrix(owner)})
    {
        m->m[3][0] = 4.0f;
        MATH_MatrixUpdateFlags(m);
    }
    Record(owner)->passFlags &= static_cast<std::uint8_t>(~ANI_PASS_POSED);
    ANI_PoseChain(hung);
    EXPECT_TRUE(Record(owner)->passFlags & ANI_PASS_POSED);
    EXPECT_EQ(channel->matrices->m[3][0], 4.0f);
    EXPECT_EQ(hung->matrices->m[3][0], 4.0f);
    EXPECT_EQ(hung->matrices->m[3][1], 0.5f);
    EXPECT_EQ(hung->matrices->m[3][2], 2.0f);
    hung->base->hierarchy->father = nullptr;
}

struct LayerMix
{
    float slow;
    float fast;
    int frames;
    float x;
};

class EightLayers : public AnimTest, public ::testing::WithParamInterface<LayerMix>
{
};

// Layer 0 moves the root at 1 unit/s, layer 1 at 2 units/s, both over one second: the root moves by the
// displacements mixed by weight, across the item's loop as well.
TEST_P(EightLayers, TheRootMovesByTheWeightedDisplacement)
{
    const LayerMix mix = GetParam();
    ActItemDesc item = ItemOf(kSlow);
    item.lists[1] = kFast;
    ASSERT_TRUE(OpenKit(KitOf({Action({item})}, Lists())));
    OBJ_GameObject* actor = Actor(LoadKit(false), OBJ_ID_EIGHT_LAYERS);
    ANI_LayerController* controller = &First(actor)->controller;
    ASSERT_EQ(ANI_GetLayerCount(controller), 8);
    ASSERT_TRUE(ANI_HasExtraLayers(controller));
    controller->layers[0].weight = mix.slow;
    controller->layers[1].weight = mix.fast;
    ANI_SyncLayerSpeeds(controller);
    for (int f = 0; f < mix.frames; ++f)
    {
        Frame(actor, kDt);
    }
    EXPECT_NEAR(X(actor), mix.x, 1e-3f);
    EXPECT_NEAR(Record(actor)->players[0]->controller.layers[1].weight, mix.fast, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(AnimTest, EightLayers,
                         ::testing::Values(LayerMix{0.5f, 0.5f, 30, 0.75f}, LayerMix{1.0f, 0.0f, 30, 0.5f},
                                           LayerMix{0.0f, 1.0f, 30, 1.0f}, LayerMix{0.25f, 0.75f, 30, 0.875f},
                                           LayerMix{0.5f, 0.5f, 90, 2.25f}));

MATH_Vector WorldAt(const OBJ_GameObject* object)
{
    return {object->matrices->m[3][0], object->matrices->m[3][1], object->matrices->m[3][2]};
}

float Distance(const MATH_Vector& a, const MATH_Vector& b)
{
    MATH_Vector d;
    MATH_Vec3Sub(&d, &a, &b);
    return MATH_Vec3Length(&d);
}

// A chain-end key hangs bone 2 under the actor where the key puts it, and bends bones 0 and 1 so that the
// chain keeps its unit segments; the next plain key hangs it back under bone 1.
TEST_F(AnimTest, ChainEndKeysBendTheTwoBonesAboveThem)
{
    constexpr std::uint16_t kChainEnd = 0x0021;
    constexpr std::uint16_t kHeld = 0x0080 | 0x0800; // a key held until the next one
    EveListDesc list = RootTrack(60, 0.0f);
    EveKeyDesc end = PositionKey(0.6f, 0.0f, 1.2f);
    end.format = kChainEnd;
    EveTrackDesc bone;
    bone.flags = list.tracks[0].flags;
    bone.bone = 2;
    bone.events = {KeyEvent(30, end, kHeld), KeyEvent(30, PositionKey(0.0f, 0.0f, 1.0f))};
    list.tracks.push_back(bone);
    ASSERT_TRUE(OpenKit(KitOf({Action({ItemOf(kSlow)})}, {{kSlow, list}})));
    MATH_Init(); // the solver's square root reads the engine's tables
    OBJ_GameObject* actor = Actor(LoadKit(false));
    ANI_ChannelList* channels = Record(actor)->channelList;
    OBJ_GameObject* root = ANI_GetChannel(channels, 0);
    OBJ_GameObject* middle = ANI_GetChannel(channels, 1);
    OBJ_GameObject* tip = ANI_GetChannel(channels, 2);

    Frame(actor, kDt);
    EXPECT_EQ(tip->base->hierarchy->father, actor);
    EXPECT_EQ(tip->base->hierarchy->initialFather, middle);
    const MATH_Vector p0 = WorldAt(root);
    const MATH_Vector p1 = WorldAt(middle);
    const MATH_Vector p2 = WorldAt(tip);
    EXPECT_NEAR(p2.x, 0.6f, 1e-4f);
    EXPECT_NEAR(p2.z, 1.2f, 1e-4f);
    EXPECT_NEAR(Distance(p0, p1), 1.0f, 1e-3f);
    EXPECT_NEAR(Distance(p1, p2), 1.0f, 1e-3f);
    EXPECT_GT(std::fabs(p1.x), 0.1f) << "the middle joint bent out of the straight line";
    // The root turned its row 2 toward the middle joint.
    EXPECT_NEAR(root->matrices->m[2][0] * (p1.x - p0.x) + root->matrices->m[2][2] * (p1.z - p0.z), 1.0f, 1e-3f);

    for (int f = 0; f < 31; ++f)
    {
        Frame(actor, kDt);
    }
    EXPECT_EQ(tip->base->hierarchy->father, middle);
}

// Bone 2 ends a two-bone chain (its modifier) and its track holds it bent forward; each frame a script, between
// the animation step and the pose, lays the end 0.1 above the target saved for it, as the feet's placement lays
// them on a slope. The saved target is the animation's place of the end, not the one the script gave it a
// frame before, so the end stays 0.1 above the animation and never climbs.
TEST_F(AnimTest, AChainEndLaidFromItsSavedTargetStaysWhereTheAnimationAndTheScriptPutIt)
{
    const MATH_Vector animated{0.6f, 0.0f, 1.8f}; // bone 2 at (0.6, 0, 0.8) from bone 1, at (0, 0, 1)
    // The tracks pose the whole chain in every frame, as a skeleton's animation does: after the object's two
    // root tracks (its place and turn), each joint's place and turn.
    EveListDesc list = RootTrack(60, 0.0f);
    const EveQuat still{0.0f, 0.0f, 0.0f, 1.0f};
    EveTrackDesc turn = list.tracks[0];
    turn.events = {KeyEvent(60, RotationKey(still)), KeyEvent(0, RotationKey(still))};
    list.tracks.push_back(turn);
    const MATH_Vector places[3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.6f, 0.0f, 0.8f}};
    for (std::uint16_t b = 0; b < 3; ++b)
    {
        const MATH_Vector& at = places[b];
        EveTrackDesc bone = list.tracks[0];
        bone.bone = b;
        bone.events = {KeyEvent(60, PositionKey(at.x, at.y, at.z)), KeyEvent(0, PositionKey(at.x, at.y, at.z))};
        list.tracks.push_back(bone);
        bone.events = turn.events;
        list.tracks.push_back(bone);
    }
    ASSERT_TRUE(OpenKit(KitOf({Action({ItemOf(kSlow)})}, {{kSlow, list}})));
    MATH_Init(); // the solver's square root reads the engine's tables
    MDF_RegisterModifierTypes();
    OBJ_GameObject* actor = Actor(LoadKit(false));
    actor->secondFlags |= OBJ_SF_FILED; // shown: its bones' tracks play
    OBJ_GameObject* end = ANI_GetChannel(Record(actor)->channelList, 2);
    OBJ_ChangeIdentityFlags(end, end->identityFlags | OBJ_ID_EXTENDED_DATA, OBJ_CURRENT_FLAGS);
    end->extended->modifiers = MDF_CreateModifier(end, MDF_TYPE_TWO_BONE_IK, nullptr);
    Frame(actor, kDt);

    float farthest = 0.0f; // the saved target's greatest distance from the animation's place
    for (int f = 0; f < 40; ++f)
    {
        ANI_AnimateObject(actor, Record(actor), kDt, nullptr);
        MATH_Vector target;
        AI_Mdf_Type25GetVector(end, &target);
        farthest = std::max(farthest, Distance(target, animated));
        target.z += 0.1f;
        AI_Mdf_Type25PlaceEnd(end, target);
        ANI_UpdateChannels(actor);
    }
    EXPECT_NEAR(farthest, 0.0f, 1e-4f) << "the saved target is the animation's place of the end";
    const MATH_Vector laid{animated.x, animated.y, animated.z + 0.1f};
    EXPECT_NEAR(Distance(WorldAt(end), laid), 0.0f, 1e-4f) << "the end stays 0.1 above the animation";
}

// A second of the root still and bone 1 held at (x, 0, 1).
EveListDesc BoneHeldAt(float x)
{
    EveListDesc list = RootTrack(60, 0.0f);
    EveTrackDesc bone;
    bone.flags = list.tracks[0].flags;
    bone.bone = 1;
    bone.events = {KeyEvent(60, PositionKey(x, 0.0f, 1.0f)), KeyEvent(0, PositionKey(x, 0.0f, 1.0f))};
    list.tracks.push_back(bone);
    return list;
}

float BoneX(OBJ_GameObject* actor)
{
    return ANI_GetChannel(AnimTest::Record(actor)->channelList, 1)->base->hierarchy->local.m[3][0];
}

TEST_F(AnimTest, InterruptingBlendApproachesByTheShareOfTheTimeLeft)
{
    constexpr float kTarget = -1.0f;
    constexpr std::uint8_t kLength = 9; // 10 frames
    // Action 0 blends into 1 over 4 frames, and 1 into 2 over 10.
    ActItemDesc from = ItemOf(kSlow);
    from.transitions = {{1, 1, 0, 3}};
    ActItemDesc blending = ItemOf(kFast);
    blending.transitions = {{2, 2, 0, kLength}};
    ASSERT_TRUE(OpenKit(KitOf({Action({from}), Action({blending}), Action({ItemOf(kEmpty)})},
                              {{kSlow, BoneHeldAt(0.0f)}, {kFast, BoneHeldAt(2.0f)}, {kEmpty, BoneHeldAt(kTarget)}})));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    Frame(actor, kDt);
    EXPECT_NEAR(BoneX(actor), 0.0f, 1e-5f);
    ACT_SetAction(actor, 1, 0, nullptr);
    Frame(actor, kDt);
    Frame(actor, kDt);
    ASSERT_TRUE(ANI_IsBlending(Record(actor)));
    ACT_SetAction(actor, 2, 0, nullptr);
    ASSERT_TRUE(Record(actor)->players[1]->transitionFlags & ANI_TRANSITION_FIXED_POSE);
    float x = BoneX(actor);
    EXPECT_GT(x, 0.1f) << "the fixed pose is the blend in progress";
    const float length = (kLength + 1) * kDt;
    for (int k = 1; k <= kLength; ++k)
    {
        const float remaining = length - k * kDt;
        x += kDt / (kDt + remaining) * (kTarget - x);
        Frame(actor, kDt);
        ASSERT_TRUE(Record(actor)->playFlags & ANI_PLAY_TRANSITION) << k;
        EXPECT_NEAR(BoneX(actor), x, 1e-4f) << "frame " << k;
    }
    Frame(actor, kDt);
    EXPECT_FALSE(Record(actor)->playFlags & ANI_PLAY_TRANSITION);
    EXPECT_NEAR(BoneX(actor), kTarget, 1e-5f);
}

constexpr std::uint32_t kHeldAtThree = kListKeyBase + 10;

struct CutRow
{
    const char* name;
    int before;       // an action set first, or -1
    int framesBefore; // frames played after it
    bool blending;    // a blend in progress at the change
    int to;
    float x; // bone 1 from the first frame after the change on
};

class AnimCuts : public AnimTest, public testing::WithParamInterface<CutRow>
{
};

// Changes without a blend: a transition whose blend byte is 0, a target missing from the item's table, an
// item without a table, and such a change while a blend is in progress, which ends it. The new action's
// pose holds from the first frame on, and the transition player never plays.
TEST_P(AnimCuts, TheNewPoseHoldsAtOnce)
{
    const CutRow& row = GetParam();
    // Action 0 reaches 1 with blend byte 0 and 3 with a 4-frame blend; 2 has no entry; 3 has no table.
    ActItemDesc first = ItemOf(kSlow);
    first.transitions = {{1, 1, 0, 0}, {3, 3, 0, 3}};
    ASSERT_TRUE(OpenKit(
        KitOf({Action({first}), Action({ItemOf(kFast)}), Action({ItemOf(kEmpty)}), Action({ItemOf(kHeldAtThree)})},
              {{kSlow, BoneHeldAt(0.0f)},
               {kFast, BoneHeldAt(2.0f)},
               {kEmpty, BoneHeldAt(-1.0f)},
               {kHeldAtThree, BoneHeldAt(3.0f)}})));
    OBJ_GameObject* actor = Actor(LoadKit(false));
    ANI_AnimData* animation = Record(actor);
    Frame(actor, kDt);
    if (row.before >= 0)
    {
        ACT_SetAction(actor, row.before, 0, nullptr);
    }
    for (int f = 0; f < row.framesBefore; ++f)
    {
        Frame(actor, kDt);
    }
    ASSERT_EQ(ANI_IsBlending(animation), row.blending);
    ACT_SetAction(actor, row.to, 0, nullptr);
    EXPECT_EQ(animation->actionId, row.to);
    EXPECT_FALSE(animation->playFlags & ANI_PLAY_TRANSITION);
    EXPECT_EQ(animation->transition.action, ACT_NONE);
    EXPECT_EQ(animation->nextAction, ACT_NONE);
    for (int f = 1; f <= 3; ++f)
    {
        Frame(actor, kDt);
        EXPECT_FALSE(animation->playFlags & ANI_PLAY_TRANSITION) << "frame " << f;
        EXPECT_NEAR(BoneX(actor), row.x, 1e-5f) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, AnimCuts,
                         testing::Values(CutRow{"BlendByteZero", -1, 0, false, 1, 2.0f},
                                         CutRow{"TargetNotInTheTable", -1, 0, false, 2, -1.0f},
                                         CutRow{"ItemWithoutATable", 3, 10, false, 1, 2.0f},
                                         CutRow{"DuringABlend", 3, 1, true, 2, -1.0f}),
                         [](const testing::TestParamInfo<CutRow>& info) { return std::string(info.param.name); });

} // namespace anim_test
