// The effect natives of the function-native table (15400-15426, 15516, 15600-15602): arguments from the
// value stack, last first; "me" is the running instance's current object.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>

extern const AI_NativeRow AI_EffectRows[];
extern const std::size_t AI_EffectRowCount;
