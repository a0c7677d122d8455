/*
 * Reads a geometry from a bounded block into a newly created DISP_Geometry. ReadBody goes strictly
 * in stored order: counts, skin, vertex arrays, elements, faces, strips, sprite lists and then the
 * buffers, with words present or absent by version and by speed mode. Counts are checked against
 * the bytes left before arrays are sized from them. A failed read returns false up to
 * DISP_Geometry_Load, which frees the partly filled geometry, so its counts must match its arrays
 * at each failure point.
 */
#include "engine/display/geometry.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displayhooks.h"
#include "engine/display/geometryskin.h"
#include "engine/loading/speedmode.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::uint64_t kVectorBytes = 12;
constexpr std::uint64_t kFaceBytes = 16;
constexpr std::uint64_t kPairBytes = 4;

// A count of records of at least the given size each that the bytes left can hold.
bool Fits(const LOA_Cursor* cursor, std::uint64_t count, std::uint64_t recordBytes)
{
    // The product is 64-bit, so a huge count cannot wrap to a small one. After an overrun even a
    // count of zero fails.
    return !cursor->overrun && count * recordBytes <= LOA_BytesLeft(cursor);
}

void Skip(LOA_Cursor* cursor, int words, int flags)
{
    for (int i = 0; i < words; ++i)
    {
        LOA_ReadInt(cursor, flags);
    }
}

template <class T> T* AllocArray(std::uint64_t count)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(static_cast<std::size_t>(count * sizeof(T)));
    // Zeroing lets a half-filled array be handled safely: records not yet read have null pointers
    // and zero counts.
    std::memset(block, 0, static_cast<std::size_t>(count * sizeof(T)));
    return static_cast<T*>(block);
}

void ReadPairs(LOA_Cursor* cursor, std::uint16_t* pairs, std::uint64_t count)
{
    for (std::uint64_t i = 0; i < count * 2; ++i)
    {
        pairs[i] = LOA_ReadShort(cursor, 0);
    }
}

// Pairs name a vertex and a texture-coordinate pair, clamped like the faces' indices.
void ClampPairs(std::uint16_t* pairs, std::uint64_t count, const DISP_Geometry* geometry)
{
    const std::uint32_t limits[2] = {geometry->vertexCount, geometry->coordinateCount};
    for (std::uint64_t i = 0; i < count * 2; ++i)
    {
        // Even entries are vertices and odd ones coordinate pairs. With 100 vertices, vertex 250
        // becomes 99. A limit of 0 leaves the entry as read.
        const std::uint32_t limit = limits[i % 2];
        if (limit && pairs[i] >= limit)
        {
            pairs[i] = static_cast<std::uint16_t>(limit - 1);
        }
    }
}

// Reads the headers of all elements and makes room for their faces; the faces themselves follow
// after the last header and are read by ReadFaces.
bool ReadElements(LOA_Cursor* cursor, DISP_Geometry* geometry, std::uint32_t version)
{
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        DISP_Element& element = geometry->elements[i];
        element.faceCount = LOA_ReadInt(cursor, 0);
        element.materialNumber = LOA_ReadInt(cursor, 0);
        if (version < 2)
        {
            Skip(cursor, 2, 0);
        }
        Skip(cursor, 6, LOA_kStreamedAbsent);
        if (!Fits(cursor, element.faceCount, kFaceBytes))
        {
            // No face array exists yet, so the count must not announce one.
            element.faceCount = 0;
            return false;
        }
        if (element.faceCount)
        {
            DISP_Geometry_AllocFaces(&element);
        }
    }
    return !cursor->overrun;
}

bool ReadFaces(LOA_Cursor* cursor, DISP_Geometry* geometry)
{
    bool dropped = false;
    for (std::uint32_t i = 0; i < geometry->elementCount; ++i)
    {
        DISP_Element& element = geometry->elements[i];
        for (std::uint32_t f = 0; f < element.faceCount; ++f)
        {
            DISP_Geometry_ReadFace(cursor, &element.faces[f]);
        }
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
        // Faces over a geometry without vertices would name vertex 0xFFFF once clamped: they go.
        if (geometry->vertexCount == 0 && element.faceCount)
        {
            dropped = true;
            element.faceCount = 0;
            // Slot 0 exists because the count was above zero until the line before.
            element.faces[0].word = 0xFFFFFFFF;
        }
        DISP_Geometry_ClampFaces(element.faces, element.faceCount, geometry->vertexCount, geometry->coordinateCount);
    }
    if (dropped)
    {
        DISP_LogPrintf("DISP_Geometry_Load: faces of a geometry without vertices dropped\n");
    }
    return !cursor->overrun;
}

