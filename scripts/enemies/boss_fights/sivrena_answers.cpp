/*
 * Answers requests about one boss actor, mostly by handing shared helpers a constant record that
 * names the model key and the variables to work on. The records are built at compile time from the
 * stated rows, and some also carry functions of this model, such as the aim vector, the guard test
 * and the acceptance test. Attack permission is decided here step by step, from the cinematic, the
 * target, the state and the reach. The tests write 0 or 1 through the out pointer.
 */
#include "scripts/enemies/boss_fights/sivrena_answers.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/boss_fights/sivrena_attacks.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_reach.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_staging.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/coordination/enemies_activevalue.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Sivrena
{
namespace
{
constexpr std::uint32_t kCinematicBehaviour = 0x13016E95;
const KeySpec kAnswersKeys[] = {{40, Global::kObjectKey}};

// Handed to the interaction record as its acceptance test. The boss needs health other than zero
// and a state outside 350 to 375, the range in which bhv_Fight runs the tornado arena: state 351
// is refused, 376 is accepted.
bool Accepts(const AI_Instance* self, std::int32_t)
{
    const std::int32_t state = Get(self, mi_State);
    return Get(self, mi_HP) != 0 && (state < 350 || state > 375);
}

constexpr common::WeaponGiftCopy kWeaponGift = {kModelKey, mao_Attachment, Enemies::fni_GetActiveValue};
constexpr common::TargetCopy kTarget = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
                                        VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
                                        VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position"), fnv_GetAimVector};
constexpr common::InteractCopy kInteract = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_SightObject"),
                                            common::FunctionOfKey<kCinematicBehaviour>, fni_GetActorInfo, Accepts};
// The two alert records name separate state, point and timer variables, so alert A and alert B can
// be pending side by side. They also differ in their last value, 4.0 against 2.5.
constexpr common::AlertCopy kAlertA = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Alert_State"),
                                       VarOf<MATH_Vector>(kStatedRows, "mv_AlertA_Point"),
                                       VarOf<float>(kStatedRows, "mf_AlertA_Timer"), 4.0f};
constexpr common::AlertCopy kAlertB = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_Alert2_State"),
                                       VarOf<MATH_Vector>(kStatedRows, "mv_AlertB_Point"),
                                       VarOf<float>(kStatedRows, "mf_Contact_Cooldown"), 2.5f};
constexpr common::SlideStopCopy kSlide = {kModelKey,
                                          VarOf<std::int32_t>(kStatedRows, "mb_Slide_On"),
                                          VarOf<std::int32_t>(kStatedRows, "mi_Slide_Type"),
                                          VarOf<float>(kStatedRows, "mf_Slide_Strength"),
                                          VarOf<MATH_Vector>(kStatedRows, "mv_Slide_Dir"),
                                          VarOf<ObjRef>(kStatedRows, "mo_Slide_Toward"),
                                          VarOf<float>(kStatedRows, "mf_Slide_Speed"),
                                          VarOf<float>(kStatedRows, "mf_Slide_Limit")};
constexpr common::GuardCopy kGuard = {kModelKey, VarOf<float>(kStatedRows, "mf_Guard_Timer"), mi_Guard_Flags, mo_Target,
                                      fnb_Guard_HasAll};
