// Frames of the headless device: reset, the lost-device cycle, queries, presentation pacing, the journal.
#include "platform/d3d9_control.h"
#include "platform/d3d9_lock.h"
#include "platform/d3dx.h"

#include "tests/support/d3d_device.h"
#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace d3d9_frame_test
{
using D3DFrame = D3DDeviceTest;

// Three obstacles to a reset are removed one at a time, with a refused attempt before each
// removal, so every refusal shows that what is left is enough to block it. The managed texture
// stays alive and bound throughout and must not count as an obstacle.
TEST_F(D3DFrame, ResetWaitsForDefaultPoolResourcesAndRestoresDefaults)
{
    ASSERT_TRUE(CreateDevice());
    IDirect3DTexture9* managed = MakeTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    IDirect3DTexture9* target = MakeTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT);
    IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT);
    IDirect3DSurface9* level = nullptr;
    target->GetSurfaceLevel(0, &level);
    device_->SetRenderTarget(0, level);
    // From here the render target binding and the texture itself keep the level alive, not this
    // reference.
    level->Release();
    device_->SetTexture(0, managed);
    device_->SetStreamSource(0, buffer, 0, 16);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_, 32, 16);
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
    Drop(buffer);
    // The buffer is gone, but the program still holds the render target texture.
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL);
    // Taken before the target is dropped, so that the next refusal has the back buffer as its one
    // remaining cause.
    IDirect3DSurface9* back = nullptr;
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    Drop(target); // still bound as the render target, but the program holds no reference
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_INVALIDCALL) << "the back buffer is still held";
    back->Release();
    EXPECT_EQ(PLAT_D3D_Refusals()["IDirect3DDevice9::Reset"], 3u);

    // After success the device is back at its defaults: culling is counter-clockwise again, stage
    // 0 has no texture, and the back buffer has the new 32 by 16 size.
    ASSERT_EQ(device_->Reset(&parameters), D3D_OK); // a managed texture survives a reset
    DWORD cull = 0;
    device_->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
    IDirect3DBaseTexture9* bound = nullptr;
    device_->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 16u);
    back->Release();
}

// Follows the whole cycle: lost, then ready to be reset, then working again. The return codes are
// checked at each step because a program decides from them whether to wait or to reset.
TEST_F(D3DFrame, LostDeviceIgnoresDrawsUntilReset)
{
    ASSERT_TRUE(CreateDevice());
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    device_->SetFVF(0x44);
    std::vector<float> quad(4 * 5, 0.0f);
    // The argument is how many presents report the loss before the device may be reset. The first
    // present leaves the state at lost, and the second moves it to not reset.
    PLAT_D3D_LoseDevice(2);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    device_->BeginScene();
    // Four vertices of five floats, 20 bytes each, make the two triangles of the strip. On a lost
    // device the draw still reports success but leaves nothing in the journal.
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), 20), D3D_OK);
    device_->EndScene();
    EXPECT_TRUE(PLAT_D3D_CurrentFrame(device_).empty());
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_);
    // One of the two presents is still outstanding, so the reset fails with the lost code and
    // changes nothing.
    EXPECT_EQ(device_->Reset(&parameters), D3DERR_DEVICELOST) << "not resettable yet";
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // Makes a single reset fail. The device must stay in the not-reset state, so that the same
    // call can simply be tried again and succeed.
    PLAT_D3D_FailNextReset();
    EXPECT_TRUE(FAILED(device_->Reset(&parameters)));
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device_->Reset(&parameters), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    // Presents on a lost device are not counted, and failures that come from the loss are not
    // refusals.
    EXPECT_EQ(PLAT_D3D_PresentCount(device_), 0u);
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// Covers both answers a program must handle: a result that arrives late, and a device that offers
// no occlusion queries.
TEST_F(D3DFrame, QueriesAnswerNotReadyAsScriptedThenTheCount)
{
    ASSERT_TRUE(CreateDevice());
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
    PLAT_D3D_SetOcclusionSamples(1234);
    // Scripts two unready answers, so the first two GetData calls return S_FALSE and the third
    // delivers the count of 1234.
    PLAT_D3D_QueryNotReadyFor(2);
    query->Issue(D3DISSUE_BEGIN);
    query->Issue(D3DISSUE_END);
    DWORD samples = 0;
    EXPECT_EQ(query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH), S_OK);
    EXPECT_EQ(samples, 1234u);
    EXPECT_EQ(query->Release(), 0u);

    PLAT_D3D_SetProfile(PLAT_D3D_Profile(PLAT_D3DProfileId::Default));
    // The default profile with one capability taken away. It is set before the second device is
    // created, and that device is the one asked.
    PLAT_D3DProfile none = PLAT_D3D_Profile(PLAT_D3DProfileId::Default);
    none.occlusionQueries = false;
    PLAT_D3D_SetProfile(none);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_);
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x46, &parameters, &device), D3D_OK);
    // A null result pointer asks only whether the query type is available, so no query is created.
    EXPECT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3DERR_NOTAVAILABLE);
    device->Release();
    d3d->Release();
}

