// stand-in: the interface object's model is not built yet. Its difficulty level is the game state's int at
// byte 196; its procedures that the level, object and player models call log what they are handed in the
// stand-ins' log (talvan_calllog.h) while a test records, and its environment particles spawn nothing and
// its profile flags are only logged; its flag answers 0 (unless a test set another), so the player's upkeep
// runs whole.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Global
{

// The interface object's key.
inline constexpr std::uint32_t kObjectKey = 0x4e000254;

// The difficulty level, 0 to 3; the object is not read.
void fni_GetDifficulty(ObjRef object, std::int32_t* out);

// Enters the game stage of the code.
void fn_EnterArea(ObjRef global, std::int32_t stage);

// The ground particles of the kind for the material at the point.
void fn_GenerateEnvironmentParticles(ObjRef global, std::int32_t kind, std::int32_t material,
                                     const MATH_Vector& point, const MATH_Vector& direction);

// The player is lost; called every frame the loss holds.
void fn_OnPlayerDeath(ObjRef global);

// The interface object's flag that holds back the upkeep's second step; 0 unless a test set another.
void fnb_GetFlag(ObjRef global, std::int32_t* out);

// Records the bit of the id in the profile's second word of persistent flags (nothing with a skip flag).
void fn_RecordProfileFlag2(ObjRef global, std::int32_t id, std::int32_t skip);

} // namespace scripts::Global
