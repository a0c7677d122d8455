/*
 * Binds the shared hit list to mao_Attack_Hits and to fn_Attack_SendHurt, the callback that sends
 * a victim its hurt; fn_Hurt_History_Add passes both on with the victim.
 */
#include "scripts/enemies/crowmaster/crowmaster_hits.h"

#include "scripts/enemies/common/common_hurtcopies.h"
#include "scripts/enemies/crowmaster/crowmaster_rows.h"
#include "scripts/enemies/crowmaster/crowmaster_weapon.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr common::HitListCopy kHits = {
    .model = kModelKey,
    .hits = RunOf<ObjRef>(kStatedRows, "mao_Attack_Hits"),
    .send = fn_Attack_SendHurt,
};
} // namespace

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim)
{
    common::Hurt_History_Add(kHits, actor, victim);
}

} // namespace scripts::CrowMaster
