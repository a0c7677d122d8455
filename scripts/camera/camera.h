// stand-in: the camera's request procedure is not built yet. It logs the requests it is handed, while a
// test records, and answers the code -666.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <vector>

namespace scripts::Camera
{

inline constexpr std::int32_t kUnhandledAnswer = -666;

void fnm_ProcessRequest(ObjRef camera, AI_Message* answer, AI_Message* request);

std::vector<AI_Message>& RequestLog();
// Turns recording on or off; either way the log starts empty.
void RecordRequests(bool on);

} // namespace scripts::Camera
