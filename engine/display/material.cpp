/*
 * Creates, loads, copies and frees materials and material lists, and enters their functions in the
 * graphic object type table. Loading a material reads its fixed fields, then a chain of levels
 * that are upgraded from older versions one by one, and finally derives the element flags from the
 * finished chain. A level with a texture owns one reference to it, taken on load or copy and given
 * back when the chain is freed. A list ties its sub-materials to its own reference count:
 * retaining or releasing the list does the same to the sub-materials.
 */
#include "engine/display/material.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/colour.h"
#include "engine/display/displayhooks.h"
#include "engine/display/texture.h"
#include "engine/loading/loadrequest.h"

#include <cstring>

MAT_Material MAT_DefaultMaterial;
MAT_Material MAT_FlatMaterial;

namespace
{
constexpr std::uint32_t kNoLevelFlags = 0x10;
// The bit pattern of 1.0f, so the U and V words can be compared as integers.
constexpr std::uint32_t kIdentityWord = 0x3F800000;

MAT_Material* NewMaterial()
{
    // MAT_New and MAT_Load go on to read levels without setting it, so they depend on this
    // allocation starting with a null chain.
    return reinterpret_cast<MAT_Material*>(DISP_AllocGraphicObject(sizeof(MAT_Material), DISP_TYPE_MATERIAL));
}

MAT_Level* NewLevel()
{
    auto* level = static_cast<MAT_Level*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(MAT_Level)));
    // Clearing matters for the scroll, angle and next fields, which ReadLevel does not fill.
    std::memset(static_cast<void*>(level), 0, sizeof(MAT_Level));
    return level;
}

void FreeLevels(MAT_Material* material)
{
    for (MAT_Level* level = material->levels; level;)
    {
        // The link must be read before the level is freed.
        MAT_Level* next = level->next;
        TEX_ReleaseTexture(level->texture);
        MEM_Free(level);
        level = next;
    }
    material->levels = nullptr;
}

std::uint32_t SourceFlags(std::uint32_t source)
{
    switch (source)
    {
    case 0:
    case 5:
    case 6:
        return 0x01;
    case 1:
        return 0x22;
    case 2:
        return 0x04;
    case 3:
        return 0x10;
    case 4:
        return 0x08;
    default:
        return 0;
    }
}

// The fields of one level record; false when the block ends inside it.
bool ReadLevel(LOA_Cursor* cursor, std::uint32_t version, MAT_Level* level, std::uint16_t* more, std::uint32_t* key)
{
    *more = LOA_ReadShort(cursor, 0);
    // The reads follow the stored order and each advances the cursor, so a field with the wrong
    // width for the version would shift all that follow.
    level->parameter = version >= 7 ? LOA_ReadInt(cursor, 0) : LOA_ReadShort(cursor, 0);
    level->flags = LOA_ReadInt(cursor, 0);
    level->uWord = LOA_ReadInt(cursor, 0);
    level->vWord = LOA_ReadInt(cursor, 0);
    // The mask drops bits 16-19, the frame stamp, so a stored one cannot pass for a current one.
    level->colourWord = version >= 3 ? LOA_ReadInt(cursor, 0) & ~0xF0000u : 0;
    *key = LOA_ReadInt(cursor, 0);
    // Tested once, after all reads; on false the level's fields are not to be used.
    return !cursor->overrun;
}

// The rewrites that bring a level of an older block to the current meaning of its fields.
void UpgradeLevel(MAT_Level* level, std::uint32_t version)
{
    // Blend modes above 2 move down by one, and the colour source shrinks from four bits at 12 to
    // three bits at 13. For example, 0x49000 has blend 4 and source 9, which become 3 and 7,
    // giving 0x3E000. Bit 12 ends up clear.
    if (version <= 4)
    {
        std::uint32_t blend = MAT_BlendMode(level->flags);
        blend = blend > 2 ? blend - 1 : blend;
        std::uint32_t source = level->flags >> 12 & 0xF;
        source = source == 9 ? 7 : source;
        level->flags = (level->flags & ~0xFF000u) | blend << 16 | (source & 7) << 13;
    }
    // The value used to sit in flag bits 24-29 and moves to the top of the colour word: a stored
    // 32 is read as 128 and becomes 129.
    if (version < 6)
    {
        // The stored 6 bits scaled to 0..255 (x 1.0119047 = 255 / 252), exactly, so that 252 gives 255.
        MAT_SetLevelValue(level, static_cast<std::uint8_t>((level->flags >> 22 & 0xFC) * 255 / 252));
    }
}

