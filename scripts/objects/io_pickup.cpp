/*
 * Runs a pickup from set-up through hovering and collection to its removal, and keeps its
 * collected state in a saved record. Messages drive it: a collect event starts an animation on
 * track 2, which hands over to a waiting function, which in turn calls the removal. The mode
 * decides which parts apply: only a collectible can be collected and restored as such, while a
 * reward pickup passes requests on to a receiver object. The load must come before the start
 * decides whether the pickup is still there to be collected.
 */
#include "scripts/objects/io_pickup.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolour.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfsprite.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_manager_model.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

#include <algorithm>
#include <cmath>

namespace scripts::IO_Pickup
{
namespace
{
// Index of the element now shown, moved on by bhv_Blink through 0 to 3.
constexpr auto mi_BlinkElement = VarOf<std::int32_t>(kVars, "mi_BlinkElement");
// For a collectible, the moment its glow begins to grow; for other modes, the time of the last
// change of element.
constexpr auto mf_BlinkTime = VarOf<float>(kVars, "mf_BlinkTime");
// Set to 1 just before a switch-off message destroys the object.
constexpr auto mb_Destroyed = VarOf<std::int32_t>(kVars, "mb_Destroyed");
// Zero means not collected. Otherwise it is the start of the animation, then the start of the wait
// before removal, or the time of loading for a pickup restored as collected.
constexpr auto mf_CollectTime = VarOf<float>(kVars, "mf_CollectTime");
constexpr auto mf_HoverTime = VarOf<float>(kVars, "mf_HoverTime");
// Told when the collection animation ends; it may be missing.
constexpr auto mo_CollectTarget = VarOf<std::uint32_t>(kVars, "mo_CollectTarget");
// Progress of the present pulse, from 0 at mf_PulseFrom to 1 at mf_PulseTo.
constexpr auto mf_PulsePhase = VarOf<float>(kVars, "mf_PulsePhase");
constexpr auto mf_PulseTo = VarOf<float>(kVars, "mf_PulseTo");
constexpr auto mf_PulseFrom = VarOf<float>(kVars, "mf_PulseFrom");
constexpr auto mo_Relay = VarOf<std::uint32_t>(kVars, "mo_Relay");
constexpr auto mi_PickupMode = VarOf<std::int32_t>(kVars, "mi_PickupMode");
constexpr auto mi_ModeValue = VarOf<std::int32_t>(kVars, "mi_ModeValue");
// Slot 0 is the glow, 1 to 3 are the sparkles and 4 is the burst. The pickup owns these objects:
// bhv_Remove destroys them.
constexpr auto mao_Visuals = RunOf<std::uint32_t>(kVars, "mao_Visuals");
constexpr auto mf_PulseTime = VarOf<float>(kVars, "mf_PulseTime");
constexpr auto mf_Amount = VarOf<float>(kVars, "mf_Amount");
// The hover's reach is its inverse: 10 gives at most 0.1 along each axis.
constexpr auto mf_HoverDivisor = VarOf<float>(kVars, "mf_HoverDivisor");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
// Centre of the hover, taken from the object's position in bhv_Reset.
constexpr auto mv_RestPosition = VarOf<MATH_Vector>(kVars, "mv_RestPosition");
// Bit 0 records that the sparkles have been started, bit 1 that the burst has been placed, so each
// step happens once per collection.
constexpr auto mi_CollectSteps = VarOf<std::int32_t>(kVars, "mi_CollectSteps");
constexpr auto mo_Receiver = VarOf<std::uint32_t>(kVars, "mo_Receiver");
// The receiver's word that the pickup clears at its start (the receiver's model is the level's).
constexpr Var<std::int32_t> kReceiverWord{324};

constexpr std::int32_t kTypePickup = 12;
constexpr std::int32_t kReward = 1;
constexpr std::int32_t kCollectible = 2;
constexpr std::int32_t kPlain = 3;
constexpr std::int32_t kMsgGiveReward = 20;
constexpr std::int32_t kMsgCollect = 215;
constexpr std::int32_t kMsgCollected = 223;
constexpr std::int32_t kMsgMenuReward = 50;
constexpr std::int32_t kMenuRewardCode = 1031;
// A pickup with this identity flag is left out of saving.
constexpr std::int32_t kGenerated = 0x20000;
constexpr std::int32_t kGlowField = -3;
constexpr std::int32_t kHidden = 0x40000;
constexpr std::int32_t kBurstOn = 64;
constexpr float kGlowSize = 5.232796f;
constexpr float kCollectRate = 0.4f; // the whole animation in 2.5 s
// Counted from the end of the animation, so the removal comes about 4.5 s after the collection
// began.
constexpr float kRemoveDelay = 2.0f;
constexpr float kBlinkStep = 0.5f;
constexpr std::int32_t kBlinkElements = 4;

OBJ_GameObject* Visual(const AI_Instance* self, std::uint32_t i)
{
    return ObjectOf(GetAt(self, mao_Visuals, i));
}

// The glow's two colours, its alphas truncated as the machine's conversion does.
void GlowColours(OBJ_GameObject* glow, std::int32_t green2, float alpha0, float alpha2)
{
    const auto colour = [&](std::int32_t green, float alpha)
    { return AI_Vis_MakeColor(glow, 176, green, 146, static_cast<std::int32_t>(alpha)); };
    AI_Mdf_SetType23Value(glow, kGlowField, 0, colour(168, alpha0));
    AI_Mdf_SetType23Value(glow, kGlowField, 2, colour(green2, alpha2));
}

// The receiver of a reward pickup; null for another mode or without one.
OBJ_GameObject* RewardReceiver(const AI_Instance* self)
{
    // The instance is tested first, so callers can pass the result of a frame without a check of
    // their own.
    return self && Get(self, mi_PickupMode) == kReward ? ObjectOf(Get(self, mo_Receiver)) : nullptr;
}

void Unregister(ObjRef pickup)
{
    IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), kTypePickup, pickup);
}

