// The slow-motion procedures of an enemy family, on the stack of common.h: push, set stage, clear,
// suspend, release, rescale, the default hurt stages and the per-frame update. A family gives its model,
// its variables and what differs between families:
//   static const ModelDescription& Model();
//   static constexpr Var<std::int32_t> kCount; kRemaining, kDuration, kSpeed (six floats); Var<float>
//   kFactor; static constexpr const char* kInvalid;          the report of a speed of 0 or below static
//   ObjRef CombatManager(); static bool Alternative(const AI_Instance*, OBJ_GameObject*);  the global
//   alternative speed applies static void Apply(ObjRef, OBJ_GameObject*, AI_Instance*, float); the factor to
//   the family's objects static void HurtDefault(ObjRef);               the stages a hold starts from idle
// A family may give kIdMask, the bits of the stored message's id compared with 400 (the low 20 when it
// gives none), static void Validate(ObjRef), its slow-motion owner check run first each frame, and static
// float GlobalSpeed(const AI_Instance*, const AI_Message& stored, float speed), the speed it takes under
// the global slow motion (the stored one when it gives none).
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

    static constexpr std::uint32_t IdMask()
    {
        if constexpr (requires { Family::kIdMask; })
        {
            return Family::kIdMask;
        }
        else
        {
            return 0xFFFFFu;
        }
    }

    // Whether slot 2 of the combat manager's storage holds the global speed message; its fields in out.
    static bool StoredSpeed(AI_Message* out)
    {
        *out = AI_Message{};
        Combat_Manager::fn_CommunicationStorage_Get(Family::CombatManager(), out, 2);
        return (static_cast<std::uint32_t>(out->id) & IdMask()) == kGlobalSpeedMessage;
    }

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

    // Outside every slow motion an idle family's stray time factor goes back to 1.
    static void ResetTimeFactor(ObjRef me)
    {
        Procedure frame(me, Family::Model());
        AI_Instance* self = frame.instance();
        OBJ_GameObject* object = frame.object();
        if (!self || !object || Get(self, Family::kCount) != kSlowMotionIdle || Hold() || Global())
        {
            return;
        }
        if (AI_Obj_GetTimeFactor(object) != 1.0f)
        {
            AI_Obj_SetTimeFactor(object, 1.0f);
        }
    }

    // A hit races the actor at six, then three times its slowed speed (the global one's ordinary speed when
    // it is stored) and settles back to it; on a running list the stages above the bottom one are replaced.
    static void HitReaction(ObjRef me, float duration)
    {
        Procedure frame(me, Family::Model());
        AI_Instance* self = frame.instance();
        if (!self)
        {
            return;
        }
        float base = 1.0f;
        AI_Message stored{};
        if (StoredSpeed(&stored))
        {
            base = stored.f1;
            Rescale(me, 1, base);
        }
        const float stages[3][2] = {{0.05f, base}, {duration, 3.0f * base}, {0.1f, 6.0f * base}};
        const bool push = Get(self, Family::kCount) < 2;
        for (std::int32_t i = 0; i < 3; ++i)
        {
            if (push)
            {
                Push(me, stages[i][0], stages[i][1]);
            }
            else
            {
                SetStage(me, i + 1, stages[i][0], stages[i][1]);
            }
        }
    }

    // A hit doubles the actor's speed for about the duration; under the player's time power only over a
    // running hold, above its two bottom stages.
    static void HitBoost(ObjRef me, float duration)
    {
        Procedure frame(me, Family::Model());
        AI_Instance* self = frame.instance();
        if (!self)
        {
            return;
        }
        const float stages[3][2] = {{0.05f, 0.1f}, {duration, 2.0f}, {0.1f, 2.0f}};
        const bool hold = Hold();
        if (hold && Get(self, Family::kCount) < 2)
        {
            return;
        }
        for (std::int32_t i = 0; i < 3; ++i)
        {
            if (hold)
            {
                SetStage(me, i + 2, stages[i][0], stages[i][1]);
            }
            else
            {
                Push(me, stages[i][0], stages[i][1]);
            }
        }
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
        if constexpr (requires { Family::Validate(me); })
        {
            Family::Validate(me);
        }
        const bool global = Global();
        const bool hold = Hold();
        if (global)
        {
            AI_Message stored{};
            if (!StoredSpeed(&stored))
            {
                Clear(me);
            }
            else
            {
                const bool alternative = Family::Alternative(self, object);
                float speed = alternative ? stored.f2 : stored.f1;
                if constexpr (requires { Family::GlobalSpeed(self, stored, speed); })
                {
                    speed = Family::GlobalSpeed(self, stored, speed);
                }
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
        const SlowMotionAfter after = SlowMotion_CountDown(stack, dt, global, hold, &applied);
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
        const float factor = SlowMotion_TopFactor(Load(self), Get(self, Family::kFactor), &invalid);
        if (invalid)
        {
            Diag_Hook(Family::kInvalid);
        }
        Family::Apply(me, object, self, factor);
    }
};

} // namespace scripts::common
