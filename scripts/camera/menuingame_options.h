// The game options word of the universe: the live settings (channel volumes, camera inversions and insert
// frequency, language, pad option, blood and three display flags) packed into it for a save and applied
// from the profile's word, and the option pages' commands. Procedures of the in-game menu object.
#pragma once

#include "engine/ai/aimessages.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::MenuInGame
{

// A volume level 0 to 9 in decibels: -96 at 0 or below, 0 at 9 or above, 20 log10(L / 9) between.
float LevelDecibels(std::int32_t level);
// The level nearest to the decibels (0 to 9); a level's own decibels give it back.
std::int32_t DecibelLevel(float decibels);

// ok 1 when the level lies in 0 to 9 (the channel takes the level's volume either way).
void fn_SetVolumeLevel(ObjRef menu, std::int32_t* ok, std::int32_t channel, std::int32_t level);
void fn_GetVolumeLevel(ObjRef menu, std::int32_t* level, std::int32_t channel);
void fn_PackVolumes(ObjRef menu);
void fn_ApplyVolumes(ObjRef menu);
void fn_PackCamera(ObjRef menu);
void fn_UnpackCamera(ObjRef menu);
void fn_PackPadOption(ObjRef menu);
void fn_UnpackPadOption(ObjRef menu);
void fn_PackFlags(ObjRef menu);
void fn_UnpackFlags(ObjRef menu);
void fn_PackLanguage(ObjRef menu);
void fn_PackOptions(ObjRef menu);
// The profile's word over the universe's language and profile bits, then every field but the language
// applied.
void fn_ApplyOptions(ObjRef menu);
// Commands 2000 to 2008, 3002 and 3003 in the message's first integer, the argument in its second.
void fn_OptionMessage(ObjRef menu, const AI_Message& message);

} // namespace scripts::MenuInGame
