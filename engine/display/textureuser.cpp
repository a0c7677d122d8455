#include "engine/display/textureuser.h"

#include "engine/display/texture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
DISP_TextureUser* g_first = nullptr;

DISP_TextureUser* Append(std::uint32_t key)
{
    auto* entry = static_cast<DISP_TextureUser*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_TextureUser)));
    *entry = {key, -1, 0, nullptr};
    DISP_TextureUser** link = &g_first;
    while (*link)
    {
        link = &(*link)->next;
    }
    *link = entry;
    return entry;
}
} // namespace

DISP_TextureUser* DISP_TextureUser_Get(std::uint32_t key, bool create, bool addReference, bool withoutTexture)
{
    for (DISP_TextureUser* entry = g_first; entry; entry = entry->next)
    {
        if (entry->key != key)
        {
            continue;
        }
        if (addReference)
        {
            ++entry->useCount;
            if (!withoutTexture)
            {
                TEX_AddRef(entry->texture);
            }
        }
        return entry;
    }
    if (!create)
    {
        return nullptr;
    }
    DISP_TextureUser* entry = Append(key);
    if (!withoutTexture)
    {
        entry->useCount = 1;
        entry->texture = static_cast<std::int16_t>(TEX_AddTexture(key, false));
        TEX_AddRef(entry->texture);
    }
    return entry;
}

void DISP_TextureUser_AddUse(DISP_TextureUser* entry)
{
    if (entry)
    {
        ++entry->useCount;
        TEX_AddRef(entry->texture);
    }
}

void DISP_TextureUser_Release(DISP_TextureUser* entry)
{
    if (!entry || entry->useCount == 0)
    {
        return;
    }
    --entry->useCount;
    TEX_ReleaseTexture(entry->texture);
    if (entry->useCount != 0)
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

void DISP_TextureUser_MarkUsed(std::uint8_t* map, std::int32_t count)
{
    for (const DISP_TextureUser* entry = g_first; entry; entry = entry->next)
    {
        if (entry->texture >= 0 && entry->texture < count)
        {
            map[entry->texture] = 1;
        }
    }
}
