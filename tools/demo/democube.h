// The demo cube: a unit cube centred on its object's origin, drawn in its material's colour (one untextured
// level whose colour is the material's own), which the props, Spinner, Moon and Echo's template show.
#pragma once

#include "tools/archive/worldwriter.h"

#include <cstdint>

namespace tvm_tools
{

// The main world's cube geometry and its grey material.
inline constexpr uint32_t kDemoCubeGraphic = 0x0E000F01;
inline constexpr uint32_t kDemoCubeMaterial = 0x0E000F02;
// The demo cube's material colour (0xAABBGGRR).
inline constexpr uint32_t kDemoCubeColour = 0xFF808080u;
inline constexpr float kDemoCubeHalfSize = 0.5f;

// The cube's geometry: 8 corners, 12 triangles in one element of material 0; stretched to the size, a box
// centred on its object's origin.
WrittenItem WriteDemoCubeGeometry(Form form, const Vec3& size = {1.0f, 1.0f, 1.0f});
// The cube's material: its colour and one untextured level of colour source 2 (the material's colour).
WrittenItem WriteDemoCubeMaterial(Form form, uint32_t colour = kDemoCubeColour);

} // namespace tvm_tools
