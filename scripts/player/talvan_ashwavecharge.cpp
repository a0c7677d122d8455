// The Ashwave charge: while button 4 is held the player charges a wave around him in up to three steps,
// one power unit each, then releases it with the level's size, damage and hurt kind. Its enter hook makes
// the wave (a copy of the template) and its leave hook takes away what the charge left behind: a wave
// never released is destroyed.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfeffect.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/ashwave.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_entries.h"
#include "scripts/player/talvan_listeners.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timeshared.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kEnterEvent = 10;
constexpr std::int32_t kLeaveEvent = 11;
constexpr std::uint32_t kEnterKey = 0x3D000441;
constexpr std::uint32_t kLeaveKey = 0x3D000442;
constexpr std::uint32_t kTemplateKey = 0x057CCBB3;
constexpr std::uint32_t kStepSounds[] = {0xF0400006, 0xF0400007, 0xF0400008};
constexpr std::uint32_t kReleaseSound = 0xF0400009;
constexpr std::int32_t kSoundGroup = 2;
constexpr std::int32_t kChargeState = 30;
constexpr std::int32_t kChargeStep = 1050;
constexpr std::int32_t kStartAction = 662;
// The three step arrays run in parallel: one index gives a step's action, particle entry and
// sound.
constexpr std::int32_t kStepActions[] = {666, 667, 668};
constexpr std::int32_t kStepEntries[] = {51, 52, 53};
constexpr std::int32_t kReleaseEntry = 54;
constexpr std::int32_t kFightAction = 522;
constexpr std::int32_t kStepTimer = 31;
constexpr std::int32_t kChargingDisplay = 2;
constexpr std::int32_t kSpendCode = 11;
constexpr std::int32_t kPlayerSlot = 1;
constexpr std::int32_t kCameraStarts = 1002;
constexpr std::int32_t kCameraReleased = 1004;
constexpr std::int32_t kCameraLeft = 1003;
constexpr std::int32_t kCommCharging = 13;

struct Release
{
    std::int32_t action;
    std::int32_t effect; // the player's type-24 value
    // The level is added in units of 0x4000: level 1 gives 0x106812, level 2 gives 0x10AB12 and
    // level 3 gives 0x10EB12.
    std::int32_t hurtKind;
};
// Levels 1 to 3.
constexpr Release kReleases[] = {
    {663, 6, 0x102812 + 1 * 0x4000},
    {664, 8, 0x102B12 + 2 * 0x4000},
    {665, 10, 0x102B12 + 3 * 0x4000},
};

enum Key
{
    kEnterHook,
    kLeaveHook,
    kTemplate,
    kCamera,
    kReleaseSoundEvent,
    kKeyCount
};

// The entries must stand in the order of Key, whose enumerators index them; kKeyCount sizes the
// cache.
KeyCache<kKeyCount>& AshwavechargeKeys()
{
    static KeyCache<kKeyCount> cache({{type::Function, kEnterKey},
                                      {type::Function, kLeaveKey},
                                      {type::Object, kTemplateKey},
                                      {type::Object, Camera::kObjectKey},
                                      {type::SoundEvent, kReleaseSound}});
    cache.Refresh();
    return cache;
}

// The members are initialized in the order they are declared, and each needs an earlier one: the
// frame takes the actor, and the instance and player come from the frame. Moving a declaration
// would read an unset member.
struct ChargeRun
{
    ChargeRun() : actor(RefOf(AI_CurObject)), frame(actor, kModel), instance(frame.instance()), player(frame.object())
    {
    }
    ObjRef actor;
    Procedure frame;
    AI_Instance* instance;
    OBJ_GameObject* player;
};

void TellCamera(ObjRef actor, std::int32_t id)
{
    AI_Message message{};
    message.sender = actor;
    message.id = id;
    AI_Message answer{};
    Camera::fnm_ProcessRequest(AshwavechargeKeys()[kCamera], &answer, &message);
}

