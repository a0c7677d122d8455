#include "engine/ai/natives/aiobjlifecycle.h"

#include "engine/ai/aifinite.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/aitext.h"
#include "engine/collision/colpass.h"
#include "engine/collision/dynamics.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/animation.h"
#include "engine/world/broadphase.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/liveobjects.h"
#include "engine/world/objflags.h"
#include "engine/world/objlists.h"
#include "engine/world/world.h"
#include "engine/world/worldlist.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstdio>

namespace
{
constexpr std::uint32_t kControlMask = 0xFFFF0000;
constexpr std::uint32_t kSuspended = 0x4000000;
constexpr std::uint32_t kNotSuspendable = 0x8000000;
constexpr std::uint8_t kNoWakeEvents = 0x01;
constexpr int kEventWake = 5;
constexpr int kEventStart = 4;
constexpr std::uint32_t kDuplicateReason = 13;

// The objects destroyed in this engine update; grows from the default allocator as needed (a fixed
// array would forget a destroy past its end).
struct Destroyed
{
    OBJ_GameObject* object;
    // Only generated objects are freed with the list; any other may be freed by its world before that,
    // so the list never reads it.
    bool generated;
    // Whether a generated object was already deactivated before its destroy marked it so.
    bool wasDeactivated;
};
struct DestroyedList
{
    Destroyed* items = nullptr;
    std::uint32_t count = 0;
    std::uint32_t capacity = 0;
};
DestroyedList g_destroyed;

void Remember(OBJ_GameObject* object, bool generated)
{
    const bool wasDeactivated = (object->secondFlags & OBJ_SF_REMOVED) != 0;
    if (g_destroyed.count == g_destroyed.capacity)
    {
        const std::uint32_t capacity = g_destroyed.capacity ? g_destroyed.capacity * 2 : 64;
        Allocator* allocator = MEM_GetDefaultAllocator();
        auto* items = static_cast<Destroyed*>(g_destroyed.items
                                                  ? allocator->Realloc(g_destroyed.items, capacity * sizeof(Destroyed))
                                                  : allocator->Malloc(capacity * sizeof(Destroyed)));
        if (!items)
        {
            return;
        }
        g_destroyed.items = items;
        g_destroyed.capacity = capacity;
    }
    g_destroyed.items[g_destroyed.count++] = {object, generated, wasDeactivated};
}

void RaiseWakeEvents(OBJ_GameObject* object)
{
    if (object->identityFlags & OBJ_ID_AI)
    {
        AI_RaiseEvent(object, kEventWake);
        AI_RaiseEvent(object, kEventStart);
    }
}

// Takes the object out of every table of the world and out of its broad phase.
void LeaveWorld(OBJ_GameObject* object, WOR_World* world)
{
    if (!world)
    {
        return;
    }
    WOR_DeactivateObject(object, world);
    WOR_RemoveFromPassiveLists(object, world);
    WOR_Table_Remove(&world->attached, object);
    WOR_Table_Remove(&world->attachedUnderChannel, object);
    WOR_RemoveObject(world, object);
    if (object->broadPhaseIndex != OBJ_NO_BROAD_PHASE_INDEX)
    {
        WOR_BroadPhase_Remove(object, world);
    }
    // Paired outside the broad phase, it would stay in its partners' lists once freed.
    COL_PairList_RemoveAll(object);
}

// Takes the object out of one world's table of all objects and enters it once into another's.
void MoveToTable(OBJ_GameObject* object, WOR_World* from, WOR_World* to)
{
    WOR_Table_Remove(&from->allObjects, object);
    if (!WOR_Table_Contains(&to->allObjects, object))
    {
        WOR_Table_Push(&to->allObjects, object);
    }
}

// What stands on or hangs from a generated object would keep its address once it is freed: it is let go
// where it stands, in every world that may list it.
void DetachChildren(OBJ_GameObject* father)
{
    for (WOR_World* world : {WOR_CurrentWorld, father->world})
    {
        if (world)
        {
            WOR_DetachChildren(world, father);
        }
    }
    for (int i = 0;;)
    {
        WOR_World* world = WOR_FindActiveWorld(i);
        const int at = WOR_IndexOfLoadedWorld(world);
        if (!world || at < i)
        {
            return;
        }
        WOR_DetachChildren(world, father);
        i = at + 1;
    }
}

// An object attached at run time (no initial father) leaves its father where it stands.
void DetachRunTimeAttachment(OBJ_GameObject* object)
{
    if (!(object->identityFlags & OBJ_ID_ATTACHED) || !object->base || !object->base->hierarchy ||
        object->base->hierarchy->initialFather)
    {
        return;
    }
    OBJ_ComputeGlobalMatrix(object);
    if (OBJ_GetReferenceMatrix(object))
    {
        ANI_CarryReferenceToWorld(object);
    }
    object->identityFlags &= ~OBJ_ID_ATTACHED;
    MEM_Free(object->base->hierarchy);
    object->base->hierarchy = nullptr;
    if (WOR_CurrentWorld)
    {
        WOR_Table_Remove(&WOR_CurrentWorld->attached, object);
        WOR_Table_Remove(&WOR_CurrentWorld->attachedUnderChannel, object);
    }
}

void ForGroup(OBJ_GameObject* object, std::int32_t on, void (*each)(OBJ_GameObject*, std::int32_t))
{
    if (!object || !(object->identityFlags & OBJ_ID_GROUP) || !object->extended || !object->extended->group ||
        !object->extended->group->table)
    {
        return;
    }
    const LST_ObjectTable* table = object->extended->group->table;
    for (std::uint32_t i = 0; i < table->count; ++i)
    {
        if (table->objects[i])
        {
            each(table->objects[i], on);
        }
    }
}

AI_Word Destroy(AI_Node* node)
{
    const std::int32_t code = AI_Obj_Destroy(AI_TakeTarget());
    return code == AI_kObjectGone ? static_cast<AI_Word>(AI_kObjectGone) : AI_Next(node);
}

// Leaves the call context alone.
AI_Word WasDestroyed(AI_Node* node)
{
    AI_Stack_PushInt(AI_Obj_WasDestroyed(AI_Stack_TakeObject()) ? 1 : 0);
    return AI_Next(node);
}

// The object's dynamics step and collision pass at once, its reports resolved: only the reports the pass
// added are resolved.
AI_Word UpdateDynamicsNow(AI_Node* node)
{
    OBJ_GameObject* object = AI_TakeTarget();
    if (object && WOR_CurrentWorld)
    {
        const std::uint32_t first = WOR_CurrentWorld->reportCount;
        DYN_StepObject(object);
        COL_CollideObject(object);
        DYN_ResolveReports(WOR_CurrentWorld, first);
    }
    return AI_Next(node);
}

// Leaves the call context alone and answers the running object.
AI_Word GetMe(AI_Node* node)
{
    AI_Stack_PushObject(AI_CurObject);
    return AI_Next(node);
}

std::int32_t IsInCurrentWorldNative(OBJ_GameObject*, OBJ_GameObject* other)
{
    return AI_Obj_IsInCurrentWorld(other);
}

std::int32_t IsInSameWorld(OBJ_GameObject* object, OBJ_GameObject* other)
{
    return object && other && other->world == object->world ? 1 : 0;
}

AI_Word GetKeyText(AI_Node* node)
{
    const std::uint32_t text = ADDR32_FromPtr(AI_Obj_GetKeyText(AI_TakeTarget()));
    AI_Stack_PushTyped(&text, AI_kTypeString);
    return AI_Next(node);
}

// The stubs reset the call context without reading it.
AI_Word TextStub(AI_Node* node)
{
    AI_ResetTarget();
    AI_Txt_TakeString();
    AI_Stack_PushInt(1);
    return AI_Next(node);
}

template <std::uint32_t N> AI_Word DiscardReset(AI_Node* node)
{
    AI_ResetTarget();
    AI_Stack_Drop(N);
    return AI_Next(node);
}
} // namespace

