// The slow-motion copies of the boss, the Silhouette and the CrowMaster on the family's one body: the
// player's time power eases an armed copy down and back, hits push their steps over a hold, the global slow
// motion's second speed applies in the special states, and the list's bounds.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/base/engclock.h"
#include "scripts/enemies/boss_fights/sivrena_slowmotion.h"
#include "scripts/enemies/crowmaster/crowmaster_slowmotion.h"
#include "scripts/enemies/silhouette/silhouette_slowmotion.h"

#include <gtest/gtest.h>

namespace slowmotion_copies_test
{
using namespace navigation_fixture;
namespace CM = scripts::CrowMaster;
namespace SH = scripts::Silhouette;
namespace SV = scripts::Sivrena;

// Sixty frames a second: the six steps used below make 0.1 s.
constexpr float kFrame = 1.0f / 60.0f;

// A copy with a per-frame update, its model and what shares its time factor.
struct UpdatingCopy
{
    const char* name;
    const ModelDescription* model;
    void (*update)(ObjRef);
    void (*hitReaction)(ObjRef, float);
    void (*hitBoost)(ObjRef, float);
    // Name of the model's variable that holds a second object; the update must give that object
    // the same time factor as the actor.
    const char* shared;
};
// The CrowMaster is entry 0 and the Silhouette entry 1, an order the cases of the global slow
// motion rely on. The boss has no row; its functions are called directly in the last two tests.
const UpdatingCopy kUpdating[] = {
    {"CrowMaster", &stated_models::kCrowMaster, CM::fn_SlowMotion_Update, CM::fn_SlowMotion_HitReaction,
     CM::fn_SlowMotion_HitBoost, "mo_Soul"},
    {"Silhouette", &stated_models::kSilhouette, SH::fn_SlowMotion_Update, SH::fn_SlowMotion_HitReaction,
     SH::fn_SlowMotion_HitBoost, "mo_Duplicate"},
};

// Starts the combat manager for each test, since the power and the stored slow-motion speeds are
// both set through it.
class SlowMotionCopiesTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        Start();
    }
    // The number of steps in the actor's list; the negative value -2 marks an empty list that is
    // armed.
    std::int32_t Count(OBJ_GameObject* actor, const ModelDescription& model)
    {
        return Get(AI_InstanceOfObject(actor), StatedVar<std::int32_t>(model, "mi_SlowMo_StepCount"));
    }
    // StatedVar gives the place of one value, so a view of six floats is laid over its offset to
    // reach step i.
    float Remaining(OBJ_GameObject* actor, const ModelDescription& model, std::int64_t i)
    {
        return GetAt(AI_InstanceOfObject(actor),
                     Array<float>{StatedVar<float>(model, "maf_SlowMo_Remaining").offset, 6}, i);
    }
    // The update receives the actor alone, so the length of the frame is handed to it through the
    // clock, which has to be set before the call.
    void Step(const UpdatingCopy& copy, ObjRef actor, float dt = kFrame)
    {
        TIM_Clock.frameTime = dt;
        copy.update(actor);
    }
    void Power(bool on) { fn_MainActorSpecialMode_Set(manager, on ? 1 : 0); }
};

