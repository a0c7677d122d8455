// The weapon's fixture: the combat manager and the interactive-object manager under their keys, the
// universe as the game state with the interactive-object manager up, weapons of the model, holders of the
// test fighter's model (whose reference removals, additions and hurts the fixture records), the player's
// model for a main actor that runs it (puppetModel), and the stand-ins' log recording.
#pragma once

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_vars.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "tests/support/fighter_models.h"
#include "tests/support/recorder_scope.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <string>
#include <vector>

namespace weapon_fixture
{
using namespace scripts;

// What the test holders' model was told, in order: "forget", "add" or "hurt", the holder and the object.
struct HolderCall
{
    std::string what;
    ObjRef holder;
    ObjRef object;
    bool operator==(const HolderCall&) const = default;
};
std::vector<HolderCall>& HolderCalls();
// The hurts the test holders received, and the answer they give.
std::vector<AI_Message>& Hurts();
std::int32_t& HurtAnswer();

using ::RecorderScope;

class WeaponTest : public ScriptTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A weapon with the model's start values and the test's, its events raised.
    OBJ_GameObject* NewWeapon(std::int32_t durability = 3);
    // A holder of the test fighter's model.
    OBJ_GameObject* Holder() { return Actor(fighter_models::kTestFighter); }
    AI_Instance* Of(OBJ_GameObject* weapon) const { return AI_InstanceOfObject(weapon); }
    std::int32_t TypedCount();

    AI_Instance* universe = nullptr;
    OBJ_GameObject* combatManager = nullptr;
    OBJ_GameObject* ioManager = nullptr;
    // Its free zones hold the zone a throw opens (tracks stopped).
    OBJ_GameObject* fightManager = nullptr;

private:
    std::vector<const ModelDescription*> m_models;
};

} // namespace weapon_fixture