void BindTexture(MAT_Level* level, std::uint32_t key)
{
    if ((level->parameter & MAT_PARAMETER_OPTIONAL) && !DISP_IsOptionalLevelSwitchOn())
    {
        // No texture is looked up and no reference taken, but the level stays in the chain.
        level->texture = -1;
        return;
    }
    const TEX_Texture* found = TEX_FindTexture(key);
    const std::int32_t index = found ? found->index : TEX_AddTexture(key, false);
    level->texture = static_cast<std::int16_t>(index);
    // The reference is taken whether the texture was found or just added; FreeLevels gives it
    // back.
    TEX_AddRef(index);
}

// Reads levels while the data says another follows. A block that ends inside a level keeps the levels
// read before it.
void LoadLevels(MAT_Material* material, LOA_Cursor* cursor, std::uint32_t version, bool more)
{
    // Holds the address of the pointer to fill next, so levels are appended in stored order with
    // no special case for the first.
    MAT_Level** link = &material->levels;
    while (more)
    {
        MAT_Level* level = NewLevel();
        std::uint16_t next = 0;
        std::uint32_t key = 0;
        if (!ReadLevel(cursor, version, level, &next, &key))
        {
            // Freed directly, not through FreeLevels: its texture field is still the cleared 0,
            // and no reference was taken for it.
            MEM_Free(level);
            DISP_ReportDamagedBlock("MAT_Load");
            return;
        }
        UpgradeLevel(level, version);
        if (material->materialFlags & MAT_FLAG_DECAL)
        {
            level->flags |= MAT_LEVEL_DECAL;
        }
        BindTexture(level, key);
        *link = level;
        link = &level->next;
        more = next != 0;
    }
}

std::uint32_t MaterialElementFlags(DISP_GraphicObject* object, std::int32_t)
{
    return reinterpret_cast<MAT_Material*>(object)->elementFlags;
}

std::uint32_t ListElementFlags(DISP_GraphicObject* object, std::int32_t element)
{
    MAT_MaterialList* list = MAT_AsList(object);
    // Element -1 asks about the list as a whole and gets its own flags word.
    if (element == -1)
    {
        return list->flags;
    }
    if (list->count <= 0)
    {
        return 0;
    }
    // Elements past the end use the last slot: with 3 sub-materials, element 7 takes slot 2. The
    // original element number is still passed on.
    DISP_GraphicObject* sub = list->subMaterials[element < list->count ? element : list->count - 1];
    return sub ? sub->type->ElementFlags(sub, element) : 0;
}

void InitBuiltIn(MAT_Material* material, std::uint32_t colour, std::uint32_t wordA)
{
    // These are static objects, so they are cleared here by hand; with no levels, MAT_ComputeFlags
    // gives them kNoLevelFlags.
    std::memset(static_cast<void*>(material), 0, sizeof(MAT_Material));
    DISP_InitObjectHeader(&material->header, DISP_TYPE_MATERIAL);
    material->colour = colour;
    material->wordA = wordA;
    MAT_ComputeFlags(material);
}
} // namespace

bool MAT_LevelHasTransform(const MAT_Level* level)
{
    return level->uWord != 0 && level->vWord != 0 && !(level->uWord == kIdentityWord && level->vWord == kIdentityWord);
}

void MAT_InitBuiltIns()
{
    InitBuiltIn(&MAT_DefaultMaterial, 0xFFFFFFFF, 0xFFFFFFFF);
    InitBuiltIn(&MAT_FlatMaterial, 0x40FF0000, 0x40FF0000);
}

void MAT_RegisterTypes()
{
    DISP_GraphicObjectType& material = DISP_GraphicObjectTypes[DISP_TYPE_MATERIAL];
    material.New = MAT_New;
    material.Load = MAT_Load;
    material.Release = MAT_Release;
    material.ElementFlags = MaterialElementFlags;
    DISP_GraphicObjectType& list = DISP_GraphicObjectTypes[DISP_TYPE_MATERIAL_LIST];
    list.New = MAT_ListNew;
    list.Load = MAT_ListLoad;
    list.Release = MAT_ListRelease;
    // Lists need their own retain because it must reach the sub-materials as well.
    list.Retain = MAT_ListRetain;
    list.ElementFlags = ListElementFlags;
    MAT_InitBuiltIns();
}

