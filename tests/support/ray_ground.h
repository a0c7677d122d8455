// Ground for a scene with the player: a floor and walls (boxes from low to high) seen by the ray object
// returned (to be mapped under the level's ray object key), all of a material in the player's zone mask B;
// the player collides through an own zone. Header only: it stands on the collision tests' world builders,
// which the programs using it link.
#pragma once

#include "engine/ai/natives/aicolzones.h"
#include "engine/world/objparts.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/support/collision_fixture.h"

#include <utility>
#include <vector>

inline constexpr std::uint32_t kRayObjectKey = 0x330057FD;
inline constexpr std::uint32_t kWalkable = 1;

inline OBJ_GameObject* AddRayGround(WOR_World* world, OBJ_GameObject* player,
                                    const std::vector<std::pair<MATH_Vector, MATH_Vector>>& walls = {})
{
    OBJ_GameObject* rays = AddCollisionObject(world, {}, Placement({0.0f, 0.0f, 0.0f}), 0.1f);
    std::vector<OBJ_GameObject*> solids;
    COL_Element* floor = MakeBoxElement({-50.0f, -50.0f, -1.0f}, {50.0f, 50.0f, 0.0f}, kWalkable);
    AttachTable(floor, {kWalkable});
    solids.push_back(AddCollisionObject(world, {floor}, Placement({0.0f, 0.0f, 0.0f}), 50.0f));
    for (const auto& [low, high] : walls)
    {
        COL_Element* wall = MakeBoxElement(low, high, kWalkable);
        AttachTable(wall, {kWalkable});
        solids.push_back(AddCollisionObject(world, {wall}, Placement({0.0f, 0.0f, 0.0f}), 50.0f));
    }
    solids.push_back(rays);
    for (OBJ_GameObject* object : solids)
    {
        object->secondFlags |= OBJ_SF_PAIR_LIST;
        OBJ_CreatePairList(object);
    }
    solids.pop_back();
    for (OBJ_GameObject* object : solids)
    {
        Link(rays, object);
    }
    AddOwnSphereZone(player, 0.3f);
    player->identityFlags |= OBJ_ID_ZONE_SET_A;
    AI_Col_SetZoneMaskB(player, static_cast<std::int32_t>(kWalkable << 8));
    return rays;
}
