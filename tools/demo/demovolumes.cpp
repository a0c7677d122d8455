/*
 * Adds two objects without setting their volumes, together with the items they refer to. The Totem
 * reaches a chain of three boxed objects through its skeleton and a key table; the Obelisk draws
 * through a selector over the caller's graphic and a card made here. AddDemoVolumes puts the keys
 * of the Totem's items in the world's bin and returns only the two object keys, which the caller
 * has to list.
 */
#include "tools/demo/demovolumes.h"

#include "tools/archive/actionwriter.h"
#include "tools/demo/demolattice.h"
#include "tools/demo/demotextures.h"
#include "tools/demo/demovisual.h"
#include "tools/display/gobjwriter.h"

#include <iterator>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kAnimated = 0x2;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kAttached = 0x400000;

constexpr uint32_t kTotemMap = kDemoTotem + 1;
constexpr uint32_t kTotemSkeleton = kDemoTotem + 2;
constexpr uint32_t kTotemTable = kDemoTotem + 3;
constexpr uint32_t kTotemBones[3] = {kDemoTotem + 4, kDemoTotem + 5, kDemoTotem + 6};
constexpr uint32_t kObeliskSelector = kDemoObelisk + 1;
constexpr uint32_t kObeliskCard = kDemoObelisk + 2;

// The selector shows its first child above this fade level, its second one below.
constexpr uint8_t kObeliskNear = 64;

void AddBoth(WorldArchive& archive, uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}

WrittenItem Selector(uint32_t first, uint32_t second, Form form)
{
    DetailSelector selector;
    selector.count = 2;
    // Two children need only one threshold, the level at which the first gives way to the second.
    selector.thresholds[0] = kObeliskNear;
    selector.keys = {first, second};
    // The loader asks for the children in turn.
    return WrittenItem{
        DemoGraphicObject(8, 0, DetailSelectorBody(selector, {form == Form::Streamed, false})), {}, selector.keys};
}

// The three channel objects, each placed at its step from the one before and attached to it; only their
// boxes matter, so they carry no visual.
std::vector<uint32_t> AddTotem(WorldArchive& archive)
{
    Vec3 at = kDemoTotemAt;
    for (size_t i = 0; i < std::size(kTotemBones); ++i)
    {
        const Vec3& step = kDemoTotemSteps[i];
        // The steps add up to world places: (5, 8, 0), (5, 8, 1) and (5.5, 8, 2).
        at = {at.x + step.x, at.y + step.y, at.z + step.z};
        const float h = kDemoTotemHalfSizes[i];
        GaoDesc bone;
        bone.identity = kBase | (i ? kAttached : 0);
        // The first bone has no father and no attached flag; each later one has both. The two must
        // change together.
        bone.fatherKey = i ? kTotemBones[i - 1] : kNoKey;
        bone.matrix = Translation(at.x, at.y, at.z);
        // The local matrix holds only the step from the father, while the one above holds the
        // summed place in the world.
        bone.local = Translation(step.x, step.y, step.z);
        bone.volume = {Vec3{-h, -h, -h}, Vec3{h, h, h}};
        AddBoth(archive, kTotemBones[i], bone);
    }
    archive.Add(kTotemMap, WriteChannelMap({{0, 1, 0}, {1, 2, 0}, {2, 3, 0}}));
    // The skeleton item only points to the table, and the table lists the bones in the order of
    // their index.
    archive.Add(kTotemSkeleton, WriteTableRef(kTotemTable, 0));
    const std::vector<uint32_t> bones(std::begin(kTotemBones), std::end(kTotemBones));
    archive.Add(kTotemTable, WriteKeyList(bones, Form::Direct), WriteKeyList(bones, Form::Streamed));

    // The volume stays unset here. The union of the bones' boxes, taken from the Totem's place,
    // runs from (-0.5, -0.5, -0.5) to (0.8, 0.5, 2.3).
    GaoDesc totem;
    totem.identity = kBase | kAnimated;
    totem.name = "Totem";
    totem.matrix = Translation(kDemoTotemAt.x, kDemoTotemAt.y, kDemoTotemAt.z);
    totem.animation.channelTableKey = kTotemMap;
    totem.animation.skeletonKey = kTotemSkeleton;
    AddBoth(archive, kDemoTotem, totem);
    // The Totem's own key is left out, since it goes back to the caller with the objects.
    return {kTotemMap, kTotemSkeleton, kTotemTable, kTotemBones[0], kTotemBones[1], kTotemBones[2]};
}

void AddObelisk(WorldArchive& archive, uint32_t graphicKey, uint32_t materialKey)
{
    // A single cell 0.4 wide and high, upright in the plane y = 0 and centred on the object's
    // origin.
    const DemoLattice card{1, 1, {-0.2f, 0.0f, -0.2f}, {0.4f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.4f}, true};
    archive.Add(kObeliskCard, WriteDemoLatticeGeometry(card, Form::Direct),
                WriteDemoLatticeGeometry(card, Form::Streamed));
    archive.Add(kObeliskSelector, Selector(graphicKey, kObeliskCard, Form::Direct),
                Selector(graphicKey, kObeliskCard, Form::Streamed));
    GaoDesc obelisk;
    obelisk.identity = kBase | kVisual;
    obelisk.name = "Obelisk";
    obelisk.matrix = TurnedAboutZ(kDemoObeliskAt.x, kDemoObeliskAt.y, kDemoObeliskAt.z, kDemoObeliskTurn);
    obelisk.visual.graphicKey = kObeliskSelector;
    obelisk.visual.materialKey = materialKey;
    obelisk.visual.flags = kDemoVisualFlags;
    AddBoth(archive, kDemoObelisk, obelisk);
}
} // namespace

std::vector<uint32_t> AddDemoVolumes(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey,
                                     uint32_t materialKey)
{
    // AddTotem runs first, as the argument, so its items are in the archive before their keys go
    // into the bin.
    archive.AppendToBin(worldKey, AddTotem(archive));
    AddObelisk(archive, graphicKey, materialKey);
    return {kDemoTotem, kDemoObelisk};
}

} // namespace tvm_tools
