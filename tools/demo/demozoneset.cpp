/*
 * Turns a list of zones with ids into two linked items: a definition that holds the zones, and a
 * set that selects them by slot and names the definition.
 */
#include "tools/demo/demozoneset.h"

#include <utility>
#include <vector>

namespace tvm_tools
{

void AddDemoZoneSet(WorldArchive& archive, uint32_t zoneSet, uint32_t zoneDefinition, std::span<const DemoZone> zones,
                    uint16_t active)
{
    ZoneDefinitionDesc definition;
    ZoneSetDesc set;
    set.definitionKey = zoneDefinition;
    for (const DemoZone& z : zones)
    {
        // The size before the push is the new zone's slot. Zones with ids 5 and 2 get idMap[5] = 0
        // and idMap[2] = 1, and the slot list 0, 1. If an id came twice, the map would keep the
        // later slot.
        definition.idMap.at(z.id) = static_cast<uint8_t>(definition.zones.size());
        set.slotIndices.push_back(static_cast<uint8_t>(definition.zones.size()));
        definition.zones.push_back(z.zone);
    }
    set.definitionSlots = static_cast<uint8_t>(definition.zones.size());
    set.zoneMask = active;
    const auto item = [](const ColItem& written, std::vector<uint32_t> keys) {
        return WrittenItem{written.bytes, {}, std::move(keys)};
    };
    archive.Add(zoneDefinition, item(WriteZoneDefinition(definition, {}), {}),
                item(WriteZoneDefinition(definition, {Form::Streamed}), {}));
    archive.Add(zoneSet, item(WriteZoneSet(set, {}), {zoneDefinition}),
                item(WriteZoneSet(set, {Form::Streamed}), {zoneDefinition}));
}

} // namespace tvm_tools
