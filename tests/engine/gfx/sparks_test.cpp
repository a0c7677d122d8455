/*
 * Checks the spark fountain from its parts up to whole frames: stretching a streak, moving sparks
 * and writing their vertices, emitting, and rendering through the effect list. The sparks in use
 * fill the front of the slot array, `live` of them, with no gaps. Tests of single functions use a
 * FountainBlock and must allocate its slots before they touch a spark. Tests of whole frames
 * create an effect in the automatic list, advance it by rendering, and read the recorded draws, in
 * which a spark takes four vertices.
 */
#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/fasttables.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/gfx/sparks.h"
#include "engine/world/gameobject.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace sparks_test
{
constexpr float kFrame = 1.0f / 60.0f;

bool Finite(const MATH_Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A fountain record outside any effect list, freed as the kind and the manager free it.
struct FountainBlock
{
    FountainBlock() : f(static_cast<GFX_SparkFountain*>(GFX_CreateSparkFountain(nullptr))) {}
    ~FountainBlock()
    {
        // The kind's function needs the record to find what it frees, so it runs before the
        // record's own block goes back to the allocator.
        GFX_FreeSparkFountain(nullptr, f);
        MEM_GetDefaultAllocator()->Free(f);
    }
    // A copy would hold the same pointer and free it a second time.
    FountainBlock(const FountainBlock&) = delete;
    FountainBlock& operator=(const FountainBlock&) = delete;
    GFX_SparkFountain* f;
};

class SparkFountains : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MATH_Init();
        fx.SetFrameTime(kFrame);
    }

    // An active fountain with `count` slots wanted.
    std::int32_t Fountain(std::int32_t count, OBJ_GameObject* owner = nullptr)
    {
        const std::int32_t id = GFX_CreateEffect(fx.automatic(), 9, owner);
        GFX_SetEffectIntParam(fx.automatic(), id, 9100, count);
        GFX_SetEffectFlag(fx.automatic(), id, 0, 1);
        return id;
    }
    // Gives null once the effect has left the list. A pointer taken earlier must not be used after
    // that.
    GFX_SparkFountain* Data(std::int32_t id) const
    {
        GFX_Effect* effect = GFX_FindEffect(fx.automatic(), id);
        return effect ? static_cast<GFX_SparkFountain*>(effect->data) : nullptr;
    }
    void Frame() { GFX_RenderEffects(fx.automatic(), 0); }

    EffectsFixture fx;
    EffectDrawRecorder draws;
};

TEST_F(SparkFountains, TheStretchModes)
{
    struct Row
    {
        int mode;
        float k;
        float ax;
        float bx;
        float width;
    };
    // The last segment runs from A = (1, 0, 0) to B = (0, 0, 0).
    const float root3 = std::sqrt(3.0f);
    const Row rows[] = {
        {0, 1, 1, 0, 1},      {1, 1, 1, 0, 1},     {2, 1, 1, 0, 1}, {3, 1, 1, 0, 1},  {0, 3, 1, -2, root3},
        {1, 3, 2, -1, root3}, {2, 3, 3, 0, root3}, {3, 3, 1, 0, 1}, {0, -1, 1, 2, 0}, // a negative stretch: no width
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode * 10 + row.k);
        // With k = 3 the unit streak becomes 3 long. Mode 0 keeps A, so B = 1 - 3 = -2. Mode 1
        // keeps the middle, 0.5 - 1.5 = -1 and 0.5 + 1.5 = 2. Mode 2 keeps B, and mode 3 does not
        // stretch. The width is the length before stretching times the root of k, so a negative k
        // has to give 0 instead of the NaN of its root.
        const GFX_StretchedStreak s = GFX_StretchStreak({1, 0, 0}, {0, 0, 0}, row.k, row.mode, 2.0f);
        EXPECT_FLOAT_EQ(s.a.x, row.ax);
        EXPECT_FLOAT_EQ(s.b.x, row.bx);
        EXPECT_NEAR(s.width, row.width, 2e-3f);
    }
    // A long streak is capped at the maximum width.
    EXPECT_EQ(GFX_StretchStreak({3, 0, 0}, {0, 0, 0}, 1, 0, 2.0f).width, 2.0f);
}

