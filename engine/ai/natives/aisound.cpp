/*
 * Connects script natives to the sound glue: handlers pop operands, take the target object where
 * one is needed, and call either the glue or an AI_Snd_ function. Small templates build handlers
 * for glue functions that share a signature. Two different gates apply: listener calls need active
 * sound, while music requests and voice lines need sound on and silent mode off. The voice
 * functions work on a ring of lines shared with the voice manager, and change its write position
 * and line handles directly.
 */
#include "engine/ai/natives/aisound.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/aistack.h"
#include "engine/base/engclock.h"
#include "engine/sound/musicmanager.h"
#include "engine/sound/soundglue.h"
#include "engine/world/soundlistener.h"
#include "engine/world/voicemessages.h"

#include <cstring>

namespace
{
// Replaces the event when sound is inactive, so the play call still runs and takes its operands
// but names no event.
constexpr std::uint32_t kNoEvent = 0xFFFFFFFF;
// Fade in seconds for a voice line that is cut short.
constexpr float kLineFade = 0.03f;
// Music requests accept rows 0 to 29.
constexpr std::int32_t kMusicRows = 30;
constexpr std::int32_t kMusicPart = 2;

// The music manager and the voice-line ring are served only with sound on exactly 1 and silent mode 0.
bool SoundOnAndLoud()
{
    return SNDG_SoundOn == 1 && SNDG_SilentMode == 0;
}

VoiceMessageManager* Voices()
{
    return SNDG_GetVoiceMessages();
}

// The listener while sound is active; null otherwise or before the sound start made it.
SoundListener* ActiveListener()
{
    return SNDG_IsSoundActive() ? SNDG_GetListener() : nullptr;
}

// The line at the play position; null when the ring holds none there.
VoiceLine* CurrentLine(VoiceMessageManager* voices)
{
    const int play = voices->playPosition;
    // Equal play and write positions mean an empty ring. The range tests keep a position such as
    // -1 from indexing the lines.
    if (play < 0 || play >= VMM_RING || play == voices->writePosition)
    {
        return nullptr;
    }
    return &voices->lines[play];
}

bool IsPlaying(const VoiceLine& line)
{
    // A handle of -1 stands for no sound and is ruled out before the glue is asked.
    return line.handle != -1 && SNDG_IsSoundPlaying(line.handle);
}

// The event lies above the channel on the stack, and the object comes from the target. The handle
// is dropped; scripts that need it use the tracked form.
AI_Word PlayEvent(AI_Node* node)
{
    const std::uint32_t event = AI_Snd_TakeEvent();
    const std::int32_t channel = AI_Stack_TakeInt();
    AI_Snd_PlayEvent(AI_TakeTarget(), channel, event);
    return AI_Next(node);
}

AI_Word PlayEventForced(AI_Node* node)
{
    const std::uint32_t event = AI_Snd_TakeEvent();
    const std::int32_t channel = AI_Stack_TakeInt();
    // The target is taken even when sound is inactive, so it does not carry over to the next
    // native.
    AI_Snd_PlayEventForced(AI_TakeTarget(), channel, SNDG_IsSoundActive() ? event : kNoEvent);
    return AI_Next(node);
}

AI_Word PlayEventTracked(AI_Node* node)
{
    const std::uint32_t event = AI_Snd_TakeEvent();
    const std::int32_t channel = AI_Stack_TakeInt();
    // A result is pushed in every case, because the script expects one whether or not anything
    // started.
    AI_Stack_PushInt(AI_Snd_PlayEventTracked(AI_TakeTarget(), channel, SNDG_IsSoundActive() ? event : kNoEvent));
    return AI_Next(node);
}

AI_Word GetManagerState(AI_Node* node)
{
    AI_Stack_PushInt(SNDG_IsSoundIdle() ? 1 : 0);
    return AI_Next(node);
}

// The function is a template argument, so each instantiation is a plain handler that fits the row
// table and needs no stored state.
template <void (*Call)()> AI_Word NoArguments(AI_Node* node)
{
    Call();
    return AI_Next(node);
}

template <void (*Call)(int)> AI_Word OnChannel(AI_Node* node)
{
    Call(AI_Stack_TakeInt());
    return AI_Next(node);
}

// For functions that take an object and a channel. Only the channel is popped as an operand; the
// object is the current target.
template <void (*Call)(const OBJ_GameObject*, int)> AI_Word OnTargetChannel(AI_Node* node)
{
    const std::int32_t channel = AI_Stack_TakeInt();
    Call(AI_TakeTarget(), channel);
    return AI_Next(node);
}

template <float (*Get)(int)> AI_Word ChannelFloat(AI_Node* node)
{
    AI_Stack_PushFloat(Get(AI_Stack_TakeInt()));
    return AI_Next(node);
}

// The value was pushed after the channel, so it is popped first and held while the channel is
// taken.
template <void (*Set)(int, float)> AI_Word SetChannelFloat(AI_Node* node)
{
    const float value = AI_Stack_TakeFloat();
    Set(AI_Stack_TakeInt(), value);
    return AI_Next(node);
}

AI_Word GetObjectVolume(AI_Node* node)
{
    const std::int32_t channel = AI_Stack_TakeInt();
    AI_Stack_PushFloat(SNDG_GetObjectVolume(AI_TakeTarget(), channel));
    return AI_Next(node);
}

AI_Word SetObjectVolume(AI_Node* node)
{
    // Volume first, then channel: the reverse of the order in which the script pushes them.
    const float volume = AI_Stack_TakeFloat();
    const std::int32_t channel = AI_Stack_TakeInt();
    SNDG_SetObjectVolume(AI_TakeTarget(), channel, volume);
    return AI_Next(node);
}

AI_Word SetDopplerFactor(AI_Node* node)
{
    SNDG_SetDopplerFactor(AI_Stack_TakeFloat());
    return AI_Next(node);
}

AI_Word SetManagerParams(AI_Node* node)
{
    // Popped as c, b, a and passed on as a, b, c. The separate statements matter, since C++ leaves
    // the evaluation order of call arguments open.
    const std::int32_t c = AI_Stack_TakeInt();
    const float b = AI_Stack_TakeFloat();
    const float a = AI_Stack_TakeFloat();
    SNDG_SetMusicTrackVolume(a, b, c);
    return AI_Next(node);
}

AI_Word SelectSubMap(AI_Node* node)
{
    // Only asks whether the map is ready. The answer is pushed with the bool type, unlike the
    // other yes-or-no natives here, which push an integer.
    const std::int32_t selected = SNDG_IsMapReady(AI_Stack_TakeInt()) ? 1 : 0;
    AI_Stack_PushTyped(&selected, AI_kTypeBool);
    return AI_Next(node);
}

AI_Word GetChannelEvent(AI_Node* node)
{
    // Popped before the activity test so the stack stays balanced when sound is inactive and the
    // answer is -1.
    const std::int32_t channel = AI_Stack_TakeInt();
    AI_Stack_PushInt(SNDG_IsSoundActive() ? SNDG_GetChannelLastEvent(channel) : -1);
    return AI_Next(node);
}

AI_Word IsPlayingNative(AI_Node* node)
{
    AI_Stack_PushInt(SNDG_IsSoundPlaying(AI_Stack_TakeInt()));
    return AI_Next(node);
}

AI_Word FadeOut(AI_Node* node)
{
    // The fade time is on top of the sound handle.
    const float seconds = AI_Stack_TakeFloat();
    SNDG_FadeOutSound(AI_Stack_TakeInt(), seconds);
    return AI_Next(node);
}

AI_Word ResetForcedTime(AI_Node* node)
{
    AI_Snd_ResetForcedTime();
    return AI_Next(node);
}

// Adapter for OnChannel, which needs a function taking an int, while the glue takes a float.
void SetManagerMode(int mode)
{
    SNDG_ResetSpeakerConfig(static_cast<float>(mode));
}

// Sends the native through AI_Snd_SetChannelVolume, so scripts get its activity test and channel
// mapping instead of reaching the glue directly.
void SetChannelVolume(int channel, float volume)
{
    AI_Snd_SetChannelVolume(channel, volume);
}
} // namespace

