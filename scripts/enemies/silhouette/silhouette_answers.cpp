/*
 * Answers what other actors and the Silhouette's own behaviours ask of it, and keeps its guard
 * state. Constant tables bind the shared enemy procedures to its variables, and thin wrappers pass
 * them on. The guard is a word of bits: NextGuardWord works out the next word from the current one
 * and an event without touching the actor, and fn_Guard_Update stores it and restarts the timer.
 * fn_Reactions_Expire is bound to that same word and timer.
 */
#include "scripts/enemies/silhouette/silhouette_answers.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/coordination/enemies_activevalue.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/vars.h"

namespace scripts::Silhouette
{
namespace
{
constexpr std::uint32_t kAppearBehaviour = 0x68001721;

// Killed, it takes nothing; out of hit points only the requests 32, 37 and 38.
bool Accepts(const AI_Instance* self, std::int32_t id)
{
    // The killed test comes first and has no exceptions: request 37 passes at 0 hit points, but
    // not once mb_Killed is 1.
    return Get(self, VarOf<std::int32_t>(kStatedRows, "mb_Killed")) != 1 &&
           (Get(self, VarOf<std::int32_t>(kStatedRows, "mi_HP")) != 0 || id == 32 || id == 37 || id == 38);
}

constexpr common::InteractCopy kInteract = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Held"),
                                            common::FunctionOfKey<kAppearBehaviour>, fni_GetActorInfo, Accepts};
constexpr common::WeaponGiftCopy kWeaponGift = {kModelKey, mao_Attachment, Enemies::fni_GetActiveValueB,
                                                VarOf<ObjRef>(kStatedRows, "mo_Weapon_Held")};
constexpr common::AlertCopy kAlertA = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_AlertA_State"),
                                       VarOf<MATH_Vector>(kStatedRows, "mv_AlertA_Point")};
// Unlike kAlertA, this alert also names a timer variable and a value of 4.0 for it.
constexpr common::AlertCopy kAlertB = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Reaction_State"),
                                       VarOf<MATH_Vector>(kStatedRows, "mv_AlertB_Point"),
                                       VarOf<float>(kStatedRows, "mf_AlertB_Timer"), 4.0f};
// The entries go by position, and several share a type: two floats exchanged here would still
// compile and bind the wrong variables.
constexpr common::SlideStopCopy kSlide = {kModelKey,
                                          VarOf<std::int32_t>(kStatedRows, "mb_Slide_On"),
                                          VarOf<std::int32_t>(kStatedRows, "mi_Slide_Type"),
                                          VarOf<float>(kStatedRows, "mf_Slide_Strength"),
                                          VarOf<MATH_Vector>(kStatedRows, "mv_Slide_Dir"),
                                          VarOf<ObjRef>(kStatedRows, "mo_Slide_Toward"),
                                          VarOf<float>(kStatedRows, "mf_Slide_Speed"),
                                          VarOf<float>(kStatedRows, "mf_Slide_Limit")};
constexpr common::GuardCopy kGuard = {kModelKey, mf_Timer12, mi_HurtTestFlags, mo_Target, fnb_HurtFlags_Test};
constexpr common::BlockedCopy kBlocked = {
    kModelKey, VarOf<float>(kStatedRows, "mf_Nav_CheckDelay"), VarOf<std::int32_t>(kStatedRows, "mi_Nav_PathIndex"),
    VarOf<std::int32_t>(kStatedRows, "mi_Nav_CellFront"), VarOf<std::int32_t>(kStatedRows, "mi_Nav_State")};

