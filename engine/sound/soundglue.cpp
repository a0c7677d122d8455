/*
 * Stands between the game and the sound library: nearly every call first asks SNDG_IsSoundActive,
 * then turns the engine's channel, object and event values into the library's own and passes them
 * on. SNDG_Init fills g_glue with one object type and one volume object per channel, and the later
 * calls look them up there. The play functions all end in Play, which hands a streamed event to
 * the music manager or starts it on the channel's type. Pausing and resuming also keep the voice
 * messages' paused flag in step. SNDG_Shutdown empties g_glue, after which SNDG_Init can run
 * again.
 */
#include "engine/sound/soundglue.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/maps/sndmapscheme.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/project/sndevent.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndeventplay.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndmicrophone3d.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "engine/ai/aiglobals.h"
#include "engine/sound/musicmanager.h"
#include "engine/sound/soundcallbacks.h"
#include "engine/world/objsoundslots.h"
#include "engine/world/shellhooks.h"
#include "engine/world/soundlistener.h"
#include "engine/world/soundobjects.h"
#include "engine/world/voicemessages.h"
#include "engine/world/worldlist.h"
#include "platform/addr32.h"

#include <cstdio>

std::uint8_t SNDG_SoundOn = 0;
std::uint8_t SNDG_SilentMode = 0;
std::uint8_t SNDG_PlaysAllowed = 1;
std::uint8_t SNDG_MusicRedirect = 0;
std::int32_t SNDG_EditorIdMode = 0;

