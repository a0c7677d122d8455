// What the strict headless device refuses: each row one call, D3DERR_INVALIDCALL, one refusal counted
// under the call's name.
#include "platform/d3d9_control.h"

#include "tests/support/d3d_device.h"

#include <gtest/gtest.h>

#include <functional>

namespace d3d9_refusals_test
{
// The rows' functions receive the fixture by reference, so the window and the buffers they use are
// public here.
class D3DRefusals : public D3DDeviceTest
{
public:
    HWND Window() const { return window_; }

    // Leaves a device on which a plain draw is accepted: format, stream and indices bound,
    // lighting off, scene open. Each row then breaks one rule, so its refusal has one cause.
    void Prepare()
    {
        ASSERT_TRUE(CreateDevice());
        // Three vertices of FVF 0x142 (position, colour, one coordinate pair: 24 bytes).
        vertices_ = MakeVertexBuffer(3 * 24, D3DUSAGE_WRITEONLY, 0x142, D3DPOOL_DEFAULT);
        // Index 3 is one more than the last of the three vertices. The rows use it to go out of
        // range without a second index buffer.
        indices_ = MakeIndexBuffer({0, 1, 2, 3}, D3DUSAGE_WRITEONLY, D3DPOOL_DEFAULT);
        ASSERT_EQ(device_->SetFVF(0x142), D3D_OK);
        ASSERT_EQ(device_->SetStreamSource(0, vertices_, 0, 24), D3D_OK);
        ASSERT_EQ(device_->SetIndices(indices_), D3D_OK);
        // The fixed vertex stage is refused with lighting on, so every other draw needs it off.
        ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
    }

protected:
    void SetUp() override
    {
        // The base fixture is set up first because Prepare creates the device through it.
        D3DDeviceTest::SetUp();
        Prepare();
    }

public:
    IDirect3DVertexBuffer9* vertices_ = nullptr;
    IDirect3DIndexBuffer9* indices_ = nullptr;
};

// The call string is the key under which the refusal is expected in the counts, so it must match
// the interface and method exactly.
struct RefusalCase
{
    const char* name;
    const char* call;
    std::function<HRESULT(D3DRefusals&, IDirect3DDevice9*)> run;
};

// The caller owns the returned reference. The creation result is not checked, so the pointer stays
// null if the texture was refused.
IDirect3DTexture9* Texture(IDirect3DDevice9* device, UINT size, UINT levels, D3DFORMAT format, D3DPOOL pool)
{
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(size, size, levels, 0, format, pool, &texture, nullptr);
    return texture;
}

// Takes over both references and releases them after the call, so the textures of one row do not
// live on into the next.
HRESULT UpdateBetween(IDirect3DDevice9* device, IDirect3DTexture9* from, IDirect3DTexture9* to)
{
    const HRESULT result = device->UpdateTexture(from, to);
    from->Release();
    to->Release();
    return result;
}

TEST_F(D3DRefusals, EachRefusedCallIsCountedUnderItsName)
{
    // With three vertices and indices 0 to 3, a triangle from vertex 1 needs vertices 1 to 3, and
    // one from index 2 needs indices 2 to 4. Starting at index 1 reaches vertex 3. Announcing two
    // vertices from 1 excludes index 0, and a base of 1 turns 0, 1, 2 into 1, 2, 3.
    const RefusalCase cases[] = {
        {"reset with a default-pool texture alive", "IDirect3DDevice9::Reset",
         [](D3DRefusals& t, IDirect3DDevice9* d)
         {
             D3DPRESENT_PARAMETERS parameters = TestPresentParameters(t.Window());
             return d->Reset(&parameters);
         }},
        {"discard lock of a static buffer", "IDirect3DVertexBuffer9::Lock",
         [](D3DRefusals& t, IDirect3DDevice9*)
         {
             void* data;
             // Discarding needs a dynamic buffer, and this one was made write-only. The
             // no-overwrite row below rests on the same rule.
             return t.vertices_->Lock(0, 24, &data, D3DLOCK_DISCARD);
         }},
        {"no-overwrite lock of a static buffer", "IDirect3DIndexBuffer9::Lock",
         [](D3DRefusals& t, IDirect3DDevice9*)
         {
             void* data;
             return t.indices_->Lock(0, 2, &data, D3DLOCK_NOOVERWRITE);
         }},
        {"lock past the end", "IDirect3DVertexBuffer9::Lock",
         [](D3DRefusals& t, IDirect3DDevice9*)
         {
             void* data;
             // 60 + 24 = 84 bytes, past the buffer's 3 * 24 = 72.
             return t.vertices_->Lock(60, 24, &data, 0);
         }},
        {"draw past the bound vertices", "IDirect3DDevice9::DrawPrimitive",
         [](D3DRefusals&, IDirect3DDevice9* d) { return d->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1); }},
        {"indexed draw past the bound indices", "IDirect3DDevice9::DrawIndexedPrimitive",
         [](D3DRefusals&, IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 2, 1); }},
        {"an index at the bound vertex count", "IDirect3DDevice9::DrawIndexedPrimitive",
         [](D3DRefusals&, IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1); }},
        {"an index outside the announced range", "IDirect3DDevice9::DrawIndexedPrimitive",
         [](D3DRefusals&, IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 1, 2, 0, 1); }},
        {"a base vertex that pushes indices out", "IDirect3DDevice9::DrawIndexedPrimitive",
         [](D3DRefusals&, IDirect3DDevice9* d) { return d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 3, 0, 1); }},
        {"a stride shorter than the format", "IDirect3DDevice9::DrawPrimitive",
         [](D3DRefusals& t, IDirect3DDevice9* d)
         {
             // The format needs 24 bytes per vertex. A single point stays well inside the buffer,
             // so the stride alone is at fault.
             d->SetStreamSource(0, t.vertices_, 0, 20);
             return d->DrawPrimitive(D3DPT_POINTLIST, 0, 1);
         }},
        {"the fixed vertex stage with lighting", "IDirect3DDevice9::DrawPrimitive",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             d->SetRenderState(D3DRS_LIGHTING, TRUE);
             return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
         }},
        {"a draw outside a scene", "IDirect3DDevice9::DrawPrimitive",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             d->EndScene();
             return d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
         }},
        {"a scene inside a scene", "IDirect3DDevice9::BeginScene",
         [](D3DRefusals&, IDirect3DDevice9* d) { return d->BeginScene(); }},
        {"update from a managed texture", "IDirect3DDevice9::UpdateTexture",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             // The source has to be in system memory. Size, format and level count agree, which
             // leaves the pool as the cause.
             return UpdateBetween(d, Texture(d, 8, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED),
                                  Texture(d, 8, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
         }},
        {"update between formats", "IDirect3DDevice9::UpdateTexture",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             return UpdateBetween(d, Texture(d, 8, 1, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM),
                                  Texture(d, 8, 1, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
         }},
        {"update between level counts", "IDirect3DDevice9::UpdateTexture",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             return UpdateBetween(d, Texture(d, 8, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM),
                                  Texture(d, 8, 3, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT));
         }},
        {"more levels than the chain", "IDirect3DDevice9::CreateTexture",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             IDirect3DTexture9* texture = nullptr;
             // An 8 by 8 texture has four levels, 8, 4, 2 and 1, so five is one too many.
             return d->CreateTexture(8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
         }},
        {"a render target outside the default pool", "IDirect3DDevice9::CreateTexture",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             IDirect3DTexture9* texture = nullptr;
             return d->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                     nullptr);
         }},
        {"a depth texture outside the default pool", "IDirect3DDevice9::CreateTexture",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             IDirect3DTexture9* texture = nullptr;
             return d->CreateTexture(8, 8, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, D3DPOOL_SYSTEMMEM, &texture, nullptr);
         }},
        {"a palettised texture", "IDirect3DDevice9::CreateTexture",
         [](D3DRefusals&, IDirect3DDevice9* d)
         {
             IDirect3DTexture9* texture = nullptr;
             return d->CreateTexture(8, 8, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &texture, nullptr);
         }},
    };
    for (const RefusalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const unsigned before = PLAT_D3D_Refusals()[c.call];
        // The total is checked beside the named count, so a call that is also counted under a
        // second name fails the row.
        const unsigned total = PLAT_D3D_RefusalCount();
        EXPECT_EQ(c.run(*this, device_), D3DERR_INVALIDCALL);
        EXPECT_EQ(PLAT_D3D_Refusals()[c.call], before + 1);
        EXPECT_EQ(PLAT_D3D_RefusalCount(), total + 1);
        // Back to the state every row starts from.
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetStreamSource(0, vertices_, 0, 24);
        // A row may have closed the scene. Ending and beginning again leaves one open in either
        // case, and since the counts are read afresh for each row, these calls cannot disturb the
        // next.
        device_->EndScene();
        device_->BeginScene();
    }
    // None of the refused draws may reach the journal.
    EXPECT_TRUE(PLAT_D3D_CurrentFrame(device_).empty());
}

// The counterpart of the refusals: calls that go right up to the limits and must pass, so the
// checks are not too strict by one.
TEST_F(D3DRefusals, TheSameCallsWithinRangeAreAccepted)
{
    const unsigned before = PLAT_D3D_RefusalCount();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    // A line from vertex 1 uses vertices 1 and 2, the last one there is.
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINESTRIP, 1, 1), D3D_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
    EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_POINTLIST, 0, 0, 3, 0, 3), D3D_OK);
    void* data = nullptr;
    // 48 + 24 = 72, exactly the end of the buffer.
    EXPECT_EQ(vertices_->Lock(48, 24, &data, D3DLOCK_NOSYSLOCK), D3D_OK);
    vertices_->Unlock();
    EXPECT_EQ(PLAT_D3D_RefusalCount(), before);
    // Four draws were made, and the lock leaves no record.
    EXPECT_EQ(PLAT_D3D_CurrentFrame(device_).size(), 4u);
}

} // namespace d3d9_refusals_test
