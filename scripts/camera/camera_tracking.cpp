/*
 * Samples the main actor into the camera's variables and answers questions about its state.
 * fn_UpdateMainActorInfo stores the actor first, because the state queries address whatever
 * mo_MainActor holds, then turns changes of the combat code into fight events, keeps the jump and
 * hang stamps, and ends with the target point, the speed and the position. Several steps compare
 * with what the previous call left, so old values are read before they are overwritten. The state
 * queries go through Asks to fni_AskMainActorStateParam, which sends a message and reads the
 * answer's id. The sample takes mf_RealFrameTime and the camera clock as they stand, so both have
 * to be updated before it.
 */
#include "scripts/camera/camera_tracking.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vec3.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/camera_fightreaction.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_outercalls.h"
#include "scripts/player/talvan_walls.h"

#include <cmath>

namespace scripts::Camera
{
namespace
{
// Ids of the state questions; the sub-state is not part of the id but travels beside it in the
// message's i1.
constexpr std::int32_t kAction2 = 0x10000002;
constexpr std::int32_t kAction4 = 0x10000004;
constexpr std::int32_t kPosition1 = 0x20000001;
constexpr std::int32_t kPosition2 = 0x20000002;
constexpr std::int32_t kPosition3 = 0x20000003;
constexpr std::int32_t kPosition4 = 0x20000004;
constexpr std::int32_t kPosition9 = 0x20000009;
constexpr std::int32_t kLife1 = 0x40000001;
constexpr std::int32_t kLife2 = 0x40000002;
constexpr std::int32_t kStoredCommunication = 0xF0012E;
constexpr std::int32_t kNoStoredCode = 300;
constexpr std::int32_t kMoveStateNotHanging = 16;
constexpr std::int32_t kFightEventLeft = 413;
constexpr std::int32_t kFightEventEntered = 412;
constexpr std::int32_t kZoneFlagNoVerticalSmoothing = 0x20;
constexpr float kHighFall = 8.75f;
constexpr float kJumpWithin = 1.7f;

// Any answer other than 0 is a yes, whatever its value.
bool Asks(ObjRef camera, std::int32_t query, std::int32_t parameter)
{
    std::int32_t answer = 0;
    fni_AskMainActorStateParam(camera, &answer, query, parameter);
    return answer != 0;
}

// The main actor's sub-action code.
std::int32_t MoveState(ObjRef camera)
{
    Procedure frame(camera, kModel);
    std::int32_t moveState = 0;
    Talvan::fni_GetMoveState(Get(frame.instance(), mo_MainActor), &moveState);
    return moveState;
}

// Lets the tests that answer through a pointer stand inside conditions. The answer starts at 0, so
// one that is not written reads as no.
bool Query(void (*query)(ObjRef, std::int32_t*), ObjRef camera)
{
    std::int32_t answer = 0;
    query(camera, &answer);
    return answer != 0;
}

// A stamp of the camera clock later than the clock is from a clock that was reset: it becomes -1.
void DropFutureStamp(AI_Instance* self, Var<float> stamp, float now)
{
    if (Get(self, stamp) > now)
    {
        Set(self, stamp, -1.0f);
    }
}

// The actor travels as the event's sender, and the reply is dropped.
void SendFightEvent(ObjRef camera, ObjRef actor, std::int32_t id)
{
    AI_Message event;
    AI_Msg_Reset(&event);
    event.sender = actor;
    event.id = id;
    AI_Message reply;
    fnm_ProcessFightEvent(camera, &reply, &event);
}

// The stored value counts twice and the current one once: stored 6 and current 9 give 7. The share
// is fixed per call, whatever the frame time.
MATH_Vector Smoothed(const MATH_Vector& current, const MATH_Vector& stored)
{
    return {(current.x + 2.0f * stored.x) * 0.333333f, (current.y + 2.0f * stored.y) * 0.333333f,
            (current.z + 2.0f * stored.z) * 0.333333f};
}
} // namespace

void fn_UpdateMainActorInfo(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    const ObjRef actorRef = RefOf(actor);
    Set(self, mo_MainActor, actorRef);
    MATH_Vector sight{};
    AI_Obj_GetSight(actor, &sight);
    Set(self, mv_MainActorSight, sight);

    // Both flags are cleared on every call and raised again below only while a jump is stamped, so
    // neither outlives its jump.
    Set(self, mb_JumpWithin, 0);
    Set(self, mb_JumpBelowStart, 0);
    Set(self, mb_FramingActive, Get(self, mi_Fight_FoeCount) > 0 || Get(self, mo_Focus_Object) != kNoObject ? 1 : 0);

    const std::int32_t old = Get(self, mi_CombatCommState);
    std::int32_t code = 0;
    fni_GetCombatCommState(me, &code);
    // Stored before the events go out, so fni_GetCombatCommStateValue already gives the new code
    // while they are handled.
    Set(self, mi_CombatCommState, code);
    if (code != old)
    {
        // Leaving is sent before entering, and a change between two framed codes sends both: 8 to
        // 10 gives 413 and then 412, 8 to 0 gives 413 alone, 0 to 9 gives nothing.
        std::int32_t framed = 0;
        fnb_IsFramedCombatState(me, &framed, old);
        if (framed != 0)
        {
            SendFightEvent(me, actorRef, kFightEventLeft);
        }
        fnb_IsFramedCombatState(me, &framed, code);
        if (framed != 0)
        {
            SendFightEvent(me, actorRef, kFightEventEntered);
        }
    }

    float now = 0.0f;
    fnf_GetPlayTime(me, &now);
    // A stamp above 0 means that a jump or a hang is running, so one left from a later clock
    // reading would spoil the times measured from it.
    if (Get(self, mb_ExternallyDriven) != 0 || Get(self, mb_FirstFrame) != 0)
    {
        DropFutureStamp(self, mf_JumpStartTime, now);
        DropFutureStamp(self, mf_HangStartTime, now);
    }

    const bool hangs = Query(fnb_MainActor_IsAction4Sub3, me);
    // Position 9 with sub-state 5 stops the hang stamp, but hangs stays true there, which still
    // rules out a jump and keeps the lower head point below.
    const bool hanging = hangs && !Query(fnb_MainActor_IsPosition9Sub5, me);
    if (hanging)
    {
        // Stamped only when none is running, so the stamp stays at the start of the hang.
        if (Get(self, mf_HangStartTime) <= 0.0f)
        {
            Set(self, mf_HangStartTime, now);
        }
    }
    else if (Get(self, mf_HangStartTime) > 0.0f)
    {
        Set(self, mf_HangStartTime, -1.0f);
    }
    const float frameTime = Get(self, mf_RealFrameTime);
    // Goes toward 1 while the hang stamp stands and back toward 0 afterwards, by the unscaled
    // frame time: at 0.02 a call the full way takes 50 calls. A hang broken off halfway fades from
    // the value it had reached.
    const float blend = Get(self, mf_HangBlend) + (Get(self, mf_HangStartTime) > 0.0f ? frameTime : -frameTime);
    Set(self, mf_HangBlend, blend > 1.0f ? 1.0f : blend < 0.0f ? 0.0f : blend);

    const bool jumps = Query(fnb_MainActor_IsAction2Sub1, me) && !Query(fnb_MainActor_IsPosition3, me) &&
                       !Query(fnb_MainActor_IsPosition4, me) && !hangs;
    // Still the point of the previous call, so the jump's start height and the tests against it
    // work on smoothed heights, not on the actor's raw position.
    const MATH_Vector target = Get(self, mv_TargetPoint);
    if (jumps)
    {
        if (Get(self, mf_JumpStartTime) <= 0.0f)
        {
            Set(self, mf_JumpStartTime, now);
            Set(self, mf_JumpStartHeight, target.z);
        }
    }
    else if (Get(self, mf_JumpStartTime) > 0.0f)
    {
        Set(self, mf_JumpStartTime, -1.0f);
        Set(self, mf_JumpStartHeight, 0.0f);
    }
    if (Get(self, mf_JumpStartTime) > 0.0f)
    {
        const float start = Get(self, mf_JumpStartHeight);
        // With a start height of 10, a target at 9.9 counts as below the start, one at 11.5 as
        // within, and one at 12 sets neither flag.
        if (target.z < start)
        {
            Set(self, mb_JumpBelowStart, 1);
        }
        else if (target.z - start <= kJumpWithin)
        {
            Set(self, mb_JumpWithin, 1);
        }
    }

    MATH_Vector position{};
    AI_Obj_GetPosition(actor, &position);
    Set(self, mv_MainActorHead, MATH_Vector{position.x, position.y, position.z + (hangs ? 0.5f : 1.2f)});

    // The old point is kept here and also serves as the starting point of the smoothing, so this
    // comes before mv_TargetPoint is replaced.
    Set(self, mv_PrevTargetPoint, target);
    MATH_Vector smoothed{};
    fnv_SmoothTargetPoint(me, &smoothed, target);
    Set(self, mv_TargetPoint, smoothed);

    const bool first = Get(self, mb_FirstFrame) != 0;
    // Read before the new position is stored at the end; after that the distance moved would come
    // out as 0.
    const MATH_Vector last = Get(self, mv_MainActorPosition);
    if (first)
    {
        Set(self, mf_MainActorSpeed, 0.0f);
    }
    else if (frameTime > 0.0f)
    {
        // A paused frame keeps the last speed: d / 0 would stay in the speed for ever.
        const MATH_Vector moved{position.x - last.x, position.y - last.y, position.z - last.z};
        const float oldSpeed = Get(self, mf_MainActorSpeed);
        // The mean of the measured and the last speed, so standing still halves the speed each
        // frame, while a rise is held to 2 per unit of frame time. Example: with a last speed of
        // 1, moving 0.2 in 0.05 measures 4, the mean is 2.5, and the cap brings it down to 1.1.
        float speed = (MATH_Vec3Length(&moved) / frameTime + oldSpeed) * 0.5f;
        speed = std::fmin(speed, oldSpeed + 2.0f * frameTime);
        speed = std::fmax(speed, 0.0f);
        // Cuts off the long tail of halvings, so an actor at rest reaches a true 0.
        Set(self, mf_MainActorSpeed, speed < 0.00001f ? 0.0f : speed);
    }
    // The first frame has no earlier position to trust, so both positions are made equal and the
    // step between them is 0.
    Set(self, mv_MainActorPrevPosition, first ? position : last);
    Set(self, mv_MainActorPosition, position);
}

// Weighs the previous point against the actor's position, with a for x and y and v for z. A weight
// w moves the result 1 / (w + 1) of the way, so a weight of 0 follows at once. The weights count
// per call, whatever the frame time.
void fnv_SmoothTargetPoint(ObjRef camera, MATH_Vector* out, MATH_Vector previous)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef me = frame.self();
    MATH_Vector p{};
    AI_Obj_GetPosition(ObjectOf(kMainActor), &p);
    *out = p;
    // In these cases the actor's position is the answer as it is, with no lag from the previous
    // point.
    if (Get(self, mb_InstantPlacement) != 0 || Query(fnb_MainActor_IsFreeMoving, me))
    {
        return;
    }
    // A weight of 2 covers a third of the way each call; during a blend 1 covers half, so the
    // point lags less.
    float a = Query(fnb_IsBlendRunning, me) ? 1.0f : 2.0f;
    float v = 0.0f;
    const ObjRef zone = Get(self, mo_CurrentZone);
    std::int32_t zoneType = 0;
    std::int32_t zoneFlags = 0;
    Cam_Zone::fni_GetZoneType(zone, &zoneType);
    Cam_Zone::fni_GetFlags(zone, &zoneFlags);
    // The first matching branch decides: in such a fixed zone hanging and the position states
    // below no longer change either weight.
    if (Get(self, mi_SubMode) == kSubZone && ObjectOf(zone) && zoneType == kZoneFixed &&
        (zoneFlags & kZoneFlagNoVerticalSmoothing) == 0)
    {
        v = Query(fnb_MainActor_IsAction2Sub2, me) ? 1.0f : 3.0f;
    }
    else if (Query(fnb_MainActor_IsAction4Sub3, me))
    {
        // While hanging, sinking covers a quarter of the way each call and rising is followed at
        // once. Without a blend the horizontal weight goes from 2 to 4, a fifth of the way.
        v = p.z < previous.z ? 3.0f : 0.0f;
        a += 2.0f;
    }
    else if (Query(fnb_MainActor_IsPosition9Sub4, me))
    {
        v = 3.0f;
    }
    else if (Query(fnb_MainActor_IsPosition2, me) || Query(fnb_MainActor_IsPosition3Sub1, me) ||
             Query(fnb_MainActor_IsPosition3Sub3, me))
    {
        // Climbs are eased far more than descents: from 10 toward 11 gives (9 * 10 + 11) / 10 =
        // 10.1, from 10 toward 9 gives 9.5.
        v = p.z > previous.z ? 9.0f : 1.0f;
    }
    *out = {(a * previous.x + p.x) / (a + 1.0f), (a * previous.y + p.y) / (a + 1.0f),
            (v * previous.z + p.z) / (v + 1.0f)};
}

