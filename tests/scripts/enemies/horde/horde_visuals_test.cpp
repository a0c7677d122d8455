// The Horde's look: the animation speed ramps to an imposed factor without passing it and only a new aim
// restarts the ramp; the trail fade ends a fading-out trail once its time is outside the fade; a charger's
// boost that runs out gives the attack turn back and falls dead; the set-up's missing pelvis is reported.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/ai/natives/aianimation.h"
#include "engine/base/engclock.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/horde/horde_visuals.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horde_visuals_test
{
using namespace horde_fixture;

// Adds nothing to the engaged actor of its base; the separate name gives these tests a suite of
// their own.
class HordeVisualsTest : public EngagedHordeTest
{
};

TEST_F(HordeVisualsTest, TheAnimationSpeedRampsToTheImposedFactorWithoutPassingIt)
{
    // With -1 as the last action and item, whatever plays now counts as a change, so the check
    // reads the speed afresh. Without this it could take the action as already seen and leave the
    // old values.
    Set(b, H::mi_Anim_LastAction, -1);
    Set(b, H::mi_Anim_LastItem, -1);
    H::fn_Anim_CheckActionChange(horde);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_Frequency), AI_Ani_GetSpeed(hordeObject, 0)) << "the first look";
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_BaseFrequency), AI_Ani_GetSpeed(hordeObject, 0)) << "with the ratio 1";

    // The action seen, at a base speed of 1.25.
    constexpr float base = 1.25f;
    Set(b, H::mf_Anim_BaseFrequency, base);
    Set(b, H::mf_Anim_Frequency, base);
    Set(b, H::mf_Anim_RateMax, 0.0f);
    // The aim is the factor times the base speed: 1 x 1.25 equals the speed applied, so no ramp
    // starts and the maximum rate keeps its 0.
    H::fn_Anim_SetFrequencyFactor(horde, 1, 1.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_RateMax), 0.0f) << "an aim equal to the speed applied leaves the ramp";

    // Now the aim is 2 x 1.25 = 2.5, which differs from the 1.25 applied, so the ramp is armed
    // with its maximum rate and step target.
    H::fn_Anim_SetFrequencyFactor(horde, 1, 2.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_TargetFrequency), 2.0f * base);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_RateMax), 5.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_RateStepTarget), 1.0f);

    TIM_Clock.frameTime = 1.0f / 60.0f;
    float last = base;
    int frames = 0;
    // The exact comparison can end the loop because the ramp lands on the aim itself and not just
    // near it; the bound of 2000 frames keeps a ramp that never arrives from hanging the test.
    while (Get(b, H::mf_Anim_Frequency) != 2.0f * base && frames < 2000)
    {
        H::fn_Anim_UpdateFrequency(horde);
        const float now = Get(b, H::mf_Anim_Frequency);
        EXPECT_GE(now, last) << "frame " << frames;
        EXPECT_LE(now, 2.0f * base) << "frame " << frames;
        last = now;
        ++frames;
    }
    EXPECT_GT(frames, 10) << "a ramp, not a jump";
    EXPECT_LT(frames, 2000) << "the aim is reached";
    // The loop stops at the update that reaches the aim; it takes this further one to see the rate
    // and its maximum at rest.
    H::fn_Anim_UpdateFrequency(horde);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_Rate), 0.0f) << "the ramp rests once the aim is reached";
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_RateMax), 0.0f);

    m_diagnostics.clear();
    H::fn_Anim_SetFrequencyFactor(horde, 1, 0.0f);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(),
                         "AI Error: The Anim Frequency Target should be greater than 0.0"),
              1);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_FrequencyFactor), 0.0f) << "used all the same";
    // With 0 as the switch the factor passed is ignored: 3 is not stored, the factor goes back to
    // 1 and the aim to 1.25.
    H::fn_Anim_SetFrequencyFactor(horde, 0, 3.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_FrequencyFactor), 1.0f);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Anim_TargetFrequency), base) << "removed: back to the base speed";
}

