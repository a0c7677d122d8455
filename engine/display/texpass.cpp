/*
 * Brings pending textures to the renderer in one pass and attaches worlds to a display context.
 * TEX_LoadPendingTextures reads headers over a work list that grows as textures name others, loads
 * palettes, settles how palettised textures are bound or expanded, picks target formats, then
 * creates images and uploads palettes. These stages share a Pass, whose image records are indexed
 * by texture index, and their order matters, since later ones rely on fields that earlier ones
 * filled. A record marked TEX_CONTROL_SKIPPED gets no image of its own. TEX_AttachWorld runs the
 * pass when one is pending and calls the effect hook afterwards.
 */
#include "engine/display/texpass.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/dyntexture.h"
#include "engine/display/effecthooks.h"
#include "engine/display/font.h"
#include "engine/display/texanimation.h"
#include "engine/display/texblock.h"
#include "engine/display/texdescriptor.h"
#include "engine/display/texpalette.h"
#include "engine/display/texture.h"
#include "engine/display/texturesettings.h"
#include "engine/display/worldtextures.h"

#include <bit>
#include <cstring>

namespace
{
// Palette modes of a palettised texture.
constexpr std::uint32_t kModeBound = 1;
// Stands alone: ResolvePalettes tests it by equality, while kModeBound and kModeExpand are
// combined as bits, 1 | 4 = 5.
constexpr std::uint32_t kModeFallback = 2;
constexpr std::uint32_t kModeExpand = 4;

// infos and usage have one entry per texture index; work and palettes are lists of indices in
// processing order. FreePass releases all four arrays, including usage, which
// DISP_CollectWorldTextures hands over.
struct Pass
{
    DISP_DisplayContext* context;
    TEX_ImageInfo* infos;
    std::int16_t* work;
    std::int32_t workCount;
    std::int16_t* palettes;
    std::int32_t paletteCount;
    std::uint8_t* usage;
};

// The zeroing matters for the image records: FreePass runs TEX_FreeImage over the whole array,
// including entries that no stage touched.
template <class T> T* AllocZeroed(std::size_t count)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * count);
    std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

std::uint32_t Settings(const DISP_DisplayContext* context)
{
    return context->textureSettings.flags;
}

bool HasDevicePalettes(const DISP_DisplayContext* context)
{
    // Compares with the whole mask, so if TEX_SETTINGS_PALETTES has several bits, having just some
    // of them does not count.
    return (Settings(context) & TEX_SETTINGS_PALETTES) == TEX_SETTINGS_PALETTES;
}

bool IsSkipped(const TEX_ImageInfo& info)
{
    return (info.control & TEX_CONTROL_SKIPPED) != 0;
}

// Type 7, or a type-10 image of colour indices.
bool IsPalettisedType(const TEX_ImageInfo& info)
{
    return info.type == 7 || (info.type == 10 && (info.subFormat == 64 || info.subFormat == 80));
}

// Appends a texture found during collection to the list that TEX_LoadPendingTextures is still
// walking, so it is collected in the same pass. A negative index (a missing fallback gives -1), an
// index past the table and a texture with a non-zero usage entry are ignored. An index enters the
// list once, which keeps it within its one slot per texture.
void AddToWork(Pass& pass, std::int32_t index)
{
    if (index < 0 || index >= TEX_GetCapacity() || pass.usage[index] != 0)
    {
        return;
    }
    pass.usage[index] = 1;
    for (std::int32_t i = 0; i < pass.workCount; ++i)
    {
        if (pass.work[i] == index)
        {
            return;
        }
    }
    pass.work[pass.workCount++] = static_cast<std::int16_t>(index);
}

