// Expects a loaded instance to hold its model as the description gives it: the variables file's
// descriptors (every row but the aliases, by name, with type, offset, count, dimensions and flags), the
// dimension words and starting words in the live block, and the functions of the tracks and events.
#pragma once

#include "engine/ai/aitypes.h"
#include "scripts/kit/description.h"

void ExpectLoadedAsDescribed(const AI_Instance* instance, const scripts::ModelDescription& description);
