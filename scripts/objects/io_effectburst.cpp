/*
 * Runs a repeating burst of particles, sounds, camera shake and light on one object, driven from a
 * track of its own. Setup corrects the parameters, draws the random times, holds the particle
 * systems off and then either starts the sequence or opens the object to messages. A start puts
 * the main function on its track, where it waits out the delay and alternates bursts with pauses
 * until a stop or the total time ends it. The state of a burst lives in its instance block, which
 * the procedures share, so the order of their calls matters. Only whether the sequence runs is
 * saved.
 */
#include "scripts/objects/io_effectburst.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/camera_shake.h"
#include "scripts/enemies/coordination/effect_shared.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::IO_EffectBurst
{
namespace
{
constexpr auto mi_LightTarget = VarOf<std::int32_t>(kVars, "mi_LightTarget");
constexpr auto mf_TotalTime = VarOf<float>(kVars, "mf_TotalTime");
// 1 asks bhv_Main for a burst on its next pass. fn_Reset sets it, so the first burst has no pause
// before it; StartBurst clears it.
constexpr auto mi_BurstPending = VarOf<std::int32_t>(kVars, "mi_BurstPending");
constexpr auto mi_LightRamp = VarOf<std::int32_t>(kVars, "mi_LightRamp");
constexpr auto mi_LightStep = VarOf<std::int32_t>(kVars, "mi_LightStep");
// Above 0 it is a wait counted from mf_StartTime. -1 means that no delay was asked for or that it
// is already over.
constexpr auto mf_StartDelay = VarOf<float>(kVars, "mf_StartDelay");
constexpr auto mi_InBurst = VarOf<std::int32_t>(kVars, "mi_InBurst");
// During a burst this is its start, during a pause the end of the burst before, so one field times
// the burst, the pause and the light.
constexpr auto mf_PhaseStart = VarOf<float>(kVars, "mf_PhaseStart");
constexpr auto mf_StartTime = VarOf<float>(kVars, "mf_StartTime");
constexpr auto mf_Pause = VarOf<float>(kVars, "mf_Pause");
constexpr auto mi_Started = VarOf<std::int32_t>(kVars, "mi_Started");
constexpr auto mf_LightLevel = VarOf<float>(kVars, "mf_LightLevel");
constexpr auto mf_BurstTime = VarOf<float>(kVars, "mf_BurstTime");
constexpr auto mf_BurstMin = VarOf<float>(kVars, "mf_BurstMin");
// Counted from the filled slots of mas_StartSounds, but it also decides how many slots of
// mas_EndSounds are played.
constexpr auto mi_SoundCount = VarOf<std::int32_t>(kVars, "mi_SoundCount");
constexpr auto mi_UseStartDelay = VarOf<std::int32_t>(kVars, "mi_UseStartDelay");
constexpr auto mf_StartDelayMax = VarOf<float>(kVars, "mf_StartDelayMax");
constexpr auto mi_UseCamera = VarOf<std::int32_t>(kVars, "mi_UseCamera");
constexpr auto mf_BurstMax = VarOf<float>(kVars, "mf_BurstMax");
constexpr auto mf_CameraStrengthB = VarOf<float>(kVars, "mf_CameraStrengthB");
constexpr auto mao_Systems = RunOf<ObjRef>(kVars, "mao_Systems");
constexpr auto mi_Limited = VarOf<std::int32_t>(kVars, "mi_Limited");
constexpr auto mas_StartSounds = ArrayOf<std::uint32_t>(kVars, "mas_StartSounds");
constexpr auto mi_LightMax = VarOf<std::int32_t>(kVars, "mi_LightMax");
constexpr auto mf_StartDelayMin = VarOf<float>(kVars, "mf_StartDelayMin");
constexpr auto mk_owner = VarOf<std::int32_t>(kVars, "mk_owner");
constexpr auto mi_UseSystems = VarOf<std::int32_t>(kVars, "mi_UseSystems");
constexpr auto mf_Rise = VarOf<float>(kVars, "mf_Rise");
// Zero between fn_Reset and fn_PrepareParams, and while it is zero ChangeSystems reaches no
// system.
constexpr auto mi_SystemCount = VarOf<std::int32_t>(kVars, "mi_SystemCount");
constexpr auto mas_EndSounds = ArrayOf<std::uint32_t>(kVars, "mas_EndSounds");
constexpr auto mf_TotalMin = VarOf<float>(kVars, "mf_TotalMin");
constexpr auto mf_TotalMax = VarOf<float>(kVars, "mf_TotalMax");
constexpr auto mf_CameraFactorMin = VarOf<float>(kVars, "mf_CameraFactorMin");
constexpr auto mf_PauseMin = VarOf<float>(kVars, "mf_PauseMin");
constexpr auto mf_CameraStrengthA = VarOf<float>(kVars, "mf_CameraStrengthA");
constexpr auto mi_StartAtOnce = VarOf<std::int32_t>(kVars, "mi_StartAtOnce");
constexpr auto mi_UseSounds = VarOf<std::int32_t>(kVars, "mi_UseSounds");
constexpr auto mf_Fall = VarOf<float>(kVars, "mf_Fall");
constexpr auto mf_CameraFactorMax = VarOf<float>(kVars, "mf_CameraFactorMax");
constexpr auto mi_UseLight = VarOf<std::int32_t>(kVars, "mi_UseLight");
constexpr auto mf_PauseMax = VarOf<float>(kVars, "mf_PauseMax");
constexpr auto mi_LightMax2 = VarOf<std::int32_t>(kVars, "mi_LightMax2");

// Starting, stopping and the test in fn_Mem_Save must all name the same track, or a running burst
// would be neither stopped nor saved as running.
constexpr int kMainTrack = 4;
constexpr std::uint32_t kCameraKey = 0xcc000403;
constexpr std::int32_t kSoundGroup = 2;
// Particle generator flags: 0x40 emits, 0x40000 holds it off; the second word's 8 and 0x40 as the data has them.
constexpr std::int32_t kEmit = 0x40;
constexpr std::int32_t kHeld = 0x40000;
constexpr std::int32_t kHeldAtSetup = 8;
constexpr std::int32_t kRunning = 1;
constexpr const char* kEmptySlotText = "Invalid object!   Make sure that there is no empty slots in the system list";
constexpr const char* kNoOwnerText = "IO_EffectBurst: Object has no mk_owner to use to save it's data";
constexpr const char* kOtherOwnerText = "IO_EffectBurst: mk_owner is not the object's own key";
constexpr const char* kNoRiseText = "IO_EffectBurst: light with a rise time of 0";
constexpr const char* kLightEndText = "IO_EffectBurst: light end";
constexpr const char* kSecondLightText = "IO_EffectBurst: second light level";
constexpr const char* kLightLevelText = "IO_EffectBurst: light level";

// Callers pick entries by number: 0 is the camera object and 1 the main function, so the order of
// the two specs must not change.
KeyCache<2>& Keys()
{
    static KeyCache keys({KeySpec{type::Object, kCameraKey}, KeySpec{type::Function, kMainKey}});
    keys.Refresh();
    return keys;
}

// A negative minimum becomes 0 and a maximum below its minimum the minimum.
void CheckRange(AI_Instance* self, Var<float> min, Var<float> max)
{
    if (Get(self, min) < 0.0f)
    {
        Set(self, min, 0.0f);
    }
    // Compares with the minimum already corrected. With -1 and -0.5 the minimum becomes 0 first
    // and then lifts the maximum to 0; in the other order -0.5 would pass.
    if (Get(self, max) < Get(self, min))
    {
        Set(self, max, Get(self, min));
    }
}

void NotBelowZero(AI_Instance* self, Var<std::int32_t> level)
{
    if (Get(self, level) < 0)
    {
        Set(self, level, 0);
    }
}

// The first mi_SystemCount slots get the flags; an empty one among them only passes the text.
void ChangeSystems(const AI_Instance* self, std::int32_t set, std::int32_t clear, std::int32_t set2)
{
    const std::int32_t count = Get(self, mi_SystemCount);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kSystems); ++i)
    {
        OBJ_GameObject* system = ObjectOf(GetAt(self, mao_Systems, static_cast<std::uint32_t>(i)));
        if (!system)
        {
            Diag_Hook(kEmptySlotText);
            continue;
        }
        AI_PartGen_ChangeFlags(system, set, clear);
        // A zero set2 leaves the second flag word untouched, which is what switching on relies on.
        if (set2 != 0)
        {
            AI_PartGen_ChangeFlags2(system, set2, 0);
        }
    }
}

