// The inert natives: handlers that take exactly their arguments, whatever their types, and leave a fixed
// result or none. Some reset the call context, the others leave it as the caller set it. The ids that
// share an effect with a stub of the general natives are entered under that same handler.
#pragma once

#include "engine/ai/airegistry.h"

#include <cstddef>

extern const AI_NativeRow AI_InertRows[];
extern const std::size_t AI_InertRowCount;
