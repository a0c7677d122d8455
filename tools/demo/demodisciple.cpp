#include "tools/demo/demodisciple.h"

#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/disciple/disciple_model.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demotracks.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kSpawnerInstance = 0x0E002501; // its own variables take the next key
constexpr uint32_t kTemplateInstance = 0x0E002505;
constexpr uint32_t kKit = 0x0E002510;
constexpr uint32_t kStillAction = 0x0E002511, kForwardAction = 0x0E002512;
constexpr uint32_t kStillList = 0x0E002513, kForwardList = 0x0E002514;
constexpr uint32_t kMap = 0x0E002518, kSkeleton = 0x0E002519, kTable = 0x0E00251A;
constexpr uint32_t kZoneSet = 0x0E00251B, kZoneDefinition = 0x0E00251C;
constexpr uint32_t kFirstBone = 0x0E002520;

constexpr uint32_t kDynamic = 0x4;
constexpr uint32_t kHasZoneSet = 0x200;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kWantsPairList = 0x100000;
constexpr uint8_t kToDynamics = 0;
constexpr uint8_t kInPlace = 6;
constexpr uint32_t kSlots = 200;
// The actions that go forward: the attack approaches and the approaches along a path.
constexpr int kForward[] = {3, 5, 11, 12};
constexpr float kStride = 2.0f;
// The set-up the spawner gives its copy: it attacks the main actor.
constexpr uint32_t kAttacksThePlayer = 0x91;

// Where the template waits, under the floor.
constexpr Vec3 kUnder{0.0f, 0.0f, -30.0f};

struct Bone
{
    uint8_t channel;
    Vec3 at; // from the root
};
constexpr Bone kBones[] = {
    {2, {0.0f, 0.0f, 1.5f}},   {3, {0.0f, 0.0f, 1.0f}},   {10, {0.3f, 0.0f, 1.0f}}, {11, {-0.3f, 0.0f, 1.0f}},
    {12, {0.3f, 0.0f, 1.3f}},  {13, {-0.3f, 0.0f, 1.3f}}, {14, {0.5f, 0.0f, 1.2f}}, {15, {-0.5f, 0.0f, 1.2f}},
    {16, {0.0f, -0.2f, 1.2f}}, {29, {0.0f, 0.0f, 0.9f}},  {30, {0.0f, 0.0f, 1.7f}},
};

void AddKit(WorldArchive& archive)
{
    std::vector<uint32_t> slots(kSlots, kStillAction);
    for (const int action : kForward)
    {
        slots[action] = kForwardAction;
    }
    archive.Add(kKit, WriteActionKit(slots, Form::Direct), WriteActionKit(slots, Form::Streamed));
    archive.Add(kStillAction, WriteAction(DemoOneListAction(kStillList, kInPlace), Form::Direct),
                WriteAction(DemoOneListAction(kStillList, kInPlace), Form::Streamed));
    archive.Add(kForwardAction, WriteAction(DemoOneListAction(kForwardList, kToDynamics), Form::Direct),
                WriteAction(DemoOneListAction(kForwardList, kToDynamics), Form::Streamed));
    archive.Add(kStillList, WriteEventTrackList(DemoStepTracks(15, 0.0f), Form::Direct),
                WriteEventTrackList(DemoStepTracks(15, 0.0f), Form::Streamed));
    archive.Add(kForwardList, WriteEventTrackList(DemoStepTracks(60, kStride), Form::Direct),
                WriteEventTrackList(DemoStepTracks(60, kStride), Form::Streamed));
}

// The skeleton: the root on channel 1, one bone on each channel the Disciple reads; its items.
std::vector<uint32_t> AddSkeleton(WorldArchive& archive)
{
    std::vector<ChannelMapEntry> map = {{0, 1, 0}};
    std::vector<uint32_t> bones = {kFirstBone};
    GaoDesc root;
    root.identity = 0x1000;
    archive.Add(kFirstBone, WriteGao(root, Form::Direct), WriteGao(root, Form::Streamed));
    for (const Bone& b : kBones)
    {
        const auto key = static_cast<uint32_t>(kFirstBone + bones.size());
        map.push_back({static_cast<uint8_t>(bones.size()), b.channel, 0});
        bones.push_back(key);
        GaoDesc bone;
        bone.identity = 0x1000 | 0x400000;
        bone.fatherKey = kFirstBone;
        bone.local = Translation(b.at.x, b.at.y, b.at.z);
        archive.Add(key, WriteGao(bone, Form::Direct), WriteGao(bone, Form::Streamed));
    }
    archive.Add(kMap, WriteChannelMap(map));
    archive.Add(kSkeleton, WriteTableRef(kTable, 0));
    archive.Add(kTable, WriteKeyList(bones, Form::Direct), WriteKeyList(bones, Form::Streamed));
    std::vector<uint32_t> items = {kMap, kSkeleton, kTable};
    items.insert(items.end(), bones.begin(), bones.end());
    return items;
}
} // namespace

std::vector<uint32_t> AddDemoDisciple(WorldArchive& archive, uint32_t worldKey)
{
    AddKit(archive);
    const std::vector<uint32_t> items = AddSkeleton(archive);

    GaoDesc disciple;
    disciple.name = "DiscipleTemplate";
    disciple.identity = 0x1000 | 0x2000 | 0x2 | kDynamic | kHasZoneSet | kMessageQueue;
    disciple.secondMask |= kWantsPairList;
    disciple.matrix = Translation(kUnder.x, kUnder.y, kUnder.z);
    disciple.volume = {Vec3{-0.5f, -0.5f, 0.0f}, Vec3{0.5f, 0.5f, 1.9f}};
    disciple.animation.kitKey = kKit;
    disciple.animation.channelTableKey = kMap;
    disciple.animation.skeletonKey = kSkeleton;
    AddDemoFeetZone(archive, kZoneSet, kZoneDefinition);
    disciple.zoneSetKey = kZoneSet;
    AddDemoModelObject(archive, kDemoDiscipleTemplate, disciple, scripts::Disciple::kModel, kTemplateInstance, {});

    GaoDesc location;
    location.name = "DiscipleLocation";
    location.identity = 0x1000;
    location.matrix = Translation(kDemoDiscipleAt.x, kDemoDiscipleAt.y, kDemoDiscipleAt.z);
    archive.Add(kDemoDiscipleLocation, WriteGao(location, Form::Direct), WriteGao(location, Form::Streamed));

    GaoDesc spawner;
    spawner.name = "DiscipleSpawner";
    spawner.identity = kMessageQueue;
    spawner.matrix = Translation(kDemoDiscipleAt.x, kDemoDiscipleAt.y, kDemoDiscipleAt.z);
    AddDemoModelObject(archive, kDemoDiscipleSpawner, spawner, scripts::Enemies_Spawner::kModel, kSpawnerInstance,
                       {{"mao_Templates", 0, {kDemoDiscipleTemplate}},
                        {"mao_Locations", 0, {kDemoDiscipleLocation}},
                        {"mai_ActorFlags", 0, {kAttacksThePlayer}},
                        {"mi_RequestCount", 5},
                        {"mi_ArmOnLoad", 1},
                        {"mi_Used", 1}});
    archive.AppendToBin(worldKey, items);
    return {kDemoDiscipleTemplate, kDemoDiscipleLocation, kDemoDiscipleSpawner};
}

} // namespace tvm_tools
