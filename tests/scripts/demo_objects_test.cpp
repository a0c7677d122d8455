// The demo's compiled objects with the game's script tables installed, loaded with the start list as the
// game loads them: the scripted prop, whose function files come from the main world's bin without nodes
// and whose compiled twins count its frames and its initialisation; and Echo, an Enemies_FXCopy
// instance that copies its template to its own placement and stops both after its duration.
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiload.h"
#include "engine/base/engclock.h"
#include "engine/world/engine.h"
#include "engine/world/gameobject.h"
#include "scripts/all/tables.h"
#include "scripts/enemies/brute/enemies_fxcopy.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/demoprop.h"
#include "tests/engine/world/demo_fixture.h"
#include "tests/support/ai_fixture.h"
#include "tools/demo/demoecho.h"
#include "tools/demo/demoscripted.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr std::uint32_t kUpdateOff = 0x200000;
constexpr std::uint32_t kRemoved = 0x400000;

class DemoObjectsTest : public DemoTest
{
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        m_tables = std::make_unique<AiScriptGuard>(scripts::PlaceRows(scripts::AllTables()));
        TIM_Clock.frameTime = 1.0f / 60.0f;
    }
    void TearDown() override
    {
        DemoTest::TearDown();
        m_tables.reset();
    }

private:
    std::unique_ptr<AiScriptGuard> m_tables;
};

void ExpectRowNear(const MATH_Matrix& a, const MATH_Matrix& b, int row)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(a.m[row][i], b.m[row][i], 1e-3f) << "row " << row << " column " << i;
    }
}

TEST_F(DemoObjectsTest, ThePropsCompiledTwinsRunInPlaceOfTheDroppedNodes)
{
    namespace prop = scripts::DemoProp;
    OBJ_GameObject* object = LoadStartListAiObject(tvm_tools::kDemoScripted);
    ASSERT_NE(object, nullptr);
    AI_Instance* instance = object->extended->ai;
    ASSERT_NE(instance, nullptr);
    const AI_Variables* variables = instance->model->variables;
    ASSERT_NE(variables, nullptr);
    for (const AI_Function* function : {variables->tracks[0], variables->events[scripts::kEventStart]})
    {
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->nodes, nullptr);
        EXPECT_NE(function->compiled, nullptr);
    }
    constexpr int kFrames = 30;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        ENG_EngineUpdate();
    }
    EXPECT_EQ(scripts::Get(instance, prop::inits), 1);
    EXPECT_EQ(scripts::Get(instance, prop::frames), kFrames);
}

TEST_F(DemoObjectsTest, EchoCopiesItsTemplateToItsPlacementAndStopsBothAfterItsDuration)
{
    namespace echo = scripts::Enemies_FXCopy;
    OBJ_GameObject* effect = LoadStartListAiObject(tvm_tools::kDemoEcho);
    ASSERT_NE(effect, nullptr);
    AI_Instance* instance = effect->extended->ai;
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(scripts::Get(instance, echo::mo_CopyTemplate), scripts::kNoObject);
    ENG_EngineUpdate();
    OBJ_GameObject* copy = scripts::ObjectOf(scripts::Get(instance, echo::mo_Copy));
    ASSERT_NE(copy, nullptr) << "the copy is made on Echo's first AI frame";
    ExpectRowNear(copy->matrices[0], effect->matrices[0], 3);
    ExpectRowNear(copy->matrices[0], effect->matrices[0], 0);
    EXPECT_GT(std::fabs(effect->matrices[0].m[0][1]), 0.1f) << "Echo is turned";
    // Both stop at the update whose timer reaches 0: one second of 1/60 s frames, one frame of slack for
    // the float sum; the copy does not move afterwards. Echo, a loaded object, is taken out (0x200000 and
    // 0x400000) at the update whose timer first reaches the removal time; the copy stays, frozen.
    int stoppedAt = 0;
    int removedAt = 0;
    MATH_Matrix frozen{};
    for (int frame = 2; frame <= 720; ++frame)
    {
        const bool removalDue =
            scripts::Get(instance, echo::mf_CopyTimer) - TIM_Clock.frameTime <= echo::kRemoveAfter;
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        if (removedAt == 0 && (effect->secondFlags & kRemoved))
        {
            removedAt = frame;
            EXPECT_TRUE(removalDue);
        }
        if (removedAt != 0)
        {
            EXPECT_EQ(effect->secondFlags & (kUpdateOff | kRemoved), kUpdateOff | kRemoved);
            ExpectRowNear(copy->matrices[0], frozen, 3);
            continue;
        }
        const bool due = scripts::Get(instance, echo::mf_CopyTimer) <= 0.0f;
        EXPECT_EQ((effect->secondFlags & kUpdateOff) != 0, due);
        EXPECT_EQ((copy->secondFlags & kUpdateOff) != 0, due);
        if (due && stoppedAt == 0)
        {
            stoppedAt = frame;
            frozen = copy->matrices[0];
        }
        if (stoppedAt != 0)
        {
            ExpectRowNear(copy->matrices[0], frozen, 3);
        }
    }
    EXPECT_GE(stoppedAt, 60);
    EXPECT_LE(stoppedAt, 61);
    // About 11.6 s of 1/60 s frames.
    EXPECT_GE(removedAt, 695);
    EXPECT_LE(removedAt, 698);
    EXPECT_EQ(copy->secondFlags & kRemoved, 0u);
}
} // namespace
