// The game-facing input state: once per frame the input manager's actions 0..15 become sixteen button
// bits (with the previous frame's word for edge tests), and two analog sticks are offered. The scripts,
// the menus and the video player read them. Beside the words the shell keeps its five-word input control
// block, the shell flag word, the input lock counter and the forced-press request.
#pragma once

#include <cstdint>

// Word 0 the enable mask (bits 0-15 the buttons, bit 24 stick 0, bit 25 stick 1), words 1 and 2 option
// words, word 3 unused here, word 4 whose low byte is the second-action flag (it gates button 9).
inline constexpr int APP_INPUT_CONTROL_WORDS = 5;
extern std::uint32_t APP_InputControlBlock[APP_INPUT_CONTROL_WORDS];
extern std::int32_t APP_ShellFlag;

// The per-frame update that the main loop installs as the frame's input callback.
void APP_UpdateInput();
// Resets the devices and both button words.
void APP_ClearButtons();
// The bit is taken modulo 32; a pad other than 0 answers 0.
int APP_IsButtonDown(int pad, int bit);
bool APP_IsButtonPressed(int pad, int bit);
bool APP_IsButtonReleased(int pad, int bit);
// Button 9 is produced only while the second-action flag is set.
void APP_SetSecondActionFlag(int value);
// One fresh press of button 9 at the next update, then ten frames with every button idle.
void APP_PostForcedPress();
void APP_SetInputOption1(std::int32_t value);
std::int32_t APP_GetInputOption1();
void APP_SetInputOption2(std::int32_t value);
void APP_SetShellFlag(std::int32_t value);
// Stick 0 moves, stick 1 turns the camera; three floats, z always 0.
void APP_GetStickVector(int pad, int stick, float* vector);
// The enable mask, ANDed into the buttons each frame.
void APP_SetInputEnableMask(std::uint32_t mask);
std::uint32_t APP_GetInputEnableMask();
// Every button and stick enabled again and the lock ended (world re-initialisation, world-list loads).
void APP_ResetInputMasks();
