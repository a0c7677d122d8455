// What the time powers' procedures share: the objects they tell, the power effects (screen effect kind 26)
// and the ramp's one step.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::Talvan
{

ObjRef InterfaceObject();
// The two powers' state queries as conditions.
bool TimePowerOn(ObjRef actor);
bool SlowMotionOn(ObjRef actor);
// The interface's time-power display mode (0 off, 1 slow motion, 3 time power).
void ShowTimeDisplay(std::int32_t mode);
// A pad feedback request of type 1.
void TimeFeedback(float seconds, float a, float b);
// The time scale and the player's factor to the Enemies object (0x00100190 while ramping, 0x00100191 at
// the end) and to the camera (1000, 1001).
void TellTimeScale(ObjRef actor, std::int32_t managerId, std::int32_t cameraId, float scale, float factor);
// A new kind-26 effect of the player in the phase (26100: 1 running, 2 ending, 5 refused) for the power
// (26101: 0 rewind, 1 slow motion, 2 time power); its id.
std::int32_t NewPowerEffect(OBJ_GameObject* player, std::int32_t phase, std::int32_t power);
// The stored effect deleted (its id -1) or put in its ending phase; nothing when none is stored (the ids
// the effects get are positive: -1, and the 0 of fresh data, hold none).
void EndPowerEffect(OBJ_GameObject* player, AI_Instance* instance, Var<std::int32_t> effect, bool deleteIt);
// The value moved by the step; a step that is not finite (a NaN rate, an infinite one from data) goes
// straight to the phase's bound, so that a ramp always ends.
float RampStep(float value, float step, float bound);
// One frame of a ramp: slowing, the scale falls toward the least one and the factor rises toward its
// bound; recovering, both go back toward 1. The rates are per second, the step the frame time over the
// clock's scale; the scale ends within the least one and 1.
struct Ramp
{
    float scale;
    float factor;
};
Ramp RampFrame(Ramp ramp, bool slowing, float step, float scaleRate, float factorRate, float least, float factorBound);
// The ramp's values stored, handed to the clock and the player, and told to the Enemies object and the
// camera (0x00100190, 1000); a factor that is not finite becomes 1.
Ramp ApplyRamp(ObjRef actor, AI_Instance* instance, Var<float> scaleVar, Var<float> factorVar, Ramp ramp);
// 1 over the clock's scale, the scale taken at least at the least one a ramp goes to.
float InverseScale();
// A minimum scale from data, at least the least scale (0 would stop the game clock for good).
float LeastScale(float minimum);

} // namespace scripts::Talvan
