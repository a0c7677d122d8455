// How the lever plays its sounds and marks the end of a movement for the music.
#pragma once

#include "scripts/kit/description.h"

#include <cstdint>

namespace scripts::RotatingLeverEx
{

// Nothing for an empty sound; music request row 1 when the lever's sounds go as music, else the sound
// event on the lever in its group. Runs in the lever's frame.
void Play(Var<std::uint32_t> sound);
// Music request row 29 without a sound.
void EndOfMovement();

} // namespace scripts::RotatingLeverEx
