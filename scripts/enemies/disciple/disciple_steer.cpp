// The Disciple's steering direction and sight turning: the wanted sight becomes the steering direction
// (bent away from blocked cells while airborne or watching from state 56), and the sight turns toward it
// by a step that grows with the speed of what the Disciple does.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"

namespace scripts::Disciple
{
namespace
{
// The only state in which fn_Steer_Update goes on to its own steering while the Disciple is not
// airborne.
constexpr std::int32_t kWatchFromState = 56;
constexpr const char* kBelowHorizon =
    "AI Error: Worst Error - The Z Should always be Positive, otherwise we can get a bad sight";

// The eight grid probes round the Disciple, in the order of their numbers: whether each cell is free.
struct Probes
{
    // Indexes 0 to 2 lie one sight length ahead: straight, toward +x and toward -x. Indexes 3 to 5
    // repeat that at two lengths, and 6 and 7 are the +x and -x sides. ChoosePull relies on this
    // order.
    bool free[8];
};

// Samples the grid around v_Position along the stored sight and the object's x axis. At (10, 10,
// 0) with sight (0, 1, 0) and x axis (1, 0, 0), probe 4 tests the cell at (11, 12, 0).
Probes Probe(ObjRef me, OBJ_GameObject* object, const AI_Instance* self)
{
    const MATH_Vector s = Get(self, v_Sight);
    MATH_Vector x{};
    AI_Obj_GetAxisX(object, &x);
    const MATH_Vector s2 = COL_Mul(s, 2.0f);
    const MATH_Vector offsets[8] = {s, COL_Add(s, x),    COL_Sub(s, x), s2, COL_Add(s2, x), COL_Sub(s2, x),
                                    x, COL_Mul(x, -1.0f)};
    Probes p{};
    for (int i = 0; i < 8; ++i)
    {
        const MATH_Vector at = COL_Add(Get(self, v_Position), offsets[i]);
        std::int32_t free = 0;
        fnb_Grid_IsCellFree(me, &free, AI_Grid_GetCellAtPoint(&at));
        p.free[i] = free != 0;
    }
    return p;
}

// The local direction (x, y) to pull toward and its blend factor; keep means the wanted one, unchanged.
struct Pull
{
    bool keep;
    float x;
    float y;
    float factor;
};

// Tests from near to far, and the first match wins. If cells 1 and 2 are both blocked, the test of
// cell 2 comes first and the pull goes right. The small factor of 0.1 spreads such a turn over
// several calls.
Pull ChoosePull(const Probes& p)
{
    constexpr Pull kRight{false, 0.5f, -0.5f, 0.1f};
    constexpr Pull kLeft{false, -0.5f, -0.5f, 0.1f};
    // Both cells straight ahead must be free to keep the wanted direction; blocked diagonals do
    // not matter then.
    if (p.free[0] && p.free[3])
    {
        return {true, 0.0f, 0.0f, 1.0f};
    }
    if (!p.free[2])
    {
        return kRight;
    }
    if (!p.free[1])
    {
        return kLeft;
    }
    if (!p.free[5])
    {
        return kRight;
    }
    if (!p.free[4])
    {
        return kLeft;
    }
    if (p.free[6])
    {
        return {false, -0.5f, -0.5f, p.free[7] ? 1.0f : 0.5f};
    }
    if (p.free[7])
    {
        return {false, 0.5f, -0.5f, 0.5f};
    }
    // Reached when both sides are blocked as well: the wanted direction is kept, but with half the
    // blend.
    return {true, 0.0f, 0.0f, 0.5f};
}

// The base turning speed of the action's class.
float BaseSpeed(ObjRef me, const AI_Instance* self, std::int32_t a)
{
    const auto speed = [&](std::int64_t i) { return GetAt(self, f_TurnSpeeds, i); };
    // The classes are tested in order and the first yes decides, so an action that is both an
    // attack and interruptible turns at the attack speed. Moving a test changes the speed of every
    // action that fits two classes.
    if (Answers(fnb_Action_IsAttack, me, a))
    {
        return speed(3);
    }
    if (Answers(fnb_Action_IsInterruptible, me, a))
    {
        return speed(0);
    }
    if (Answers(fnb_Pursuit_IsTurning, me, a))
    {
        return speed(2);
    }
    if (Answers(fnb_Dodge_IsRunning, me, a))
    {
        return speed(5);
    }
    if (Answers(fnb_Move_IsRunning, me, a))
    {
        return speed(4);
    }
    if (InRange(a, 137, 144))
    {
        const bool alternative = (Get(self, mi_Motion_Flags) & 0x2) != 0;
        // Action 139 has its own entry in either mode: 6 with the motion flag set and 8 without.
        // The other actions of the range use 7 or 9, so action 140 with the flag clear takes entry
        // 9.
        return speed(alternative ? (a == 139 ? 6 : 7) : (a == 139 ? 8 : 9));
    }
    if (InRange(a, 130, 135))
    {
        // These actions use a fixed speed instead of an entry of f_TurnSpeeds, so changing the
        // table does not affect them.
        return 0.436332f;
    }
    return speed(1);
}

// Whether the sight stays as it is this frame: a slide outside attacks, or an attack on a target close by
// that asks the Disciple to hold.
bool HeldStill(ObjRef me, OBJ_GameObject* object, const AI_Instance* self, std::int32_t a)
{
    if (!Answers(fnb_Action_IsAttack, me, a))
    {
        return Get(self, f_Slide_Amount) > 0.0f;
    }
    const ObjRef target = Get(self, o_Target);
    OBJ_GameObject* other = ObjectOf(target);
    // The distance is squared, so 9 means 3 units, and a target at exactly 3 no longer holds the
    // sight. The target is asked only once it is known to be near.
    if (!other || AI_Obj_GetDistanceSqXY(object, other) >= 9.0f)
    {
        return false;
    }
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, target, 7, 0x20000000, 0);
    return yes != 0;
}
} // namespace

