// The attack shake: a short nod of the camera in the direction the main actor is hit from, started from
// the hit message and played out once a frame after the behaviours have placed the camera.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// The direction code is bits 11 to 13 of the message's integer; nothing unless enabled.
void fn_AttackShake_FromMessage(ObjRef camera, const AI_Message& message, std::int32_t enabled);
// Codes 1 to 4 shake from behind, ahead, the left and the right; 0, 5 and 6 do nothing; others are
// reported. A shake that runs keeps its phase under the new direction.
void fn_AttackShake_Start(ObjRef camera, std::int32_t direction);
void fn_AttackShake_Update(ObjRef camera);
void fn_AttackShake_Stop(ObjRef camera);

// The nod's angle at the phase (0 to 3) for a peak: rising to it at 1, down to minus it at 2, back to 0
// at 3, none from there on.
float AttackShakeAngle(float phase, float peak);

} // namespace scripts::Camera
