// An Assassin's scene (a derived fixture may add models and keys first): the combat manager's fixture with the puppet
// main actor (whose answers to the jump question the test sets), the two wall-zone templates under their keys with box
// volumes, walls and edges the test adds to the current world, and an Assassin with an action kit whose actions the
// test ends.
#pragma once

#include "engine/ai/aiinstance.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/assassin/assassin_behaviours.h"
#include "scripts/enemies/assassin/assassin_model.h"
#include "scripts/enemies/assassin/assassin_vars.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"
#include "tests/scripts/enemies/coordination/puppet_answers.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/script_test_models.h"

#include <memory>
#include <string>
#include <vector>

namespace assassin_scene
{
using namespace combat_manager_fixture;
using namespace puppet_answers;
namespace A = scripts::Assassin;

inline constexpr std::uint32_t kEdgeZoneKey = 0x3B00EEFB;
inline constexpr std::uint32_t kWallZoneKey = 0x3B00E726;
inline constexpr std::uint32_t kEdgeFlag = 0x80000;
// The question the Assassin asks the main actor before a jump at it.
inline constexpr std::int32_t kJumpQuestion = 0x20000004;

class AssassinScene : public CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels.insert(extraModels.end(), {&A::kModel, &Weapon::kModel, &scene_models::kReceiver});
        extraKeys.insert(extraKeys.end(), {kEdgeZoneKey, kWallZoneKey});
        puppetModel = &scene_models::kReceiver;
        CombatManagerTest::SetUp();
        WOR_CurrentWorld = World();
        puppet = Puppet();
        AI_Obj_SetPosition(puppet, {1.0f, 0.0f, 0.0f});
        edgeZone = ZoneTemplate(kEdgeZoneKey, {-1.0f, -1.0f, -3.0f}, {1.0f, 4.0f, 1.0f});
        wallZone = ZoneTemplate(kWallZoneKey, {-2.0f, -4.0f, -1.0f}, {2.0f, 4.0f, 3.0f});
        assassin = MakeAssassin();
        me = RefOf(assassin);
    }
    void TearDown() override
    {
        kit.reset();
        CombatManagerTest::TearDown();
    }
    // An Assassin set up and started (its track 2 in its wall start), its actions in a test kit.
    OBJ_GameObject* MakeAssassin()
    {
        OBJ_GameObject* made = Actor(A::kModel, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        kit = std::make_unique<TestActionKit>(made);
        AI_RaiseEvent(made, kEventInit);
        AI_RaiseEvent(made, kEventStart);
        return made;
    }
    // A template object under its key with the box volume, facing +y.
    OBJ_GameObject* ZoneTemplate(std::uint32_t key, const MATH_Vector& low, const MATH_Vector& high)
    {
        OBJ_GameObject* zone = Plain();
        AI_Col_SetBVMin(zone, &low);
        AI_Col_SetBVMax(zone, &high);
        AI_Obj_SetSight(zone, {0.0f, 1.0f, 0.0f});
        MapObject(key, zone);
        return zone;
    }
    // A solid box in the current world, which the rays meet (its object at its centre).
    static void AddWall(const MATH_Vector& low, const MATH_Vector& high)
    {
        const MATH_Vector c{(low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f, (low.z + high.z) / 2.0f};
        AddCollisionObject(
            WOR_CurrentWorld,
            {MakeBoxElement({low.x - c.x, low.y - c.y, low.z - c.z}, {high.x - c.x, high.y - c.y, high.z - c.z})},
            Placement(c), 20.0f);
    }
    // An edge from a to b in the current world, which the box queries meet (its object at its middle).
    static void AddEdge(const MATH_Vector& a, const MATH_Vector& b, std::uint32_t flags = kEdgeFlag)
    {
        const MATH_Vector c{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
        AddCollisionObject(
            WOR_CurrentWorld,
            {MakeLineItemElement({LineItem({a.x - c.x, a.y - c.y, a.z - c.z}, {b.x - c.x, b.y - c.y, b.z - c.z}, 1,
                                           {0.0f, 0.0f, 1.0f}, flags)})},
            Placement(c), 20.0f);
    }
    // The location at the point facing the sight, given to the Assassin by the combat manager's set-up.
    void Locate(const MATH_Vector& at, const MATH_Vector& sight = {0.0f, 1.0f, 0.0f})
    {
        OBJ_GameObject* location = Plain();
        AI_Obj_SetPosition(location, at);
        AI_Obj_SetSight(location, sight);
        Combat_Manager::fn_Setup_Actor_Location(manager, me, RefOf(location));
    }
    AI_Instance* Block() const { return AI_InstanceOfObject(assassin); }
    std::int32_t Flags() const { return Get(Block(), A::mi_Flags); }
    bool Runs(A::Behaviour behaviour) const { return Block()->tracks[2].function == A::BehaviourFunction(behaviour); }
    void RunBehaviour(A::Behaviour behaviour) { Block()->tracks[2].function = A::BehaviourFunction(behaviour); }
    MATH_Vector Position() const
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(assassin, &at);
        return at;
    }
    MATH_Vector Sight() const
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(assassin, &sight);
        return sight;
    }
    OBJ_GameObject* Zone() const { return ObjectOf(Get(Block(), A::mo_WallZone)); }
    // One track function run on the Assassin alone, as its frame would run it.
    int RunTrack(int (*track)())
    {
        AI_ProcedureScope scope(assassin, Block());
        return track();
    }

    bool Reported(const std::string& text) const
    {
        for (const std::string& line : m_diagnostics)
        {
            if (line == text)
            {
                return true;
            }
        }
        return false;
    }

    OBJ_GameObject* puppet = nullptr;
    OBJ_GameObject* assassin = nullptr;
    OBJ_GameObject* edgeZone = nullptr;
    OBJ_GameObject* wallZone = nullptr;
    ObjRef me = kNoObject;
    std::unique_ptr<TestActionKit> kit;
    PuppetRows puppetAnswers{kNoInformation};
};

} // namespace assassin_scene
