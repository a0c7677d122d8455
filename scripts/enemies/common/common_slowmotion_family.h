// The slow-motion procedures of an enemy family, on the stack of common.h: push, set stage, clear,
// suspend, release, rescale, the default hurt stages and the per-frame update. A family gives its model,
// its variables and what differs between families:
//   static const ModelDescription& Model();
//   static constexpr Var<std::int32_t> kCount; kRemaining, kDuration, kSpeed (six floats); Var<float>
//   kFactor; static constexpr const char* kInvalid;          the report of a speed of 0 or below static
//   ObjRef CombatManager(); static bool Alternative(const AI_Instance*, OBJ_GameObject*);  the global
//   alternative speed applies static void Apply(ObjRef, OBJ_GameObject*, AI_Instance*, float); the factor to
//   the family's objects static void HurtDefault(ObjRef);               the stages a hold starts from idle
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/common/common.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::common
{

template <class Family> struct SlowMotionFamily
{
    static constexpr std::int32_t kStages = SlowMotionStack::kStages;
    static constexpr std::int32_t kGlobalSpeedMessage = 400;

    static SlowMotionStack Load(const AI_Instance* self)
    {
        SlowMotionStack stack;
        stack.count = Get(self, Family::kCount);
        for (std::int32_t i = 0; i < kStages; ++i)
        {
            stack.remaining[i] = GetAt(self, Family::kRemaining, i);
            stack.duration[i] = GetAt(self, Family::kDuration, i);
            stack.speed[i] = GetAt(self, Family::kSpeed, i);
        }
        return stack;
    }

    static void Store(AI_Instance* self, const SlowMotionStack& stack)
    {
        Set(self, Family::kCount, stack.count);
        for (std::int32_t i = 0; i < kStages; ++i)
        {
            SetAt(self, Family::kRemaining, i, stack.remaining[i]);
            SetAt(self, Family::kDuration, i, stack.duration[i]);
            SetAt(self, Family::kSpeed, i, stack.speed[i]);
        }
    }

    static bool Global()
    {
        std::int32_t on = 0;
        Combat_Manager::fni_SlowMotion_IsActive(Family::CombatManager(), &on);
        return on != 0;
    }

    static bool Hold()
    {
        std::int32_t on = 0;
        Combat_Manager::fni_MainActorSpecialMode_Get(Family::CombatManager(), &on);
        return on != 0;
    }

    static void Push(ObjRef me, float duration, float speed)
    {
        Procedure frame(me, Family::Model());
        AI_Instance* self = frame.instance();
        if (!self)
        {
            return;
        }
        SlowMotionStack stack = Load(self);
        SlowMotion_Push(stack, duration, speed);
        Store(self, stack);
    }

    static void SetStage(ObjRef me, std::int32_t index, float duration, float speed)
    {
        Procedure frame(me, Family::Model());
        AI_Instance* self = frame.instance();
        if (!self)
        {
            return;
        }
        SlowMotionStack stack = Load(self);
        if (!SlowMotion_SetStage(stack, index, duration, speed))
        {
            Diag_Hook("Array Out of bound");
            return;
        }
        Store(self, stack);
    }

    static void Clear(ObjRef me)
    {
        Procedure frame(me, Family::Model());
        if (AI_Instance* self = frame.instance())
        {
            Set(self, Family::kCount, 0);
            AI_Obj_SetTimeFactor(frame.object(), 1.0f);
        }
    }

    static void Suspend(ObjRef me)
    {
        Procedure frame(me, Family::Model());
        if (AI_Instance* self = frame.instance())
        {
            Set(self, Family::kCount, kSlowMotionIdle);
        }
    }

    static void Release(ObjRef me)
    {
        Clear(me);
        Push(me, 0.1f, 1.0f);
    }

    // The default hurt stages: back to normal, held at a tenth while the hold lasts, eased in.
    static void DefaultStages(ObjRef me)
    {
        Clear(me);
        Push(me, 0.1f, 1.0f);
        Push(me, kSlowMotionHoldSpecial, 0.1f);
        Push(me, 0.1f, 0.1f);
    }

    static void Rescale(ObjRef me, std::int32_t first, float speed)
    {
        Procedure frame(me, Family::Model());
        AI_Instance* self = frame.instance();
        if (!self || !Global())
        {
            return;
        }
        SlowMotionStack stack = Load(self);
        SlowMotion_Rescale(stack, first, speed);
        Store(self, stack);
        Set(self, Family::kFactor, speed);
    }

    static void Update(ObjRef me)
    {
        Procedure frame(me, Family::Model());
        AI_Instance* self = frame.instance();
        OBJ_GameObject* object = frame.object();
        if (!self || !object)
        {
            return;
        }
        // Stage times run in real seconds; a factor of 0 gives an infinity that the countdown's clamps
        // absorb.
        const float dt = AI_Time_GetFrameTime() / AI_Obj_GetTimeFactor(object);
        const bool global = Global();
        const bool hold = Hold();
        if (global)
        {
            AI_Message stored{};
            Combat_Manager::fn_CommunicationStorage_Get(Family::CombatManager(), &stored, 2);
            if ((stored.id & 0xFFFFF) != kGlobalSpeedMessage)
            {
                Clear(me);
            }
            else
            {
                const bool alternative = Family::Alternative(self, object);
                const float speed = alternative ? stored.f2 : stored.f1;
                Rescale(me, 1, speed);
                SetStage(me, 0, kSlowMotionHoldOwned, speed);
                if (alternative)
                {
                    if (!(speed > 0.0f))
                    {
                        Diag_Hook(Family::kInvalid);
                    }
                    Family::Apply(me, object, self, speed > 0.0f ? speed : 0.0001f);
                    return;
                }
            }
        }
        else
        {
            const std::int32_t count = Get(self, Family::kCount);
            if (count == kSlowMotionIdle)
            {
                if (hold)
                {
                    Family::HurtDefault(me);
                }
                return;
            }
            if (count == 0)
            {
                if (!hold)
                {
                    Suspend(me);
                }
                Family::Apply(me, object, self, 1.0f);
                return;
            }
            if (count > 1 && count <= kStages && !hold &&
                GetAt(self, Family::kRemaining, count - 1) == kSlowMotionHoldSpecial)
            {
                Release(me);
            }
        }
        SlowMotionStack stack = Load(self);
        float applied = Get(self, Family::kFactor);
        float taken = 0.0f;
        const SlowMotionAfter after = SlowMotion_CountDown(stack, dt, global, hold, &applied, &taken);
        Store(self, stack);
        Set(self, Family::kFactor, applied);
        if (after == SlowMotionAfter::Suspend)
        {
            Suspend(me);
        }
        else if (after == SlowMotionAfter::Release)
        {
            Release(me);
        }
        bool invalid = false;
        const float factor = SlowMotion_TopFactor(Load(self), Get(self, Family::kFactor), taken, &invalid);
        if (invalid)
        {
            Diag_Hook(Family::kInvalid);
        }
        Family::Apply(me, object, self, factor);
    }
};

} // namespace scripts::common
