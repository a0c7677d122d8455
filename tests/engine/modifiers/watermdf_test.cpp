// The water surface: its block and the values that replace the stored ones, refusals of cut blocks, the
// lattice that builds the patches (and the ones that do not), sizes shared by neighbours, the frame step
// (time clamp, rain, impacts, playback, far patches), the exchanges between patches, the draw's heights,
// the global list, release on disabling, a step that allocates nothing and the allocator's balance.
#include "engine/modifiers/watermdf.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/displaycontext.h"
#include "engine/display/visual.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/modifier_cuts.h"
#include "tests/support/water_surface.h"
#include "tools/archive/simblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace watermdf_test
{
class Water : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        m_context = DISP_CurrentContext;
        DISP_CurrentContext = nullptr;
        m_delta = TIM_Clock.frameDelta;
        TIM_Clock.frameDelta = 16667;
    }

    void TearDown() override
    {
        m_surface.reset();
        ENG_Recorder = nullptr;
        TIM_Clock.frameDelta = m_delta;
        DISP_CurrentContext = m_context;
        EXPECT_EQ(MDF_Water_List(), nullptr);
        EXPECT_TRUE(m_balance.AtStart());
    }

    // A surface over a lattice of columns x rows patches of the given size, built by its first apply.
    MDF_WaterData* Built(int columns, int rows, float dx = 1.0f, float dy = 1.0f)
    {
        m_surface = std::make_unique<TestWaterSurface>(TEST_WaterLattice(columns, rows, dx, dy));
        m_surface->Apply();
        return m_surface->Data();
    }

    // One frame: the frame start and the apply that updates the surface.
    void Frame() const
    {
        MDF_Water_BeginFrame();
        m_surface->Apply();
    }

    MDF_WaterPatch* Patch(int r, int c) const
    {
        const MDF_WaterData* w = m_surface->Data();
        return w->patches[r * w->columns + c];
    }

    AllocBalance m_balance;
    DISP_DisplayContext* m_context = nullptr;
    // The view of the rows that look at the surface: the display's current context points at it until the end.
    DISP_DisplayContext m_view{};
    std::int64_t m_delta = 0;
    std::unique_ptr<TestWaterSurface> m_surface;
};

TEST_F(Water, LoadReplacesTheStoredTuning)
{
    struct Case
    {
        std::uint32_t version;
        std::uint32_t rainDrops;
        float clamp;
        std::uint32_t drops;
        float nearDistance;
        float farDamping;
        std::int32_t noRainWhenFar;
        float farDistance;
        std::uint32_t storedWord;
    };
    const Case cases[] = {
        {1, 0, 1.0f, 0, 0.0f, 0.6f, 0, 0.0f, 0},
        {2, 5, 1.5f, 8, 0.0f, 0.6f, 0, 0.0f, 0},
        {3, 1, 1.5f, 8, 12.0f, 0.7f, 2, 40.0f, 0},
        {4, 0, 1.0f, 0, 12.0f, 0.7f, 2, 40.0f, 0x1234},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        tvm_tools::WaterBlockDesc desc;
        desc.version = c.version;
        desc.velocityDamping = 0.6f;
        desc.waveSpeed = 9.0f;
        desc.impactScale = 2.5f;
        desc.impactClampScale = 3.0f;
        desc.rainAmplitude = 4.0f;
        desc.rainDrops = c.rainDrops;
        desc.resolution = 50;
        desc.nearDistance = 12.0f;
        desc.farDamping = 0.7f;
        desc.noRainWhenFar = 2;
        desc.farDistance = 40.0f;
        desc.storedWord = 0x1234;
        desc.matrix[12] = 7.0f;
        const std::vector<std::uint32_t> words = tvm_tools::WaterBlockWords(desc);
        TestWaterSurface surface(TEST_WaterLattice(1, 1, 1.0f, 1.0f));
        LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
        EXPECT_EQ(surface.modifier->type->load(surface.modifier, &cursor), words.size() * 4);
        const MDF_WaterData* w = surface.Data();
        EXPECT_EQ(w->velocityDamping, 0.97f);
        EXPECT_EQ(w->waveSpeed, 3.5f);
        EXPECT_EQ(w->impactScale, 2.5f);
        EXPECT_EQ(w->impactClampScale, c.clamp);
        EXPECT_EQ(w->rainAmplitude, -0.2f);
        EXPECT_EQ(static_cast<std::uint32_t>(w->rainDrops), c.drops);
        EXPECT_EQ(w->resolution, 300);
        EXPECT_EQ(w->nearDistance, c.nearDistance);
        EXPECT_EQ(w->farDamping, c.farDamping);
        EXPECT_EQ(w->noRainWhenFar, c.noRainWhenFar);
        EXPECT_EQ(w->farDistance, c.farDistance);
        EXPECT_EQ(w->storedWord, c.storedWord);
        EXPECT_EQ(w->waterMatrix.m[3][0], 7.0f);
        EXPECT_EQ(w->object, surface.object);
    }
}

