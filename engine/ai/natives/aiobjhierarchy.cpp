#include "engine/ai/natives/aiobjhierarchy.h"

#include "engine/ai/natives/aiarrayref.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"

#include <algorithm>
#include <vector>

namespace
{
// Whether the candidate is the object or stands below it: a father chain that ends (or loops) elsewhere
// is no descendant.
bool IsSelfOrDescendant(OBJ_GameObject* candidate, const OBJ_GameObject* object)
{
    OBJ_GameObject* current = candidate;
    for (int depth = 0; current && depth < OBJ_MAX_CHAIN; ++depth)
    {
        if (current == object)
        {
            return true;
        }
        current = AI_Obj_GetFatherOrNull(current);
    }
    return false;
}

// An object attached under a bone is refreshed by the world's pass over such objects.
void ListUnderBone(OBJ_GameObject* object)
{
    if (!WOR_CurrentWorld || !(object->secondFlags & OBJ_SF_ACTIVE) || (object->identityFlags & OBJ_ID_CHANNEL))
    {
        return;
    }
    OBJ_GameObject* current = AI_Obj_GetFatherOrNull(object);
    for (int depth = 0; current && depth < OBJ_MAX_CHAIN; ++depth)
    {
        if (current->identityFlags & OBJ_ID_CHANNEL)
        {
            if (!WOR_Table_Contains(&WOR_CurrentWorld->attachedUnderChannel, object))
            {
                WOR_Table_Push(&WOR_CurrentWorld->attachedUnderChannel, object);
            }
            return;
        }
        current = AI_Obj_GetFatherOrNull(current);
    }
}

AI_Word GetChildren(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const std::int32_t n = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    const std::int32_t capacity = array.words ? std::min(AI_ArrayClampCount(array.words, n), array.capacity) : 0;
    std::vector<OBJ_GameObject*> children(static_cast<std::size_t>(capacity > 0 ? capacity : 0));
    const int count = AI_Obj_CollectChildren(object, children.data(), capacity);
    for (int i = 0; i < count; ++i)
    {
        array.words[i] = ADDR32_FromPtr(children[static_cast<std::size_t>(i)]);
    }
    AI_Stack_PushInt(count);
    return AI_Next(node);
}
} // namespace

OBJ_GameObject* AI_Obj_AttachToFather(OBJ_GameObject* object, OBJ_GameObject* father)
{
    if (!object)
    {
        return nullptr;
    }
    if (!father)
    {
        AI_Obj_DetachFromFather(object);
        return nullptr;
    }
    if (IsSelfOrDescendant(father, object))
    {
        return AI_Obj_GetFather(object);
    }
    OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_ATTACHED, OBJ_CURRENT_FLAGS);
    if (!object->base || !object->base->hierarchy)
    {
        return nullptr;
    }
    OBJ_HierarchyData* hierarchy = object->base->hierarchy;
    OBJ_GameObject* previous = hierarchy->father;
    if (father != previous && OBJ_GetReferenceMatrix(object))
    {
        ANI_CarryReferenceToFather(object, father);
    }
    hierarchy->father = father;
    OBJ_ComputeLocalMatrix(object);
    ListUnderBone(object);
    return previous;
}

void AI_Obj_DetachFromFather(OBJ_GameObject* object)
{
    if (!object || !object->base || !object->base->hierarchy)
    {
        return;
    }
    if (OBJ_GetReferenceMatrix(object))
    {
        ANI_CarryReferenceToWorld(object);
    }
    OBJ_ChangeIdentityFlags(object, object->identityFlags & ~OBJ_ID_ATTACHED, OBJ_CURRENT_FLAGS);
    if (WOR_CurrentWorld)
    {
        WOR_Table_Remove(&WOR_CurrentWorld->attached, object);
        WOR_Table_Remove(&WOR_CurrentWorld->attachedUnderChannel, object);
    }
}

OBJ_GameObject* AI_Obj_GetFather(OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_ATTACHED) ? AI_Obj_GetFatherOrNull(object) : nullptr;
}

OBJ_GameObject* AI_Obj_GetFatherOrNull(OBJ_GameObject* object)
{
    return object && object->base && object->base->hierarchy ? object->base->hierarchy->father : nullptr;
}

int AI_Obj_CollectChildren(OBJ_GameObject* object, OBJ_GameObject** output, int capacity)
{
    if (!object || !WOR_CurrentWorld || capacity <= 0)
    {
        return 0;
    }
    return WOR_CollectAttachedObjects(WOR_CurrentWorld, object, output, capacity);
}

const AI_NativeRow AI_ObjHierarchyRows[] = {
    {8156, AI_Obj_Native<AI_Obj_AttachToFather>},
    {8157, AI_Obj_Native<AI_Obj_DetachFromFather>},
    {8150, AI_Obj_Native<AI_Obj_GetFather>},
    {8159, GetChildren},
};
const std::size_t AI_ObjHierarchyRowCount = sizeof AI_ObjHierarchyRows / sizeof AI_ObjHierarchyRows[0];
