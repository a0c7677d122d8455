// The input queries that compiled scripts call directly (their handlers are the input natives): the
// button words of the frame, the sticks, the reset of the buttons and three option words. Only player 0
// has buttons; every other player reads as idle.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

std::int32_t AI_Inp_EqualsSelected(std::int32_t value);
// 255 while the button (taken modulo 32) is held by player 0, else 0.
std::int32_t AI_Inp_IsButtonDown(std::int32_t player, std::int32_t button);
std::int32_t AI_Inp_IsButtonJustPressed(std::int32_t player, std::int32_t button);
std::int32_t AI_Inp_IsButtonJustReleased(std::int32_t player, std::int32_t button);
void AI_Inp_GetMoveStick(std::int32_t player, MATH_Vector* out);
void AI_Inp_GetCameraStick(std::int32_t player, MATH_Vector* out);
// Both button words and the pending input cleared: no button reads held, pressed or released until the
// next input update. The argument is not read.
void AI_Inp_ResetButtons(std::int32_t ignored);
// The input layer's option word (1 at start).
void AI_Inp_SetOptionWord(std::int32_t value);
std::int32_t AI_Inp_GetOptionWord();
void AI_Inp_SetFrameOption(std::int32_t value);
