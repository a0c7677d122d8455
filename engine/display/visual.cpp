// stand-in: see visual.h.
#include "engine/display/visual.h"

#include "engine/display/textureuser.h"

#include "engine/loading/loadermaps.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"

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

template <class Record> void Release(Record* record)
{
    if (record && --record->useCount <= 0)
    {
        LOA_ForgetAddress(record);
        MEM_Free(record);
    }
}
} // namespace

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

void DISP_ReleaseVisualResources(OBJ_Visual* visual, bool withIndexArray)
{
    if (withIndexArray)
    {
        MEM_Free(visual->indexArray);
        visual->indexArray = nullptr;
    }
    DISP_TextureUser_Release(visual->textureUser);
    DISP_Resource_Release(visual->resource);
    visual->textureUser = nullptr;
    visual->resource = nullptr;
    visual->wordAfterShared = 0;
    DISP_FreeElementSets(visual->elementSets);
    visual->elementSets = nullptr;
    MEM_Free(visual->extension);
    visual->extension = nullptr;
    visual->extensionSize = 0;
}

std::uint32_t DISP_FrameCounter()
{
    return g_frameCounter;
}

void DISP_AdvanceFrameCounter()
{
    ++g_frameCounter;
}

void DISP_CopyVisual(const OBJ_Visual* model, OBJ_Visual* visual, bool withIndexArray)
{
    DISP_ReleaseVisualResources(visual, withIndexArray);
    DISP_ReleaseGraphicObject(visual->graphicObject);
    DISP_ReleaseGraphicObject(visual->material);
    std::uint32_t* ownIndexArray = visual->indexArray;
    std::memcpy(visual, model, sizeof *visual);
    visual->resource = nullptr;
    visual->particleEntries = nullptr;
    visual->elementSets = nullptr;
    visual->extension = nullptr;
    visual->extensionSize = 0;
    visual->indexArray = ownIndexArray;
    if (withIndexArray && model->indexArray)
    {
        const std::size_t size = std::size_t{model->indexArray[0]} * 4 + 4;
        visual->indexArray = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(size));
        std::memcpy(visual->indexArray, model->indexArray, size);
    }
    DISP_RetainGraphicObject(visual->graphicObject);
    DISP_RetainGraphicObject(visual->material);
    DISP_TextureUser_AddUse(visual->textureUser);
}
