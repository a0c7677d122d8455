#include "tools/demo/demomotion.h"

#include "tools/archive/motionblocks.h"
#include "tools/demo/demoactor.h"
#include "tools/demo/demolattice.h"
#include "tools/demo/demostrands.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demovisual.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kAttached = 0x400000;
constexpr uint32_t kGroup = 0x800000;

constexpr uint32_t kChainGroup = 0x0E0012CB;
constexpr uint32_t kChainGroupList = 0x0E0012CC;
constexpr uint32_t kSignpostGroup = 0x0E0012D1;
constexpr uint32_t kSignpostGroupList = 0x0E0012D2;

// The actor's object walks; its channels are copies made at run time, which no key names.
constexpr float kActorAt[3] = {0.0f, -4.0f, 0.0f};

GaoDesc Object(float x, float y, float z)
{
    GaoDesc d;
    d.identity = kBase | kVisual;
    d.secondMask = kSecondShownToFirstView;
    d.matrix = Translation(x, y, z);
    d.volume = {Vec3{-0.25f, -0.25f, -0.25f}, Vec3{0.25f, 0.25f, 0.25f}};
    return d;
}

GaoDesc Modified(GaoDesc d, uint32_t type, ModifierBlockWriter block, std::vector<uint32_t> keys = {})
{
    d.identity |= kExtended;
    d.extended.modifiers.push_back({type, 0, 0, std::move(block), std::move(keys)});
    return d;
}

GaoDesc Attached(GaoDesc d, uint32_t father, float x, float y, float z)
{
    d.identity |= kAttached;
    d.fatherKey = father;
    d.local = Translation(x, y, z);
    return d;
}

void Add(WorldArchive& archive, std::vector<uint32_t>& keys, uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
    keys.push_back(key);
}

// A group of the objects: its table reference and key list.
GaoDesc Grouped(WorldArchive& archive, GaoDesc d, uint32_t group, uint32_t list, const std::vector<uint32_t>& members)
{
    d.identity |= kGroup | kExtended;
    d.extended.groupKey = group;
    archive.Add(group, WriteTableRef(list, 0));
    archive.Add(list, WriteKeyList(members, Form::Direct), WriteKeyList(members, Form::Streamed));
    return d;
}

void AddLantern(WorldArchive& archive, std::vector<uint32_t>& keys)
{
    // Far from "Gust" by the rope's root: only the constant force of 10 pulls it.
    const float post[3] = {-5.0f, -10.0f, 3.0f};
    Add(archive, keys, kDemoLanternPost, Object(post[0], post[1], post[2]));
    const float angle = kDemoLanternDegrees * std::numbers::pi_v<float> / 180.0f;
    const float x = kDemoLanternRod * std::sin(angle);
    const float z = -kDemoLanternRod * std::cos(angle);
    const GaoDesc lantern = Attached(Object(post[0] + x, post[1], post[2] + z), kDemoLanternPost, x, 0.0f, z);
    Add(archive, keys, kDemoLantern, Modified(lantern, 22, TypedBlock(PendulumBlock{}, WritePendulumBlock)));
}

void AddOscillators(WorldArchive& archive, std::vector<uint32_t>& keys)
{
    SwingBlock swing;
    swing.flags = 0x1;
    swing.axes[0] = {0.5f, 0.5f};
    Add(archive, keys, kDemoSign, Modified(Object(-3.0f, -10.0f, 2.0f), 42, TypedBlock(swing, WriteSwingBlock)));

    NoiseScaleBlock breath;
    for (int a = 0; a < 3; ++a)
    {
        breath.maximum[a] = 1.2f;
    }
    Add(archive, keys, kDemoBreather,
        Modified(Object(-1.0f, -10.0f, 2.0f), 26, TypedBlock(breath, WriteNoiseScaleBlock)));

    // The rotation group with its z channel (bit 3).
    AnimatorBlock fan;
    fan.flags = 0x1 | 0x8;
    const float turn = 2.0f * std::numbers::pi_v<float>;
    fan.channels = {AnimatorRamp(0.0f, turn, 0.0f, kDemoFanPeriod, kDemoFanPeriod, 0)};
    Add(archive, keys, kDemoFan, Modified(Object(1.0f, -10.0f, 2.0f), 45, TypedBlock(fan, WriteAnimatorBlock)));
}

void AddChain(WorldArchive& archive, std::vector<uint32_t>& keys)
{
    // The head on the walking actor, the other links hanging below it.
    const float x = 0.5f;
    const float top = 1.6f;
    const std::vector<uint32_t> links(std::begin(kDemoChainLinks), std::end(kDemoChainLinks));
    for (size_t i = 0; i < links.size(); ++i)
    {
        const float z = top - kDemoChainGap * static_cast<float>(i);
        GaoDesc link = Object(kActorAt[0] + x, kActorAt[1], kActorAt[2] + z);
        if (i == 0)
        {
            link = Attached(link, kDemoActor, x, 0.0f, z);
        }
        Add(archive, keys, links[i], link);
    }
    ChainBlock chain;
    chain.linkCount = static_cast<int32_t>(links.size());
    chain.turnRate = 2.0f;
    for (size_t i = 0; i < links.size(); ++i)
    {
        chain.keys[i] = static_cast<uint32_t>(i);
    }
    GaoDesc owner =
        Grouped(archive, Object(kActorAt[0], kActorAt[1] - 1.0f, 0.0f), kChainGroup, kChainGroupList, links);
    Add(archive, keys, kDemoChain, Modified(owner, 14, TypedBlock(chain, WriteChainBlock)));
}

