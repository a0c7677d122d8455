// The demo's actor and the Mannequin: animated objects whose skeleton is a three-bone chain (root, bone 1,
// bone 2, ids 1 to 3). The Mannequin's kit, which the Dancer shares, holds three actions. Action 0, which
// the set-up starts: "idle" (1 s, bone 1 swaying by 15 degrees each way, played twice), then "walk" (2 s,
// the root moving along x at 1 unit a second, bones 1 and 2 turning 30 degrees a second), looping to idle.
// Action 1 is a one-shot; action 2 is what walk reaches through a transition of blend byte 3. The
// Mannequin, without AI, plays action 0 for ever. The actor runs an instance of the player's model, which
// the player start (tools/demo/demoplayer.h) makes the main actor and gives a body: it stands on its feet
// zone, its own skeleton carries the figure of a person on the chain (tools/demo/demoplayerbody.h), and its
// own kit holds the actions the player's behaviours play (placeholders: waiting, walking and
// running forward along its sight, moving in his fight stance, running up a wall, hanging, and a short still
// action for every other number).
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demozoneset.h"

#include <cstdint>

namespace tvm_tools
{

inline constexpr uint32_t kDemoActor = 0x0E000180;
inline constexpr uint32_t kDemoMannequin = 0x0E000181;
// Where the actor starts, upright, its sight along -y.
inline constexpr Vec3 kDemoActorStart{0.0f, -4.0f, 0.0f};
// The actor's body's radius (his bounding volume's and his body cylinder's), the enemies' zones meet it there.
inline constexpr float kDemoActorBodyRadius = 0.5f;
// The actor's instance of the player's model, an item of the main world's bin.
inline constexpr uint32_t kDemoActorInstance = 0x0E001786;
// Where the Mannequin starts, upright, its sight along -y.
inline constexpr Vec3 kDemoMannequinStart{4.0f, -8.0f, 0.0f};
// The sword the actor carries, so that the attack button fights: an object without a visual (nothing new in
// the pictures) under the key of the game's weapon of his first slot, which his local set-up lists first
// among his collected weapons and his start-up makes his main weapon. Its blade (zone 3 of its detection
// zones) hurts what it meets while an attack's animation switches it on. The animations put it in his hand
// socket (channel 51) as they draw it and in its sheath (channel 60) as they sheathe it.
inline constexpr uint32_t kDemoActorWeapon = 0x3300E630;
// What the sword's slot lets the combo do: every step of its first-button chain (a value above 3 stops none).
inline constexpr int32_t kDemoSwordSlotValue = 10;
// The sword's damage: its slot's factor times the base damage of the attack's kind, the same for the kinds
// of the combo's nodes (0 to 26, the strikes at the target take kind 1). A Disciple (10 hit points, of which
// a blow takes at most the 6 above its low stage of 4, and there a tenth of its damage) goes down at the
// second or third blow.
inline constexpr int32_t kDemoSwordDamageFactor = 1;
inline constexpr float kDemoStrikeDamage = 20.0f;
inline constexpr uint32_t kDemoComboKinds = 27;
// The attacks of the attack button, in the kit each held for 0.75 s: from movement, with the sword sheathed
// the strike that draws it, once drawn the combo's first step (736); the later steps of the combo's
// first-button chain (737-741, 738 and 740 its finishing blows); in the fight stance the strike at the
// target (768 within 2.5, 769 within 4.5, 676 beyond). The blade hurts from the strike's 10th to its 30th
// frame; the drawing strike puts the sword in his hand at its 2nd.
inline constexpr int32_t kDemoDrawAttackAction = 534;
inline constexpr int32_t kDemoAttackActions[] = {736, 737, 738, 739, 740, 741, 768, 769, 676};
inline constexpr uint32_t kDemoStrikeAction = 0x0E002101;
inline constexpr uint16_t kDemoStrikeFrom = 10, kDemoStrikeTo = 30;
// The draws (the fight draw after a landing, 510, the crouched draw 471 and the side draws 507 and 508) put
// the sword in his hand at their 5th frame of a quarter second; the sheathes (505, 506) put it back.
inline constexpr int32_t kDemoDrawActions[] = {471, 507, 508, 510};
inline constexpr int32_t kDemoSheatheActions[] = {505, 506};
// The block's state byte of the fighters (the player and the enemies): its bit 2 gives the object state bits
// 0 and 2, and the blades' sweeps take only objects with state bit 0 or 1.
inline constexpr uint8_t kDemoFighterState = 0x4;
// Offset of each bone's local matrix from its father's.
inline constexpr float kDemoBoneLength = 1.0f;
// The player's actions in the kit: waiting, walking and running in every stance, as the player's start-up
// fills his move table (wait 1 or 2, walk 3, run 4 to 6), the low and the high hang; the kit's size.
inline constexpr int32_t kDemoWaitAction = 1;
inline constexpr int32_t kDemoArmedWaitAction = 2;
inline constexpr int32_t kDemoWalkAction = 3;
inline constexpr int32_t kDemoRunAction = 4;
inline constexpr int32_t kDemoTurnRoundActions[] = {7, 11};
inline constexpr int32_t kDemoLowHangAction = 136;
inline constexpr int32_t kDemoHighHangAction = 165;
// The run up a wall: its entry and the run itself climb by the stride a second (the root motion is the
// body's speed, against gravity); the run's action and its list under the keys from kDemoWallRunItems on,
// the entry's from kDemoWallRunEntryItems on. The entry is the step onto the wall, a quarter of a second:
// the walling start fits it to the step's time (at most 0.22 s from its probe's 2-m reach), and the
// animation plays 255 frames a second at most, so a longer item would be cut short from closer in.
inline constexpr int32_t kDemoWallRunEntryAction = 61;
inline constexpr int32_t kDemoWallRunAction = 62;
inline constexpr uint32_t kDemoWallRunItems = 0x0E003710;
inline constexpr uint32_t kDemoWallRunEntryItems = 0x0E005800;
inline constexpr uint16_t kDemoWallRunEntryFrames = 15;
inline constexpr float kDemoClimbStride = 2.0f;
// The lists of his waiting and his hanging, which pose his figure (tools/demo/demoplayerbody.h).
inline constexpr uint32_t kDemoPlayerPoseLists = 0x0E004F20;
// The pull-up from a hang (the low and the high hang's): it lifts him by the rise (the low hang's 1.4 from
// the hands down to the feet, and a little to clear the edge), then forward by the step onto what he hung
// from, far enough past the edge that his landing there takes no edge for one to catch; the action and its
// list under the keys from kDemoPullUpItems on.
inline constexpr int32_t kDemoPullUpActions[] = {142, 171};
inline constexpr uint32_t kDemoPullUpItems = 0x0E004D20;
inline constexpr float kDemoPullUpRise = 1.45f;
inline constexpr float kDemoPullUpStep = 1.5f;
inline constexpr uint32_t kDemoActionSlots = 1000;
// How far the walk and the run go along the sight in one of their lists' seconds at 60 frames a second
// (the ground behaviour plays them slower: the walk at 20 to 75 % of that, the run at 12 to 16 frames a
// second).
inline constexpr float kDemoWalkStride = 2.0f;
inline constexpr float kDemoRunStride = 16.0f;

// The Mannequin's object as AddDemoActor writes it from base, at the actor's start: its kit, channel map
// and skeleton.
GaoDesc DemoActorObject(uint32_t base);

// A body's zones as the actor has them, under the two keys: zone 0, the feet (the sphere its dynamics
// stands on), zones 1 and 4 at the chest and the hips, and zone 2, the detection zone; then the zones of
// `more`, which take part once the body's model switches them on.
void AddDemoFeetZone(WorldArchive& archive, uint32_t zoneSet, uint32_t zoneDefinition,
                     std::span<const DemoZone> more = {});
// A weapon's zones under the two keys: zone 3, the blade, a box whose corners are the grip and the tip (in
// the weapon's frame), the segment its holder's model sweeps for what it hits.
void AddDemoBladeZone(WorldArchive& archive, uint32_t zoneSet, uint32_t zoneDefinition, const Vec3& grip,
                      const Vec3& tip);

// Adds the actor's and the Mannequin's items under keys from base on; the actor's key is kDemoActor. The items its
// set-up reads after the world has loaded go at the end of the world's bin. The last bone's trail is drawn with a
// material of its own in the demo cube's colour: the trail makes its material a decal, which writes no depth, so no
// shown object may share it.
void AddDemoActor(WorldArchive& archive, uint32_t worldKey, uint32_t base);
// Adds the actor's sword; its key.
uint32_t AddDemoActorWeapon(WorldArchive& archive);

} // namespace tvm_tools
