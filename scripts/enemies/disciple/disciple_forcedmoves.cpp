// The Disciple moved by script: pushed along a direction or toward an object, slid to a point within a
// time, knocked back, placed beside another object, kept inside the fight manager's free zones; and the
// small setters that place and turn it at once.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_displace.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/procedure.h"

namespace scripts::Disciple
{
namespace
{
// Run after the object itself was moved or turned. The Disciple's own update comes first, then the
// same target is set again, so that what depends on the target is taken from the new placement.
void Refresh(ObjRef me, const AI_Instance* self)
{
    fn_Self_Update(me);
    const ObjRef target = Get(self, o_Target);
    if (target != kNoObject)
    {
        fn_Target_Set(me, target);
    }
}
} // namespace

void fn_Sight_Set(ObjRef me, const MATH_Vector& direction, std::int32_t stop)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    // The wanted direction is set together with the real one; otherwise the Disciple would turn
    // back toward the old one.
    fn_Sight_SetWanted(me, direction, 0);
    AI_Obj_SetSightAndUp(object, direction, MATH_ZAxis);
    if (stop != 0)
    {
        const MATH_Vector still{};
        AI_Dyn_SetSpeed(object, &still);
    }
    // Drops what is left of a turn in progress, which would otherwise carry on from the new
    // direction.
    Set(self, f_TurnStep, 0.0f);
    Refresh(me, self);
}

void fn_Position_Set(ObjRef me, const MATH_Vector& point, const MATH_Vector& direction)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !frame.object())
    {
        return;
    }
    AI_Obj_SetPosition(frame.object(), point);
    // A zero direction means keep the present facing. Both ways end in Refresh, since fn_Sight_Set
    // calls it itself.
    if (IsZero(direction))
    {
        Refresh(me, self);
        return;
    }
    fn_Sight_Set(me, direction, 0);
}

// One frame of a scripted move: the slide fields are packed into a ForcedMove, the shared code
// advances it, and its answer says whether to place, move or stop the Disciple.
void fn_Motion_Update(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const MATH_Vector position = Get(self, v_Position);
    const std::int32_t kind = Get(self, mi_Slide_Kind);
    common::ForcedMove move{.kind = kind,
                            .duration = Get(self, f_Slide_Amount),
                            .remaining = Get(self, f_Slide_AmountCopy),
                            .speed = Get(self, f_Motion_Speed),
                            .aimedSpeed = Get(self, f_Slide_Limit),
                            .rise = Get(self, f_Slide_LimitA),
                            .fall = Get(self, f_Slide_LimitB),
                            .direction = common::ForcedMove_Direction(kind, Get(self, o_Slide_Toward),
                                                                      Get(self, v_Slide_Direction), Get(self, v_Sight),
                                                                      position),
                            .start = Get(self, v_Slide_Start),
                            .end = Get(self, v_Slide_Target)};
    const common::ForcedMoveStep step = common::ForcedMove_Update(move, position, AI_Time_GetFrameTime());
    // These three fields carry the move over to the next frame. They must be written before
    // fn_Slide_Stop below, which clears them; written afterwards they would bring a finished move
    // back.
    Set(self, f_Motion_Speed, move.speed);
    Set(self, f_Slide_Amount, move.duration);
    Set(self, f_Slide_AmountCopy, move.remaining);
    if (step.place)
    {
        // The empty direction keeps the Disciple facing as it does while it slides.
        fn_Position_Set(me, step.point, {});
    }
    if (step.move)
    {
        Horde::fn_Move_By(me, step.by);
    }
    if (step.stop)
    {
        fn_Slide_Stop(me);
    }
}

// Starts a slide of kind 4 from the present position to the point. Both amounts begin at the full
// time; the copy is the one that counts as remaining, so a time of zero leaves fni_Slide_IsActive
// at 0.
void fn_Slide_Start(ObjRef me, const MATH_Vector& point, float seconds)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Slide_Flag, 1);
    Set(self, mi_Slide_Kind, 4);
    Set(self, v_Slide_Target, point);
    Set(self, v_Slide_Start, Get(self, v_Position));
    Set(self, v_Slide_Direction, MATH_Vector{});
    Set(self, f_Slide_Amount, seconds);
    Set(self, f_Slide_AmountCopy, seconds);
}

