// Attacks that start out of another move (a wall contact, a fall, a vault, a grab): which attack kind the
// buttons ask for (1 from button 0, 2 from button 2, 3 from button 3), the target in a cone ahead, whether
// a leap lands on ground, and the attack state with its behaviour.
#include "engine/ai/natives/aicolreports.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kAttackTimer = 5;
// 67.5 degrees in radians, used for both the actor search and the target choice.
constexpr float kAttackCone = 1.178097f;
constexpr std::int32_t kAttacktriggersWallReport = 128;
constexpr std::int32_t kNoWallAttackMaterial = 54;

// Kinds 2 and 3 search with 256; the others, including kind 0 in fn_GetAttackDirection, search
// with 128.
std::int32_t SearchFilter(std::int32_t kind)
{
    return kind == 2 || kind == 3 ? 256 : 128;
}

bool Pressed(ObjRef actor, const AI_Instance* instance, std::int32_t button, float window)
{
    std::int32_t out = 0;
    fn_WasButtonPressedWithin(actor, &out, Get(instance, mi_PadIndex), button, window);
    return out != 0;
}

float Reach(ObjRef actor)
{
    float reach = 0.0f;
    fn_GetTargetReach(actor, &reach);
    return reach;
}
} // namespace

void fn_EnterAttackState(ObjRef actor, std::int32_t kind, std::int32_t subState, std::int32_t action)
{
    Procedure frame(actor, kModel);
    fn_StartRealTimer(actor, kAttackTimer, 0.8f);
    // Stored before the behaviour is switched at the end, so the kind is already in place when
    // that behaviour starts.
    Set(frame.instance(), mi_GrabAttackKind, kind);
    fn_SetState(actor, state::TriggeredAttack);
    fn_SetPlayerState(actor, subState);
    // With kNoAction the action now playing is left alone and just the timer, states and behaviour
    // change.
    if (action != kNoAction)
    {
        fn_SetAction(actor, action);
    }
    fn_SwitchBehaviour(actor, WallLaunchedAttack());
}

void fn_EnterAttackState2203(ObjRef actor, std::int32_t kind)
{
    fn_EnterAttackState(actor, kind, 2203, kNoAction);
}

void fn_PickAttackTarget(ObjRef actor, ObjRef* found, std::int32_t kind, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    *found = kNoObject;
    if (kind == 0)
    {
        return;
    }
    // The widened cone must be restored on each way out, so the kind 0 return stands above this
    // call. A new return placed between the pair would leave the cone widened for later searches.
    WidenSearchCone();
    fn_FindActorAround(actor, found, 1, frame.self(), kNoObject, direction, kAttackCone, Reach(actor),
                       SearchFilter(kind));
    RestoreSearchCone();
}

// Turns the sight by the angle first and negates afterwards, so half a turn together with negate
// ends up facing forward again. The negation flips the vertical part too. The direction returned
// does not depend on which target is chosen.
void fn_GetAttackDirection(ObjRef actor, MATH_Vector* out, std::int32_t kind, float angle, std::int32_t negate,
                           std::int32_t clearTarget)
{
    Procedure frame(actor, kModel);
    MATH_Vector direction = SightOf(frame.object());
    if (angle != 0.0f)
    {
        direction = TurnedBy(direction, angle);
    }
    if (negate)
    {
        direction = {-direction.x, -direction.y, -direction.z};
    }
    *out = direction;
    if (clearTarget)
    {
        fn_ClearTarget(actor);
    }
    WidenSearchCone();
    // The answer is not handed back; the call is made for the target choice itself, along the
    // direction just computed.
    std::int32_t chosen = 0;
    fn_ChooseTarget(actor, &chosen, kNoObject, 1, kAttackCone, Reach(actor), SearchFilter(kind), direction);
    RestoreSearchCone();
}

void fn_IsAttackLandingSafe(ObjRef actor, std::int32_t* safe, std::int32_t kind, const MATH_Vector& direction,
                            float blend)
{
    *safe = 1;
    if (kind == 1)
    {
        // The distance passed grows with the blend: 4 at blend 0, 5.5 at 0.5 and 7 at 1. Other
        // kinds keep the answer 1 without a ground test.
        fn_bIsGroundNear(actor, safe, blend * 3.0f + 4.0f, direction, -0.3f);
    }
}

void fn_TryAirAttack(ObjRef actor, std::int32_t* out, const MATH_Vector& direction)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    *out = 0;
    // Within 0.8 s of the last triggered attack's start nothing starts (a stopped timer has -10 left).
    float left = 0.0f;
    fn_GetTimerLeft(actor, &left, kAttackTimer);
    if (!instance || !(left < 0.0f))
    {
        return;
    }
    std::int32_t kind = 0;
    bool forced = false;
    // The order of the tests is the priority when several buttons were pressed within the half
    // second: 2, then 3, then 0.
    if (Pressed(actor, instance, 2, 0.5f))
    {
        kind = 2;
    }
    else if (Pressed(actor, instance, 3, 0.5f))
    {
        kind = 3;
        const std::int32_t action = Get(instance, mi_CurrentAction);
        // From actions 120 and 121 the button 3 attack starts even when no target is found.
        forced = action == 120 || action == 121;
    }
    else if (Pressed(actor, instance, 0, 0.5f))
    {
        kind = 1;
    }
    ObjRef found = kNoObject;
    fn_PickAttackTarget(actor, &found, kind, direction);
    // This also covers the case of no button: kind 0 finds no target and is not forced, so the
    // weapon and the state stay untouched.
    if (found == kNoObject && !forced)
    {
        return;
    }
    fn_DrawMainWeaponBySide(actor, 1);
    fn_EnterAttackState(actor, kind, 2208, kNoAction);
    *out = 1;
}

void fn_TryWallAttackOnButton(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = 0;
    // The material is looked up once the report is known to exist; material 54 refuses the attack.
    if (!instance || !AI_Col_HasReport(player, kAttacktriggersWallReport) ||
        AI_Col_GetReportMaterialIndex(player, kAttacktriggersWallReport) == kNoWallAttackMaterial)
    {
        return;
    }
    std::int32_t guard = 0;
    fn_IsMainWeaponDrawnIdle(actor, &guard);
    std::int32_t kind = 0;
    if (guard)
    {
        // With the weapon drawn and idle, buttons 2 and 3 count within 0.3 s and 2 wins over 3.
        // Otherwise button 0 alone counts, within 0.5 s.
        kind = Pressed(actor, instance, 2, 0.3f) ? 2 : Pressed(actor, instance, 3, 0.3f) ? 3 : 0;
    }
    else if (Pressed(actor, instance, 0, 0.5f))
    {
        kind = 1;
    }
    if (kind == 0)
    {
        return;
    }
    // Asks for half a turn and passes 1 as the last argument, where fn_TryWallAttackFromScript
    // passes its caller's angle and 0.
    fn_TryWallAttack(actor, out, kind, -3.141593f, 0, 1);
}

void fn_TryWallAttackFromScript(ObjRef actor, std::int32_t* out, std::int32_t kind, float angle, std::int32_t option)
{
    fn_TryWallAttack(actor, out, kind, angle, option, 0);
}

} // namespace scripts::Talvan
