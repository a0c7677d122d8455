// What the display layer and its renderer ask of the application shell, which is built on top of them.
// The shell installs its operations at start-up; an operation left NULL gives the settings' defaults
// (800 x 600, no capability, fog switch on) and drops the text.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

struct DISP_ShellHooks
{
    // The screen size of the display settings.
    void (*screenSize)(std::int32_t* width, std::int32_t* height);
    // The settings' capability word (bit 18: pixel fog).
    std::uint32_t (*capabilities)();
    // The user's fog switch of the video settings.
    bool (*fogSwitch)();
    // The user's per-pixel lighting switch, which also lets materials keep their optional levels.
    bool (*optionalLevelSwitch)();
    // Debugger output and the application's log; the text is written as it is.
    void (*debugPrint)(const char* text);
    void (*logPrint)(const char* text);
    // Stores the application's error code, which ends the main loop at its next check.
    void (*setErrorCode)(std::uint32_t code);
    // Raises an event of the object's AI model (events 0 and 1 around its drawing).
    void (*objectEvent)(OBJ_GameObject* object, int event);
    // The text of the key or button bound to the action an input-action glyph stands for (a single space
    // without the shell).
    const char* (*actionKeyName)(unsigned int character);
    // A page of the interface menus is shown: texts are not drawn under it.
    bool (*menuPageShown)();
};

inline constexpr std::uint32_t DISP_CAPS_USE_BONE_SPLITTING = 0x10;
inline constexpr std::uint32_t DISP_CAPS_PIXEL_FOG = 0x40000;

void DISP_SetShellHooks(const DISP_ShellHooks& hooks);
const DISP_ShellHooks& DISP_GetShellHooks();

void DISP_GetScreenSize(std::int32_t* width, std::int32_t* height);
std::uint32_t DISP_GetCapabilities();
bool DISP_IsFogSwitchOn();
bool DISP_IsOptionalLevelSwitchOn();
void DISP_SetErrorCode(std::uint32_t code);
void DISP_RaiseObjectEvent(OBJ_GameObject* object, int event);
void DISP_DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DISP_LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The engine core's loader of game-object blocks, for the keys of game objects that display blocks name.
// The engine installs it at base initialisation; until then such keys queue nothing.
using DISP_ObjectLoader = void* (*)(std::uint32_t position);
void DISP_SetGameObjectLoader(DISP_ObjectLoader loader);
DISP_ObjectLoader DISP_GetGameObjectLoader();
