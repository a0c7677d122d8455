// The figure a person sees on a demo skeleton: boxes of the demo cube's geometry in one colour, each a bone
// of its own hung on the skeleton's root or on one of the figure's joints, so that the figure moves as the
// animations pose the joints. Each box has a geometry of its own size, so that its bone carries no scale:
// an action's blend of the poses keeps rotations and places only. The joints take channels from
// kDemoJointChannel on (unless they name one a model reads) and the blocks from kDemoFigureChannel on, none
// of which a model reads.
#pragma once

#include "tools/archive/actionwriter.h"
#include "tools/archive/worldwriter.h"

#include <cstdint>
#include <vector>

namespace tvm_tools
{

inline constexpr uint8_t kDemoJointChannel = 190;
inline constexpr uint8_t kDemoFigureChannel = 200;

// A skeleton as it is written: its bones' keys in channel-list order (the root first), the channel map's
// entries, and the other items its bones draw with.
struct DemoSkeleton
{
    std::vector<uint32_t> keys;
    std::vector<ChannelMapEntry> channels;
    std::vector<uint32_t> items;
};

// What a bone hangs on: the bone of that index in the skeleton's list (0, the root), or the object itself.
inline constexpr uint8_t kDemoOnObject = 0xFF;

// A joint the figure's animations turn: where it stands from what it hangs on, turned by `degrees` about the
// unit axis `about` (none: not turned), on its channel (0: the next of kDemoJointChannel's), with the
// modifiers and more identity flags given.
struct DemoJoint
{
    uint8_t on;
    Vec3 at;
    Vec3 about{1.0f, 0.0f, 0.0f};
    float degrees = 0.0f;
    uint8_t channel = 0;
    std::vector<ModifierDesc> modifiers = {};
    uint32_t identity = 0; // more identity flags
};

// A joint's place and turn as its local matrix.
Matrix68 DemoJointMatrix(const DemoJoint& joint);

// One block of the figure: a box of the size, its centre where it stands from the bone it hangs on.
struct DemoBlock
{
    Vec3 at;
    Vec3 size;
    uint8_t on = 0;
};

// The figure: its joints, and its blocks in one colour (0xAABBGGRR) of the demo cube's material, written
// under the key. No blocks: the body shows nothing.
struct DemoFigure
{
    uint32_t materialKey = 0;
    uint32_t colour = 0;
    std::vector<DemoJoint> joints;
    std::vector<DemoBlock> blocks;
};

// A figure standing on the root, `height` tall and `halfWidth` either side of it, facing its sight (-y):
// legs, a body, arms, a head, and a brow before the head that shows where it looks.
DemoFigure DemoStandingFigure(uint32_t materialKey, uint32_t colour, float halfWidth, float height);

// Adds a bone under the key on the channel, hung on the skeleton's bone at index `on` or on the object.
void AddDemoSkeletonBone(WorldArchive& archive, DemoSkeleton& skeleton, uint32_t key, uint8_t channel, GaoDesc bone,
                         std::size_t on);
// Adds the figure's joints, then its blocks, as bones under keys from firstKey on, then the blocks'
// geometries under the keys after them, and its material.
void AddDemoFigure(WorldArchive& archive, DemoSkeleton& skeleton, const DemoFigure& figure, uint32_t firstKey);
// Writes the skeleton's channel map, its table reference and its key list under the keys; gives the items
// of the world's bin (those three, the bones and the other items).
std::vector<uint32_t> WriteDemoSkeleton(WorldArchive& archive, const DemoSkeleton& skeleton, uint32_t map,
                                        uint32_t tableRef, uint32_t table);

} // namespace tvm_tools
