// The demo's core modifiers: a two-bone IK record on the actor's last bone (reach 0.95, so the chain
// bends whenever its pose stretches it beyond 0.95 of the two bone lengths), a voice-message record on
// the actor, a level animation scrolling the root prop's material level and a render record on it, and
// "Gust": a force source whose varying strength and direction push the force receivers near it, a music
// zone around it and an inert record, so that its list carries a block of every framing.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoGust = 0x0E000B48; // the main world key + 0xB46
inline constexpr float kDemoIkReach = 0.95f;

// The force source's block: strengths, noise and frequencies the black-box test recomputes.
ForceSourceBlock DemoGustSource();

std::vector<ModifierDesc> DemoLastBoneModifiers();
std::vector<ModifierDesc> DemoActorModifiers();
std::vector<ModifierDesc> DemoRootPropModifiers();
// Adds "Gust", drawn with the graphic object and material of the keys, to the archive.
void AddDemoGust(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey);

} // namespace tvm_tools
