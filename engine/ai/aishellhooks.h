// What the AI natives ask of the PC shell: the saved-game files, the profile, the shell's operation status
// words, the edition's languages, the input state and the current voice sound. The shell installs them at start; a hook
// left NULL does nothing and answers 0 or NULL, so a save or load without a shell fails.
#pragma once

#include <cstdint>

struct AI_ShellHooks
{
    // Writes data as saved game slot (-1: a new file); 1 on success.
    int (*saveGame)(int slot, int kind, int stage, const void* data, std::uint32_t size);
    // Fills data from saved game slot after the shell's checks; 1 on success.
    int (*loadGame)(int slot, void* data, std::uint32_t size);
    // Saves the named profile; 1 on success.
    int (*saveProfile)(const char* name, int flag);
    const char* (*profileName)();
    // One of the current profile's four flag words, NULL without a profile or out of range.
    std::uint32_t* (*profileFlagWord)(int word);
    // One of the shell's operation status words (0: last save, 3: last load), NULL out of range.
    std::uint32_t* (*statusWord)(int index);
    // The edition's language and its number of languages.
    int (*editionLanguage)();
    int (*languageCount)();
    // The input state of the frame: the button words (only pad 0 exists), the sticks and the shell's
    // five-word input control block (null out of range) and flag word.
    int (*isButtonDown)(int pad, int bit);
    int (*isButtonPressed)(int pad, int bit);
    int (*isButtonReleased)(int pad, int bit);
    void (*getStickVector)(int pad, int stick, float* vector);
    void (*clearButtons)();
    // Not 0 while the game pad is the active input device (the input layer's last-device byte).
    int (*gamePadActive)();
    std::uint32_t* (*inputControlWord)(int index);
    void (*setShellFlag)(std::int32_t value);
    // The handle of the voice sound the shell waits on before starting its own.
    void (*setCurrentVoiceSound)(std::int32_t handle);
    // Videos and the loading screen: a video file queued with its settings (language -1: the current
    // one), a video by category and number, the skip mark, whether one plays, the loading-screen player
    // and its interstitial text.
    int (*requestVideo)(const char* name, int a, int b, int c, int d, int e, int language, int f, int g);
    int (*playVideoByType)(int category, int number, int skippable, int value, int flag);
    void (*setSkipMark)(float mark);
    int (*videoPlaying)();
    void (*startLoadingScreen)();
    void (*setInterstitial)(int kind, int number);
    // The save kind of the save pages, and the save and load message boxes.
    void (*setSaveKind)(int kind);
    int (*requestSaveMessage)(int flag);
    int (*requestLoadMessage)();
    // The navigation map screen.
    void (*openNavMap)();
    void (*closeNavMap)();
    int (*isNavMapOpen)();
    void (*queueNavMapVideo)(const char* name, int flag);
    // The menus: a menu message with its value, and the close and outcome of message box levels.
    int (*sendMenuMessage)(int message, int value);
    int (*closeMessageBox)(int level);
    int (*messageBoxAnswer)(int level);
    // Not 0 while the menu framework has a page open.
    int (*menuOpen)();
    // The current profile's settings packed into the scripts' options word over the base bits.
    std::uint32_t (*packSettings)(std::uint32_t base);
};

void AI_SetShellHooks(const AI_ShellHooks& hooks);
const AI_ShellHooks& AI_GetShellHooks();
