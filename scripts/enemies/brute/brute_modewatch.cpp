// The Brute's track 1: the switch to the fighting mode completed, its scars, plates and hand effects kept
// in line with its state, the collapse of a dead Brute that no death behaviour plays, and its physics,
// collision and looks put back after a rewind.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

namespace scripts::Brute
{
namespace
{
// The Brute's looks, physics and collision are brought into line with its stored fields on each
// run of the track. bhv_ModeWatch first completes a pending switch to fighting, then refreshes
// scars, plates and hands, runs the collapse and moves the body parts. The repair after a rewind
// comes last, so that it has the final word over the earlier steps. Collapse keeps its progress in
// mf_Death_Time between runs, and the two procedures at the end open their own frames and are used
// by the repair.
constexpr std::int32_t kLying = 173;
constexpr std::int32_t kAllGeometry = 255;
constexpr std::int32_t kHeadModifier = 46;
constexpr std::int32_t kPelvisEntry = 100;
constexpr std::uint32_t kStillDynamics = 0x20000000;
constexpr float kCollapseTime = 5.0f;
constexpr float kRemovalDelay = 10.0f;
// A squared distance, so the limit is about 8.9 units.
constexpr float kFightSq = 80.0f;

// The collision geometry of the Brute and of each of its seven parts that exists.
void Geometry(AI_Instance* self, OBJ_GameObject* object, bool on)
{
    // The two masks are opposites: switching on sets 255 and clears 0, switching off sets 0 and
    // clears 255, so no earlier flag among these bits survives.
    const std::int32_t set = on ? kAllGeometry : 0;
    const std::int32_t clear = on ? 0 : kAllGeometry;
    AI_Col_ChangeGeometryFlags(object, set, clear);
    for (const Var<ObjRef> part :
         {mo_LeftFoot, mo_RightFoot, mo_LeftKnee, mo_RightKnee, mo_ForeArm_A, mo_ForeArm_B, mo_Body})
    {
        if (OBJ_GameObject* p = ObjectOf(Get(self, part)))
        {
            AI_Col_ChangeGeometryFlags(p, set, clear);
        }
    }
}

void Activate(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    fn_Managers_Register(me, 1);
    OBJ_GameObject* enemy = ObjectOf(Get(self, mo_Enemy));
    // The camera turns to the Brute only when its enemy is near, measured without height.
    if (enemy && AI_Obj_GetDistanceSqXY(object, enemy) < kFightSq)
    {
        fn_Camera_FocusOn(me, me);
    }
    if (Get(self, mo_Spawner) != kNoObject)
    {
        Enemies_Spawner::fn_Child_Activate(Get(self, mo_Spawner), Get(self, mo_Me));
    }
    // Making the two mode fields equal ends the caller's condition, so this activation runs once
    // per switch.
    Set(self, mi_Mode, Get(self, mi_Mode_Copy));
}

void ShowScarsAndPlates(ObjRef me, AI_Instance* self)
{
    const ObjRef pelvis = Get(self, mo_Bone_Pelvis);
    // The third argument picks the place of the scars: 0 for the left foot, 1 for the right foot,
    // 2 for the head. Without a pelvis object the scars are skipped, but the plates below are
    // still handled.
    if (ObjectOf(pelvis))
    {
        fn_FX_Visual_Scars_ShowMeterials(me, pelvis, 0, Get(self, mi_Scars_LeftFoot_Count));
        fn_FX_Visual_Scars_ShowMeterials(me, pelvis, 1, Get(self, mi_Scars_RightFoot_Count));
        fn_FX_Visual_Scars_ShowMeterials(me, pelvis, 2, Get(self, mi_Scars_Head_Count));
    }
    // A plate that has not broken has its update enabled again on each run; a broken one is left
    // as it is.
    if (Get(self, mb_HelmetPlateA_Broken) == 0)
    {
        AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Bone_HelmetPlateA)), 0);
    }
    if (Get(self, mb_HelmetPlateB_Broken) == 0)
    {
        AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Bone_HelmetPlateB)), 0);
    }
}

void Collapse(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // Exactly 0 means the pelvis effect has not been played. The tiny value stored below marks it
    // as done without adding noticeable time to the count.
    if (Get(self, mf_Death_Time) == 0.0f && Progress(object) > 0.5f)
    {
        fn_FX_PelvisDeath(me, Get(self, mo_Bone_Pelvis), 1);
        Set(self, mf_Death_Time, 0.00001f);
    }
    if (!Ended(object))
    {
        return;
    }
    // Time counts only once the animation has ended. With frames of 0.05 the limit of 5 is reached
    // after about 100 runs.
    const float t = Get(self, mf_Death_Time) + AI_Time_GetFrameTime();
    Set(self, mf_Death_Time, t);
    if (t >= kCollapseTime)
    {
        Set(self, mf_Death_Delay, kRemovalDelay);
        // Speed and gravity go to zero along with the geometry, since a body without collision
        // would otherwise fall through the ground.
        const MATH_Vector still{};
        AI_Dyn_SetSpeed(object, &still);
        AI_Dyn_SetGravity(object, &still);
        Geometry(self, object, false);
        // The caller runs the collapse in the lying state alone, so this change of state also
        // stops the count.
        Set(self, mi_State, kStateOffline);
    }
}