bool ReadStrips(LOA_Cursor* cursor, DISP_Geometry* geometry, DISP_Element* element)
{
    constexpr std::uint32_t kPairCountGiven = 0x80000000;
    // Strips take the place of the faces. The null pointer also tells the buffer loader's element
    // header that there is no loaded face count to compare.
    MEM_Free(element->faces);
    element->faces = nullptr;
    auto* record = AllocArray<DISP_StripRecord>(1);
    // Attached before it is filled, so a failed load can still reach it through the geometry.
    element->strips = record;
    record->word = LOA_ReadInt(cursor, 0);
    record->stripCount = LOA_ReadInt(cursor, 0);
    // A strip holds at least its own 4-byte count word.
    if (!Fits(cursor, record->stripCount, 4))
    {
        record->stripCount = 0;
        return false;
    }
    record->strips = AllocArray<DISP_Strip>(record->stripCount);
    // Each strip's pairs are read into an array of their own, then gathered into the shared one.
    std::uint64_t total = 0;
    bool whole = true;
    for (std::uint32_t s = 0; s < record->stripCount && whole; ++s)
    {
        DISP_Strip& strip = record->strips[s];
        const std::uint32_t word = LOA_ReadInt(cursor, 0);
        std::uint32_t pairs = word & ~kPairCountGiven;
        // With the top bit set, as in 0x80000005, 5 pairs follow directly. A plain 5 also means 5
        // pairs, but outside speed mode 5 further words come first and are skipped.
        if (!(word & kPairCountGiven))
        {
            pairs = word;
            if (!LOA_IsSpeedMode())
            {
                whole = Fits(cursor, word, 4);
                // The size is checked before skipping, and the cast cannot turn negative because
                // the top bit is clear in this branch.
                Skip(cursor, whole ? static_cast<int>(word) : 0, 0);
            }
        }
        whole = whole && Fits(cursor, pairs, kPairBytes);
        if (!whole)
        {
            break;
        }
        strip.pairCount = pairs;
        strip.pairs = AllocArray<std::uint16_t>(std::uint64_t{pairs} * 2);
        ReadPairs(cursor, strip.pairs, pairs);
        ClampPairs(strip.pairs, pairs, geometry);
        total += pairs;
    }
    record->sharedPairs = AllocArray<std::uint16_t>(std::max<std::uint64_t>(total, 1) * 2);
    std::uint16_t* at = record->sharedPairs;
    // Also runs after a failed read, so no strip keeps an array of its own: unread strips copy
    // nothing. Strips of 5 and 3 pairs fill 16 shorts, the second starting at short 10.
    for (std::uint32_t s = 0; s < record->stripCount; ++s)
    {
        DISP_Strip& strip = record->strips[s];
        std::copy_n(strip.pairs, std::uint64_t{strip.pairCount} * 2, at);
        MEM_Free(strip.pairs);
        strip.pairs = at;
        at += std::uint64_t{strip.pairCount} * 2;
    }
    return whole && !cursor->overrun;
}

