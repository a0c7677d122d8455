#include "scripts/enemies/horde/horde_slowmotion.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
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
constexpr std::int32_t kEntries = static_cast<std::int32_t>(maf_SlowMotion_Factor.count);
constexpr std::int32_t kResetPending = -2;
// Durations held, never counted down: until the special mode ends, and while the slow motion has an
// owner. Compared exactly.
constexpr float kHeldSpecial = 100000000.0f;
constexpr float kHeldOwned = 88888888.0f;
constexpr std::int32_t kOwnerSpeedMessage = 400;

struct Questions
{
    bool owned = false;
    bool special = false;
};

Questions Ask()
{
    const ObjRef combat = Keys()[kCombatManager];
    std::int32_t owned = 0;
    Combat_Manager::fni_SlowMotion_IsActive(combat, &owned);
    std::int32_t special = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(combat, &special);
    return {owned != 0, special != 0};
}

void Write(AI_Instance* self, std::int32_t index, float duration, float factor)
{
    SetAt(self, maf_SlowMotion_Duration, index, duration);
    SetAt(self, maf_SlowMotion_Remaining, index, duration);
    SetAt(self, maf_SlowMotion_Factor, index, factor);
}

void Apply(OBJ_GameObject* object, AI_Instance* self, float factor)
{
    Set(self, mf_SlowMotion_TimeFactor, factor);
    AI_Obj_SetTimeFactor(object, factor);
}

// The entries from the top down take the frame's real time; one that runs out has reached its factor,
// which the entry below starts from, and passes on what it did not use. Gives the time the entry left on
// top took in this frame (0 for a held one or a fresh one).
float CountDown(ObjRef actor, AI_Instance* self, float r, bool shared, bool special)
{
    const std::int32_t count = Get(self, mi_SlowMotion_Count);
    if (count <= 0 || count > kEntries)
    {
        return 0.0f;
    }
    for (std::int32_t i = count - 1; i >= 0; --i)
    {
        float left = GetAt(self, maf_SlowMotion_Remaining, i);
        float overshoot = 0.0f;
        float taken = 0.0f;
        if (left != kHeldSpecial && left != kHeldOwned)
        {
            taken = r;
            left -= r;
            overshoot = left < 0.0f ? -left : 0.0f;
            left = left <= 0.0f ? 0.0f : left;
            SetAt(self, maf_SlowMotion_Remaining, i, left);
        }
        if (left > 0.0f)
        {
            if (left == kHeldSpecial && !special)
            {
                fn_SlowMotion_RequestReset(actor);
                return 0.0f;
            }
            if (left == kHeldOwned && !shared)
            {
                fn_SlowMotion_End(actor);
                return 0.0f;
            }
            return taken;
        }
        Set(self, mf_SlowMotion_TimeFactor, GetAt(self, maf_SlowMotion_Factor, i));
        Set(self, mi_SlowMotion_Count, i);
        if (i == 0)
        {
            return 0.0f;
        }
        if (overshoot > 0.0f)
        {
            r = overshoot;
        }
    }
    return 0.0f;
}

// The top entry's factor moves on a straight line from its value at the entry's start to the entry's
// factor, which it reaches as its time runs out: the frame covers the share taken / (left + taken) of what
// remained of that line from the factor applied last.
float TopFactor(AI_Instance* self, float taken)
{
    const std::int32_t count = Get(self, mi_SlowMotion_Count);
    if (count <= 0 || count > kEntries)
    {
        return 1.0f;
    }
    const std::int32_t top = count - 1;
    const float target = GetAt(self, maf_SlowMotion_Factor, top);
    const float applied = Get(self, mf_SlowMotion_TimeFactor);
    float f = target;
    if (applied != target)
    {
        const float left = GetAt(self, maf_SlowMotion_Remaining, top);
        f = taken > 0.0f ? AI_Math_Lerp(applied, target, taken / (left + taken)) : applied;
    }
    if (!(f > 0.0f))
    {
        Diag_Hook("Horde:: INVALID SlowMotion Speed", {f});
        f = 0.0001f;
    }
    return f;
}
} // namespace

void fn_SlowMotion_Push(ObjRef actor, float duration, float factor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t count = Get(self, mi_SlowMotion_Count);
    count = count == kResetPending ? 0 : count;
    if (!self || count < 0 || count >= kEntries)
    {
        return;
    }
    Write(self, count, duration, factor);
    Set(self, mi_SlowMotion_Count, count + 1);
}

void fn_SlowMotion_SetEntry(ObjRef actor, std::int32_t index, float duration, float factor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (index < 0 || index >= kEntries)
    {
        Diag_Hook("Array Out of bound", {static_cast<float>(index)});
        return;
    }
    Write(self, index, duration, factor);
    if (Get(self, mi_SlowMotion_Count) < index + 1)
    {
        Set(self, mi_SlowMotion_Count, index + 1);
    }
}

void fn_SlowMotion_Clear(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_SlowMotion_Count, 0);
    AI_Obj_SetTimeFactor(frame.object(), 1.0f);
}

void fn_SlowMotion_RequestReset(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_SlowMotion_Count, kResetPending);
}

void fn_SlowMotion_End(ObjRef actor)
{
    fn_SlowMotion_Clear(actor);
    fn_SlowMotion_Push(actor, 0.1f, 1.0f);
}

void fn_SlowMotion_Start(ObjRef actor)
{
    fn_SlowMotion_Clear(actor);
    fn_SlowMotion_Push(actor, 0.1f, 1.0f);
    fn_SlowMotion_Push(actor, kHeldSpecial, 0.1f);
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
    const std::int32_t count = Get(self, mi_SlowMotion_Count);
    const float base = GetAt(self, maf_SlowMotion_Factor, 0);
    if (count > 0 && base != speed)
    {
        const float k = speed / base;
        for (std::int32_t i = first < 0 ? 0 : first; k != 1.0f && i < count && i < kEntries; ++i)
        {
            SetAt(self, maf_SlowMotion_Factor, i, GetAt(self, maf_SlowMotion_Factor, i) * k);
        }
    }
    Set(self, mf_SlowMotion_TimeFactor, speed);
}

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
        if ((stored.id & 0xFFFFF) == kOwnerSpeedMessage)
        {
            fn_SlowMotion_Sync(actor, 1, stored.f1);
            fn_SlowMotion_SetEntry(actor, 0, kHeldOwned, stored.f1);
        }
        else
        {
            fn_SlowMotion_Clear(actor);
        }
    }
    else
    {
        const std::int32_t count = Get(self, mi_SlowMotion_Count);
        if (count == kResetPending)
        {
            if (q.special)
            {
                fn_SlowMotion_Start(actor);
            }
            return;
        }
        if (count == 0)
        {
            if (!q.special)
            {
                fn_SlowMotion_RequestReset(actor);
            }
            Apply(object, self, 1.0f);
            return;
        }
        if (count > 1 && count <= kEntries && !q.special &&
            GetAt(self, maf_SlowMotion_Remaining, count - 1) == kHeldSpecial)
        {
            fn_SlowMotion_End(actor);
        }
    }
    const float taken = CountDown(actor, self, r, shared, q.special);
    Apply(object, self, TopFactor(self, taken));
}

} // namespace scripts::Horde
