/*
 * Runs the actor's own time factor from a small stack of timed entries kept in the instance's
 * variables. Each stack operation loads those variables into a local stack, lets the common
 * helpers work on the copy and stores it back. fn_SlowMotion_Update drives the rest: it asks the
 * combat manager who sets the speed, adjusts the stack, counts it down and applies the resulting
 * factor. The count variable doubles as a state: 0 is an empty stack, kResetPending a parked one,
 * and a positive value the number of entries.
 */
#include "scripts/enemies/horde/horde_slowmotion.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/horde/horde_shared.h"
#include "scripts/enemies/horde/horde_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Horde
{
namespace
{
constexpr std::int32_t kSlowmotionEntries = static_cast<std::int32_t>(maf_SlowMotion_Factor.count);
// Lives in the same variable as real entry counts, so the update tests for it before it uses the
// count as an index.
constexpr std::int32_t kResetPending = common::kSlowMotionIdle;
constexpr std::int32_t kOwnerSpeedMessage = 400;

struct Questions
{
    // With an owner the speed comes from its stored message, not from the actor's own profile.
    bool owned = false;
    bool special = false;
};

// Both answers start at 0, so an answer that is not written reads as no.
Questions Ask()
{
    const ObjRef combat = Keys()[kCombatManager];
    std::int32_t owned = 0;
    Combat_Manager::fni_SlowMotion_IsActive(combat, &owned);
    std::int32_t special = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(combat, &special);
    return {owned != 0, special != 0};
}

// Returns a copy: changes to it reach the instance only through SlowmotionStore. All entries are
// copied whatever the count says, so a pending reset passes through unharmed.
common::SlowMotionStack SlowmotionLoad(const AI_Instance* self)
{
    common::SlowMotionStack stack;
    stack.count = Get(self, mi_SlowMotion_Count);
    for (std::int32_t i = 0; i < kSlowmotionEntries; ++i)
    {
        stack.remaining[i] = GetAt(self, maf_SlowMotion_Remaining, i);
        stack.duration[i] = GetAt(self, maf_SlowMotion_Duration, i);
        stack.speed[i] = GetAt(self, maf_SlowMotion_Factor, i);
    }
    return stack;
}

// Overwrites the count and every entry. Changes that another procedure made to the variables after
// the matching load would be lost here.
void SlowmotionStore(AI_Instance* self, const common::SlowMotionStack& stack)
{
    Set(self, mi_SlowMotion_Count, stack.count);
    for (std::int32_t i = 0; i < kSlowmotionEntries; ++i)
    {
        SetAt(self, maf_SlowMotion_Remaining, i, stack.remaining[i]);
        SetAt(self, maf_SlowMotion_Duration, i, stack.duration[i]);
        SetAt(self, maf_SlowMotion_Factor, i, stack.speed[i]);
    }
}

// Keeps the variable equal to the engine's factor, because the next countdown starts from the
// variable.
void Apply(OBJ_GameObject* object, AI_Instance* self, float factor)
{
    Set(self, mf_SlowMotion_TimeFactor, factor);
    AI_Obj_SetTimeFactor(object, factor);
}

} // namespace

void fn_SlowMotion_Push(ObjRef actor, float duration, float factor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    common::SlowMotionStack stack = SlowmotionLoad(self);
    common::SlowMotion_Push(stack, duration, factor);
    SlowmotionStore(self, stack);
}

void fn_SlowMotion_SetEntry(ObjRef actor, std::int32_t index, float duration, float factor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    common::SlowMotionStack stack = SlowmotionLoad(self);
    // A refused index leaves before the store, so the instance keeps its entries as they were.
    if (!common::SlowMotion_SetStage(stack, index, duration, factor))
    {
        Diag_Hook("Array Out of bound", {static_cast<float>(index)});
        return;
    }
    SlowmotionStore(self, stack);
}

// Only the count is reset; the entry values stay behind it. mf_SlowMotion_TimeFactor is not
// touched either, so a following countdown still starts from the factor last kept there.
void fn_SlowMotion_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_SlowMotion_Count, 0);
    AI_Obj_SetTimeFactor(frame.object(), 1.0f);
}

// Leaves the engine's factor alone; fn_SlowMotion_CheckRelease is what brings it back to 1 while
// the reset is pending.
void fn_SlowMotion_RequestReset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_SlowMotion_Count, kResetPending);
}

// The clear comes first so that the ramp to 1.0 is the only entry.
void fn_SlowMotion_End(ObjRef actor)
{
    fn_SlowMotion_Clear(actor);
    fn_SlowMotion_Push(actor, 0.1f, 1.0f);
}

