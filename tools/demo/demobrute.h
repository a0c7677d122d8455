// The demo's Brute (its description: scripts/enemies/brute/brute_model.h): an animated actor of its own
// skeleton (a root and a bone on every channel the Brute reads: 2 to 9, 11, 12, 15, 16, 30, 80 and 81) and
// kit (every action a short still one, but its walk, steps and charge, which go forward along the sight, its
// turns and its attacks, whose events arm the attack zone of the striking limb while the blow lands),
// standing on zones of its own like the demo actor's beyond the inner wall, clear of the walls by more than
// the 2.1 its grid keeping asks; its foot and knee templates run the foot model, its body and forearm
// templates are small demo cubes under the floor. Its feet, knees and forearms carry the zones its model
// reads: zone 2, where a foot or knee is hit, and zone 3, what a foot, a forearm or the Brute itself
// strikes with. Its AI items are items of the main world's bin.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoBrute = 0x0E002700;
inline constexpr Vec3 kDemoBruteStart{5.5f, 5.5f, 0.0f};
// The templates its seven parts are copied from: two feet, two knees, the body and two forearms.
inline constexpr uint32_t kDemoBruteFootTemplate = 0x0E002704;
inline constexpr uint32_t kDemoBruteKneeTemplate = 0x0E002708;
inline constexpr uint32_t kDemoBruteBodyTemplate = 0x0E00270C;
inline constexpr uint32_t kDemoBruteForeArmTemplate = 0x0E00270D;
// The bones the left and right feet follow (channels 4 and 5), from the Brute's root.
inline constexpr Vec3 kDemoBruteLeftFootBone{0.3f, 0.0f, 0.5f};
inline constexpr Vec3 kDemoBruteRightFootBone{-0.3f, 0.0f, 0.5f};

// Its attacks' blows land from their 30th frame to their 42nd: the striking limb's zone is armed meanwhile.
inline constexpr uint16_t kDemoBruteBlowFrom = 30, kDemoBruteBlowTo = 42;

// Adds the Brute, its templates and its items; gives the keys of the objects of the world's list.
std::vector<uint32_t> AddDemoBrute(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey, uint32_t materialKey);

} // namespace tvm_tools