DISP_GraphicObject* MAT_New()
{
    MAT_Material* material = NewMaterial();
    MAT_ComputeFlags(material);
    return &material->header;
}

DISP_GraphicObject* MAT_Load(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t version)
{
    MAT_Material* material = NewMaterial();
    // Words whose value is dropped are still read, to move the cursor to the next field.
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    material->colour = LOA_ReadInt(cursor, 0);
    material->wordA = 0xFFFFFFFF;
    // Version 8 stores two words here where the others store one, which is skipped and leaves
    // wordA all ones.
    if (version == 8)
    {
        material->wordA = LOA_ReadInt(cursor, 0);
        material->wordB = LOA_ReadInt(cursor, 0);
    }
    else
    {
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    }
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    material->materialFlags = LOA_ReadInt(cursor, 0);
    const bool levels = LOA_ReadInt(cursor, 0) != 0;
    // This stored value lasts only until MAT_ComputeFlags replaces it at the end of the load.
    material->elementFlags = LOA_ReadInt(cursor, 0);
    // Version 1 blocks come in two sizes, and only the 64-byte one has this extra word.
    if (version >= 2 || (version == 1 && DISP_LoadedBlockSize == 64))
    {
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    }
    if (cursor->overrun)
    {
        // No level has been read yet, so freeing the object alone is enough.
        DISP_FreeGraphicObject(&material->header);
        return nullptr;
    }
    if (version <= 3)
    {
        material->colour = DISP_ColorLerp(0, material->colour, 0.5f);
    }
    if (version <= 1)
    {
        // Must come before LoadLevels, which tests these flags for the decal bit; 26 does not
        // contain it, so such levels are not marked as decals.
        material->materialFlags = 26;
    }
    LoadLevels(material, cursor, version, levels);
    MAT_ComputeFlags(material);
    return &material->header;
}

// Also edits the levels, so it is more than a query. Without the material decal flag, a single
// level with flags 0x14000 (blend 1, source 2) yields 0xC0 for the blend, 0x04 for the source and
// 0x10 for a blend of at most 1, together 0xD4.
void MAT_ComputeFlags(MAT_Material* material)
{
    MAT_Level* level = material->levels;
    if (!level)
    {
        material->elementFlags = kNoLevelFlags;
        return;
    }
    std::uint32_t flags = material->materialFlags & MAT_FLAG_DECAL ? 0x600 : 0;
    // Only the first level decides these bits; later levels are not consulted for them.
    if (MAT_BlendMode(level->flags) != 0 || (level->flags & MAT_LEVEL_FIRST_TRANSPARENT))
    {
        flags |= 0xC0;
    }
    for (; level; level = level->next)
    {
        if (!MAT_LevelHasTransform(level))
        {
            // Afterwards a zero U word alone tells that the level has no transform, also where
            // both words were 1.0 or only V was 0.
            level->uWord = 0;
        }
        const bool vertexAlpha = level->flags & MAT_LEVEL_PARAMETER_ALPHA;
        flags |= SourceFlags(MAT_ColourSource(level->flags));
        if (MAT_BlendMode(level->flags) <= 1 && !vertexAlpha)
        {
            flags |= 0x10;
        }
        if ((level->flags & 0x10) && !vertexAlpha)
        {
            flags |= 0x10;
        }
        const std::uint32_t mode = MAT_CoordinateMode(level->flags);
        // These modes share bit 0x20 with colour source 1.
        if (mode == 3 || mode == 4)
        {
            flags |= 0x20;
        }
        if (level->flags & MAT_LEVEL_ELEMENT_0x100)
        {
            flags |= 0x100;
        }
    }
    material->elementFlags = flags;
}

MAT_Material* MAT_Copy(const MAT_Material* source)
{
    // The copy has a fresh header, so the source's reference count is not carried over.
    MAT_Material* copy = NewMaterial();
    copy->elementFlags = source->elementFlags;
    copy->materialFlags = source->materialFlags;
    copy->colour = source->colour;
    copy->wordA = source->wordA;
    copy->wordB = source->wordB;
    MAT_Level** link = &copy->levels;
    for (const MAT_Level* level = source->levels; level; level = level->next)
    {
        MAT_Level* twin = NewLevel();
        *twin = *level;
        // The struct copy brought along the source's next pointer, which must not tie the new
        // chain to the old one.
        twin->next = nullptr;
        // Both chains release their textures when freed, so the copy needs a reference of its own.
        TEX_AddRef(twin->texture);
        *link = twin;
        link = &twin->next;
    }
    return copy;
}

