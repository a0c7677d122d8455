// stand-in: see soundglue.h.
#include "engine/sound/soundglue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

std::uint8_t SNDG_SoundOn = 0;
std::uint8_t SNDG_SilentMode = 0;
std::uint8_t SNDG_PlaysAllowed = 1;
std::uint8_t SNDG_MusicRedirect = 0;
std::int32_t SNDG_EditorIdMode = 0;
bool SNDG_BankLoadBusy = false;

bool SNDG_IsSoundActive()
{
    return SNDG_SoundOn && SNDG_SilentMode != 1;
}

void SNDG_EnterEditorIdMode()
{
    SNDG_EditorIdMode = 1;
}

bool SND_fn_bIsBankLoadBusySnd()
{
    return SNDG_BankLoadBusy;
}

void SNDG_Init(HINSTANCE instance, HWND window) {}

namespace
{
// Keeps the latest calls only, so that a long run does not grow it without bound.
constexpr std::size_t kJournalLimit = 256;
std::vector<std::string> g_settingCalls;
int g_eaxUsable = 1;

void Journal(const char* line)
{
    if (g_settingCalls.size() == kJournalLimit)
    {
        g_settingCalls.erase(g_settingCalls.begin());
    }
    g_settingCalls.emplace_back(line);
}

void NoteSetting(const char* format, double value)
{
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    Journal(line);
}
} // namespace

void SNDG_SetChannelVolume(int channel, float decibels)
{
    char line[64];
    std::snprintf(line, sizeof line, "volume %d %.2f", channel, decibels);
    Journal(line);
}

void SND_EnableEAX(int on)
{
    NoteSetting("eax %.0f", on);
}

int SND_IsEAXUsable()
{
    return g_eaxUsable;
}

void SND_SetSoftware3D(int on)
{
    NoteSetting("software3d %.0f", on);
}

void SND_SetLegacyMode(int on)
{
    NoteSetting("legacy %.0f", on);
}

void SND_SetAlgorithm3D(int algorithm)
{
    NoteSetting("algorithm %.0f", algorithm);
}

std::vector<std::string> SND_TakeSettingCalls()
{
    std::vector<std::string> taken;
    taken.swap(g_settingCalls);
    return taken;
}

void SND_SetEAXUsable(int usable)
{
    g_eaxUsable = usable;
}

namespace
{
// The sounds started since the last stop: every started sound plays until it is stopped.
struct PlayingSound
{
    std::int32_t handle;
    std::uint32_t event;
    const void* object;
    int channel;
};
constexpr int kMaxPlaying = 64;
PlayingSound g_playing[kMaxPlaying];
int g_playingCount = 0;
std::int32_t g_nextHandle = 1;

void StopWhere(bool (*match)(const PlayingSound&, const void*, std::int32_t, int), const void* object,
               std::int32_t handle, int channel)
{
    int kept = 0;
    for (int i = 0; i < g_playingCount; ++i)
    {
        if (!match(g_playing[i], object, handle, channel))
        {
            g_playing[kept++] = g_playing[i];
        }
    }
    g_playingCount = kept;
}
} // namespace

void SNDG_StopAllChannels()
{
    g_playingCount = 0;
}

void SNDG_StopObjectSounds(const void* object, int channel)
{
    StopWhere([](const PlayingSound& s, const void* o, std::int32_t, int c)
              { return s.object == o && s.channel == c; },
              object, -1, channel);
}

int SNDG_IsSoundPlaying(std::int32_t handle)
{
    if (!SNDG_IsSoundActive() || handle == -1)
    {
        return 0;
    }
    for (int i = 0; i < g_playingCount; ++i)
    {
        if (g_playing[i].handle == handle)
        {
            return 1;
        }
    }
    return 0;
}

std::int32_t SNDG_PlayEventOnObject(std::uint32_t event, const void* object, int channel)
{
    if (!SNDG_IsSoundActive() || g_playingCount == kMaxPlaying)
    {
        return -1;
    }
    g_playing[g_playingCount++] = {g_nextHandle, event, object, channel};
    return g_nextHandle++;
}

bool SNDG_FindPlayingSound(std::int32_t handle, std::uint32_t* event, const void** object, int* channel)
{
    for (int i = 0; i < g_playingCount; ++i)
    {
        if (g_playing[i].handle == handle)
        {
            *event = g_playing[i].event;
            *object = g_playing[i].object;
            *channel = g_playing[i].channel;
            return true;
        }
    }
    return false;
}

void SNDG_FadeOutSound(std::int32_t handle, float seconds)
{
    StopWhere([](const PlayingSound& s, const void*, std::int32_t h, int) { return s.handle == h; }, nullptr,
              handle, 0);
}

