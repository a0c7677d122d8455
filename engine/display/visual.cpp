// stand-in: see visual.h.
#include "engine/display/visual.h"

#include "engine/loading/bigread.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <vector>

#include <cstring>

namespace
{
std::uint32_t g_frameCounter = 0;
// The keyed shared resources in use.
std::vector<DISP_Resource*> g_sharedResources;

template <class Record> Record* NewRecord()
{
    auto* record = static_cast<Record*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(Record)));
    std::memset(record, 0, sizeof *record);
    record->useCount = 1;
    return record;
}

template <class Record> void AddUse(Record* record)
{
    if (record)
    {
        ++record->useCount;
    }
}

template <class Record> void Reinit(Record* record)
{
    if (record)
    {
        ++record->reinitCount;
    }
}

template <class Record> void Release(Record* record)
{
    if (record && --record->useCount <= 0)
    {
        LOA_ForgetAddress(record);
        MEM_Free(record);
    }
}
} // namespace

DISP_GraphicObject* DISP_CreateGraphicObject(int type)
{
    auto* object = NewRecord<DISP_GraphicObject>();
    object->type = type;
    return object;
}

void DISP_GraphicObject_AddUse(DISP_GraphicObject* object)
{
    AddUse(object);
}

void DISP_GraphicObject_Release(DISP_GraphicObject* object)
{
    Release(object);
}

void DISP_GraphicObject_Reinit(DISP_GraphicObject* object)
{
    Reinit(object);
}

MAT_Material* MAT_CreateMaterial(int type)
{
    auto* material = NewRecord<MAT_Material>();
    material->type = type;
    return material;
}

void MAT_AddUse(MAT_Material* material)
{
    AddUse(material);
}

void MAT_Release(MAT_Material* material)
{
    Release(material);
}

void MAT_Reinit(MAT_Material* material)
{
    Reinit(material);
}

DISP_Resource* DISP_CreateResource()
{
    DISP_Resource* resource = NewRecord<DISP_Resource>();
    resource->key = 0xFFFFFFFF;
    return resource;
}

void DISP_Resource_AddUse(DISP_Resource* resource)
{
    AddUse(resource);
}

void DISP_Resource_Release(DISP_Resource* resource)
{
    if (resource && resource->useCount == 1 && resource->key != 0xFFFFFFFF)
    {
        std::erase(g_sharedResources, resource);
    }
    Release(resource);
}

void* DISP_LoadGraphicObject(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data || size < 4)
    {
        return nullptr;
    }
    LOA_Cursor cursor = LOA_MakeCursor(data, size);
    const auto type = static_cast<int>(LOA_ReadInt(&cursor, 0));
    void* record = MEM_GetDefaultAllocator()->MallocOrThrow(std::max(sizeof(DISP_GraphicObject), sizeof(MAT_Material)));
    std::memset(record, 0, std::max(sizeof(DISP_GraphicObject), sizeof(MAT_Material)));
    // Both records begin with the type and the use count.
    static_cast<DISP_GraphicObject*>(record)->type = type;
    return record;
}

DISP_Resource* DISP_GetSharedResource(std::uint32_t key)
{
    for (DISP_Resource* resource : g_sharedResources)
    {
        if (resource->key == key)
        {
            ++resource->useCount;
            return resource;
        }
    }
    DISP_Resource* resource = NewRecord<DISP_Resource>();
    resource->key = key;
    g_sharedResources.push_back(resource);
    return resource;
}

bool DISP_ReadVisualExtension(LOA_Cursor* cursor, OBJ_Visual* visual, std::uint32_t key)
{
    if (!LOA_IsSpeedMode())
    {
        return true;
    }
    const std::uint32_t size = LOA_ReadInt(cursor, 0);
    if (cursor->overrun || size > static_cast<std::uint64_t>(cursor->end - cursor->at))
    {
        cursor->overrun = 1;
        return false;
    }
    if (visual && size)
    {
        visual->extension = static_cast<std::uint8_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(size));
        std::memcpy(visual->extension, cursor->at, size);
        visual->extensionSize = size;
    }
    cursor->at += size;
    return true;
}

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

void TEX_LoadPendingTextures() {}

void DISP_ReleaseVisualResources(OBJ_Visual* visual, bool withIndexArray)
{
    if (withIndexArray)
    {
        MEM_Free(visual->indexArray);
        visual->indexArray = nullptr;
    }
    DISP_Resource_Release(visual->sharedResource);
    DISP_Resource_Release(visual->resource);
    visual->sharedResource = nullptr;
    visual->resource = nullptr;
    visual->wordAfterShared = 0;
    DISP_FreeElementSets(visual->elementSets);
    visual->elementSets = nullptr;
    MEM_Free(visual->extension);
    visual->extension = nullptr;
    visual->extensionSize = 0;
}

void DISP_InitParticleEntries(OBJ_Visual* visual)
{
    visual->particleEntries = MEM_GetDefaultAllocator()->MallocOrThrow(16);
    std::memset(visual->particleEntries, 0, 16);
}

void DISP_FreeParticleEntries(OBJ_Visual* visual)
{
    MEM_Free(visual->particleEntries);
    visual->particleEntries = nullptr;
}

std::uint32_t DISP_FrameCounter()
{
    return g_frameCounter;
}

void DISP_AdvanceFrameCounter()
{
    ++g_frameCounter;
}
