#include "engine/world/world.h"
#include "engine/gfx/effect.h"

#include "engine/ai/aiinstance.h"
#include "engine/collision/collision.h"
#include "engine/collision/navtable.h"
#include "engine/collision/reportindex.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/loading/loaderhooks.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/broadphase.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objgroup.h"
#include "engine/world/objlists.h"
#include "engine/world/objparts.h"
#include "engine/world/streamingyield.h"
#include "engine/world/transitionzones.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstdio>
#include <cstring>

WOR_World* g_SuperWorld = nullptr;
WOR_World* WOR_CurrentWorld = nullptr;
WOR_World* WOR_LoaderTarget = nullptr;
std::int32_t WOR_StreamingMode = 0;
std::int32_t WOR_Closing = 0;

namespace
{
// The tables of a full world besides the all-objects table, with their capacities.
struct TableSpec
{
    WOR_ObjectTable WOR_World::*table;
    std::uint32_t capacity;
};
constexpr TableSpec kFullTables[] = {
    {&WOR_World::active, 1000},         {&WOR_World::animated, 500},
    {&WOR_World::dynamic, 500},         {&WOR_World::ai, 500},
    {&WOR_World::collisionMap, 500},    {&WOR_World::zoneSetA, 500},
    {&WOR_World::zoneSetB, 500},        {&WOR_World::eventTracks, 500},
    {&WOR_World::attached, 500},        {&WOR_World::attachedUnderChannel, 32},
    {&WOR_World::updatePassTable, 150}, {&WOR_World::frameTable, 32},
};
constexpr std::uint32_t kPassiveCapacities[4] = {100, 100, 50, 10};

void CloseYield(std::uint32_t step)
{
    LOA_Yield("WOR_World_Close", step);
}

// The comparator's class of a type-1 visual: its material's class, overridden by the visual's flags.
int MaterialClass(const OBJ_Visual* visual)
{
    if (visual->flagByte & 0x4)
    {
        return 4;
    }
    if (visual->flagByte & 0x2)
    {
        return 3;
    }
    if (visual->flags & 0x20000000)
    {
        return 5;
    }
    if (visual->flags & 0x10000000)
    {
        return 0;
    }
    const std::uint32_t flags = DISP_MaterialElementFlags(visual->material, -1, nullptr);
    return flags & 0x200 ? 2 : flags & 0x40 ? 5 : flags & (0x80 | 0x400) ? 1 : 0;
}

int LayerOf(const OBJ_Visual* visual)
{
    return visual->material && (DISP_MaterialElementFlags(visual->material, -1, nullptr) & 0x600) ? visual->order : 0;
}

const OBJ_Visual* VisualOf(const OBJ_GameObject* object)
{
    return OBJ_GetGraphicObject(object) ? object->base->visual : nullptr;
}

// Frees the live objects of the table that the filter accepts, in table order; an object removed on the
// way by another (an owner's channels, a group's members) has left the table. A walk that yields only
// for what it removes leaves the close's steps as they are when it finds nothing.
template <typename Filter>
void RemoveTableObjects(WOR_World* world, int yield, Filter accept, bool yieldOnlyToRemove = false)
{
    for (std::size_t i = 0; world->allObjects.start; ++i)
    {
        auto* entry = static_cast<MEM_Pair*>(world->allObjects.start) + i;
        if (entry >= static_cast<MEM_Pair*>(world->allObjects.end))
        {
            break;
        }
        if (!yieldOnlyToRemove)
        {
            CloseYield(2);
        }
        if (ENG_IsFreeSlot(entry) || !entry->ptr || !accept(static_cast<OBJ_GameObject*>(entry->ptr)))
        {
            continue;
        }
        if (yieldOnlyToRemove)
        {
            CloseYield(2);
        }
        auto* object = static_cast<OBJ_GameObject*>(entry->ptr);
        MEM_PairArray_FreeEntry(&world->allObjects, entry);
        OBJ_GameObject_Remove(object, yield);
    }
}

// The objects that belong to the world go with it, each once. Channel objects are left to the animated
// objects that own them; those that no owner removed (its walk stopped at an object that is not a
// channel, its list or skeleton is still used elsewhere, it lives in another world, or there is none)
// go last. Whatever still names a freed object forgets it.
void RemoveObjects(WOR_World* world)
{
    const int yield = DynamicLoading_RemovalsYield() ? 1 : 0;
    // A group's last user reads its members as it lets the group go: groups leave their objects while
    // every member is still there.
    WOR_Table_ForEach(&world->allObjects,
                      [](OBJ_GameObject* object)
                      {
                          if ((object->identityFlags & OBJ_ID_GROUP) && !(object->identityFlags & OBJ_ID_CHANNEL))
                          {
                              GRP_ObjDetachGroup(object, 0);
                          }
                      });
    // Objects made at run time go first: their removal reaches the world's own (the templates and managers
    // that made and listed them), never the reverse.
    RemoveTableObjects(
        world, yield,
        [](const OBJ_GameObject* object)
        { return (object->identityFlags & OBJ_ID_GENERATED) && !(object->identityFlags & OBJ_ID_CHANNEL); },
        true);
    RemoveTableObjects(world, yield,
                       [](const OBJ_GameObject* object) { return !(object->identityFlags & OBJ_ID_CHANNEL); });
    RemoveTableObjects(world, yield, [](const OBJ_GameObject*) { return true; });
}
} // namespace

