// The rewind manager's procedures: the start of a rewind, its screen effect and the rewind block.
#include "scripts/camera/vcr_manager.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/gfx/effectscript.h"
#include "engine/sound/soundglue.h"
#include "scripts/camera/vcr_manager_effect.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::VCR_Manager
{
namespace
{
// Serves as the length when the given time is 0 and as the longest time accepted without a report.
constexpr float kDefaultTime = 10.0f;
constexpr float kStartRate = 0.01f;
constexpr int kRewindTrack = 2;
constexpr int kStoppedChannel = 1;
constexpr int kSoundGroup = 2;
// Taking more than the recorder holds empties it.
constexpr float kEmptyRewindTime = 15.0f;
constexpr std::uint32_t kEffectTargetKey = 0x2E004D9D;

// The order must match the KeySpec list in Keys().
enum Slot : std::size_t
{
    kRewindTrackFunction,
    kStartSoundA,
    kStartSoundB,
    kEffectTarget,
    kSlots,
};

KeyCache<kSlots>& Keys()
{
    static KeyCache<kSlots> keys({KeySpec{type::Function, kRewindKey}, KeySpec{type::SoundEvent, 0xF0400002},
                                  KeySpec{type::SoundEvent, 0xF0400001}, KeySpec{type::Object, kEffectTargetKey}});
    keys.Refresh();
    return keys;
}
} // namespace

// Starts a rewind unless the manager has no instance or a rewind is already running; *started
// tells the caller which. Duration, rate and start time are stored before the rewind track is
// switched on, so its function finds them filled in.
void fn_StartRewind(ObjRef manager, std::int32_t* started, float time, std::int32_t holdButton,
                    std::int32_t resetRecorder)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    *started = 0;
    if (!self || AI_Vcr_IsRewinding() != 0)
    {
        return;
    }
    // The negated comparison also catches NaN. It reports without changing the value: 12 is logged
    // and still stored, while 0 becomes 10 below.
    if (!(time <= kDefaultTime))
    {
        Diag_Hook("VCR_Manager : Invalid rewind time.", {time});
    }
    Set(self, mf_Duration, time == 0.0f ? kDefaultTime : time);
    Set(self, mb_HoldButton, holdButton);
    Set(self, mb_ResetRecorder, resetRecorder);
    Set(self, mb_Ended, 0);
    SNDG_StopChannel(kStoppedChannel);
    SNDG_PauseAllButChannel(kStoppedChannel);
    KeyCache<kSlots>& keys = Keys();
    // Both start sounds come after the pause above, so that call doesn't catch them.
    AI_Snd_PlayEvent(frame.object(), kSoundGroup, keys[kStartSoundA]);
    AI_Snd_PlayEvent(frame.object(), kSoundGroup, keys[kStartSoundB]);
    Set(self, mf_Rate, kStartRate);
    Set(self, mf_StartTime, AI_Time_GetRealTime());
    AI_Vcr_SetRewindSpeed(kStartRate);
    fn_CreateRewindEffect(frame.self());
    AI_Vcr_StartRewind();
    AI_Flow_SwitchTrack(kRewindTrack, keys.Function(kRewindTrackFunction));
    *started = 1;
}

void fn_CreateRewindEffect(ObjRef manager)
{
    Procedure frame(manager, kModel);
    if (!frame.instance())
    {
        return;
    }
    const std::int32_t id = CreateEffect(frame.object(), frame.instance());
    // A negative id means there is no effect to attach the target object to.
    if (id >= 0)
    {
        GFX_SetEffectObject(frame.object(), id, kEffectObject, Keys().Object(kEffectTarget));
    }
}

// Raises the block time but doesn't shorten it: with 3 left, a call with 2 changes nothing and one
// with 5 sets 5. The recorder is emptied at once, without waiting for the next fn_RunBlockTimer.
void fn_RaiseRewindHold(ObjRef manager, float seconds)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self || seconds == 0.0f || !(seconds > Get(self, mf_BlockTime)))
    {
        return;
    }
    Set(self, mf_BlockTime, seconds);
    AI_Vcr_ConsumeRewindTime(kEmptyRewindTime);
}

void fn_RunBlockTimer(ObjRef manager)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!(Get(self, mf_BlockTime) > 0.0f))
    {
        return;
    }
    // Clamped so that the last step ends at exactly 0: 0.01 left minus a frame of 0.03 gives 0,
    // and the recorder is then left alone.
    const float left = std::max(0.0f, Get(self, mf_BlockTime) - AI_Time_GetFrameTime());
    Set(self, mf_BlockTime, left);
    // While time is left, each run empties the recorder again, so what was recorded since the last
    // run can't be used for a rewind.
    if (left > 0.0f)
    {
        AI_Vcr_ConsumeRewindTime(kEmptyRewindTime);
    }
}

} // namespace scripts::VCR_Manager
