// The CrowMaster's mode watch on track 3: a requested online mode taken, a changed target set again, the
// weapon's look, the hidden body during a level teleport, the body falling still at the end of its life,
// and the body put right on the frame a rewind finishes.
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kModewatchStateFalling = 175;
constexpr std::int32_t kModewatchStateRemoval = 176;
// Zero in mf_FallTime means the fall clock has not started, so starting it needs a value that is
// not zero yet too small to matter against the five it counts to.
constexpr float kModewatchFallStarted = 0.00001f;
// Counted in the unit of AI_Time_GetFrameTime, from the end of the fall's action and not from the
// start of the fall.
constexpr float kStillAfter = 5.0f;
constexpr float kTimerOAfterFall = 10.0f;
constexpr std::int32_t kBodyShapes = 46;
// The same pull the online setup sets, restored here after a rewind.
constexpr MATH_Vector kFightGravity{0.0f, 0.0f, -50.0f};

void ModewatchSetUpdate(ObjRef object, std::int32_t disabled)
{
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        AI_Obj_SetUpdateDisabled(o, disabled);
    }
}

// Switches the shapes through mo_Channel30 and does nothing when that channel has no object.
void BodyShapes(AI_Instance* self, std::int32_t disabled)
{
    if (OBJ_GameObject* body = ObjectOf(Get(self, mo_Channel30)))
    {
        AI_Mdf_SetDisabled(body, kBodyShapes, -1, disabled);
    }
}

void Online(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // The cloth root is moved to the object of channel 2 on each run, position and sight alike,
    // with Z kept as the up direction. If either object is absent the root stays where it is.
    if (OBJ_GameObject* channel = AI_Ani_GetChannelObject(object, 2))
    {
        if (OBJ_GameObject* anchored = ObjectOf(Get(self, mo_Cloth_Root)))
        {
            MATH_Vector at{};
            MATH_Vector sight{};
            AI_Obj_GetPosition(channel, &at);
            AI_Obj_GetSight(channel, &sight);
            AI_Obj_SetPosition(anchored, at);
            AI_Obj_SetSightAndUp(anchored, sight, MATH_ZAxis);
        }
    }
    const ObjRef weapon = GetAt(self, mao_Attachment, 0);
    // Set again on each run while online, so the weapon follows mb_Teleporting without anyone
    // reporting the change. The cloth is toggled only in the teleporting branch; the other one
    // leaves it alone.
    if (Get(self, mb_Teleporting) != 0)
    {
        fn_Shape_Mdf46_Toggle(me, Get(self, mo_Channel30), 0, 0);
        ModewatchSetUpdate(weapon, 1);
        fn_Cloth_Toggle(me, 1);
    }
    else
    {
        fn_Shape_Mdf46_Toggle(me, Get(self, mo_Channel30), 1, 1);
        ModewatchSetUpdate(weapon, 0);
    }
}

// The fall's own clock, apart from the death behaviour's (both run in state 175).
void FallStill(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // Starts the clock once, when more than half of the animation has played. From then on
    // mf_FallTime is not zero and this block is skipped.
    if (Get(self, mf_FallTime) == 0.0f && AnimationShare(object) > 0.5f)
    {
        for (Var<ObjRef> v : {mo_Bone_Pelvis, mo_Soul_Pelvis})
        {
            if (Get(self, v) != kNoObject)
            {
                fn_Body_SetParticles(me, Get(self, v), 1, 0);
            }
        }
        Set(self, mf_FallTime, kModewatchFallStarted);
    }
    // Until the action has ended the clock stays at its start value. After that each run adds a
    // frame time: at 0.02 per frame the body falls still after about 250 runs.
    if (Get(self, mf_FallTime) == 0.0f || AI_Act_IsActionEnded(object) == 0)
    {
        return;
    }
    const float fallen = Get(self, mf_FallTime) + AI_Time_GetFrameTime();
    Set(self, mf_FallTime, fallen);
    if (fallen >= kStillAfter)
    {
        Set(self, mf_Timer_O, kTimerOAfterFall);
        const MATH_Vector still{};
        AI_Dyn_SetSpeed(object, &still);
        AI_Dyn_SetGravity(object, &still);
        AI_Col_ChangeGeometryFlags(object, 0, 255);
        // Leaving state 175 also ends these calls, since the watch runs FallStill only in that
        // state.
        Set(self, mi_State, kModewatchStateRemoval);
    }
}

