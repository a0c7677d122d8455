// The demo's actor: an animated object whose skeleton is a three-bone chain (root, bone 1, bone 2, ids 1
// to 3) and whose kit holds three actions. Action 0, which the set-up starts: "idle" (1 s, bone 1
// swaying by 15 degrees each way, played twice), then "walk" (2 s, the root moving along x at 1 unit a
// second, bones 1 and 2 turning 30 degrees a second), looping to idle. Action 1 is a one-shot; action 2
// is what walk reaches through a transition of blend byte 3. Nothing in the demo plays 1 or 2. It runs an
// instance of the player's model, which the player start (tools/demo/demoplayer.h) makes the main actor.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoActor = 0x0E000180;
// Where the actor starts, upright, its sight along -y.
inline constexpr Vec3 kDemoActorStart{0.0f, -4.0f, 0.0f};
// The actor's instance of the player's model, an item of the main world's bin.
inline constexpr uint32_t kDemoActorInstance = 0x0E001786;
// Offset of each bone's local matrix from its father's.
inline constexpr float kDemoBoneLength = 1.0f;

// The actor's object as AddDemoActor writes it from base: its kit, channel map and skeleton.
GaoDesc DemoActorObject(uint32_t base);

// Adds the actor's items under keys from base on; the actor's key is kDemoActor. The items its set-up
// reads after the world has loaded go at the end of the world's bin. The last bone's trail is drawn with
// a material of its own in the demo cube's colour: the trail makes its material a decal, which writes no
// depth, so no shown object may share it.
void AddDemoActor(WorldArchive& archive, uint32_t worldKey, uint32_t base);

} // namespace tvm_tools
