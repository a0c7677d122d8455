#include "tools/demo/demoenemybody.h"

#include "scripts/enemies/coordination/weapon_model.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/democube.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demovisual.h"

#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kDynamic = 0x4;
constexpr uint32_t kHasZoneSet = 0x200;
// Detected by the blades' sweeps, as fighting actors are.
constexpr uint32_t kDetected = 0x400;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kWantsPairList = 0x100000;
constexpr uint32_t kDeactivated = 0x400000;
constexpr uint8_t kToDynamics = 0;
constexpr uint8_t kInPlace = 6;

void AddKit(WorldArchive& archive, uint32_t base, uint32_t slots, std::span<const DemoGait> gaits, uint8_t itemFlags)
{
    if (gaits.empty() || gaits.size() > kDemoMaxGaits)
    {
        throw std::invalid_argument("a demo kit has one to seven gaits");
    }
    const uint32_t firstAction = base + 0x11;
    const uint32_t firstList = base + 0x40;
    std::vector<uint32_t> kit(slots, firstAction);
    for (std::size_t g = 0; g < gaits.size(); ++g)
    {
        for (const int slot : gaits[g].actions)
        {
            kit.at(static_cast<std::size_t>(slot)) = static_cast<uint32_t>(firstAction + g);
        }
    }
    archive.Add(base + 0x10, WriteActionKit(kit, Form::Direct), WriteActionKit(kit, Form::Streamed));
    for (std::size_t g = 0; g < gaits.size(); ++g)
    {
        const bool inPlace = gaits[g].forward == 0.0f && gaits[g].left == 0.0f;
        ActActionDesc played = DemoOneListAction(static_cast<uint32_t>(firstList + g), inPlace ? kInPlace : kToDynamics);
        played.items[0].flags = itemFlags;
        archive.Add(static_cast<uint32_t>(firstAction + g), WriteAction(played, Form::Direct),
                    WriteAction(played, Form::Streamed));
    }
    for (std::size_t g = 0; g < gaits.size(); ++g)
    {
        EveListDesc step = DemoStepTracks(gaits[g].frames, gaits[g].forward, gaits[g].left);
        if (gaits[g].strikeTo > gaits[g].strikeFrom)
        {
            // Attach point 0, the weapon in the hand.
            const DemoAnimationEvent strike[] = {{gaits[g].strikeFrom, 213, 0}, {gaits[g].strikeTo, 214, 0}};
            step.tracks.push_back(DemoAnimationEventTrack(strike));
        }
        archive.Add(static_cast<uint32_t>(firstList + g), WriteEventTrackList(step, Form::Direct),
                    WriteEventTrackList(step, Form::Streamed));
    }
}

// The root on channel 1, one bone on each channel given, then the figure's blocks; their items.
std::vector<uint32_t> AddSkeleton(WorldArchive& archive, uint32_t base, std::span<const DemoBone> bones,
                                  const DemoFigure& figure)
{
    const uint32_t map = base + 0x18, skeleton = base + 0x19, table = base + 0x1A, firstBone = base + 0x20;
    if (bones.size() + figure.blocks.size() >= 0x20 || figure.blocks.size() > 0x100u - kDemoFigureChannel)
    {
        throw std::invalid_argument("a demo skeleton's bones and blocks fit below the gaits' lists");
    }
    std::vector<ChannelMapEntry> channels = {{0, 1, 0}};
    std::vector<uint32_t> keys = {firstBone};
    GaoDesc root;
    root.identity = 0x1000;
    archive.Add(firstBone, WriteGao(root, Form::Direct), WriteGao(root, Form::Streamed));
    const auto add = [&](uint8_t channel, GaoDesc bone)
    {
        const auto key = static_cast<uint32_t>(firstBone + keys.size());
        channels.push_back({static_cast<uint8_t>(keys.size()), channel, 0});
        keys.push_back(key);
        bone.identity |= 0x1000 | 0x400000;
        bone.fatherKey = firstBone;
        archive.Add(key, WriteGao(bone, Form::Direct), WriteGao(bone, Form::Streamed));
    };
    for (const DemoBone& b : bones)
    {
        GaoDesc bone;
        bone.local = Translation(b.at.x, b.at.y, b.at.z);
        add(b.channel, bone);
    }
    for (std::size_t i = 0; i < figure.blocks.size(); ++i)
    {
        GaoDesc block;
        block.identity = 0x4000;
        const Vec3 size = figure.blocks[i].size;
        block.local = DemoScaledPlacement(figure.blocks[i].at, size);
        // The box the view tests, as the demo cube's blocks have it.
        block.volume = {Vec3{-0.5f * size.x, -0.5f * size.y, -0.5f * size.z}, Vec3{0.5f * size.x, 0.5f * size.y, 0.5f * size.z}};
        block.visual.graphicKey = kDemoCubeGraphic;
        block.visual.materialKey = figure.materialKey;
        block.visual.flags = kDemoVisualFlags;
        add(static_cast<uint8_t>(kDemoFigureChannel + i), block);
    }
    archive.Add(map, WriteChannelMap(channels));
    archive.Add(skeleton, WriteTableRef(table, 0));
    archive.Add(table, WriteKeyList(keys, Form::Direct), WriteKeyList(keys, Form::Streamed));
    std::vector<uint32_t> items = {map, skeleton, table};
    items.insert(items.end(), keys.begin(), keys.end());
    if (!figure.blocks.empty())
    {
        archive.Add(figure.materialKey, WriteDemoCubeMaterial(Form::Direct, figure.colour),
                    WriteDemoCubeMaterial(Form::Streamed, figure.colour));
        items.push_back(figure.materialKey);
    }
    return items;
}
} // namespace