void fnv_Sight_GetWanted(ObjRef me, MATH_Vector* out)
{
    Procedure frame(me, kModel);
    *out = Get(frame.instance(), v_Sight_Wanted);
    // A zero wanted sight means that none is set, and the object's current sight stands in for it
    // so that callers still get a direction.
    if (IsZero(*out) && frame.object())
    {
        AI_Obj_GetSight(frame.object(), out);
    }
}

// Writes the steering direction to v_Airborne_Vector. On the ground, outside the watching state,
// it copies the wanted sight. Otherwise it bends away from blocked cells at once, and returns to
// the wanted sight only after a delay and in small steps.
void fn_Steer_Update(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    MATH_Vector wanted{};
    fnv_Sight_GetWanted(me, &wanted);
    std::int32_t onNetwork = 0;
    fnb_Network_IsOn(me, &onNetwork);
    if (Get(self, mi_SteerFlag) == 0 || Get(self, mi_Cinematic_State) == 4 || Get(self, mi_FrameStamp) < 2 ||
        onNetwork != 0 || (Get(self, mi_Airborne) == 0 && Get(self, mi_State) != kWatchFromState))
    {
        Set(self, v_Airborne_Vector, wanted);
        // Each path that follows the wanted sight directly or steers around something restarts the
        // hold, so the slow return below begins only after a full hold.
        Set(self, f_Steer_Hold, 1.0f);
        return;
    }
    fn_Grid_RestoreCell(me);
    MATH_Vector toward = wanted;
    float factor = 1.0f;
    // Without the airborne mark of mi_Airborne_Last no cells are probed, and toward stays equal to
    // wanted, which leads to the hold and the drift below.
    if (Get(self, mi_Airborne_Last) != 0)
    {
        const Pull pull = ChoosePull(Probe(me, object, self));
        MATH_Vector local{};
        if (pull.keep)
        {
            AI_Obj_DirToLocal(object, &wanted, &local);
        }
        else
        {
            local = {pull.x, pull.y, 0.0f};
        }
        factor = pull.factor;
        // Gives the chosen pull unit length before it goes to world space: (0.5, -0.5) becomes
        // about (0.71, -0.71).
        AI_Vec_NormalizeXY(&local);
        AI_Obj_DirToWorld(object, &local, &toward);
    }
    MATH_Vector steering = Get(self, v_Airborne_Vector);
    // A direction outside the 0.01 box around the wanted one means a detour, which is blended in
    // by the factor of the pull: 0.1 covers a tenth of the way per call.
    if (AI_Vec_IsInBox(&toward, &wanted, 0.01f) == 0)
    {
        MATH_Vector blended{};
        AI_Vec_Slerp(&steering, &toward, factor, &blended);
        Set(self, v_Airborne_Vector, blended);
        Set(self, f_Steer_Hold, 1.0f);
        return;
    }
    if (Get(self, f_Steer_Hold) > 0.0f)
    {
        // The hold runs down from 1 by the frame time, and the steering direction stays unchanged
        // meanwhile, so it does not swing back as soon as the way is clear.
        Set(self, f_Steer_Hold, Get(self, f_Steer_Hold) - AI_Time_GetFrameTime());
        return;
    }
    MATH_Vector drifted{};
    // The 0.05 is a share of the remaining angle per call, not per second, so the return slows as
    // it nears the wanted sight.
    AI_Vec_Slerp(&steering, &wanted, 0.05f, &drifted);
    Set(self, v_Airborne_Vector, drifted);
}