void PlaySounds(OBJ_GameObject* burst, const AI_Instance* self, Array<std::uint32_t> sounds)
{
    const std::int32_t count = Get(self, mi_SoundCount);
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(kSounds); ++i)
    {
        AI_Snd_PlayEvent(burst, kSoundGroup, GetAt(self, sounds, static_cast<std::uint32_t>(i)));
    }
}

bool IsCheckpoint(const AI_Message& message)
{
    return message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint;
}

// The light over the burst: up over the rise, held, down over the fall before its end.
void RampLight(AI_Instance* self, float now)
{
    const float s = Get(self, mf_PhaseStart);
    const float peak = static_cast<float>(Get(self, mi_LightMax));
    const float rise = Get(self, mf_Rise);
    const float fall = Get(self, mf_Fall);
    // With a start at 10, a burst time of 3 and a fall of 1 the fall begins at 12.
    const float fallStart = s + Get(self, mf_BurstTime) - fall;
    float level = peak;
    // The rise is tested first, so it wins where a short burst makes rise and fall overlap. With a
    // peak of 200, a start at 10 and a rise of 0.5, the level at 10.25 is 200 * 0.25 / 0.5 = 100.
    if (s + rise > now)
    {
        level = peak * (now - s) / rise;
    }
    else if (fallStart < now)
    {
        // With a peak of 200, a fall start of 12 and a fall of 1, the level at 12.5 is 200 - 200 *
        // 0.5 / 1 = 100.
        level = peak - peak * (now - fallStart) / fall;
    }
    Set(self, mf_LightLevel, level);
    Diag_Hook(kLightLevelText, {AI_Math_RoundToStep(level, 1.0f)});
}

