// Object-link network walks that compiled scripts call (no native ids): a member's links, their
// distances and words, the next member by one of seven rules, and every member reachable from an
// object. A network is the pair record whose object is its root. Missing tables, entries and links give
// null, 0 or no effect.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct LST_Pair;

OBJ_GameObject* AI_Net_DerefNode(const LST_Pair* network);
// The network of the first entry of the object's link table.
LST_Pair* AI_Net_GetFirstNode(const OBJ_GameObject* object);
// The number of links of the object's entry for the network.
std::int32_t AI_Net_GetLinkData(const LST_Pair* network, const OBJ_GameObject* object);
// A null object gives the root. Otherwise, among the object's links in the network, the target listed
// just before the link to the object itself; null when that link is first or absent.
OBJ_GameObject* AI_Net_GetPrevLinked(const void* ignored, const LST_Pair* network, const OBJ_GameObject* object);
// Of the link from the owner to the object: current value | initial value << 16.
std::uint32_t AI_Net_GetLinkWord(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object);
// Of the same link: current flag byte | initial flag byte << 8.
std::uint32_t AI_Net_GetLinkWord3(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object);
// Of the same link: its user byte (the current flag byte), signed.
std::int32_t AI_Net_GetLinkByte(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object);
std::int32_t AI_Net_IsLinked(const LST_Pair* network, const OBJ_GameObject* owner, const OBJ_GameObject* object);
// The link from a to b, or else the link from b to a.
void AI_Net_SetLinkDistance(const LST_Pair* network, const OBJ_GameObject* a, const OBJ_GameObject* b, float distance);
float AI_Net_GetLinkDistance(const LST_Pair* network, const OBJ_GameObject* a, const OBJ_GameObject* b);
// Rules: 0 the first link, 1 a random link (one draw), 2 the nearest, 3-5 the best for the sight of the
// current object, the sight of the root or the current object's speed (links masked by index when it is
// not 0), 6 link number index. A null owner gives the root.
OBJ_GameObject* AI_Net_GetNextNode(const OBJ_GameObject* current, const LST_Pair* network, const OBJ_GameObject* owner,
                                   std::int32_t rule, std::int32_t index);
// Visits the object and every member reachable from it through the network's links, each once (the
// visited-object table, which the caller empties first), depth first in link order exactly as a
// recursion would, with its own stack so that long chains cannot exhaust the call stack. The walk stops
// when the visit answers false.
void AI_Net_Walk(const LST_Pair* network, OBJ_GameObject* start, bool (*visit)(OBJ_GameObject*, void*), void* context);
// Writes the object and every member reachable from it through the network's links, each once (the
// visited-object table, which the caller empties first), as object words from out on, never at or past
// end. Returns the new output position.
std::uint32_t* AI_Net_CollectLinked(const LST_Pair* network, OBJ_GameObject* object, std::uint32_t* out,
                                    std::uint32_t* end);
