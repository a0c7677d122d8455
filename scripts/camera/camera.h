// The camera's synchronous entry for other models: every request (the player's, the enemies', the combat
// manager's dispatch, the camera's own message handler) is answered at once with a whole reply. Ids 200
// to 400 set or drop the focus object, 410 and 411 start or end a placement asked from outside, 22 ends
// the shots the player's move should end, and every other id is a fight or player event.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <vector>

namespace scripts::Camera
{

inline constexpr std::int32_t kUnhandledAnswer = -666;

void fnm_ProcessRequest(ObjRef camera, AI_Message* answer, AI_Message* request);
// The reply's id is the request's, whatever happened.
void fnm_ProcessFocusRequest(ObjRef camera, AI_Message* answer, AI_Message* request);
void fnm_ProcessPlacementRequest(ObjRef camera, AI_Message* answer, AI_Message* request);
// Not while the combat camera is locked, a fight is framed or the camera is out of its zone sub-mode;
// then only while the main actor moves at 1.5 or slower.
void fnb_Place_RequestAllowed(ObjRef camera, std::int32_t* out);
// Only without a focus object: the object, its distance from the camera within [20, 50], its position
// and sight.
void fn_Focus_Set(ObjRef camera, ObjRef object);
void fn_Focus_Clear(ObjRef camera);

// While a test records, every request handed to fnm_ProcessRequest, as it came; the requesters' tests
// read it. Turning recording on or off empties it.
std::vector<AI_Message>& RequestLog();
void RecordRequests(bool on);

} // namespace scripts::Camera
