/*
 * Owns the records of the sprite fields and the list through which they are drawn together. Load
 * or a template copy fills a record; Build, called with the graphic object, generates the elements
 * and their geometry and puts the modifier on the list; MDF_SpriteField_DrawAll then draws the
 * list, moves the shared clock on and empties the list for the next round. The arrays of a record
 * are made at its first build with elements, which the rebuild mark requests, and are freed in
 * Destroy.
 */
#include "engine/modifiers/spritefield.h"

#include "engine/base/engclock.h"
#include "engine/display/colour.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/drawlist.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/spritefieldbuild.h"
#include "engine/world/gameobject.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kOldMaterialKey = 0x29002809;
constexpr std::uint32_t kDrawFlags = 0x800 | 0x8 | 0x40;
constexpr float kClockWrap = 3600.0f;

MDF_DrawEntry g_entries[MDF_SPRITE_FIELD_LIST_SIZE];
MDF_DrawList g_list{g_entries, MDF_SPRITE_FIELD_LIST_SIZE, "sprite fields", 0, false};
float g_clock = 0.0f;

MDF_SpriteFieldData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_SpriteFieldData*>(modifier->data);
}

template <typename T> T* CopyOf(const T* from, std::uint32_t count)
{
    // An empty source gives null rather than an allocation of no bytes, and MEM_Free in FreeArrays
    // takes the result either way.
    if (!from || count == 0)
    {
        return nullptr;
    }
    auto* to = static_cast<T*>(MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{count} * sizeof(T)));
    std::memcpy(to, from, std::size_t{count} * sizeof(T));
    return to;
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_SpriteFieldData*>(MDF_AllocData(sizeof(MDF_SpriteFieldData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_SpriteFieldData*>(templateData))
    {
        *data = *from;
        // The copy keeps its own stored list and skin records: each record frees what it holds, whichever
        // goes first. Its generated arrays are made at its own first build.
        const bool stored = from->mode == MDF_SF_LIST || from->mode == MDF_SF_SKINNED;
        // In the other modes the elements are generated, so the copy starts without them and
        // SizeArrays allocates its own.
        data->elements = stored ? CopyOf(from->elements, from->storedCount) : nullptr;
        data->skin = CopyOf(from->skin, from->storedCount);
        data->vertices = nullptr;
        data->triangles = nullptr;
        data->colours = nullptr;
        data->capacity = data->vertexCapacity = data->faceCapacity = 0;
        data->flags |= MDF_SF_COPY;
        // The copy takes its own reference and notes it in holdsMaterial, so Destroy releases
        // exactly what was retained here and never the reference of a loaded record.
        DISP_RetainGraphicObject(data->material);
        data->holdsMaterial = data->material != nullptr;
    }
    else
    {
        data->countA = data->countB = 1;
        data->params[MDF_SFP_SIZE] = 1.0f;
        data->params[MDF_SFP_WIDTH] = 0.1f;
        data->params[MDF_SFP_OPACITY] = 1.0f;
        data->rootColour = data->tipColour = 0xFFFFFFFF;
        data->materialKey = 0xFFFFFFFF;
    }
    // Must be set for a copy as well: its geometry still holds the template's pointers, and the
    // first build replaces them before anything is drawn.
    data->rebuild = 1;
}

void FreeArrays(MDF_SpriteFieldData* data)
{
    MEM_Free(data->elements);
    MEM_Free(data->skin);
    MEM_Free(data->vertices);
    MEM_Free(data->triangles);
    MEM_Free(data->colours);
    data->elements = nullptr;
    data->skin = nullptr;
    data->vertices = nullptr;
    data->triangles = nullptr;
    data->colours = nullptr;
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_SpriteFieldData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    // The modifier may have been built but not yet drawn; it has to leave the list before its
    // arrays go, or DrawAll would read freed memory.
    MDF_DrawList_Remove(&g_list, modifier);
    FreeArrays(data);
    if (data->holdsMaterial)
    {
        DISP_ReleaseGraphicObject(data->material);
    }
    MDF_DestroyDataClear(modifier);
}

template <typename T> T* AllocRecords(std::uint32_t count)
{
    return count ? static_cast<T*>(MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{count} * sizeof(T))) : nullptr;
}