// Binds a type-7 texture to its base and palette (or to its fallback), or a type-10 indexed texture to
// its palette with itself as base. Returns the texture the pass must also collect. A texture set up by an
// earlier pass (it stayed pending) keeps the references it took then.
std::int32_t SetUpPalettised(Pass& pass, TEX_Texture* texture, TEX_ImageInfo& info, bool firstSetUp)
{
    const bool devicePalettes = HasDevicePalettes(pass.context);
    const std::int32_t index = texture->index;
    const bool keepColours = (info.headerFlags & TEX_HEADER_KEEP_PALETTE) != 0;
    const bool indexed = info.type == 10;
    // A type-7 texture needs both a base and a palette to be bound. If it also names a fallback,
    // the device's palettes decide: with them it is bound, without them the fallback is used. With
    // no fallback and no device palettes it is bound and expanded to 32 bits.
    if (indexed || (info.base != -1 && info.palette != -1 && (info.fallback == -1 || devicePalettes)))
    {
        // An indexed type-10 image is its own base.
        const std::int32_t palette = TEX_AddPalette(static_cast<std::uint32_t>(info.palette), false);
        const std::int32_t base = indexed ? index : TEX_AddTexture(static_cast<std::uint32_t>(info.base), false);
        // Only the calls that set up the binding depend on the first pass; the lookups above run
        // each time because the record needs the indices.
        if (firstSetUp)
        {
            TEX_SetPalette(index, palette);
            TEX_SetBaseTexture(index, base);
        }
        if (indexed)
        {
            info.paletteMode |= devicePalettes ? 0 : kModeExpand;
        }
        else
        {
            info.paletteMode = devicePalettes ? kModeBound : kModeBound | kModeExpand;
        }
        if (TEX_Palette* entry = TEX_GetPalette(palette); entry && keepColours)
        {
            entry->flags |= TEX_PALETTE_LOADED | TEX_PALETTE_KEEPS_DATA;
        }
        // Up to here these fields hold keys from the header; from now on they are table indices,
        // and info.base also selects the base's record in pass.infos.
        info.base = base;
        info.palette = palette;
        info.typeWord1 = static_cast<std::uint32_t>(base);
        info.typeWord2 = static_cast<std::uint32_t>(palette);
        return base;
    }
    // Without a fallback the -1 passes through to the return value, and AddToWork drops it.
    if (info.fallback != -1)
    {
        info.fallback = TEX_AddTexture(static_cast<std::uint32_t>(info.fallback), false);
        // The release of a palettised texture gives its word B back: the fallback it names holds a
        // reference of its own.
        if (firstSetUp)
        {
            TEX_AddRef(info.fallback);
        }
    }
    info.paletteMode = kModeFallback;
    info.typeWord3 = static_cast<std::uint32_t>(info.fallback);
    return info.fallback;
}

// Takes the frame list that the header reader left in the type words: the count in word 1, the
// array in word 2, and word 3 passed on to the animation. On first sight it registers the
// animation and queues each frame as a texture of its own; later passes only queue frames that
// were not created yet.
void SetUpAnimated(Pass& pass, TEX_Texture* texture, TEX_ImageInfo& info)
{
    auto* frames = reinterpret_cast<TEX_AnimationFrame*>(info.typeWord2);
    const auto count = static_cast<std::uint8_t>(info.typeWord1);
    // The record gives up the array here: it is either freed below or handed to TEX_AddAnimation.
    info.typeWord2 = 0;
    if (texture->kindFlags & TEX_KIND_ANIMATED)
    {
        // Collected again by a later pass: its animation and frame references exist already.
        MEM_Free(frames);
        if (const TEX_Animation* animation = TEX_FindAnimation(texture->index))
        {
            for (std::uint8_t i = 0; animation->frames && i < animation->frameCount; ++i)
            {
                const TEX_Texture* frame = TEX_GetTexture(animation->frames[i].index);
                if (frame && !(frame->state & TEX_STATE_CREATED))
                {
                    AddToWork(pass, frame->index);
                }
            }
        }
        return;
    }
    texture->kindFlags |= TEX_KIND_ANIMATED;
    TEX_AddAnimation(texture->index, count, static_cast<std::uint16_t>(info.typeWord3), frames);
    // The count was cut to 8 bits, so it is at most 255 and the 8-bit counter reaches it without
    // wrapping.
    for (std::uint8_t i = 0; frames && i < count; ++i)
    {
        const std::int32_t frame = TEX_AddTexture(frames[i].key, false);
        TEX_AddRef(frame);
        frames[i].index = static_cast<std::int16_t>(frame);
        AddToWork(pass, frame);
    }
    if (frames && count > 0)
    {
        texture->wordB = frames[0].index;
    }
}

