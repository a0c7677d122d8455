// World-transition zones: the per-world items that mark a doorway between two world lists. Each frame the
// main actor is tested against the zones of its world: near one, the zone's list is asked of the
// streaming loader; crossing it completes the switch, tells the zone's listeners and moves the actor into
// the zone's target world.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;

struct WOR_TransitionZone
{
    MATH_Vector origin;
    MATH_Vector nearCentre;
    // Row 1 of the zone object's matrix: the actor is past the zone on its positive side.
    MATH_Vector normal;
    float nearRadiusSquared;
    // 32-bit addresses of the objects told of a crossing.
    std::uint32_t* listeners;
    std::uint32_t listenerCount;
    OBJ_GameObject* zoneObject;
    MATH_Matrix inverse;
    MATH_Vector boxMin;
    MATH_Vector boxMax;
    std::uint32_t listKey;
    std::uint32_t targetWorldKey;
    std::int32_t switchFlag;
};

// The message a listener gets when the actor crosses a zone: id 206, group 2 and the list key.
inline constexpr std::int32_t WOR_ZONE_MESSAGE_ID = 206;
inline constexpr std::int32_t WOR_ZONE_MESSAGE_GROUP = 2;

// Nothing when the object already has an item in its world, or when its matrix cannot be inverted; else a
// zone of the object appended to its world's items. Throws cvn::MemoryException when memory runs out.
void WOR_AddItem(OBJ_GameObject* zoneObject, std::uint32_t targetWorldKey, std::uint32_t listKey,
                 const std::int32_t* listeners, int listenerCount, std::int32_t switchFlag);
void WOR_RemoveItem(OBJ_GameObject* zoneObject);
void WOR_FreeItems(WOR_World* world);
// The item of the object in its world; null when none.
WOR_TransitionZone* WOR_FindItem(OBJ_GameObject* zoneObject);

bool WOR_Zone_IsNear(const WOR_TransitionZone* zone, OBJ_GameObject* actor, float* squaredDistance);
bool WOR_Zone_IsCrossed(const WOR_TransitionZone* zone, OBJ_GameObject* actor);
void WOR_Zone_NotifyListeners(const WOR_TransitionZone* zone);
// The per-frame test; mode 1 lets it request and complete list switches.
void WOR_TestTransitionZones(OBJ_GameObject* actor, int mode);
// The zone the actor is near but has not crossed; null when none.
WOR_TransitionZone* WOR_GetPendingTransitionZone();
void WOR_ClearPendingTransitionZone();
