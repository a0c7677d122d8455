// The Silhouette's weapon slots, target filter and back hits, and its spawner and dialog links: its spawner
// released once, the death's first steps, generic lines of category 4 of which only a played one is kept.
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_body.h"

#include "scripts/enemies/common/common_lifelinks.h"
#include "scripts/enemies/common/common_notices.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/vars.h"

namespace scripts::Silhouette
{
namespace
{
constexpr auto kLinksHP = VarOf<std::int32_t>(kStatedRows, "mi_HP");
constexpr auto kLinksHPFloor = VarOf<std::int32_t>(kStatedRows, "mi_HPFloor");
constexpr auto kLinksNavPosition = VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position");
// The one answer of the direction test that makes fnf_Hurt_BackHitDamage raise the damage; with
// any other side the hit stays as it came.
constexpr std::int32_t kBehind = 2;

constexpr common::SpawnerLinkCopy kSpawner = {.model = kModelKey, .spawner = VarOf<ObjRef>(kStatedRows, "mo_Spawner")};
// The shared death code is handed two of this enemy's own functions. The first,
// fn_Dialog_RandomPlay below, goes through kDialog, so a line it starts uses the same category and
// last-line field as other lines.
constexpr common::DeathCopy kDeath = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Dying"), fn_Dialog_RandomPlay,
                                      fn_Body_SetType28Option};
constexpr common::DialogCopy kDialog = {.model = kModelKey,
                                        .lastLine = VarOf<std::int32_t>(kStatedRows, "mi_DialogId"),
                                        .category = 4,
                                        .speaker = VarOf<ObjRef>(kStatedRows, "mo_Now_Me")};
} // namespace

void fn_Setup_Weapon(ObjRef actor, ObjRef weapon)
{
    common::Setup_Weapon(kModelKey, RunOf<ObjRef>(kStatedRows, "mao_WeaponSlot"), actor, weapon);
}

void fni_GetTargetFilter(ObjRef actor, std::int32_t* out)
{
    common::GetTargetFilter(kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_HurtTestFlags"),
                            VarOf<std::int32_t>(kStatedRows, "mi_Filter_Word1392"), actor, out);
}

// Turns a hit from behind that would leave HP above the floor into one that brings HP down to
// exactly the floor. The result only goes to out; HP itself is not changed here.
void fnf_Hurt_BackHitDamage(ObjRef actor, float* out, ObjRef attacker, float damage)
{
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    *out = damage;
    const std::int32_t hp = Get(self, kLinksHP);
    const std::int32_t floor = Get(self, kLinksHPFloor);
    // With HP 80, floor 10 and damage 20, the 60 left is above 10 and the side gets tested. With
    // damage 70 the 10 left is not above the floor, so the damage stands. The change below can
    // therefore only raise the damage.
    if (!self || attacker == kNoObject || !(static_cast<float>(hp) - damage > static_cast<float>(floor)))
    {
        return;
    }
    const MATH_Vector at = PositionOf(RefOf(ObjectOf(attacker)));
    const MATH_Vector from = Get(self, kLinksNavPosition);
    std::int32_t side = 0;
    // The direction runs from the Silhouette's position to the attacker and is judged against the
    // Silhouette's sight, so the way the attacker faces plays no part.
    CrowMaster::fni_ClassifyDirection(actor, &side, Get(self, mv_Nav_Sight),
                                      {at.x - from.x, at.y - from.y, at.z - from.z}, 0);
    // HP 80 with floor 10 gives 70, whatever damage came in.
    if (side == kBehind)
    {
        *out = static_cast<float>(hp) - static_cast<float>(floor);
    }
}

void fn_Spawner_ReleaseReference(ObjRef actor)
{
    common::Spawner_ReleaseReference(kSpawner, actor);
}

void fn_Death_Start(ObjRef actor)
{
    common::Death_Start(kDeath, actor);
}

void fn_Dialog_RandomPlay(ObjRef actor, std::int32_t index)
{
    common::Dialog_RandomPlay(kDialog, actor, index);
}

} // namespace scripts::Silhouette
