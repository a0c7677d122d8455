// The demo's display-side effects modifiers: on the moving prop a ribbon of 16 points behind it, a burst
// into "Sparks" every 1.5 s, an effect sequence of two emitters and a level fade (the prop's track starts
// it) and a proximity blend of renderer option 8 with the actor; "Lamp", carried by its own looping track
// behind the effects cube, with a halo and a glare; "Glower", a cube drawn through the glow pass; the
// effects cube's emitter, which makes Sparks emit from the cube's geometry; and the glowing trail on
// the actor's last channel.
#pragma once

#include "tools/archive/effectblocks.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kDemoSparks = 0x0E001605;
inline constexpr uint32_t kDemoSparksGenerator = 0x0E001606;
inline constexpr uint32_t kDemoLamp = 0x0E001607;
inline constexpr uint32_t kDemoLampTracks = 0x0E001608;
inline constexpr uint32_t kDemoGlower = 0x0E001609;
inline constexpr uint32_t kDemoPropMaterial = 0x0E00160A;
// The ribbon's gradient, of a size no other demo texture has, so that a journalled draw shows the ribbon.
inline constexpr uint32_t kDemoRibbonTexture = 0x0E00160B;
inline constexpr uint32_t kDemoRibbonMaterial = 0x0E00160C;
inline constexpr uint16_t kDemoRibbonTextureWidth = 64;
inline constexpr uint16_t kDemoRibbonTextureHeight = 4;
// The ribbon's ring of points.
inline constexpr int32_t kDemoRibbonCapacity = 16;
// The proximity blend: full weight within the inner distance of the actor, none beyond the outer one; it
// draws option 8's parameter 0 from the zone's 0.5 towards its own value.
inline constexpr float kDemoProximityInner = 9.0f;
inline constexpr float kDemoProximityOuter = 16.0f;
inline constexpr float kDemoProximityOption8 = 1.0f;
// The lamp travels along x between these, behind the effects cube as the view at the origin sees it.
inline constexpr float kDemoLampFromX = -6.0f;
inline constexpr float kDemoLampToX = -2.0f;

RibbonBlock DemoPropRibbon(uint32_t materialKey);
ProximityBlock DemoPropProximity();
// The prop's effects records, after its own.
std::vector<ModifierDesc> DemoPropEffects();
// The effects cube's emitter record.
std::vector<ModifierDesc> DemoCubeEmitter();
// The trail on the actor's last bone.
ModifierDesc DemoBoneTrail(uint32_t materialKey);
// Adds Sparks, Lamp with its track list, Glower, the prop's material and the ribbon's material and texture
// (to the world's texture section); the object keys.
std::vector<uint32_t> AddDemoEffects(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey,
                                     uint32_t materialKey);

} // namespace tvm_tools
