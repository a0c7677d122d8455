// The entries into the vault over an enemy and into the landing after a knock-down flight, and the test
// whether the target lets itself be vaulted.
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "platform/addr32.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kEnemyVaultKey = 0x33000166;
constexpr std::uint32_t kBruteModelKey = 0x1A003A9E;
constexpr std::int32_t kCanBeVaulted = 0x01000010;
constexpr float kVaultReach = 3.0f;
constexpr std::int32_t kVaultState = 16;
constexpr std::int32_t kVaultLeaving = 1604;
constexpr std::int32_t kLandingState = 18;
constexpr std::int32_t kLandingZdeMode = 5;
constexpr auto mi_GrabQuarter = VarOf<std::int32_t>(kVars, "mi_GrabQuarter");

enum Key
{
    kVault,
    kLanding,
    kBrute,
    kKeyCount
};

KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> cache(
        {{type::Function, kEnemyVaultKey}, {type::Function, kLandingKey}, {type::Model, kBruteModelKey}});
    cache.Refresh();
    return cache;
}

void EnterLanding(ObjRef actor, std::int32_t step)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mo_Target, kNoObject);
    Set(instance, mo_CarryObject, kNoObject);
    fn_SetState(actor, kLandingState);
    fn_SetPlayerState(actor, step);
    fn_SetFootPlacementMode(actor, 0, 5.0f, 0.0f);
}
} // namespace

void fn_CanVaultTarget(ObjRef actor, std::int32_t* ok, std::int32_t bruteOnly)
{
    Procedure frame(actor, kModel);
    *ok = 0;
    const ObjRef target = Get(frame.instance(), mo_Target);
    OBJ_GameObject* enemy = ObjectOf(target);
    if (!enemy)
    {
        return;
    }
    std::int32_t agrees = 0;
    fn_SendActorComm(actor, &agrees, target, kCanBeVaulted);
    if (!agrees)
    {
        return;
    }
    MATH_Vector own{};
    MATH_Vector at{};
    AI_Obj_GetPosition(frame.object(), &own);
    AI_Obj_GetPosition(enemy, &at);
    const float dx = at.x - own.x;
    const float dy = at.y - own.y;
    const float dz = at.z - own.z;
    if (dx * dx + dy * dy + dz * dz > kVaultReach * kVaultReach)
    {
        return;
    }
    const std::uint32_t brute = Keys()[kBrute];
    *ok = !bruteOnly || (brute && AI_Inst_IsModel(enemy, ADDR32_ToPtrAs<AI_Model>(brute))) ? 1 : 0;
}

void fn_EnterEnemyVaultStep(ObjRef actor, std::int32_t action, std::int32_t quarter)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    Set(instance, mv_WallingEntryPos, position);
    Set(instance, mi_GrabQuarter, quarter);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    fn_ClearFollowUpInput(actor);
    fn_SetState(actor, kVaultState);
    fn_SetPlayerState(actor, kVaultLeaving);
    fn_SetAction(actor, action);
    fn_SwitchBehaviour(actor, Keys().Function(kVault));
}

// The buffered request (mi_TimedIndex) is kept, not emptied to -1: every landing after a jump enters the
// crouch here, and the crouch holds the player while the request is anything but the leave (0), so an
// emptied one would keep him crouched until he pressed button 0.
void fn_EnterLandingStep1804(ObjRef actor)
{
    EnterLanding(actor, 1804);
    SetupZde(actor, kLandingZdeMode);
    fn_SwitchBehaviour(actor, Keys().Function(kLanding));
}

void fn_EnterLandingStep1803(ObjRef actor)
{
    EnterLanding(actor, 1803);
    fn_SwitchBehaviour(actor, Keys().Function(kLanding));
}

} // namespace scripts::Talvan
