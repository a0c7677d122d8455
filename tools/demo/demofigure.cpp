/*
 * Builds figures of boxes on a skeleton and writes the skeleton's tables. DemoSkeleton is the
 * state shared by the steps: AddDemoSkeletonBone appends to its keys and channels together, and a
 * bone's place in the keys is the index by which the channel map and later bones refer to it.
 * AddDemoFigure adds the joints, then the blocks, and notes the blocks' geometries and material as
 * further items. WriteDemoSkeleton comes last, as it writes the lists as they stand.
 */
#include "tools/demo/demofigure.h"

#include "tools/demo/democube.h"
#include "tools/demo/demovisual.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kChild = 0x400000;
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kDemoMatrixRotation = 4;
} // namespace

// Each block is given by its centre and full size: the lower pair, centred at 0.22 of the height
// and 0.44 high, stands on the ground. The order counts, since AddDemoFigure numbers the blocks'
// channels by it; a block inserted in the middle shifts those after it.
DemoFigure DemoStandingFigure(uint32_t materialKey, uint32_t colour, float halfWidth, float height)
{
    const float w = halfWidth, h = height;
    DemoFigure figure{materialKey, colour, {}, {}};
    for (const float side : {-1.0f, 1.0f})
    {
        figure.blocks.push_back({{side * 0.45f * w, 0.0f, 0.22f * h}, {0.5f * w, 0.5f * w, 0.44f * h}});
        figure.blocks.push_back({{side * 0.95f * w, 0.0f, 0.6f * h}, {0.35f * w, 0.35f * w, 0.36f * h}});
    }
    figure.blocks.push_back({{0.0f, 0.0f, 0.61f * h}, {1.5f * w, 0.8f * w, 0.34f * h}});
    figure.blocks.push_back({{0.0f, 0.0f, 0.87f * h}, {0.16f * h, 0.16f * h, 0.16f * h}});
    // The one block off the middle in y: it reaches 0.05 of the height beyond the block behind it
    // and so tells front from back.
    figure.blocks.push_back({{0.0f, -0.1f * h, 0.89f * h}, {0.12f * h, 0.06f * h, 0.04f * h}});
    return figure;
}

Matrix68 DemoJointMatrix(const DemoJoint& joint)
{
    Matrix68 matrix = Translation(joint.at.x, joint.at.y, joint.at.z);
    if (joint.degrees == 0.0f)
    {
        return matrix;
    }
    // Each row is its axis e turned about the unit axis n (the rows turn as TurnedAboutX turns them):
    // e cos + (n x e) sin + n (n . e)(1 - cos).
    const float turn = joint.degrees * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(turn), s = std::sin(turn);
    const Vec3 n = joint.about;
    // The axis must have length 1. For 90 degrees about z the rows become (0, 1, 0), (-1, 0, 0)
    // and (0, 0, 1): x turns to y.
    const Vec3 crosses[3] = {{0.0f, n.z, -n.y}, {-n.z, 0.0f, n.x}, {n.y, -n.x, 0.0f}};
    const float along[3] = {n.x, n.y, n.z};
    for (int row = 0; row < 3; ++row)
    {
        const float cross[3] = {crosses[row].x, crosses[row].y, crosses[row].z};
        for (int col = 0; col < 3; ++col)
        {
            matrix.m[4 * row + col] = (row == col ? c : 0.0f) + cross[col] * s + along[col] * along[row] * (1.0f - c);
        }
    }
    matrix.flags |= kDemoMatrixRotation;
    return matrix;
}

// The father is given by its index in the skeleton's keys, so it must have been added before; an
// unknown index throws before the lists or the archive change.
void AddDemoSkeletonBone(WorldArchive& archive, DemoSkeleton& skeleton, uint32_t key, uint8_t channel, GaoDesc bone,
                         std::size_t on)
{
    bone.identity |= kBase | (on == kDemoOnObject ? 0 : kChild);
    bone.fatherKey = on == kDemoOnObject ? kNoKey : skeleton.keys.at(on);
    // Must precede the push of the key: the size before it is the new bone's index.
    skeleton.channels.push_back({static_cast<uint8_t>(skeleton.keys.size()), channel, 0});
    skeleton.keys.push_back(key);
    archive.Add(key, WriteGao(bone, Form::Direct), WriteGao(bone, Form::Streamed));
}

