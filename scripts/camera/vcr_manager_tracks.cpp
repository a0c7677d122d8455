// The rewind manager's registered functions: its start, the block timer, the running rewind with its
// speed ramp and end, the presence flag and the screen effect's messages.
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/camera_keys.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/camera/vcr_manager_effect.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::VCR_Manager
{
namespace
{
constexpr int kStateByte = 2;
constexpr int kMessageTrack = 0;
constexpr int kBlockTrack = 4;
constexpr std::int32_t kPad = 0;
constexpr std::int32_t kRewindButton = 4;
constexpr int kManagerTracksSoundGroup = 2;
// The speed the ramp heads for once kRampSeconds have passed, and the speed set when the rewind
// ends.
constexpr float kEndRate = 1.5f;
// The ramp's target during its first kRampSeconds.
constexpr float kRampRate = 0.7f;
constexpr float kRampSeconds = 1.0f;
constexpr std::int32_t kMsgEffectOn = 150;
constexpr std::int32_t kMsgEffectOff = 151;
constexpr std::int32_t kMsgEnd = 3;
// The interface gauge's source while no other model claims it: the rewind budget.
constexpr std::int32_t kGaugeRewindFraction = 0;

// Positions in the key list of ManagerTracksKeys, so both must keep the same order; the last entry
// is the count that sizes the cache.
enum ManagerTracksSlot : std::size_t
{
    kBlockTimerFunction,
    kMessagesFunction,
    kEndSoundA,
    kEndSoundB,
    kInterface,
    kManagerTracksSlots,
};

// The cache is built at the first call and refreshed at each call, before the caller reads a slot.
KeyCache<kManagerTracksSlots>& ManagerTracksKeys()
{
    static KeyCache<kManagerTracksSlots> keys(
        {KeySpec{type::Function, kBlockTimerKey}, KeySpec{type::Function, kMessagesKey},
         KeySpec{type::SoundEvent, 0xF0400000}, KeySpec{type::SoundEvent, 0xF040000F},
         KeySpec{type::Object, GameInterfaceManager::kObjectKey}});
    keys.Refresh();
    return keys;
}

// The closing steps of a rewind, run by bhv_Rewind in the frame that finds it over: recorder,
// effect, bookkeeping, sounds, then the gauge.
void EndRewind(OBJ_GameObject* object, AI_Instance* self)
{
    KeyCache<kManagerTracksSlots>& keys = ManagerTracksKeys();
    AI_Vcr_SetRewindSpeed(kEndRate);
    AI_Vcr_RequestStopRewind();
    EndEffect(object, self);
    // From here on mf_StartTime holds the real time of the end, no longer the moment the ramp is
    // measured from.
    Set(self, mf_StartTime, AI_Time_GetRealTime());
    Set(self, mi_LastEndValue, Get(self, mi_EndValue));
    AI_Snd_PlayEvent(object, kManagerTracksSoundGroup, keys[kEndSoundA]);
    AI_Snd_PlayEvent(object, kManagerTracksSoundGroup, keys[kEndSoundB]);
    // Recording starts afresh only if this rewind asked for it, and only after the stop has been
    // requested.
    if (Get(self, mb_ResetRecorder) != 0)
    {
        AI_Vcr_RestartRecording();
    }
    GameInterfaceManager::fn_SetExternalValue(keys[kInterface], kGaugeRewindFraction);
}
} // namespace

// Prepares the manager to receive messages, marks it as present in the game state and switches on
// its two standing tracks. The rewind track is not started here.
int bhv_Start()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Msg_EnableReceive(object);
    AI_Inst_SetStateByte(object, kStateByte);
    // A wrong object is only reported; the start carries on with it.
    if (RefOf(object) != ResolveChecked({type::Object, kObjectKey}))
    {
        Diag_Hook("VCR_Manager : not the rewind manager's object.");
    }
    // bhv_ClearPresent takes this flag back on event 6.
    Set(camera::GameState(), Universe::kVcrManagerPresent, 1);
    KeyCache<kManagerTracksSlots>& keys = ManagerTracksKeys();
    AI_Flow_SwitchTrack(kBlockTrack, keys.Function(kBlockTimerFunction));
    AI_Flow_SwitchTrack(kMessageTrack, keys.Function(kMessagesFunction));
    return kGoOn;
}

int bhv_BlockTimer()
{
    fn_RunBlockTimer(RefOf(AI_CurObject));
    return kGoOn;
}

// One frame of a running rewind: moves mf_Rate towards its target, gives the same rate to the
// effect and the recorder, then checks whether the rewind is over.
int bhv_Rewind()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // The closing steps have already run, so a further frame only holds the end speed and does not
    // repeat the sounds or the stop request.
    if (Get(self, mb_Ended) != 0)
    {
        AI_Vcr_SetRewindSpeed(kEndRate);
        return kGoOn;
    }
    const float target = AI_Time_IsRealTimeElapsed(Get(self, mf_StartTime), kRampSeconds) != 0 ? kEndRate : kRampRate;
    const float rate = Get(self, mf_Rate);
    // The step covers a share of the remaining gap that grows with frame time: at 0.05 s the
    // weight is 0.1, so a rate of 0.7 heading for 1.5 becomes 0.78. The clamp makes a frame of 0.5
    // s or longer land on the target instead of overshooting it.
    const float weight = std::clamp(2.0f * AI_Time_GetFrameTime(), 0.0f, 1.0f);
    Set(self, mf_Rate, rate + (target - rate) * weight);
    GFX_SetEffectFloat(object, Get(self, mi_EffectId), kEffectRate, Get(self, mf_Rate));
    AI_Vcr_SetRewindSpeed(Get(self, mf_Rate));
    // Letting go of the button counts only if the rewind was started with mb_HoldButton; otherwise
    // it runs until the recorder stops rewinding.
    const bool released = Get(self, mb_HoldButton) != 0 && AI_Inp_IsButtonDown(kPad, kRewindButton) == 0;
    if (AI_Vcr_IsRewinding() == 0 || released)
    {
        Set(self, mb_Ended, 1);
        EndRewind(object, self);
        AI_Flow_StopCurrentTrack();
    }
    return kGoOn;
}

int bhv_ClearPresent()
{
    Set(camera::GameState(), Universe::kVcrManagerPresent, 0);
    return kGoOn;
}

// Turns messages into effect changes only: neither 151 nor 3 stops the recorder or sets mb_Ended
// here.
int bhv_Messages()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(object,
                   [&](const AI_Message& message)
                   {
                       if (message.id == kMsgEffectOn)
                       {
                           CreateEffect(object, self);
                       }
                       else if (message.id == kMsgEffectOff || message.id == kMsgEnd)
                       {
                           EndEffect(object, self);
                       }
                   });
    return kGoOn;
}

} // namespace scripts::VCR_Manager
