// The gate with weapon-count rules, the player's shape and a video sequence. Procedures take the gate first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Gate62
{

inline constexpr std::uint32_t kVideoKey = 0x3b015df1;

// 1 while the current world lies before the start world S (a missing S gives 0).
void fn_Gate_IsBeforeStartWorld(ObjRef gate, std::int32_t* out);
// 1 when the main actor's count for its current weapon has reached 5; 0 without a main actor.
void fn_Gate_IsWeaponCountFive(ObjRef gate, std::int32_t* out);
// The main actor's shape; shape 1 also marks it in the universe. Nothing without a main actor.
void fn_Gate_GiveShape(ObjRef gate, std::int32_t shape);
// Event screen 8 while the universe shows event messages.
void fn_Gate_ShowEventMessage8(ObjRef gate);
// One step a run on track 2: the file video, then the typed video with its effect, game stage and menu notice,
// then the change to the main menu's world list; it does nothing once the three are done.
int bhv_Video();

} // namespace scripts::Gate62
