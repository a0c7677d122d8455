// After warm-up, the physics frame (dynamics step, collision pass, response) of the benchmark's 200-body
// scene allocates nothing: no block of the engine allocator and no call to the C or C++ heap, counted by
// the sanitizer's allocation hook where the build has it.
#include "engine/base/engclock.h"
#include "engine/collision/colpass.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "tests/support/heap_calls.h"
#include "tests/support/physics_scene.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace steadystate_test
{
void PhysicsFrame(WOR_World* world)
{
    DYN_StepWorld(world);
    COL_WorldPass(world);
    DYN_ResolveReports(world, 0);
}

TEST(SteadyState, ThePhysicsFrameAllocatesNothing)
{
    const float savedFrameTime = TIM_Clock.frameTime;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    PhysicsScene scene(200, true);
    for (int frame = 0; frame < 100; ++frame)
    {
        PhysicsFrame(scene.world);
    }
    const MEM_LiveCount before = MEM_GetDefaultAllocator()->LiveCount();
    long heapCalls = 0;
    {
        const HeapCalls counting;
        for (int frame = 100; frame < 1100; ++frame)
        {
            PhysicsFrame(scene.world);
        }
        heapCalls = counting.Calls();
    }
    const MEM_LiveCount after = MEM_GetDefaultAllocator()->LiveCount();
    TIM_Clock.frameTime = savedFrameTime;
    EXPECT_EQ(heapCalls, 0);
    if (HeapCalls::Counts())
    {
        const HeapCalls counting;
        delete new int(1);
        EXPECT_GT(counting.Calls(), 0) << "the hook counts";
    }
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(COL_Context.droppedContacts, 0u);
    for (OBJ_GameObject* body : scene.bodies)
    {
        const float z = body->matrices[0].m[3][2];
        EXPECT_TRUE(std::isfinite(z));
        EXPECT_GT(z, 0.0f) << "bodies stay above the floor";
    }
}

} // namespace steadystate_test
