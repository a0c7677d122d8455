// The display context's life, its window, the frame, and the display module's start-up and shutdown.
// The shell creates the context, installs the PC driver, stores p_CreateDriverData's result and sets the
// window; when the window goes it detaches it, gives the driver data back and destroys the context.
#pragma once

#include "engine/display/displaycontext.h"

struct WOR_World;

// Zero-filled, from the default engine allocator; never null.
DISP_DisplayContext* DISP_CreateDisplayContext();
// Null is ignored.
void DISP_DestroyDisplayContext(DISP_DisplayContext* context);
// The driver's attach status (negative: no device), or 1 when only the window handle changed.
std::int32_t DISP_AttachWindow(DISP_DisplayContext* context, HWND window);
std::int32_t DISP_DetachWindow(DISP_DisplayContext* context);
// Attaches while keeping an existing device; 1 when the world was attached again, 0 otherwise (normal).
std::int32_t DISP_SetWindow(DISP_DisplayContext* context, HWND window);
void DISP_BeginFrame(DISP_DisplayContext* context);
void DISP_EndFrame(DISP_DisplayContext* context);
// Releases the attached world's textures; returns 1.
std::int32_t DISP_DetachWorld(DISP_DisplayContext* context);
// The display frames opened so far, whatever context opened them: the engine's deferred deletions count
// them.
std::uint32_t DISP_FrameCounter();
void DISP_AdvanceFrameCounter();

void DISP_InitModule();
void DISP_CloseModule();