OBJ_GameObject* AI_Obj_Duplicate(OBJ_GameObject* object, const MATH_Vector& position, OBJ_GameObject* worldOwner)
{
    WOR_World* world = WOR_CurrentWorld;
    if (!object || !world)
    {
        return nullptr;
    }
    OBJ_GameObject* copy = OBJ_GameObject_Duplicate(world, object, 1, 0, nullptr);
    OBJ_SetInitialPosition(copy, &position);
    OBJ_UpdateMatrices(copy);
    WOR_BroadPhase_InsertInWorld(copy, world);
    OBJ_ResetForReason(copy, kDuplicateReason);
    RaiseWakeEvents(copy);
    if (worldOwner)
    {
        OBJ_SetWorldFromObject(copy, worldOwner);
    }
    return copy;
}

std::int32_t AI_Obj_Destroy(OBJ_GameObject* object)
{
    if (!object)
    {
        return AI_kGoOn;
    }
    const std::int32_t code = object == AI_CurObject ? AI_kObjectGone : AI_kGoOn;
    // A reference a script kept past its object's removal names nothing left to destroy: a world's close
    // frees the objects made at run time before their makers' removal events, which destroy them again.
    if (AI_Obj_WasDestroyed(object) || !OBJ_IsLive(object))
    {
        return code;
    }
    const bool generated = object->identityFlags & OBJ_ID_GENERATED;
    Remember(object, generated);
    if (generated)
    {
        // Freed when the list is emptied: the event-track player, the world's AI pass and a second destroy
        // may still hold it in this update.
        object->secondFlags |= OBJ_SF_HIDDEN | OBJ_SF_REMOVED;
        DetachChildren(object);
        LeaveWorld(object, WOR_CurrentWorld);
        if (object->world != WOR_CurrentWorld)
        {
            LeaveWorld(object, object->world);
        }
        // Its world may close before the list is emptied.
        object->world = nullptr;
        return code;
    }
    const std::uint32_t control = object->secondFlags & kControlMask;
    OBJ_SetControlFlags(object, control | OBJ_SF_HIDDEN);
    OBJ_SetControlFlags(object, control | OBJ_SF_HIDDEN | OBJ_SF_REMOVED);
    // The control flags left the object's own world (for a merged object, the current one); the destroy
    // takes it out of the current world as well.
    if (WOR_World* world = WOR_CurrentWorld)
    {
        WOR_RemoveFromPassiveLists(object, world);
        WOR_DeactivateObject(object, world);
    }
    DetachRunTimeAttachment(object);
    return code;
}

