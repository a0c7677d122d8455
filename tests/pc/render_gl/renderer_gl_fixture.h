// The renderer fixture over the gl backend: real OpenGL, offscreen through EGL. Skipped, with that reason,
// where no OpenGL 3.3 core context can be made.
#pragma once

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

    bool available_ = false;
    // Before the fixture makes its window: the first window settles the backend.
    EnvironmentScope backend_{"TVM_BACKEND", "gl"};
};
