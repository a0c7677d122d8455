// The trap's message track: activation and stop requests, arming, the victim messages, the hit effects,
// the speed easing and the saved running mode.
#include "scripts/objects/io_traps.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_Traps
{
namespace
{
// Drains the trap's waiting messages on every pass, then lets the victims expire and moves the
// animation speed towards its target. Switch messages and trap events end in the same few
// functions, which share mi_Mode, mb_StopRequested and the two pending counters. Activation and
// stop requests are weighed against the mode and against the function now on track 2, so a request
// that comes too late for the current run is counted instead of acted on. A checkpoint notice
// writes the mode to the owner's saved record.
constexpr std::int32_t kArm = 213;
constexpr std::int32_t kDisarm = 214;
constexpr std::int32_t kReleaseVictims = 750;
constexpr std::int32_t kSetHurtInfo = 751;
constexpr std::int32_t kClearVictims = 752;
constexpr std::int32_t kHitEffect = 753;
// Multiplied by the frame time, so the change does not depend on the frame rate: going from 0 to 1
// takes 2 units of frame time, however many frames that is.
constexpr float kEaseRate = 0.5f;
constexpr const char* kNoOwnerText = "IO Traps: The owner key is not set for this object";

const MATH_Vector kAxisX{1, 0, 0};
const MATH_Vector kAxisY{0, 1, 0};
const MATH_Vector kAxisZ{0, 0, 1};

void AddEntry(OBJ_GameObject* emitter, const MATH_Vector& at, OBJ_GameObject* attached)
{
    if (emitter)
    {
        AI_PartGen_AddEntry(emitter, at, kAxisX, kAxisY, kAxisZ, attached);
    }
}

// The sparks of a hit, by kind: in front of a weapon trap, along a blade of the wall, at the thrust's tip.
void HitEffect(OBJ_GameObject* trap, const AI_Instance* self, std::int32_t channelWord)
{
    // The order of the specs is the index used below: 0 and 1 for kind 3, 2 and 3 for kind 6, 4
    // for kind 4.
    static KeyCache keys({KeySpec{type::Object, 0x870050E2}, KeySpec{type::Object, 0x870050E4},
                          KeySpec{type::Object, 0x870050EB}, KeySpec{type::Object, 0x870050E8},
                          KeySpec{type::Object, 0x87004B73}});
    keys.Refresh();
    switch (Get(self, mi_Kind))
    {
    case 3:
    {
        MATH_Vector sight{};
        AI_Obj_GetSight(trap, &sight);
        const MATH_Vector at = PositionOf(RefOf(trap));
        // Two sight lengths ahead: a trap at (10, 0, 0) with sight (0, 1, 0) gives (10, 2, 0).
        const MATH_Vector p{at.x + 2 * sight.x, at.y + 2 * sight.y, at.z + 2 * sight.z};
        AddEntry(keys.Object(0), p, nullptr);
        AddEntry(keys.Object(1), p, nullptr);
        break;
    }
    // Kind 12 arrives here too, because the set-up rewrites it to 6. A channel word of 1 picks
    // channel 10 and any other value channel 20.
    case 6:
        if (OBJ_GameObject* blade = AI_Ani_GetChannelObject(trap, channelWord == 1 ? 10 : 20))
        {
            MATH_Vector sight{};
            AI_Obj_GetSight(blade, &sight);
            AddEntry(keys.Object(2), COL_Mul(sight, -2.0f), blade);
            AddEntry(keys.Object(3), COL_Mul(sight, -0.5f), blade);
        }
        break;
    case 4:
        if (OBJ_GameObject* tip = AI_Ani_GetChannelObject(trap, 20))
        {
            const MATH_Vector local{0.0f, 2.5f, 6.0f};
            MATH_Vector v{};
            AI_Obj_DirToWorld(tip, &local, &v);
            AddEntry(keys.Object(4), v, tip);
        }
        break;
    default:
        break;
    }
}

void OnEvent(ObjRef trap, OBJ_GameObject* object, AI_Instance* self, const AI_Message& message)
{
    switch (message.i1)
    {
    case objects::kEventOn:
        // Only the event form marks a single run; a plain switch-on message leaves the flag as it
        // was.
        Set(self, mb_SingleRun, 1);
        fn_Activate(trap, message.object);
        break;
    case kArm:
        fn_Arm(trap);
        break;
    case kDisarm:
        fn_Disarm(trap);
        break;
    case kReleaseVictims:
        fn_ReleaseVictims(trap);
        break;
    case kSetHurtInfo:
        fn_SetHurtInfo(trap, message.i2);
        break;
    case kClearVictims:
        fn_ClearVictims(trap);
        break;
    case kHitEffect:
        HitEffect(object, self, message.i2);
        break;
    default:
        break;
    }
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef trap = RefOf(object);
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       switch (message.id)
                       {
                       case objects::kMsgSwitchOn:
                           fn_Activate(trap, message.object);
                           break;
                       case objects::kMsgSwitchOff:
                           fn_RequestStop(trap);
                           break;
                       case objects::kMsgEvent:
                           OnEvent(trap, object, self, message);
                           break;
                       case objects::kMsgNotify:
                           if (message.i1 == objects::kNotifyCheckpoint)
                           {
                               fn_Mem_Save(trap);
                           }
                           break;
                       default:
                           break;
                       }
                   });
    // After the messages, so both calls work on the state this pass's messages left behind.
    fn_ExpireVictims(trap);
    fn_EaseAnimSpeed(trap);
    return kGoOn;
}

