// The waypoint network natives (9500-9515): link reads and writes, the node nearest to an object, the
// nodes of a network, and the cheapest path between two nodes. Networks and nodes travel as 32-bit words.
// A missing network, entry or link gives 0 or null and changes nothing.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/base/mathtypes.h"

#include <cstddef>
#include <cstdint>

struct LST_Pair;
struct OBJ_GameObject;

// Walks the network from the node depth first (links of the searched network in array order, each node
// once through the visited-object table, which the caller empties): among the nodes that are not in the
// excluded list and pass the flag filter, the one nearest to the point; a later node replaces the best
// only when strictly nearer. Null when none qualifies.
OBJ_GameObject* AI_Net_SearchNearest(const LST_Pair* network, OBJ_GameObject* node, const MATH_Vector* point,
                                     std::uint32_t required, std::uint32_t excluded, std::int32_t selector,
                                     OBJ_GameObject* const* excludedNodes, std::int32_t excludedCount);

// The cheapest path from start to goal for the object (a link with flags is usable only when they share a
// bit with the object's extended bits). The nodes are written goal first as object words into path, room
// for capacity: a longer path keeps its start-side part. The number written; 0 without a path.
std::int32_t AI_Net_FindPath(const OBJ_GameObject* object, const LST_Pair* network, std::uint32_t* path,
                             std::int32_t capacity, OBJ_GameObject* start, OBJ_GameObject* goal);

// Every node reachable from start (the network's first node for null), written as object words up to
// capacity; the number written.
std::int32_t AI_Net_CollectNodes(const LST_Pair* network, OBJ_GameObject* start, std::uint32_t* nodes,
                                 std::int32_t capacity);

extern const AI_NativeRow AI_WaypointRows[];
extern const std::size_t AI_WaypointRowCount;