// Expects the caller to have set TEX_CONTROL_SKIPPED. A texture without a header and a descriptor
// both leave early without clearing that mark, so later stages make no image for them. Other types
// have it cleared, are set up by type, and queue the textures they name.
void CollectTexture(Pass& pass, std::int32_t index)
{
    TEX_Texture* texture = TEX_GetTexture(index);
    TEX_ImageInfo& info = pass.infos[index];
    if (!texture || !TEX_ReadHeader(texture->key, &info, true))
    {
        return;
    }
    info.targetWidth = info.width;
    info.targetHeight = info.height;
    if (info.type == 4)
    {
        texture->kindFlags |= TEX_KIND_DESCRIPTOR;
        const auto* descriptor = reinterpret_cast<const TEX_Descriptor*>(info.typeWord1);
        if (descriptor)
        {
            TEX_SetDescriptor(texture, descriptor);
            AddToWork(pass, descriptor->textureIndex);
        }
        return;
    }
    info.control &= ~TEX_CONTROL_SKIPPED;
    if (!(Settings(pass.context) & TEX_SETTINGS_MIP_CHAINS))
    {
        info.headerFlags &= ~TEX_HEADER_MIP_CHAIN;
    }
    if (info.type == 5)
    {
        texture->wordA = static_cast<std::int16_t>(info.width);
        texture->wordB = static_cast<std::int16_t>(info.height);
        TEX_AddDynamicTexture(texture->index, static_cast<std::uint32_t>(info.typeWord1),
                              static_cast<std::uint16_t>(info.typeWord3), reinterpret_cast<void*>(info.typeWord2));
    }
    else if (info.type == 9)
    {
        SetUpAnimated(pass, texture, info);
    }
    else if (IsPalettisedType(info))
    {
        // Must be read before the flag is set: TEX_KIND_PALETTISED left by an earlier pass is what
        // tells SetUpPalettised that the references were already taken.
        const bool firstSetUp = !(texture->kindFlags & TEX_KIND_PALETTISED);
        texture->kindFlags |= TEX_KIND_PALETTISED;
        AddToWork(pass, SetUpPalettised(pass, texture, info, firstSetUp));
    }
}

// Runs after the whole list is collected, because a base queued behind its user must have its
// header read too. Stores palette and base in words A and B (-1 and the fallback in fallback
// mode), which TEX_ExpandPalettized and the closing binding loop read back, and decides which
// palettised records still get an image.
void ResolvePalettes(Pass& pass)
{
    for (std::int32_t i = 0; i < pass.workCount; ++i)
    {
        const std::int32_t index = pass.work[i];
        TEX_ImageInfo& info = pass.infos[index];
        TEX_Texture* texture = TEX_GetTexture(index);
        if (!texture || IsSkipped(info) || !IsPalettisedType(info))
        {
            continue;
        }
        if (info.paletteMode == kModeFallback)
        {
            texture->wordB = static_cast<std::int16_t>(info.fallback);
            texture->wordA = -1;
            info.control |= TEX_CONTROL_SKIPPED;
            continue;
        }
        texture->wordB = static_cast<std::int16_t>(info.base);
        texture->wordA = static_cast<std::int16_t>(info.palette);
        if (info.paletteMode & kModeExpand)
        {
            // This range check is what lets the creation loop index pass.infos with info.base
            // without a test of its own.
            if (info.base < 0 || info.base >= TEX_GetCapacity())
            {
                info.control |= TEX_CONTROL_SKIPPED;
                continue;
            }
            // For a type-7 texture the base is just a source of colour indices here, so it is not
            // uploaded itself. The texture takes over the base's size and sub-format, which gives
            // SetTargetFormats the depth of the stored indices.
            TEX_ImageInfo& base = pass.infos[info.base];
            base.control |= TEX_CONTROL_SKIPPED;
            info.subFormat = base.subFormat;
            info.headerWidth = base.headerWidth;
            info.headerHeight = base.headerHeight;
            TEX_DeriveFormat(&info);
        }
        else if (info.type == 7)
        {
            // On a device with palettes the texture is only the binding of its base and palette.
            info.control |= TEX_CONTROL_SKIPPED;
        }
    }
}

// Must follow ResolvePalettes, which gives expanded type-7 records their base's depth. Those 4- or
// 8-bit records get a target of 32 because TEX_ExpandPalettized produces 32-bit pixels; 24- and
// 16-bit images keep their depth only when the settings allow it. Skipped records are left
// untouched, which the closing binding loop depends on.
void SetTargetFormats(Pass& pass)
{
    const std::uint32_t settings = Settings(pass.context);
    for (std::int32_t i = 0; i < pass.workCount; ++i)
    {
        TEX_ImageInfo& info = pass.infos[pass.work[i]];
        if (IsSkipped(info))
        {
            continue;
        }
        info.targetWidth = info.width;
        info.targetHeight = info.height;
        info.targetDepth = info.depth;
        if ((info.depth == 24 && !(settings & TEX_SETTINGS_24BIT)) ||
            (info.depth == 16 && !(settings & TEX_SETTINGS_16BIT)) ||
            (info.type == 7 && (info.depth == 4 || info.depth == 8)))
        {
            info.targetDepth = 32;
        }
    }
}

