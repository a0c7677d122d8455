// The catching trap: it travels like a sliding trap, holds the main actor it meets on the way out and
// lets it go near the end of the leg, telling the combat manager both.
#include "scripts/objects/io_traps.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/base/vec3.h"
#include "engine/sound/soundglue.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_traps_vars.h"

namespace scripts::IO_Traps
{
namespace
{
// Runs one step of a trap that shuttles between its rest position and an outward end, and reports
// holds and releases to the combat manager. fn_Check_Catch moves the trap, takes the main actor
// out of the victim slots that fn_DetectHits fills, and picks the next leg once the travel is
// done. mb_CatchHolding marks a running hold; mb_CatchReturning keeps the trap still after a
// release until the travel position has come back to it. A leg that has to wait simply returns and
// is tested again on the next call.
constexpr std::int32_t kCatchKind = 13;
constexpr std::int32_t kHold = 500;
constexpr std::int32_t kRelease = 501;
// The low 16 bits repeat the codes above: 0x1F4 is 500 and 0x1F5 is 501.
constexpr std::int32_t kHoldId = 0x001001F4;
constexpr std::int32_t kReleaseId = 0x001001F5;
constexpr float kReleaseBeforeEnd = 0.2f;
constexpr float kApproachBeforeEnd = 1.5f;

void FadeLoopSound(AI_Instance* self)
{
    if (Get(self, mi_LoopSound) != -1)
    {
        SNDG_FadeOutSound(Get(self, mi_LoopSound), 0.0f);
        Set(self, mi_LoopSound, -1);
    }
}

bool NearOutwardEnd(const AI_Instance* self, float before)
{
    // A target of 0 is the way home and does not count. With target 5 and before 0.2 the test
    // turns true once the offset passes 4.8.
    const float target = Get(self, mf_TravelTarget);
    return target > 0.0f && target - before < Get(self, mf_TravelOffset);
}
} // namespace

void fn_Catch_NotifyCombat(ObjRef trap, std::int32_t code)
{
    Procedure frame(trap, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Kind) != kCatchKind || !ObjectOf(kMainActor) || (code != kHold && code != kRelease))
    {
        return;
    }
    AI_Message message{};
    message.sender = frame.self();
    message.object = frame.self();
    message.vec1 = PositionOf(frame.self());
    const MATH_Vector down{0.0f, -1.0f, 0.0f};
    AI_Obj_DirToWorld(frame.object(), &down, &message.vec2);
    message.id = code == kHold ? kHoldId : kReleaseId;
    if (code == kRelease)
    {
        message.f1 = 50.0f;
        message.f2 = Get(self, mb_CatchTimedLeg) ? Get(self, mf_CatchLegDelay) : 0.0f;
    }
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, kMainActor, &message);
}

