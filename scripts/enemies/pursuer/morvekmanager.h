// The pursuit's manager: follows the Morvek from node to node of its network and answers its questions
// about the network. Every procedure takes the manager first; nodes are object references.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/enemies/pursuer/morvekmanager_model.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"

#include <cstdint>

namespace scripts::MorvekManager
{

inline constexpr auto mo_ACT_Morvek_Target = VarOf<std::uint32_t>(kVars, "mo_ACT_Morvek_Target", 0);
inline constexpr auto mo_ACT_Morvek = VarOf<std::uint32_t>(kVars, "mo_ACT_Morvek", 1);
inline constexpr auto mo_Network_Root = VarOf<std::uint32_t>(kVars, "mo_Network_Root", 2);
inline constexpr auto mi_Network_LastLink = VarOf<std::int32_t>(kVars, "mi_Network_LastLink", 3);
inline constexpr auto mv_Search_Target = VarOf<MATH_Vector>(kVars, "mv_Search_Target", 4);
inline constexpr auto mo_Network_JumpManager = VarOf<std::uint32_t>(kVars, "mo_Network_JumpManager", 5);
inline constexpr auto mo_Network_NextNode = VarOf<std::uint32_t>(kVars, "mo_Network_NextNode", 6);
inline constexpr auto mi_Manager_Flags = VarOf<std::int32_t>(kVars, "mi_Manager_Flags", 7);
inline constexpr auto mi_Search_Count = VarOf<std::int32_t>(kVars, "mi_Search_Count", 8);
inline constexpr auto mo_Network_CurrentNode = VarOf<std::uint32_t>(kVars, "mo_Network_CurrentNode", 9);
inline constexpr auto mi_Msg_Activate = VarOf<std::int32_t>(kVars, "mi_Msg_Activate", 10);
inline constexpr auto mb_Debug = VarOf<std::int32_t>(kVars, "mb_Debug", 11);
inline constexpr auto mi_Msg_DeActivate = VarOf<std::int32_t>(kVars, "mi_Msg_DeActivate", 12);
inline constexpr auto mb_AutoActivate = VarOf<std::int32_t>(kVars, "mb_AutoActivate", 13);
inline constexpr auto mi_Key = VarOf<std::int32_t>(kVars, "mi_Key", 14);

int bhv_Init();
int bhv_Messages();
int bhv_AutoActivate();
int bhv_TrackTarget();

void fn_Msg_Activate(ObjRef manager);
void fn_Msg_DeActivate(ObjRef manager);
void fn_SetMorvekTarget(ObjRef manager, ObjRef target);
void fno_GetCurrentNode(ObjRef manager, ObjRef* out);
void fno_GetNextNode(ObjRef manager, ObjRef* out);
void fno_GetNetJumpManager(ObjRef manager, ObjRef* out);
// The link value between the current and the next node; 0 when either is missing.
void fni_GetCurrentLinkType(ObjRef manager, std::int32_t* out);
void fno_GetNodeAfterTargetNode(ObjRef manager, ObjRef* out, ObjRef node);

// The link of the node (0-based) that leads towards the searched position; -1 for none.
void fni_GetLinkTowardsTarget(ObjRef manager, std::int32_t* out, ObjRef node);
// The distance along the path from the Morvek to the position.
void fnf_GetTargetPathDistance(ObjRef manager, float* out, const MATH_Vector& position);
// The start node of the link that holds the position, searched from the root or the current node.
void fno_FindSegmentNode(ObjRef manager, ObjRef* out, const MATH_Vector& position, std::int32_t fromRoot);
void fnb_IsOnCurrentSegment(ObjRef manager, std::int32_t* out, const MATH_Vector& position, std::int32_t alsoNext);
// The point of the path that lies the square root of the squared distance before the position.
void fnv_GetPathPointAhead(ObjRef manager, MATH_Vector* out, const MATH_Vector& position, float squaredDistance);
void fno_GetNextNodeWithDestructibleWall(ObjRef manager, ObjRef* out);

// Whether a point lies on the link from a to b: not behind a (or within 4 of it), less than 4 from the
// line, not beyond b (or within 4 of it).
bool OnLink(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& point);

} // namespace scripts::MorvekManager
