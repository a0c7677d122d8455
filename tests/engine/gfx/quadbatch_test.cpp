#include "engine/display/geometry.h"
#include "engine/gfx/quadbatch.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace quadbatch_test
{
// The face vertices a batch of `items` items of a shape must draw.
std::vector<std::uint16_t> Pattern(const GFX_ItemShape& shape, int items)
{
    std::vector<std::uint16_t> out;
    for (int item = 0; item < items; ++item)
    {
        for (int k = 0; k < 3 * shape.triangles; ++k)
        {
            out.push_back(static_cast<std::uint16_t>(shape.corners * item + shape.faces[k]));
        }
    }
    return out;
}

void DrawBatch(const GFX_ItemShape& shape, int items)
{
    GFX_QuadBatch batch = GFX_QuadBatch_Begin(items, 0, true, shape);
    for (int i = 0; i < items; ++i)
    {
        if (MATH_Vector* v = GFX_QuadBatch_Add(&batch, 0xFF00FF00))
        {
            std::fill_n(v, shape.corners, MATH_Vector{1, 2, 3});
        }
    }
    GFX_QuadBatch_End(&batch);
}

// Another writer of the shared geometry: its own reservation, faces all 0 and other coordinates.
void ForeignDraw()
{
    ASSERT_TRUE(GFX_ReserveSharedGeometry1(12, 4, 8, true));
    DISP_Geometry* g = GFX_SharedGeometry();
    std::fill_n(g->coordinates, 8, 0.5f);
    std::fill_n(g->elements[0].faces, 8, DISP_Face{{0, 0, 0}, {0, 0, 0}, 0});
}

class QuadBatches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.display->renderStateFlags |= 0x8;
    }
    EffectsFixture fx;
    EffectDrawRecorder draws;
};

// Successive batches keep the faces and texture coordinates the last one wrote only while nothing
// else reserved the shared geometry; each row's second batch must draw its own pattern all the same.
TEST_F(QuadBatches, EveryDrawHasItsOwnFacesWhateverCameBefore)
{
    struct Row
    {
        std::string name;
        GFX_ItemShape first;
        int firstItems;
        std::function<void()> between;
        GFX_ItemShape second;
        int secondItems;
    };
    const Row rows[] = {
        {"same shape, fewer items", GFX_QUAD_FAN, 3, nullptr, GFX_QUAD_FAN, 2},
        {"same shape, more items", GFX_QUAD_FAN, 2, nullptr, GFX_QUAD_FAN, 5},
        {"another shape", GFX_QUAD_FAN, 2, nullptr, GFX_QUAD_SPLIT, 2},
        {"triangles after quads", GFX_QUAD_SPLIT, 2, nullptr, GFX_TRIANGLE, 3},
        {"another writer between", GFX_QUAD_FAN, 2, ForeignDraw, GFX_QUAD_FAN, 2},
        {"the pair rebuilt between", GFX_QUAD_FAN, 2, [] { GFX_FreeSharedGeometry(); }, GFX_QUAD_FAN, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        DrawBatch(row.first, row.firstItems);
        if (row.between)
        {
            row.between();
        }
        draws.Take();
        DrawBatch(row.second, row.secondItems);
        const std::vector<EffectDraw> taken = draws.Take();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].faceVertices, Pattern(row.second, row.secondItems));
        const float quad[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        EXPECT_EQ(taken[0].coordinates, std::vector<float>(quad, quad + 2 * row.second.corners));
        EXPECT_EQ(taken[0].colours, std::vector<std::uint32_t>(row.second.corners * row.secondItems, 0xFF00FF00));
    }
}

} // namespace quadbatch_test
