// Golden scenes of targets, copies, queries, points and buffers on the gl backend (offscreen EGL): render to
// a texture then sample it, StretchRect, an occlusion query, point sprites, indexed buffers, presentation.
#include "tests/platform_gl/gl_scene.h"
#include "tests/support/shader_texts.h"

#include "platform/d3d9_depth.h"
#include "platform/d3d9_resources.h"
#include "platform/gl/gl_rasteriser.h"

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace gl_targets_test
{
class GlTargets : public GlSceneTest
{
protected:
    // Begins a scene whose render target is a 64 x 64 texture cleared to blue, with a red quad over its top
    // half; `back_` keeps the back buffer and `surface_` the texture's level (both released at the end).
    void BeginInTexture()
    {
        Begin();
        ASSERT_EQ(device_->GetRenderTarget(0, &back_), D3D_OK);
        texture_ = MakeTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
        ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface_), D3D_OK);
        ASSERT_EQ(device_->SetRenderTarget(0, surface_), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
        Quad(0, 0, 64, 32, 0xFFFF0000);
        ASSERT_EQ(device_->SetRenderTarget(0, back_), D3D_OK);
    }
    // A whole frame on the calling thread: cleared to black, a small quad of the colour at the top left,
    // presented.
    HRESULT SmallQuadFrame(D3DCOLOR colour)
    {
        device_->BeginScene();
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        Quad(0, 0, 8, 8, colour);
        device_->EndScene();
        return device_->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // The same on a thread of its own, as the loading screen's player draws.
    HRESULT SmallQuadFrameOnAnotherThread(D3DCOLOR colour)
    {
        HRESULT result = E_FAIL;
        std::thread player([&] { result = SmallQuadFrame(colour); });
        player.join();
        return result;
    }
    void TearDown() override
    {
        for (IDirect3DSurface9* surface : {back_, surface_})
        {
            if (surface)
            {
                surface->Release();
            }
        }
        GlSceneTest::TearDown();
    }
    IDirect3DSurface9* back_ = nullptr;
    IDirect3DSurface9* surface_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(GlTargets, RenderedTextureIsSampledTheRightWayUp)
{
    BeginInTexture();
    ASSERT_EQ(device_->SetTexture(0, texture_), D3D_OK);
    Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFFFFFFFF);
    device_->SetTexture(0, nullptr);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 10, 5), {255, 0, 0, 255}, "top");
    ExpectPixel(Pixel(frame, 10, 60), {0, 0, 255, 255}, "bottom");
    // The texture's own bytes say the same.
    const std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(surface_);
    ExpectPixel(Pixel(bytes, 3, 2), {255, 0, 0, 255}, "texture top");
    ExpectPixel(Pixel(bytes, 3, 62), {0, 0, 255, 255}, "texture bottom");
}

// A target larger than the device's depth surface is drawn whole, as Direct3D 9 draws it (the post passes
// draw into targets larger than a small screen's depth surface with the depth test off).
TEST_F(GlTargets, ATargetLargerThanTheDepthSurfaceIsDrawnWhole)
{
    Begin();
    ASSERT_EQ(device_->GetRenderTarget(0, &back_), D3D_OK);
    texture_ = MakeTexture(128, 128, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface_), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, surface_), D3D_OK);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    Quad(-0.5f, -0.5f, 127.5f, 127.5f, 0xFFFF0000);
    ASSERT_EQ(device_->SetRenderTarget(0, back_), D3D_OK);
    Finish();
    const std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(surface_);
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{100, 10}, std::pair{10, 100}, std::pair{125, 125}})
    {
        ExpectPixel(Pixel(bytes, x, y, 128), {255, 0, 0, 255},
                    ("(" + std::to_string(x) + ", " + std::to_string(y) + ")").c_str());
    }
}