// The stored list: n {base, direction}. False when the bytes left cannot hold it.
bool ReadStoredList(MDF_SpriteFieldData* data, LOA_Cursor* cursor)
{
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    const std::uint32_t n = LOA_ReadInt(cursor, 0);
    // Each element takes 24 bytes, two vectors of three floats. The product is formed in 64 bits
    // because in 32 it could wrap: 178956971 elements need 4294967304 bytes, which would come out
    // as 8 and pass.
    if (cursor->overrun || std::uint64_t{n} * 24 > LOA_BytesLeft(cursor))
    {
        return false;
    }
    data->elements = AllocRecords<MDF_SpriteElement>(n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        LOA_ReadVector(cursor, &data->elements[i].base, 0);
        LOA_ReadVector(cursor, &data->elements[i].direction, 0);
        // The floats follow the list in the block, so this is still the size from Create; Stored()
        // sets the loaded size at each build.
        data->elements[i].size = data->params[MDF_SFP_SIZE];
    }
    data->storedCount = data->elementCount = n;
    return true;
}

bool ReadSkinned(MDF_SpriteFieldData* data, LOA_Cursor* cursor, std::uint32_t version)
{
    data->countA = static_cast<std::int16_t>(LOA_ReadShort(cursor, 0));
    LOA_ReadFloat(cursor, LOA_kStreamedAbsent);
    MDF_RequestObject(LOA_ReadInt(cursor, 0), &data->reference);
    std::uint32_t options = 0;
    if (version >= 3)
    {
        options = LOA_ReadShort(cursor, 0);
    }
    else
    {
        LOA_ReadByte(cursor, LOA_kStreamedAbsent);
    }
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    std::uint32_t bone = 0;
    if (version >= 6)
    {
        bone = LOA_ReadShort(cursor, 0);
    }
    // Two values share countB: the bone number in the upper half and the options in the lower.
    // Bone 5 with options 1 gives 0x50001, which Skinned() takes apart again.
    data->countB = static_cast<std::int32_t>(bone << 16 | options);
    const std::uint32_t n = LOA_ReadInt(cursor, 0);
    if (version < 7)
    {
        // Below version 7 there are no usable skin records: the entries, 4 bytes each or absent in
        // a compact stream, are skipped so that the cursor stands at the floats, and the field
        // stays empty.
        const std::uint64_t each = LOA_IsCompactStream() ? 0 : 4;
        if (cursor->overrun || std::uint64_t{n} * each > LOA_BytesLeft(cursor))
        {
            return false;
        }
        LOA_ReadData(cursor, nullptr, static_cast<std::uint32_t>(n * each), 0);
        data->elementCount = 0;
        return true;
    }
    // A record takes 20 bytes: a position of 12, four bone numbers and four weights.
    if (cursor->overrun || std::uint64_t{n} * 20 > LOA_BytesLeft(cursor))
    {
        return false;
    }
    data->skin = AllocRecords<MDF_SpriteSkinRecord>(n);
    // Only allocated here; Skinned() computes base, direction and size from the skin records at
    // each build.
    data->elements = AllocRecords<MDF_SpriteElement>(n);
    for (std::uint32_t i = 0; i < n; ++i)
    {
        MDF_SpriteSkinRecord& record = data->skin[i];
        LOA_ReadVector(cursor, &record.position, 0);
        LOA_ReadData(cursor, record.bones, 4, 0);
        LOA_ReadData(cursor, record.weights, 4, 0);
    }
    data->storedCount = data->elementCount = n;
    return true;
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_SpriteFieldData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (cursor->overrun)
    {
        return 0;
    }
    if (version >= 1)
    {
        data->flags = LOA_ReadInt(cursor, 0);
        data->mode = LOA_ReadInt(cursor, 0);
        bool counted = true;
        switch (data->mode)
        {
        case MDF_SF_GRID:
        case MDF_SF_DISK:
        case MDF_SF_CHECKERBOARD:
            data->countA = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
            data->countB = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
            break;
        case MDF_SF_SCATTER:
            // The two counts are stored the other way round in this mode: countB is the number of
            // elements, countA the number that varies the scatter's noise.
            data->countB = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
            data->countA = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
            break;
        case MDF_SF_LIST:
            counted = ReadStoredList(data, cursor);
            break;
        case MDF_SF_SKINNED:
            counted = ReadSkinned(data, cursor, version);
            break;
        default:
            break;
        }
        if (!counted)
        {
            // The rest of the block cannot be found once a list fails to fit, so loading stops
            // with 0 before a material is requested.
            return 0;
        }
        for (float& value : data->params)
        {
            value = LOA_ReadFloat(cursor, 0);
        }
        data->rootColour = LOA_ReadInt(cursor, 0);
        data->tipColour = LOA_ReadInt(cursor, 0);
        data->baseColour = LOA_ReadInt(cursor, 0);
        data->materialKey = LOA_ReadInt(cursor, 0);
        if (version >= 2)
        {
            data->key = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        }
        if (cursor->overrun)
        {
            return 0;
        }
        data->material = nullptr;
        LOA_AddLoadRequest(data->materialKey, reinterpret_cast<void**>(&data->material), DISP_LoadGraphicObject,
                           LOA_kReportMissingKey);
    }
    if (data->materialKey == kOldMaterialKey)
    {
        // Records with this material key are switched to the shared look with edge fade, and both
        // card colours get a fixed alpha: 0xFFFFFFFF becomes 0x40FFFFFF. This runs before the
        // version step, so a block of version 3 or lower has the new colour halved as well.
        data->flags = (data->flags | MDF_SF_EDGE_FADE | MDF_SF_SHARED_LOOK) & ~MDF_SF_EYE_RELATIVE;
        data->rootColour = (data->rootColour & 0xFFFFFF) | 0x40000000;
        data->tipColour = (data->tipColour & 0xFFFFFF) | 0x40000000;
    }
    if (version <= 3)
    {
        // Up to version 3 the colours are moved halfway towards 0.
        data->rootColour = DISP_ColorLerp(0, data->rootColour, 0.5f);
        data->tipColour = DISP_ColorLerp(0, data->tipColour, 0.5f);
        data->baseColour = DISP_ColorLerp(0, data->baseColour, 0.5f);
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}

void MarkTextures(MDF_Modifier* modifier, std::uint8_t* usage)
{
    DISP_GraphicObject* material = DataOf(modifier)->material;
    const OBJ_GameObject* owner = modifier->owner;
    // Without a material of its own the field reports the textures of its owner's visual.
    if (!material && owner && (owner->identityFlags & OBJ_ID_VISUAL) && owner->base && owner->base->visual)
    {
        material = owner->base->visual->material;
    }
    if (material)
    {
        DISP_MaterialCollectTextures(material, usage);
    }
}

void Build(MDF_Modifier* modifier, void* graphicObject)
{
    MDF_SpriteFieldData* data = DataOf(modifier);
    // Generate decides whether there is anything to show; only then is there geometry to build,
    // and only built fields reach the list.
    if (MDF_SpriteField_Generate(data, static_cast<DISP_GraphicObject*>(graphicObject), modifier->owner, g_clock))
    {
        MDF_SpriteField_BuildGeometry(data, modifier->owner, g_clock);
        MDF_DrawList_Add(&g_list, modifier);
    }
}

void DrawOne(MDF_Modifier* modifier, const MATH_Matrix* matrix)
{
    MDF_SpriteFieldData* data = DataOf(modifier);
    if (data->geometry.vertexCount == 0)
    {
        return;
    }
    MDF_DrawList_DrawGeometry(
        modifier, matrix, kDrawFlags,
        {&data->geometry, data->parts, data->geometry.elementCount, data->vertices, data->colours, data->material});
}
} // namespace

