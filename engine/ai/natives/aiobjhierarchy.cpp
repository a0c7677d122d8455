/*
 * Links objects into father and child chains for scripts, and poses objects through those chains.
 * Attaching and detaching keep three things in step: the identity flag, the father field and the
 * current world's lists of attached objects. The bone solver reads world matrices, solves on
 * copies and writes the results back from the root to the end, because each object is stored
 * relative to its father. The channel function swaps or empties what one animation channel shows.
 * Most natives use the shared handler template; the two that fill script arrays take their
 * arguments by hand.
 */
#include "engine/ai/natives/aiobjhierarchy.h"

#include "engine/ai/natives/aiarrayref.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixorient.h"
#include "engine/base/vec3.h"
#include "engine/display/visual.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/anichannels.h"
#include "engine/world/anilookat.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/objgroup.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Whether the candidate is the object or stands below it: a father chain that ends (or loops) elsewhere
// is no descendant.
bool IsSelfOrDescendant(OBJ_GameObject* candidate, const OBJ_GameObject* object)
{
    OBJ_GameObject* current = candidate;
    // The walk starts at the candidate itself, so an object counts as its own descendant. The
    // depth limit ends a chain that loops.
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
    // Inactive objects and objects that are channels themselves are not listed.
    if (!WOR_CurrentWorld || !(object->secondFlags & OBJ_SF_ACTIVE) || (object->identityFlags & OBJ_ID_CHANNEL))
    {
        return;
    }
    OBJ_GameObject* current = AI_Obj_GetFatherOrNull(object);
    for (int depth = 0; current && depth < OBJ_MAX_CHAIN; ++depth)
    {
        if (current->identityFlags & OBJ_ID_CHANNEL)
        {
            // The nearest channel above is enough, however many fathers lie between. The check
            // keeps an object that is attached again from being listed twice.
            if (!WOR_Table_Contains(&WOR_CurrentWorld->attachedUnderChannel, object))
            {
                WOR_Table_Push(&WOR_CurrentWorld->attachedUnderChannel, object);
            }
            return;
        }
        current = AI_Obj_GetFatherOrNull(current);
    }
}

// Writes the children (of the model when one is given) into the script's array, at most n and never past
// its dimension, and pushes how many.
AI_Word WriteChildren(AI_Node* node, OBJ_GameObject* object, const AI_ArrayRef& array, std::int32_t n,
                      const AI_Model* model, bool byModel)
{
    // The smallest of the request and the array's dimension wins: asking for 10 with room for 4
    // collects at most 4. An array without storage gives 0.
    const std::int32_t capacity = array.words ? std::min(AI_ArrayClampCount(array.words, n), array.capacity) : 0;
    std::vector<OBJ_GameObject*> children(static_cast<std::size_t>(capacity > 0 ? capacity : 0));
    const int count = byModel ? AI_Obj_CollectChildrenOfModel(object, model, children.data(), capacity)
                              : AI_Obj_CollectChildren(object, children.data(), capacity);
    for (int i = 0; i < count; ++i)
    {
        // Script arrays hold 32-bit object words, so the pointers are collected in a native buffer
        // first and converted one by one.
        array.words[i] = ADDR32_FromPtr(children[static_cast<std::size_t>(i)]);
    }
    AI_Stack_PushInt(count);
    return AI_Next(node);
}

AI_Word GetChildren(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    const std::int32_t n = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    return WriteChildren(node, object, array, n, nullptr, false);
}

AI_Word GetChildrenOfModel(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    // Arguments come off the stack last one first: the count, then the array.
    const std::int32_t n = AI_Stack_TakeInt();
    const AI_ArrayRef array = AI_Stack_TakeArray();
    // The model lies below the array as a value of general size. The buffer fits the largest one,
    // and its first four bytes are the model's address word.
    std::uint8_t value[AI_kLargestValue];
    AI_Stack_Take(value);
    std::uint32_t modelWord;
    std::memcpy(&modelWord, value, 4);
    return WriteChildren(node, object, array, n, ADDR32_ToPtrAs<AI_Model>(modelWord), true);
}

// The world matrix through the chain of current fathers; an object without one is where its matrix says.
void WorldMatrix(OBJ_GameObject* object, MATH_Matrix* out)
{
    if (!OBJ_ComputeHierarchyMatrix(object, out, true))
    {
        *out = object->matrices[0];
    }
}

// The length of the translation of the object's initial placement when it keeps one, else of its matrix.
float BoneLength(OBJ_GameObject* object)
{
    const MATH_Matrix* initial = OBJ_GetInitialMatrix(object);
    const MATH_Matrix* m = initial ? initial : &object->matrices[0];
    const MATH_Vector t{m->m[3][0], m->m[3][1], m->m[3][2]};
    return MATH_Vec3Length(&t);
}