TEST_F(Water, CreateDefaults)
{
    const MDF_WaterData* w = Built(1, 1);
    EXPECT_EQ(w->velocityDamping, 0.975f);
    EXPECT_EQ(w->waveSpeed, 5.0f);
    EXPECT_EQ(w->impactClampScale, 0.8f);
    EXPECT_EQ(w->rainAmplitude, -0.15f);
    EXPECT_EQ(w->nearDistance, 10.0f);
    EXPECT_EQ(w->farDamping, 0.9f);
    EXPECT_EQ(w->noRainWhenFar, 1);
    EXPECT_EQ(w->resolution, 700);
    EXPECT_EQ(w->modifier->flags & MDF_PASS_BITS, 0u);
}

// Every version's block, in a list cut at each length: the list is refused whole and nothing is left.
TEST_F(Water, EveryCutBlockIsRefused)
{
    std::vector<std::vector<std::uint32_t>> blocks;
    for (std::uint32_t version = 1; version <= 4; ++version)
    {
        tvm_tools::WaterBlockDesc desc;
        desc.version = version;
        blocks.push_back(tvm_tools::WaterBlockWords(desc));
    }
    TEST_ExpectEveryCutRefused(TEST_ModifierList(MDF_TYPE_WATER, blocks));
}

// Geometries that are no lattice, or whose colours do not cover the walk, leave the surface unbuilt; it
// is still listed, still flagged as water, and draws nothing.
TEST_F(Water, GeometriesThatAreNoLatticeStayUnbuilt)
{
    struct Case
    {
        const char* name;
        std::vector<MATH_Vector> points;
        std::vector<std::uint32_t> colours;
    };
    const Case cases[] = {
        {"second point on the first's x", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {}},
        {"no row end", {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}}, {}},
        {"one row of points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}},
        {"one point", {{0, 0, 0}}, {}},
        {"colours short of the points", TEST_WaterLattice(1, 1, 1, 1), {0xFF000000u, 0xFF000000u}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestWaterSurface surface(c.points, c.colours);
        for (int frame = 0; frame < 3; ++frame)
        {
            MDF_Water_BeginFrame();
            surface.Apply();
            MDF_Water_Draw(surface.object);
        }
        EXPECT_EQ(surface.Data()->initialised, 0);
        EXPECT_EQ(surface.Data()->patches, nullptr);
        EXPECT_EQ(surface.object->base->visual->flagByte & 0x1, 0x1);
        EXPECT_EQ(MDF_Water_FindByObject(surface.object), surface.Data());
        EXPECT_EQ(surface.Data()->drawnThisFrame, 0);
    }
}

// A patch is made where the colour after its first point has alpha; the others stay null slots.
TEST_F(Water, TransparentColoursLeaveHoles)
{
    std::vector<std::uint32_t> colours(9, 0xFF000000u);
    colours[1] = 0x00FFFFFFu; // patch (0, 0)
    colours[5] = 0x00FFFFFFu; // patch (1, 1)
    TestWaterSurface surface(TEST_WaterLattice(2, 2, 1.0f, 1.0f), colours);
    surface.Apply();
    const MDF_WaterData* w = surface.Data();
    ASSERT_EQ(w->initialised, 1);
    ASSERT_EQ(w->columns, 2);
    ASSERT_EQ(w->rows, 2);
    EXPECT_EQ(w->patches[0], nullptr);
    EXPECT_NE(w->patches[1], nullptr);
    EXPECT_NE(w->patches[2], nullptr);
    EXPECT_EQ(w->patches[3], nullptr);
    const MDF_WaterPatch* p = w->patches[1];
    EXPECT_EQ(p->x0, 1.0f);
    EXPECT_EQ(p->x1, 2.0f);
    EXPECT_EQ(p->y0, 0.0f);
    EXPECT_EQ(p->y1, 1.0f);
    EXPECT_EQ(p->W, 9); // 700 points per 100 units over 1 unit, and the two ghosts
    EXPECT_EQ(p->H, 9);
    EXPECT_EQ(p->flags, MDF_WP_ASLEEP);
    EXPECT_EQ(p->rainSign, 1);
}

// The mesh: interior points spread over the patch, H-3 strips of consecutive index pairs.
TEST_F(Water, TheMeshHoldsConsecutiveStrips)
{
    Built(1, 1, 0.5f, 0.25f);
    const MDF_WaterPatch* p = Patch(0, 0);
    ASSERT_EQ(p->W, 5);
    ASSERT_EQ(p->H, 4);
    const int w = p->W - 2;
    EXPECT_EQ(p->mesh.vertexCount, static_cast<std::uint32_t>(w * (p->H - 2)));
    EXPECT_EQ(p->mesh.positions[w - 1].x, 0.5f);
    EXPECT_EQ(p->mesh.positions[w].y, 0.25f);
    EXPECT_EQ(p->mesh.coordinates[2 * (w - 1)], 1.0f);
    ASSERT_EQ(p->strips.stripCount, static_cast<std::uint32_t>(p->H - 3));
    EXPECT_EQ(p->strips.word, 1u);
    const DISP_Strip& strip = p->strips.strips[0];
    ASSERT_EQ(strip.pairCount, static_cast<std::uint32_t>(2 * w));
    for (int j = 0; j < w; ++j)
    {
        EXPECT_EQ(strip.pairs[4 * j], j + w);
        EXPECT_EQ(strip.pairs[4 * j + 1], j + w);
        EXPECT_EQ(strip.pairs[4 * j + 2], j);
        EXPECT_EQ(strip.pairs[4 * j + 3], j);
    }
}

// Neighbours share their edge sizes: the first row and column want large patches, and the sizes are
// lowered together until every patch fits; 120 frames of impacts then run inside the arrays.
TEST_F(Water, AnUnevenLatticeKeepsSharedSizesEqual)
{
    const float xs[] = {0.0f, 28.3f, 29.3f, 30.3f, 31.3f};
    const float ys[] = {0.0f, 28.3f, 29.3f, 30.3f, 31.3f};
    std::vector<MATH_Vector> points;
    for (const float y : ys)
    {
        for (const float x : xs)
        {
            points.push_back({x, y, 0.0f});
        }
    }
    m_surface = std::make_unique<TestWaterSurface>(points);
    m_surface->Apply();
    const MDF_WaterData* w = m_surface->Data();
    ASSERT_EQ(w->rows, 4);
    ASSERT_EQ(w->columns, 4);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const MDF_WaterPatch* p = Patch(r, c);
            EXPECT_LE(p->W * p->H, MDF_WATER_MAX_POINTS);
            EXPECT_GE(p->W, MDF_WATER_MIN_SIDE);
            EXPECT_GE(p->H, MDF_WATER_MIN_SIDE);
            if (r > 0)
            {
                EXPECT_EQ(p->W, Patch(r - 1, c)->W) << r << ' ' << c;
            }
            if (c > 0)
            {
                EXPECT_EQ(p->H, Patch(r, c - 1)->H) << r << ' ' << c;
            }
        }
    }
    EXPECT_EQ(Patch(0, 0)->W, 64);
    EXPECT_EQ(Patch(0, 0)->H, 64);
    EXPECT_EQ(Patch(1, 1)->W, 9);
    float seed = 0.37f;
    for (int frame = 0; frame < 120; ++frame)
    {
        MATH_Vector points2[4];
        float strengths[4];
        for (int i = 0; i < 4; ++i)
        {
            seed = std::fmod(seed * 7.13f + 0.211f, 1.0f);
            points2[i] = {seed * 31.3f, std::fmod(seed * 3.7f, 1.0f) * 31.3f, -0.1f};
            strengths[i] = seed * 2.0f - 1.0f;
        }
        MDF_Water_Disturb(nullptr, points2, strengths, 4, frame & 1, nullptr, nullptr);
        Frame();
        MDF_Water_Draw(m_surface->object);
    }
    for (int i = 0; i < 16; ++i)
    {
        const MDF_WaterPatch* p = w->patches[i];
        for (int k = 0; k < p->W * p->H; ++k)
        {
            ASSERT_TRUE(std::isfinite(p->heights[k]) && std::isfinite(p->velocities[k]));
        }
    }
}

