// Morvek's showing and hiding (a hidden Morvek is parked far from the level with its bodies), its body
// lights, its beam flare and the radial blur of its dashes.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfsprite.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/ai/natives/aivector.h"
#include "engine/ai/natives/aiview.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <cmath>
#include <utility>

namespace scripts::Morvek
{
namespace
{
// Drives what the player sees of the actor from state kept in its variables. bhv_Visuals is the
// regular entry: it replays a taunt, and in online mode matches visibility to the pursuit, turns
// the billboard, corrects the light and advances the flare. Visibility changes go through
// fn_Visuals_Show, whose hiding branch also stops the flare and the blur. Each timed effect has a
// start, an update and a stop that share one clock variable. The blur's update isn't called by
// bhv_Visuals, so it needs a caller of its own for as long as a blur runs.
constexpr std::int32_t kVisualsGlowPass = 27;
constexpr std::int32_t kBlurPass = 17;
// Modifier types that Hide disables and Show enables on each body. Both walk this one list, so a
// type added here is switched both ways.
constexpr std::int32_t kBodyTypes[] = {45, 38};
// An offset added to the actor's present position, not a fixed place in the world.
constexpr MATH_Vector kParking{20000.0f, 0.0f, 20000.0f};
// Body tentacles first, then the ground tentacles.
constexpr Var<ObjRef> kShowOrder[] = {mo_TentaculeOnBody_Ref_01, mo_TentaculeOnBody_Ref_02, mo_TentaculeOnBody_Ref_03,
                                      mo_TentaculeOnBody_Ref_04, mo_Tentacule_Ref_01,       mo_Tentacule_Ref_02,
                                      mo_Tentacule_Ref_03,       mo_Tentacule_Ref_04};

// Index 1 gives entry 99; anything else, including an index of 0 that was never toggled, gives 97.
std::int32_t LightEntry(std::int32_t index)
{
    return index == 1 ? 99 : 97;
}

// Switches things back on but moves nothing: the actor and its bodies stay at the parking place
// until other code positions them.
void Show(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    AI_Obj_SetUpdateDisabled(object, 0);
    // This flips the light index, so two shows in a row use different light entries.
    fn_BodyLight_Toggle(actor, 1);
    for (Var<ObjRef> body : kBodies)
    {
        if (OBJ_GameObject* b = ObjectOf(Get(self, body)))
        {
            AI_Obj_SetUpdateDisabled(b, 0);
            for (std::int32_t type : kBodyTypes)
            {
                AI_Mdf_SetDisabled(b, type, -1, 0);
            }
        }
    }
    for (Var<ObjRef> tentacle : kShowOrder)
    {
        if (OBJ_GameObject* t = ObjectOf(Get(self, tentacle)))
        {
            AI_Obj_SetDeactivated(t, 0);
        }
    }
    // The glow pass and modifier type 41 are switched on only in the pursuit mode, whereas Hide
    // switches the pass off in any mode.
    if (InPursuitMode(self))
    {
        GFX_SetPostEffect(kVisualsGlowPass, 1, 0, 1.0f);
        AI_Mdf_SetDisabled(object, 41, -1, 0);
    }
}

void Hide(ObjRef actor, AI_Instance* self, OBJ_GameObject* object)
{
    AI_Obj_SetUpdateDisabled(object, 1);
    fn_BodyLight_Toggle(actor, 0);
    fn_FX_BeamFlare_Stop(actor);
    fn_FX_RadialBlur_Stop(actor);
    // Must be read before the move below, since afterwards the actor's position is only the
    // parking place.
    const MATH_Vector p = PositionOf(actor);
    Set(self, mv_Nav_Position, p);
    // An actor at (100, 50, 10) is parked at (20100, 50, 20010). The bodies go to this same point,
    // wherever they stood before.
    const MATH_Vector parked{p.x + kParking.x, p.y + kParking.y, p.z + kParking.z};
    AI_Obj_SetPosition(object, parked);
    for (Var<ObjRef> body : kBodies)
    {
        if (OBJ_GameObject* b = ObjectOf(Get(self, body)))
        {
            for (std::int32_t type : kBodyTypes)
            {
                AI_Mdf_SetDisabled(b, type, -1, 1);
            }
            AI_Obj_SetUpdateDisabled(b, 1);
            AI_Obj_SetPosition(b, parked);
        }
    }
    for (Var<ObjRef> tentacle : kShowOrder)
    {
        if (OBJ_GameObject* t = ObjectOf(Get(self, tentacle)))
        {
            AI_Obj_SetUpdateDisabled(t, 1);
            AI_Obj_SetDeactivated(t, 1);
        }
    }
    GFX_SetPostEffect(kVisualsGlowPass, 0, 0, 0.0f);
}
} // namespace

// Any value of show but 0 shows. The present state isn't tested here, so a caller must hide only a
// shown actor: from x = 100 a first hide parks it at 20100, and a second would store 20100 as
// mv_Nav_Position and park it at 40100.
void fn_Visuals_Show(ObjRef actor, std::int32_t show)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (show != 0)
    {
        Show(actor, self, frame.object());
    }
    else
    {
        Hide(actor, self, frame.object());
    }
}

