/*
 * Takes a world's effect lists through creation, lookup, deletion and render passes, and checks
 * ids, order, flags, memory and display state. An id's low sixteen bits pick its list: fixed up to
 * 1023, automatic up to 2047, high up to 65535. The id counters and the current effect are reached
 * without naming a list, so they are shared by the lists of all worlds. Many tests install a
 * recording kind whose steps are logged and whose render step can run test code inside a pass; the
 * last ones follow a draw to the driver.
 */
#include "engine/display/displaycontext.h"
#include "engine/display/effecthooks.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/sort.h"
#include "engine/display/texpass.h"
#include "engine/display/visual.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/glow.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace effectmanager_test
{
// A spare row for the recording kinds: kind 1 has no behaviour of its own yet.
constexpr int kRecording = 1;

// The counters outlive a test, so they are reset before each one; otherwise the ids expected here
// would depend on which tests ran earlier. Every test also ends with a consistency check of the
// lists.
class EffectManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GFX_AutomaticCounter() = GFX_FIRST_AUTOMATIC_ID;
        GFX_HighCounter() = GFX_FIRST_HIGH_ID;
    }
    void TearDown() override { EXPECT_TRUE(fx.ListsConsistent()); }

    EffectsFixture fx;
};

TEST_F(EffectManager, FixedIdsAreKeptInDescendingOrderOnce)
{
    struct Row
    {
        std::int32_t id;
        std::int32_t result;
    };
    // The second 5 is refused because 5 is live. So is 65541, which is 65536 + 5 and comes down to
    // the same id. 1024 lies just past the fixed range, and -1 has the low bits 65535.
    const Row rows[] = {{3, 3}, {9, 9}, {5, 5}, {5, -1}, {1024, -1}, {65541, -1}, {-1, -1}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(GFX_CreateEffectWithId(fx.fixed(), 25, row.id, nullptr), row.result) << row.id;
        EXPECT_TRUE(fx.ListsConsistent());
    }
    EXPECT_EQ(EffectsFixture::Ids(fx.fixed()), (std::vector<int>{9, 5, 3}));
}

TEST_F(EffectManager, AFullIdTakesItsLowSixteenBits)
{
    EXPECT_EQ(GFX_CreateEffectWithId(fx.fixed(), 25, 65536 + 7, nullptr), 7);
    // Bit 4 is 0x10 in the flags. Both the list and the effect are looked up by the full id 65543,
    // whose low sixteen bits are 7.
    GFX_SetEffectFlag(GFX_ListForId(fx.world, 65536 + 7), 65536 + 7, 4, 1);
    ASSERT_NE(GFX_FindEffectInList(fx.fixed(), 7), nullptr);
    EXPECT_TRUE(GFX_FindEffectInList(fx.fixed(), 7)->flags & 0x10);
    EXPECT_EQ(GFX_ListForId(fx.world, 65536 + 7), fx.fixed());
}

TEST_F(EffectManager, KindsOutsideTheTableAndIdOnlyKindsAreRefused)
{
    for (const int kind : {0, 3, 27, -1, 1000})
    {
        EXPECT_EQ(GFX_CreateEffect(fx.automatic(), kind, nullptr), -1) << kind;
        EXPECT_EQ(GFX_CreateEffectHighId(fx.high(), kind, nullptr), -1) << kind;
        EXPECT_EQ(GFX_CreateEffectWithId(fx.fixed(), kind, 4, nullptr), -1) << kind;
    }
    // These two kinds are accepted only where the caller names the id; both calls that hand out an
    // id refuse them.
    for (const int kind : {23, 24})
    {
        EXPECT_EQ(GFX_CreateEffect(fx.automatic(), kind, nullptr), -1) << kind;
        EXPECT_EQ(GFX_CreateEffectHighId(fx.high(), kind, nullptr), -1) << kind;
        EXPECT_EQ(GFX_CreateEffectWithId(fx.fixed(), kind, kind, nullptr), kind);
    }
    EXPECT_EQ(fx.automatic()->head, nullptr);
    EXPECT_EQ(fx.high()->head, nullptr);
}