TEST_F(HordeVisualsTest, AFadingOutTrailEndsOnceItsTimeIsOutsideTheFade)
{
    struct Case
    {
        const char* what;
        std::int32_t state;
        float fade;
        std::int32_t after;
    };
    // State 2 fades out, 1 fades in and 0 has no trail. A fading-out trail survives at 0.25, while
    // 0 and 0.5 lie outside the fade on either side and both end it; the same 0 leaves a trail
    // that fades in alone.
    const Case cases[] = {
        {"fading out within the fade", 2, 0.25f, 2},
        {"fading out, the fade over", 2, 0.0f, 0},
        {"fading out, not yet in the fade", 2, 0.5f, 0},
        {"fading in, the fade over", 1, 0.0f, 1},
        {"no trail", 0, 0.25f, 0},
    };
    OBJ_GameObject* weapon = Plain();
    SetAt(b, H::mao_Weapon, 0, RefOf(weapon));
    for (const Case& c : cases)
    {
        SetAt(b, H::mai_WeaponTrail, 0, c.state);
        SetAt(b, H::maf_WeaponTrailFade, 0, c.fade);
        H::fn_WeaponTrail_Fade(horde);
        EXPECT_EQ(GetAt(b, H::mai_WeaponTrail, 0), c.after) << c.what;
    }
    SetAt(b, H::mao_Weapon, 0, kNoObject);
}

TEST_F(HordeVisualsTest, TheRewindWatcherSwitchesAWeaponsTrailByItsState)
{
    struct Case
    {
        std::int32_t state;
        bool offBefore;
        bool offAfter;
    };
    // States 0 and 2 disable the trail and 1 enables it, each starting from the opposite flag so
    // that a change must show. State 3 leaves the flag as it was, hence its two rows, one from
    // each side.
    const Case cases[] = {{0, false, true}, {1, true, false}, {2, false, true}, {3, false, false}, {3, true, true}};
    // A bare trail modifier: only its type and its disabled flag are read.
    const MDF_TypeEntry type{MDF_TYPE_TRAIL, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    MDF_TrailData data{};
    MDF_Modifier trail{};
    trail.type = &type;
    trail.data = &data;
    OBJ_GameObject* weapon = Plain();
    // The modifier is a local of this test, hung straight into the weapon's list. It has to be
    // unhooked again at the end, or the weapon would keep a pointer to a dead local when the world
    // is taken down.
    weapon->extended->modifiers = &trail;
    SetAt(b, H::mao_Weapon, 0, RefOf(weapon));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.state << (c.offBefore ? " off" : " on"));
        trail.flags = c.offBefore ? MDF_FLAG_DISABLED : 0;
        SetAt(b, H::mai_WeaponTrail, 0, c.state);
        // The watcher is reached through the rewind event, as in play, and not by a direct call.
        AI_RaiseEvent(hordeObject, kEventRewind);
        EXPECT_EQ((trail.flags & MDF_FLAG_DISABLED) != 0, c.offAfter);
    }
    SetAt(b, H::mao_Weapon, 0, kNoObject);
    weapon->extended->modifiers = nullptr;
}

TEST_F(HordeVisualsTest, AChargerWhoseBoostRunsOutFallsDead)
{
    Set(b, H::mb_Charger, 1);
    Set(b, H::mb_Boost, 1);
    Set(b, H::mf_Boost_Duration, 1.0f);
    // With frames of 0.04 the timer goes from 0.05 to 0.01 and the boost lives; the second update
    // would take it to -0.03, so the boost ends and the timer is held at 0. The spark timer of 1
    // does not run out in that time.
    Set(b, H::mf_Boost_Timer, 0.05f);
    Set(b, H::mf_Boost_SparkTimer, 1.0f);
    TIM_Clock.frameTime = 0.04f;
    H::fn_Boost_Update(horde);
    EXPECT_EQ(Get(b, H::mb_Boost), 1) << "still boosting";
    EXPECT_NEAR(Get(b, H::mf_Boost_Timer), 0.01f, 1e-6f);
    H::fn_Boost_Update(horde);
    EXPECT_EQ(Get(b, H::mb_Boost), 0);
    EXPECT_FLOAT_EQ(Get(b, H::mf_Boost_Timer), 0.0f);
    EXPECT_EQ(Get(b, H::mi_State), 1002) << "the fall death";

    Set(b, H::mi_State, 0);
    Set(b, H::mb_Charger, 0);
    // The timer still stands at 0 from the run above, so the missing charger flag is all that
    // keeps this boost from ending.
    Set(b, H::mb_Boost, 1);
    H::fn_Boost_Update(horde);
    EXPECT_EQ(Get(b, H::mb_Boost), 1) << "only a charger ends its boost so";
}

TEST_F(HordeVisualsTest, ASetUpWithoutAPelvisIsReported)
{
    Set(b, H::mo_Pelvis, kNoObject);
    m_diagnostics.clear();
    H::fn_Pelvis_Setup(horde);
    // The whole list is compared, so a second message would fail the test as well as a missing
    // one.
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"AI Error: Actor has NO pelvis defined"});
}

} // namespace horde_visuals_test