// Draws without the depth test (full-screen passes, another target in between) leave the depth surface as
// it was: a later draw with the test on is still hidden behind what was drawn before them, and the depth
// read shows the earlier surface, not the passes.
TEST_F(GlTargets, DrawsWithoutTheDepthTestKeepTheDepthForLaterTestedDraws)
{
    BeginInTexture(); // another target between the back buffer's clear and its draws
    Quad(0, 0, 32, 64, 0xFFFF0000, 0.3f);
    ASSERT_EQ(device_->SetRenderTarget(0, surface_), D3D_OK);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    Quad(0, 0, 64, 64, 0xFF0000FF, 0.9f);
    ASSERT_EQ(device_->SetRenderTarget(0, back_), D3D_OK);
    Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF202020, 0.9f); // a full-screen pass over the back buffer
    device_->SetRenderState(D3DRS_ZENABLE, TRUE);
    Quad(16, 0, 64, 64, 0xFF00FF00, 0.6f);
    PLAT_D3DDepthImage depth;
    ASSERT_TRUE(PLAT_D3D_ReadDepth(device_, &depth));
    const std::vector<BYTE> frame = Finish();
    // Below the texture's quad, which the shared depth surface also holds.
    ExpectPixel(Pixel(frame, 24, 40), {32, 32, 32, 255}, "behind the first quad");
    ExpectPixel(Pixel(frame, 40, 40), {0, 255, 0, 255}, "in front of the clear");
    ASSERT_EQ(depth.depths.size(), 64u * 64u);
    EXPECT_NEAR(depth.depths[40 * 64 + 24], 0.3f, 1e-4f);
    EXPECT_NEAR(depth.depths[40 * 64 + 40], 0.6f, 1e-4f);
}

TEST_F(GlTargets, StretchRectCopiesWhatWasDrawn)
{
    BeginInTexture();
    ASSERT_EQ(device_->StretchRect(surface_, nullptr, back_, nullptr, D3DTEXF_NONE), D3D_OK);
    Quad(32, 40, 40, 48, 0xFF00FF00); // drawn after the copy, over it
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 8, 8), {255, 0, 0, 255}, "copied quad");
    ExpectPixel(Pixel(frame, 20, 50), {0, 0, 255, 255}, "copied clear");
    ExpectPixel(Pixel(frame, 36, 44), {0, 255, 0, 255}, "drawn after the copy");
}

// A whole render target copied into the whole of another (the post passes' copies to and from the back
// buffer) leaves each with its own pixels whatever comes next. The texture (blue, its top half red) is
// copied into the back buffer (black) before each case's step.
enum class AfterCopy
{
    DrawIntoTheSource, // a green corner drawn into the texture
    DrawIntoTheCopy,   // a green corner drawn into the back buffer
    ClearTheSource,    // the texture cleared yellow
    SampleTheSource,   // the texture drawn at half brightness over the whole back buffer
    ReadTheSource,     // nothing: both only read
    CopyBackAndDraw,   // the back buffer copied into the texture again, then a green corner into the back buffer
};

struct WholeCopyCase
{
    AfterCopy step;
    const char* name;
    // Red, green, blue and alpha at the top (10, 5), the bottom (10, 50) and the corner (40, 40).
    std::array<std::array<int, 4>, 3> texture;
    std::array<std::array<int, 4>, 3> back;
};

constexpr std::array<int, 4> kRed = {255, 0, 0, 255};
constexpr std::array<int, 4> kBlue = {0, 0, 255, 255};
constexpr std::array<int, 4> kGreen = {0, 255, 0, 255};
constexpr std::array<int, 4> kYellow = {255, 255, 0, 255};

class GlWholeCopies : public GlTargets, public ::testing::WithParamInterface<WholeCopyCase>
{
};