TEST_F(EffectManager, ARefusingCreateStepAddsNothing)
{
    // Built ahead of the count, so that its blocks do not show up as a difference between the two
    // readings.
    GFX_EnsureSharedGeometry();
    fx.InstallRecordingKind(kRecording);
    fx.createFails = true;
    const std::int64_t before = EffectsFixture::LiveBlocks();
    EXPECT_EQ(GFX_CreateEffect(fx.automatic(), kRecording, nullptr), -1);
    EXPECT_EQ(GFX_CreateEffectWithId(fx.fixed(), kRecording, 2, nullptr), -1);
    EXPECT_EQ(fx.automatic()->head, nullptr);
    EXPECT_EQ(fx.fixed()->head, nullptr);
    // The automatic bitmap is the world's, made with its first ranged create.
    EXPECT_LE(EffectsFixture::LiveBlocks() - before, 1);
}

TEST_F(EffectManager, AutomaticIdsWrapAndSkipLiveOnes)
{
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_EQ(GFX_CreateEffect(fx.automatic(), 25, nullptr), 1024 + i);
    }
    EXPECT_TRUE(fx.ListsConsistent());
    // Every id live: refused before the kind's create step runs.
    const std::int64_t before = EffectsFixture::LiveBlocks();
    EXPECT_EQ(GFX_CreateEffect(fx.automatic(), 25, nullptr), -1);
    EXPECT_EQ(EffectsFixture::LiveBlocks(), before);
    // Id 1024 is left live on purpose. The last create gave out 2047, so the search wraps to 1024,
    // finds it taken and settles on 1025.
    for (int id = 1025; id < 2048; ++id)
    {
        GFX_RemoveEffectById(fx.automatic(), id);
    }
    EXPECT_TRUE(fx.ListsConsistent());
    EXPECT_EQ(GFX_CreateEffect(fx.automatic(), 25, nullptr), 1025);
}

// A seeded run of creates and removals that keeps the list near full: every new id is the first one at or
// after the counter that no live effect holds, wrapping once to 1024, whatever word of the map it lies in.
TEST_F(EffectManager, NewIdsFollowTheCounterPastLiveOnesWhereverTheHolesLie)
{
    // A plain model of the range: one flag for each id from 1024 to 2047, and a copy of the
    // counter. The fixed seed makes a failing step number reproducible.
    std::vector<bool> live(1024, false);
    std::uint32_t counter = GFX_AutomaticCounter();
    std::mt19937 random(7);
    for (int step = 0; step < 6000; ++step)
    {
        // Five steps in eight create. A removal picks its id blindly and often hits one that is
        // not live, which must do nothing, so the list fills up and creates are refused at times.
        if (random() % 8 < 5)
        {
            int expected = -1;
            // With the counter at 2047 and both 2047 and 1024 live, the walk goes 2047, 1024, 1025
            // and expects 1025. If all 1024 tries meet live ids, the expected result stays -1 and
            // the model's counter does not move.
            std::uint32_t id = counter < 1024 || counter >= 2048 ? 1024 : counter;
            for (int tries = 0; tries < 1024 && expected < 0; ++tries, ++id)
            {
                id = id >= 2048 ? 1024 : id;
                expected = live[id - 1024] ? -1 : static_cast<int>(id);
            }
            const std::int32_t made = GFX_CreateEffect(fx.automatic(), 25, nullptr);
            ASSERT_EQ(made, expected) << "step " << step;
            if (made >= 0)
            {
                live[made - 1024] = true;
                counter = made + 1;
            }
        }
        else
        {
            const int id = 1024 + static_cast<int>(random() % 1024);
            GFX_RemoveEffectById(fx.automatic(), id);
            live[id - 1024] = false;
        }
    }
    EXPECT_TRUE(fx.ListsConsistent());
}

