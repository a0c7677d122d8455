#include "tools/demo/demoactor.h"

#include "scripts/player/talvan_model.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/demo/democube.h"
#include "tools/demo/demoeffects.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demomodifiers.h"

#include <cmath>

namespace tvm_tools
{
namespace
{
constexpr uint16_t kKey = 0x0080;
constexpr uint16_t kBoneTarget = 0xFFFF;
constexpr float kDegree = static_cast<float>(M_PI) / 180.0f;

EveEventDesc Position(uint16_t duration, float x)
{
    EveEventDesc e;
    e.duration = duration;
    e.flags = kKey;
    e.payload = EvePayload::Key;
    e.key.format = 0x0001;
    e.key.vectors = {{x, 0, 0}};
    return e;
}

// A turn about x by the angle: the bones stand along z.
EveEventDesc Turn(uint16_t duration, float degrees)
{
    EveEventDesc e;
    e.duration = duration;
    e.flags = kKey;
    e.payload = EvePayload::Key;
    e.key.format = 0x0010;
    const float half = 0.5f * degrees * kDegree;
    e.key.rotation = {std::sin(half), 0, 0, std::cos(half)};
    return e;
}

EveTrackDesc Track(uint16_t bone, std::vector<EveEventDesc> events)
{
    EveTrackDesc t;
    t.flags = kEveNoTarget;
    t.bone = bone;
    t.events = std::move(events);
    return t;
}

// Idle: the root holds still; bone 1 sways from -15 to +15 degrees and back in a second.
EveListDesc Idle()
{
    EveListDesc list;
    list.tracks = {Track(kBoneTarget, {Position(60, 0), Position(0, 0)}),
                   Track(1, {Turn(30, -15), Turn(30, 15), Turn(0, -15)})};
    return list;
}

// Walk: two seconds along x at 1 unit a second; bones 1 and 2 turn by 30 degrees a second.
EveListDesc Walk()
{
    EveListDesc list;
    list.tracks = {Track(kBoneTarget, {Position(60, 0), Position(60, 1), Position(0, 2)}),
                   Track(1, {Turn(60, 0), Turn(60, 30), Turn(0, 60)}),
                   Track(2, {Turn(60, 0), Turn(60, 30), Turn(0, 60)})};
    return list;
}

ActItemDesc Item(uint32_t list, uint8_t repeat)
{
    ActItemDesc item;
    item.lists[0] = list;
    item.repeat = repeat;
    return item;
}

void AddBoth(WorldArchive& archive, uint32_t key, const WrittenItem& direct, const WrittenItem& streamed)
{
    archive.Add(key, direct, streamed);
}
} // namespace

GaoDesc DemoActorObject(uint32_t base)
{
    GaoDesc actor;
    actor.identity = 0x1000 | 0x2000 | 0x2;
    actor.matrix = Translation(kDemoActorStart.x, kDemoActorStart.y, kDemoActorStart.z);
    actor.volume = {Vec3{-0.5f, -0.5f, 0.0f}, Vec3{0.5f, 0.5f, 3.0f}};
    actor.animation.kitKey = base;
    actor.animation.channelTableKey = base + 6;
    actor.animation.skeletonKey = base + 7;
    return actor;
}

void AddDemoActor(WorldArchive& archive, uint32_t worldKey, uint32_t base)
{
    const uint32_t kit = base;
    const uint32_t actions[3] = {base + 1, base + 2, base + 3};
    const uint32_t idle = base + 4;
    const uint32_t walk = base + 5;
    const uint32_t map = base + 6;
    const uint32_t skeleton = base + 7;
    const uint32_t table = base + 8;
    const uint32_t bones[3] = {base + 9, base + 10, base + 11};
    const uint32_t trailMaterial = base + 12;

    GaoDesc actor = DemoActorObject(base);
    actor.extended.modifiers = DemoActorModifiers();
    // The player's model with its description's start values and tracks.
    AddDemoModelObject(archive, kDemoActor, actor, scripts::Talvan::kModel, kDemoActorInstance, {});

    ActItemDesc walking = Item(walk, 1);
    walking.transitions = {{2, 2, 0, 3}};
    ActActionDesc main;
    main.loopItem = 0;
    main.items = {Item(idle, 2), walking};
    ActActionDesc once;
    once.items = {Item(idle, 1)};
    ActActionDesc reached;
    reached.loopItem = 0;
    reached.items = {Item(walk, 1)};
    const ActActionDesc all[3] = {main, once, reached};
    const std::vector<uint32_t> slots(std::begin(actions), std::end(actions));
    AddBoth(archive, kit, WriteActionKit(slots, Form::Direct), WriteActionKit(slots, Form::Streamed));
    for (int i = 0; i < 3; ++i)
    {
        AddBoth(archive, actions[i], WriteAction(all[i], Form::Direct), WriteAction(all[i], Form::Streamed));
    }
    AddBoth(archive, idle, WriteEventTrackList(Idle(), Form::Direct),
            WriteEventTrackList(Idle(), Form::Streamed));
    AddBoth(archive, walk, WriteEventTrackList(Walk(), Form::Direct),
            WriteEventTrackList(Walk(), Form::Streamed));
    archive.Add(map, WriteChannelMap({{0, 1, 0}, {1, 2, 0}, {2, 3, 0}}));
    archive.Add(skeleton, WriteTableRef(table, 0));
    const std::vector<uint32_t> chain(std::begin(bones), std::end(bones));
    AddBoth(archive, table, WriteKeyList(chain, Form::Direct), WriteKeyList(chain, Form::Streamed));
    for (int i = 0; i < 3; ++i)
    {
        GaoDesc bone;
        bone.identity = 0x1000 | (i ? 0x400000 : 0);
        bone.fatherKey = i ? bones[i - 1] : kNoKey;
        bone.local = Translation(0, 0, i ? kDemoBoneLength : 0.0f);
        if (i == 2)
        {
            bone.identity |= 0x2000;
            bone.extended.modifiers = DemoLastBoneModifiers();
            bone.extended.modifiers.push_back(DemoBoneTrail(trailMaterial));
        }
        AddBoth(archive, bones[i], WriteGao(bone, Form::Direct), WriteGao(bone, Form::Streamed));
    }
    archive.Add(trailMaterial, WriteDemoCubeMaterial(Form::Direct), WriteDemoCubeMaterial(Form::Streamed));
    archive.AppendToBin(worldKey, {map, skeleton, table, bones[0], bones[1], bones[2], trailMaterial});
}

} // namespace tvm_tools
