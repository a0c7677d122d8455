// The box's set-up, message function, falling, tipping, settling, removal and save.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/vec3.h"
#include "scripts/camera/global.h"
#include "scripts/camera/scalevectors.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/io_box_body.h"
#include "scripts/objects/io_box_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_Box
{
namespace
{
constexpr std::uint32_t kEmitterTemplateKey = 0x2E005B8B;
constexpr std::uint32_t kImpactTemplateKey = 0x33000D47;
// The report that bhv_Fall and bhv_Tip take as contact with the ground; LandingDust reads the
// ground's material from it.
constexpr std::int32_t kBoxTracksGroundReport = 64;
constexpr std::int32_t kBoxTracksSoftGround = 0x10;
constexpr std::int32_t kActorMisc = 2;
constexpr std::int32_t kBoxTracksHidden = 0x40000;
// The message value with which a leaving box keeps its message track and goes on reading messages.
constexpr std::int32_t kLeaveKeepListening = 2;
constexpr std::int32_t kHandlesMessages = 0x8000;
constexpr float kDustSpread = 1.2f;
constexpr float kImpactLift = 0.25f;
constexpr float kImpactScale = 2.0f;

void CheckFlags(OBJ_GameObject* box, std::uint32_t flags)
{
    // A mismatch is only reported through the hook; the set-up goes on with the object as it is.
    if (!AI_Obj_TestExtendedFlags(box, flags))
    {
        Diag_Hook("IO_Box: the object's extended flags do not fit the box");
    }
}

// The set-up of the box's dust emitter: a copy of the template made once, then moved to the main world
// and hidden on later set-ups.
void SetUpEmitter(AI_Instance* self, OBJ_GameObject* box)
{
    static KeyCache keys({KeySpec{type::Object, kEmitterTemplateKey}});
    keys.Refresh();
    // The stored handle tells a first set-up from a later one, so a repeated bhv_Init does not
    // make a second emitter. bhv_Remove clears the handle once the emitter is destroyed.
    OBJ_GameObject* emitter = ObjectOf(Get(self, mo_Emitter));
    if (!emitter)
    {
        emitter = AI_Obj_Duplicate(keys.Object(0), PositionOf(RefOf(box)), box);
        Set(self, mo_Emitter, RefOf(emitter));
        if (emitter)
        {
            AI_Obj_DuplicateGraphicObject(emitter);
        }
        return;
    }
    AI_Obj_SetWorldToMain(emitter);
    AI_PartGen_ChangeFlags(emitter, kBoxTracksHidden, 0);
}

// The landing's dust: one impact object on soft ground, else four bursts around the bottom point.
void LandingDust(OBJ_GameObject* box)
{
    static KeyCache keys({KeySpec{type::Object, kImpactTemplateKey}, KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    const MATH_Vector bottom = BottomPoint(box);
    // The ground report has to exist when this is read; bhv_Fall calls here only after it has
    // found one.
    if (AI_Col_GetReportMaterialFlags(box, kBoxTracksGroundReport) & kBoxTracksSoftGround)
    {
        // The impact object is lifted by 0.25 above the bottom point and, if the copy succeeds,
        // scaled to 2.
        OBJ_GameObject* impact = AI_Obj_Duplicate(keys.Object(0), {bottom.x, bottom.y, bottom.z + kImpactLift}, box);
        if (impact)
        {
            camera::fn_ScaleVectors(RefOf(impact), kImpactScale);
        }
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        // The two offsets are drawn separately, so the bursts fall in a square 2.4 units wide
        // around the bottom point, not in a circle.
        const float x = AI_Rand_Float(-kDustSpread, kDustSpread);
        const float y = AI_Rand_Float(-kDustSpread, kDustSpread);
        Global::fn_GenerateEnvironmentParticles(keys[1], 0, 1, {bottom.x + x, bottom.y + y, bottom.z}, {0, 0, -1});
    }
}

// Message 106: the box stops turning and moving and falls, at once or after its delay.
void StartFall(AI_Instance* self, OBJ_GameObject* box, AI_Function* fall, AI_Function* fallDelay)
{
    // Speed and turning are cleared first, so the fall starts from rest and not with what was left
    // of a push or a tip.
    const MATH_Vector still{};
    AI_Dyn_SetAngularVector(box, &still);
    AI_Dyn_SetSpeed(box, &still);
    AI_Col_ReorientEdges(box);
    // Both fall functions on track 2 rely on this state: bhv_Fall reports a box that is neither
    // falling nor landing.
    Set(self, mi_MotionState, static_cast<std::int32_t>(kFalling));
    fn_ClearBlockers(RefOf(box));
    if (Get(self, mf_FallDelay) > 0.0f)
    {
        // During the delay the box is held in place, and the start time is what bhv_FallDelay
        // measures from. A delay of zero or less skips this and releases the box at once.
        Hold(box);
        Set(self, mf_FallStartTime, AI_Time_GetCurrent());
        AI_Flow_SwitchTrack(2, fallDelay);
    }
    else
    {
        Release(box);
        AI_Flow_SwitchTrack(2, fall);
    }
}

// Messages 109 and 111: out of the typed list, track 2 stopped and saved; with another value than 2 the
// box also stops handling messages.
void Leave(OBJ_GameObject* box, std::int32_t value)
{
    IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), objects::kTypeBox, RefOf(box));
    AI_Flow_StopTrack(2);
    // Saved after track 2 has stopped, so the function that was moving the box is no longer in
    // charge when its point is taken.
    fn_Mem_Save(RefOf(box));
    if (value != kLeaveKeepListening)
    {
        AI_Flow_StopTrack(0);
        // The flag is passed as the bits to take away, and track 0, which runs the message
        // function, is stopped with it.
        AI_Obj_ChangeIdentityFlags(box, 0, kHandlesMessages);
    }
}
} // namespace

// Brings the box to a held, resting state, makes or revives its emitter, signs it up with the
// manager, restores its saved position and then starts the message function on track 0. The order
// matters: positions are noted after the restore, and messages are read only once the state is in
// place. It may run again through a reset message.
int bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* box = AI_CurObject;
    const ObjRef me = RefOf(box);
    const bool canTip = Get(self, mb_CanTip) != 0;
    AI_Msg_EnableReceive(box);
    AI_Dyn_ClearHighFlag(box);
    Set(self, mi_MotionState, static_cast<std::int32_t>(kResting));
    fn_ClearBlockers(me);
    // A box that can tip gets one more dynamics bit, 0x10000, and rotation flag 2 besides.
    if (canTip)
    {
        AI_Dyn_SetFlags(box, 0x30004, 0);
        AI_Dyn_SetRotationFlags(box, 2, 0);
    }
    else
    {
        AI_Dyn_SetFlags(box, 0x20004, 0);
    }
    CheckFlags(box, 0x1000 | 0x100 | 0x4000);
    if (canTip)
    {
        CheckFlags(box, 0x2000 | 0x200);
    }
    const std::int32_t owner = Get(self, mk_owner);
    // A missing key is reported but does not stop the set-up; such a box runs, yet fn_Mem_Save
    // returns without saving it.
    if (owner == objects::kNone)
    {
        Diag_Hook("IO_Box: the owner key is not set");
    }
    objects::CheckOwnerKey(owner, "IO_Box: the owner key is not the box's own key");
    AI_Dyn_SetMass(box, 1.0f);
    AI_Dyn_SetSubRecordValue(box, 0.0f);
    const MATH_Vector gravity{0.0f, 0.0f, -25.0f};
    AI_Dyn_SetGravity(box, &gravity);
    // The box starts held; the tip and fall functions release it when it has to move.
    Hold(box);
    AI_Obj_ChangeMiscFlags(box, 0x80, 0);
    SetUpEmitter(self, box);
    // Registering comes before fn_Mem_Load, since loading a box without a record announces its id
    // to the same manager.
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_AddTypedIO(IO_Manager::Object(), objects::kTypeBox, me);
        IO_Manager::fn_RegisterIO(IO_Manager::Object(), me, Get(self, mi_IOId));
    }
    fn_Mem_Load(me);
    AI_Obj_ChangeExtendedBits(box, AI_kWaitForMessage, 0);
    MATH_Vector bounds{};
    AI_Col_GetBVMax(box, &bounds);
    Set(self, mv_BoundsMax, bounds);
    // Read after fn_Mem_Load, so home, initial and last position hold the restored place and not
    // the one the box was first put at.
    const MATH_Vector position = PositionOf(me);
    for (auto var : {mv_HomePosition, mv_InitPosition, mv_LastPosition})
    {
        Set(self, var, position);
    }
    MATH_Vector sight{};
    AI_Obj_GetSight(box, &sight);
    for (auto var : {mv_InitSight, mv_InitSight2, mv_InitSight3})
    {
        Set(self, var, sight);
    }
    AI_Col_SetZoneUserByte(box, 2, 64);
    AI_Col_ChangeZoneMaskB(box, 0x3C00, 0);
    Set(self, mb_FallFlag, 0);
    // Written as a negated comparison, so a NaN length is reported as well as one below 1.
    if (!(Get(self, mf_EventObject_Length_A) >= 1.0f) || !(Get(self, mf_EventObject_Length_B) >= 1.0f))
    {
        Diag_Hook("IO_Box: an event object length is below 1");
    }
    // Zero corners tell fn_UpdateGrid that nothing has been stamped, so it does not take an old
    // rectangle away on the first move.
    for (auto var : {mv_GridMin, mv_GridMax, mv_GridPosition})
    {
        Set(self, var, MATH_Vector{});
    }
    AI_Flow_SwitchTrack(0, keys.Function(0));
    return kGoOn;
}

