/*
 * Runs a two-sided balance on two cooperating tracks: one finds which side is stood on, the other
 * moves the platforms to match. The watch leaves its answer in mi_Side, and bhv_Move reads it each
 * frame to step a small state machine kept in mi_State. Both sides go through the same helpers,
 * which take a Side, a bundle of variable handles. bhv_Init has to run before any movement,
 * because it records the base positions and turns the speeds into fractions of the travel. A stop
 * is requested through mi_Stop and carried out at the end of bhv_Move.
 */
#include "scripts/objects/io_counterbalance.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivector.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_CounterBalance
{
namespace
{
// One side's variables: the right-hand and the left-hand side are laid out alike.
struct Side
{
    Run<std::uint32_t> platform;
    // pos is a fraction of the travel, 0 at the base and 1 at the far end; travel is a distance.
    // SetUpSide rewrites the three speeds from distances into fractions of the travel per unit of
    // time, so code that runs after it must not divide them again.
    Run<float> pos, travel, speed, speedUp, speedDown;
    // Where the platform stood before setup moved it to the middle. Place computes from this point
    // each time, so rounding does not pile up over many frames.
    Run<MATH_Vector> base;
    // How many platform slots are filled. Move compares its arrivals with this, so both must skip
    // empty slots in the same way.
    Var<std::int32_t> count;
    // A sound of 0 means silence for that platform.
    Run<std::uint32_t> startSound, endSound;
    Run<std::int32_t> startParam, endParam;
    Run<std::uint32_t> receiver;
    // A nonzero once limits that receiver to the side's first round of messages; with 0 it is told
    // again at each later change to the side.
    Run<std::int32_t> msgId, once;
    Run<float> msgDelay;
    // Set after the side's first round of messages, whether or not a receiver was there to get
    // one.
    Var<std::int32_t> sent;
    Run<std::uint32_t> eventObject;
    // 1 sends the switch-on event and 2 the switch-off event; with another value the event object
    // is left alone.
    Run<std::int32_t> eventKind;
    Run<float> eventDelay;
};

// The values are matched to the fields of Side by position. Several neighbours share a type, such
// as travel and speed, so two swapped lines would still compile and move the platforms wrongly.
constexpr Side kRHS = {
    RunOf<std::uint32_t>(kVars, "mao_RHS_Platform"),
    RunOf<float>(kVars, "maf_RHS_Pos"),
    RunOf<float>(kVars, "maf_RHS_Travel"),
    RunOf<float>(kVars, "maf_RHS_Speed"),
    RunOf<float>(kVars, "maf_RHS_SpeedUp"),
    RunOf<float>(kVars, "maf_RHS_SpeedDown"),
    RunOf<MATH_Vector>(kVars, "mav_RHS_Base"),
    VarOf<std::int32_t>(kVars, "mi_RHS_Count"),
    RunOf<std::uint32_t>(kVars, "mas_RHS_StartSound"),
    RunOf<std::uint32_t>(kVars, "mas_RHS_EndSound"),
    RunOf<std::int32_t>(kVars, "mai_RHS_StartSoundParam"),
    RunOf<std::int32_t>(kVars, "mai_RHS_EndSoundParam"),
    RunOf<std::uint32_t>(kVars, "mao_RHS_Receiver"),
    RunOf<std::int32_t>(kVars, "mai_RHS_MsgId"),
    RunOf<std::int32_t>(kVars, "mai_RHS_Once"),
    RunOf<float>(kVars, "maf_RHS_MsgDelay"),
    VarOf<std::int32_t>(kVars, "mi_RHS_Sent"),
    RunOf<std::uint32_t>(kVars, "mao_RHS_EventObject"),
    RunOf<std::int32_t>(kVars, "mai_RHS_EventKind"),
    RunOf<float>(kVars, "maf_RHS_EventDelay"),
};
constexpr Side kLHS = {
    RunOf<std::uint32_t>(kVars, "mao_LHS_Platform"),
    RunOf<float>(kVars, "maf_LHS_Pos"),
    RunOf<float>(kVars, "maf_LHS_Travel"),
    RunOf<float>(kVars, "maf_LHS_Speed"),
    RunOf<float>(kVars, "maf_LHS_SpeedUp"),
    RunOf<float>(kVars, "maf_LHS_SpeedDown"),
    RunOf<MATH_Vector>(kVars, "mav_LHS_Base"),
    VarOf<std::int32_t>(kVars, "mi_LHS_Count"),
    RunOf<std::uint32_t>(kVars, "mas_LHS_StartSound"),
    RunOf<std::uint32_t>(kVars, "mas_LHS_EndSound"),
    RunOf<std::int32_t>(kVars, "mai_LHS_StartSoundParam"),
    RunOf<std::int32_t>(kVars, "mai_LHS_EndSoundParam"),
    RunOf<std::uint32_t>(kVars, "mao_LHS_Receiver"),
    RunOf<std::int32_t>(kVars, "mai_LHS_MsgId"),
    RunOf<std::int32_t>(kVars, "mai_LHS_Once"),
    RunOf<float>(kVars, "maf_LHS_MsgDelay"),
    VarOf<std::int32_t>(kVars, "mi_LHS_Sent"),
    RunOf<std::uint32_t>(kVars, "mao_LHS_EventObject"),
    RunOf<std::int32_t>(kVars, "mai_LHS_EventKind"),
    RunOf<float>(kVars, "maf_LHS_EventDelay"),
};

// 0 before the first step, 1 at rest, 2 and 3 towards the ends, 5 and 6 back to the middle; 2 and
// 5 are the setting-out steps of 3 and 6.
constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State");
// The link between the two tracks: fn_UpdateSide writes it and bhv_Move reads it.
constexpr auto mi_Side = VarOf<std::int32_t>(kVars, "mi_Side");
constexpr auto mi_Stop = VarOf<std::int32_t>(kVars, "mi_Stop");
// Set on reaching the ends and cleared when the way back to the middle begins. It keeps the
// resting state from setting out again while somebody simply stays on the platform.
constexpr auto mi_AtEnd = VarOf<std::int32_t>(kVars, "mi_AtEnd");
constexpr auto mi_AtMiddle = VarOf<std::int32_t>(kVars, "mi_AtMiddle");
constexpr auto mi_StopAfterLHS = VarOf<std::int32_t>(kVars, "mi_StopAfterLHS");
constexpr auto mi_StopAfterRHS = VarOf<std::int32_t>(kVars, "mi_StopAfterRHS");
// The last sound started for either side. There is one handle for the whole object, so a fade
// reaches that sound and none before it.
constexpr auto mh_Sound = VarOf<std::int32_t>(kVars, "mh_Sound");
constexpr auto mi_FadePrevious = VarOf<std::int32_t>(kVars, "mi_FadePrevious");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mf_FadeTime = VarOf<float>(kVars, "mf_FadeTime");
constexpr auto mi_StartAtSetUp = VarOf<std::int32_t>(kVars, "mi_StartAtSetUp");
constexpr auto mi_SoundOnSelf = VarOf<std::int32_t>(kVars, "mi_SoundOnSelf");

// These three are the values of mi_Side. The owner key is tested against objects::kNone, which is
// a separate constant.
constexpr std::int32_t kNone = 0;
constexpr std::int32_t kRight = 1;
constexpr std::int32_t kLeft = 2;
constexpr std::int32_t kNeedsExtended = 0x1000;
constexpr std::int32_t kPlatformNeeds = 0x100;
constexpr std::int32_t kPlatformFalling = 8;
constexpr float kMiddle = 0.5f;
constexpr const char* kEndSoundIndexText = "IO_CounterBalance - fn_RHS_PlaySound_End - Index out of range.";

// Gives null for an empty slot. Move and SetUpSide test for that before they call Place, which
// does not test.
OBJ_GameObject* Platform(const AI_Instance* self, const Side& side, std::uint32_t k)
{
    return ObjectOf(GetAt(self, side.platform, k));
}

// The platform at the fraction of its travel above its base, its collision zone with it.
void Place(const AI_Instance* self, const Side& side, std::uint32_t k, float fraction)
{
    OBJ_GameObject* platform = Platform(self, side, k);
    // The travel follows the platform's own up axis, so a tilted platform slides along its tilt.
    // With a travel of 4 and a fraction of 0.5 it sits 2 units along that axis from its base.
    const MATH_Vector up{0.0f, 0.0f, 1.0f};
    MATH_Vector axis{};
    AI_Obj_DirToWorld(platform, &up, &axis);
    const MATH_Vector base = GetAt(self, side.base, k);
    const float along = fraction * GetAt(self, side.travel, k);
    const MATH_Vector at{base.x + axis.x * along, base.y + axis.y * along, base.z + axis.z * along};
    AI_Obj_SetPosition(platform, at);
    AI_Col_SetZoneMatrixPosition(platform, at);
}

// The side's platforms counted, their speeds made fractions of their travel, each put at the middle. A
// platform without travel keeps no speed and stays at its base.
void SetUpSide(AI_Instance* self, const Side& side)
{
    Set(self, side.count, 0);
    for (std::uint32_t k = 0; k < kPlatforms; ++k)
    {
        OBJ_GameObject* platform = Platform(self, side, k);
        if (!platform)
        {
            // Skips rather than ends the loop, so a side may have its single platform in either
            // slot.
            continue;
        }
        if (!AI_Obj_TestExtendedFlags(platform, kPlatformNeeds) || AI_Obj_TestExtendedBits(platform, kPlatformFalling))
        {
            Diag_Hook("IO_CounterBalance: a platform without extended flag 0x100, or with bit 8");
        }
        Set(self, side.count, Get(self, side.count) + 1);
        const float travel = GetAt(self, side.travel, k);
        // With a travel of 4, a speed of 2 becomes 0.5, so the half way from the middle to an end
        // takes one unit of time. The test for 0 avoids a division by zero.
        const auto perTravel = [travel](float speed) { return travel != 0.0f ? speed / travel : 0.0f; };
        const float speed = perTravel(GetAt(self, side.speed, k));
        SetAt(self, side.speed, k, speed);
        // Has to be read before Place moves the platform below.
        SetAt(self, side.base, k, PositionOf(RefOf(platform)));
        SetAt(self, side.pos, k, kMiddle);
        // A common speed other than 0 overrides both directions; with 0 the separate up and down
        // speeds count.
        SetAt(self, side.speedUp, k, speed != 0.0f ? speed : perTravel(GetAt(self, side.speedUp, k)));
        SetAt(self, side.speedDown, k, speed != 0.0f ? speed : perTravel(GetAt(self, side.speedDown, k)));
        Place(self, side, k, kMiddle);
    }
}

// Move calls this when a platform reaches its target, and the two numbered procedures pass an
// index from outside, hence the range check: 0 and 1 are accepted, while -1 or 2 is reported and
// plays nothing.
void PlayEnd(ObjRef balance, const Side& side, std::int32_t index)
{
    Procedure frame(balance, kModel);
    const AI_Instance* self = frame.instance();
    if (index < 0 || index >= static_cast<std::int32_t>(kPlatforms))
    {
        Diag_Hook(kEndSoundIndexText);
        return;
    }
    const auto k = static_cast<std::uint32_t>(index);
    if (const std::uint32_t sound = GetAt(self, side.endSound, k))
    {
        fn_PlaySound(balance, GetAt(self, side.endParam, k), sound, GetAt(self, side.platform, k));
    }
}

void PlayStarts(ObjRef balance, const Side& side)
{
    Procedure frame(balance, kModel);
    const AI_Instance* self = frame.instance();
    for (std::uint32_t k = 0; self && k < kPlatforms; ++k)
    {
        if (const std::uint32_t sound = GetAt(self, side.startSound, k))
        {
            fn_PlaySound(balance, GetAt(self, side.startParam, k), sound, GetAt(self, side.platform, k));
        }
    }
}

// Moves each platform by its speed times the frame time and counts those at the target. done
// becomes 1 when that count equals the side's count, so a side with no platforms is done at once
// and does not hold up the other.
void Move(ObjRef balance, const Side& side, std::int32_t* done, float target)
{
    Procedure frame(balance, kModel);
    AI_Instance* self = frame.instance();
    const float dt = AI_Time_GetFrameTime();
    std::int32_t arrived = 0;
    for (std::uint32_t k = 0; self && k < kPlatforms; ++k)
    {
        if (!Platform(self, side, k))
        {
            continue;
        }
        const float p = GetAt(self, side.pos, k);
        float next = p;
        // The exact comparison works because an overshoot is clamped to the target itself. A
        // platform without travel counts as arrived straight away; its pos takes the target,
        // though Place leaves it at its base.
        if (p == target || GetAt(self, side.travel, k) == 0.0f)
        {
            next = target;
            ++arrived;
        }
        else
        {
            const float d = target - p;
            // A distance above 0 means rising. From 0.5 towards 1 with speedUp 0.5 and a frame
            // time of 0.1, next is 0.55.
            const float speed = d > 0.0f ? GetAt(self, side.speedUp, k) : GetAt(self, side.speedDown, k);
            next = p + (d > 0.0f ? 1.0f : -1.0f) * speed * dt;
            // Without the clamp a platform would swing back and forth around its target. The end
            // sound belongs to this branch, so a platform that was already there stays silent.
            if ((d > 0.0f && next > target) || (d < 0.0f && next < target))
            {
                next = target;
                ++arrived;
                PlayEnd(balance, side, static_cast<std::int32_t>(k));
            }
        }
        Place(self, side, k, next);
        SetAt(self, side.pos, k, next);
    }
    *done = arrived == Get(self, side.count) ? 1 : 0;
}

// Called by fn_UpdateSide when the side changes to this one, not on every frame it is stood on.
void SendMessages(ObjRef balance, const Side& side)
{
    Procedure frame(balance, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t k = 0; k < kReceivers; ++k)
    {
        OBJ_GameObject* receiver = ObjectOf(GetAt(self, side.receiver, k));
        if (!receiver || (Get(self, side.sent) && GetAt(self, side.once, k)))
        {
            continue;
        }
        AI_Message message;
        AI_Msg_Reset(&message);
        message.sender = frame.self();
        message.id = GetAt(self, side.msgId, k);
        objects::SendAfter(receiver, message, GetAt(self, side.msgDelay, k));
    }
    // Set after the loop, so that in the first round the receivers marked once are still served.
    Set(self, side.sent, 1);
}

// Standing is read from the object hierarchy: an actor counts when its direct father is one of the
// side's platforms. An actor attached to something that itself rides on the platform does not
// count.
bool StoodOn(const AI_Instance* self, const Side& side)
{
    for (const ObjRef slot : {kMainActor, kSecondSlot})
    {
        OBJ_GameObject* actor = ObjectOf(slot);
        OBJ_GameObject* father = actor ? AI_Obj_GetFather(actor) : nullptr;
        for (std::uint32_t k = 0; father && k < kPlatforms; ++k)
        {
            if (father == Platform(self, side, k))
            {
                return true;
            }
        }
    }
    return false;
}

void StartSounds(ObjRef balance)
{
    fn_PlayStartSoundsRHS(balance);
    fn_PlayStartSoundsLHS(balance);
}

// Both sides one frame towards their targets; whether both are there.
bool MoveBoth(ObjRef balance, float right, float left)
{
    std::int32_t rightDone = 0;
    std::int32_t leftDone = 0;
    // Both calls come before the test. Joining them with && directly would leave the left side
    // standing still until the right one had arrived.
    fn_MoveRHS(balance, &rightDone, right);
    fn_MoveLHS(balance, &leftDone, left);
    return rightDone && leftDone;
}
} // namespace

// Runs on track 0. Starting acts at once by switching tracks, while stopping just raises mi_Stop
// and leaves the rest to bhv_Move.
int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Function, kMoveKey}, KeySpec{type::Function, kWatchKey}});
    keys.Refresh();
    const ObjRef balance = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       const bool event = message.id == objects::kMsgEvent;
                       if (message.id == objects::kMsgSwitchOn || (event && message.i1 == objects::kEventOn))
                       {
                           // The two tracks belong together: movement without the watch would go
                           // on following an old mi_Side.
                           AI_Flow_SwitchTrack(2, keys.Function(0));
                           AI_Flow_SwitchTrack(3, keys.Function(1));
                       }
                       else if (message.id == objects::kMsgSwitchOff || (event && message.i1 == objects::kEventOff))
                       {
                           Set(self, mi_Stop, 1);
                       }
                       else if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Mem_Save(balance);
                       }
                   });
    return kGoOn;
}