// Starts or resets one particle entry on the pelvis object; without that object the charge runs on
// with no particles.
void Particles(const AI_Instance* instance, std::int32_t entry, bool trigger)
{
    OBJ_GameObject* pelvis = ObjectOf(Get(instance, mo_PelvisObject));
    if (!pelvis)
    {
        return;
    }
    if (trigger)
    {
        AI_Mdf_TriggerType47Entry(pelvis, entry);
    }
    else
    {
        AI_Mdf_ResetType47(pelvis, entry);
    }
}

bool ButtonHeld(ObjRef actor, const AI_Instance* instance)
{
    std::int32_t down = 0;
    fn_IsButtonDown(actor, &down, Get(instance, mi_PadIndex), 4);
    return down != 0;
}

// The highest level the gauge allows.
std::int32_t LevelAllowed(std::int32_t power)
{
    // Power 0 to 2 allows no level, 3 to 6 the first, 7 and 8 the second, and 9 or more the third.
    return power > 8 ? 3 : power > 6 ? 2 : power > 2 ? 1 : 0;
}

// The step's index among the three charge steps, -1 for another action.
int StepIndex(std::int32_t action)
{
    for (int i = 0; i < 3; ++i)
    {
        if (kStepActions[i] == action)
        {
            return i;
        }
    }
    return -1;
}

bool Releasing(std::int32_t action)
{
    return action == kReleases[0].action || action == kReleases[1].action || action == kReleases[2].action;
}

// The charging wave: as long as the step, growing and fading in reverse, hurting nothing.
void ChargeWave(ObjRef actor, ObjRef wave, float step)
{
    Ashwave::fn_Restart(wave);
    Ashwave::fn_SetDuration(wave, step, 0);
    Ashwave::fn_SetRamp1(wave, 0.0f, step, 25.0f, 1);
    Ashwave::fn_SetRamp2(wave, 0.0f, step, 255.0f, 1);
    // Damage 0 and hurt kind -1 here; ReleaseWave later puts the level's own values on the same
    // wave.
    Ashwave::fn_SetHitParams(wave, actor, 0, 0.0f, -1);
}

// The level's wave let go: it expands, hurts and hands itself over when it ends.
void ReleaseWave(ChargeRun& r, ObjRef wave, std::int32_t level)
{
    // The level must be 1 to 3, because level - 1 indexes both tables; bhv_AshwaveCharge checks
    // this before the call.
    const Release& release = kReleases[level - 1];
    for (const std::int32_t entry : kStepEntries)
    {
        Particles(r.instance, entry, false);
    }
    // The size grows linearly with the level: with a level scale of 2 and a base of 3, level 1
    // gives 5 and level 3 gives 9.
    const float size =
        static_cast<float>(level) * Get(r.instance, mf_WaveLevelScale) + Get(r.instance, mf_WaveBaseScale);
    const float time = Get(r.instance, mf_WaveTime);
    const Var<std::int32_t> damages[] = {mi_WaveValueL1, mi_WaveValueL2, mi_WaveValueL3};
    Ashwave::fn_Restart(wave);
    Ashwave::fn_SetDuration(wave, time, 1);
    Ashwave::fn_SetRamp1(wave, 0.0f, time, size, 0);
    Ashwave::fn_SetRamp2(wave, 0.3f, time, 255.0f, 0);
    Ashwave::fn_SetHitParams(wave, r.actor, Get(r.instance, damages[level - 1]), 0.0f, release.hurtKind);
    Set(r.instance, mf_ChargeStartTime, 0.0f);
    ShowTimeDisplay(0);
    // Gives up ownership: the leave hook destroys whatever this reference still names, so keeping
    // it would cut the released wave short when the player leaves the state.
    Set(r.instance, mo_WaveObject, kNoObject);
    Particles(r.instance, kReleaseEntry, true);
    AI_Mdf_SetType24Value(r.player, release.effect);
    // From the next frame Releasing recognises this action, and its end takes the player back to
    // the fight.
    fn_SetAction(r.actor, release.action);
    TimeFeedback(0.8f, 180.0f, 120.0f);
    AI_Snd_PlayEvent(r.player, kSoundGroup, AshwavechargeKeys()[kReleaseSoundEvent]);
    fn_RequestRewindBudget(r.actor, 0.25f);
    TellCamera(r.actor, kCameraReleased);
}

