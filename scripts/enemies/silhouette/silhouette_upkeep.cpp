// What the Silhouette keeps up beside its tracks: the frame's hurt data cleared, the slide it was given, the
// path requests, its gravity and its dissolve when it falls far from its location.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/silhouette/silhouette_answers.h"
#include "scripts/enemies/silhouette/silhouette_cinematic.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"

#include <algorithm>

namespace scripts::Silhouette
{
namespace
{
using common::InRange;

constexpr std::int32_t kNavFollowing = 1;
// Seconds put into mf_Nav_CheckDelay, which bhv_Update counts down; no search starts until it
// reaches 0.
constexpr float kNavRecheck = 3.0f;
// Added along the world's axes, not the target's facing: a target at (10, 20, 0) gives a
// destination of (16, 26, 0).
constexpr MATH_Vector kTargetOffset{6.0f, 6.0f, 0.0f};
constexpr std::int32_t kLinkFixedGravity = 0x8;
// Key under which the gravity float is held; setting, asking and removing must all use the same
// one.
constexpr std::int32_t kGravityKey = 4;
// State given by fn_Dissolve, inside the 160 to 180 range in which bhv_Update stops sliding and
// navigation.
constexpr std::int32_t kStateDissolve = 179;

// Turns the out-parameter question into a bool. Starting from 0 means an unanswered question
// counts as not idle.
bool FightIdle(ObjRef me)
{
    std::int32_t idle = 0;
    fnb_Fight_IsIdle(me, &idle);
    return idle != 0;
}

// Where a path request leads: beside the target when asked, else the fallback.
MATH_Vector TargetOrFallback(const AI_Instance* self)
{
    return Get(self, mb_PathOffsetTarget) != 0 ? COL_Add(Get(self, mv_Target_Position), kTargetOffset)
                                               : Get(self, mv_NavFallback);
}
} // namespace

// Puts the hurt variables back to rest at the end of the movement track. A field added to the hurt
// data needs its rest value here, or it carries over into the next hit.
void fn_Hurt_Reset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    // The kind marks whether there is hurt data at all; with kind 0 the other fields are left
    // untouched.
    if (Get(self, mi_HurtKind) == 0)
    {
        return;
    }
    for (const Var<std::int32_t> v : {mi_HurtKind, mi_HurtPower, mi_HurtType, mi_HurtDirection, mi_HurtExtra1,
                                      mi_HurtPush, mi_HurtOptions, mi_HurtExtra3})
    {
        Set(self, v, 0);
    }
    Set(self, mo_Attacker, kNoObject);
    Set(self, mo_HandWeapon, kNoObject);
    Set(self, mf_Hurt_Damage, 0.0f);
    // Rest is not zero for these three: two go back to -1 and mi_HurtExtra4 to 1.
    Set(self, mi_HurtExtra2, -1);
    Set(self, mi_Hurt380, -1);
    Set(self, mi_HurtExtra4, 1);
    Set(self, mv_AttackerPosition, MATH_Vector{});
    Set(self, mv_HurtFromBody, MATH_Vector{});
}

// Runs the slide's speed and remaining strength. Speed climbs to the limit at rate A while
// strength is left and falls at rate B once it is gone or the limit is exceeded.
void fn_Reaction_Slide_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float dt = AI_Time_GetFrameTime();
    float strength = Get(self, mf_Slide_Strength);
    float speed = Get(self, mf_Slide_Speed);
    const float limit = Get(self, mf_Slide_Limit);
    if (strength > 0.0f && speed < limit)
    {
        // With speed 2, rate 4, a frame of 0.5 and a limit of 3, the sum is 4 and is cut to 3. At
        // exactly the limit neither branch applies and the speed holds.
        speed = std::min(speed + Get(self, mf_Slide_SpeedA) * dt, limit);
    }
    else if (strength <= 0.0f || speed > limit)
    {
        speed = std::max(speed - Get(self, mf_Slide_SpeedB) * dt, 0.0f);
    }
    Set(self, mf_Slide_Speed, speed);
    // Tested after the speed was stored, so a finished slide still slows down to 0 over the
    // following frames.
    if (strength <= 0.0f)
    {
        return;
    }
    // Strength falls by the frame time, so it is the slide's remaining seconds. Clamping makes it
    // exactly 0, which the test at the end needs.
    strength = std::max(strength - dt, 0.0f);
    Set(self, mf_Slide_Strength, strength);
    MATH_Vector direction{};
    switch (Get(self, mi_Slide_Type))
    {
    case 1:
        direction = COL_Sub(PositionOf(Get(self, mo_Slide_Toward)), Get(self, mv_Nav_Position));
        break;
    case 2:
        direction = Get(self, mv_Slide_Dir);
        break;
    case 3:
        direction = Get(self, mv_Nav_Sight);
        break;
    default:
        break;
    }
    // Happens once per slide: next frame the strength is already 0 and the method returns earlier.
    // Without a direction in x or y no stop is sent.
    if ((direction.x != 0.0f || direction.y != 0.0f) && strength == 0.0f)
    {
        fn_Reaction_Slide_Stop(actor);
    }
}