bool AI_Obj_WasDestroyed(const OBJ_GameObject* object)
{
    for (std::uint32_t i = 0; object && i < g_destroyed.count; ++i)
    {
        if (g_destroyed.items[i].object == object)
        {
            return true;
        }
    }
    return false;
}

void AI_Obj_ClearDestroyedList()
{
    for (std::uint32_t i = 0; i < g_destroyed.count; ++i)
    {
        // A copy: the removal event may destroy more, and the list may move as it grows.
        const Destroyed destroyed = g_destroyed.items[i];
        if (destroyed.generated)
        {
            // The destroy's deactivation only kept the object out of the rest of its update: freed at once,
            // as the destroy means it, its removal event is admitted as for the object it was (a copy that
            // ended itself in its set-up, before the one-shot bit, still cleans up after itself).
            if (!destroyed.wasDeactivated)
            {
                destroyed.object->secondFlags &= ~OBJ_SF_REMOVED;
            }
            OBJ_GameObject_Remove(destroyed.object, 0);
        }
    }
    MEM_Free(g_destroyed.items);
    g_destroyed = {};
}

void AI_Obj_Reinit(OBJ_GameObject* object, std::int32_t reason)
{
    // The reset files the object back into its own world's tables: an object of no world has none.
    if (!object || !object->world)
    {
        return;
    }
    OBJ_ResetForReason(object, static_cast<std::uint32_t>(reason));
    const std::uint8_t low = static_cast<std::uint8_t>(reason);
    if (low == 0xFE || low == 0xFF)
    {
        RaiseWakeEvents(object);
    }
}

