/*
 * Holds the renderer's textures and palettes by index, together with the lookup textures and
 * shadow targets it makes itself. Loading a palette only marks the textures that use it;
 * SetTexture does the expansion when such a texture is next bound. Init must supply the device
 * before textures can be loaded or bound. Around a device reset BeforeReset drops the default-pool
 * objects, and AfterReset restores the entries from their copies and builds the internal textures
 * and shadow targets anew.
 */
#include "pc/render/pctexturemanager.h"

#include "engine/display/teximage.h"
#include "engine/display/texpalette.h"
#include "pc/render/pcd3derror.h"
#include "pc/render/pcposteffects.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "platform/crtrand.h"
#include "platform/staticorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

PCTextureManager g_PCTextureManager PLAT_STATIC_STEP(PLAT_kStepTextureManager);

namespace
{
PLAT_STATIC_MARK(g_PCTextureManagerMark, PLAT_kStepTextureManager);

constexpr std::uint32_t kPaletteColours = 256;
constexpr std::uint8_t kFormatRgba = 0x10;
constexpr std::uint8_t kFormatBump = 0x33;

TEX_ImageInfo Descriptor(std::uint16_t width, std::uint16_t height, std::uint8_t depth, std::uint8_t format,
                         std::uint8_t* pixels)
{
    TEX_ImageInfo d{};
    d.width = width;
    d.height = height;
    d.depth = depth;
    d.subFormat = format;
    d.pixels = pixels;
    return d;
}

bool ValidIndex(std::int32_t index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}
} // namespace

IDirect3DDevice9* PCTextureDevice()
{
    return g_PCRender.device;
}

// Yields null for an index outside the table, which callers must test. The pointer goes stale when
// Init or Shutdown resizes the table.
PCTexture* PCTextureManager::Entry(std::int32_t index)
{
    return ValidIndex(index, m_entries.size()) ? &m_entries[static_cast<std::size_t>(index)] : nullptr;
}

const std::uint32_t* PCTextureManager::PaletteStore(std::int32_t index) const
{
    return ValidIndex(index, m_palettes.size()) ? m_palettes[static_cast<std::size_t>(index)] : nullptr;
}

// Negative counts become empty tables. Entries that survive the resize and have a system-memory
// copy get their default-pool texture rebuilt from it.
void PCTextureManager::Init(IDirect3DDevice9* device, std::int32_t textures, std::int32_t palettes)
{
    m_device = device;
    m_entries.resize(static_cast<std::size_t>(std::max(textures, 0)));
    m_palettes.assign(static_cast<std::size_t>(std::max(palettes, 0)), nullptr);
    CreateInternalTextures();
    for (PCTexture& entry : m_entries)
    {
        entry.RestoreAfterReset();
    }
    CreateInternalTextures();
    CreateShadowTargets();
}

void PCTextureManager::Shutdown()
{
    // The table holds plain owning pointers, so the stores must be deleted before the vector is
    // cleared; the textures free themselves in their destructors.
    for (std::uint32_t*& store : m_palettes)
    {
        delete[] store;
        store = nullptr;
    }
    ReleaseShadowTargets();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_palettes.clear();
    m_palettes.shrink_to_fit();
    // These textures are members of the manager and not table entries, so clearing the tables does
    // not free them.
    for (PCTexture& ramp : m_power)
    {
        ramp.Release();
    }
    m_ramp.Release();
    m_noise.Release();
    m_device = nullptr;
}

void PCTextureManager::BeforeReset()
{
    // Shadow targets have no copy and are released outright; AfterReset creates them again.
    ReleaseShadowTargets();
    for (PCTexture& entry : m_entries)
    {
        entry.ReleaseForReset();
    }
    for (PCTexture& ramp : m_power)
    {
        ramp.ReleaseForReset();
    }
    m_ramp.ReleaseForReset();
    m_noise.ReleaseForReset();
}

void PCTextureManager::AfterReset()
{
    for (PCTexture& entry : m_entries)
    {
        entry.RestoreAfterReset();
    }
    CreateInternalTextures();
    CreateShadowTargets();
}

