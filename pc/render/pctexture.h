// One device texture of the renderer: kind 1 is one managed texture; kind 2 a system-memory copy plus a
// default-pool texture filled from it with UpdateTexture, so that it survives a device reset. A palettised
// texture keeps its index bytes and is expanded to 32-bit colours when bound after its palette changed.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>
#include <vector>

struct TEX_ImageInfo;

inline constexpr std::uint32_t PCT_KIND_MANAGED = 1;
inline constexpr std::uint32_t PCT_KIND_COPIED = 2;

class PCTexture
{
public:
    PCTexture() = default;
    ~PCTexture() { Release(); }
    PCTexture(const PCTexture&) = delete;
    PCTexture& operator=(const PCTexture&) = delete;
    PCTexture(PCTexture&& other) noexcept;
    PCTexture& operator=(PCTexture&& other) noexcept;

    // Kind 0 makes only the default-pool texture (marked kind 2).
    HRESULT Create(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, std::uint32_t newKind);
    HRESULT CreateDepth(UINT width, UINT height, D3DFORMAT format);
    // D3DERR_INVALIDCALL for a format code or depth that has no format.
    HRESULT Load(const TEX_ImageInfo& descriptor);
    // 256 colours in the device's order (red in byte 2 after the swap this does).
    void ApplyPalette(const std::uint32_t* colours);
    void CopyFrom(const PCTexture& source);
    void RestoreAfterReset();
    // Releases the device texture, the depth surface and the copy (the index bytes stay).
    void Release();
    // Before a reset: the default-pool objects go and the copy is marked wholly dirty.
    void ReleaseForReset();

    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* depth = nullptr;
    std::vector<std::uint8_t> indices;
    std::uint32_t palettised = 0;
    std::int32_t palette = 0;
    std::uint32_t paletteDirty = 1;
    IDirect3DTexture9* copy = nullptr;
    std::uint32_t kind = PCT_KIND_COPIED;
};