bool ReadSpriteLists(LOA_Cursor* cursor, DISP_Geometry* geometry)
{
    constexpr std::uint64_t kSpriteListBytes = 16;
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    // None or too many lists ends this section after the count without failing the load.
    if (count == 0 || count > DISP_GEOMETRY_MAX_SPRITE_LISTS)
    {
        return !cursor->overrun;
    }
    LOA_ReadInt(cursor, 0);
    if (!Fits(cursor, count, kSpriteListBytes))
    {
        return false;
    }
    geometry->spriteLists = AllocArray<DISP_SpriteList>(count);
    // The array is zeroed, so the full count can stand before the lists are read; a list that
    // fails keeps a zero pair count.
    geometry->spriteListCount = count;
    // The first list read goes into the last slot.
    for (std::uint32_t n = count; n-- > 0;)
    {
        DISP_SpriteList& list = geometry->spriteLists[n];
        list.wordB = LOA_ReadInt(cursor, 0);
        list.wordA = LOA_ReadInt(cursor, 0);
        list.materialNumber = LOA_ReadInt(cursor, 0);
        const std::uint32_t pairs = LOA_ReadInt(cursor, 0);
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
        if (!Fits(cursor, pairs, kPairBytes))
        {
            return false;
        }
        list.pairCount = pairs;
        // Room for at least one pair, so an empty list still has an array.
        list.pairs = AllocArray<std::uint16_t>(std::max<std::uint64_t>(pairs, 1) * 2);
        ReadPairs(cursor, list.pairs, pairs);
        ClampPairs(list.pairs, pairs, geometry);
    }
    return !cursor->overrun;
}

// Skinning writes through the weights' vertex indices (their low 16 bits): those beyond the vertices go.
void DropWeightsBeyond(DISP_Skin* skin, std::uint32_t vertexCount)
{
    constexpr std::uint32_t kTrailingZeroWords = 4;
    std::uint32_t dropped = 0;
    for (std::uint16_t b = 0; skin && b < skin->boneCount; ++b)
    {
        DISP_Bone& bone = skin->bones[b];
        if (!bone.weights)
        {
            continue;
        }
        std::uint32_t* const end = bone.weights + bone.weightCount;
        // Kept weights move to the front in their old order, and the new end gives the new count.
        std::uint32_t* const kept = std::remove_if(
            bone.weights, end, [vertexCount](std::uint32_t weight) { return (weight & 0xFFFF) >= vertexCount; });
        dropped += static_cast<std::uint32_t>(end - kept);
        // Clears the freed tail and the four words behind it, so the array must have room for
        // those four. Dropping 3 of 10 weights clears 7 words, from word 7 to word 13.
        std::fill_n(kept, end - kept + kTrailingZeroWords, 0u);
        bone.weightCount = static_cast<std::uint16_t>(kept - bone.weights);
    }
    if (dropped)
    {
        DISP_LogPrintf("DISP_Geometry_Load: %u skin weights beyond %u vertices dropped\n", dropped, vertexCount);
    }
}