TEST_F(EffectManager, DeleteByIdRemovesTheNodeOrOnlyStartsAGlowsFadeOut)
{
    const std::int32_t older = GFX_CreateEffect(fx.automatic(), 25, nullptr);
    const std::int32_t glow = GFX_CreateEffect(fx.automatic(), 4, nullptr);
    static_cast<GFX_Glow*>(GFX_FindEffect(fx.automatic(), glow)->data)->glowFlags |= GFX_GLOW_FADE_ON_DELETE;
    const std::int32_t newest = GFX_CreateEffect(fx.automatic(), 25, nullptr);

    // A missing id, another list or no list: nothing goes and the current effect stays.
    EXPECT_EQ(GFX_DeleteEffectWithId(fx.automatic(), 1999), 0);
    EXPECT_EQ(GFX_DeleteEffectWithId(fx.high(), newest), 0);
    EXPECT_EQ(GFX_DeleteEffectWithId(nullptr, newest), 0);
    EXPECT_EQ(GFX_CurrentEffect(), GFX_FindEffectInList(fx.automatic(), newest));

    // The result 1 means that the glow was only told to fade, so its node stays in the list. A
    // real removal returns 0, the same as finding nothing, so the checks have to look at the list
    // as well.
    EXPECT_EQ(GFX_DeleteEffectWithId(fx.automatic(), glow), 1);
    EXPECT_NE(GFX_FindEffectInList(fx.automatic(), glow), nullptr);
    EXPECT_EQ(GFX_CurrentEffect(), GFX_FindEffectInList(fx.automatic(), newest));

    // An older node behind the head is found and unlinked; the current effect is cleared.
    EXPECT_EQ(GFX_DeleteEffectWithId(fx.automatic(), older), 0);
    EXPECT_EQ(GFX_CurrentEffect(), nullptr);
    EXPECT_TRUE(fx.ListsConsistent());
    // The extra 0x10000 is dropped from the id, so this removes the newest effect and leaves only
    // the fading glow.
    EXPECT_EQ(GFX_DeleteEffectWithId(fx.automatic(), newest + 0x10000), 0);
    EXPECT_EQ(EffectsFixture::Ids(fx.automatic()), (std::vector<int>{glow}));
}

TEST_F(EffectManager, TheHighCounterWrapsBackTo2048)
{
    GFX_HighCounter() = 65535;
    EXPECT_EQ(GFX_CreateEffectHighId(fx.high(), 25, nullptr), 65535);
    EXPECT_EQ(GFX_CreateEffectHighId(fx.high(), 25, nullptr), 2048);
    EXPECT_EQ(EffectsFixture::Ids(fx.high()), (std::vector<int>{2048, 65535}));
    EXPECT_NE(GFX_FindEffect(fx.high(), 65535), nullptr);
}

// The high range's map ends at 65535: ids at its top are marked, skipped while live and unmarked again.
TEST_F(EffectManager, HighIdsSkipLiveOnesUpToTheTopOfTheRange)
{
    struct Row
    {
        std::uint16_t counter;
        std::vector<int> live;
        int expected;
    };
    // Each row gives the counter, the ids made live first and the id expected next. From 65535
    // with 65535 and 2048 live, the search wraps past both to 2049. A counter of 100 is below the
    // range and starts over at 2048. 2079 and 2080 are 31 and 32 places after 2048, and 65504 is
    // the first of the last 32 ids, so those rows cross or touch a multiple of 32.
    const Row rows[] = {
        {65535, {65535}, 2048},         {65534, {65534, 65535}, 2048}, {65535, {65535, 2048}, 2049},
        {2048, {2048, 2049}, 2050},     {100, {2048}, 2049},           {2079, {2079, 2080}, 2081},
        {65504, {65504, 65505}, 65506},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.counter);
        for (const int id : row.live)
        {
            // Setting the counter to a free id makes the next create hand out exactly that id.
            GFX_HighCounter() = static_cast<std::uint16_t>(id);
            ASSERT_EQ(GFX_CreateEffectHighId(fx.high(), 25, nullptr), id);
        }
        GFX_HighCounter() = row.counter;
        EXPECT_EQ(GFX_CreateEffectHighId(fx.high(), 25, nullptr), row.expected);
        EXPECT_TRUE(fx.ListsConsistent());
        for (const int id : row.live)
        {
            EXPECT_EQ(GFX_DeleteEffectWithId(fx.high(), id), 0);
            EXPECT_TRUE(fx.ListsConsistent()) << id;
        }
        GFX_DestroyAllEffects(fx.high(), 0);
    }
}

TEST_F(EffectManager, AnIdPicksItsListByItsLowSixteenBits)
{
    struct Row
    {
        std::int32_t id;
        int list;
    };
    // The rows sit on both sides of each range limit. The negative ids go by their bits too:
    // -65536 + 1024 has the low half 1024, and -1 has 65535.
    const Row rows[] = {
        {0, GFX_LIST_FIXED},
        {1023, GFX_LIST_FIXED},
        {1024, GFX_LIST_AUTOMATIC},
        {2047, GFX_LIST_AUTOMATIC},
        {2048, GFX_LIST_HIGH},
        {65535, GFX_LIST_HIGH},
        {65536 + 1023, GFX_LIST_FIXED},
        {-65536 + 1024, GFX_LIST_AUTOMATIC},
        {-1, GFX_LIST_HIGH},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(GFX_ListForId(fx.world, row.id), &fx.world->effectLists[row.list]) << row.id;
    }
}

