/*
 * Drives effects of kind 6 and kind 20 through the automatic effect list and checks the puffs they
 * keep and the quads they draw. A test creates an effect, sets it up through numbered parameters
 * and a frame time, then renders the list; that same render ages, moves, emits and drops puffs.
 * Results are read from the effect's own record or from the recorded draws. A record goes away
 * with its effect, so the loops look at the list's head before reading one again.
 */
#include "engine/base/fasttables.h"
#include "engine/display/colour.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/world/gameobject.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace puffs_test
{
// Equal to the whole step kind 6 advances by, so one frame at this time moves such an effect one
// step.
constexpr float kFrame = 1.0f / 60.0f;

class Puffs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MATH_Init();
        fx.SetFrameTime(kFrame);
    }
    // GoogleTest runs this before the fixture's members are destroyed, so fx still exists while
    // the owners are removed.
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
    }

    // Kind 20 takes its direction from the owner during creation, so a test that checks it must
    // call SetMatrix before Make.
    std::int32_t Make(int kind, OBJ_GameObject* owner = nullptr)
    {
        const std::int32_t id = GFX_CreateEffect(fx.automatic(), kind, owner);
        GFX_SetEffectFlag(fx.automatic(), id, 0, 1);
        return id;
    }
    // The cast is unchecked: Record must match the kind passed to Make, GFX_PuffEmitter for 6 and
    // GFX_ExhaustStream for 20. An id that is not found gives null.
    template <class Record> Record* Data(std::int32_t id) const
    {
        GFX_Effect* effect = GFX_FindEffect(fx.automatic(), id);
        return effect ? static_cast<Record*>(effect->data) : nullptr;
    }
    void Frame() { GFX_RenderEffects(fx.automatic(), 0); }
    // The object is kept in m_objects and removed by TearDown, so a test must not remove it
    // itself.
    OBJ_GameObject* Owner()
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        object->fadeLevel = 1;
        m_objects.push_back(object);
        return object;
    }
    static void SetMatrix(OBJ_GameObject* object, const MATH_Vector& at, const MATH_Vector& sight)
    {
        MATH_Matrix& m = object->matrices[0];
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
        // Row 1 holds the negated sight: a sight of (0, 1, 0) is stored as (0, -1, 0), and the
        // stream's direction is expected to come out as (0, 1, 0) again.
        m.m[1][0] = -sight.x;
        m.m[1][1] = -sight.y;
        m.m[1][2] = -sight.z;
        m.m[2][0] = 0;
        m.m[2][1] = 0;
        m.m[2][2] = 1;
    }

    EffectsFixture fx;
    EffectDrawRecorder draws;
    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(Puffs, PuffsAreEmittedIntoTheirSlotsOnly)
{
    const std::int32_t id = Make(6);
    auto* e = Data<GFX_PuffEmitter>(id);
    EXPECT_EQ(e->life, 2.0f);
    EXPECT_EQ(e->birthColour, 0xFFFFFFFFu);
    // Writing 6103 emits one puff at once, without waiting for a frame.
    GFX_SetEffectIntParam(fx.automatic(), id, 6103, 0);
    EXPECT_EQ(e->live, 0) << "capacity 0: nothing";
    Frame();
    EXPECT_TRUE(draws.Take().empty());
    struct Row
    {
        std::int32_t capacity;
        std::int32_t kept;
    };
    // Capacity is clamped, not rejected: -3 becomes 0 and 1 << 30 becomes GFX_ITEM_CAP. The row of
    // 3 comes last because the emissions below rely on it.
    for (const Row row : {Row{-3, 0}, Row{1 << 30, GFX_ITEM_CAP}, Row{3, 3}})
    {
        GFX_SetEffectIntParam(fx.automatic(), id, 6100, row.capacity);
        EXPECT_EQ(e->capacity, row.kept) << row.capacity;
    }
    const float at[3] = {1, 2, 3};
    GFX_SetEffectVectorParam(fx.automatic(), id, 6200, at);
    // Five emissions meet three slots; the last two are dropped and overwrite nothing.
    for (int i = 0; i < 5; ++i)
    {
        GFX_SetEffectIntParam(fx.automatic(), id, 6103, 0);
    }
    EXPECT_EQ(e->live, 3);
    EXPECT_EQ(e->puffs[2].position.z, 3.0f);
    // A smaller capacity keeps the first slots and limits the live count.
    GFX_SetEffectIntParam(fx.automatic(), id, 6100, 2);
    EXPECT_EQ(e->live, 2);
    EXPECT_EQ(e->puffs[1].position.x, 1.0f);
}