// Starts the collection once: a non-zero collect time means it is already under way or done. Modes
// other than collectible ignore the request. The pickup leaves the manager's list at once, before
// the animation has run.
void Collect(ObjRef pickup, AI_Instance* self)
{
    static KeyCache keys({KeySpec{type::Function, kCollectKey}});
    keys.Refresh();
    if (Get(self, mf_CollectTime) != 0.0f || Get(self, mi_PickupMode) != kCollectible)
    {
        return;
    }
    if (IO_Manager::Ready())
    {
        Unregister(pickup);
    }
    for (std::uint32_t i = 0; i < mao_Visuals.count; ++i)
    {
        OBJ_GameObject* visual = Visual(self, i);
        if (visual && AI_Obj_TestIdentityFlags(visual, 0x2000))
        {
            AI_Mdf_SetDisabled(visual, 15, -1, 1);
        }
    }
    // The time must be set before track 2 runs bhv_Collect, which measures its progress from it.
    Set(self, mf_CollectTime, AI_Time_GetCurrent());
    AI_Flow_SwitchTrack(2, keys.Function(0));
}

void Relay(const AI_Instance* self, std::int32_t code)
{
    static KeyCache keys({KeySpec{type::Object, CAM_Manager::kObjectKey}});
    keys.Refresh();
    const ObjRef relay = Get(self, mo_Relay);
    // Without a relay the on and off events have no effect.
    if (relay == kNoObject)
    {
        return;
    }
    AI_Msg_SendId(ObjectOf(relay), objects::kMsgEvent, code);
    // The relay is a camera zone, which a switch takes out of selection without telling the manager: the
    // manager is told here (the zone keeps its place in the table).
    CAM_Manager::fn_UnregisterZone(keys[0], relay, 0);
}
} // namespace

// Puts the pickup into its uncollected state with no visuals. The loops over the visual slots skip
// empty ones, so clearing them here keeps leftover references from being used.
int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    Set(self, mf_CollectTime, 0.0f);
    for (std::uint32_t i = 0; i < mao_Visuals.count; ++i)
    {
        SetAt(self, mao_Visuals, i, kNoObject);
    }
    objects::CheckOwnerKey(Get(self, mk_owner), "IO_Pickup: the owner key is not the object's own key");
    return kGoOn;
}

