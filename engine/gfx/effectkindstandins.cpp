// stand-in: see effectkindstandins.h.
#include "engine/gfx/effectkindstandins.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectrecords.h"

#include <cstring>

namespace
{
template <class Record> OBJ_GameObject** OwnerOf(void* data)
{
    return &static_cast<Record*>(data)->owner;
}

OBJ_GameObject** OwnerCopy(int kind, void* data)
{
    switch (kind)
    {
    case 19:
        return OwnerOf<GFX_TextSnapshot>(data);
    default:
        return nullptr;
    }
}
} // namespace

void* GFX_CreatePendingKind(int kind, OBJ_GameObject* owner)
{
    const GFX_KindRow* row = GFX_GetKindRow(kind);
    void* data = MEM_GetDefaultAllocator()->MallocOrThrow(row->dataSize);
    std::memset(data, 0, row->dataSize);
    if (OBJ_GameObject** copy = OwnerCopy(kind, data))
    {
        *copy = owner;
    }
    return data;
}

int GFX_RenderPendingKind(GFX_Effect*, void*)
{
    return 1;
}

void GFX_SetPendingFloat(void*, std::int32_t, std::uint16_t, float) {}

void GFX_SetPendingInt(void*, std::int32_t, std::uint16_t, std::int32_t) {}

void GFX_SetPendingVector(void*, std::int32_t, std::uint16_t, const float*) {}

void GFX_ForgetPendingKind(int kind, void* data, const OBJ_GameObject* object)
{
    if (OBJ_GameObject** copy = OwnerCopy(kind, data); copy && *copy == object)
    {
        *copy = nullptr;
    }
}