TEST_F(EffectManager, TheCurrentEffectAnswersOnlyForItsOwnList)
{
    // Two worlds holding fixed id 5.
    WOR_World* other = WOR_World_New();
    WOR_World_Init(other, 16, false);
    ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 25, 5, nullptr), 5);
    ASSERT_EQ(GFX_CreateEffectWithId(&other->effectLists[GFX_LIST_FIXED], 11, 5, nullptr), 5);
    // The other world's effect was made last and has the same id. A lookup that matched the
    // current effect by id alone would answer with kind 11 here, and with a freed node once that
    // world is destroyed.
    EXPECT_EQ(GFX_FindEffect(fx.fixed(), 5)->kind, 25);
    EXPECT_EQ(GFX_FindEffect(&other->effectLists[GFX_LIST_FIXED], 5)->kind, 11);
    WOR_World_Destroy(other);
    EXPECT_EQ(GFX_FindEffect(fx.fixed(), 5)->kind, 25);
    GFX_DestroyAllEffects(fx.fixed(), 0);
    EXPECT_EQ(GFX_CurrentEffect(), nullptr);
    EXPECT_EQ(GFX_FindEffect(fx.fixed(), 5), nullptr);
}

TEST_F(EffectManager, FlagBitsTakeTheLowFiveBits)
{
    ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 11, 1, nullptr), 1);
    GFX_Effect* effect = GFX_FindEffect(fx.fixed(), 1);
    const std::uint16_t start = effect->flags;
    // The bit number is taken modulo 32: -32 gives 0 and 35 gives 3. 20 stays 20, which a
    // sixteen-bit flag word does not have.
    GFX_SetEffectFlag(fx.fixed(), 1, -32, 1); // bit 0
    GFX_SetEffectFlag(fx.fixed(), 1, 20, 1);  // beyond the word: no change
    GFX_SetEffectFlag(fx.fixed(), 1, 35, 1);  // bit 3
    EXPECT_EQ(effect->flags, start | 0x1 | 0x8);
    GFX_SetEffectFlag(fx.fixed(), 1, 0, 0);
    EXPECT_EQ(effect->flags & 0x1, 0);
}

TEST_F(EffectManager, TheRenderFlagsFollowTheEffectFlagsAndTheMode)
{
    fx.InstallRecordingKind(kRecording, 0);
    const std::uint32_t saved = 0x10;
    struct Row
    {
        std::uint16_t flags;
        int mode;
        std::uint32_t expected;
    };
    const std::uint32_t base = saved | 0x8;
    // With 0x10 saved, the mode 0 rows expect 0x1C, 0x218 and 0x18: effect flag 0x4 brings in
    // 0x200, unless 0x2 is set too, which gives 0x4 instead. The rows for modes 1 and 2 expect
    // 0x14, without the 0x8, and there 0x4 in the effect's flags adds no 0x200.
    const Row rows[] = {
        {0x1 | 0x4 | 0x2, 0, base | 0x4}, {0x1 | 0x4, 0, base | 0x200}, {0x1, 0, base & ~0x200u},
        {0x1 | 0x4, 1, saved | 0x4},      {0x1, 2, saved | 0x4},
    };
    for (const Row& row : rows)
    {
        GFX_EffectList* list = row.mode == 1 ? fx.fixed() : row.mode == 2 ? fx.high() : fx.automatic();
        const std::int32_t id = row.mode == 1   ? GFX_CreateEffectWithId(list, kRecording, 1, nullptr)
                                : row.mode == 2 ? GFX_CreateEffectHighId(list, kRecording, nullptr)
                                                : GFX_CreateEffect(list, kRecording, nullptr);
        GFX_FindEffect(list, id)->flags = row.flags;
        fx.display->renderStateFlags = saved;
        // Drops the logged create step, so that the one call left is the render step.
        fx.calls().clear();
        GFX_RenderEffects(list, row.mode);
        ASSERT_EQ(fx.calls().size(), 1u);
        EXPECT_EQ(fx.calls()[0].renderFlags, row.expected) << row.flags << " mode " << row.mode;
        EXPECT_EQ(fx.display->renderStateFlags, saved) << "restored";
        GFX_DestroyAllEffects(list, 0);
    }
}

