/*
 * Keeps at most one page request waiting and carries it out when the menu fade is down. The
 * request functions record what to do in APP_MenuTransition; APP_UpdateMenus moves the fade and
 * hands the request to the menu manager. A new request first carries out the one still waiting, so
 * page changes keep their order. The menu music uses the same state, because a start refused by a
 * busy sound bank is tried again by the update.
 */
#include "menu/game/menutransition.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "engine/base/engclock.h"
#include "engine/sound/musicmanager.h"
#include "engine/sound/soundglue.h"
#include "menu/menusystem.h"
#include "pc/app/menumanager.h"

#include <algorithm>
#include <cmath>

MenuTransitionState APP_MenuTransition;

namespace
{
constexpr int32_t kMusicRowMenu = 2;
constexpr int32_t kMusicRowInterface = 1;
constexpr int32_t kMusicRowCleared = 23;
constexpr uint32_t kMenuMusicEvent = 0x14002E;

// Carries the pending request out now.
void CarryOut()
{
    MenuTransitionState& state = APP_MenuTransition;
    ZelMenu_Manager* manager = g_ZelMenuManager;
    if (manager)
    {
        switch (state.pendingKind)
        {
        case MENU_REQUEST_OPEN:
            manager->ShowPage(state.pendingPage, state.pendingParameter != 0, true);
            break;
        case MENU_REQUEST_CLOSE:
            manager->ClosePage(state.pendingParameter != 0);
            break;
        case MENU_REQUEST_CLOSE_ALL:
            manager->CloseAllPages();
            break;
        default:
            break;
        }
    }
    // Cleared even when there is no manager, so a request made too early is dropped instead of
    // waiting for one.
    state.pendingKind = MENU_REQUEST_NONE;
}

void Flush()
{
    if (APP_MenuTransition.pendingKind != MENU_REQUEST_NONE)
        CarryOut();
}

void PostInterfaceSound(uint32_t event)
{
    if (MusicManager* music = SNDG_IsSoundActive() ? MUS_GetManager() : nullptr)
        music->Post(kMusicRowInterface, event);
}
} // namespace

void APP_UpdateMenus()
{
    MenuTransitionState& state = APP_MenuTransition;
    if (state.musicStartPending)
        APP_StartMenuMusic();
    // The whole fade takes half a unit of clock time: a frame time of 0.1 moves it by 0.2.
    const float step = 2.0f * TIM_Clock.frameTime;
    // An empty stack holds the fade at 0, so a page requested then opens at the next update.
    if (state.pendingKind != MENU_REQUEST_NONE || APP_IsMenuStackEmpty())
        state.fade -= step;
    else
        state.fade += step;
    if (state.fade <= 0.0f)
    {
        state.fade = 0.0f;
        CarryOut();
    }
    else if (state.fade > 1.0f)
    {
        state.fade = 1.0f;
    }
    // Comes after the request, so the stack is updated with the page change already made.
    if (MenuSystem* system = MENU_GetSystem())
        system->PageStack().Update(TIM_Clock.frameTime);
    ZelMenu_Manager* manager = g_ZelMenuManager;
    if (manager && (manager->unloadMainMenu || manager->unloadInGameMenu))
        manager->ApplyUnloads();
}

void APP_RequestOpenMenuPage(int32_t page, uint8_t parameter)
{
    MenuTransitionState& state = APP_MenuTransition;
    // A repeated open of the same page keeps the first parameter and doesn't carry the request out
    // early.
    if (state.pendingKind == MENU_REQUEST_OPEN && state.pendingPage == page)
        return;
    Flush();
    if (page == kMenuMessageBoxPage)
    {
        // The box must be visible at once, so the fade jumps to fully shown, even if a menu was
        // fading out.
        state.fade = 1.0f;
        state.pendingKind = MENU_REQUEST_NONE;
        if (g_ZelMenuManager)
            g_ZelMenuManager->ShowPage(page, parameter != 0, true);
        return;
    }
    state.pendingPage = page;
    state.pendingParameter = parameter;
    state.pendingKind = MENU_REQUEST_OPEN;
}

void APP_RequestCloseMenuPage(uint8_t parameter, bool immediate)
{
    MenuTransitionState& state = APP_MenuTransition;
    Flush();
    if (immediate)
    {
        // Whatever page is left on the stack fades in again from hidden.
        state.fade = 0.0f;
        state.pendingKind = MENU_REQUEST_NONE;
        if (g_ZelMenuManager)
            g_ZelMenuManager->ClosePage(parameter != 0);
        return;
    }
    state.pendingParameter = parameter;
    state.pendingKind = MENU_REQUEST_CLOSE;
}

void APP_RequestCloseAllMenus(bool immediate)
{
    Flush();
    // Unlike the immediate close of one page, this leaves the fade alone; the update lowers it
    // while the stack is empty.
    if (immediate)
    {
        APP_MenuTransition.pendingKind = MENU_REQUEST_NONE;
        if (g_ZelMenuManager)
            g_ZelMenuManager->CloseAllPages();
        return;
    }
    APP_MenuTransition.pendingKind = MENU_REQUEST_CLOSE_ALL;
}

bool APP_IsMenuTransitionActive()
{
    return APP_MenuTransition.pendingKind != MENU_REQUEST_NONE || APP_MenuTransition.fade < 1.0f;
}

uint32_t APP_GetMenuRevealAlpha(float x, float y, uint32_t colour)
{
    const uint32_t alpha = colour >> 24;
    float factor = 1.0f;
    if (!APP_IsMenuStackEmpty())
    {
        // The subtracted distance is 0 at the page centre and 1 at its corners. At fade 0.5 the
        // centre has its full alpha and the corners have none; at fade 1 the corners reach 2 - 1 =
        // 1, so the whole page is shown.
        factor = 2.0f * APP_MenuTransition.fade - (std::fabs(x - 0.5f) + std::fabs(y - 0.5f));
        factor = std::clamp(factor, 0.0f, 1.0f);
    }
    return (static_cast<uint32_t>(factor * static_cast<float>(alpha)) << 24) | (colour & 0xFFFFFFu);
}

void APP_StartMenuMusic()
{
    MenuTransitionState& state = APP_MenuTransition;
    if (!SNDG_IsSoundActive() || state.musicPlaying)
        return;
    // The flag makes APP_UpdateMenus call this again until the bank load is over.
    if (SND_fn_bIsBankLoadBusySnd())
    {
        state.musicStartPending = true;
        return;
    }
    MusicManager* music = MUS_GetManager();
    if (music == nullptr)
        return;
    music->PostRow(kMusicRowCleared);
    music->Post(4, 0);
    SNDG_StopAllChannels();
    // Posted last, so that neither the cleared row nor the stop of all channels comes after the
    // menu's own event.
    music->Post(kMusicRowMenu, kMenuMusicEvent);
    state.musicPlaying = true;
    state.musicStartPending = false;
}

void APP_StopMenuMusic()
{
    MenuTransitionState& state = APP_MenuTransition;
    if (!SNDG_IsSoundActive() || !state.musicPlaying)
        return;
    if (MusicManager* music = MUS_GetManager())
        music->PostRow(kMusicRowCleared);
    state.musicPlaying = false;
}

void APP_PlayMenuPageSound()
{
    PostInterfaceSound(0x190001);
}

void APP_PlayMenuSound2()
{
    PostInterfaceSound(0x190002);
}

void APP_PlayMenuSound5()
{
    PostInterfaceSound(0x190005);
}