int bhv_Reset()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The hover moves the object itself, so the position is taken once here as a fixed centre;
    // reading it anew during the hover would let the pickup drift.
    Set(self, mv_RestPosition, PositionOf(RefOf(object)));
    Set(self, mf_PulseFrom, 0.8f);
    Set(self, mf_PulseTo, 1.2f);
    // A full phase makes the first hover frame end a pulse at once: it shows scale 1.2, swaps the
    // two ends, and the pickup then shrinks towards 0.8.
    Set(self, mf_PulsePhase, 1.0f);
    Set(self, mi_CollectSteps, 0);
    switch (Get(self, mi_PickupMode))
    {
    // The mode itself stays 0, so such a pickup still ignores the collect event and has no reward
    // receiver.
    case 0:
        Diag_Hook("IO_Pickup: the pickup has no mode");
        Diag_Hook("IO_Pickup: its amount is taken as 50");
        Set(self, mf_Amount, 50.0f);
        break;
    case kReward:
        Set(self, mf_Amount, -1.0f);
        break;
    case kPlain:
        Set(self, mf_Amount, 1.0f);
        Set(self, mi_ModeValue, 0);
        break;
    // A collectible keeps the amount it already has.
    default:
        break;
    }
    AI_Obj_ChangeExtendedBits(object, 0x4000, 0);
    AI_Flow_StopTrack(2);
    return kGoOn;
}

// Loads the record and then decides by the collect time: an uncollected pickup is updated and
// entered in the manager's list, a collected one stays without updates and with track 2 stopped.
// Messages are received in either case.
int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kRemoveKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef pickup = RefOf(object);
    fn_Mem_Load(pickup);
    if (Get(self, mf_CollectTime) == 0.0f)
    {
        AI_Obj_SetUpdateDisabled(object, 0);
        IO_Manager::fn_AddTypedIO(IO_Manager::Object(), kTypePickup, pickup);
    }
    else
    {
        AI_Obj_SetUpdateDisabled(object, 1);
        AI_Flow_StopTrack(2);
    }
    AI_Flow_SwitchTrack(0, keys.Function(0));
    // The pickup listens for its own removal, so its state is saved and its visuals are destroyed
    // even when it goes without having been collected.
    AI_Flow_SetEventListener(object, object, kEventRemoval, keys.Function(1));
    Procedure receiver(Get(self, mo_Receiver));
    SetPlain(receiver.instance(), kReceiverWord, 0);
    return kGoOn;
}

// Handles the messages in turn. Apart from the switch-off and the checkpoint, requests arrive as
// Event messages with their code in the first integer.
int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef pickup = RefOf(object);
    return ForEachMessageUntil(object,
                               [&](const AI_Message& message)
                               {
                                   if (message.id == objects::kMsgSwitchOff)
                                   {
                                       Set(self, mb_Destroyed, 1);
                                       Unregister(pickup);
                                       // The pickup leaves the manager's list first, while it
                                       // still exists. The result of the destruction is handed
                                       // back in place of kGoOn, so that no further message is
                                       // handled for a destroyed object.
                                       return AI_Obj_Destroy(object);
                                   }
                                   if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                                   {
                                       fn_Mem_Save(pickup);
                                   }
                                   if (message.id != objects::kMsgEvent)
                                   {
                                       return kGoOn;
                                   }
                                   switch (message.i1)
                                   {
                                   case kMsgGiveReward:
                                       fn_GiveReward(pickup);
                                       break;
                                   case objects::kEventOn:
                                   case objects::kEventOff:
                                       Relay(self, message.i1);
                                       break;
                                   case kMsgCollect:
                                       Collect(pickup, self);
                                       break;
                                   default:
                                       break;
                                   }
                                   return kGoOn;
                               });
}

