// The demo's Horde: a spawner manager (HordeWaves) that starts on its own and keeps one Horde actor alive
// at a time through a respawning spawner over the room. The actor is a copy of a template (an animated
// actor of its own skeleton, a root and a bone on every channel the Horde reads: 2, 3, 10 to 14, 29 and 30,
// and its own kit, every action a short still one but the walks, which go forward along the sight, and the
// runs, which go twice as far) that waits under the floor; it is made at its spawn point north-east of the
// inner wall, 12 units from the main actor's start, enters as from a wall (entry kind 1) and is set up to
// attack him (set-up flags 0x91). Their AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoHordeSpawner = 0x0E003800;
inline constexpr uint32_t kDemoHordeTemplate = 0x0E003804;
inline constexpr uint32_t kDemoHordeLocation = 0x0E003808;
inline constexpr uint32_t kDemoHordeWaves = 0x0E00380C;
inline constexpr Vec3 kDemoHordeAt{8.5f, 4.5f, 0.0f};
// Its body's radius, the others' zones meet it there.
inline constexpr float kDemoHordeBodyRadius = 0.5f;
// Its club, the template of the weapon its model puts in its hand (channel 10) as it comes online.
inline constexpr uint32_t kDemoHordeWeapon = 0x0E005100;
// What one of its hits takes from the life it meets.
inline constexpr int32_t kDemoHordeDamage = 3;
// Its attacks (each a still second whose club hurts from its 10th to its 25th frame).
inline constexpr int kDemoHordeAttacks[] = {69, 79, 80};
// When the manager attaches its spawner and asks for the first actor, in seconds of game time.
inline constexpr float kDemoHordeWavesFrom = 0.1f;

// Adds the spawner, the template, its weapon, the location and their items; gives the keys of the objects of
// the world's list.
std::vector<uint32_t> AddDemoHorde(WorldArchive& archive, uint32_t worldKey);

} // namespace tvm_tools
