// The player's scenes on the main road: its block as a level loads it, and the shared procedures handing
// track 2 and track 0 over under the behaviour lock, with the clean-up of step 1000.
#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_registry.h"
#include "scripts/player/talvan_weaponvars.h"
#include "tests/scripts/player/talvan_fixture.h"
#include "tests/support/loaded_description.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace talvan_scenes_test
{
constexpr std::uint32_t kPlayerObjectKey = 0x5C00E041;

class TalvanBlockScene : public ScriptTest
{
protected:
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(TalvanBlockScene, TheLoadedBlockIsTheDescriptionAndKeysResolveOncePerGeneration)
{
    LoadScene({{.key = kPlayerObjectKey, .model = &Talvan::kModel, .at = {1, 2, 0}}});
    OBJ_GameObject* player = Placed(kPlayerObjectKey);
    ASSERT_NE(player, nullptr);
    AI_Glob_SetObject(player, 0);
    const AI_Instance* instance = AI_InstanceOfObject(player);
    ExpectLoadedAsDescribed(instance, Talvan::kModel);

    // The slots other models use are variables of their type in the loaded file.
    const AI_Variables* v = instance->model->variables;
    for (const TalvanSlot& slot : kSlotsOtherModelsUse)
    {
        SCOPED_TRACE(slot.offset);
        const AI_VarDesc* found = nullptr;
        for (std::uint32_t i = 0; i < v->descCount; ++i)
        {
            found = v->descs[i].offset == slot.offset ? &v->descs[i] : found;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(AI_TypeId(found->type), slot.type);
    }

    // Every procedure that resolves keys does so on its first call of the generation only.
    const auto resolving = [&]
    {
        ObjRef object = kNoObject;
        std::int32_t out = 0;
        Talvan::fno_GetLinkedFigure(kMainActor, &object);
        Talvan::fno_GetLinkedPartner(kMainActor, &object);
        Talvan::fn_ResetOrientSteps(kMainActor);
        Talvan::fn_StartOrientStep(kMainActor, 0, 0);
        Talvan::fn_PushOutOfEnemy(kMainActor, &out, -1);
    };
    resolving();
    const std::uint64_t fills = KeyFillCount();
    resolving();
    EXPECT_EQ(KeyFillCount(), fills);
}

// The functions of the shared-procedures scene: f under a test key tries both ordinary
// switches on its first run, g is what it tries to switch to, and track 0's upkeep hands its own track to h.
int g_fRuns = 0;
int g_hRuns = 0;
AI_Function* g_g = nullptr;
AI_Function* g_h = nullptr;

int F()
{
    if (g_fRuns++ == 0)
    {
        Talvan::fn_SwitchBehaviour(kMainActor, g_g);
        Talvan::fn_SwitchCurrentTrack(kMainActor, g_g);
    }
    return 1000;
}
int G()
{
    return 1000;
}
int H()
{
    ++g_hRuns;
    return 1000;
}
int Upkeep()
{
    Talvan::fn_SwitchCurrentTrack(kMainActor, g_h);
    return 1000;
}

constexpr std::uint32_t kFKey = kOwnKeyFirst + 0x74;
constexpr KeyRow kFKeys[] = {{kFKey, "f"}};
constexpr ModelDescription kSceneFunctions =
    OneWordModel("SceneFunctions", kOwnKeyFirst + 0x73, kOwnVariablesFirst + 0x73, kFKeys);

class TalvanSharedScene : public TalvanTest
{
protected:
    TalvanSharedScene()
    {
        m_otherModels = {&kSceneFunctions};
        m_testRows = {{kAnyPosition, kFKey, F}};
        g_fRuns = g_hRuns = 0;
    }
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(TalvanSharedScene, TheLockKeepsTrackTwoWhileTrackZeroMovesOnAndStepThousandCleansUpOnce)
{
    AI_Glob_SetObject(m_player, 0);
    ASSERT_NE(Actor(kSceneFunctions, false), nullptr);
    KeyCache<1> orient({{type::Function, kFKey}});
    orient.Refresh();
    AI_Function* f = orient.Function(0);
    ASSERT_NE(f, nullptr);
    g_g = Compiled(G);
    g_h = Compiled(H);
    m_instance->tracks[0].function = Compiled(Upkeep);
    m_instance->tracks[0].cursor = AI_Flow_StartCursor(m_instance->tracks[0].function);

    Talvan::fn_ForceBehaviour(kMainActor, f);
    Frame();
    EXPECT_EQ(g_fRuns, 1);
    EXPECT_EQ(m_instance->tracks[2].function, f) << "both switches from track 2 held by the lock";
    EXPECT_EQ(m_instance->tracks[0].function, g_h) << "track 0 is never held";
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_BehaviourLock"), 1);
    Talvan::fn_UpdateBehaviourLock(kMainActor);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_BehaviourLock"), 0);
    Frame();
    EXPECT_EQ(m_instance->tracks[2].function, f);
    EXPECT_GE(g_hRuns, 1);

    AI_Instance* block = AI_InstanceOfObject(m_player);
    SetAt(block, Talvan::mai_WeaponActive, 1, 1);
    setVar<std::int32_t>(m_player, "mi_SubState", 1041);
    setVar<std::int32_t>(m_player, "mi_WeaponState", 1004);
    Talvan::fn_SetPlayerState(kMainActor, 1000);
    EXPECT_EQ(GetAt(block, Talvan::mai_WeaponActive, 1), 1) << "entering step 1000 cleans nothing up";
    Talvan::fn_SetPlayerState(kMainActor, 1000);
    EXPECT_EQ(GetAt(block, Talvan::mai_WeaponActive, 1), 0) << "leaving it switches every weapon off";
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_WeaponState"), 1050);
}

} // namespace talvan_scenes_test