// The guard machine's rules in order; the first whose word (or event) matches decides. A bit set
// "when clear" is simply set.
std::uint32_t NextGuardWord(std::uint32_t a, std::uint32_t e)
{
    const auto has = [&](std::uint32_t bit) { return (a & bit) != 0; };
    // Must precede the next rule, which would only set 0x40000 again. From 0xA0000000, event 4
    // gives 0xA0040000 and a second one 0xA0050000.
    if (e == 4 && has(0x40000) && !has(0x10000))
    {
        return a | 0x10000;
    }
    // While this bit is set, events other than 4 and 8 leave the word as it is, so no event can
    // end this state.
    if (has(0x20000000))
    {
        return e == 4 ? a | 0x40000 : e == 8 ? a | 0x20000 : a;
    }
    // Replaces the whole word and drops earlier progress: 0xC0800000 becomes 0xA0000000.
    if (e == 0x20000000)
    {
        return 0xA0000000;
    }
    // Tested before 0x40000000, which stays set beside it: from 0xC0000000, event 4 gives
    // 0xC0800000 and the next 4 gives 0xC0A00000.
    if (has(0x800000))
    {
        return e == 8 ? a | 0x100000 : e == 4 ? a | 0x200000 : a;
    }
    if (e == 4 && has(0x400000) && !has(0x80000))
    {
        return a | 0x80000;
    }
    if (has(0x40000000))
    {
        return e == 16 ? a | 0x400000 : e == 0x40000000 ? 0xC0000000 : e == 4 ? a | 0x800000 : a;
    }
    if (e == 0x40000000)
    {
        return 0xC0000000;
    }
    if (has(0x8000))
    {
        return e == 8 ? a | 0x1000 : e == 4 ? a | 0x2000 : a;
    }
    // Event 16 and then 4 takes 0x90000000 to 0x90004000 and 0x90004800; placed after the next
    // rule, the 4 would set 0x8000 instead.
    if (e == 4 && has(0x4000) && !has(0x800))
    {
        return a | 0x800;
    }
    if (has(0x10000000) && e == 4)
    {
        return has(0x8000) ? 0 : a | 0x8000;
    }
    if (has(0x10000000) && e == 16)
    {
        return has(0x4000) ? 0 : a | 0x4000;
    }
    switch (e)
    {
    case 32:
        // Events 32, 64 and 128 each clear the bits of the other three in the group up to 256 and
        // keep the rest: 0x80000020 with event 64 becomes 0x80000040.
        return (a & ~0x1C0u) | 0x80000020;
    case 64:
        return (a & ~0x1A0u) | 0x80000040;
    case 128:
        return (a & ~0x160u) | 0x80000080;
    case 256:
        return 0x80000100;
    case 1024:
        // Works as a toggle: the same event again clears the word.
        return has(0x400) ? 0 : 0x80000400;
    case 0x10000000:
        return has(0x10000000) ? 0 : 0x90000000;
    default:
        // Also reached by events 4, 8 and 16 when no rule above applies: event 4 on 0x80000020
        // clears the word.
        return 0;
    }
}
} // namespace

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner)
{
    common::Setup_StoreObject(kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Spawner"), actor, spawner);
}

void fn_Reference_Add(ObjRef actor, ObjRef object)
{
    common::Reference_Add(kWeaponGift, actor, object);
}

void fnv_GetAimVector(ObjRef actor, MATH_Vector* out)
{
    common::AimVector(kModelKey, VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Sight"),
                      VarOf<float>(kStatedRows, "mf_Aim_Length"), actor, out);
}

void fn_Alert_SetA(ObjRef actor, const MATH_Vector& point)
{
    common::Alert_Set(kAlertA, actor, point);
}

void fn_Alert_SetB(ObjRef actor, const MATH_Vector& point)
{
    common::Alert_Set(kAlertB, actor, point);
}

void fn_Reaction_Slide_Stop(ObjRef actor)
{
    common::Reaction_Slide_Stop(kSlide, actor);
}

void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request)
{
    common::ActorComm_InteractCheck(kInteract, actor, out, request);
}

// Both ends count: 41 and 46 give 1, 47 gives 0, whichever actor asks.
void fnb_Action_InRangeA(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action >= 41 && action <= 46 ? 1 : 0;
}

void fnb_Action_InRangeB(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 51 || action == 52 ? 1 : 0;
}

void fn_Attack_ClearHits(ObjRef actor)
{
    common::Attack_ClearHits(kModelKey, RunOf<ObjRef>(kStatedRows, "mao_Attack_Hits"), actor);
}

void fnb_HurtFlags_Test(ObjRef actor, std::int32_t* out, std::int32_t mask)
{
    Procedure frame(actor, kModelKey);
    *out = common::HasAll(Get(frame.instance(), mi_HurtTestFlags), mask) ? 1 : 0;
}

void fn_Reactions_Expire(ObjRef actor)
{
    common::Reactions_Expire(kGuard, actor);
}

void fn_Guard_Update(ObjRef actor, std::int32_t event)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    // Restarted on each event, even one that leaves the word unchanged or clears it.
    Set(self, mf_Timer12, 3.0f);
    const std::uint32_t a = static_cast<std::uint32_t>(Get(self, mi_HurtTestFlags));
    // Words with bit 31 set are stored as negative numbers, so test them by bits, not by sign or
    // size.
    Set(self, mi_HurtTestFlags, static_cast<std::int32_t>(NextGuardWord(a, static_cast<std::uint32_t>(event))));
}

void fn_Navigation_CheckBlocked(ObjRef actor)
{
    common::Navigation_CheckBlocked(kBlocked, actor);
}

} // namespace scripts::Silhouette
