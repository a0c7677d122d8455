// Morvek's leaps: a quadratic curve from the start through the raised control point to the target, flown
// faster in its first half and slower in its second.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/pursuer/curve.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto mv_Jump_Start = V<MATH_Vector>("mv_Jump_Start");
constexpr auto mv_Jump_Target = V<MATH_Vector>("mv_Jump_Target");
constexpr auto mv_Jump_Control = V<MATH_Vector>("mv_Jump_Control");
constexpr auto mf_Jump_Elapsed = V<float>("mf_Jump_Elapsed");
constexpr auto mf_Jump_TotalTime = V<float>("mf_Jump_TotalTime");
constexpr auto mf_Jump_SpeedIn = V<float>("mf_Jump_SpeedIn");
constexpr auto mf_Jump_SpeedOut = V<float>("mf_Jump_SpeedOut");
constexpr auto mav_Jump_Bezier = RunOf<MATH_Vector>(kVars, "mav_Jump_Bezier");
} // namespace

void fn_Jump_Init(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const MATH_Vector start = Get(self, mv_Jump_Start);
    SetAt(self, mav_Jump_Bezier, 0, COL_Sub(Get(self, mv_Jump_Control), start));
    SetAt(self, mav_Jump_Bezier, 1, COL_Sub(Get(self, mv_Jump_Target), start));
    Set(self, mf_Jump_Elapsed, 0.0f);
}

void fnf_Jump_GetProgress(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const float total = Get(self, mf_Jump_TotalTime);
    *out = total != 0.0f ? Get(self, mf_Jump_Elapsed) / total : 0.0f;
}

void fn_Jump_AdvanceTime(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    float p = 0.0f;
    fnf_Jump_GetProgress(actor, &p);
    const float factor =
        p < 0.5f ? 1.25f + p * Get(self, mf_Jump_SpeedIn) : 0.75f + (p - 0.5f) * Get(self, mf_Jump_SpeedOut);
    Set(self, mf_Jump_Elapsed, Get(self, mf_Jump_Elapsed) + factor * AI_Time_GetFrameTime());
}

void fn_vJump_Update(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    if (Get(self, mf_Jump_TotalTime) == 0.0f)
    {
        Diag_Hook("JumpZone:: fn_vJump_Update: maf_Jump_TotalTime is equal to 0.0 seconds. Div by 0 will occur");
        *out = Get(self, mv_Jump_Start);
        return;
    }
    fn_Jump_AdvanceTime(actor);
    float t = 0.0f;
    fnf_Jump_GetProgress(actor, &t);
    fnv_Bezier(actor, out, t, MATH_Vector{}, GetAt(self, mav_Jump_Bezier, 0), GetAt(self, mav_Jump_Bezier, 1));
}

} // namespace scripts::Morvek
