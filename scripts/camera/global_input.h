// The interface object's per-pad stick state, sampled once a turn by its main track.
#pragma once

#include <cstdint>

struct AI_Instance;

namespace scripts::Global
{

// Takes the pad's sticks of this turn: the movement stick negated and at most length 1, its reference
// sample moved once the stick has left it for 0.05 s, and the camera stick negated.
void SamplePad(AI_Instance* self, std::int32_t pad, float now);

} // namespace scripts::Global
