// The vertex wave: its stream forms, the noise-driven values, the phase and the displacement of the
// copied vertices, with the stored geometry left as it was.
#include "engine/display/geometry.h"
#include "engine/modifiers/wavemdf.h"
#include "tests/support/modifier_rig.h"

#include <cmath>

using namespace mdftest;

namespace wavemdf_test
{
// Each test builds a geometry and a wave on the one identity-placed object, runs Apply and reads
// the result through Drawn, so the displaced copy can be held against the stored positions.
// Geometries made here are owned by the fixture and freed in TearDown.
class Wave : public ModifierRig
{
protected:
    void SetUp() override
    {
        ModifierRig::SetUp();
        m_object = Object(MATH_IdentityMatrix);
    }

    void TearDown() override
    {
        for (DISP_Geometry* g : m_geometries)
        {
            DISP_Geometry_FreeContents(g);
            DISP_FreeGraphicObject(&g->header);
        }
        ModifierRig::TearDown();
    }

    DISP_Geometry* Geometry(const std::vector<MATH_Vector>& positions, std::uint32_t colours = 0)
    {
        DISP_Geometry* g = DISP_Geometry_Create(static_cast<std::uint32_t>(positions.size()), 0, 0, colours);
        std::copy(positions.begin(), positions.end(), g->positions);
        m_geometries.push_back(g);
        return g;
    }

    // A wave with constant values (no noise) of the axis flags.
    MDF_Modifier* NewWave(std::uint32_t flags, float amplitude, float frequency, float phase, float speed = 0.0f)
    {
        MDF_Modifier* m = Created(m_object, MDF_TYPE_WAVE);
        auto* data = static_cast<MDF_WaveData*>(m->data);
        // The current values are written directly and the noise ranges are left as created, so
        // amplitude, frequency and speed are known exactly without a reinit.
        data->flags = flags;
        data->phase = phase;
        data->currentAmplitude = amplitude;
        data->currentFrequency = frequency;
        data->currentSpeed = speed;
        return m;
    }

    const MATH_Vector* Drawn() const { return m_context->currentVertices; }

