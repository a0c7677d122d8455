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

void FreeGroup(LST_TableRef* group)
{
    LST_FreeWithTable(group);
}
} // namespace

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
        ++group->useCount;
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
    object->extended->group = nullptr;
    object->identityFlags &= ~OBJ_ID_GROUP;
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
                break;
            }
            table->objects[i] = nullptr;
            if (member->extended && member->extended->group == group)
            {
                member->extended->group = nullptr;
                member->identityFlags &= ~OBJ_ID_GROUP;
            }
            if (WOR_CurrentWorld)
            {
                WOR_RemoveObject(WOR_CurrentWorld, member);
            }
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
    FreeGroup(group);
}