void StartBurst(ObjRef burst, AI_Instance* self, float now)
{
    Set(self, mf_PhaseStart, now);
    // The pause is drawn here although it is served after the burst; every burst gets a new pause
    // and a new length.
    Set(self, mf_Pause, AI_Rand_Float(Get(self, mf_PauseMin), Get(self, mf_PauseMax)));
    // Must come before fn_CameraStart, which passes this time on as the length of the shake.
    Set(self, mf_BurstTime, AI_Rand_Float(Get(self, mf_BurstMin), Get(self, mf_BurstMax)));
    if (Get(self, mi_UseSystems))
    {
        fn_SystemsOn(burst);
    }
    if (Get(self, mi_UseSounds))
    {
        fn_PlayStartSounds(burst);
    }
    if (Get(self, mi_UseCamera))
    {
        fn_CameraStart(burst, AI_Rand_Float(Get(self, mf_CameraFactorMin), Get(self, mf_CameraFactorMax)));
    }
    if (Get(self, mi_UseLight))
    {
        fn_LightStart(burst);
    }
    Set(self, mi_InBurst, 1);
    Set(self, mi_BurstPending, 0);
}

void EndBurst(ObjRef burst, AI_Instance* self, float now)
{
    Set(self, mi_InBurst, 0);
    if (Get(self, mi_UseSystems))
    {
        fn_SystemsOff(burst);
    }
    if (Get(self, mi_UseSounds))
    {
        fn_PlayEndSounds(burst);
    }
    if (Get(self, mi_UseCamera))
    {
        fn_CameraStop(burst);
    }
    if (Get(self, mi_UseLight))
    {
        fn_LightEnd(burst);
    }
    // The pause counts from here, the moment the end was noticed, and not from the planned end of
    // the burst.
    Set(self, mf_PhaseStart, now);
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef burst = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (effects::IsStart(message))
                       {
                           // A second start during a run is ignored, so it does not restart the
                           // times. fn_StopAll clears the mark through fn_Reset, after which a
                           // start works again.
                           if (!Get(self, mi_Started))
                           {
                               Set(self, mi_Started, 1);
                               fn_StartSequence(burst);
                           }
                       }
                       else if (effects::IsStop(message))
                       {
                           // A stop does not look at mi_Started: the end sounds and the camera
                           // stop come even when no sequence was running. fn_StopAll leaves the
                           // track alone, so the caller has to stop it too.
                           fn_StopAll(burst);
                           AI_Flow_StopTrack(kMainTrack);
                       }
                       else if (IsCheckpoint(message))
                       {
                           fn_Mem_Save(burst);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef burst = RefOf(object);
    fn_Reset(burst);
    // The ranges must be corrected before fn_PrepareParams draws from them. fn_PrepareParams in
    // turn must run before the loop below, since it may put the burst itself into slot 0.
    fn_CheckParams(burst);
    fn_PrepareParams(burst);
    // Goes over all slots rather than the first mi_SystemCount, and passes over empty ones without
    // a text.
    for (std::uint32_t i = 0; i < kSystems; ++i)
    {
        if (OBJ_GameObject* system = ObjectOf(GetAt(self, mao_Systems, i)))
        {
            AI_PartGen_ChangeFlags(system, kHeld, kEmit);
            AI_PartGen_ChangeFlags2(system, kHeldAtSetup, 0);
            AI_PartGen_Command(system, 0);
        }
    }
    const std::int32_t owner = Get(self, mk_owner);
    // A missing owner key does not end the setup; the text is passed and the burst goes on.
    if (owner == objects::kNone)
    {
        Diag_Hook(kNoOwnerText);
    }
    else
    {
        objects::CheckOwnerKey(owner, kOtherOwnerText);
    }
    fn_Mem_Load(burst);
    if (Get(self, mi_StartAtOnce))
    {
        fn_StartSequence(burst);
    }
    else
    {
        AI_Msg_EnableReceive(object);
    }
    return kGoOn;
}

int bhv_Main()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef burst = RefOf(AI_CurObject);
    const float now = AI_Time_GetCurrent();
    // Tested before everything else, so the limit cuts off a running burst as well. It counts from
    // mf_StartTime, as the delay does: a total of 20 with a delay of 5 leaves 15 for bursts and
    // pauses.
    if (Get(self, mi_Limited) && Get(self, mf_StartTime) + Get(self, mf_TotalTime) < now)
    {
        fn_StopAll(burst);
        AI_Flow_StopTrack(kMainTrack);
        return kGoOn;
    }
    if (Get(self, mf_StartDelay) > 0.0f)
    {
        if (Get(self, mf_StartTime) + Get(self, mf_StartDelay) > now)
        {
            return kGoOn;
        }
        // Marks the delay as served, so later passes go straight on to the bursts.
        // fn_PrepareParams draws a new one when the sequence is stopped.
        Set(self, mf_StartDelay, -1.0f);
    }
    if (Get(self, mi_BurstPending) == 1)
    {
        StartBurst(burst, self, now);
        return kGoOn;
    }
    if (!Get(self, mi_InBurst))
    {
        // The pass that finds the pause over only asks for the burst. If a burst ended at 20 and
        // the pause is 3, the first pass after 23 sets the mark and the next one starts the burst.
        if (Get(self, mf_PhaseStart) + Get(self, mf_Pause) < now)
        {
            Set(self, mi_BurstPending, 1);
        }
        return kGoOn;
    }
    const bool ends = Get(self, mf_PhaseStart) + Get(self, mf_BurstTime) < now;
    if (ends)
    {
        EndBurst(burst, self, now);
    }
    // Reached only during a burst and on the pass that ends it. EndBurst has by then moved
    // mf_PhaseStart to now, so with a positive rise RampLight gives peak * 0 / rise = 0. Ramped
    // before EndBurst, the level would fall below 0 by as much as the pass overshot the end.
    if (Get(self, mi_LightRamp))
    {
        RampLight(self, now);
    }
    return kGoOn;
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_AfterRewind()
{
    if (!AI_Vcr_IsRewindFinishing())
    {
        return kGoOn;
    }
    return AI_Flow_CallFunction(Keys().Function(1));
}

void fn_Reset(ObjRef burst)
{
    Procedure frame(burst, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_SystemCount, 0);
    Set(self, mf_LightLevel, 0.0f);
    Set(self, mi_Started, 0);
    Set(self, mi_InBurst, 0);
    Set(self, mi_BurstPending, 1);
}

void fn_CheckParams(ObjRef burst)
{
    Procedure frame(burst, kModel);
    AI_Instance* self = frame.instance();
    CheckRange(self, mf_StartDelayMin, mf_StartDelayMax);
    CheckRange(self, mf_PauseMin, mf_PauseMax);
    CheckRange(self, mf_BurstMin, mf_BurstMax);
    CheckRange(self, mf_TotalMin, mf_TotalMax);
    NotBelowZero(self, mi_LightMax2);
    NotBelowZero(self, mi_LightMax);
    // Unlike the ranges above, a factor of 0 or less becomes 1 and not 0, so unset factors of 0
    // and 0 give the shake its plain strengths.
    if (Get(self, mf_CameraFactorMin) <= 0.0f)
    {
        Set(self, mf_CameraFactorMin, 1.0f);
    }
    if (Get(self, mf_CameraFactorMax) < Get(self, mf_CameraFactorMin))
    {
        Set(self, mf_CameraFactorMax, Get(self, mf_CameraFactorMin));
    }
}

void fn_PrepareParams(ObjRef burst)
{
    Procedure frame(burst, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t systems = 0;
    for (std::uint32_t i = 0; i < kSystems; ++i)
    {
        systems += GetAt(self, mao_Systems, i) != 0 ? 1 : 0;
    }
    std::int32_t sounds = 0;
    for (std::uint32_t i = 0; i < kSounds; ++i)
    {
        sounds += GetAt(self, mas_StartSounds, i) != 0 ? 1 : 0;
    }
    // With an empty list the burst object acts as its own particle system. The entry stays in slot
    // 0, so later calls count it like any other.
    if (systems == 0)
    {
        SetAt(self, mao_Systems, 0, frame.self());
        systems = 1;
    }
    Set(self, mi_SystemCount, systems);
    Set(self, mi_SoundCount, sounds);
    Set(self, mf_TotalTime, AI_Rand_Float(Get(self, mf_TotalMin), Get(self, mf_TotalMax)));
    // A draw of 0 behaves like no delay, since bhv_Main waits only for values above 0.
    Set(self, mf_StartDelay,
        Get(self, mi_UseStartDelay) ? AI_Rand_Float(Get(self, mf_StartDelayMin), Get(self, mf_StartDelayMax)) : -1.0f);
}

void fn_StartSequence(ObjRef burst)
{
    Procedure frame(burst, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const float now = AI_Time_GetCurrent();
    // Both times are set before the track is switched, so the main function does not measure its
    // delay or total time from an earlier run.
    Set(self, mf_StartTime, now);
    Set(self, mf_PhaseStart, now);
    AI_Flow_SwitchTrack(kMainTrack, Keys().Function(1));
}

void fn_SystemsOn(ObjRef burst)
{
    Procedure frame(burst, kModel);
    // Both changes are needed for the first burst: bhv_Setup has cleared the emit flag and set the
    // hold.
    ChangeSystems(frame.instance(), kEmit, kHeld, 0);
}

void fn_SystemsOff(ObjRef burst)
{
    Procedure frame(burst, kModel);
    // Only the hold goes into the first word, whose emit flag stays as it was. The last argument
    // is written to the second word, so kEmit has a different place there.
    ChangeSystems(frame.instance(), kHeld, 0, kEmit);
}

void fn_PlayStartSounds(ObjRef burst)
{
    Procedure frame(burst, kModel);
    PlaySounds(frame.object(), frame.instance(), mas_StartSounds);
}

void fn_PlayEndSounds(ObjRef burst)
{
    Procedure frame(burst, kModel);
    PlaySounds(frame.object(), frame.instance(), mas_EndSounds);
}

void fn_CameraStart(ObjRef burst, float factor)
{
    Procedure frame(burst, kModel);
    const AI_Instance* self = frame.instance();
    // One factor scales both strengths and so keeps their ratio: 0.5 turns 4 and 2 into 2 and 1.
    Camera::fn_Shake_StartEx(Keys()[0], Get(self, mf_BurstTime), factor * Get(self, mf_CameraStrengthA),
                             factor * Get(self, mf_CameraStrengthB), 1, Get(self, mf_Rise), Get(self, mf_Fall));
}

void fn_CameraStop(ObjRef burst)
{
    Procedure frame(burst, kModel);
    const AI_Instance* self = frame.instance();
    // Stopping uses the start call with a duration and a rise of 0, leaving just the fall. The
    // strengths are unscaled, because the factor drawn for the burst is not stored.
    Camera::fn_Shake_StartEx(Keys()[0], 0.0f, Get(self, mf_CameraStrengthA), Get(self, mf_CameraStrengthB), 1, 0.0f,
                             Get(self, mf_Fall));
}

void fn_LightStart(ObjRef burst)
{
    Procedure frame(burst, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t peak = Get(self, mi_LightMax);
    if (peak > 0)
    {
        const float rise = Get(self, mf_Rise);
        // A rise of 0 would make the divisor of the step below 0, so no ramp is set up for it.
        if (rise == 0.0f)
        {
            Diag_Hook(kNoRiseText, {static_cast<float>(peak), rise});
        }
        else
        {
            Set(self, mi_LightRamp, 1);
            Set(self, mi_LightTarget, peak);
            // The rise divided by the frame time is the number of frames it lasts: a rise of 0.5
            // at 0.05 a frame is 10 frames, so a peak of 200 gives a step of 20.
            Set(self, mi_LightStep, AI_RoundToInt(static_cast<float>(peak) / (rise / AI_Time_GetFrameTime())));
        }
    }
    if (Get(self, mi_LightMax2) > 0)
    {
        Diag_Hook(kSecondLightText, {static_cast<float>(Get(self, mi_LightMax2))});
    }
}

void fn_LightEnd(ObjRef burst)
{
    Procedure frame(burst, kModel);
    const AI_Instance* self = frame.instance();
    if (Get(self, mi_LightMax) > 0)
    {
        Diag_Hook(kLightEndText, {static_cast<float>(Get(self, mi_LightMax))});
    }
    if (Get(self, mi_LightMax2) > 0)
    {
        Diag_Hook(kSecondLightText, {static_cast<float>(Get(self, mi_LightMax2))});
    }
}

void fn_StopAll(ObjRef burst)
{
    // Has to come before fn_Reset, which sets mi_SystemCount to 0; after that the loop would reach
    // no system and they would stay on.
    fn_SystemsOff(burst);
    fn_PlayEndSounds(burst);
    fn_Reset(burst);
    // Counts the systems again after the reset and draws the total time and start delay for the
    // next start.
    fn_PrepareParams(burst);
    fn_LightEnd(burst);
    fn_CameraStop(burst);
}

void fn_Mem_Save(ObjRef burst)
{
    Procedure frame(burst, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Asks the track rather than mi_Started, so a sequence begun by mi_StartAtOnce, which does not
    // set that mark, also counts as running.
    const bool running = AI_Flow_IsTrackFunction(kMainTrack, Keys().Function(1)) != 0;
    effects::SaveRunState(Get(self, mk_owner), kNoOwnerText, running ? kRunning : 0);
}

void fn_Mem_Load(ObjRef burst)
{
    Procedure frame(burst, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t state = effects::LoadRunState(Get(self, mk_owner), kNoOwnerText);
    // -1 must be ruled out first: all its bits are set, so the test for kRunning alone would take
    // it for a saved run.
    if (state != -1 && (state & kRunning) != 0)
    {
        // Only the fact of running was kept, not the phase or its times, so this asks for a start
        // from the beginning.
        AI_Msg_SendId(frame.object(), objects::kMsgSwitchOn, 0);
    }
}

} // namespace scripts::IO_EffectBurst
