// The compound-effect component natives of the function-native table (15444-15456, 15459, 15461-15466):
// arguments from the value stack, last first; "me" is the running instance's current object.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>

extern const AI_NativeRow AI_ComponentRows[];
extern const std::size_t AI_ComponentRowCount;
