// The camera's manual control: whether the player is acting, whether a free look or a re-centre may
// start, and the requests to the transition behaviour that start and end the free look, the linked
// camera and the re-centre.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Camera
{

// out 1 while the player moves, presses or holds an action button, or the main actor is in a state that
// ends a free look.
void fnb_Input_IsManualActive(ObjRef camera, std::int32_t* out);
void fnb_FreeLook_IsAllowed(ObjRef camera, std::int32_t* out);
// Each does nothing in sub-mode 3 (a waypoint).
void fn_FreeLook_RequestEnter(ObjRef camera);
// Only in sub-mode 1.
void fn_FreeLook_RequestExit(ObjRef camera);
// Only in sub-mode 1: the player takes the camera's sight, the camera keeps the main actor's new sight and
// puts the actor back at the next zone placement, and the sub-mode becomes 0.
void fn_LeaveFreeLook(ObjRef camera);
void fn_LookAtLinkedZone(ObjRef camera);
void fn_LeaveAlternate(ObjRef camera);
// out 1 when the current zone allows manual control and no focus object is set.
void fnb_Recentre_IsAllowed(ObjRef camera, std::int32_t* out);
void fn_Recentre_Request(ObjRef camera);

} // namespace scripts::Camera