void PCTextureManager::CreateInternalTextures()
{
    if (!m_device)
    {
        return;
    }
    std::vector<std::uint8_t> pixels(256 * 256 * 4);
    for (int a = 0; a < 8; ++a)
    {
        // The exponent doubles with each texture, from 1 up to 128. Grey follows x and alpha
        // follows y, so one lookup gives two independent powers: with a = 2 the exponent is 4, and
        // x = 128 gives (128 / 255)^4 * 255, stored as 16.
        const double p = std::pow(2.0, a);
        for (int y = 0; y < 256; ++y)
        {
            const auto alpha = static_cast<std::uint8_t>(std::min(std::pow(y / 255.0, p), 1.0) * 255.0);
            for (int x = 0; x < 256; ++x)
            {
                const auto grey = static_cast<std::uint8_t>(std::min(std::pow(x / 255.0, p), 1.0) * 255.0);
                std::uint8_t* texel = &pixels[static_cast<std::size_t>(y * 256 + x) * 4];
                texel[0] = texel[1] = texel[2] = grey;
                texel[3] = alpha;
            }
        }
        m_power[a].Load(Descriptor(256, 256, 32, kFormatRgba, pixels.data()));
    }
    // Load exchanges red and blue in the buffer it is given, so it gets a copy and the shared
    // colour table stays unchanged.
    std::vector<std::uint32_t> ramp(PCPostProcessColourTable(), PCPostProcessColourTable() + 256);
    m_ramp.Load(Descriptor(256, 1, 32, kFormatRgba, reinterpret_cast<std::uint8_t*>(ramp.data())));
    if (PC_Settings().capabilities2 & PC_CAPS2_HEAT_SHIMMERING)
    {
        std::vector<std::uint8_t> noise(64 * 64 * 2);
        for (std::uint8_t& byte : noise)
        {
            byte = static_cast<std::uint8_t>(crt_rand() & 0xFF);
        }
        m_noise.Load(Descriptor(64, 64, 16, kFormatBump, noise.data()));
    }
}

HRESULT PCTextureManager::LoadTexture(std::int32_t index, const TEX_ImageInfo& descriptor)
{
    PCTexture* entry = Entry(index);
    if (!entry || !m_device)
    {
        return D3DERR_INVALIDCALL;
    }
    // Load can reject a descriptor before it touches the old texture; releasing first ensures that
    // a failed load leaves the entry empty and not showing the previous image.
    entry->Release();
    return entry->Load(descriptor);
}

void PCTextureManager::UnloadTexture(std::int32_t index)
{
    if (PCTexture* entry = Entry(index))
    {
        entry->Release();
    }
}

void PCTextureManager::LoadPalette(std::int32_t index, const TEX_Palette* record)
{
    if (!ValidIndex(index, m_palettes.size()))
    {
        return;
    }
    std::uint32_t*& store = m_palettes[static_cast<std::size_t>(index)];
    if (!store)
    {
        // The store starts zeroed and is kept on later loads, so a first record of 16 colours
        // leaves entries 16 to 255 at 0.
        store = new std::uint32_t[kPaletteColours]();
    }
    RefreshPalette(index, record);
}

// Overwrites an existing store and does nothing for a palette that was not loaded. A 16-colour
// record replaces the first 16 entries and leaves the rest as they were.
void PCTextureManager::RefreshPalette(std::int32_t index, const TEX_Palette* record)
{
    if (!ValidIndex(index, m_palettes.size()) || !record || !record->colours)
    {
        return;
    }
    std::uint32_t* store = m_palettes[static_cast<std::size_t>(index)];
    if (!store)
    {
        return;
    }
    const std::uint32_t count = (record->flags & 1) ? 16 : kPaletteColours;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // Without flag 2 the record's alpha is ignored and the colour made opaque: 0x00123456 is
        // stored as 0xFF123456.
        store[i] = (record->flags & 2) ? record->colours[i] : (record->colours[i] | 0xFF000000u);
    }
    // Marking is enough here, because SetTexture expands the indices on the next bind; several
    // refreshes between two binds then cost one expansion.
    for (PCTexture& entry : m_entries)
    {
        if (entry.palettised && entry.palette == index)
        {
            entry.paletteDirty = 1;
        }
    }
}