WOR_World* WOR_World_New()
{
    return static_cast<WOR_World*>(OBJ_AllocZeroed(sizeof(WOR_World)));
}

void WOR_World_Init(WOR_World* world, std::uint32_t capacity, bool full)
{
    world->capacity = capacity;
    WOR_Table_Init(&world->allObjects, capacity);
    if (full)
    {
        WOR_Table_Init(&world->active, 1000);
        MEM_List_Init(&world->displayOrder, WOR_CompareDisplayOrder);
        for (int i = 0; i < 4; ++i)
        {
            WOR_Table_Init(&world->passive[i], kPassiveCapacities[i]);
        }
        world->reports = static_cast<COL_Report*>(OBJ_AllocZeroed(sizeof(COL_Report) * WOR_MAX_REPORTS));
    }
    world->viewCount = 0;
    world->views = nullptr;
    WOR_AddView(world);
    if (full)
    {
        for (const TableSpec& spec : kFullTables)
        {
            if (spec.table != &WOR_World::active)
            {
                WOR_Table_Init(&(world->*spec.table), spec.capacity);
            }
        }
    }
    world->broadPhaseRebuild = 1;
    world->networks = nullptr;
    if (full)
    {
        world->broadPhase = WOR_BroadPhase_Create();
    }
}

int WOR_AddView(WOR_World* world)
{
    std::uint32_t index = 0;
    while (index < world->viewCount && world->views[index].update)
    {
        ++index;
    }
    if (index == world->viewCount)
    {
        world->views = static_cast<WOR_View*>(
            MEM_GetDefaultAllocator()->ReallocOrThrow(world->views, sizeof(WOR_View) * (world->viewCount + 1)));
        ++world->viewCount;
    }
    WOR_View& view = world->views[index];
    std::memset(&view, 0, sizeof view);
    view.flags = WOR_VIEW_ACTIVE;
    view.camera = MATH_IdentityMatrix;
    view.second = MATH_IdentityMatrix;
    view.update = WOR_ViewFollowCamera;
    view.scale = 1.0f;
    WOR_SetViewport(&view, 0.0f, 0.0f, 1.0f, 1.0f);
    view.context = ENG_DisplayContext;
    view.scale = world->views[0].scale;
    return static_cast<int>(index);
}

void WOR_SetViewport(WOR_View* view, float x, float y, float width, float height)
{
    view->viewport[0] = x;
    view->viewport[1] = y;
    view->viewport[2] = width;
    view->viewport[3] = height;
}

void WOR_ViewFollowCamera(WOR_View* view)
{
    if (!view->cameraObject)
    {
        return;
    }
    MATH_Matrix world;
    if (!OBJ_ComputeHierarchyMatrix(view->cameraObject, &world, true))
    {
        world = view->cameraObject->matrices[0];
    }
    view->camera = world;
}

