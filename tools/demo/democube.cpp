#include "tools/demo/democube.h"

#include "tools/demo/demotextures.h"
#include "tools/display/gobjwriter.h"
#include "tools/display/materialwriter.h"

#include <array>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kGeometryType = 1;
constexpr uint32_t kMaterialType = 5;
constexpr uint32_t kMaterialVersion = 8;
// Colour source 2: the material's own colour.
constexpr uint32_t kMaterialColourSource = 2u << 13;
constexpr uint32_t kNoTexture = 0xFFFFFFFF;

WrittenItem Block(uint32_t type, uint32_t version, const std::vector<uint8_t>& body)
{
    return WrittenItem{DemoGraphicObject(type, version, body), {}, {}};
}
} // namespace

WrittenItem WriteDemoCubeGeometry(Form form, const Vec3& size)
{
    const Vec3 h{kDemoCubeHalfSize * size.x, kDemoCubeHalfSize * size.y, kDemoCubeHalfSize * size.z};
    Geometry geometry;
    geometry.coloursPresent = 0;
    // Corner i has x from bit 0, y from bit 1 and z from bit 2.
    for (int i = 0; i < 8; ++i)
    {
        geometry.positions.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    }
    geometry.coordinates = {{0.0f, 0.0f}};
    // Each face's corners in turn around it, seen from outside.
    constexpr std::array<std::array<uint16_t, 4>, 6> kFaces = {{
        {0, 2, 3, 1}, // z = -h
        {4, 5, 7, 6}, // z = +h
        {0, 1, 5, 4}, // y = -h
        {2, 6, 7, 3}, // y = +h
        {0, 4, 6, 2}, // x = -h
        {1, 3, 7, 5}, // x = +h
    }};
    GeometryElement element;
    for (const auto& q : kFaces)
    {
        element.faces.push_back({{q[0], q[1], q[2], 0, 0, 0}, 0});
        element.faces.push_back({{q[0], q[2], q[3], 0, 0, 0}, 0});
    }
    geometry.elements.push_back(element);
    const TexForm texForm{form == Form::Streamed, false};
    return Block(kGeometryType, geometry.version, GeometryBody(geometry, texForm));
}

WrittenItem WriteDemoCubeMaterial(Form form, uint32_t colour)
{
    const TexForm texForm{form == Form::Streamed, false};
    Material material;
    material.version = kMaterialVersion;
    material.colour = colour;
    material.levels.push_back({-1, 0, kMaterialColourSource, 0, 0, 0, kNoTexture});
    return Block(kMaterialType, kMaterialVersion, MaterialBody(material, texForm));
}

} // namespace tvm_tools