// Places the object at the world matrix: under a father through its father-relative matrix (kept
// orthonormal around row 0), else directly.
void PlaceAt(OBJ_GameObject* object, const MATH_Matrix& world, const MATH_Matrix* fatherWorld)
{
    if (!fatherWorld)
    {
        object->matrices[0] = world;
        return;
    }
    MATH_Matrix inverse;
    MATH_MatrixInvert(&inverse, fatherWorld);
    MATH_Matrix* local = &object->base->hierarchy->local;
    // Local is world times the inverse of the father, so local times father gives the wanted world
    // matrix again. Without rotation, a father at x 10 and a target at x 12 leave a local x of 2.
    MATH_MatrixMul(local, &world, &inverse);
    MATH_MatrixOrthonormalizeKeepX(local);
}

bool HasFather(const OBJ_GameObject* object)
{
    return OBJ_HasFather(object);
}

void SolveOnFathers(OBJ_GameObject* object)
{
    if (!object || !object->base || !object->base->hierarchy)
    {
        return;
    }
    OBJ_GameObject* middle = object->base->hierarchy->father;
    if (!middle || !middle->base || !middle->base->hierarchy)
    {
        return;
    }
    // The object is the end, its father the middle and its grandfather the root; a missing
    // grandfather is turned away by the solver. Lengths of 0 have the solver measure the bones.
    AI_Obj_SolveTwoBoneIK(object, middle, middle->base->hierarchy->father, 0.0f, 0.0f);
}
} // namespace

// Returns the father held before the call, which may be null. A null father means detach.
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
    // Attaching to itself or to something below it would close the chain into a loop, so nothing
    // changes and the present father is returned.
    if (IsSelfOrDescendant(father, object))
    {
        return AI_Obj_GetFather(object);
    }
    OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_ATTACHED, OBJ_CURRENT_FLAGS);
    // The record is looked up only after the flag change; if there is none, the attach ends here.
    if (!object->base || !object->base->hierarchy)
    {
        return nullptr;
    }
    OBJ_HierarchyData* hierarchy = object->base->hierarchy;
    OBJ_GameObject* previous = hierarchy->father;
    // This must come before the father field is overwritten, while the old father is still in
    // place. Attaching again to the same father leaves the reference alone.
    if (father != previous && OBJ_GetReferenceMatrix(object))
    {
        ANI_CarryReferenceToFather(object, father);
    }
    hierarchy->father = father;
    // Needs the new father in place, since the local matrix is relative to it.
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
    // The reference is carried to the world while the object is still attached; after the flag
    // change its hierarchy record can no longer be counted on.
    if (OBJ_GetReferenceMatrix(object))
    {
        ANI_CarryReferenceToWorld(object);
    }
    OBJ_ChangeIdentityFlags(object, object->identityFlags & ~OBJ_ID_ATTACHED, OBJ_CURRENT_FLAGS);
    if (WOR_CurrentWorld)
    {
        // The object leaves both lists, so the world's passes over them no longer meet it.
        WOR_Table_Remove(&WOR_CurrentWorld->attached, object);
        WOR_Table_Remove(&WOR_CurrentWorld->attachedUnderChannel, object);
    }
}

