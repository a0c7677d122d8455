/*
 * Turns an image descriptor into a Direct3D 9 texture and keeps it usable across palette changes
 * and device resets. Load picks a device format, works out where each stored level lies, creates
 * the texture and copies the rows in; for palettised images it keeps index bytes instead, which
 * ApplyPalette later turns into colours. For kind 2 the pixels are written to the system-memory
 * copy and then sent to the default-pool texture by UpdateTexture. ReleaseForReset has to run
 * before a device reset and RestoreAfterReset after it, since the latter rebuilds the default-pool
 * texture from the copy.
 */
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

// Nulling the pointer makes a second release do nothing, so Release may run again on an emptied
// texture, as it does in the destructor.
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

// The high four bits of the sub-format decide first: 6, 7 and 8 are block formats whatever the
// depth, 1 to 5 leave the choice to the depth, and other values fail. At depth 16 a sub-format of
// 0x33 yields V8U8 and 0x10 yields A8L8. On false, out is left untouched.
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
    // The 4 bytes are the size of an expanded texel on the device; the stored indices take 4 or 8
    // bits, which is why SourcePitch treats palettised data apart.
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

// One level of the descriptor's pixels as stored: where it starts, the bytes it holds and its width.
struct StoredLevel
{
    std::uint64_t offset;
    std::uint64_t bytes;
    std::uint32_t width;
};

// The levels the descriptor holds, as its reader laid them out: the full image, then each mip level
// halved while a side exceeds 8. A sub-format that names blocks for pixels stored by depth takes the
// smaller full image of the two, so that no level reaches past the bytes the reader held.
std::vector<StoredLevel> StoredLevels(const TEX_ImageInfo& d, const LoadFormat& f)
{
    const std::uint64_t byDepth = TEX_StoredImageSize(d.width, d.height, d.depth, 0, 0);
    const std::uint64_t top =
        f.texelBytes ? byDepth : std::min(byDepth, TEX_StoredImageSize(d.width, d.height, d.depth, f.blockBytes, 0));
    std::vector<StoredLevel> levels{{0, top, d.width}};
    std::uint64_t before = 0;
    for (std::uint32_t l = 1; l <= d.mipLevels; ++l)
    {
        // The chain size is a running total over levels 1 to l, so a level's own size is the
        // difference from the previous total. Totals of 64 and 80 put level 1 at top with 64 bytes
        // and level 2 at top + 64 with 16.
        const std::uint64_t chain = TEX_MipChainSize(d.width, d.height, d.depth, l);
        levels.push_back({top + before, chain - before, TEX_MipSide(d.width, l)});
        before = chain;
    }
    return levels;
}

// Row bytes of a level of that width on the device: block rows for the block formats.
std::uint64_t RowBytes(const LoadFormat& f, std::uint32_t width)
{
    // The minimum of one block keeps levels narrower than 4 texels from getting empty rows: DXT1
    // at width 64 gives 16 * 8 = 128 bytes, at width 2 still 8.
    return f.texelBytes ? std::uint64_t{width} * f.texelBytes : std::uint64_t{std::max(width / 4, 1u)} * f.blockBytes;
}

// Bytes between two rows of a stored level of that width: one byte per index once 4-bit data is unpacked.
std::uint64_t SourcePitch(const LoadFormat& f, std::uint32_t depth, std::uint32_t width)
{
    if (!f.texelBytes)
    {
        return RowBytes(f, width);
    }
    return f.palettised ? width : std::uint64_t{width} * (depth / 8);
}

std::uint32_t Rows(const LoadFormat& f, std::uint32_t height)
{
    return f.texelBytes ? height : std::max(height / 4, 1u);
}

// Copies the top-left rows x rowBytes of a stored level, whose rows lie pitch bytes apart, to rows
// destinationPitch bytes apart; nothing beyond the level's bytes is read, and what it lacks stays as it
// was.
void CopyRows(std::uint8_t* destination, std::uint64_t destinationPitch, const std::uint8_t* level,
              std::uint64_t levelBytes, std::uint64_t pitch, std::uint32_t rows, std::uint64_t rowBytes)
{
    for (std::uint32_t row = 0; row < rows && row * pitch < levelBytes; ++row)
    {
        // Stopping at the pitch keeps a row from running into the next one, and the third limit
        // cuts the last row short. With 100 bytes, a pitch of 32 and 4 rows, the last row gets at
        // most the 4 bytes left after 96.
        const std::uint64_t n = std::min({rowBytes, pitch, levelBytes - row * pitch});
        std::memcpy(destination + row * destinationPitch, level + row * pitch, static_cast<std::size_t>(n));
    }
}

// The target must be lockable: a managed texture or a system-memory copy. When the lock fails the
// level keeps what it had and the caller is not told.
void FillLevel(IDirect3DTexture9* target, UINT level, const std::uint8_t* source, std::uint64_t sourceBytes,
               std::uint64_t pitch, std::uint32_t rows, std::uint64_t rowBytes)
{
    D3DLOCKED_RECT locked{};
    if (target->LockRect(level, &locked, nullptr, 0) != D3D_OK || !locked.pBits)
    {
        return;
    }
    CopyRows(static_cast<std::uint8_t*>(locked.pBits), static_cast<std::uint64_t>(locked.Pitch), source, sourceBytes,
             pitch, rows, rowBytes);
    target->UnlockRect(level);
}
} // namespace

