// stand-in: the camera's placement behaviours and the procedures around them (the busy and change flags of
// the movement tests, the screen fades, the inserts) are not built yet. Each logs its call in the player
// stand-ins' log (talvan_calllog.h) under "Camera::<name>". The registered behaviours log each frame they
// run and go on.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// Out 1 when a and b differ by more than 0.1 on some axis (the camera's busy flags are not consulted).
void fn_bPointMovedAndFree(ObjRef camera, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b);
// Out 1 when a and a2, or b and b2, differ by more than 0.3 on some axis (the camera's own change flag is
// not consulted).
void fn_bSegmentsMoved(ObjRef camera, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& a2,
                       const MATH_Vector& b, const MATH_Vector& b2);

void fn_EnterInsertMode(ObjRef camera);
void fn_ScreenFade(ObjRef camera, std::uint32_t colour, float fadeIn, float hold, float fadeOut);
void fn_FadeToBlack(ObjRef camera);
// The cut the camera makes when the player is hit: the sender, the hurt's sub-kind and its camera flag.
void fn_CC_OnPlayerHit(ObjRef camera, ObjRef sender, std::int32_t sub, std::int32_t flag);

// Registered behaviours.
int bhv_mode_follow();
int bhv_mode_debug_free();
int bhv_resume_mode();
int bhv_mode_fixed();
int bhv_mode_freelook();

} // namespace scripts::Camera