TEST_F(EffectManager, APassOverAnEmptyListTouchesNothing)
{
    fx.display->renderStateFlags = 0x123;
    fx.display->baseRenderFlags = 0x10456;
    fx.display->stack.depth = 0;
    GFX_RenderEffects(fx.automatic(), 0);
    EXPECT_EQ(fx.display->renderStateFlags, 0x123u);
    EXPECT_EQ(fx.display->baseRenderFlags, 0x10456u);
    EXPECT_EQ(GFX_CurrentList(), nullptr);
}

TEST_F(EffectManager, APassRestoresTheContext)
{
    fx.InstallRecordingKind(kRecording);
    GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
    MATH_Matrix pushed = MATH_IdentityMatrix;
    DISP_MatrixStack_Push(&fx.display->stack, &pushed);
    const std::uint16_t depth = fx.display->stack.depth;
    fx.display->renderStateFlags = 0x40;
    fx.display->baseRenderFlags = 0x10020;
    // A depth that the pass cannot produce here, so the check below also fails if the render step
    // never runs.
    std::uint16_t depthSeen = 99;
    fx.onRender = [&](GFX_Effect*) { depthSeen = fx.display->stack.depth; };
    GFX_RenderEffects(fx.automatic(), 1);
    // The pass draws with an empty matrix stack, although the caller had one matrix pushed, and
    // gives the caller's depth back afterwards.
    EXPECT_EQ(depthSeen, 0);
    EXPECT_EQ(fx.display->stack.depth, depth);
    EXPECT_EQ(fx.display->renderStateFlags, 0x40u);
    EXPECT_EQ(fx.display->baseRenderFlags, 0x10020u);
    EXPECT_EQ(GFX_CurrentList(), nullptr);
    // The shared visual must not keep pointing at an effect's material once the pass is over.
    EXPECT_EQ(GFX_SharedObject()->base->visual->material, nullptr);
    DISP_MatrixStack_Drop(&fx.display->stack);
}

TEST_F(EffectManager, LifetimeRemovesAnEffectNeverSwitchedOn)
{
    fx.InstallRecordingKind(kRecording, 0);
    const std::int32_t id = GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
    GFX_FindEffect(fx.automatic(), id)->lifetime = 2.0f;
    fx.SetFrameTime(0.5f);
    // Time runs although the effect is never drawn. Three passes of 0.5 reach 1.5 and leave it in
    // place; the fourth reaches the lifetime of 2.0 and removes it.
    for (int frame = 0; frame < 3; ++frame)
    {
        GFX_RenderEffects(fx.automatic(), 0);
        EXPECT_NE(fx.automatic()->head, nullptr) << frame;
    }
    GFX_RenderEffects(fx.automatic(), 0);
    EXPECT_EQ(fx.automatic()->head, nullptr);
    // Created, never drawn, freed.
    ASSERT_EQ(fx.calls().size(), 2u);
    EXPECT_EQ(fx.calls()[0].step, "create");
    EXPECT_EQ(fx.calls()[1].step, "free");
}

TEST_F(EffectManager, AFinishedEffectStaysOrGoesByItsRemoveFlag)
{
    fx.InstallRecordingKind(kRecording);
    fx.renderResult = 0;
    struct Row
    {
        std::uint16_t flags;
        bool gone;
    };
    // A render result of 0 reports the effect as finished. Two passes follow, so that the second
    // would show a repeated draw of the effect that stays.
    for (const Row row : {Row{GFX_EF_ACTIVE, false}, Row{GFX_EF_ACTIVE | GFX_EF_REMOVE_WHEN_FINISHED, true}})
    {
        const std::int32_t id = GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
        GFX_FindEffect(fx.automatic(), id)->flags = row.flags;
        fx.calls().clear();
        GFX_RenderEffects(fx.automatic(), 0);
        GFX_RenderEffects(fx.automatic(), 0);
        EXPECT_EQ(GFX_FindEffectInList(fx.automatic(), id) == nullptr, row.gone) << row.flags;
        // Drawn once: a finished effect is not drawn again.
        int renders = 0;
        for (const KindCall& call : fx.calls())
        {
            renders += call.step == "render";
        }
        EXPECT_EQ(renders, 1);
        GFX_DestroyAllEffects(fx.automatic(), 0);
    }
}

