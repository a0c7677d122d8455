// Resource creation and the calls that move bytes: clears, copies between surfaces and textures, the
// front-buffer copy.
#include "platform/d3d9_device.h"

#include "platform/d3d9_format.h"
#include "platform/d3d9_injection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

bool Contains(const std::vector<D3DFORMAT>& formats, D3DFORMAT format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Converts to a 16-bit half float by rebuilding its exponent and fraction. For 1.0, frexp gives
// 0.5 and exponent 1, so biased is 15, the fraction is 0 and the result is 0x3C00.
WORD ToHalf(float value)
{
    // Clear colours are 0..1: normal halves, or zero.
    if (!(value > 0.0f))
    {
        return 0;
    }
    int exponent;
    const float mantissa = std::frexp(std::min(value, 65504.0f), &exponent); // value = m * 2^e, m in [0.5, 1)
    const int biased = exponent - 1 + 15;
    // Values below 2^-14 would need a subnormal half, and they become zero instead.
    if (biased <= 0)
    {
        return 0;
    }
    const unsigned fraction = static_cast<unsigned>(std::lround((mantissa * 2.0f - 1.0f) * 1024.0f));
    // Added rather than OR-ed: when rounding lifts the fraction to 1024, the carry moves into the
    // exponent and gives the next power of two.
    return static_cast<WORD>((biased << 10) + fraction);
}

// The bytes of one pixel of a colour format for a clear colour.
std::vector<BYTE> ColourPixel(D3DFORMAT format, D3DCOLOR colour)
{
    const DWORD a = colour >> 24;
    const DWORD r = (colour >> 16) & 0xFF;
    const DWORD g = (colour >> 8) & 0xFF;
    const DWORD b = colour & 0xFF;
    DWORD value = colour;
    UINT size = 4;
    // Each channel keeps its top bits. The colour 0xFFFF8000 becomes 0xFC00 in R5G6B5 (31 << 11 |
    // 32 << 5) and 0xFF80 in A4R4G4B4. Formats without a case take the D3DCOLOR as it stands, in 4
    // bytes.
    switch (format)
    {
    case D3DFMT_R5G6B5:
        value = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        size = 2;
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        value = (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        size = 2;
        break;
    case D3DFMT_A4R4G4B4:
        value = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
        size = 2;
        break;
    case D3DFMT_R16F:
        value = ToHalf(r / 255.0f);
        size = 2;
        break;
    default:
        break;
    }
    std::vector<BYTE> pixel(size);
    // Copies the low bytes of the value, which relies on little-endian order for the 2-byte
    // formats.
    std::memcpy(pixel.data(), &value, size);
    return pixel;
}

// Returns the stored value of one depth pixel after a clear, given its old value. D16 and D32 hold
// nothing but depth, so they ignore old and flags; the other formats replace only the parts that
// flags names.
DWORD DepthValue(D3DFORMAT format, float z, DWORD stencil, DWORD old, DWORD flags)
{
    const double clamped = std::clamp(static_cast<double>(z), 0.0, 1.0);
    DWORD depthBits = 0;
    DWORD depthMask = 0;
    switch (format)
    {
    case D3DFMT_D16:
        return static_cast<DWORD>(std::lround(clamped * 0xFFFF));
    case D3DFMT_D32:
        // Needs the 64-bit rounding, since a 32-bit long cannot hold values up to 0xFFFFFFFF.
        return static_cast<DWORD>(std::llround(clamped * 0xFFFFFFFFu));
    default:
        // Depth takes the upper 24 bits and the low byte is left for stencil. A z of 1.0 gives
        // 0xFFFFFF00.
        depthBits = static_cast<DWORD>(std::lround(clamped * 0xFFFFFF)) << 8;
        depthMask = 0xFFFFFF00u;
        break;
    }
    DWORD value = old;
    if (flags & D3DCLEAR_ZBUFFER)
    {
        value = (value & ~depthMask) | depthBits;
    }
    if ((flags & D3DCLEAR_STENCIL) && format == D3DFMT_D24S8)
    {
        value = (value & 0xFFFFFF00u) | (stencil & 0xFF);
    }
    return value;
}
} // namespace

// Right and bottom are exclusive: an X of 10 and a width of 100 give a right edge of 110.
RECT HeadlessDevice::ViewportRect() const
{
    return {LONG(viewport_.X), LONG(viewport_.Y), LONG(viewport_.X + viewport_.Width),
            LONG(viewport_.Y + viewport_.Height)};
}

// Creates a texture after strict checks against the profile and caps. The usage picks the list of
// allowed formats, with render target tested before depth. A refused or failed call leaves the
// output pointer unwritten.
HRESULT HeadlessDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DTexture9** texture, HANDLE* sharedHandle)
{
    static constexpr const char* kCall = "IDirect3DDevice9::CreateTexture";
    Lock hold(shared_->lock);
    const PLAT_D3DProfile& profile = profile_;
    const bool targetUsage = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL);
    const UINT fullChain = PLAT_D3DFullChain(width, height);
    const std::vector<D3DFORMAT>& allowed = (usage & D3DUSAGE_RENDERTARGET)   ? profile.renderTargetFormats
                                            : (usage & D3DUSAGE_DEPTHSTENCIL) ? profile.depthFormats
                                                                              : profile.textureFormats;
    // Render targets and depth textures must be in the default pool. The pool limit turns away
    // D3DPOOL_SCRATCH, which sorts after D3DPOOL_SYSTEMMEM.
    if (!texture || sharedHandle || width == 0 || height == 0 || width > caps_.MaxTextureWidth ||
        height > caps_.MaxTextureHeight || levels > fullChain || (targetUsage && pool != D3DPOOL_DEFAULT) ||
        pool > D3DPOOL_SYSTEMMEM || !PLAT_D3DFormatKnown(format) || !Contains(allowed, format))
    {
        return PLAT_D3D_Refuse(kCall);
    }
    // Asked only once the arguments have passed, so a refused call never reaches it.
    if (PLAT_D3D_TakeCreateFailure(PLAT_D3DCreateCall::Texture))
    {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *texture = new HeadlessTexture(shared_, width, height, levels == 0 ? fullChain : levels, usage, format, pool);
    return D3D_OK;
}

