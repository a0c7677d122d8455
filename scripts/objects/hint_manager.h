// stand-in: the hint manager is not built yet. Its listener of the main actor's requests logs each copy
// it is handed, while a test records.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <vector>

namespace scripts::Hint_Manager
{

inline constexpr std::uint32_t kObjectKey = 0x0B004619;

void fn_OnActorComm(ObjRef listener, AI_Message* answer, const AI_Message& request);

struct HeardRequest
{
    ObjRef listener;
    AI_Message request;
};
std::vector<HeardRequest>& HeardLog();
// Turns recording on or off; either way the log starts empty.
void RecordHeard(bool on);

} // namespace scripts::Hint_Manager
