// The demo's simulated modifiers played in-process for 20 s of game time on the fake clock: the update pass
// drives the rope; after each update the display-pass records of the curtain, the floating objects and
// Gust run as the world display runs them, and the surfaces are applied as the water pass applies them.
// The force field manager, which the game's start creates, registers Gust's source at load. The checks of
// the running game's dump hold (CheckDemoSimulation; no collision pass moves the ball here, and no script
// grabs the rope).
#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/engine/world/modifierdump.h"
#include "tools/demo/demomodifiers.h"
#include "tools/demo/demostrands.h"
#include "tools/demo/demowater.h"

#include <limits>
#include <vector>

TEST_F(DemoTest, TheStrandTheRopeTheWaterAndTheFloatingBoxRunTwentySeconds)
{
    const DemoForceFields fields;
    ASSERT_GT(LoadMainWorld(&WOR_World::updatePassTable, OBJ_ID_EXTENDED_DATA), 0u);
    std::vector<OBJ_GameObject*> surfaces;
    std::vector<OBJ_GameObject*> shown;
    WOR_Table_ForEach(&m_world->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          const std::uint32_t position = LOA_GetPositionOfAddress(object);
                          const std::uint32_t key = position == LOA_kNone ? 0 : BIG_GetKeyOfPos(position);
                          if (key == tvm_tools::kDemoCurtain || key == tvm_tools::kDemoFloatingBox ||
                              key == tvm_tools::kDemoStirrer || key == tvm_tools::kDemoGust)
                          {
                              shown.push_back(object);
                          }
                          if (key == tvm_tools::kDemoRainyPond || key == tvm_tools::kDemoCalmPool)
                          {
                              // Filed in the display order, as the world files a surface it draws.
                              object->secondFlags |= OBJ_SF_FILED;
                              surfaces.push_back(object);
                          }
                      });
    ASSERT_EQ(surfaces.size(), 2u);
    ASSERT_EQ(shown.size(), 4u);
    const auto objects = ReadModifierDump(Play(1200,
                                               [&surfaces, &shown]
                                               {
                                                   // The surfaces step by the clock's frame delta.
                                                   TIM_Clock.frameDelta =
                                                       static_cast<std::int64_t>(TIM_Clock.frameTime * 1e6f + 0.5f);
                                                   for (OBJ_GameObject* object : shown)
                                                   {
                                                       MDF_ApplyPhase(object, MDF_FLAG_DISPLAY);
                                                       MDF_UnapplyDisplayPass(object);
                                                   }
                                                   MDF_Water_BeginFrame();
                                                   for (OBJ_GameObject* surface : surfaces)
                                                   {
                                                       MDF_ApplyAll(surface);
                                                   }
                                               }));
    CheckDemoSimulation(objects, false, std::numeric_limits<long long>::max());
}
