// The attacks out of the walling run: the attack at the end of the run up (on a target found below, which
// may refuse), its blend along the recorded climb frame, the side attack and its layer form, and the
// walling kind that a weapon pose in the second layer switches the walling actions to.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kWallingattacksFallingFlag = 0x40000000;
constexpr std::int32_t kWallingattacksWallAttackStep = 1054;
constexpr std::int32_t kNoWeaponAction = 63;
constexpr std::int32_t kSideAttackKind = 68;
constexpr std::int32_t kKindSwitchAttack = 67;
constexpr std::int32_t kMainWeaponSlot = 0;
// Bit 1 of a layer entry's flags: the layer action it plays keeps the layer for itself.
constexpr std::int32_t kLayerEntryHolds = 0x2;

// The attack at the end of the run up, by the walling attack kind.
struct RunUpAttack
{
    // The difference of the two sets how far behind the player the target search is centred: 1.3
    // for the first row, 1.9 for the second. Both also scale the motion towards the target.
    float reach, offset;
    std::int32_t action, index;
};
// Indexed by the attack kind minus one, so the row order matters. The two actions are repeated in
// fn_UpdateWallingAttackBlend, which has to follow a change here.
constexpr RunUpAttack kRunUpAttacks[] = {{2.3f, 1.0f, 76, 70}, {2.7f, 0.8f, 79, 72}};

bool Yes(void (*test)(ObjRef, std::int32_t*), ObjRef actor)
{
    // Starts at zero, so a test that writes nothing counts as a no.
    std::int32_t out = 0;
    test(actor, &out);
    return out != 0;
}

bool IsVariantOf(ObjRef actor, std::int32_t base)
{
    std::int32_t out = 0;
    fn_IsWallingActionVariant(actor, &out, base);
    return out != 0;
}

float WallingattacksFrameRatio(OBJ_GameObject* player)
{
    const std::int32_t count = AI_Ani_GetFrameCount(player, 0);
    // An animation without frames gives 0 instead of a division by zero, which reads as being at
    // its start.
    return count > 0 ? AI_Ani_GetFrame(player, 0) / static_cast<float>(count) : 0.0f;
}
} // namespace

// Out is 1 once there is an instance, even when the weapon check below picks the plain action
// instead of an attack.
void fn_StartWallingAttack(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance)
    {
        return;
    }
    float now = 0.0f;
    fn_GetRealTime(actor, &now);
    Set(instance, mf_WallingAttackTime, now);
    // Passes the same bit as fn_GotoWallingEntry does at the start of the run, but in the other
    // flag argument.
    AI_Dyn_SetFlags(player, 0, kWallingattacksFallingFlag);
    fn_SetPlayerState(actor, kWallingattacksWallAttackStep);
    *out = 1;
    const std::int32_t kind = Get(instance, mi_WallingAttackKind);
    // The kind check also guards the table lookup: any value other than 1 or 2 would index outside
    // the two rows.
    if (!Yes(fn_IsMainWeaponDrawnIdle, actor) || (kind != 1 && kind != 2))
    {
        fn_SetAction(actor, kNoWeaponAction);
        return;
    }
    const RunUpAttack& attack = kRunUpAttacks[kind - 1];
    fn_StartAttackFromTable(actor, attack.action, attack.index);
    MATH_Vector position{};
    MATH_Vector sight{};
    AI_Obj_GetPosition(player, &position);
    AI_Obj_GetSight(player, &sight);
    std::int32_t found = 0;
    // The search point lies against the sight direction. For kind 1 that is 2.3 - 1.0 = 1.3 behind
    // the player, for kind 2 it is 2.7 - 0.8 = 1.9.
    fn_FindTargetBelow(actor, &found, COL_Sub(position, COL_Mul(sight, attack.reach - attack.offset)), 3.0f);
    const ObjRef target = Get(instance, mo_Target);
    if (found && target != kNoObject)
    {
        // Zero means refusal, and it is also the starting value, so a target that leaves the
        // answer untouched is dropped as well.
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, RefOf(AI_CurObject), target, 0x100000 + 4);
        if (answer == 0)
        {
            Set(instance, mo_Target, kNoObject);
        }
    }
    MATH_Vector offset{};
    MATH_Vector along{};
    // Without a held target both vectors stay zero and the motion is prepared with no pull towards
    // anyone.
    if (OBJ_GameObject* held = ObjectOf(Get(instance, mo_Target)))
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(held, &at);
        // The height difference is left out, so the length below is a horizontal distance.
        offset = {at.x - position.x, at.y - position.y, 0.0f};
        const float length = COL_Length(offset);
        if (length > 0.0f)
        {
            // Scales the offset to the length left after the attack's own reach. With kind 1 and a
            // target 3.0 away this is 1.0 + 3.0 - 2.3 = 1.7. Closer than 1.3 the factor turns
            // negative and the vector points away from the target. The length check above keeps a
            // target at the same spot from dividing by zero.
            along = COL_Mul(offset, (attack.offset + length - attack.reach) / length);
        }
    }
    fn_PrepareAnimMotion(actor, position, sight, along, offset);
}

