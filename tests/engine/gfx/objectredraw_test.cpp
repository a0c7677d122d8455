/*
 * Checks effect kind 17, which draws its owner a second time at a place of its own. The fixture
 * records geometry draws, and the tests run the normal effect pass and look at what was drawn and
 * where. The owner is changed for the draw and must come back as it was.
 */
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/objectredraw.h"
#include "engine/gfx/sharedgeometry.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace objectredraw_test
{
class ObjectRedraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GFX_EnsureSharedGeometry());
        fx.RecordGeometryDraws();
        id = GFX_CreateEffect(fx.automatic(), 17, &owner.object);
        ASSERT_GT(id, 0);
        node = GFX_FindEffect(fx.automatic(), id);
        TakeDisplayOutput();
    }

    // Adds placement flags without clearing old ones, so a caller that switches modes must clear
    // 0x0300 first. The vector goes in as three floats from the address of x.
    void Place(std::uint16_t nodeFlags, MATH_Vector at)
    {
        node->flags |= nodeFlags;
        GFX_SetEffectVectorParam(fx.automatic(), id, 17200, &at.x);
    }

    // The owner's draws in one pass.
    std::vector<GeometryDraw> Pass()
    {
        fx.geometryDraws().clear();
        GFX_RenderEffects(fx.automatic(), 0);
        return fx.geometryDraws();
    }

    EffectsFixture fx{0, 0, 640, 480};
    EffectOwner owner{{1, 2, 3}};
    std::int32_t id = 0;
    GFX_Effect* node = nullptr;
};

TEST_F(ObjectRedraw, AnOwnerWithNothingToDrawIsRefused)
{
    EXPECT_EQ(GFX_CreateObjectRedraw(nullptr), nullptr);
    EffectOwner bare;
    bare.object.identityFlags = OBJ_ID_BASE_DATA;
    EXPECT_EQ(GFX_CreateEffect(fx.automatic(), 17, &bare.object), -1);
    // The fixture's own effect has a drawable owner and starts at that owner's place, (1, 2, 3).
    EXPECT_EQ(static_cast<GFX_ObjectRedraw*>(node->data)->position.x, 1.0f);
}

TEST_F(ObjectRedraw, PlacedByOffsetScreenPointOrWorldPoint)
{
    struct Row
    {
        const char* name;
        std::uint16_t nodeFlags;
        MATH_Vector vector;
        MATH_Vector drawnAt;
    };
    // The offset is added to the owner's (1, 2, 3); the screen point is a fraction of 640 x 480,
    // with its depth kept.
    const Row rows[] = {
        {"offset", 0x0100, {1, 1, 1}, {2, 3, 4}},
        {"screen point", 0x0200, {0.5f, 0.5f, 10}, {320, 240, 10}},
        {"world point", 0, {7, 8, 9}, {7, 8, 9}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        node->flags &= ~0x0300;
        Place(row.nodeFlags, row.vector);
        // A fade level of 0 must not stop the redraw, and the 0 must be back afterwards.
        owner.object.fadeLevel = 0;
        const MATH_Matrix before = owner.matrix;
        const std::uint32_t flags = owner.object.secondFlags;
        const std::vector<GeometryDraw> draws = Pass();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].object, &owner.object);
        EXPECT_FLOAT_EQ(draws[0].place.x, row.drawnAt.x);
        EXPECT_FLOAT_EQ(draws[0].place.y, row.drawnAt.y);
        EXPECT_FLOAT_EQ(draws[0].place.z, row.drawnAt.z);
        EXPECT_EQ(draws[0].display, 1);
        // Bit 0x2 is set during the draw alone.
        EXPECT_EQ(draws[0].secondFlags, flags | 0x2);
        EXPECT_EQ(std::memcmp(&owner.matrix, &before, sizeof before), 0);
        EXPECT_EQ(owner.object.fadeLevel, 0);
        EXPECT_EQ(owner.object.secondFlags, flags);
    }
}

// The object pass raises AI events 0 and 1 around a scripted object's draw; the redraw must not, since a
// script run from there could delete effects under the pass.
TEST_F(ObjectRedraw, AScriptedOwnerIsDrawnWithoutAiEvents)
{
    owner.object.identityFlags |= OBJ_ID_AI;
    // Any non-null pointer will do, as no script may run; it is cleared again before the owner is
    // destroyed.
    owner.extended.ai = reinterpret_cast<AI_Instance*>(&owner);
    ASSERT_EQ(Pass().size(), 1u);
    EXPECT_TRUE(TakeDisplayOutput().empty());
    owner.extended.ai = nullptr;
}

TEST_F(ObjectRedraw, AForgottenOwnerIsNotDrawn)
{
    GFX_ForgetObject(&owner.object);
    EXPECT_EQ(static_cast<GFX_ObjectRedraw*>(node->data)->owner, nullptr);
    EXPECT_TRUE(Pass().empty());
}

} // namespace objectredraw_test