    OBJ_GameObject* m_object = nullptr;
    std::vector<DISP_Geometry*> m_geometries;
};

Words Block(std::uint32_t version, std::uint32_t element)
{
    // Three header words, then a range each for amplitude, frequency and speed, then the element.
    // Before version 26 a range is one word: 3 + 3 + 1 = 7 words, 28 bytes. From 26 it is four: 3
    // + 12 + 1 = 16 words, 64 bytes.
    Words w{version, 0x45, FloatWord(0.5f)};
    for (float base : {2.0f, 3.0f, 4.0f})
    {
        w.push_back(FloatWord(base));
        if (version >= 26)
        {
            // In the order min, max, scale, noise rate, base 2 becomes 2, 20, 0.5, 14 and base 4
            // becomes 4, 40, 1, 28.
            for (float k : {10.0f, 0.25f, 7.0f})
            {
                w.push_back(FloatWord(base * k));
            }
        }
    }
    // Version 24 gets this word too: the loader is expected to count it in its 28 bytes and still
    // leave the element at -1.
    w.push_back(element);
    return w;
}

TEST_F(Wave, StreamForms)
{
    struct Row
    {
        std::uint32_t version;
        std::uint32_t bytes;
        std::int32_t element;
        float amplitudeMax;
        float amplitudeScale;
        float speedRate;
    };
    const Row rows[] = {
        {24, 28, -1, 2.0f, 1.0f, 1.0f},
        {25, 28, 3, 2.0f, 1.0f, 1.0f},
        {26, 64, 3, 20.0f, 0.5f, 28.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.version);
        std::uint32_t bytes = 0;
        MDF_Modifier* m = Loaded(m_object, MDF_TYPE_WAVE, Block(row.version, 3), &bytes);
        const auto* data = static_cast<const MDF_WaveData*>(m->data);
        EXPECT_EQ(bytes, row.bytes);
        EXPECT_EQ(m->flags & MDF_PASS_BITS, 0u);
        EXPECT_EQ(data->flags, 0x45u);
        EXPECT_FLOAT_EQ(data->phase, 0.5f);
        EXPECT_EQ(data->elementId, row.element);
        EXPECT_FLOAT_EQ(data->amplitude.min, 2.0f);
        EXPECT_FLOAT_EQ(data->amplitude.max, row.amplitudeMax);
        EXPECT_FLOAT_EQ(data->amplitude.scale, row.amplitudeScale);
        EXPECT_FLOAT_EQ(data->speed.min, 4.0f);
        EXPECT_FLOAT_EQ(data->speed.noiseRate, row.speedRate);
        // After reinit the current values stand at the range minimum, also in version 26, where
        // the amplitude may go up to 20.
        m->type->reinit(m);
        EXPECT_FLOAT_EQ(data->currentAmplitude, 2.0f);
        EXPECT_FLOAT_EQ(data->currentFrequency, 3.0f);
        EXPECT_FLOAT_EQ(data->currentSpeed, 4.0f);
    }
}

TEST(WaveNoise, ValuesStayInTheirRange)
{
    struct Row
    {
        MDF_WaveRange range;
        float low;
        float high;
    };
    const Row rows[] = {
        {{2.0f, 2.0f, 1.0f, 1.0f}, 2.0f, 2.0f},
        {{3.0f, 1.0f, 1.0f, 1.0f}, 3.0f, 3.0f}, // max below min: min
        {{0.0f, 1.0f, 5.0f, 3.0f}, 0.0f, 1.0f},
    };
    for (const Row& row : rows)
    {
        // The first two ranges have low equal to high, so the samples pin one exact value; the
        // third is only bounded.
        for (float t = 0.0f; t < 10.0f; t += 0.37f)
        {
            const float v = MDF_Wave_NoiseValue(row.range, t, 77.33f);
            EXPECT_GE(v, row.low);
            EXPECT_LE(v, row.high);
        }
    }
}

TEST_F(Wave, PhaseAdvancesAndWraps)
{
    Geometry({{0, 0, 0}});
    MDF_Modifier* m = NewWave(MDF_WAVE_AXIS_X, 1.0f, 1.0f, 6.2f, 1.0f);
    TIM_Clock.frameTime = 0.01f;
    Apply(m, &m_geometries[0]->header);
    // A speed of 1 over 0.01 s moves the phase by 0.3, a factor of 30. 6.2 + 0.3 = 6.5 passes a
    // full turn, so 6.2831855 comes off and about 0.217 is left.
    EXPECT_NEAR(static_cast<MDF_WaveData*>(m->data)->phase, 6.2f + 0.3f - 6.2831855f, 1e-5f);
}

TEST_F(Wave, AxisTable)
{
    const float a = 0.5f;
    const float f = 2.0f;
    const float p = 0.3f;
    const MATH_Vector v{0.2f, 0.4f, 0.6f};
    struct Row
    {
        const char* name;
        std::uint32_t flags;
        MATH_Vector expected;
    };
    // Without the sum flag the chosen axis drives the wave and the other two coordinates move, one
    // by sine and one by cosine: for x, 0.2 x 2 + 0.3 = 0.7, so y goes from 0.4 to about 0.722.
    // With the flag the chosen axis is the one that moves, by the sines of the other two. Sum z
    // has a form of its own, with the phase as a common factor.
    const Row rows[] = {
        {"x", MDF_WAVE_AXIS_X, {v.x, v.y + a * std::sin(v.x * f + p), v.z + a * std::cos(v.x * f + p)}},
        {"y", MDF_WAVE_AXIS_Y, {v.x + a * std::sin(v.y * f + p), v.y, v.z + a * std::cos(v.y * f + p)}},
        {"z", MDF_WAVE_AXIS_Z, {v.x + a * std::sin(v.z * f + p), v.y + a * std::cos(v.z * f + p), v.z}},
        {"first axis wins",
         MDF_WAVE_AXIS_Y | MDF_WAVE_AXIS_Z,
         {v.x + a * std::sin(v.y * f + p), v.y, v.z + a * std::cos(v.y * f + p)}},
        {"no axis", MDF_WAVE_SUM, v},
        {"sum x",
         MDF_WAVE_AXIS_X | MDF_WAVE_SUM,
         {v.x + a * std::sin(v.y * f + p) + a * std::sin(v.z * f + p), v.y, v.z}},
        {"sum y",
         MDF_WAVE_AXIS_Y | MDF_WAVE_SUM,
         {v.x, v.y + a * std::sin(v.x * f + p) + a * std::sin(v.z * f + p), v.z}},
        {"sum z",
         MDF_WAVE_AXIS_Z | MDF_WAVE_SUM,
         {v.x, v.y, v.z + 2.0f * a * std::sin(p) * (std::sin(v.x * f) + std::sin(v.y * f))}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MDF_Modifier* m = NewWave(row.flags, a, f, p);
        DISP_Geometry* g = Geometry({v});
        // With the copied bit still set from the row before, the wave would go on with that row's
        // vertices instead of copying this geometry.
        m_context->currentRenderFlags = 0;
        Apply(m, &g->header);
        ASSERT_NE(Drawn(), nullptr);
        // The engine's sine table has 1024 steps.
        EXPECT_NEAR(Drawn()->x, row.expected.x, 5e-3f);
        EXPECT_NEAR(Drawn()->y, row.expected.y, 5e-3f);
        EXPECT_NEAR(Drawn()->z, row.expected.z, 5e-3f);
        EXPECT_FLOAT_EQ(g->positions[0].x, v.x);
        EXPECT_FLOAT_EQ(g->positions[0].y, v.y);
        EXPECT_FLOAT_EQ(g->positions[0].z, v.z);
    }
}

TEST_F(Wave, ZeroAmplitudeStillCopiesAndTwoWavesAddOnOneCopy)
{
    DISP_Geometry* g = Geometry({{1, 2, 3}, {4, 5, 6}});
    MDF_Modifier* still = NewWave(MDF_WAVE_AXIS_Z, 0.0f, 1.0f, 0.0f, 1.0f);
    Apply(still, &g->header);
    EXPECT_NE(m_context->currentRenderFlags & MDF_WAVE_VERTICES_COPIED, 0u);
    EXPECT_FLOAT_EQ(Drawn()[1].y, 5.0f);
    // The phase runs on at zero amplitude: the vertex stays put, yet the phase has left 0.
    EXPECT_GT(static_cast<MDF_WaveData*>(still->data)->phase, 0.0f);

    MDF_Modifier* first = NewWave(MDF_WAVE_AXIS_Z, 0.25f, 1.0f, 0.0f);
    MDF_Modifier* second = NewWave(MDF_WAVE_AXIS_Z, 0.25f, 1.0f, 0.0f);
    // Cleared once for the pair and not between them: the first wave makes a fresh copy, the
    // second finds the bit set and adds to it. Each gives 0.25 x sin(3), about 0.035, so x ends
    // near 1.071.
    m_context->currentRenderFlags = 0;
    Apply(first, &g->header);
    Apply(second, &g->header);
    // sin(3) twice, the second reading the copy the first displaced (z is not displaced).
    EXPECT_NEAR(Drawn()[0].x, 1.0f + 0.5f * std::sin(3.0f), 5e-3f);
}

TEST_F(Wave, WeightsAndTheirShortColourArray)
{
    // Colour count 1 for two vertices: the second vertex takes the full amplitude.
    DISP_Geometry* g = Geometry({{0, 0, 0}, {0, 0, 0}}, 1);
    g->colours[1] = 0x40000000; // weight byte 64: a quarter
    struct Row
    {
        std::uint32_t flags;
        float first;
    };
    // The weight scales the amplitude and inverting takes one minus it, so 0.25 becomes 0.75. The
    // second vertex has no weight and stays at 1 in all three rows, the inverted one included.
    const Row rows[] = {
        {MDF_WAVE_AXIS_Z | MDF_WAVE_WEIGHTS, 0.25f},
        {MDF_WAVE_AXIS_Z | MDF_WAVE_WEIGHTS | MDF_WAVE_INVERT_WEIGHTS, 0.75f},
        {MDF_WAVE_AXIS_Z, 1.0f},
    };
    for (const Row& row : rows)
    {
        MDF_Modifier* m = NewWave(row.flags, 1.0f, 1.0f, 0.0f);
        m_context->currentRenderFlags = 0;
        Apply(m, &g->header);
        // At z = 0 and phase 0: y += A cos(0) = A.
        EXPECT_NEAR(Drawn()[0].y, row.first, 1e-3f) << row.flags;
        EXPECT_NEAR(Drawn()[1].y, 1.0f, 1e-3f) << row.flags;
    }
}

TEST_F(Wave, ElementRangeIsClampedIntoTheVertices)
{
    DISP_Geometry* g = DISP_Geometry_Create(4, 0, 2, 0);
    m_geometries.push_back(g);
    for (std::uint32_t e = 0; e < 2; ++e)
    {
        // The wave's element is matched against this material number, 7 or 8, and not against the
        // index.
        g->elements[e].materialNumber = e + 7;
        DISP_Geometry_AllocFaces(&g->elements[e]);
    }
    // A range starts at the first vertex of the element's first face and ends where the next
    // element starts, or at the vertex count for the last one.
    g->elements[0].faces[0].vertices[0] = 2;
    g->elements[1].faces[0].vertices[0] = 1; // starts lower than the element before it
    struct Row
    {
        std::int32_t element;
        std::vector<float> moved; // y of each vertex after the wave
    };
    const Row rows[] = {
        {7, {0, 0, 0, 0}}, // [2, 1): nothing
        {8, {0, 1, 1, 1}}, // [1, end)
        {9, {1, 1, 1, 1}}, // no such element: all
        {-1, {1, 1, 1, 1}},
    };
    for (const Row& row : rows)
    {
        MDF_Modifier* m = NewWave(MDF_WAVE_AXIS_Z, 1.0f, 1.0f, 0.0f);
        static_cast<MDF_WaveData*>(m->data)->elementId = row.element;
        m_context->currentRenderFlags = 0;
        Apply(m, &g->header);
        for (std::uint32_t v = 0; v < 4; ++v)
        {
            EXPECT_NEAR(Drawn()[v].y, row.moved[v], 1e-3f) << row.element << " vertex " << v;
        }
    }
}

TEST_F(Wave, AGeometryLargerThanTheWorkAreaIsDrawnUnwaved)
{
    DISP_Geometry* g = Geometry(std::vector<MATH_Vector>(DISP_WORK_VERTICES + 1, MATH_Vector{1, 1, 1}));
    MDF_Modifier* m = NewWave(MDF_WAVE_AXIS_Z, 1.0f, 1.0f, 0.0f);
    // Set to null beforehand, so that a pointer found after Apply would show a copy had been made.
    // The geometry is one vertex over the work area, the smallest size that must be turned away.
    m_context->currentVertices = nullptr;
    Apply(m, &g->header);
    EXPECT_EQ(m_context->currentRenderFlags & MDF_WAVE_VERTICES_COPIED, 0u);
    EXPECT_EQ(Drawn(), nullptr);
}

} // namespace wavemdf_test
