// The fight manager's registered functions and its per-frame update: timers, the periodic reset of the
// request counts, then every target updated and granted before any actor requests.
#include "scripts/enemies/coordination/enemies_fightmanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/camera/cinematic.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_fightmanager_slots.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::Enemies_FightManager
{
namespace
{
constexpr std::uint32_t kCinematicKey = 0x4E000254;
constexpr std::int32_t kAllZones = -1;
// One shared timer serves all target slots, so an attacker close to one target also delays the
// clearing of the flag for the others.
constexpr std::int32_t kCloseTimer = 12;
constexpr float kCloseHold = 2.0f;
// Squared distances: the flag goes up at 2 units or less and, with an attacker listed, comes down
// only at 5 or more. In between it keeps its state and does not flicker.
constexpr float kCloseSq = 4.0f;
constexpr float kFarSq = 25.0f;
constexpr float kRequestResetPeriod = 20.0f;
constexpr std::int32_t kResetSlots = 4; // the periodic reset reaches slots 0 to 3 only
constexpr std::int32_t kFewRequests = 3;
constexpr float kPathLimitSq = 9.0f;
// Cosine of 30 degrees, the half angle of the cone in which another actor blocks the path.
constexpr float kPathCone = 0.866025f;

struct Keys
{
    ObjRef combat;
    OBJ_GameObject* cinematic;
    const AI_Model* player;
};

// Refreshes the cached look-ups before reading them; the order of the specs fixes the indexes 0, 1
// and 2 used here.
Keys Resolved()
{
    static KeyCache keys({KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, kCinematicKey},
                          KeySpec{type::Model, model_keys::kTalvan}});
    keys.Refresh();
    return {keys[0], keys.Object(1), ADDR32_ToPtrAs<AI_Model>(keys[2])};
}

void SetReady(std::int32_t ready)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    Set(GameStateOf(keys[0]), kUniverseReady, ready);
}

// The value counted down by the frame time, never below 0; values at 0 or below stay.
float CountDown(float value, float t)
{
    if (value <= 0.0f)
    {
        return value;
    }
    // The clamp gives exactly 0, which FirstPass and TargetGrantAttacker compare against: 0.01
    // left with a frame of 0.03 gives 0, not -0.02.
    return value - t < 0.0f ? 0.0f : value - t;
}

std::int32_t Flags(const AI_Instance* self, std::int32_t slot)
{
    return GetAt(self, mai_ActorFlags, slot);
}

// Clears before it sets, so a bit named in both masks ends up set; the slot's other bits stay.
void SetFlagBits(AI_Instance* self, std::int32_t slot, std::int32_t set, std::int32_t clear)
{
    SetAt(self, mai_ActorFlags, slot, (Flags(self, slot) & ~clear) | set);
}

void TimersUpdate(AI_Instance* self, float t)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kTimers); ++i)
    {
        SetAt(self, maf_Timers, i, CountDown(GetAt(self, maf_Timers, i), t));
    }
}

// Subtracts before it tests, so the counts are zeroed in the very frame the period runs out, and a
// timer already at 0 or below resets them at once. With 0.01 left and a frame of 0.03 the timer
// starts again at 20.
void RequestCountPeriodicReset(AI_Instance* self, float t)
{
    const float left = Get(self, mf_RequestResetTimer);
    if (left > 0.0f)
    {
        Set(self, mf_RequestResetTimer, left - t);
        if (left - t > 0.0f)
        {
            return;
        }
    }
    for (std::int32_t i = 0; i < kResetSlots; ++i)
    {
        if (GetAt(self, mao_Actors, i) != kNoObject)
        {
            SetAt(self, mai_ActorRequestCount, i, 0);
        }
    }
    Set(self, mf_RequestResetTimer, kRequestResetPeriod);
}