TEST_F(Water, TheFrameTimeIsClampedAndRainFallsForWholeSixths)
{
    MDF_WaterData* w = Built(1, 1);
    w->rainDrops = 8;
    struct Case
    {
        std::int64_t delta;
        float dt;
        bool rained;
    };
    // Frames of 0.1 s count 0.033334 s each: the clock passes 0.16666 s on the fifth.
    const Case cases[] = {{100000, 0.033334f, false},
                          {100000, 0.033334f, false},
                          {100000, 0.033334f, false},
                          {100000, 0.033334f, false},
                          {100000, 0.033334f, true}};
    for (const Case& c : cases)
    {
        TIM_Clock.frameDelta = c.delta;
        Frame();
        EXPECT_EQ(MDF_Water_FrameTime(), c.dt);
        EXPECT_EQ((Patch(0, 0)->flags & MDF_WP_ASLEEP) == 0, c.rained);
    }
    EXPECT_EQ(Patch(0, 0)->rainSign, 1); // eight drops flip it back
}

TEST_F(Water, ImpactsNeedAPointStrictlyInsideAndAtOrUnderTheBase)
{
    struct Case
    {
        MATH_Vector point;
        int impacts;
    };
    const Case cases[] = {{{0.5f, 0.5f, 0.0f}, 1},  {{0.5f, 0.5f, -2.0f}, 1}, {{0.5f, 0.5f, 0.01f}, 0},
                          {{0.0f, 0.5f, 0.0f}, 0},  {{1.0f, 0.5f, 0.0f}, 0},  {{0.5f, 0.0f, 0.0f}, 0},
                          {{0.5f, 1.0f, -1.0f}, 0}, {{1.5f, 0.5f, 0.0f}, 0}};
    Built(1, 1);
    for (const Case& c : cases)
    {
        MATH_Vector point = c.point;
        float strength = 0.5f;
        Patch(0, 0)->impactCount = 0;
        MDF_Water_Disturb(nullptr, &point, &strength, 1, 0, nullptr, nullptr);
        EXPECT_EQ(Patch(0, 0)->impactCount, c.impacts) << c.point.x << ' ' << c.point.y << ' ' << c.point.z;
        EXPECT_EQ(strength, c.impacts ? 1000.5f : 0.5f);
    }
}