void fn_UpdateWallingAttackBlend(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    const std::int32_t action = Get(instance, mi_CurrentAction);
    // These are the two actions of kRunUpAttacks; the blend does nothing during other actions,
    // including the one played without a drawn weapon.
    if (!instance || (action != 76 && action != 79))
    {
        return;
    }
    // The first two items of the action each get a motion step with their own mode, 288 and then
    // 2. Later items run without one.
    const std::int32_t item = AI_Act_GetActionItem(player);
    if (item != 0 && item != 1)
    {
        return;
    }
    fn_AnimMotionStep(actor, item == 0 ? 288 : 2, Get(instance, mv_ClimbFrameTarget), Get(instance, mv_GrabHoldPos),
                      Get(instance, mv_ClimbFrameSight), 0.0f, 0.0f, Get(instance, mv_ClimbFrameDir));
}

void fn_StartWallingSideAttack(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance || Yes(fn_IsMainWeaponPosing, actor))
    {
        return;
    }
    const std::int32_t kind = Get(instance, mi_WallingKind);
    // Base 96 covers 94 to 96 and base 99 covers 97 to 99, so together they span 94 to 99. In that
    // span kind 2 refuses the attack once more than 40 percent of the frames have played; kinds 0
    // and 1 are not held back.
    if ((IsVariantOf(actor, 96) || IsVariantOf(actor, 99)) && WallingattacksFrameRatio(player) > 0.4f && kind == 2)
    {
        return;
    }
    const bool draw = !Yes(fn_IsMainWeaponDrawnIdle, actor);
    std::int32_t action = 0;
    // Item flag 2 is tested before flag 4 and wins if both are set. An item with neither refuses
    // the attack and leaves out at 0.
    if (AI_Act_TestItemFlags(player, 2))
    {
        // With no weapon drawn the drawing attack is chosen whatever the kind.
        // fn_UpdateWallingKind tests for these same numbers in the layer, so the two must be
        // changed together.
        action = draw ? 106 : kind == 1 ? 110 : 108;
    }
    else if (AI_Act_TestItemFlags(player, 4))
    {
        action = draw ? 107 : kind == 1 ? 113 : 111;
    }
    else
    {
        return;
    }
    float damage = 0.0f;
    fn_GetDamageValue(actor, &damage, kSideAttackKind);
    fn_StartAttackPlain(actor, action, 1, draw ? 1 : 0, kSideAttackKind, damage);
    *out = 1;
}

void fn_StartWallingLayerAttack(ObjRef actor)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (!frame.instance() || Yes(fn_IsMainWeaponPosing, actor))
    {
        return;
    }
    // A running layer action blocks a new one just when its entry holds the layer and the layer
    // state is not 2. An entry without that flag may be replaced at once.
    if (!AI_Act_IsLayerActionEnded(player))
    {
        // Selects the layer before its flags and state are read.
        AI_Act_SelectLayer(player, 0);
        if ((AI_Act_GetLayerItemFlags(player) & kLayerEntryHolds) && AI_Act_GetLayerState(player) != 2)
        {
            return;
        }
    }
    if (AI_Act_TestItemFlags(player, 2))
    {
        fn_SetLayerAction(actor, 109);
    }
    else if (AI_Act_TestItemFlags(player, 4))
    {
        fn_SetLayerAction(actor, 112);
    }
}

void fn_UpdateWallingKind(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    if (!instance)
    {
        return;
    }
    AI_Act_SelectLayer(player, 0);
    // A layer action still under way keeps the present kind until it ends or reaches state 2.
    if (!AI_Act_IsLayerActionEnded(player) && AI_Act_GetLayerState(player) != 2)
    {
        return;
    }
    std::int32_t base = kNoAction;
    // Has to run before the new kind is stored, because the base is found by adding the old kind
    // to the current action.
    fn_GetWallingBaseAction(actor, &base, Get(instance, mi_CurrentAction));
    if (base == kNoAction)
    {
        return;
    }
    // The frame is read before the variant is started, so that it can be put back afterwards.
    const float at = static_cast<float>(AI_RoundToInt(AI_Ani_GetFrame(player, 0)));
    const std::int32_t layer = AI_Act_GetLayerAction(player);
    const bool first = layer == 111 || layer == 108;
    const bool second = layer == 113 || layer == 110 || layer == 107 || layer == 106;
    // Layer actions outside both lists, such as the 109 and 112 of fn_StartWallingLayerAttack,
    // leave the kind as it is.
    const std::int32_t kind = first ? 1 : second ? 2 : Get(instance, mi_WallingKind);
    // The walling action is restarted just on a change of kind. On the next call the stored kind
    // already matches, so the same layer action does not restart it again.
    if (kind != Get(instance, mi_WallingKind))
    {
        Set(instance, mi_WallingKind, kind);
        std::int32_t variant = 0;
        // Uses the kind stored just above. Going from kind 0 to 1 during action 96, the base is 96
        // and the variant played is 95.
        fn_GetWallingVariantAction(actor, &variant, base, 0);
        // Moves the new variant to the old one's frame, so the run goes on from the same point
        // instead of from its start.
        AI_Ani_SetFrame(player, 0, at, 0);
        float damage = 0.0f;
        fn_GetDamageValue(actor, &damage, kKindSwitchAttack);
        fn_SetAttackRecord(actor, damage, kKindSwitchAttack, variant, kMainWeaponSlot);
    }
    *out = 1;
}

} // namespace scripts::Talvan
