/*
 * Builds a small world around the renderer fixture's device and context, so that effects go
 * through the real display pass and come back as pictures. Set-up puts the display types, world,
 * view, clock and material in place, and a test then aims the camera and adds effects to one of
 * the world's lists. Each frame is drawn, ended and read from the back buffer. Global clock and
 * loop values are saved at the start and restored at the end.
 */
#include "tests/engine/gfx_gl/effect_scene.h"

#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/display/camera.h"
#include "engine/display/display.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/teximage.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/engglobals.h"
#include "engine/world/world.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "platform/crtrand.h"
#include "tests/support/hand_materials.h"
#include "tests/support/png_golden.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kSize = 64;
constexpr int kDisc = 16;
constexpr std::int32_t kDiscTexture = 1;
} // namespace

void EffectScene::SetUp()
{
    // The base fixture comes first, since the steps below use its device and context.
    RendererTest::SetUp();
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    GFX_InstallDisplayHooks();
    PC_Settings().features &= ~PC_FEATURE_EFFECTS;
    ASSERT_EQ(Attach(), 0);
    DISP_CurrentContext = context_;
    // The display's own view of the screen, from which screen-space kinds place their pixels.
    context_->screenWidth = kSize;
    context_->screenHeight = kSize;
    world_ = WOR_World_New();
    WOR_World_Init(world_, 16, false);
    WOR_CurrentWorld = world_;
    WOR_AddView(world_);
    // The display pass reaches the screen through the view, so view 0 must carry the fixture's
    // context.
    world_->views[0].context = context_;
    loopWas_ = ENG_LoopRunning;
    frameTimeWas_ = TIM_Clock.frameTime;
    ENG_LoopRunning = 1;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    // A fixed seed makes effects that draw random numbers repeat the same sequence in each run,
    // which comparing pictures depends on.
    crt_srand(54);
    // A soft white disc (alpha falling from the middle) under vertex colours (colour source 3),
    // opaque (blend mode 0: blended draws show nothing on this chain yet).
    std::vector<std::uint8_t> pixels(kDisc * kDisc * 4, 0xFF);
    for (int y = 0; y < kDisc; ++y)
    {
        for (int x = 0; x < kDisc; ++x)
        {
            // Texel centres map to -1..1: x = 0 gives -0.9375 and x = 8 gives 0.0625.
            const float dx = (static_cast<float>(x) + 0.5f) / kDisc * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kDisc * 2.0f - 1.0f;
            // Corner texels lie about 1.33 from the middle, where the fall would be negative, so
            // it is held at 0. The four middle texels lie about 0.088 away and get alpha 232.
            const float fall = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            pixels[(y * kDisc + x) * 4 + 3] = static_cast<std::uint8_t>(255.0f * fall);
        }
    }
    TEX_ImageInfo disc{};
    disc.width = disc.height = kDisc;
    disc.depth = 32;
    disc.subFormat = 0x10;
    disc.pixels = pixels.data();
    ASSERT_EQ(g_PCTextureManager.LoadTexture(kDiscTexture, disc), D3D_OK);
    level_.texture = kDiscTexture;
    level_.flags = 3u << 13;
    material_ = &TEST_NewMaterial(&level_, 1)->header;
    MAT_ComputeFlags(reinterpret_cast<MAT_Material*>(material_));
    // The scene takes its own reference, so the material outlives effects that let go of theirs.
    DISP_RetainGraphicObject(material_);
}

void EffectScene::TearDown()
{
    // The world goes first, because its effects may still use the material and the shared geometry
    // released below. The base fixture, which was set up first, is torn down last.
    WOR_World_Destroy(world_);
    WOR_CurrentWorld = nullptr;
    TEST_FreeMaterial(material_);
    GFX_FreeSharedGeometry();
    ENG_LoopRunning = loopWas_;
    TIM_Clock.frameTime = frameTimeWas_;
    RendererTest::TearDown();
}

void EffectScene::LookAt(const MATH_Vector& eye, const MATH_Vector& target)
{
    MATH_Vector sight;
    MATH_Vec3Sub(&sight, &target, &eye);
    MATH_Vec3Normalize(&sight);
    const MATH_Vector worldUp{0, 0, 1};
    MATH_Vector right;
    // Precondition: the sight must not be parallel to world z. Looking straight up or down makes
    // this product zero, which leaves no right axis to normalise.
    MATH_Vec3Cross(&right, &worldUp, &sight);
    MATH_Vec3Normalize(&right);
    MATH_Vector up;
    // Both inputs are unit length and perpendicular, so the result needs no normalising.
    MATH_Vec3Cross(&up, &right, &sight);
    // The camera object's rows are the negated right, sight and up axes (the display turns them back).
    MATH_Matrix& m = world_->views[0].camera;
    // The loop below writes three columns only; the fourth keeps its identity values.
    m = MATH_IdentityMatrix;
    const MATH_Vector rows[4] = {
        {-right.x, -right.y, -right.z}, {-sight.x, -sight.y, -sight.z}, {-up.x, -up.y, -up.z}, eye};
    for (int r = 0; r < 4; ++r)
    {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
    }
    // The display pass leaves the view's camera behind for the next frame's start; the first frame
    // starts from this one.
    DISP_Camera_SetFromMatrix(&context_->camera, &m);
    context_->camera.aspectMultiplier = 1.0f;
    context_->camera.viewLeft = 0.0f;
    context_->camera.viewTop = 0.0f;
    context_->camera.viewWidthFraction = 1.0f;
    context_->camera.viewHeightFraction = 1.0f;
}

PngImage EffectScene::Frame()
{
    // As the engine's display callback: the frame begun (cleared to black), the view, the frame ended.
    DISP_BeginFrame(context_);
    WOR_DisplayPass(world_, context_);
    DISP_EndFrame(context_);
    ++frames_;
    IDirect3DSurface9* back = nullptr;
    // A check that returns at once is only possible in a void function, so a failure is recorded
    // here and the code goes on. Without a surface, 64 x 64 x 4 zero bytes keep the conversion
    // supplied with a buffer of the right size.
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    std::vector<BYTE> bytes = back ? PLAT_D3D_SurfaceBytes(back) : std::vector<BYTE>(kSize * kSize * 4);
    if (back)
    {
        // Fetching the back buffer adds a reference, which has to be given back after every frame.
        back->Release();
    }
    return PngFromBgra(bytes, kSize, kSize);
}

PngImage EffectScene::FrameUntil(int frame)
{
    PngImage picture;
    // The count runs over the whole scene: after 3 frames, asking for 5 draws two more. If the
    // frame has already been reached, nothing is drawn and the picture returned is empty.
    while (frames_ < frame)
    {
        picture = Frame();
    }
    return picture;
}

GFX_EffectList* EffectScene::list() const
{
    // The lists live inside the world, so the pointer is valid only until tear-down.
    return &world_->effectLists[GFX_LIST_AUTOMATIC];
}

GFX_EffectList* EffectScene::fixed() const
{
    return &world_->effectLists[GFX_LIST_FIXED];
}

void EffectScene::MakeFixed(int kind, std::int32_t id, DISP_GraphicObject* material)
{
    // A failed assertion leaves this helper only; the calling test carries on.
    ASSERT_EQ(GFX_CreateEffectWithId(fixed(), kind, id, nullptr), id);
    GFX_SetEffectFlag(fixed(), id, 0, 1);
    GFX_SetEffectMaterial(fixed(), id, material);
}
