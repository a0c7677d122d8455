// The demo's core modifiers: a two-bone IK record on the actor's last bone (reach 0.95, so the chain
// bends whenever its pose stretches it beyond 0.95 of the two bone lengths), a voice-message record on
// the actor, a level animation scrolling the root prop's material level and a render record naming a
// texture of its own on it, a music zone (a box) on the prop that circles its square, and "Gust": a force
// source beside the hanging rope's root whose varying strength and direction swing the rope, and an
// inert record.
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demotextures.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoGust = 0x0E000B48; // the main world key + 0xB46
inline constexpr uint32_t kDemoRenderRecordTexture = 0x0E001080;
inline constexpr float kDemoIkReach = 0.95f;
// The music rows the prop's zone sends on entering and leaving: stops of cues 9 and 11.
inline constexpr int32_t kDemoZoneEnterRow = 14;
inline constexpr int32_t kDemoZoneLeaveRow = 18;

// The force source's block: strengths, noise and frequencies the black-box test recomputes.
ForceSourceBlock DemoGustSource();

// A two-bone IK record on the end of its chain, the end kept within `reach` of the two bone lengths.
std::vector<ModifierDesc> DemoIkModifiers(float reach);
std::vector<ModifierDesc> DemoLastBoneModifiers();
std::vector<ModifierDesc> DemoActorModifiers();
std::vector<ModifierDesc> DemoRootPropModifiers();
// The texture the root prop's render record names: no visual uses it, so only the record keeps it
// loaded.
DemoTexture DemoRenderRecordTexture();
void AddDemoRenderRecordTexture(WorldArchive& archive, uint32_t worldKey);
// The circling prop's music zone, which the black-box test reads back.
MusicZoneBlock DemoPropZone();
std::vector<ModifierDesc> DemoPropModifiers();
// Adds "Gust", an object without a visual, to the archive.
void AddDemoGust(WorldArchive& archive);

} // namespace tvm_tools