// The nearest attacker is picked by its distance in x, y and z, then judged by
// AI_Obj_GetDistanceSqXY. At 1.5 units, 2.25 raises the flag and restarts the hold of 2; at 4
// units, 16 changes nothing; at 6 units, 36 clears the flag once the hold is over.
void TargetUpdateCloseFlag(AI_Instance* self, std::int32_t slot)
{
    const ObjRef target = GetAt(self, mao_Actors, slot);
    const MATH_Vector at = PositionOf(target);
    ObjRef nearest = kNoObject;
    float best = 0.0f;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
    {
        const ObjRef entry = GetAt(self, mao_Attackers, {k, slot});
        if (!ObjectOf(entry))
        {
            continue;
        }
        const MATH_Vector p = PositionOf(entry);
        const float d = (p.x - at.x) * (p.x - at.x) + (p.y - at.y) * (p.y - at.y) + (p.z - at.z) * (p.z - at.z);
        if (nearest == kNoObject || d < best)
        {
            nearest = entry;
            best = d;
        }
    }
    const bool holding = GetAt(self, maf_Timers, kCloseTimer) > 0.0f;
    if (nearest == kNoObject)
    {
        // With no attacker left there is no distance to judge, but the hold must still run out
        // first.
        if (!holding)
        {
            SetFlagBits(self, slot, 0, kAttackerClose);
        }
        return;
    }
    const float d2 = AI_Obj_GetDistanceSqXY(ObjectOf(target), ObjectOf(nearest));
    if (d2 <= kCloseSq)
    {
        SetFlagBits(self, slot, kAttackerClose, 0);
        SetAt(self, maf_Timers, kCloseTimer, kCloseHold);
    }
    else if (d2 >= kFarSq && !holding)
    {
        SetFlagBits(self, slot, 0, kAttackerClose);
    }
}

void TargetUpdateFullFlag(AI_Instance* self, std::int32_t slot)
{
    bool empty = false;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
    {
        // An entry whose object no longer resolves counts as free, so a stale reference does not
        // keep the target full.
        empty = empty || !ObjectOf(GetAt(self, mao_Attackers, {k, slot}));
    }
    SetFlagBits(self, slot, empty ? 0 : kAttackersFull, empty ? kAttackersFull : 0);
}

// Tests every other active registered actor: one that is nearer than the limit and inside the cone
// towards the target blocks the attack. The angle ignores height.
bool AttackerIsPathClear(AI_Instance* self, ObjRef attacker, std::int32_t slot)
{
    OBJ_GameObject* a = ObjectOf(attacker);
    if (!a)
    {
        Diag_Hook("AI Error: Invalid Actor to attack");
        return true;
    }
    const ObjRef target = GetAt(self, mao_Actors, slot);
    // A target 2 units away gives min(4 + 1, 9) = 5, so actors slightly behind it can still block.
    // At 4 units 17 is cut to 9, so actors 3 units or more from the attacker are ignored.
    const float limit = std::fmin(AI_Obj_GetDistanceSqXY(a, ObjectOf(target)) + 1.0f, kPathLimitSq);
    const MATH_Vector from = PositionOf(attacker);
    const MATH_Vector to = PositionOf(target);
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    for (std::int32_t h = 0; h < static_cast<std::int32_t>(kSlots); ++h)
    {
        const ObjRef other = GetAt(self, mao_Actors, h);
        if (other == kNoObject || other == attacker || other == target || !IsActive(other))
        {
            continue;
        }
        const MATH_Vector b = PositionOf(other);
        // An actor at the attacker's own x and y has no direction, and its zero length would be a
        // divisor below.
        if (AI_Obj_GetDistanceSqXY(a, ObjectOf(other)) >= limit || (b.x == from.x && b.y == from.y))
        {
            continue;
        }
        const float bx = b.x - from.x;
        const float by = b.y - from.y;
        const float bl = std::sqrt(bx * bx + by * by);
        if (length > 0.0f && (bx * dx + by * dy) / (bl * length) > kPathCone)
        {
            return false;
        }
    }
    return true;
}

