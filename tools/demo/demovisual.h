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

// The place with the axis scales of the size (m[i][3]) and the scale flag, as the engine keeps them.
inline Matrix68 DemoScaledPlacement(const Vec3& at, const Vec3& size)
{
    Matrix68 m = Translation(at.x, at.y, at.z);
    constexpr uint32_t kScaleFlag = 0x08;
    const float sizes[] = {size.x, size.y, size.z};
    for (int row = 0; row < 3; ++row)
    {
        m.m[static_cast<std::size_t>(row * 4 + 3)] = sizes[row];
    }
    m.flags |= kScaleFlag;
    return m;
}

// The demo cube stretched to the size at the place, the box about its place; drawn with the graphic and
// material given.
inline GaoDesc DemoCubeBlock(const std::string& name, uint32_t identity, const Vec3& at, const Vec3& size,
                             uint32_t graphicKey, uint32_t materialKey)
{
    GaoDesc d;
    d.name = name;
    d.identity = 0x1000 | 0x4000 | identity;
    d.matrix = DemoScaledPlacement(at, size);
    const Vec3 half{0.5f * size.x, 0.5f * size.y, 0.5f * size.z};
    d.volume = {Vec3{-half.x, -half.y, -half.z}, half};
    d.visual.graphicKey = graphicKey;
    d.visual.materialKey = materialKey;
    d.visual.flags = kDemoVisualFlags;
    return d;
}

} // namespace tvm_tools