// Accepts an event pushed under any type and reads the first four bytes as they are. The buffer is
// sized for the largest value, since the pop may write more than four bytes.
std::uint32_t AI_Snd_TakeEvent()
{
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    std::uint32_t event;
    std::memcpy(&event, value, sizeof event);
    return event;
}

std::int32_t AI_Snd_PlayEvent(OBJ_GameObject* object, std::int32_t channel, std::uint32_t event)
{
    // The last argument is the only difference from the forced form, which passes 1.
    return SNDG_PlayEvent(object, channel, event, 0);
}

std::int32_t AI_Snd_PlayEventTracked(OBJ_GameObject* object, std::int32_t channel, std::uint32_t event)
{
    const std::int32_t handle = AI_Snd_PlayEvent(object, channel, event);
    // Only channel 1 is reported to the shell as the current voice sound. The hook is optional and
    // gets whatever handle the play call returned.
    if (channel == 1)
    {
        if (auto hook = AI_GetShellHooks().setCurrentVoiceSound)
        {
            hook(handle);
        }
    }
    return handle;
}

std::int32_t AI_Snd_PlayEventForced(OBJ_GameObject* object, std::int32_t channel, std::uint32_t event)
{
    return SNDG_PlayEvent(object, channel, event, 1);
}

float AI_Snd_GetChannelVolume(std::int32_t channel)
{
    return SNDG_GetChannelVolume(channel);
}