// An idle trap starts a warm-up. A running trap with a stop requested either withdraws the stop or
// counts a start for later, and a running trap with no stop requested ignores the call.
void fn_Activate(ObjRef trap, ObjRef activator)
{
    static KeyCache keys({KeySpec{type::Function, kSpikeLineKey}, KeySpec{type::Function, kWarmUpKey},
                          KeySpec{type::Function, kActiveKey}});
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    keys.Refresh();
    if (Get(self, mi_Mode) == kIdle)
    {
        Set(self, mo_Activator, activator != kNoObject ? activator : kMainActor);
        Set(self, mb_StopRequested, 0);
        fn_SetMode(trap, kWarmUp);
        Set(self, mi_PendingStarts, WrappingSum(Get(self, mi_PendingStarts), 1));
        // A spike line also wakes its driven trap. That copy has hole mode 0, so the nested
        // fn_Activate does not come through here again.
        if (Get(self, mi_Kind) == 14 && Get(self, mi_HoleMode) == 1)
        {
            fn_ActivateHoleTrap(trap, Get(self, mo_Activator));
            AI_Flow_SwitchTrack(1, keys.Function(0));
        }
    }
    else if (Get(self, mb_StopRequested))
    {
        Set(self, mi_PendingStops, 0);
        // While track 2 is still warming up or active the stop can simply be cancelled. With
        // another function there, such as the retraction, the start is counted instead.
        if (AI_Flow_IsTrackFunction(2, keys.Function(1)) || AI_Flow_IsTrackFunction(2, keys.Function(2)))
        {
            Set(self, mb_StopRequested, 0);
        }
        else
        {
            Set(self, mi_PendingStarts, WrappingSum(Get(self, mi_PendingStarts), 1));
        }
    }
}

void fn_ActivateHoleTrap(ObjRef trap, ObjRef activator)
{
    Procedure frame(trap, kModel);
    const ObjRef driven = Get(frame.instance(), mo_HoleTrap);
    if (driven != kNoObject)
    {
        fn_Activate(driven, activator);
    }
}

// The first request raises the flag and drops the counted starts; further ones are counted in
// mi_PendingStops. Stop, start, stop during a retraction gives starts 0, 1, 0 and one pending
// stop.
void fn_RequestStop(ObjRef trap)
{
    static KeyCache keys({KeySpec{type::Function, kRetractKey}});
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Mode) == kIdle)
    {
        return;
    }
    keys.Refresh();
    if (!Get(self, mb_StopRequested))
    {
        Set(self, mb_StopRequested, 1);
        Set(self, mi_PendingStarts, 0);
        return;
    }
    if (AI_Flow_IsTrackFunction(2, keys.Function(0)))
    {
        Set(self, mi_PendingStarts, 0);
    }
    Set(self, mi_PendingStops, WrappingSum(Get(self, mi_PendingStops), 1));
}

void fn_EaseAnimSpeed(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    const float speed = Get(self, mf_AnimSpeed);
    const float target = Get(self, mf_AnimSpeedTarget);
    // Exact comparison works because the clamps below store the target itself once it is reached.
    if (!self || speed == target)
    {
        return;
    }
    const float step = kEaseRate * AI_Time_GetFrameTime();
    float eased = 0.0f;
    if (AI_Math_SignFloat(target - speed) > 0.0f)
    {
        const float c = speed + step;
        // From 0.9 with a step of 0.2 and a target of 1 the sum 1.1 is cut to 1. A sum still below
        // zero is raised to 0.
        eased = c > target ? target : (c < 0.0f ? 0.0f : c);
    }
    else
    {
        const float c = speed - step;
        eased = c < target ? target : c;
    }
    Set(self, mf_AnimSpeed, eased);
    // mf_AnimSpeed is a factor on the base speed: 0.5 with a base of 1.2 sets 0.6.
    AI_Ani_SetSpeed(frame.object(), 0, eased * Get(self, mf_AnimBaseSpeed));
}

void fn_Mem_Save(ObjRef trap)
{
    Procedure frame(trap, kModel);
    const AI_Instance* self = frame.instance();
    // Kind 14 with hole mode 0 is what the set-up makes of a line's driven copy, so the copy
    // writes no record of its own.
    if (!self || (Get(self, mi_Kind) == 14 && Get(self, mi_HoleMode) == 0))
    {
        return;
    }
    objects::SavedState state;
    state.hasValue = true;
    // With a stop requested, 0 is stored whatever the current mode is.
    state.value = Get(self, mb_StopRequested) ? 0 : Get(self, mi_Mode);
    objects::SaveRecord(Get(self, mk_owner), kNoOwnerText, state);
}

} // namespace scripts::IO_Traps
