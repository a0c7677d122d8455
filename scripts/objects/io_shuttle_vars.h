// The shuttle's variable handles, made from its description, and what its two files share.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_shuttle_model.h"

#include <cstdint>

namespace scripts::IO_Shuttle
{

// Each handle ties a variable's name and C++ type to kVars. Being constexpr, it is built while
// compiling, and being inline, both shuttle files share one definition. The last argument counts
// from 0 to 49 in the order of these lines, without a gap or a repeat; a handle added in the
// middle breaks that count unless the later ones are renumbered.
inline constexpr auto mv_Axis = VarOf<MATH_Vector>(kVars, "mv_Axis", 0);
inline constexpr auto mf_PauseLeft = VarOf<float>(kVars, "mf_PauseLeft", 1);
// No handle here is a bool: a yes-or-no value has to be kept as a std::int32_t.
inline constexpr auto mi_ReverseRequest = VarOf<std::int32_t>(kVars, "mi_ReverseRequest", 2);
inline constexpr auto mf_Speed = VarOf<float>(kVars, "mf_Speed", 3);
inline constexpr auto mf_LegTime = VarOf<float>(kVars, "mf_LegTime", 4);
inline constexpr auto mv_Position = VarOf<MATH_Vector>(kVars, "mv_Position", 5);
inline constexpr auto mi_Returning = VarOf<std::int32_t>(kVars, "mi_Returning", 6);
inline constexpr auto mi_Phase = VarOf<std::int32_t>(kVars, "mi_Phase", 7);
inline constexpr auto mf_TurnedAngle = VarOf<float>(kVars, "mf_TurnedAngle", 8);
inline constexpr auto mf_Progress = VarOf<float>(kVars, "mf_Progress", 9);
inline constexpr auto mf_AngularSpeed = VarOf<float>(kVars, "mf_AngularSpeed", 10);
// BrakeDistance works out a length of this kind. From a speed of 6 at a steady rate of -2 for 3
// seconds it is 6 * 3 - 2 * 9 / 2 = 9. The rate passed there has to be negative, since a positive
// one would lengthen the way.
inline constexpr auto mf_BrakeDistance = VarOf<float>(kVars, "mf_BrakeDistance", 11);
inline constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime", 12);
inline constexpr auto mi_Finished = VarOf<std::int32_t>(kVars, "mi_Finished", 13);
// Rate turns a speed and a time into a value of this kind: a speed of 6 reached in 3 seconds needs
// a rate of 2. For 0 seconds it is infinite, so code that multiplies a rate by a time must allow
// for that.
inline constexpr auto mf_Accel = VarOf<float>(kVars, "mf_Accel", 14);
inline constexpr auto mf_Decel = VarOf<float>(kVars, "mf_Decel", 15);
inline constexpr auto mf_PrevSpeed = VarOf<float>(kVars, "mf_PrevSpeed", 16);
// A run keeps several values under one handle, so it is read and written with an index, where a
// VarOf handle takes none. The other two runs are mas_HeadingSounds and mav_Headings.
inline constexpr auto mai_HeadingReached = RunOf<std::int32_t>(kVars, "mai_HeadingReached", 17);
inline constexpr auto mi_StopRequested = VarOf<std::int32_t>(kVars, "mi_StopRequested", 18);
inline constexpr auto mi_Loop = VarOf<std::int32_t>(kVars, "mi_Loop", 19);
inline constexpr auto mf_AngularDecelTime = VarOf<float>(kVars, "mf_AngularDecelTime", 20);
inline constexpr auto mi_HasEnd = VarOf<std::int32_t>(kVars, "mi_HasEnd", 21);
inline constexpr auto mi_StartMessage = VarOf<std::int32_t>(kVars, "mi_StartMessage", 22);
inline constexpr auto mi_SoundRow = VarOf<std::int32_t>(kVars, "mi_SoundRow", 23);
inline constexpr auto mf_AngularAccel = VarOf<float>(kVars, "mf_AngularAccel", 24);
// The ms_ handles are std::uint32_t, the type Play takes for its event, while the mi_ ones are
// signed.
inline constexpr auto ms_Start2 = VarOf<std::uint32_t>(kVars, "ms_Start2", 25);
inline constexpr auto mas_HeadingSounds = RunOf<std::uint32_t>(kVars, "mas_HeadingSounds", 26);
inline constexpr auto mf_AngularDecel = VarOf<float>(kVars, "mf_AngularDecel", 27);
inline constexpr auto mi_StopMessage = VarOf<std::int32_t>(kVars, "mi_StopMessage", 28);
inline constexpr auto ms_LegEnd = VarOf<std::uint32_t>(kVars, "ms_LegEnd", 29);
inline constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode", 30);
inline constexpr auto mf_LegDuration = VarOf<float>(kVars, "mf_LegDuration", 31);
inline constexpr auto ms_Resume = VarOf<std::uint32_t>(kVars, "ms_Resume", 32);
inline constexpr auto mf_MaxSpeed = VarOf<float>(kVars, "mf_MaxSpeed", 33);
inline constexpr auto mf_LegAngle = VarOf<float>(kVars, "mf_LegAngle", 34);
inline constexpr auto mf_AccelTime = VarOf<float>(kVars, "mf_AccelTime", 35);
inline constexpr auto mf_AngularAccelTime = VarOf<float>(kVars, "mf_AngularAccelTime", 36);
inline constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner", 37);
inline constexpr auto mv_StartPosition = VarOf<MATH_Vector>(kVars, "mv_StartPosition", 38);
inline constexpr auto mf_MaxAngularSpeed = VarOf<float>(kVars, "mf_MaxAngularSpeed", 39);
inline constexpr auto mi_AxisCode = VarOf<std::int32_t>(kVars, "mi_AxisCode", 40);
inline constexpr auto mf_PauseAtStart = VarOf<float>(kVars, "mf_PauseAtStart", 41);
inline constexpr auto ms_Start1 = VarOf<std::uint32_t>(kVars, "ms_Start1", 42);
inline constexpr auto mi_OneWay = VarOf<std::int32_t>(kVars, "mi_OneWay", 43);
inline constexpr auto mi_AutoStart = VarOf<std::int32_t>(kVars, "mi_AutoStart", 44);
inline constexpr auto mf_PauseAtEnd = VarOf<float>(kVars, "mf_PauseAtEnd", 45);
inline constexpr auto mf_DecelTime = VarOf<float>(kVars, "mf_DecelTime", 46);
inline constexpr auto mav_Headings = RunOf<MATH_Vector>(kVars, "mav_Headings", 47);
inline constexpr auto mf_LegLength = VarOf<float>(kVars, "mf_LegLength", 48);
inline constexpr auto ms_Finish = VarOf<std::uint32_t>(kVars, "ms_Finish", 49);

// Zero is a real choice here, not a missing one: a zeroed value reads as sliding.
inline constexpr std::int32_t kSliding = 0;
inline constexpr std::int32_t kTurning = 1;
// The phase numbers do not rise in the order starting, moving, finishing: they are 2, 16 and 8.
// Compare them for equality only, since a less-than test would put finishing before moving.
inline constexpr std::int32_t kPhaseStarting = 2;
inline constexpr std::int32_t kPhaseMoving = 16;
inline constexpr std::int32_t kPhaseFinishing = 8;
// A negative mark keeps 0 free as a real value, and -1 is exact in a float, so it can be tested
// with ==.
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
