// What the swept-sphere pass asks of the collision layer's test context: naming the object and zone whose
// contacts the next reports belong to, and finding a switched-on zone of a kind in a zone set.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct COL_Zone;
struct COL_ZoneSet;

// The test context's world, object, zone and zone set become the object's; its report count the world's.
void COL_SetCollisionContext(OBJ_GameObject* object, COL_Zone* zone);
// The bit (1 << slot) of the first active zone whose kind has any of the kind bits; 0 when none.
std::uint32_t COL_ZoneKindActive(const COL_ZoneSet* set, std::uint8_t kindBits);
