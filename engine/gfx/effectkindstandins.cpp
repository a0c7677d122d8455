// stand-in: see effectkindstandins.h.
#include "engine/gfx/effectkindstandins.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/gfx/effect.h"

#include <cstring>

void* GFX_CreatePendingKind(int kind, OBJ_GameObject*)
{
    // The row is read without a null test, so the kind must have one. Its dataSize alone decides
    // how large the record is.
    const GFX_KindRow* row = GFX_GetKindRow(kind);
    void* data = MEM_GetDefaultAllocator()->MallocOrThrow(row->dataSize);
    // Nothing else here fills the record, since the setters write nothing.
    std::memset(data, 0, row->dataSize);
    return data;
}

int GFX_RenderPendingKind(GFX_Effect*, void*)
{
    return 1;
}

void GFX_SetPendingFloat(void*, std::int32_t, std::uint16_t, float) {}

void GFX_SetPendingInt(void*, std::int32_t, std::uint16_t, std::int32_t) {}

void GFX_SetPendingVector(void*, std::int32_t, std::uint16_t, const float*) {}
