#include "scripts/enemies/brute/enemies_fxburst.h"
#include "scripts/enemies/brute/enemies_fxcopy.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlife.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace scripts;

namespace
{
constexpr std::uint32_t kUpdateOff = 0x200000;

class EffectTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Enemies_FXCopy::kModel, &Enemies_FXBurst::kModel});
        // Copies are made in the current world.
        WOR_CurrentWorld = World();
    }
    void TearDown() override
    {
        AI_Obj_ClearDestroyedList();
        WOR_CurrentWorld = nullptr;
        ScriptTest::TearDown();
    }
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> names;
        for (const AI_ObjCall& call : AI_Obj_StandInLog())
        {
            names.push_back(call.native);
        }
        return names;
    }
    std::size_t Count(const char* native) const
    {
        std::size_t n = 0;
        for (const AI_ObjCall& call : AI_Obj_StandInLog())
        {
            n += std::strcmp(call.native, native) == 0;
        }
        return n;
    }
};

TEST_F(EffectTest, ACopyIsMadeOnceFrozenAtTheEndAndTheEffectRemovesItselfLater)
{
    OBJ_GameObject* effect = Actor(Enemies_FXCopy::kModel, false);
    OBJ_GameObject* templateObject = Plain();
    effect->matrices[0].m[3][0] = 4.0f;
    setVar<std::uint32_t>(effect, "mo_CopyTemplate", RefOf(templateObject));
    setVar<float>(effect, "mf_CopyDuration", 1.0f);
    AI_RaiseEvent(effect, kEventInit);
    AI_RaiseEvent(effect, kEventStart);
    EXPECT_EQ(var<float>(effect, "mf_CopyTimer"), 1.0f);
    Frame(0.5f);
    ASSERT_EQ(Calls(), (std::vector<std::string>{"AI_Vis_MakeUnique", "AI_Mdf_TriggerType47Entry"}));
    OBJ_GameObject* copy = AI_Obj_StandInLog().front().object;
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->identityFlags & OBJ_ID_GENERATED, 0u);
    EXPECT_EQ(copy->matrices[0].m[3][0], 4.0f) << "placed as the effect";
    EXPECT_EQ(var<std::uint32_t>(effect, "mo_Copy"), RefOf(copy));
    EXPECT_EQ(var<float>(effect, "mf_CopyTimer"), 0.5f);
    Frame(0.5f);
    EXPECT_NE(effect->secondFlags & kUpdateOff, 0u) << "frozen once the duration has passed";
    EXPECT_NE(copy->secondFlags & kUpdateOff, 0u);
    Frames(3, 0.5f);
    EXPECT_EQ(Count("AI_Vis_MakeUnique"), 1u) << "one copy";
    EXPECT_EQ(var<std::uint32_t>(effect, "mo_Copy"), RefOf(copy));
    EXPECT_FALSE(AI_Obj_WasDestroyed(effect));
}

TEST_F(EffectTest, WithoutTemplateTheEffectStillCountsDownAndRemovesItself)
{
    OBJ_GameObject* effect = Actor(Enemies_FXCopy::kModel, false);
    setVar<float>(effect, "mf_CopyDuration", 0.5f);
    AI_RaiseEvent(effect, kEventInit);
    AI_RaiseEvent(effect, kEventStart);
    Frames(11, 1.0f);
    EXPECT_EQ(var<float>(effect, "mf_CopyTimer"), -10.5f);
    EXPECT_FALSE(AI_Obj_WasDestroyed(effect));
    EXPECT_EQ(effect->secondFlags & kUpdateOff, 0u) << "nothing to freeze without a copy";
    Frame(0.25f);
    EXPECT_TRUE(AI_Obj_WasDestroyed(effect)) << "at or below -10.6";
    EXPECT_EQ(var<std::uint32_t>(effect, "mo_Copy"), 0u);
    EXPECT_EQ(Count("AI_Vis_MakeUnique"), 0u);
}

TEST_F(EffectTest, ABurstEmitsOnlyWithItsFirstGeneratorInItsOwnOrderAndThenWaits)
{
    struct Case
    {
        const char* name;
        std::vector<int> set; // generators 1-6 that hold an object
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"all six", {1, 2, 3, 4, 5, 6}, {1, 4, 2, 3, 5, 6}},
        {"first unset", {2, 3, 4, 5, 6}, {}},
        {"first and fifth", {1, 5}, {1, 5}},
    };
    OBJ_GameObject* generators[6];
    for (OBJ_GameObject*& g : generators)
    {
        g = Plain();
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AI_Obj_StandInLog().clear();
        OBJ_GameObject* burst = Actor(Enemies_FXBurst::kModel);
        for (int i : c.set)
        {
            const std::string name = "mo_BurstGenerator" + std::to_string(i);
            setVar<std::uint32_t>(burst, name.c_str(), RefOf(generators[i - 1]));
        }
        Frame();
        std::vector<int> emitted;
        for (const AI_ObjCall& call : AI_Obj_StandInLog())
        {
            if (std::strcmp(call.native, "AI_PartGen_AddEntry") == 0)
            {
                emitted.push_back(
                    static_cast<int>(std::find(generators, generators + 6, call.object) - generators) + 1);
                EXPECT_EQ(call.other, nullptr) << "no owner";
            }
        }
        EXPECT_EQ(emitted, c.expected);
        EXPECT_NE(burst->extended->extendedBits & AI_kWaitForMessage, 0);
        AI_InstanceOfObject(burst)->tracks[0].function = nullptr;
    }
}

} // namespace