// The step writes each live spark's streak into the vertices its quad takes: A into 4n, width and colour
// into 4n+1, B into 4n+2. A spark that expires gives its slot (and vertices) to the last live spark.
TEST_F(SparkFountains, TheStepWritesTheStreaksIntoTheQuadVertices)
{
    struct Row
    {
        int mode;
        float k;
        MATH_Vector a;
        MATH_Vector b;
        float width;
    };
    // No acceleration, no drag: in 0.01 s the spark at (1, 0, 0) going (0, 0, 50) moves to (1, 0, 0.5).
    const Row rows[] = {
        {0, 1, {1, 0, 0}, {1, 0, 0.5f}, 0.5f},    {0, 3, {1, 0, 0}, {1, 0, 1.5f}, 0.866f},
        {2, 3, {1, 0, -1}, {1, 0, 0.5f}, 0.866f}, {1, 3, {1, 0, -0.5f}, {1, 0, 1}, 0.866f},
        {3, 3, {1, 0, 0}, {1, 0, 0.5f}, 0.5f},
    };
    // The streak runs from the spark's old position to its new one and is 0.5 long. Stretched by 3
    // it is 1.5 long: mode 2 keeps the new end, 0.5 - 1.5 = -1, and mode 1 the middle, 0.25 - 0.75
    // = -0.5. The width is 0.5 * sqrt(3) = 0.866.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mode * 10 + row.k);
        FountainBlock block;
        GFX_SparkFountain* f = block.f;
        f->slotsWanted = 2;
        // Allocates the slots according to slotsWanted, so it must come after that is set and
        // before sparks are written.
        GFX_SparkFountain_Slots(f);
        f->acceleration = {0, 0, 0};
        f->drag = 1.0f;
        // The same field carries the stretch mode and the GFX_SPARK_ flags, so this assignment
        // also clears the flags.
        f->mode = row.mode;
        f->stretch = row.k;
        f->colour = 0xFF102030;
        f->live = 2;
        // The first expires; the second takes its slot.
        f->sparks[0] = {0, {5, 5, 5}, {0, 0, 1}, 0.001f, 0.0f};
        f->sparks[1] = {0, {1, 0, 0}, {0, 0, 50}, 1.0f, 0.0f};
        MATH_Vector vertices[8];
        // A value no streak here produces, so that an untouched vertex can be told from a written
        // one.
        for (MATH_Vector& v : vertices)
        {
            v = {-7, -7, -7};
        }
        GFX_SparkFountain_Step(f, 0.01f, vertices);
        ASSERT_EQ(f->live, 1);
        EXPECT_NEAR(vertices[0].x, row.a.x, 1e-5f);
        EXPECT_NEAR(vertices[0].z, row.a.z, 1e-5f);
        EXPECT_NEAR(vertices[1].x, row.width, 2e-3f);
        // The colour travels as raw bits inside a float and is compared as bits; read as a number
        // it would mean nothing.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(vertices[1].y), 0xFF102030u);
        EXPECT_NEAR(vertices[2].x, row.b.x, 1e-5f);
        EXPECT_NEAR(vertices[2].z, row.b.z, 1e-5f);
        EXPECT_EQ(vertices[3].x, -7.0f) << "the fourth vertex is the quad's, not the step's";
        EXPECT_EQ(vertices[4].x, -7.0f) << "nothing for the expired spark's old place";
    }
}