// Runs after collection because SetUpPalettised may have added palettes. The ones loaded here are
// listed so that the end of the pass uploads just those.
void ReadPalettes(Pass& pass)
{
    const bool argb = (Settings(pass.context) & TEX_SETTINGS_ARGB) != 0;
    MEM_ListNode* cursor = nullptr;
    while (TEX_Palette* palette = TEX_NextPendingPalette(&cursor))
    {
        // A palette whose block is missing stays pending for a later pass.
        if (TEX_LoadPalette(palette, argb))
        {
            pass.palettes[pass.paletteCount++] = palette->index;
            TEX_MarkPaletteLoaded(palette->index);
        }
    }
}

// Relies on TEX_FreeImage coping with a record it has already freed, since TEX_CreateTexture frees
// each image it uploads. Images still held here come from paths that returned earlier, such as an
// accepted preload.
void FreePass(Pass& pass)
{
    for (std::int32_t i = 0; i < TEX_GetCapacity(); ++i)
    {
        TEX_FreeImage(&pass.infos[i]);
    }
    MEM_Free(pass.usage);
    MEM_Free(pass.infos);
    MEM_Free(pass.work);
    MEM_Free(pass.palettes);
}

// Widens each channel of 16-bit pixels to 8 bits through the masks into the 32-bit pixels of the file's
// order (the word 0xAARRGGBB), from the end of the buffer so that it runs in place (the buffer holds
// count x 4 bytes).
void Widen16To32(const TEX_ImageInfo* info, std::uint64_t count)
{
    const std::uint32_t masks[4] = {info->redMask, info->greenMask, info->blueMask, info->alphaMask};
    // Writing pixel i fills bytes 4i to 4i + 3, where source pixels 2i and 2i + 1 lay; counting
    // down, both have been read by then.
    for (std::uint64_t i = count; i-- > 0;)
    {
        std::uint16_t pixel;
        std::memcpy(&pixel, info->pixels + i * 2, 2);
        std::uint32_t channels[4];
        for (int k = 0; k < 4; ++k)
        {
            if (masks[k] == 0)
            {
                // A channel without a mask is filled to 255, so a format without alpha comes out
                // opaque.
                channels[k] = 0xFF;
                continue;
            }
            const std::uint32_t top = masks[k] >> std::countr_zero(masks[k]);
            // Stretches the channel's range to 0..255: mask 0xF800 is shifted by 11 and top is 31,
            // so 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255.
            channels[k] = ((pixel & masks[k]) >> std::countr_zero(masks[k])) * 255 / top;
        }
        const std::uint32_t word = channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2];
        std::memcpy(info->pixels + i * 4, &word, 4);
    }
}

// A widened image is a 32-bit image from here on: the renderer keys its format and row size on the depth.
void SetDepth32(TEX_ImageInfo* info)
{
    info->depth = 32;
    info->redMask = 0xFF0000;
    info->greenMask = 0xFF00;
    info->blueMask = 0xFF;
    info->alphaMask = 0xFF000000;
}

// Brings the image to its target size: powers of two by halving and doubling when allowed, else by
// resampling into a new buffer. Only the full image is resized: the mip levels below it are gone.
bool Resize(DISP_DisplayContext* context, TEX_ImageInfo* info, std::int32_t index)
{
    info->mipLevels = 0;
    // A refusal, for instance for a side that is not a power of two or for 16-bit pixels, falls
    // through to resampling.
    if ((Settings(context) & TEX_SETTINGS_POW2_RESIZE) && TEX_ResizePow2(info))
    {
        return true;
    }
    TEX_ImageInfo target = *info;
    target.width = info->targetWidth;
    target.height = info->targetHeight;
    target.pixels = nullptr;
    if (!TEX_Resample(info, &target))
    {
        DISP_LogPrintf("TEX_CreateTexture: texture %d cannot be resized from %ux%u to %ux%u\n", index, info->width,
                       info->height, info->targetWidth, info->targetHeight);
        return false;
    }
    // target is a copy that still points to info's colour map and second pixels, which
    // TEX_FreeImage is about to release, so only the new pixel buffer is carried over.
    std::uint8_t* pixels = target.pixels;
    TEX_FreeImage(info);
    info->pixels = pixels;
    info->width = info->targetWidth;
    info->height = info->targetHeight;
    return true;
}
} // namespace