// Switching on moves to the other light entry; switching off resets the current entry and keeps
// the index, so the next switch on takes the other one.
void fn_BodyLight_Toggle(ObjRef actor, std::int32_t on)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis));
    // During a rewind that isn't finishing yet the call is dropped whole, so the index doesn't
    // flip either.
    if (!pelvis || (AI_Vcr_IsRewinding() != 0 && AI_Vcr_IsRewindFinishing() == 0))
    {
        return;
    }
    if (on != 0)
    {
        const std::int32_t index = Get(self, mi_BodyLight_Index) == 1 ? 2 : 1;
        Set(self, mi_BodyLight_Index, index);
        AI_Mdf_TriggerType47Entry(pelvis, LightEntry(index));
    }
    else
    {
        AI_Mdf_ResetType47(pelvis, LightEntry(Get(self, mi_BodyLight_Index)));
    }
    // Records the index as applied; otherwise bhv_Visuals would trigger the same light again.
    Set(self, mi_BodyLight_Shown, Get(self, mi_BodyLight_Index));
}

// Both parameters are set to 0 before the modifier is enabled, so the flare starts dark instead of
// at the values of an earlier one. fn_FX_BeamFlare_Update then shapes it from the start time.
void fn_FX_BeamFlare_Start(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* bone = ObjectOf(Get(self, mo_Bone_BeamFlare));
    if (!bone)
    {
        Diag_Hook("AI Error: bone beam flare is invalid");
    }
    AI_Mdf_SetType23Param(bone, 0, 10, 0.0f);
    AI_Mdf_SetType23Param(bone, 0, 0, 0.0f);
    AI_Mdf_SetDisabled(bone, 23, -1, 0);
    Set(self, mf_BeamFlare_StartTime, AI_Time_GetCurrent());
}

// Cuts the flare off without its fade and clears the start time, which makes the update idle.
void fn_FX_BeamFlare_Stop(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* bone = ObjectOf(Get(self, mo_Bone_BeamFlare));
    if (!bone)
    {
        return;
    }
    AI_Mdf_SetType23Param(bone, 0, 10, 0.0f);
    AI_Mdf_SetType23Param(bone, 0, 0, 0.0f);
    AI_Mdf_SetDisabled(bone, 23, -1, 1);
    Set(self, mf_BeamFlare_StartTime, 0.0f);
}

// Shapes the flare by its age t. Parameter 10 rises to 1 by 0.25, holds until 1.0 and falls to 0
// at 1.5; parameter 0 rises to 2 by 0.25, holds until 0.75 and also reaches 0 at 1.5. Nothing is
// written during a hold, so the last value of the rise stays: a last rising frame at 0.24 leaves
// 0.96 and 1.92.
void fn_FX_BeamFlare_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const float start = Get(self, mf_BeamFlare_StartTime);
    if (start == 0.0f)
    {
        return;
    }
    OBJ_GameObject* bone = ObjectOf(Get(self, mo_Bone_BeamFlare));
    const float t = AI_Time_GetCurrent() - start;
    // At t = 0.1 the parameters are 0.4 and 0.8.
    if (t < 0.25f)
    {
        AI_Mdf_SetType23Param(bone, 0, 10, t / 0.25f);
        AI_Mdf_SetType23Param(bone, 0, 0, 2.0f * t / 0.25f);
    }
    // At t = 1.25 this gives 0.5.
    if (t > 1.0f)
    {
        AI_Mdf_SetType23Param(bone, 0, 10, 1.0f - (t - 1.0f) / 0.5f);
    }
    // This fade starts earlier and is slower than the one above, but ends with it: t = 1.125 gives
    // 1.0.
    if (t > 0.75f)
    {
        AI_Mdf_SetType23Param(bone, 0, 0, 2.0f * (1.0f - (t - 0.75f) / 0.75f));
    }
    // The fades above have just gone below 0, for instance to -0.2 for parameter 10 at t = 1.6,
    // but the modifier is disabled in the same call.
    if (t > 1.5f)
    {
        AI_Mdf_SetDisabled(bone, 23, -1, 1);
        Set(self, mf_BeamFlare_StartTime, 0.0f);
    }
}