TEST_P(GlWholeCopies, EachSurfaceKeepsItsPixels)
{
    const WholeCopyCase& c = GetParam();
    BeginInTexture();
    ASSERT_EQ(device_->StretchRect(surface_, nullptr, back_, nullptr, D3DTEXF_NONE), D3D_OK);
    switch (c.step)
    {
    case AfterCopy::DrawIntoTheSource:
        ASSERT_EQ(device_->SetRenderTarget(0, surface_), D3D_OK);
        Quad(32, 32, 64, 64, 0xFF00FF00);
        ASSERT_EQ(device_->SetRenderTarget(0, back_), D3D_OK);
        break;
    case AfterCopy::DrawIntoTheCopy:
        Quad(32, 32, 64, 64, 0xFF00FF00);
        break;
    case AfterCopy::ClearTheSource:
        ASSERT_EQ(device_->SetRenderTarget(0, surface_), D3D_OK);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF00, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device_->SetRenderTarget(0, back_), D3D_OK);
        break;
    case AfterCopy::SampleTheSource:
        ASSERT_EQ(device_->SetTexture(0, texture_), D3D_OK);
        Quad(-0.5f, -0.5f, 63.5f, 63.5f, 0xFF808080);
        device_->SetTexture(0, nullptr);
        break;
    case AfterCopy::ReadTheSource:
        break;
    case AfterCopy::CopyBackAndDraw:
        ASSERT_EQ(device_->StretchRect(back_, nullptr, surface_, nullptr, D3DTEXF_NONE), D3D_OK);
        Quad(32, 32, 64, 64, 0xFF00FF00);
        break;
    }
    const std::vector<BYTE> frame = Finish();
    const std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(surface_);
    const std::pair<int, int> points[3] = {{10, 5}, {10, 50}, {40, 40}};
    const char* names[3] = {"top", "bottom", "corner"};
    for (int i = 0; i < 3; ++i)
    {
        ExpectPixel(Pixel(bytes, points[i].first, points[i].second), c.texture[i],
                    (std::string("texture's ") + names[i]).c_str());
        ExpectPixel(Pixel(frame, points[i].first, points[i].second), c.back[i],
                    (std::string("back buffer's ") + names[i]).c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    After, GlWholeCopies,
    ::testing::Values(
        WholeCopyCase{AfterCopy::DrawIntoTheSource, "DrawIntoTheSource", {kRed, kBlue, kGreen}, {kRed, kBlue, kBlue}},
        WholeCopyCase{AfterCopy::DrawIntoTheCopy, "DrawIntoTheCopy", {kRed, kBlue, kBlue}, {kRed, kBlue, kGreen}},
        WholeCopyCase{AfterCopy::ClearTheSource, "ClearTheSource", {kYellow, kYellow, kYellow}, {kRed, kBlue, kBlue}},
        WholeCopyCase{AfterCopy::SampleTheSource,
                      "SampleTheSource",
                      {kRed, kBlue, kBlue},
                      {{{128, 0, 0, 255}, {0, 0, 128, 255}, {0, 0, 128, 255}}}},
        WholeCopyCase{AfterCopy::ReadTheSource, "ReadTheSource", {kRed, kBlue, kBlue}, {kRed, kBlue, kBlue}},
        WholeCopyCase{AfterCopy::CopyBackAndDraw, "CopyBackAndDraw", {kRed, kBlue, kBlue}, {kRed, kBlue, kGreen}}),
    [](const ::testing::TestParamInfo<WholeCopyCase>& info) { return std::string(info.param.name); });

// After a whole copy out of it, the texture's next draw covers all of it: only a draw that writes all four
// channels of every pixel may leave its older pixels behind; whatever leaves a pixel or a channel as it was,
// or mixes with it, finds the texture's own pixels there (not the back buffer's older ones: transparent
// black).
struct CoveringDrawCase
{
    const char* name;
    D3DCOLOR colour;
    // Sets the case's states; returns the pixel shader it set (released after the draw), if any.
    std::function<IDirect3DPixelShader9*(IDirect3DDevice9*)> set;
    // Red, green, blue and alpha of the texture at the top (10, 5), the bottom (10, 50) and (40, 40).
    std::array<std::array<int, 4>, 3> texture;
};

class GlCoveringDraws : public GlTargets, public ::testing::WithParamInterface<CoveringDrawCase>
{
};

TEST_P(GlCoveringDraws, LeaveTheTexturesOwnPixelsWhereverTheyDoNotWriteEverything)
{
    const CoveringDrawCase& c = GetParam();
    Begin(0x00000000);
    ASSERT_EQ(device_->GetRenderTarget(0, &back_), D3D_OK);
    texture_ = MakeTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface_), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, surface_), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    Quad(0, 0, 64, 32, 0xFFFF0000);
    ASSERT_EQ(device_->StretchRect(surface_, nullptr, back_, nullptr, D3DTEXF_NONE), D3D_OK);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    IDirect3DPixelShader9* shader = c.set(device_);
    // Texture coordinates -1: a texkill of them discards every pixel.
    const TEST_ScreenVertex strip[4] = {{-0.5f, -0.5f, 0.5f, 1, c.colour, -1, -1},
                                        {63.5f, -0.5f, 0.5f, 1, c.colour, -1, -1},
                                        {-0.5f, 63.5f, 0.5f, 1, c.colour, -1, -1},
                                        {63.5f, 63.5f, 0.5f, 1, c.colour, -1, -1}};
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TEST_ScreenVertex)), D3D_OK);
    if (shader)
    {
        device_->SetPixelShader(nullptr);
        shader->Release();
    }
    ASSERT_EQ(device_->SetRenderTarget(0, back_), D3D_OK);
    const std::vector<BYTE> frame = Finish();
    const std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(surface_);
    const std::pair<int, int> points[3] = {{10, 5}, {10, 50}, {40, 40}};
    const std::array<int, 4> copied[3] = {kRed, kBlue, kBlue};
    for (int i = 0; i < 3; ++i)
    {
        const std::string where = "(" + std::to_string(points[i].first) + ", " + std::to_string(points[i].second) + ")";
        ExpectPixel(Pixel(bytes, points[i].first, points[i].second), c.texture[i], ("texture " + where).c_str());
        ExpectPixel(Pixel(frame, points[i].first, points[i].second), copied[i], ("copy " + where).c_str());
    }
}

