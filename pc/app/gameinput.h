// stand-in: the game-facing input state (button flags, sticks) is not built yet.
#pragma once

// The per-frame input update that the main loop installs as the frame's input callback.
void APP_UpdateInput();
// 1 when the button bit is set this frame and was clear the frame before; 0 for a pad other than 0.
int APP_IsButtonPressed(int pad, int bit);