// Starts a path search when the navigation state calls for one and switches to following if it
// finds a path. The fight has to be idle for every search.
void fn_Navigation_UpdateRequest(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    const bool leapOrNone = RunsBehaviour(self, mfn_Bhv_Leap) || !AI_Flow_GetTrackFunction(2);
    // States 53 to 59 block requests outright. A leap or an empty track 2 blocks them only while a
    // path is being followed.
    if (InRange(state, 53, 59) || (leapOrNone && Get(self, mi_Nav_State) == kNavFollowing))
    {
        return;
    }
    // Both checks come before the delay test, so they run each frame even while searching has to
    // wait.
    fn_Navigation_CheckBlocked(actor);
    fn_Navigation_CheckTargetMoved(actor);
    if (Get(self, mf_Nav_CheckDelay) != 0.0f)
    {
        return;
    }
    const bool hasTarget = Get(self, mo_Target) != kNoObject;
    bool searched = false;
    // Records that a search was made, because an old path index alone would not tell a new path
    // from an earlier one.
    const auto search = [&](const MATH_Vector& destination)
    {
        fn_Navigation_FindPath(actor, destination);
        searched = true;
    };
    // The navigation state is read again here, since the two checks above may have changed it.
    switch (Get(self, mi_Nav_State))
    {
    case kNavFollowing:
        Set(self, mf_Nav_CheckDelay, kNavRecheck);
        break;
    case 2:
    case 3:
        if (FightIdle(actor))
        {
            if (!hasTarget)
            {
                // Without a target, the engaged object serves as destination; with neither, no
                // search is made.
                if (Get(self, mo_Engaged) != kNoObject)
                {
                    search(PositionOf(Get(self, mo_Engaged)));
                }
            }
            else
            {
                search(TargetOrFallback(self));
            }
        }
        break;
    case 4:
        // State 4 searches only while there is no path, which an index of -1 stands for.
        if (Get(self, mi_Nav_PathIndex) == -1 && FightIdle(actor))
        {
            search(hasTarget ? TargetOrFallback(self) : PositionOf(Get(self, mo_Engaged)));
        }
        break;
    case 5:
        if (FightIdle(actor))
        {
            search(TargetOrFallback(self));
        }
        break;
    default:
        break;
    }
    // Following starts only if a search ran in this call and left a path; otherwise the state
    // stays and can search again next frame.
    if (!searched || Get(self, mi_Nav_PathIndex) == -1)
    {
        return;
    }
    Set(self, mi_Nav_State, kNavFollowing);
    // The early test already returned for these states, so this holds only when a call in between
    // changed the state.
    if (InRange(Get(self, mi_State), 53, 59))
    {
        Set(self, mi_EscapeResult, 2);
        Set(self, mf_Nav_CheckDelay, kNavRecheck);
        Play(actor, kIdleAction);
    }
}

// Sets a new gravity either at once or through a held float. Nothing happens when it already
// applies or the link flags fix it.
void fn_Gravity_SetIfChanged(ObjRef actor, std::int32_t smooth, const MATH_Vector& gravity)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    MATH_Vector current{};
    AI_Dyn_GetGravity(object, &current);
    // The comparison is exact in all three components, so the smallest difference counts as a
    // change.
    if ((current.x == gravity.x && current.y == gravity.y && current.z == gravity.z) ||
        (Get(self, mi_LinkFlags) & kLinkFixedGravity) != 0)
    {
        return;
    }
    if (smooth == 1)
    {
        // A float still held under this key is removed first, so that it cannot go on driving
        // gravity after the direct setting.
        std::int32_t held = 0;
        fnb_Player_Float_Exists(actor, &held, kGravityKey);
        if (held != 0)
        {
            fn_Player_Float_Remove(actor, kGravityKey);
        }
        AI_Dyn_SetGravity(object, &gravity);
        return;
    }
    // Values of smooth other than 1 come here; only the z component is handed on.
    fn_Player_Float_Set(actor, kGravityKey, 0, gravity.z, gravity.z, 0.25f);
}

// Begins the end of the actor: changes the action, enters the dissolve state, frees it from the
// grid, lets go of the weapon and kills the two attached objects. The unnamed float has no effect.
void fn_Dissolve(ObjRef actor, std::int32_t action, float)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Passing -1 keeps the action that is already playing.
    if (action != -1)
    {
        fn_Action_Change(actor, action, -1, 0, 1);
    }
    // A dead actor keeps its state, so dissolving cannot bring it back to an earlier one.
    if (Get(self, mi_State) != kStateDead)
    {
        Set(self, mi_State, kStateDissolve);
    }
    Set(self, mb_KeepOnGrid, 0);
    AI_Col_ChangeZoneMaskA(frame.object(), 0, 0x4);
    fn_HeldWeapon_Release(actor);
    fn_Kill_ByObject(actor, Get(self, mo_DuplicateBody), 1);
    fn_Kill_ByObject(actor, Get(self, mo_Bone_Pelvis), 1);
}

} // namespace scripts::Silhouette