TEST_F(SlowMotionCopiesTest, ThePlayersTimePowerEasesAnArmedCopyDownHoldsItAndGivesItBack)
{
    for (const UpdatingCopy& copy : kUpdating)
    {
        SCOPED_TRACE(copy.name);
        OBJ_GameObject* object = Make(*copy.model, {2.0f, 2.0f, 0.0f});
        OBJ_GameObject* shared = Plain();
        Set(AI_InstanceOfObject(object), StatedVar<ObjRef>(*copy.model, copy.shared), RefOf(shared));
        const ObjRef actor = RefOf(object);
        // A step with nothing in the list is what arms it, so it must run before the power is
        // switched on.
        Step(copy, actor);
        EXPECT_EQ(Count(object, *copy.model), -2) << "an empty list arms";

        Power(true);
        Step(copy, actor);
        EXPECT_EQ(Count(object, *copy.model), 3) << "the enter preset, cleared to 1.0 first";
        EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(object), 1.0f);
        // Six frames of 1/60 s, the 0.1 s in which the factor eases from 1.0 to 0.1.
        for (int i = 0; i < 6; ++i)
        {
            Step(copy, actor);
        }
        EXPECT_NEAR(AI_Obj_GetTimeFactor(object), 0.1f, 1e-4f) << "a tenth after 0.1 s";
        EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(shared), AI_Obj_GetTimeFactor(object)) << copy.shared;
        // Half a second more, well past the easing, to show that the low factor does not run out
        // by itself.
        for (int i = 0; i < 30; ++i)
        {
            Step(copy, actor);
        }
        EXPECT_NEAR(AI_Obj_GetTimeFactor(object), 0.1f, 1e-4f) << "held while the power lasts";

        // The boost lays three steps over the two still in the list, which makes 5; once they are
        // used up the count is back at 2.
        copy.hitBoost(actor, 0.2f);
        EXPECT_EQ(Count(object, *copy.model), 5) << "a hit pushes its steps over the hold";
        Step(copy, actor);
        EXPECT_GT(AI_Obj_GetTimeFactor(object), 0.1f) << "racing";
        // Forty frames are about 0.67 s, enough for the 0.2 s boost to finish and the hold below
        // it to take effect again.
        for (int i = 0; i < 40; ++i)
        {
            Step(copy, actor);
        }
        EXPECT_EQ(Count(object, *copy.model), 2) << "the hold takes over again";
        EXPECT_NEAR(AI_Obj_GetTimeFactor(object), 0.1f, 1e-4f);

        Power(false);
        // Seven frames are about 0.117 s, just over the 0.1 s the release takes.
        for (int i = 0; i < 7; ++i)
        {
            Step(copy, actor);
        }
        EXPECT_NEAR(AI_Obj_GetTimeFactor(object), 1.0f, 1e-4f) << "released within 0.1 s";
        // Arming needs one more update after the factor is back at 1.0, since it happens when the
        // update finds the list empty.
        Step(copy, actor);
        EXPECT_EQ(Count(object, *copy.model), -2) << "armed again";
    }
}

TEST_F(SlowMotionCopiesTest, HitsRaceTheActorAndUnderThePowerOnlyOverAHold)
{
    for (const UpdatingCopy& copy : kUpdating)
    {
        SCOPED_TRACE(copy.name);
        OBJ_GameObject* object = Make(*copy.model, {2.0f, 2.0f, 0.0f});
        const ObjRef actor = RefOf(object);
        copy.hitBoost(actor, 0.3f);
        EXPECT_EQ(Count(object, *copy.model), 3);
        // Ten frames are about 0.17 s, so the 0.3 s boost is still running when the factor is
        // read.
        for (int i = 0; i < 10; ++i)
        {
            Step(copy, actor);
        }
        EXPECT_NEAR(AI_Obj_GetTimeFactor(object), 2.0f, 1e-4f);

        // A fresh copy that has never been updated has no hold in its list, and under the power
        // its boost must leave the count at 0.
        OBJ_GameObject* other = Make(*copy.model, {3.0f, 2.0f, 0.0f});
        Power(true);
        copy.hitBoost(RefOf(other), 0.3f);
        EXPECT_EQ(Count(other, *copy.model), 0) << "no hold under the power: nothing";
        // Switched off again so that the last copy is hit without the power.
        Power(false);

        OBJ_GameObject* racer = Make(*copy.model, {4.0f, 2.0f, 0.0f});
        // The stored factor starts at the normal speed, so a time factor above 1.0 after one frame
        // comes from the hit reaction.
        Set(AI_InstanceOfObject(racer), StatedVar<float>(*copy.model, "mf_SlowMo_Factor"), 1.0f);
        copy.hitReaction(RefOf(racer), 0.2f);
        EXPECT_EQ(Count(racer, *copy.model), 3) << "a hit reaction on a short list pushes its three steps";
        Step(copy, RefOf(racer));
        EXPECT_GT(AI_Obj_GetTimeFactor(racer), 1.0f) << "racing at six times the speed";
    }
}

TEST_F(SlowMotionCopiesTest, TheGlobalSlowMotionGivesTheSpecialStateItsSecondSpeedAndZeroTheSmallest)
{
    struct Case
    {
        const UpdatingCopy* copy;
        std::int32_t state;
        std::int32_t action;
        float normal;
        float special;
        // The time factor expected after one update: the special speed, the normal speed, or the
        // smallest allowed when the chosen speed is 0.
        float factor;
        bool invalid;
    };
    // With the speeds 0.5 and 0.25, state 54 of the CrowMaster takes 0.25 while state 53 keeps
    // 0.5. The Silhouette takes its second speed in states 140 and 112; in the last row that speed
    // is 0, so the factor becomes 0.0001 and a message is logged.
    const Case cases[] = {
        {&kUpdating[0], 54, 0, 0.5f, 0.25f, 0.25f, false},
        {&kUpdating[0], 53, 0, 0.5f, 0.25f, 0.5f, false},
        {&kUpdating[1], 140, 0, 0.5f, 0.25f, 0.25f, false},
        {&kUpdating[1], 112, 0, 0.5f, 0.0f, 0.0001f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.copy->name);
        OBJ_GameObject* object = Make(*c.copy->model, {2.0f, 2.0f, 0.0f});
        // The state has to be set before the update, which chooses between the two speeds by it.
        Set(AI_InstanceOfObject(object), StatedVar<std::int32_t>(*c.copy->model, "mi_State"), c.state);
        AI_Act_SetAction(object, c.action);
        GlobalSlowMotion(c.normal, c.special);
        m_diagnostics.clear();
        Step(*c.copy, RefOf(object));
        EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(object), c.factor);
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "INVALID SlowMotion Speed"),
                  c.invalid ? 1 : 0);
        // An exact comparison holds although a frame has passed: floats of this size are 8 apart,
        // so taking 1/60 off would round back to the same value.
        EXPECT_EQ(Remaining(object, *c.copy->model, 0), 88888888.0f) << "the owned hold at the bottom";
    }
}

