#include "pc/render/pctexture.h"

#include "engine/display/teximage.h"
#include "pc/render/pcd3derror.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pctexturemanager.h"
#include "platform/d3dx.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr int kSwitchTextureDetail = 10;
constexpr std::uint8_t kBumpMap = 0x33;

template <class T> void ReleaseAndNull(T*& object)
{
    if (object)
    {
        object->Release();
        object = nullptr;
    }
}

struct LoadFormat
{
    D3DFORMAT format;
    std::uint32_t texelBytes; // 0 for the block formats
    std::uint32_t blockBytes; // per 4 x 4 block
    bool palettised;
};

bool FormatOf(const TEX_ImageInfo& d, LoadFormat* out)
{
    switch (d.subFormat >> 4)
    {
    case 6:
        *out = {D3DFMT_DXT1, 0, 8, false};
        return true;
    case 7:
        *out = {D3DFMT_DXT3, 0, 16, false};
        return true;
    case 8:
        *out = {D3DFMT_DXT5, 0, 16, false};
        return true;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        break;
    default:
        return false;
    }
    switch (d.depth)
    {
    case 4:
    case 8:
        *out = {D3DFMT_A8R8G8B8, 4, 0, true};
        return true;
    case 16:
        *out = {d.subFormat == kBumpMap ? D3DFMT_V8U8 : D3DFMT_A8L8, 2, 0, false};
        return true;
    case 24:
    case 32:
        *out = {D3DFMT_A8R8G8B8, 4, 0, false};
        return true;
    default:
        return false;
    }
}

// Bytes of one level of the source data.
std::uint64_t LevelBytes(const LoadFormat& f, std::uint32_t w, std::uint32_t h, std::uint32_t depth)
{
    if (f.texelBytes == 0)
    {
        return static_cast<std::uint64_t>(std::max(w / 4, 1u)) * std::max(h / 4, 1u) * f.blockBytes;
    }
    if (f.palettised)
    {
        return static_cast<std::uint64_t>(w) * h; // unpacked to one byte per texel
    }
    return static_cast<std::uint64_t>(w) * h * (depth / 8);
}

// Copies one level row by row (never more than the source holds); the bytes taken.
std::uint64_t FillLevel(IDirect3DTexture9* target, UINT level, const std::uint8_t* source, std::uint64_t available,
                        std::uint32_t rowBytes, std::uint32_t rows)
{
    D3DLOCKED_RECT locked{};
    if (target->LockRect(level, &locked, nullptr, 0) != D3D_OK || !locked.pBits)
    {
        return 0;
    }
    std::uint64_t taken = 0;
    auto* destination = static_cast<std::uint8_t*>(locked.pBits);
    for (std::uint32_t row = 0; row < rows && taken < available; ++row)
    {
        const std::uint64_t n = std::min<std::uint64_t>(rowBytes, available - taken);
        std::memcpy(destination + static_cast<std::size_t>(row) * static_cast<std::size_t>(locked.Pitch),
                    source + taken, static_cast<std::size_t>(n));
        taken += n;
    }
    target->UnlockRect(level);
    return taken;
}
} // namespace

PCTexture::PCTexture(PCTexture&& other) noexcept
{
    *this = std::move(other);
}

PCTexture& PCTexture::operator=(PCTexture&& other) noexcept
{
    if (this != &other)
    {
        Release();
        texture = std::exchange(other.texture, nullptr);
        depth = std::exchange(other.depth, nullptr);
        copy = std::exchange(other.copy, nullptr);
        indices = std::move(other.indices);
        palettised = other.palettised;
        palette = other.palette;
        paletteDirty = other.paletteDirty;
        kind = other.kind;
    }
    return *this;
}

void PCTexture::Release()
{
    ReleaseAndNull(texture);
    ReleaseAndNull(depth);
    ReleaseAndNull(copy);
}

void PCTexture::ReleaseForReset()
{
    if (kind != PCT_KIND_COPIED)
    {
        return;
    }
    ReleaseAndNull(texture);
    ReleaseAndNull(depth);
    if (copy)
    {
        copy->AddDirtyRect(nullptr);
    }
}