// Turns a base of colour indices into 32-bit pixels owned by info. Needs words A and B as
// ResolvePalettes set them and a palette whose colours are still in memory. The base's pixels are
// read afresh and released after use, so textures that share a base each read it again. On failure
// info is left as it was and the pass creates no texture.
bool TEX_ExpandPalettized(DISP_DisplayContext* context, TEX_Texture* texture, TEX_ImageInfo* info,
                          TEX_ImageInfo* baseInfo)
{
    const TEX_Texture* base = TEX_GetTexture(texture->wordB);
    if (!base)
    {
        return false;
    }
    // Only recorded here; TEX_LoadPendingTextures applies the aliases at the end of the pass.
    if (baseInfo->headerFlags & TEX_HEADER_FONT)
    {
        TEX_AddFontAlias(base->key, texture->key);
    }
    if (!TEX_ReadPixels(base->key, baseInfo))
    {
        return false;
    }
    const TEX_Palette* palette = TEX_GetPalette(texture->wordA);
    const std::uint64_t pixels = std::uint64_t{info->headerWidth} * info->headerHeight;
    // Every reader holds at least width x height x depth / 8 bytes of the base.
    const bool covered =
        std::uint64_t{baseInfo->width} * baseInfo->height * baseInfo->depth / 8 >= (pixels * baseInfo->depth + 7) / 8;
    // Bytes held are rounded down and bytes needed are rounded up: a 4-bit base of 5 x 3 holds 60
    // / 8 = 7 against (60 + 7) / 8 = 8 and is refused.
    if (!palette || !palette->colours || !covered || (baseInfo->depth != 4 && baseInfo->depth != 8))
    {
        DISP_LogPrintf("TEX_ExpandPalettized: texture %08X cannot be expanded through its palette\n", texture->key);
        MEM_Free(baseInfo->pixels);
        baseInfo->pixels = nullptr;
        return false;
    }
    const std::uint32_t colours = (palette->flags & TEX_PALETTE_16) ? 16 : 256;
    const bool argb = (Settings(context) & TEX_SETTINGS_ARGB) != 0;
    auto* out = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(pixels ? pixels * 4 : 1));
    for (std::uint64_t i = 0; i < pixels; ++i)
    {
        // At 4 bits two pixels share a byte, high nibble first: 0xA7 gives index 10 for the even
        // pixel and 7 for the odd one.
        const std::uint8_t byte = baseInfo->pixels[baseInfo->depth == 8 ? i : i / 2];
        const std::uint32_t colourIndex = baseInfo->depth == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0xF);
        // An 8-bit index can lie beyond a 16-colour palette: index 200 then yields colour 0
        // instead of a read past the array.
        std::uint32_t colour = colourIndex < colours ? palette->colours[colourIndex] : 0;
        if (argb)
        {
            // Undoes the palette's order in advance, because TEX_CreateTexture swaps red and blue
            // of 32-bit images when argb is set: 0xFF112233 becomes 0xFF332211 here and 0xFF112233
            // again there.
            colour = (colour & 0xFF00FF00) | (colour >> 16 & 0xFF) | (colour & 0xFF) << 16;
        }
        out[i] = colour;
    }
    MEM_Free(info->pixels);
    info->pixels = reinterpret_cast<std::uint8_t*>(out);
    info->depth = 32;
    MEM_Free(baseInfo->pixels);
    baseInfo->pixels = nullptr;
    return true;
}