// Runs on track 0, refreshes the grid marking and then turns messages into actions. Most of them
// hand track 2 to another function, so a later message in the same run can replace what an earlier
// one started. The numbers given to keys.Function follow the order of the key list, which must be
// kept in step.
int bhv_Messages()
{
    static KeyCache keys({KeySpec{type::Function, kInitKey}, KeySpec{type::Function, kFallDelayKey},
                          KeySpec{type::Function, kFallKey}, KeySpec{type::Function, kPushedKey},
                          KeySpec{type::Function, kDataTrackKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* box = AI_CurObject;
    const ObjRef me = RefOf(box);
    fn_UpdateGrid(me);
    // Dropped when the box leaves for good. The messages still waiting in this run are then
    // skipped, so none of them can start track 2 again after Leave has stopped it.
    bool listening = true;
    ForEachMessage(box,
                   [&](const AI_Message& message)
                   {
                       if (!listening)
                       {
                           return;
                       }
                       switch (message.id)
                       {
                       case objects::kMsgNotify:
                           if (message.i1 == objects::kNotifyCheckpoint)
                           {
                               fn_Mem_Save(me);
                           }
                           break;
                       case objects::kMsgHalt:
                           fn_Msg103(me);
                           break;
                       case objects::kMsgBoxTrack:
                           AI_Flow_SwitchTrack(2, keys.Function(4));
                           break;
                       case objects::kMsgBoxFall:
                           // A box that cannot tip ignores the fall message.
                           if (Get(self, mb_CanTip))
                           {
                               StartFall(self, box, keys.Function(2), keys.Function(1));
                           }
                           break;
                       case objects::kMsgBoxReset:
                           AI_Flow_SwitchTrack(2, keys.Function(0));
                           break;
                       case objects::kMsgBoxLeave:
                       case objects::kMsgSwitchOff:
                           Leave(box, message.i2);
                           // The same test as in Leave: value 2 goes on listening, another value
                           // ends it.
                           listening = message.i2 == kLeaveKeepListening;
                           break;
                       case objects::kMsgFollow:
                           // State and shove flag are reset before the push function takes over,
                           // so it does not begin with a tip, a fall or an old shove still noted.
                           Set(self, mi_MotionState, static_cast<std::int32_t>(kResting));
                           Set(self, mb_Shoving, 0);
                           AI_Flow_SwitchTrack(2, keys.Function(3));
                           break;
                       default:
                           break;
                       }
                   });
    return kGoOn;
}

// Waits on track 2 until the delay is over, then releases the box and passes the track to the fall
// function. The comparison is strict: with a start of 10 and a delay of 0.5 the box is still held
// at 10.5 and drops on the first run after that.
int bhv_FallDelay()
{
    static KeyCache keys({KeySpec{type::Function, kFallKey}});
    keys.Refresh();
    const AI_Instance* self = AI_CurInstance;
    if (Get(self, mf_FallStartTime) + Get(self, mf_FallDelay) < AI_Time_GetCurrent())
    {
        Release(AI_CurObject);
        AI_Flow_SwitchTrack(2, keys.Function(0));
    }
    return kGoOn;
}

// Follows a released box down to rest. The state goes from kFalling to kLanding at the first
// ground contact and to kResting when the box has settled, which also stops the track.
int bhv_Fall()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* box = AI_CurObject;
    const std::int32_t state = Get(self, mi_MotionState);
    if ((state != kFalling && state != kLanding) || AI_Obj_GetFather(box))
    {
        Diag_Hook("IO_Box: a falling box is not falling or hangs under a father");
    }
    Release(box);
    AI_Dyn_LevelBodyVector(box);
    // Without ground contact the state is left alone, so a box that bounces stays kLanding and
    // does not raise dust a second time.
    if (!AI_Col_HasReport(box, kBoxTracksGroundReport))
    {
        return kGoOn;
    }
    // The state was read at the top of the run, so this holds only for the first contact; the next
    // run finds kLanding.
    if (state == kFalling && Get(self, mb_CanTip) && AI_Col_HasZone(box, 0))
    {
        LandingDust(box);
    }
    Set(self, mi_MotionState, static_cast<std::int32_t>(kLanding));
    // Contact alone does not end the fall. Until this test passes the box stays released and the
    // function runs again; it can also pass in the run of the first contact.
    if (AI_Col_IsAtSweepOrigin(box))
    {
        Hold(box);
        Set(self, mb_FallFlag, 0);
        Set(self, mi_MotionState, static_cast<std::int32_t>(kResting));
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

// Handles a box going over an edge. While it tips on the ground it either comes to rest or loses
// contact and becomes kFalling; while it falls, the next ground it meets decides whether it tips
// again, pushes an actor away or passes to the fall function.
int bhv_Tip()
{
    static KeyCache keys({KeySpec{type::Object, Actor_Manager::kObjectKey}, KeySpec{type::Function, kFallKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* box = AI_CurObject;
    const std::int32_t state = Get(self, mi_MotionState);
    if (state != kTipping && state != kFalling)
    {
        Diag_Hook("IO_Box: a tipping box is neither tipping nor dropping");
    }
    Release(box);
    const bool canTip = Get(self, mb_CanTip) != 0;
    if (state == kTipping)
    {
        if (!AI_Col_HasReport(box, kBoxTracksGroundReport))
        {
            // Takes back the value of 1 that fn_Msg103 set when the tip began.
            AI_Dyn_SetSubRecordValue(box, 0.0f);
            Set(self, mi_MotionState, static_cast<std::int32_t>(kFalling));
            return kGoOn;
        }
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(box, &speed);
        // Rest needs three things at once: no speed, no turning, and no edge left to tip over. A
        // box balanced for a moment at the edge therefore goes on tipping.
        if (MATH_Vec3IsZero(&speed) && Unturning(box) && !(canTip && TipsOver(box)))
        {
            Set(self, mi_MotionState, static_cast<std::int32_t>(kResting));
            AI_Flow_StopTrack(2);
        }
        return kGoOn;
    }
    if (state == kFalling)
    {
        OBJ_GameObject* ground = AI_Col_GetReportOtherObject(box, kBoxTracksGroundReport);
        if (!ground)
        {
            return kGoOn;
        }
        if (canTip && TipsOver(box))
        {
            Set(self, mi_MotionState, static_cast<std::int32_t>(kTipping));
        }
        else if (AI_Obj_GetMiscFlags(ground) & kActorMisc)
        {
            // The box came down on an actor, so the main actor is repulsed from the box's
            // position. The state stays kFalling, and this repeats on later runs while such an
            // object is still the ground.
            Actor_Manager::fn_Repulse_At(keys[0], kMainActor, PositionOf(RefOf(box)), 1.3f, 0.1f, 100.0f, -3.0f, 3.0f);
        }
        else
        {
            AI_Dyn_LevelBodyVector(box);
            // The state is still kFalling at the handover, so bhv_Fall treats the contact as a
            // first one and can raise the landing dust.
            AI_Flow_SwitchTrack(2, keys.Function(1));
        }
    }
    return kGoOn;
}

int bhv_Settle()
{
    OBJ_GameObject* box = AI_CurObject;
    // Edges are reoriented only once the box has stopped turning; a box that cannot tip is left
    // alone.
    if (Get(AI_CurInstance, mb_CanTip) && Unturning(box))
    {
        AI_Col_ReorientEdges(box);
    }
    return kGoOn;
}

// Takes the box off the manager's lists, destroys its emitter and saves its point. The manager is
// skipped when it is not ready.
int bhv_Remove()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(AI_CurObject);
    if (IO_Manager::Ready())
    {
        IO_Manager::fn_RemoveTypedIO(IO_Manager::Object(), objects::kTypeBox, me);
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), me);
    }
    if (OBJ_GameObject* emitter = ObjectOf(Get(self, mo_Emitter)))
    {
        const int destroyed = AI_Obj_Destroy(emitter);
        if (destroyed != kGoOn)
        {
            // A result other than kGoOn is handed straight to the caller; the handle is then kept
            // and the save below is not reached in this run.
            return destroyed;
        }
        // Clearing the handle keeps a later set-up from using the destroyed emitter; SetUpEmitter
        // makes a new one instead.
        Set(self, mo_Emitter, kNoObject);
    }
    fn_Mem_Save(me);
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

} // namespace scripts::IO_Box