void fn_Check_Catch(ObjRef trap, std::int32_t* complete)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    *complete = 0;
    if (!self)
    {
        return;
    }
    OBJ_GameObject* me = frame.object();
    fn_TravelStep(trap);
    const MATH_Vector rest = Get(self, mv_RestPosition);
    if (Get(self, mb_CatchReturning))
    {
        const MATH_Vector at = PositionOf(frame.self());
        const MATH_Vector travel = Get(self, mv_TravelPosition);
        // The trap was left standing where it released. It follows again once the travel position
        // is nearer to rest than the trap itself, so it does not jump to the far end and back.
        if (MATH_Vec3DistanceSq(&at, &rest) > MATH_Vec3DistanceSq(&travel, &rest))
        {
            Set(self, mb_CatchReturning, 0);
        }
    }
    else if (Get(self, mb_CatchHolding) == 1 && NearOutwardEnd(self, kReleaseBeforeEnd))
    {
        Set(self, mb_CatchReturning, 1);
        Set(self, mb_CatchHolding, 0);
        fn_Catch_NotifyCombat(trap, kRelease);
    }
    if (!Get(self, mb_CatchReturning))
    {
        AI_Obj_SetPosition(me, Get(self, mv_TravelPosition));
    }
    if (!Get(self, mb_CatchHolding))
    {
        for (std::uint32_t i = 0; i < mao_Victims.count; ++i)
        {
            if (!Designates(GetAt(self, mao_Victims, i), kMainActor))
            {
                continue;
            }
            // Freeing the slot consumes the catch, so the same entry is not handled twice.
            SetAt(self, mao_Victims, i, kNoObject);
            SetAt(self, maf_VictimTimes, i, 0.0f);
            fn_Disarm(trap);
            // Too late to hold: inside the last 0.2 only the release is sent, with no hold before
            // it.
            if (NearOutwardEnd(self, kReleaseBeforeEnd))
            {
                fn_Catch_NotifyCombat(trap, kRelease);
            }
            else
            {
                fn_Catch_NotifyCombat(trap, kHold);
                Set(self, mb_CatchHolding, 1);
            }
        }
    }
    if (NearOutwardEnd(self, kApproachBeforeEnd))
    {
        FadeLoopSound(self);
        // -1 means not yet played on this leg; the reset at the end of the leg allows it again.
        if (Get(self, mk_ApproachSound) != 0 && Get(self, mi_ApproachSound) == -1)
        {
            Set(self, mi_ApproachSound,
                AI_Snd_PlayEventTracked(me, Get(self, mi_ApproachSoundGroup), Get(self, mk_ApproachSound)));
        }
    }
    std::int32_t done = 0;
    fn_IsTravelDone(trap, &done);
    if (!done)
    {
        return;
    }
    FadeLoopSound(self);
    const bool outward = Get(self, mf_TravelTarget) > 0.0f;
    const bool waiting = Get(self, mf_NextLegTime) >= AI_Time_GetCurrent();
    if (outward)
    {
        // Ends a hold that the release test above did not reach, for instance while
        // mb_CatchReturning was still set.
        if (Get(self, mb_CatchHolding) == 1)
        {
            Set(self, mb_CatchHolding, 0);
            fn_Catch_NotifyCombat(trap, kRelease);
        }
        if (Get(self, mb_CatchTimedLeg) && waiting)
        {
            return;
        }
        if (Get(self, mb_TimedLegs))
        {
            // bhv_Init kept the configured delay in mf_LegDelayHold, because mf_LegDelay is
            // switched between the two delays at the ends of the travel.
            Set(self, mf_LegDelay, Get(self, mf_LegDelayHold));
        }
    }
    else
    {
        if (Get(self, mb_TimedLegs) && waiting)
        {
            return;
        }
        if (Get(self, mb_CatchTimedLeg))
        {
            Set(self, mf_LegDelay, Get(self, mf_CatchLegDelay));
        }
        if ((AI_Col_GetZoneMaskA(me) & 0x8) == 0)
        {
            fn_Arm(trap);
        }
    }
    if (Get(self, mk_StopSound) != 0)
    {
        // Kept in mi_LoopSound, so the next FadeLoopSound ends this sound too.
        Set(self, mi_LoopSound, AI_Snd_PlayEventTracked(me, Get(self, mi_StopSoundGroup), Get(self, mk_StopSound)));
    }
    Set(self, mi_ApproachSound, -1);
    Set(self, mb_TravelDone, 0);
    // A stop request counts only at the rest end, where it completes without a new target; at the
    // outward end the trap is first sent home, disarmed.
    if (outward)
    {
        fn_SetTravelTarget(trap, 0.0f);
        fn_Disarm(trap);
    }
    else if (Get(self, mb_StopRequested))
    {
        *complete = 1;
    }
    else
    {
        fn_SetTravelTarget(trap, Get(self, mf_TravelDistance));
        *complete = Get(self, mb_SingleRun);
    }
}

} // namespace scripts::IO_Traps