void MAT_Release(DISP_GraphicObject* object)
{
    MAT_Material* material = MAT_AsMaterial(object);
    // The type is checked first, so null or another kind of object loses no reference.
    if (!material || !DISP_DropReference(object))
    {
        return;
    }
    FreeLevels(material);
    DISP_FreeGraphicObject(object);
}

DISP_GraphicObject* MAT_ListNew()
{
    MAT_MaterialList* list = MAT_ListNewEmpty();
    MAT_ListSetCount(list, 1);
    return &list->header;
}

MAT_MaterialList* MAT_ListNewEmpty()
{
    return reinterpret_cast<MAT_MaterialList*>(
        DISP_AllocGraphicObject(sizeof(MAT_MaterialList), DISP_TYPE_MATERIAL_LIST));
}

void MAT_ListSetCount(MAT_MaterialList* list, std::int32_t n)
{
    if (!MAT_AsList(&list->header))
    {
        return;
    }
    // Negative counts become 0 as well.
    n = n < 0 || n > MAT_LIST_MAX_COUNT ? 0 : n;
    // Only the slot array is freed. Whatever the slots held is not released, so a caller with
    // filled slots must do that first.
    MEM_Free(list->subMaterials);
    list->subMaterials = nullptr;
    list->count = n;
    if (n > 0)
    {
        const std::size_t bytes = sizeof(DISP_GraphicObject*) * static_cast<std::size_t>(n);
        list->subMaterials = static_cast<DISP_GraphicObject**>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes));
        std::memset(static_cast<void*>(list->subMaterials), 0, bytes);
    }
}

DISP_GraphicObject* MAT_ListLoad(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t)
{
    const std::uint32_t stored = LOA_ReadInt(cursor, 0);
    // The comparison is unsigned, so a stored 0xFFFFFFFF also gives an empty list instead of a
    // negative count.
    const std::int32_t count =
        stored > static_cast<std::uint32_t>(MAT_LIST_MAX_COUNT) ? 0 : static_cast<std::int32_t>(stored);
    // Each key takes 4 bytes, so 3 slots need 12. Checking before anything is allocated leaves
    // nothing to free on failure.
    if (cursor->overrun || LOA_BytesLeft(cursor) < 4ull * static_cast<std::uint64_t>(count))
    {
        return nullptr;
    }
    MAT_MaterialList* list = MAT_ListNewEmpty();
    MAT_ListSetCount(list, count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const std::uint32_t key = LOA_ReadInt(cursor, 0);
        // This key means an empty slot; it stays null so that the following sub-materials keep
        // their numbers.
        if (key != 0xFFFFFFFF)
        {
            // The request gets the slot's address, so the slot array must already have its final
            // size.
            LOA_AddLoadRequest(key, reinterpret_cast<void**>(&list->subMaterials[i]), DISP_LoadGraphicObject, 0);
        }
    }
    return &list->header;
}

void MAT_ListRelease(DISP_GraphicObject* object)
{
    MAT_MaterialList* list = MAT_AsList(object);
    if (!list)
    {
        return;
    }
    // Runs on every release, not just the last, to undo the retain of each sub-material in
    // MAT_ListRetain; the array itself goes only with the last reference.
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        DISP_ReleaseGraphicObject(list->subMaterials[i]);
    }
    if (DISP_DropReference(object))
    {
        MEM_Free(list->subMaterials);
        DISP_FreeGraphicObject(object);
    }
}

void MAT_ListRetain(DISP_GraphicObject* object)
{
    MAT_MaterialList* list = MAT_AsList(object);
    for (std::int32_t i = 0; i < list->count; ++i)
    {
        DISP_RetainGraphicObject(list->subMaterials[i]);
    }
    ++object->referenceCount;
}

DISP_GraphicObject* MAT_GetSubMaterial(DISP_GraphicObject* object, std::int32_t n)
{
    MAT_MaterialList* list = MAT_AsList(object);
    if (!list)
    {
        return object;
    }
    // Unlike ListElementFlags, this does not fall back to the last slot: with 3 sub-materials, n =
    // 3 gives null.
    if (n < 0 || n >= list->count)
    {
        return nullptr;
    }
    return MAT_AsMaterial(list->subMaterials[n]) ? list->subMaterials[n] : nullptr;
}