namespace
{
constexpr int kChannelCount = 3;
constexpr std::int32_t kPriorityMask = 4095;
constexpr std::int32_t kMusicRowStopStreamed = 29;
constexpr std::int32_t kMusicRowPlayStreamed = 28;

// What the start obtained from the library. The arrays are indexed by SNDG_ChannelOf's result, and
// -1 or null stands for not made yet.
struct GlueState
{
    // Kept apart from SNDG_SoundOn, which goes back to 0 when the project fails to load although
    // the library still has to be stopped.
    bool libraryStarted = false;
    std::int32_t types[kChannelCount] = {-1, -1, -1};
    // Outside the types array, so loops over the channels do not reach it.
    std::int32_t fourthType = -1;
    SndVolumeObject* volumes[kChannelCount] = {};
    std::int32_t microphone = -1;
};
GlueState g_glue;

SndObject ObjectValue(const OBJ_GameObject* object)
{
    return object ? reinterpret_cast<SndObject>(object) : SND_kNoObject;
}

// Any code is accepted because it is mapped first: 7 becomes channel 2. Before the start the
// answer is -1, so callers check that sound is on.
std::int32_t TypeOf(int channel)
{
    return g_glue.types[SNDG_ChannelOf(channel)];
}

const SndEvent* EventOf(std::uint32_t event, bool byId)
{
    // Either the caller's choice or the global mode makes the value an editor id; only when both
    // are off is it read as an address word. For example, 0xF0000001 shifted right by 28 is 0xF
    // and gives null, while 0x10203040 gives 1 and becomes a pointer.
    if (byId || SNDG_EditorIdMode)
    {
        return SND_fn_hGetSoundEventHandleFromEditorId(event);
    }
    // A sound key the project lacks comes back from the key resolver as it is; with its top four bits set it
    // lies above every engine address and names no event.
    if ((event >> 28) == 0xF)
    {
        return nullptr;
    }
    return ADDR32_ToPtrAs<const SndEvent>(event);
}

// A resource of the event is streamed: render flag 1 or 2.
bool IsStreamed(const SndEvent* event)
{
    if (!event)
    {
        return false;
    }
    SndEventInfo info{};
    info.flags = 8;
    SND_fn_vGetEventInfo3D(event, &info);
    // Tests both low bits at once: flags of 5 give 5 & 3 = 1, streamed, while flags of 4 give 0.
    return (info.renderFlags & 3) != 0;
}

// Does nothing when there is no voice message manager, as before the project is loaded or after
// shutdown.
void SetVoicesPaused(bool paused)
{
    if (VoiceMessageManager* voices = SNDG_GetVoiceMessages())
    {
        voices->paused = paused;
    }
}

// The order in which every channel is stopped or faded: voice, music, character.
constexpr int kStopOrder[kChannelCount] = {1, 0, 2};

// Does not check that sound is on; its caller does. The fourth type is not stopped here.
void StopChannels(float seconds, std::int32_t curve)
{
    for (int channel : kStopOrder)
    {
        SND_fn_vStopType3D(g_glue.types[channel], seconds, curve);
    }
}

// The common end of all play functions. byId forces the value to be read as an editor id, and
// onPart tells whether the part argument counts at all.
std::int32_t Play(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event, int force,
                  float fadeIn, bool byId, bool onPart)
{
    // force overrides only SNDG_PlaysAllowed; while sound is off even a forced play is refused.
    if (!SNDG_IsSoundActive() || (!SNDG_PlaysAllowed && !force))
    {
        return -1;
    }
    const SndEvent* handle = EventOf(event, byId);
    MusicManager* music = MUS_GetManager();
    // Without the redirect test, a streamed event played by the music manager itself would come
    // back here and be sent to it again without end. The manager receives the event value as the
    // caller gave it, not the handle.
    if (!SNDG_MusicRedirect && music && IsStreamed(handle))
    {
        music->HandleMessage(kMusicRowStopStreamed, event, part, object);
        music->HandleMessage(kMusicRowPlayStreamed, event, part, object);
        // Read only after both messages, since the second is the one that may start a new play.
        return music->LastHandle();
    }
    // Tested this late because IsStreamed accepts null and answers false for it.
    if (!handle)
    {
        return -1;
    }
    const int mapped = SNDG_ChannelOf(channel);
    std::int32_t play;
    // Music is never tied to an object, so both the object and the part are dropped on this
    // channel.
    if (mapped == 0)
    {
        play = SND_fn_lPlayEvent3D(SND_kNoObject, g_glue.types[0], handle, 0, fadeIn, 0, kPriorityMask);
    }
    else if (!onPart)
    {
        play = SND_fn_lPlayEvent3D(ObjectValue(object), g_glue.types[mapped], handle, 0, fadeIn, 0, kPriorityMask);
    }
    else if (part == -1)
    {
        // On the part path, -1 gives up the object as well; the plain path above keeps it.
        play = SND_fn_lPlayEvent3D(SND_kNoObject, g_glue.types[mapped], handle, 0, fadeIn, 0, kPriorityMask);
    }
    else
    {
        play = SND_fn_lPlayEventOnPart3D(part, ObjectValue(object), g_glue.types[mapped], handle, 0, fadeIn, 0,
                                         kPriorityMask);
    }
    // Only unforced plays of channel 2 enter the rewind history, so a later rewind does not stop
    // voice, music or forced plays through it.
    if (mapped == 2 && !force)
    {
        SNDG_RememberPlay(ADDR32_FromPtr(handle), play);
    }
    return play;
}

// The name and roll-off callbacks are optional and skipped when null; the part callbacks are set
// for every type.
std::int32_t RegisterType(const SndSoundTypeSet& set, SndVolumeObject* volume)
{
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(&set.objects, volume);
    if (set.name)
    {
        SND_fn_vSetNameSoundObjectType(type, set.name);
    }
    if (set.rollOff)
    {
        SND_fn_vSetRetRollOffSoundObjectType(type, set.rollOff);
    }
    SND_fn_vSetPartCallbacksSoundObjectType(type, &set.parts);
    return type;
}

// Expects the library to be stopped already, since its callbacks read the listener freed here.
void FreeEngineSoundObjects()
{
    SNDG_FreeListener();
    MusicManager* music = MUS_GetManager();
    // The shared pointer is cleared before the delete, so code that asks for the manager during
    // its destruction finds none.
    MUS_SetManager(nullptr);
    delete music;
    if (ObjectSoundSlots* slots = SNDG_GetObjectSoundSlots())
    {
        SNDG_FreeObjectSoundSlots(slots);
    }
    SNDG_FreeVoiceMessages();
}
} // namespace

bool SNDG_IsSoundActive()
{
    // Only the value 1 silences; any other SNDG_SilentMode leaves the decision to SNDG_SoundOn.
    return SNDG_SoundOn && SNDG_SilentMode != 1;
}

void SNDG_EnterEditorIdMode()
{
    SNDG_EditorIdMode = 1;
}

// Maps every code to a valid index from 0 to 2: 0 and 1 stay, while -1, 2 and 3 all become 2.
int SNDG_ChannelOf(int code)
{
    return code == 0 || code == 1 ? code : 2;
}

