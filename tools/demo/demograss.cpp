/*
 * Writes the grass object and its floor into the archive, each in a direct and a streamed form.
 * The object's visual pairs the floor's geometry with the caller's material, and its one modifier
 * holds the sprite field that DemoGrassField describes. The constants of the floor's rectangle
 * serve both the geometry and the object's bounding volume, so the two stay in step.
 */
#include "tools/demo/demograss.h"

#include "tools/demo/demotextures.h"
#include "tools/display/gobjwriter.h"

#include <array>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kGeometryType = 1;
constexpr uint32_t kSpriteFieldType = 23;
// The floor: 2 units square, 1 below the camera's place and in front of it (the camera looks along -y).
constexpr float kFloorZ = -1.0f;
constexpr float kNear = -1.0f;
constexpr float kFar = -3.0f;
constexpr float kHalfWidth = 1.0f;
constexpr float kGrassHeight = 0.3f;
} // namespace

SpriteFieldBlock DemoGrassField(uint32_t materialKey)
{
    SpriteFieldBlock b;
    b.mode = 0;
    b.countA = kDemoGrassRows;
    b.countB = kDemoGrassColumns;
    // Base quads, moving tip sway and moving opacity noise.
    b.flags = 0x1 | 0x100 | 0x200;
    // Size, its noise and frequency; width, its noise and frequency; base sway; tip sway and its frequency;
    // opacity, its noise and frequency.
    b.params[0] = 1.0f;
    // Entries 1, 2 and 4 to 7 are not set here and stay as SpriteFieldBlock leaves them.
    b.params[3] = 0.02f;
    b.params[8] = 0.05f;
    b.params[9] = 1.5f;
    b.params[10] = 0.9f;
    b.params[11] = 0.2f;
    b.params[12] = 2.0f;
    b.rootColour = 0xFF206020;
    b.tipColour = 0xFF60E060;
    b.baseColour = 0xFF204020;
    b.materialKey = materialKey;
    return b;
}

WrittenItem WriteDemoGrassFloor(Form form)
{
    Geometry geometry;
    geometry.coloursPresent = 0;
    const std::array<float, 3> g0{kHalfWidth, kNear, kFloorZ};
    const std::array<float, 3> g1{-kHalfWidth, kNear, kFloorZ};
    const std::array<float, 3> g2{kHalfWidth, kFar, kFloorZ};
    const std::array<float, 3> g3{-kHalfWidth, kFar, kFloorZ};
    geometry.positions = {g0, g1, g2, g3};
    // These become points 4 to 6, at z -0.7. No face uses them, so they add nothing to the drawn
    // floor.
    for (const std::array<float, 3>& g : {g0, g1, g2})
    {
        geometry.positions.push_back({g[0], g[1], g[2] + kGrassHeight});
    }
    geometry.coordinates = {{0.0f, 0.0f}};
    GeometryElement floor;
    // Both triangles share the diagonal from point 0 to point 3 and wind the same way, clockwise
    // seen from above; a changed order would turn one of them over.
    floor.faces.push_back({{0, 2, 3, 0, 0, 0}, 0});
    floor.faces.push_back({{0, 3, 1, 0, 0, 0}, 0});
    geometry.elements.push_back(floor);
    const TexForm texForm{form == Form::Streamed, false};
    return WrittenItem{DemoGraphicObject(kGeometryType, geometry.version, GeometryBody(geometry, texForm)), {}, {}};
}

uint32_t AddDemoGrass(WorldArchive& archive, uint32_t materialKey)
{
    GaoDesc d;
    d.identity = 0x1000 | 0x4000 | 0x2000;
    d.name = "Grass";
    d.secondMask = kSecondShownToFirstView;
    // The lower corner takes kFar because y runs negative here: the box goes from (-1, -3, -1) to
    // (1, -1, -0.7), which takes in the raised points.
    d.volume = {Vec3{-kHalfWidth, kFar, kFloorZ}, Vec3{kHalfWidth, kNear, kFloorZ + kGrassHeight}};
    d.visual.graphicKey = kDemoGrassFloor;
    d.visual.materialKey = materialKey;
    d.extended.modifiers = {{kSpriteFieldType,
                             0,
                             0,
                             [materialKey](const ModifierForm&)
                             { return WriteSpriteFieldBlock(DemoGrassField(materialKey)); },
                             {materialKey}}};
    archive.Add(kDemoGrass, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
    archive.Add(kDemoGrassFloor, WriteDemoGrassFloor(Form::Direct), WriteDemoGrassFloor(Form::Streamed));
    return kDemoGrass;
}

} // namespace tvm_tools
