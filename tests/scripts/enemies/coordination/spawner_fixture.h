// The spawner's fixture: the combat manager's scene with spawners and cinematic links beside it, templates
// of the test fighter whose set-up rows record their calls and whose information rows answer its type
// and its hit points from the test's table (1 unless the test sets them), and locations facing a direction
// of their own.
#pragma once

#include "engine/ai/aiinstrec.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/camera/cinematic_model.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "tests/scripts/enemies/coordination/combat_manager_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace spawner_fixture
{
using namespace scripts;
namespace S = scripts::Enemies_Spawner;

inline constexpr std::int32_t kFighterType = 0x40;
// The instance key of the spawners the fixture makes (objects of the test world have no archive key).
inline constexpr std::uint32_t kSpawnerKey = 0x5C00E001;
inline std::map<ObjRef, std::int32_t>& HitPoints()
{
    static std::map<ObjRef, std::int32_t> hitPoints;
    return hitPoints;
}

struct SetupCall
{
    std::string what;
    ObjRef actor;
    std::uint32_t value;
};
inline std::vector<SetupCall>& SetupCalls()
{
    static std::vector<SetupCall> calls;
    return calls;
}
template <const char* What> void RecordObject(ObjRef actor, ObjRef value)
{
    SetupCalls().push_back({What, actor, value});
}
template <const char* What> void RecordValue(ObjRef actor, std::int32_t value)
{
    SetupCalls().push_back({What, actor, static_cast<std::uint32_t>(value)});
}
inline constexpr char kAllied[] = "allied type";
inline constexpr char kLocation[] = "location";
inline constexpr char kWeapon[] = "weapon";
inline constexpr char kSpawnerRow[] = "spawner";
inline constexpr char kFlags[] = "flags";
inline void FighterInfo(ObjRef actor, std::int32_t selector, std::int32_t* out)
{
    const auto found = HitPoints().find(actor);
    const std::int32_t hitPoints = found == HitPoints().end() ? 1 : found->second;
    *out = selector & Combat_Manager::kInfoHitPoints ? hitPoints : kFighterType;
}

inline constexpr std::uint32_t kFighter = fighter_models::kTestFighter.key;
inline constexpr DispatchRow<Combat_Manager::OrderFn> kAlliedRows[] = {{kFighter, RecordValue<kAllied>}};
inline constexpr DispatchRow<Combat_Manager::SetupObjectFn> kLocationRows[] = {{kFighter, RecordObject<kLocation>}};
inline constexpr DispatchRow<Combat_Manager::SetupObjectFn> kWeaponRows[] = {{kFighter, RecordObject<kWeapon>}};
inline constexpr DispatchRow<Combat_Manager::SetupObjectFn> kSpawnerRows[] = {{kFighter, RecordObject<kSpawnerRow>}};
inline constexpr DispatchRow<Combat_Manager::OrderFn> kFlagsRows[] = {{kFighter, RecordValue<kFlags>}};
inline constexpr DispatchRow<Combat_Manager::InfoFn> kInfoRows[] = {{kFighter, FighterInfo}};

// Makes the object a spawning zone with a template and a location per entry, started by 110 and stopped
// by 111, its instance record under its own key, of allied type 1; its events run unless told otherwise.
inline OBJ_GameObject* MakeSpawner(OBJ_GameObject* spawner, const std::vector<ObjRef>& templates,
                                   const std::vector<ObjRef>& locations, bool events = true)
{
    AI_Instance* self = AI_InstanceOfObject(spawner);
    for (std::size_t f = 0; f < templates.size(); ++f)
    {
        SetAt(self, S::mao_Templates, {static_cast<std::int64_t>(f), 0}, templates[f]);
        SetAt(self, S::mao_Locations, {static_cast<std::int64_t>(f), 0}, locations[f]);
    }
    for (std::int64_t f = 0; f < S::kActors; ++f)
    {
        SetAt(self, S::mai_ActorOrderInt, f, -1);
        SetAt(self, S::maf_ActorAnimFrequency, f, 1.0f);
    }
    Set(self, S::mi_StartMessage, 110);
    Set(self, S::mi_StopMessage, 111);
    Set(self, S::mi_InstanceKey, static_cast<std::int32_t>(kSpawnerKey));
    AI_Obj_ChangeExtendedFlags(spawner, 0x1000, 0);
    Set(self, S::mi_AlliedType, 1);
    if (events)
    {
        AI_RaiseEvent(spawner, kEventInit);
        AI_RaiseEvent(spawner, kEventStart);
    }
    return spawner;
}

class SpawnerTest : public combat_manager_fixture::CombatManagerTest
{
protected:
    void SetUp() override
    {
        extraModels = {&S::kModel, &Enemies_CinematicLink::kModel, &Cinematic::kModel};
        CombatManagerTest::SetUp();
        AI_InstRec_Reset(true);
        SetupCalls().clear();
        HitPoints().clear();
        WOR_CurrentWorld = World();
        Start();
        Frame();
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        AI_InstRec_Reset(true);
        CombatManagerTest::TearDown();
    }
    // A living template of the test fighter, away from the locations; its copies run copies of its AI.
    ObjRef Template()
    {
        OBJ_GameObject* fighter = Actor(fighter_models::kTestFighter, false, OBJ_ID_AI);
        AI_Obj_SetPosition(fighter, {0.0f, 0.0f, -50.0f});
        return RefOf(fighter);
    }
    // A location at the point, looking along y.
    ObjRef Location(const MATH_Vector& at)
    {
        OBJ_GameObject* location = Plain();
        AI_Obj_SetPosition(location, at);
        AI_Obj_SetSight(location, {0.0f, 1.0f, 0.0f});
        return RefOf(location);
    }
    // A spawning zone with a template and a location per entry, started by 110 and stopped by 111, its
    // instance record under its own key; its events run unless told otherwise.
    OBJ_GameObject* Spawner(const std::vector<ObjRef>& templates, const std::vector<ObjRef>& locations,
                            bool events = true)
    {
        return MakeSpawner(Actor(S::kModel, false), templates, locations, events);
    }
    std::vector<ObjRef> Children(OBJ_GameObject* spawner)
    {
        std::vector<ObjRef> children;
        AI_Instance* self = AI_InstanceOfObject(spawner);
        for (std::int32_t i = 0; i < Get(self, S::mi_ChildCount); ++i)
        {
            children.push_back(GetAt(self, S::mao_Children, i));
        }
        return children;
    }
    static std::int32_t Flags(OBJ_GameObject* spawner) { return Get(AI_InstanceOfObject(spawner), S::mi_Flags); }
    static AI_Function* Track2(OBJ_GameObject* spawner) { return AI_InstanceOfObject(spawner)->tracks[2].function; }

    TestRows<DispatchTable<Combat_Manager::OrderFn>> allied{Combat_Manager::SetupAlliedTypeTable(), kAlliedRows};
    TestRows<DispatchTable<Combat_Manager::SetupObjectFn>> location{Combat_Manager::SetupLocationTable(),
                                                                    kLocationRows};
    TestRows<DispatchTable<Combat_Manager::SetupObjectFn>> weapon{Combat_Manager::SetupWeaponTable(), kWeaponRows};
    TestRows<DispatchTable<Combat_Manager::SetupObjectFn>> spawnerRows{Combat_Manager::SetupSpawnerTable(),
                                                                       kSpawnerRows};
    TestRows<DispatchTable<Combat_Manager::OrderFn>> flags{Combat_Manager::SetupFlagsTable(), kFlagsRows};
    TestRows<DispatchTable<Combat_Manager::InfoFn>> info{Combat_Manager::InfoTable(), kInfoRows};
};

} // namespace spawner_fixture