// Only computes the point: mv_Focus_Position is not written here, so the caller has to store the
// result before the next call can get any closer.
void fnv_Focus_SmoothPosition(ObjRef camera, MATH_Vector* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = MATH_Vector{};
    if (OBJ_GameObject* focus = ObjectOf(Get(self, mo_Focus_Object)))
    {
        MATH_Vector at{};
        AI_Obj_GetPosition(focus, &at);
        *out = Smoothed(at, Get(self, mv_Focus_Position));
    }
}

// Works as fnv_Focus_SmoothPosition does, on the sight. The blend goes component by component and
// is not brought back to unit length, so two different unit directions give a shorter vector.
void fnv_Focus_SmoothSight(ObjRef camera, MATH_Vector* out)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    *out = MATH_Vector{};
    if (OBJ_GameObject* focus = ObjectOf(Get(self, mo_Focus_Object)))
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(focus, &sight);
        *out = Smoothed(sight, Get(self, mv_Focus_Sight));
    }
}

// The code arrives as a float, so rounding matters: 12.9999 has to become 13, which is framed, and
// not 12, which is not. A result of 0 does not tell a stored 0 from the answer 300.
void fni_GetCombatCommState(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    AI_Message request;
    AI_Msg_Reset(&request);
    request.sender = frame.self();
    request.id = kStoredCommunication;
    AI_Message answer;
    Combat_Manager::fnm_ActorComm(&answer, camera::Resolved(camera::Key::CombatManager), &request);
    *out = answer.id == kNoStoredCode ? 0 : AI_RoundToInt(answer.vec1.x);
}