TEST_F(Water, ImpactsAtOnePlaceMergeAndTheTwentyFirstIsDropped)
{
    Built(1, 1);
    MATH_Vector points[2] = {{0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}};
    float strengths[2] = {0.5f, 0.25f};
    MDF_Water_Disturb(nullptr, points, strengths, 2, 0, nullptr, nullptr);
    const MDF_WaterPatch* p = Patch(0, 0);
    ASSERT_EQ(p->impactCount, 1);
    EXPECT_FLOAT_EQ(p->impacts[0].strength, (0.5f * 0.8f + 0.25f * 0.8f) * 0.8f);
    EXPECT_EQ(p->flags, 0u);
    for (int i = 0; i < 25; ++i)
    {
        MATH_Vector point{0.01f + 0.03f * static_cast<float>(i), 0.5f, 0.0f};
        float strength = 1.0f;
        MDF_Water_Disturb(nullptr, &point, &strength, 1, 0, nullptr, nullptr);
    }
    EXPECT_EQ(p->impactCount, MDF_WATER_MAX_IMPACTS);
}

// The same impact stepped while recording and while playing back moves the surface the opposite way.
TEST_F(Water, ImpactsAreInvertedInPlayback)
{
    float centre[2] = {};
    for (int playback = 0; playback < 2; ++playback)
    {
        VCR_Recorder recorder{};
        recorder.state = playback ? 4 : 0;
        ENG_Recorder = &recorder;
        Built(1, 1);
        MATH_Vector point{0.5f, 0.5f, 0.0f};
        float strength = 0.5f;
        MDF_Water_Disturb(nullptr, &point, &strength, 1, 0, nullptr, nullptr);
        Frame();
        const MDF_WaterPatch* p = Patch(0, 0);
        centre[playback] = MDF_WaterAt(p->heights, p, 4, 4);
        m_surface.reset();
        ENG_Recorder = nullptr;
    }
    EXPECT_NE(centre[0], 0.0f);
    EXPECT_EQ(centre[1], -centre[0]);
}