TEST_F(EffectManager, ARenderStepMayRemoveItsOwnNodeOrTheNext)
{
    fx.InstallRecordingKind(kRecording);
    const std::int32_t last = GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
    const std::int32_t middle = GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
    const std::int32_t first = GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
    // The first effect reports itself finished after its own node is gone, so the pass must not go
    // back to the node it held before the call, nor to a next pointer it read earlier.
    fx.renderResult = 0;
    fx.onRender = [&](GFX_Effect* effect)
    {
        // The list runs from newest to oldest, so the pass meets first, middle, last. The ids are
        // copies held by the test and stay usable after the nodes are removed.
        if (effect->id == first)
        {
            // Removes the node the pass visits next, then its own.
            GFX_RemoveEffectById(GFX_CurrentList(), middle);
            GFX_RemoveEffectById(GFX_CurrentList(), first);
        }
    };
    GFX_RenderEffects(fx.automatic(), 0);
    EXPECT_EQ(EffectsFixture::Ids(fx.automatic()), (std::vector<int>{last}));
    std::vector<int> rendered;
    for (const KindCall& call : fx.calls())
    {
        if (call.step == "render")
        {
            rendered.push_back(call.id);
        }
    }
    EXPECT_EQ(rendered, (std::vector<int>{first, last}));
}

TEST_F(EffectManager, ReasonTwentyKeepsEffectsOfOwnersStillInTheWorld)
{
    OBJ_GameObject* live = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    OBJ_GameObject* leaving = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    leaving->secondFlags |= OBJ_SF_ACTIVATION_BLOCKED;
    GFX_CreateEffect(fx.automatic(), 25, live);
    GFX_CreateEffect(fx.automatic(), 25, leaving);
    GFX_CreateEffect(fx.automatic(), 25, nullptr);
    const std::int32_t kept = GFX_CreateEffectWithId(fx.fixed(), 25, 7, live);
    // Reason 20 drops the effect whose owner is marked as blocked and the one without an owner,
    // and keeps the one whose owner is unmarked. Reason 0, used further down, clears the lists
    // whatever the owner.
    GFX_DestroyAllEffects(fx.automatic(), 20);
    GFX_DestroyAllEffects(fx.fixed(), 20);
    ASSERT_EQ(EffectsFixture::Ids(fx.automatic()).size(), 1u);
    EXPECT_EQ(fx.automatic()->head->owner, live);
    EXPECT_EQ(EffectsFixture::Ids(fx.fixed()), (std::vector<int>{kept}));
    EXPECT_TRUE(fx.ListsConsistent());
    GFX_DestroyAllEffects(fx.automatic(), 0);
    GFX_DestroyAllEffects(fx.fixed(), 0);
    OBJ_GameObject_Remove(live, 0);
    OBJ_GameObject_Remove(leaving, 0);
}

TEST_F(EffectManager, RemovingAnOwnerLeavesItsEffectsPlaying)
{
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    const std::int32_t id = GFX_CreateEffect(fx.automatic(), 25, owner);
    const std::int32_t gauge = GFX_CreateEffectWithId(fx.fixed(), 23, 3, owner);
    OBJ_GameObject_Remove(owner, 0);
    ASSERT_NE(GFX_FindEffect(fx.automatic(), id), nullptr);
    EXPECT_EQ(GFX_FindEffect(fx.automatic(), id)->owner, nullptr);
    // A gauge also keeps an owner pointer in its own data, which has to be cleared along with the
    // one in the node.
    EXPECT_EQ(static_cast<GFX_ScreenGauge*>(GFX_FindEffect(fx.fixed(), gauge)->data)->owner, nullptr);
    // A pass and a reason-20 re-initialisation never reach the removed object (ASan).
    GFX_RenderEffects(fx.automatic(), 0);
    GFX_DestroyAllEffects(fx.automatic(), 20);
    EXPECT_EQ(fx.automatic()->head, nullptr) << "without an owner the effect goes at reason 20";
}

TEST_F(EffectManager, ByIdCallsAfterDestroyingAllFindNothing)
{
    const std::int32_t id = GFX_CreateEffect(fx.automatic(), 25, nullptr);
    GFX_DestroyAllEffects(fx.automatic(), 0);
    // Must do nothing. If the current effect were still set after the lists were emptied, this
    // would write to a freed node.
    GFX_SetEffectFlag(fx.automatic(), id, 0, 1);
    EXPECT_EQ(GFX_FindEffect(fx.automatic(), id), nullptr);
}