// Rules shared by vertex and index buffers: no shared handle, a non-zero length, no scratch pool,
// no dynamic buffer in the managed pool, and no render target or depth usage.
bool HeadlessDevice::BufferRequestAllowed(UINT length, DWORD usage, D3DPOOL pool, const HANDLE* sharedHandle) const
{
    // Under software vertex processing a buffer must say it is processed in software.
    const bool softwareOnly = behaviour_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    const bool dynamicManaged = (usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED;
    return !sharedHandle && length != 0 && pool <= D3DPOOL_SYSTEMMEM && !dynamicManaged &&
           !(softwareOnly && !(usage & D3DUSAGE_SOFTWAREPROCESSING)) &&
           !(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL));
}

HRESULT HeadlessDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                           IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle)
{
    Lock hold(shared_->lock);
    // An FVF of 0 is accepted as a buffer without a fixed layout; any other code must decode to at
    // least one element.
    if (!buffer || !BufferRequestAllowed(length, usage, pool, sharedHandle) ||
        (fvf != 0 && PLAT_D3D_FvfElements(fvf).empty()))
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::CreateVertexBuffer");
    }
    if (PLAT_D3D_TakeCreateFailure(PLAT_D3DCreateCall::VertexBuffer))
    {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *buffer = new HeadlessVertexBuffer(shared_, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                          IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle)
{
    Lock hold(shared_->lock);
    if (!buffer || !BufferRequestAllowed(length, usage, pool, sharedHandle) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::CreateIndexBuffer");
    }
    if (PLAT_D3D_TakeCreateFailure(PLAT_D3DCreateCall::IndexBuffer))
    {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *buffer = new HeadlessIndexBuffer(shared_, length, usage, format, pool);
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                  D3DMULTISAMPLE_TYPE multiSample, DWORD quality, BOOL discard,
                                                  IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    Lock hold(shared_->lock);
    // Only single-sampled surfaces of quality 0 are accepted, in a depth format that the profile
    // lists.
    if (!surface || sharedHandle || width == 0 || height == 0 || !PLAT_D3DFormatIsDepth(format) ||
        multiSample != D3DMULTISAMPLE_NONE || quality != 0 || !Contains(profile_.depthFormats, format))
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::CreateDepthStencilSurface");
    }
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, 0, width,
                         height};
    *surface = new HeadlessSurface(shared_, desc, nullptr);
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                    IDirect3DSurface9** surface, HANDLE* sharedHandle)
{
    Lock hold(shared_->lock);
    // Unlike textures and buffers, plain surfaces may live in the scratch pool, but not in the
    // managed one.
    if (!surface || sharedHandle || width == 0 || height == 0 || pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH ||
        !PLAT_D3DFormatKnown(format) || PLAT_D3DFormatIsDepth(format))
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::CreateOffscreenPlainSurface");
    }
    D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    *surface = new HeadlessSurface(shared_, desc, nullptr);
    return D3D_OK;
}