void AfterRewind(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    fn_SlowMotion_ResetOnRewind(me);
    const std::int32_t state = Get(self, mi_State);
    OBJ_GameObject* head = ObjectOf(Get(self, mo_Bone_Head));
    // A rewind can cross the moment of death in either direction, so both branches set gravity,
    // geometry and the head modifier in full instead of relying on what was there before.
    if (state == kLying || state == kStateOffline)
    {
        const MATH_Vector still{};
        AI_Dyn_SetGravity(object, &still);
        Geometry(self, object, false);
        AI_Mdf_SetDisabled(head, kHeadModifier, -1, 1);
    }
    else
    {
        AI_Dyn_SetFlags(object, 0, kStillDynamics);
        // Collapse leaves gravity at zero; a Brute brought back to life by the rewind needs its
        // downward pull again.
        const MATH_Vector gravity{0.0f, 0.0f, -50.0f};
        AI_Dyn_SetGravity(object, &gravity);
        Geometry(self, object, true);
        AI_Mdf_SetDisabled(head, kHeadModifier, -1, 0);
    }
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    // A death effect already done is left alone; otherwise the pelvis entry is reset and modifier
    // 6 of the body enabled again.
    if (Get(self, mb_DeathFX_Done) == 0 && pelvis)
    {
        AI_Mdf_ResetType47(pelvis, kPelvisEntry);
        AI_Mdf_SetDisabled(object, 6, -1, 0);
    }
    if (Get(self, mb_Pelvis_Type28) == 0)
    {
        fn_Pelvis_SetType28(me, 0);
    }
}
} // namespace

int bhv_ModeWatch()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // fn_Mode_Set writes both fields together, so this holds when the copy alone has been moved to
    // fighting.
    if (Get(self, mi_Mode_Copy) == kModeFighting && Get(self, mi_Mode) != kModeFighting)
    {
        Activate(me, self, object);
    }
    if (Get(self, mi_Type) == kTypeLight)
    {
        ShowScarsAndPlates(me, self);
    }
    for (std::int32_t hand = 0; hand < 2; ++hand)
    {
        if (OBJ_GameObject* h = ObjectOf(Get(self, hand == 0 ? mo_Hand_A : mo_Hand_B)))
        {
            // Hand state 1 turns the modifier on; any other state, such as the 2 of animation
            // event 225, turns it off.
            AI_Mdf_EnableType9(h, 0, GetAt(self, mai_Hand_State, hand) == 1 ? 1 : 0);
        }
    }
    // The death behaviour plays its own collapse, with the body made inert: this one serves a dying Brute
    // that does not run it.
    if (Get(self, mi_State) == kLying && !RunsBehaviour(self, mfn_Offline))
    {
        Collapse(me, self, object);
    }
    // The mode is read again here, so the parts follow the bones in the same run that completed
    // the switch.
    if (Get(self, mi_Mode) == kModeFighting)
    {
        BodyParts_FollowBones(object, self);
    }
    if (AI_Vcr_IsRewindFinishing() != 0)
    {
        AfterRewind(me, self, object);
    }
    return kGoOn;
}

void fn_Pelvis_SetType28(ObjRef brute, std::int32_t on)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    if (!self || !pelvis)
    {
        return;
    }
    AI_Mdf_SetType28Option(pelvis, 1, 3, on);
    AI_Mdf_SetType28Option(pelvis, 11, 3, on);
    // The field remembers the last value applied, which AfterRewind reads to switch the option off
    // again. Without a pelvis it keeps its old value.
    Set(self, mb_Pelvis_Type28, on);
}

void fn_SlowMotion_ResetOnRewind(ObjRef brute)
{
    Procedure frame(brute, kModel);
    const AI_Instance* self = frame.instance();
    std::int32_t global = 0;
    Combat_Manager::fni_SlowMotion_IsActive(Keys()[kCombatManager], &global);
    std::int32_t hold = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(Keys()[kCombatManager], &hold);
    // The time factor is left alone while the Brute's own slow motion, the shared one or the main
    // actor's special mode is active, since each may be the reason it differs from 1.
    if (!self || Get(self, mi_SlowMotion_Stages) != common::kSlowMotionIdle || global != 0 || hold != 0)
    {
        return;
    }
    if (AI_Obj_GetTimeFactor(frame.object()) != 1.0f)
    {
        AI_Obj_SetTimeFactor(frame.object(), 1.0f);
    }
}

} // namespace scripts::Brute