TEST_F(EffectManager, APassAfterTheSharedPairWasFreedBuildsItAgain)
{
    fx.InstallRecordingKind(kRecording);
    GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
    GFX_FreeSharedGeometry();
    EXPECT_EQ(GFX_SharedObject(), nullptr);
    GFX_RenderEffects(fx.automatic(), 0);
    EXPECT_NE(GFX_SharedObject(), nullptr);
    EXPECT_EQ(fx.display->currentObject, GFX_SharedObject());
}

TEST_F(EffectManager, AnEffectHoldsItsMaterial)
{
    DISP_GraphicObject* material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_RetainGraphicObject(material);
    const std::int32_t id = GFX_CreateEffect(fx.automatic(), 25, nullptr);
    GFX_SetEffectMaterial(fx.automatic(), id, material);
    // One reference is the test's and one the effect's. After the release below the effect is the
    // sole holder, and removing it gives up the last reference.
    EXPECT_EQ(material->referenceCount, 2);
    // The last other holder lets go: the effect still draws with it (ASan).
    DISP_ReleaseGraphicObject(material);
    GFX_RenderEffects(fx.automatic(), 0);
    GFX_RemoveEffectById(fx.automatic(), id);
}

TEST_F(EffectManager, DeletingAFadingGlowOnlyStartsItsFadeOut)
{
    ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 4, 1023, nullptr), 1023);
    GFX_Effect* glow = GFX_FindEffect(fx.fixed(), 1023);
    static_cast<GFX_Glow*>(glow->data)->glowFlags = 0x20;
    EXPECT_EQ(GFX_DeleteEffect(fx.fixed(), glow), 1);
    // The glow's data can still be read, because the delete only added a flag and set the marker.
    // The node remains in the list until the fixture is torn down.
    EXPECT_EQ(static_cast<GFX_Glow*>(glow->data)->glowFlags, 0x20u | 0x4000000u);
    EXPECT_EQ(static_cast<GFX_Glow*>(glow->data)->deletionMarker, -1);
    EXPECT_EQ(GFX_DeleteEffect(fx.fixed(), nullptr), 0);
}

// A panel that applied its palette applies it again after a world attach: the refresh of the lists, and the
// display layer's attach that runs it.
TEST_F(EffectManager, RefreshingMinimapsAsksForThePaletteAgain)
{
    const std::int32_t id = GFX_CreateEffect(fx.automatic(), 16, nullptr);
    auto* panel = static_cast<GFX_MinimapPanel*>(GFX_FindEffect(fx.automatic(), id)->data);
    // Stands in for a palette already applied; the refresh must turn it into -1.
    panel->appliedMask = 0x5;
    WOR_ResetEffectCaches(fx.world);
    EXPECT_EQ(panel->appliedMask, -1);

    // The hooks are shared beyond this test, so the earlier set is kept and put back at the end,
    // after the display has let go of the world.
    const DISP_EffectHooks saved = DISP_GetEffectHooks();
    GFX_InstallDisplayHooks();
    panel->appliedMask = 0x5;
    TEX_AttachWorld(fx.display.get(), fx.world);
    EXPECT_EQ(panel->appliedMask, -1) << "attaching the world refreshes its lists";
    TEX_AttachWorld(fx.display.get(), nullptr);
    DISP_SetEffectHooks(saved);
}

// An untextured one-level material with vertex colours and alpha blending, held by the test so that the
// effects' references never free it; FreeHeldMaterial gives it back.
MAT_Material* NewHeldBlendedMaterial(MAT_Level* level)
{
    *level = MAT_Level{};
    level->texture = -1;
    level->flags = (3u << 13) | (1u << 16); // vertex colours, alpha blending
    // The material keeps a pointer to the caller's level, which must therefore outlive it. The
    // level is filled in first, because the material's flags are computed from it.
    MAT_Material* material = TEST_NewMaterial(level, 1);
    MAT_ComputeFlags(material);
    DISP_RetainGraphicObject(&material->header);
    return material;
}

void FreeHeldMaterial(MAT_Material* material)
{
    // The level is a local of the test and not the material's to free, so the pointer is cleared
    // before the material goes.
    material->levels = nullptr;
    TEST_FreeMaterial(&material->header);
}

