#include "scripts/enemies/assassin/assassin_membership.h"

#include "scripts/enemies/assassin/assassin_rows.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/common/common_membership.h"

namespace scripts::Assassin
{
namespace
{
// The attack toggle is the boss's procedure: its grant word lies where the boss keeps it, beyond the
// Assassin's block, so that a grant is never held and no turn is ever given back.
constexpr common::MembershipCopy kCopy = {
    .model = kModelKey,
    .alliedType = VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
    .target = VarOf<ObjRef>(kStatedRows, "mo_Target"),
    .attackGranted = VarOf<std::int32_t>(Sivrena::kStatedRows, "mi_Attack_Requested"),
};
} // namespace

void fn_CombatManager_JoinWithTarget(ObjRef actor)
{
    common::CombatManager_JoinWithTarget(kCopy, actor);
}

void fn_ActorInfo_ToggleAttack(ObjRef actor, std::int32_t value)
{
    common::ActorInfo_ToggleAttack(kCopy, actor, value);
}

} // namespace scripts::Assassin
