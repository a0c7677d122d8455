// The renderer fixture over the gl backend: real OpenGL, offscreen through EGL. Skipped, with that reason,
// where no OpenGL 3.3 core context can be made.
#pragma once

#include "pc/render/pcdriver.h"
#include "platform/d3d9_control.h"
#include "platform/gl/gl_rasteriser.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/environment_scope.h"

class RendererGlTest : public RendererTest
{
protected:
    void SetUp() override
    {
        available_ = PLAT_Gl_MakeRasteriser() != nullptr;
        if (!available_)
        {
            GTEST_SKIP() << "no EGL context for OpenGL 3.3 core here";
        }
        RendererTest::SetUp();
    }
    void TearDown() override
    {
        if (available_)
        {
            RendererTest::TearDown();
        }
    }

    // Loses the device for two frames and presents frames until the renderer has reset it: whether it did.
    bool LoseAndResetDevice()
    {
        TakeLog();
        PLAT_D3D_LoseDevice(2);
        bool reset = false;
        for (int n = 0; n < 8 && !reset; ++n)
        {
            context_->driver.v_Flip();
            PCBeginFrame();
            for (const std::string& line : TakeLog())
            {
                reset = reset || line == "\nDevice reset succeeded\n\n";
            }
        }
        return reset;
    }

    bool available_ = false;
    // Before the fixture makes its window: the first window settles the backend.
    EnvironmentScope backend_{"TVM_BACKEND", "gl"};
};