// Also ends a slide halfway, leaving the Disciple where it is. The target point and the limits A
// and B keep their old values, so a new move must set the ones it uses.
void fn_Slide_Stop(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Slide_Flag, 0);
    Set(self, mi_Slide_Kind, 0);
    Set(self, f_Slide_Amount, 0.0f);
    Set(self, f_Slide_AmountCopy, 0.0f);
    Set(self, v_Slide_Direction, MATH_Vector{});
    Set(self, v_Slide_Start, MATH_Vector{});
    Set(self, o_Slide_Toward, kNoObject);
    Set(self, f_Motion_Speed, 0.0f);
    Set(self, f_Slide_Limit, 0.0f);
}

// Judged by the remaining time alone, not by the slide flag or kind.
void fni_Slide_IsActive(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    *out = Get(frame.instance(), f_Slide_AmountCopy) > 0.0f ? 1 : 0;
}

void fn_Knockback_Update(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Knockback_On) == 0)
    {
        return;
    }
    common::Knockback knockback{true, Get(self, f_Knockback_Time), Get(self, f_Knockback_Ramp)};
    MATH_Vector velocity{};
    const bool on = common::Knockback_Update(knockback, Get(self, v_Knockback), Get(self, f_Knockback_Speed),
                                             AI_Time_GetFrameTime(), &velocity);
    // Time, ramp and the switch are stored even in the frame in which the knockback ends;
    // otherwise it would start over on the next call.
    Set(self, f_Knockback_Time, knockback.time);
    Set(self, f_Knockback_Ramp, knockback.ramp);
    Set(self, mi_Knockback_On, knockback.on ? 1 : 0);
    if (on && frame.object())
    {
        AI_Dyn_SetSpeed(frame.object(), &velocity);
    }
}

// Kinds 1, 3 and 4 look at the grid cell ahead, left and right. Any other kind has no cell to test
// and is answered with 1 once the general conditions hold.
void fni_Move_IsSideFree(ObjRef me, std::int32_t* out, std::int32_t kind)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0;
    std::int32_t sliding = 0;
    fni_Slide_IsActive(me, &sliding);
    // A slide in progress, the offline behaviour and the states 59 to 76 rule out every side
    // before the grid is asked.
    if (!self || InRange(Get(self, mi_State), 59, 76) || RunsBehaviour(self, af_Bhv_Offline) || sliding != 0)
    {
        return;
    }
    const Var<std::int32_t>* cell = kind == 1   ? &mi_Grid_CellAhead
                                    : kind == 3 ? &mi_Grid_CellLeft
                                    : kind == 4 ? &mi_Grid_CellRight
                                                : nullptr;
    *out = 1;
    if (cell)
    {
        fnb_Grid_IsCellFree(me, out, Get(self, *cell));
    }
}

void fn_AvoidRequest_EndOnActionEnd(ObjRef me)
{
    Procedure frame(me, kModel);
    // Only a request at value 2 is ended here, and only once the action is over; any other value
    // is left alone.
    if (Get(frame.instance(), mi_PushRequest) == 2 && frame.object() && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        fn_PushRequest_Clear(me);
    }
}

void fn_GoToRequest_EndOnActionEnd(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (Get(self, mi_MoveRequest) == 2 && frame.object() && AI_Act_IsActionEnded(frame.object()) != 0)
    {
        Set(self, mi_MoveRequest, 0);
    }
}

// Places the Disciple on the line from the object toward the point, at the given distance from the
// object. With the object at the origin, a point at (10, 0, 0) and a distance of 2 it lands at x
// 2, facing the object along negative x if asked, otherwise facing away.
void fn_Place_FromObject(ObjRef me, ObjRef object, float distance, const MATH_Vector& point, std::int32_t solid,
                         std::int32_t faceObject)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* other = ObjectOf(object);
    if (!self || !other || !frame.object())
    {
        return;
    }
    const MATH_Vector from = PositionOf(object);
    MATH_Vector d = COL_Sub(point, from);
    // A solid placement uses the full direction, height included; otherwise the direction is made
    // flat and the Disciple keeps its own height below.
    if (solid != 0)
    {
        MATH_Vector unit{};
        AI_Vec_Normalize(&d, &unit);
        d = unit;
    }
    else
    {
        AI_Vec_NormalizeXY(&d);
    }
    MATH_Vector placed = COL_Add(from, COL_Mul(d, distance));
    if (solid == 0)
    {
        placed.z = Get(self, v_Position).z;
    }
    fn_Position_Set(me, placed, faceObject != 0 ? COL_Mul(d, -1.0f) : d);
    // The collision zones get the same point in the same call, so they do not lag behind the body.
    AI_Col_SetZoneMatrixPosition(frame.object(), placed);
}

