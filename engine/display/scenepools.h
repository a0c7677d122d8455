// stand-in: the display layer's buffer pools are not built yet; resetting them before a new scene does
// nothing.
#pragma once

// The eight buffer pools (each minimum 8192, maximum 0).
void DISP_ResetPools();
