// The interaction requests other actors send the player: the grab's struggle and releases, the brute's
// placements and push-offs, and the reactions they throw him into (placed, hurt, pinned, pushed off).
#include "scripts/player/talvan_actorcomm.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_hurt.h"
#include "scripts/player/talvan_lifepoints.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_restvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
inline constexpr auto mf_ShieldStruggleTime = VarOf<float>(kVars, "mf_ShieldStruggleTime");
inline constexpr auto mf_ShieldAnimRateMax = VarOf<float>(kVars, "mf_ShieldAnimRateMax");
inline constexpr auto kInteractGrabAbort = VarOf<std::int32_t>(kVars, "mb_GrabAbort");
inline constexpr auto kInteractDeathAction1 = VarOf<std::int32_t>(kVars, "mi_DeathAction1");
inline constexpr auto kInteractDeathAction2 = VarOf<std::int32_t>(kVars, "mi_DeathAction2");

constexpr std::int32_t kInteractStruggleTimer = 2;
constexpr std::int32_t kHurtHoldTimer = 7;
// Started by PushedOff and checked by both Pinned and PushedOff, so while it runs neither reaction
// can be set off again.
constexpr std::int32_t kReactionTimer = 38;
constexpr std::int32_t kInteractBodyZoneBits = 0x13;
constexpr std::uint32_t kInteractAirDynamicsFlag = 0x40000000;
constexpr std::int32_t kInteractPlainDeathCause = 2;

// Adds the restart bit to an action number and leaves its other bits alone.
std::int32_t InteractForced(std::int32_t action)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(action) | kRestartActionBit);
}

// Both ends are included.
bool InRange(std::int32_t v, std::int32_t first, std::int32_t last)
{
    return v >= first && v <= last;
}

// The player's position projected along the request's direction onto its plane.
MATH_Vector OnRequestPlane(ObjRef actor, OBJ_GameObject* player, const AI_Message& request)
{
    MATH_Vector position{};
    AI_Obj_GetPosition(player, &position);
    // Starts as the plain position, which is what is returned if the projection writes nothing.
    // The request's vec2 is passed twice, as plane normal and as direction, so the player drops
    // straight onto the plane through vec1.
    MATH_Vector onPlane = position;
    fn_vProjectOnPlaneAlongDir(actor, &onPlane, position, request.vec1, request.vec2, request.vec2);
    return onPlane;
}

// Accepted only in step 2612, which it leaves for 2613, so a repeated request during the struggle
// is answered with 0 and does not restart the timer.
std::int32_t InteractStruggle(AI_Instance* instance, ObjRef actor, const AI_Message& request)
{
    if (Get(instance, mi_SubState) != 2612)
    {
        return 0;
    }
    fn_SetPlayerState(actor, 2613);
    // The request may override the struggle time with a value above 0 and the animation rate limit
    // with 1 or more. Smaller values keep what is stored.
    if (request.f1 > 0.0f)
    {
        Set(instance, mf_ShieldStruggleTime, request.f1);
    }
    if (request.f2 >= 1.0f)
    {
        Set(instance, mf_ShieldAnimRateMax, request.f2);
    }
    // Must follow the override above, because the timer takes its length from the variable.
    AI_Time_StartRealTimer(kInteractStruggleTimer, Get(instance, mf_ShieldStruggleTime));
    return 1;
}

// A release of the grab: the release step and action where the grab allows it, else the abort flag where
// it asks for one.
std::int32_t InteractRelease(AI_Instance* instance, ObjRef actor, bool released, bool aborts, std::int32_t step,
                             std::int32_t action)
{
    if (released)
    {
        fn_SetPlayerState(actor, step);
        fn_SetAction(actor, action);
        return 1;
    }
    // The answer stays 0 even when the abort flag is set, so the sender sees 1 only for a release
    // that happened at once.
    if (aborts)
    {
        Set(instance, kInteractGrabAbort, 1);
    }
    return 0;
}

// The collision masks, foot and hand placement and dynamics flags are changed before the teleport,
// so they already apply at the new place. The heavy damage comes last, with a death action and no
// ordinary reaction.
void Placed(ObjRef actor, OBJ_GameObject* player, const AI_Message& request, std::int32_t deathAction)
{
    AI_Col_ChangeZoneMaskA(player, 0, kInteractBodyZoneBits);
    AI_Col_ChangeZoneMaskB(player, 0x20, 0);
    fn_SetFootPlacementMode(actor, 0, -1.0f, 0.0f);
    fn_SetHandPlacementMode(actor, 0, -1.0f);
    AI_Dyn_SetFlags(player, 0, kInteractAirDynamicsFlag);
    fn_TeleportAndFace(actor, request.vec1, request.vec2);
    fn_Hurt_Apply(actor, 1000.0f, kNoAction, deathAction, {}, 1);
}

