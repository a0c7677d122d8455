#include "tools/demo/demofigure.h"

#include "tools/demo/democube.h"
#include "tools/demo/demovisual.h"

#include <stdexcept>

namespace tvm_tools
{
namespace
{
constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kChild = 0x400000;
} // namespace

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
    figure.blocks.push_back({{0.0f, -0.1f * h, 0.89f * h}, {0.12f * h, 0.06f * h, 0.04f * h}});
    return figure;
}

void AddDemoSkeletonBone(WorldArchive& archive, DemoSkeleton& skeleton, uint32_t key, uint8_t channel, GaoDesc bone,
                         std::size_t on)
{
    bone.identity |= kBase | (on == kDemoOnObject ? 0 : kChild);
    bone.fatherKey = on == kDemoOnObject ? kNoKey : skeleton.keys.at(on);
    skeleton.channels.push_back({static_cast<uint8_t>(skeleton.keys.size()), channel, 0});
    skeleton.keys.push_back(key);
    archive.Add(key, WriteGao(bone, Form::Direct), WriteGao(bone, Form::Streamed));
}

void AddDemoFigure(WorldArchive& archive, DemoSkeleton& skeleton, const DemoFigure& figure, uint32_t firstKey)
{
    if (figure.joints.size() > kDemoFigureChannel - kDemoJointChannel ||
        figure.blocks.size() > 0x100u - kDemoFigureChannel)
    {
        throw std::invalid_argument("a demo figure's joints and blocks fit their channels");
    }
    uint32_t key = firstKey;
    for (std::size_t i = 0; i < figure.joints.size(); ++i)
    {
        GaoDesc joint;
        const Vec3 at = figure.joints[i].at;
        joint.local = Translation(at.x, at.y, at.z);
        AddDemoSkeletonBone(archive, skeleton, key++, static_cast<uint8_t>(kDemoJointChannel + i), joint,
                            figure.joints[i].on);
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