// Moves the pickup around its rest position and lets its size swing between two scales. The
// visuals are separate objects, so they get the same position and scale in the same frame.
int bhv_Hover()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float dt = AI_Time_GetFrameTime();
    // The hover adds up frame times instead of reading the clock, so after a pause it goes on from
    // where it stood.
    const float t = Get(self, mf_HoverTime) + dt;
    Set(self, mf_HoverTime, t);
    const float divisor = Get(self, mf_HoverDivisor);
    // Without a divisor the pickup stays at its rest position.
    const MATH_Vector offset = divisor != 0.0f ? MATH_Vector{std::sin(0.3f * t) / divisor, std::cos(0.3f * t) / divisor,
                                                             std::sin(0.5f * t) / divisor}
                                               : MATH_Vector{};
    const MATH_Vector rest = Get(self, mv_RestPosition);
    const MATH_Vector at{rest.x + offset.x, rest.y + offset.y, rest.z + offset.z};
    const float pulseTime = Get(self, mf_PulseTime);
    // A pulse without a duration ends at once.
    const float step = pulseTime > 0.0f ? dt / pulseTime : 1.0f;
    // The clamp makes a long frame end the pulse at exactly 1, without overshooting the target
    // scale.
    const float phase = std::clamp(Get(self, mf_PulsePhase) + step, 0.0f, 1.0f);
    // Blends the two scales by the phase: from 0.8 to 1.2 at phase 0.25 it gives 0.75 * 0.8 + 0.25
    // * 1.2 = 0.9.
    const float s = (1.0f - phase) * Get(self, mf_PulseFrom) + phase * Get(self, mf_PulseTo);
    Set(self, mf_PulsePhase, phase);
    // Swapping the ends turns the next pulse round, so the size swings back without a jump. The
    // scale was computed before the swap, so this frame still shows the full end value.
    if (phase >= 1.0f)
    {
        const float from = Get(self, mf_PulseFrom);
        Set(self, mf_PulseFrom, Get(self, mf_PulseTo));
        Set(self, mf_PulseTo, from);
        Set(self, mf_PulsePhase, 0.0f);
    }
    const MATH_Vector scale{s, s, s};
    const auto place = [&](OBJ_GameObject* o)
    {
        AI_Obj_SetPosition(o, at);
        OBJ_SetScale(o, &scale);
    };
    place(object);
    for (std::uint32_t i = 0; i < mao_Visuals.count; ++i)
    {
        if (OBJ_GameObject* visual = Visual(self, i))
        {
            place(visual);
        }
    }
    return kGoOn;
}

// Does one of two jobs by mode: a collectible's glow grows once and the track then ends, while
// other modes keep stepping through four elements.
int bhv_Blink()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float now = AI_Time_GetCurrent();
    if (Get(self, mi_PickupMode) == kCollectible)
    {
        // Rises from 0 to 1 in three seconds. After 1.5 s it is 0.5, which gives a glow size of
        // about 2.62 and alphas of 64 and 50.
        const float f = std::min((now - Get(self, mf_BlinkTime)) * (1.0f / 3.0f), 1.0f);
        if (OBJ_GameObject* glow = Visual(self, 0))
        {
            AI_Mdf_SetType23Param(glow, kGlowField, 0, f * kGlowSize);
            AI_Mdf_SetType23Param(glow, kGlowField, 3, f * 0.2f);
            AI_Mdf_SetType23Param(glow, kGlowField, 4, f * 0.1f);
            GlowColours(glow, 169, f * 128.0f, f * 100.0f);
        }
        // The limit above returns exactly 1, so this comparison is met once three seconds have
        // passed, and the full values have been written by then.
        if (f == 1.0f)
        {
            AI_Flow_StopCurrentTrack();
        }
        return kGoOn;
    }
    if (!AI_Time_IsElapsed(Get(self, mf_BlinkTime), kBlinkStep))
    {
        return kGoOn;
    }
    const std::int32_t element = Get(self, mi_BlinkElement);
    // The old element goes off before the next comes on, so the order shown is 0, 1, 2, 3 and then
    // 0 again.
    AI_Vis_SetLevelEnabled(object, 0, element, 0);
    // Outside 0 to 3 (data) the next element is 0.
    const std::int32_t next = element >= 0 && element < kBlinkElements - 1 ? element + 1 : 0;
    Set(self, mi_BlinkElement, next);
    AI_Vis_SetLevelEnabled(object, 0, next, 1);
    Set(self, mf_BlinkTime, now);
    return kGoOn;
}

