// The demo's flag as the main world loads it: a cloth of 7 x 5 points in the x-z plane, seen from both
// sides, with a vertex wave along z. Drawn once, the copy the device gets has every point swung in the
// x-y plane by the wave's current amplitude, in a phase that differs from row to row, and the stored cloth
// is unchanged.
#include "engine/base/engclock.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/wavemdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/demo_fixture.h"
#include "tools/demo/demomotion.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

TEST_F(DemoTest, TheFlagsClothSwingsByTheWavesAmplitude)
{
    ASSERT_GT(LoadMainWorld(&WOR_World::updatePassTable, OBJ_ID_EXTENDED_DATA), 0u);
    OBJ_GameObject* flag = nullptr;
    WOR_Table_ForEach(&m_world->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          const std::uint32_t position = LOA_GetPositionOfAddress(object);
                          if (position != LOA_kNone && BIG_GetKeyOfPos(position) == tvm_tools::kDemoFlag)
                          {
                              flag = object;
                          }
                      });
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(flag->base && flag->base->visual);
    DISP_GraphicObject* cloth = flag->base->visual->graphicObject;
    const DISP_Geometry* geometry = DISP_GeometryOf(cloth);
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->vertexCount, 35u);
    ASSERT_EQ(geometry->elementCount, 1u);
    EXPECT_EQ(geometry->elements[0].faceCount, 2u * 2u * 6u * 4u) << "both sides of 6 x 4 cells";
    MDF_Modifier* wave = flag->extended->modifiers;
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->type->id, MDF_TYPE_WAVE);

    const std::vector<MATH_Vector> stored(geometry->positions, geometry->positions + geometry->vertexCount);
    auto context = std::make_unique<DISP_DisplayContext>();
    auto work = std::make_unique<DISP_FrameWorkArea>();
    context->work = work.get();
    DISP_DisplayContext* const saved = DISP_CurrentContext;
    DISP_CurrentContext = context.get();
    const float savedFrameTime = TIM_Clock.frameTime;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    wave->type->apply(wave, cloth);
    TIM_Clock.frameTime = savedFrameTime;
    DISP_CurrentContext = saved;

    const auto* data = static_cast<const MDF_WaveData*>(wave->data);
    const float amplitude = data->currentAmplitude;
    EXPECT_GE(amplitude, 0.1f);
    EXPECT_LE(amplitude, 0.3f);
    ASSERT_EQ(context->currentVertices, work->vertexArrays[0]) << "the draw takes the waved copy";
    std::set<int> directions;
    for (std::uint32_t v = 0; v < geometry->vertexCount; ++v)
    {
        const MATH_Vector& was = stored[v];
        const MATH_Vector& now = context->currentVertices[v];
        EXPECT_EQ(geometry->positions[v].x, was.x) << "point " << v;
        EXPECT_EQ(geometry->positions[v].z, was.z) << "point " << v;
        EXPECT_EQ(now.z, was.z) << "point " << v;
        const float dx = now.x - was.x;
        const float dy = now.y - was.y;
        // The engine's sine and cosine come from tables.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), amplitude, 2e-3f) << "point " << v;
        directions.insert(static_cast<int>(std::lround(std::atan2(dy, dx) * 100.0f)));
    }
    EXPECT_EQ(directions.size(), 5u) << "one swing direction per row";
}