IDirect3DPixelShader9* SetKillingShader(IDirect3DDevice9* device)
{
    const AssemblyResult assembled = Assemble(std::string("ps.1.1\ntexkill t0\nmov r0, v0\n"));
    EXPECT_EQ(assembled.result, D3D_OK) << assembled.errors;
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device->CreatePixelShader(assembled.tokens.data(), &shader), D3D_OK);
    device->SetPixelShader(shader);
    return shader;
}

constexpr D3DCOLOR kOpaqueGreen = 0xFF00FF00;
constexpr D3DCOLOR kTransparentGreen = 0x0000FF00;

INSTANTIATE_TEST_SUITE_P(
    Draws, GlCoveringDraws,
    ::testing::Values(
        CoveringDrawCase{"Opaque", kOpaqueGreen, [](IDirect3DDevice9*) { return nullptr; }, {kGreen, kGreen, kGreen}},
        CoveringDrawCase{"Added",
                         kOpaqueGreen,
                         [](IDirect3DDevice9* d)
                         {
                             d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
                             d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
                             d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
                             return nullptr;
                         },
                         {kYellow, {{0, 255, 255, 255}}, {{0, 255, 255, 255}}}},
        CoveringDrawCase{"AlphaKept",
                         kTransparentGreen,
                         [](IDirect3DDevice9* d)
                         {
                             d->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
                             return nullptr;
                         },
                         {kGreen, kGreen, kGreen}},
        CoveringDrawCase{"AlphaTestedAway",
                         kOpaqueGreen,
                         [](IDirect3DDevice9* d)
                         {
                             d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
                             d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_NEVER);
                             return nullptr;
                         },
                         {kRed, kBlue, kBlue}},
        CoveringDrawCase{"Killed", kOpaqueGreen, SetKillingShader, {kRed, kBlue, kBlue}},
        CoveringDrawCase{"DepthTestedAway",
                         kOpaqueGreen,
                         [](IDirect3DDevice9* d)
                         {
                             d->SetRenderState(D3DRS_ZENABLE, TRUE);
                             d->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
                             return nullptr;
                         },
                         {kRed, kBlue, kBlue}},
        CoveringDrawCase{"InALeftHalfViewport",
                         kOpaqueGreen,
                         [](IDirect3DDevice9* d)
                         {
                             const D3DVIEWPORT9 half{0, 0, 32, 64, 0.0f, 1.0f};
                             d->SetViewport(&half);
                             return nullptr;
                         },
                         {kGreen, kGreen, kBlue}}),
    [](const ::testing::TestParamInfo<CoveringDrawCase>& info) { return std::string(info.param.name); });

