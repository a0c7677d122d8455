// The marker shapes on the screen: in display mode 0x20 the prepare step of text objects and particle
// generators stands marker shape 13 in for them; drawn as an object's geometry through the renderer over
// real OpenGL (offscreen, 64 x 64), the shapes are compared with a golden.
#include "engine/base/vec3.h"
#include "engine/display/display.h"
#include "engine/display/material.h"
#include "engine/display/placeholders.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/shown_object.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"

#include <optional>

namespace markershapes_golden_test
{
class MarkerShapesGolden : public CapturedFrameTest
{
};

TEST_F(MarkerShapesGolden, TextAndParticleObjectsShowShape13InPlaceholderMode)
{
    // The near plane of 0.1 is close enough for the small marker to fill a few pixels.
    BeginFrame(0xFF4060A0);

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
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(MatchesGolden(*frame, "effects/marker_shape_13.png"));

    material->levels = nullptr;
    TEST_FreeMaterial(&material->header);
    DISP_ReleasePlaceholderShapes();
    EndFrame();
}

} // namespace markershapes_golden_test
