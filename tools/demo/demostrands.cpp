#include "tools/demo/demostrands.h"

#include "tools/archive/modifierblocks.h"
#include "tools/archive/simblocks.h"
#include "tools/demo/demovisual.h"

namespace tvm_tools
{
namespace
{
// A group is a table reference naming the list of its objects.
constexpr uint32_t kBeadGroup = 0x0E001311;
constexpr uint32_t kBeadList = 0x0E00132A;
constexpr uint32_t kKnotGroup = 0x0E001331;
constexpr uint32_t kKnotList = 0x0E00133A;

constexpr uint32_t kBase = 0x1000;
constexpr uint32_t kVisual = 0x4000;
constexpr uint32_t kExtended = 0x2000;
constexpr uint32_t kGroup = 0x800000;
constexpr uint32_t kAttached = 0x400000;
constexpr uint32_t kStrandType = 18;
constexpr uint32_t kRopeType = 20;
constexpr uint32_t kInBroadPhase = 0x80 | 0x40000;
constexpr uint32_t kWantsPairList = 0x100000;
constexpr uint32_t kStrandFixed = 1;
constexpr uint32_t kRopeFixed = 1;
constexpr uint32_t kRopeFree = 0;

constexpr float kCurtainX = -7.0f;
constexpr float kCurtainTop = 1.6f;
constexpr float kCurtainRowStep = 0.3f;
constexpr float kCurtainColumnStep = 0.5f;
// Gust's field, at the rope's root, moves the rope with this share of its force.
constexpr float kRopeForceScale = 1.0f;
// Beads and knots are the demo cube at a tenth of its size.
constexpr float kBeadScale = 0.1f;

// An object of the group at the point, drawn as a small cube.
GaoDesc Bead(const char* name, const Vec3& at, uint32_t graphicKey, uint32_t materialKey)
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | kVisual;
    d.secondMask = kSecondShownToFirstView;
    d.matrix = Translation(at.x, at.y, at.z);
    for (int row = 0; row < 3; ++row)
    {
        d.matrix.m[static_cast<std::size_t>(row * 4 + row)] = kBeadScale;
    }
    d.volume = {Vec3{-0.05f, -0.05f, -0.05f}, Vec3{0.05f, 0.05f, 0.05f}};
    d.visual.graphicKey = graphicKey;
    d.visual.materialKey = materialKey;
    d.visual.flags = kDemoVisualFlags;
    return d;
}

// The owner of a group-driven modifier: no visual, its group and one record (each type picks its pass).
GaoDesc Owner(const char* name, const Vec3& at, uint32_t groupKey, uint32_t type, ModifierBlockWriter block)
{
    GaoDesc d;
    d.name = name;
    d.identity = kBase | kExtended | kGroup;
    d.matrix = Translation(at.x, at.y, at.z);
    d.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    d.extended.groupKey = groupKey;
    d.extended.modifiers = {{type, 0, 0, std::move(block), {}}};
    return d;
}

void Add(WorldArchive& archive, uint32_t key, const GaoDesc& d)
{
    archive.Add(key, WriteGao(d, Form::Direct), WriteGao(d, Form::Streamed));
}

StrandBlockDesc CurtainBlock()
{
    StrandBlockDesc strand;
    const auto index = [](int column, int row) { return static_cast<uint32_t>(row * kDemoCurtainColumns + column); };
    for (int row = 0; row < kDemoCurtainRows; ++row)
    {
        for (int column = 0; column < kDemoCurtainColumns; ++column)
        {
            strand.points.push_back({row == 0 ? kStrandFixed : 0, index(column, row),
                                     0.25f * static_cast<float>(column), 0.25f * static_cast<float>(row), 0});
            if (row + 1 < kDemoCurtainRows)
            {
                strand.links.push_back({index(column, row), index(column, row + 1), kCurtainRowStep});
            }
            if (column + 1 < kDemoCurtainColumns)
            {
                strand.links.push_back({index(column, row), index(column + 1, row), kCurtainColumnStep});
            }
        }
    }
    strand.planes = {{}};
    return strand;
}

RopeBlockDesc RopeBlock()
{
    RopeBlockDesc rope;
    rope.segmentLength = kDemoRopeSegmentLength;
    rope.forceScale = kRopeForceScale;
    for (uint32_t i = 0; i < kDemoRopeSegments; ++i)
    {
        rope.segments.push_back({i == 0 ? kRopeFixed : kRopeFree, i});
    }
    return rope;
}
} // namespace

