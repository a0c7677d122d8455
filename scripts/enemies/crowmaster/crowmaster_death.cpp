// The CrowMaster's death: the ordinary death plays its dying action and a death line; the kill at once
// duplicates a soul figure that plays its half of the kill animation from the CrowMaster's frame, with
// matching halves of both pelvises hidden. The body then falls still, goes offline 5 s after the action
// and is destroyed 10.6 s later (at once in a listed world).
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidisplaylink.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/crowmaster/crowmaster_actions.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_held.h"
#include "scripts/enemies/crowmaster/crowmaster_messages.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_weapon.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <initializer_list>

namespace scripts::CrowMaster
{
namespace
{
// Two ways in lead to one way out. The ordinary death runs 170, 175, 176; the kill at once runs
// 171, 172, 175, 176. State 173 only rests, and no case in bhv_Death leaves it.
constexpr std::int32_t kStateDying = 170;
constexpr std::int32_t kStateKilled = 171;
constexpr std::int32_t kStateKillPlaying = 172;
constexpr std::int32_t kStateStill = 173;
constexpr std::int32_t kStateFalling = 175;
constexpr std::int32_t kStateRemoval = 176;
constexpr std::int32_t kDeathLine = 4;
// Just above zero, because a mf_Death_Elapsed of exactly 0 means that the fall has not started. It
// adds nothing noticeable to the 5 s.
constexpr float kFallStarted = 0.00001f;
constexpr float kHeadsDown = 0.75f;
constexpr float kOfflineAfter = 5.0f;
constexpr float kRemoveWait = 10.6f;
constexpr MATH_Vector kZoneCentre{0.0f, 0.0f, 1.35f};

// One kill action's look: the shape selections, the camera code, the graphic objects hidden on each pelvis
// and the soul's half of the animation.
struct KillLook
{
    std::int32_t action;
    std::int32_t selectionMe;
    std::int32_t selectionSoul;
    std::int32_t cameraCode;
    // In each row of kLooks the two hidden lists share no number and together cover 0 to 5, so
    // each element remains on one pelvis only. An initializer_list doesn't own its elements: these
    // live as long as kLooks because they are written in its initialiser, and a row filled from a
    // temporary list would dangle.
    std::initializer_list<std::int32_t> soulHidden;
    std::initializer_list<std::int32_t> bodyHidden;
    std::int32_t soulAction;
};
const KillLook kLooks[] = {
    {74, -1, -1, 14, {0, 2, 4}, {1, 3, 5}, 2},
    {75, -1, -1, 15, {0, 1, 2, 3}, {4, 5}, 4},
    {76, -1, -1, 15, {0, 1, 2, 3}, {4, 5}, 5},
    {77, 4, 5, 12, {2, 3, 4, 5}, {0, 1}, 7},
};

bool Waiting(OBJ_GameObject* object, AI_Instance* self)
{
    // Two separate reasons to wait: kWaitAction holds only until the action has ended, while bit 2
    // holds for as long as it is set, whatever the action does.
    const std::int32_t flags = Get(self, mi_WaitFlags);
    return ((flags & kWaitAction) != 0 && AI_Act_IsActionEnded(object) == 0) || (flags & 2) != 0;
}

void Hide(ObjRef object, std::initializer_list<std::int32_t> elements)
{
    // A reference that resolves to nothing is passed over, so callers need not check it.
    if (OBJ_GameObject* o = ObjectOf(object))
    {
        for (const std::int32_t n : elements)
        {
            AI_Vis_SetLevelEnabled(o, n, 0, 0);
        }
    }
}

void MakeSoul(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // The soul is duplicated once and kept in mo_Soul; a later call with the reference still set
    // reuses it.
    if (Get(self, mo_Soul) == kNoObject)
    {
        OBJ_GameObject* soul =
            AI_Obj_Duplicate(ObjectOf(Get(self, mo_Soul_Template)), Get(self, mv_Nav_Position), object);
        Set(self, mo_Soul, RefOf(soul));
        if (soul)
        {
            Enemies::fn_SetHolder(RefOf(soul), Get(self, mo_Now_Me));
            AI_Obj_SetWorldToMain(soul);
            AI_Obj_ChangeMiscFlags(soul, 2, 0);
        }
    }
    OBJ_GameObject* soul = ObjectOf(Get(self, mo_Soul));
    // Covers a failed duplication as well as a stored soul that is gone. The pelvis and head
    // references are then left untouched, and the steps below don't run.
    if (!soul)
    {
        return;
    }
    // Done on each call and not only after duplicating, since a reused soul may stand elsewhere.
    AI_Obj_CopyPlacement(soul, object);
    AI_Obj_SetUpdateDisabled(soul, 0);
    OBJ_GameObject* soulPelvis = AI_Ani_GetChannelObject(soul, 3);
    OBJ_GameObject* soulHead = AI_Ani_GetChannelObject(soul, 30);
    Set(self, mo_Soul_Pelvis, RefOf(soulPelvis));
    Set(self, mo_Soul_Head, RefOf(soulHead));
    // A missing channel is only logged. Without a pelvis the steps on it are skipped, but the soul
    // still exists and still gets its action in Killed.
    if (!soulPelvis)
    {
        Diag_Hook("CrowMaster: the soul has no pelvis channel");
    }
    if (!soulHead)
    {
        Diag_Hook("CrowMaster: the soul has no head channel");
    }
    if (soulPelvis)
    {
        // All six elements are switched on first, so that a reused soul doesn't keep those hidden
        // by an earlier look. Killed hides its own selection afterwards.
        for (std::int32_t n = 0; n < 6; ++n)
        {
            AI_Vis_SetLevelEnabled(soulPelvis, n, 0, 1);
        }
    }
    fn_ShapeChannels_Hide(me);
    if (soulPelvis)
    {
        if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
        {
            // The soul's pelvis takes over the animation state of the CrowMaster's, so both halves
            // begin from the same pose.
            AI_Obj_CopyAnimStateFrom(soulPelvis, pelvis);
        }
        AI_Mdf_SetDisabled(soulPelvis, 23, -1, 1);
    }
}

// The kill at once: the kill counter, the camera told, the soul made, and both halves of the animation
// started together.
void Killed(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t action)
{
    const ObjRef combat = Keys()[kCombatManager];
    Combat_Manager::fn_Counter_Increment(combat);
    std::int32_t answer = 0;
    Combat_Manager::fni_ActorCommInteract(&answer, Get(self, mo_Now_Me), Keys()[kCameraObject], 10);
    // Must come before mo_Soul and mo_Soul_Pelvis are read below, as it fills them.
    MakeSoul(me, self, object);
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    if (pelvis)
    {
        AI_Mdf_SetDisabled(pelvis, 23, -1, 1);
    }
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(object, &still);
    AI_Mdf_SetDisabled(object, 24, -1, 1);
    const ObjRef soul = Get(self, mo_Soul);
    OBJ_GameObject* soulPelvis = ObjectOf(Get(self, mo_Soul_Pelvis));
    // Needs the soul and both pelvises. The share comes first, then MakeUnique, and both precede
    // the Hide calls that give the two pelvises different elements.
    if (soul != kNoObject && soulPelvis && pelvis)
    {
        AI_Vis_ShareFrom(soulPelvis, pelvis);
        AI_Vis_MakeUnique(soulPelvis);
        fn_Visual_ShareChannels(me, soul, Get(self, mo_Soul_Pelvis));
        fn_Soul_SetTimeFactor(me, soul);
    }
    // Set whether or not a look is found, so bhv_Death does not run Killed again on the next pass
    // and count the kill twice.
    Set(self, mi_State, kStateKillPlaying);
    if (pelvis)
    {
        AI_Mdf_TriggerType47Entry(pelvis, 75);
    }
    // With no matching row the action is logged and soulAction stays at -1; a soul that exists is
    // still given that value below.
    const auto look =
        std::find_if(std::begin(kLooks), std::end(kLooks), [action](const KillLook& l) { return l.action == action; });
    std::int32_t soulAction = -1;
    if (look == std::end(kLooks))
    {
        Diag_Hook("CrowMaster: no kill look for the action", {static_cast<float>(action)});
    }
    else
    {
        fn_ShapeSelection_Apply(me, look->selectionMe, Get(self, mo_Now_Me));
        fn_ShapeSelection_Apply(me, look->selectionSoul, soul);
        fn_ActorComm_NotifyCamera(me, 10, look->cameraCode);
        // The CrowMaster loses part of its pelvis only when there is a soul to show the rest;
        // without one it stays whole.
        if (soul != kNoObject)
        {
            Hide(Get(self, mo_Soul_Pelvis), look->soulHidden);
            Hide(Get(self, mo_Bone_Pelvis), look->bodyHidden);
        }
        if (action == 74)
        {
            fn_Shape_Mdf46_Toggle(me, Get(self, mo_Channel30), 1, 0);
            fn_Shape_Mdf46_Toggle(me, soul, 0, 1);
            // Only action 74 uses the companion, which is moved to the CrowMaster before its own
            // action starts.
            if (OBJ_GameObject* companion = ObjectOf(Get(self, mo_Soul_Companion)))
            {
                AI_Obj_CopyPlacement(companion, object);
                AI_Act_SetAction(companion, 2);
            }
        }
        else
        {
            fn_Shape_Mdf46_Toggle(me, soul, 0, 0);
        }
        if (action == 77 && pelvis)
        {
            AI_Mdf_TriggerType47Entry(pelvis, 0);
        }
        soulAction = look->soulAction;
    }
    if (OBJ_GameObject* s = ObjectOf(soul))
    {
        AI_Act_SetAction(s, soulAction);
        // Set after the action, so that it applies to the new animation. If the CrowMaster is
        // already at frame 3, the soul starts at frame 3 too and the halves stay in step.
        AI_Ani_SetFrame(s, 0, AI_Ani_GetFrame(object, 0), 0);
    }
}

// The end of the fall: offline, then the removal wait.
void GoOffline(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    Set(self, mf_Remove_Timer, kRemoveWait);
    AI_Col_SetZoneCenter(object, 1, kZoneCentre);
    AI_Col_ChangeZoneMaskA(object, 0, -1);
    // The change of mode also keeps bhv_Death from calling this on each removal pass, which would
    // restart the 10.6 s every time.
    fn_SetActorMode(me, kModeOffline);
    Set(self, mi_State, kStateRemoval);
}

void Falling(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // Zero marks the first part of the fall, which waits until more than half of the animation is
    // through. The block then runs once, because the timer leaves zero at its end.
    if (Get(self, mf_Death_Elapsed) == 0.0f)
    {
        if (AnimationShare(object) <= 0.5f)
        {
            return;
        }
        // Skipped if the particles are already on; the fall clock is started all the same.
        if (Get(self, mi_Body_Particles) != 1)
        {
            for (Var<ObjRef> v : {mo_Bone_Pelvis, mo_Soul_Pelvis})
            {
                // In an ordinary death no soul need have been made, so its pelvis reference may be
                // unset.
                if (Get(self, v) != kNoObject)
                {
                    fn_Body_SetParticles(me, Get(self, v), 1, 0);
                }
            }
            if (Get(self, mb_Spawn_Remains) != 0)
            {
                fn_Template_SpawnAtActor(me);
            }
            fn_RobeSmoke_Toggle(me, 0);
            const MATH_Vector still{};
            // Speed and gravity both go to zero, so neither moves the body while it lies there.
            AI_Dyn_SetSpeed(object, &still);
            AI_Dyn_SetGravity(object, &still);
            AI_Col_ChangeGeometryFlags(object, 0, 255);
        }
        Set(self, mf_Death_Elapsed, kFallStarted);
    }
    // The clock stands at its tiny start value until the action ends, so the 0.75 s and 5 s count
    // from that moment and not from the start of the fall.
    if (AI_Act_IsActionEnded(object) == 0)
    {
        return;
    }
    const float elapsed = Get(self, mf_Death_Elapsed) + AI_Time_GetFrameTime();
    Set(self, mf_Death_Elapsed, elapsed);
    // Repeated on each pass from 0.75 s until the body goes offline, as are the two weapon calls
    // below from the end of the action. What is called here must bear being called again.
    if (elapsed >= kHeadsDown)
    {
        for (Var<ObjRef> v : {mo_Channel30, mo_Soul})
        {
            if (Get(self, v) != kNoObject)
            {
                fn_Shape_Mdf46_Toggle(me, Get(self, v), 0, 0);
            }
        }
    }
    fn_WeaponSlot_Disable(me, -1);
    fn_Weapon_Drop(me, 0);
    if (elapsed >= kOfflineAfter)
    {
        GoOffline(me, self, object);
    }
}

int Removal(AI_Instance* self, OBJ_GameObject* object)
{
    // Held at zero so that the exact comparison below works: with 0.01 s left and a frame of 0.016
    // s the timer becomes 0 and the object is destroyed in this same pass.
    const float left = std::max(Get(self, mf_Remove_Timer) - AI_Time_GetFrameTime(), 0.0f);
    if (Get(self, mf_Remove_Timer) > 0.0f)
    {
        Set(self, mf_Remove_Timer, left);
    }
    std::int32_t listed = 0;
    camera::fnb_IsNonPlayableWorld(kNoObject, &listed);
    // In a listed world the time left doesn't matter.
    if (listed == 0 && Get(self, mf_Remove_Timer) != 0.0f)
    {
        return kGoOn;
    }
    Diag_Hook("CrowMaster: removed", {static_cast<float>(Get(self, mo_Now_Me))});
    // The log line reads the instance, so it comes before the destruction. bhv_Death returns this
    // result at once and does not touch the object again.
    return AI_Obj_Destroy(object);
}
} // namespace

// Runs one pass of the death by mi_State. A case that breaks out returns kGoOn, the kill and
// resting states return StopTrack, and the removal returns what Removal gives it.
int bhv_Death()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (Get(self, mi_ActorMode) == kModeSetUp)
    {
        EnterOnline(me, self);
    }
    // Comes before the state is looked at, so a wait holds up every stage, the removal timer
    // included.
    if (Waiting(object, self))
    {
        return StopTrack();
    }
    const std::int32_t action = AI_Act_GetAction(object);
    switch (Get(self, mi_State))
    {
    case kStateDying:
        // The death line is spoken once, because the state moves on in the same pass.
        if (AI_Act_IsActionEnded(object) != 0)
        {
            fn_Dialog_RandomPlay(me, kDeathLine);
            Set(self, mi_State, kStateFalling);
        }
        break;
    case kStateKilled:
        Killed(me, self, object, action);
        return StopTrack();
    case kStateKillPlaying:
        // Called on each pass while the kill plays; the sound and the camera's code 11, which
        // answers the 10 sent by Killed, wait for the end of the action.
        fn_Soul_NotifyNearCamera(me, action);
        if (AI_Act_IsActionEnded(object) != 0)
        {
            AI_Snd_PlayEvent(object, 2, Keys()[kDeathSound]);
            std::int32_t answer = 0;
            Combat_Manager::fni_ActorCommInteract(&answer, Get(self, mo_Now_Me), Keys()[kCameraObject], 11);
            Set(self, mi_State, kStateFalling);
        }
        return StopTrack();
    case kStateStill:
        return StopTrack();
    case kStateFalling:
        Falling(me, self, object);
        break;
    case kStateRemoval:
        // The mode watch's own fall clock starts in the frame the fall does, one frame before this one's,
        // and may reach the removal first: the fall's end is made up for here.
        if (Get(self, mi_ActorMode) == kModeOnline)
        {
            GoOffline(me, self, object);
        }
        return Removal(self, object);
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::CrowMaster
