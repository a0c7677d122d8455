// The player's words that the level and object models read (the hint manager and its choosers): each reads
// one variable of the player's block; an object that is not the player gives 0.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fni_GetPlayerInt1056(ObjRef player, std::int32_t* out);
void fni_GetPlayerInt5264(ObjRef player, std::int32_t* out);
void fni_GetPlayerInt1924(ObjRef player, std::int32_t* out);
void fni_GetPlayerInt4976(ObjRef player, std::int32_t* out);
// 1 when the player's word at byte 136 is 2.
void fni_IsPlayerState2(ObjRef player, std::int32_t* out);
// 1 while the player's movement set is forced special, else 1 when an interactive object of type 12
// within 3 m ahead of him, from 0.5 m below to 2 m above, is found; 0 otherwise.
void fni_WantsInterface(ObjRef player, std::int32_t* out);
// The interface has finished showing a life gain; the player keeps nothing of it.
void fn_LifeGainShown(ObjRef player);
// 1 when the player may take a checkpoint: alive, neither in the air nor dead, and not dropping off a hold
// (action 44).
void fn_CanTakeCheckpoint(ObjRef player, std::int32_t* out);
// 1 once the player's start-up has run to its end (its initialisation flag).
void fn_IsPlayerReady(ObjRef player, std::int32_t* out);
// The player's object of kind 0 (its main weapon) or 1 (its second); none for any other kind.
void fni_GetPlayerItem(ObjRef player, ObjRef* out, std::int32_t kind);

} // namespace scripts::Talvan
