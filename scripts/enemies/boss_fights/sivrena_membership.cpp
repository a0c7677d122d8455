/*
 * Passes four of the boss's procedures (joining the combat manager, ending an attack, marking an
 * attack, crying for help) to the code the enemies share. The shared code knows nothing of this
 * model's layout, so each call carries kCopy, which says where the variables lie. Nothing is kept
 * here between calls.
 */
#include "scripts/enemies/boss_fights/sivrena_membership.h"

#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_membership.h"

namespace scripts::Sivrena
{
namespace
{
// The places are looked up by name in kStatedRows while compiling. fn_SetTarget goes in as a
// function, so the shared code can change the target through the boss's own procedure.
constexpr common::MembershipCopy kCopy = {
    .model = kModelKey,
    .mode = VarOf<std::int32_t>(kStatedRows, "mi_Mode"),
    .me = VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
    .alliedType = VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
    .target = VarOf<ObjRef>(kStatedRows, "mo_Target"),
    .attackGranted = VarOf<std::int32_t>(kStatedRows, "mi_Attack_Requested"),
    .attackCleared = {VarOf<std::int32_t>(kStatedRows, "mi_Attack_Pending"),
                      VarOf<std::int32_t>(kStatedRows, "mi_Attack_Companion")},
    .cryFlags = {VarOf<std::int32_t>(kStatedRows, "mi_Cry_FlagA"), VarOf<std::int32_t>(kStatedRows, "mi_Cry_FlagB")},
    .cryTargets = {VarOf<ObjRef>(kStatedRows, "mo_Focus"), VarOf<ObjRef>(kStatedRows, "mo_LookAt_Target")},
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
void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value)
{
    common::ActorInfo_ToggleAttack(kCopy, actor, value);
}
void fn_CryForHelp_AddZone(ObjRef actor, ObjRef target)
{
    common::CryForHelp_AddZone(kCopy, actor, target);
}

} // namespace scripts::Sivrena
