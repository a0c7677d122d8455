// The map-change trigger in a loaded scene: armed, nothing while the main actor stays clear of its volume;
// the turn he stands in it, it asks for its map change once, and not again while he stays there (each
// request would start the interface object's fade again).
#include "engine/ai/aiglobals.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/trig_changemap_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace trig_changemap_test
{
constexpr std::uint32_t kActorKey = 0x5C001014;
constexpr std::uint32_t kTriggerKey = 0x5C001031;
constexpr std::int32_t kTargetList = 0x0F000042;

class TrigChangeMapTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(TrigChangeMapTest, TheArmedTriggerAsksForItsMapChangeOnceThePlayerStandsInIt)
{
    const MATH_Vector away{40.0f, 0.0f, 0.0f};
    LoadScene({{.key = kActorKey, .at = away},
               {.key = kTriggerKey,
                .model = &Trig_ChangeMap::kModel,
                .overrides = {{"mb_Armed", 1}, {"mi_World", static_cast<std::uint32_t>(kTargetList)}},
                .at = {0.0f, 0.0f, 0.0f}}},
              &Universe::kModel);
    OBJ_GameObject* actor = Placed(kActorKey);
    AI_Glob_SetObject(actor, 0);
    Set(ENG_UniverseInstance, Universe::kChangeMapWorld, -1);
    Frames(3);
    EXPECT_EQ(Get(ENG_UniverseInstance, Universe::kChangeMapWorld), -1) << "clear of it, no request";

    const MATH_Vector on{0.2f, 0.0f, 0.0f};
    OBJ_SetMatrixTranslation(actor, &on);
    Frame();
    EXPECT_EQ(Get(ENG_UniverseInstance, Universe::kChangeMapWorld), kTargetList);

    Set(ENG_UniverseInstance, Universe::kChangeMapWorld, -1);
    Frames(3);
    EXPECT_EQ(Get(ENG_UniverseInstance, Universe::kChangeMapWorld), -1) << "asked again while he stays in it";
}
} // namespace trig_changemap_test