void AI_Obj_SetUpdateDisabled(OBJ_GameObject* object, std::int32_t on)
{
    if (!object)
    {
        return;
    }
    const std::uint32_t control = object->secondFlags & kControlMask;
    const bool set = control & OBJ_SF_HIDDEN;
    if (on && !set)
    {
        OBJ_SetControlFlags(object, control | OBJ_SF_HIDDEN);
    }
    else if (!on && set)
    {
        OBJ_SetControlFlags(object, control & ~OBJ_SF_HIDDEN);
    }
}

void AI_Obj_SetDeactivated(OBJ_GameObject* object, std::int32_t on)
{
    if (!object)
    {
        return;
    }
    const std::uint32_t control = object->secondFlags & kControlMask;
    const bool set = control & OBJ_SF_REMOVED;
    if (on)
    {
        if (set)
        {
            return;
        }
        OBJ_SetControlFlags(object, control | OBJ_SF_REMOVED);
        DetachRunTimeAttachment(object);
        return;
    }
    if (!set)
    {
        return;
    }
    OBJ_SetControlFlags(object, control & ~OBJ_SF_REMOVED);
    if (!(object->thirdFlags & kNoWakeEvents))
    {
        RaiseWakeEvents(object);
    }
}

void AI_Obj_SetGroupUpdateDisabled(OBJ_GameObject* object, std::int32_t on)
{
    ForGroup(object, on, AI_Obj_SetUpdateDisabled);
}

void AI_Obj_SetGroupDeactivated(OBJ_GameObject* object, std::int32_t on)
{
    ForGroup(object, on, AI_Obj_SetDeactivated);
}

void AI_Obj_DeactivateInWorld(OBJ_GameObject* object)
{
    if (!object || !WOR_CurrentWorld || !(object->secondFlags & OBJ_SF_ACTIVE) ||
        (object->secondFlags & kNotSuspendable))
    {
        return;
    }
    object->secondFlags |= kSuspended;
    WOR_DeactivateObject(object, WOR_CurrentWorld);
}

void AI_Obj_ActivateInWorld(OBJ_GameObject* object)
{
    if (!object)
    {
        return;
    }
    object->secondFlags &= ~kSuspended;
    if (WOR_CurrentWorld)
    {
        WOR_ActivateObject(object, WOR_CurrentWorld);
        WOR_CurrentWorld->changed = 1;
    }
}

std::int32_t AI_Obj_IsInCurrentWorld(OBJ_GameObject* object)
{
    return object && WOR_CurrentWorld && WOR_Table_Contains(&WOR_CurrentWorld->allObjects, object) ? 1 : 0;
}

void AI_Obj_SetWorldFromObject(OBJ_GameObject* object, OBJ_GameObject* other)
{
    if (object && other)
    {
        OBJ_SetWorldFromObject(object, other);
    }
}

void AI_Obj_SetWorldToMain(OBJ_GameObject* object)
{
    WOR_World* global = g_SuperWorld;
    if (!object || !object->world || !global || object->world == global)
    {
        return;
    }
    if (object->identityFlags & OBJ_ID_GENERATED)
    {
        MoveToTable(object, object->world, global);
    }
    object->world = global;
}

void AI_Obj_SetWorldByKey(OBJ_GameObject* object, std::int32_t key)
{
    if (!object || !object->world)
    {
        return;
    }
    WOR_World* target = WOR_FindLoadedWorld(static_cast<std::uint32_t>(key));
    if (!target || target == object->world)
    {
        return;
    }
    // The new world's table owns it from now on, so that the world updates it and frees it on closing.
    // An object of the global world stays in that table and falls back to it when the new world closes.
    if (object->world != g_SuperWorld)
    {
        MoveToTable(object, object->world, target);
    }
    object->world = target;
}

