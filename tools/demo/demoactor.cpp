#include "tools/demo/demoactor.h"

#include "scripts/player/talvan_model.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/collision/colwriter.h"
#include "tools/demo/democube.h"
#include "tools/demo/demoeffects.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demotracks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

namespace tvm_tools
{
namespace
{
constexpr uint16_t kKey = 0x0080;
constexpr uint16_t kBoneTarget = 0xFFFF;
constexpr float kDegree = static_cast<float>(M_PI) / 180.0f;
constexpr uint32_t kDynamic = 0x4;
constexpr uint32_t kZoneSet = 0x200;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kWantsPairList = 0x100000;
// An item's motion modes: its root motion becomes the body's speed, or it plays in place.
constexpr uint8_t kToDynamics = 0;
constexpr uint8_t kInPlace = 6;
constexpr uint8_t kWithoutGravity = 0x10;
// Zone sets: the fighting body and the sword are also detection-zone objects, met by blades.
constexpr uint32_t kDetected = 0x400;

// The weapon sockets on the skeleton's root; the sword's zones; the fight actions and their lists.
constexpr uint32_t kHandSocket = 0x0E004E13, kSheathSocket = 0x0E004E14;
constexpr uint32_t kSwordZoneSet = 0x0E004E15, kSwordZones = 0x0E004E16;
constexpr uint32_t kDrawingStrikeAction = 0x0E004E17, kDrawAction = 0x0E004E18, kSheatheAction = 0x0E004E19;
constexpr uint32_t kStrikeList = 0x0E004E1A, kDrawingStrikeList = 0x0E004E1B, kDrawList = 0x0E004E1C;
constexpr uint32_t kSheatheList = 0x0E004E1D;
// The sockets from the root: the hand at the right of the chest, the sheath behind the left hip.
constexpr Vec3 kHandAt{0.3f, -0.2f, 1.0f};
constexpr Vec3 kSheathAt{-0.2f, 0.2f, 0.9f};
// The blade's tip in the sword's frame, which the hand socket holds as the body is turned: ahead along the
// sight and down to the hips of one standing within reach.
constexpr Vec3 kSwordTip{0.0f, -1.5f, -0.6f};
// The animation events the player's model answers (Talvan::ProcessEventMessages): the weapon of attach point
// 0, the main weapon, switched on and off; the sword put in its sheath or in the hand (draw type 1).
constexpr int32_t kWeaponOn = 213, kWeaponOff = 214, kToSheath = 229, kToHand = 230;
constexpr int32_t kMainWeapon = 1;

EveEventDesc Position(uint16_t duration, float x, float y = 0.0f, float z = 0.0f)
{
    EveEventDesc e;
    e.duration = duration;
    e.flags = kKey;
    e.payload = EvePayload::Key;
    e.key.format = 0x0001;
    e.key.vectors = {{x, y, z}};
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

// A second of going forward by the stride: the root moves along -y (the sight), bones 1 and 2 swing.
EveListDesc Forward(float stride)
{
    EveListDesc list;
    list.tracks = {Track(kBoneTarget, {Position(60, 0), Position(0, 0, -stride)}),
                   Track(1, {Turn(30, -20), Turn(30, 20), Turn(0, -20)}),
                   Track(2, {Turn(30, 20), Turn(30, -20), Turn(0, 20)})};
    return list;
}

// A second of climbing by the rise: the root moves up, bones 1 and 2 swing.
EveListDesc Climb(float rise)
{
    EveListDesc list;
    list.tracks = {Track(kBoneTarget, {Position(60, 0), Position(0, 0, 0, rise)}),
                   Track(1, {Turn(30, -20), Turn(30, 20), Turn(0, -20)}),
                   Track(2, {Turn(30, 20), Turn(30, -20), Turn(0, 20)})};
    return list;
}

// A quarter of a second of standing still, or the frames given, with the animation events given.
EveListDesc Still(uint16_t frames = 15, std::span<const DemoAnimationEvent> events = {})
{
    EveListDesc list;
    list.tracks = {Track(kBoneTarget, {Position(frames, 0), Position(0, 0)})};
    if (!events.empty())
    {
        list.tracks.push_back(DemoAnimationEventTrack(events));
    }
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

// The player's body zones: zone 0, the feet (the sphere its dynamics stands on), zones 1 and 4 at the
// chest and the hips, and zone 2, the detection zone whose centre and size the model sets by mode.
void AddDemoFeetZone(WorldArchive& archive, uint32_t zoneSet, uint32_t zoneDefinition)
{
    ZoneDefinitionDesc definition;
    const std::pair<uint8_t, ZoneDesc> zones[] = {
        {0, {0x1 | 0x4, 2, 0, 0, "", {0, 0, 0.5f}, {}, 0.5f, 0}},
        {1, {0x1 | 0x4, 2, 0, 0, "", {0, -0.05f, 1.5f}, {}, 0.3f, 0}},
        {2, {0x1 | 0x4, 2, 0, 0, "", {0, 0, 0.5f}, {}, 0.5f, 0}},
        {4, {0x1 | 0x4, 2, 0, 0, "", {0, -0.05f, 1.1f}, {}, 0.3f, 0}},
    };
    ZoneSetDesc set;
    set.definitionKey = zoneDefinition;
    for (const auto& [id, zone] : zones)
    {
        definition.idMap[id] = static_cast<uint8_t>(definition.zones.size());
        set.slotIndices.push_back(static_cast<uint8_t>(definition.zones.size()));
        definition.zones.push_back(zone);
    }
    set.definitionSlots = static_cast<uint8_t>(definition.zones.size());
    set.zoneMask = 0x1; // the feet meet the floor
    const auto item = [](const ColItem& written, std::vector<uint32_t> keys)
    { return WrittenItem{written.bytes, {}, std::move(keys)}; };
    archive.Add(zoneDefinition, item(WriteZoneDefinition(definition, {}), {}),
                item(WriteZoneDefinition(definition, {Form::Streamed}), {}));
    archive.Add(zoneSet, item(WriteZoneSet(set, {}), {zoneDefinition}),
                item(WriteZoneSet(set, {Form::Streamed}), {zoneDefinition}));
}
void AddDemoBladeZone(WorldArchive& archive, uint32_t zoneSet, uint32_t zoneDefinition, const Vec3& tip)
{
    ZoneDefinitionDesc definition;
    definition.idMap[3] = 0;
    definition.zones = {ZoneDesc{0x1 | 0x4, 1, 0, 0, "", {0.0f, 0.0f, 0.0f}, tip, 0.0f, 0.0f}};
    ZoneSetDesc set;
    set.definitionKey = zoneDefinition;
    set.slotIndices = {0};
    set.definitionSlots = 1;
    const auto item = [](const ColItem& written, std::vector<uint32_t> keys)
    { return WrittenItem{written.bytes, {}, std::move(keys)}; };
    archive.Add(zoneDefinition, item(WriteZoneDefinition(definition, {}), {}),
                item(WriteZoneDefinition(definition, {Form::Streamed}), {}));
    archive.Add(zoneSet, item(WriteZoneSet(set, {}), {zoneDefinition}),
                item(WriteZoneSet(set, {Form::Streamed}), {zoneDefinition}));
}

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
    const uint32_t zoneSet = base + 13, zoneDefinition = base + 14;
    // The player's actions and their lists.
    const uint32_t waiting = base + 15, walking = base + 16, running = base + 17, still = base + 18;
    const uint32_t walkList = base + 19, runList = base + 20, stillList = base + 21, hanging = base + 22;
    const uint32_t playerKit = base + 23;
    const uint32_t climbing = kDemoWallRunItems, climbList = kDemoWallRunItems + 1;

    GaoDesc actor = DemoActorObject(base);
    actor.animation.kitKey = playerKit;
    actor.extended.modifiers = DemoActorModifiers();
    // A body on its feet zone (his start-up gives it its mass and gravity) that hears the hurts sent to it,
    // as the player does.
    actor.identity |= kDynamic | kZoneSet | kDetected | kMessageQueue;
    actor.secondMask |= kWantsPairList;
    actor.zoneSetKey = zoneSet;
    // The player's model with its description's start values and tracks, and the data the model leaves
    // to the game: the jump lengths.
    const auto word = [](float f) { return std::bit_cast<uint32_t>(f); };
    AddDemoModelObject(archive, kDemoActor, actor, scripts::Talvan::kModel, kDemoActorInstance,
                       {{"mf_TargetJumpNear", word(1.5f)},
                        {"mf_TargetJumpFar", word(4.0f)},
                        {"mf_JumpProbeLength", word(6.0f)},
                        // The first hang family's let-go action, as the game's data give it before any
                        // hang: with none, the wait of action 0 would count as hanging to a hurt.
                        {"mi_HangAction144", 144},
                        // The sword, collected: the start-up makes it the main weapon, in the hand (hand
                        // position 2), drawn just after the start (the demo's progress shows it).
                        {"mao_CollectedWeapons", 0, {kDemoActorWeapon}},
                        {"mi_MainWeaponHandPos", 2},
                        {"mf_MainWeaponDrawTime", word(0.001f)}});
    GaoDesc mannequin = DemoActorObject(base);
    mannequin.name = "Mannequin";
    mannequin.matrix = Translation(kDemoMannequinStart.x, kDemoMannequinStart.y, kDemoMannequinStart.z);
    archive.Add(kDemoMannequin, WriteGao(mannequin, Form::Direct), WriteGao(mannequin, Form::Streamed));

    ActItemDesc walkingItem = Item(walk, 1);
    walkingItem.transitions = {{2, 2, 0, 3}};
    ActActionDesc main;
    main.loopItem = 0;
    main.items = {Item(idle, 2), walkingItem};
    ActActionDesc once;
    once.items = {Item(idle, 1)};
    ActActionDesc reached;
    reached.loopItem = 0;
    reached.items = {Item(walk, 1)};
    // On the ground the root motion is the body's speed; in the air and hanging the dynamics and the
    // behaviours move the body, and the actions play in place.
    const auto looping = [&](uint32_t list, uint8_t mode)
    {
        ActActionDesc action;
        action.loopItem = 0;
        action.items = {Item(list, 1)};
        action.items[0].mode = mode;
        return action;
    };
    // Hanging, the body leaves gravity out (the item's dynamics mode).
    ActActionDesc hang = looping(idle, kInPlace | kWithoutGravity);
    ActActionDesc brief;
    brief.items = {Item(stillList, 1)};
    brief.items[0].mode = kInPlace;
    // The attack from movement holds the player for its 0.75 s (item flag 1), as an attack does.
    const auto held = [&](uint32_t list, uint8_t flags)
    {
        ActActionDesc action;
        action.items = {Item(list, 1)};
        action.items[0].mode = kInPlace;
        action.items[0].flags = flags;
        return action;
    };
    const DemoAnimationEvent strikeEvents[] = {{kDemoStrikeFrom, kWeaponOn, 0}, {kDemoStrikeTo, kWeaponOff, 0}};
    const DemoAnimationEvent drawingStrikeEvents[] = {
        {2, kToHand, kMainWeapon}, {kDemoStrikeFrom, kWeaponOn, 0}, {kDemoStrikeTo, kWeaponOff, 0}};
    const DemoAnimationEvent drawEvents[] = {{5, kToHand, kMainWeapon}};
    const DemoAnimationEvent sheatheEvents[] = {{5, kToSheath, kMainWeapon}};
    const std::pair<uint32_t, ActActionDesc> all[] = {
        {actions[0], main},
        {actions[1], once},
        {actions[2], reached},
        {waiting, looping(idle, kToDynamics)},
        {walking, looping(walkList, kToDynamics)},
        {running, looping(runList, kToDynamics)},
        {hanging, hang},
        {climbing, looping(climbList, kToDynamics)},
        {still, brief},
        {kDemoStrikeAction, held(kStrikeList, 1)},
        {kDrawingStrikeAction, held(kDrawingStrikeList, 1)},
        {kDrawAction, held(kDrawList, 0)},
        {kSheatheAction, held(kSheatheList, 0)},
    };
    const std::vector<uint32_t> slots(std::begin(actions), std::end(actions));
    AddBoth(archive, kit, WriteActionKit(slots, Form::Direct), WriteActionKit(slots, Form::Streamed));
    std::vector<uint32_t> playerSlots(kDemoActionSlots, still);
    playerSlots[0] = playerSlots[kDemoWaitAction] = playerSlots[kDemoArmedWaitAction] = waiting;
    playerSlots[kDemoLowHangAction] = playerSlots[kDemoHighHangAction] = hanging;
    playerSlots[kDemoWalkAction] = walking;
    playerSlots[kDemoWallRunEntryAction] = playerSlots[kDemoWallRunAction] = climbing;
    playerSlots[kDemoRunAction] = playerSlots[kDemoRunAction + 1] = playerSlots[kDemoRunAction + 2] = running;
    // The turn-round actions the player's start-up gives his ground behaviour turn him on the run.
    for (const int32_t turn : kDemoTurnRoundActions)
    {
        playerSlots[turn] = running;
    }
    // The fight stance and the block, still and moving, hold until the fight plays another action.
    for (const int32_t stance : {522, 523, 524, 529})
    {
        playerSlots[static_cast<std::size_t>(stance)] = waiting;
    }
    playerSlots[kDemoDrawAttackAction] = kDrawingStrikeAction;
    playerSlots[kDemoAttackAction] = kDemoStrikeAction;
    for (const int32_t draw : kDemoDrawActions)
    {
        playerSlots[static_cast<std::size_t>(draw)] = kDrawAction;
    }
    for (const int32_t sheathe : kDemoSheatheActions)
    {
        playerSlots[static_cast<std::size_t>(sheathe)] = kSheatheAction;
    }
    AddBoth(archive, playerKit, WriteActionKit(playerSlots, Form::Direct),
            WriteActionKit(playerSlots, Form::Streamed));
    for (const auto& [key, action] : all)
    {
        AddBoth(archive, key, WriteAction(action, Form::Direct), WriteAction(action, Form::Streamed));
    }
    const std::pair<uint32_t, EveListDesc> lists[] = {{idle, Idle()},
                                                      {walk, Walk()},
                                                      {walkList, Forward(kDemoWalkStride)},
                                                      {runList, Forward(kDemoRunStride)},
                                                      {climbList, Climb(kDemoClimbStride)},
                                                      {stillList, Still()},
                                                      {kStrikeList, Still(45, strikeEvents)},
                                                      {kDrawingStrikeList, Still(45, drawingStrikeEvents)},
                                                      {kDrawList, Still(15, drawEvents)},
                                                      {kSheatheList, Still(15, sheatheEvents)}};
    for (const auto& [key, list] : lists)
    {
        AddBoth(archive, key, WriteEventTrackList(list, Form::Direct), WriteEventTrackList(list, Form::Streamed));
    }
    AddDemoFeetZone(archive, zoneSet, zoneDefinition);
    archive.Add(map, WriteChannelMap({{0, 1, 0},
                                      {1, 2, 0},
                                      {2, 3, 0},
                                      {3, static_cast<uint8_t>(kDemoMainHandChannel), 0},
                                      {4, static_cast<uint8_t>(kDemoSheathChannel), 0}}));
    archive.Add(skeleton, WriteTableRef(table, 0));
    const std::vector<uint32_t> chain = {bones[0], bones[1], bones[2], kHandSocket, kSheathSocket};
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
    // The weapon sockets on the root, as the player's model finds them by channel.
    const std::pair<uint32_t, Vec3> sockets[] = {{kHandSocket, kHandAt}, {kSheathSocket, kSheathAt}};
    for (const auto& [key, at] : sockets)
    {
        GaoDesc socket;
        socket.identity = 0x1000 | 0x400000;
        socket.fatherKey = bones[0];
        socket.local = Translation(at.x, at.y, at.z);
        AddBoth(archive, key, WriteGao(socket, Form::Direct), WriteGao(socket, Form::Streamed));
    }
    archive.AppendToBin(worldKey,
                        {map, skeleton, table, bones[0], bones[1], bones[2], kHandSocket, kSheathSocket, trailMaterial});
}

uint32_t AddDemoActorWeapon(WorldArchive& archive)
{
    AddDemoBladeZone(archive, kSwordZoneSet, kSwordZones, kSwordTip);
    GaoDesc sword;
    sword.name = "ActorSword";
    sword.identity = 0x1000 | 0x2000 | kDetected;
    sword.zoneSetKey = kSwordZoneSet;
    sword.matrix = Translation(kDemoActorStart.x, kDemoActorStart.y, kDemoActorStart.z + 1.0f);
    archive.Add(kDemoActorWeapon, WriteGao(sword, Form::Direct), WriteGao(sword, Form::Streamed));
    return kDemoActorWeapon;
}

} // namespace tvm_tools
