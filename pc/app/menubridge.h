// The bridge from the menus to the game: the game-interface object, the menu sounds played on it and the
// requests posted to it as AI messages.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

// The menu sound types.
enum : int
{
    MENU_SOUND_SELECT = 0,
    MENU_SOUND_CONFIRM = 1,
    MENU_SOUND_QUIT = 2,
    MENU_SOUND_ASK_QUIT = 3,
    MENU_SOUND_SAVED = 4,
    MENU_SOUND_SPARE = 5,
};

// Looked up again on every call; null without a menu manager or when neither key is loaded.
OBJ_GameObject* MENU_GetInterfaceObject();
// The sound's handle; 0 while sound is off, for an unknown type, or for a channel-1 sound while the tracked
// one still plays.
std::int32_t MENU_PlaySound(int type);
void MENU_SetTrackedSound(std::int32_t handle);

void MENU_PostStartNewGame(std::int32_t difficulty);
void MENU_PostLoadLevel(std::int32_t index);
void MENU_PostQuitToMenu();
void MENU_PostRetry();
void MENU_PostCameraInvert(std::int32_t inverted);
void MENU_PostNavigationInvert(std::int32_t inverted);
void MENU_PostHintFrequency(std::int32_t level);
void MENU_PostTutorials(std::int32_t on);
void MENU_PostSubtitles(std::int32_t on);
void MENU_PostLoadGame(std::int32_t index);
void MENU_PostSaveGame(std::int32_t value);
void MENU_PostLeaveSavePoint();
// Posted only while an interface object exists.
void MENU_PostBloodChanged();
void MENU_PostOpenNavMap();