void AddFollowers(WorldArchive& archive, std::vector<uint32_t>& keys)
{
    // Loaded on the actor, one unit out and two up; Stagehand hangs it on the actor's last channel in the
    // first frame, where its spring keeps that offset in the channel's axes: it sags by one unit (stiffness
    // 10, force 10), inside its box.
    const GaoDesc bauble =
        Attached(Object(kActorAt[0], kActorAt[1] + 1.0f, kActorAt[2] + 2.0f), kDemoActor, 0.0f, 1.0f, 2.0f);
    Add(archive, keys, kDemoBauble, Modified(bauble, 19, TypedBlock(SpringBlock{}, WriteSpringBlock)));

    const GaoDesc antenna = Attached(Object(10.0f, 0.0f, 1.0f), kDemoProp, 0.0f, 0.0f, 1.0f);
    Add(archive, keys, kDemoAntenna, Modified(antenna, 13, TypedBlock(LagAxisBlock{}, WriteLagAxisBlock)));

    Add(archive, keys, kDemoCard, Modified(Object(2.0f, -8.0f, 1.0f), 5, TypedBlock(uint32_t{0}, WriteBillboardBlock)));

    CameraPlaceBlock look;
    look.targetIndex = 0;
    GaoDesc signpost = Grouped(archive, Object(3.0f, -8.0f, 0.5f), kSignpostGroup, kSignpostGroupList, {kDemoActor});
    Add(archive, keys, kDemoSignpost, Modified(signpost, 7, TypedBlock(look, WriteCameraPlaceBlock)));

    Add(archive, keys, kDemoPositionMarker,
        Modified(Object(4.0f, -8.0f, 0.5f), 43, TypedBlock(kDemoProp, WriteTargetBlock), {kDemoProp}));
    Add(archive, keys, kDemoRotationMarker,
        Modified(Object(5.0f, -8.0f, 0.5f), 38, TypedBlock(kDemoProp, WriteTargetBlock), {kDemoProp}));
}

void AddChimes(WorldArchive& archive, std::vector<uint32_t>& keys)
{
    // Within "Gust"'s inner radius, on its blowing side and off the rope's line: the chimes start off the
    // vertical and swing under the constant force and Gust's varying one.
    const float at[3] = {kDemoRopeTop.x - 1.0f, kDemoRopeTop.y - 0.5f, kDemoRopeTop.z};
    PendulumSetBlock chimes;
    const float length = 0.5f;
    for (const auto& [x, degrees] : {std::pair{-0.5f, 20.0f}, std::pair{0.0f, -10.0f}, std::pair{0.5f, 15.0f}})
    {
        const float angle = degrees * std::numbers::pi_v<float> / 180.0f;
        PendulumInstanceDesc chime;
        chime.rest = Translation(length * std::sin(angle), 0.0f, -length * std::cos(angle));
        chime.anchor = Translation(at[0] + x, at[1], at[2]);
        chimes.instances.push_back(chime);
    }
    Add(archive, keys, kDemoChimes,
        Modified(Object(at[0], at[1], at[2]), 34, TypedBlock(chimes, WritePendulumSetBlock)));
}

// A cloth of 6 x 4 cells hanging from its pole along x, seen from both sides, waved along z: each row of
// points swings about its place by the current amplitude, in a phase that climbs with its height.
void AddFlag(WorldArchive& archive, std::vector<uint32_t>& keys, uint32_t materialKey)
{
    const DemoLattice cloth{6, 4, {0.0f, 0.0f, -0.4f}, {0.2f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.2f}, true};
    archive.Add(kDemoFlagGeometry, WriteDemoLatticeGeometry(cloth, Form::Direct),
                WriteDemoLatticeGeometry(cloth, Form::Streamed));
    WaveBlock wave;
    wave.flags = 0x4 | 0x40;
    wave.amplitude = {0.1f, 0.3f, 1.0f, 0.5f};
    wave.frequency = {1.0f, 2.0f, 1.0f, 0.3f};
    GaoDesc flag = Object(6.0f, -10.0f, 2.0f);
    flag.visual.graphicKey = kDemoFlagGeometry;
    flag.visual.materialKey = materialKey;
    flag.visual.flags = kDemoVisualFlags;
    // The cloth and the farthest its rows swing.
    flag.volume = {Vec3{-0.3f, -0.3f, -0.4f}, Vec3{1.5f, 0.3f, 0.4f}};
    Add(archive, keys, kDemoFlag, Modified(flag, 1, TypedBlock(wave, WriteWaveBlock)));
}
} // namespace

std::vector<uint32_t> AddDemoMotion(WorldArchive& archive, uint32_t materialKey)
{
    std::vector<uint32_t> keys;
    AddLantern(archive, keys);
    AddOscillators(archive, keys);
    AddChain(archive, keys);
    AddFollowers(archive, keys);
    AddChimes(archive, keys);
    AddFlag(archive, keys, materialKey);
    return keys;
}

} // namespace tvm_tools
