// A headless Direct3D device for tests: a window, the adapter object and a device, all released at the end;
// the device's test control starts from its defaults.
#pragma once

#include "platform/d3d9_control.h"

#include <gtest/gtest.h>

// Windowed presentation parameters of the size given, A8R8G8B8 with a D24S8 depth-stencil.
D3DPRESENT_PARAMETERS TestPresentParameters(HWND window, UINT width = 64, UINT height = 64,
                                            UINT interval = D3DPRESENT_INTERVAL_IMMEDIATE);

// Writes bytes at the start of a lockable texture level.
void FillLevel(IDirect3DTexture9* texture, UINT level, const std::vector<BYTE>& bytes);
// The bytes of a texture level of any pool.
std::vector<BYTE> LevelBytes(IDirect3DTexture9* texture, UINT level);
// The bytes a draw's stream holds for `count` vertices from vertex `first`, as the device has them now;
// empty (a failure) when the stream has no buffer or the vertices lie beyond it.
std::vector<BYTE> StreamBytes(const PLAT_D3DDrawRecord& draw, UINT stream, UINT first, UINT count);

class D3DDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the device (released at the end); false when creation failed.
    bool CreateDevice(DWORD behaviour = 0x46, UINT width = 64, UINT height = 64,
                      UINT interval = D3DPRESENT_INTERVAL_IMMEDIATE);
    // A texture, vertex buffer or surface the test owns, released at the end.
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    IDirect3DVertexBuffer9* MakeVertexBuffer(UINT bytes, DWORD usage, DWORD fvf, D3DPOOL pool);
    IDirect3DIndexBuffer9* MakeIndexBuffer(const std::vector<WORD>& indices, DWORD usage, D3DPOOL pool);
    // A system-memory A8R8G8B8 surface of the screen's size, for GetFrontBufferData.
    IDirect3DSurface9* MakeScreenSurface();
    // Drops a reference the test keeps (made by the helpers above) before the end.
    void Drop(IDirect3DUnknown9* object);

    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;

private:
    std::vector<IDirect3DUnknown9*> owned_;
};