// Does nothing without a holder or while the reaction timer runs, so a player who was just pushed
// off cannot be pinned again at once.
void Pinned(ObjRef actor, OBJ_GameObject* player, const AI_Message& request)
{
    OBJ_GameObject* holder = ObjectOf(request.object);
    if (!holder || AI_Time_GetTimerLeft(kReactionTimer) > 0.0f)
    {
        return;
    }
    // The engine refuses a father that would close a cycle; the player himself is none.
    if (holder != player)
    {
        AI_Obj_AttachToFather(player, holder);
    }
    // Sets him half a unit in front of the plane along vec2. With the plane through the origin,
    // vec2 (0, 1, 0) and the player at (2, 3, 0), he ends at (2, 0.5, 0). PushedOff uses the other
    // side, giving (2, -0.3, 0).
    AI_Obj_SetPosition(player, COL_Add(OnRequestPlane(actor, player, request), COL_Mul(request.vec2, 0.5f)));
    AI_Col_ChangeZoneMaskA(player, 0, kInteractBodyZoneBits);
    Procedure frame(actor, kModel);
    // Action 435 carries the restart bit only when mi_CommAction is 3.
    const std::int32_t action = Get(frame.instance(), mi_CommAction) == 3 ? InteractForced(435) : 435;
    std::int32_t dead = 0;
    // The damage is 0, so this call serves for the reaction, and its death answer is not used.
    fn_Hurt_Standard(actor, &dead, 0.0f, action, kNoAction, request.vec2);
}

void PushedOff(ObjRef actor, AI_Instance* instance, OBJ_GameObject* player, const AI_Message& request)
{
    if (AI_Time_GetTimerLeft(kReactionTimer) > 0.0f)
    {
        return;
    }
    AI_Obj_SetPosition(player, COL_Sub(OnRequestPlane(actor, player, request), COL_Mul(request.vec2, 0.3f)));
    // The death actions and cause are stored before the hurt call below, so they are in place if
    // its damage kills him.
    Set(instance, kInteractDeathAction1, 49);
    Set(instance, kInteractDeathAction2, 50);
    Set(instance, mi_DeathCause, kInteractPlainDeathCause);
    // Undoes the father link that Pinned may have made, so he no longer moves with the holder.
    AI_Obj_DetachFromFather(player);
    // Blocks further pins and push-offs for the request's time plus 0.8 seconds; an f2 of 1.2
    // gives 2.0.
    AI_Time_StartRealTimer(kReactionTimer, request.f2 + 0.8f);
    std::int32_t dead = 0;
    fn_Hurt_Standard(actor, &dead, request.f1, InteractForced(439), InteractForced(439), request.vec2);
}
} // namespace

// Dispatches on the request's code and writes the answer last, so the request stays readable
// throughout even if both pointers name the same message. A dead player, or one without an
// instance, gets the freshly reset reply and nothing else happens.
void fni_Interact(ObjRef actor, AI_Message* answer, AI_Message* request)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    AI_Message reply{};
    AI_Msg_Reset(&reply);
    std::int32_t life = 0;
    fni_GetLife(actor, &life);
    if (!instance || life < 1)
    {
        *answer = reply;
        return;
    }
    const AI_Message& r = *request;
    const std::int32_t step = Get(instance, mi_SubState);
    // Only the low 20 bits select the interaction, so an id of 0x10001B is handled as 27.
    const std::int32_t code = r.id & 0xFFFFF;
    switch (code)
    {
    case 27:
        reply.id = InteractStruggle(instance, actor, r);
        break;
    // Code 36 releases from any step 2611 to 2613. Code 37 needs 2612 or 2613 and treats 2611 as
    // an abort instead.
    case 36:
        reply.id = InteractRelease(instance, actor, InRange(step, 2611, 2613),
                                   step == 2601 || InRange(step, 2603, 2605), 2616, 843);
        break;
    case 37:
        reply.id = InteractRelease(instance, actor, InRange(step, 2612, 2613),
                                   step == 2601 || InRange(step, 2603, 2605) || step == 2611, 2615, 844);
        break;
    // A pure question whether the grab is in steps 2611 to 2613; nothing is changed.
    case 40:
        reply.id = InRange(step, 2611, 2613) ? 1 : 0;
        break;
    case 160:
    case 161:
    case 162:
    case 163:
        // The odd codes pass 1 and the even ones 0. The damage that follows is applied whatever
        // the placement answered.
        fn_PlaceAtBruteSide(actor, &reply.id, code == 161 || code == 163 ? 1 : 0);
        fn_Hurt_Simple(actor, r.f1, kNoAction, kNoAction);
        break;
    case 164:
    case 165:
    case 166:
        // Codes 164 to 166 become the push-off variants 0 to 2.
        fn_StartBrutePushOff(actor, &reply.id, code - 164);
        fn_Hurt_Simple(actor, r.f1, kNoAction, kNoAction);
        break;
    case 180:
    case 181:
        Placed(actor, player, r, code == 180 ? 447 : 446);
        break;
    case 280:
    case 285:
        // Code 280 holds for 1 second with action 497, and 285 for 4 seconds with 498. Both deal
        // no damage and force the action to restart.
        AI_Time_StartRealTimer(kHurtHoldTimer, code == 280 ? 1.0f : 4.0f);
        fn_Hurt_Apply(actor, 0.0f, InteractForced(code == 280 ? 497 : 498), kNoAction, {}, 1);
        break;
    case 500:
        Pinned(actor, player, r);
        break;
    case 501:
        PushedOff(actor, instance, player, r);
        break;
    default:
        // Logs the full id, including the bits masked off above, while the reply keeps its reset
        // state.
        Diag_Hook("Interaction not supported or Deprecated : ", {static_cast<float>(r.id)});
        Diag_Hook("AI Error: Interaction not supported or Deprecated");
        break;
    }
    *answer = reply;
}

} // namespace scripts::Talvan
