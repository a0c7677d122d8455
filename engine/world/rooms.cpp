/*
 * Decides which objects stay hidden in a world divided into rooms that are joined by portals.
 * Rooms and portals are registered under keys, and ROOM_Relink ties them together by those keys;
 * it has to follow every change to either table, because a removal moves the last element into the
 * gap. ROOM_Cull finds the camera's room, files the movers into rooms and walks outwards through
 * the portals, narrowing the shared collision frustum at each. The outcome is left in the objects'
 * flags: one bit suppresses an object, another records that some portal has shown it.
 */
#include "engine/world/rooms.h"

#include "engine/base/vec3.h"
#include "engine/collision/colpass.h"
#include "engine/collision/colvec.h"
#include "engine/display/camera.h"
#include "engine/loading/handles.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/sectormdf.h"
#include "engine/world/objlists.h"
#include "engine/world/shellhooks.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// At 0, ROOM_Cull only clears the suppressed and seen marks and hides nothing.
std::int32_t ROOM_CullingOn = 1;

namespace
{
ROOM_Manager g_manager{};

enum Refusal : std::uint32_t
{
    kTooManyRooms = 0x1,
    kTooManyPortals = 0x2,
    kTooManyRoomPortals = 0x4,
    kTooManyMovers = 0x8,
};

// The capacities are limits the level data should respect: a passed one is refused and logged once.
void Refuse(ROOM_Manager* manager, Refusal kind, const char* line)
{
    if (!(manager->refusalsLogged & kind))
    {
        manager->refusalsLogged |= kind;
        ENG_CallShell(ENG_GetShellHooks().logLine, line);
    }
}

// A null translation counts as the origin.
MATH_Vector At(const float* translation)
{
    return translation ? MATH_Vector{translation[0], translation[1], translation[2]} : MATH_ZeroVector;
}

// The small form unless the object carries the large one.
void CopyVolume(OBJ_BoundingVolume* to, const OBJ_GameObject* object)
{
    *to = {};
    std::memcpy(static_cast<void*>(to), object->volume,
                (object->identityFlags & OBJ_ID_LARGE_VOLUME) ? OBJ_LARGE_VOLUME_SIZE : OBJ_SMALL_VOLUME_SIZE);
}

// The volume is relative to the translation, so the point is moved into the box's own space first.
// The faces count as inside.
bool BoxContains(const OBJ_BoundingVolume& volume, const float* translation, const MATH_Vector& c)
{
    const MATH_Vector p = COL_Sub(c, At(translation));
    return p.x >= volume.min.x && p.x <= volume.max.x && p.y >= volume.min.y && p.y <= volume.max.y &&
           p.z >= volume.min.z && p.z <= volume.max.z;
}

MDF_SectorData* RoomData(const OBJ_GameObject* object)
{
    MDF_Modifier* modifier = MDF_FindModifier(object, MDF_TYPE_SECTOR, 1, 0);
    return modifier ? static_cast<MDF_SectorData*>(modifier->data) : nullptr;
}

void BuildStatics(ROOM_Room* room, const MDF_SectorData* data)
{
    room->statics = {nullptr, 0};
    const LST_ObjectTable* table = data ? data->objects : nullptr;
    if (!table || table->count == 0 || !table->objects)
    {
        return;
    }
    // Sized for the full table, though empty and free slots are skipped below; the list's count
    // covers only the objects kept. The room owns this array until ROOM_RemoveRoom frees it.
    room->statics.objects =
        static_cast<OBJ_GameObject**>(MEM_GetDefaultAllocator()->MallocOrThrow(table->count * sizeof(OBJ_GameObject*)));
    for (std::uint32_t i = 0; i < table->count; ++i)
    {
        OBJ_GameObject* object = table->objects[i];
        if (object && !ENG_IsFreeSlot(&table->objects[i]))
        {
            // The mark tells ROOM_RemoveObject that a room list may hold this object.
            object->secondFlags |= ROOM_SF_LISTED;
            room->statics.objects[room->statics.count++] = object;
        }
    }
}

void ComputeAllNormals(ROOM_Manager* manager)
{
    for (std::uint32_t i = 0; i < manager->portalCount; ++i)
    {
        ROOM_ComputeNormals(&manager->portals[i]);
    }
}

// Links a room to the portal on one side; a room already touching eight portals refuses it.
ROOM_Room* LinkSide(ROOM_Manager* manager, ROOM_Room* room, ROOM_Portal* portal)
{
    // The caller stores the null, so on that side the portal then leads to no room.
    if (room->portalCount >= ROOM_MAX_ROOM_PORTALS)
    {
        Refuse(manager, kTooManyRoomPortals, "[Warning] ROOM_Relink() - Too many portals in a room\n");
        return nullptr;
    }
    room->portals[room->portalCount++] = portal;
    return room;
}

void ForEachListed(ROOM_Room* room, void (*action)(OBJ_GameObject*))
{
    for (std::uint32_t i = 0; i < room->statics.count; ++i)
    {
        action(room->statics.objects[i]);
    }
    for (std::uint32_t i = 0; i < room->dynamicCount; ++i)
    {
        action(room->dynamics[i]);
    }
}

void Suppress(OBJ_GameObject* object)
{
    object->secondFlags |= ROOM_SF_SUPPRESSED;
}

void Show(OBJ_GameObject* object)
{
    object->secondFlags &= ~ROOM_SF_SUPPRESSED;
    object->thirdFlags |= ROOM_TF_SEEN;
}

// An object seen through one portal stays drawn when another does not show it.
void TestAgainstFrustum(OBJ_GameObject* object)
{
    // A non-zero result means the frustum does not show the object. The seen mark outlasts a
    // single portal, so the order in which portals are walked cannot hide what an earlier one
    // showed.
    if (COL_Frustum_TestObject(object) && !(object->thirdFlags & ROOM_TF_SEEN))
    {
        Suppress(object);
    }
    else
    {
        Show(object);
    }
}

// Files the object into the dynamic list of every room that holds it; true when one does.
bool FileObject(ROOM_Manager* manager, OBJ_GameObject* object, bool intoLists)
{
    // An object inside several overlapping rooms is listed in each of them. With intoLists false
    // only the outside mark is brought up to date, which is all that objects other than movers
    // need.
    bool inside = false;
    for (std::uint32_t r = 0; r < manager->roomCount; ++r)
    {
        ROOM_Room& room = manager->rooms[r];
        if (!room.object || COL_BoundingBoxContains(room.object, object, nullptr) != 1)
        {
            continue;
        }
        inside = true;
        if (!intoLists)
        {
            continue;
        }
        // A mover refused by a full room still counts as inside, so it is not suppressed for lying
        // outside; this room's list just does not test it.
        if (room.dynamicCount >= ROOM_MAX_DYNAMIC)
        {
            Refuse(manager, kTooManyMovers, "[Warning] ROOM_Cull() - Too many moving objects in a room\n");
            continue;
        }
        room.dynamics[room.dynamicCount++] = object;
        object->secondFlags |= ROOM_SF_LISTED;
    }
    // Outside only when no room holds it.
    if (inside)
    {
        object->thirdFlags &= ~ROOM_TF_OUTSIDE;
    }
    else
    {
        object->thirdFlags |= ROOM_TF_OUTSIDE;
    }
    return inside;
}

void SortMovers(ROOM_Manager* manager, WOR_World* world)
{
    for (std::uint32_t r = 0; r < manager->roomCount; ++r)
    {
        // The dynamic lists are built anew for each cull.
        manager->rooms[r].dynamicCount = 0;
    }
    // An object that is no mover changes rooms only when the rooms do, so its test is skipped
    // until ROOM_Relink raises this flag.
    const bool retestStatics = manager->roomsChanged != 0;
    WOR_Table_ForEach(&world->active,
                      [&](OBJ_GameObject* object)
                      {
                          // Last cull's marks go first, so that what follows starts from a
                          // visible, unseen object.
                          object->secondFlags &= ~ROOM_SF_SUPPRESSED;
                          object->thirdFlags &= ~ROOM_TF_SEEN;
                          const bool mover = (object->identityFlags & ROOM_MOVER_FLAGS) != 0;
                          if (mover || retestStatics)
                          {
                              FileObject(manager, object, mover);
                          }
                          // No portal shows what lies in no room.
                          if (object->thirdFlags & ROOM_TF_OUTSIDE)
                          {
                              Suppress(object);
                          }
                      });
    manager->roomsChanged = 0;
}

// Replaces the side planes by the planes through the camera and the portal's edges.
void NarrowFrustum(const ROOM_Portal* portal)
{
    COL_Frustum frustum;
    COL_Frustum_Save(&frustum);
    const MATH_Vector at = At(portal->translation);
    MATH_Vector corners[4];
    MATH_Vector centre = MATH_ZeroVector;
    for (int i = 0; i < 4; ++i)
    {
        corners[i] = {portal->outline[i].x + at.x, portal->outline[i].y + at.y, portal->outline[i].z + at.z};
        centre = {centre.x + corners[i].x * 0.25f, centre.y + corners[i].y * 0.25f, centre.z + corners[i].z * 0.25f};
    }
    const MATH_Vector area = COL_Cross(COL_Sub(corners[1], corners[0]), COL_Sub(corners[3], corners[0]));
    // An outline without area has no usable side planes, so the frustum stays as it was.
    if (COL_LengthSq(area) <= 1e-12f)
    {
        return;
    }
    MATH_Vector sides[4];
    for (int i = 0; i < 4; ++i)
    {
        // Each normal is the cross product of the lines from the camera to two neighbouring
        // corners, so its plane holds the camera and that edge. The mask with 3 wraps the last
        // corner back to the first.
        sides[i] = COL_Cross(COL_Sub(corners[i], frustum.position), COL_Sub(corners[(i + 1) & 3], frustum.position));
    }
    // The camera in the portal's plane sees no opening to narrow to.
    const float facing = COL_Dot(sides[0], COL_Sub(centre, frustum.position));
    if (std::fabs(facing) <= 1e-12f)
    {
        return;
    }
    for (int i = 0; i < 4; ++i)
    {
        // The corner order runs the other way when seen from behind, which would turn the normals
        // outwards; flipping them keeps the portal's centre on the positive side. One sign serves
        // all four, because the corners go round in order.
        if (facing < 0.0f)
        {
            sides[i] = {-sides[i].x, -sides[i].y, -sides[i].z};
        }
        frustum.sides[i] = sides[i];
        // The signs follow from the normals and must be rewritten along with them.
        frustum.sideSigns[i][0] = sides[i].x > 0.0f;
        frustum.sideSigns[i][1] = sides[i].y > 0.0f;
        frustum.sideSigns[i][2] = sides[i].z > 0.0f;
    }
    // Loads the edited copy as the active frustum; what was not replaced stays as it was saved.
    COL_Frustum_Restore(&frustum);
}

// Visits a room and then whatever its open portals lead to, by recursion. A null room stands for
// the outside, from where all portals are candidates. Each portal is marked done before it is
// passed, which ends the recursion even when rooms form a ring.
void Walk(ROOM_Manager* manager, ROOM_Room* room, const MATH_Vector& camera)
{
    // The camera's own room is not tested, so its objects keep the marks they had when the walk
    // began.
    if (room && room != manager->cameraRoom)
    {
        ForEachListed(room, TestAgainstFrustum);
    }
    ROOM_Portal* order[ROOM_MAX_PORTALS];
    int count = 0;
    const std::uint32_t total = room ? room->portalCount : manager->portalCount;
    for (std::uint32_t i = 0; i < total; ++i)
    {
        ROOM_Portal* portal = room ? room->portals[i] : &manager->portals[i];
        if (!portal->done || !portal->object)
        {
            const MATH_Vector d = COL_Sub(At(portal->translation), camera);
            // The squared distance is enough for sorting and saves the root.
            portal->distance = COL_Dot(d, d);
            order[count++] = portal;
        }
    }
    // Nearest portals come first, and the stable sort keeps ties in table order.
    std::stable_sort(order, order + count,
                     [](const ROOM_Portal* a, const ROOM_Portal* b) { return a->distance < b->distance; });
    for (int i = 0; i < count; ++i)
    {
        ROOM_Portal* portal = order[i];
        // A deeper walk can have gone through this portal after the list was made.
        if (portal->done)
        {
            continue;
        }
        if (portal->object)
        {
            // The portal that holds the camera is passed even when the frustum test rejects its
            // object, since the camera stands in the opening itself.
            if (COL_Frustum_TestObject(portal->object) && portal != manager->cameraPortal)
            {
                Suppress(portal->object);
                // Not marked done, so a walk that arrives with another frustum can still open it,
                // and Show then lifts the suppression.
                continue;
            }
            Show(portal->object);
        }
        // From the outside, a portal without a roomA leads to roomB and any other leads to roomA.
        ROOM_Room* other = room == portal->roomA ? portal->roomB : portal->roomA;
        const MATH_Vector& towardRoom = room == portal->roomA ? portal->normalA : portal->normalB;
        // The normal points to the side being left, so a camera on that side, or in the portal's
        // plane, looks through the opening. A portal seen from its far side is not passed, nor is
        // one leading from nowhere to nowhere.
        if ((room || other) && COL_Dot(COL_Sub(camera, At(portal->translation)), towardRoom) >= 0.0f)
        {
            portal->done = 1;
            // Each portal narrows only for the rooms behind it; the restore gives the next portal
            // in the list the wider frustum back.
            COL_Frustum saved;
            COL_Frustum_Save(&saved);
            NarrowFrustum(portal);
            Walk(manager, other, camera);
            COL_Frustum_Restore(&saved);
        }
    }
}

// A portal without an object cannot be shut, so it keeps the room open. A room with no portals at
// all counts as fully shut.
bool AllPortalsSuppressed(const ROOM_Room& room)
{
    for (std::uint32_t i = 0; i < room.portalCount; ++i)
    {
        const OBJ_GameObject* object = room.portals[i]->object;
        if (!object || !(object->secondFlags & ROOM_SF_SUPPRESSED))
        {
            return false;
        }
    }
    return true;
}
} // namespace

