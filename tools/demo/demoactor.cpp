#include "tools/demo/demoactor.h"

#include "scripts/player/talvan_model.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/collision/colwriter.h"
#include "tools/demo/democollision.h"
#include "tools/demo/democube.h"
#include "tools/demo/demoeffects.h"
#include "tools/demo/demomodelobject.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demoplayerbody.h"
#include "tools/demo/demotracks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

namespace tvm_tools
{
namespace
{
constexpr uint16_t kBoneTarget = 0xFFFF;
constexpr uint32_t kDynamic = 0x4;
// His body, which the enemies' zones meet, as theirs is what his meet.
constexpr uint32_t kGeometry = 0x100;
constexpr uint32_t kZoneSet = 0x200;
constexpr uint32_t kMessageQueue = 0x8000;
constexpr uint32_t kInitialMatrix = 0x10000;
constexpr uint32_t kWantsPairList = 0x100000;
// The collision casts go through his body, listing it, as they do through the enemies'.
constexpr uint32_t kPassThrough = 0x1000000;
// An item's motion modes: its root motion becomes the body's speed, or it plays in place.
constexpr uint8_t kToDynamics = 0;
constexpr uint8_t kInPlace = 6;
constexpr uint8_t kByItself = 1;
constexpr uint8_t kWithoutGravity = 0x10;
// Zone sets: the fighting body and the sword are also detection-zone objects, met by blades.
constexpr uint32_t kDetected = 0x400;

// The sword's zones; the fight actions and their lists.
constexpr uint32_t kSwordZoneSet = 0x0E004E15, kSwordZones = 0x0E004E16;
constexpr uint32_t kDrawingStrikeAction = 0x0E004E17, kDrawAction = 0x0E004E18, kSheatheAction = 0x0E004E19;
constexpr uint32_t kStrikeList = 0x0E004E1A, kDrawingStrikeList = 0x0E004E1B, kDrawList = 0x0E004E1C;
constexpr uint32_t kSheatheList = 0x0E004E1D;
// The parries, by the blow's side (the model plays no 518): the sword takes the blow and holds him a
// half-second (item flag 1), so that his fight does not put the block back over it at once.
constexpr uint32_t kParryAction = 0x0E005501, kParryList = 0x0E005502;
constexpr int32_t kParries[] = {517, 519, 520, 521};
constexpr uint16_t kParryFrames = 30;
// The turn-round (on the spot, walking or running): a half turn to his left in a third of a second, where he
// stands (the root goes nowhere, so his speed is gone), then a moment's stand. His ground behaviour reads the
// turn's item as one it may not interrupt (item flag 1) and leaves his facing to it (flag 4); asked for his
// wait, walk or run meanwhile, the turn's transitions keep the action playing, and the action asked for follows
// once it has played out (the stand has no transitions, so its end lets it go).
// The actions of kDemoTurnRoundActions, in turn, and their lists.
constexpr uint32_t kTurnRoundActions[] = {0x0E005503, 0x0E005505};
constexpr uint32_t kTurnRoundList = 0x0E005504, kTurnRoundEndList = 0x0E005506;
constexpr uint16_t kTurnRoundFrames = 20, kTurnRoundEndFrames = 2;
constexpr int32_t kMoveActionsAfterATurn[] = {1, 2, 3, 4, 5, 6};
// The fight stance's moves, plain (524) and blocking (529): one item on five layers, which his fight's strafe
// weights by the angle between the stick's move and his facing (he keeps facing his target): the base layer
// walks along his sight, layer 1 back, layer 2 to his left (the moves at negative angles), layer 3 to his
// right, layer 4 stands (the part a half-pushed stick leaves). The root motion is the body's speed. The
// layers need his eight-layer players.
constexpr uint32_t kEightLayers = 0x10000000;
constexpr uint32_t kStanceMoveAction = 0x0E005301, kStanceMoveLists = 0x0E005302; // five keys from there
constexpr int32_t kStanceMoves[] = {524, 529};
// The knock-backs of a blow, by the side it came from as the model chooses them (the front, his left, his right,
// behind), each carrying him away from that side in his own frame (his sight is -y, his left +x): the enemies'
// blows carry no push, so the model does not turn him first. The first item is the recoil; the second is the
// flight, which the model cuts by its landing (the next number, a short still action here) at a point that
// grows with the blow's strength: the demo's enemies' blows, weaker than the least strength, land at once.
constexpr int32_t kKnockBacks[] = {449, 451, 453, 455};
constexpr Vec3 kKnockedAway[] = {{0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
constexpr float kRecoilReach = 0.25f, kFlightReach = 1.5f;
constexpr uint16_t kRecoilFrames = 15, kFlightFrames = 30;
// The knock-backs' actions, one a side in the order above, their recoils' lists at the four keys after them
// and their flights' lists at the four after those.
constexpr uint32_t kKnockBackActions = 0x0E005510, kRecoilLists = kKnockBackActions + 4,
                   kFlightLists = kKnockBackActions + 8;
// The blade in the sword's frame: along its Z axis, 0.7 either side of its middle, as the player's model
// takes his blades (its wall test runs the segment from -0.7 along Z, 1.4 long).
constexpr Vec3 kSwordGrip{0.0f, 0.0f, -0.7f}, kSwordTip{0.0f, 0.0f, 0.7f};
// The animation events the player's model answers (Talvan::ProcessEventMessages): the weapon of attach point
// 0, the main weapon, switched on and off; the sword put in its sheath or in the hand (draw type 1).
constexpr int32_t kWeaponOn = 213, kWeaponOff = 214, kToSheath = 229, kToHand = 230;
constexpr int32_t kMainWeapon = 1;

// The root going by `by` over the frames (0: holding still).
EveTrackDesc Root(uint16_t frames, const Vec3& by = {})
{
    return DemoBoneTrack(kBoneTarget, {DemoPlaceKey(frames, {}), DemoPlaceKey(0, by)});
}

// Bone 1 from one angle to the other and back in a second, bone 2 against it.
std::vector<EveTrackDesc> Sway(float degrees, bool bothBones)
{
    std::vector<EveTrackDesc> tracks = {
        DemoBoneTrack(1, {DemoTurnKey(30, -degrees), DemoTurnKey(30, degrees), DemoTurnKey(0, -degrees)})};
    if (bothBones)
    {
        tracks.push_back(
            DemoBoneTrack(2, {DemoTurnKey(30, degrees), DemoTurnKey(30, -degrees), DemoTurnKey(0, degrees)}));
    }
    return tracks;
}

EveListDesc List(EveTrackDesc root, std::vector<EveTrackDesc> bones)
{
    EveListDesc list;
    list.tracks = {std::move(root)};
    list.tracks.insert(list.tracks.end(), bones.begin(), bones.end());
    return list;
}

// Idle: the root holds still; bone 1 sways from -15 to +15 degrees and back in a second.
EveListDesc Idle()
{
    return List(Root(60), Sway(15, false));
}

// Walk: two seconds along x at 1 unit a second; bones 1 and 2 turn by 30 degrees a second.
EveListDesc Walk()
{
    EveListDesc list;
    list.tracks = {
        DemoBoneTrack(kBoneTarget, {DemoPlaceKey(60, {}), DemoPlaceKey(60, {1, 0, 0}), DemoPlaceKey(0, {2, 0, 0})}),
        DemoBoneTrack(1, {DemoTurnKey(60, 0), DemoTurnKey(60, 30), DemoTurnKey(0, 60)}),
        DemoBoneTrack(2, {DemoTurnKey(60, 0), DemoTurnKey(60, 30), DemoTurnKey(0, 60)})};
    return list;
}

// How far bones 1 and 2 swing each way in the player's gaits.
constexpr float kGaitSway = 20.0f;

// The player's lists, his figure posed in the gait: a second of the root going by `by` (along -y, the
// sight, on the ground), bones 1 and 2 swinging; a second of idling; a quarter of a second of standing still.
EveListDesc Going(const Vec3& by, DemoPlayerGait gait)
{
    EveListDesc list = List(Root(60, by), Sway(kGaitSway, true));
    PoseDemoPlayer(list, gait, 60);
    return list;
}

EveListDesc Idling(DemoPlayerGait gait)
{
    EveListDesc list = Idle();
    PoseDemoPlayer(list, gait, 60);
    return list;
}

// The pull-up: up by the rise over 0.6 s, then forward by the step over 0.4 s, so that the feet clear the
// edge before they go over it; his figure keeps its hang.
EveListDesc PullUp()
{
    EveListDesc list =
        List(DemoBoneTrack(kBoneTarget, {DemoPlaceKey(36, {}), DemoPlaceKey(24, {0.0f, 0.0f, kDemoPullUpRise}),
                                         DemoPlaceKey(0, {0.0f, -kDemoPullUpStep, kDemoPullUpRise})}),
             {});
    PoseDemoPlayer(list, DemoPlayerGait::Hang, 60);
    return list;
}

// The step onto a wall: up by the climb's stride a second, his figure in the run up's gait, bones 1 and 2
// held where the climb's sway starts.
EveListDesc OntoTheWall()
{
    constexpr uint16_t frames = kDemoWallRunEntryFrames;
    EveListDesc list = List(Root(frames, {0.0f, 0.0f, kDemoClimbStride * frames / 60.0f}),
                            {DemoBoneTrack(1, {DemoTurnKey(frames, -kGaitSway), DemoTurnKey(0, -kGaitSway)}),
                             DemoBoneTrack(2, {DemoTurnKey(frames, kGaitSway), DemoTurnKey(0, kGaitSway)})});
    PoseDemoPlayer(list, DemoPlayerGait::WallRun, frames);
    return list;
}

// A quarter of a second of standing still, or the frames given, with the animation events given.
EveListDesc Still(uint16_t frames = 15, std::span<const DemoAnimationEvent> events = {})
{
    EveListDesc list = List(Root(frames), {});
    PoseDemoPlayer(list, DemoPlayerGait::Still, frames);
    if (!events.empty())
    {
        list.tracks.push_back(DemoAnimationEventTrack(events, frames));
    }
    return list;
}

// The turn-round: the root stays where it is and turns a half turn about the vertical, his figure still.
EveListDesc TurningRound()
{
    EveListDesc list = DemoStepTracks(kTurnRoundFrames, 0.0f, 0.0f, 180.0f);
    PoseDemoPlayer(list, DemoPlayerGait::Still, kTurnRoundFrames);
    return list;
}

// A part of a knock-back: the root going by `by` over the frames, on his feet.
EveListDesc KnockedBack(uint16_t frames, const Vec3& by)
{
    EveListDesc list = List(Root(frames, by), {});
    PoseDemoPlayer(list, DemoPlayerGait::Still, frames);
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
void AddDemoFeetZone(WorldArchive& archive, uint32_t zoneSet, uint32_t zoneDefinition, std::span<const DemoZone> more)
{
    std::vector<DemoZone> zones = {{0, DemoSphereZone({0, 0, 0.5f}, 0.5f)},
                                   {1, DemoSphereZone({0, -0.05f, 1.5f}, 0.3f)},
                                   {2, DemoSphereZone({0, 0, 0.5f}, 0.5f)},
                                   {4, DemoSphereZone({0, -0.05f, 1.1f}, 0.3f)}};
    zones.insert(zones.end(), more.begin(), more.end());
    AddDemoZoneSet(archive, zoneSet, zoneDefinition, zones, 0x1); // the feet meet the floor
}
void AddDemoBladeZone(WorldArchive& archive, uint32_t zoneSet, uint32_t zoneDefinition, const Vec3& grip,
                      const Vec3& tip)
{
    const DemoZone blade[] = {{3, ZoneDesc{kDemoQueriedZone, 1, 0, 0, "", grip, tip, 0.0f, 0.0f}}};
    AddDemoZoneSet(archive, zoneSet, zoneDefinition, blade, 0xFFFF);
}

GaoDesc DemoActorObject(uint32_t base)
{
    GaoDesc actor;
    actor.identity = 0x1000 | 0x2000 | 0x2;
    actor.matrix = Translation(kDemoActorStart.x, kDemoActorStart.y, kDemoActorStart.z);
    constexpr float r = kDemoActorBodyRadius;
    actor.volume = {Vec3{-r, -r, 0.0f}, Vec3{r, r, 3.0f}};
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
    const uint32_t bodySet = base + 24, bodyElement = base + 25;
    const uint32_t climbing = kDemoWallRunItems, climbList = kDemoWallRunItems + 1;
    const uint32_t entering = kDemoWallRunEntryItems, entryList = kDemoWallRunEntryItems + 1;
    const uint32_t waitList = kDemoPlayerPoseLists, hangList = kDemoPlayerPoseLists + 1;
    const uint32_t pullingUp = kDemoPullUpItems, pullUpList = kDemoPullUpItems + 1;

    GaoDesc actor = DemoActorObject(base);
    actor.animation.kitKey = playerKit;
    actor.animation.channelTableKey = kDemoPlayerChannelMap;
    actor.animation.skeletonKey = kDemoPlayerSkeleton;
    actor.extended.modifiers = DemoActorModifiers();
    // A body on its feet zone (his start-up gives it its mass and gravity) that hears the hurts sent to it,
    // as the player does. His start is his initial matrix: a world's re-initialisation (a death, a map change
    // to the list already loaded) puts him back there.
    actor.identity |= kDynamic | kGeometry | kZoneSet | kDetected | kMessageQueue | kInitialMatrix | kEightLayers;
    actor.secondMask |= kWantsPairList | kPassThrough;
    actor.collisionMapKey = bodySet;
    AddDemoBodySet(archive, bodySet, bodyElement, kDemoActorBodyRadius, kDemoPlayerHeight);
    // A fighter, as the enemies are: the enemies' blades take only what carries the fighters' state bits.
    actor.stateByte = kDemoFighterState;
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
                        // His feet stand on the ground under them (the ankles of his figure's legs).
                        {"mb_FootPlacementOn", 1},
                        // The sword: the start-up makes it the main weapon, in the hand (hand position 2),
                        // drawn just after the start (the demo's progress shows it).
                        {"mai_WeaponSlotValue", 0, {kDemoSwordSlotValue}},
                        {"mai_WeaponDamage", 0, {kDemoSwordDamageFactor}},
                        {"maf_DamageValues", 0, std::vector<uint32_t>(kDemoComboKinds, word(kDemoStrikeDamage))},
                        {"mi_MainWeaponHandPos", 2},
                        {"mf_MainWeaponDrawTime", word(0.001f)},
                        // The key of his saved record (his life, power, upgrades and weapons), which the
                        // level's checkpoint asks him to save (its broadcast, command 1) and his start-up
                        // reads back after a retry or a load: his own.
                        {"mi_SaveRecordId", kDemoActor}});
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
    ActActionDesc hang = looping(hangList, kInPlace | kWithoutGravity);
    ActActionDesc brief;
    brief.items = {Item(stillList, 1)};
    brief.items[0].mode = kInPlace;
    // The pull-up moves him itself (no dynamics, no gravity) with the hang's edge tracking and inputs off
    // (item flags 1, 2 and 4); its still end gives him back to gravity and to the hang, which finds no edge
    // at his hands and lets go onto what he climbed.
    ActActionDesc pullUp;
    pullUp.items = {Item(pullUpList, 1), Item(stillList, 1)};
    pullUp.items[0].mode = kByItself | kWithoutGravity;
    pullUp.items[0].flags = 0x01 | 0x02 | 0x04;
    pullUp.items[1].mode = kToDynamics;
    pullUp.loopItem = 1;
    // The attack from movement holds the player for its 0.75 s (item flag 1), as an attack does.
    const auto held = [&](uint32_t list, uint8_t flags)
    {
        ActActionDesc action;
        action.items = {Item(list, 1)};
        action.items[0].mode = kInPlace;
        action.items[0].flags = flags;
        return action;
    };
    ActActionDesc stanceMove = looping(kStanceMoveLists, kToDynamics);
    for (uint32_t layer = 1; layer < 5; ++layer)
    {
        stanceMove.items[0].lists[layer] = kStanceMoveLists + layer;
    }
    // The turn-round of each of his turn-round actions: its own number in its transitions.
    const auto turnRound = [&](int32_t turn)
    {
        ActActionDesc action;
        action.items = {Item(kTurnRoundList, 1), Item(kTurnRoundEndList, 1)};
        action.items[0].mode = action.items[1].mode = kToDynamics;
        action.items[0].flags = 0x01 | 0x04;
        for (const int32_t move : kMoveActionsAfterATurn)
        {
            action.items[0].transitions.push_back({static_cast<uint32_t>(move), static_cast<uint16_t>(turn), 0, 0});
        }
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
        {waiting, looping(waitList, kToDynamics)},
        {walking, looping(walkList, kToDynamics)},
        {running, looping(runList, kToDynamics)},
        {hanging, hang},
        {climbing, looping(climbList, kToDynamics)},
        {entering, looping(entryList, kToDynamics)},
        {pullingUp, pullUp},
        {still, brief},
        {kDemoStrikeAction, held(kStrikeList, 1)},
        {kDrawingStrikeAction, held(kDrawingStrikeList, 1)},
        {kDrawAction, held(kDrawList, 0)},
        {kSheatheAction, held(kSheatheList, 0)},
        {kParryAction, held(kParryList, 1)},
        {kStanceMoveAction, stanceMove},
    };
    const std::vector<uint32_t> slots(std::begin(actions), std::end(actions));
    AddBoth(archive, kit, WriteActionKit(slots, Form::Direct), WriteActionKit(slots, Form::Streamed));
    std::vector<uint32_t> playerSlots(kDemoActionSlots, still);
    playerSlots[0] = playerSlots[kDemoWaitAction] = playerSlots[kDemoArmedWaitAction] = waiting;
    playerSlots[kDemoLowHangAction] = playerSlots[kDemoHighHangAction] = hanging;
    playerSlots[kDemoWalkAction] = walking;
    playerSlots[kDemoWallRunAction] = climbing;
    playerSlots[kDemoWallRunEntryAction] = entering;
    for (const int32_t action : kDemoPullUpActions)
    {
        playerSlots[static_cast<std::size_t>(action)] = pullingUp;
    }
    playerSlots[kDemoRunAction] = playerSlots[kDemoRunAction + 1] = playerSlots[kDemoRunAction + 2] = running;
    // The turn-round actions the player's start-up gives his ground behaviour.
    static_assert(std::size(kTurnRoundActions) == std::size(kDemoTurnRoundActions));
    for (std::size_t i = 0; i < std::size(kDemoTurnRoundActions); ++i)
    {
        const int32_t turn = kDemoTurnRoundActions[i];
        const uint32_t key = kTurnRoundActions[i];
        playerSlots[static_cast<std::size_t>(turn)] = key;
        AddBoth(archive, key, WriteAction(turnRound(turn), Form::Direct), WriteAction(turnRound(turn), Form::Streamed));
    }
    // The fight stance and the block, still, hold until the fight plays another action.
    playerSlots[522] = playerSlots[523] = waiting;
    for (const int32_t move : kStanceMoves)
    {
        playerSlots[static_cast<std::size_t>(move)] = kStanceMoveAction;
    }
    playerSlots[kDemoDrawAttackAction] = kDrawingStrikeAction;
    for (const int32_t attack : kDemoAttackActions)
    {
        playerSlots[static_cast<std::size_t>(attack)] = kDemoStrikeAction;
    }
    for (const int32_t draw : kDemoDrawActions)
    {
        playerSlots[static_cast<std::size_t>(draw)] = kDrawAction;
    }
    for (const int32_t sheathe : kDemoSheatheActions)
    {
        playerSlots[static_cast<std::size_t>(sheathe)] = kSheatheAction;
    }
    // A knock-back: the recoil, then the flight the model lands in (their root motion the body's speed).
    for (std::size_t side = 0; side < std::size(kKnockBacks); ++side)
    {
        const uint32_t offset = static_cast<uint32_t>(side);
        const Vec3& away = kKnockedAway[side];
        playerSlots[static_cast<std::size_t>(kKnockBacks[side])] = kKnockBackActions + offset;
        ActActionDesc knockBack;
        knockBack.items = {Item(kRecoilLists + offset, 1), Item(kFlightLists + offset, 1)};
        AddBoth(archive, kKnockBackActions + offset, WriteAction(knockBack, Form::Direct),
                WriteAction(knockBack, Form::Streamed));
        const EveListDesc recoil = KnockedBack(kRecoilFrames, {away.x * kRecoilReach, away.y * kRecoilReach, 0.0f});
        const EveListDesc flight = KnockedBack(kFlightFrames, {away.x * kFlightReach, away.y * kFlightReach, 0.0f});
        AddBoth(archive, kRecoilLists + offset, WriteEventTrackList(recoil, Form::Direct),
                WriteEventTrackList(recoil, Form::Streamed));
        AddBoth(archive, kFlightLists + offset, WriteEventTrackList(flight, Form::Direct),
                WriteEventTrackList(flight, Form::Streamed));
    }
    for (const int32_t parry : kParries)
    {
        playerSlots[static_cast<std::size_t>(parry)] = kParryAction;
    }
    AddBoth(archive, playerKit, WriteActionKit(playerSlots, Form::Direct), WriteActionKit(playerSlots, Form::Streamed));
    for (const auto& [key, action] : all)
    {
        AddBoth(archive, key, WriteAction(action, Form::Direct), WriteAction(action, Form::Streamed));
    }
    const std::pair<uint32_t, EveListDesc> lists[] = {
        {idle, Idle()},
        {walk, Walk()},
        {waitList, Idling(DemoPlayerGait::Wait)},
        {hangList, Idling(DemoPlayerGait::Hang)},
        {walkList, Going({0.0f, -kDemoWalkStride, 0.0f}, DemoPlayerGait::Walk)},
        {runList, Going({0.0f, -kDemoRunStride, 0.0f}, DemoPlayerGait::Run)},
        {climbList, Going({0.0f, 0.0f, kDemoClimbStride}, DemoPlayerGait::WallRun)},
        {entryList, OntoTheWall()},
        {pullUpList, PullUp()},
        {stillList, Still()},
        {kStrikeList, Still(45, strikeEvents)},
        {kDrawingStrikeList, Still(45, drawingStrikeEvents)},
        {kDrawList, Still(15, drawEvents)},
        {kSheatheList, Still(15, sheatheEvents)},
        {kParryList, Still(kParryFrames)},
        {kTurnRoundList, TurningRound()},
        {kTurnRoundEndList, Still(kTurnRoundEndFrames)},
        {kStanceMoveLists, Going({0.0f, -kDemoWalkStride, 0.0f}, DemoPlayerGait::Walk)},
        {kStanceMoveLists + 1, Going({0.0f, kDemoWalkStride, 0.0f}, DemoPlayerGait::Walk)},
        {kStanceMoveLists + 2, Going({kDemoWalkStride, 0.0f, 0.0f}, DemoPlayerGait::Walk)},
        {kStanceMoveLists + 3, Going({-kDemoWalkStride, 0.0f, 0.0f}, DemoPlayerGait::Walk)},
        {kStanceMoveLists + 4, Idling(DemoPlayerGait::Wait)}};
    for (const auto& [key, list] : lists)
    {
        AddBoth(archive, key, WriteEventTrackList(list, Form::Direct), WriteEventTrackList(list, Form::Streamed));
    }
    AddDemoFeetZone(archive, zoneSet, zoneDefinition);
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
    // The Mannequin's and the Dancer's skeleton is the chain; the player's carries his figure on it. The
    // player is set up first, the Dancer next: the bin holds the items in the order they ask for them.
    const DemoSkeleton chain{{std::begin(bones), std::end(bones)}, {{0, 1, 0}, {1, 2, 0}, {2, 3, 0}}, {trailMaterial}};
    std::vector<uint32_t> items = AddDemoPlayerSkeleton(archive, chain);
    const std::vector<uint32_t> chainItems = WriteDemoSkeleton(archive, chain, map, skeleton, table);
    items.insert(items.end(), chainItems.begin(), chainItems.end());
    archive.AppendToBin(worldKey, items);
}

uint32_t AddDemoActorWeapon(WorldArchive& archive)
{
    AddDemoBladeZone(archive, kSwordZoneSet, kSwordZones, kSwordGrip, kSwordTip);
    GaoDesc sword;
    sword.name = "ActorSword";
    sword.identity = 0x1000 | 0x2000 | kDetected;
    sword.zoneSetKey = kSwordZoneSet;
    sword.matrix = Translation(kDemoActorStart.x, kDemoActorStart.y, kDemoActorStart.z + 1.0f);
    archive.Add(kDemoActorWeapon, WriteGao(sword, Form::Direct), WriteGao(sword, Form::Streamed));
    return kDemoActorWeapon;
}

} // namespace tvm_tools
