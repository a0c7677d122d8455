// The visual flags of the demo objects whose geometry is drawn, and the objects the display pass shows
// wherever the view looks.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <string>

namespace tvm_tools
{

// A new visual's flags: among them 0x8, without which the geometry draws nothing. Texture carriers keep 0 so
// that they stay undrawn.
inline constexpr uint32_t kDemoVisualFlags = 0x0D2251FF;

// An object with extended data and no visual yet, shown whatever the world's fade threshold so that the
// display pass runs its modifiers in every frame, with the box about its place.
inline GaoDesc DemoShownObject(const std::string& name, const Vec3& at, const Vec3& min, const Vec3& max)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000 | 0x2000;
    d.name = name;
    d.secondMask = kSecondShownToFirstView;
    d.matrix = Translation(at.x, at.y, at.z);
    d.volume = {min, max};
    return d;
}

} // namespace tvm_tools