// Inside a zone the Disciple is moved out; outside one it may be sent toward the core of a near
// zone. The early exit for no hit points, cinematic states 4 and 7 and states 130 to 159 also
// skips the request and knockback updates at the end.
void fn_FreeZone_Steer(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_HP) == 0 || Get(self, mi_Cinematic_State) == 4 || Get(self, mi_Cinematic_State) == 7 ||
        InRange(Get(self, mi_State), 130, 159))
    {
        return;
    }
    const ObjRef zones = Keys()[kFightManager];
    const ObjRef actor = Get(self, o_Me);
    const MATH_Vector position = Get(self, v_Position);
    const MATH_Vector sight = Get(self, v_Sight);
    std::int32_t zone = -1;
    Enemies_FightManager::fni_FreeZone_IsIn(zones, &zone, -3, actor, 0, 0);
    if (zone == -1)
    {
        std::int32_t near = -1;
        Enemies_FightManager::fni_FreeZone_IsIn(zones, &near, -2, actor, 1, 0);
        std::int32_t moving = 0;
        fnb_MoveRequest_IsRunning(me, &moving);
        // A move already running is left to finish, so this does not replace its goal on each
        // call.
        if (near != -1 && moving == 0)
        {
            MATH_Vector border{};
            MATH_Vector core{};
            Enemies_FightManager::fnv_FreeZone_GetBorderPoint(zones, &border, near, 0, position, sight);
            Enemies_FightManager::fnv_FreeZone_GetClosestPoint(zones, &core, near, position);
            const MATH_Vector inward = COL_Sub(border, core);
            const MATH_Vector own = COL_Sub(position, core);
            // Compares squared distances from the core: with the border 3 units away and the
            // Disciple 5, 9 is less than 25 and it is sent in. If it is no farther out than the
            // border, nothing is requested.
            if (COL_Dot(inward, inward) < COL_Dot(own, own))
            {
                std::int32_t side = 0;
                // The way to the border is turned into a side relative to the sight, in the
                // numbering fni_Move_IsSideFree takes, so a blocked neighbouring cell holds the
                // move back.
                Horde::fni_Direction_Classify(me, &side, sight, COL_Sub(border, position), 1);
                std::int32_t free = 0;
                fni_Move_IsSideFree(me, &free, side);
                if (free != 0)
                {
                    fn_MoveRequest_Set(me, core);
                }
            }
        }
    }
    else
    {
        std::int32_t kind = 0;
        float value = 0.0f;
        Enemies_FightManager::fni_FreeZone_GetId(zones, &kind, zone);
        Enemies_FightManager::fnf_FreeZone_GetLeaveTime(zones, &value, zone);
        MATH_Vector core{};
        Enemies_FightManager::fnv_FreeZone_GetClosestPoint(zones, &core, zone, position);
        std::int32_t sliding = 0;
        fni_Slide_IsActive(me, &sliding);
        // This pair of zone and Disciple kinds comes first and gets a fixed push with no chosen
        // action, whatever the zone's own time is and even during a slide.
        if (kind == 4 && Get(self, mi_Disciple_Kind) == 2)
        {
            fn_PushRequest_Set(me, core, -1, 2.0f);
        }
        else if (InRange(kind, 1, 20) && sliding == 0)
        {
            MATH_Vector border{};
            Enemies_FightManager::fnv_FreeZone_GetBorderPoint(zones, &border, zone, 0, position, sight);
            // A zone that gives no time puts the Disciple on the border at once. The return also
            // skips the three updates at the end for this call.
            if (value == 0.0f)
            {
                fn_Position_Set(me, border, {});
                return;
            }
            // Settled: the zone's value is the time the way out may take, for the choice and the request.
            std::int32_t action = -1;
            fni_PushReaction_Choose(me, &action, -3, 1, core, value);
            // No fitting reaction was found, so the Disciple slides out instead. At nine tenths of
            // the time, a zone value of 2 gives a slide of 1.8, which is over before the time is
            // up.
            if (action == -1)
            {
                fn_Slide_Start(me, border, 0.9f * value);
            }
            else
            {
                fn_PushRequest_Set(me, core, action, value);
            }
        }
    }
    // Requests are cleared after the steering, so one whose action has ended still counts as it
    // stood during this call. The knockback comes last, and the speed it sets is the final one
    // given here.
    fn_AvoidRequest_EndOnActionEnd(me);
    fn_GoToRequest_EndOnActionEnd(me);
    fn_Knockback_Update(me);
}

} // namespace scripts::Disciple