// Gives at most one attacker the turn against this target. The first suitable one with 3 requests
// or fewer wins; if there is none, the one with the lowest count does, the earlier entry on a tie.
// Counts 5, 4, 2, 1 move the choice from 5 to 4 to 2, and the last is passed over because 2 is
// already few enough.
bool TargetGrantAttacker(AI_Instance* self, ObjRef combat, std::int32_t slot)
{
    if ((Flags(self, slot) & kUnderAttack) || GetAt(self, mai_ActorState, slot) != kStateFree)
    {
        return false;
    }
    std::int32_t chosen = -1;
    std::int32_t chosenCount = 0;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
    {
        const ObjRef entry = GetAt(self, mao_Attackers, {k, slot});
        if (entry == kNoObject || !IsActive(entry))
        {
            continue;
        }
        const std::int32_t a = SlotOf(self, entry);
        const std::int32_t flags = a >= 0 ? Flags(self, a) : 0;
        // One attacker that holds a grant or is requesting ends the search. The grant is written
        // only after the loop, so a choice made from an earlier entry is dropped too.
        if (flags & (kGranted | kRequesting))
        {
            return false;
        }
        // An attacker without a slot has flags 0 and stops here, so a is a valid index further
        // down.
        if (!(flags & kModeTurnAttack) || (flags & kNoGrant))
        {
            continue;
        }
        std::int32_t canPerform = 0;
        std::int32_t canAttack = 0;
        Combat_Manager::fni_ActorInfo_CanPerformAttack(combat, &canPerform, entry);
        Combat_Manager::fni_ActorInfo_CanAttack(combat, &canAttack, entry);
        // The attack timer read here is the target's, not the attacker's; the path test runs last,
        // only when the cheaper conditions hold.
        if (!canPerform || !canAttack || GetAt(self, maf_ActorAttackTimer, slot) != 0.0f ||
            !AttackerIsPathClear(self, entry, slot))
        {
            continue;
        }
        const std::int32_t count = GetAt(self, mai_ActorRequestCount, a);
        if (chosen >= 0 && chosenCount <= kFewRequests)
        {
            continue;
        }
        if (chosen < 0 || count <= kFewRequests || count < chosenCount)
        {
            chosen = a;
            chosenCount = count;
        }
    }
    if (chosen < 0)
    {
        return false;
    }
    SetFlagBits(self, chosen, kGranted, 0);
    return true;
}

void FirstPass(AI_Instance* self, const Keys& keys, float t)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSlots); ++i)
    {
        const ObjRef actor = GetAt(self, mao_Actors, i);
        if (actor == kNoObject || !IsActive(actor))
        {
            continue;
        }
        const float timer = GetAt(self, maf_ActorAttackTimer, i);
        if (timer > 0.0f)
        {
            SetAt(self, maf_ActorAttackTimer, i, CountDown(timer, t));
            // Only a timer that ends in this frame frees the slot. This comes before the grant
            // below, so the target can get its next attacker in the same frame.
            if (GetAt(self, maf_ActorAttackTimer, i) == 0.0f)
            {
                SetAt(self, mai_ActorState, i, kStateFree);
                SetFlagBits(self, i, 0, kUnderAttack);
            }
        }
        TargetUpdateCloseFlag(self, i);
        TargetUpdateFullFlag(self, i);
        std::int32_t running = 0;
        // A running cinematic stops new grants only; timers and flags go on being updated.
        Cinematic::fni_IsCinematicRunning(RefOf(keys.cinematic), &running);
        if (!running)
        {
            TargetGrantAttacker(self, keys.combat, i);
        }
    }
}
} // namespace

int bhv_FlushMessages()
{
    ForEachMessage(AI_CurObject, [](const AI_Message&) {});
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kTimers); ++i)
    {
        // Small random starts keep the timers from all running out in the same frame.
        SetAt(self, maf_Timers, i, AI_Rand_Float(0.0f, 0.1f));
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kSlots); ++i)
    {
        SetAt(self, mao_Actors, i, kNoObject);
        SetAt(self, mao_ActorTarget, i, kNoObject);
        SetAt(self, mai_ActorFlags, i, 0);
        SetAt(self, mai_ActorAttackId, i, 0);
        SetAt(self, maf_ActorAttackTimer, i, 0.0f);
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(kAttackers); ++k)
        {
            SetAt(self, mao_Attackers, {k, i}, kNoObject);
        }
    }
    fn_FreeZone_Clear(RefOf(AI_CurObject), kAllZones);
    // Raised last, when the slots and attacker lists are already empty.
    SetReady(1);
    return kGoOn;
}

int bhv_RegisterMainActor()
{
    fn_RegisterActor(RefOf(AI_CurObject), RefOf(AI_Glob_GetObject(0)));
    return kGoOn;
}

