// A scene with the player model and one player actor in it, for the player procedures' tests.
#pragma once

#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "scripts/kit/objref.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/script_fixture.h"

class TalvanTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenPlayerScene({});
    }

    // The scene, with a placeholder for each object key that the test maps (MapObject), and its player.
    void OpenPlayerScene(std::initializer_list<std::uint32_t> objectKeys)
    {
        OpenScene({&scripts::Talvan::kModel}, objectKeys);
        m_player = Actor(scripts::Talvan::kModel);
        m_ref = scripts::RefOf(m_player);
        m_instance = AI_InstanceOfObject(m_player);
    }

    // One frame of the given real seconds: the unscaled clock moves on by them and the game clock by them
    // times the time scale, as the engine's clock moves both.
    void RealFrame(float seconds = 1.0f / 60.0f)
    {
        TIM_Clock.realTimeSeconds += seconds;
        TIM_Clock.unscaledFrameTime = seconds;
        Frame(seconds * AI_Time_GetTimeScale());
    }

    OBJ_GameObject* m_player = nullptr;
    scripts::ObjRef m_ref = 0;
    AI_Instance* m_instance = nullptr;
};