// The member initialisers have already set the pointers to null, so the Release inside the
// assignment finds nothing to free.
PCTexture::PCTexture(PCTexture&& other) noexcept
{
    *this = std::move(other);
}

PCTexture& PCTexture::operator=(PCTexture&& other) noexcept
{
    // Without this test a move onto itself would release the very objects it is meant to keep. The
    // references change hands without AddRef, so the other side's pointers must become null.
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

// Direct3D 9 refuses a reset while default-pool objects exist, whereas managed textures survive
// it. UpdateTexture transfers only dirty regions, and the earlier upload cleared those marks, so
// without AddDirtyRect the rebuilt texture would not be filled.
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

// Objects already held are released first, even when there turns out to be no device. If the copy
// is made but the default-pool texture fails, the copy stays until the next Release or Create.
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
            // The usage applies to this texture alone; the system-memory copy is made with usage
            // 0.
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

// The surface has no copy behind it, so after a reset it has to be created again with this call.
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
    // Cleared before the checks, so that after a rejected descriptor the manager does not try to
    // expand a palette for this texture.
    palettised = 0;
    LoadFormat f{};
    if (!FormatOf(d, &f) || !d.pixels || d.width == 0 || d.height == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    std::uint32_t levels = (d.headerFlags & TEX_HEADER_MIP_CHAIN) ? d.mipLevels + 1u : 1u;
    std::vector<StoredLevel> stored = StoredLevels(d, f);
    const std::uint64_t held = stored.back().offset + stored.back().bytes;
    std::vector<std::uint8_t> unpacked;
    const std::uint8_t* source = d.pixels;
    if (f.palettised && d.depth == 4)
    {
        // One byte per texel from here on: offsets and sizes double.
        unpacked.resize(held * 2);
        TEX_Unpack4To8(unpacked.data(), d.pixels, static_cast<std::uint32_t>(held * 2), 1);
        source = unpacked.data();
        for (StoredLevel& level : stored)
        {
            level.offset *= 2;
            level.bytes *= 2;
        }
    }
    else if (f.texelBytes && !f.palettised && d.depth >= 24)
    {
        const std::uint32_t step = d.depth / 8;
        // Exchanges bytes 0 and 2 of each texel within the descriptor's own buffer, so the
        // caller's pixels are changed by the load. The bound leaves a cut-off last texel alone.
        for (std::uint64_t i = 0; i + 2 < held; i += step)
        {
            std::swap(d.pixels[i], d.pixels[i + 2]);
        }
    }
    // Device level l is stored level first + l; first is 1 when the top level is skipped.
    std::uint32_t first = 0;
    std::uint32_t w = d.width;
    std::uint32_t h = d.height;
    // Drops the largest level when the switch is 0 and at least two levels remain. A 256 x 128
    // image with 4 levels becomes a 128 x 64 texture with 3, filled from stored levels 1 to 3.
    if (levels >= 3 && PC_Settings().switches[kSwitchTextureDetail] == 0)
    {
        first = 1;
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
        indices.clear();
        for (std::uint32_t l = 0; l < levels; ++l)
        {
            const std::uint32_t lw = std::max(w >> l, 1u);
            const std::uint32_t lh = std::max(h >> l, 1u);
            const std::size_t at = indices.size();
            // Levels are packed one after another without padding, in the order ApplyPalette reads
            // them: for 16 x 8 with two levels, 128 bytes and then 32. Bytes the stored level
            // lacks stay index 0.
            indices.resize(at + std::size_t{lw} * lh, 0);
            const StoredLevel& level = stored[first + l];
            CopyRows(indices.data() + at, lw, source + level.offset, level.bytes, level.width, lh, lw);
        }
        // No colours are written yet; the dirty flag makes the next bind with a loaded palette
        // call ApplyPalette.
        palettised = 1;
        paletteDirty = 1;
        return D3D_OK;
    }
    // A default-pool texture created with usage 0 cannot be locked, so kind 2 is filled through
    // its copy and uploaded once all levels are written.
    IDirect3DTexture9* target = kind == PCT_KIND_MANAGED ? texture : copy;
    for (std::uint32_t l = 0; l < levels; ++l)
    {
        const StoredLevel& level = stored[first + l];
        FillLevel(target, l, source + level.offset, level.bytes, SourcePitch(f, d.depth, level.width),
                  Rows(f, std::max(h >> l, 1u)), RowBytes(f, std::max(w >> l, 1u)));
    }
    if (kind == PCT_KIND_COPIED)
    {
        PCTextureDevice()->UpdateTexture(copy, texture);
    }
    return D3D_OK;
}

// Expands the index bytes level by level into the lockable texture. The colours must hold 256
// entries, because an index byte can take any value up to 255. With nothing to write to, it
// returns and the dirty flag stays set.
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
                // Past the end of the index bytes index 0 is used, so a texture larger than its
                // indices is still filled completely.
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

// A palettised source gets a texture of its own, since the two may be bound with different
// palettes and their expanded colours would overwrite each other. Otherwise both objects share the
// same textures, and AddRef lets each side release them independently.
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
    // A texture just created for a palettised source has no colours yet, so the next bind must
    // expand them.
    paletteDirty = 1;
}

// Size, format and level count are read back from the copy, which outlives the reset. Textures
// without a copy, such as those created with kind 0, are passed over and must be remade by their
// owner.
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
