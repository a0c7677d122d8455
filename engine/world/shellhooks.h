// What the engine asks of the PC shell, which is built on top of it. The shell installs its operations
// before ENG_InitBase; an operation left NULL does nothing and answers 0, false or NULL.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>

struct DISP_DisplayContext;
struct OBJ_GameObject;

struct ENG_ShellHooks
{
    // The shell's error code: the main loop runs while it is 0.
    std::uint32_t (*errorCode)();
    // Each frame, before the clock steps.
    void (*frameHook)();
    // Reads the input devices: the main loop's input callback.
    void (*updateInput)();
    // The shell's menus, stepped each game frame before the script menus.
    void (*updateMenus)();
    // Draws the menu pages over the world, once a frame, before the frame is presented.
    void (*drawMenus)(DISP_DisplayContext* context);
    // The navigation map: whether it is open, its step, a button flag (given the disabled mask), and closing it.
    bool (*isNavMapOpen)();
    void (*updateNavMap)();
    bool (*isButtonPressed)(int disabled, int flag);
    // The script menus' input: a button's release edge and a stick's vector (three floats).
    bool (*isButtonReleased)(int disabled, int flag);
    void (*stickVector)(int disabled, int stick, float* vector);
    void (*closeNavMap)();
    // A video plays (on the main thread unless its player has a thread of its own), and its step.
    bool (*videoPlaying)();
    bool (*videoOnOwnThread)();
    void (*updateVideo)();
    // Closes the message box that a frame was asked to close.
    void (*closeRequestedMessageBox)();
    // The local settings' language (0 without settings), and the text language with its setter.
    int (*localLanguage)();
    int (*textLanguage)();
    // The name of the text language, which chooses the localised sound data.
    const char* (*textLanguageName)();
    void (*setTextLanguage)(int language);
    // The instance and the main window that sound and input start on.
    HINSTANCE (*instance)();
    HWND (*mainWindow)();
    // The game's menu manager and the input devices: started by ENG_Start, ended by ENG_CloseInterface.
    void (*startMenus)();
    void (*startInput)(HWND window);
    void (*closeMenus)();
    void (*closeInput)();
    // Ends the log (engine close).
    void (*closeLog)();
    // Enables every input action again (world re-initialisation).
    void (*resetInputMasks)();
    // Writes a line to the log as it stands.
    void (*logLine)(const char* text);
    // The world streaming loader was created (the video layer decides when it may load).
    void (*loaderCreated)();
    // Takes the loading-screen player's video, makes it current and stops it.
    void (*stopLoadingVideo)();
    // The script-driven menus: made at engine start, ended at its close, stepped each game frame (true
    // while a script page is open, which holds the game's update), and an owner's elements removed (null:
    // all).
    void (*createScriptMenus)();
    void (*destroyScriptMenus)();
    bool (*updateScriptMenus)();
    void (*removeScriptMenuElements)(OBJ_GameObject* owner);
    // Closes an open script page (-1: the top one) with the value.
    void (*closeScriptPage)(int page, int value);
    // The playing video's frame number and frame rate (frames a second).
    int (*videoFrameNumber)();
    float (*videoFrameRate)();
    // The name of the menu page on top of the shell's page stack, NULL while none is open.
    const char* (*topMenuPage)();
};

void ENG_SetShellHooks(const ENG_ShellHooks& hooks);
const ENG_ShellHooks& ENG_GetShellHooks();

// Calls the hook when it is set; otherwise answers the empty value of its result.
template <class R, class... P, class... A> R ENG_CallShell(R (*hook)(P...), A... arguments)
{
    return hook ? hook(arguments...) : R();
}