TEST_F(Puffs, WholeStepsCarryTheRemainder)
{
    const std::int32_t id = Make(6);
    auto* e = Data<GFX_PuffEmitter>(id);
    GFX_SetEffectIntParam(fx.automatic(), id, 6100, 1);
    const float velocity[3] = {60, 0, 0};
    GFX_SetEffectVectorParam(fx.automatic(), id, 6201, velocity);
    GFX_SetEffectFloatParam(fx.automatic(), id, 6001, 1.0f);
    // A life of 100 keeps the puff alive through all the rows, even the capped one.
    GFX_SetEffectFloatParam(fx.automatic(), id, 6000, 100.0f);
    GFX_SetEffectIntParam(fx.automatic(), id, 6103, 0);
    struct Row
    {
        float dt;
        float x; // 1 unit per whole step
    };
    // With steps of 1/60, 0.01 is too short for one; a second 0.01 makes 0.02, one step with about
    // 0.0033 left. Adding 0.1 gives about 0.1033, six more steps and x = 7. The 1000 second frame
    // is cut to GFX_MAX_SUB_STEPS steps.
    const Row rows[] = {{0.01f, 0}, {0.01f, 1}, {0.1f, 7}, {1000.0f, 7 + GFX_MAX_SUB_STEPS}};
    for (const Row& row : rows)
    {
        fx.SetFrameTime(row.dt);
        Frame();
        EXPECT_NEAR(e->puffs[0].position.x, row.x, 1e-3f) << row.dt;
    }
}

TEST_F(Puffs, ExpiredPuffsAreReplacedByTheLast)
{
    const std::int32_t id = Make(6);
    auto* e = Data<GFX_PuffEmitter>(id);
    GFX_SetEffectIntParam(fx.automatic(), id, 6100, 3);
    for (int i = 0; i < 3; ++i)
    {
        e->puffs[i] = {{float(i), 0, 0}, {0, 0, 0}, 0.0f};
    }
    e->live = 3;
    // One step takes 1.99 to about 2.007, past the life of 2, so slots 0 and 1 expire while slot 2
    // only reaches 1/60.
    e->puffs[0].age = 1.99f;
    e->puffs[1].age = 1.99f;
    Frame();
    ASSERT_EQ(e->live, 1);
    EXPECT_EQ(e->puffs[0].position.x, 2.0f) << "the last moved in, then examined and kept";
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 1u);
    // Side 0.5 at age 1/60 of 2: h = M / 2, P - hR + hU first.
    const float m = 0.5f + 1.5f * (kFrame / 2.0f);
    EXPECT_NEAR(drawn[0].positions[0].x, 2.0f - m / 2, 1e-5f);
    EXPECT_NEAR(drawn[0].positions[0].y, m / 2, 1e-5f);
    EXPECT_EQ(drawn[0].faceVertices, (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(drawn[0].colours[0], DISP_ColorLerp(0xFFFFFFFF, 0, kFrame / 2.0f));
    // A life of 0: every puff goes at the next whole step, and nothing divides by it.
    GFX_SetEffectFloatParam(fx.automatic(), id, 6000, 0.0f);
    GFX_SetEffectIntParam(fx.automatic(), id, 6103, 0);
    Frame();
    EXPECT_EQ(e->live, 0);
}

TEST_F(Puffs, TheExhaustStreamLeavesItsOwner)
{
    OBJ_GameObject* owner = Owner();
    SetMatrix(owner, {1, 2, 3}, {0, 1, 0});
    const std::int32_t id = Make(20, owner);
    auto* s = Data<GFX_ExhaustStream>(id);
    EXPECT_FLOAT_EQ(s->direction.y, 1.0f) << "filled from the owner at create";
    GFX_SetEffectIntParam(fx.automatic(), id, 20100, 8);
    GFX_SetEffectFloatParam(fx.automatic(), id, 20002, 0.1f);
    // One interval of 0.1 fits into 0.12, so a single puff is emitted, and it already moves in its
    // first frame.
    fx.SetFrameTime(0.12f);
    Frame();
    ASSERT_EQ(s->live, 1);
    EXPECT_NEAR(s->puffs[0].position.y, 2.12f, 1e-5f) << "moved along its direction by speed x dt";
    // The owner turns: the next puff takes the new axes, the first keeps its own.
    SetMatrix(owner, {0, 0, 0}, {1, 0, 0});
    Frame();
    ASSERT_EQ(s->live, 2);
    EXPECT_FLOAT_EQ(s->puffs[0].direction.y, 1.0f);
    EXPECT_FLOAT_EQ(s->puffs[1].direction.x, 1.0f);
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 2u);
    // Two puffs with four corners each, in one draw.
    EXPECT_EQ(drawn[1].positions.size(), 8u);
    // 20100 = -1 stops it: it ends when its puffs have expired.
    GFX_SetEffectIntParam(fx.automatic(), id, 20100, -1);
    fx.SetFrameTime(1.0f);
    for (int i = 0; i < 8 && fx.automatic()->head; ++i)
    {
        Frame();
    }
    EXPECT_EQ(fx.automatic()->head, nullptr);
}

