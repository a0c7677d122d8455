/*
 * Lets the enemies' shared membership code work on the CrowMaster's variables, all named in one
 * table that the three functions pass on. A hurt uses two of them: the cry for help when its main
 * actor sender isn't yet a target, and the return of the attack turn after the reaction.
 */
#include "scripts/enemies/crowmaster/crowmaster_membership.h"

#include "scripts/enemies/common/common_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"

namespace scripts::CrowMaster
{
namespace
{
// Targets are set through fn_SetTarget, given as a callback, so that engaging one takes the
// CrowMaster's own route.
constexpr common::MembershipCopy kCopy = {
    .model = kModelKey,
    .mode = VarOf<std::int32_t>(kStatedRows, "mi_ActorMode"),
    .me = VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
    .alliedType = VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
    .target = VarOf<ObjRef>(kStatedRows, "mo_Target"),
    .attackGranted = VarOf<std::int32_t>(kStatedRows, "mb_Counter_Ready"),
    .cryFlags = {VarOf<std::int32_t>(kStatedRows, "mi_Start_Flag"), VarOf<std::int32_t>(kStatedRows, "mb_Started")},
    .cryTargets = {VarOf<ObjRef>(kStatedRows, "mo_Player"), VarOf<ObjRef>(kStatedRows, "mo_Player_Start")},
    .position = VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position"),
    .setTarget = fn_SetTarget,
};
} // namespace

void fn_CombatManager_Toggle(ObjRef actor, std::int32_t join)
{
    common::CombatManager_Toggle(kCopy, actor, join);
}
void fn_Fight_AttackDone(ObjRef actor, std::int32_t quick)
{
    common::Fight_AttackDone(kCopy, actor, quick);
}
void fn_CryForHelp_AddZone(ObjRef actor, ObjRef target)
{
    common::CryForHelp_AddZone(kCopy, actor, target);
}

} // namespace scripts::CrowMaster
