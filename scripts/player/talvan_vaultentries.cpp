// The entries into the vault over an enemy and into the landing after a knock-down flight, and the test
// whether the target lets itself be vaulted.
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/collision/colvec.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/description.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kEnemyVaultKey = 0x33000166;
constexpr std::uint32_t kBruteModelKey = 0x1A003A9E;
constexpr std::int32_t kCanBeVaulted = 0x01000010;
constexpr float kVaultReach = 3.0f;
constexpr std::int32_t kVaultentriesVaultState = 16;
constexpr std::int32_t kVaultLeaving = 1604;
constexpr std::int32_t kLandingState = 18;
constexpr std::int32_t kLandingZdeMode = 5;
constexpr auto kVaultentriesGrabQuarter = VarOf<std::int32_t>(kVars, "mi_GrabQuarter");
constexpr auto kVaultentriesTimedIndex = VarOf<std::int32_t>(kVars, "mi_TimedIndex");
constexpr auto kVaultentriesGrabFinishActions = Array2Of<std::int32_t>(kVars, "mai_GrabFinishActions");
constexpr auto kVaultentriesHighVaultActions = Array2Of<std::int32_t>(kVars, "mai_HighVaultActions");
constexpr auto kVaultentriesVaultDistanceFactor = VarOf<float>(kVars, "mf_VaultDistanceFactor");
constexpr auto kVaultentriesGrabDropRequest = VarOf<std::int32_t>(kVars, "mb_GrabDropRequest");
constexpr std::int32_t kVaultRequest = 0x100033;
constexpr std::uint32_t kVaultentriesFallingFlag = 0x40000000;
constexpr std::int32_t kVaultRunUp = 1601;

// These values index the cache built in VaultentriesKeys(), so their order must match its
// initialiser list; a key inserted in one place alone would shift the lookups after it.
enum VaultentriesKey
{
    kVault,
    kVaultentriesLanding,
    kBrute,
    kHighVault,
    kVaultentriesFreeZones,
    kVaultentriesKeyCount
};

// The cache is a function-local static, built on first use and refreshed on every call, so callers
// go through this function rather than keeping a reference of their own.
KeyCache<kVaultentriesKeyCount>& VaultentriesKeys()
{
    static KeyCache<kVaultentriesKeyCount> cache({{type::Function, kEnemyVaultKey},
                                                  {type::Function, kLandingKey},
                                                  {type::Model, kBruteModelKey},
                                                  {type::Function, 0x3D000A44},
                                                  {type::Object, Enemies_FightManager::kObjectKey}});
    cache.Refresh();
    return cache;
}

// A brute key that yields zero counts as "not a brute", so the model test never runs on an address
// made from zero.
bool IsBrute(OBJ_GameObject* object)
{
    const std::uint32_t brute = VaultentriesKeys()[kBrute];
    return brute && AI_Inst_IsModel(object, ADDR32_ToPtrAs<AI_Model>(brute));
}

// Shared first half of the two landing steps. It drops the target and the carried object, then
// sets state 18 with the caller's step and sets the foot placement. It does not switch the
// behaviour: the caller must do that afterwards, once its own extra fields are written.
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

// Passes three gates in turn: the target must be an object, it must agree to message
// kCanBeVaulted, and it must be within reach. *ok is cleared first, so an early return means no.
// With bruteOnly set, a target that passes all three is still refused unless it is a brute.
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
    // The squared distance is compared with 9, which saves a square root, and height counts too.
    // Offsets of 2, 2 and 0 give 8 and pass; a height difference of 1.5 on top gives 10.25 and is
    // refused.
    if (dx * dx + dy * dy + dz * dz > kVaultReach * kVaultReach)
    {
        return;
    }
    *ok = !bruteOnly || IsBrute(enemy) ? 1 : 0;
}

