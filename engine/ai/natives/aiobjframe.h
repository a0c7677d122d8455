// What every object native shares beyond the value-stack operations: the frame-time factor of the
// movement natives and the checked conversions of floats to integers.
#pragma once

#include <cstdint>

// The factor a movement native multiplies its vector or angle by: outside event-track playback 1; while a
// world's tracks play, the time the track advanced within the current event over the event's length, so
// that a value asked for in an event is spread over the whole event. An event without length (or none)
// gives 1: the whole value at once.
float AI_Obj_MovementFactor();

// Truncation toward zero; NaN gives 0 and values outside the range saturate.
std::int32_t AI_TruncToInt32(double value);
std::int64_t AI_TruncToInt64(double value);
