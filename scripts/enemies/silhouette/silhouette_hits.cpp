/*
 * Sets the actor's hit points for the difficulty and handles hits, weapon effects and accepted
 * interactions. The last three go through shared routines, each given a constant bundle of
 * variables and callbacks; an accepted interaction comes back here through TakenHold.
 * fn_Hurt_CheckHP does its own work and writes the HP, maximum and floor that fni_GetActorInfo
 * reports from.
 */
#include "scripts/enemies/silhouette/silhouette_hits.h"

#include "engine/ai/aistack.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/common/common_hurtcopies.h"
#include "scripts/enemies/common/common_setupvalues.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_actions.h"
#include "scripts/enemies/silhouette/silhouette_impact.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Silhouette
{
namespace
{
constexpr auto kHitsHP = VarOf<std::int32_t>(kStatedRows, "mi_HP");
constexpr auto kHitsTimer12 = VarOf<float>(kStatedRows, "mf_Timer12");
constexpr auto kHitsHurtTestFlags = VarOf<std::int32_t>(kStatedRows, "mi_HurtTestFlags");
constexpr float kTakenHoldTime = 3.0f;
// Only the top two bits are set. The value does not fit a signed literal, hence the cast from
// unsigned.
constexpr std::int32_t kTakenHoldTests = static_cast<std::int32_t>(0xC0000000u);
constexpr std::int32_t kTakenHoldAction = 41;

// Runs as the accept callback of kAccept: it sets the timer and the hurt test flags before
// changing the action.
void TakenHold(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    Set(frame.instance(), kHitsTimer12, kTakenHoldTime);
    Set(frame.instance(), kHitsHurtTestFlags, kTakenHoldTests);
    fn_Action_Change(actor, kTakenHoldAction, -1, 1, 1);
}

constexpr common::HitsTakenCopy kHitsTaken = {
    .model = kModelKey,
    .alliedType = VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
    .attacker = VarOf<ObjRef>(kStatedRows, "mo_Attacker"),
    .hitsTaken = VarOf<std::int32_t>(kStatedRows, "mi_Hits_Taken"),
};
constexpr common::WeaponTakeCopy kWeapon = {
    .model = kModelKey,
    .impactTemplate = VarOf<ObjRef>(kStatedRows, "mo_FX_ImpactTemplate"),
    .onWeapon = fn_FX_HitImpact,
};
constexpr common::InteractAcceptCopy kAccept = {
    .model = kModelKey,
    .state = VarOf<std::int32_t>(kStatedRows, "mi_State"),
    .busyFirst = 60,
    .busyLast = 65,
    .info = fni_GetActorInfo,
    .accept = TakenHold,
};
} // namespace

void fn_Hurt_CheckHP(ObjRef actor)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Stays -1 if the call writes no level. When DifficultyFactor has no factor for the level, the
    // HP values are left as they are.
    std::int32_t level = -1;
    Global::fni_GetDifficulty(keys[0], &level);
    if (const auto factor = common::DifficultyFactor(level))
    {
        // The data's values are scaled, never the live ones an earlier set-up scaled already.
        const std::int32_t most = AI_RoundToInt(static_cast<float>(GetInitial(self, mi_HPMax)) * *factor);
        // The current HP is set to the new maximum as well, so this call also heals fully. An
        // initial 100 with a factor of 1.5 gives 150 for both, and again 150 on a second call.
        Set(self, mi_HPMax, most);
        Set(self, kHitsHP, most);
        // The floor takes the same factor, which keeps its share of the maximum apart from
        // rounding.
        Set(self, mi_HPFloor, AI_RoundToInt(static_cast<float>(GetInitial(self, mi_HPFloor)) * *factor));
    }
    // Checked with or without scaling; a zero maximum is reported but not changed.
    if (Get(self, mi_HPMax) == 0)
    {
        Diag_Hook("AI Error: Actor Invalid HP");
    }
}

void fn_Hurt_CountHitTaken(ObjRef actor)
{
    common::Hurt_CountHitTaken(kHitsTaken, actor);
}
// The unnamed third parameter is not used; only the attacker and the weapon id are passed on, with
// fn_FX_HitImpact as the bundle's callback.
void fn_Weapon_Take(ObjRef actor, ObjRef attacker, std::int32_t, std::int32_t weaponId)
{
    common::Weapon_Take(kWeapon, actor, attacker, weaponId);
}
void fnm_Interact_Accept(ObjRef actor, AI_Message* out)
{
    common::Interact_Accept(kAccept, actor, out);
}

} // namespace scripts::Silhouette
