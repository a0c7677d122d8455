/*
 * Builds the scene the weapon tests share and records what the weapon's code tells its holders.
 * SetUp opens the scene, maps the managers under their keys and then adds dispatch rows that lead
 * calls for test fighters to the recording functions here. The logs are function statics that
 * outlive a test, so SetUp empties them and TearDown takes the rows out again. Tests reach the
 * same logs and the prepared hurt answer through the accessors.
 */
#include "tests/scripts/enemies/coordination/weapon_fixture.h"

#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"

#include "scripts/camera/universe_model.h"
#include "scripts/enemies/silhouette/silhouette_model.h"
#include "scripts/player/talvan_model.h"

namespace weapon_fixture
{
namespace
{
void Forget(ObjRef holder, ObjRef object)
{
    HolderCalls().push_back({"forget", holder, object});
}
void Add(ObjRef holder, ObjRef object)
{
    HolderCalls().push_back({"add", holder, object});
}
void TakeHurt(ObjRef holder, std::int32_t* out, const AI_Message& hurt)
{
    // Logs the object the hurt carries, not its sender; for a thrown weapon that is the weapon
    // itself.
    HolderCalls().push_back({"hurt", holder, hurt.object});
    Hurts().push_back(hurt);
    *out = HurtAnswer();
}
// The rows are keyed by the test fighter's model, so holders of other models, such as a
// Silhouette, leave no entry in the log.
constexpr DispatchRow<Combat_Manager::ReferenceFn> kForgetRows[] = {{fighter_models::kTestFighter.key, Forget}};
constexpr DispatchRow<Combat_Manager::ReferenceFn> kAddRows[] = {{fighter_models::kTestFighter.key, Add}};
constexpr DispatchRow<Combat_Manager::HurtFn> kHurtRows[] = {{fighter_models::kTestFighter.key, TakeHurt}};
} // namespace

std::vector<HolderCall>& HolderCalls()
{
    static std::vector<HolderCall> calls;
    return calls;
}

std::vector<AI_Message>& Hurts()
{
    static std::vector<AI_Message> hurts;
    return hurts;
}

std::int32_t& HurtAnswer()
{
    // Handed out by reference, so a test chooses the answer by assigning to it before the hurt is
    // sent.
    static std::int32_t answer = 0;
    return answer;
}

void WeaponTest::SetUp()
{
    ScriptTest::SetUp();
    // Kept in a member so that the span given to OpenScene refers to storage that lasts as long as
    // the fixture.
    m_models = {&Weapon::kModel,
                &Combat_Manager::kModel,
                &IO_Manager::kModel,
                &Enemies_FightManager::kModel,
                &fighter_models::kTestFighter,
                &fighter_models::kStranger,
                &scripts::Silhouette::kModel,
                &Global::kModel,
                &Talvan::kModel};
    OpenScene(std::span<const ModelDescription* const>(m_models),
              {Combat_Manager::kObjectKey, IO_Manager::kObjectKey, Enemies_FightManager::kObjectKey, Global::kObjectKey,
               kGameStateKey});
    universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
    ENG_UniverseInstance = universe;
    combatManager = Actor(Combat_Manager::kModel, false);
    MapObject(Combat_Manager::kObjectKey, combatManager);
    ioManager = Actor(IO_Manager::kModel, false);
    MapObject(IO_Manager::kObjectKey, ioManager);
    fightManager = QuietActor(Enemies_FightManager::kModel);
    MapObject(Enemies_FightManager::kObjectKey, fightManager);
    // Raised once the managers are mapped and before a test makes a weapon, because a weapon's own
    // start events register it here.
    AI_RaiseEvent(ioManager, kEventInit);
    AI_RaiseEvent(ioManager, kEventStart);
    Combat_Manager::ReferenceRemovalTable().AddTestRows(kForgetRows);
    Combat_Manager::ReferenceAddTable().AddTestRows(kAddRows);
    Combat_Manager::HurtTable().AddTestRows(kHurtRows);
    // The weapon has a holder table of its own besides the combat manager's, so the same rows go
    // into both and a "forget" is logged by either route.
    Weapon::HolderTable().AddTestRows(kForgetRows);
    HolderCalls().clear();
    Hurts().clear();
    HurtAnswer() = 0;
}

void WeaponTest::TearDown()
{
    // The tables outlive the fixture, so each row added in SetUp is removed, in reverse order.
    Weapon::HolderTable().RemoveTestRows(kForgetRows);
    Combat_Manager::HurtTable().RemoveTestRows(kHurtRows);
    Combat_Manager::ReferenceAddTable().RemoveTestRows(kAddRows);
    Combat_Manager::ReferenceRemovalTable().RemoveTestRows(kForgetRows);
    AI_Glob_ClearObject(0);
    ENG_UniverseInstance = nullptr;
    ScriptTest::TearDown();
}

OBJ_GameObject* WeaponTest::NewWeapon(std::int32_t durability)
{
    OBJ_GameObject* weapon = Actor(Weapon::kModel, false);
    AI_Instance* self = Of(weapon);
    // The values are in place before the init and start events run. At throw speed 10 an ordinary
    // throw covers its 15 units in 60 frames, which the flight tests count on.
    Set(self, Weapon::mi_DurabilityMax, durability);
    Set(self, Weapon::mf_ThrowSpeed, 10.0f);
    Set(self, Weapon::mf_SpinAngle, 0.2f);
    Set(self, Weapon::mi_ThrowDamage, 5);
    AI_RaiseEvent(weapon, kEventInit);
    AI_RaiseEvent(weapon, kEventStart);
    return weapon;
}

std::int32_t WeaponTest::TypedCount()
{
    std::int32_t count = 0;
    IO_Manager::fn_GetTypedIOCount(RefOf(ioManager), &count, Weapon::kTypedIOWeapon);
    return count;
}

} // namespace weapon_fixture