ROOM_Manager* ROOM_GetManager()
{
    return &g_manager;
}

int ROOM_AddRoom(ROOM_Manager* manager, std::uint32_t key, std::uint32_t value, OBJ_GameObject* object)
{
    if (manager->roomCount >= ROOM_MAX_ROOMS)
    {
        Refuse(manager, kTooManyRooms, "[Warning] ROOM_AddRoom() - Too many rooms\n");
        return 0;
    }
    ROOM_Room* room = &manager->rooms[manager->roomCount];
    std::memset(static_cast<void*>(room), 0, sizeof *room);
    room->handle = LOA_GetHandleFromKey(key);
    CopyVolume(&room->volume, object);
    room->object = object;
    // Points into the object's matrix, so the room follows the object, and the object has to be
    // taken out with ROOM_RemoveObject before its matrices go.
    room->translation = object->matrices[0].m[3];
    room->value = value;
    MDF_SectorData* data = RoomData(object);
    room->modifierData = data;
    BuildStatics(room, data);
    // The count goes up before the relink, which would otherwise pass over the new room. The
    // normals come last, because their direction depends on the linked rooms.
    ++manager->roomCount;
    ROOM_Relink(manager);
    ComputeAllNormals(manager);
    return 1;
}

void ROOM_RemoveRoom(ROOM_Manager* manager, std::uint32_t key)
{
    for (std::uint32_t i = 0; i < manager->roomCount; ++i)
    {
        ROOM_Room* room = &manager->rooms[i];
        if (LOA_GetHandleKey(room->handle) != key)
        {
            continue;
        }
        // The handle and the list of statics belong to the room and are given up before its slot
        // is reused.
        LOA_ReleaseHandle(room->handle);
        MEM_Free(room->statics.objects);
        --manager->roomCount;
        if (i != manager->roomCount)
        {
            // The last room fills the gap and takes its handle and list along. Pointers to either
            // slot are now stale, hence the cleared camera room and the relink.
            std::memcpy(static_cast<void*>(room), &manager->rooms[manager->roomCount], sizeof *room);
        }
        manager->cameraRoom = nullptr;
        ROOM_Relink(manager);
        return;
    }
}

