// The interface-effect natives of the function-native table: the compound effect's components (15444-15456,
// 15459, 15461-15466) and the minimap's tracked objects (15515):
// arguments from the value stack, last first; "me" is the running instance's current object.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>

extern const AI_NativeRow AI_InterfaceEffectRows[];
extern const std::size_t AI_InterfaceEffectRowCount;
