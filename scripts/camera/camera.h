// stand-in: the camera model is not built yet. Its request procedure logs the requests it is handed, while
// a test records, and answers the code -666; its time-scale step logs the scale in the player stand-ins'
// log (talvan_calllog.h) and changes nothing.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <vector>

namespace scripts::Camera
{

inline constexpr std::int32_t kUnhandledAnswer = -666;

void fnm_ProcessRequest(ObjRef camera, AI_Message* answer, AI_Message* request);
// The camera, as the slow motion's owner, runs the game at the scale.
void fn_SlowMotion_ApplyTimeScale(ObjRef camera, float scale);

std::vector<AI_Message>& RequestLog();
// Turns recording on or off; either way the log starts empty.
void RecordRequests(bool on);

} // namespace scripts::Camera