// A patch of zero width or height has no cell for an impact: it is dropped, and nothing is stamped. The
// lattice's second column (second row) repeats the x (y) of the first, so that the row length is still
// found.
TEST_F(Water, AnImpactOnAPatchWithoutWidthOrHeightIsSkipped)
{
    struct Case
    {
        const char* name;
        std::vector<MATH_Vector> points;
        int r;
        int c;
    };
    const Case cases[] = {
        {"x1 = x0", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 0, 1},
        {"y1 = y0", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 0}}, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_surface = std::make_unique<TestWaterSurface>(c.points);
        m_surface->Apply();
        MDF_WaterPatch* p = Patch(c.r, c.c);
        ASSERT_NE(p, nullptr);
        p->impacts[0] = {1.0f, 1.0f, 0.5f};
        p->impactCount = 1;
        Frame();
        EXPECT_EQ(p->impactCount, 0);
        for (int k = 0; k < p->W * p->H; ++k)
        {
            ASSERT_EQ(p->heights[k], 0.0f) << k;
            ASSERT_EQ(p->velocities[k], 0.0f) << k;
        }
        m_surface.reset();
    }
}

// A camera whose view holds every patch, with the object-to-camera matrix given.
void ViewEverything(DISP_DisplayContext* context, MATH_Matrix* toCamera)
{
    DISP_CurrentContext = context;
    context->camera.currentMatrix = toCamera;
    context->camera.worldToView = MATH_IdentityMatrix;
    for (int i = 0; i < 4; ++i)
    {
        context->camera.sidePlanes[i] = {0.0f, 0.0f, 0.0f};
    }
    context->camera.worldToView.m[3][2] = 1.0f;
}

// Equal near and far distances leave no far-mode range: a patch is stepped as near up to the distance and
// flattened beyond it, its heights finite either way.
TEST_F(Water, EqualNearAndFarDistancesStepNearOrFlatten)
{
    struct Case
    {
        float distance;
        bool flattened;
    };
    const Case cases[] = {{10.0f, false}, {20.0f, false}, {30.0f, true}};
    DISP_DisplayContext& context = m_view;
    MATH_Matrix toCamera = MATH_IdentityMatrix;
    ViewEverything(&context, &toCamera);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        // The patch's centre (0.5, 0.5, 0) lands at (0, distance, 0) before the camera.
        toCamera.m[3][0] = -0.5f;
        toCamera.m[3][1] = c.distance - 0.5f;
        MDF_WaterData* w = Built(1, 1);
        w->nearDistance = 20.0f;
        w->farDistance = 20.0f;
        MDF_WaterPatch* p = Patch(0, 0);
        MATH_Vector point{0.5f, 0.5f, 0.0f};
        float strength = 0.5f;
        MDF_Water_Disturb(nullptr, &point, &strength, 1, 0, nullptr, nullptr);
        for (int frame = 0; frame < 10; ++frame)
        {
            Frame();
        }
        EXPECT_EQ(p->impactCount, c.flattened ? 1 : 0);
        EXPECT_EQ((p->flags & MDF_WP_ASLEEP) != 0, c.flattened);
        bool moved = false;
        for (int k = 0; k < p->W * p->H; ++k)
        {
            ASSERT_TRUE(std::isfinite(p->heights[k]) && std::isfinite(p->velocities[k])) << k;
            moved = moved || p->heights[k] != 0.0f;
        }
        EXPECT_EQ(moved, !c.flattened);
        m_surface.reset();
    }
}

