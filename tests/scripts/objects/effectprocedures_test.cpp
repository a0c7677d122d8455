// The effect and interface procedures: the display-mode setter writes its byte of any object and keeps
// the caller's context; the health glow of an object follows the actor in global slot 1 (a health below
// 4 counts as 4, a maximum of 0 shows nothing), pulses on a hit by the drop of the ratio (capped), and
// while held starts no pulse but still remembers the health.
#include "scripts/objects/objects.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/dispatch.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace effectprocedures_test
{
// The glow's holder: a block with the glow's words at the offsets the procedure uses.
constexpr VarRow kGlowVars[] = {
    {"mf_GlowBase", type::Float, 112},       {"mi_GaugeMode", type::Int, 164},   {"mi_LastHealth", type::Int, 284},
    {"mf_Drop", type::Float, 288},           {"mf_LastRatio", type::Float, 316}, {"mi_Pulsing", type::Int, 376},
    {"mf_PulseAmplitude", type::Float, 380}, {"mi_EffectId", type::Int, 400},    {"mf_PulseStart", type::Float, 416},
};
// The block ends right after its last variable: offset 416 plus 4 bytes is 420. Both keys use the
// same distance from their range's start, and kHolderModel uses the next one, so the two test
// models stay apart.
constexpr ModelDescription kGlowModel = {.name = "GlowHolder",
                                         .key = kOwnKeyFirst + 0x5AA,
                                         .variablesKey = kOwnVariablesFirst + 0x5AA,
                                         .blockSize = 420,
                                         .vars = kGlowVars,
                                         .keys = {},
                                         .data = {}};

// A block whose word at 164 is a reference, as a weapon's holder is.
constexpr VarRow kHolderVars[] = {{"mo_Holder", type::Object, 164}};
// Offset 164 is where kGlowModel keeps mi_GaugeMode, but here the word is typed as an object. The
// size is again 164 + 4.
constexpr ModelDescription kHolderModel = {.name = "HolderAt164",
                                           .key = kOwnKeyFirst + 0x5AB,
                                           .variablesKey = kOwnVariablesFirst + 0x5AB,
                                           .blockSize = 168,
                                           .vars = kHolderVars,
                                           .keys = {},
                                           .data = {}};

// Globals, because the dispatch row takes a plain function that cannot capture the fixture. Tests
// change them between calls, and SetUp() resets them since they outlive a test.
std::int32_t g_health = 100;
std::int32_t g_most = 100;
// Answers the hit-points selector with g_health and any other selector with g_most.
void Health(ObjRef, std::int32_t selector, std::int32_t* out)
{
    *out = selector == Combat_Manager::kInfoHitPoints ? g_health : g_most;
}
// The row is keyed by the receiver model, which is the model of the actor in slot 1, so questions
// about that actor's health end in Health().
constexpr DispatchRow<Combat_Manager::InfoFn> kHealthRows[] = {{scene_models::kReceiver.key, Health}};

class EffectProceduresTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kGlowModel, &kHolderModel, &scene_models::kReceiver, &Combat_Manager::kModel},
                  {Combat_Manager::kObjectKey});
        MapObject(Combat_Manager::kObjectKey, QuietActor(Combat_Manager::kModel));
        actor = QuietActor(scene_models::kReceiver);
        AI_Glob_SetObject(actor, 1);
        glow = QuietActor(kGlowModel);
        g_health = 100;
        g_most = 100;
    }
    void TearDown() override
    {
        // Slot 1 is global and would otherwise go on naming this test's actor after its scene has
        // been torn down.
        AI_Glob_SetObject(nullptr, 1);
        ScriptTest::TearDown();
    }
    OBJ_GameObject* actor = nullptr;
    OBJ_GameObject* glow = nullptr;
    TestRows<DispatchTable<Combat_Manager::InfoFn>> m_health{Combat_Manager::InfoTable(), kHealthRows};
};

TEST_F(EffectProceduresTest, TheDisplayModeIsWrittenIntoAnyObjectAndTheContextStays)
{
    // The current object is deliberately not the glow, so a setter that left its own context
    // behind would show in the check below.
    AI_CurObject = actor;
    objects::fn_SetDisplayMode(RefOf(glow), 3);
    EXPECT_EQ(var<std::int32_t>(glow, "mi_GaugeMode"), 3);
    EXPECT_EQ(AI_CurObject, actor);
    AI_CurObject = nullptr;
}

// The setter goes by the type of the word at 164, not by the offset alone: an object reference is
// left as it was and one diagnostic is reported.
TEST_F(EffectProceduresTest, TheDisplayModeIsNeverWrittenOverAReference)
{
    OBJ_GameObject* holder = QuietActor(kHolderModel);
    setVar<ObjRef>(holder, "mo_Holder", RefOf(actor));
    objects::fn_SetDisplayMode(RefOf(holder), 3);
    EXPECT_EQ(var<ObjRef>(holder, "mo_Holder"), RefOf(actor));
    EXPECT_EQ(m_diagnostics.size(), 1u);
}

TEST_F(EffectProceduresTest, TheHealthGlowFollowsTheRatioAndPulsesByTheDrop)
{
    struct Case
    {
        const char* what;
        std::int32_t from;
        std::int32_t to;
        std::int32_t most;
        std::int32_t hold;
        float ratio;
        float amplitude; // -1: no pulse
    };
    // The expected ratio is 0.7 times health over maximum: 4 / 100 gives 0.028 and 130 / 140 gives
    // 0.65. The amplitude is 0.075 times the fall of that ratio, at most 0.0075. From 140 to 130
    // it falls from 0.7 to 0.65, so 0.05 gives 0.00375; from 100 to 70 it falls by 0.21 and meets
    // the cap.
    const Case cases[] = {
        {"2 of 100 counts as 4", 100, 2, 100, 0, 0.028f, 0.0075f},
        {"a drop of 0.05 of the ratio", 140, 130, 140, 0, 0.65f, 0.00375f},
        {"a drop of 0.2 is capped", 100, 70, 100, 0, 0.49f, 0.0075f},
        {"held: no pulse", 100, 50, 100, 1, 0.35f, -1.0f},
        {"no maximum: nothing to show", 100, 50, 0, 0, 0.0f, 0.0075f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first call needs a real maximum even in the case that later drops it to 0, so that
        // there is a ratio to fall from.
        g_most = c.most > 0 ? c.most : 100;
        g_health = c.from;
        setVar<std::int32_t>(glow, "mi_Pulsing", 0);
        // No pulse produces -1, so the value survives just when neither call starts one.
        setVar<float>(glow, "mf_PulseAmplitude", -1.0f);
        // Sets the baseline: this call remembers the starting health and ratio against which the
        // second call measures its drop.
        objects::fn_UpdateHealthGlow(RefOf(glow), 0);
        g_health = c.to;
        g_most = c.most;
        objects::fn_UpdateHealthGlow(RefOf(glow), c.hold);
        EXPECT_NEAR(var<float>(glow, "mf_LastRatio"), c.ratio, 1e-5f);
        EXPECT_NEAR(var<float>(glow, "mf_PulseAmplitude"), c.amplitude, 1e-6f);
        EXPECT_EQ(var<std::int32_t>(glow, "mi_Pulsing"), c.amplitude < 0.0f ? 0 : 1);
        // The raw health is kept, so the first case remembers 2 although its ratio was worked out
        // from 4.
        EXPECT_EQ(var<std::int32_t>(glow, "mi_LastHealth"), c.to) << "remembered as it is, held or not";
    }
}

} // namespace effectprocedures_test