// Asks the enemy first, then checks the way, and changes the player's state last. *started becomes
// 1 in two places: after a brute climb has been started and after the full vault entry. A refusal,
// a blocked way or missing ground returns with 0, before the trail, the foot placement or the
// state has been touched.
void fn_TryEnemyVault(ObjRef actor, std::int32_t* started, std::int32_t quarter)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *started = 0;
    if (quarter < 1 || quarter > 4)
    {
        Diag_Hook("Invalid quarter for walling attack", {static_cast<float>(quarter)});
    }
    const ObjRef target = Get(instance, mo_Target);
    OBJ_GameObject* enemy = ObjectOf(target);
    if (!instance || !enemy)
    {
        return;
    }
    AI_Message request{};
    AI_Message reply{};
    request.sender = RefOf(AI_CurObject);
    request.id = kVaultRequest;
    Combat_Manager::fnm_ActorComm(&reply, target, &request);
    // A reply id of 1 is the enemy's consent. The same reply picks the form of the vault: i1 equal
    // to 1 means the high one, another value the low one.
    if (reply.id != 1)
    {
        return;
    }
    const bool high = reply.i1 == 1;
    MATH_Vector position{};
    MATH_Vector at{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetPosition(enemy, &at);
    // The way is flattened, so the line test and the low jump stay level even when the enemy
    // stands higher or lower than the player.
    MATH_Vector way{at.x - position.x, at.y - position.y, 0.0f};
    std::int32_t clear = 0;
    // The line starts 0.9 above the player's position, and the target is passed as the permitted
    // object, because the line ends at the enemy and would otherwise be blocked by him.
    fn_IsLineClearToObject(actor, &clear, COL_Add(position, {0.0f, 0.0f, 0.9f}), way, target, 0.125f);
    const float length = COL_Length(way);
    // A length of zero has no direction, so it must be turned away before Unit() is taken below.
    if (!clear || length == 0.0f)
    {
        return;
    }
    const MATH_Vector unit = Unit(way);
    // The way now ends half a unit behind the enemy: with him 2.0 ahead, the low vault's jump goes
    // to 2.5.
    way = COL_Mul(unit, length + 0.5f);
    if (high)
    {
        const float distance = COL_Length(COL_Sub(at, position));
        // Unlike length, this distance includes the height difference. The factor grows with it:
        // 1.25 or less gives 0, 3.0 gives 1.75 / 3.5 * 1.1 = 0.55, and from about 4.43 on it stays
        // clamped at 1.
        Set(instance, kVaultentriesVaultDistanceFactor, std::clamp((distance - 1.25f) / 3.5f * 1.1f, 0.0f, 1.0f));
        std::int32_t safe = 0;
        // The high vault also needs ground along the direction of the vault, checked with a
        // distance that reaches 1.25 past the enemy. The distance factor is already stored when
        // this check refuses, but *started is still 0.
        fn_bIsGroundNear(actor, &safe, distance + 1.25f, unit, 0.3f);
        if (!safe)
        {
            return;
        }
    }
    else
    {
        fn_SayGenericLine(actor, 1);
    }
    // The quarter comes in counted from 1, while the stored field and the action tables count from
    // 0: quarter 3 reads row 2.
    const std::int32_t index = quarter - 1;
    Set(instance, kVaultentriesGrabQuarter, index);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    AI_Dyn_SetFlags(player, 0, kVaultentriesFallingFlag);
    // A brute is climbed instead. The quarter, trail, foot placement and flags above are shared
    // with the vault; the action, free zone, state and behaviour below are left to
    // fn_StartBruteClimb.
    if (IsBrute(enemy))
    {
        fn_StartBruteClimb(actor);
        *started = 1;
        return;
    }
    if (high)
    {
        // The high vault gets an action but no AI_Dyn_JumpTo here; the low one below is sent to
        // its landing point explicitly.
        fn_SetAction(actor, GetAt(instance, kVaultentriesHighVaultActions, {index, 0}));
    }
    else
    {
        fn_SetAction(actor, GetAt(instance, kVaultentriesGrabFinishActions, {index, 0}));
        const MATH_Vector landing = COL_Add(position, way);
        AI_Dyn_JumpTo(player, &landing, 0.6f);
    }
    fn_ClearFollowUpInput(actor);
    Set(instance, mv_WallingEntryPos, position);
    Set(instance, kVaultentriesGrabDropRequest, 0);
    // The zone starts at the take-off point and runs along the vault for three quarters of the
    // length plus 2: an enemy 2.0 away gives a zone 3.0 long.
    Enemies_FightManager::fn_FreeZone_Insert(VaultentriesKeys()[kVaultentriesFreeZones], actor, target, 2, 8, position,
                                             1.5f, COL_Mul(unit, (length + 2.0f) * 0.75f), 0.0f, 4.0f, 0.0f);
    fn_SetState(actor, kVaultentriesVaultState);
    fn_SetPlayerState(actor, kVaultRunUp);
    fn_SwitchBehaviour(actor, VaultentriesKeys().Function(high ? kHighVault : kVault));
    *started = 1;
}

// Enters the vault state directly at step 1604 instead of 1601, with an action chosen by the
// caller and without asking the enemy or testing the way. The quarter is stored as given, with no
// 1 subtracted as in fn_TryEnemyVault, so it has to be counted from 0 already.
void fn_EnterEnemyVaultStep(ObjRef actor, std::int32_t action, std::int32_t quarter)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    Set(instance, mv_WallingEntryPos, position);
    Set(instance, kVaultentriesGrabQuarter, quarter);
    fn_SetObjectTrailActivation(actor, -1, 0);
    fn_SetFootPlacementMode(actor, 0, 10.0f, 0.0f);
    fn_ClearFollowUpInput(actor);
    fn_SetState(actor, kVaultentriesVaultState);
    fn_SetPlayerState(actor, kVaultLeaving);
    fn_SetAction(actor, action);
    fn_SwitchBehaviour(actor, VaultentriesKeys().Function(kVault));
}

// Compared with step 1803, this entry also resets the timed index to -1 and sets up mode 5 through
// SetupZde. Both happen before the switch, so the landing behaviour finds them in place.
void fn_EnterLandingStep1804(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), kVaultentriesTimedIndex, -1);
    EnterLanding(actor, 1804);
    SetupZde(actor, kLandingZdeMode);
    fn_SwitchBehaviour(actor, VaultentriesKeys().Function(kVaultentriesLanding));
}

// The plain entry: the shared landing setup and the switch, leaving the timed index as it was.
void fn_EnterLandingStep1803(ObjRef actor)
{
    EnterLanding(actor, 1803);
    fn_SwitchBehaviour(actor, VaultentriesKeys().Function(kVaultentriesLanding));
}

} // namespace scripts::Talvan