TEST_F(Puffs, AnIntervalOfZeroEmitsOnePuffAndEnds)
{
    OBJ_GameObject* owner = Owner();
    const auto playOut = [&]
    {
        const std::int32_t id = Make(20, owner);
        auto* s = Data<GFX_ExhaustStream>(id);
        GFX_SetEffectIntParam(fx.automatic(), id, 20100, 4);
        GFX_SetEffectFloatParam(fx.automatic(), id, 20002, 0.0f);
        GFX_SetEffectFloatParam(fx.automatic(), id, 20000, 0.1f);
        Frame();
        EXPECT_EQ(s->live, 1);
        int frames = 0;
        // The head is tested before s is read, because the record goes with the effect. Thirty
        // frames are half a second, well beyond the life of 0.1.
        while (fx.automatic()->head && frames++ < 30)
        {
            EXPECT_LE(s->live, 1);
            Frame();
        }
        EXPECT_EQ(fx.automatic()->head, nullptr);
    };
    // The first run sizes the shared geometry and the list's id bitmap; the second leaves nothing behind.
    playOut();
    // Taken after the first run, so that storage which outlives an effect is already counted.
    const std::int64_t baseline = EffectsFixture::LiveBlocks();
    playOut();
    EXPECT_EQ(EffectsFixture::LiveBlocks(), baseline) << "the puff array went with the block";
}

TEST_F(Puffs, AnOwnerlessStreamStopsAndEnds)
{
    // Created directly instead of through Owner(), since the test removes it itself and TearDown
    // would remove it a second time.
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    owner->fadeLevel = 1;
    const std::int32_t id = Make(20, owner);
    GFX_SetEffectIntParam(fx.automatic(), id, 20100, 4);
    GFX_SetEffectFloatParam(fx.automatic(), id, 20000, 0.5f);
    fx.SetFrameTime(0.25f);
    Frame();
    auto* s = Data<GFX_ExhaustStream>(id);
    EXPECT_EQ(s->live, 1);
    OBJ_GameObject_Remove(owner, 0);
    // Six frames of 0.25 cover 1.5 seconds, enough for the remaining puff to pass its life of 0.5
    // and the effect to end.
    for (int i = 0; i < 6 && fx.automatic()->head; ++i)
    {
        Frame();
        if (fx.automatic()->head)
        {
            EXPECT_LE(s->live, 1) << "no emission without the owner";
        }
    }
    EXPECT_EQ(fx.automatic()->head, nullptr);
    // Never given one: it ends at once.
    Make(20);
    Frame();
    Frame();
    EXPECT_EQ(fx.automatic()->head, nullptr);
}

} // namespace puffs_test