void MDF_SpriteField_Register()
{
    MDF_RegisterType({MDF_TYPE_SPRITE_FIELD, Create, Destroy, MDF_EmptyOperation, Build, Load,
                      MDF_EmptyModifierOperation, MarkTextures});
    MDF_SetKeyReaders(MDF_TYPE_SPRITE_FIELD, nullptr, [](const MDF_Modifier* m) { return DataOf(m)->key; });
}

void MDF_SpriteField_DrawAll()
{
    MDF_DrawList_Draw(&g_list, DrawOne);
    // The clock moves after the drawing, so the fields built since the last call have all used the
    // same time.
    g_clock += TIM_Clock.frameTime;
    if (g_list.count > 0)
    {
        if (g_clock > kClockWrap)
        {
            // Subtracting keeps the remainder, so 3600.02 goes on at about 0.02; the wrap keeps
            // the float small enough to resolve a frame's step.
            g_clock -= kClockWrap;
        }
    }
    else
    {
        // With no field on the list the clock starts over, so the next fields begin at time 0.
        g_clock = 0.0f;
    }
    // Comes last because the test above still needs this round's count.
    MDF_DrawList_Clear(&g_list);
}

std::int32_t MDF_SpriteField_Registered()
{
    // Meaningful between the builds and MDF_SpriteField_DrawAll, which empties the list.
    return g_list.count;
}

float MDF_SpriteField_Clock()
{
    return g_clock;
}
