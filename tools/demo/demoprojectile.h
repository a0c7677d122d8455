// The demo's homing projectile (its description: scripts/enemies/brute/enemies_projectile_model.h): launched
// at load west of the actor, low over the floor, its Y axis toward him; its visual is a copy of a small
// demo cube and its impact another, both templates under the floor. It carries no hit zone, so that it only
// flies past the actor the other rows walk.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoProjectile = 0x0E002800;
inline constexpr uint32_t kDemoProjectileVisual = 0x0E002804;
inline constexpr uint32_t kDemoProjectileImpact = 0x0E002805;
inline constexpr Vec3 kDemoProjectileStart{-9.0f, -4.0f, 0.3f};
// The cubes' sizes (the scales their copies keep): the visual's, and the impact's across.
inline constexpr float kDemoProjectileSize = 0.25f;
inline constexpr float kDemoImpactSize = 0.4f;

// Adds the projectile and its templates; gives the keys of the objects of the world's list.
std::vector<uint32_t> AddDemoProjectile(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey);

} // namespace tvm_tools