TEST_F(SparkFountains, LaunchDirectionsAcrossTheAxis)
{
    struct Row
    {
        MATH_Vector axis;
        float halfAngle;
    };
    // A direction across the axis is usually built from a cross product, which is zero when the
    // two vectors are parallel. Trying both z and x guards against a helper direction that fails
    // for one of them.
    const Row rows[] = {{{0, 0, 1}, 0.0f}, {{1, 0, 0}, 0.0f}, {{1, 0, 0}, 0.7f}, {{0, 0, 1}, 0.7f}, {{0, 0, 0}, 0.7f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.axis.x * 10 + row.halfAngle);
        FountainBlock block;
        GFX_SparkFountain* f = block.f;
        f->axis = row.axis;
        f->coneHalfAngle = row.halfAngle;
        // Equal limits take the chance out of the speed, so the length of each velocity is known.
        f->speedMin = f->speedMax = 3.0f;
        // An interval of 0 fills all free slots in a single call.
        f->interval = 0.0f;
        f->slotsWanted = 16;
        GFX_SparkFountain_Slots(f);
        GFX_SparkFountain_Emit(f, kFrame);
        ASSERT_EQ(f->live, 16);
        for (int n = 0; n < f->live; ++n)
        {
            const MATH_Vector v = f->sparks[n].velocity;
            ASSERT_TRUE(Finite(v));
            if (MATH_Vec3IsZero(&row.axis))
            {
                EXPECT_TRUE(MATH_Vec3IsZero(&v)) << "a zero axis throws nothing anywhere";
                continue;
            }
            EXPECT_NEAR(MATH_Vec3Length(&v), 3.0f, 1e-2f) << "the side axes are unit and across the axis";
            const float along = MATH_Vec3Dot(&v, &row.axis);
            if (row.halfAngle == 0.0f)
            {
                EXPECT_NEAR(along, 3.0f, 1e-3f) << "half-angle 0: along the axis";
            }
            else
            {
                // At the edge of the cone the part along the axis is 3 * cos(0.7), about 2.29, and
                // nearer the axis it is larger.
                EXPECT_GE(along, 3.0f * std::cos(row.halfAngle) - 1e-2f);
            }
        }
    }
}

TEST_F(SparkFountains, OneBurstFillsEverySlotThenEnds)
{
    const std::int32_t id = Fountain(6);
    GFX_SparkFountain* f = Data(id);
    f->mode = GFX_SPARK_ONE_BURST;
    f->interval = 0.0f;
    // Equal limits give all six sparks the same life of 0.2 s, which is about 12 frames of 1/60 s.
    f->lifeMin = f->lifeMax = 0.2f;
    Frame();
    EXPECT_EQ(f->live, 6);
    EXPECT_TRUE(f->mode & GFX_SPARK_NO_EMISSION);
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].positions.size(), 24u);
    EXPECT_EQ(drawn[0].faceVertices[3], 2) << "triangles (0,1,2) and (2,3,0)";
    int frames = 0;
    // Tests the list and not `f`, which is no longer valid once the effect is removed. The limit
    // of 60 keeps a fountain that does not end from hanging the test.
    while (fx.automatic()->head && frames++ < 60)
    {
        Frame();
    }
    EXPECT_EQ(fx.automatic()->head, nullptr);
    EXPECT_GT(frames, 10);
}

TEST_F(SparkFountains, ReignitionGivesASecondFadingLife)
{
    struct Row
    {
        float min;
        float max;
        int live;
    };
    for (const Row row : {Row{0, 0, 0}, Row{-1, -1, 0}, Row{1, 1, 1}})
    {
        SCOPED_TRACE(row.max);
        FountainBlock block;
        GFX_SparkFountain* f = block.f;
        f->slotsWanted = 1;
        GFX_SparkFountain_Slots(f);
        f->mode = GFX_SPARK_REIGNITION;
        f->reignitionMin = row.min;
        f->reignitionMax = row.max;
        f->colour = 0xFF8040C0;
        f->live = 1;
        f->sparks[0] = {0, {0, 0, 0}, {0, 0, 1}, 0.01f, 0.0f};
        MATH_Vector vertices[4] = {};
        // The step overshoots the life of 0.01 s by 0.01. Reignition adds the new life to that
        // remainder: 1 - 0.01 = 0.99 lives on, while 0 or -1 leaves nothing and the spark goes.
        GFX_SparkFountain_Step(f, 0.02f, vertices);
        EXPECT_EQ(f->live, row.live);
        if (row.live)
        {
            EXPECT_FLOAT_EQ(f->sparks[0].life, 0.99f);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(vertices[1].y), DISP_ColorScale(0xFF8040C0, 0.99f));
            // Its second expiry removes it.
            GFX_SparkFountain_Step(f, 1.0f, nullptr);
            // The step of 1.0 s exceeds the 0.99 s left, and reignition does not happen twice. No
            // vertices are passed, as no spark survives to write any.
            EXPECT_EQ(f->live, 0);
        }
    }
}