// The next step once the current action ended; true when one started.
bool NextStep(ChargeRun& r, std::int32_t action)
{
    // The number doubles as the count of finished steps. The start action ending gives 0, action
    // 666 ending gives 1, and 668 ending gives 3.
    const int step = action == kStartAction ? 0 : StepIndex(action) + 1;
    if (step < 0 || step > 3)
    {
        return false;
    }
    Set(r.instance, mi_ChargeLevel, step);
    // After the third step there is nothing more to start, but the level has already been stored
    // as 3 for the release.
    if (step == 3)
    {
        return false;
    }
    // The end of the start action completes no level, so it gives no feedback.
    if (step > 0)
    {
        TimeFeedback(0.1f, 150.0f, 150.0f);
    }
    Particles(r.instance, kStepEntries[step], true);
    fn_SetAction(r.actor, kStepActions[step]);
    AI_Snd_PlayEvent(r.player, kSoundGroup, kStepSounds[step]);
    return true;
}

// The fight state is entered first and StopTrack returned after it; callers pass that value on, so
// no more of the charge runs in this frame.
int BackToFight(const ChargeRun& r)
{
    fn_EnterFightByAction(r.actor, kFightAction);
    return StopTrack();
}
} // namespace

// Prepares what bhv_AshwaveCharge reads each frame: level 0, no release pending, the state and
// step, the wave and the start action. The level and the flag must be cleared, or an earlier
// charge would carry over into this one.
int bhv_AshwaveCharge_OnEnter()
{
    ChargeRun r;
    if (!r.instance)
    {
        return kGoOn;
    }
    Set(r.instance, mi_CommPosition, kCommCharging);
    Set(r.instance, mi_ChargeLevel, 0);
    Set(r.instance, mb_ReleaseAtStepEnd, 0);
    fn_SetState(r.actor, kChargeState);
    fn_SetPlayerState(r.actor, kChargeStep);
    TellCamera(r.actor, kCameraStarts);
    MATH_Vector at{};
    AI_Obj_GetPosition(r.player, &at);
    OBJ_GameObject* wave = AI_Obj_Duplicate(AshwavechargeKeys().Object(kTemplate), at, r.player);
    Set(r.instance, mo_WaveObject, RefOf(wave));
    // The charge starts even when the copy failed; the release then finds no wave and returns to
    // the fight.
    if (wave)
    {
        AI_Obj_SetWorldToMain(wave);
        fn_SetContactObject(RefOf(wave), kPlayerSlot);
        Ashwave::fn_SetDuration(RefOf(wave), -1.0f, 0);
    }
    fn_SetAction(r.actor, kStartAction);
    return kGoOn;
}