// Everything after the counts; false when the block does not hold what they announce.
bool ReadBody(LOA_Cursor* cursor, DISP_Geometry* geometry, std::uint32_t version)
{
    const bool streamed = LOA_IsSpeedMode();
    if (version > 3)
    {
        geometry->flags = DISP_Geometry_NormaliseFlags(LOA_ReadInt(cursor, 0));
    }
    if (version == 6)
    {
        // Version 6 alone has these words: one in speed mode, six otherwise.
        Skip(cursor, streamed ? 1 : 6, 0);
    }
    const std::uint32_t extraFlags = version >= 7 ? LOA_ReadInt(cursor, 0) : 0;
    geometry->vertexCount = LOA_ReadInt(cursor, 0);
    const std::uint32_t storedColours = LOA_ReadInt(cursor, 0);
    const std::uint32_t coloursPresent = version > 2 ? LOA_ReadInt(cursor, 0) : 0;
    geometry->coordinateCount = LOA_ReadInt(cursor, 0);
    geometry->elementCount = LOA_ReadInt(cursor, 0);
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    // The colour array is sized by the vertices, not by the stored colours. With 100 vertices and
    // 60 stored colours, 60 are read.
    const std::uint32_t colourCount = coloursPresent && storedColours ? geometry->vertexCount : 0;
    if (version < 2)
    {
        LOA_ReadInt(cursor, 0);
    }
    const std::uint32_t elementCount = geometry->elementCount;
    const std::uint32_t vertexCount = geometry->vertexCount;
    // Nothing is allocated before the counts are known to fit: the arrays follow in the block.
    geometry->elementCount = 0;
    // The counts return once the size checks pass. Until then a failure, such as a damaged skin,
    // leaves no count without its array.
    geometry->vertexCount = 0;
    // This word is consumed whether or not it announces a skin.
    if (LOA_ReadInt(cursor, 0) == DISP_SKIN_MAGIC && !DISP_Geometry_ReadSkin(cursor, &geometry->skin))
    {
        return false;
    }
    std::uint32_t normalsPresent = version > 0 ? LOA_ReadInt(cursor, 0) : 0;
    // Versions 1 and 2 do hold the word, so it is read to keep the cursor in step, but its value
    // is ignored.
    if (version < 3)
    {
        normalsPresent = 0;
    }
    const std::uint64_t colourWords = std::min(vertexCount, storedColours);
    if (!Fits(cursor, vertexCount, kVectorBytes) || !Fits(cursor, geometry->coordinateCount, 8) ||
        !Fits(cursor, elementCount, 8) || (coloursPresent && !Fits(cursor, colourWords, 4)))
    {
        // Unlike the other two counts this one was stored directly, so it is cleared here because
        // no coordinate array was made.
        geometry->coordinateCount = 0;
        return false;
    }
    geometry->vertexCount = vertexCount;
    geometry->elementCount = elementCount;
    // Needs the final vertex count, and must come before the geometry can be skinned.
    DropWeightsBeyond(geometry->skin, vertexCount);
    DISP_Geometry_AllocArrays(geometry, normalsPresent != 0, colourCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i)
    {
        LOA_ReadVector(cursor, &geometry->positions[i], 0);
    }
    // Outside speed mode the normals take up space even when marked absent, so they are read into
    // nothing to reach the colours. The colours below follow the same rule.
    for (std::uint32_t i = 0; i < vertexCount && (normalsPresent || !streamed); ++i)
    {
        LOA_ReadVector(cursor, normalsPresent ? &geometry->normals[i] : nullptr, 0);
    }
    for (std::uint64_t i = 0; i < colourWords && (coloursPresent || !streamed); ++i)
    {
        const std::uint32_t colour = LOA_ReadInt(cursor, 0);
        if (coloursPresent && geometry->colours)
        {
            // Slot 0 belongs to the array's count, so stored colour 0 goes to slot 1.
            geometry->colours[1 + i] = colour;
        }
    }
    for (std::uint64_t i = 0; i < std::uint64_t{geometry->coordinateCount} * 2; ++i)
    {
        geometry->coordinates[i] = LOA_ReadFloat(cursor, 0);
    }
    if (!ReadElements(cursor, geometry, version) || !ReadFaces(cursor, geometry))
    {
        return false;
    }
    geometry->options = LOA_ReadInt(cursor, 0);
    for (std::uint32_t i = 0; (geometry->options & DISP_GEOMETRY_STRIPS) && i < geometry->elementCount; ++i)
    {
        if (!ReadStrips(cursor, geometry, &geometry->elements[i]))
        {
            return false;
        }
    }
    if (!ReadSpriteLists(cursor, geometry))
    {
        return false;
    }
    // The extra flags are nonzero from version 7 on, so the key has been read whenever buffers are
    // asked for.
    std::uint32_t bufferKey = 0xFFFFFFFF;
    if (version >= 7)
    {
        Skip(cursor, 3, LOA_kStreamedAbsent);
        bufferKey = LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    }
    if ((extraFlags & DISP_GEOMETRY_EXTRA_BUFFERS) && !cursor->overrun)
    {
        // Damaged data in the archive leaves the geometry without buffers; in the stream it ends the block.
        DISP_Geometry_LoadBuffers(geometry, cursor, bufferKey);
    }
    // Damaged buffer data in the stream shows up here through the cursor's mark, as the call's own
    // result is not used.
    return !cursor->overrun;
}
} // namespace

DISP_GraphicObject* DISP_Geometry_Load(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t version)
{
    // Starts empty; ReadBody sets the counts and makes the arrays.
    DISP_Geometry* geometry = DISP_Geometry_Create(0, 0, 0, 0);
    if (!ReadBody(cursor, geometry, version))
    {
        // The contents go first, because they are reached through the geometry that the next call
        // frees.
        DISP_Geometry_FreeContents(geometry);
        DISP_FreeGraphicObject(&geometry->header);
        return nullptr;
    }
    return &geometry->header;
}