// Copies a whole system-memory texture into a default-pool one. Format, level count and top-level
// size must match, which is what lets each level be copied as one block using the source's size.
HRESULT HeadlessDevice::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination)
{
    Lock hold(shared_->lock);
    auto* from = PLAT_HeadlessCast<HeadlessTexture>(source);
    auto* to = PLAT_HeadlessCast<HeadlessTexture>(destination);
    if (!from || !to || from->Pool() != D3DPOOL_SYSTEMMEM || to->Pool() != D3DPOOL_DEFAULT ||
        from->Format() != to->Format() || from->Levels() != to->Levels() ||
        from->Level(0)->Desc().Width != to->Level(0)->Desc().Width ||
        from->Level(0)->Desc().Height != to->Level(0)->Desc().Height)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::UpdateTexture");
    }
    // Only what was marked dirty travels, as on the original device.
    if (!from->Dirty())
    {
        return D3D_OK;
    }
    for (UINT level = 0; level < from->Levels(); ++level)
    {
        std::memcpy(to->Level(level)->Bits(), from->Level(level)->Bits(), from->Level(level)->Size());
        to->Level(level)->HostWritten();
    }
    // Cleared after the copy, so another update without new changes to the source returns at once.
    from->SetDirty(false);
    return D3D_OK;
}

HRESULT HeadlessDevice::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination)
{
    Lock hold(shared_->lock);
    auto* from = PLAT_HeadlessCast<HeadlessSurface>(renderTarget);
    auto* to = PLAT_HeadlessCast<HeadlessSurface>(destination);
    // Copies never scale or convert here: both surfaces need the same size and format, and the
    // destination must be an unlocked system-memory surface.
    if (!from || !to || from == to || !(from->Desc().Usage & D3DUSAGE_RENDERTARGET) ||
        from->Desc().Pool != D3DPOOL_DEFAULT || to->Desc().Pool != D3DPOOL_SYSTEMMEM ||
        from->Desc().Format != to->Desc().Format || from->Desc().Width != to->Desc().Width ||
        from->Desc().Height != to->Desc().Height || to->Locked())
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetRenderTargetData");
    }
    // Reports a lost device instead of the success that draws and clears return, because the
    // destination receives no pixels. The arguments are checked first, so a bad call is still
    // refused.
    if (Ignored())
    {
        return D3DERR_DEVICELOST;
    }
    // Has to come before CopyPixels, which reads the source's pixels on the host.
    from->HostAccess();
    to->CopyPixels(*from);
    to->HostWritten();
    return D3D_OK;
}