int ROOM_AddPortal(ROOM_Manager* manager, std::uint32_t keyA, std::uint32_t keyB, OBJ_GameObject* object)
{
    if (manager->portalCount >= ROOM_MAX_PORTALS)
    {
        Refuse(manager, kTooManyPortals, "[Warning] ROOM_AddPortal() - Too many portals\n");
        return 0;
    }
    ROOM_Portal* portal = &manager->portals[manager->portalCount];
    std::memset(static_cast<void*>(portal), 0, sizeof *portal);
    portal->keyA = keyA;
    portal->keyB = keyB;
    CopyVolume(&portal->volume, object);
    portal->translation = object->matrices[0].m[3];
    portal->object = object;
    // The outline is worked out from the volume copied just above, so it must follow that copy.
    ROOM_ComputeOutline(portal);
    ++manager->portalCount;
    ROOM_Relink(manager);
    ComputeAllNormals(manager);
    return 1;
}

void ROOM_RemovePortal(ROOM_Manager* manager, std::uint32_t keyA, std::uint32_t keyB)
{
    for (std::uint32_t i = 0; i < manager->portalCount; ++i)
    {
        ROOM_Portal* portal = &manager->portals[i];
        // Both keys must match in the order that was given to ROOM_AddPortal; a swapped pair finds
        // nothing.
        if (portal->keyA != keyA || portal->keyB != keyB)
        {
            continue;
        }
        --manager->portalCount;
        if (i != manager->portalCount)
        {
            std::memcpy(static_cast<void*>(portal), &manager->portals[manager->portalCount], sizeof *portal);
        }
        // The portal it pointed to may have gone or changed slot; ROOM_FindCameraRoom sets it
        // again at the next cull.
        manager->cameraPortal = nullptr;
        ROOM_Relink(manager);
        return;
    }
}

