/*
 * Answers the sound glue's functions from a text log, a list of playing sounds and a few stored
 * values, with no audio behind them. Most calls first ask SNDG_IsSoundActive and then append a
 * line to g_calls, which a test drains with SNDG_TakeGlueCalls. A play adds an entry to g_playing
 * under a new handle, where it stays until a stop or a clear removes it. This state is global to
 * the process, so it carries over from one test to the next unless it is reset.
 */
#include "tests/support/sound_glue_double/sound_glue_double.h"

#include "engine/world/soundlistener.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>

// Sound starts off: until a test sets this, plays answer -1 and most calls leave no line.
std::uint8_t SNDG_SoundOn = 0;
std::uint8_t SNDG_SilentMode = 0;
std::uint8_t SNDG_PlaysAllowed = 1;
std::uint8_t SNDG_MusicRedirect = 0;
std::int32_t SNDG_EditorIdMode = 0;

namespace
{
struct PlayingSound
{
    std::int32_t handle;
    std::uint32_t event;
    // Compared by address and never dereferenced here; null marks a sound without an object.
    const void* object;
    // Already mapped by SNDG_ChannelOf, so 0, 1 or 2.
    int channel;
};
constexpr std::size_t kMaxPlaying = 64;
std::vector<PlayingSound> g_playing;
// Nothing resets the counter, not even SNDG_Shutdown, so a stopped sound's handle does not come
// back for a later play.
std::int32_t g_nextHandle = 1;
std::vector<std::string> g_calls;
float g_volumes[3] = {0.0f, 0.0f, 0.0f};
float g_faders[3] = {0.0f, 0.0f, 0.0f};
bool g_idle = false;
std::int32_t g_mapReady = 1;
// Pauses and resumes of everything are counted here and leave no line in g_calls. The counters are
// atomic, so they may be raised on one thread and read on another.
std::atomic<int> g_pauseAllCalls{0};
std::atomic<int> g_resumeAllCalls{0};
std::vector<SNDG_TimeScaleCall> g_timeScaleLog;
float g_timeScale = 1.0f;

// A line is cut at 111 characters, as the buffer also holds the terminator. The attribute lets the
// compiler check each call's arguments against its format.
__attribute__((format(printf, 1, 2))) void Record(const char* format, ...)
{
    char line[112];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    g_calls.emplace_back(line);
}

// The log tells whether an object was given, not which one, so expected lines do not depend on
// addresses.
const char* Named(const OBJ_GameObject* object)
{
    return object ? "object" : "global";
}

// With 64 sounds in the list the next play is refused with -1 and no older sound is dropped.
// Callers record first, so a refused play still shows in the log.
std::int32_t Start(std::uint32_t event, const void* object, int channel)
{
    if (g_playing.size() == kMaxPlaying)
    {
        return -1;
    }
    g_playing.push_back({g_nextHandle, event, object, channel});
    return g_nextHandle++;
}

void StopHandle(std::int32_t handle)
{
    std::erase_if(g_playing, [handle](const PlayingSound& s) { return s.handle == handle; });
}

// force overrides SNDG_PlaysAllowed but not inactive sound: with SNDG_SoundOn at 0 a forced play
// still answers -1.
bool Plays(int force)
{
    return SNDG_IsSoundActive() && (SNDG_PlaysAllowed || force);
}
} // namespace

bool SNDG_IsSoundActive()
{
    // Only the value 1 silences; any other SNDG_SilentMode leaves sound active.
    return SNDG_SoundOn && SNDG_SilentMode != 1;
}

void SNDG_EnterEditorIdMode()
{
    SNDG_EditorIdMode = 1;
}

// Every code but 0 and 1 becomes 2, negative ones included (-1 and 7 both give 2), so the result
// is a valid index into the three-entry g_volumes and g_faders.
int SNDG_ChannelOf(int code)
{
    return code == 0 || code == 1 ? code : 2;
}

void SNDG_Init(HINSTANCE, HWND) {}

void SNDG_Shutdown()
{
    g_playing.clear();
}