// Builds a picture of the whole screen: opaque black, with the front surface placed where the
// device window's client area lies. The destination must be an unlocked A8R8G8B8 system-memory
// surface of exactly the screen's size.
HRESULT HeadlessDevice::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination)
{
    Lock hold(shared_->lock);
    auto* target = PLAT_HeadlessCast<HeadlessSurface>(destination);
    const UINT screenWidth = static_cast<UINT>(GetSystemMetrics(SM_CXSCREEN));
    const UINT screenHeight = static_cast<UINT>(GetSystemMetrics(SM_CYSCREEN));
    if (swapChain != 0 || !target || target->Desc().Pool != D3DPOOL_SYSTEMMEM ||
        target->Desc().Format != D3DFMT_A8R8G8B8 || target->Desc().Width != screenWidth ||
        target->Desc().Height != screenHeight || target->Locked())
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::GetFrontBufferData");
    }
    std::fill(target->Bits(), target->Bits() + target->Size(), BYTE{0});
    for (UINT i = 0; i < screenWidth * screenHeight; ++i)
    {
        // A8R8G8B8 is stored as blue, green, red, alpha, so byte 3 of each pixel is the alpha.
        target->Bits()[i * 4 + 3] = 0xFF;
    }
    HeadlessSurface* front = front_.Get();
    if (!front)
    {
        return D3D_OK;
    }
    front->HostAccess();
    const UINT frontWidth = front->Desc().Width;
    const UINT frontHeight = front->Desc().Height;
    POINT origin{0, 0};
    // Turns the client area's corner into screen coordinates. They can be negative when the window
    // hangs over the left or top edge, hence the signed tests below.
    ClientToScreen(parameters_.hDeviceWindow, &origin);
    for (UINT y = 0; y < frontHeight; ++y)
    {
        const LONG screenY = origin.y + LONG(y);
        if (screenY < 0 || screenY >= LONG(screenHeight))
        {
            continue;
        }
        for (UINT x = 0; x < frontWidth; ++x)
        {
            const LONG screenX = origin.x + LONG(x);
            // Parts of the window outside the screen are dropped. With an origin x of -10, front
            // column 10 is the first one shown, at screen column 0.
            if (screenX < 0 || screenX >= LONG(screenWidth))
            {
                continue;
            }
            BYTE* to = target->Bits() + (std::size_t(screenY) * screenWidth + screenX) * 4;
            // Three bytes only, so the alpha stays at the 0xFF written above.
            std::memcpy(to, front->Bits() + (std::size_t(y) * frontWidth + x) * 4, 3);
        }
    }
    return D3D_OK;
}