void AI_Snd_SetChannelVolume(std::int32_t channel, float volume)
{
    if (SNDG_IsSoundActive())
    {
        // The script's channel number is translated by SNDG_ChannelOf before it reaches the glue.
        SNDG_SetChannelVolume(SNDG_ChannelOf(channel), volume);
    }
}

void AI_Snd_SetListenerCamera(OBJ_GameObject* camera)
{
    if (SoundListener* listener = ActiveListener())
    {
        listener->SetCamera(camera);
    }
}

void AI_Snd_SetListenerOrientationObject(OBJ_GameObject* object)
{
    if (SoundListener* listener = ActiveListener())
    {
        listener->SetOrientationObject(object);
    }
}

// Like the other listener setters, it does nothing without an active listener, and the values are
// not kept for later.
void AI_Snd_SetListenerActor(OBJ_GameObject* actor, float nearRadius, float farRadius)
{
    if (SoundListener* listener = ActiveListener())
    {
        listener->SetActor(actor, nearRadius, farRadius);
    }
}

OBJ_GameObject* AI_Snd_GetListenerActor()
{
    SoundListener* listener = ActiveListener();
    return listener ? listener->GetActor() : nullptr;
}

void AI_Snd_SetListenerActorSwitch(std::int32_t value)
{
    if (SoundListener* listener = ActiveListener())
    {
        listener->SetActorSwitch(value);
    }
}

std::int32_t AI_Snd_MusicRequest(OBJ_GameObject* object, std::int32_t row, std::uint32_t event)
{
    // Refused requests return 0 before the manager is fetched. A missing manager gives 0 as well.
    if (!SoundOnAndLoud() || row < 0 || row >= kMusicRows)
    {
        return 0;
    }
    MusicManager* manager = MUS_GetManager();
    return manager ? manager->HandleMessage(row, event, kMusicPart, object) : 0;
}

void AI_Snd_FadeMasterVolume(float target, float seconds)
{
    // The two values go to the glue's sound time scale; no channel volume is touched here.
    SNDG_SetSoundTimeScale(target, seconds);
}

void AI_Snd_FadeOutEvent(float seconds, std::uint32_t event)
{
    // The glue reads the script's third value as the fade curve.
    SNDG_FadeOutAllChannels(seconds, static_cast<std::int32_t>(event));
}

