// What the box's tracks and procedures share about its body: the two dynamics switches, the tip probe, the
// dust emitters and the bottom point.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

namespace scripts::IO_Box
{

// The body moves under gravity and collides with every zone kind.
void Release(OBJ_GameObject* box);
// The body rests and collides only through its resting zone kinds.
void Hold(OBJ_GameObject* box);
// Whether the body tips over the edge it stands on at this frame's rate; a frame time of 0 gives infinite
// rates, which the probe refuses.
bool TipsOver(OBJ_GameObject* box);
// Whether the body does not turn.
bool Unturning(OBJ_GameObject* box);
// Hides the level's shared dust emitter and the box's own (a reference, 0 for none).
void HideDust(std::uint32_t ownEmitter);
// The level's shared dust emitter.
OBJ_GameObject* SharedDust();
// The bottom of collision zone 0 (its world centre lowered by its size); the position for a box without
// that zone.
MATH_Vector BottomPoint(OBJ_GameObject* box);

} // namespace scripts::IO_Box
