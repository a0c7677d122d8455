/*
 * Plays one video at a time through a single playback record. A request only fills in the record;
 * VIDEO_Update then opens the file and, turn by turn, advances and draws it, holds it at a stop
 * point or ends it. Sounds, unless they are to be kept, and the AI clock are paused while a video
 * plays. While the loading-screen player owns the record, other requests wait in g_waiting, and
 * VIDEO_SetPlayerOwns does the pausing beforehand and the resuming and replaying afterwards.
 */
#include "pc/app/video.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "engine/ai/natives/aisave.h"
#include "engine/ai/natives/aitext.h"
#include "engine/ai/natives/aitime.h"
#include "engine/gfx/effectscript.h"
#include "engine/sound/soundglue.h"
#include "engine/world/screentexts.h"
#include "pc/app/gameinput.h"
#include "pc/app/inputmanager.h"
#include "pc/app/streamingloader.h"
#include "pc/app/textlanguage.h"
#include "pc/app/videostate.h"
#include "platform/clock.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

// Set as soon as a request is written, before the file is open; cleared when the load fails or the
// video ends.
std::atomic<std::uint8_t> VIDEO_Playing{0};

namespace
{
constexpr std::uint32_t kTitleBank = 0x0B00461D;
constexpr std::uint32_t kLoopEndEvent = 0xE0005;
constexpr int kEffectsChannel = 2;
constexpr int kGalleryFlagBase = 55;
// The order matters twice: kind 13 picks from this list by number, and position i sets profile
// flag 55 + i. Cinematic 400, at position 2, is number 4 and flag 57.
constexpr int kGalleryCinematics[7] = {100, 102, 400, 4000, 7100, 4, 5};

VideoPlayback g_playback;
bool g_aiClockPaused = false;
// Set by the main thread before the loading-screen player's thread starts and cleared after it ended: the
// thread then owns the playback record and touches the video layer only.
bool g_playerOwns = false;
// A loop ended early on the player's thread: its closing cue is the main thread's to play.
bool g_loopEndCue = false;

// A request from the main thread while the player owns the record: it waits for the player to stop. The
// last one wins, as a second request replaces the first in the record.
struct WaitingRequest
{
    bool waiting = false;
    bool movie = false;
    char name[VIDEO_NAME_CHARS] = "";
    int kind = 0;
    int number = 0;
    int skippable = 0;
    int loop = 0;
    int fadeAfter = 0;
};
WaitingRequest g_waiting;

// Both members are printf formats: subfolder receives the language, name the number and then the
// language. A format that uses fewer values ignores the rest.
struct MovieKind
{
    const char* subfolder;
    const char* name;
};
// Kinds 4..13.
const MovieKind kMovieKinds[] = {
    {"WEAPONS\\SWORDS", "SWORD%02d.bik"},         {"WEAPONS\\DAGGERS", "DAGGER%02d.bik"},
    {"WEAPONS\\MACES", "MACE%02d.bik"},           {"WEAPONS\\AXES", "AXE%02d.bik"},
    {"WEAPONS\\MAINS\\%01d", "MAIN%02d%01d.bik"}, {"WEAPONS\\ZARBIS", "ZARBI%02d.bik"},
    {"ARTWORKS\\CHARS", "CHAR%02d.bik"},          {"ARTWORKS\\ENVS", "ENV%02d.bik"},
    {"ARTWORKS\\ILLUS", "ILLU%02d.bik"},          {"ARTWORKS\\VIDEOS", "VIDEO%02d.bik"},
};

void PauseSounds()
{
    if (!g_playback.keepSounds)
    {
        SNDG_PauseAll();
        SynchroSound();
    }
}

void ResumeSounds()
{
    // Tests the same flag as PauseSounds, so keepSounds has to hold its value from the pause to
    // the resume for the two to match.
    if (!g_playback.keepSounds)
    {
        SNDG_ResumeAll();
        SynchroSound();
    }
}

void PauseAiClock()
{
    // The flag makes a repeated pause do nothing, so one AI_Time_Resume matches one AI_Time_Pause.
    if (!g_aiClockPaused)
    {
        g_aiClockPaused = true;
        AI_Time_Pause();
    }
}

void ResumeAiClock()
{
    if (g_aiClockPaused)
    {
        g_aiClockPaused = false;
        AI_Time_Resume();
    }
}

// The sound library may be loading a bank set: wait for it, sleeping between polls.
void AwaitBankLoad()
{
    while (SNDG_SoundOn && SND_fn_bIsBankLoadBusySnd())
    {
        SND_fn_lPollBankSetLoadSnd();
        Sleep(1);
    }
}

// A name that does not fit is refused whole: the open then fails as for a missing file.
void CopyName(char (&out)[VIDEO_NAME_CHARS], const char* name)
{
    const std::size_t length = name ? std::strlen(name) : 0;
    if (length < sizeof out)
        std::memcpy(out, name ? name : "", length + 1);
    else
        out[0] = '\0';
}

// Fills the record for VIDEO_Update to act on; nothing is opened here. It resets holdAtEnd and
// seekToEnd, so their setters take effect only when called after the request.
void WriteRequest(const char* name, int skippable, int loop, int fadeAfter)
{
    g_playback.openRequested = true;
    VIDEO_Playing = 1;
    g_playback.closed = false;
    CopyName(g_playback.fileName, name);
    g_playback.skippable = skippable != 0;
    g_playback.loop = loop != 0;
    g_playback.fadeAfter = fadeAfter != 0;
    // VIDEO_PlayMovie sets gallery before its request; it is used up here so that it marks this
    // video and not the next.
    g_playback.gallerySnapshot = g_playback.gallery;
    g_playback.gallery = false;
    g_playback.holdAtEnd = false;
    g_playback.seekToEnd = false;
    g_playback.highestFrame = 0;
    // The mark serves once: a later plain request finds it false and drops the old subfolder.
    if (g_playback.subfolderGiven)
        g_playback.subfolderGiven = false;
    else
        g_playback.hasSubfolder = false;
    // A loop does not end by itself, so it has to accept the skip input.
    if (g_playback.loop)
        g_playback.skippable = true;
}

bool SkipInput(bool gallery)
{
    const bool mouse = g_InputManager.WasMouseButtonReleased();
    return mouse || APP_IsButtonReleased(0, gallery ? 1 : 0) || APP_IsButtonReleased(0, 9);
}

bool StopButton()
{
    return APP_IsButtonReleased(0, 0) || APP_IsButtonReleased(0, 9);
}

// The follow-up of an "UP_" video that stopped at its end: in the part from "UP_", "2.bik" replaces the
// text from the '.' (from the character before it when that part is 12 characters long). False when the
// name holds no '.' there or the result would not fit.
bool FollowUpName(const char* name, char (&out)[VIDEO_NAME_CHARS])
{
    const char* up = std::strstr(name, "UP_");
    const char* dot = up ? std::strchr(up, '.') : nullptr;
    if (!dot)
        return false;
    // "UP_AB.bik" gives "UP_AB2.bik"; "UP_ABCD1.bik", 12 characters long, loses its "1" and gives
    // "UP_ABCD2.bik".
    std::size_t keep = static_cast<std::size_t>(dot - name);
    if (std::strlen(up) == 12 && dot > up)
        --keep;
    if (keep + std::strlen("2.bik") >= sizeof out)
        return false;
    std::memcpy(out, name, keep);
    std::strcpy(out + keep, "2.bik");
    return true;
}

// Ends the current video: now is true for a skip or a video already closed, false when it ran out.
// While the player owns the record, only the video layer is touched; resuming sounds and clock and
// playing the loop's cue are left to VIDEO_SetPlayerOwns.
void EndVideo(bool now)
{
    VIDEO_Playing = 0;
    if (!now || !g_playback.closed)
    {
        VIDEO_StopSubtitles();
        VIDEO_Close();
    }
    g_playback.closed = false;
    if (g_playerOwns)
    {
        if (now && g_playback.loop)
            g_loopEndCue = true;
        return;
    }
    ResumeSounds();
    ResumeAiClock();
    if (now && g_playback.loop && !g_playback.keepSounds)
        SNDG_PlayEventById(nullptr, kEffectsChannel, kLoopEndEvent, 0);
}

// The frame at a stop point; true when the video stays there.
bool HoldAtStop(int frameCount)
{
    // Runs again at each update while the stop lasts, until a stop button is released.
    ScreenTextGroup::PauseAll(true);
    VIDEO_Pause();
    VIDEO_Render();
    if (!StopButton())
        return true;
    ScreenTextGroup::PauseAll(false);
    // Cleared before the nested VIDEO_Update below, which would otherwise find the stop reached
    // and come back here.
    VIDEO_SetStopAtEnd(-1.0f);
    // The stop paused the video: it goes on to its end now.
    if (HBINK bink = VIDEO_GetBink())
        BinkPause(bink, 0);
    if (std::strstr(g_playback.fileName, "UP_"))
    {
        VIDEO_SetKeepScreenTexts(1);
        char followUp[VIDEO_NAME_CHARS];
        if (std::strchr(std::strstr(g_playback.fileName, "UP_"), '.'))
        {
            TXT_GetScreenTexts().startFrame = frameCount;
            const bool formed = FollowUpName(g_playback.fileName, followUp);
            VIDEO_Close();
            VIDEO_SkipNextClear();
            VIDEO_Update();
            // Written after the nested VIDEO_Update, which may end the old video and clear
            // VIDEO_Playing; the request sets it again.
            WriteRequest(formed ? followUp : "", 0, 0, 0);
            if (!g_playerOwns)
                AwaitBankLoad();
        }
        VIDEO_SetKeepScreenTexts(0);
    }
    return true;
}
} // namespace