constexpr common::BlockedCopy kBlocked = {
    kModelKey, VarOf<float>(kStatedRows, "mf_Nav_CheckDelay"), VarOf<std::int32_t>(kStatedRows, "mi_Nav_PathIndex"),
    VarOf<std::int32_t>(kStatedRows, "mi_Nav_CellFront"), VarOf<std::int32_t>(kStatedRows, "mi_Nav_State")};
} // namespace

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner)
{
    common::Setup_StoreObject(kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Spawner"), actor, spawner);
}

void fn_Reference_Add(ObjRef actor, ObjRef object)
{
    common::Reference_Add(kWeaponGift, actor, object);
}

void fni_CanPerformAttack(ObjRef actor, std::int32_t* out)
{
    *out = 0;
    // The answer is already 0 at this point, so each early return below is a refusal.
    std::int32_t running = 0;
    // The cache is static and shared by the calls for every actor, so it is refreshed before the
    // key is read from it.
    static KeyCache<1> cache(kAnswersKeys);
    cache.Refresh();
    Cinematic::fni_IsCinematicRunning(cache[0], &running);
    Procedure frame(actor, kModelKey);
    const AI_Instance* self = frame.instance();
    const ObjRef target = Get(self, mo_Target);
    // No attack is granted during a cinematic, without a target or while a step delay is set. The
    // delay must be exactly 0, so a negative rest would refuse too.
    if (!self || running != 0 || target == kNoObject || Get(self, VarOf<float>(kStatedRows, "mf_StepDelay")) != 0.0f)
    {
        return;
    }
    OBJ_GameObject* main = ObjectOf(kMainActor);
    // Only the main actor is asked these two extra questions. It must answer no to 0x20000000 and
    // yes to 0x01000000; either wrong answer refuses the attack.
    if (main && ObjectOf(target) == main)
    {
        std::int32_t busy = 0;
        std::int32_t free = 0;
        fnb_ActorComm_Ask(actor, &busy, kMainActor, 0x20000000, 8, 0);
        fnb_ActorComm_Ask(actor, &free, kMainActor, 0x01000000, 0xE, 0);
        if (busy != 0 || free == 0)
        {
            return;
        }
    }
    // These states, 1500 and above, and the special behaviour on the track all refuse, so a duel
    // or a hurt cannot be cut short by a granted attack.
    const std::int32_t state = Get(self, mi_State);
    if (state == 61 || state == 62 || state == 151 || state == 152 || state >= 1500 ||
        common::RunsOnBehaviourTrack(self, VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Special")))
    {
        return;
    }
    std::int32_t reach = 0;
    fnb_Target_WithinReach(actor, &reach, target, Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Attack_Pending")), 0);
    *out = reach != 0 ? 1 : 0;
}

void fnv_GetAimVector(ObjRef actor, MATH_Vector* out)
{
    common::AimVector(kModelKey, VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Sight"),
                      VarOf<float>(kStatedRows, "mf_Aim_Length"), actor, out);
}

void fno_FindTarget(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModelKey);
    std::int32_t flag16 = 0;
    fnb_SetupFlag(actor, &flag16, 16);
    // Flag 16 wins over the filter word: with it set the filter is 0x90D whatever the word holds.
    // Without it, a word other than zero gives 0x490F, which is 0x90F plus 0x4000, and zero gives
    // 0x90F. 0x90D is 0x90F without bit 0x2.
    const std::int32_t filter = flag16 != 0 ? 0x90D
                                : Get(frame.instance(), VarOf<std::int32_t>(kStatedRows, "mi_Filter_Word1732")) != 0
                                    ? 0x490F
                                    : 0x90F;
    common::FindTarget(kTarget, actor, out, 0.785398f, filter);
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

void fnb_Bhv_IsFight(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModelKey);
    *out = common::RunsOnBehaviourTrack(frame.instance(), VarOf<std::uint32_t>(kStatedRows, "mfn_Bhv_Fight")) ? 1 : 0;
}

void fnb_Action_InRangeA(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action >= 37 && action <= 66 ? 1 : 0;
}

void fnb_Action_InRangeB(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action >= 4 && action <= 17 ? 1 : 0;
}

void fn_Attack_ClearHits(ObjRef actor)
{
    // The victims are an array, so the helper is given the run of its rows, not a single variable.
    common::Attack_ClearHits(kModelKey, RunOf<ObjRef>(kStatedRows, "mao_Attack_Hits"), actor);
}

// Also named in kGuard, so the expiry of the guard word can test its bits by the same rule as
// other callers.
void fnb_Guard_HasAll(ObjRef actor, std::int32_t* out, std::int32_t mask)
{
    Procedure frame(actor, kModelKey);
    *out = common::HasAll(Get(frame.instance(), mi_Guard_Flags), mask) ? 1 : 0;
}

void fn_Reactions_Expire(ObjRef actor)
{
    common::Reactions_Expire(kGuard, actor);
}

void fn_Navigation_CheckBlocked(ObjRef actor)
{
    common::Navigation_CheckBlocked(kBlocked, actor);
}

} // namespace scripts::Sivrena