// Does nothing when silenced or already on. The order matters: the listener comes before the
// microphone callbacks that read it, the types before the language call that stops them, and the
// music manager only after the project has loaded.
void SNDG_Init(HINSTANCE instance, HWND window)
{
    if (SNDG_SilentMode == 1 || SNDG_SoundOn)
    {
        return;
    }
    const SndStartParams params{instance, window, "Sound/"};
    const std::int32_t started = SND_fn_bInitSound3D(&params);
    // The interface starts whatever the playback layer answers: the shutdown stops it in every case.
    g_glue.libraryStarted = true;
    if (!started)
    {
        return;
    }
    // Set this early because SNDG_ApplyLanguage below returns at once while sound is not on.
    SNDG_SoundOn = 1;
    SNDG_CreateListener(AI_GlobalObjects[0]);
    SND_fn_vSetMicrophoneCallbacks3D(SNDG_MicrophonePosition, SNDG_MicrophoneVelocity, SNDG_MicrophoneFront,
                                     SNDG_MicrophoneTop);
    g_glue.microphone = SND_fn_hCreateMicrophone3D();
    // Voice, character, music.
    g_glue.volumes[1] = SND_fn_hCreateVolumeObject3D();
    g_glue.volumes[2] = SND_fn_hCreateVolumeObject3D();
    g_glue.volumes[0] = SND_fn_hCreateVolumeObject3D();
    g_glue.types[0] = RegisterType(SNDG_TypeCallbacks(SNDG_kMusicType), g_glue.volumes[0]);
    g_glue.types[1] = RegisterType(SNDG_TypeCallbacks(SNDG_kVoiceType), g_glue.volumes[1]);
    // Shares the volume object of channel 2, so SNDG_SetChannelVolume on that channel also levels
    // this type, while the fader calls, which go by type, leave it alone.
    g_glue.fourthType = RegisterType(SNDG_TypeCallbacks(SNDG_kFourthType), g_glue.volumes[2]);
    g_glue.types[2] = RegisterType(SNDG_TypeCallbacks(SNDG_kCharacterType), g_glue.volumes[2]);
    SND_fn_vSetMasterDirectory("sound/");
    SNDG_ApplyLanguage();
    if (!SND_fn_bLoadProjectSnd("gamesnd"))
    {
        // Sound goes off but g_glue is kept, so SNDG_Shutdown still stops the library and frees
        // the listener.
        SNDG_SoundOn = 0;
        return;
    }
    MUS_SetManager(new MusicManager());
    SNDG_CreateObjectSoundSlots();
    SNDG_CreateVoiceMessages();
    SNDG_EnterEditorIdMode();
}

void SNDG_Shutdown()
{
    if (!g_glue.libraryStarted)
    {
        return;
    }
    SND_fn_vDesInitSound3D();
    // The remembered handles named the library's instances, which are gone.
    SNDG_ForgetAllPlays();
    FreeEngineSoundObjects();
    // Clears libraryStarted too, which makes a second call return at the top.
    g_glue = GlueState{};
    SNDG_SoundOn = 0;
}

void SNDG_ApplyLanguage()
{
    if (!SNDG_IsSoundActive())
    {
        return;
    }
    SNDG_StopAllChannels();
    // A reload needs id mode and a world bank set; a key of all ones means none is loaded.
    const bool reload = SNDG_EditorIdMode && WOR_BankKey != 0xFFFFFFFFu;
    char setName[16];
    if (reload)
    {
        // The set is named by its key in hexadecimal with leading zeros: 0x1a2b gives
        // "0x00001a2b", ten characters and the terminator, which fits the 16 bytes.
        std::snprintf(setName, sizeof setName, "0x%08x", WOR_BankKey);
        // The set leaves before the language changes and is loaded again afterwards.
        SND_fn_bUnLoadBankSetSyncSnd(setName);
    }
    const int language = ENG_CallShell(ENG_GetShellHooks().textLanguage);
    // The Dutch edition speaks English.
    const char* name = ENG_CallShell(ENG_GetShellHooks().textLanguageName);
    // A null name is replaced by an empty string, so the library never receives a null pointer
    // here.
    SND_fn_vSetCurrentLanguage(language == 5 ? "ENGLISH" : (name ? name : ""));
    if (reload)
    {
        // This load is synchronous, while the unload and the world set's load after it are
        // requests; the commit therefore comes last, once both have been made.
        SND_fn_bLoadBankSetSyncSnd("chglang");
        SND_fn_hUnLoadBankSetSnd("chglang", 1);
        SND_fn_hLoadBankSetSnd(setName, 1);
        SND_fn_vCommitBankSetRequestsSnd();
    }
}

