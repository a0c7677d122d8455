/*
 * Builds and tears down the display context, ties it to a window and brackets each frame with
 * driver calls. A new context has empty driver slots, so these must be filled before a window is
 * attached or a frame begun. The window functions share g_windowSwap, through which DISP_SetWindow
 * reuses the ordinary attach and detach without closing the device. Beginning a frame clears the
 * target and rebuilds the camera state and matrix stack that drawing starts from; ending it
 * presents the image.
 */
#include "engine/display/display.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/fasttables.h"
#include "engine/display/colour.h"
#include "engine/display/displayhooks.h"
#include "engine/display/dyntexture.h"
#include "engine/display/effecthooks.h"
#include "engine/display/light.h"
#include "engine/display/placeholders.h"
#include "engine/display/smalltypes.h"
#include "engine/display/sort.h"
#include "engine/display/texpass.h"
#include "engine/display/texture.h"
#include "engine/display/texturesettings.h"
#include "engine/display/textvisual.h"
#include "pc/render/pcdriver.h"

#include <algorithm>
#include <cstring>

DISP_DisplayContext* DISP_CurrentContext = nullptr;

namespace
{
std::uint32_t g_frameCounter = 0;
// On only while DISP_SetWindow attaches: a context with a window then keeps its device.
bool g_windowSwap = false;

void* AllocZeroed(std::size_t size)
{
    // The zero fill matters to callers: it is what leaves a new context with no window, no world
    // and no display modes.
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(size);
    std::memset(block, 0, size);
    return block;
}

// Gives the attached world's textures back.
void ReleaseWorld(DISP_DisplayContext* context)
{
    // Set here because DISP_DetachWorld comes in without making its context current itself.
    DISP_CurrentContext = context;
    TEX_CloseDynamicTextures(context);
    context->attachedWorld = nullptr;
}
} // namespace

DISP_DisplayContext* DISP_CreateDisplayContext()
{
    auto* context = static_cast<DISP_DisplayContext*>(AllocZeroed(sizeof(DISP_DisplayContext)));
    // Only fields whose starting value is not zero need setting from here on.
    context->currentRenderFlags = DISP_INITIAL_RENDER_FLAGS;
    context->baseRenderFlags = DISP_INITIAL_RENDER_FLAGS;
    context->projection.pixelAspect = 1.0f;
    context->projection.customAspect = 1.0f;
    context->projection.aspectIndex = 2;
    DISP_Camera_Init(&context->camera);
    context->viewPass = {1.0f, 1.0f, 0};
    DISP_MatrixStack_Init(&context->stack);
    DISP_LightList_Init(&context->lightsA, DISP_LIGHT_LIST_CAPACITY);
    DISP_LightList_Init(&context->lightsC, DISP_LIGHT_LIST_CAPACITY);
    DISP_LightList_Init(&context->lightsB, DISP_LIGHT_LIST_CAPACITY);
    TEX_InitTextureSettings(&context->textureSettings);
    context->work = static_cast<DISP_FrameWorkArea*>(AllocZeroed(sizeof(DISP_FrameWorkArea)));
    // This points into the work area's own block, so the block cannot be moved without setting it
    // again. Starting at word 500 of 15500 leaves 15000 words, one for each of DISP_WORK_VERTICES.
    context->work->currentColours = &context->work->colours[DISP_WORK_OBJECT_COLOURS];
    return context;
}

// Neither the window nor the attached world is released here, so DISP_DetachWindow has to run
// first, while the driver slots still exist.
void DISP_DestroyDisplayContext(DISP_DisplayContext* context)
{
    if (!context)
    {
        return;
    }
    DISP_CurrentContext = context;
    DISP_MatrixStack_Clear(&context->stack);
    DISP_LightList_Free(&context->lightsA);
    DISP_LightList_Free(&context->lightsC);
    DISP_LightList_Free(&context->lightsB);
    MEM_Free(context->work);
    MEM_Free(context);
    DISP_CurrentContext = nullptr;
}

std::int32_t DISP_AttachWindow(DISP_DisplayContext* context, HWND window)
{
    DISP_CurrentContext = context;
    bool fresh = true;
    if (context->window)
    {
        DISP_DetachWindow(context);
        fresh = false;
    }
    context->window = window;
    // The size comes from the shell's display settings, not from the window.
    DISP_GetScreenSize(&context->screenWidth, &context->screenHeight);
    const std::int32_t larger = std::max(context->screenWidth, context->screenHeight);
    // The factor maps the longer screen side to 255: at 800 x 600 it is 255 / 800, about 0.319 per
    // pixel.
    context->colourScale = 255.0f * (1.0f / static_cast<float>(larger));
    DISP_Camera_ComputeProjection(&context->projection, &context->camera, context->screenWidth, context->screenHeight);
    // In a swap only the handle, sizes and projection change. A context that had no window still
    // goes through the full driver attach, even when DISP_SetWindow is the caller.
    if (g_windowSwap && !fresh)
    {
        return 1;
    }
    const std::int32_t status = context->driver.l_AttachWindow(window, context);
    context->driver.l_InitTextureTables(context, 700, 150);
    return status;
}