// Prepares the blur pass and sets the clock to 0. Parameter 5 starts at 0 and is the one that
// fn_FX_RadialBlur_Update animates; the others keep the values given here.
void fn_FX_RadialBlur(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // The pelvis must lie within 45 degrees of the camera's sight: its world position is tested, since
    // the screen vector says nothing about a point behind the camera.
    const MATH_Vector pelvis = PositionOf(Get(self, mo_Bone_Pelvis));
    const MATH_Vector screen = AI_View_ProjectPoint(0, pelvis);
    OBJ_GameObject* camera = ObjectOf(Keys()[kCamera]);
    // A missing camera counts as not seeing the pelvis, so no blur starts.
    const float seen = camera ? AI_Obj_GetDistanceInSightCone(camera, pelvis, 0.707107f, 2147483648.0f, 1) : 0.0f;
    if (seen == 0.0f)
    {
        Set(self, mf_RadialBlur_Time, 0.5f);
        return;
    }
    // Parameters 3 and 4 are offsets from the middle of the screen: a projected point of (0.75,
    // 0.5) gives 0.25 and 0.
    const std::pair<std::int32_t, float> parameters[] = {
        {0, 10.0f}, {1, 0.0f}, {2, 0.0f}, {3, screen.x - 0.5f}, {4, screen.y - 0.5f},
        {5, 0.0f},  {6, 0.3f}, {7, 1.0f}, {9, 255.0f}};
    for (const auto& [index, value] : parameters)
    {
        GFX_SetPostEffect(kBlurPass, 1, index, value);
    }
    Set(self, mf_RadialBlur_Time, 0.0f);
}

// Takes parameter 5 from 0 to -0.5 at time 0.1 and back to 0 at 0.15, then stops the blur. Times
// 0.05 and 0.125 both give -0.25.
void fn_FX_RadialBlur_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !(Get(self, mf_RadialBlur_Time) < 0.5f))
    {
        return;
    }
    // The frame's time is added before the value is used, so a single frame of 0.15 or longer goes
    // straight to the stop.
    const float t = Get(self, mf_RadialBlur_Time) + AI_Time_GetFrameTime();
    Set(self, mf_RadialBlur_Time, t);
    if (t < 0.1f)
    {
        GFX_SetPostEffect(kBlurPass, 1, 5, -0.5f * t / 0.1f);
    }
    else if (t < 0.15f)
    {
        GFX_SetPostEffect(kBlurPass, 1, 5, -0.5f * (1.0f - (t - 0.1f) / 0.05f));
    }
    else
    {
        fn_FX_RadialBlur_Stop(actor);
    }
}

// Duplicates the template at a random point on a circle of radius 10 around the teleport object,
// 0.5 above it. With an angle of 0 and the teleport at (100, 200, 0) the copy appears at (110,
// 200, 0.5).
void fn_FX_SpawnGround(ObjRef actor)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    OBJ_GameObject* templ = ObjectOf(Get(self, mo_Template_GroundFX));
    OBJ_GameObject* teleport = ObjectOf(Get(self, mo_Teleport_Level1));
    if (!templ || !teleport)
    {
        return;
    }
    const MATH_Vector x{1.0f, 0.0f, 0.0f};
    MATH_Vector axis{0.0f, 0.0f, 1.0f};
    MATH_Vector v{};
    // Turning about the z axis keeps v level, so the height differs from the teleport's only by
    // the added 0.5.
    AI_Vec_RotateAroundAxis(&x, &axis, AI_Rand_Float(0.0f, 6.283185f), &v);
    const MATH_Vector at = PositionOf(RefOf(teleport));
    AI_Obj_Duplicate(templ, {at.x + 10.0f * v.x, at.y + 10.0f * v.y, at.z + 10.0f * v.z + 0.5f}, teleport);
}

// May be called when no blur runs, as Hide does: the pass is switched off and the clock is put at
// its idle value again.
void fn_FX_RadialBlur_Stop(ObjRef actor)
{
    Procedure frame(actor, kModel);
    GFX_SetPostEffect(kBlurPass, 0, 0, 0.0f);
    Set(frame.instance(), mf_RadialBlur_Time, 0.5f);
}

