#include "tools/demo/demodisciple.h"

#include "scripts/enemies/coordination/enemies_spawner_model.h"
#include "scripts/enemies/disciple/disciple_model.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demotracks.h"

#include <bit>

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
constexpr uint32_t kLeftAction = 0x0E003900, kRightAction = 0x0E003901;
constexpr uint32_t kLeftList = 0x0E003902, kRightList = 0x0E003903;

constexpr uint32_t kDynamic = 0x4;
constexpr uint32_t kHasZoneSet = 0x200;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kWantsPairList = 0x100000;
constexpr uint8_t kToDynamics = 0;
constexpr uint8_t kInPlace = 6;
// Item flag 1 lets the Disciple turn its sight toward the way it wants to go while the item plays; without
// it the sight only turns while a pause runs.
constexpr uint8_t kItemTurns = 0x1;
constexpr uint32_t kSlots = 200;
constexpr float kStride = 2.0f;
constexpr float kSideStride = 1.0f;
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

// A move of the kit: its action and event-track list, how far its step goes forward and to the left, its
// length, and the slots it plays for.
struct Move
{
    uint32_t action;
    uint32_t list;
    float forward;
    float left;
    uint16_t frames;
    std::vector<int> slots;
};

void AddKit(WorldArchive& archive)
{
    // The still pose serves every slot no other move takes. The attack approaches, the approaches along a
    // path and the forward step go forward; the strafes to the left (54, and 57 from the guard stance)
    // and to the right (55, 58) go sideways.
    const Move moves[] = {
        {kStillAction, kStillList, 0.0f, 0.0f, 15, {}},
        {kForwardAction, kForwardList, kStride, 0.0f, 60, {3, 5, 11, 12, 53}},
        {kLeftAction, kLeftList, 0.0f, kSideStride, 30, {54, 57}},
        {kRightAction, kRightList, 0.0f, -kSideStride, 30, {55, 58}},
    };
    std::vector<uint32_t> slots(kSlots, kStillAction);
    for (const Move& move : moves)
    {
        for (const int slot : move.slots)
        {
            slots[slot] = move.action;
        }
        const bool inPlace = move.forward == 0.0f && move.left == 0.0f;
        ActActionDesc action = DemoOneListAction(move.list, inPlace ? kInPlace : kToDynamics);
        action.items[0].flags = kItemTurns;
        archive.Add(move.action, WriteAction(action, Form::Direct), WriteAction(action, Form::Streamed));
        const EveListDesc step = DemoStepTracks(move.frames, move.forward, move.left);
        archive.Add(move.list, WriteEventTrackList(step, Form::Direct), WriteEventTrackList(step, Form::Streamed));
    }
    archive.Add(kKit, WriteActionKit(slots, Form::Direct), WriteActionKit(slots, Form::Streamed));
}

// The fighting values the model leaves to its instances: the attack reaches (squared), the value factor,
// and a turning speed of 6 rad/s for every class of action.
std::vector<AiOverride> FightValues()
{
    const auto word = [](float f) { return std::bit_cast<uint32_t>(f); };
    return {{"f_Attack_Reach", word(4.0f)},
            {"f_Attack_ComboReach", word(6.25f)},
            {"f_Attack_ReachBonus", word(1.0f)},
            {"mi_Attack_ValueFactor", 1},
            {"f_TurnSpeeds", 0, std::vector<uint32_t>(10, word(6.0f))}};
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
    AddDemoModelObject(archive, kDemoDiscipleTemplate, disciple, scripts::Disciple::kModel, kTemplateInstance,
                       FightValues());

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