// The last pushed entry runs first, so the pushes read backwards: down to 0.1 in 0.1 s, then the
// hold at 0.1, then back to 1.0 in 0.1 s.
void fn_SlowMotion_Start(ObjRef actor)
{
    fn_SlowMotion_Clear(actor);
    fn_SlowMotion_Push(actor, 0.1f, 1.0f);
    fn_SlowMotion_Push(actor, common::kSlowMotionHoldSpecial, 0.1f);
    fn_SlowMotion_Push(actor, 0.1f, 0.1f);
}

void fn_SlowMotion_Sync(ObjRef actor, std::int32_t first, float speed)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !Ask().owned)
    {
        return;
    }
    common::SlowMotionStack stack = SlowmotionLoad(self);
    common::SlowMotion_Rescale(stack, first, speed);
    SlowmotionStore(self, stack);
    // The countdown takes its starting factor from this variable, so it continues from the owner's
    // speed. The engine's factor is not set here.
    Set(self, mf_SlowMotion_TimeFactor, speed);
}

// Acts only while the reset is pending and neither an owner nor the special mode has a claim on
// the speed.
void fn_SlowMotion_CheckRelease(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_SlowMotion_Count) != kResetPending)
    {
        return;
    }
    const Questions q = Ask();
    if (!q.special && !q.owned && AI_Obj_GetTimeFactor(frame.object()) != 1.0f)
    {
        AI_Obj_SetTimeFactor(frame.object(), 1.0f);
    }
}

// The countdown runs on real time: a frame time of 0.002 s at a factor of 0.1 counts as 0.02 s, so
// an entry lasts its stated duration however slow the actor is.
void fn_SlowMotion_Update(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // The real time of the frame; a factor of 0 gives an infinity that the countdown's clamps absorb.
    const float r = AI_Time_GetFrameTime() / AI_Obj_GetTimeFactor(object);
    const Questions q = Ask();
    bool shared = false;
    if (q.owned)
    {
        shared = true;
        AI_Message stored{};
        Combat_Manager::fn_CommunicationStorage_Get(Keys()[kCombatManager], &stored, 2);
        // Only the low 20 bits hold the message number: an id of 0x100190 gives 0x190, which is
        // 400, and matches.
        if ((stored.id & 0xFFFFF) == kOwnerSpeedMessage)
        {
            // The rescale starts at entry 1 because entry 0 is rewritten on the next line as the
            // hold at the owner's speed.
            fn_SlowMotion_Sync(actor, 1, stored.f1);
            fn_SlowMotion_SetEntry(actor, 0, common::kSlowMotionHoldOwned, stored.f1);
        }
        else
        {
            fn_SlowMotion_Clear(actor);
        }
    }
    else
    {
        const std::int32_t count = Get(self, mi_SlowMotion_Count);
        // While parked, nothing is counted down or applied. A profile started here gets its first
        // countdown in the next update.
        if (count == kResetPending)
        {
            if (q.special)
            {
                fn_SlowMotion_Start(actor);
            }
            return;
        }
        // An empty stack is parked only once the special mode is off. Parking it earlier would
        // start the profile again within the same special mode.
        if (count == 0)
        {
            if (!q.special)
            {
                fn_SlowMotion_RequestReset(actor);
            }
            Apply(object, self, 1.0f);
            return;
        }
        // The special mode is over while its hold is on top with its full time left. The bounds
        // keep count - 1 inside the arrays, and more than one entry is needed because the ramp
        // back lies below the hold.
        if (count > 1 && count <= kSlowmotionEntries && !q.special &&
            GetAt(self, maf_SlowMotion_Remaining, count - 1) == common::kSlowMotionHoldSpecial)
        {
            fn_SlowMotion_End(actor);
        }
    }
    // Loaded only now, because the calls above write the variables through their own frames; an
    // earlier copy would undo them when stored.
    common::SlowMotionStack stack = SlowmotionLoad(self);
    float applied = Get(self, mf_SlowMotion_TimeFactor);
    const common::SlowMotionAfter after = common::SlowMotion_CountDown(stack, r, shared, q.special, &applied);
    SlowmotionStore(self, stack);
    Set(self, mf_SlowMotion_TimeFactor, applied);
    // Follows the store, since both calls change the count and a later store would bring the old
    // one back.
    if (after == common::SlowMotionAfter::Suspend)
    {
        fn_SlowMotion_RequestReset(actor);
    }
    else if (after == common::SlowMotionAfter::Release)
    {
        fn_SlowMotion_End(actor);
    }
    // The stack is read again because the branch above may have replaced it.
    bool invalid = false;
    const float factor =
        common::SlowMotion_TopFactor(SlowmotionLoad(self), Get(self, mf_SlowMotion_TimeFactor), &invalid);
    if (invalid)
    {
        Diag_Hook("Horde:: INVALID SlowMotion Speed", {factor});
    }
    // Also replaces the 1.0 that a clear in this same update may have given the engine.
    Apply(object, self, factor);
}

} // namespace scripts::Horde