namespace
{
// These handles are private to this source file; each is bound to the variable named in its
// string, whatever the constant itself is called.
constexpr auto kVisualsPursuitRunning = V<std::int32_t>("mb_Pursuit_Running");
constexpr auto kVisualsNavSight = V<MATH_Vector>("mv_Nav_Sight");
constexpr auto kVisualsTauntLast = V<std::int32_t>("mi_Taunt_Last");
constexpr auto mb_Taunt_Replayed = V<std::int32_t>("mb_Taunt_Replayed");
constexpr auto kVisualsTauntClock = V<float>("mf_Taunt_Clock");
constexpr auto kVisualsTauntClockPrev = V<float>("mf_Taunt_ClockPrev");
constexpr float kReplayAfter = 2.5f;

// FollowPursuit reads the present visibility from this object flag rather than from a variable of
// its own.
bool Hidden(OBJ_GameObject* object)
{
    return (static_cast<std::uint32_t>(AI_Obj_GetControlFlags(object)) & OBJ_SF_HIDDEN) != 0;
}

// In the pursuit the Morvek is seen while a pursuit runs. Only a change shows or hides it: a hidden
// Morvek hidden again would be parked another 20000 units away every frame.
void FollowPursuit(ObjRef actor, const AI_Instance* self, OBJ_GameObject* object)
{
    const bool wanted = Get(self, kVisualsPursuitRunning) != 0;
    // Equal values mean a mismatch: wanted and hidden calls for a show, unwanted and not hidden
    // for a hide.
    if (wanted == Hidden(object))
    {
        fn_Visuals_Show(actor, wanted ? 1 : 0);
    }
}

// The billboard stands on the Morvek with its up axis towards the camera on the ground plane.
void FaceCamera(const AI_Instance* self)
{
    OBJ_GameObject* billboard = ObjectOf(Get(self, mo_FX_Billboard));
    if (!billboard)
    {
        return;
    }
    const MATH_Vector at = Get(self, mv_Nav_Position);
    const MATH_Vector camera = PositionOf(Keys()[kCamera]);
    MATH_Vector d{camera.x - at.x, camera.y - at.y, 0.0f};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A camera straight above or below leaves a length of 0, and the stored sight is used instead
    // of dividing by it. An offset of (3, 4) has length 5 and gives (0.6, 0.8, 0).
    d = length > 0.0f ? MATH_Vector{d.x / length, d.y / length, 0.0f} : Get(self, kVisualsNavSight);
    AI_Obj_SetUpAndSight(billboard, {0.0f, 0.0f, 1.0f}, d);
    AI_Obj_SetPosition(billboard, at);
}
} // namespace

int bhv_Visuals()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // True only on the pass where the clock crosses 2.5: 2.48 before and 2.51 now fires, and the
    // next pass doesn't. A last taunt of -1 leaves nothing to replay, and the replayed flag blocks
    // a second replay if the clock crosses again.
    if (Get(self, kVisualsTauntClock) >= kReplayAfter && Get(self, kVisualsTauntClockPrev) < kReplayAfter &&
        Get(self, mb_Taunt_Replayed) == 0 && !RunsBehaviour(Keys()[kIdleFn]) && Get(self, kVisualsTauntLast) != -1)
    {
        fn_Dialog_EndSpeech(me);
        fn_Dialog_Taunt(me, 1);
        Set(self, mb_Taunt_Replayed, 1);
    }
    if (Get(self, mi_ActorMode) == kModeOnline)
    {
        if (InPursuitMode(self))
        {
            FollowPursuit(me, self, object);
        }
        FaceCamera(self);
        const std::int32_t index = Get(self, mi_BodyLight_Index);
        // Index 2 triggers entry 97 and resets 99; index 1 does the opposite, so one entry is left
        // lit.
        if (index != Get(self, mi_BodyLight_Shown))
        {
            if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
            {
                AI_Mdf_TriggerType47Entry(pelvis, LightEntry(index));
                AI_Mdf_ResetType47(pelvis, LightEntry(index == 1 ? 2 : 1));
            }
            Set(self, mi_BodyLight_Shown, index);
        }
        fn_FX_BeamFlare_Update(me);
    }
    // Stands outside the online test, so it also runs in other actor modes. The flare is stopped
    // rather than resumed, and clearing the flag lets a taunt be replayed after the rewind.
    if (AI_Vcr_IsRewindFinishing() != 0)
    {
        if (InPursuitMode(self))
        {
            FollowPursuit(me, self, object);
        }
        fn_FX_BeamFlare_Stop(me);
        if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
        {
            AI_Mdf_ResetType47(pelvis, 50);
            AI_Mdf_ResetType47(pelvis, 60);
        }
        Set(self, mb_Taunt_Replayed, 0);
    }
    return kGoOn;
}

} // namespace scripts::Morvek
