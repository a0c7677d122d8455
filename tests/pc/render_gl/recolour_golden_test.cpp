// The demo cube recoloured by script: the cube's geometry and material as the demo data writes them, read
// by their types' loaders, shown by two objects; the second made its material its own (native 8189's
// implementation) and coloured 0xFF0000FF (native 15002's). Drawn through the renderer over real OpenGL
// (offscreen, 64 x 64), the copy shows its new colour word, the cube its own, and the frame is compared
// with a golden.
#include "engine/ai/natives/aimaterial.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/display/display.h"
#include "engine/display/material.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "tests/pc/render_gl/captured_frame.h"
#include "tests/pc/render_gl/loaded_block.h"
#include "tests/pc/render_gl/shown_object.h"
#include "tests/support/png_golden.h"
#include "tools/demo/democube.h"

#include <array>
#include <optional>

namespace recolour_golden_test
{
constexpr std::uint32_t kRecolour = 0xFF0000FFu; // 0xAABBGGRR: red
constexpr float kTilt = 0.4f;

// A placement at the place, turned about z then tilted towards the camera.
MATH_Matrix Turned(MATH_Vector place, float turn)
{
    MATH_Matrix m{};
    MATH_MatrixSetIdentity(&m);
    MATH_MatrixRotationZ(&m, turn, true);
    MATH_MatrixRotateGlobalX(&m, kTilt);
    MATH_SetTranslation(&m, &place);
    return m;
}

class RecolourGolden : public CapturedFrameTest
{
};

// Red, green and blue of a pixel.
std::array<int, 3> Rgb(const PngImage& image, unsigned x, unsigned y)
{
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

TEST_F(RecolourGolden, TheCopyShowsItsNewColourWordAndTheCubeItsOwn)
{
    BeginFrame(0xFF000000);

    DISP_GraphicObject* geometry = TEST_LoadBlock(tvm_tools::WriteDemoCubeGeometry(tvm_tools::Form::Direct));
    DISP_GraphicObject* material = TEST_LoadBlock(tvm_tools::WriteDemoCubeMaterial(tvm_tools::Form::Direct));
    ASSERT_NE(geometry, nullptr);
    ASSERT_NE(material, nullptr);
    {
        // The camera looks along -y with world x growing to the screen's left: the cube on the left, the
        // copy on the right, 3 units away.
        TEST_ShownObject cube(geometry, material, Turned({0.8f, -3.0f, 0.0f}, 0.4f));
        TEST_ShownObject copy(geometry, material, Turned({-0.8f, -3.0f, 0.0f}, 0.4f));
        // The copy's use of the shared material, which making it its own gives back.
        DISP_RetainGraphicObject(material);
        AI_Vis_MakeUnique(&copy.object);
        AI_Vis_SetMaterialColor(&copy.object, static_cast<std::int32_t>(kRecolour), 0);
        ASSERT_NE(copy.visual.material, material) << "the copy's material is its own";
        EXPECT_EQ(MAT_AsMaterial(material)->colour, tvm_tools::kDemoCubeColour) << "the cube's is untouched";
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        DISP_RenderObject(&cube.object);
        DISP_RenderObject(&copy.object);
        EXPECT_EQ(DrawsSince(before).size(), 2u);
        DISP_ReleaseGraphicObject(copy.visual.material);
    }
    const std::optional<PngImage> frame = PresentFrame();
    ASSERT_TRUE(frame.has_value());
    // The colour words are 0xAABBGGRR: the cube grey, the copy red, the clear colour between them.
    EXPECT_EQ(Rgb(*frame, 24, 32), (std::array<int, 3>{0x80, 0x80, 0x80}));
    EXPECT_EQ(Rgb(*frame, 41, 32), (std::array<int, 3>{0xFF, 0x00, 0x00}));
    EXPECT_EQ(Rgb(*frame, 32, 32), (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(MatchesGolden(*frame, "game/recoloured-cube.png"));

    DISP_ReleaseGraphicObject(material);
    DISP_ReleaseGraphicObject(geometry);
    EndFrame();
}

} // namespace recolour_golden_test
