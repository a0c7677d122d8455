/*
 * Handles hits and body contact for the boss, in both directions. Most procedures pass a constant
 * table of the boss's variables and callbacks to the common hit code. The contact check is written
 * out here: it reads the collision reports, looks for a flagged body and lets the running action
 * decide which of the two gets the alert. The boss's alert state and contact cooldown keep it from
 * answering again at once.
 */
#include "scripts/enemies/boss_fights/sivrena_hits.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_answers.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_hurthandling.h"
#include "scripts/enemies/boss_fights/sivrena_interactions.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_small.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_hurtcopies.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Sivrena
{
namespace
{
constexpr std::int32_t kBodyReports = 0x80;
constexpr std::int32_t kMostBodies = 4;
constexpr std::int32_t kSteppingBody = 0x2;
constexpr float kContactCooldown = 2.5f;
constexpr std::int32_t kGuardTakenHold = 0x40000000;
constexpr std::int32_t kTakenHoldAction = 6;

// Callback for the common accept code: the guard bits are updated before action 6 starts.
void TakenHold(ObjRef actor)
{
    fn_Guard_Update(actor, kGuardTakenHold);
    fn_Action_Change(actor, kTakenHoldAction, -1, 1, 1);
}

// The hit list asks only that the rest be counted; which entry counted is of no use to it.
void CountRest(ObjRef actor, std::int32_t action)
{
    std::int32_t entry = 0;
    fni_Attack_CountRest(actor, &entry, action);
}

constexpr common::HitListCopy kHits = {
    .model = kModelKey,
    .hits = RunOf<ObjRef>(kStatedRows, "mao_Attack_Hits"),
    .send = fn_Attack_SendHurt,
    .alliedType = VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
    .countRest = CountRest,
};
constexpr common::HitsTakenCopy kHitsTaken = {
    .model = kModelKey,
    .alliedType = VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
    .attacker = VarOf<ObjRef>(kStatedRows, "mo_Attacker"),
    .hitsTaken = VarOf<std::int32_t>(kStatedRows, "mi_Hits_Taken"),
};
constexpr common::WeaponTakeCopy kWeapon = {
    .model = kModelKey,
    .impactTemplate = VarOf<ObjRef>(kStatedRows, "mo_FX_ImpactTemplate"),
    .onWeapon = fn_Spawned_Attach,
};
// Attacks put the boss in states 202 and 203, inside this busy range of 200 to 300.
constexpr common::InteractAcceptCopy kAccept = {
    .model = kModelKey,
    .state = VarOf<std::int32_t>(kStatedRows, "mi_State"),
    .busyFirst = 200,
    .busyLast = 300,
    .info = fni_GetActorInfo,
    .accept = TakenHold,
};
} // namespace

void fn_Hurt_History_Add(ObjRef actor, ObjRef victim)
{
    common::Hurt_History_Add(kHits, actor, victim);
}

// The first flagged body settles the check and the others are ignored. With detectOnly set,
// nothing but the output changes.
void fni_Contact_Check(ObjRef actor, std::int32_t* out, std::int32_t detectOnly)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    OBJ_GameObject* object = frame.object();
    const std::int32_t action = AI_Act_GetAction(object);
    // Cheap tests come first, so the reports are collected only when a contact could be answered.
    if (Get(self, mi_Alert2_State) != 0 || Get(self, mf_Contact_Cooldown) != 0.0f ||
        AI_Col_HasReport(object, kBodyReports) == 0)
    {
        return;
    }
    std::uint32_t bodies[kMostBodies] = {};
    // The count is capped at the array's size, so the loop cannot read past the four entries even
    // if more bodies are reported.
    const std::int32_t n =
        std::min(AI_Col_CollectReportObjects(object, {bodies, kMostBodies}, kMostBodies, kBodyReports), kMostBodies);
    for (std::int32_t i = 0; i < n; ++i)
    {
        OBJ_GameObject* body = ObjectOf(bodies[i]);
        if (!body || (AI_Obj_GetMiscFlags(body) & kSteppingBody) == 0)
        {
            continue;
        }
        *out = 1;
        if (detectOnly != 0)
        {
            return;
        }
        std::int32_t attacking = 0;
        // During an action of this range the boss holds its course: the body is sent the boss's
        // position and the cooldown of 2.5 starts. Otherwise the boss takes the alert itself, with
        // the body's position, and no cooldown is set.
        fnb_Action_InRangeA(actor, &attacking, action);
        if (attacking != 0)
        {
            fn_Alert_SendB(actor, RefOf(body), Get(self, mv_Nav_Position));
            Set(self, mf_Contact_Cooldown, kContactCooldown);
        }
        else
        {
            MATH_Vector at{};
            AI_Obj_GetPosition(body, &at);
            fn_Alert_SetB(actor, at);
        }
        return;
    }
}

void fn_Hurt_CountHitTaken(ObjRef actor)
{
    common::Hurt_CountHitTaken(kHitsTaken, actor);
}
void fn_Weapon_Take(ObjRef actor, ObjRef attacker, std::int32_t, std::int32_t weaponId)
{
    common::Weapon_Take(kWeapon, actor, attacker, weaponId);
}
void fnm_Interact_Accept(ObjRef actor, AI_Message* out)
{
    common::Interact_Accept(kAccept, actor, out);
}

} // namespace scripts::Sivrena