int bhv_Stop()
{
    SetReady(0);
    return kGoOn;
}

// Shared timers go first because the close flag reads one of them. FirstPass then covers all slots
// before the request loop starts: a target in slot 7 may grant an attacker in slot 2, which a
// single loop would already have passed, so its request would come a frame late.
int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef manager = RefOf(AI_CurObject);
    const Keys keys = Resolved();
    TimersUpdate(self, AI_Time_GetFrameTime());
    Set(self, mf_SharedDelay, CountDown(Get(self, mf_SharedDelay), AI_Time_GetFrameTime()));
    RequestCountPeriodicReset(self, AI_Time_GetFrameTime());
    fn_FreeZones_Update(manager);
    FirstPass(self, keys, AI_Time_GetFrameTime());
    const OBJ_GameObject* main = AI_Glob_GetObject(0);
    for (std::int32_t j = 0; j < static_cast<std::int32_t>(kSlots); ++j)
    {
        const ObjRef actor = GetAt(self, mao_Actors, j);
        // The main actor holds a slot and can be a target, but it requests nothing here and starts
        // no family attack.
        if (actor == kNoObject || ObjectOf(actor) == main || !IsActive(actor))
        {
            continue;
        }
        // A copy taken after the grants. Bits set further down do not change it, so an actor seen
        // for the first time is still judged by its old mode bits in this frame.
        const std::int32_t f = Flags(self, j);
        std::int32_t kind = 0;
        Combat_Manager::fni_GetActorType(keys.combat, &kind, actor);
        if (!(f & kNoRequest))
        {
            if (!(f & kSeen))
            {
                SetFlagBits(self, j, kSeen | kModeIdle, 0);
            }
            const bool held = f & kModeHeld;
            if (!held && (f & kModeTurnAttack))
            {
                // In turn mode the grant must come from FirstPass, and an actor already requesting
                // does not ask again.
                if (!(f & (kRequesting | kNoTurnRequest)) && (f & kGranted))
                {
                    std::int32_t combo = 0;
                    Combat_Manager::fni_ActorInfo_CanPerformComboAttack(keys.combat, &combo, actor);
                    if (combo)
                    {
                        Combat_Manager::fn_ActorInfo_ToggleComboAttack(keys.combat, actor, 1);
                    }
                    else
                    {
                        // The variant with a value is asked only when the plain combo is refused.
                        // The request follows in either case, with or without a combo.
                        Combat_Manager::fni_ActorInfo_CanPerformComboAttack_WithValue(keys.combat, &combo, actor);
                        if (combo)
                        {
                            Combat_Manager::fn_ActorInfo_ToggleComboAttack_WithValue(keys.combat, actor, 1);
                        }
                    }
                    fn_Actor_Request(manager, actor, GetAt(self, mao_ActorTarget, j));
                }
            }
            else if (!held && (f & kModeFreeAttack) && !(f & kNoGrant))
            {
                std::int32_t canPerform = 0;
                std::int32_t canAttack = 0;
                Combat_Manager::fni_ActorInfo_CanPerformAttack(keys.combat, &canPerform, actor);
                if (canPerform)
                {
                    Combat_Manager::fni_ActorInfo_CanAttack(keys.combat, &canAttack, actor);
                }
                if (canPerform && canAttack)
                {
                    // In free mode the actor grants itself, without the path, target state and
                    // request count tests of TargetGrantAttacker.
                    SetFlagBits(self, j, kGranted, 0);
                    fn_Actor_Request(manager, actor, GetAt(self, mao_ActorTarget, j));
                }
            }
        }
        // Actors of the player's model may request above but never reach the family dispatch.
        if (keys.player && AI_Inst_IsModel(ObjectOf(actor), keys.player))
        {
            continue;
        }
        if (const FamilyRow* row = Families().Find(kind))
        {
            // The attack id is read here, after the request, so a value stored there meanwhile is
            // the one the family sees. This runs even for actors barred from requesting.
            row->attack(manager, actor, GetAt(self, mai_ActorAttackId, j));
        }
        else
        {
            Diag_Hook("unknown actor kind", {static_cast<float>(kind)});
        }
    }
    return kGoOn;
}

} // namespace scripts::Enemies_FightManager