// Copies a rectangle between two default-pool surfaces of one format, scaling as needed. The
// rasteriser is offered the work first; if there is none, or its Stretch returns false, the host
// copies the pixels below.
HRESULT HeadlessDevice::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                                    const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter)
{
    static constexpr const char* kCall = "IDirect3DDevice9::StretchRect";
    Lock hold(shared_->lock);
    auto* from = PLAT_HeadlessCast<HeadlessSurface>(source);
    auto* to = PLAT_HeadlessCast<HeadlessSurface>(destination);
    auto whole = [](const HeadlessSurface* surface) {
        return RECT{0, 0, LONG(surface->Desc().Width), LONG(surface->Desc().Height)};
    };
    // Empty and inverted rectangles fail as well. The sign tests come first, so the casts to UINT
    // never see a negative edge.
    auto inside = [](const RECT& rect, const HeadlessSurface* surface)
    {
        return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
               UINT(rect.right) <= surface->Desc().Width && UINT(rect.bottom) <= surface->Desc().Height;
    };
    if (!from || !to || from == to || from->Desc().Pool != D3DPOOL_DEFAULT || to->Desc().Pool != D3DPOOL_DEFAULT ||
        from->Desc().Format != to->Desc().Format || PLAT_D3DFormatIsBlock(from->Desc().Format) ||
        PLAT_D3DFormatIsDepth(from->Desc().Format) || !(to->Desc().Usage & D3DUSAGE_RENDERTARGET) ||
        filter > D3DTEXF_LINEAR)
    {
        return PLAT_D3D_Refuse(kCall);
    }
    const RECT src = sourceRect ? *sourceRect : whole(from);
    const RECT dst = destinationRect ? *destinationRect : whole(to);
    if (!inside(src, from) || !inside(dst, to))
    {
        return PLAT_D3D_Refuse(kCall);
    }
    if (Ignored() || (rasteriser_ && rasteriser_->Stretch(from, src, to, dst)))
    {
        return D3D_OK;
    }
    // Both surfaces are prepared before any pixel is touched, and the destination too, since a
    // partial copy must leave its other pixels as they were.
    from->HostAccess();
    to->HostAccess();
    to->HostWritten();
    // The bytes of a row one pixel wide, which is the pixel size; block formats were refused
    // above.
    const UINT pixel = PLAT_D3DFormatRowBytes(from->Desc().Format, 1);
    const LONG srcWidth = src.right - src.left;
    const LONG srcHeight = src.bottom - src.top;
    const LONG dstWidth = dst.right - dst.left;
    const LONG dstHeight = dst.bottom - dst.top;
    const std::size_t fromPitch = from->Pitch();
    const std::size_t toPitch = to->Pitch();
    // Point sampling at the centre of each destination pixel; the columns are the same on every row.
    std::vector<std::size_t> columns(static_cast<std::size_t>(dstWidth));
    for (LONG x = 0; x < dstWidth; ++x)
    {
        // Each entry is a byte offset within a source row. Shrinking 4 columns to 2 picks columns
        // 1 and 3; stretching 2 to 4 picks 0, 0, 1, 1. The products are 64-bit so that large sizes
        // do not overflow.
        columns[std::size_t(x)] =
            std::size_t(src.left + LONG((std::int64_t(x) * 2 + 1) * srcWidth / (2 * std::int64_t(dstWidth)))) * pixel;
    }
    // Every sample of a filled source is its fill.
    if (from->Filled() && dst.left == 0 && dst.top == 0 && UINT(dst.right) == to->Desc().Width &&
        UINT(dst.bottom) == to->Desc().Height && to->SetFill(from->FillPixel(), pixel))
    {
        // Taken only when the destination rectangle covers the whole surface, because the fill
        // stands for all of its pixels. If SetFill returns false, the ordinary copy below runs.
        return D3D_OK;
    }
    for (LONG y = 0; y < dstHeight; ++y)
    {
        // The same centre rule for rows: shrinking 3 rows to 2 reads rows 0 and 2.
        const LONG sy = src.top + LONG((std::int64_t(y) * 2 + 1) * srcHeight / (2 * std::int64_t(dstHeight)));
        const BYTE* fromRow = from->Bits() + std::size_t(sy) * fromPitch;
        BYTE* toRow = to->Bits() + std::size_t(dst.top + y) * toPitch + std::size_t(dst.left) * pixel;
        // At equal widths the centre rule maps each column to itself, so the samples are
        // contiguous and one copy serves the row.
        if (srcWidth == dstWidth)
        {
            std::memcpy(toRow, fromRow + columns[0], std::size_t(dstWidth) * pixel);
            continue;
        }
        for (const std::size_t column : columns)
        {
            std::memcpy(toRow, fromRow + column, pixel);
            toRow += pixel;
        }
    }
    return D3D_OK;
}