// Frames are held to 60 a second from their starts: a short frame waits out the rest of its 1/60 s, a frame
// late by less than a tick goes at once and keeps the schedule, a later one starts the schedule again, and
// an immediate interval never waits; nor does any present under fixed frames.
TEST_F(D3DFrame, PresentPacesFramesFromTheirStartsUnlessImmediate)
{
    // Work times are in milliseconds and present times in nanoseconds since the case's clock
    // started.
    struct Frame
    {
        ULONGLONG workMs;    // the frame's work before its present
        ULONGLONG presentNs; // the clock when the present returns
    };
    struct PacingCase
    {
        UINT interval;
        std::vector<Frame> frames;
        // Has a default so that just the row that needs fixed frames has to name it.
        bool fixedFrames = false;
    };
    // In the first row the present at 5 ms makes the next due at 21.67, seen as 22, and then at
    // 38.33, seen as 39. The 20 ms frame ends at 59, late for 55 by less than a tick, so the
    // following one is still due at 71.67. The 40 ms frame ends at 112, more than a tick after
    // 88.33, so the schedule restarts and the next is due at 128.67, seen as 129.
    const PacingCase cases[] = {
        // The first present goes at once; its due times follow it by 1/60 s (the fake Sleep takes whole
        // milliseconds, so a wait ends on the millisecond after the due time).
        {D3DPRESENT_INTERVAL_ONE,
         {{5, 5000000}, {5, 22000000}, {5, 39000000}, {20, 59000000}, {5, 72000000}, {40, 112000000}, {5, 129000000}}},
        {D3DPRESENT_INTERVAL_DEFAULT, {{5, 5000000}, {1, 22000000}, {16, 39000000}}},
        {D3DPRESENT_INTERVAL_IMMEDIATE, {{5, 5000000}, {5, 10000000}, {5, 15000000}}},
        {D3DPRESENT_INTERVAL_ONE, {{5, 5000000}, {5, 10000000}, {1, 11000000}, {20, 31000000}}, true},
    };
    for (const PacingCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.interval << (c.fixedFrames ? " under fixed frames" : ""));
        // Each case gets a clock of its own, made before the device, so the expected times count
        // from zero and owe nothing to the previous row.
        FakeClockScope clock;
        // Optional because the scope takes effect by existing. It is declared after the clock and
        // therefore ends before it.
        std::optional<FixedFramesScope> fixed;
        if (c.fixedFrames)
        {
            fixed.emplace();
        }
        ASSERT_TRUE(CreateDevice(0x46, 64, 64, c.interval));
        for (std::size_t i = 0; i < c.frames.size(); ++i)
        {
            SCOPED_TRACE(i);
            clock.AdvanceMilliseconds(c.frames[i].workMs);
            ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            // The fake counter ticks in nanoseconds, so its raw value is compared without dividing
            // by a frequency: 5 ms of work reads as 5000000.
            EXPECT_EQ(ULONGLONG(now.QuadPart), c.frames[i].presentNs);
        }
        // Every row needs a device created with its own interval, so this one is released here,
        // and the pointer is cleared so that the fixture keeps no stale one.
        device_->Release();
        device_ = nullptr;
    }
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