// Depends on the code alone, so the update can ask about the old code as well as the new one.
void fnb_IsFramedCombatState(ObjRef, std::int32_t* out, std::int32_t code)
{
    switch (code)
    {
    case 8:
    case 10:
    case 13:
    case 15:
    case 17:
    case 20:
    case 22:
    case 25:
        *out = 1;
        return;
    default:
        *out = 0;
    }
}

// Gives the code sampled by the last fn_UpdateMainActorInfo without sending a message, so it can
// lag behind fni_GetCombatCommState.
void fni_GetCombatCommStateValue(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mi_CombatCommState);
}

// The request is addressed to the actor in mo_MainActor, so the answer concerns the actor stored
// by the last update.
void fni_AskMainActorStateParam(ObjRef camera, std::int32_t* out, std::int32_t query, std::int32_t parameter)
{
    Procedure frame(camera, kModel);
    AI_Message request;
    AI_Msg_Reset(&request);
    request.sender = frame.self();
    request.id = query;
    request.i1 = parameter;
    AI_Message answer;
    Combat_Manager::fnm_ActorComm(&answer, Get(frame.instance(), mo_MainActor), &request);
    *out = answer.id;
}

void fnb_MainActor_IsAction2(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kAction2, 0) ? 1 : 0;
}

void fnb_MainActor_IsAction2Sub1(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kAction2, 1) ? 1 : 0;
}

