// The player, animated, in movement with 100 of 100 life and sight along +Y, with the test's own stand-ins
// for the hurt reaction and landing behaviours that come later, and the player stand-ins' log recording.
#pragma once

#include "engine/ai/natives/aiobjplace.h"
#include "scripts/kit/description.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_animated.h"

// The hurt reaction and the landing behaviours come later: the test's own stand in for them.
inline int Later()
{
    return 1000;
}
inline constexpr scripts::KeyRow kLaterKeys[] = {{scripts::Talvan::kHurtReactionKey, "hurt reaction (the test's)"},
                                                 {scripts::Talvan::kLandingKey, "landing (the test's)"}};
inline constexpr scripts::ModelDescription kLater =
    OneWordModel("HurtLaterBehaviours", scripts::kOwnKeyFirst + 0x200, scripts::kOwnVariablesFirst + 0x200, kLaterKeys);

class TalvanHurtTest : public TalvanAnimatedTest
{
protected:
    TalvanHurtTest()
    {
        m_otherModels = {&kLater};
        m_testRows = {{scripts::kAnyPosition, scripts::Talvan::kHurtReactionKey, Later},
                      {scripts::kAnyPosition, scripts::Talvan::kLandingKey, Later}};
    }
    void SetUp() override
    {
        TalvanAnimatedTest::SetUp();
        Actor(kLater, false);
        scripts::Set(m_instance, scripts::Talvan::mi_Life, 100);
        scripts::Set(m_instance, scripts::Talvan::mi_LifeMax, 100);
        setVar<std::int32_t>(m_player, "mi_HangAction144", 144); // the low hang set, as a hang type gives it
        scripts::Talvan::fn_SetState(m_ref, 3);
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    void TearDown() override { TalvanAnimatedTest::TearDown(); }
    std::int32_t State() const { return scripts::Get(m_instance, scripts::Talvan::mi_State); }
    std::int32_t Step() const { return scripts::Get(m_instance, scripts::Talvan::mi_SubState); }
};
