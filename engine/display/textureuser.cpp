// stand-in: see textureuser.h.
#include "engine/display/textureuser.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
DISP_TextureUser* g_first = nullptr;
} // namespace

DISP_TextureUser* DISP_TextureUser_Get(std::uint32_t key, bool create, bool addReference, bool withoutTexture)
{
    for (DISP_TextureUser* entry = g_first; entry; entry = entry->next)
    {
        if (entry->key == key)
        {
            entry->useCount = static_cast<std::uint16_t>(entry->useCount + (addReference ? 1 : 0));
            return entry;
        }
    }
    if (!create)
    {
        return nullptr;
    }
    auto* entry = static_cast<DISP_TextureUser*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_TextureUser)));
    *entry = {key, -1, static_cast<std::uint16_t>(withoutTexture ? 0 : 1), g_first};
    g_first = entry;
    return entry;
}

void DISP_TextureUser_AddUse(DISP_TextureUser* entry)
{
    if (entry)
    {
        ++entry->useCount;
    }
}

void DISP_TextureUser_Release(DISP_TextureUser* entry)
{
    if (!entry || entry->useCount == 0 || --entry->useCount != 0)
    {
        return;
    }
    for (DISP_TextureUser** link = &g_first; *link; link = &(*link)->next)
    {
        if (*link == entry)
        {
            *link = entry->next;
            break;
        }
    }
    MEM_Free(entry);
}
