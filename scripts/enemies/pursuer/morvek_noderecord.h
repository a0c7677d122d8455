// The record a node of the pursuit's network carries in its custom data: the tentacle, animation-event,
// wall and end-reaction bytes (4, 5, 6 and 8) and the timed run's time and tentacle delay (12 and 16).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Morvek
{

struct NodeFields
{
    bool present = false;
    bool tentacles = false;
    bool eventEnd = false;
    bool wall = false;
    std::int32_t endReaction = 0;
    float time = 0.0f;
    float tentacleDelay = 0.0f;
};

// All zero without a node or without its record.
NodeFields NodeFieldsOf(ObjRef node);

} // namespace scripts::Morvek
