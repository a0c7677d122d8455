// stand-in: the frame's screen-item pass and the animated-texture step are not built yet; both do nothing.
#pragma once

struct DISP_DisplayContext;

void DISP_ScreenItemPass(DISP_DisplayContext* context);
void DISP_AnimatedTextureStep();