void SNDG_SetDopplerFactor(float factor)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vSetDopplerFactor3D(factor);
    }
}

void SNDG_ResetSpeakerConfig(float)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vSetSpeakerConfig3D(1);
    }
}

bool SNDG_IsSoundIdle()
{
    // Answers true while sound is off, so a caller waiting for idle does not wait for ever.
    return !SNDG_IsSoundActive() || SND_fn_lGetManagerState3D() == 1;
}

void SNDG_SetMusicTrackVolume(float level, float duration, std::int32_t track)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vSetTrackVolume3D(level, duration, 0, track, 0);
    }
}

std::int32_t SNDG_IsMapReady(std::int32_t map)
{
    // Not a plain query: asking also tells the library to change to the submap. While sound is off
    // the answer is 0.
    return SNDG_IsSoundActive() ? SND_fn_lChangeSubMapSnd(map) : 0;
}

void SNDG_SetObjectSoundFlags(const OBJ_GameObject* object, std::uint32_t flags)
{
    if (OBJ_SoundData* data = OBJ_GetSoundData(object))
    {
        data->flags = flags;
    }
}

std::int32_t SNDG_PlayEvent(const OBJ_GameObject* object, int channel, std::uint32_t event, int force)
{
    return Play(-1, object, channel, event, force, 0.0f, false, false);
}

std::int32_t SNDG_PlayEventOnPart(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event,
                                  int force)
{
    return Play(part, object, channel, event, force, 0.0f, false, true);
}

std::int32_t SNDG_PlayEventOnPartEx(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event,
                                    int force, float fadeIn)
{
    return Play(part, object, channel, event, force, fadeIn, false, true);
}

std::int32_t SNDG_PlayEventById(const OBJ_GameObject* object, int channel, std::uint32_t editorId, int force)
{
    return Play(-1, object, channel, editorId, force, 0.0f, true, false);
}

std::int32_t SNDG_PlayEventByIdOnPart(std::int32_t part, const OBJ_GameObject* object, int channel,
                                      std::uint32_t editorId, int force)
{
    return Play(part, object, channel, editorId, force, 0.0f, true, true);
}

int SNDG_IsSoundPlaying(std::int32_t handle)
{
    // The handle -1, which a refused play returns, counts as not playing and is not passed to the
    // library.
    return SNDG_IsSoundActive() && handle != -1 && SND_fn_bIsPlaying3D(handle);
}

void SNDG_StopSound(std::int32_t handle)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vStopPlay3D(handle);
    }
}

void SNDG_FadeOutSound(std::int32_t handle, float seconds)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vStopPlayWithFade3D(handle, seconds, 0);
    }
}

void SNDG_StopObjectSounds(const OBJ_GameObject* object, int channel)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vStopObject3D(ObjectValue(object), TypeOf(channel), 0.0f, 0);
    }
}

void SNDG_ForgetListenerObject(const OBJ_GameObject* object)
{
    // Depends on the listener existing, not on sound being on: after a failed project load the
    // listener is still there and must still let go of removed objects.
    if (SoundListener* listener = SNDG_GetListener())
    {
        SND_M_LOCK_SOUND();
        listener->ForgetObject(object);
    }
}

void SNDG_StopChannel(int channel)
{
    SNDG_FadeOutChannel(channel, 0.0f, 0);
}

void SNDG_FadeOutChannel(int channel, float seconds, std::int32_t curve)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vStopType3D(TypeOf(channel), seconds, curve);
    }
}

void SNDG_StopAllChannels()
{
    SNDG_FadeOutAllChannels(0.0f, 0);
}

void SNDG_FadeOutAllChannels(float seconds, std::int32_t curve)
{
    if (SNDG_IsSoundActive())
    {
        StopChannels(seconds, curve);
    }
}

void SNDG_PauseAll()
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vPauseAll3D();
        SetVoicesPaused(true);
    }
}

void SNDG_ResumeAll()
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vResumeAll3D();
        SetVoicesPaused(false);
    }
}

void SNDG_ResumeAllWithFade(float seconds, std::int32_t curve)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vResumeAllWithFade3D(seconds, curve);
        SetVoicesPaused(false);
    }
}

