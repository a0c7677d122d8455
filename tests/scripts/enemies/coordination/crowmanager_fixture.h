// A crow flock for the tests: a manager with a crow template and three slot locations, the camera under
// its key, the crows duplicated into the test world.
#pragma once

#include "engine/ai/aiinstrec.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/crowmanager_vars.h"
#include "scripts/enemies/coordination/netmanager_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <vector>

namespace crow_fixture
{
using namespace scripts;
using namespace scripts::CrowManager;

// A flock with a crow template and three slot locations, engaged by 110; the camera under its key; the
// network holders of node runs can be made.
class CrowFlockTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &Crow::kModel, &NetManager::kModel}, {Camera::kObjectKey});
        camera = Plain();
        MapObject(Camera::kObjectKey, camera);
        AI_Obj_SetPosition(camera, {0.0f, -20.0f, 2.0f});
        crowTemplate = Actor(Crow::kModel, false, OBJ_ID_AI);
        AI_Obj_SetPosition(crowTemplate, {0.0f, 0.0f, -50.0f});
        managerObject = Actor(kModel);
        manager = RefOf(managerObject);
        Set(Self(), mo_CrowTemplate, RefOf(crowTemplate));
        Set(Self(), mi_SpawnCount, 3);
        for (int i = 0; i < 3; ++i)
        {
            OBJ_GameObject* location = Plain();
            const MATH_Vector at{static_cast<float>(2 * i + 1), 4.0f, 1.0f};
            AI_Obj_SetPosition(location, at);
            SetAt(Self(), mao_SlotLocation, i, RefOf(location));
            slots.push_back(at);
        }
        sender = Plain();
        // The crows are duplicated into the current world.
        WOR_CurrentWorld = World();
    }
    void TearDown() override
    {
        // The manager goes first, as a level's removal takes it: its crows forget it.
        AI_RaiseEvent(managerObject, kEventRemoval);
        WOR_CurrentWorld = nullptr;
        AI_InstRec_Reset(true);
        ScriptTest::TearDown();
    }
    AI_Instance* Self() { return AI_InstanceOfObject(managerObject); }
    OBJ_GameObject* Child(int i) { return ObjectOf(GetAt(Self(), mao_Children, i)); }
    void Engage()
    {
        Send(managerObject, sender, 110);
        Frames(2);
    }

    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* crowTemplate = nullptr;
    OBJ_GameObject* managerObject = nullptr;
    OBJ_GameObject* sender = nullptr;
    ObjRef manager = kNoObject;
    std::vector<MATH_Vector> slots;
};

} // namespace crow_fixture