// Reads, resizes and widens the image, in that order, then gives it to the driver. A failed read
// or resize returns before TEX_MarkCreated, so the texture does not count as created.
void TEX_CreateTexture(DISP_DisplayContext* context, TEX_Texture* texture, TEX_ImageInfo* info, std::int32_t index)
{
    const std::uint32_t settings = Settings(context);
    const bool argb = (settings & TEX_SETTINGS_ARGB) != 0;
    // Nothing is read for a generated texture: it starts as a zeroed buffer of its target size,
    // with at least one byte allocated even when a side is 0.
    if (info->control & TEX_CONTROL_GENERATED)
    {
        const std::uint64_t bytes = std::uint64_t{info->targetWidth} * info->targetHeight * info->targetDepth / 8;
        MEM_Free(info->pixels);
        info->pixels = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes ? bytes : 1));
        std::memset(info->pixels, 0, bytes ? bytes : 1);
    }
    else
    {
        // A type-7 record arrives with the pixels that TEX_ExpandPalettized made, so reading its
        // own block is left out.
        if (info->type != 7 && !TEX_ReadPixels(texture->key, info))
        {
            return;
        }
        if ((info->width != info->targetWidth || info->height != info->targetHeight) && !Resize(context, info, index))
        {
            TEX_FreeImage(info);
            return;
        }
        const std::uint64_t count = std::uint64_t{info->width} * info->height;
        // TEX_Widen24To32 settles the channel order itself. The separate branch keeps the swap
        // below from running on its result, which would exchange red and blue a second time.
        if (info->depth == 24 && info->targetDepth == 32)
        {
            TEX_Widen24To32(info->pixels, static_cast<std::uint32_t>(count), argb);
            SetDepth32(info);
        }
        else
        {
            // 16-bit pixels widen to the file's 32-bit order and then go as any 32-bit image.
            if (info->depth == 16 && info->targetDepth == 32)
            {
                Widen16To32(info, count);
                SetDepth32(info);
            }
            if (info->depth == 32 && info->targetDepth == 32 && argb)
            {
                TEX_SwapRedBlue(info->pixels, static_cast<std::uint32_t>(count));
            }
        }
    }
    // Palettised textures keep their palette and base in these two words, and the binding loop of
    // the pass still needs them.
    if (info->type != 7 && info->type != 10)
    {
        texture->wordA = static_cast<std::int16_t>(info->targetWidth);
        texture->wordB = static_cast<std::int16_t>(info->targetHeight);
    }
    if (!(settings & TEX_SETTINGS_MIP_CHAINS))
    {
        info->headerFlags &= ~TEX_HEADER_MIP_CHAIN;
    }
    // The driver is asked to preload only when both the header and the settings ask for it. A
    // non-zero answer ends the work here without marking the texture created, and the image stays
    // in the record for FreePass; zero goes on to the normal load.
    if ((info->headerFlags & TEX_HEADER_DIRECT_DYNAMIC) && (settings & TEX_SETTINGS_DIRECT_DYNAMIC) &&
        context->driver.l_PreloadTexture(context, texture, info, index) != 0)
    {
        return;
    }
    // The image is released as soon as the driver returns, so the driver must be done with info's
    // pixels by then.
    context->driver.l_LoadTexture(context, texture, info, index);
    TEX_MarkCreated(index);
    TEX_FreeImage(info);
}

