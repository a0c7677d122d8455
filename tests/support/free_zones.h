// The live free zones of a fight manager, read back from its block in index order, so that a test checks
// what a caller put there (and what the ageing left) rather than the calls it made.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>
#include <vector>

struct FreeZoneEntry
{
    std::int32_t type = 0;
    std::int32_t id = 0;
    MATH_Vector start{};
    MATH_Vector axis{};
    float radius = 0.0f;
    float startDelay = 0.0f;
    float lifetime = 0.0f;
    float leaveTime = 0.0f;
    scripts::ObjRef source = scripts::kNoObject;
    scripts::ObjRef ignored = scripts::kNoObject;
};

std::vector<FreeZoneEntry> LiveFreeZones(scripts::ObjRef manager);
// The ids of the live zones, in index order.
std::vector<std::int32_t> LiveFreeZoneIds(scripts::ObjRef manager);
// The live zone of the id; null for none.
const FreeZoneEntry* FindFreeZone(const std::vector<FreeZoneEntry>& zones, std::int32_t id);
