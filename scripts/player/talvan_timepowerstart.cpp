// The start of the time power: the action that calls it up, the world slowed with its effect object as it
// begins, the power on when the combat manager allows it, and the fight after it; and the push of a heavy
// lever turned a step each frame until it locks.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/rotatingleverex.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr auto kTimepowerstartTimePowerStartTime = VarOf<float>(kVars, "mf_TimePowerStartTime");
constexpr auto kTimepowerstartTimePowerOn = VarOf<std::int32_t>(kVars, "mb_TimePowerOn");
constexpr auto kTimepowerstartPushPullMove = VarOf<std::int32_t>(kVars, "mi_PushPullMove");
constexpr auto kTimepowerstartPushPullDistance = VarOf<float>(kVars, "mf_PushPullDistance");

// Compared with the low 16 bits of the running action; the fight is entered only once this action
// has ended.
constexpr std::int32_t kCallAction = 649;
constexpr std::int32_t kTimepowerstartFightAction = 522;
// 400 is 0x190, so the sum is 0x00100190, the same id that ApplyRamp hands to TellTimeScale while
// ramping; the camera's 1000 matches there too.
constexpr std::int32_t kTimeScaleMessage = 0x100000 + 400;
constexpr std::int32_t kCameraTimeScale = 1000;
constexpr std::int32_t kPull = 5;
constexpr float kLeverReach = 0.6f;

// The values index the cache below, so the order here and the order of its initialiser must stay
// the same, and a new key needs the size of 6 raised in both places.
enum TimepowerstartKey
{
    kTimepowerstartEnterHook,
    kTimepowerstartLeaveHook,
    kEffect,
    kTimepowerstartManager,
    kTimepowerstartCamera,
    kTimepowerstartLever,
};

// The cache is built on the first call and refreshed on each one, so take keys through this call
// rather than holding on to a reference from an earlier frame.
KeyCache<6>& TimepowerstartKeys()
{
    static KeyCache<6> cache({{type::Function, 0x3D000820},
                              {type::Function, 0x3D000821},
                              {type::Object, 0x057CCBB3},
                              {type::Object, Combat_Manager::kObjectKey},
                              {type::Object, Camera::kObjectKey},
                              {type::Function, 0x3E000114}});
    cache.Refresh();
    return cache;
}

// What each behaviour below needs at its start. Members are initialised in the order they are
// declared: frame is built from actor, and instance and player are read from frame, so moving a
// member would read one that is not set yet. The behaviours test instance for null before they use
// it.
struct TimepowerstartRun
{
    TimepowerstartRun()
        : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object())
    {
    }
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
};
} // namespace

// Runs frame after frame while the call-up action plays. Each pass registers the two listeners
// again and clears the start time, then leaves early until action 649 has ended. The last pass
// asks the combat manager for leave, switches the power on if it agrees, and enters the fight
// either way.
int bhv_TimePowerStart()
{
    const TimepowerstartRun r;
    if (!r.instance)
    {
        return kGoOn;
    }
    if (AI_Function* enter = TimepowerstartKeys().Function(kTimepowerstartEnterHook))
    {
        AI_Flow_SetEventListener(r.player, r.player, 10, enter);
    }
    if (AI_Function* leave = TimepowerstartKeys().Function(kTimepowerstartLeaveHook))
    {
        AI_Flow_SetEventListener(r.player, r.player, 11, leave);
    }
    // The start time stays 0 through the whole action and also when the manager refuses; only the
    // allowed branch below stores a real one.
    Set(r.instance, kTimepowerstartTimePowerStartTime, 0.0f);
    // Masking drops the upper half, so bits set there do not spoil the comparison: 0x10289 still
    // counts as 649, which is 0x289.
    if ((AI_Act_GetAction(r.player) & 0xFFFF) != kCallAction || !AI_Act_IsActionEnded(r.player))
    {
        return kGoOn;
    }
    // Starts at 0, so an answer that is never written counts as a refusal.
    std::int32_t allowed = 0;
    Combat_Manager::fni_MainActorSpecialMode_Get(TimepowerstartKeys()[kTimepowerstartManager], &allowed);
    if (allowed)
    {
        float now = 0.0f;
        fn_GetRealTime(r.actor, &now);
        Set(r.instance, kTimepowerstartTimePowerOn, 1);
        // This restores the stored scale from the 0.1 set by bhv_TimePowerStart_OnEnter; the block
        // makes no call to the clock itself.
        Set(r.instance, mf_TimePowerTimeScale, 1.0f);
        Set(r.instance, mf_TimePowerElapsed, 0.0f);
        Set(r.instance, kTimepowerstartTimePowerStartTime, now);
    }
    // Outside the branch on purpose of control flow: a refused power ends in the same fight
    // action, just without the power's variables set.
    fn_EnterFightByAction(r.actor, kTimepowerstartFightAction);
    return kGoOn;
}