// Clears one surface on the host, colour or depth according to its format. It tries to record a
// fill of the whole surface first, then whole-row copies, and merges pixel by pixel only when old
// depth or stencil bits must survive.
void HeadlessDevice::ClearSurface(HeadlessSurface* surface, const RECT& area, DWORD flags, D3DCOLOR colour, float z,
                                  DWORD stencil)
{
    const D3DFORMAT format = surface->Desc().Format;
    const bool depth = PLAT_D3DFormatIsDepth(format);
    const std::vector<BYTE> pixel = depth ? std::vector<BYTE>() : ColourPixel(format, colour);
    const UINT size = depth ? PLAT_D3DFormatRowBytes(format, 1) : static_cast<UINT>(pixel.size());
    const RECT bounds{0, 0, LONG(surface->Desc().Width), LONG(surface->Desc().Height)};
    surface->HostAccess();
    surface->HostWritten();
    const LONG left = std::max(area.left, bounds.left);
    const LONG right = std::min(area.right, bounds.right);
    if (right <= left)
    {
        return;
    }
    // A depth clear keeps some bits of each old value and sets the others: value = (old & keep) | set.
    const DWORD set = depth ? DepthValue(format, z, stencil, 0, flags) : 0;
    // Clearing an all-ones value shows which bits survive. On D24S8 a depth-only clear keeps
    // 0x000000FF, a stencil-only clear keeps 0xFFFFFF00, and clearing both keeps nothing. Bits
    // already in set are removed, since they will be written anyway.
    const DWORD keep = depth ? DepthValue(format, z, stencil, ~DWORD(0), flags) & ~set : 0;
    // A fill replaces every pixel, so no old bits may be kept and the area must reach all four
    // edges.
    if (keep == 0 && area.left <= 0 && area.top <= 0 && area.right >= bounds.right && area.bottom >= bounds.bottom)
    {
        DWORD value = set;
        if (!depth)
        {
            // A 2-byte colour fills only the low half of value; the rest stays 0, because set is 0
            // for colour surfaces.
            std::memcpy(&value, pixel.data(), std::min<std::size_t>(pixel.size(), sizeof value));
        }
        // When this returns false, the clear carries on with the row copies below.
        if (surface->SetFill(value, size))
        {
            return;
        }
    }
    // One row of the area's pixels, copied onto every row when no old bits are kept.
    std::vector<BYTE> row(std::size_t(right - left) * size);
    for (std::size_t at = 0; at < row.size(); at += size)
    {
        std::memcpy(row.data() + at, depth ? reinterpret_cast<const BYTE*>(&set) : pixel.data(), size);
    }
    const std::size_t pitch = surface->Pitch();
    // The vertical clipping happens here, so an area with its bottom at or above its top writes
    // nothing.
    for (LONG y = std::max(area.top, bounds.top); y < std::min(area.bottom, bounds.bottom); ++y)
    {
        BYTE* at = surface->Bits() + std::size_t(y) * pitch + std::size_t(left) * size;
        if (keep == 0)
        {
            std::memcpy(at, row.data(), row.size());
            continue;
        }
        for (LONG x = left; x < right; ++x, at += size)
        {
            DWORD value = 0;
            // Goes through a local copy, so no DWORD is read from or written to the byte buffer
            // directly.
            std::memcpy(&value, at, size);
            value = (value & keep) | set;
            std::memcpy(at, &value, size);
        }
    }
}

// Checks the request, limits it to the viewport, then passes it to the rasteriser or clears each
// surface on the host.
HRESULT HeadlessDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    static constexpr const char* kCall = "IDirect3DDevice9::Clear";
    Lock hold(shared_->lock);
    HeadlessSurface* depth = depthStencil_.Get();
    const bool wantsDepth = flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    // The count and the rectangle pointer must agree: both given or both absent. Only the target,
    // depth and stencil flags are known (1, 2 and 4, hence ~7), and a stencil clear needs a D24S8
    // surface.
    if ((count != 0) != (rects != nullptr) || flags == 0 || (flags & ~7u) || (wantsDepth && !depth) ||
        ((flags & D3DCLEAR_STENCIL) && depth && depth->Desc().Format != D3DFMT_D24S8) || z < 0.0f || z > 1.0f)
    {
        return PLAT_D3D_Refuse(kCall);
    }
    if (Ignored())
    {
        return D3D_OK;
    }
    std::vector<RECT> areas;
    const RECT view = ViewportRect();
    if (count == 0)
    {
        areas.push_back(view);
    }
    for (DWORD i = 0; i < count; ++i)
    {
        // Intersects each rectangle with the viewport: with a view 640 wide from 0, x from 600 to
        // 700 becomes 600 to 640. A rectangle wholly outside comes out inverted, and ClearSurface
        // then writes no pixels for it.
        areas.push_back({std::max(rects[i].x1, view.left), std::max(rects[i].y1, view.top),
                         std::min(rects[i].x2, view.right), std::min(rects[i].y2, view.bottom)});
    }
    if (rasteriser_)
    {
        // The rasteriser takes over the clear completely, so the host loop below runs only without
        // one.
        rasteriser_->Clear(StateView(nullptr), areas, flags, colour, z, stencil);
        return D3D_OK;
    }
    for (const RECT& area : areas)
    {
        if (flags & D3DCLEAR_TARGET)
        {
            ClearSurface(renderTarget_.Get(), area, flags, colour, z, stencil);
        }
        if (wantsDepth)
        {
            ClearSurface(depth, area, flags, colour, z, stencil);
        }
    }
    return D3D_OK;
}
