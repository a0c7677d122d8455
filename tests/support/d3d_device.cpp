/*
 * Builds the Direct3D side of a test in two steps: SetUp makes the window and the adapter object,
 * and the test then calls CreateDevice before any of the Make helpers. What the helpers create
 * goes into owned_, which TearDown empties before it releases the device, unless Drop took an
 * object out earlier. The free functions copy bytes into and out of textures and vertex buffers
 * for comparison.
 */
#include "tests/support/d3d_device.h"

#include "tests/support/window_journal.h"

#include <algorithm>
#include <cstring>

D3DPRESENT_PARAMETERS TestPresentParameters(HWND window, UINT width, UINT height, UINT interval)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = width;
    parameters.BackBufferHeight = height;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.PresentationInterval = interval;
    return parameters;
}

// The bytes go in as one run from the start of the level, so the caller lays out the rows with the
// level's pitch and passes no more than the level holds. A failed lock ends this function, not the
// calling test.
void FillLevel(IDirect3DTexture9* texture, UINT level, const std::vector<BYTE>& bytes)
{
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    std::memcpy(locked.pBits, bytes.data(), bytes.size());
    texture->UnlockRect(level);
}

std::vector<BYTE> LevelBytes(IDirect3DTexture9* texture, UINT level)
{
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(level, &surface), D3D_OK);
    std::vector<BYTE> bytes = PLAT_D3D_SurfaceBytes(surface);
    // GetSurfaceLevel added a reference; keeping it would leave the texture alive after its owner
    // released it.
    surface->Release();
    return bytes;
}

std::vector<BYTE> StreamBytes(const PLAT_D3DDrawRecord& draw, UINT stream, UINT first, UINT count)
{
    const PLAT_D3DStreamRecord& record = draw.streams[stream];
    D3DVERTEXBUFFER_DESC desc{};
    if (!record.buffer || record.buffer->GetDesc(&desc) != D3D_OK)
    {
        ADD_FAILURE() << "stream " << stream << " has no buffer";
        return {};
    }
    // With offset 16, stride 20, first 2 and count 3, begin is 16 + 40 = 56 and length is 60, so
    // the buffer must hold at least 116 bytes.
    const std::size_t begin = record.offset + std::size_t{first} * record.stride;
    const std::size_t length = std::size_t{count} * record.stride;
    if (begin + length > desc.Size)
    {
        ADD_FAILURE() << "vertices " << first << " + " << count << " beyond the buffer";
        return {};
    }
    void* data = nullptr;
    // Sizes 0, 0 lock the whole buffer, which is why begin is added to the pointer afterwards. The
    // copy is made before Unlock, while the pointer is still valid.
    EXPECT_EQ(record.buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    const BYTE* bytes = static_cast<const BYTE*>(data) + begin;
    std::vector<BYTE> copy(bytes, bytes + length);
    record.buffer->Unlock();
    return copy;
}

void D3DDeviceTest::SetUp()
{
    PLAT_D3D_ResetControl();
    window_ = CreateJournalWindow(WS_POPUP | WS_VISIBLE, 64, 64);
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
}

void D3DDeviceTest::TearDown()
{
    // Resources hold references to their device, so they go first; otherwise the count checked
    // below could not reach zero.
    for (IDirect3DUnknown9* object : owned_)
    {
        object->Release();
    }
    owned_.clear();
    if (device_)
    {
        // A count other than 0 means that the test still holds something of the device, and fails
        // it.
        EXPECT_EQ(device_->Release(), 0u);
    }
    if (d3d_)
    {
        d3d_->Release();
    }
    DestroyWindow(window_);
    TakeJournal();
    PLAT_D3D_ResetControl();
}

// Call it at most once in a test: device_ keeps the single reference that TearDown releases.
bool D3DDeviceTest::CreateDevice(DWORD behaviour, UINT width, UINT height, UINT interval)
{
    D3DPRESENT_PARAMETERS parameters = TestPresentParameters(window_, width, height, interval);
    return SUCCEEDED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, behaviour, &parameters, &device_));
}

IDirect3DTexture9* D3DDeviceTest::MakeTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                              D3DPOOL pool)
{
    IDirect3DTexture9* texture = nullptr;
    // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a failure the
    // caller gets null, and nothing is added to owned_.
    EXPECT_EQ(device_->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr), D3D_OK);
    if (texture)
    {
        owned_.push_back(texture);
    }
    return texture;
}

IDirect3DVertexBuffer9* D3DDeviceTest::MakeVertexBuffer(UINT bytes, DWORD usage, DWORD fvf, D3DPOOL pool)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(bytes, usage, fvf, pool, &buffer, nullptr), D3D_OK);
    if (buffer)
    {
        owned_.push_back(buffer);
    }
    return buffer;
}

IDirect3DIndexBuffer9* D3DDeviceTest::MakeIndexBuffer(const std::vector<WORD>& indices, DWORD usage, D3DPOOL pool)
{
    IDirect3DIndexBuffer9* buffer = nullptr;
    // Two bytes for each 16-bit index: six indices take 12 bytes.
    const UINT bytes = static_cast<UINT>(indices.size() * 2);
    EXPECT_EQ(device_->CreateIndexBuffer(bytes, usage, D3DFMT_INDEX16, pool, &buffer, nullptr), D3D_OK);
    if (!buffer)
    {
        return nullptr;
    }
    owned_.push_back(buffer);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices.data(), bytes);
    buffer->Unlock();
    return buffer;
}

IDirect3DSurface9* D3DDeviceTest::MakeScreenSurface()
{
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(PLAT_SCREEN_WIDTH, PLAT_SCREEN_HEIGHT, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &surface, nullptr),
              D3D_OK);
    if (surface)
    {
        owned_.push_back(surface);
    }
    return surface;
}

void D3DDeviceTest::Drop(IDirect3DUnknown9* object)
{
    const auto found = std::find(owned_.begin(), owned_.end(), object);
    ASSERT_NE(found, owned_.end());
    // Taken off the list before the release, so that TearDown does not release it a second time.
    // An object that is not on the list fails the check above and keeps its reference.
    owned_.erase(found);
    object->Release();
}