// Each frame handles an ended action first, then the button, then the power timer and the release.
// The order matters: a step that has just ended raises the level before the release reads it.
int bhv_AshwaveCharge()
{
    ChargeRun r;
    if (!r.instance)
    {
        return kGoOn;
    }
    ListenToOwnEvents(r.player, AshwavechargeKeys().Function(kEnterHook), AshwavechargeKeys().Function(kLeaveHook));
    const ObjRef wave = Get(r.instance, mo_WaveObject);
    OBJ_GameObject* waveObject = ObjectOf(wave);
    // Under slow motion the wave gets the player's own time factor, so that it keeps pace with his
    // charge steps.
    if (Get(r.instance, mi_SlowMotionMode) != 0 && waveObject)
    {
        AI_Obj_SetTimeFactor(waveObject, Get(r.instance, mf_SlowMotionPlayerFactor));
    }
    // Only the low 16 bits are compared with the action constants, so the higher ones are masked
    // off at each read.
    std::int32_t action = AI_Act_GetAction(r.player) & 0xFFFF;
    if (Releasing(action))
    {
        std::int32_t ignored = 0;
        fn_TryWallActionAlongSight(r.actor, &ignored, 0);
    }
    bool release = false;
    if (AI_Act_IsActionEnded(r.player))
    {
        if (Releasing(action))
        {
            return BackToFight(r);
        }
        const bool stepped = NextStep(r, action);
        const std::int32_t power = Get(r.instance, mi_Power);
        // The release may come from an earlier let-go, an empty gauge or the level reaching what
        // the gauge allows. With power 2 the start action ends at level 0, which equals the
        // allowed 0, and the check further down sends the player back to the fight without a wave.
        release = Get(r.instance, mb_ReleaseAtStepEnd) != 0 || power == 0 ||
                  Get(r.instance, mi_ChargeLevel) == LevelAllowed(power);
        if (stepped && waveObject && !release)
        {
            // NextStep has just changed the action, so it is read again; the old value would give
            // the duration of the finished step.
            action = AI_Act_GetAction(r.player) & 0xFFFF;
            const float step = AI_Act_GetItemDuration(r.player, action, AI_Act_GetActionItem(r.player));
            Set(r.instance, mf_ChargeStepTime, step);
            float now = 0.0f;
            fn_GetRealTime(r.actor, &now);
            Set(r.instance, mf_ChargeStartTime, now);
            ShowTimeDisplay(kChargingDisplay);
            // The power unit is not spent when the step starts but once these 0.25 s are over
            // while a charge step still plays, so a step let go sooner costs nothing.
            fn_StartRealTimer(r.actor, kStepTimer, 0.25f);
            ChargeWave(r.actor, wave, step);
        }
        action = AI_Act_GetAction(r.player) & 0xFFFF;
    }
    const bool held = ButtonHeld(r.actor, r.instance);
    // Letting go past the middle of a step still earns it. With a step of 1 s in action 667,
    // letting go at 0.6 s waits for the end and releases level 2; at 0.4 s it releases level 1 at
    // once.
    if (!held)
    {
        float clock = 0.0f;
        Ashwave::fn_GetClock(wave, &clock);
        if (waveObject && clock > 0.5f * Get(r.instance, mf_ChargeStepTime))
        {
            Set(r.instance, mb_ReleaseAtStepEnd, 1);
        }
        else
        {
            release = true;
        }
    }
    if (StepIndex(action) >= 0)
    {
        float left = 0.0f;
        fn_GetTimerLeft(r.actor, &left, kStepTimer);
        if (left < 0.0f && left > -10.0f)
        {
            // Stopped as soon as it has run out, so one step spends one unit and not one in each
            // following frame.
            AI_Time_StopTimer(kStepTimer);
            fn_SpendPower(r.actor, 1, kSpendCode);
        }
        if (release)
        {
            const std::int32_t level = Get(r.instance, mi_ChargeLevel);
            // Level 0 means that no step was finished, so there is nothing to release.
            if (!waveObject || level < 1 || level > 3)
            {
                return BackToFight(r);
            }
            ReleaseWave(r, wave, level);
        }
    }
    // Letting go during the start action cancels the charge; the block above does not handle it
    // because this is not one of the three steps.
    if (action == kStartAction && !held)
    {
        return BackToFight(r);
    }
    return kGoOn;
}

int bhv_AshwaveCharge_OnLeave()
{
    ChargeRun r;
    if (r.player)
    {
        // Takes off the two hooks that bhv_AshwaveCharge passes to ListenToOwnEvents in each of
        // its frames.
        AI_Flow_RemoveEventListener(r.player, r.player, kEnterEvent);
        AI_Flow_RemoveEventListener(r.player, r.player, kLeaveEvent);
    }
    if (SlowMotionOn(r.actor))
    {
        fn_StopSlowMotion(r.actor, 0, 0);
    }
    // Repeats what ReleaseWave does, for a charge that ends without a release and would leave its
    // start time and display behind.
    Set(r.instance, mf_ChargeStartTime, 0.0f);
    ShowTimeDisplay(0);
    // The reference is still set only when the wave was never released, since ReleaseWave clears
    // it.
    if (OBJ_GameObject* wave = ObjectOf(Get(r.instance, mo_WaveObject)))
    {
        const std::int32_t destroyed = AI_Obj_Destroy(wave);
        if (destroyed != kGoOn)
        {
            return destroyed;
        }
        Set(r.instance, mo_WaveObject, kNoObject);
    }
    TellCamera(r.actor, kCameraLeft);
    return kGoOn;
}

} // namespace scripts::Talvan