std::int32_t AI_Obj_GetKey(OBJ_GameObject* object)
{
    if (!object)
    {
        return -1;
    }
    // The loader knows where an object was read from; the scripts compare its key with the keys of their
    // data (owners, key tables, world lists). A position the archive names no key for is its own key, as
    // a key the archive does not list is taken for a position.
    const std::uint32_t position = LOA_GetPositionOfAddress(object);
    const std::uint32_t key = position == LOA_kNone ? LOA_kNone : BIG_GetKeyOfPos(position);
    return static_cast<std::int32_t>(key == LOA_kNone ? position : key);
}

const char* AI_Obj_GetKeyText(OBJ_GameObject* object)
{
    static char text[16];
    if (!object)
    {
        return "None";
    }
    const std::int32_t key = AI_Obj_GetKey(object);
    if (key == -1)
    {
        return "Invalid Key";
    }
    std::snprintf(text, sizeof text, "(%x)", static_cast<unsigned>(key));
    return text;
}

void AI_Obj_SetTimeFactor(OBJ_GameObject* object, float factor)
{
    static bool refusing = false;
    if (object && object->extended && AI_AcceptFinite(factor, refusing, "AI_Obj_SetTimeFactor"))
    {
        object->extended->timeFactor = factor;
    }
}

float AI_Obj_GetTimeFactor(OBJ_GameObject* object)
{
    return object && object->extended ? object->extended->timeFactor : 1.0f;
}

void AI_Obj_GetForce(OBJ_GameObject* object, MATH_Vector* out)
{
    *out = {};
    ForceFieldManager* manager = ENG_GetForceFieldManager();
    if (object && manager)
    {
        manager->ComputeForce(object, object->extended ? object->extended->forceReceiver : nullptr, out);
    }
}

const AI_NativeRow AI_ObjLifeRows[] = {
    {8103, AI_Obj_Native<AI_Obj_Duplicate>},
    {8113, Destroy},
    {8179, WasDestroyed},
    {8178, UpdateDynamicsNow},
    {8112, GetMe},
    {8114, AI_Obj_Native<AI_Obj_Reinit>},
    {8152, AI_Obj_Native<AI_Obj_SetUpdateDisabled>},
    {8153, AI_Obj_Native<AI_Obj_SetDeactivated>},
    {15300, AI_Obj_Native<AI_Obj_SetGroupUpdateDisabled>},
    {15301, AI_Obj_Native<AI_Obj_SetGroupDeactivated>},
    {8478, AI_Obj_Native<AI_Obj_DeactivateInWorld>},
    {8479, AI_Obj_Native<AI_Obj_ActivateInWorld>},
    {8160, AI_Obj_Native<IsInCurrentWorldNative>},
    {8476, AI_Obj_Native<IsInSameWorld>},
    {8475, AI_Obj_Native<AI_Obj_SetWorldFromObject>},
    {8481, AI_Obj_Native<AI_Obj_SetWorldToMain>},
    {8483, AI_Obj_Native<AI_Obj_SetWorldByKey>},
    {8485, AI_Obj_Native<AI_Obj_GetKey>},
    {8197, GetKeyText},
    {8470, AI_Obj_Native<AI_Obj_SetTimeFactor>},
    {8471, AI_Obj_Native<AI_Obj_GetTimeFactor>},
    AI_Obj_VectorRow<AI_Obj_GetForce>(8480),
    {8484, TextStub},
    {8163, DiscardReset<2>},
    {15302, DiscardReset<2>},
    {15352, DiscardReset<3>},
};
const std::size_t AI_ObjLifeRowCount = sizeof AI_ObjLifeRows / sizeof AI_ObjLifeRows[0];