DemoFigure DemoStandingFigure(uint32_t materialKey, uint32_t colour, float halfWidth, float height)
{
    const float w = halfWidth, h = height;
    DemoFigure figure{materialKey, colour, {}};
    for (const float side : {-1.0f, 1.0f})
    {
        figure.blocks.push_back({{side * 0.45f * w, 0.0f, 0.22f * h}, {0.5f * w, 0.5f * w, 0.44f * h}});
        figure.blocks.push_back({{side * 0.95f * w, 0.0f, 0.6f * h}, {0.35f * w, 0.35f * w, 0.36f * h}});
    }
    figure.blocks.push_back({{0.0f, 0.0f, 0.61f * h}, {1.5f * w, 0.8f * w, 0.34f * h}});
    figure.blocks.push_back({{0.0f, 0.0f, 0.87f * h}, {0.16f * h, 0.16f * h, 0.16f * h}});
    figure.blocks.push_back({{0.0f, -0.1f * h, 0.89f * h}, {0.12f * h, 0.06f * h, 0.04f * h}});
    return figure;
}

GaoDesc DemoEnemyObject(const char* name, const Vec3& at, float halfWidth, float height)
{
    GaoDesc body;
    body.name = name;
    body.identity = 0x1000 | 0x2000 | 0x2 | kDynamic | kHasZoneSet | kDetected | kMessageQueue;
    body.secondMask |= kWantsPairList;
    body.matrix = Translation(at.x, at.y, at.z);
    body.volume = {Vec3{-halfWidth, -halfWidth, 0.0f}, Vec3{halfWidth, halfWidth, height}};
    return body;
}

std::vector<uint32_t> AddDemoEnemyBody(WorldArchive& archive, uint32_t base, GaoDesc& body, uint32_t slots,
                                       std::span<const DemoGait> gaits, std::span<const DemoBone> bones,
                                       uint8_t itemFlags, const DemoFigure& figure)
{
    AddKit(archive, base, slots, gaits, itemFlags);
    const std::vector<uint32_t> items = AddSkeleton(archive, base, bones, figure);
    body.animation.kitKey = base + 0x10;
    body.animation.channelTableKey = base + 0x18;
    body.animation.skeletonKey = base + 0x19;
    AddDemoFeetZone(archive, base + 0x1B, base + 0x1C);
    body.zoneSetKey = base + 0x1B;
    return items;
}

void AddDemoEnemyWeapon(WorldArchive& archive, uint32_t key, const char* name, const Vec3& tip, int32_t damage)
{
    const uint32_t instance = key + 1, zoneSet = key + 3, zoneDefinition = key + 4;
    AddDemoBladeZone(archive, zoneSet, zoneDefinition, tip);
    GaoDesc weapon;
    weapon.name = name;
    weapon.identity = 0x1000 | 0x2000 | kDetected | kMessageQueue;
    weapon.matrix = Translation(0.0f, 0.0f, -50.0f);
    weapon.zoneSetKey = zoneSet;
    // The template waits deactivated: only the copies in the hands play its model (one lying about would
    // count as a weapon on the ground).
    weapon.secondMask |= kDeactivated;
    // The weapon's model comes with the first weapon.
    const auto add = archive.Has(scripts::Weapon::kModel.key) ? AddDemoModelInstanceObject : AddDemoModelObject;
    add(archive, key, weapon, scripts::Weapon::kModel, instance, {{"mi_ThrowDamage", damage}});
}

} // namespace tvm_tools