void SNDG_ApplyLanguage()
{
    if (SNDG_IsSoundActive())
    {
        Record("ApplyLanguage");
    }
}

void SNDG_SetDopplerFactor(float factor)
{
    if (SNDG_IsSoundActive())
    {
        Record("SetDopplerFactor %g", factor);
    }
}

void SNDG_ResetSpeakerConfig(float)
{
    if (SNDG_IsSoundActive())
    {
        Record("ResetSpeakerConfig");
    }
}

bool SNDG_IsSoundIdle()
{
    // Inactive sound counts as idle whatever the canned value says.
    return !SNDG_IsSoundActive() || g_idle;
}

void SNDG_SetMusicTrackVolume(float level, float duration, std::int32_t track)
{
    if (SNDG_IsSoundActive())
    {
        Record("SetMusicTrackVolume %g %g %d", level, duration, static_cast<int>(track));
    }
}

std::int32_t SNDG_IsMapReady(std::int32_t map)
{
    if (!SNDG_IsSoundActive())
    {
        return 0;
    }
    // The # flag writes 0 as plain 0 and other values with 0x, which matters when a test spells
    // out the line.
    Record("IsMapReady %#x", static_cast<unsigned>(map));
    return g_mapReady;
}

// Depends on the object and not on sound being active: flags are recorded even while sound is off,
// and a null object leaves no line.
void SNDG_SetObjectSoundFlags(const OBJ_GameObject* object, std::uint32_t flags)
{
    if (object)
    {
        Record("SetObjectSoundFlags %#x", flags);
    }
}

// An object with channel 5, event 0x1A and force 1 records "PlayEvent object 2 0x1a 1".
std::int32_t SNDG_PlayEvent(const OBJ_GameObject* object, int channel, std::uint32_t event, int force)
{
    if (!Plays(force))
    {
        return -1;
    }
    Record("PlayEvent %s %d %#x %d", Named(object), SNDG_ChannelOf(channel), event, force);
    return Start(event, object, SNDG_ChannelOf(channel));
}

std::int32_t SNDG_PlayEventOnPartEx(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event,
                                    int force, float fadeIn)
{
    if (!Plays(force))
    {
        return -1;
    }
    Record("PlayEventOnPart %d %s %d %#x %d %.2f", static_cast<int>(part), Named(object), SNDG_ChannelOf(channel),
           event, force, static_cast<double>(fadeIn));
    // Part -1 stores the sound without its object, so SNDG_StopObjectSounds for that object passes
    // it by, though the line above still says "object".
    return Start(event, part == -1 ? nullptr : object, SNDG_ChannelOf(channel));
}

std::int32_t SNDG_PlayEventOnPart(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event,
                                  int force)
{
    return SNDG_PlayEventOnPartEx(part, object, channel, event, force, 0.0f);
}

std::int32_t SNDG_PlayEventById(const OBJ_GameObject* object, int channel, std::uint32_t editorId, int force)
{
    if (!Plays(force))
    {
        return -1;
    }
    // Editor ids are written in upper case and with 0x even for zero, unlike the event keys of the
    // other plays.
    Record("PlayEventById %s %d 0x%X %d", Named(object), SNDG_ChannelOf(channel), editorId, force);
    return Start(editorId, object, SNDG_ChannelOf(channel));
}

std::int32_t SNDG_PlayEventByIdOnPart(std::int32_t part, const OBJ_GameObject* object, int channel,
                                      std::uint32_t editorId, int force)
{
    // Here part -1 drops the object before recording, so the line says "global"; the part number
    // itself is not recorded.
    return SNDG_PlayEventById(part == -1 ? nullptr : object, channel, editorId, force);
}

int SNDG_IsSoundPlaying(std::int32_t handle)
{
    // A refused play's -1 is never playing, and while sound is inactive the answer is 0 even for
    // sounds still in the list.
    return SNDG_IsSoundActive() && handle != -1 &&
           std::any_of(g_playing.begin(), g_playing.end(),
                       [handle](const PlayingSound& s) { return s.handle == handle; });
}