void PCTextureManager::UnloadPalette(std::int32_t index)
{
    if (!ValidIndex(index, m_palettes.size()))
    {
        return;
    }
    delete[] m_palettes[static_cast<std::size_t>(index)];
    m_palettes[static_cast<std::size_t>(index)] = nullptr;
    // Textures coloured by this palette are released too, but their index bytes and palette number
    // stay.
    for (PCTexture& entry : m_entries)
    {
        if (entry.palettised && entry.palette == index)
        {
            entry.Release();
        }
    }
}

void PCTextureManager::SetTexturePalette(std::int32_t texture, std::int32_t palette, std::int32_t source)
{
    PCTexture* entry = Entry(texture);
    if (!entry)
    {
        return;
    }
    if (source != -1)
    {
        if (const PCTexture* from = Entry(source))
        {
            entry->CopyFrom(*from);
        }
    }
    // Set after CopyFrom, which would otherwise replace it with the source's palette. A source of
    // -1 keeps the texture's own pixels and changes the palette alone.
    entry->palette = palette;
    entry->paletteDirty = 1;
}

// An index of -1 unbinds the stage. Other negative values name a shadow texture once the
// PC_SHADOW_TEXTURE bits are removed, with 0 to 2 accepted; any other number without an entry
// leaves the stage as it was.
void PCTextureManager::SetTexture(DWORD stage, std::int32_t index)
{
    if (!m_device)
    {
        return;
    }
    if (index == -1)
    {
        m_device->SetTexture(stage, nullptr);
        return;
    }
    if (index < 0)
    {
        const std::uint32_t shadow = static_cast<std::uint32_t>(index) & ~PC_SHADOW_TEXTURE;
        if (shadow < 3)
        {
            m_device->SetTexture(stage, m_shadow[shadow].texture);
        }
        return;
    }
    PCTexture* entry = Entry(index);
    if (!entry)
    {
        return;
    }
    const std::uint32_t* store = PaletteStore(entry->palette);
    // Without a palette store the flag stays set and the texture is bound as it is, so the
    // expansion happens on the first bind after the palette is loaded.
    if (entry->palettised && entry->paletteDirty && store)
    {
        entry->ApplyPalette(store);
    }
    m_device->SetTexture(stage, entry->texture);
}

void PCTextureManager::SetSpecialTexture(DWORD stage, std::uint32_t which)
{
    if (!m_device || which > 9)
    {
        return;
    }
    // Numbers 0 to 7 select the power textures, 8 the ramp and 9 the noise. If the noise was not
    // created, its null texture unbinds the stage.
    PCTexture& texture = which < 8 ? m_power[which] : (which == 8 ? m_ramp : m_noise);
    m_device->SetTexture(stage, texture.texture);
}

void PCTextureManager::UpdateRampTexture(const std::uint32_t* colours, std::uint32_t count)
{
    IDirect3DTexture9* target = m_ramp.kind == PCT_KIND_MANAGED ? m_ramp.texture : m_ramp.copy;
    if (!m_device || !target)
    {
        return;
    }
    D3DLOCKED_RECT locked{};
    if (target->LockRect(0, &locked, nullptr, 0) == D3D_OK && locked.pBits)
    {
        // The texture is a single row, so the pitch plays no part. Fewer than 256 colours replace
        // only the start: a count of 16 writes 64 bytes.
        std::memcpy(locked.pBits, colours, sizeof(std::uint32_t) * std::min(count, 256u));
        target->UnlockRect(0);
    }
    if (m_ramp.kind == PCT_KIND_COPIED && m_ramp.texture)
    {
        m_device->UpdateTexture(m_ramp.copy, m_ramp.texture);
    }
}

