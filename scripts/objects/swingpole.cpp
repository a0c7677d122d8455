/*
 * Leans a pole toward the player hanging on it, shakes it, and lets it swing out after release.
 * fn_Grab resets the motion state, fn_Swing poses the pole while it is held, and fn_Release starts
 * bhv_Settle on track 2, which runs until the amplitude has decayed to zero. They share the lean,
 * amplitude and phase kept in the instance variables. Poses are computed from the rest sight that
 * bhv_Init stores, not from the previous pose, so turning errors do not build up.
 */
#include "scripts/objects/swingpole.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/kit/vectors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scripts::SwingPole
{
namespace
{
// A fraction from 0 to 1 that scales the five-degree turn, not an angle.
constexpr auto mf_Lean = VarOf<float>(kVars, "mf_Lean");
constexpr auto mf_Amplitude = VarOf<float>(kVars, "mf_Amplitude");
constexpr auto mv_SwingDirection = VarOf<MATH_Vector>(kVars, "mv_SwingDirection");
constexpr auto mf_Phase = VarOf<float>(kVars, "mf_Phase");
constexpr auto mv_RestSight = VarOf<MATH_Vector>(kVars, "mv_RestSight");

constexpr std::uint32_t kSparksKey = 0x2E005B37;
constexpr float kFiveDegrees = 0.087266f;
// Radians per second, so a 1/60 s frame advances the phase by 0.5 and a full cycle takes about
// 0.21 s.
constexpr float kPhaseSpeed = 30.0f;
// Amplitude lost per second: a swing that starts at 1 dies out in half a second.
constexpr float kDecay = 2.0f;
constexpr float kFullLeanDistance = 2.5f;
constexpr float kLeanRate = 5.0f;
constexpr float kSparkAhead = 0.1f;
constexpr std::int32_t kSettling = 0x4010;
const MATH_Vector kUp{0, 0, 1};

// Steps the phase and the decaying amplitude by the frame; the oscillation of this frame.
float Oscillate(AI_Instance* self)
{
    const float dt = AI_Time_GetFrameTime();
    // Each call advances the stored state, so call this once per frame and pole; a second call
    // would double both speed and decay.
    const float phase = AI_Math_ModFloat(Get(self, mf_Phase) + kPhaseSpeed * dt, 2.0f * std::numbers::pi_v<float>);
    Set(self, mf_Phase, phase);
    // The floor at 0 makes the amplitude end on exactly 0, which the equality test in bhv_Settle
    // relies on.
    const float amplitude = std::max(Get(self, mf_Amplitude) - kDecay * dt, 0.0f);
    Set(self, mf_Amplitude, amplitude);
    return amplitude * std::cos(phase);
}

} // namespace

int bhv_Init()
{
    MATH_Vector sight{};
    AI_Obj_GetSight(AI_CurObject, &sight);
    Set(AI_CurInstance, mv_RestSight, sight);
    AI_Obj_ChangeExtendedBits(AI_CurObject, kSettling, 0);
    return kGoOn;
}

int bhv_Settle()
{
    AI_Instance* self = AI_CurInstance;
    const float oscillation = Oscillate(self);
    const MATH_Vector rest = Get(self, mv_RestSight);
    const MATH_Vector direction = Get(self, mv_SwingDirection);
    MATH_Vector axis{};
    AI_Vec_Cross(&rest, &direction, &axis);
    // With lean 0.8, 0.1 s after release the amplitude is 0.8 and the phase 3.0, giving about
    // -0.79 * 0.8 * 5 = -3.2 degrees, past rest to the far side.
    AI_Obj_SetSightAndUp(AI_CurObject, TurnedAbout(rest, axis, oscillation * Get(self, mf_Lean) * kFiveDegrees), kUp);
    if (Get(self, mf_Amplitude) == 0.0f)
    {
        AI_Obj_SetSightAndUp(AI_CurObject, rest, kUp);
        // Settled: the pole sleeps again until someone swings on it.
        AI_Obj_ChangeExtendedBits(AI_CurObject, AI_kWaitForMessage, 0);
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

void fn_Grab(ObjRef pole, std::int32_t grabType)
{
    Procedure frame(pole, kModel);
    AI_Instance* self = frame.instance();
    if (grabType == 0 || grabType == 1 || grabType == 2)
    {
        // Type 2 starts at full lean and shaking; types 0 and 1 start upright and, as Oscillate
        // only lowers the amplitude, lean without shaking.
        const float swing = grabType == 2 ? 1.0f : 0.0f;
        Set(self, mf_Lean, swing);
        Set(self, mf_Amplitude, swing);
        Set(self, mf_Phase, 0.0f);
    }
    else
    {
        Diag_Hook("SwingPole : Invalid grab type recieved.");
    }
    fn_Sparks(pole);
}

void fn_Swing(ObjRef pole, const MATH_Vector& playerPosition)
{
    Procedure frame(pole, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float oscillation = Oscillate(self);
    const MATH_Vector at = PositionOf(frame.self());
    MATH_Vector toPlayer{playerPosition.x - at.x, playerPosition.y - at.y, playerPosition.z - at.z};
    const MATH_Vector flat{toPlayer.x, toPlayer.y, 0.0f};
    // Only horizontal distance counts: 1.25 away gives half lean, 2.5 or more gives full lean.
    const float ratio = std::min(MATH_Vec3Length(&flat) / kFullLeanDistance, 1.0f);
    // Blends toward the target by 5 * dt, about 0.083 at 60 frames per second; the clamp keeps a
    // frame longer than 0.2 s from overshooting.
    const float w = std::clamp(kLeanRate * AI_Time_GetFrameTime(), 0.0f, 1.0f);
    const float lean = (1.0f - w) * Get(self, mf_Lean) + w * ratio;
    Set(self, mf_Lean, lean);
    // A player at the pole's own position gives no direction (and no turn) rather than a division by 0.
    MATH_Vec3Normalize(&toPlayer);
    const MATH_Vector rest = Get(self, mv_RestSight);
    MATH_Vector axis{};
    AI_Vec_Cross(&rest, &toPlayer, &axis);
    const MATH_Vector leaning = TurnedAbout(rest, axis, lean * kFiveDegrees);
    // Both turns share one axis and add up to lean * 5 * (1 + oscillation) degrees, so at full
    // lean the pole moves between 0 and 10 degrees.
    AI_Obj_SetSightAndUp(frame.object(), TurnedAbout(leaning, axis, lean * kFiveDegrees * oscillation), kUp);
}

void fn_Sparks(ObjRef object)
{
    static KeyCache keys({KeySpec{type::Object, kSparksKey}});
    keys.Refresh();
    Procedure frame(object);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    const MATH_Vector at = PositionOf(frame.self());
    AI_PartGen_AddEntry(keys.Object(0),
                        {at.x + kSparkAhead * sight.x, at.y + kSparkAhead * sight.y, at.z + kSparkAhead * sight.z},
                        {1, 0, 0}, {0, 0, 1}, {0, 1, 0}, nullptr);
}

void fn_Release(ObjRef pole)
{
    static KeyCache keys({KeySpec{type::Function, kSettleKey}});
    keys.Refresh();
    Procedure frame(pole, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    fn_Sparks(pole);
    MATH_Vector sight{};
    AI_Obj_GetSight(frame.object(), &sight);
    // The leaning sight gives bhv_Settle its swing plane, while mf_Lean keeps its last value and
    // so sets how wide the settling starts.
    Set(self, mv_SwingDirection, sight);
    Set(self, mf_Amplitude, 1.0f);
    Set(self, mf_Phase, 0.0f);
    AI_Flow_SwitchTrack(2, keys.Function(0));
    // The settling runs on a track, which a pole waiting for a message would never run.
    AI_Obj_ChangeExtendedBits(frame.object(), 0, AI_kWaitForMessage);
}

} // namespace scripts::SwingPole