void SNDG_StopSound(std::int32_t handle)
{
    if (SNDG_IsSoundActive())
    {
        // Recorded even when no sound has this handle; the erase then changes nothing.
        Record("StopSound %d", static_cast<int>(handle));
        StopHandle(handle);
    }
}

void SNDG_FadeOutSound(std::int32_t handle, float seconds)
{
    if (SNDG_IsSoundActive())
    {
        Record("FadeOutSound %d %g", static_cast<int>(handle), seconds);
        // The fade takes no time here: the sound leaves the list at once.
        StopHandle(handle);
    }
}

// Without a library there is no other thread to keep out.
void SNDG_ForgetListenerObject(const OBJ_GameObject* object)
{
    if (SoundListener* listener = SNDG_GetListener())
    {
        listener->ForgetObject(object);
    }
}

void SNDG_StopObjectSounds(const OBJ_GameObject* object, int channel)
{
    if (SNDG_IsSoundActive())
    {
        const int mapped = SNDG_ChannelOf(channel);
        // Object and channel must both match, so the object's sounds on other channels play on; a
        // null object matches the sounds stored without one. No line is recorded.
        std::erase_if(g_playing, [&](const PlayingSound& s) { return s.object == object && s.channel == mapped; });
    }
}

// Only records: the channel's sounds stay in g_playing and still count as playing. The channel and
// all-channel fades below behave the same way.
void SNDG_StopChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("StopChannel %d", SNDG_ChannelOf(channel));
    }
}

void SNDG_FadeOutChannel(int channel, float seconds, std::int32_t curve)
{
    if (SNDG_IsSoundActive())
    {
        Record("FadeOutChannel %d %g %d", SNDG_ChannelOf(channel), seconds, static_cast<int>(curve));
    }
}

void SNDG_StopAllChannels()
{
    // Empties the list even while sound is off, and records nothing.
    g_playing.clear();
}

void SNDG_FadeOutAllChannels(float seconds, std::int32_t curve)
{
    if (SNDG_IsSoundActive())
    {
        Record("FadeOutAllChannels %g %d", seconds, static_cast<int>(curve));
    }
}

void SNDG_PauseAll()
{
    if (SNDG_IsSoundActive())
    {
        ++g_pauseAllCalls;
    }
}

void SNDG_ResumeAll()
{
    if (SNDG_IsSoundActive())
    {
        ++g_resumeAllCalls;
    }
}

void SNDG_ResumeAllWithFade(float, std::int32_t)
{
    // Counts as a plain resume; the fade and curve are not kept.
    SNDG_ResumeAll();
}

namespace
{
void RecordChannel(const char* name, int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("%s %d", name, SNDG_ChannelOf(channel));
    }
}

void RecordObject(const char* name, const OBJ_GameObject* object, int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("%s %s %d", name, Named(object), SNDG_ChannelOf(channel));
    }
}
} // namespace

void SNDG_PauseChannel(int channel)
{
    RecordChannel("PauseChannel", channel);
}

void SNDG_ResumeChannel(int channel)
{
    RecordChannel("ResumeChannel", channel);
}

void SNDG_PauseAllButChannel(int channel)
{
    RecordChannel("PauseAllButChannel", channel);
}

void SNDG_ResumeAllButChannel(int channel)
{
    RecordChannel("ResumeAllButChannel", channel);
}

void SNDG_PauseObject(const OBJ_GameObject* object, int channel)
{
    RecordObject("PauseObject", object, channel);
}

void SNDG_ResumeObject(const OBJ_GameObject* object, int channel)
{
    RecordObject("ResumeObject", object, channel);
}

float SNDG_GetChannelVolume(int channel)
{
    // The stored level survives while sound is off and is answered again once it is on.
    return SNDG_IsSoundActive() ? g_volumes[SNDG_ChannelOf(channel)] : 0.0f;
}

void SNDG_SetChannelVolume(int channel, float level)
{
    if (SNDG_IsSoundActive())
    {
        Record("SetChannelVolume %d %.2f", SNDG_ChannelOf(channel), level);
        g_volumes[SNDG_ChannelOf(channel)] = level;
    }
}

