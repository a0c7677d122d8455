// The look-at of a body channel in the boss model's, the Silhouette's and Morvek's copies on their stated
// rows: the weight fading in and out, the 25-unit reach, the yaw limits on the side the angle gives, the
// channel left exactly to its animation at weight 0 and the fade restarted by an action change.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/world/animation.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/pursuer/morvek_body.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "tests/scripts/player/talvan_actionkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lookat_copies_test
{
using namespace navigation_fixture;

constexpr float kDegree = 3.14159265f / 180.0f;

struct LookCopy
{
    const ModelDescription* model;
    void (*update)(ObjRef actor, ObjRef channel);
    const char* channelVar; // none: the channel is an argument
    bool elements;          // the variables are AI arrays indexed by channel
    bool testsDistance;
    float yawLeft;  // the limit on the left (positive angles)
    float yawRight; // on the right
};
void SivrenaLook(ObjRef actor, ObjRef channel)
{
    scripts::Sivrena::fn_LookAt_Update(actor, 0, channel, -120.0f * kDegree, 10.0f * kDegree, 20.0f * kDegree,
                                       40.0f * kDegree);
}
void SilhouetteLook(ObjRef actor, ObjRef)
{
    scripts::Silhouette::fn_LookAt_Update(actor);
}
void MorvekLook(ObjRef actor, ObjRef)
{
    scripts::Morvek::fn_LookAt_Update(actor);
}
const LookCopy kCopies[] = {
    {&stated_models::kSivrena, SivrenaLook, nullptr, true, true, 10.0f, -120.0f},
    {&stated_models::kSilhouette, SilhouetteLook, "mo_Channel30", false, true, 60.0f, -60.0f},
    {&stated_models::kMorvek, MorvekLook, "mo_Bone_Head", false, false, 60.0f, -60.0f},
};

class LookAtCopiesTest : public NavigationTest
{
protected:
    void TearDown() override
    {
        kit.reset();
        NavigationTest::TearDown();
    }
    // The actor at the origin facing east, its head channel 1.7 up facing the same way, an action item that
    // allows looking, and the look target.
    void Make(const LookCopy& c)
    {
        copy = &c;
        kit.reset();
        actor = Actor(*c.model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        AI_Obj_SetSightAndUp(actor, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        kit = std::make_unique<TestActionKit>(actor);
        kit->Play({{0x40, 0}}, 0);
        ANI_Get(actor)->actionId = 1;
        channel = Plain();
        AI_Obj_SetPosition(channel, {0.0f, 0.0f, 1.7f});
        AI_Obj_SetSightAndUp(channel, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        if (c.channelVar)
        {
            Set(Block(), StatedVar<ObjRef>(*c.model, c.channelVar), RefOf(channel));
        }
        target = Plain();
        Set(Block(), StatedVar<ObjRef>(*c.model, "mo_LookAt_Target"), RefOf(target));
    }
    void Look(float seconds)
    {
        Frame(seconds);
        copy->update(RefOf(actor), RefOf(channel));
    }
    template <class T> Var<T> Element(const char* name)
    {
        const Var<T> v = StatedVar<T>(*copy->model, name);
        return copy->elements ? Var<T>{v.offset + 4} : v;
    }
    float Weight() { return Get(Block(), Element<float>("maf_LookAt_Weight")); }
    void SetWeight(float w) { Set(Block(), Element<float>("maf_LookAt_Weight"), w); }
    MATH_Vector Wanted() { return Get(Block(), Element<MATH_Vector>("mav_LookAt_Wanted")); }
    AI_Instance* Block() { return AI_InstanceOfObject(actor); }

    const LookCopy* copy = nullptr;
    std::unique_ptr<TestActionKit> kit;
    OBJ_GameObject* actor = nullptr;
    OBJ_GameObject* channel = nullptr;
    OBJ_GameObject* target = nullptr;
};

TEST_F(LookAtCopiesTest, TheWeightRisesWithinATenthOfASecondAndTheLookStopsBeyondTwentyFiveUnits)
{
    for (const LookCopy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        Make(c);
        AI_Obj_SetPosition(target, {20.0f, 15.0f, 40.0f}); // 25 on the ground, any height
        Look(0.05f);
        EXPECT_NEAR(Weight(), 0.5f, 1e-5f);
        Look(0.06f);
        EXPECT_FLOAT_EQ(Weight(), 1.0f);
        AI_Obj_SetPosition(target, {20.1f, 15.1f, 1.7f});
        Look(0.05f);
        if (c.testsDistance)
        {
            EXPECT_NEAR(Weight(), 0.5f, 1e-5f) << "beyond 25 units the look fades out";
            Look(0.05f);
            EXPECT_FLOAT_EQ(Weight(), 0.0f);
        }
        else
        {
            EXPECT_FLOAT_EQ(Weight(), 1.0f) << "no distance test in this copy";
        }
    }
}

TEST_F(LookAtCopiesTest, ATargetStraightBehindTurnsTheHeadToTheLimitOnTheSideOfTheAngle)
{
    for (const LookCopy& c : kCopies)
    {
        for (const float side : {1.0f, -1.0f})
        {
            SCOPED_TRACE(testing::Message() << c.model->name << (side > 0 ? " left" : " right"));
            Make(c);
            AI_Obj_SetPosition(target, {-8.0f, 0.05f * side, 1.7f});
            Look(0.05f);
            const float limit = (side > 0 ? c.yawLeft : c.yawRight) * kDegree;
            // The yaw is held at the limit; the pitch then turns about the body's side axis, which keeps y.
            const MATH_Vector w = Wanted();
            EXPECT_NEAR(w.y, std::sin(limit), 1e-4f);
            EXPECT_NEAR(w.x * w.x + w.y * w.y + w.z * w.z, 1.0f, 1e-4f);
        }
    }
}

TEST_F(LookAtCopiesTest, AtWeightZeroTheChannelKeepsItsDirectionAndAnActionChangeRestartsTheFade)
{
    for (const LookCopy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        Make(c);
        AI_Obj_SetPosition(target, {5.0f, 5.0f, 1.7f});
        AI_Obj_SetSightAndUp(channel, {-0.8f, -0.6f, 0.0f}, {0.0f, 0.0f, 1.0f});
        MATH_Vector before{};
        AI_Obj_GetSight(channel, &before);
        // Bit 0 of the wait flags switches looking off.
        Set(Block(), StatedVar<std::int32_t>(*c.model, "mi_WaitFlags"), 1);
        Look(0.05f);
        MATH_Vector after{};
        AI_Obj_GetSight(channel, &after);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(Weight(), 0.0f);

        SetWeight(0.5f);
        Set(Block(), Element<std::int32_t>("mai_LookAt_LastAction"), 1);
        Look(0.02f);
        EXPECT_NEAR(Weight(), 0.3f, 1e-5f) << "the same action: the fade goes on";
        ANI_Get(actor)->actionId = 7;
        Look(0.02f);
        EXPECT_FLOAT_EQ(Weight(), 1.0f) << "an action change sets the weight back to 1";
        Look(0.02f);
        EXPECT_NEAR(Weight(), 0.8f, 1e-5f);

        // A look target removed since is no target: the look fades.
        Set(Block(), StatedVar<std::int32_t>(*c.model, "mi_WaitFlags"), 0);
        Set(Block(), StatedVar<ObjRef>(*c.model, "mo_LookAt_Target"), ObjRef{0x00C0FFE0u});
        Look(0.02f);
        EXPECT_NEAR(Weight(), 0.6f, 1e-5f);
    }
}

} // namespace lookat_copies_test