Vec3 DemoCurtainPoint(int column, int row)
{
    return {kCurtainX, -5.75f + kCurtainColumnStep * static_cast<float>(column),
            kCurtainTop - kCurtainRowStep * static_cast<float>(row)};
}

std::vector<uint32_t> AddDemoStrands(WorldArchive& archive, uint32_t cubeGraphicKey, uint32_t cubeMaterialKey)
{
    std::vector<uint32_t> keys = {kDemoCurtain, kDemoRope};
    std::vector<uint32_t> beads;
    for (int row = 0; row < kDemoCurtainRows; ++row)
    {
        for (int column = 0; column < kDemoCurtainColumns; ++column)
        {
            const uint32_t key = kDemoFirstBead + static_cast<uint32_t>(beads.size());
            Add(archive, key, Bead("bead", DemoCurtainPoint(column, row), cubeGraphicKey, cubeMaterialKey));
            beads.push_back(key);
        }
    }
    std::vector<uint32_t> knots;
    for (int i = 0; i < kDemoRopeSegments; ++i)
    {
        const uint32_t key = kDemoFirstKnot + static_cast<uint32_t>(i);
        const float below = kDemoRopeSegmentLength * static_cast<float>(i);
        GaoDesc knot =
            Bead("knot", {kDemoRopeTop.x, kDemoRopeTop.y, kDemoRopeTop.z - below}, cubeGraphicKey, cubeMaterialKey);
        knot.identity |= kAttached;
        knot.fatherKey = kDemoRope;
        knot.local = knot.matrix;
        knot.local.m[14] = -below;
        knot.local.m[12] = knot.local.m[13] = 0.0f;
        Add(archive, key, knot);
        knots.push_back(key);
    }
    archive.Add(kBeadGroup, WriteTableRef(kBeadList, 0));
    archive.Add(kBeadList, WriteKeyList(beads, Form::Direct), WriteKeyList(beads, Form::Streamed));
    archive.Add(kKnotGroup, WriteTableRef(kKnotList, 0));
    archive.Add(kKnotList, WriteKeyList(knots, Form::Direct), WriteKeyList(knots, Form::Streamed));
    GaoDesc curtain = Owner("curtain", {0.0f, 0.0f, 0.0f}, kBeadGroup, kStrandType, StrandBlock(CurtainBlock()));
    // The strand runs in the display pass, so its owner stands at the camera's place, where the main
    // world's fade threshold shows it, with a box that reaches from there over the curtain: in the broad
    // phase with a pair list, the box meets the ball as it passes.
    const Vec3 low = DemoCurtainPoint(0, kDemoCurtainRows - 1);
    const Vec3 high = DemoCurtainPoint(kDemoCurtainColumns - 1, 0);
    curtain.volume = {Vec3{low.x - 0.5f, low.y - 0.5f, 0.0f}, Vec3{0.5f, 0.5f, high.z + 0.2f}};
    curtain.secondMask = kInBroadPhase | kWantsPairList;
    Add(archive, kDemoCurtain, curtain);
    Add(archive, kDemoRope,
        Owner("rope", kDemoRopeTop, kKnotGroup, kRopeType, WordsBlock(RopeBlockWords(RopeBlock()))));
    keys.insert(keys.end(), beads.begin(), beads.end());
    keys.insert(keys.end(), knots.begin(), knots.end());
    return keys;
}

} // namespace tvm_tools
