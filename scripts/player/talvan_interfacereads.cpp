// stand-in: see talvan_interfacereads.h.
#include "scripts/player/talvan_interfacereads.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/global.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_calllog.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto mf_ChargeStartTime = VarOf<float>(kVars, "mf_ChargeStartTime");
constexpr auto mf_ChargeStepTime = VarOf<float>(kVars, "mf_ChargeStepTime");

// A zero divisor gives 0, so a step time that was never set cannot produce an infinity.
float Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

// Rounds after scaling: a base of 250 gives 375 at level 0, 165 at level 2 and 250 otherwise.
void Scaled(ObjRef player, std::int32_t* out, float base)
{
    *out = AI_RoundToInt(base * DifficultyFactor(player));
}
} // namespace

// Any level other than 0 and 2, even one out of range, falls through to 1.0.
float DifficultyFactor(ObjRef player)
{
    std::int32_t difficulty = 0;
    Global::fni_GetDifficulty(player, &difficulty);
    return difficulty == 0 ? 1.5f : difficulty == 2 ? 0.66f : 1.0f;
}

void fni_DifficultyLife100(ObjRef player, std::int32_t* out)
{
    Scaled(player, out, 100.0f);
}

void fni_DifficultyLife250(ObjRef player, std::int32_t* out)
{
    Scaled(player, out, 250.0f);
}

void fni_WantsInterface(ObjRef player, std::int32_t* out)
{
    Procedure frame(player, kModel);
    *out = Get(frame.instance(), mb_MoveSetSpecial) != 0 ? 1 : 0;
}

// The state meant here is mi_MainWeaponHandPos, not the player's mi_SubState.
void fni_IsState2(ObjRef player, std::int32_t* out)
{
    Procedure frame(player, kModel);
    *out = Get(frame.instance(), mi_MainWeaponHandPos) == 2 ? 1 : 0;
}

// A start time of 0 or less counts as no charge. The fraction is not capped: a start of 10, a step
// of 2 and a game time of 13 give 1.5, so callers that need at most 1 must clamp it.
void fni_GetPowerTimeFraction(ObjRef player, float* out)
{
    Procedure frame(player, kModel);
    const float start = Get(frame.instance(), mf_ChargeStartTime);
    *out = start > 0.0f ? Ratio(AI_Time_GetGameTime() - start, Get(frame.instance(), mf_ChargeStepTime)) : 0.0f;
}

// Only logs the call; the player's variables stay untouched.
void fn_LifeGainShown(ObjRef player)
{
    LogStandIn("fn_LifeGainShown", player, {});
}

} // namespace scripts::Talvan