float SNDG_GetChannelFader(int channel)
{
    return SNDG_IsSoundActive() ? g_faders[SNDG_ChannelOf(channel)] : 0.0f;
}

void SNDG_SetChannelFader(int channel, float level)
{
    if (!SNDG_IsSoundActive())
    {
        return;
    }
    Record("SetChannelFader %d %g", channel == 3 ? 3 : SNDG_ChannelOf(channel), level);
    // Code 3 addresses all three faders and is tested before mapping, since SNDG_ChannelOf would
    // turn it into 2. Code 3 sets faders 0, 1 and 2 and records 3; code 7 sets fader 2 alone and
    // records 2.
    for (int c = 0; c < 3; ++c)
    {
        if (channel == 3 || c == SNDG_ChannelOf(channel))
        {
            g_faders[c] = level;
        }
    }
}

float SNDG_GetObjectVolume(const OBJ_GameObject* object, int channel)
{
    // The query is recorded too, and its answer stays 0 after SNDG_SetObjectVolume, which stores
    // no level.
    RecordObject("GetObjectVolume", object, channel);
    return 0.0f;
}

void SNDG_SetObjectVolume(const OBJ_GameObject* object, int channel, float level)
{
    if (SNDG_IsSoundActive())
    {
        Record("SetObjectVolume %s %d %g", Named(object), SNDG_ChannelOf(channel), level);
    }
}

void SNDG_ResetObjectVolume(const OBJ_GameObject* object, int channel)
{
    RecordObject("ResetObjectVolume", object, channel);
}

std::int32_t SNDG_GetChannelLastEvent(int)
{
    return -1;
}

float SNDG_GetEventDuration(std::uint32_t)
{
    return 0.0f;
}

int SNDG_IsStreamedEvent(std::uint32_t)
{
    return 0;
}

void SNDG_SetSoundTimeScale(float target, float seconds)
{
    // Kept in its own log, not in g_calls, and without asking whether sound is active.
    g_timeScaleLog.push_back({target, seconds});
    g_timeScale = target;
}

// The double's scale takes its target at once: an ended blend has nothing to settle.
void SNDG_EndSoundTimeScaleBlend() {}

void SNDG_UpdateSoundTimeScale() {}

float SNDG_GetSoundTimeScale()
{
    return g_timeScale;
}

void SNDG_RememberPlay(std::uint32_t, std::int32_t) {}

void SNDG_StopPlaysAfterRewind() {}

void SNDG_ForgetOldPlays() {}

void SNDG_ForgetAllPlays() {}

std::vector<std::string> SNDG_TakeGlueCalls()
{
    std::vector<std::string> calls;
    // The swap leaves g_calls empty, so each line is handed out once.
    calls.swap(g_calls);
    return calls;
}

// Looks in the list even while sound is off, unlike SNDG_IsSoundPlaying. The outputs are written
// only when the handle is found.
bool SNDG_FindPlayingSound(std::int32_t handle, std::uint32_t* event, const void** object, int* channel)
{
    for (const PlayingSound& s : g_playing)
    {
        if (s.handle == handle)
        {
            *event = s.event;
            *object = s.object;
            *channel = s.channel;
            return true;
        }
    }
    return false;
}

int SNDG_PauseAllCount()
{
    return g_pauseAllCalls;
}

int SNDG_ResumeAllCount()
{
    return g_resumeAllCalls;
}

const SNDG_TimeScaleCall* SNDG_TimeScaleLog(int* count)
{
    *count = static_cast<int>(g_timeScaleLog.size());
    // Points into the vector's storage, so read it before the next blend is logged or the log is
    // cleared, and go by count when the log is empty.
    return g_timeScaleLog.data();
}

void SNDG_ClearTimeScaleLog()
{
    g_timeScaleLog.clear();
}

void SNDG_SetCannedIdle(bool idle)
{
    g_idle = idle;
}

void SNDG_SetCannedMapReady(std::int32_t result)
{
    g_mapReady = result;
}
