/*
 * Plays a theme as a sequence of parts, each rendered by a sub-tool that feeds one part player. Up
 * to two parts wait behind the current one, in nextPart and afterPart. The player's callbacks
 * drive the changes: near the end the waiting part is prepared, at the end it becomes current, and
 * a watched position stops the theme. A part of the same type continues in the current sub-tool,
 * while another type gets a sub-tool of its own that replaces it. A null currentPart means the
 * theme has ended, and the next part given then starts at once.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndthemetool.h"

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/spartplayer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include <atomic>
#include <new>

namespace
{
// Shared by all theme tools, which are told apart by the user data passed along. They are atomic
// so that a callback can be replaced while a player callback reads it.
std::atomic<void (*)(void*)> g_nearEnd{nullptr};
std::atomic<void (*)(void*)> g_partStarted{nullptr};
std::atomic<std::int32_t> g_subToolsMade{0};

// The user callback goes to the sound manager's step, which runs it under the sound mutex.
void Announce(void (*callback)(void*), void* user)
{
    if (callback)
    {
        SND_GetManager().QueueDeferredCall(callback, user);
    }
}

// A null on either side counts as different, so callers need not check first.
bool SameType(const SndResource* a, const SndResource* b)
{
    return a && b && a->type == b->type;
}
} // namespace

CToolTheme::CToolTheme()
{
    destroy = SND_DestroyToolOf<CToolTheme>;
    params.pitch = SND_C_ONE;
    params.pan = 64;
    params.flags = SND_C_PAR_2D;
}

CToolTheme::~CToolTheme()
{
    // The sub-tools and the player belong to the tool; the part resources do not and are left
    // alone.
    SND_DestroyToolVia(&current);
    SND_DestroyToolVia(&next);
    SSource* node = player;
    SND_DestroyNode(&node);
}

bool CToolTheme::MakeSubTool(CTool** out, SndResource* part)
{
    *out = nullptr;
    // Uses the stored format and params, so both must be set before the first sub-tool is made.
    if (SND_CreateMemorySampleTool(out, &SND_DataDescriptor(*part), format, part, params) != 0)
    {
        SND_DestroyToolVia(out);
        return false;
    }
    ++g_subToolsMade;
    return true;
}

bool CToolTheme::Connect(CTool* tool)
{
    // Without a tool or an output the id becomes -1, the value that stands for no connection.
    SSource* output = tool ? tool->GetOutput() : nullptr;
    playerInputId = output ? player->AddInput(output) : -1;
    return playerInputId >= 0;
}

// The next part goes into the current sub-tool when the types match (its answer is the result), else into
// a sub-tool of its own.
bool CToolTheme::Prepare()
{
    if (SameType(nextPart, currentPart) && current)
    {
        return static_cast<CToolStream*>(current)->PrepareNextPart(&SND_DataDescriptor(*nextPart), nextPart) != 0;
    }
    // Prepare can run more than once for a part, so a sub-tool that is already waiting is kept.
    if (!next)
    {
        MakeSubTool(&next, nextPart);
    }
    return true;
}

bool CToolTheme::SetNextPart(SndResource* part)
{
    if (!part)
    {
        return false;
    }
    // Where the part goes depends on the moment: it starts at once after the end, replaces the
    // waiting part before the near-end point, and queues behind a waiting part after it.
    if (!currentPart)
    {
        // The theme had ended: the part starts at once, in a player that starts again.
        player->Reset();
        // The qualified call also runs the base class's own Reset, whatever the player's class
        // does in its version.
        player->SSource::Reset();
        if (!MakeSubTool(&current, part) || !Connect(current))
        {
            // currentPart is still null here, so the theme stays ended and a later call can try
            // again.
            SND_DestroyToolVia(&current);
            return false;
        }
        currentPart = part;
        resource = part;
        current->SetParams(params);
        return true;
    }
    // Nothing has been prepared yet, so a later call may simply replace the waiting part; NearEnd
    // prepares the one that is left.
    if (!nearEnd)
    {
        nextPart = part;
        return true;
    }
    // The waiting part may already be prepared and must not change, so this one lines up behind
    // it, replacing a part given earlier for that place.
    if (nextPart)
    {
        afterPart = part;
        return true;
    }
    // The near-end point passed with no part waiting, so the preparation that NearEnd would have
    // done happens here.
    nextPart = part;
    return Prepare();
}

void CToolTheme::NearEnd(void* user)
{
    auto* tool = static_cast<CToolTheme*>(user);
    if (tool->nextPart)
    {
        tool->Prepare();
    }
    // Announced once per part; EndOfPart clears the flag for the next one.
    if (!tool->nearEnd)
    {
        Announce(g_nearEnd.load(), tool->userData);
    }
    tool->nearEnd = true;
}

void CToolTheme::EndOfPart(void* user)
{
    auto* tool = static_cast<CToolTheme*>(user);
    if (tool->nextPart)
    {
        tool->player->RemoveInput(tool->playerInputId);
        tool->playerInputId = -1;
        // A waiting sub-tool means the type changed. Fade state and word have to be copied before
        // the old sub-tool is destroyed, so that a fade under way carries on in the new one.
        if (tool->next)
        {
            if (tool->fadeRequested && tool->current)
            {
                SndFadeState state{};
                tool->current->GetFadeState(state);
                tool->next->SetFadeState(state);
            }
            if (tool->current)
            {
                tool->next->word = tool->current->word;
            }
            SND_DestroyToolVia(&tool->current);
            tool->current = tool->next;
            tool->next = nullptr;
        }
        // The queue moves up by one: with A playing, B next and C after, B becomes current, C
        // next, and the last place is free.
        tool->currentPart = tool->nextPart;
        tool->resource = tool->nextPart;
        tool->nextPart = tool->afterPart;
        tool->afterPart = nullptr;
        // Runs for a kept sub-tool and for one just swapped in. The player is reset before it is
        // connected again, and the stored params are applied to the part now playing.
        if (tool->current)
        {
            static_cast<CToolStream*>(tool->current)
                ->StartNextPart(&SND_DataDescriptor(*tool->currentPart), tool->currentPart);
            tool->player->Reset();
            tool->Connect(tool->current);
            tool->current->SetParams(tool->params);
        }
    }
    else
    {
        // No part waits, so the theme ends here. The player is kept, and SetNextPart can start the
        // theme again with it.
        tool->currentPart = tool->nextPart = tool->afterPart = nullptr;
        tool->player->RemoveInput(tool->playerInputId);
        tool->playerInputId = -1;
        SND_DestroyToolVia(&tool->current);
    }
    // From here SetNextPart may again replace the waiting part freely.
    tool->nearEnd = false;
}

// The player's position callback, which FadeVolume arms through WatchPosition. It drops the
// sub-tools and queued parts.
void CToolTheme::Stop(void* user, std::int32_t)
{
    auto* tool = static_cast<CToolTheme*>(user);
    tool->fadeRequested = false;
    tool->nearEnd = false;
    tool->player->RemoveInput(tool->playerInputId);
    tool->playerInputId = -1;
    SND_DestroyToolVia(&tool->current);
    SND_DestroyToolVia(&tool->next);
    tool->currentPart = tool->nextPart = tool->afterPart = nullptr;
    // Called last, when the theme already counts as ended, and directly rather than through the
    // manager's queue.
    if (tool->fadeDone)
    {
        tool->fadeDone(tool->fadeDoneArgument);
    }
}

void CToolTheme::PartStarted(void* user)
{
    // Registered as the latency callback, so the announcement waits until the player's latency has
    // elapsed.
    Announce(g_partStarted.load(), static_cast<CToolTheme*>(user)->userData);
}

void CToolTheme::Pause()
{
    if (current)
    {
        current->Pause();
    }
    player->SSource::Pause();
}

void CToolTheme::Resume()
{
    if (current)
    {
        current->Resume();
    }
    player->SSource::Resume();
}

void CToolTheme::SetPosition(SndReal seconds)
{
    if (current)
    {
        current->SetPosition(seconds);
    }
}

void CToolTheme::FadeVolume(SndReal duration, int curve, SndReal target, void (*done)(void*), void* argument)
{
    fadeDone = done;
    fadeDoneArgument = argument;
    fadeRequested = true;
    if (current)
    {
        // The sub-tool gets no completion callback because it may be replaced before the fade is
        // over. The player, which outlasts the parts, watches the duration instead.
        current->FadeVolume(duration, curve, target, nullptr, nullptr);
    }
    player->WatchPosition(duration, curve);
}

SndReal CToolTheme::GetPosition()
{
    return player->GetPosition();
}

void CToolTheme::GetGains(SndReal& left, SndReal& right)
{
    // An ended theme has no sub-tool and answers silence.
    left = right = 0;
    if (current)
    {
        current->GetGains(left, right);
    }
}

SSource* CToolTheme::GetOutput()
{
    return player;
}

void CToolTheme::SetParams(const SndPar& given)
{
    // Stored even without a sub-tool, so that a part started later gets these values.
    params = given;
    if (current)
    {
        current->SetParams(params);
    }
}

void CToolTheme::FadeTrackVolume(SndReal target, SndReal duration, int curve, int track, void* owner)
{
    // Also sent to the sub-tool prepared for the next part, so the change is not lost when that
    // one takes over.
    for (CTool* tool : {current, next})
    {
        if (tool)
        {
            tool->FadeTrackVolume(target, duration, curve, track, owner);
        }
    }
}

void CToolTheme::FadeTrackOther(SndReal a, SndReal b, SndReal c, int track, void* owner)
{
    for (CTool* tool : {current, next})
    {
        if (tool)
        {
            tool->FadeTrackOther(a, b, c, track, owner);
        }
    }
}

int SND_CreateThemeTool(CTool** out, const SndFormat& format, SndResource* firstPart, SndResource* nextPart,
                        const SndPar& params)
{
    *out = nullptr;
    if (!firstPart)
    {
        return -1;
    }
    auto* tool = new (SND_fn_pvMallocSnd(sizeof(CToolTheme))) CToolTheme;
    CTool* made = tool;
    // The second part is merely stored and gets prepared near the end of the first. If it is null,
    // the theme ends after the first part unless SetNextPart supplies one.
    tool->nextPart = nextPart;
    tool->currentPart = firstPart;
    tool->resource = firstPart;
    SSource* player = nullptr;
    if (!tool->SetFormat(format) || SND_CreatePartPlayer(&player, format) != 0)
    {
        SND_DestroyThemeTool(&made);
        return -1;
    }
    tool->player = static_cast<SPartPlayer*>(player);
    tool->player->SetNearEndCallback(CToolTheme::NearEnd, tool);
    tool->player->SetEndOfPartCallback(CToolTheme::EndOfPart, tool);
    tool->player->SetPositionCallback(CToolTheme::Stop, tool);
    tool->player->SetLatencyElapsedCallback(CToolTheme::PartStarted, tool);
    // Set before the sub-tool is made, since MakeSubTool reads the stored params.
    tool->params = params;
    if (!tool->MakeSubTool(&tool->current, firstPart) || !tool->Connect(tool->current))
    {
        SND_DestroyThemeTool(&made);
        return -1;
    }
    tool->SetParams(params);
    *out = made;
    return 0;
}

void SND_DestroyThemeTool(CTool** tool)
{
    SND_DestroyToolVia(tool);
}

// A null callback turns the announcement off.
void SND_SetThemeNearEndCallback(void (*callback)(void* user))
{
    g_nearEnd.store(callback);
}

void SND_SetThemePartCallback(void (*callback)(void* user))
{
    g_partStarted.store(callback);
}

// Counts successful creations across all themes and does not go down when sub-tools are destroyed.
std::int32_t SND_ThemeSubToolsMade()
{
    return g_subToolsMade.load();
}