void TEX_LoadPendingTextures(DISP_DisplayContext* context, WOR_World* world)
{
    if (!context)
    {
        return;
    }
    DISP_CurrentContext = context;
    const std::int32_t capacity = TEX_GetCapacity();
    Pass pass{context,
              AllocZeroed<TEX_ImageInfo>(static_cast<std::size_t>(capacity)),
              AllocZeroed<std::int16_t>(static_cast<std::size_t>(capacity)),
              0,
              AllocZeroed<std::int16_t>(static_cast<std::size_t>(TEX_GetPaletteCapacity())),
              0,
              DISP_CollectWorldTextures(context, capacity, world)};
    MEM_ListNode* cursor = nullptr;
    // The pass starts from the pending textures that the world scan marked with 1. Other pending
    // textures stay out unless a collected one names them.
    while (const TEX_Texture* texture = TEX_NextPendingTexture(&cursor))
    {
        if (pass.usage[texture->index] == 1)
        {
            pass.work[pass.workCount++] = texture->index;
        }
    }
    if (pass.workCount == 0)
    {
        TEX_ClearPassPending();
        TEX_SkipStreamedTextures();
        FreePass(pass);
        return;
    }
    // workCount is read again each round because CollectTexture appends to the list. A descriptor
    // that names a type-7 texture, which in turn names a base, is therefore followed to its end in
    // this one loop.
    for (std::int32_t i = 0; i < pass.workCount; ++i)
    {
        const std::int32_t index = pass.work[i];
        pass.infos[index].control = TEX_CONTROL_SKIPPED;
        CollectTexture(pass, index);
        TEX_MarkLoaded(index);
    }
    ReadPalettes(pass);
    TEX_ClearPassPending();
    ResolvePalettes(pass);
    SetTargetFormats(pass);
    for (std::int32_t i = 0; i < pass.workCount; ++i)
    {
        const std::int32_t index = pass.work[i];
        TEX_ImageInfo& info = pass.infos[index];
        TEX_Texture* texture = TEX_GetTexture(index);
        // An animated texture has no image of its own; its frames are separate textures.
        if (!texture || IsSkipped(info) || (texture->kindFlags & TEX_KIND_ANIMATED))
        {
            continue;
        }
        // info.base is a valid index here: ResolvePalettes skipped type-7 records in fallback
        // mode, those bound on the device and those whose base was out of range.
        if (info.type == 7 && !TEX_ExpandPalettized(context, texture, &info, &pass.infos[info.base]))
        {
            continue;
        }
        TEX_CreateTexture(context, texture, &info, index);
        // Counts the full image in its target format, without mip levels: 256 x 128 at 32 bits is
        // 131072 bytes. The 64-bit product keeps large sizes from overflowing before the division.
        texture->size =
            static_cast<std::int32_t>(std::int64_t{info.targetWidth} * info.targetHeight * info.targetDepth / 8);
    }
    // Palettes reach the driver before the next loop binds them to textures.
    for (std::int32_t i = 0; i < pass.paletteCount; ++i)
    {
        const std::int32_t index = pass.palettes[i];
        context->driver.l_LoadPalette(context, TEX_GetPalette(index), index);
        TEX_MarkPaletteCreated(index);
    }
    for (std::int32_t i = 0; i < pass.workCount; ++i)
    {
        const std::int32_t index = pass.work[i];
        const TEX_Texture* texture = TEX_GetTexture(index);
        // Expanded textures have a target depth of 32 and need no binding. Records that
        // SetTargetFormats passed over got no target depth from it, so type-7 textures bound on
        // the device or sent to a fallback are meant to pass this test.
        if (texture && (texture->kindFlags & TEX_KIND_PALETTISED) && pass.infos[index].targetDepth <= 8)
        {
            context->driver.v_SetTexturePalette(context, index, static_cast<std::uint32_t>(texture->wordB),
                                                texture->wordA, -1);
        }
    }
    TEX_PrepareDynamicTextures(context);
    if (!(Settings(context) & TEX_SETTINGS_KEEP_PALETTES))
    {
        for (std::int32_t i = 0; i < pass.paletteCount; ++i)
        {
            TEX_Palette* palette = TEX_GetPalette(pass.palettes[i]);
            // TEX_LoadPalette sets TEX_PALETTE_KEEPS_DATA whenever it makes colours, and a palette
            // with that flag stays usable for expansions in later passes. Where colours are freed,
            // the null pointer makes TEX_ExpandPalettized refuse the palette.
            if (palette && !(palette->flags & TEX_PALETTE_KEEPS_DATA))
            {
                MEM_Free(palette->colours);
                palette->colours = nullptr;
            }
        }
    }
    FreePass(pass);
    TEX_ApplyFontAliases();
    TEX_SkipStreamedTextures();
}

// Makes world the context's current one; a null world just detaches the old one. Returns 0 only
// for a null context, so 1 does not mean that every texture was loaded.
std::int32_t TEX_AttachWorld(DISP_DisplayContext* context, WOR_World* world)
{
    if (!context)
    {
        return 0;
    }
    // Dynamic textures are closed while the old world is still attached and the context is
    // current. Attaching the same world again skips this.
    if (context->attachedWorld && context->attachedWorld != world)
    {
        DISP_CurrentContext = context;
        TEX_CloseDynamicTextures(context);
        context->attachedWorld = nullptr;
    }
    DISP_CurrentContext = context;
    context->attachedWorld = world;
    if (world && TEX_IsPassPending())
    {
        TEX_LoadPendingTextures(context, world);
    }
    // Called after the pass, so pending textures have been processed by the time the hook sees the
    // world. It also runs when the same world is attached again.
    if (world && DISP_GetEffectHooks().worldAttached)
    {
        DISP_GetEffectHooks().worldAttached(world);
    }
    return 1;
}
