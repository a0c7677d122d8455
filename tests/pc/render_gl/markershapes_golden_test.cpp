// The marker shapes on the screen: in display mode 0x20 the prepare step of text objects and particle
// generators stands marker shape 13 in for them; drawn as an object's geometry through the renderer over
// real OpenGL (offscreen, 64 x 64), the shapes are compared with a golden.
#include "engine/base/vec3.h"
#include "engine/display/camera.h"
#include "engine/display/display.h"
#include "engine/display/driverinterface.h"
#include "engine/display/effecthooks.h"
#include "engine/display/material.h"
#include "engine/display/placeholders.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/gfx/effect.h"
#include "engine/world/gameobject.h"
#include "tests/pc/render_gl/renderer_gl_fixture.h"
#include "tests/pc/render_gl/shown_object.h"
#include "tests/support/environment_scope.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"

#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace
{
class MarkerShapesGolden : public RendererGlTest
{
protected:
    // The device saves the first presented frame there (read once per process: one golden a test).
    std::filesystem::path capture_ =
        std::filesystem::temp_directory_path() / ("tvm-marker-" + std::to_string(getpid()));
    EnvironmentScope frames_{"TVM_CAPTURE_FRAMES", "1:" + capture_.string()};
};

TEST_F(MarkerShapesGolden, TextAndParticleObjectsShowShape13InPlaceholderMode)
{
    std::filesystem::create_directories(capture_);
    AttachForFrame();
    GFX_InstallDisplayHooks();
    DISP_Camera_SetFromMatrix(&context_->camera, &MATH_IdentityMatrix);
    // Close enough for the small marker to fill a few pixels: a near plane of 0.1.
    context_->camera.nearDistance = 0.1f;
    context_->screenWidth = 64;
    context_->screenHeight = 64;
    DISP_BeginFrame(context_);
    context_->driver.v_Clear(DISP_CLEAR_COLOUR | DISP_CLEAR_DEPTH_STENCIL, 0xFF4060A0);

    // One untextured level in the material's colour (colour source 2) over the clear colour.
    MAT_Level level{};
    level.flags = 2u << 13;
    level.texture = -1;
    MAT_Material* material = TEST_NewMaterial(&level, 1);
    material->colour = 0xFFFFA040;
    // What the prepare step of each type stands in for its objects in placeholder mode.
    DISP_GraphicObject* standIns[2] = {};
    const std::uint32_t types[2] = {DISP_TYPE_TEXT, DISP_TYPE_PARTICLE_GENERATOR};
    context_->displayModes |= DISP_MODE_PLACEHOLDERS;
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(DISP_GraphicObjectTypes[types[i]].Prepare(nullptr, &standIns[i]), 1);
        ASSERT_EQ(standIns[i], DISP_GetPlaceholderShape(13));
    }
    context_->displayModes &= ~DISP_MODE_PLACEHOLDERS;
    {
        // The camera looks along -y; the two stand side by side 0.5 in front of it.
        TEST_ShownObject text(standIns[0], &material->header, TEST_ShownObject::At({-0.12f, -0.5f, 0.0f}));
        TEST_ShownObject particles(standIns[1], &material->header, TEST_ShownObject::At({0.12f, -0.5f, 0.0f}));
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        DISP_RenderObject(&text.object);
        DISP_RenderObject(&particles.object);
        EXPECT_EQ(DrawsSince(before).size(), 2u);
    }
    context_->driver.v_Flip();
    const std::optional<PngImage> frame = ReadPngImage(capture_ / "frame0001.png");
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(MatchesGolden(*frame, "effects/marker_shape_13.png"));
    std::filesystem::remove_all(capture_);

    material->levels = nullptr;
    TEST_FreeMaterial(&material->header);
    DISP_ReleasePlaceholderShapes();
    DISP_SetEffectHooks({});
    Detach();
}
} // namespace
