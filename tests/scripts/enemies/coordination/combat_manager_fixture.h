// The combat manager's fixture: the manager object under its key, the universe as the game state, the
// main actor in target entry 0, and a flat floor with a navigation grid for the ring.
#pragma once

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/navtable.h"
#include "engine/world/engglobals.h"
#include "engine/world/world.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "tests/engine/collision/nav_fixture.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <cmath>
#include <string>
#include <vector>

namespace combat_manager_fixture
{
using namespace scripts;
using namespace scripts::Combat_Manager;

inline constexpr std::int32_t kControlActive = 0x40000;

class CombatManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        std::vector<const ModelDescription*> models = {&kModel,
                                                       &Enemies_FightManager::kModel,
                                                       &Actor_Manager::kModel,
                                                       &fighter_models::kTestFighter,
                                                       &fighter_models::kStranger,
                                                       pouncerModel,
                                                       &Global::kModel};
        models.insert(models.end(), extraModels.begin(), extraModels.end());
        std::vector<std::uint32_t> keys = {kObjectKey, Global::kObjectKey, Enemies_FightManager::kObjectKey,
                                           Actor_Manager::kObjectKey};
        keys.insert(keys.end(), extraKeys.begin(), extraKeys.end());
        OpenScene(models, std::span<const std::uint32_t>(keys));
        // The interface object counts the running cinematics.
        global = QuietActor(Global::kModel);
        MapObject(Global::kObjectKey, global);
        tvm_tools::AiVariablesFile universeBlock;
        universeBlock.variables = {tvm_tools::AiArray("state", type::Int, {64})};
        universe = Instance(universeBlock);
        ENG_UniverseInstance = universe;
    }
    void TearDown() override
    {
        NAV_Active = {};
        WOR_CurrentWorld = nullptr;
        ENG_UniverseInstance = nullptr;
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    // The manager's global slow motion on, with its stored speeds (the normal and the alternative).
    void GlobalSlowMotion(float normal, float alternative)
    {
        Set(Self(), mi_SlowMotionActive, 1);
        AI_Message stored{};
        stored.id = 400;
        stored.f1 = normal;
        stored.f2 = alternative;
        fn_CommunicationStorage_Set(manager, 2, stored);
    }
    // The manager, its object mapped to the manager's key before its events run; the starting values are
    // the model's unless the test changes them first.
    void Start(std::int32_t startActive = 1, ObjRef probeTemplate = kNoObject)
    {
        managerObject = Actor(kModel, false);
        manager = RefOf(managerObject);
        MapObject(kObjectKey, managerObject);
        Set(Self(), mi_StartActive, startActive);
        Set(Self(), mo_ProbeTemplate, probeTemplate);
        AI_RaiseEvent(managerObject, kEventInit);
        AI_RaiseEvent(managerObject, kEventStart);
    }
    // The fight manager or the actor manager, its object under the manager's key as the level places it:
    // the models that register with it find it there.
    OBJ_GameObject* StartManager(const ModelDescription& model, std::uint32_t objectKey)
    {
        OBJ_GameObject* object = Actor(model, false);
        MapObject(objectKey, object);
        AI_RaiseEvent(object, kEventInit);
        AI_RaiseEvent(object, kEventStart);
        return object;
    }
    OBJ_GameObject* StartFightManager()
    {
        return StartManager(Enemies_FightManager::kModel, Enemies_FightManager::kObjectKey);
    }
    // The main actor, active, in target entry 0.
    ObjRef MainTarget()
    {
        AI_Obj_ChangeControlFlags(Puppet(), kControlActive, 0);
        SetAt(Self(), mao_Targets, 0, kMainActor);
        return kMainActor;
    }
    // The manager with its four probes, made in the test's world.
    void StartWithProbes()
    {
        WOR_CurrentWorld = World();
        Start(1, RefOf(Plain()));
    }
    // Where the enemies' fights start: the player's stand-ins recorded (until the tear-down), the main actor
    // still at the origin, the manager with its probes; returns the fight manager, started beside it.
    OBJ_GameObject* StartFightScene()
    {
        AI_Obj_ChangeControlFlags(Puppet(), kControlActive, 0);
        AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.0f});
        StartWithProbes();
        return StartFightManager();
    }
    // A flat floor round the origin: a navigation grid of walkable cells from (-16, -16) to (16, 16), and
    // the ground found below every slot of target 0, whose rays keep the results given here (they are never
    // cast again).
    void Floor()
    {
        FloorGrid();
        ground = RefOf(Plain());
        for (std::int32_t j = 0; j < 4; ++j)
        {
            const float angle = (static_cast<float>(j) + 0.5f) * 1.5707963f;
            SetRay(j, 0, kNoObject, {});
            SetRay(j, 1, ground, {2.25f * std::cos(angle), 2.25f * std::sin(angle), 0.0f});
        }
    }
    // The free 32 x 32 grid round the origin, the only one loaded.
    void FloorGrid()
    {
        tvm_tools::GridDesc desc = tvm_tools::GridFromPicture(std::vector<std::string>(32, std::string(32, '.')), 32);
        desc.originX = -16.0f;
        desc.originY = -16.0f;
        grid = ReadGrid(desc);
        NAV_Active.count = 1;
        NAV_Active.slots[0] = grid.get();
    }
    // The stored result of a ray of target 0's slot, which is no longer cast.
    void SetRay(std::int32_t slot, std::int32_t ray, ObjRef hit, const MATH_Vector& point)
    {
        SetAt(Self(), mai_RayTurn, {slot, ray, 0}, -1);
        SetAt(Self(), mao_RayHit, {slot, ray, 0}, hit);
        SetAt(Self(), mav_RayHitPoint, {slot, ray, 0}, point);
    }
    MATH_Vector ProbeAt(std::int32_t slot) { return PositionOf(GetAt(Self(), mao_SlotProbe, {slot, 0})); }
    ObjRef Occupant(std::int32_t slot) { return GetAt(Self(), mao_SlotOccupant, {slot, 0}); }
    void Hold(std::int32_t slot, ObjRef occupant, float since = 0.0f)
    {
        SetAt(Self(), mao_SlotOccupant, {slot, 0}, occupant);
        SetAt(Self(), maf_SlotTime, {slot, 0}, AI_Time_GetCurrent() - since);
    }
    AI_Instance* Self() const { return InstanceOf(manager); }
    void SetCinematicRunning(bool running)
    {
        Set(AI_InstanceOfObject(global), Global::mi_RunningCinematics, running ? 1 : 0);
    }
    bool CountdownOver()
    {
        std::int32_t over = 0;
        fni_Countdown_IsOver(manager, &over);
        return over != 0;
    }

    // Models a derived fixture adds to the scene, set before SetUp.
    std::vector<const ModelDescription*> extraModels;
    // The model under the Pouncer's key: the bare stand-in unless a test wants a fuller layout.
    const ModelDescription* pouncerModel = &fighter_models::kPouncer;
    // Object keys the scene lists beside the managers'.
    std::vector<std::uint32_t> extraKeys;
    AI_Instance* universe = nullptr;
    OBJ_GameObject* global = nullptr;
    OBJ_GameObject* managerObject = nullptr;
    ObjRef manager = kNoObject;
    GridPtr grid;
    ObjRef ground = kNoObject;
};

} // namespace combat_manager_fixture
