// The game's deferred page requests behind the menu fade: a page change fades the shown menu out, changes
// the page stack once the fade reaches 0 and fades the new page in. Also the menu music and interface
// sounds, and the reveal alpha the menus are drawn with while the fade runs.
#pragma once

#include <cstdint>

enum : int32_t
{
    MENU_REQUEST_NONE = 0,
    MENU_REQUEST_OPEN = 1,
    MENU_REQUEST_CLOSE = 2,
    MENU_REQUEST_CLOSE_ALL = 3,
};

// The message-box page never waits for the fade.
inline constexpr int32_t kMenuMessageBoxPage = 6;

struct MenuTransitionState
{
    // 0 hidden, 1 fully shown.
    float fade = 0.0f;
    int32_t pendingKind = MENU_REQUEST_NONE;
    int32_t pendingPage = 0;
    uint8_t pendingParameter = 0;
    bool musicPlaying = false;
    bool musicStartPending = false;
};

extern MenuTransitionState APP_MenuTransition;

// Once a frame: music retry, fade, the pending request when the fade is down, the page stack, unloads.
void APP_UpdateMenus();
void APP_RequestOpenMenuPage(int32_t page, uint8_t parameter);
void APP_RequestCloseMenuPage(uint8_t parameter, bool immediate);
void APP_RequestCloseAllMenus(bool immediate);
// True while a request is pending or the fade is below 1.
bool APP_IsMenuTransitionActive();
// The colour with its alpha scaled by the growing diamond of the fade at (x, y) in page fractions.
uint32_t APP_GetMenuRevealAlpha(float x, float y, uint32_t colour);
void APP_StartMenuMusic();
void APP_StopMenuMusic();
void APP_PlayMenuPageSound();
void APP_PlayMenuSound2();
void APP_PlayMenuSound5();
