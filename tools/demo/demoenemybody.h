// The body of a demo enemy made at run time or standing in the room: a skeleton of a root and one bone on
// each channel its model reads, the demo actor's feet zones, an action kit of a few gaits (every slot
// plays the first, the listed slots another; a gait that goes forward moves the body along its sight), and
// the figure a person sees: blocks of the demo cube in the family's colour, each on a bone of its own.
// Keys from a base on: the kit at base + 0x10, the gaits' actions from base + 0x11 (to 0x17), the channel map,
// skeleton and bone table at base + 0x18 to 0x1A, the zone set and its definition at 0x1B and 0x1C, the
// body's collision set and its element at 0x1D and 0x1E, the bones from base + 0x20 (the figure's blocks and their
// geometries after them, below base + 0x40) and the gaits' event lists from base + 0x40.
#pragma once

#include "tools/archive/worldwriter.h"
#include "tools/demo/demofigure.h"
#include "tools/demo/demotracks.h"
#include "tools/demo/demozoneset.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tvm_tools
{

struct DemoGait
{
    std::vector<int> actions; // the kit's slots that play it (none for the first gait: every other slot)
    uint16_t frames = 15;
    float forward = 0.0f; // along the sight over the frames
    float left = 0.0f;    // to the body's left over the frames; with forward 0 too the gait plays in place
    // A strike: from frame strikeFrom to strikeTo what strikeArg names hurts what it meets (none when they
    // are equal).
    uint16_t strikeFrom = 0, strikeTo = 0;
    float turn = 0.0f; // degrees to the left over the frames, on the spot
    // What the strike's switches (events 213 on, 214 off) name: the attach point of the weapon in the hand,
    // or the attack zone of a model that strikes with the parts of its body.
    int32_t strikeArg = 0;
    // A gait of keys of its own: its action there and its list at the next key, beyond the block's seven
    // (0: the block's).
    uint32_t ownKeys = 0;
    // Item flags of its own beside the kit's, such as an attack's direction (bits 3-5) that the models read.
    uint8_t itemFlags = 0;
    // Events of its own beside the strike's, such as the kill that ends a death.
    std::vector<DemoAnimationEvent> events = {};
};

// An attack's direction in its item flags (bits 3-5) for the blows the enemies deal ahead of them: 5, from the
// front, the direction their models fall back on and their body hits give (no shake of the camera).
inline constexpr uint8_t kDemoBlowFromTheFront = 5 << 3;

struct DemoBone
{
    uint8_t channel;
    Vec3 at; // from the root
};

// The object of an enemy standing at `at` (a template under the floor, whose copies are placed where they
// are made): an animated actor with dynamics, zones, a body that the others' zones meet, a message queue and
// a pair list, its bounding volume `halfWidth` round its root and `height` high.
GaoDesc DemoEnemyObject(const char* name, const Vec3& at, float halfWidth, float height);

// At most seven gaits' actions fit below the channel map's key; gaits of keys of their own come after them.
inline constexpr std::size_t kDemoMaxGaits = 7;

// An enemy's weapon, the template its model copies into its hand: an object of the weapon's model with the
// damage its hits deal and a detection zone whose zone 3, the blade, reaches from the grip to `tip` (in the
// weapon's own frame, as its holder's model places it); its keys from `key` to key + 4.
void AddDemoEnemyWeapon(WorldArchive& archive, uint32_t key, const char* name, const Vec3& tip, int32_t damage);

// Adds the kit of `slots` actions (each item with the given flags), the skeleton with the figure's blocks,
// the figure's material, the zones (the actor's, then `moreZones`) and the body's cylinder (its bounding
// volume's width and height) under keys from base on and gives the body's object their keys; gives the items of the
// world's bin (the map, the skeleton, the table, the bones and the material).
std::vector<uint32_t> AddDemoEnemyBody(WorldArchive& archive, uint32_t base, GaoDesc& body, uint32_t slots,
                                       std::span<const DemoGait> gaits, std::span<const DemoBone> bones,
                                       uint8_t itemFlags = 0, const DemoFigure& figure = {},
                                       std::span<const DemoZone> moreZones = {});

} // namespace tvm_tools