void ROOM_RemoveObject(ROOM_Manager* manager, OBJ_GameObject* object)
{
    if (!manager || !object)
    {
        return;
    }
    // An object with sector data is itself a portal, for mode 1, or else a room, and the matching
    // table entry goes. Other objects can only be members of a room's list.
    if (MDF_SectorData* data = RoomData(object))
    {
        if (data->mode == 1)
        {
            ROOM_RemovePortal(manager, data->keyA, data->keyB);
            return;
        }
        for (std::uint32_t i = 0; i < manager->roomCount; ++i)
        {
            if (manager->rooms[i].object == object)
            {
                ROOM_RemoveRoom(manager, LOA_GetHandleKey(manager->rooms[i].handle));
                return;
            }
        }
        return;
    }
    if (!(object->secondFlags & ROOM_SF_LISTED))
    {
        return;
    }
    for (std::uint32_t i = 0; i < manager->roomCount; ++i)
    {
        // The dynamic lists need no search, since SortMovers empties them before ROOM_Cull reads
        // them.
        if (ROOM_RemoveObjectFromList(&manager->rooms[i].statics, object))
        {
            return;
        }
    }
}

int ROOM_RemoveObjectFromList(ROOM_ObjectList* list, OBJ_GameObject* object)
{
    for (std::uint32_t i = 0; i < list->count; ++i)
    {
        if (list->objects[i] == object)
        {
            // The last object takes the free place, so the order of the list is not kept.
            list->objects[i] = list->objects[--list->count];
            return 1;
        }
    }
    return 0;
}

