#include "tools/demo/demowater.h"

#include "tools/archive/modifierblocks.h"
#include "tools/archive/simblocks.h"
#include "tools/demo/demolattice.h"
#include "tools/demo/demotextures.h"
#include "tools/demo/demovisual.h"
#include "tools/display/materialwriter.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kPondGeometry = 0x0E001301;
constexpr uint32_t kWaterMaterial = 0x0E001302;
constexpr uint32_t kPoolGeometry = 0x0E001304;

constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kWaterType = 21;
constexpr uint32_t kFloatType = 24;
// Floating objects run in the display pass: only a shown object floats. Away from the camera the main
// world's fade threshold shows an object only when its box is some 32 times larger than its distance.
constexpr Vec3 kShownBoxLow{-100.0f, -100.0f, -100.0f};
constexpr Vec3 kShownBoxHigh{100.0f, 100.0f, 100.0f};

constexpr uint32_t kMaterialType = 5;
constexpr uint32_t kMaterialVersion = 8;
// Colour source 2 (the material's own colour) and blend mode 1: a blended material, which the object
// draw hands to the water pass once the surface has marked its visual.
constexpr uint32_t kWaterLevelFlags = (2u << 13) | (1u << 16);
constexpr uint32_t kWaterColour = 0xC0A06020u;

ModifierDesc Record(uint32_t type, std::vector<uint32_t> words)
{
    return {type, 0, 0, WordsBlock(std::move(words)), {}};
}

// A lattice of (n + 1) x (n + 1) points from (x, y) by step at z = 0 (the surface's heights are taken from
// there); every point opaque, so that every cell becomes a patch.
WrittenItem LatticeGeometry(int n, float x, float y, float step, Form form)
{
    return WriteDemoLatticeGeometry({n, n, {x, y, 0.0f}, {step, 0.0f, 0.0f}, {0.0f, step, 0.0f}, false}, form);
}

WrittenItem WaterMaterial(Form form)
{
    Material material;
    material.version = kMaterialVersion;
    material.colour = kWaterColour;
    material.levels.push_back({-1, 0, kWaterLevelFlags, 0, 0, 0, 0xFFFFFFFF});
    const TexForm texForm{form == Form::Streamed, false};
    return WrittenItem{DemoGraphicObject(kMaterialType, kMaterialVersion, MaterialBody(material, texForm)), {}, {}};
}

GaoDesc Surface(const char* name, uint32_t geometryKey, const WaterBlockDesc& water)
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | kVisual | kExtended;
    // Just under the camera: the fade threshold shows this box from there.
    d.matrix = Translation(0.0f, 0.0f, kDemoWaterLevel);
    d.volume = {Vec3{-1.0f, -1.0f, -1.0f}, Vec3{1.0f, 1.0f, 1.0f}};
    d.visual.graphicKey = geometryKey;
    d.visual.materialKey = kWaterMaterial;
    d.visual.flags = kDemoVisualFlags;
    d.extended.modifiers = {Record(kWaterType, WaterBlockWords(water))};
    return d;
}

void Add(WorldArchive& archive, uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}
} // namespace

std::vector<uint32_t> AddDemoWater(WorldArchive& archive, uint32_t cubeGraphicKey, uint32_t cubeMaterialKey)
{
    archive.Add(kPondGeometry, LatticeGeometry(2, -3.0f, -7.0f, 2.0f, Form::Direct),
                LatticeGeometry(2, -3.0f, -7.0f, 2.0f, Form::Streamed));
    archive.Add(kPoolGeometry, LatticeGeometry(1, 1.5f, -7.0f, 3.0f, Form::Direct),
                LatticeGeometry(1, 1.5f, -7.0f, 3.0f, Form::Streamed));
    archive.Add(kWaterMaterial, WaterMaterial(Form::Direct), WaterMaterial(Form::Streamed));

    WaterBlockDesc rainy;
    rainy.rainDrops = 2;
    Add(archive, kDemoRainyPond, Surface("rainy pond", kPondGeometry, rainy));
    WaterBlockDesc calm;
    calm.rainDrops = 0;
    Add(archive, kDemoCalmPool, Surface("calm pool", kPoolGeometry, calm));

    GaoDesc box;
    box.name = "floating box";
    box.identity = kBase | kVisual | kExtended;
    box.matrix = Translation(3.0f, -5.5f, kDemoWaterLevel + kDemoFloatHeight);
    box.volume = {kShownBoxLow, kShownBoxHigh};
    box.visual.graphicKey = cubeGraphicKey;
    box.visual.materialKey = cubeMaterialKey;
    box.visual.flags = kDemoVisualFlags;
    FloatBlockDesc floating;
    floating.floating = 1;
    floating.heightOffset = kDemoFloatHeight;
    box.extended.modifiers = {Record(kFloatType, FloatBlockWords(floating))};
    Add(archive, kDemoFloatingBox, box);

    GaoDesc stirrer;
    stirrer.name = "stirrer";
    stirrer.identity = kBase | kExtended;
    stirrer.matrix = Translation(4.0f, -4.5f, kDemoWaterLevel);
    stirrer.volume = {kShownBoxLow, kShownBoxHigh};
    FloatBlockDesc random;
    random.randomMode = 1;
    random.randomAmplitude = 0.1f;
    random.randomPeriod = 0.5f;
    stirrer.extended.modifiers = {Record(kFloatType, FloatBlockWords(random))};
    Add(archive, kDemoStirrer, stirrer);
    return {kDemoRainyPond, kDemoCalmPool, kDemoFloatingBox, kDemoStirrer};
}

} // namespace tvm_tools
