// The demo's transform and motion modifiers, each on an object of its own: a lantern swinging from a post
// (pendulum), a sign swinging about its x axis, a breathing prop, a fan turned by the transform animator, a
// five-link chain hanging from the walking actor, a bauble on a spring (which Stagehand hangs on the
// actor's last channel), an antenna lagging behind the circling prop, a billboard card, a signpost turned
// toward the actor, two markers copying the circling prop's position and rotation, a beam of three chimes in
// the reach of "Gust" and a waving flag. Only the flag carries a graphic (a cloth in the demo cube's
// material); they stand in front of the view and are shown to the display pass whatever the fade threshold
// (second-flag bit 0x10000000, faded against the first view).
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoLanternPost = 0x0E0012C0;
inline constexpr uint32_t kDemoLantern = 0x0E0012C1;
inline constexpr uint32_t kDemoSign = 0x0E0012C2;
inline constexpr uint32_t kDemoBreather = 0x0E0012C3;
inline constexpr uint32_t kDemoFan = 0x0E0012C4;
inline constexpr uint32_t kDemoChain = 0x0E0012C5;
inline constexpr uint32_t kDemoChainLinks[5] = {0x0E0012C6, 0x0E0012C7, 0x0E0012C8, 0x0E0012C9, 0x0E0012CA};
inline constexpr uint32_t kDemoBauble = 0x0E0012CD;
inline constexpr uint32_t kDemoAntenna = 0x0E0012CE;
inline constexpr uint32_t kDemoCard = 0x0E0012CF;
inline constexpr uint32_t kDemoSignpost = 0x0E0012D0;
inline constexpr uint32_t kDemoPositionMarker = 0x0E0012D3;
inline constexpr uint32_t kDemoRotationMarker = 0x0E0012D4;
inline constexpr uint32_t kDemoChimes = 0x0E0012D5;
inline constexpr uint32_t kDemoFlag = 0x0E0012D6;
inline constexpr uint32_t kDemoFlagGeometry = 0x0E001580;

// The lantern's rod: its length, and its start 10 degrees off the vertical.
inline constexpr float kDemoLanternRod = 1.0f;
inline constexpr float kDemoLanternDegrees = 10.0f;
// The fan's rotation-z ramp: 0 to 2 pi over a 2 s period and duration.
inline constexpr float kDemoFanPeriod = 2.0f;
// The chain's links lie this far apart at rest.
inline constexpr float kDemoChainGap = 0.4f;
// The bauble's spring (defaults) keeps its father-relative translation inside this box.
inline constexpr float kDemoBaubleBoxMin[3] = {-2.0f, 0.0f, 0.0f};
inline constexpr float kDemoBaubleBoxMax[3] = {2.0f, 2.0f, 2.0f};

// Adds the objects and the items they ask for (the flag in the material of the key); their keys, for the
// world's object list.
std::vector<uint32_t> AddDemoMotion(WorldArchive& archive, uint32_t materialKey);

} // namespace tvm_tools
