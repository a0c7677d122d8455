/*
 * Ties objects to use-counted groups and frees a group together with its table once its last user
 * lets go. Groups and tables are also kept in one tracking list, so that a removed object can be
 * struck from each table that names it. That search reads through the tracked pointers, so a group
 * has to be forgotten before its memory goes.
 */
#include "engine/world/objgroup.h"

#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

namespace
{
void GroupYield(int yield, std::uint32_t step)
{
    if (yield)
    {
        LOA_Yield("GRP_ObjDetachGroup", step);
    }
}

// The groups in use, from the engine allocator; the block goes when the last one is forgotten.
LST_TableRef** g_inUse = nullptr;
std::uint32_t g_inUseCount = 0;
std::uint32_t g_inUseCapacity = 0;

// Keeps each pointer once, since GRP_ForgetGroup takes out a single entry.
void Track(LST_TableRef* group)
{
    for (std::uint32_t i = 0; i < g_inUseCount; ++i)
    {
        if (g_inUse[i] == group)
        {
            return;
        }
    }
    if (g_inUseCount == g_inUseCapacity)
    {
        // The capacity goes 16, 32, 64 and so on.
        g_inUseCapacity = g_inUseCapacity ? 2 * g_inUseCapacity : 16;
        g_inUse = static_cast<LST_TableRef**>(
            MEM_GetDefaultAllocator()->ReallocOrThrow(g_inUse, g_inUseCapacity * sizeof *g_inUse));
    }
    g_inUse[g_inUseCount++] = group;
}
} // namespace

void GRP_UseGroup(LST_TableRef* group)
{
    ++group->useCount;
    Track(group);
}

// Tracks without raising the use count.
void GRP_TrackTable(LST_TableRef* table)
{
    Track(table);
}

void GRP_ForgetObject(const OBJ_GameObject* object)
{
    for (std::uint32_t i = 0; i < g_inUseCount; ++i)
    {
        LST_ObjectTable* table = g_inUse[i]->table;
        for (std::uint32_t m = 0; table && m < table->count; ++m)
        {
            if (table->objects[m] == object)
            {
                // Entries are nulled, not closed up, so indexes and count stay valid for a loop
                // already running over the table.
                table->objects[m] = nullptr;
            }
        }
    }
}

void GRP_ForgetGroup(const LST_TableRef* group)
{
    for (std::uint32_t i = 0; i < g_inUseCount; ++i)
    {
        if (g_inUse[i] == group)
        {
            // The last entry fills the gap, so the order is not kept.
            g_inUse[i] = g_inUse[--g_inUseCount];
            break;
        }
    }
    if (g_inUseCount == 0)
    {
        MEM_Free(g_inUse);
        g_inUse = nullptr;
        g_inUseCapacity = 0;
    }
}

// A null group just detaches the object from its present one.
void GRP_ObjAttachGroup(OBJ_GameObject* object, LST_TableRef* group)
{
    if (object->identityFlags & OBJ_ID_GROUP)
    {
        GRP_ObjDetachGroup(object, 0);
    }
    else
    {
        OBJ_EnsureExtendedData(object);
    }
    if (group)
    {
        object->identityFlags |= OBJ_ID_GROUP;
        object->extended->group = group;
        GRP_UseGroup(group);
    }
}

void GRP_ObjDetachGroup(OBJ_GameObject* object, int yield)
{
    GroupYield(yield, 0);
    if (!object->extended || !object->extended->group)
    {
        return;
    }
    LST_TableRef* group = object->extended->group;
    // Cleared first, so that a second detach of this object returns early.
    object->extended->group = nullptr;
    object->identityFlags &= ~OBJ_ID_GROUP;
    // A count of 3 drops to 2 and returns; 1 drops to 0 and goes on to free the group.
    if (group->useCount > 0 && --group->useCount > 0)
    {
        return;
    }
    LST_ObjectTable* table = group->table;
    const std::uint32_t count = table ? table->count : 0;
    if (object->identityFlags & OBJ_ID_CHANNEL)
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            OBJ_GameObject* member = table->objects[i];
            if (!member || member == object)
            {
                continue;
            }
            if (!(member->identityFlags & OBJ_ID_CHANNEL))
            {
                // Only channels ahead of the first other member are removed. In a table of channel
                // A, channel B, plain C and channel D, detaching A removes B, while D only loses
                // its link.
                break;
            }
            // The entry and the link are cleared before the removal, so neither the loop below nor
            // the member's own removal reaches the group through them.
            table->objects[i] = nullptr;
            if (member->extended && member->extended->group == group)
            {
                member->extended->group = nullptr;
                member->identityFlags &= ~OBJ_ID_GROUP;
            }
            WOR_RemoveFromItsWorlds(member);
            OBJ_GameObject_Remove(member, 0);
            GroupYield(yield, 1);
        }
    }
    // Members still naming the group would read it after it is freed.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* member = table->objects[i];
        if (member && member->extended && member->extended->group == group)
        {
            member->extended->group = nullptr;
            member->identityFlags &= ~OBJ_ID_GROUP;
        }
    }
    LST_FreeWithTable(group);
}
