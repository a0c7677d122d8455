/*
 * Copies a visual and releases what it holds. Each resource has its own rule on a copy: graphic
 * object, material, texture user and vertex buffer are shared by counting a use, colours are
 * duplicated or left alone, and element sets are not passed on. A new pointer field in the visual
 * needs such a rule too, since the copy starts from a plain assignment.
 */
#include "engine/display/visual.h"

#include "engine/display/material.h"
#include "engine/display/textureuser.h"
#include "pc/render/pcbuffers.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
std::uint32_t* CopyColours(const std::uint32_t* colours)
{
    if (!colours)
    {
        return nullptr;
    }
    // The first word is the number of colours after it: a count of 3 copies 4 words, 16 bytes.
    const std::size_t size = (std::size_t{colours[0]} + 1) * sizeof *colours;
    auto* copy = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(size));
    std::memcpy(copy, colours, size);
    return copy;
}
} // namespace

void DISP_FreeElementSets(DISP_ElementSets* sets)
{
    if (!sets)
    {
        return;
    }
    for (std::uint16_t i = 0; sets->sets && i < sets->count; ++i)
    {
        MEM_Free(sets->sets[i].elements);
    }
    MEM_Free(sets->sets);
    MEM_Free(sets);
}

// Pointers are cleared as they are released, so a second call does not release them again.
void DISP_VisualReleaseExtras(OBJ_Visual* visual, bool freeColours)
{
    if (freeColours)
    {
        MEM_Free(visual->colourArray);
        visual->colourArray = nullptr;
    }
    DISP_TextureUser_Release(visual->textureUser);
    visual->textureUser = nullptr;
    DISP_FreeElementSets(visual->elementSets);
    visual->elementSets = nullptr;
    if (visual->vertexBuffer)
    {
        visual->vertexBuffer->Release();
        visual->vertexBuffer = nullptr;
    }
    visual->conversionPending = 0;
}

void DISP_VisualCopy(const OBJ_Visual* source, OBJ_Visual* destination, bool deep, bool duplicateMaterial)
{
    if (source == destination)
    {
        // Releasing first would free what the copy then takes.
        return;
    }
    DISP_VisualReleaseExtras(destination, deep);
    DISP_ReleaseGraphicObject(destination->graphicObject);
    DISP_ReleaseGraphicObject(destination->material);
    // Read after the release above: a deep copy finds null here, a shallow one the destination's
    // own array, which it keeps.
    std::uint32_t* const ownColours = destination->colourArray;
    MDF_RenderRecord* const ownShadowModifier = destination->shadowModifier;
    *destination = *source;
    destination->colourArray = deep ? CopyColours(source->colourArray) : ownColours;
    destination->shadowModifier = ownShadowModifier;
    DISP_RetainGraphicObject(destination->graphicObject);
    if (duplicateMaterial && destination->material)
    {
        // The duplicate replaces the source's material before the retain below, so the use is
        // counted on the one the destination holds.
        destination->material = DISP_MaterialDuplicate(destination->material);
    }
    DISP_RetainGraphicObject(destination->material);
    destination->particleEntries = nullptr;
    // Keeping the source's pointer would have both visuals free the same sets.
    destination->elementSets = nullptr;
    // Both visuals give the entry back when they go, so the copy takes a use of its own.
    DISP_TextureUser_AddUse(destination->textureUser);
    if (destination->vertexBuffer)
    {
        ++destination->vertexBuffer->references;
    }
}