// A surface whose copy went out with its texture gets its pixels back when the texture that holds them is
// released.
TEST_F(GlTargets, ASurfaceGetsItsPixelsBackWhenTheTextureHoldingThemGoes)
{
    Begin(0xFF0000FF);
    ASSERT_EQ(device_->GetRenderTarget(0, &back_), D3D_OK);
    Quad(0, 0, 64, 32, 0xFFFF0000);
    IDirect3DTexture9* copy = nullptr;
    ASSERT_EQ(
        device_->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &copy, nullptr),
        D3D_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(copy->GetSurfaceLevel(0, &level), D3D_OK);
    ASSERT_EQ(device_->StretchRect(back_, nullptr, level, nullptr, D3DTEXF_NONE), D3D_OK);
    level->Release();
    copy->Release();
    Quad(32, 32, 64, 64, 0xFF00FF00);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 10, 5), kRed, "top");
    ExpectPixel(Pixel(frame, 10, 50), kBlue, "bottom");
    ExpectPixel(Pixel(frame, 40, 40), kGreen, "corner drawn after the copy");
}

TEST_F(GlTargets, OcclusionQueryCountsTheCoveredPixels)
{
    Begin();
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    ASSERT_EQ(query->Issue(D3DISSUE_BEGIN), D3D_OK);
    Quad(0, 0, 32, 64, 0xFFFFFFFF);
    ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
    HRESULT answer = S_FALSE;
    const DWORD samples = AwaitSamples(query, &answer);
    EXPECT_EQ(answer, S_OK);
    EXPECT_EQ(samples, 32u * 64u);
    query->Release();
    Finish();
}

TEST_F(GlTargets, PointSpritesTakeTheirSizeAndTextureFromTheTopLeft)
{
    Begin();
    // Untransformed points under identity transforms: XYZ, point size, diffuse (FVF 0x62).
    struct Point
    {
        float x, y, z, size;
        D3DCOLOR colour;
    };
    auto clip = [](float pixel) { return pixel / 32.0f - 1.0f; };
    const Point points[2] = {{clip(16), -clip(16), 0.5f, 16.0f, 0xFFFFFFFF},
                             {clip(48), -clip(16), 0.5f, 4.0f, 0xFFFFFFFF}};
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE), D3D_OK);
    // A 2 x 2 texture: red, green over blue, white.
    device_->SetTexture(
        0, Texture(2, 2, D3DFMT_A8R8G8B8, {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}));
    device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 2, points, sizeof(Point)), D3D_OK);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 12, 12), {255, 0, 0, 255}, "top left quarter of the big sprite");
    ExpectPixel(Pixel(frame, 20, 12), {0, 255, 0, 255}, "top right quarter");
    ExpectPixel(Pixel(frame, 12, 20), {0, 0, 255, 255}, "bottom left quarter");
    ExpectPixel(Pixel(frame, 48, 16), {255, 255, 255, 255}, "small sprite centre");
    ExpectPixel(Pixel(frame, 48, 21), {0, 0, 0, 255}, "outside the small sprite");
}

