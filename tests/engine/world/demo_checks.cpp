#include "tests/engine/world/demo_checks.h"

#include "engine/base/engclock.h"
#include "engine/display/visual.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The kinds of the owner's effects in a list, head first: other demo objects make effects of their own.
std::vector<int> Kinds(const GFX_EffectList& list, const OBJ_GameObject* owner)
{
    std::vector<int> kinds;
    for (const GFX_Effect* node = list.head; node; node = node->next)
    {
        if (node->owner == owner)
        {
            kinds.push_back(node->kind);
        }
    }
    return kinds;
}

// The owner's effect nearest the head; null when it has none.
const GFX_Effect* First(const GFX_EffectList& list, const OBJ_GameObject* owner)
{
    const GFX_Effect* node = list.head;
    while (node && node->owner != owner)
    {
        node = node->next;
    }
    return node;
}
} // namespace

void ExpectTheDemoFxTimeline(const OBJ_GameObject* director)
{
    ASSERT_NE(director, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    int frame = 0;
    const auto runTo = [&frame](int last) {
        for (; frame < last; ++frame)
        {
            ENG_EngineUpdate();
        }
    };
    GFX_EffectList* fixed = &g_SuperWorld->effectLists[GFX_LIST_FIXED];
    GFX_EffectList* automatic = &g_SuperWorld->effectLists[GFX_LIST_AUTOMATIC];

    runTo(1);
    ASSERT_EQ(Kinds(*fixed, nullptr), (std::vector<int>{25}));
    EXPECT_EQ(First(*fixed, nullptr)->id, 1023);
    EXPECT_EQ(GFX_GetEffectFloatParam(fixed, 1023, 25001), 0.5f);
    EXPECT_EQ(GFX_GetEffectFloatParam(fixed, 1023, 25002), 1.0f);

    runTo(89);
    EXPECT_EQ(First(*automatic, director), nullptr);
    runTo(90);
    ASSERT_EQ(Kinds(*automatic, director), (std::vector<int>{14}));
    const std::int32_t mask = First(*automatic, director)->id;
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, mask, 14100), 0x113);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14000), 0.8f);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14005), 0.5f);
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectIntParam(automatic, mask, 14102)), 0xFFFFFFFFu);
    EXPECT_TRUE(First(*automatic, director)->flags & GFX_EF_ACTIVE);

    runTo(120);
    ASSERT_EQ(Kinds(*automatic, director), (std::vector<int>{26, 14}));
    const std::int32_t warp = First(*automatic, director)->id;
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, warp, 26100), 1);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, warp, 26000), 0.5f);
    runTo(239);
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, warp, 26100), 1);
    runTo(240);
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, warp, 26100), 2);

    runTo(360);
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, mask, 14100) & 0x200, 0x200);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14006), 0.5f);

    runTo(420);
    ASSERT_EQ(Kinds(*automatic, director).front(), 15);
    const std::int32_t iris = First(*automatic, director)->id;
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, iris, 15002), 0.5f);
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectIntParam(automatic, iris, 15100)), 0xFF000000u);
    EXPECT_TRUE(First(*automatic, director)->flags & GFX_EF_ACTIVE);
}

void ExpectTheDemoFxCubeExplodes(const OBJ_GameObject* cube, const OBJ_GameObject* materials)
{
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(materials, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    GFX_EffectList* automatic = &g_SuperWorld->effectLists[GFX_LIST_AUTOMATIC];
    const auto subMaterials = [&] {
        std::vector<int> numbers;
        for (const GFX_Effect* node = automatic->head; node; node = node->next)
        {
            if (node->owner == cube)
            {
                EXPECT_EQ(node->kind, 13);
                EXPECT_EQ(node->material, materials->base->visual->material);
                numbers.push_back(static_cast<const GFX_ParticleEmitter*>(node->data)->subMaterial);
            }
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    ENG_EngineUpdate();
    EXPECT_EQ(subMaterials(), (std::vector<int>{0, 1, 1, 2}));
    for (int frame = 1; frame < 180; ++frame)
    {
        ENG_EngineUpdate();
    }
    const std::size_t leftOver = subMaterials().size();
    ENG_EngineUpdate();
    EXPECT_EQ(subMaterials().size(), leftOver + 4);
}

void ExpectTheProbeStandsOnTheWallsFace(const OBJ_GameObject* probe)
{
    ASSERT_NE(probe, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        const float* t = probe->matrices[0].m[3];
        EXPECT_NEAR(t[0], 0.0f, 1e-3f);
        EXPECT_NEAR(t[1], -0.5f, 1e-3f);
        EXPECT_NEAR(t[2], 1.0f, 1e-3f);
    }
}

void ExpectTheTriggerSeesTheCrateOnlyInsideItsZone(const OBJ_GameObject* trigger, OBJ_GameObject* crate)
{
    constexpr std::uint32_t kUserFlag = 0x0100;
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(crate, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    bool wasInside = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        crate->matrices[0].m[3][2] = 5.0f - 0.1f * static_cast<float>(frame);
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        const float z = crate->matrices[0].m[3][2];
        const bool flagged = (trigger->secondFlags & kUserFlag) != 0;
        if (z > 2.05f)
        {
            EXPECT_FALSE(flagged);
        }
        if (wasInside)
        {
            EXPECT_TRUE(flagged);
        }
        wasInside = wasInside || z < 1.95f;
    }
    EXPECT_TRUE(wasInside);
    EXPECT_TRUE(trigger->secondFlags & kUserFlag);
}
