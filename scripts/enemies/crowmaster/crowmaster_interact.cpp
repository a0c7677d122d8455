// The CrowMaster's interactions with other actors: grabbed and held (15 to 17), let go of (37), pushed back
// (50) and the plain acknowledgements; none while a level teleport runs.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/crowmaster/crowmaster_answers.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_path.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
// Keeps the low 20 bits of a request's id: 0x30000F gives 0xF, interaction 15.
constexpr std::int32_t kInteractionMask = 0xFFFFF;
constexpr std::int32_t kStateCombatIdle = 51;
constexpr std::int32_t kStateHolding = 54;
constexpr std::int32_t kInteractStateRecoil = 65;

// The horizontal unit vector from the CrowMaster to its target.
MATH_Vector ToTarget(ObjRef me, AI_Instance* self)
{
    const MATH_Vector from = PositionOf(me);
    const MATH_Vector to = PositionOf(Get(self, mo_Target));
    // The height difference is left out, so a target above or below doesn't tilt the CrowMaster
    // when Face uses the vector.
    MATH_Vector dir{to.x - from.x, to.y - from.y, 0.0f};
    AI_Vec_NormalizeXY(&dir);
    return dir;
}

void Face(OBJ_GameObject* object, const MATH_Vector& dir, bool away)
{
    const MATH_Vector sight = away ? MATH_Vector{-dir.x, -dir.y, -dir.z} : dir;
    AI_Obj_SetUpAndSight(object, sight, MATH_ZAxis);
}

// Interactions 14 to 44 from an actor the CrowMaster fights.
std::int32_t Handled(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t n)
{
    // Without a target there is no direction to turn to, so the main actor becomes the target and
    // this request is refused; a later one can then go through.
    if (Get(self, mo_Target) == kNoObject)
    {
        fn_SetTarget(me, RefOf(AI_Glob_GetObject(0)));
        return 0;
    }
    const MATH_Vector dir = ToTarget(me, self);
    if (InRange(Get(self, mi_State), 84, 86))
    {
        return 0;
    }
    // Done ahead of the switch, so even a number it refuses, such as 14, has switched the weapon
    // slots off by the time 0 is answered.
    fn_WeaponSlot_Disable(me, -1);
    switch (n)
    {
    case 15:
    case 16:
    case 17:
        fn_Path_Clear(me);
        CombatOnTrack2(self);
        // 15 turns the CrowMaster towards its target; 16 and 17 turn its back to it.
        Face(object, dir, n != 15);
        fn_SetAction(me, 24, -1, 1, 1);
        Set(self, mi_State, kStateHolding);
        return 1;
    case 18:
    case 20:
        return 1;
    // Letting go takes effect only in the first half of action 24, the one 15 to 17 start. It then
    // sends interaction 36 to the target and returns to the combat idle with an attack delay of
    // 0.5. Later, or in another action, the request is accepted but changes nothing.
    case 37:
        if (AI_Act_GetAction(object) == 24 && AnimationShare(object) < 0.5f)
        {
            std::int32_t answer = 0;
            Combat_Manager::fni_ActorCommInteract(&answer, Get(self, mo_Now_Me), Get(self, mo_Target), 36);
            Set(self, mb_Interaction36_Sent, 0);
            Set(self, mf_Attack_Delay, 0.5f);
            Set(self, mb_Counter_Ready, 0);
            fn_SetAction(me, 14, -1, 1, 1);
            Set(self, mi_State, kStateCombatIdle);
        }
        return 1;
    default:
        return 0;
    }
}

// Clears the state that interaction 51 sets to 1, even when the push is then refused for want of a
// target.
std::int32_t PushedBack(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    Set(self, mi_Interaction50_State, 0);
    if (Get(self, mo_Target) == kNoObject)
    {
        Diag_Hook("fni_Interact <C_ActorInteraction_Manning> : mo_Target is invalid");
        fn_SetTarget(me, RefOf(AI_Glob_GetObject(0)));
        return 0;
    }
    const MATH_Vector dir = ToTarget(me, self);
    const MATH_Vector sight = Get(self, mv_Nav_Sight);
    // The sign of the dot product picks the side. With dir (1, 0), a sight of (0.6, 0.8) gives
    // 0.6, so it faces the target and plays 66; a sight of (-1, 0) gives -1, so it turns its back
    // and plays 67. Exactly 0 counts as facing.
    const bool facing = dir.x * sight.x + dir.y * sight.y >= 0.0f;
    Face(object, dir, !facing);
    fn_SetAction(me, facing ? 66 : 67, -1, 1, 1);
    Set(self, mi_State, kInteractStateRecoil);
    CombatOnTrack2(self);
    fn_WeaponSlot_Disable(me, -1);
    return 1;
}
} // namespace

// The answer starts zeroed and is written to out whether or not the request is accepted, so an id
// of 0 means refused. Numbers 4, 5, 51 and 60 are acknowledged without moving the CrowMaster,
// while 14 to 44 and 50 get their answer from Handled and PushedBack.
void fnm_ActorComm_Interact(ObjRef actor, AI_Message* out, AI_Message* request)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    AI_Message answer{};
    answer.sender = Get(self, mo_Now_Me);
    std::int32_t accepted = 0;
    if (self)
    {
        fnb_ActorComm_InteractCheck(actor, &accepted, *request);
    }
    if (accepted != 0)
    {
        Set(self, mo_Interaction_Sender, request->sender);
        // The interaction's number is in the request's id, where every sender puts it and the acceptance
        // reads it (its first integer is the parameter).
        const std::int32_t n = request->id & kInteractionMask;
        if (n == 4 || n == 5)
        {
            answer.id = 1;
            answer.i1 = 1;
        }
        else if (n == 60)
        {
            answer.id = 1;
        }
        else if (n >= 14 && n <= 44)
        {
            answer.id = Handled(actor, self, frame.object(), n);
        }
        else if (n == 50)
        {
            answer.id = PushedBack(actor, self, frame.object());
        }
        else if (n == 51)
        {
            Set(self, mi_Interaction50_State, 1);
            answer.id = 1;
        }
    }
    *out = answer;
}

} // namespace scripts::CrowMaster
