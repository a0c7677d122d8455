/*
 * Runs the textures whose pixels are generated while the game plays, such as water, fire and
 * video. Records are added with their generator's state, preparation finds each a pixel buffer,
 * the update lets the generators work and reports changed images to the driver, and closing
 * destroys everything. The list is global, not one per context.
 */
#include "engine/display/dyntexture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/display/texture.h"
#include "engine/display/texvideo.h"
#include "engine/display/texwaterfire.h"

#include <cstring>

namespace
{
void* NoState(const std::uint8_t*, std::uint32_t, std::int32_t, std::int32_t)
{
    return nullptr;
}
void NoDestroy(TEX_DynamicTexture*) {}
void NoStep(TEX_DynamicTexture*) {}
std::int32_t NoUpdate(TEX_DynamicTexture*)
{
    return 0;
}

TEX_Generator g_generators[TEX_GENERATORS];
// The array grows by reallocation, so pointers to records hold only until the next add or close.
TEX_DynamicTexture* g_textures = nullptr;
std::int32_t g_count = 0;

bool Direct(const DISP_DisplayContext* context, const TEX_DynamicTexture& texture)
{
    // Both the record and the context's settings must allow direct writing into device pixels.
    return (texture.generatorFlags & TEX_DYNAMIC_DIRECT) &&
           (context->textureSettings.flags & TEX_SETTINGS_DIRECT_DYNAMIC);
}

// Sizes come from the texture's words A and B; only positive ones count.
void TakeSize(TEX_DynamicTexture* record)
{
    const TEX_Texture* texture = TEX_GetTexture(record->textureIndex);
    // A missing texture or a size of zero or less gives 0 x 0, for which no buffer is allocated
    // later.
    const bool sized = texture && texture->wordA > 0 && texture->wordB > 0;
    record->width = sized ? static_cast<std::uint16_t>(texture->wordA) : 0;
    record->height = sized ? static_cast<std::uint16_t>(texture->wordB) : 0;
}
} // namespace

void TEX_InitGenerators()
{
    g_generators[0] = {0, NoState, NoDestroy, NoStep, NoUpdate};
    g_generators[1] = {1, TEX_WaterInit, TEX_FreeTwoBuffers, TEX_WaterDrops, TEX_WaterUpdate};
    g_generators[2] = {2, TEX_FireInit, TEX_FreeTwoBuffers, NoStep, TEX_FireUpdate};
    g_generators[3] = {3, TEX_VideoInit, TEX_VideoDestroy, NoStep, TEX_VideoUpdate};
}

const TEX_Generator* TEX_GetGenerator(std::uint32_t id)
{
    // Generator 0 has an init as soon as the table is filled, so a null there means it is still
    // empty.
    if (!g_generators[0].init)
    {
        TEX_InitGenerators();
    }
    // An id beyond the table gets generator 0, which does nothing, so the result is never null.
    return &g_generators[id < TEX_GENERATORS ? id : 0];
}

void* TEX_InitGenerator(std::uint32_t id, const std::uint8_t* data, std::uint32_t length, std::int32_t width,
                        std::int32_t height)
{
    return TEX_GetGenerator(id)->init(data, length, width, height);
}

void TEX_AddDynamicTexture(std::int16_t textureIndex, std::uint32_t generatorId, std::uint16_t generatorFlags,
                           void* state)
{
    g_textures = static_cast<TEX_DynamicTexture*>(MEM_GetDefaultAllocator()->ReallocOrThrow(
        g_textures, sizeof(TEX_DynamicTexture) * static_cast<std::size_t>(g_count + 1)));
    TEX_DynamicTexture& record = g_textures[g_count++];
    record.textureIndex = textureIndex;
    record.generatorFlags = generatorFlags;
    // The pixels stay null until TEX_PrepareDynamicTextures finds or allocates them.
    record.pixels = nullptr;
    record.ownsPixels = false;
    TakeSize(&record);
    record.generator = TEX_GetGenerator(generatorId);
    record.state = state;
}

void TEX_PrepareDynamicTextures(DISP_DisplayContext* context)
{
    for (std::int32_t i = 0; i < g_count; ++i)
    {
        TEX_DynamicTexture& record = g_textures[i];
        // Read again, as the texture's size may have changed since the record was added.
        TakeSize(&record);
        if (Direct(context, record))
        {
            const TEX_Texture* texture = TEX_GetTexture(record.textureIndex);
            const std::intptr_t address =
                texture ? context->driver.l_Request(TEX_REQUEST_DEVICE_PIXELS, static_cast<std::intptr_t>(texture->key))
                        : 0;
            // An address of 0 leaves the pixels null, and the record then gets its own buffer
            // below.
            record.pixels = reinterpret_cast<std::uint32_t*>(address);
            record.ownsPixels = false;
        }
        if (!record.pixels && record.width > 0 && record.height > 0)
        {
            // Four bytes per pixel: 64 x 32 needs 8192 bytes.
            const std::size_t size = std::size_t{record.width} * record.height * 4;
            record.pixels = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(size));
            std::memset(record.pixels, 0, size);
            record.ownsPixels = true;
        }
    }
}

void TEX_UpdateDynamicTextures(DISP_DisplayContext* context)
{
    DISP_CurrentContext = context;
    for (std::int32_t i = 0; i < g_count; ++i)
    {
        TEX_DynamicTexture& record = g_textures[i];
        // The step comes first, so that the update works from the state it leaves.
        record.generator->step(&record);
        if (record.generator->update(&record) && !Direct(context, record))
        {
            // This lives on the stack, so the driver may use its address only during the request.
            TEX_PixelsChanged changed{record.pixels, record.textureIndex};
            context->driver.l_Request(TEX_REQUEST_PIXELS_CHANGED, reinterpret_cast<std::intptr_t>(&changed));
        }
    }
}

void TEX_CloseDynamicTextures(DISP_DisplayContext*)
{
    for (std::int32_t i = 0; i < g_count; ++i)
    {
        TEX_DynamicTexture& record = g_textures[i];
        // The generator goes first, while the record and its pixels still exist. Pixels that came
        // from the driver are not freed here.
        record.generator->destroy(&record);
        if (record.ownsPixels)
        {
            MEM_Free(record.pixels);
        }
    }
    MEM_Free(g_textures);
    // Back to null, so that the next add starts a new array instead of growing the freed one.
    g_textures = nullptr;
    g_count = 0;
}

TEX_DynamicTexture* TEX_FindDynamicTexture(std::int16_t textureIndex)
{
    // With two records for one texture, the one added first is found.
    for (std::int32_t i = 0; i < g_count; ++i)
    {
        if (g_textures[i].textureIndex == textureIndex)
        {
            return &g_textures[i];
        }
    }
    return nullptr;
}

std::int32_t TEX_DynamicTextureCount()
{
    return g_count;
}
