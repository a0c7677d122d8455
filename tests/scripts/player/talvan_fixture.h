// A scene with the player model and one player actor in it, for the player procedures' tests.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/script_fixture.h"

class TalvanTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&scripts::Talvan::kModel});
        m_player = Actor(scripts::Talvan::kModel);
        m_ref = scripts::RefOf(m_player);
        m_instance = AI_InstanceOfObject(m_player);
    }

    OBJ_GameObject* m_player = nullptr;
    scripts::ObjRef m_ref = 0;
    AI_Instance* m_instance = nullptr;
};
