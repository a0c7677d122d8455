// The demo's core modifiers played by the update pass with the object dump on, Gust's display-pass
// records run after each update as the world display runs them: each object lists its records in the
// demo's order with their flag words; the actor's last bone keeps both bone lengths while its IK record
// holds the end within 0.95 of their sum from the root, clamping at least once; Gust's strength follows
// its jittered wave.
#include "engine/base/engclock.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/world/gameobject.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/engine/world/modifierdump.h"
#include "tools/demo/demomodifiers.h"

TEST_F(DemoTest, TheCoreModifiersListTheirRecordsTheLastBoneBendsWithinItsReachAndGustBlows)
{
    // The actor, the Mannequin, the Dancer, the Totem, the Brute and the Disciple's and the Horde's templates.
    ASSERT_EQ(LoadMainWorld(&WOR_World::animated, OBJ_ID_ANIMATED), 7u);
    OBJ_GameObject* gust = MainWorldObject(tvm_tools::kDemoGust);
    ASSERT_NE(gust, nullptr);
    const auto objects = ReadModifierDump(Play(540,
                                               [gust]
                                               {
                                                   // The seconds the engine clock derives each frame.
                                                   TIM_Clock.gameTimeSeconds =
                                                       static_cast<float>(TIM_Clock.gameTime) * 1e-6f;
                                                   MDF_ApplyPhase(gust, MDF_FLAG_DISPLAY);
                                               }));
    CheckDemoModifierLists(objects);
    CheckDemoBoneReach(objects);
    CheckDemoGustWave(objects);
}
