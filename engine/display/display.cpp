// stand-in: see display.h.
#include "engine/display/display.h"

#include "engine/display/visual.h"

#include "platform/present_tick.h"

namespace
{
void* CreateRenderer(DISP_DisplayContext* context)
{
    return nullptr;
}

void ReleaseRenderer(void* renderer) {}
} // namespace

DISP_DisplayContext* DISP_CreateDisplayContext()
{
    return new DISP_DisplayContext{};
}

void DISP_AttachRenderer(DISP_DisplayContext* context, std::uint32_t flags)
{
    context->createRenderer = CreateRenderer;
    context->releaseRenderer = ReleaseRenderer;
}

bool DISP_SetWindow(DISP_DisplayContext* context, HWND window)
{
    context->window = window;
    return true;
}

void DISP_CloseDevice(DISP_DisplayContext* context)
{
    context->window = nullptr;
}

void DISP_DestroyDisplayContext(DISP_DisplayContext* context)
{
    delete context;
}

void DISP_RegisterGraphicObjectTypes() {}

void DISP_AttachWorld(DISP_DisplayContext* context, WOR_World* world) {}

void DISP_BeginFrame(DISP_DisplayContext* context) {}

// Paces the frame as presenting to a display would, until the renderer presents through its device.
void DISP_EndFrame(DISP_DisplayContext* context)
{
    PLAT_WaitForPresentTick();
    DISP_AdvanceFrameCounter();
}

void DISP_ScreenItemPass(DISP_DisplayContext* context) {}

void DISP_AnimatedTextureStep() {}

void DISP_Close() {}