TEST_F(GlTargets, IndexedBuffersWithBaseVertexDrawUntransformedVertices)
{
    Begin();
    struct Vertex
    {
        float x, y, z;
        D3DCOLOR colour;
    };
    // Two unused vertices first: the base vertex skips them. The quad covers the top-left quarter.
    const Vertex vertices[6] = {{9, 9, 9, 0},
                                {9, 9, 9, 0},
                                {-1, 1, 0.5f, 0xFF00FF00},
                                {0, 1, 0.5f, 0xFF00FF00},
                                {-1, 0, 0.5f, 0xFF00FF00},
                                {0, 0, 0.5f, 0xFF00FF00}};
    IDirect3DVertexBuffer9* buffer =
        MakeVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices, sizeof vertices);
    buffer->Unlock();
    IDirect3DIndexBuffer9* indices = MakeIndexBuffer({0, 1, 2, 2, 1, 3}, D3DUSAGE_WRITEONLY, D3DPOOL_MANAGED);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device_->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    device_->SetIndices(indices);
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 0, 2), D3D_OK);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(frame, 1, 1), {0, 255, 0, 255}, "top left");
    ExpectPixel(Pixel(frame, 31, 31), {0, 255, 0, 255}, "last pixel of the quarter");
    ExpectPixel(Pixel(frame, 33, 33), {0, 0, 0, 255}, "outside");
}

// Presented from the back buffer's rows (read back, as for a window) or by the rasteriser from its own copy
// (offscreen, never read back): the front buffer holds the last frame the right way up either way, without
// the gamma ramp.
class GlPresentation : public GlTargets, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        PLAT_Gl_SetOffscreenPresentation(GetParam());
        GlTargets::SetUp();
    }
    void TearDown() override
    {
        GlTargets::TearDown();
        PLAT_Gl_SetOffscreenPresentation(false);
    }
    // The front buffer's pixels as the screen shows them, and where the window's client area starts.
    std::vector<BYTE> Shown(POINT* origin, int* width)
    {
        IDirect3DSurface9* screen = MakeScreenSurface();
        EXPECT_EQ(device_->GetFrontBufferData(0, screen), D3D_OK);
        *origin = {0, 0};
        ClientToScreen(window_, origin);
        *width = GetSystemMetrics(SM_CXSCREEN);
        return PLAT_D3D_SurfaceBytes(screen);
    }
};

