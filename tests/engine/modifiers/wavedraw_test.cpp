// The waving flag as the device sees it: a geometry drawn with a vertex wave hands the driver the
// displaced copy of its vertices (the displacement of the stored ones, for every axis and the sum mode),
// and its stored positions are the same after the draw; a second draw displaces from the stored
// positions again, not from the last copy.
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/wavemdf.h"
#include "tests/engine/display/geometry_draw_fixture.h"

#include <cmath>
#include <vector>

namespace
{
std::vector<MATH_Vector> g_handed;
std::uint32_t g_vertexCount = 0;

class WaveDraw : public GeometryDrawTest
{
protected:
    WaveDraw()
    {
        MATH_Init();
        MDF_RegisterModifierTypes();
        m_savedFrameTime = TIM_Clock.frameTime;
        // No phase step: the displacement uses the phase as set.
        TIM_Clock.frameTime = 0.0f;
        m_context->driver.v_DrawElement =
            [](DISP_Element*, const MATH_Vector* vertices, const float*, std::int32_t)
        {
            g_handed.assign(vertices, vertices + g_vertexCount);
            return std::int32_t{0};
        };
    }
    ~WaveDraw() override { TIM_Clock.frameTime = m_savedFrameTime; }

    float m_savedFrameTime = 0.0f;
};

// The stored vertex displaced as the wave's table gives it, in double precision.
MATH_Vector Displaced(MATH_Vector q, int axis, bool sum, float amplitude, float frequency, float phase)
{
    float* c = &q.x;
    const int u = axis == 0 ? 1 : 0;
    const int w = axis == 2 ? 1 : 2;
    if (!sum)
    {
        const double arg = static_cast<double>(c[axis]) * frequency + phase;
        c[u] += static_cast<float>(amplitude * std::sin(arg));
        c[w] += static_cast<float>(amplitude * std::cos(arg));
        return q;
    }
    // Sum mode: the axis coordinate moves by the sines of the two others against the phase.
    const double k = 2.0 * amplitude * std::sin(static_cast<double>(phase));
    c[axis] += static_cast<float>(k * (std::sin(static_cast<double>(c[u]) * frequency) +
                                       std::sin(static_cast<double>(c[w]) * frequency)));
    return q;
}
} // namespace

TEST_F(WaveDraw, TheDeviceGetsTheDisplacedVerticesAndTheStoredOnesStay)
{
    struct Row
    {
        std::uint32_t flags;
        int axis;
        bool sum;
    };
    for (const Row& row : {Row{MDF_WAVE_AXIS_X, 0, false}, Row{MDF_WAVE_AXIS_Y, 1, false},
                           Row{MDF_WAVE_AXIS_Z, 2, false}, Row{MDF_WAVE_AXIS_Z | MDF_WAVE_SUM, 2, true}})
    {
        SCOPED_TRACE(row.flags);
        constexpr std::uint32_t kVertices = 6;
        DISP_Geometry* geometry = MakeGeometry(kVertices, 1);
        for (std::uint32_t v = 0; v < kVertices; ++v)
        {
            geometry->positions[v] = {0.3f * static_cast<float>(v), 0.5f - 0.2f * static_cast<float>(v),
                                      0.1f * static_cast<float>(v * v)};
        }
        const std::vector<MATH_Vector> stored(geometry->positions, geometry->positions + kVertices);
        g_vertexCount = kVertices;
        DrawnObject drawn(&geometry->header, {0, 0, 5});
        drawn.visual.material = Material(0);
        MDF_Modifier* wave = MDF_CreateModifier(&drawn.object, MDF_TYPE_WAVE, nullptr);
        drawn.extended.modifiers = wave;
        auto* data = static_cast<MDF_WaveData*>(wave->data);
        data->flags = row.flags;
        data->phase = 0.7f;
        data->currentAmplitude = 0.25f;
        data->currentFrequency = 1.5f;
        for (int round = 0; round < 2; ++round)
        {
            g_handed.clear();
            Draw(&drawn.object);
            ASSERT_EQ(g_handed.size(), kVertices);
            for (std::uint32_t v = 0; v < kVertices; ++v)
            {
                const MATH_Vector expected = Displaced(stored[v], row.axis, row.sum, 0.25f, 1.5f, 0.7f);
                // The wave's sines come from the engine's tables.
                EXPECT_NEAR(g_handed[v].x, expected.x, 2e-3f) << "vertex " << v << ", round " << round;
                EXPECT_NEAR(g_handed[v].y, expected.y, 2e-3f) << "vertex " << v << ", round " << round;
                EXPECT_NEAR(g_handed[v].z, expected.z, 2e-3f) << "vertex " << v << ", round " << round;
                EXPECT_EQ(geometry->positions[v].x, stored[v].x);
                EXPECT_EQ(geometry->positions[v].y, stored[v].y);
                EXPECT_EQ(geometry->positions[v].z, stored[v].z);
            }
        }
        drawn.extended.modifiers = nullptr;
        MDF_DestroyModifier(wave);
        FreeGeometry(geometry);
    }
}