// The shared object is refilled by every draw, so it is drawn at once: deferred to the depth sort it would
// be drawn at the sort's flush with whatever the geometry and the visual's material hold by then.
TEST_F(EffectManager, ABlendedEffectIsDrawnInItsPassNeverDeferred)
{
    MAT_Level level;
    MAT_Material* material = NewHeldBlendedMaterial(&level);
    // Without blending the draw would have no reason to be deferred, and the test would prove
    // nothing.
    ASSERT_TRUE(DISP_MaterialElementFlags(&material->header, -1, nullptr) & 0xC0) << "a blended material";
    fx.InstallRecordingKind(kRecording);
    fx.onRender = [](GFX_Effect*)
    {
        const MATH_Vector corners[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        GFX_DrawQuad(corners, 0x80FFFFFF, 0, GFX_DRAW_CLEAR);
    };
    // The three flag sets that lead to different render flags in mode 0, so no choice of depth
    // flags may bring the deferral back.
    for (const std::uint16_t flags : {0x1, 0x1 | 0x4, 0x1 | 0x4 | 0x2})
    {
        SCOPED_TRACE(flags);
        const std::int32_t id = GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
        GFX_SetEffectMaterial(fx.automatic(), id, &material->header);
        GFX_FindEffect(fx.automatic(), id)->flags = flags;
        // Taking the lines also empties the log, so what was recorded before the pass is not
        // counted.
        RecordingDriver_Take();
        GFX_RenderEffects(fx.automatic(), 0);
        const auto drawn = [](const std::vector<std::string>& lines)
        {
            return std::count_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return line.rfind("v_DrawElement(", 0) == 0; });
        };
        EXPECT_EQ(drawn(RecordingDriver_Take()), 1) << "drawn in the pass";
        DISP_Sort_FlushAll();
        EXPECT_EQ(drawn(RecordingDriver_Take()), 0) << "nothing left for the flush";
        GFX_DestroyAllEffects(fx.automatic(), 0);
    }
    FreeHeldMaterial(material);
}

// The colours the driver was given with each element, read while it draws.
std::vector<std::uint32_t> g_drawnColours;

std::int32_t RecordColours(DISP_Element*, const MATH_Vector*, const float*, std::int32_t count)
{
    // Copied during the call, because the next effect overwrites the shared geometry. An element
    // without colours records 0 for each vertex.
    const std::uint32_t* colours = DISP_CurrentContext->work->coloursToDraw;
    for (std::int32_t i = 0; i < count; ++i)
    {
        g_drawnColours.push_back(colours ? colours[i] : 0);
    }
    return 0;
}

TEST_F(EffectManager, EffectsOfOnePassReachTheDriverInTheirOwnColours)
{
    MAT_Level level;
    MAT_Material* material = NewHeldBlendedMaterial(&level);
    fx.InstallRecordingKind(kRecording);
    // Each effect fills the shared geometry with its own colour; a draw kept for later would show the last.
    static std::vector<std::pair<int, std::uint32_t>> s_colourOf;
    // Looks the colour up by the effect's id, so the result does not depend on the order in which
    // the pass visits the effects.
    fx.onRender = [](GFX_Effect* effect)
    {
        const MATH_Vector corners[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (const auto& [id, colour] : s_colourOf)
        {
            if (id == effect->id)
            {
                GFX_DrawQuad(corners, colour, 0, GFX_DRAW_CLEAR);
            }
        }
    };
    fx.display->driver.v_DrawElement = RecordColours;
    for (const std::uint16_t flags : {0x1, 0x1 | 0x4})
    {
        SCOPED_TRACE(flags);
        s_colourOf.clear();
        for (const std::uint32_t colour : {0xFF0000FFu, 0xFFFF0000u})
        {
            const std::int32_t id = GFX_CreateEffect(fx.automatic(), kRecording, nullptr);
            GFX_SetEffectMaterial(fx.automatic(), id, &material->header);
            GFX_FindEffect(fx.automatic(), id)->flags = flags;
            s_colourOf.emplace_back(id, colour);
        }
        g_drawnColours.clear();
        GFX_RenderEffects(fx.automatic(), 0);
        // Flushed before the comparison, so that a deferred draw would add its colours to the list
        // and be noticed. Each quad accounts for four entries.
        DISP_Sort_FlushAll();
        // The newest effect heads the list and is drawn first.
        EXPECT_EQ(g_drawnColours, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u,
                                                              0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}));
        GFX_DestroyAllEffects(fx.automatic(), 0);
    }
    FreeHeldMaterial(material);
}

} // namespace effectmanager_test
