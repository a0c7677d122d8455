// The shuttle's variable handles, made from its description, and what its two files share.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_shuttle_model.h"

#include <cstdint>

namespace scripts::IO_Shuttle
{

inline constexpr auto mv_Axis = VarOf<MATH_Vector>(kVars, "mv_Axis");
inline constexpr auto mf_PauseLeft = VarOf<float>(kVars, "mf_PauseLeft");
inline constexpr auto mi_ReverseRequest = VarOf<std::int32_t>(kVars, "mi_ReverseRequest");
inline constexpr auto mf_Speed = VarOf<float>(kVars, "mf_Speed");
inline constexpr auto mf_LegTime = VarOf<float>(kVars, "mf_LegTime");
inline constexpr auto mv_Position = VarOf<MATH_Vector>(kVars, "mv_Position");
inline constexpr auto mi_Returning = VarOf<std::int32_t>(kVars, "mi_Returning");
inline constexpr auto mi_Phase = VarOf<std::int32_t>(kVars, "mi_Phase");
inline constexpr auto mf_TurnedAngle = VarOf<float>(kVars, "mf_TurnedAngle");
inline constexpr auto mf_Progress = VarOf<float>(kVars, "mf_Progress");
inline constexpr auto mf_AngularSpeed = VarOf<float>(kVars, "mf_AngularSpeed");
inline constexpr auto mf_BrakeDistance = VarOf<float>(kVars, "mf_BrakeDistance");
inline constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime");
inline constexpr auto mi_Finished = VarOf<std::int32_t>(kVars, "mi_Finished");
inline constexpr auto mf_Accel = VarOf<float>(kVars, "mf_Accel");
inline constexpr auto mf_Decel = VarOf<float>(kVars, "mf_Decel");
inline constexpr auto mf_PrevSpeed = VarOf<float>(kVars, "mf_PrevSpeed");
inline constexpr auto mai_HeadingReached = RunOf<std::int32_t>(kVars, "mai_HeadingReached");
inline constexpr auto mi_StopRequested = VarOf<std::int32_t>(kVars, "mi_StopRequested");
inline constexpr auto mi_Loop = VarOf<std::int32_t>(kVars, "mi_Loop");
inline constexpr auto mf_AngularDecelTime = VarOf<float>(kVars, "mf_AngularDecelTime");
inline constexpr auto mi_HasEnd = VarOf<std::int32_t>(kVars, "mi_HasEnd");
inline constexpr auto mi_StartMessage = VarOf<std::int32_t>(kVars, "mi_StartMessage");
inline constexpr auto mi_SoundRow = VarOf<std::int32_t>(kVars, "mi_SoundRow");
inline constexpr auto mf_AngularAccel = VarOf<float>(kVars, "mf_AngularAccel");
inline constexpr auto ms_Start2 = VarOf<std::uint32_t>(kVars, "ms_Start2");
inline constexpr auto mas_HeadingSounds = RunOf<std::uint32_t>(kVars, "mas_HeadingSounds");
inline constexpr auto mf_AngularDecel = VarOf<float>(kVars, "mf_AngularDecel");
inline constexpr auto mi_StopMessage = VarOf<std::int32_t>(kVars, "mi_StopMessage");
inline constexpr auto ms_LegEnd = VarOf<std::uint32_t>(kVars, "ms_LegEnd");
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode");
inline constexpr auto mf_LegDuration = VarOf<float>(kVars, "mf_LegDuration");
inline constexpr auto ms_Resume = VarOf<std::uint32_t>(kVars, "ms_Resume");
inline constexpr auto mf_MaxSpeed = VarOf<float>(kVars, "mf_MaxSpeed");
inline constexpr auto mf_LegAngle = VarOf<float>(kVars, "mf_LegAngle");
inline constexpr auto mf_AccelTime = VarOf<float>(kVars, "mf_AccelTime");
inline constexpr auto mf_AngularAccelTime = VarOf<float>(kVars, "mf_AngularAccelTime");
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
inline constexpr auto mv_StartPosition = VarOf<MATH_Vector>(kVars, "mv_StartPosition");
inline constexpr auto mf_MaxAngularSpeed = VarOf<float>(kVars, "mf_MaxAngularSpeed");
inline constexpr auto mi_AxisCode = VarOf<std::int32_t>(kVars, "mi_AxisCode");
inline constexpr auto mf_PauseAtStart = VarOf<float>(kVars, "mf_PauseAtStart");
inline constexpr auto ms_Start1 = VarOf<std::uint32_t>(kVars, "ms_Start1");
inline constexpr auto mi_OneWay = VarOf<std::int32_t>(kVars, "mi_OneWay");
inline constexpr auto mi_AutoStart = VarOf<std::int32_t>(kVars, "mi_AutoStart");
inline constexpr auto mf_PauseAtEnd = VarOf<float>(kVars, "mf_PauseAtEnd");
inline constexpr auto mf_DecelTime = VarOf<float>(kVars, "mf_DecelTime");
inline constexpr auto mav_Headings = RunOf<MATH_Vector>(kVars, "mav_Headings");
inline constexpr auto mf_LegLength = VarOf<float>(kVars, "mf_LegLength");
inline constexpr auto ms_Finish = VarOf<std::uint32_t>(kVars, "ms_Finish");

inline constexpr std::int32_t kSliding = 0;
inline constexpr std::int32_t kTurning = 1;
inline constexpr std::int32_t kPhaseStarting = 2;
inline constexpr std::int32_t kPhaseMoving = 16;
inline constexpr std::int32_t kPhaseFinishing = 8;
inline constexpr float kNotSet = -1.0f;

// The sound event on the shuttle's music request row (nothing for none).
void Play(OBJ_GameObject* shuttle, const AI_Instance* self, std::uint32_t event);
// The request that ends the shuttle's sounds.
void StopSounds(OBJ_GameObject* shuttle);
// A rate that reaches the speed in the seconds: infinite for no time (a jump), 0 for no speed.
float Rate(float speed, float seconds);
// The distance that braking at the (negative) rate from the speed covers in the seconds.
float BrakeDistance(float seconds, float rate, float speed);

} // namespace scripts::IO_Shuttle