TEST_P(GlPresentation, PresentShowsTheDrawnFrameInTheFrontBuffer)
{
    Begin();
    D3DGAMMARAMP darker{};
    for (int i = 0; i < 256; ++i)
    {
        darker.red[i] = darker.green[i] = darker.blue[i] = WORD(i * 128);
    }
    device_->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &darker);
    Quad(0, 0, 64, 64, 0xFF00FF00);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    Quad(0, 0, 64, 64, 0xFF336699);
    Quad(0, 56, 64, 64, 0xFFFF0000);
    // The frame's last draw leaves wireframe filling behind; the presentation fills all the same.
    device_->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    Quad(40, 40, 48, 48, 0xFFFFFFFF);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    const bool readBack = PLAT_HeadlessCast<HeadlessSurface>(back)->Copy() != HeadlessSurface::Newer::Rasterised;
    back->Release();
    EXPECT_EQ(readBack, !GetParam());

    POINT origin;
    int width = 0;
    const std::vector<BYTE> bytes = Shown(&origin, &width);
    ExpectPixel(Pixel(bytes, origin.x + 5, origin.y + 5, width), {0x33, 0x66, 0x99, 255}, "top");
    ExpectPixel(Pixel(bytes, origin.x + 5, origin.y + 60, width), {255, 0, 0, 255}, "bottom");
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// After a present the back buffer still holds the presented frame, as the device's host copy does: a
// frame that draws over part of it without clearing keeps the rest, in the back buffer's bytes and in the
// next presented frame; a frame that clears it whole starts from the clear.
TEST_P(GlPresentation, TheBackBufferKeepsThePresentedFrameUnderTheNextDraws)
{
    Begin();
    Quad(0, 0, 64, 64, 0xFF00FF00);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    Quad(0, 0, 8, 8, 0xFFFF0000);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    const std::vector<BYTE> drawn = PLAT_D3D_SurfaceBytes(back);
    ExpectPixel(Pixel(drawn, 4, 4), {255, 0, 0, 255}, "the new draw");
    ExpectPixel(Pixel(drawn, 30, 30), {0, 255, 0, 255}, "the presented frame under it");
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    Quad(0, 0, 8, 8, 0xFFFF0000);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    POINT origin;
    int width = 0;
    const std::vector<BYTE> shown = Shown(&origin, &width);
    ExpectPixel(Pixel(shown, origin.x + 4, origin.y + 4, width), {255, 0, 0, 255}, "shown draw");
    ExpectPixel(Pixel(shown, origin.x + 30, origin.y + 30, width), {0, 0, 255, 255}, "shown clear");
    const std::vector<BYTE> cleared = PLAT_D3D_SurfaceBytes(back);
    ExpectPixel(Pixel(cleared, 30, 30), {0, 0, 255, 255}, "the back buffer after the last present");
    back->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothWays, GlPresentation, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "Offscreen" : "FromRows"; });

TEST_F(GlTargets, ResetKeepsDrawingIntoTheNewBackBuffer)
{
    Begin();
    Quad(0, 0, 64, 64, 0xFFFF0000);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_, 32, 32);
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetFVF(TEST_SCREEN_FVF);
    Quad(0, 0, 16, 32, 0xFF00FF00);
    const std::vector<BYTE> frame = Finish();
    ASSERT_EQ(frame.size(), 32u * 32u * 4u);
    ExpectPixel(Pixel(frame, 8, 8, 32), {0, 255, 0, 255}, "drawn after the reset");
    ExpectPixel(Pixel(frame, 24, 8, 32), {0, 0, 0, 255}, "cleared after the reset");
}

TEST_F(GlTargets, AnotherThreadDrawsAndPresentsBetweenTheMainThreadsFrames)
{
    Begin();
    device_->EndScene();
    EXPECT_EQ(SmallQuadFrame(0xFFFF0000), D3D_OK);
    EXPECT_EQ(SmallQuadFrameOnAnotherThread(0xFF00FF00), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &back), D3D_OK);
    ExpectPixel(Pixel(PLAT_D3D_SurfaceBytes(back), 4, 4), {0, 255, 0, 255}, "the other thread's frame");
    EXPECT_EQ(SmallQuadFrame(0xFF0000FF), D3D_OK);
    ExpectPixel(Pixel(PLAT_D3D_SurfaceBytes(back), 4, 4), {0, 0, 255, 255}, "the main thread again");
    back->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(GlTargets, AThreadThatOnlyReleasesResourcesLeavesTheContextToTheOneThatDraws)
{
    Begin();
    device_->EndScene();
    EXPECT_EQ(SmallQuadFrame(0xFFFF0000), D3D_OK);
    // The main thread loads a world meanwhile: it makes and releases resources and draws nothing.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(SmallQuadFrameOnAnotherThread(0xFF00FF00), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetRenderTarget(0, &back), D3D_OK);
    ExpectPixel(Pixel(PLAT_D3D_SurfaceBytes(back), 4, 4), {0, 255, 0, 255}, "the drawing thread's frame");
    back->Release();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(GlTargets, TwoDevicesDrawingInTurnKeepTheirOwnTargetsAndBuffers)
{
    Begin();
    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_, 16, 16);
    IDirect3DDevice9* second = nullptr;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x46, &parameters, &second), D3D_OK);
    second->BeginScene();
    second->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    second->SetRenderState(D3DRS_LIGHTING, FALSE);
    second->SetFVF(TEST_SCREEN_FVF);
    const TEST_ScreenVertex strip[4] = {{0, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                                        {8, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                                        {0, 8, 0.5f, 1, 0xFF00FF00, 0, 0},
                                        {8, 8, 0.5f, 1, 0xFF00FF00, 0, 0}};
    Quad(0, 0, 8, 8, 0xFFFF0000);
    ASSERT_EQ(second->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(TEST_ScreenVertex)), D3D_OK);
    Quad(8, 0, 16, 8, 0xFFFFFF00);
    second->EndScene();
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(second->GetRenderTarget(0, &back), D3D_OK);
    const std::vector<BYTE> small = PLAT_D3D_SurfaceBytes(back);
    back->Release();
    EXPECT_EQ(second->Release(), 0u);
    const std::vector<BYTE> frame = Finish();
    ExpectPixel(Pixel(small, 4, 4, 16), {0, 255, 0, 255}, "second device's quad");
    ExpectPixel(Pixel(small, 12, 12, 16), {0, 0, 255, 255}, "second device's clear");
    ExpectPixel(Pixel(frame, 4, 4), {255, 0, 0, 255}, "first device, before");
    ExpectPixel(Pixel(frame, 12, 4), {255, 255, 0, 255}, "first device, after");
}