int WOR_CompareDisplayOrder(const void* a, const void* b)
{
    const OBJ_Visual* va = VisualOf(static_cast<const OBJ_GameObject*>(a));
    const OBJ_Visual* vb = VisualOf(static_cast<const OBJ_GameObject*>(b));
    if (!va || !vb)
    {
        return !va && !vb ? 0 : !va ? 1 : -1;
    }
    const std::uint32_t ta = DISP_GraphicObjectTypeIndex(va->graphicObject);
    const std::uint32_t tb = DISP_GraphicObjectTypeIndex(vb->graphicObject);
    if (ta != tb)
    {
        return ta < tb ? -1 : 1;
    }
    if (ta == DISP_TYPE_GEOMETRY)
    {
        // A material without layer bits counts as layer 0, so that the order stays transitive.
        const int la = LayerOf(va);
        const int lb = LayerOf(vb);
        if (la != lb)
        {
            return la > lb ? -1 : 1;
        }
        const int ca = va->material ? MaterialClass(va) : 0;
        const int cb = vb->material ? MaterialClass(vb) : 0;
        if (ca != cb)
        {
            return ca < cb ? -1 : 1;
        }
    }
    if (va->graphicObject != vb->graphicObject)
    {
        return va->graphicObject > vb->graphicObject ? -1 : 1;
    }
    return 0;
}

int WOR_World_Close(WOR_World* world)
{
    if (!world)
    {
        return 0;
    }
    WOR_Closing = 1;
    CloseYield(1);
    // Every mode removes the world's objects; the loader's yield switches decide whether removals yield.
    RemoveObjects(world);
    // An object of the global world moved into this world by key is not in its table: it falls back to it
    // instead of keeping a world that is about to be freed.
    if (g_SuperWorld && world != g_SuperWorld)
    {
        WOR_Table_ForEach(&g_SuperWorld->allObjects,
                          [world](OBJ_GameObject* object)
                          {
                              if (object->world == world)
                              {
                                  object->world = g_SuperWorld;
                              }
                          });
    }
    GFX_DestroyWorldEffects(world);
    CloseYield(3);
    WOR_Table_Free(&world->allObjects);
    WOR_Table_Free(&world->active);
    MEM_List_Clear(&world->displayOrder);
    for (WOR_ObjectTable& table : world->passive)
    {
        WOR_Table_Free(&table);
    }
    for (const TableSpec& spec : kFullTables)
    {
        WOR_Table_Free(&(world->*spec.table));
    }
    CloseYield(4);
    LST_FreePairList(world->networks);
    world->networks = nullptr;
    NAV_FreeGridList(&world->waypointNetworks);
    WOR_BroadPhase_Free(world->broadPhase);
    world->broadPhase = nullptr;
    OBJ_FreeHierarchyOrder(world);
    // A later array may come at the same address.
    COL_ReportsRewritten(0);
    MEM_Free(world->reports);
    world->reports = nullptr;
    if (ENG_MainWorld == world)
    {
        ENG_MainWorld = nullptr;
    }
    MEM_Free(world->views);
    world->views = nullptr;
    world->viewCount = 0;
    WOR_Closing = 0;
    return 0;
}

void WOR_World_Forget(WOR_World* world)
{
    LOA_ForgetAddress(world);
    // No frame may update a world that is gone.
    if (ENG_LoadedWorlds.start)
    {
        MEM_PairArray_RemovePtr(&ENG_LoadedWorlds, world);
    }
    if (ENG_MainWorld == world)
    {
        ENG_MainWorld = nullptr;
    }
    if (ENG_DisplayContext && ENG_DisplayContext->attachedWorld == world)
    {
        ENG_DisplayContext->attachedWorld = nullptr;
    }
    if (WOR_CurrentWorld == world)
    {
        WOR_CurrentWorld = nullptr;
    }
}

int WOR_World_Destroy(WOR_World* world)
{
    if (!world)
    {
        return 0;
    }
    WOR_World_Close(world);
    WOR_World_Forget(world);
    WOR_FreeItems(world);
    WOR_FreeKeyList(&world->keyList);
    MEM_Free(world);
    return 0;
}