void AddDemoFigure(WorldArchive& archive, DemoSkeleton& skeleton, const DemoFigure& figure, uint32_t firstKey)
{
    const auto ownChannels = static_cast<std::size_t>(
        std::count_if(figure.joints.begin(), figure.joints.end(), [](const DemoJoint& j) { return j.channel == 0; }));
    // Joints without a channel number upwards from kDemoJointChannel and must stop below the
    // blocks' first channel; the blocks' channels must fit a byte.
    if (ownChannels > kDemoFigureChannel - kDemoJointChannel || figure.blocks.size() > 0x100u - kDemoFigureChannel)
    {
        throw std::invalid_argument("a demo figure's joints and blocks fit their channels");
    }
    // Keys run on through joints, blocks and geometries: two joints and three blocks from key K
    // take K and K + 1, K + 2 to K + 4, and K + 5 to K + 7.
    uint32_t key = firstKey;
    uint8_t nextChannel = kDemoJointChannel;
    for (std::size_t i = 0; i < figure.joints.size(); ++i)
    {
        const DemoJoint& desc = figure.joints[i];
        GaoDesc joint;
        joint.identity = desc.identity;
        joint.local = DemoJointMatrix(desc);
        if (!desc.modifiers.empty())
        {
            joint.identity |= kExtended;
            joint.extended.modifiers = desc.modifiers;
        }
        // A joint with a channel of its own does not use up a number from the sequence.
        const uint8_t channel = desc.channel ? desc.channel : nextChannel++;
        AddDemoSkeletonBone(archive, skeleton, key++, channel, joint, desc.on);
    }
    const uint32_t firstGeometry = key + static_cast<uint32_t>(figure.blocks.size());
    for (std::size_t i = 0; i < figure.blocks.size(); ++i)
    {
        GaoDesc block;
        block.identity = kVisual;
        const Vec3 at = figure.blocks[i].at, size = figure.blocks[i].size;
        block.local = Translation(at.x, at.y, at.z);
        block.volume = {Vec3{-0.5f * size.x, -0.5f * size.y, -0.5f * size.z},
                        Vec3{0.5f * size.x, 0.5f * size.y, 0.5f * size.z}};
        const uint32_t geometry = firstGeometry + static_cast<uint32_t>(i);
        // The size is built into the geometry, so each block needs one of its own while all share
        // the material.
        archive.Add(geometry, WriteDemoCubeGeometry(Form::Direct, size), WriteDemoCubeGeometry(Form::Streamed, size));
        block.visual.graphicKey = geometry;
        block.visual.materialKey = figure.materialKey;
        block.visual.flags = kDemoVisualFlags;
        AddDemoSkeletonBone(archive, skeleton, key++, static_cast<uint8_t>(kDemoFigureChannel + i), block,
                            figure.blocks[i].on);
        // The bin in the order the blocks ask for their items: each its geometry, the first the material too.
        skeleton.items.push_back(geometry);
        if (i == 0)
        {
            archive.Add(figure.materialKey, WriteDemoCubeMaterial(Form::Direct, figure.colour),
                        WriteDemoCubeMaterial(Form::Streamed, figure.colour));
            skeleton.items.push_back(figure.materialKey);
        }
    }
}

// For a root with one block the result is the map, the reference, the table, the root, the block,
// its geometry and the material.
std::vector<uint32_t> WriteDemoSkeleton(WorldArchive& archive, const DemoSkeleton& skeleton, uint32_t map,
                                        uint32_t tableRef, uint32_t table)
{
    archive.Add(map, WriteChannelMap(skeleton.channels));
    archive.Add(tableRef, WriteTableRef(table, 0));
    archive.Add(table, WriteKeyList(skeleton.keys, Form::Direct), WriteKeyList(skeleton.keys, Form::Streamed));
    std::vector<uint32_t> items = {map, tableRef, table};
    items.insert(items.end(), skeleton.keys.begin(), skeleton.keys.end());
    items.insert(items.end(), skeleton.items.begin(), skeleton.items.end());
    return items;
}

} // namespace tvm_tools