namespace
{
std::atomic<int> g_pauseAllCalls{0};
std::atomic<int> g_resumeAllCalls{0};
} // namespace

void SynchroSound() {}

float SND_fn_fGetPlayStatus3D(std::int32_t)
{
    return -1.0f;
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

int SNDG_PauseAllCount()
{
    return g_pauseAllCalls;
}

int SNDG_ResumeAllCount()
{
    return g_resumeAllCalls;
}

void SNDG_MasterFadeStep() {}

namespace
{
constexpr int kFadeLogSize = 16;
SNDG_MasterFadeCall g_fadeLog[kFadeLogSize];
int g_fadeCount = 0;
} // namespace

void SNDG_FadeMasterVolume(float target, float seconds)
{
    if (g_fadeCount == kFadeLogSize)
    {
        std::copy(g_fadeLog + 1, g_fadeLog + kFadeLogSize, g_fadeLog);
        --g_fadeCount;
    }
    g_fadeLog[g_fadeCount++] = {target, seconds};
}

const SNDG_MasterFadeCall* SNDG_MasterFadeLog(int* count)
{
    *count = g_fadeCount;
    return g_fadeLog;
}

void SNDG_ClearMasterFadeLog()
{
    g_fadeCount = 0;
}

void SNDG_TrimEventHistory() {}

long SND_fn_lPollBankSetLoadSnd()
{
    return 0;
}

void SNDG_CloseEngineSound() {}

void SND_SwitchLanguage(int language) {}

namespace
{
std::vector<std::string> g_loadedBankSets;
}

int SND_LoadBankSet(const char* name, int flag)
{
    g_loadedBankSets.emplace_back(name);
    return 0;
}

int SND_UnloadBankSet(const char* name, int flag)
{
    std::erase(g_loadedBankSets, std::string(name));
    return 0;
}

int SND_StartBankSet()
{
    return 0;
}

int SND_GetBankSetState(int bankSet)
{
    return SND_BANK_SET_LOADED;
}

std::vector<std::string> SND_LoadedBankSets()
{
    return g_loadedBankSets;
}

namespace
{
std::vector<std::string> g_calls;
float g_volumes[3] = {1.0f, 1.0f, 1.0f};
float g_levels[3] = {1.0f, 1.0f, 1.0f};
int g_managerStatus = 0;
int g_subMapResult = 1;

template <class... A> void Record(const char* format, A... arguments)
{
    char line[96];
    std::snprintf(line, sizeof line, format, arguments...);
    g_calls.emplace_back(line);
}

const char* Object(const OBJ_GameObject* object)
{
    return object ? "object" : "global";
}
} // namespace

int SNDG_ChannelOf(int code)
{
    return code == 0 || code == 1 ? code : 2;
}

std::int32_t SNDG_PlayEvent(const OBJ_GameObject* object, int channel, std::uint32_t event, int forced)
{
    if (!SNDG_IsSoundActive())
    {
        return -1;
    }
    Record("PlayEvent %s %d %#x %d", Object(object), SNDG_ChannelOf(channel), event, forced);
    return SNDG_PlayEventOnObject(event, object, SNDG_ChannelOf(channel));
}

std::int32_t SNDG_PlayEventOnPartEx(std::int32_t part, const OBJ_GameObject* object, int channel,
                                    std::uint32_t event, int forced, float fadeIn)
{
    if (!SNDG_IsSoundActive())
    {
        return -1;
    }
    Record("PlayEventOnPart %d %s %d %#x %d %.2f", static_cast<int>(part), Object(object), SNDG_ChannelOf(channel),
           event, forced, static_cast<double>(fadeIn));
    return SNDG_PlayEventOnObject(event, part == -1 ? nullptr : object, SNDG_ChannelOf(channel));
}

std::int32_t SNDG_PlayEventOnPart(std::int32_t part, const OBJ_GameObject* object, int channel, std::uint32_t event,
                                  int forced)
{
    return SNDG_PlayEventOnPartEx(part, object, channel, event, forced, 0.0f);
}

void SNDG_StopSound(std::int32_t handle)
{
    if (!SNDG_IsSoundActive())
    {
        return;
    }
    Record("StopSound %d", static_cast<int>(handle));
    StopWhere([](const PlayingSound& s, const void*, std::int32_t h, int) { return s.handle == h; }, nullptr,
              handle, 0);
}

int SNDG_IsStreamedEvent(std::uint32_t)
{
    return 0;
}

int SNDG_GetManagerState()
{
    return !SNDG_IsSoundActive() || g_managerStatus == 1 ? 1 : 0;
}

void SNDG_SetManagerMode(int mode)
{
    if (SNDG_IsSoundActive())
    {
        Record("SetManagerMode 1");
    }
}

void SNDG_SetManagerParams(float a, float b, int c)
{
    if (SNDG_IsSoundActive())
    {
        Record("SetManagerParams %g %g %d", a, b, c);
    }
}

float SNDG_GetChannelVolume(int channel)
{
    return SNDG_IsSoundActive() ? g_volumes[SNDG_ChannelOf(channel)] : 0.0f;
}

float SNDG_GetChannelLevel(int channel)
{
    return SNDG_IsSoundActive() ? g_levels[SNDG_ChannelOf(channel)] : 0.0f;
}

void SNDG_SetChannelLevel(int channel, float level)
{
    if (!SNDG_IsSoundActive())
    {
        return;
    }
    Record("SetChannelLevel %d %g", channel == 3 ? 3 : SNDG_ChannelOf(channel), level);
    for (int c = 0; c < 3; ++c)
    {
        if (channel == 3 || c == SNDG_ChannelOf(channel))
        {
            g_levels[c] = level;
        }
    }
}

float SNDG_GetObjectVolume(const OBJ_GameObject* object, int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("GetObjectVolume %s %d", Object(object), SNDG_ChannelOf(channel));
    }
    return 0.0f;
}

