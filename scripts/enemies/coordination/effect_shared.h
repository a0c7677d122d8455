// What the event effects share: their start and stop messages, the rumble strength of their data, and
// the one running-state word each keeps in the instance record of its record key.
#pragma once

#include "engine/ai/aimessages.h"

#include <cstdint>

namespace scripts::effects
{

// 110, or 2 with 206; 111, or 2 with 207.
bool IsStart(const AI_Message& message);
bool IsStop(const AI_Message& message);
// The data's 0 to 155, raised by 100 when above 0.
float RumbleStrength(float data);
// The running state under the record key; nothing for a key of -1. The load answers -1 without a
// record holding a value.
void SaveRunState(std::int32_t recordKey, const char* text, std::int32_t value);
std::int32_t LoadRunState(std::int32_t recordKey, const char* text);

} // namespace scripts::effects