void AI_Snd_FadeChannels(float seconds)
{
    // Fades channels 1, 2 and 0, in that order, over the same time. Other channels keep playing.
    for (const int channel : {1, 2, 0})
    {
        SNDG_FadeOutChannel(channel, seconds, 0);
    }
}

// Drops the queued voice lines. With play position 2 and write position 5, a line still sounding
// is faded and the write position becomes 3, so only that line remains. If it is not sounding, the
// write position becomes 2 and the ring is empty.
void AI_Snd_AdvanceSequence()
{
    VoiceMessageManager* voices = SoundOnAndLoud() ? Voices() : nullptr;
    VoiceLine* line = voices ? CurrentLine(voices) : nullptr;
    if (!line)
    {
        return;
    }
    if (IsPlaying(*line))
    {
        SNDG_FadeOutSound(line->handle, kLineFade);
        // The modulo wraps the last slot to 0, so the write position stays inside the ring.
        voices->writePosition = (voices->playPosition + 1) % VMM_RING;
    }
    else
    {
        voices->writePosition = voices->playPosition;
    }
}

// Cuts only the current line and leaves both ring positions alone, so the lines queued behind it
// stay.
void AI_Snd_StopVoiceLine()
{
    VoiceMessageManager* voices = SoundOnAndLoud() ? Voices() : nullptr;
    VoiceLine* line = voices ? CurrentLine(voices) : nullptr;
    if (line && IsPlaying(*line))
    {
        SNDG_FadeOutSound(line->handle, kLineFade);
        // Clearing the handle makes IsPlaying answer false at once, even while the fade is still
        // running.
        line->handle = -1;
    }
}

std::int32_t AI_Snd_ResetForcedTime()
{
    // Both times are cleared together, so no difference between the previous and the current one
    // is left over.
    TIM_Clock.forcedTime = 0.0f;
    TIM_Clock.previousForcedTime = 0.0f;
    return 0;
}

// Most template rows name a glue function directly, so changing that function's signature breaks
// the build here instead of misreading the stack.
const AI_NativeRow AI_SoundRows[] = {
    {15800, PlayEvent},
    {15803, GetManagerState},
    {15804, OnChannel<SetManagerMode>},
    {15805, NoArguments<SNDG_PauseAll>},
    {15806, NoArguments<SNDG_ResumeAll>},
    {15807, ChannelFloat<SNDG_GetChannelVolume>},
    {15808, SetChannelFloat<SetChannelVolume>},
    {15809, GetObjectVolume},
    {15810, SetObjectVolume},
    {15811, ChannelFloat<SNDG_GetChannelFader>},
    {15812, SetChannelFloat<SNDG_SetChannelFader>},
    {15815, SetDopplerFactor},
    {15816, SetManagerParams},
    {15817, SelectSubMap},
    {15818, OnChannel<SNDG_StopChannel>},
    {15819, GetChannelEvent},
    {15820, OnTargetChannel<SNDG_ResetObjectVolume>},
    {15821, PlayEventForced},
    {15822, OnChannel<SNDG_PauseChannel>},
    {15823, OnChannel<SNDG_ResumeChannel>},
    {15824, OnChannel<SNDG_PauseAllButChannel>},
    {15825, OnChannel<SNDG_ResumeAllButChannel>},
    {15826, OnTargetChannel<SNDG_PauseObject>},
    {15827, OnTargetChannel<SNDG_ResumeObject>},
    {15828, PlayEventTracked},
    {15829, IsPlayingNative},
    {15830, FadeOut},
    {15851, NoArguments<AI_Snd_AdvanceSequence>},
    {15854, NoArguments<AI_Snd_StopVoiceLine>},
    {15857, ResetForcedTime},
};
// Follows the table's size, and has to stand in this file, where the array's length is known.
const std::size_t AI_SoundRowCount = sizeof AI_SoundRows / sizeof AI_SoundRows[0];