OBJ_GameObject* AI_Obj_GetFather(OBJ_GameObject* object)
{
    // The flag is required here, while AI_Obj_GetFatherOrNull goes by the record alone. The chain
    // walks in this code use the latter.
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

int AI_Obj_CollectChildrenOfModel(OBJ_GameObject* object, const AI_Model* model, OBJ_GameObject** output, int capacity)
{
    if (!object || !WOR_CurrentWorld || capacity <= 0)
    {
        return 0;
    }
    // The lambda captures nothing, so it can serve as a plain callback; the model travels beside
    // it as the untyped last argument.
    const auto runsModel = [](const OBJ_GameObject* child, const void* model)
    { return AI_Inst_IsModel(child, static_cast<const AI_Model*>(model)) != 0; };
    return WOR_CollectAttachedObjects(WOR_CurrentWorld, object, output, capacity, runsModel, model);
}

// The lengths come in reverse order: second is the bone from middle to end, first the one from
// root to middle. A length of 0 is replaced by the measured one.
void AI_Obj_SolveTwoBoneIK(OBJ_GameObject* end, OBJ_GameObject* middle, OBJ_GameObject* root, float second, float first)
{
    if (!end || !middle || !root || middle == root || end == middle || end == root)
    {
        return;
    }
    // All three world matrices are read before anything is placed, because moving the root would
    // already shift the objects below it.
    MATH_Matrix rootWork, middleWork, endWork;
    WorldMatrix(root, &rootWork);
    WorldMatrix(middle, &middleWork);
    WorldMatrix(end, &endWork);
    // Each bone's length is the offset of its lower object from its father: a middle at (0, 3, 4)
    // gives 5 for the upper bone.
    const float a = first == 0.0f ? BoneLength(middle) : first;
    const float b = second == 0.0f ? BoneLength(end) : second;
    MDF_SolveTwoBoneIK(&rootWork, &middleWork, &endWork, a, b);
    if (HasFather(root))
    {
        MATH_Matrix fatherWorld;
        WorldMatrix(root->base->hierarchy->father, &fatherWorld);
        PlaceAt(root, rootWork, &fatherWorld);
    }
    else
    {
        PlaceAt(root, rootWork, nullptr);
    }
    // The solved root matrix serves as the father matrix, so a middle with a father is expected to
    // hang directly under the root.
    PlaceAt(middle, middleWork, HasFather(middle) ? &rootWork : nullptr);
    if (HasFather(end))
    {
        MATH_Matrix fatherWorld;
        // Computed anew rather than reused, so that it includes the new places of the root and the
        // middle. An end without a father is not written.
        WorldMatrix(end->base->hierarchy->father, &fatherWorld);
        PlaceAt(end, endWork, &fatherWorld);
    }
}

void AI_Obj_CallWithFlagBits(OBJ_GameObject* object, const MATH_Vector& point, float factor, std::int32_t flags)
{
    if (!object)
    {
        return;
    }
    const auto bits = static_cast<std::uint32_t>(flags);
    // The low 28 bits are passed as a number and the top four as separate switches, from bit 31
    // down to bit 28. For example, 0x90000005 gives 5, true, false, false, true.
    ANI_LookAt(object, &point, factor, static_cast<int>(bits & 0x0FFFFFFFu), (bits & 0x80000000u) != 0,
               (bits & 0x40000000u) != 0, (bits & 0x20000000u) != 0, (bits & 0x10000000u) != 0);
}

void AI_Obj_SetChannelGroup(OBJ_GameObject* object, std::int32_t channel, OBJ_GameObject* source)
{
    ANI_AnimData* animation = ANI_Get(object);
    // An object without animation, a null source or an unknown channel ends the call with nothing
    // changed.
    OBJ_GameObject* target = animation && source ? ANI_GetChannelObject(object, channel) : nullptr;
    if (!target)
    {
        return;
    }
    // A source that carries a group lends it to the channel; any other source empties the channel
    // instead.
    LST_TableRef* group =
        (source->identityFlags & OBJ_ID_GROUP) && source->extended ? source->extended->group : nullptr;
    if (group)
    {
        GRP_ObjAttachGroup(target, group);
        ANI_SetChannelVisual(object, channel, 0, true);
    }
    else
    {
        OBJ_Visual* visual = OBJ_VisualOf(target);
        if (!visual)
        {
            return;
        }
        GRP_ObjDetachGroup(target, 0);
        // Both references are given back before the pointers are cleared, so the visual does not
        // keep pointing at released graphics.
        DISP_ReleaseGraphicObject(visual->graphicObject);
        DISP_ReleaseGraphicObject(visual->material);
        visual->graphicObject = nullptr;
        visual->material = nullptr;
        DISP_VisualReleaseExtras(visual, true);
        const std::uint32_t position = ANI_FindChannelIndex(animation->channelList, target);
        // The bound check also covers a channel that is not in the list. Without a current map the
        // channel counts as having no model.
        const std::uint8_t entry = position < ANI_MAX_CHANNELS && animation->currentMap
                                       ? animation->currentMap->models[position]
                                       : ANI_NO_MODEL;
        if (entry == ANI_NO_MODEL)
        {
            // Through the identity change, which frees the emptied record: a record left behind a cleared
            // flag would be freed by nothing.
            OBJ_ChangeIdentityFlags(target, target->identityFlags & ~OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
        }
    }
    // Runs after both the group and the emptying path, since either can change what the channels
    // show.
    ANI_UpdateSkinFlags(object);
}

// GetChildren and GetChildrenOfModel stand here as handlers of their own because the shared
// template has no way to take an array from the stack.
const AI_NativeRow AI_ObjHierarchyRows[] = {
    {8156, AI_Obj_Native<AI_Obj_AttachToFather>},
    {8157, AI_Obj_Native<AI_Obj_DetachFromFather>},
    {8150, AI_Obj_Native<AI_Obj_GetFather>},
    {8159, GetChildren},
    {8201, GetChildrenOfModel},
    {8259, AI_Obj_Native<AI_Obj_SolveTwoBoneIK>},
    {8258, AI_Obj_Native<SolveOnFathers>},
    {8260, AI_Obj_Native<AI_Obj_CallWithFlagBits>},
    {15303, AI_Obj_Native<AI_Obj_SetChannelGroup>},
};
const std::size_t AI_ObjHierarchyRowCount = sizeof AI_ObjHierarchyRows / sizeof AI_ObjHierarchyRows[0];
