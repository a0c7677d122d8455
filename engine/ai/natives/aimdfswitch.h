// The modifier switch natives: modifiers switched on and off by type and key (falling back to a channel
// object of an animated object's owner), a float of a force source set by selector, and the object
// reference of the object-reference modifiers.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>
#include <cstdint>

struct OBJ_GameObject;
struct MDF_Modifier;

// One modifier: on leaves a music zone first (its leave messages when inside) and sets the disabled bit;
// off clears it.
void AI_Mdf_Switch(MDF_Modifier* modifier, std::int32_t on);
void AI_Mdf_SetDisabled(OBJ_GameObject* object, std::int32_t type, std::int32_t key, std::int32_t on);
void AI_Mdf_SetDisabledOnChannel(OBJ_GameObject* object, std::int32_t channel, std::int32_t type, std::int32_t key,
                                 std::int32_t on);
// Selectors: 0 inner range, 1 outer range, 3 amplitude jitter, 4 minimum and 5 maximum strength.
void AI_Mdf_SetType27Param(OBJ_GameObject* object, std::int32_t type, std::int32_t key, std::int32_t selector,
                           float value);
void AI_Mdf_SetType11Object(OBJ_GameObject* object, OBJ_GameObject* value);

extern const AI_NativeRow AI_MdfSwitchRows[];
extern const std::size_t AI_MdfSwitchRowCount;