void SNDG_PauseChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vPauseType3D(TypeOf(channel));
        // Voice messages belong to channel 1, so their flag follows only when that channel is
        // paused.
        if (SNDG_ChannelOf(channel) == 1)
        {
            SetVoicesPaused(true);
        }
    }
}

void SNDG_ResumeChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vResumeType3D(TypeOf(channel));
        if (SNDG_ChannelOf(channel) == 1)
        {
            SetVoicesPaused(false);
        }
    }
}

void SNDG_PauseAllButChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vPauseAllButType3D(TypeOf(channel));
        // The reverse test of SNDG_PauseChannel: the voices are paused unless theirs is the
        // channel left running.
        if (SNDG_ChannelOf(channel) != 1)
        {
            SetVoicesPaused(true);
        }
    }
}

void SNDG_ResumeAllButChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vResumeAllButType3D(TypeOf(channel));
        if (SNDG_ChannelOf(channel) != 1)
        {
            SetVoicesPaused(false);
        }
    }
}

void SNDG_PauseObject(const OBJ_GameObject* object, int channel)
{
    // Asks the library's own state instead of SNDG_IsSoundActive, as does SNDG_ResumeObject.
    if (SND_IsSound3DInitialised())
    {
        SND_fn_vPauseObject3D(ObjectValue(object), TypeOf(channel));
    }
}

void SNDG_ResumeObject(const OBJ_GameObject* object, int channel)
{
    if (SND_IsSound3DInitialised())
    {
        SND_fn_vResumeObject3D(ObjectValue(object), TypeOf(channel));
    }
}

float SNDG_GetChannelVolume(int channel)
{
    // Reads the volume object, a level separate from the type's own, which SNDG_GetChannelFader
    // reads.
    return SNDG_IsSoundActive() ? SND_fn_fGetVolumeObject3D(g_glue.volumes[SNDG_ChannelOf(channel)]) : 0.0f;
}

void SNDG_SetChannelVolume(int channel, float level)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vSetVolumeObject3D(g_glue.volumes[SNDG_ChannelOf(channel)], level);
    }
}

float SNDG_GetChannelFader(int channel)
{
    return SNDG_IsSoundActive() ? SND_fn_fGetTypeVolume3D(TypeOf(channel)) : 0.0f;
}

void SNDG_SetChannelFader(int channel, float level)
{
    if (!SNDG_IsSoundActive())
    {
        return;
    }
    // Compared before any mapping, because SNDG_ChannelOf(3) is 2 and would set that channel
    // alone.
    if (channel == 3)
    {
        for (std::int32_t type : g_glue.types)
        {
            SND_fn_vSetTypeVolume3D(type, level);
        }
        return;
    }
    SND_fn_vSetTypeVolume3D(TypeOf(channel), level);
}

float SNDG_GetObjectVolume(const OBJ_GameObject* object, int channel)
{
    return SNDG_IsSoundActive() ? SND_fn_fGetObjectVolume3D(ObjectValue(object), TypeOf(channel)) : 0.0f;
}

void SNDG_SetObjectVolume(const OBJ_GameObject* object, int channel, float level)
{
    if (SNDG_IsSoundActive())
    {
        SND_fn_vSetObjectVolume3D(ObjectValue(object), TypeOf(channel), level);
    }
}

void SNDG_ResetObjectVolume(const OBJ_GameObject* object, int channel)
{
    SNDG_SetObjectVolume(object, channel, 0.0f);
}

std::int32_t SNDG_GetChannelLastEvent(int channel)
{
    if (!SNDG_IsSoundActive())
    {
        return -1;
    }
    // The cast turns an id of all ones into -1.
    return static_cast<std::int32_t>(
        SND_fn_ulGetEditorIdFromHandle(SND_fn_hGetLastEventSoundObjectType(TypeOf(channel))));
}

float SNDG_GetEventDuration(std::uint32_t event)
{
    // Sound being off and an event that names nothing both end as null, and so as a duration of 0.
    const SndEvent* handle = SNDG_IsSoundActive() ? EventOf(event, false) : nullptr;
    return handle ? SND_fn_fGetEventDuration3D(handle) : 0.0f;
}

int SNDG_IsStreamedEvent(std::uint32_t event)
{
    return SNDG_IsSoundActive() && IsStreamed(EventOf(event, false));
}