// The message loop goes onto track 0 before the platforms are set up. A missing flag is reported
// and does not end the setup.
int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    OBJ_GameObject* balance = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Flow_SwitchTrack(0, keys.Function(0));
    AI_Msg_EnableReceive(balance);
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_CounterBalance: the owner key is not the object's own key");
    if (!AI_Obj_TestExtendedFlags(balance, kNeedsExtended))
    {
        Diag_Hook("IO_CounterBalance: no extended flag 0x1000");
    }
    SetUpSide(self, kRHS);
    SetUpSide(self, kLHS);
    return kGoOn;
}

int bhv_Setup()
{
    static KeyCache keys({KeySpec{type::Function, kMoveKey}, KeySpec{type::Function, kWatchKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    objects::HasRecord(Get(self, mk_owner));
    // Starts the same pair of tracks as a switch-on message does.
    if (Get(self, mi_StartAtSetUp))
    {
        AI_Flow_SwitchTrack(2, keys.Function(0));
        AI_Flow_SwitchTrack(3, keys.Function(1));
    }
    return kGoOn;
}

// One step of the state machine per call. Stepping onto a side from rest at the middle runs 1, 2,
// 3 and, on arrival, 1 again; stepping off then runs 1, 5, 6 and 1. States 2 and 5 play the start
// sounds and fall through, so the platforms move in the same frame as the sounds begin.
int bhv_Move()
{
    const ObjRef balance = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    const std::int32_t side = Get(self, mi_Side);
    std::int32_t state = Get(self, mi_State);
    switch (state)
    {
    case 0:
        state = 1;
        break;
    case 1:
        // The two flags keep the resting state at rest: without them the start sounds, and at an
        // end the events too, would repeat for as long as nothing changed.
        if (side != kNone && !Get(self, mi_AtEnd))
        {
            state = 2;
        }
        else if (side == kNone && !Get(self, mi_AtMiddle))
        {
            state = 5;
        }
        break;
    case 2:
        Set(self, mi_AtMiddle, 0);
        state = 3;
        StartSounds(balance);
        [[fallthrough]];
    case 3:
        // Stepping off halfway goes through state 5, so the start sounds play again for the way
        // back. A change straight from one side to the other stays in this state and just swaps
        // the targets.
        if (side == kNone)
        {
            // The side stood on goes to 0 and the other to 1; for the right side that is 0 for
            // right and 1 for left.
            state = 5;
        }
        else if (MoveBoth(balance, side == kRight ? 0.0f : 1.0f, side == kRight ? 1.0f : 0.0f))
        {
            Set(self, mi_AtEnd, 1);
            // mi_Stop set here is seen at the bottom of this same call, after the events have gone
            // out.
            if ((Get(self, mi_StopAfterRHS) && side == kRight) || (Get(self, mi_StopAfterLHS) && side == kLeft))
            {
                Set(self, mi_Stop, 1);
            }
            fn_SendEvents(balance, side);
            state = 1;
        }
        break;
    case 5:
        Set(self, mi_AtEnd, 0);
        state = 6;
        StartSounds(balance);
        [[fallthrough]];
    case 6:
        if (side != kNone)
        {
            // The platforms have left the middle or are short of it, so the next time nobody is on
            // them they must be brought back.
            Set(self, mi_AtMiddle, 0);
            state = 2;
        }
        else if (MoveBoth(balance, kMiddle, kMiddle))
        {
            Set(self, mi_AtMiddle, 1);
            state = 1;
        }
        break;
    default:
        break;
    }
    Set(self, mi_State, state);
    // Comes last, so that this frame's movement, events and new state are complete before both
    // tracks end. A stop asked for halfway leaves the platforms where this frame put them.
    if (Get(self, mi_Stop))
    {
        AI_Flow_StopTrack(2);
        AI_Flow_StopTrack(3);
    }
    return kGoOn;
}

// The result is dropped on purpose of the track: what counts is that fn_UpdateSide stores the side
// in mi_Side.
int bhv_WatchSide()
{
    std::int32_t side = 0;
    fn_UpdateSide(RefOf(AI_CurObject), &side);
    return kGoOn;
}

void fn_MoveRHS(ObjRef balance, std::int32_t* done, float target)
{
    Move(balance, kRHS, done, target);
}

void fn_MoveLHS(ObjRef balance, std::int32_t* done, float target)
{
    Move(balance, kLHS, done, target);
}

void fn_RHS_PlaySound_End(ObjRef balance, std::int32_t index)
{
    PlayEnd(balance, kRHS, index);
}

void fn_LHS_PlaySound_End(ObjRef balance, std::int32_t index)
{
    PlayEnd(balance, kLHS, index);
}

void fn_PlayStartSoundsRHS(ObjRef balance)
{
    PlayStarts(balance, kRHS);
}

void fn_PlayStartSoundsLHS(ObjRef balance)
{
    PlayStarts(balance, kLHS);
}

// Start and end sounds of both sides all come through here, so fading and the choice of the
// sounding object are decided in one place.
void fn_PlaySound(ObjRef balance, std::int32_t group, std::uint32_t sound, ObjRef platform)
{
    Procedure frame(balance, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Has to come before the new sound starts, because mh_Sound is overwritten then.
    if (Get(self, mi_FadePrevious))
    {
        SNDG_FadeOutSound(Get(self, mh_Sound), Get(self, mf_FadeTime));
    }
    OBJ_GameObject* on = Get(self, mi_SoundOnSelf) ? frame.object() : ObjectOf(platform);
    if (on)
    {
        Set(self, mh_Sound, AI_Snd_PlayEventTracked(on, group, sound));
    }
}

// A side other than 1 or 2 sends nothing. bhv_Move calls this once on arrival at the ends, not on
// the way back to the middle.
void fn_SendEvents(ObjRef balance, std::int32_t side)
{
    Procedure frame(balance, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || (side != kRight && side != kLeft))
    {
        return;
    }
    const Side& s = side == kRight ? kRHS : kLHS;
    for (std::uint32_t k = 0; k < kPlatforms; ++k)
    {
        OBJ_GameObject* target = ObjectOf(GetAt(self, s.eventObject, k));
        const std::int32_t kind = GetAt(self, s.eventKind, k);
        if (!target || (kind != 1 && kind != 2))
        {
            continue;
        }
        AI_Message message;
        AI_Msg_Reset(&message);
        // The target is entered as its own sender, and the counterweight travels in the object
        // field instead.
        message.sender = RefOf(target);
        message.object = frame.self();
        message.id = objects::kMsgEvent;
        message.i1 = kind == 1 ? objects::kEventOn : objects::kEventOff;
        const float delay = GetAt(self, s.eventDelay, k);
        // A delay of 0 takes the immediate call instead of a delayed one.
        if (delay == 0.0f)
        {
            AI_Msg_Send(target, &message);
        }
        else
        {
            AI_Msg_SendDelayed(target, &message, delay);
        }
    }
}

void fn_SendRHSMessages(ObjRef balance)
{
    SendMessages(balance, kRHS);
}

void fn_SendLHSMessages(ObjRef balance)
{
    SendMessages(balance, kLHS);
}

void fn_IsRHSStoodOn(ObjRef balance, std::int32_t* out)
{
    Procedure frame(balance, kModel);
    *out = frame.instance() && StoodOn(frame.instance(), kRHS) ? 1 : 0;
}

void fn_IsLHSStoodOn(ObjRef balance, std::int32_t* out)
{
    Procedure frame(balance, kModel);
    *out = frame.instance() && StoodOn(frame.instance(), kLHS) ? 1 : 0;
}

// Messages go out on the change to a side, before mi_Side is written. While one side alone stays
// stood on, later calls find mi_Side unchanged and send nothing.
void fn_UpdateSide(ObjRef balance, std::int32_t* out)
{
    Procedure frame(balance, kModel);
    AI_Instance* self = frame.instance();
    std::int32_t right = 0;
    std::int32_t left = 0;
    fn_IsRHSStoodOn(balance, &right);
    fn_IsLHSStoodOn(balance, &left);
    if (right && Get(self, mi_Side) != kRight)
    {
        fn_SendRHSMessages(balance);
        Set(self, mi_Side, kRight);
    }
    else if (left && Get(self, mi_Side) != kLeft)
    {
        fn_SendLHSMessages(balance);
        Set(self, mi_Side, kLeft);
    }
    // Nobody on either side: bhv_Move sees this value and brings the platforms back to the middle.
    // No receiver is told.
    if (!right && !left)
    {
        Set(self, mi_Side, kNone);
    }
    *out = Get(self, mi_Side);
}

void fn_Mem_Save(ObjRef balance)
{
    Procedure frame(balance, kModel);
    const AI_Instance* self = frame.instance();
    // An object without an owner key has nowhere to save, and an existing record is left
    // untouched. The empty last argument below means that no position or state of the platforms is
    // stored.
    if (!self || Get(self, mk_owner) == objects::kNone || objects::HasRecord(Get(self, mk_owner)))
    {
        return;
    }
    objects::SaveRecord(Get(self, mk_owner), "IO_CounterBalance: no owner key", {});
}

} // namespace scripts::IO_CounterBalance
