// The touch trigger in a loaded scene: nothing while the main actor stays clear of it; each turn the main
// actor touches it, it asks the universe for its world list.
#include "engine/ai/aiglobals.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/trig_worldtouch_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace trig_worldtouch_test
{
// Moves the main actor from 40 units away to 0.2 from the trigger and reads the world list the
// trigger writes into the universe's request variable. The variable is put back to -1 before each
// stage, so a value found there was written in the frames just run.
constexpr std::uint32_t kActorKey = 0x5C001014;
constexpr std::uint32_t kTriggerKey = 0x5C001030;
constexpr std::int32_t kTouchedList = 0x0F000041;

class TrigWorldTouchTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        // Slot 0 holds the main actor, an object of the test's scene, so it is emptied before the
        // base fixture tears down.
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(TrigWorldTouchTest, TouchingTheTriggerRequestsItsWorld)
{
    const MATH_Vector away{40.0f, 0.0f, 0.0f};
    LoadScene({{.key = kActorKey, .at = away},
               {.key = kTriggerKey,
                .model = &Trig_WorldTouch::kModel,
                .overrides = {{"mi_World", static_cast<std::uint32_t>(kTouchedList)}},
                .at = {0.0f, 0.0f, 0.0f}}},
              &Universe::kModel);
    OBJ_GameObject* actor = Placed(kActorKey);
    AI_Glob_SetObject(actor, 0);
    Set(ENG_UniverseInstance, Universe::kRequestedWorld, -1);
    Frames(3);
    EXPECT_EQ(Get(ENG_UniverseInstance, Universe::kRequestedWorld), -1) << "no touch, no request";

    const MATH_Vector on{0.2f, 0.0f, 0.0f};
    OBJ_SetMatrixTranslation(actor, &on);
    Frame();
    EXPECT_EQ(Get(ENG_UniverseInstance, Universe::kRequestedWorld), kTouchedList);

    // The actor is not moved again, so the list can come back only because the trigger asks anew
    // while the touch lasts.
    Set(ENG_UniverseInstance, Universe::kRequestedWorld, -1);
    Frame();
    EXPECT_EQ(Get(ENG_UniverseInstance, Universe::kRequestedWorld), kTouchedList) << "the watch starts again";
}
} // namespace trig_worldtouch_test