void PCTextureManager::ReleaseShadowTargets()
{
    for (PCTexture& target : m_shadow)
    {
        target.Release();
    }
}

void PCTextureManager::CreateShadowTargets()
{
    const PCRenderSettings& settings = PC_Settings();
    ReleaseShadowTargets();
    // Reset before the checks, so a size of 0 tells that no shadow targets were made.
    m_shadowSize = 0;
    if (!m_device || !PC_ShadowsAllowed() || !(settings.features & PC_FEATURE_R5G6B5_TARGETS))
    {
        return;
    }
    const UINT s = settings.quality[3] == 1 ? 512 : 1024;
    m_shadowSize = s;
    const D3DVIEWPORT9 viewport{0, 0, s, s, 0.0f, 1.0f};
    auto target = [&](PCTexture& texture)
    {
        IDirect3DSurface9* surface = nullptr;
        if (texture.texture && texture.texture->GetSurfaceLevel(0, &surface) == D3D_OK)
        {
            m_device->SetRenderTarget(0, surface);
            surface->Release();
        }
    };
    switch (PC_ShadowTechnique())
    {
    case 0:
        // The shared colour target in slot 2 must exist before the loop, because SetShadowTarget
        // binds it with each depth texture so that Clear can run.
        m_shadow[2].Create(s, s, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, 0);
        for (int i = 0; i < 2; ++i)
        {
            m_shadow[i].Create(s, s, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D16, 0);
            SetShadowTarget(i);
            m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        }
        break;
    case 1:
        // Here the roles are reversed: slot 2 holds one depth surface shared by two colour
        // textures. It has no texture, so binding shadow number 2 leaves the stage empty.
        m_shadow[2].CreateDepth(s, s, D3DFMT_D16);
        for (int i = 0; i < 2; ++i)
        {
            m_shadow[i].Create(s, s, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R16F, 0);
            SetShadowTarget(i);
            m_device->SetViewport(&viewport);
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        }
        break;
    default:
        m_shadow[0].Create(s, s, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R5G6B5, 0);
        target(m_shadow[0]);
        m_device->SetViewport(&viewport);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
        break;
    }
    // The clears above leave a shadow target bound, so the main target and its viewport must be
    // put back before normal drawing goes on.
    g_PCRender.RestoreMainTarget();
    g_PCRender.SetViewport(nullptr, true);
}

void PCTextureManager::SetShadowTarget(std::int32_t index)
{
    if (!m_device || index < 0 || index > 1)
    {
        return;
    }
    // GetSurfaceLevel adds a reference, so whoever calls this must release a surface that is not
    // null.
    auto level0 = [](PCTexture& texture)
    {
        IDirect3DSurface9* surface = nullptr;
        if (texture.texture)
        {
            texture.texture->GetSurfaceLevel(0, &surface);
        }
        return surface;
    };
    IDirect3DSurface9* colour = nullptr;
    IDirect3DSurface9* depth = nullptr;
    switch (PC_ShadowTechnique())
    {
    case 0:
        colour = level0(m_shadow[2]);
        depth = level0(m_shadow[index]);
        break;
    case 1:
        colour = level0(m_shadow[index]);
        depth = m_shadow[2].depth;
        if (depth)
        {
            // Balances the Release at the end, which treats the depth surface alike in each
            // technique; without it the member's own reference would be used up.
            depth->AddRef();
        }
        break;
    default:
        colour = level0(m_shadow[index]);
        break;
    }
    // Render target 0 may not be set to null, so without a colour surface the current one stays. A
    // null depth surface is allowed and turns depth buffering off, as in the default technique.
    if (colour)
    {
        m_device->SetRenderTarget(0, colour);
        colour->Release();
    }
    m_device->SetDepthStencilSurface(depth);
    if (depth)
    {
        depth->Release();
    }
}

void PCSetTextureObject(DWORD stage, IDirect3DBaseTexture9* texture)
{
    if (IDirect3DDevice9* device = g_PCRender.device)
    {
        device->SetTexture(stage, texture);
    }
}