// Plays the collection in phases by its progress: sparkles and burst start below 0.3, the glow is
// given fixed values up to 0.6, it fades out by 0.8, and at 1 the pickup is handed to
// bhv_AfterCollect. In seconds these limits are 0.75, 1.5, 2.0 and 2.5.
int bhv_Collect()
{
    static KeyCache keys({KeySpec{type::Function, kAfterCollectKey}});
    keys.Refresh();
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef pickup = RefOf(object);
    // Progress from 0 to 1 over the animation; one second after the start it is 0.4.
    const float a = (AI_Time_GetCurrent() - Get(self, mf_CollectTime)) * kCollectRate;
    OBJ_GameObject* glow = Visual(self, 0);
    OBJ_GameObject* burst = Visual(self, 4);
    if (a >= 1.0f)
    {
        AI_Obj_SetUpdateDisabled(object, 1);
        Unregister(pickup);
        if (OBJ_GameObject* target = ObjectOf(Get(self, mo_CollectTarget)))
        {
            AI_Msg_SendId(target, objects::kMsgEvent, kMsgCollected);
        }
        // The clock starts again here, so the wait before removal counts from the end of the
        // animation. The value stays non-zero and the pickup still counts as collected.
        Set(self, mf_CollectTime, AI_Time_GetCurrent());
        AI_Flow_SwitchTrack(2, keys.Function(0));
        return kGoOn;
    }
    const std::int32_t steps = Get(self, mi_CollectSteps);
    if (a < 0.3f)
    {
        // The function runs again each frame, so the bit keeps the particle flags from being
        // changed more than once.
        if (!(steps & 1))
        {
            Set(self, mi_CollectSteps, steps | 1);
            for (std::uint32_t i = 1; i <= 3; ++i)
            {
                if (OBJ_GameObject* sparkle = Visual(self, i))
                {
                    AI_PartGen_ChangeFlags(sparkle, kHidden, 0);
                }
            }
            if (burst)
            {
                AI_PartGen_ChangeFlags(burst, kBurstOn, 0);
            }
        }
        return kGoOn;
    }
    if (a < 0.6f)
    {
        AI_Mdf_SetType23Param(glow, kGlowField, 2, 20.0f);
        // The fade below multiplies this same 12 by a factor that begins at 1, so the parameter
        // does not jump between the phases.
        AI_Mdf_SetType23Param(glow, kGlowField, 1, 12.0f);
        return kGoOn;
    }
    // Falls from 1 at progress 0.6 to 0 at 0.8; at 0.7 it is 0.5, which gives alphas of 64 and
    // 100.
    const float d = 1.0f - (a - 0.6f) * 5.0f;
    if (d > 0.0f)
    {
        GlowColours(glow, 168, d * 128.0f, d * 200.0f);
        AI_Mdf_SetType23Param(glow, kGlowField, 0, d * kGlowSize);
        AI_Mdf_SetType23Param(glow, kGlowField, 1, d * 12.0f);
    }
    else
    {
        // Past 0.8 the factor would turn negative, so both colours are set to 0 and the sizes are
        // left as they were.
        AI_Mdf_SetType23Value(glow, kGlowField, 0, 0);
        AI_Mdf_SetType23Value(glow, kGlowField, 2, 0);
    }
    // Places the burst on the first frame of this phase. It is set at the pickup's present
    // position with unrotated axes, whatever the pickup's own orientation.
    if (burst && !(steps & 2))
    {
        Set(self, mi_CollectSteps, steps | 2);
        AI_PartGen_ChangeFlags(burst, kHidden, 0);
        AI_Obj_SetVisualMatrix(burst, PositionOf(pickup), {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        AI_PartGen_SetParam(burst, 32, 1.0f);
        AI_PartGen_SetParam(burst, 33, 0.0f);
        AI_PartGen_SetParam(burst, 34, 0.2f);
        AI_Obj_SetGraphicObjectFlag(burst);
    }
    // Grows with the progress, from 0 at 0.6 to just under 1.2 when the animation ends.
    AI_PartGen_SetParam(burst, 33, (a - 0.6f) * 3.0f);
    return kGoOn;
}

// Waits for the delay and then calls the removal function. The track is stopped only when that
// call returns kGoOn; another result goes back to the caller at once.
int bhv_AfterCollect()
{
    static KeyCache keys({KeySpec{type::Function, kRemoveKey}});
    keys.Refresh();
    if (!AI_Time_IsElapsed(Get(AI_CurInstance, mf_CollectTime), kRemoveDelay))
    {
        return kGoOn;
    }
    if (const int result = AI_Flow_CallFunction(keys.Function(0)); result != kGoOn)
    {
        return result;
    }
    AI_Flow_StopCurrentTrack();
    return kGoOn;
}

// Saves the state, leaves the manager's list and destroys the visuals, but not the pickup object
// itself. It can run twice, after a collection and again on the object's removal; the second run
// finds the slots already empty.
int bhv_Remove()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef pickup = RefOf(AI_CurObject);
    fn_Mem_Save(pickup);
    if (IO_Manager::Ready())
    {
        Unregister(pickup);
    }
    for (std::uint32_t i = 0; i < mao_Visuals.count; ++i)
    {
        OBJ_GameObject* visual = Visual(self, i);
        // The slot is emptied before the destruction, because a result other than kGoOn leaves the
        // function at once and would otherwise leave a reference to a destroyed object.
        SetAt(self, mao_Visuals, i, kNoObject);
        if (const int result = visual ? AI_Obj_Destroy(visual) : kGoOn; result != kGoOn)
        {
            return result;
        }
    }
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

// Sends the in-game menu a reward message that names the receiver by its index in the global key
// list. Without a reward receiver nothing is sent.
void fn_GiveReward(ObjRef pickup)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Object, MenuInGame::kObjectKey}});
    keys.Refresh();
    Procedure frame(pickup, kModel);
    OBJ_GameObject* receiver = RewardReceiver(frame.instance());
    if (!receiver)
    {
        return;
    }
    // Stands for no index until the search writes one.
    std::int32_t index = -1;
    Global::fni_FindKey(keys[0], &index, AI_Obj_GetKey(receiver));
    AI_Message message;
    // The reset has to come before the fields are filled, or it would wipe them.
    AI_Msg_Reset(&message);
    message.sender = frame.self();
    message.id = kMsgMenuReward;
    message.i1 = kMenuRewardCode;
    message.i2 = index;
    message.f1 = 1.0f;
    AI_Msg_Send(keys.Object(1), &message);
}

