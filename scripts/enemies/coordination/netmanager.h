// The navigation network holder: node queries on its waypoint network for the enemies that walk it. Every
// procedure takes the holder first; node arguments are object references.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/coordination/netmanager_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::NetManager
{

// The holder mode that refuses the node queries.
inline constexpr std::int32_t kUnusable = 2;

int bhv_Init();

void fni_Network_GetLinkCount(ObjRef holder, std::int32_t* out, ObjRef node);
// The node that link of the node leads to; 0 past its links or for a negative index; the network's first
// node for a null node.
void fno_GetNextNode(ObjRef holder, ObjRef* out, ObjRef node, std::int32_t link);
void fno_GetPreviousNode(ObjRef holder, ObjRef* out, ObjRef node);
// Of the nodes the node links to, the one farthest from the point (the first of equals).
void fno_GetFarthestLinkedNode(ObjRef holder, ObjRef* out, ObjRef node, const MATH_Vector& point);
// The word on the link from a to b; 0 unless the holder is in mode 0 and a links to b.
void fni_Network_GetLinkValue(ObjRef holder, std::int32_t* out, ObjRef a, ObjRef b);

} // namespace scripts::NetManager

namespace scripts::coordination
{

// Parks the current object (extended flag 0x4000); the network holder and the spawn point share it.
int bhv_Park();

} // namespace scripts::coordination