HRESULT PCTexture::Create(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, std::uint32_t newKind)
{
    Release();
    IDirect3DDevice9* device = PCTextureDevice();
    if (!device)
    {
        return D3DERR_INVALIDCALL;
    }
    HRESULT result = D3D_OK;
    if (newKind == PCT_KIND_MANAGED)
    {
        result = device->CreateTexture(width, height, levels, usage, format, D3DPOOL_MANAGED, &texture, nullptr);
    }
    else
    {
        if (newKind == PCT_KIND_COPIED)
        {
            result = device->CreateTexture(width, height, levels, 0, format, D3DPOOL_SYSTEMMEM, &copy, nullptr);
        }
        if (result == D3D_OK)
        {
            result = device->CreateTexture(width, height, levels, usage, format, D3DPOOL_DEFAULT, &texture, nullptr);
        }
        newKind = PCT_KIND_COPIED;
    }
    kind = newKind;
    if (result != D3D_OK)
    {
        PCReportD3DError("PCTexture::Create", "IDirect3DDevice9::CreateTexture", result);
    }
    return result;
}

HRESULT PCTexture::CreateDepth(UINT width, UINT height, D3DFORMAT format)
{
    ReleaseAndNull(texture);
    ReleaseAndNull(depth);
    IDirect3DDevice9* device = PCTextureDevice();
    const HRESULT result =
        device ? device->CreateDepthStencilSurface(width, height, format, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr)
               : D3DERR_INVALIDCALL;
    if (result != D3D_OK)
    {
        PCReportD3DError("PCTexture::CreateDepth", "IDirect3DDevice9::CreateDepthStencilSurface", result);
    }
    return result;
}