TEST_F(D3DFrame, GammaRampAndFrontBufferHoldTheLastPresent)
{
    ASSERT_TRUE(CreateDevice());
    D3DGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i)
    {
        // Every entry of a channel differs, so a shifted or truncated copy would show. The
        // largest, 255 * 256 + 1 = 65281, still fits a WORD.
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 256 + 1);
    }
    device_->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    D3DGAMMARAMP back{};
    device_->GetGammaRamp(0, &back);
    EXPECT_EQ(std::memcmp(&ramp, &back, sizeof ramp), 0);

    // Two frames of different colours, red and then green, tell the last present from an earlier
    // one.
    for (D3DCOLOR colour : {0xFFFF0000u, 0xFF00FF00u})
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1.0f, 0);
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    IDirect3DSurface9* screen = MakeScreenSurface();
    ASSERT_EQ(device_->GetFrontBufferData(0, screen), D3D_OK);
    const std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(screen);
    DWORD pixel;
    // Reads the pixel at column 10 of row 10, with rows PLAT_SCREEN_WIDTH pixels long and four
    // bytes to a pixel. Copying it out avoids reading a DWORD through a byte pointer.
    std::memcpy(&pixel, bytes.data() + (10 * PLAT_SCREEN_WIDTH + 10) * 4, 4);
    EXPECT_EQ(pixel, 0xFF00FF00u);
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// One thread runs whole frames while the other creates, fills, binds and frees textures on the
// same device. Nothing here takes a lock, so the device's own calls have to keep its state
// consistent.
TEST_F(D3DFrame, ASecondThreadPresentsWhileTheFirstMakesResources)
{
    ASSERT_TRUE(CreateDevice());
    constexpr int kFrames = 40;
    std::thread player(
        [this]
        {
            for (int frame = 0; frame < kFrames; ++frame)
            {
                device_->BeginScene();
                device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u | DWORD(frame), 1.0f, 0);
                device_->EndScene();
                device_->Present(nullptr, nullptr, nullptr, nullptr);
            }
        });
    for (int i = 0; i < kFrames; ++i)
    {
        IDirect3DTexture9* texture = nullptr;
        // Zero levels asks for the full mip chain. Only the top level is locked, and the fill
        // below covers its 16 * 16 * 4 = 1024 bytes.
        ASSERT_EQ(device_->CreateTexture(16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        std::memset(locked.pBits, i, 16 * 16 * 4);
        texture->UnlockRect(0);
        device_->SetTexture(0, texture);
        // The binding must be gone before the release, which expects to drop the last reference.
        device_->SetTexture(0, nullptr);
        EXPECT_EQ(texture->Release(), 0u);
    }
    // The counts are read after the join, when all 40 presents have been made.
    player.join();
    EXPECT_EQ(PLAT_D3D_PresentCount(device_), unsigned(kFrames));
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// The player thread sets state and draws under the lock, while this thread keeps setting the same
// state to other values. If one of those calls got in between, the draw's record would carry the
// wrong format or depth state.
TEST_F(D3DFrame, TheDeviceLockKeepsAnotherThreadsCallsOutOfASequence)
{
    ASSERT_TRUE(CreateDevice());
    // Only watched states are stored with a draw, so this is what puts the depth state into each
    // record.
    PLAT_D3D_WatchStates({D3DRS_ZENABLE});
    constexpr int kDraws = 1000;
    // The scene is opened before the thread starts and closed after it is joined, with no present
    // between, so that all 1000 draws land in the current frame.
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    std::atomic<bool> done{false};
    std::thread player(
        [this, &done]
        {
            // Each vertex is five floats, 20 bytes: four for the transformed position and one slot
            // for the colour.
            const float triangle[3][5] = {{0, 0, 0, 1, 0}, {8, 0, 0, 1, 0}, {0, 8, 0, 1, 0}};
            for (int draw = 0; draw < kDraws; ++draw)
            {
                // Held for one pass of the loop and released at its end, so the other thread can
                // get in between sequences but not inside one.
                PLAT_D3DDeviceLock hold(device_);
                device_->SetRenderState(D3DRS_ZENABLE, FALSE);
                device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
                // A sequence as long as the video's own between its first state and its draw.
                for (DWORD stage = 0; stage < 8; ++stage)
                {
                    device_->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
                    device_->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
                }
                device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]);
            }
            done = true;
        });
    // This side does not take the lock itself. The test depends on plain device calls waiting
    // while another thread holds it.
    while (!done)
    {
        device_->SetRenderState(D3DRS_ZENABLE, TRUE);
        device_->SetFVF(D3DFVF_XYZ);
    }
    player.join();
    device_->EndScene();
    const std::vector<PLAT_D3DDrawRecord> draws = PLAT_D3D_CurrentFrame(device_);
    // The count is checked too, since a lost draw would otherwise go unnoticed by the loop below.
    ASSERT_EQ(draws.size(), std::size_t(kDraws));
    for (const PLAT_D3DDrawRecord& draw : draws)
    {
        EXPECT_EQ(draw.fvf, DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
        ASSERT_EQ(draw.states.size(), 1u);
        EXPECT_EQ(draw.states[0].second, DWORD(FALSE));
    }
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// Returns a shader with one reference, which the caller must release. The checks are EXPECT
// because a fatal gtest assertion cannot be used in a function that returns a value.
IDirect3DVertexShader9* VertexShader(IDirect3DDevice9* device)
{
    static const char kText[] = "vs_1_1\ndcl_position v0\ndcl_color0 v3\nm4x4 oPos, v0, c0\nmov oD0, v3\n";
    ID3DXBuffer* tokens = nullptr;
    EXPECT_EQ(D3DXAssembleShader(kText, sizeof kText, nullptr, nullptr, 0, &tokens, nullptr), D3D_OK);
    IDirect3DVertexShader9* shader = nullptr;
    EXPECT_EQ(device->CreateVertexShader(static_cast<const DWORD*>(tokens->GetBufferPointer()), &shader), D3D_OK);
    tokens->Release();
    return shader;
}

// Draws twice with one state changed in between, then compares the records with what was bound.
// Each record has to hold the values of its own draw, not those at the end of the frame.
TEST_F(D3DFrame, JournalOfAScriptedFrame)
{
    ASSERT_TRUE(CreateDevice());
    // Format 0 of the renderer: position and first coordinates in stream 0, colour and second in stream 1.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {1, 0, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {1, 4, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END,
    };
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    // Four vertices for each stream, with strides that follow from the elements: 12 + 8 = 20 bytes
    // in the first and 4 + 8 = 12 in the second.
    IDirect3DVertexBuffer9* first = MakeVertexBuffer(4 * 20, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT);
    IDirect3DVertexBuffer9* second = MakeVertexBuffer(4 * 12, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT);
    IDirect3DIndexBuffer9* indices = MakeIndexBuffer({0, 1, 2, 0, 2, 3}, D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT);
    IDirect3DTexture9* texture = MakeTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    IDirect3DVertexShader9* shader = VertexShader(device_);
    // Set before the draws. The records list these states in this order, which the comparisons
    // below rely on.
    PLAT_D3D_WatchStates({D3DRS_ALPHABLENDENABLE, D3DRS_ZFUNC});

    device_->SetVertexDeclaration(declaration);
    device_->SetStreamSource(0, first, 0, 20);
    device_->SetStreamSource(1, second, 0, 12);
    device_->SetIndices(indices);
    // Bound at stage 1 rather than 0, so the check also shows that the record keeps the stage
    // number.
    device_->SetTexture(1, texture);
    device_->SetVertexShader(shader);
    device_->BeginScene();
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Changed after the first draw: its record must still show the default comparison, 4, while
    // the second shows D3DCMP_ALWAYS.
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    device_->EndScene();

    // Read before the present, because presenting empties the current frame and makes it the last
    // one.
    const std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    ASSERT_EQ(frame.size(), 2u);
    EXPECT_EQ(frame[0].call, "DrawIndexedPrimitive");
    EXPECT_EQ(frame[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(frame[0].primitiveCount, 2u);
    EXPECT_EQ(frame[0].vertexCount, 4u);
    EXPECT_EQ(frame[0].indices, indices);
    EXPECT_EQ(frame[0].vertexShader, shader);
    EXPECT_EQ(frame[0].pixelShader, nullptr);
    EXPECT_EQ(frame[0].declaration, declaration);
    ASSERT_EQ(frame[0].elements.size(), 4u);
    EXPECT_EQ(frame[0].elements[3].Usage, D3DDECLUSAGE_TEXCOORD);
    EXPECT_EQ(frame[0].elements[3].UsageIndex, 1);
    EXPECT_EQ(frame[0].streams[1].buffer, second);
    EXPECT_EQ(frame[0].streams[1].stride, 12u);
    EXPECT_EQ(frame[0].textures[1], texture);
    EXPECT_EQ(frame[0].states,
              (std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>>{{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_ZFUNC, 4}}));
    EXPECT_EQ(frame[1].call, "DrawPrimitive");
    EXPECT_EQ(frame[1].states[1].second, DWORD(D3DCMP_ALWAYS));

    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_TRUE(PLAT_D3D_CurrentFrame(device_).empty());
    EXPECT_EQ(PLAT_D3D_LastFrame(device_).size(), 2u);
    EXPECT_EQ(PLAT_D3D_PresentCount(device_), 1u);

    // The device must let go of the shader first, or the release below would not reach zero.
    device_->SetVertexShader(nullptr);
    device_->SetVertexDeclaration(nullptr);
    declaration->Release();
    EXPECT_EQ(shader->Release(), 0u);
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// Turning the journal off must not turn the checks off: a bad draw is still refused and counted,
// while a good one succeeds and leaves no record in either the current or the last frame.
TEST_F(D3DFrame, WithoutTheJournalDrawsAreCheckedButNotRecorded)
{
    ASSERT_TRUE(CreateDevice());
    const float triangle[3][5] = {{0, 0, 0, 1, 0}, {8, 0, 0, 1, 0}, {0, 8, 0, 1, 0}};
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    PLAT_D3D_KeepJournal(false);
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]), D3DERR_INVALIDCALL)
        << "outside a scene";
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 1u);
    device_->BeginScene();
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]), D3D_OK);
    device_->EndScene();
    EXPECT_TRUE(PLAT_D3D_CurrentFrame(device_).empty());
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_TRUE(PLAT_D3D_LastFrame(device_).empty());

    // Clears the refusal counted above as well as restoring the journal, which is why the final
    // count is zero. The device stays usable across it.
    PLAT_D3D_ResetControl();
    device_->BeginScene();
    EXPECT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof triangle[0]), D3D_OK);
    device_->EndScene();
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), 1u) << "the control's reset keeps the journal again";
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u);
}