void fnb_MainActor_IsAction2Sub2(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kAction2, 2) ? 1 : 0;
}

// Code 16 splits sub-state 3 between this test and fnb_MainActor_IsAction4Sub2OrSub3At16, so both
// have to keep using the same constant. The code is fetched only once the state itself is
// confirmed.
void fnb_MainActor_IsAction4Sub3(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kAction4, 3) && MoveState(camera) != kMoveStateNotHanging ? 1 : 0;
}

void fnb_MainActor_IsAction4Sub1(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kAction4, 1) ? 1 : 0;
}

void fnb_MainActor_IsAction4Sub7(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kAction4, 7) ? 1 : 0;
}

void fnb_MainActor_IsAction4Sub2OrSub3At16(ObjRef camera, std::int32_t* out)
{
    *out =
        Asks(camera, kAction4, 2) || (Asks(camera, kAction4, 3) && MoveState(camera) == kMoveStateNotHanging) ? 1 : 0;
}

void fnb_MainActor_IsPosition1(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition1, 0) ? 1 : 0;
}

void fnb_MainActor_IsPosition2(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition2, 0) ? 1 : 0;
}

void fnb_MainActor_IsPosition3(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition3, 0) ? 1 : 0;
}

void fnb_MainActor_IsPosition3Sub1(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition3, 1) ? 1 : 0;
}

void fnb_MainActor_IsPosition3Sub2(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition3, 2) ? 1 : 0;
}

void fnb_MainActor_IsPosition3Sub3(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition3, 3) ? 1 : 0;
}

void fnb_MainActor_IsPosition4(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition4, 0) ? 1 : 0;
}

void fnb_MainActor_IsPosition4Sub1(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition4, 1) ? 1 : 0;
}

void fnb_MainActor_IsPosition9Sub4(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition9, 4) ? 1 : 0;
}

void fnb_MainActor_IsPosition9Sub5(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition9, 5) ? 1 : 0;
}

void fnb_MainActor_IsPosition9Sub6(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kPosition9, 6) ? 1 : 0;
}

void fnb_MainActor_IsLife1Sub1(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kLife1, 1) ? 1 : 0;
}

void fnb_MainActor_IsLife2(ObjRef camera, std::int32_t* out)
{
    *out = Asks(camera, kLife2, 0) ? 1 : 0;
}

void fnb_MainActor_IsFallingHigh(ObjRef camera, std::int32_t* out)
{
    *out = 0;
    // Asked first, so the height is fetched only in action state 2. The limit itself does not
    // count as high: 8.75 gives 0 and 8.8 gives 1.
    if (!Asks(camera, kAction2, 0))
    {
        return;
    }
    Procedure frame(camera, kModel);
    float fallen = 0.0f;
    Talvan::fn_fGetFallHeight(Get(frame.instance(), mo_MainActor), &fallen);
    *out = fallen > kHighFall ? 1 : 0;
}

} // namespace scripts::Camera