VideoPlayback& VIDEO_Playback()
{
    return g_playback;
}

double VIDEO_Now()
{
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // Takes the counter as nanoseconds and gives seconds, the unit of the delay in VIDEO_Update.
    return static_cast<double>(counter.QuadPart) / 1e9;
}

// Returns 1 in either case: whether the file opens is only found out by a later VIDEO_Update.
int VIDEO_RequestPlay(const char* name, int skippable, int loop, int fadeAfter)
{
    if (g_playerOwns)
    {
        g_waiting = WaitingRequest{true, false, "", 0, 0, skippable, loop, fadeAfter};
        CopyName(g_waiting.name, name);
        return 1;
    }
    WriteRequest(name, skippable, loop, fadeAfter);
    AwaitBankLoad();
    return 1;
}

// For the owner of the record: it writes at once, without testing g_playerOwns or waiting for the
// sound banks.
void VIDEO_PlayerRequest(const char* name, bool loop, bool fadeAfter)
{
    WriteRequest(name, 0, loop ? 1 : 0, fadeAfter ? 1 : 0);
}

void VIDEO_SetPlayerOwns(bool owns)
{
    if (owns)
    {
        // Everything that touches sounds or the clock is done before ownership passes, because the
        // player's thread leaves both alone.
        AwaitBankLoad();
        PauseSounds();
        PauseAiClock();
        g_loopEndCue = false;
        g_playerOwns = true;
        VIDEO_SetDrivenByPlayer(true);
        return;
    }
    VIDEO_SetDrivenByPlayer(false);
    // Cleared before the waiting request is replayed, or that request would only be stored in
    // g_waiting again.
    g_playerOwns = false;
    ResumeSounds();
    ResumeAiClock();
    if (std::exchange(g_loopEndCue, false) && !g_playback.keepSounds)
        SNDG_PlayEventById(nullptr, kEffectsChannel, kLoopEndEvent, 0);
    if (g_waiting.waiting)
    {
        const WaitingRequest request = g_waiting;
        g_waiting.waiting = false;
        if (request.movie)
            VIDEO_PlayMovie(request.kind, request.number, request.skippable, request.loop);
        else
            VIDEO_RequestPlay(request.name, request.skippable, request.loop, request.fadeAfter);
    }
}

