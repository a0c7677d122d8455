// One frame of objects drawn by the object renderer over real OpenGL and captured as the device presents
// it: a 64 x 64 view from the identity camera (looking along -y, near plane 0.1 unless given), cleared to a
// colour; the presented picture read back from the device's frame capture (read once per process: one frame
// a test).
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/display/camera.h"
#include "engine/display/display.h"
#include "engine/display/driverinterface.h"
#include "engine/display/effecthooks.h"
#include "engine/display/gobjtypes.h"
#include "engine/gfx/effect.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"
#include "tests/support/environment_scope.h"
#include "tests/support/png_image.h"

#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

class CapturedFrameTest : public RendererGlTest
{
protected:
    // Attaches, installs the effect hooks and begins the frame, cleared to the colour, with the display's
    // graphic-object types registered.
    void BeginFrame(D3DCOLOR clear, float nearDistance = 0.1f)
    {
        std::filesystem::create_directories(capture_);
        AttachForFrame();
        GFX_InstallDisplayHooks();
        DISP_Camera_SetFromMatrix(&context_->camera, &MATH_IdentityMatrix);
        context_->camera.nearDistance = nearDistance;
        context_->screenWidth = 64;
        context_->screenHeight = 64;
        DISP_BeginFrame(context_);
        context_->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, clear);
        DISP_InitTypeTable();
        DISP_RegisterTypes();
    }
    // Presents the frame; the picture presented.
    std::optional<PngImage> PresentFrame()
    {
        context_->driver.v_Flip();
        std::optional<PngImage> frame = ReadPngImage(capture_ / "frame0001.png");
        std::filesystem::remove_all(capture_);
        return frame;
    }
    // Takes the effect hooks away and detaches.
    void EndFrame()
    {
        DISP_SetEffectHooks({});
        Detach();
    }

private:
    std::filesystem::path capture_ =
        std::filesystem::temp_directory_path() / ("tvm-captured-" + std::to_string(getpid()));
    EnvironmentScope frames_{"TVM_CAPTURE_FRAMES", "1:" + capture_.string()};
};