// Each row builds a device under its own profile and varies one stage's argument and result. The
// temporary register is accepted, as a source or as a destination, only with the profile that has
// it.
TEST_F(D3DFrame, ValidateDeviceChecksTheStageProgramAgainstTheProfile)
{
    struct ValidateCase
    {
        PLAT_D3DProfileId profile;
        DWORD argument;
        DWORD result;
        HRESULT expected;
    };
    const ValidateCase cases[] = {
        {PLAT_D3DProfileId::NoPixelShaders, D3DTA_TEXTURE, D3DTA_CURRENT, D3D_OK},
        {PLAT_D3DProfileId::NoPixelShaders, D3DTA_TEMP, D3DTA_CURRENT, D3DERR_UNSUPPORTEDCOLORARG},
        {PLAT_D3DProfileId::NoPixelShaders, D3DTA_TEXTURE, D3DTA_TEMP, D3DERR_UNSUPPORTEDCOLORARG},
        {PLAT_D3DProfileId::NoPixelShadersWithTempReg, D3DTA_TEMP, D3DTA_CURRENT, D3D_OK},
        {PLAT_D3DProfileId::NoPixelShadersWithTempReg, D3DTA_CONSTANT, D3DTA_TEMP, D3D_OK},
    };
    for (const ValidateCase& c : cases)
    {
        // Must come before the device is created, so that the device is made under the row's
        // profile.
        PLAT_D3D_SetProfile(PLAT_D3D_Profile(c.profile));
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_);
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window_, 0x26, &parameters, &device), D3D_OK);
        device->SetFVF(0x412);
        // All rows share this operation, so the different answers come from the profile, the
        // argument and the result register.
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_LERP);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, c.argument);
        device->SetTextureStageState(1, D3DTSS_RESULTARG, c.result);
        DWORD passes = 0;
        EXPECT_EQ(device->ValidateDevice(&passes), c.expected);
        device->Release();
        d3d->Release();
    }
}

} // namespace d3d9_frame_test
