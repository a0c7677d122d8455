#include "tools/demo/demoenemybody.h"

#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demotracks.h"

#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kDynamic = 0x4;
constexpr uint32_t kHasZoneSet = 0x200;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kWantsPairList = 0x100000;
constexpr uint8_t kToDynamics = 0;
constexpr uint8_t kInPlace = 6;

void AddKit(WorldArchive& archive, uint32_t base, uint32_t slots, std::span<const DemoGait> gaits, uint8_t itemFlags)
{
    if (gaits.empty() || gaits.size() > kDemoMaxGaits)
    {
        throw std::invalid_argument("a demo kit has one to four gaits");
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
        const EveListDesc step = DemoStepTracks(gaits[g].frames, gaits[g].forward, gaits[g].left);
        archive.Add(static_cast<uint32_t>(firstList + g), WriteEventTrackList(step, Form::Direct),
                    WriteEventTrackList(step, Form::Streamed));
    }
}

// The root on channel 1, one bone on each channel given; their items.
std::vector<uint32_t> AddSkeleton(WorldArchive& archive, uint32_t base, std::span<const DemoBone> bones)
{
    const uint32_t map = base + 0x18, skeleton = base + 0x19, table = base + 0x1A, firstBone = base + 0x20;
    std::vector<ChannelMapEntry> channels = {{0, 1, 0}};
    std::vector<uint32_t> keys = {firstBone};
    GaoDesc root;
    root.identity = 0x1000;
    archive.Add(firstBone, WriteGao(root, Form::Direct), WriteGao(root, Form::Streamed));
    for (const DemoBone& b : bones)
    {
        const auto key = static_cast<uint32_t>(firstBone + keys.size());
        channels.push_back({static_cast<uint8_t>(keys.size()), b.channel, 0});
        keys.push_back(key);
        GaoDesc bone;
        bone.identity = 0x1000 | 0x400000;
        bone.fatherKey = firstBone;
        bone.local = Translation(b.at.x, b.at.y, b.at.z);
        archive.Add(key, WriteGao(bone, Form::Direct), WriteGao(bone, Form::Streamed));
    }
    archive.Add(map, WriteChannelMap(channels));
    archive.Add(skeleton, WriteTableRef(table, 0));
    archive.Add(table, WriteKeyList(keys, Form::Direct), WriteKeyList(keys, Form::Streamed));
    std::vector<uint32_t> items = {map, skeleton, table};
    items.insert(items.end(), keys.begin(), keys.end());
    return items;
}
} // namespace

GaoDesc DemoEnemyObject(const char* name, const Vec3& at, float halfWidth, float height)
{
    GaoDesc body;
    body.name = name;
    body.identity = 0x1000 | 0x2000 | 0x2 | kDynamic | kHasZoneSet | kMessageQueue;
    body.secondMask |= kWantsPairList;
    body.matrix = Translation(at.x, at.y, at.z);
    body.volume = {Vec3{-halfWidth, -halfWidth, 0.0f}, Vec3{halfWidth, halfWidth, height}};
    return body;
}

std::vector<uint32_t> AddDemoEnemyBody(WorldArchive& archive, uint32_t base, GaoDesc& body, uint32_t slots,
                                       std::span<const DemoGait> gaits, std::span<const DemoBone> bones,
                                       uint8_t itemFlags)
{
    AddKit(archive, base, slots, gaits, itemFlags);
    const std::vector<uint32_t> items = AddSkeleton(archive, base, bones);
    body.animation.kitKey = base + 0x10;
    body.animation.channelTableKey = base + 0x18;
    body.animation.skeletonKey = base + 0x19;
    AddDemoFeetZone(archive, base + 0x1B, base + 0x1C);
    body.zoneSetKey = base + 0x1B;
    return items;
}

} // namespace tvm_tools