void SNDG_SetObjectVolume(const OBJ_GameObject* object, int channel, float volume)
{
    if (SNDG_IsSoundActive())
    {
        Record("SetObjectVolume %s %d %g", Object(object), SNDG_ChannelOf(channel), volume);
    }
}

void SNDG_MuteObject(const OBJ_GameObject* object, int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("MuteObject %s %d", Object(object), SNDG_ChannelOf(channel));
    }
}

void SNDG_SetDopplerFactor(float factor)
{
    if (SNDG_IsSoundActive())
    {
        Record("SetDopplerFactor %g", factor);
    }
}

int SNDG_SelectSubMap(std::int32_t key)
{
    if (!SNDG_IsSoundActive())
    {
        return 0;
    }
    Record("SelectSubMap %#x", static_cast<unsigned>(key));
    return g_subMapResult;
}

void SNDG_StopChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("StopChannel %d", SNDG_ChannelOf(channel));
    }
}

std::int32_t SNDG_GetChannelEvent(int channel)
{
    return -1;
}

void SNDG_PauseChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("PauseChannel %d", SNDG_ChannelOf(channel));
    }
}

void SNDG_ResumeChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("ResumeChannel %d", SNDG_ChannelOf(channel));
    }
}

void SNDG_PauseAllButChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("PauseAllButChannel %d", SNDG_ChannelOf(channel));
    }
}

void SNDG_ResumeAllButChannel(int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("ResumeAllButChannel %d", SNDG_ChannelOf(channel));
    }
}

void SNDG_PauseObjectSounds(const OBJ_GameObject* object, int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("PauseObjectSounds %s %d", Object(object), SNDG_ChannelOf(channel));
    }
}

void SNDG_ResumeObjectSounds(const OBJ_GameObject* object, int channel)
{
    if (SNDG_IsSoundActive())
    {
        Record("ResumeObjectSounds %s %d", Object(object), SNDG_ChannelOf(channel));
    }
}

void SNDG_SetObjectSoundFlags(const OBJ_GameObject* object, std::uint32_t flags)
{
    if (object)
    {
        Record("SetObjectSoundFlags %#x", flags);
    }
}

void SNDG_FadeOutEventOnChannel(int channel, float seconds, std::uint32_t event)
{
    if (SNDG_IsSoundActive())
    {
        Record("FadeOutEventOnChannel %d %g %#x", SNDG_ChannelOf(channel), seconds, event);
    }
}

IDirectSound8* SNDG_GetDSObject()
{
    return nullptr;
}

std::int32_t SNDG_PlayEventById(std::uint32_t event, const void* object, int channel)
{
    if (!SNDG_IsSoundActive())
    {
        return -1;
    }
    Record("PlayEventById 0x%X %s %d", event, object ? "object" : "none", channel);
    return 0;
}

std::vector<std::string> SNDG_TakeGlueCalls()
{
    std::vector<std::string> calls;
    calls.swap(g_calls);
    return calls;
}

void SNDG_SetCannedManagerStatus(int status)
{
    g_managerStatus = status;
}

void SNDG_SetCannedSubMapResult(int result)
{
    g_subMapResult = result;
}