// Under gl a copy of the same size is made between the rasterised copies, a scaled one between the host
// copies: each destination pixel takes the source pixel under its centre either way.
TEST_F(GlTargets, StretchRectSamplesThePixelCentresOfItsRectangles)
{
    Begin();
    ASSERT_EQ(device_->GetRenderTarget(0, &back_), D3D_OK);
    IDirect3DTexture9* a = MakeTexture(4, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DTexture9* b = MakeTexture(5, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DSurface9* sa = nullptr;
    IDirect3DSurface9* sb = nullptr;
    a->GetSurfaceLevel(0, &sa);
    b->GetSurfaceLevel(0, &sb);
    // Each source column its own colour, row 1 brighter than row 0.
    ASSERT_EQ(device_->SetRenderTarget(0, sa), D3D_OK);
    for (LONG x = 0; x < 4; ++x)
        for (LONG y = 0; y < 2; ++y)
        {
            const D3DRECT pixel{x, y, x + 1, y + 1};
            ASSERT_EQ(device_->Clear(1, &pixel, D3DCLEAR_TARGET, 0xFF000000u | (y + 1) << 8 | DWORD(x + 1), 1.0f, 0),
                      D3D_OK);
        }
    ASSERT_EQ(device_->SetRenderTarget(0, sb), D3D_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    // Four columns onto three: centres 0, 2 and 3. Then two columns copied as they are, one row down.
    const RECT narrow{0, 0, 3, 1};
    ASSERT_EQ(device_->StretchRect(sa, nullptr, sb, &narrow, D3DTEXF_POINT), D3D_OK);
    const RECT from{1, 0, 3, 1};
    const RECT to{3, 1, 5, 2};
    ASSERT_EQ(device_->StretchRect(sa, &from, sb, &to, D3DTEXF_NONE), D3D_OK);
    ASSERT_EQ(device_->SetRenderTarget(0, back_), D3D_OK);
    Finish();
    const std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(sb);
    std::vector<DWORD> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    // Two rows onto one: the centre falls on row 1.
    EXPECT_EQ(words, (std::vector<DWORD>{0xFF000201u, 0xFF000203u, 0xFF000204u, 0xFF000000u, 0xFF000000u, //
                                         0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000102u, 0xFF000103u}));
    sa->Release();
    sb->Release();
}

} // namespace gl_targets_test