// Stores the scale and factor first, because the effect, the clock and the player are all given
// values read back from those variables. The manager and the camera are told last, once the
// slowdown is in force.
int bhv_TimePowerStart_OnEnter()
{
    const TimepowerstartRun r;
    if (!r.instance)
    {
        return kGoOn;
    }
    // The two values are reciprocal, 10 times 0.1 being 1; changing one alone breaks that
    // relation.
    Set(r.instance, mf_TimePowerPlayerFactor, 10.0f);
    Set(r.instance, mf_TimePowerTimeScale, 0.1f);
    MATH_Vector at{};
    AI_Obj_GetPosition(r.player, &at);
    // When no copy can be made the slowdown still goes ahead, only without the effect object.
    if (OBJ_GameObject* effect = AI_Obj_Duplicate(TimepowerstartKeys().Object(kEffect), at, r.player))
    {
        AI_Obj_SetWorldToMain(effect);
        fn_SetContactObject(RefOf(effect), kNoObject);
        // The effect gets the same factor as the player, so both are set alike against the slowed
        // clock.
        AI_Obj_SetTimeFactor(effect, Get(r.instance, mf_TimePowerPlayerFactor));
    }
    AI_Time_SetTimeScale(Get(r.instance, mf_TimePowerTimeScale));
    AI_Obj_SetTimeFactor(r.player, Get(r.instance, mf_TimePowerPlayerFactor));
    AI_Message message{};
    AI_Message answer{};
    message.sender = RefOf(r.player);
    message.id = kTimeScaleMessage;
    // Literals, not the stored 0.1 and 10: the listeners are told 0.2 and 5, again a pair whose
    // product is 1. Editing the variables above does not change what is sent.
    message.f1 = 0.2f;
    message.f2 = 5.0f;
    if (const ObjRef manager = TimepowerstartKeys()[kTimepowerstartManager])
    {
        Combat_Manager::fnm_ActorComm(&answer, manager, &message);
    }
    message.id = kCameraTimeScale;
    if (OBJ_GameObject* camera = TimepowerstartKeys().Object(kTimepowerstartCamera))
    {
        // The message is reused with a new id, but the answer is cleared so that nothing the
        // manager wrote reaches the camera's request.
        answer = {};
        Camera::fnm_ProcessRequest(RefOf(camera), &answer, &message);
    }
    return kGoOn;
}

// One frame of the push. The lever is turned first and the player placed against it afterwards, so
// he follows its new angle; the stop is tested last, so a turn that reaches it ends the push in
// the same frame.
int bhv_LeverPush()
{
    const TimepowerstartRun r;
    if (!r.instance)
    {
        return kGoOn;
    }
    Set(r.instance, mi_CommPosition, 12);
    Set(r.instance, mi_CommPositionParam, 2);
    const ObjRef lever = Get(r.instance, mo_HangObject);
    float step = 0.0f;
    // Move 5 asks for a turn of sign -1; any other value of the variable gives 1.
    RotatingLeverEx::fn_GetTurnSpeed(lever, &step, r.actor, kLeverReach,
                                     Get(r.instance, kTimepowerstartPushPullMove) == kPull ? -1 : 1);
    // A zero step skips the turn, yet the player is still placed and the stop still tested below.
    if (step != 0.0f)
    {
        float turned = 0.0f;
        RotatingLeverEx::fn_Rotate(lever, &turned, step, 1);
    }
    IO_RotatingLever::fn_PlaceActor(lever, r.actor, Get(r.instance, kTimepowerstartPushPullDistance), kLeverReach);
    fn_SetSpeed(r.actor, {});
    std::int32_t locked = 0;
    RotatingLeverEx::fn_IsAtStop(lever, &locked);
    if (locked)
    {
        // Once locked, the move is set to -1, which is not the pull value, before the track is
        // switched.
        Set(r.instance, kTimepowerstartPushPullMove, -1);
        fn_SwitchCurrentTrack(r.actor, TimepowerstartKeys().Function(kTimepowerstartLever));
    }
    return kGoOn;
}

} // namespace scripts::Talvan
