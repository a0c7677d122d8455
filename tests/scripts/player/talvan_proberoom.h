// The player's probe scenes: the player of the player fixture standing at the origin, facing +y, in a
// collision world of its own (the current world while a test runs) that the test fills with floors and
// edges, and the level's ray object whose neighbours are everything added, for the filtered rays.
#pragma once

#include "engine/collision/reports.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <memory>
#include <vector>

class MenuShell;

class TalvanProbeTest : public TalvanTest
{
protected:
    static constexpr std::uint32_t kRayObjectKey = 0x330057FD;
    // The slot-2 weapon object's key, for a test that maps an object to it.
    static constexpr std::uint32_t kSlot2ObjectKey = 0x33000A12;

    void SetUp() override;
    void TearDown() override;

    // Empties the room: a new collision world with only the ray object.
    void NewRoom();
    // A floor box with the material id (looked up through a one-row table: its flags are the id << 8, so
    // that the default has none of the flags the probes test) and the material byte (the footstep and
    // weapon-hit indexes of the environment particles).
    OBJ_GameObject* AddFloor(const MATH_Vector& min, const MATH_Vector& max, std::uint32_t material = 4,
                             std::uint8_t byte = 0);
    // An object holding the edges: each from a to b with its normal and flags (and the extra word), in the
    // object's axes at the scale (which scales the edges' radius, 1 unscaled, with their points). The identity
    // adds parts (as CollisionWorld::Add's), for an edge object that hangs from another.
    OBJ_GameObject* AddEdges(const std::vector<tvm_tools::LineEventDesc>& edges, float scale = 1.0f,
                             std::uint32_t identity = 0);
    static tvm_tools::LineEventDesc Edge(const MATH_Vector& a, const MATH_Vector& b, const MATH_Vector& normal,
                                         std::uint32_t flags, std::uint32_t extra = 0);

    // A ground report under the player, on the material when given, until the next collision pass (the room
    // has none of its own).
    void OnGround(COL_SurfaceMaterial* material = nullptr);
    // A report of the player with the flags, on a material of the id, against the other object, until the
    // room's reports are emptied (reportCount 0).
    COL_Report& Report(std::uint32_t flags, std::uint16_t material = 0, OBJ_GameObject* other = nullptr);

    // The in-game menu under its key, open, over a shell of its own: each loss of the player asks the
    // shell for the game-over page at once (and pauses nothing).
    void OpenGameMenu();
    int GameOverPages() const;

    std::unique_ptr<CollisionWorld> m_room;
    OBJ_GameObject* m_rayObject = nullptr;
    std::vector<std::unique_ptr<COL_SurfaceMaterial>> m_materials;

private:
    OBJ_GameObject* Listed(OBJ_GameObject* object);
    WOR_World* m_previousWorld = nullptr;
    std::shared_ptr<MenuShell> m_menuShell;
};