void ROOM_Relink(ROOM_Manager* manager)
{
    for (std::uint32_t p = 0; p < manager->portalCount; ++p)
    {
        // All links are dropped first, so a side whose room is gone ends up null.
        manager->portals[p].roomA = manager->portals[p].roomB = nullptr;
    }
    for (std::uint32_t r = 0; r < manager->roomCount; ++r)
    {
        ROOM_Room* room = &manager->rooms[r];
        room->portalCount = 0;
        const std::uint32_t key = LOA_GetHandleKey(room->handle);
        for (std::uint32_t p = 0; p < manager->portalCount; ++p)
        {
            ROOM_Portal* portal = &manager->portals[p];
            // A portal with the same key on both sides is linked on side A only, so it does not
            // take two of the room's places.
            if (portal->keyA == key)
            {
                portal->roomA = LinkSide(manager, room, portal);
            }
            else if (portal->keyB == key)
            {
                portal->roomB = LinkSide(manager, room, portal);
            }
        }
    }
    manager->roomsChanged = 1;
}

void ROOM_ComputeOutline(ROOM_Portal* portal)
{
    const float min[3] = {portal->volume.min.x, portal->volume.min.y, portal->volume.min.z};
    const float max[3] = {portal->volume.max.x, portal->volume.max.y, portal->volume.max.z};
    const float e[3] = {std::fabs(max[0] - min[0]), std::fabs(max[1] - min[1]), std::fabs(max[2] - min[2])};
    int dropped = 2;
    if (e[0] < e[1] && e[0] < e[2])
    {
        dropped = 0;
    }
    else if (e[1] < e[0] && e[1] < e[2])
    {
        dropped = 1;
    }
    const int a = dropped == 0 ? 1 : 0;
    const int b = dropped == 2 ? 1 : 2;
    const float middle = (min[dropped] + max[dropped]) * 0.5f;
    // The corners go round the quad in order, which NarrowFrustum and ROOM_ComputeNormals both
    // depend on.
    const float corners[4][2] = {{min[a], min[b]}, {max[a], min[b]}, {max[a], max[b]}, {min[a], max[b]}};
    for (int i = 0; i < 4; ++i)
    {
        float c[3];
        c[dropped] = middle;
        c[a] = corners[i][0];
        c[b] = corners[i][1];
        portal->outline[i] = {c[0], c[1], c[2]};
    }
}