HRESULT PCTexture::Load(const TEX_ImageInfo& d)
{
    palettised = 0;
    LoadFormat f{};
    if (!FormatOf(d, &f) || !d.pixels || d.width == 0 || d.height == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    std::uint32_t w = d.width;
    std::uint32_t h = d.height;
    std::uint32_t levels = (d.headerFlags & TEX_HEADER_MIP_CHAIN) ? d.mipLevels + 1u : 1u;
    // The bytes the descriptor holds: the top level and the chain below it as the block readers size them.
    std::uint64_t available = static_cast<std::uint64_t>(w) * h * d.depth / 8;
    if (levels > 1)
    {
        available += TEX_MipChainSize(w, h, d.depth, levels - 1);
    }
    std::vector<std::uint8_t> unpacked;
    const std::uint8_t* source = d.pixels;
    if (f.palettised && d.depth == 4)
    {
        unpacked.resize(available * 2);
        TEX_Unpack4To8(unpacked.data(), d.pixels, static_cast<std::uint32_t>(available * 2), 1);
        source = unpacked.data();
        available *= 2;
    }
    else if (!f.palettised && d.depth >= 24)
    {
        const std::uint32_t step = d.depth / 8;
        const std::uint64_t top = std::min<std::uint64_t>(static_cast<std::uint64_t>(w) * h * step, available);
        for (std::uint64_t i = 0; i + 2 < top; i += step)
        {
            std::swap(d.pixels[i], d.pixels[i + 2]);
        }
    }
    if (levels >= 3 && PC_Settings().switches[kSwitchTextureDetail] == 0)
    {
        // The top level is skipped: the source moves past it (in unpacked bytes for 4-bit data).
        const std::uint64_t top = LevelBytes(f, w, h, d.depth);
        source += top;
        available -= std::min(available, top);
        --levels;
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    HRESULT result = Create(w, h, levels, 0, f.format, PCT_KIND_COPIED);
    if (result != D3D_OK)
    {
        Release();
        result = Create(w, h, levels, 0, f.format, PCT_KIND_MANAGED);
        if (result != D3D_OK)
        {
            Release();
            return result;
        }
    }
    if (f.palettised)
    {
        std::uint64_t total = 0;
        for (std::uint32_t l = 0, lw = w, lh = h; l < levels; ++l, lw = std::max(lw / 2, 1u), lh = std::max(lh / 2, 1u))
        {
            total += static_cast<std::uint64_t>(lw) * lh;
        }
        indices.assign(source, source + std::min(total, available));
        indices.resize(static_cast<std::size_t>(total), 0);
        palettised = 1;
        paletteDirty = 1;
        return D3D_OK;
    }
    IDirect3DTexture9* target = kind == PCT_KIND_MANAGED ? texture : copy;
    std::uint64_t offset = 0;
    const bool block = f.texelBytes == 0;
    const std::uint32_t rows0 = block ? std::max(h / 4, 1u) : h;
    const std::uint32_t rowBytes0 = block ? std::max(w / 4, 1u) * f.blockBytes : w * f.texelBytes;
    offset += FillLevel(target, 0, source, available, rowBytes0, rows0);
    if (levels > 1 && d.mipLevels == 0)
    {
        D3DXFilterTexture(target, nullptr, 0, D3DX_DEFAULT);
    }
    else
    {
        for (UINT l = 1; l < levels; ++l)
        {
            const std::uint32_t lw = std::max(w >> l, 1u);
            const std::uint32_t lh = std::max(h >> l, 1u);
            const std::uint32_t rows = block ? std::max(lh / 4, 1u) : lh;
            const std::uint32_t rowBytes = block ? std::max(lw / 4, 1u) * f.blockBytes : lw * f.texelBytes;
            offset += FillLevel(target, l, source + offset, available - std::min(available, offset), rowBytes, rows);
        }
    }
    if (kind == PCT_KIND_COPIED)
    {
        PCTextureDevice()->UpdateTexture(copy, texture);
    }
    return D3D_OK;
}

void PCTexture::ApplyPalette(const std::uint32_t* colours)
{
    IDirect3DTexture9* target = kind == PCT_KIND_MANAGED ? texture : copy;
    if (!target)
    {
        return;
    }
    std::size_t next = 0;
    for (DWORD level = 0; level < target->GetLevelCount(); ++level)
    {
        D3DSURFACE_DESC desc{};
        target->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT locked{};
        if (target->LockRect(level, &locked, nullptr, 0) != D3D_OK || !locked.pBits)
        {
            continue;
        }
        for (UINT y = 0; y < desc.Height; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                         static_cast<std::size_t>(y) * locked.Pitch);
            for (UINT x = 0; x < desc.Width; ++x)
            {
                const std::uint8_t index = next < indices.size() ? indices[next] : 0;
                ++next;
                row[x] = PCSwapRedBlue(colours[index]);
            }
        }
        target->UnlockRect(level);
    }
    if (kind == PCT_KIND_COPIED && texture)
    {
        PCTextureDevice()->UpdateTexture(copy, texture);
    }
    paletteDirty = 0;
}

void PCTexture::CopyFrom(const PCTexture& source)
{
    if (&source == this)
    {
        return;
    }
    Release();
    if (source.palettised && source.texture)
    {
        D3DSURFACE_DESC desc{};
        source.texture->GetLevelDesc(0, &desc);
        Create(desc.Width, desc.Height, source.texture->GetLevelCount(), desc.Usage, desc.Format,
               source.kind == PCT_KIND_MANAGED ? PCT_KIND_MANAGED : PCT_KIND_COPIED);
        indices = source.indices;
    }
    else
    {
        texture = source.texture;
        copy = source.copy;
        kind = source.kind;
        if (texture)
        {
            texture->AddRef();
        }
        if (copy)
        {
            copy->AddRef();
        }
    }
    palettised = source.palettised;
    palette = source.palette;
    paletteDirty = 1;
}

void PCTexture::RestoreAfterReset()
{
    if (kind != PCT_KIND_COPIED || !copy)
    {
        return;
    }
    D3DSURFACE_DESC desc{};
    copy->GetLevelDesc(0, &desc);
    ReleaseAndNull(texture);
    const HRESULT result = PCTextureDevice()->CreateTexture(desc.Width, desc.Height, copy->GetLevelCount(), 0,
                                                            desc.Format, D3DPOOL_DEFAULT, &texture, nullptr);
    if (result != D3D_OK)
    {
        texture = nullptr;
        PCReportD3DError("PCTexture::RestoreAfterReset", "IDirect3DDevice9::CreateTexture", result);
        return;
    }
    PCTextureDevice()->UpdateTexture(copy, texture);
    paletteDirty = 1;
}
