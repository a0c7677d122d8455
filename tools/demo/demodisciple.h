// The demo's Disciple, made at run time by a spawner armed on load: its template (an animated actor of its
// own skeleton, a root and a bone on every channel the Disciple reads: 2, 3, 10 to 16, 29 and 30, and its
// own kit, every action a short still one but the approaches and the forward step, which go forward along
// the sight, every item one the sight may turn in, and the fighting values its model leaves to it) waits
// under the floor; the spawner makes the copy at its location south-east of the main actor and sets it up to
// attack him (set-up flags 0x91); the spawner's used word, set, calls the Disciple to the player at once
// instead of waiting for him to come within reach. Their AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoDiscipleSpawner = 0x0E002500;
inline constexpr uint32_t kDemoDiscipleTemplate = 0x0E002504;
inline constexpr uint32_t kDemoDiscipleLocation = 0x0E002508;
inline constexpr Vec3 kDemoDiscipleAt{7.5f, -8.5f, 0.0f};
// Its body's radius, the others' zones meet it there.
inline constexpr float kDemoDiscipleBodyRadius = 0.5f;
// Its blade, the template of the weapon its model puts in its hand (channel 10) as it is made.
inline constexpr uint32_t kDemoDiscipleWeapon = 0x0E004E00;
// What one of its hits takes from the life it meets.
inline constexpr int32_t kDemoDiscipleDamage = 2;

// Adds the spawner, the template, its weapon, the location and their items; gives the keys of the objects of
// the world's list.
std::vector<uint32_t> AddDemoDisciple(WorldArchive& archive, uint32_t worldKey);

} // namespace tvm_tools
