// stand-in: see sndgluecalls.h.
#include "engine/sound/sndgluecalls.h"

#include "engine/sound/soundglue.h"

#include <cstdio>

namespace
{
// Grows with each recorded call until SNDG_TakeGlueCalls empties it. The levels and canned answers
// below are not reset by that, so a value set in one test carries over to the next in the same
// process.
std::vector<std::string> g_calls;
float g_volumes[3] = {1.0f, 1.0f, 1.0f};
float g_levels[3] = {1.0f, 1.0f, 1.0f};
int g_managerStatus = 0;
int g_subMapResult = 1;

// Formats into a fixed buffer, so a line longer than 95 characters is cut rather than overrun. The
// arguments must match the printf format, as the template does not check them.
template <class... A> void Record(const char* format, A... arguments)
{
    char line[96];
    std::snprintf(line, sizeof line, format, arguments...);
    g_calls.emplace_back(line);
}

// Only the presence of an object is written, not its address, so recorded lines can be compared
// with fixed text from run to run.
const char* Object(const OBJ_GameObject* object)
{
    return object ? "object" : "global";
}
} // namespace

int SNDG_ChannelOf(int code)
{
    // Codes 0 and 1 stay as they are; 2, 3, -1 and any other code give 2, so the result can index
    // the three-element arrays directly.
    return code == 0 || code == 1 ? code : 2;
}

// Records the call and then really starts the event through the sound glue, whose handle is
// returned. The forced flag only reaches the record.
std::int32_t SNDG_PlayEvent(const OBJ_GameObject* object, int channel, std::uint32_t event, int forced)
{
    if (!SNDG_IsSoundActive())
    {
        return -1;
    }
    Record("PlayEvent %s %d %#x %d", Object(object), SNDG_ChannelOf(channel), event, forced);
    return SNDG_PlayEventOnObject(event, object, SNDG_ChannelOf(channel));
}

int SNDG_GetManagerState()
{
    // The conditional covers the whole "or": inactive sound answers 1 whatever status is stored,
    // and an active one answers 1 only for status 1.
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
    // Reads the volumes, which SNDG_SetChannelLevel does not touch; that function changes only the
    // levels.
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
    // Code 3 is tested before the mapping, because SNDG_ChannelOf(3) is 2 and "all channels" would
    // shrink to the third. So 3 writes levels 0, 1 and 2, while 7 is recorded as channel 2 and
    // writes level 2 alone.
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
    // The cast to unsigned suits the hex format: a key of -1 is recorded as 0xffffffff.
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

void SNDG_FadeOutEventOnChannel(int channel, float seconds, std::uint32_t event)
{
    if (SNDG_IsSoundActive())
    {
        Record("FadeOutEventOnChannel %d %g %#x", SNDG_ChannelOf(channel), seconds, event);
    }
}

std::vector<std::string> SNDG_TakeGlueCalls()
{
    std::vector<std::string> calls;
    // Swapping with an empty vector hands over the lines and clears the record in one step, so a
    // second take straight after returns nothing.
    calls.swap(g_calls);
    return calls;
}

void SNDG_SetCannedManagerStatus(int status)
{
    // Stored even while sound is inactive, but it shows in SNDG_GetManagerState only once sound is
    // active.
    g_managerStatus = status;
}

void SNDG_SetCannedSubMapResult(int result)
{
    g_subMapResult = result;
}
