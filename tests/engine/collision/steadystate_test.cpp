// After warm-up, the physics frame (dynamics step, collision pass, response) of the benchmark's 200-body
// scene allocates nothing: no block of the engine allocator and no call to the C or C++ heap, counted by
// the sanitizer's allocation hook where the build has it.
#include "engine/base/engclock.h"
#include "engine/collision/colpass.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/reports.h"
#include "engine/world/gameobject.h"
#include "tests/support/physics_scene.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime calls these on every allocation and free of the C and C++ heap.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#define TVM_HEAP_HOOK 1
#endif

namespace
{
std::atomic<bool> g_counting{false};
std::atomic<long> g_heapCalls{0};

#ifdef TVM_HEAP_HOOK
void OnMalloc(const volatile void*, std::size_t)
{
    if (g_counting.load(std::memory_order_relaxed))
    {
        g_heapCalls.fetch_add(1, std::memory_order_relaxed);
    }
}
void OnFree(const volatile void*) {}
#endif

void PhysicsFrame(WOR_World* world)
{
    DYN_StepWorld(world);
    COL_WorldPass(world);
    DYN_ResolveReports(world, 0);
}
} // namespace

TEST(SteadyState, ThePhysicsFrameAllocatesNothing)
{
#ifdef TVM_HEAP_HOOK
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    ASSERT_TRUE(installed);
#endif
    const float savedFrameTime = TIM_Clock.frameTime;
    TIM_Clock.frameTime = 1.0f / 60.0f;
    PhysicsScene scene(200, true);
    for (int frame = 0; frame < 100; ++frame)
    {
        PhysicsFrame(scene.world);
    }
    const MEM_LiveCount before = MEM_GetDefaultAllocator()->LiveCount();
    g_heapCalls = 0;
    g_counting = true;
    for (int frame = 100; frame < 1100; ++frame)
    {
        PhysicsFrame(scene.world);
    }
    g_counting = false;
    const MEM_LiveCount after = MEM_GetDefaultAllocator()->LiveCount();
    TIM_Clock.frameTime = savedFrameTime;
    EXPECT_EQ(g_heapCalls.load(), 0);
#ifdef TVM_HEAP_HOOK
    g_counting = true;
    delete new int(1);
    g_counting = false;
    EXPECT_GT(g_heapCalls.load(), 0) << "the hook counts";
#endif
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
