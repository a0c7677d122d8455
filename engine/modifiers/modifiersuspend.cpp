// stand-in: see modifiersuspend.h.
#include "engine/modifiers/modifiersuspend.h"

#include "engine/modifiers/modifiertypes.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/objlists.h"

namespace
{
// Accepts a null object and one without extended data, so callers can pass bone table entries
// unchecked. The bit is set, not counted: one resume undoes any number of suspends.
void MarkList(OBJ_GameObject* object, bool suspended)
{
    if (!object || !(object->identityFlags & OBJ_ID_EXTENDED_DATA) || !object->extended)
    {
        return;
    }
    for (MDF_Modifier* modifier = object->extended->modifiers; modifier; modifier = modifier->next)
    {
        modifier->flags = suspended ? modifier->flags | MDF_F_SUSPENDED : modifier->flags & ~MDF_F_SUSPENDED;
    }
}

void Mark(OBJ_GameObject* object, int alsoBones, bool suspended)
{
    MarkList(object, suspended);
    // An object without modifiers of its own still gets this far, so its bones are marked all the
    // same. Each link down to the table may be null.
    if (!alsoBones || !object || !(object->identityFlags & OBJ_ID_ANIMATED) || !object->base ||
        !object->base->animation || !object->base->animation->skeleton ||
        !object->base->animation->skeleton->table)
    {
        return;
    }
    const LST_ObjectTable* bones = object->base->animation->skeleton->table;
    for (std::uint32_t i = 0; i < bones->count; ++i)
    {
        // Bones go through MarkList, not Mark, so a skeleton belonging to a bone is not followed.
        MarkList(bones->objects[i], suspended);
    }
}
} // namespace

void MDF_SuspendObjectModifiers(OBJ_GameObject* object, int alsoBones)
{
    Mark(object, alsoBones, true);
}

void MDF_ResumeObjectModifiers(OBJ_GameObject* object, int alsoBones)
{
    Mark(object, alsoBones, false);
}