std::int32_t DISP_DetachWindow(DISP_DisplayContext* context)
{
    DISP_CurrentContext = context;
    context->window = nullptr;
    // During a swap the device and the world's textures stay; DISP_SetWindow deals with the world
    // itself afterwards.
    if (g_windowSwap)
    {
        return 1;
    }
    if (context->attachedWorld)
    {
        // The dynamic textures are closed before the driver lets go of the window.
        ReleaseWorld(context);
    }
    return context->driver.l_DetachWindow(context);
}

std::int32_t DISP_SetWindow(DISP_DisplayContext* context, HWND window)
{
    DISP_CurrentContext = context;
    g_windowSwap = true;
    DISP_AttachWindow(context, window);
    // Switched off at once, so that a later DISP_DetachWindow really detaches the driver.
    g_windowSwap = false;
    // Kept in a local because ReleaseWorld clears attachedWorld, and the world is needed again for
    // TEX_AttachWorld.
    WOR_World* world = context->attachedWorld;
    if (world)
    {
        ReleaseWorld(context);
    }
    // A null answer leaves the context without an attached world.
    if (!context->driver.p_ReattachWindow(window, context))
    {
        return 0;
    }
    TEX_AttachWorld(context, world);
    return 1;
}

void DISP_BeginFrame(DISP_DisplayContext* context)
{
    DISP_CurrentContext = context;
    PCBeginFrame();
    // Without a device frame the clear, the fog and both counters are skipped, but the camera,
    // matrix stack and lights below are still set up.
    if (!(context->displayModes & DISP_MODE_NO_DEVICE_FRAME))
    {
        if (context->displayModes & DISP_MODE_CLEAR_DEPTH_ONCE)
        {
            // The colour image of the previous frame survives this one clear; the next frame
            // clears both again.
            context->driver.v_Clear(DISP_CLEAR_DEPTH_STENCIL, 0);
            context->displayModes &= ~DISP_MODE_CLEAR_DEPTH_ONCE;
        }
        else
        {
            context->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, 0);
        }
        context->driver.l_Request(DISP_REQUEST_FOG, reinterpret_cast<std::intptr_t>(&context->fog));
        ++context->frameCounter;
        // The engine's deferred deletions count display frames.
        DISP_AdvanceFrameCounter();
    }
    DISP_Camera_ComputeProjection(&context->projection, &context->camera, context->screenWidth, context->screenHeight);
    context->driver.v_SetCamera(&context->camera);
    DISP_Camera_ComputeViewMatrix(&context->camera);
    // The stack takes worldToView as its base, so it is reset after the camera has been worked
    // out.
    DISP_MatrixStack_Reset(&context->stack, &context->camera.worldToView);
    // Only lightsA starts empty with each frame; lightsB and lightsC are left as they are.
    DISP_LightList_Clear(&context->lightsA);
}

void DISP_EndFrame(DISP_DisplayContext* context)
{
    DISP_CurrentContext = context;
    const DISP_EffectHooks& effects = DISP_GetEffectHooks();
    // Runs before the flip, so whatever the hook draws still belongs to this frame.
    if ((context->displayModes & DISP_MODE_FLUSH_EFFECTS) && context->attachedWorld && effects.endFrame)
    {
        effects.endFrame(context->attachedWorld);
    }
    if (!(context->displayModes & (DISP_MODE_SKIP_PRESENT_ONCE | DISP_MODE_NO_DEVICE_FRAME)))
    {
        context->driver.v_Flip();
    }
    else
    {
        // The skip lasts for one frame. It is also used up by a frame that had no device.
        context->displayModes &= ~DISP_MODE_SKIP_PRESENT_ONCE;
    }
}

std::int32_t DISP_DetachWorld(DISP_DisplayContext* context)
{
    if (context->attachedWorld)
    {
        ReleaseWorld(context);
    }
    return 1;
}

void DISP_InitModule()
{
    MATH_Init();
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    DISP_InitScreenCamera();
    // Built with the light type's registration.
    DISP_InitColourTables();
    TEX_InitTables();
    TEX_InitGenerators();
    DISP_Sort_Init();
    DISP_RegisterElementSetTypes();
}

void DISP_CloseModule()
{
    // The effect hook is optional; the releases after it run either way.
    if (DISP_GetEffectHooks().freeShared)
    {
        DISP_GetEffectHooks().freeShared();
    }
    DISP_ReleasePlaceholderShapes();
    DISP_Text_Shutdown();
    TEX_FreeTables();
}

std::uint32_t DISP_FrameCounter()
{
    return g_frameCounter;
}

void DISP_AdvanceFrameCounter()
{
    // DISP_BeginFrame does not get here under DISP_MODE_NO_DEVICE_FRAME, so such frames bring no
    // deferred deletion closer.
    ++g_frameCounter;
}