// Interruptible actions are excluded here, so the answer agrees with BaseSpeed, which gives those
// their own speed before it asks this question.
void fnb_Pursuit_IsTurning(ObjRef me, std::int32_t* out, std::int32_t action)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && !Answers(fnb_Action_IsInterruptible, me, action) && RunsBehaviour(self, af_Bhv_Pursuit) &&
                   Get(self, o_Target) != kNoObject
               ? 1
               : 0;
}

// Measures from v_Position to a point of the path: 1 picks the first, 2 the current and 3 the one
// before it. At index 4, 3 picks entry 3. The result is squared, and 0 also stands for an invalid
// index or an unknown choice.
void fnf_Path_DistanceSqXY(ObjRef me, float* out, std::int32_t which)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    const std::int32_t index = Get(self, mi_Path_Index);
    if (!self || index < 0 || index >= static_cast<std::int32_t>(v_Path.count))
    {
        return;
    }
    const MATH_Vector position = Get(self, v_Position);
    // Starting from the own position makes the distance 0 when no branch applies, such as 3 at
    // index 0.
    MATH_Vector point = position;
    if (which == 1)
    {
        point = GetAt(self, v_Path, 0);
    }
    else if (which == 2)
    {
        point = GetAt(self, v_Path, index);
    }
    else if (which == 3 && index > 0)
    {
        point = GetAt(self, v_Path, index - 1);
    }
    *out = DistanceSqXY(position, point);
}

// Turns the object toward v_Sight_Wanted, not toward the direction fn_Steer_Update writes. The
// action's class gives the base speed, a valid path scales it, and f_TurnStep carries the step
// from one call to the next.
void fn_Sight_Turn(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object || RunsBehaviour(self, af_Bhv_Blocking))
    {
        return;
    }
    const std::int32_t a = AI_Act_GetAction(object);
    // Leaves before f_TurnStep is written, so a held sight resumes with the step it had.
    if (HeldStill(me, object, self, a))
    {
        return;
    }
    float speed = BaseSpeed(me, self, a);
    std::int32_t onPath = 0;
    fni_Path_IsValid(me, &onPath);
    if (onPath != 0)
    {
        float d = 0.0f;
        fnf_Path_DistanceSqXY(me, &d, 2);
        // The path factor depends on the squared distance to the current path point, which choice
        // 2 asks for.
        speed *= common::fnf_Turn_PathFactor(d);
    }
    const bool driven = Get(self, mi_SightLock) != 0 || Get(self, f_PauseTimer) != 0.0f;
    bool turns = false;
    float step = common::fnf_Turn_Step(Get(self, f_TurnStep), driven, speed, AI_Time_GetFrameTime(), &turns);
    const MATH_Vector wanted = Get(self, v_Sight_Wanted);
    if (turns && !IsZero(wanted) && common::fnb_Turn_Toward(object, wanted, Get(self, v_Sight), &step, kBelowHorizon))
    {
        MATH_Vector sight{};
        // The sight is read back from the object, so v_Sight holds the direction the turn actually
        // reached, which may fall short of the wanted one.
        AI_Obj_GetSight(object, &sight);
        Set(self, v_Sight, sight);
    }
    // Stored even when nothing turned, because the next call builds its step from this value.
    Set(self, f_TurnStep, step);
    fn_Self_Update(me);
    const ObjRef target = Get(self, o_Target);
    if (target != kNoObject)
    {
        fn_Target_Set(me, target);
    }
}

} // namespace scripts::Disciple
