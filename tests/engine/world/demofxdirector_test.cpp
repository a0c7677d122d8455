// The demo's FX Director loaded with the start list as the game loads it: its timeline creates the screen
// fade, the window mask, the warp and the iris in their frames, tuned as the timeline says.
#include "engine/ai/aiinstance.h"
#include "engine/base/engclock.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldlist.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/startworld.h"

#include <gtest/gtest.h>

using namespace tvm_tools;

namespace
{
class DemoFxDirectorTest : public DemoTest
{
protected:
    void RunTo(int frame)
    {
        for (; m_frame < frame; ++m_frame)
        {
            ENG_EngineUpdate();
        }
    }

    // The kinds of a list, head first.
    static std::vector<int> Kinds(const GFX_EffectList& list)
    {
        std::vector<int> kinds;
        for (const GFX_Effect* node = list.head; node; node = node->next)
        {
            kinds.push_back(node->kind);
        }
        return kinds;
    }

    int m_frame = 0;
};
} // namespace

TEST_F(DemoFxDirectorTest, TheTimelineCreatesItsEffectsInTheirFrames)
{
    WOR_LoadWorldTable();
    WOR_LoadListKeyTable();
    g_SuperWorld = WOR_CreateSuperWorld();
    WOR_LoaderTarget = g_SuperWorld;
    ASSERT_EQ(WOR_LoadWorldList(nullptr, kDemoStartList, 0), g_SuperWorld);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    GFX_EffectList* fixed = &g_SuperWorld->effectLists[GFX_LIST_FIXED];
    GFX_EffectList* automatic = &g_SuperWorld->effectLists[GFX_LIST_AUTOMATIC];

    RunTo(1);
    ASSERT_EQ(Kinds(*fixed), (std::vector<int>{25}));
    EXPECT_EQ(fixed->head->id, 1023);
    EXPECT_EQ(GFX_GetEffectFloatParam(fixed, 1023, 25001), 0.5f);
    EXPECT_EQ(GFX_GetEffectFloatParam(fixed, 1023, 25002), 1.0f);

    RunTo(89);
    EXPECT_EQ(automatic->head, nullptr);
    RunTo(90);
    ASSERT_EQ(Kinds(*automatic), (std::vector<int>{14}));
    const std::int32_t mask = automatic->head->id;
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, mask, 14100), 0x113);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14000), 0.8f);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14005), 0.5f);
    EXPECT_TRUE(automatic->head->flags & GFX_EF_ACTIVE);

    RunTo(120);
    ASSERT_EQ(Kinds(*automatic), (std::vector<int>{26, 14}));
    const std::int32_t warp = automatic->head->id;
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, warp, 26100), 1);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, warp, 26000), 0.5f);
    RunTo(240);
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, warp, 26100), 2);

    RunTo(360);
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, mask, 14100) & 0x200, 0x200);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14006), 0.5f);

    RunTo(420);
    ASSERT_EQ(Kinds(*automatic).front(), 15);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, automatic->head->id, 15002), 0.5f);
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectIntParam(automatic, automatic->head->id, 15100)),
              0xFF000000u);
}