// Makes normalA point towards roomA and normalB towards roomB, as Walk expects. The corner order
// gives a first direction, and the pair is swapped if a linked room turns out to lie behind its
// own normal. With no room linked, the first direction stands.
void ROOM_ComputeNormals(ROOM_Portal* portal)
{
    const MATH_Vector* c = portal->outline;
    portal->normalA = COL_Cross(COL_Sub(c[1], c[0]), COL_Sub(c[2], c[1]));
    MATH_Vec3Normalize(&portal->normalA);
    portal->normalB = {-portal->normalA.x, -portal->normalA.y, -portal->normalA.z};
    const MATH_Vector at = At(portal->translation);
    float side = 0.0f;
    if (portal->roomA)
    {
        side = COL_Dot(portal->normalA, COL_Sub(At(portal->roomA->translation), at));
    }
    else if (portal->roomB)
    {
        side = COL_Dot(portal->normalB, COL_Sub(At(portal->roomB->translation), at));
    }
    if (side < 0.0f)
    {
        std::swap(portal->normalA, portal->normalB);
    }
}

void ROOM_FindCameraRoom(ROOM_Manager* manager, const MATH_Vector* camera)
{
    manager->cameraRoom = nullptr;
    manager->cameraPortal = nullptr;
    manager->ambiguous = 0;
    for (std::uint32_t r = 0; r < manager->roomCount; ++r)
    {
        ROOM_Room* room = &manager->rooms[r];
        if (!BoxContains(room->volume, room->translation, *camera))
        {
            continue;
        }
        // A camera inside two rooms has no single room to start from. The ambiguous mark also
        // stops a third match from being taken as the only one.
        if (manager->cameraRoom || manager->ambiguous)
        {
            manager->ambiguous = 1;
            manager->cameraRoom = nullptr;
        }
        else
        {
            manager->cameraRoom = room;
        }
    }
    for (std::uint32_t p = 0; p < manager->portalCount; ++p)
    {
        ROOM_Portal* portal = &manager->portals[p];
        if (!BoxContains(portal->volume, portal->translation, *camera))
        {
            continue;
        }
        manager->cameraPortal = portal;
        // A camera in a doorway but in no room starts from one of the portal's rooms, roomA if
        // there is one.
        if (!manager->cameraRoom && !manager->ambiguous)
        {
            manager->cameraRoom = portal->roomA ? portal->roomA : portal->roomB;
        }
    }
}

void ROOM_Cull(ROOM_Manager* manager, const DISP_Camera* camera, WOR_World* world)
{
    if (!manager || manager->roomCount == 0 || !world)
    {
        return;
    }
    manager->camera = camera;
    manager->world = world;
    const MATH_Vector position = {camera->placement.m[3][0], camera->placement.m[3][1], camera->placement.m[3][2]};
    ROOM_FindCameraRoom(manager, &position);
    // Without one clear starting room nothing may be hidden, so the old marks are lifted and the
    // cull ends here.
    if (manager->ambiguous || !ROOM_CullingOn)
    {
        WOR_Table_ForEach(&world->active,
                          [](OBJ_GameObject* object)
                          {
                              object->secondFlags &= ~ROOM_SF_SUPPRESSED;
                              object->thirdFlags &= ~ROOM_TF_SEEN;
                          });
        return;
    }
    SortMovers(manager, world);
    for (std::uint32_t p = 0; p < manager->portalCount; ++p)
    {
        ROOM_Portal& portal = manager->portals[p];
        if (portal.object)
        {
            // This has to follow SortMovers, which may just have suppressed a portal's object for
            // lying in no room.
            portal.object->secondFlags &= ~ROOM_SF_SUPPRESSED;
            portal.object->thirdFlags &= ~ROOM_TF_SEEN;
        }
        // Lets the walk pass each portal again in this cull.
        portal.done = 0;
    }
    COL_Frustum_Save(&manager->savedFrustum);
    COL_Frustum_SetFromCamera(camera);
    Walk(manager, manager->cameraRoom, position);
    COL_Frustum_Restore(&manager->savedFrustum);
    COL_Frustum_SetFromCamera(camera);
    for (std::uint32_t r = 0; r < manager->roomCount; ++r)
    {
        ROOM_Room& room = manager->rooms[r];
        // Rooms the walk did not reach still carry unsuppressed objects. Those whose portals were
        // all suppressed cannot be seen into, so their contents are hidden here.
        if (&room != manager->cameraRoom && AllPortalsSuppressed(room))
        {
            ForEachListed(&room, Suppress);
        }
    }
}