TEST_F(SlowMotionCopiesTest, TheBossComparesTheStoredIdsLowBitsAndTheListKeepsItsBounds)
{
    const auto& model = stated_models::kSivrena;
    OBJ_GameObject* object = Make(model, {2.0f, 2.0f, 0.0f});
    const ObjRef boss = RefOf(object);
    GlobalSlowMotion(0.5f, 0.25f);
    AI_Message stored{};
    // One bit above the low 20 is added to the id 400. A copy that masks the id still sees 400; a
    // copy that compares the whole id does not.
    stored.id = 400 | 0x100000;
    stored.f1 = 0.5f;
    // Replaces what GlobalSlowMotion has just stored in the same place 2, so it has to come after
    // that call.
    fn_CommunicationStorage_Set(manager, 2, stored);
    SV::fn_SlowMotion_HitReaction(boss, 0.2f);
    const auto speed = Array<float>{StatedVar<float>(model, "maf_SlowMo_Speed").offset, 6};
    // The step speed of 3 is scaled by the stored 0.5 to 1.5; the CrowMaster below does not
    // recognise the message and keeps the full 3.
    EXPECT_FLOAT_EQ(GetAt(AI_InstanceOfObject(object), speed, 1), 3.0f * 0.5f) << "the low 20 bits are 400";

    OBJ_GameObject* crow = Make(stated_models::kCrowMaster, {3.0f, 2.0f, 0.0f});
    CM::fn_SlowMotion_HitReaction(RefOf(crow), 0.2f);
    const auto crowSpeed = Array<float>{StatedVar<float>(stated_models::kCrowMaster, "maf_SlowMo_Speed").offset, 6};
    EXPECT_FLOAT_EQ(GetAt(AI_InstanceOfObject(crow), crowSpeed, 1), 3.0f) << "the whole id is not 400";

    SV::fn_SlowMotion_Clear(boss);
    // Seven pushes into a list of six: the last one must be dropped without raising the count.
    for (int i = 0; i < 7; ++i)
    {
        SV::fn_SlowMotion_AddStep(boss, 1.0f, 0.5f);
    }
    EXPECT_EQ(Count(object, model), 6) << "a full list ignores the push";
    m_diagnostics.clear();
    // Valid indices run from 0 to 5, so 6 is the first one outside. The call logs its message and
    // leaves the count alone.
    SV::fn_SlowMotion_SetStep(boss, 6, 1.0f, 0.2f);
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Array Out of bound"});
    EXPECT_EQ(Count(object, model), 6) << "nothing written";
}

TEST_F(SlowMotionCopiesTest, ResettingTheTimeFactorOnlyOutsideEverySlowMotionOfAnArmedList)
{
    const auto& model = stated_models::kSivrena;
    OBJ_GameObject* object = Make(model, {2.0f, 2.0f, 0.0f});
    const ObjRef boss = RefOf(object);
    // A factor other than 1.0, so that a reset can be seen; it stays at 0.4 until both conditions
    // are met.
    AI_Obj_SetTimeFactor(object, 0.4f);
    SV::fn_SlowMotion_ResetTimeFactor(boss);
    EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(object), 0.4f) << "not armed";
    // Arms the list by hand, so that in the next call the power is the one thing left to prevent
    // the reset.
    Set(AI_InstanceOfObject(object), StatedVar<std::int32_t>(model, "mi_SlowMo_StepCount"), -2);
    Power(true);
    SV::fn_SlowMotion_ResetTimeFactor(boss);
    EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(object), 0.4f) << "the power is on";
    Power(false);
    SV::fn_SlowMotion_ResetTimeFactor(boss);
    EXPECT_FLOAT_EQ(AI_Obj_GetTimeFactor(object), 1.0f);
}

} // namespace slowmotion_copies_test