// Beyond the far distance a patch is flattened and put to sleep, and its impacts wait.
TEST_F(Water, AFarPatchIsFlatWithItsImpactsKept)
{
    DISP_DisplayContext& context = m_view;
    MATH_Matrix toCamera = MATH_IdentityMatrix;
    toCamera.m[3][1] = 50.0f;
    ViewEverything(&context, &toCamera);
    MDF_WaterData* w = Built(1, 1);
    w->farDistance = 20.0f;
    MDF_WaterPatch* p = Patch(0, 0);
    p->flags = 0;
    MDF_WaterAt(p->heights, p, 3, 3) = 0.5f;
    MATH_Vector point{0.5f, 0.5f, 0.0f};
    float strength = 0.5f;
    MDF_Water_Disturb(nullptr, &point, &strength, 1, 0, nullptr, nullptr);
    Frame();
    EXPECT_EQ(p->flags & MDF_WP_OUTSIDE, 0u);
    EXPECT_EQ(p->flags & MDF_WP_ASLEEP, MDF_WP_ASLEEP);
    EXPECT_EQ(MDF_WaterAt(p->heights, p, 3, 3), 0.0f);
    EXPECT_EQ(p->impactCount, 1);
    toCamera.m[3][1] = 1.0f;
    Frame();
    EXPECT_EQ(p->impactCount, 0);
    EXPECT_EQ(p->flags & MDF_WP_ASLEEP, 0u);
}

// An awake patch's wave reaches its asleep neighbour on the right only when it is higher than 0.001.
TEST_F(Water, TheGhostExchangeWakesANeighbourAboveTheThreshold)
{
    struct Case
    {
        float wave;
        bool wakes;
    };
    const Case cases[] = {{0.001f, false}, {-0.001f, false}, {0.0011f, true}, {-0.002f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wave);
        Built(2, 1);
        // Not filed in the world's lists: the step stops before the heights change.
        m_surface->object->secondFlags &= ~OBJ_SF_FILED;
        MDF_WaterPatch* left = Patch(0, 0);
        MDF_WaterPatch* right = Patch(0, 1);
        left->flags = 0;
        for (int r = 1; r < left->H - 1; ++r)
        {
            MDF_WaterAt(left->heights, left, r, left->W - 3) = c.wave;
        }
        Frame();
        EXPECT_EQ((right->flags & MDF_WP_ASLEEP) == 0, c.wakes);
        const int r = 2;
        EXPECT_EQ(MDF_WaterAt(right->heights, right, r, 0), c.wakes ? c.wave : 0.0f);
        EXPECT_EQ(MDF_WaterAt(left->heights, left, r, left->W - 3), c.wakes ? c.wave : 0.0f);
        m_surface.reset();
    }
}

// Drawn heights: the corners' bilinear height plus the simulated height of the point.
TEST_F(Water, DrawnPointsFollowTheCornersAndTheHeights)
{
    m_surface = std::make_unique<TestWaterSurface>(
        std::vector<MATH_Vector>{{0, 0, 1.0f}, {1, 0, 2.0f}, {0, 1, 3.0f}, {1, 1, 5.0f}});
    m_surface->Apply();
    MDF_WaterPatch* p = Patch(0, 0);
    ASSERT_EQ(p->W, 9);
    MATH_Vector point{0.5f, 0.5f, 0.0f};
    float strength = 0.5f;
    MDF_Water_Disturb(nullptr, &point, &strength, 1, 0, nullptr, nullptr);
    Frame();
    ASSERT_EQ(p->flags, 0u);
    MDF_Water_Draw(m_surface->object);
    EXPECT_EQ(m_surface->Data()->drawnThisFrame, 1);
    const int w = p->W - 2;
    const int h = p->H - 2;
    for (int l = 0; l < h; ++l)
    {
        for (int j = 0; j < w; ++j)
        {
            const float u = static_cast<float>(j) / static_cast<float>(w - 1);
            const float v = static_cast<float>(l) / static_cast<float>(h - 1);
            const float base = 1.0f + v * 2.0f + u * (1.0f + v * (2.0f - 1.0f));
            EXPECT_NEAR(p->mesh.positions[l * w + j].z, base + MDF_WaterAt(p->heights, p, l + 1, j + 1), 1e-5f);
        }
    }
}