// Puts gravity, collision and looks back in line with the state the rewind has left in the
// variables.
void RewindFinished(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    if (Get(self, mi_ActorMode) == 0)
    {
        fn_SetActorMode(me, kModeSetUp);
        fn_SetAction(me, 3, -1, 1, 1);
    }
    fn_SlowMotion_ResetTimeFactor(me);
    const std::int32_t state = Get(self, mi_State);
    const MATH_Vector still{};
    // A body in its fall or waiting for removal must not be pulled or collide again, so it gets no
    // gravity and its geometry flags are taken away.
    if (state == kModewatchStateFalling || state == kModewatchStateRemoval)
    {
        AI_Dyn_SetGravity(object, &still);
        AI_Col_ChangeGeometryFlags(object, 0, 255);
        BodyShapes(self, 1);
    }
    else
    {
        // States in the range 84 to 86 keep the gravity and geometry flags they have; their body
        // shapes are still switched on below.
        if (!InRange(state, 84, 86))
        {
            AI_Dyn_SetGravity(object, &kFightGravity);
            AI_Col_ChangeGeometryFlags(object, 255, 0);
        }
        BodyShapes(self, 0);
    }
    const bool hidden = Get(self, mb_Teleporting) != 0;
    // Returns before anything is shown, so a body hidden by a teleport or by mi_NoCameraHide does
    // not reappear after the rewind.
    if (Get(self, mi_NoCameraHide) != 0 || hidden)
    {
        if (Get(self, mb_Teleporting) == 1)
        {
            fn_Cloth_Toggle(me, 1);
            fn_RobeSmoke_Toggle(me, 0);
        }
        return;
    }
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
    {
        AI_Mdf_ResetType47(pelvis, 50);
        AI_Mdf_ResetType47(pelvis, 100);
    }
    // Takes back the switch the offline setup made with a last argument of 1.
    AI_Mdf_SetDisabled(object, 6, -1, 0);
    fn_Shape_Mdf46_Toggle(me, Get(self, mo_Channel30), 1, 1);
    fn_Visible_Set(me, 1);
}
} // namespace

// Compares what is wanted with what was last applied and acts on the differences, so other
// procedures can simply write the variables. The rewind comes last, so that its settings win over
// those made earlier in the same run.
int bhv_ModeWatch()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const std::int32_t requested = Get(self, mi_ActorModeCopy);
    // Only a request for the online mode is taken here; any other difference between the two
    // variables is left alone.
    if (requested != Get(self, mi_ActorMode) && requested == kModeOnline)
    {
        if (const ObjRef spawner = Get(self, mo_Spawner); spawner != kNoObject)
        {
            Enemies_Spawner::fn_Child_Activate(spawner, Get(self, mo_Now_Me));
        }
        fn_Cloth_Reset(me);
        fn_Body_SetParticles(me, Get(self, mo_Bone_Pelvis), 0, 1);
        fn_SetActorMode(me, kModeOnline);
        // Makes the two variables equal, so the next run does not go online a second time.
        Set(self, mi_ActorMode, requested);
    }
    // Catches a target written straight into mo_Target, also when it was emptied, and passes it
    // through fn_SetTarget. mo_LastTarget is then brought level, so this happens once per change.
    if (const ObjRef target = Get(self, mo_Target); target != Get(self, mo_LastTarget))
    {
        fn_SetTarget(me, target);
        Set(self, mo_LastTarget, target);
    }
    if (OBJ_GameObject* weapon = ObjectOf(GetAt(self, mao_Attachment, 0)))
    {
        AI_Mdf_EnableType9(weapon, 0, Get(self, mi_Weapon_Visual) == 1 ? 1 : 0);
    }
    if (Get(self, mi_ActorMode) == kModeOnline)
    {
        Online(me, self, object);
    }
    if (Get(self, mi_NoCameraHide) == 0)
    {
        Enemies::fn_Vis_SetElementsEnabled(me, Get(self, mo_Bone_Pelvis), 1);
    }
    if (Get(self, mi_State) == kModewatchStateFalling)
    {
        FallStill(me, self, object);
    }
    if (AI_Vcr_IsRewindFinishing() != 0)
    {
        RewindFinished(me, self, object);
    }
    return kGoOn;
}

} // namespace scripts::CrowMaster