// Turns a kind and number into a subfolder and file name for VIDEO_RequestPlay; returns 0 for
// kinds other than 1 and 4 to 14.
int VIDEO_PlayMovie(int kind, int number, int skippable, int loop)
{
    if (kind != 1 && (kind < 4 || kind > 14))
        return 0;
    // Comes before any write to the record, whose subfolder and gallery mark the player may be
    // using.
    if (g_playerOwns)
    {
        g_waiting = WaitingRequest{true, true, "", kind, number, skippable, loop, 0};
        return 1;
    }
    bool fadeAfter = true;
    char name[VIDEO_NAME_CHARS];
    if (kind == 13)
    {
        fadeAfter = false;
        loop = 0;
        // Numbers 2 to 8 become cinematics: 2 plays 100 and 8 plays 5. The others stay in the
        // videos folder without a gap: 1 is "VIDEO01.bik" and 9 becomes 2, "VIDEO02.bik".
        if (number >= 2 && number <= 8)
        {
            kind = 1;
            number = kGalleryCinematics[number - 2];
        }
        else if (number > 8)
            number -= 7;
    }
    if (kind == 1)
    {
        for (int i = 0; i < 7; ++i)
            if (kGalleryCinematics[i] == number)
                AI_Save_SetProfileFlag(0, kGalleryFlagBase + i);
        std::snprintf(g_playback.subfolder, sizeof g_playback.subfolder, "CINE");
        g_playback.hasSubfolder = true;
        g_playback.subfolderGiven = true;
        std::snprintf(name, sizeof name, "CINE%04d.bik", number);
        VIDEO_StartSubtitles(number);
    }
    else if (kind == 14)
        std::snprintf(name, sizeof name, "CREDITS.BIK");
    else
    {
        const MovieKind& movie = kMovieKinds[kind - 4];
        const int language = TXT_GetEditionLanguage();
        // Kind 8, number 3 and language 1 give "WEAPONS\MAINS\1" and "MAIN031.bik".
        std::snprintf(g_playback.subfolder, sizeof g_playback.subfolder, movie.subfolder, language);
        std::snprintf(name, sizeof name, movie.name, number, language);
        g_playback.hasSubfolder = true;
        g_playback.subfolderGiven = true;
        if (kind <= 12)
        {
            g_playback.gallery = true;
            fadeAfter = false;
            ScreenTextTable& texts = TXT_GetScreenTexts();
            texts.Reset();
            AI_TextRef title{};
            AI_Txt_MakeRef(kTitleBank, 9, &title);
            const char* text = AI_Txt_GetString(title);
            texts.Add(text ? text : "", 0.1f, 0.9f, 0xFFFFFFFFu, 1, 1, 0, 18);
        }
    }
    return VIDEO_RequestPlay(name, skippable, loop, fadeAfter ? 1 : 0);
}

