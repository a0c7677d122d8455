/*
 * Keeps the list of live theme players and routes each theme request to the player that holds it.
 * A request is the address of its theme sequence cast to an integer; it is looked up by
 * comparison, so one that no player holds is answered without being dereferenced. Playing a theme
 * builds a sequence and adds it to the linked player or to a new one, and the two voice callbacks
 * then drive the part changes. Calls that may free a sequence also remove a player left with none.
 * SND_CreateThemeManager installs the callbacks, so part changes depend on it having run.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndthememanager.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndthemeplayer.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/managers/sndmanager.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<SndThemePlayer*> g_players;

SndThemeSequence* AsSequence(std::intptr_t request)
{
    return reinterpret_cast<SndThemeSequence*>(request);
}

// The player leaves the list before it is deleted, so a later callback that still carries its
// address fails the lookup in NearEnd and PartStarted.
void DestroyPlayer(SndThemePlayer* player)
{
    g_players.erase(std::remove(g_players.begin(), g_players.end(), player), g_players.end());
    // A part change announced for it must not reach it afterwards.
    SND_GetManager().PurgeDeferredCalls(player);
    delete player;
}

void RemoveFinishedPlayers()
{
    // Collected first and destroyed afterwards, because DestroyPlayer erases from g_players and
    // would invalidate the iterators of the first loop.
    std::vector<SndThemePlayer*> finished;
    for (SndThemePlayer* player : g_players)
    {
        if (player->Finished())
        {
            finished.push_back(player);
        }
    }
    for (SndThemePlayer* player : finished)
    {
        DestroyPlayer(player);
    }
}

// An entry without a resource does not block the theme, since building the sequence leaves it out.
// A null part table counts as zero parts and passes.
bool PartsLoaded(const SndTheme& theme)
{
    const std::int32_t count = theme.parts ? std::min(theme.partCount, theme.partEntryCount) : 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (theme.parts[i].resource && !theme.parts[i].resource->loaded)
        {
            return false;
        }
    }
    return true;
}

// The theme tools' callbacks, whose user data is the player that started the voice.
void NearEnd(void* user)
{
    SND_M_LOCK_TOOL();
    // The user pointer is merely compared until it is found in the list, so a player that is
    // already gone is not called.
    if (user && std::find(g_players.begin(), g_players.end(), user) != g_players.end())
    {
        static_cast<SndThemePlayer*>(user)->PartEnded();
    }
}

void PartStarted(void* user)
{
    SND_M_LOCK_TOOL();
    if (user && std::find(g_players.begin(), g_players.end(), user) != g_players.end())
    {
        static_cast<SndThemePlayer*>(user)->PartStarted();
    }
}
} // namespace

std::intptr_t SND_PlayTheme(std::int32_t link, SndResource* resource, const SndPar& par, std::int32_t priority,
                            std::int32_t drop)
{
    if (!PartsLoaded(resource->theme))
    {
        SND_fn_vDisplayErrorEx(8, "One or more parts of Theme is not loaded.", 3);
        return -1;
    }
    const bool software = !CSndManager::IsHardware3D(resource, par);
    SndThemePlayer* player = nullptr;
    // A link of -1 gets a player of its own. Any other link shares the player with the same key,
    // where the new theme waits while the running voice carries on.
    if (link != -1)
    {
        const auto found = std::find_if(g_players.begin(), g_players.end(),
                                        [&](const SndThemePlayer* p) { return p->linkKey == link; });
        if (found != g_players.end())
        {
            if (!software || !(*found)->linkable)
            {
                SND_fn_vDisplayError(29, "Hardware Stream Tool Themes are not linkable, new theme will not start");
                return -1;
            }
            player = *found;
        }
    }
    if (!player)
    {
        player = new SndThemePlayer(link, software);
        g_players.push_back(player);
    }
    SndThemeSequence* sequence = SND_BuildThemeSequence(resource);
    player->Add(sequence, par);
    // State 1 is a new player and 6 an ended one, so the theme must be started here. In the other
    // states PartEnded picks it up at a part boundary.
    if (player->state == 1 || player->state == 6)
    {
        if (player->Start(par, priority, drop) == SND_C_INVALID_PLAY_HANDLE)
        {
            // Stop frees the sequence just built; a player made for this call is then empty and
            // gets removed.
            player->Stop(sequence);
            RemoveFinishedPlayers();
            return -1;
        }
    }
    return reinterpret_cast<std::intptr_t>(sequence);
}

SndThemePlayer* SND_FindThemePlayer(std::intptr_t request)
{
    const auto found = std::find_if(g_players.begin(), g_players.end(),
                                    [&](const SndThemePlayer* p) { return p->Holds(AsSequence(request)); });
    return found != g_players.end() ? *found : nullptr;
}

void SND_PauseTheme(std::intptr_t request)
{
    if (SndThemePlayer* player = SND_FindThemePlayer(request))
    {
        player->Pause();
    }
}

void SND_ResumeTheme(std::intptr_t request)
{
    if (SndThemePlayer* player = SND_FindThemePlayer(request))
    {
        player->Resume();
    }
}

std::int32_t SND_UpdateTheme(std::intptr_t request, const SndPar& par)
{
    SndThemePlayer* player = SND_FindThemePlayer(request);
    const std::int32_t result = player ? player->UpdateParameters(AsSequence(request), par) : 0;
    // The update may have destroyed the player's last sequence.
    RemoveFinishedPlayers();
    return result;
}

std::int32_t SND_IsThemePlaying(std::intptr_t request)
{
    SndThemePlayer* player = SND_FindThemePlayer(request);
    const std::int32_t result = player ? player->Update(AsSequence(request)) : 0;
    RemoveFinishedPlayers();
    return result;
}

std::int32_t SND_StopTheme(std::intptr_t request)
{
    if (SndThemePlayer* player = SND_FindThemePlayer(request))
    {
        // Stopping one request silences the shared voice and so ends the player's other linked
        // theme too. The player survives while a retired sequence remains in it.
        player->Stop(AsSequence(request));
        if (player->Finished())
        {
            DestroyPlayer(player);
        }
    }
    return 1;
}

SndReal SND_GetThemeStatus(std::intptr_t request)
{
    const SndThemePlayer* player = SND_FindThemePlayer(request);
    // 0xFFFF0000 is -1.0 in 16.16 fixed point, the answer for a request that no player holds.
    return player ? player->Status(AsSequence(request)) : static_cast<SndReal>(0xFFFF0000);
}

void SND_CreateThemeManager()
{
    SND_GetManager().SetThemeNearEndCallback(NearEnd);
    SND_GetManager().SetThemePartCallback(PartStarted);
}

void SND_DestroyThemeManager()
{
    // DestroyPlayer erases the entry, so the list shrinks on each turn.
    while (!g_players.empty())
    {
        DestroyPlayer(g_players.back());
    }
}

void SND_StepThemePlayers()
{
    for (SndThemePlayer* player : g_players)
    {
        player->CheckPendingFade();
    }
}

std::int32_t SND_ThemePlayerCount()
{
    return static_cast<std::int32_t>(g_players.size());
}