TEST_F(SparkFountains, ASparkAlongTheViewRayHasNoWidth)
{
    FountainBlock block;
    GFX_SparkFountain* f = block.f;
    f->slotsWanted = 1;
    f->acceleration = {0, 0, 0};
    f->drag = 1.0f;
    GFX_SparkFountain_Slots(f);
    f->timer = 10.0f;
    f->live = 1;
    // The camera sits at the origin: the spark flies straight away from it.
    f->sparks[0] = {0, {0, 0, 10}, {0, 0, 5}, 5.0f, 0.0f};
    // The render function takes the effect along with its record, so one is built here outside any
    // list. The record still belongs to `block`, which frees it.
    GFX_Effect effect{9, GFX_EF_ACTIVE, 1, f, nullptr, nullptr, nullptr, 1.0f};
    // Outside a pass: the shared object is drawn at once, as in the effect pass.
    fx.display->renderStateFlags |= 0x8;
    EXPECT_EQ(GFX_RenderSparkFountain(&effect, f), 1);
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 1u);
    // A streak gets its width across both its own direction and the ray from the camera. Here the
    // two are parallel, so no such direction exists and normalising it could give NaN. The quad
    // must collapse onto the z axis instead.
    for (const MATH_Vector& v : drawn[0].positions)
    {
        EXPECT_TRUE(Finite(v));
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
    }
}

TEST_F(SparkFountains, SlotCountsAreCheckedToWhatOneDrawHolds)
{
    struct Row
    {
        std::int32_t wanted;
        std::int32_t slots;
    };
    // A negative count gives no slots and a huge one is cut to the cap before it can overflow a
    // size. Having no slots does not finish the effect.
    for (const Row row : {Row{-5, 0}, Row{0, 0}, Row{1 << 30, GFX_SPARK_SLOT_CAP}, Row{7, 7}})
    {
        const std::int32_t id = Fountain(row.wanted);
        Frame();
        EXPECT_EQ(Data(id)->slotsAllocated, row.slots) << row.wanted;
        EXPECT_FALSE(GFX_FindEffect(fx.automatic(), id)->flags & GFX_EF_FINISHED);
        // Empties the list, so that the next row's fountain is alone in it.
        GFX_DestroyAllEffects(fx.automatic(), 0);
    }
    draws.Take();
    // 5000 wanted: as many as one draw holds, all drawn at once.
    const std::int32_t id = Fountain(5000);
    Data(id)->interval = 0.0f;
    Frame();
    EXPECT_EQ(Data(id)->live, GFX_SPARK_SLOT_CAP);
    const std::vector<EffectDraw> drawn = draws.Take();
    ASSERT_EQ(drawn.size(), 1u);
    // 3750 quads of four vertices, which is also the largest vertex count the shared geometry
    // accepts.
    EXPECT_EQ(drawn[0].positions.size(), 15000u);
    // Fewer wanted later: the live sparks shrink with the slots.
    GFX_SetEffectIntParam(fx.automatic(), id, 9100, 10);
    Frame();
    // The live count has to follow the smaller array, or later steps would read past its end.
    EXPECT_EQ(Data(id)->live, 10);
    EXPECT_EQ(draws.Take()[0].positions.size(), 40u);
}

TEST_F(SparkFountains, TheOwnerDecidesTheDrawAndLongFramesStayBounded)
{
    OBJ_GameObject* hidden = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    // A fade level of 0 makes the owner count as hidden.
    hidden->fadeLevel = 0;
    const std::int32_t id = Fountain(4, hidden);
    Data(id)->interval = 0.0f;
    Frame();
    EXPECT_TRUE(draws.Take().empty());
    EXPECT_EQ(Data(id)->live, 4) << "emitted and moved all the same";
    // The fountain outlives its owner and goes on without one.
    OBJ_GameObject_Remove(hidden, 0);
    Frame();
    EXPECT_EQ(draws.Take().size(), 1u) << "ownerless counts as shown";
    fx.SetFrameTime(1e6f);
    // Lives of 1e7 s outlast the frame of 1e6 s, so sparks launched with them are not removed by
    // age before their positions are checked.
    Data(id)->lifeMin = Data(id)->lifeMax = 1e7f;
    Frame();
    for (int n = 0; n < Data(id)->live; ++n)
    {
        EXPECT_TRUE(Finite(Data(id)->sparks[n].position));
    }
}

} // namespace sparks_test
