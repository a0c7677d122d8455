// The zones of a demo object: a zone set and the definition it names, written from zones by their ids.
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/collision/colwriter.h"

#include <cstdint>
#include <span>

namespace tvm_tools
{

struct DemoZone
{
    uint8_t id;
    ZoneDesc zone;
};

// The flags of a zone that is enabled and answers the zone queries.
inline constexpr uint8_t kDemoQueriedZone = 0x1 | 0x4;
// With it a zone is placed without its owner's scale: its centre and size are world lengths.
inline constexpr uint8_t kDemoUnscaledZone = 0x8;
// With it a zone goes through the actors' bodies (tools/demo/democollision.h): a limb's or a strike's zone,
// not a body's, which they would push off them.
inline constexpr uint8_t kDemoPassesBodies = 0x80;

// A sphere zone about `centre` (in its owner's frame).
inline ZoneDesc DemoSphereZone(const Vec3& centre, float radius, uint8_t flags = kDemoQueriedZone)
{
    return {flags, 2, 0, 0, "", centre, {}, radius, 0.0f};
}

// The set under `zoneSet` of the zones in their order, defined under `zoneDefinition`; `active` has bit n
// for each zone id n that takes part from the start.
void AddDemoZoneSet(WorldArchive& archive, uint32_t zoneSet, uint32_t zoneDefinition, std::span<const DemoZone> zones,
                    uint16_t active);

} // namespace tvm_tools
