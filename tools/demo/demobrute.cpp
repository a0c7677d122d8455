#include "tools/demo/demobrute.h"

#include "scripts/enemies/brute/brute_foot_model.h"
#include "scripts/enemies/brute/brute_model.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
constexpr uint32_t kInstance = 0x0E002701; // its own variables take the next key
constexpr uint32_t kFootTemplate = kDemoBruteFootTemplate;
constexpr uint32_t kFootInstance = 0x0E002705;
constexpr uint32_t kKneeTemplate = kDemoBruteKneeTemplate;
constexpr uint32_t kKneeInstance = 0x0E002709;
constexpr uint32_t kBodyTemplate = kDemoBruteBodyTemplate;
constexpr uint32_t kForeArmTemplate = kDemoBruteForeArmTemplate;
constexpr uint32_t kKit = 0x0E002710;
constexpr uint32_t kStillAction = 0x0E002711, kForwardAction = 0x0E002712;
constexpr uint32_t kStillList = 0x0E002713, kForwardList = 0x0E002714;
constexpr uint32_t kMap = 0x0E002718, kSkeleton = 0x0E002719, kTable = 0x0E00271A;
constexpr uint32_t kZoneSet = 0x0E00271B, kZoneDefinition = 0x0E00271C;
constexpr uint32_t kFirstBone = 0x0E002720;

constexpr uint32_t kDynamic = 0x4;
constexpr uint32_t kHasZoneSet = 0x200;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kWantsPairList = 0x100000;
constexpr uint8_t kToDynamics = 0;
constexpr uint8_t kInPlace = 6;
constexpr uint32_t kSlots = 180;
// The actions that go forward: the walk, the straight steps, the charge's start and run.
constexpr int kForward[] = {79, 80, 97, 124, 164};
constexpr float kStride = 2.0f;

// Where the template objects wait, under the floor.
constexpr Vec3 kUnder{0.0f, 0.0f, -6.0f};

struct Bone
{
    uint8_t channel;
    Vec3 at; // from the root
};
constexpr Bone kBones[] = {
    {2, {0.0f, 0.0f, 1.6f}},    {3, {0.0f, 0.0f, 1.0f}},    {4, kDemoBruteLeftFootBone}, {5, kDemoBruteRightFootBone},
    {6, {0.3f, 0.0f, 0.9f}},    {7, {-0.3f, 0.0f, 0.9f}},   {8, {0.7f, 0.0f, 1.2f}},    {9, {-0.7f, 0.0f, 1.2f}},
    {11, {0.7f, 0.0f, 1.3f}},   {12, {-0.7f, 0.0f, 1.3f}},  {15, {0.3f, -0.3f, 0.1f}},  {16, {-0.3f, -0.3f, 0.1f}},
    {30, {0.0f, -0.1f, 2.3f}},  {80, {0.15f, 0.0f, 2.5f}},  {81, {-0.15f, 0.0f, 2.5f}},
};

GaoDesc Template(const char* name, uint32_t graphicKey, uint32_t materialKey)
{
    return DemoCubeBlock(name, 0, kUnder, {0.3f, 0.3f, 0.3f}, graphicKey, materialKey);
}
} // namespace

std::vector<uint32_t> AddDemoBrute(WorldArchive& archive, uint32_t worldKey, uint32_t graphicKey,
                                   uint32_t materialKey)
{
    // The kit: a quarter-second still action in every slot but the forward ones, a second of going
    // forward by the stride.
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

    // The skeleton: the root on channel 1, one bone on each channel the Brute reads.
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

    // The templates: feet and knees of the foot model, a body and forearms of the demo cube.
    GaoDesc foot = Template("BruteFootTemplate", graphicKey, materialKey);
    foot.identity |= kMessageQueue;
    AddDemoModelObject(archive, kFootTemplate, foot, scripts::Brute_Foot::kModel, kFootInstance, {});
    GaoDesc knee = Template("BruteKneeTemplate", graphicKey, materialKey);
    knee.identity |= kMessageQueue;
    AddDemoModelInstanceObject(archive, kKneeTemplate, knee, scripts::Brute_Foot::kModel, kKneeInstance, {});
    const GaoDesc body = Template("BruteBodyTemplate", graphicKey, materialKey);
    const GaoDesc foreArm = Template("BruteForeArmTemplate", graphicKey, materialKey);
    archive.Add(kBodyTemplate, WriteGao(body, Form::Direct), WriteGao(body, Form::Streamed));
    archive.Add(kForeArmTemplate, WriteGao(foreArm, Form::Direct), WriteGao(foreArm, Form::Streamed));

    GaoDesc brute;
    brute.name = "Brute";
    brute.identity = 0x1000 | 0x2000 | 0x2 | kDynamic | kHasZoneSet | kMessageQueue;
    brute.secondMask |= kWantsPairList;
    brute.matrix = Translation(kDemoBruteStart.x, kDemoBruteStart.y, kDemoBruteStart.z);
    brute.volume = {Vec3{-0.7f, -0.7f, 0.0f}, Vec3{0.7f, 0.7f, 2.6f}};
    brute.animation.kitKey = kKit;
    brute.animation.channelTableKey = kMap;
    brute.animation.skeletonKey = kSkeleton;
    AddDemoFeetZone(archive, kZoneSet, kZoneDefinition);
    brute.zoneSetKey = kZoneSet;
    AddDemoModelObject(archive, kDemoBrute, brute, scripts::Brute::kModel, kInstance,
                       {{"mo_Foot_Template", kFootTemplate},
                        {"mo_Knee_Template", kKneeTemplate},
                        {"mo_Body_Template", kBodyTemplate},
                        {"mo_ForeArm_Template", kForeArmTemplate}});
    std::vector<uint32_t> items = {kMap, kSkeleton, kTable};
    items.insert(items.end(), bones.begin(), bones.end());
    archive.AppendToBin(worldKey, items);
    return {kFootTemplate, kKneeTemplate, kBodyTemplate, kForeArmTemplate, kDemoBrute};
}

} // namespace tvm_tools
