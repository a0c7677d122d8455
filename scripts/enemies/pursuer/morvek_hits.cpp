/*
 * Binds the common hit list to two models: each namespace describes its own history array and send
 * function, and its entry point passes that description on with the actor and victim.
 */
#include "scripts/enemies/pursuer/morvek_hits.h"

#include "scripts/enemies/common/common_hurtcopies.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_tentacule_rows.h"

namespace scripts::Morvek
{
namespace
{
constexpr common::HitListCopy kHitsHits = {
    .model = kModelKey,
    .hits = RunOf<ObjRef>(kStatedRows, "mao_Hit_History"),
    .send = fn_Hit_Send,
};
} // namespace

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim)
{
    common::Hurt_History_Add(kHitsHits, actor, victim);
}

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{
namespace
{
// Reads like the table above, but the names resolve in this namespace, so the tentacle's own
// history is used.
constexpr common::HitListCopy kHitsHits = {
    .model = kModelKey,
    .hits = RunOf<ObjRef>(kStatedRows, "mao_Hit_History"),
    .send = fn_Hit_Send,
};
} // namespace

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim)
{
    common::Hurt_History_Add(kHitsHits, actor, victim);
}

} // namespace scripts::Morvek_Tentacule
