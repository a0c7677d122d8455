// The demo player's body: his skeleton, the actor's chain (root, bone 1, bone 2) with the figure of a person
// on it, and the poses his gaits give the figure. The figure stands kDemoPlayerHeight tall beside the
// level's 3-high walls, in a colour of its own, facing his sight (-y): legs with feet, a body, arms, a head
// and a brow before it. Its joints, after the chain in the channel list: its own root on the object (the
// chain's root turns with the chain's reach modifier), the hips on it (which carry the body, the head and the
// limbs), the two legs and the two arms, and on each leg a two-bone chain down to the ankle, which carries
// the foot; then the sword's sockets on the figure's root.
#pragma once

#include "tools/archive/eventtrackwriter.h"
#include "tools/archive/worldwriter.h"
#include "tools/demo/demofigure.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoPlayerChannelMap = 0x0E004F00;
inline constexpr uint32_t kDemoPlayerSkeleton = 0x0E004F01;
inline constexpr float kDemoPlayerHeight = 1.8f;
// The joints' indices in the channel list (the chain's three bones come first).
inline constexpr uint16_t kDemoPlayerFigureRoot = 3;
inline constexpr uint16_t kDemoPlayerHips = 4;
inline constexpr uint16_t kDemoPlayerLegs[2] = {5, 6};
inline constexpr uint16_t kDemoPlayerArms[2] = {7, 8};
// Each leg's chain: the thigh on the leg, the knee on it and the ankle, the foot's effector, on the knee.
inline constexpr uint16_t kDemoPlayerThighs[2] = {9, 10};
inline constexpr uint16_t kDemoPlayerKnees[2] = {11, 12};
inline constexpr uint16_t kDemoPlayerAnkles[2] = {13, 14};
// The ankles' channels, the player's foot effectors (the first, foot 1, his left).
inline constexpr int32_t kDemoPlayerFootChannels[2] = {5, 6};
// The channels of the sword's sockets, after the figure: in the hand and in the sheath.
inline constexpr int32_t kDemoMainHandChannel = 51, kDemoSheathChannel = 60;
// Hanging, the hands hold the edge that far above his root (the low hang's drop).
inline constexpr float kDemoPlayerHangReach = 1.4f;

enum class DemoPlayerGait
{
    Wait,
    Walk,
    Run,
    WallRun,
    Hang,
    Still,
};

// Adds the skeleton: the chain (its bones written by the caller) and the figure on it. Gives the items of
// the world's bin.
std::vector<uint32_t> AddDemoPlayerSkeleton(WorldArchive& archive, DemoSkeleton chain);

// Adds to a list `frames` long the tracks that pose the figure in the gait.
void PoseDemoPlayer(EveListDesc& list, DemoPlayerGait gait, uint16_t frames);

} // namespace tvm_tools
