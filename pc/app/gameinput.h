// The game-facing input state: once per frame the input manager's actions 0..15 become sixteen button
// flags (with the previous frame's word for edge tests), and two analog sticks are offered. The scripts,
// the menus and the video player read them.
#pragma once

#include <cstdint>

// The per-frame update that the main loop installs as the frame's input callback.
void APP_UpdateInput();
// Resets the devices and both flag words.
void APP_ClearInput();
// The flag number is taken modulo 32; a non-zero disabled answers 0.
int APP_IsButtonDown(int disabled, int flag);
bool APP_IsButtonPressed(int disabled, int flag);
bool APP_IsButtonReleased(int disabled, int flag);
// Flag 9 (Escape) is produced only while enabled.
void APP_SetEscapeEnabled(int on);
// One fresh press of flag 9 at the next update, then ten frames with every flag 0.
void APP_PulseEscape();
void APP_SetScriptValue(std::int32_t value);
std::int32_t APP_GetScriptValue();
void APP_SetSecondScriptValue(std::int32_t value);
void APP_SetThirdScriptValue(std::int32_t value);
// Stick 0 moves, stick 1 turns the camera; three floats, z always 0.
void APP_GetStickVector(int disabled, int stick, float* vector);
// ANDed into the flags each frame; bit 24 enables stick 0, bit 25 stick 1. All ones also ends the quiet
// frames.
void APP_SetInputEnableMask(std::uint32_t mask);
std::uint32_t APP_GetInputEnableMask();
