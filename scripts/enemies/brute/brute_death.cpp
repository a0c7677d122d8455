// The Brute's death (track 2): the collapse, the fall in the chosen direction, the body made inert and
// what it leaves behind, offline a second after the fall and removed some ten seconds later.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Brute
{
namespace
{
// Runs the Brute's death as a state machine in mi_State: the collapse, the fall once mb_Rodeo_Hold
// is cleared, a lying phase timed by mf_Death_Time, and a last wait timed by mf_Death_Delay before
// the object is destroyed. The fall's direction is read from mi_Death_Direction, which request 154
// stores in fnm_ActorComm_Interact, so it must be in place by the time the hold is seen at 0. On
// the way down the body is made inert once, and a light Brute also drops its object then.
constexpr std::int32_t kCollapse = 170;
constexpr std::int32_t kFall = 172;
constexpr std::int32_t kLying = 173;
constexpr std::int32_t kCollapseAction = 141;
constexpr std::int32_t kFallAction = 148;
constexpr std::int32_t kAllGeometry = 255;
constexpr std::int32_t kAllBits = -1;
constexpr std::int32_t kHeadModifier = 46;
// Not zero on purpose: mf_Death_Time at exactly 0 means the body is not inert yet, and this value
// marks it done while adding next to nothing to the timer.
constexpr float kDeathTimeStarted = 0.00001f;
constexpr float kOfflineAfter = 1.0f;
constexpr float kRemovalAfter = 5.0f;
// Counted from the moment the lying time reaches 5, so the body goes about 15.6 after its fall has
// ended, unless RemovalDue finds a reason to remove it sooner.
constexpr float kRemovalDelay = 10.6f;

// Halfway through the fall the body goes inert: its effects, for the light Brute its scars, what it
// leaves and its unbroken plates, then no speed, no gravity and no collision for it and its parts.
void Inert(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    fn_FX_PelvisDeath(me, Get(self, mo_Bone_Pelvis), 1);
    if (Get(self, mi_Type) == kTypeLight)
    {
        fn_Scars_Reset(me, Get(self, mo_Bone_Pelvis));
        fn_Death_DropObject(me);
        // A plate already broken off is left alone; one still on the helmet stops updating with
        // the body.
        if (Get(self, mb_HelmetPlateA_Broken) == 0)
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Bone_HelmetPlateA)), 1);
        }
        if (Get(self, mb_HelmetPlateB_Broken) == 0)
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Bone_HelmetPlateB)), 1);
        }
    }
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(object, &still);
    AI_Dyn_SetGravity(object, &still);
    AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
    // A part destroyed earlier has had its reference cleared by fn_Setup_OnFootDestroy, so a
    // missing foot or knee is normal here and is skipped.
    for (const Var<ObjRef> part :
         {mo_RightFoot, mo_LeftFoot, mo_RightKnee, mo_LeftKnee, mo_ForeArm_A, mo_ForeArm_B, mo_Body})
    {
        if (OBJ_GameObject* p = ObjectOf(Get(self, part)))
        {
            AI_Col_ChangeGeometryFlags(p, 0, kAllGeometry);
        }
    }
    Set(self, mf_Death_Time, kDeathTimeStarted);
}

// Stores the shortened delay before testing it, so the wait advances by one frame time per call.
// The non-playable world check overrides the delay, however much of it is left.
bool RemovalDue(AI_Instance* self)
{
    const float left = CountDown(Get(self, mf_Death_Delay), AI_Time_GetFrameTime());
    Set(self, mf_Death_Delay, left);
    std::int32_t elsewhere = 0;
    camera::fnb_IsNonPlayableWorld(Keys()[kInterfaceObject], &elsewhere);
    return left <= 0.0f || elsewhere != 0;
}
} // namespace

int bhv_Death()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    switch (Get(self, mi_State))
    {
    case kCollapse:
        // Foot side 0 plays action 141, any other side 142.
        fn_Action_Set(me, kCollapseAction + (Get(self, mi_Foot_Side) != 0 ? 1 : 0), -1);
        Set(self, mi_State, kFall);
        break;
    case kFall:
        // The collapse must have ended and the hold must be gone. Request 153 sets the hold and
        // request 154 clears it, so the body stays collapsed until the second part of the final
        // blow has chosen a direction.
        if (Ended(object) && Get(self, mb_Rodeo_Hold) == 0)
        {
            const std::int32_t direction = Get(self, mi_Death_Direction);
            // Directions 0 to 3 map to actions 148 to 151, so direction 2 plays 150. Any other
            // value starts no fall, yet the state still moves on to lying.
            if (InRange(direction, 0, 3))
            {
                fn_Action_Set(me, kFallAction + direction, -1);
                fn_Camera_FocusOff(me, me);
            }
            Set(self, mi_State, kLying);
        }
        break;
    case kLying:
        // The exact comparison with 0 makes this a one-time step, since Inert leaves the timer
        // just above 0.
        if (Get(self, mf_Death_Time) == 0.0f && Progress(object) > 0.5f)
        {
            Inert(me, self, object);
        }
        if (Ended(object))
        {
            if (OBJ_GameObject* head = ObjectOf(Get(self, mo_Bone_Head)))
            {
                AI_Mdf_SetDisabled(head, kHeadModifier, -1, 1);
            }
            const float t = Get(self, mf_Death_Time) + AI_Time_GetFrameTime();
            Set(self, mf_Death_Time, t);
            // The state does not change here, so the mode is set again on each run until the time
            // reaches 5.
            if (t >= kOfflineAfter)
            {
                fn_Mode_Set(me, kModeOffline);
            }
            if (t >= kRemovalAfter)
            {
                Set(self, mf_Death_Delay, kRemovalDelay);
                Set(self, mi_State, kStateOffline);
            }
        }
        break;
    case kStateOffline:
    {
        if (!RemovalDue(self))
        {
            break;
        }
        Diag_Hook("Brute::bhv_Death: removed", {static_cast<float>(me)});
        AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
        AI_Col_ChangeZoneMaskA(object, 0, kAllBits);
        // A result other than kGoOn has to be returned at once as the behaviour's own result.
        // Otherwise the state is kept and a later run tests for removal again.
        const std::int32_t gone = AI_Obj_Destroy(object);
        if (gone != kGoOn)
        {
            return gone;
        }
        break;
    }
    default:
        break;
    }
    return kGoOn;
}

// Puts a copy of the template half a unit above the Brute's home position, in its location. With
// no template or no location it returns before the grid is touched.
void fn_Death_DropObject(ObjRef brute)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef location = Get(self, mo_Location);
    OBJ_GameObject* left = ObjectOf(Get(self, mo_Death_Template));
    if (!self || !left || location == kNoObject)
    {
        return;
    }
    fn_Grid_RestoreCell(brute);
    const MATH_Vector home = Get(self, mv_Home);
    AI_Obj_Duplicate(left, {home.x, home.y, home.z + 0.5f}, ObjectOf(location));
    Set(self, mb_Grid_Blocker, 0);
    // Forgetting the template makes a second call return early, so one Brute leaves one object.
    Set(self, mo_Death_Template, kNoObject);
}

} // namespace scripts::Brute
