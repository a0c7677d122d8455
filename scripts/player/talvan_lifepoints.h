// The player's life points: between 0 and the maximum, which the life upgrades collected and the difficulty
// factor (1.5 at level 0, 0.66 at level 2, 1 otherwise) give; losses start a short protection and are
// ignored while invulnerable; one point a second of real time comes back while the game state asks for it.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Talvan
{

void fn_GetDifficultyFactor(ObjRef actor, float* out);
// The factor times 25, 100 or 250, rounded.
void fn_GetScaledValue25(ObjRef actor, std::int32_t* out);
void fn_GetScaledValue100(ObjRef actor, std::int32_t* out);
void fn_GetScaledValue250(ObjRef actor, std::int32_t* out);
// Records the upgrade's bits (0 or less: only recomputes), the maximum from bits 0-8, then full life; a bit
// already held changes nothing.
void fn_UpgradeLife(ObjRef actor, std::int32_t bit);
void fn_SetMaxLifeHigh(ObjRef actor);
void fn_RestoreLife(ObjRef actor);
// A loss starts the protection timer for the seconds (none for 0).
void fn_AddLife(ObjRef actor, std::int32_t amount, float protection);
void fn_ChangeLife(ObjRef actor, std::int32_t amount);
void fni_GetLife(ObjRef actor, std::int32_t* out);
void fn_GetMaxLife(ObjRef actor, std::int32_t* out);
void fn_GetLifeUpgrades(ObjRef actor, std::int32_t* out);
void fn_RegenerateLife(ObjRef actor);
// The answer to the other actors' life queries: alive (protected while the timer runs) or dead.
void fn_UpdateCommLife(ObjRef actor);

} // namespace scripts::Talvan
