// stand-in: the display layer and its renderer are not built yet: the display context holds the window,
// the graphic-object types register nothing, and the end of a display frame waits for the next 1/60-s
// tick as a presented frame would, so that a headless game neither spins nor runs ahead of real time.
#pragma once

#include "engine/display/displaycontext.h"

struct WOR_World;

DISP_DisplayContext* DISP_CreateDisplayContext();
// Fills the context's renderer callbacks.
void DISP_AttachRenderer(DISP_DisplayContext* context, std::uint32_t flags);
// Binds the context to the window and creates the device; true on success.
bool DISP_SetWindow(DISP_DisplayContext* context, HWND window);
void DISP_CloseDevice(DISP_DisplayContext* context);
void DISP_DestroyDisplayContext(DISP_DisplayContext* context);
void DISP_RegisterGraphicObjectTypes();
void DISP_AttachWorld(DISP_DisplayContext* context, WOR_World* world);
void DISP_BeginFrame(DISP_DisplayContext* context);
void DISP_EndFrame(DISP_DisplayContext* context);
void DISP_ScreenItemPass(DISP_DisplayContext* context);
void DISP_AnimatedTextureStep();
void DISP_Close();
