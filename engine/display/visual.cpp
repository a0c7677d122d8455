// stand-in: see visual.h.
#include "engine/display/visual.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
std::uint32_t g_frameCounter = 0;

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
    return NewRecord<DISP_Resource>();
}

void DISP_Resource_AddUse(DISP_Resource* resource)
{
    AddUse(resource);
}

void DISP_Resource_Release(DISP_Resource* resource)
{
    Release(resource);
}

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
