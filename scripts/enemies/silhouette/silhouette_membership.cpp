/*
 * Binds the Silhouette's fields to the shared membership code. Both functions pass the same kCopy
 * and leave all the logic to common, so joining, leaving and ending an attack work on one set of
 * fields.
 */
#include "scripts/enemies/silhouette/silhouette_membership.h"

#include "scripts/enemies/common/common_membership.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"

namespace scripts::Silhouette
{
namespace
{
// The fields are looked up by name in kStatedRows at compile time, so a renamed row has to be
// renamed here as well.
constexpr common::MembershipCopy kCopy = {
    .model = kModelKey,
    .mode = VarOf<std::int32_t>(kStatedRows, "mi_ActorMode"),
    .me = VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
    .alliedType = VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
    .target = VarOf<ObjRef>(kStatedRows, "mo_Target"),
    .attackGranted = VarOf<std::int32_t>(kStatedRows, "mb_AttackFlag"),
    .attackCleared = {VarOf<std::int32_t>(kStatedRows, "mb_AttackRangeFull"),
                      VarOf<std::int32_t>(kStatedRows, "mi_Attack_CompanionB")},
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

} // namespace scripts::Silhouette