TEST_F(Water, ACopyIsListedOnlyAfterItsFirstApply)
{
    MDF_WaterData* w = Built(1, 1);
    EXPECT_EQ(MDF_Water_List(), w);
    OBJ_GameObject* other = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    MDF_Modifier* copy = MDF_CreateModifier(other, MDF_TYPE_WATER, w);
    other->extended->modifiers = copy;
    auto* data = static_cast<MDF_WaterData*>(copy->data);
    EXPECT_EQ(data->initialised, 0);
    EXPECT_EQ(data->patches, nullptr);
    EXPECT_EQ(MDF_Water_FindByObject(other), nullptr);
    copy->type->apply(copy, &m_surface->geometry->header);
    EXPECT_EQ(MDF_Water_List(), data);
    EXPECT_EQ(data->initialised, 1);
    EXPECT_NE(data->patches, w->patches);
    OBJ_GameObject_Remove(other, 0);
    EXPECT_EQ(MDF_Water_List(), w);
}

TEST_F(Water, DisablingReleasesAndALaterApplyRebuilds)
{
    MDF_WaterData* w = Built(2, 2);
    Frame();
    w->modifier->flags |= MDF_FLAG_DISABLED;
    MDF_Water_Draw(m_surface->object);
    EXPECT_EQ(w->initialised, 0);
    EXPECT_EQ(w->patches, nullptr);
    EXPECT_EQ(m_surface->object->base->visual->flagByte & 0x1, 0);
    w->modifier->flags &= ~MDF_FLAG_DISABLED;
    Frame();
    EXPECT_EQ(w->initialised, 1);
    EXPECT_EQ(m_surface->object->base->visual->flagByte & 0x1, 0x1);
}

// The surface behind a surface that is not built yet still takes its impacts.
TEST_F(Water, AnUnbuiltSurfaceDoesNotHideTheOthers)
{
    Built(1, 1);
    TestWaterSurface unbuilt({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    unbuilt.Apply();
    ASSERT_EQ(MDF_Water_List(), unbuilt.Data());
    MATH_Vector point{0.5f, 0.5f, 0.0f};
    float strength = 0.5f;
    MDF_Water_Disturb(nullptr, &point, &strength, 1, 0, nullptr, nullptr);
    EXPECT_EQ(Patch(0, 0)->impactCount, 1);
}

TEST_F(Water, HundredFramesAllocateNothing)
{
    Built(3, 3);
    MDF_WaterData* w = m_surface->Data();
    w->rainDrops = 8;
    const CountingAllocator counting;
    for (int frame = 0; frame < 100; ++frame)
    {
        MATH_Vector point{0.3f + 0.02f * static_cast<float>(frame), 1.5f, 0.0f};
        float strength = 0.3f;
        MDF_Water_Disturb(nullptr, &point, &strength, 1, 1, nullptr, nullptr);
        Frame();
        MDF_Water_Draw(m_surface->object);
    }
    EXPECT_EQ(counting.Calls(), 0);
}

// Load, build, copy, step, draw and destroy bring the allocator back to its start.
TEST_F(Water, LoadBuildCopyAndDestroyBalanceTheAllocator)
{
    TestWaterSurface surface(TEST_WaterLattice(2, 2, 1.0f, 1.0f));
    const std::vector<std::uint32_t> words = tvm_tools::WaterBlockWords({});
    LOA_Cursor cursor = LOA_MakeCursor(words.data(), static_cast<std::uint32_t>(words.size() * 4));
    surface.modifier->type->load(surface.modifier, &cursor);
    MDF_Modifier* copy = MDF_CreateModifier(surface.object, MDF_TYPE_WATER, surface.Data());
    for (MDF_Modifier* m : {surface.modifier, copy})
    {
        for (int frame = 0; frame < 3; ++frame)
        {
            MDF_Water_BeginFrame();
            m->type->apply(m, &surface.geometry->header);
        }
    }
    MDF_Water_Draw(surface.object);
    MDF_DestroyModifier(copy);
}

} // namespace watermdf_test
