#include "scripts/enemies/brute/enemies_fxburst.h"
#include "scripts/enemies/brute/enemies_fxcopy.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/world.h"
#include "platform/addr32.h"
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
    // An object showing a particle generator: each emission leaves an entry with its key.
    OBJ_GameObject* Generator()
    {
        DISP_RegisterTypes();
        OBJ_GameObject* object = Plain();
        OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL,
                                OBJ_CURRENT_FLAGS);
        auto* generator =
            reinterpret_cast<DISP_ParticleGenerator*>(DISP_NewGraphicObject(DISP_TYPE_PARTICLE_GENERATOR));
        generator->maxParticles = 4;
        OBJ_Visual* visual = object->base->visual;
        visual->graphicObject = &generator->header;
        DISP_RetainGraphicObject(visual->graphicObject);
        DISP_PartGen_CreateInstance(visual);
        return object;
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
    auto* copy = ADDR32_ToPtrAs<OBJ_GameObject>(var<std::uint32_t>(effect, "mo_Copy"));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, templateObject);
    EXPECT_NE(copy->identityFlags & OBJ_ID_GENERATED, 0u);
    EXPECT_EQ(copy->matrices[0].m[3][0], 4.0f) << "placed as the effect";
    EXPECT_EQ(var<std::uint32_t>(effect, "mo_Copy"), RefOf(copy));
    EXPECT_EQ(var<float>(effect, "mf_CopyTimer"), 0.5f);
    Frame(0.5f);
    EXPECT_NE(effect->secondFlags & kUpdateOff, 0u) << "frozen once the duration has passed";
    EXPECT_NE(copy->secondFlags & kUpdateOff, 0u);
    Frames(3, 0.5f);
    EXPECT_EQ(var<std::uint32_t>(effect, "mo_Copy"), RefOf(copy)) << "one copy";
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
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* generators[6];
        for (OBJ_GameObject*& g : generators)
        {
            g = Generator();
        }
        OBJ_GameObject* burst = Actor(Enemies_FXBurst::kModel);
        for (int i : c.set)
        {
            const std::string name = "mo_BurstGenerator" + std::to_string(i);
            setVar<std::uint32_t>(burst, name.c_str(), RefOf(generators[i - 1]));
        }
        Frame();
        // Each emission adds an entry keyed from the shared counter (the generator's own entry is key 1);
        // the keys give the order.
        std::vector<std::pair<std::int32_t, int>> keys;
        for (int i = 0; i < 6; ++i)
        {
            const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(generators[i]);
            for (std::int32_t e = 0; e < instance->entryCount; ++e)
            {
                if (instance->entries[e].key != 1)
                {
                    keys.emplace_back(instance->entries[e].key, i + 1);
                    EXPECT_EQ(instance->entries[e].attachHandle, nullptr) << "no owner";
                }
            }
        }
        std::sort(keys.begin(), keys.end());
        std::vector<int> emitted;
        for (const auto& [key, generator] : keys)
        {
            emitted.push_back(generator);
        }
        EXPECT_EQ(emitted, c.expected);
        EXPECT_NE(burst->extended->extendedBits & AI_kWaitForMessage, 0);
        AI_InstanceOfObject(burst)->tracks[0].function = nullptr;
    }
}

} // namespace
