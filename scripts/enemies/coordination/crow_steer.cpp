// The crow's steering towards a point, its steer target and slot of the fighting layout, and its
// wing-beat.
#include "scripts/enemies/coordination/crow.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vec3.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/crow_shared.h"
#include "scripts/enemies/coordination/crow_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Crow
{
namespace
{
// Works out a crow's velocity towards a goal, the point it steers for, its wing-beat rate and the
// centre of its slot in the fighting layout. The functions share the crow's variables: position
// and speed limits are read from them, and steer target, flap frequency and slot centre are
// written back. The slot search leaves its result in the combat manager, so the search has to run
// before the slot and its corners are read.
constexpr float kOffFollower = 0.25f;
constexpr float kStepLimit = 0.25f;
constexpr float kArrived = 0.0001f;
constexpr std::int32_t kLayoutMask = 63;
} // namespace

// A leader steers for the exact point; another crow gets 0.25 added on each axis, so (1, 2, 3)
// becomes (1.25, 2.25, 3.25).
void fn_SetSteerTarget(ObjRef crow, const MATH_Vector& point)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    const float off = Get(self, mi_IsLeader) != 0 ? 0.0f : kOffFollower;
    Set(self, mv_SteerTarget, COL_Add(point, MATH_Vector{off, off, off}));
}

void fnv_Steer(ObjRef crow, MATH_Vector* out, const MATH_Vector& goal, MATH_Vector* velocity)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    MATH_Vector toward = COL_Sub(goal, Get(self, mv_Position));
    const float distance = COL_Length(toward);
    // Written as a negated test so that a distance that is not a number also stops here. The
    // output is zero, but the caller's velocity keeps its value.
    if (!(distance > kArrived))
    {
        *out = MATH_Vector{};
        return;
    }
    // Caps the pull at a length of 0.25: a goal 2 away is scaled by 0.125, while a nearer goal
    // than the cap pulls by its real distance.
    if (distance > kStepLimit)
    {
        toward = COL_Mul(toward, kStepLimit / distance);
    }
    // Scales the pull to 60 steps a second: a frame of 1/60 adds it once, one of 1/30 twice.
    MATH_Vector v = COL_Add(*velocity, COL_Mul(toward, AI_Time_GetFrameTime() * 60.0f));
    const float maxSpeed = Get(self, mf_MaxSpeed);
    const float length = COL_Length(v);
    const float s = MATH_FMax(MATH_FMin(length, maxSpeed), 0.0f);
    const float slowRadius = Get(self, mf_SlowRadius);
    // A slow radius that is not positive never slows the crow (the data's value is a divisor).
    const bool slows = slowRadius > 0.0f && s > distance / slowRadius * maxSpeed;
    // With maximum speed 10, slow radius 4 and distance 1 the limit is 2.5, so a speed of 6 drops
    // to 2.5. The minimum speed applies only when the crow is not slowing, otherwise it could not
    // settle at the goal.
    const float speed = slows ? distance / slowRadius * maxSpeed : MATH_FMax(s, Get(self, mf_MinSpeed));
    // A zero velocity has no direction to scale and would divide by zero.
    if (length > 0.0f)
    {
        v = COL_Mul(v, speed / length);
    }
    *velocity = v;
    *out = v;
}

void fn_UpdateFlapFrequency(ObjRef crow)
{
    constexpr std::int32_t kActionFly = 7;
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    if (!self || AI_Act_GetAction(frame.object()) != kActionFly)
    {
        return;
    }
    // A draw of 5 gives 5 / 25 * 20 + 15 = 19.
    const float target = static_cast<float>(AI_Rand_Int(1, 25)) / 25.0f * 20.0f + 15.0f;
    // Capped at 1 so a long frame lands on the target instead of passing it: 0.2 seconds would
    // give 2.
    const float rate = MATH_FMin(10.0f * AI_Time_GetFrameTime(), 1.0f);
    const float frequency = Get(self, mf_FlapFrequency);
    const float next = frequency + (target - frequency) * rate;
    Set(self, mf_FlapFrequency, next);
    AI_Ani_SetSpeed(frame.object(), 0, next);
}

void fn_UpdateSlotCentre(ObjRef crow)
{
    Procedure frame(crow, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef target = Get(self, mo_Target);
    if (target == kNoObject)
    {
        return;
    }
    const ObjRef combat = Keys()[kCombatManager];
    Combat_Manager::fn_MatrixLayout_FindSlot(combat, target, Get(self, mo_Self), kLayoutMask);
    std::int32_t slot = -1;
    Combat_Manager::fni_MatrixLayout_GetFoundSlot(combat, &slot);
    Set(self, mi_LayoutSlot, slot);
    // Clears the centre so that the position of an earlier slot is not used again.
    if (slot == -1)
    {
        Set(self, mv_SlotCentre, MATH_Vector{});
        return;
    }
    MATH_Vector a{};
    MATH_Vector b{};
    Combat_Manager::fnv_MatrixLayout_GetFoundCornerA(combat, &a);
    Combat_Manager::fnv_MatrixLayout_GetFoundCornerB(combat, &b);
    Set(self, mv_SlotCentre, COL_Mul(COL_Add(a, b), 0.5f));
    if (Get(self, mi_LayoutCheck) != 0)
    {
        Diag_Hook("Crow::fn_UpdateSlotCentre : slot", {static_cast<float>(slot)});
        Diag_Hook("Crow::fn_UpdateSlotCentre : centre", {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f});
    }
}

// Refreshes the centre before reading it. Without a target the refresh returns early and the last
// stored centre is handed out.
void fnv_GetSlotCentre(ObjRef crow, MATH_Vector* out)
{
    fn_UpdateSlotCentre(crow);
    Procedure frame(crow, kModel);
    *out = Get(frame.instance(), mv_SlotCentre);
}

} // namespace scripts::Crow