// Gives 1 only when the mode is reward and the receiver exists; a reward pickup without a receiver
// counts as 0.
void fn_IsRewardPickup(ObjRef pickup, std::int32_t* out)
{
    Procedure frame(pickup, kModel);
    *out = RewardReceiver(frame.instance()) ? 1 : 0;
}

// Switches the receiver on in the name of the sector manager: that object is given as the sender
// in place of the pickup, and the main actor travels along as the message's object.
void fn_ActivateReceiver(ObjRef pickup)
{
    static KeyCache keys({KeySpec{type::Object, Sector_Manager::kObjectKey}});
    keys.Refresh();
    Procedure frame(pickup, kModel);
    OBJ_GameObject* receiver = RewardReceiver(frame.instance());
    if (!receiver)
    {
        return;
    }
    AI_Message message;
    AI_Msg_Reset(&message);
    message.sender = keys[0];
    message.object = RefOf(ObjectOf(kMainActor));
    message.id = objects::kMsgSwitchOn;
    AI_Msg_Send(receiver, &message);
}

void fn_GetPickupMode(ObjRef pickup, float* out)
{
    Procedure frame(pickup, kModel);
    *out = static_cast<float>(Get(frame.instance(), mi_PickupMode));
}

// Records whether the pickup has been collected, as 1 or 0. Pickups without an owner key or with
// the generated flag write no record.
void fn_Mem_Save(ObjRef pickup)
{
    Procedure frame(pickup, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone || AI_Obj_TestIdentityFlags(frame.object(), kGenerated))
    {
        return;
    }
    objects::SavedState state;
    // Other modes still write a record, but one without a value, which fn_Mem_Load passes over.
    state.hasValue = Get(self, mi_PickupMode) == kCollectible;
    state.value = Get(self, mf_CollectTime) != 0.0f ? 1 : 0;
    objects::SaveRecord(Get(self, mk_owner), "", state);
}

// Marks the pickup as collected only if a record was restored, it has a value of 1 and the mode is
// still collectible. Otherwise the collect time stays as bhv_Init left it.
void fn_Mem_Load(ObjRef pickup)
{
    Procedure frame(pickup, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mk_owner) == objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    if (objects::LoadRecord(Get(self, mk_owner), "", &state) == objects::LoadResult::Restored && state.hasValue &&
        Get(self, mi_PickupMode) == kCollectible && state.value == 1)
    {
        // The original time is not saved. The time of loading serves as well, because bhv_Start
        // only asks whether it is zero and does not play the animation again.
        Set(self, mf_CollectTime, AI_Time_GetCurrent());
    }
}

} // namespace scripts::IO_Pickup
