/*
 * Passes the Pouncer's manager membership calls on to the procedures shared by the enemies,
 * together with a table of its own fields.
 */
#include "scripts/enemies/pouncer/pouncer_membership.h"

#include "scripts/enemies/common/common_membership.h"
#include "scripts/enemies/pouncer/pouncer_rows.h"

namespace scripts::Pouncer
{
namespace
{
// The fields are looked up by name in kStatedRows, so a row renamed there must be renamed here.
constexpr common::MembershipCopy kCopy = {
    .model = kModelKey,
    .alliedType = VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
    .target = VarOf<ObjRef>(kStatedRows, "mo_Target"),
    .attackGranted = VarOf<std::int32_t>(kStatedRows, "mi_Flags"),
    .attackGrantedBits = 0x10000,
};
} // namespace

void fn_CombatManager_JoinWithTarget(ObjRef actor)
{
    common::CombatManager_JoinWithTarget(kCopy, actor);
}
void fn_Fight_AttackDone(ObjRef actor, std::int32_t quick)
{
    common::Fight_AttackDone(kCopy, actor, quick);
}

} // namespace scripts::Pouncer
