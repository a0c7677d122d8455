// stand-in: see display.h.
#include "engine/display/display.h"

#include "engine/display/visual.h"

#include "platform/clock.h"

namespace
{
constexpr LONGLONG kTicksPerSecond = 60;

void* CreateRenderer(DISP_DisplayContext* context)
{
    return nullptr;
}

void ReleaseRenderer(void* renderer) {}

// Waits until the performance counter passes the next 1/60-s boundary.
void WaitForNextTick()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    const LONGLONG tick = frequency.QuadPart / kTicksPerSecond;
    const LONGLONG next = (now.QuadPart / tick + 1) * tick;
    const LONGLONG milliseconds =
        ((next - now.QuadPart) * 1000 + frequency.QuadPart - 1) / frequency.QuadPart;
    Sleep(static_cast<DWORD>(milliseconds));
}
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

void DISP_EndFrame(DISP_DisplayContext* context)
{
    WaitForNextTick();
    DISP_AdvanceFrameCounter();
}

void DISP_ScreenItemPass(DISP_DisplayContext* context) {}

void DISP_AnimatedTextureStep() {}

void DISP_Close() {}
