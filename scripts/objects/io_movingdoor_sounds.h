// The moving door's sounds and the music request that ends its movements; they act on the current door.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::IO_MovingDoor
{

// Starts the sound in its group when it is set, and keeps its id in the handle.
void Play(Var<std::int32_t> handle, Var<std::uint32_t> sound, Var<std::int32_t> group);
// Fades the handle's sound out at once when it holds one.
void Stop(Var<std::int32_t> handle);
// Music request row 29 without a sound.
void EndOfMovement();

} // namespace scripts::IO_MovingDoor