void VIDEO_Update()
{
    if (g_playback.openRequested)
    {
        // The player's thread found the sounds and the clock paused by the main thread.
        if (!g_playerOwns)
            PauseSounds();
        g_playback.openRequested = false;
        if (!VIDEO_Load())
        {
            VIDEO_Playing = 0;
            if (!g_playerOwns)
                ResumeSounds();
            return;
        }
        g_playback.openTime = VIDEO_Now();
        if (!g_playerOwns)
            PauseAiClock();
    }
    if (!VIDEO_Playing)
        return;

    const int frame = VIDEO_GetFrameNum();
    const int frameCount = VIDEO_GetFrameCount();
    g_playback.highestFrame = std::max(g_playback.highestFrame, frame);
    // The length is known only once the video is open. 300 frames at 30 per second give 10
    // seconds, which the rounding below turns back into frame 300.
    if (g_playback.computeStop)
    {
        g_playback.stopTime = static_cast<float>(frameCount) / VIDEO_GetFrameRate();
        g_playback.computeStop = false;
    }
    if (g_playback.seekToEnd && !g_playback.closed)
        VIDEO_GotoFrame(frameCount);
    // Rounded to the nearest frame: a truncated product can fall one short of the count, and the video
    // would then wait at a frame it never reaches the end from.
    const float rate = VIDEO_GetFrameRate();
    g_playback.stopFrame = g_playback.stopTime != -1.0f && rate > 0.0f
                               ? static_cast<std::int32_t>(std::lround(rate * g_playback.stopTime))
                               : -1;
    // A stop at 12 seconds in that video would be frame 360 of 300: it cannot be reached, so it is
    // dropped.
    if (g_playback.stopFrame > frameCount)
    {
        g_playback.stopFrame = -1;
        g_playback.stopTime = -1.0f;
    }

    // Skip input in the first second after opening is ignored, except for gallery videos, so a
    // press meant for the previous screen does not end the video.
    bool delayPassed = g_playback.openTime + 1.0 <= VIDEO_Now();
    // A frame number below the highest one seen means the video went back past the stop between
    // two updates; that counts as reached.
    const bool stopReached = g_playback.stopFrame != -1 && (VIDEO_GetFrameNum() >= g_playback.stopFrame ||
                                                            VIDEO_GetFrameNum() < g_playback.highestFrame);
    bool skip = false;
    if (!stopReached)
    {
        skip = SkipInput(g_playback.gallerySnapshot);
        if (g_playback.gallerySnapshot && skip)
            delayPassed = true;
    }
    bool ended = false;
    // The order decides: a closed or skipped video ends before anything is drawn, and a reached
    // stop holds before VIDEO_Advance could move past it.
    if (g_playback.closed || (g_playback.skippable && delayPassed && skip))
    {
        EndVideo(true);
        ended = true;
    }
    else if (stopReached)
    {
        HoldAtStop(frameCount);
        return;
    }
    else if (VIDEO_Advance())
    {
        VIDEO_Render();
        VIDEO_UpdateSubtitles();
        return;
    }
    else if (g_playback.loop)
        return;
    else if (g_playback.holdAtEnd)
    {
        VIDEO_Render();
        return;
    }
    // Reached by an early end and by running out; EndVideo has already run for the first. The fade
    // applies to both.
    if (!ended)
        EndVideo(false);
    if (g_playback.fadeAfter)
        GFX_StartScreenFade(0, 0.0f, 0.001f, 0.3f);
}

// Unlike a request with loop set, this does not make the video skippable.
void VIDEO_SetLoop(int loop)
{
    g_playback.loop = loop != 0;
}

void VIDEO_SetHoldAtEnd(int hold)
{
    g_playback.holdAtEnd = hold != 0;
}

// Only the sign of value counts: a positive one asks VIDEO_Update to work out the stop from the
// video's length, others remove the stop.
void VIDEO_SetStopAtEnd(float value)
{
    g_playback.stopTime = -1.0f;
    g_playback.stopFrame = -1;
    g_playback.computeStop = value > 0.0f;
}

// VIDEO_Update leaves the flag set, so it seeks at each turn until the next request clears it.
void VIDEO_SeekToEnd()
{
    g_playback.seekToEnd = true;
}

void VIDEO_SetKeepSounds(int keep)
{
    g_playback.keepSounds = keep != 0;
}

void VIDEO_LoaderCreated()
{
    // Without a loader there is nothing to allow.
    if (StreamingLoader* loader = APP_StreamingLoader())
        loader->SetLoadAllowed(true);
}
